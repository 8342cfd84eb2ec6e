// What threads computed from a recording and freed goes back to the system once the recording
// is let go. The C library keeps freed memory in pools for the next allocation; blocks the size
// of an hour's axis come from the pools once the first of them has been freed, and a pool of a
// thread of its own kept such blocks for good: each recording opened left more memory held that
// the program no longer used.
#include <Tremdex/AcquisitionData.h>
#include <Tremdex/ParallelWork.h>

#include <ProcessMemory.h>

#include <gtest/gtest.h>

#include <QVector>

#include <boost/make_shared.hpp>

#include <vector>

using namespace dorvan::quor::tremdex;

namespace {

// An hour at 1 kHz: 29 MB.
constexpr int AXIS = 3600 * 1000;

QVector<double> Axis(double value) { return QVector<double>(AXIS, value); }

// A recording of three axes of an hour, as a loader hands it over.
boost::shared_ptr<AcquisitionData> Recording()
{
    auto recording = boost::make_shared<AcquisitionData>();
    recording->AddAccelerationData(0, Axis(1.0), AcquisitionData::X_DIRECTION);
    recording->AddAccelerationData(1, Axis(2.0), AcquisitionData::Y_DIRECTION);
    recording->AddAccelerationData(2, Axis(3.0), AcquisitionData::Z_DIRECTION);
    return recording;
}

// Eight computations at once on the recording, each on a copy of an axis of its own, as the
// views' weighted histories are made on threads that end with the computation; false when a
// sum is wrong.
bool Computed(const AcquisitionData& recording)
{
    std::vector<double> sums(8, 0.0);
    ParallelFor(8, 8, [&](qint64 first, qint64 end) {
        for (qint64 part = first; part < end; ++part) {
            QVector<double> weighted = recording.GetDataByDirection(AcquisitionData::Z_DIRECTION);
            for (double& value : weighted)
                value *= double(part);
            for (double value : weighted)
                sums[std::size_t(part)] += value;
        }
    });
    for (std::size_t part = 0; part < sums.size(); ++part)
        if (sums[part] != 3.0 * double(part) * AXIS)
            return false;
    return true;
}

TEST(RecordingReleaseTest, WhatThreadsFreedFromARecordingGoesBackWithIt)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's";
#endif
    constexpr double axisMB = AXIS * sizeof(double) / (1024.0 * 1024.0);
    const double before = quortest::ResidentMegabytes();
    auto shown = Recording();
    ASSERT_TRUE(Computed(*shown));
    for (int replaced = 1; replaced <= 3; ++replaced) {
        // The next recording is read while the one on show is held, then takes its place: the
        // recording on show stays, less than an axis more may.
        auto next = Recording();
        shown = next;
        next.reset();
        EXPECT_LT(quortest::ResidentMegabytes() - before, 4 * axisMB) << "after replacement " << replaced;
        ASSERT_TRUE(Computed(*shown));
    }
    shown.reset();
    EXPECT_LT(quortest::ResidentMegabytes() - before, axisMB);
}

} // namespace
