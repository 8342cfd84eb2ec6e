/*
 * Holds one recording in memory: acceleration channels keyed by id, each with a direction and
 * samples, plus a title, one sampling frequency for those channels and a digital channel with a
 * frequency of its own. The setters only store what they are given, and sizes, timestamps and
 * durations are worked out afresh at each call, so the sampling frequency must be set before times
 * are asked for. A channel marked NO_DIRECTION stays reachable by id but is left out of the list
 * of directions and of the common size.
 */
#include <Tremdex/AcquisitionData.h>

#include "AcquisitionDataImpl.h"

#include <System/FreedMemory.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace dorvan {
namespace quor {
namespace tremdex {

namespace {

QMap<AcquisitionData::ChannelDirection, QString> BuildDirectionNames()
{
    QMap<AcquisitionData::ChannelDirection, QString> names;
    names.insert(AcquisitionData::NO_DIRECTION, QStringLiteral("No Direction"));
    names.insert(AcquisitionData::X_DIRECTION, QStringLiteral("X"));
    names.insert(AcquisitionData::Y_DIRECTION, QStringLiteral("Y"));
    names.insert(AcquisitionData::Z_DIRECTION, QStringLiteral("Z"));
    return names;
}

// The loaders' signal signatures spell the recording's type without the outer namespace;
// a queued connection finds the type by that text, so the alias must exist before any
// load starts. Loading the library is enough.
struct MetaTypeRegistration
{
    MetaTypeRegistration()
    {
        const int id = qRegisterMetaType<AcquisitionDataSPtr>("dorvan::quor::tremdex::AcquisitionDataSPtr");
        // Registers the alias only when the name does not already resolve to the same type id.
        if (QMetaType::type("quor::tremdex::AcquisitionDataSPtr") != id)
            QMetaType::registerTypedef("quor::tremdex::AcquisitionDataSPtr", id);
    }
};
const MetaTypeRegistration s_MetaTypeRegistration;

} // namespace

const QMap<AcquisitionData::ChannelDirection, QString> AcquisitionData::ACCELERATION_DIRECTION = BuildDirectionNames();

AcquisitionData::AcquisitionData()
    : QObject(nullptr)
    , d(new AcquisitionDataImpl)
{
}

AcquisitionData::~AcquisitionData()
{
    // A recording is let go when another takes its place, and with it much that was computed
    // from it on the views' threads: the samples go first, then all the allocator keeps of
    // what was freed goes back to the system.
    d.reset();
    kel::system::ReturnFreedMemory();
}

void AcquisitionData::AddAccelerationData(int id, const QVector<double>& samples, ChannelDirection direction)
{
    // The subscript creates the channel when the id is new; for an id already present, direction
    // and samples are both replaced.
    AccelerationChannel& channel = d->channels[id];
    channel.direction = direction;
    channel.samples = samples;
}

void AcquisitionData::AddDigitalChannelData(const QVector<short>& samples, unsigned int frequency)
{
    d->digitalSamples = samples;
    d->digitalFrequency = frequency;
}

void AcquisitionData::SetSamplingFrequency(int frequency)
{
    d->samplingFrequency = frequency;
}

void AcquisitionData::SetTitle(const QString& title)
{
    d->title = title;
}

bool AcquisitionData::ChangeDirectionOfAccelerationData(int id, ChannelDirection direction)
{
    const auto it = d->channels.find(id);
    if (it == d->channels.end())
        return false;
    it->direction = direction;
    return true;
}

bool AcquisitionData::RemoveAccelerationData(int id)
{
    return d->channels.remove(id) > 0;
}

QString AcquisitionData::GetTitle() const
{
    return d->title;
}

double AcquisitionData::GetSamplingFrequency() const
{
    return d->samplingFrequency;
}

QList<AcquisitionData::ChannelDirection> AcquisitionData::GetDataDirections() const
{
    QList<ChannelDirection> directions;
    // Two channels with the same direction put it in the list twice; the sort below orders by enum
    // value, not by channel id.
    for (const AccelerationChannel& channel : d->channels)
        if (channel.direction != NO_DIRECTION)
            directions.append(channel.direction);
    std::sort(directions.begin(), directions.end());
    return directions;
}

QVector<double> AcquisitionData::GetDataByDirection(ChannelDirection direction) const
{
    // Ascending id order: the last match, the highest id, wins.
    QVector<double> samples;
    // NO_DIRECTION is matched like any other value here, and a direction that no channel has gives
    // an empty vector.
    for (const AccelerationChannel& channel : d->channels)
        if (channel.direction == direction)
            samples = channel.samples;
    return samples;
}

unsigned int AcquisitionData::GetDataSize() const
{
    // The maximum stands for "no channel with a direction seen" and becomes 0 at the end.
    // Otherwise the shortest such channel decides: lengths 1000 and 998 give 998, even beside an
    // undirected channel of 10.
    unsigned int size = std::numeric_limits<unsigned int>::max();
    for (const AccelerationChannel& channel : d->channels)
        if (channel.direction != NO_DIRECTION)
            size = std::min(size, static_cast<unsigned int>(channel.samples.size()));
    return size == std::numeric_limits<unsigned int>::max() ? 0 : size;
}

QVector<double> AcquisitionData::GetTimestamps(double offset) const
{
    const unsigned int size = GetDataSize();
    QVector<double> stamps;
    stamps.reserve(static_cast<int>(size));
    for (unsigned int i = 0; i < size; ++i)
        stamps.append(i / d->samplingFrequency + offset);
    return stamps;
}

double AcquisitionData::GetTotalDuration() const
{
    // Written as a negated comparison so that a NaN frequency would be turned away along with zero
    // and negative ones.
    if (d->channels.isEmpty() || !(d->samplingFrequency > 0.0))
        return 0.0;
    // The channel with the lowest id sets the duration, whatever its direction, so this can differ
    // from the span of GetTimestamps, which follows the shortest channel with a direction.
    return d->channels.first().samples.size() / d->samplingFrequency;
}

QVector<short> AcquisitionData::GetDigitalChannelData() const
{
    return d->digitalSamples;
}

unsigned int AcquisitionData::GetDigitalChannelFrenquency() const
{
    return d->digitalFrequency;
}

QVector<double> AcquisitionData::GetDataForChannel(int id) const
{
    const auto it = d->channels.constFind(id);
    // An unknown id gives the same empty vector as a channel without samples.
    return it == d->channels.constEnd() ? QVector<double>() : it->samples;
}

QList<int> AcquisitionData::GetDataIds(int) const
{
    // The argument is ignored; the ids of all channels come back, undirected ones included.
    return d->channels.keys();
}

unsigned int qHash(const AcquisitionDataSConstPtr& data)
{
    // Hashes the address, not the contents, so two recordings with equal samples count as
    // different keys. The shift folds the upper address bits into the 32 that are kept:
    // 0x100000000 gives 2, where plain truncation would give 0.
    const auto p = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(data.get()));
    return static_cast<unsigned int>((p ^ (p >> 31)) & 0xFFFFFFFFu);
}

} // namespace tremdex
} // namespace quor
} // namespace dorvan
