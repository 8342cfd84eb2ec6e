/*
 * Checks what a recording hands back after channels are written to it under integer ids, each with
 * a direction. The tests mix ids, lengths and directions so that it shows which channel decides a
 * result: one direction's samples, the common size, the time stamps or the total duration. Each
 * test that needs a recording builds its own, so no state passes between tests. The last two tests
 * cover the shared pointer as a Qt meta type and as a hash key.
 */
#include <Tremdex/AcquisitionData.h>

#include <gtest/gtest.h>

#include <QHash>
#include <QMetaType>
#include <QSet>
#include <QVariant>

#include <boost/make_shared.hpp>

using namespace dorvan::quor::tremdex;
using Direction = AcquisitionData::ChannelDirection;

namespace {

// The start value marks the channel a result came from: Ramp(3, 50.0) gives 50, 51, 52.
QVector<double> Ramp(int count, double start = 0.0)
{
    QVector<double> samples;
    for (int i = 0; i < count; ++i)
        samples.append(start + i);
    return samples;
}

} // namespace

TEST(AcquisitionDataTest, EmptyRecordingHasNothingToRead)
{
    AcquisitionData data;
    EXPECT_TRUE(data.GetDataDirections().isEmpty());
    for (Direction direction : {AcquisitionData::NO_DIRECTION, AcquisitionData::X_DIRECTION,
                                AcquisitionData::Y_DIRECTION, AcquisitionData::Z_DIRECTION})
        EXPECT_TRUE(data.GetDataByDirection(direction).isEmpty());
    EXPECT_EQ(0u, data.GetDataSize());
    // With no directed samples there is not even a first stamp at the start time of 3.0.
    EXPECT_TRUE(data.GetTimestamps(3.0).isEmpty());
    EXPECT_EQ(0.0, data.GetTotalDuration());
    EXPECT_TRUE(data.GetTitle().isEmpty());
    EXPECT_TRUE(data.GetDigitalChannelData().isEmpty());
    EXPECT_TRUE(data.GetDataIds(0).isEmpty());
}

TEST(AcquisitionDataTest, UndirectedChannelsCountOnlyForTheTotalDuration)
{
    AcquisitionData data;
    data.SetSamplingFrequency(100);
    data.AddAccelerationData(4, Ramp(250), AcquisitionData::NO_DIRECTION);
    // A duration taken from this channel would be 0.1 s, which tells the lowest id apart from the
    // last or shortest channel.
    data.AddAccelerationData(7, Ramp(10), AcquisitionData::NO_DIRECTION);
    EXPECT_EQ(0u, data.GetDataSize());
    EXPECT_TRUE(data.GetTimestamps(0.0).isEmpty());
    EXPECT_TRUE(data.GetDataDirections().isEmpty());
    EXPECT_DOUBLE_EQ(2.5, data.GetTotalDuration()); // lowest id: 250 samples at 100 Hz
}

// For X, id 5 must win over id 2 although id 2 is written later: the id decides, not the order of
// the calls.
TEST(AcquisitionDataTest, HighestIdWinsADirectionHeldTwice)
{
    AcquisitionData data;
    data.AddAccelerationData(5, Ramp(3, 50.0), AcquisitionData::X_DIRECTION);
    data.AddAccelerationData(2, Ramp(3, 20.0), AcquisitionData::X_DIRECTION);
    data.AddAccelerationData(3, Ramp(3, 30.0), AcquisitionData::Z_DIRECTION);
    data.AddAccelerationData(1, Ramp(3, 10.0), AcquisitionData::NO_DIRECTION);
    EXPECT_EQ(Ramp(3, 50.0), data.GetDataByDirection(AcquisitionData::X_DIRECTION));
    // One entry for each directed channel, repeats kept. By id the list would be X, Z, X (ids 2,
    // 3, 5).
    EXPECT_EQ((QList<Direction>{AcquisitionData::X_DIRECTION, AcquisitionData::X_DIRECTION,
                                AcquisitionData::Z_DIRECTION}),
              data.GetDataDirections());
    EXPECT_TRUE(data.GetDataByDirection(AcquisitionData::Y_DIRECTION).isEmpty());
    // The undirected channel is left out of the list of directions but can still be asked for.
    EXPECT_EQ(Ramp(3, 10.0), data.GetDataByDirection(AcquisitionData::NO_DIRECTION));
}

TEST(AcquisitionDataTest, ShortestDirectedChannelSetsSizeAndTimestamps)
{
    AcquisitionData data;
    data.SetSamplingFrequency(100);
    data.AddAccelerationData(0, Ramp(1000), AcquisitionData::X_DIRECTION);
    data.AddAccelerationData(1, Ramp(998), AcquisitionData::Y_DIRECTION);
    data.AddAccelerationData(2, Ramp(1000), AcquisitionData::Z_DIRECTION);
    data.AddAccelerationData(3, Ramp(5), AcquisitionData::NO_DIRECTION);
    // The shortest of 1000, 998 and 1000. The undirected channel's 5 samples must not count.
    EXPECT_EQ(998u, data.GetDataSize());
    const QVector<double> stamps = data.GetTimestamps(0.5);
    // Fatal, because the loop and last() below rely on this size.
    ASSERT_EQ(998, stamps.size());
    for (int i = 0; i < stamps.size(); ++i)
        ASSERT_DOUBLE_EQ(0.5 + i * 0.01, stamps[i]) << i;
    // 0.5 + 997 * 0.01: the first stamp is the start time itself.
    EXPECT_DOUBLE_EQ(10.47, stamps.last());
    // Id 0 holds 1000 samples at 100 Hz; the duration is not cut to the common size of 998.
    EXPECT_DOUBLE_EQ(10.0, data.GetTotalDuration());
}

