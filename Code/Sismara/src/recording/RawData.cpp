/*
 * Keeps the three axis views of one recording in step. A selection edit made here goes through
 * Mirror to X, Y and Z in turn, and listeners hear of it once. Each view holds its own selections,
 * offset and statistics over the shared recording, so an edit made directly on one view changes
 * that axis alone and its announcement is passed straight on. Copies carry the same values but
 * announce nothing.
 */
#include <Sismara/recording/RawData.h>

#include <boost/make_shared.hpp>

namespace dorvan {
namespace quor {
namespace sismara {

using tremdex::AcquisitionData;
using tremdex::AcquisitionDataSPtr;

class RawDataImpl
{
public:
    // Declared in this order so that Z, Y, X and then the recording are released.
    AcquisitionDataSPtr data;
    RawViewDataSPtr x;
    RawViewDataSPtr y;
    RawViewDataSPtr z;
    // While an edit is mirrored to the three axes their changes are collected here and
    // announced once at its end.
    bool mirroring = false;
    bool changedWhileMirroring = false;
    // Stays empty in an object made by Copy, so Announcer() returns null there.
    std::unique_ptr<ChangeAnnouncer> announcer;
};

RawData::RawData(AcquisitionDataSPtr data, Quiet)
    : d(new RawDataImpl)
{
    d->data = data;
    d->x.reset(new RawViewData(data, 1));
    d->y.reset(new RawViewData(data, 2));
    d->z.reset(new RawViewData(data, 3));
}

RawData::RawData(AcquisitionDataSPtr data)
    : RawData(data, Quiet())
{
    d->announcer = std::make_unique<ChangeAnnouncer>();
    // The announcer is the context object of these connections, so they end with it and the
    // captured this is not used afterwards.
    for (const RawViewDataSPtr& view : {d->x, d->y, d->z})
        QObject::connect(view->Announcer(), &ChangeAnnouncer::PropertyChanged, d->announcer.get(), [this]() {
            if (d->mirroring)
                d->changedWhileMirroring = true;
            else
                emit d->announcer->PropertyChanged();
        });
}

ChangeAnnouncer* RawData::Announcer() const
{
    return d->announcer.get();
}

boost::shared_ptr<RawData> RawData::Copy() const
{
    boost::shared_ptr<RawData> copy(new RawData(d->data, Quiet()));
    // Takes over selections, offset, computed statistics and revision as they stand, without
    // recomputing; the samples stay shared.
    copy->d->x->CopyFrom(*d->x);
    copy->d->y->CopyFrom(*d->y);
    copy->d->z->CopyFrom(*d->z);
    return copy;
}

RawData::~RawData() = default;

AcquisitionDataSPtr RawData::GetAcquisitionData() const
{
    return d->data;
}

RawViewDataSPtr RawData::GetRawViewData(int direction) const
{
    switch (direction) {
    case 1:
        return d->x;
    case 2:
        return d->y;
    case 3:
        return d->z;
    default:
        return RawViewDataSPtr();
    }
}

// An axis raises its own count when its selections or offset change, so the sum moves when one
// axis alone is edited: 2, 3 and 4 give 9, and an edit that changes all three gives 12.
quint64 RawData::GetRevision() const
{
    return d->x->GetRevision() + d->y->GetRevision() + d->z->GetRevision();
}

template <class Edit>
void RawData::Mirror(Edit edit)
{
    // One announcement for the three axes: each PropertyChanged makes the spectrum views
    // recompute every axis.
    d->mirroring = true;
    d->changedWhileMirroring = false;
    const auto end = [this] {
        // Reset before announcing, so that a change a listener makes in response is passed on
        // rather than only noted.
        d->mirroring = false;
        if (d->changedWhileMirroring && d->announcer)
            emit d->announcer->PropertyChanged();
    };
    try {
        for (const RawViewDataSPtr& view : {d->x, d->y, d->z})
            edit(*view);
    } catch (...) {
        // A cancelled edit leaves the axes not yet reached as they were; those changed are told.
        end();
        throw;
    }
    end();
}

void RawData::AddSelection(const QRectF& selection)
{
    Mirror([&selection](RawViewData& view) { view.AddSelection(selection); });
}

void RawData::AddSelections(const QVector<QRectF>& selections, RawViewData::Recompute recompute)
{
    Mirror([&selections, recompute](RawViewData& view) { view.AddSelections(selections, recompute); });
}

// Each axis reports within its own third of the progress. If the work is cancelled while Y
// computes, X keeps the new selections, Y goes back to its old ones and Z is never reached.
void RawData::AddSelections(const QVector<QRectF>& selections, const tremdex::ComputationProgress& progress)
{
    int axis = 0;
    Mirror([&](RawViewData& view) {
        view.AddSelections(selections, progress.Stage(axis, 3));
        ++axis;
    });
}

void RawData::RemoveSelection(const QRectF& selection)
{
    Mirror([&selection](RawViewData& view) { view.RemoveSelection(selection); });
}

// Set the note after the selections: the next change to an axis's selections clears it. Setting it
// announces nothing and leaves the revision alone.
void RawData::SetSelectionsNote(const QString& note)
{
    if (!d->data)
        return;
    for (AcquisitionData::ChannelDirection direction : d->data->GetDataDirections())
        if (const RawViewDataSPtr axis = GetRawViewData(direction))
            axis->SetSelectionsNote(note);
}

QString RawData::GetSelectionsNote() const
{
    if (!d->data)
        return QString();
    for (AcquisitionData::ChannelDirection direction : d->data->GetDataDirections())
        if (const RawViewDataSPtr axis = GetRawViewData(direction))
            if (!axis->GetSelectionsNote().isEmpty())
                return axis->GetSelectionsNote();
    return QString();
}

// Each pass overwrites the last, so the list comes from the last recorded direction that has a
// view; the axes agree as long as edits go through Mirror.
QVector<QRectF> RawData::GetSelections() const
{
    QVector<QRectF> selections;
    if (d->data)
        for (AcquisitionData::ChannelDirection direction : d->data->GetDataDirections())
            if (const RawViewDataSPtr axis = GetRawViewData(direction))
                selections = axis->GetSelections();
    return selections;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
