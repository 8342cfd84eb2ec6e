// The one job type of long work: what ends a job (its work's return, a Cancel before or after
// its point of no return, an exception) and its owner going while it runs. The work is held
// at a semaphore, so the Cancel comes at a known moment, never by timing.
#include "Semaphore.h"
#include "jobs/PoolJob.h"

#include <Eventually.h>

#include <Sismara/jobs/ViewComputations.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>

using dorvan::kel::utils::ComputationProgress;
using dorvan::quor::sismara::PoolJob;
using dorvan::quor::sismara::ViewComputations;

namespace {

enum class CancelAt
{
    NEVER,
    // While the work runs, before it returns.
    WORKING,
    // Once the work has returned and the job has ended on the pool, before the window has
    // taken the end.
    ENDED,
    // At the work's own point of no return, taken before it returns (a file replaced).
    COMMITTED
};

struct EndCase
{
    const char* name;
    CancelAt at;
    bool throws;
    bool cancelTaken;
    PoolJob::Ending ending;
    // The work returns nothing to show (an empty Finish): only a Cancel makes that cancelled.
    bool nothingToShow = false;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

// Waits, without letting the window's thread handle an event, until the pool is idle.
bool PoolIdle()
{
    for (int waited = 0; waited < 30000; waited += 2) {
        if (ViewComputations::Pool()->activeThreadCount() == 0)
            return true;
        QThread::msleep(2);
    }
    return false;
}

class PoolJobEndTest : public ::testing::TestWithParam<EndCase>
{
};

TEST_P(PoolJobEndTest, IsWhatTheJobDid)
{
    const EndCase c = GetParam();
    quortest::Semaphore working;
    quortest::Semaphore go;
    std::atomic<bool> stoppedForCancel{false};
    int shown = 0;
    PoolJob job;
    bool ended = false;
    PoolJob::End end;
    job.Start(
        [&](const ComputationProgress& progress) -> PoolJob::Finish {
            progress.Report(0.4);
            if (c.at == CancelAt::COMMITTED && !progress.Commit())
                return PoolJob::Finish();
            working.Release();
            go.Acquire();
            if (c.throws)
                throw std::runtime_error("the disk went away");
            stoppedForCancel = progress.IsCancelled();
            if (c.nothingToShow)
                return PoolJob::Finish();
            return [&shown] { ++shown; };
        },
        [&](PoolJob::End taken) {
            ended = true;
            end = std::move(taken);
        });
    EXPECT_TRUE(job.IsRunning());
    ASSERT_TRUE(working.TryAcquire(1, quortest::OutcomeWait(30000))) << "the job did not reach its work";
    EXPECT_EQ(job.Percent(), 40);
    EXPECT_DOUBLE_EQ(job.Fraction(), 0.4);
    bool taken = false;
    if (c.at == CancelAt::WORKING || c.at == CancelAt::COMMITTED)
        taken = job.Cancel();
    go.Release();
    if (c.at == CancelAt::ENDED) {
        ASSERT_TRUE(PoolIdle());
        taken = job.Cancel();
    }
    EXPECT_EQ(taken, c.cancelTaken);
    QUOR_ASSERT_EVENTUALLY(ended, job.IsRunning(), 30000);
    EXPECT_FALSE(job.IsRunning());
    EXPECT_EQ(end.ending, c.ending);
    EXPECT_EQ(static_cast<bool>(end.finish), c.ending == PoolJob::Ending::DONE && !c.nothingToShow);
    if (end.ending == PoolJob::Ending::DONE && end.finish)
        end.finish();
    EXPECT_EQ(shown, c.ending == PoolJob::Ending::DONE && !c.nothingToShow ? 1 : 0);
    EXPECT_EQ(stoppedForCancel, c.cancelTaken && !c.throws);
    EXPECT_EQ(end.error, c.throws ? QStringLiteral("the disk went away") : QString());
}

INSTANTIATE_TEST_SUITE_P(
    Ends, PoolJobEndTest,
    ::testing::Values(EndCase{"Done", CancelAt::NEVER, false, false, PoolJob::Ending::DONE},
                      EndCase{"CancelledWhileWorking", CancelAt::WORKING, false, true, PoolJob::Ending::CANCELLED},
                      EndCase{"ACancelOnceEndedIsRefused", CancelAt::ENDED, false, false, PoolJob::Ending::DONE},
                      EndCase{"ACancelPastTheWorksOwnPointIsRefused", CancelAt::COMMITTED, false, false,
                              PoolJob::Ending::DONE},
                      EndCase{"AThrowingWorkFails", CancelAt::NEVER, true, false, PoolJob::Ending::FAILED},
                      EndCase{"AThrowingWorkFailsCancelledOrNot", CancelAt::WORKING, true, true,
                              PoolJob::Ending::FAILED},
                      EndCase{"NothingToShowIsDone", CancelAt::NEVER, false, false, PoolJob::Ending::DONE, true},
                      EndCase{"NothingToShowAfterACancelIsCancelled", CancelAt::WORKING, false, true,
                              PoolJob::Ending::CANCELLED, true}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// A short computation runs here, with the same end.
TEST(PoolJobTest, RunsHereWithTheSameEdge)
{
    ComputationProgress progress;
    const PoolJob::End done = PoolJob::Run([](const ComputationProgress&) { return PoolJob::Finish([] {}); }, progress);
    EXPECT_EQ(done.ending, PoolJob::Ending::DONE);
    EXPECT_FALSE(progress.Cancel()) << "past its point of no return";
    ComputationProgress other;
    const PoolJob::End failed =
        PoolJob::Run([](const ComputationProgress&) -> PoolJob::Finish { throw 42; }, other);
    EXPECT_EQ(failed.ending, PoolJob::Ending::FAILED);
    EXPECT_FALSE(failed.error.isEmpty());
}

// The owner goes while its job works: the job is cancelled, goes on to its end on its own, and
// its end reaches nobody.
TEST(PoolJobTest, AJobWhoseOwnerWentIsCancelledAndTellsNobody)
{
    quortest::Semaphore working;
    quortest::Semaphore go;
    std::atomic<bool> sawCancel{false};
    bool ended = false;
    auto job = std::make_unique<PoolJob>();
    job->Start(
        [&](const ComputationProgress& progress) -> PoolJob::Finish {
            working.Release();
            go.Acquire();
            sawCancel = progress.IsCancelled();
            return [] {};
        },
        [&ended](PoolJob::End) { ended = true; });
    ASSERT_TRUE(working.TryAcquire(1, quortest::OutcomeWait(30000))) << "the job did not reach its work";
    job.reset();
    go.Release();
    ASSERT_TRUE(PoolIdle());
    QCoreApplication::processEvents();
    QTest::qWait(20);
    EXPECT_TRUE(sawCancel);
    EXPECT_FALSE(ended);
}

// The next job may start from the end of the one before.
TEST(PoolJobTest, ANewJobStartsFromTheEndOfTheOneBefore)
{
    PoolJob job;
    int ends = 0;
    std::function<void(PoolJob::End)> again = [&](PoolJob::End end) {
        EXPECT_EQ(end.ending, PoolJob::Ending::DONE);
        if (++ends < 3)
            job.Start([](const ComputationProgress&) { return PoolJob::Finish([] {}); }, again);
    };
    job.Start([](const ComputationProgress&) { return PoolJob::Finish([] {}); }, again);
    EXPECT_TRUE(QUOR_EVENTUALLY(ends == 3, ends, 30000));
    EXPECT_FALSE(job.IsRunning());
}

} // namespace