TEST(AcquisitionDataTest, WritingOperations)
{
    AcquisitionData data;
    data.AddAccelerationData(2, Ramp(4), AcquisitionData::X_DIRECTION);
    // Writing id 2 again replaces both its samples and its direction; nothing is appended.
    data.AddAccelerationData(2, Ramp(6, 1.0), AcquisitionData::Y_DIRECTION);
    EXPECT_EQ(QList<int>{2}, data.GetDataIds(99));
    EXPECT_EQ(Ramp(6, 1.0), data.GetDataForChannel(2));
    EXPECT_EQ(QList<Direction>{AcquisitionData::Y_DIRECTION}, data.GetDataDirections());

    EXPECT_TRUE(data.GetDataForChannel(9).isEmpty());
    // Changing an unknown id reports false and must not create it, which the list of ids below
    // confirms.
    EXPECT_FALSE(data.RemoveAccelerationData(9));
    EXPECT_FALSE(data.ChangeDirectionOfAccelerationData(9, AcquisitionData::Z_DIRECTION));
    EXPECT_EQ(QList<int>{2}, data.GetDataIds());

    EXPECT_TRUE(data.ChangeDirectionOfAccelerationData(2, AcquisitionData::Z_DIRECTION));
    EXPECT_EQ(Ramp(6, 1.0), data.GetDataByDirection(AcquisitionData::Z_DIRECTION));
    EXPECT_TRUE(data.RemoveAccelerationData(2));
    EXPECT_TRUE(data.GetDataIds().isEmpty());

    data.AddDigitalChannelData({1, 5, 31}, 250);
    // The second call replaces the samples and the frequency of the first.
    data.AddDigitalChannelData({4, 2}, 500);
    EXPECT_EQ((QVector<short>{4, 2}), data.GetDigitalChannelData());
    EXPECT_EQ(500u, data.GetDigitalChannelFrenquency());

    data.SetTitle("Biometric DataLOG File");
    EXPECT_EQ(QString("Biometric DataLOG File"), data.GetTitle());
}

TEST(AcquisitionDataTest, ZeroFrequencyGivesNoDuration)
{
    AcquisitionData data;
    data.AddAccelerationData(0, Ramp(10), AcquisitionData::X_DIRECTION);
    data.SetSamplingFrequency(0);
    EXPECT_EQ(0.0, data.GetTotalDuration());
    // Dividing by this rate would give 10 / -5 = -2 s; a rate of zero or below must read as no
    // duration.
    data.SetSamplingFrequency(-5);
    EXPECT_EQ(0.0, data.GetTotalDuration());
    data.SetSamplingFrequency(5);
    EXPECT_DOUBLE_EQ(5.0, data.GetSamplingFrequency());
    EXPECT_DOUBLE_EQ(2.0, data.GetTotalDuration());
}

TEST(AcquisitionDataTest, DirectionNames)
{
    const QMap<Direction, QString> expected{{AcquisitionData::NO_DIRECTION, "No Direction"},
                                            {AcquisitionData::X_DIRECTION, "X"},
                                            {AcquisitionData::Y_DIRECTION, "Y"},
                                            {AcquisitionData::Z_DIRECTION, "Z"}};
    // Compares the whole map, so an extra, missing or renamed direction fails.
    EXPECT_EQ(expected, AcquisitionData::ACCELERATION_DIRECTION);
}

TEST(AcquisitionDataTest, SharedPointerIsAMetaTypeUnderBothNames)
{
    // Comes before the lookups by name, since asking for the id registers the type if that has not
    // happened yet.
    const int id = qMetaTypeId<AcquisitionDataSPtr>();
    EXPECT_EQ(id, QMetaType::type("dorvan::quor::tremdex::AcquisitionDataSPtr"));
    EXPECT_EQ(id, QMetaType::type("quor::tremdex::AcquisitionDataSPtr"));

    AcquisitionDataSPtr data = boost::make_shared<AcquisitionData>();
    EXPECT_EQ(data, data->This()); // shared-from-this is connected
    const QVariant variant = QVariant::fromValue(data);
    EXPECT_EQ(data, variant.value<AcquisitionDataSPtr>());
}

TEST(AcquisitionDataTest, HashIsQtsPointerHash)
{
    AcquisitionDataSPtr first = boost::make_shared<AcquisitionData>();
    AcquisitionDataSPtr second = boost::make_shared<AcquisitionData>();
    // Pointers to one object must hash alike, whichever shared pointer holds it, so the hash
    // follows the raw address with seed 0.
    EXPECT_EQ(::qHash(static_cast<const AcquisitionData*>(first.get()), 0u), qHash(AcquisitionDataSConstPtr(first)));
    EXPECT_EQ(::qHash(static_cast<const AcquisitionData*>(second.get()), 0u), qHash(AcquisitionDataSConstPtr(second)));

    QSet<AcquisitionDataSConstPtr> set{first, second, first};
    EXPECT_EQ(2, set.size());
}
