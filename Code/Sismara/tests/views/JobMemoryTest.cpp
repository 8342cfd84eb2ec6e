// What a long job computed on threads and let go goes back to the system when the job ends.
// Once the first blocks the size of an axis have been freed, the C library serves such blocks
// from its heap, and one freed below a block still in use (a result made after the work
// buffer it came from) stays resident until the allocator is asked to hand it back: each job
// left such holes, hundreds of MB on an hour's recording. In a process of its own: other
// tests' memory would blur it.
#include "jobs/PoolJob.h"

#include <Tremdex/ParallelWork.h>

#include <Eventually.h>
#include <ProcessMemory.h>

#include <QTest>
#include <QVector>

#include <gtest/gtest.h>

#include <vector>

using dorvan::kel::utils::ComputationProgress;
using dorvan::quor::sismara::PoolJob;
using dorvan::quor::tremdex::ParallelFor;

namespace {

// An hour at 1 kHz: 29 MB.
constexpr int AXIS = 3600 * 1000;
constexpr double AXIS_MB = AXIS * sizeof(double) / (1024.0 * 1024.0);
constexpr int PARTS = 8;

TEST(JobMemoryTest, WhatAJobFreedGoesBackWhenItEnds)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's";
#endif
    const QVector<double> axis(AXIS, 1.0);
    const double before = quortest::ResidentMegabytes();
    for (int run = 1; run <= 4; ++run) {
        // Eight weighted copies of the axis at once on threads that end with the loop, each
        // leaving a small result made after it, as a view's weighted histories are made.
        std::vector<std::vector<double>> results(PARTS);
        PoolJob job;
        bool ended = false;
        PoolJob::End end;
        job.Start(
            [&axis, &results](const ComputationProgress&) -> PoolJob::Finish {
                ParallelFor(PARTS, PARTS, [&](qint64 first, qint64 last) {
                    for (qint64 part = first; part < last; ++part) {
                        QVector<double> weighted = axis;
                        for (double& value : weighted)
                            value *= double(part);
                        results[std::size_t(part)].assign(AXIS / 1000, weighted[AXIS / 2]);
                    }
                });
                return [] {};
            },
            [&](PoolJob::End e) {
                ended = true;
                end = std::move(e);
            });
        QUOR_ASSERT_EVENTUALLY(ended, job.IsRunning(), 120000);
        ASSERT_EQ(end.ending, PoolJob::Ending::DONE);
        for (std::size_t part = 0; part < results.size(); ++part)
            ASSERT_EQ(results[part].back(), double(part));
        // The results are 0.2 MB; a quarter of an axis leaves room for the allocator's own.
        EXPECT_LT(quortest::ResidentMegabytes() - before, AXIS_MB / 4) << "after job " << run;
    }
}

} // namespace
