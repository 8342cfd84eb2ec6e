// A long computation's progress and its one loop: how far it is (stages of stages, never going
// back), where it stops once cancelled (at the ask that finds the cancel, on one thread and on
// many), and the point of no return that a Cancel cannot pass.
#include <Utils/ComputationProgress.h>
#include <Utils/ParallelWork.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using dorvan::kel::utils::ComputationProgress;
using dorvan::kel::utils::ComputationStopped;
using dorvan::kel::utils::ForEachPiece;
using dorvan::kel::utils::ParallelForEachPiece;
using dorvan::kel::utils::PieceCounter;
using dorvan::kel::utils::PieceLength;
using dorvan::kel::utils::WorkPerPiece;

namespace {

// A stage's fraction lands in its place of the whole, through stages of stages.
struct StageCase
{
    const char* name;
    double from, to;        // the outer stage
    double innerFrom, innerTo; // a stage of it
    double done;            // reported by the inner stage
    int percent;            // of the whole
};

class StageTest : public ::testing::TestWithParam<StageCase>
{
};

TEST_P(StageTest, PlacesAFractionInTheWhole)
{
    const StageCase& c = GetParam();
    ComputationProgress progress;
    progress.Stage(c.from, c.to).Stage(c.innerFrom, c.innerTo).Report(c.done);
    EXPECT_EQ(progress.Percent(), c.percent);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, StageTest,
    ::testing::Values(StageCase{"Whole", 0.0, 1.0, 0.0, 1.0, 0.37, 37},
                      StageCase{"SecondHalfOfLastQuarter", 0.75, 1.0, 0.5, 1.0, 0.5, 93},
                      StageCase{"MiddleThird", 0.2, 0.8, 1.0 / 3, 2.0 / 3, 1.0, 60},
                      StageCase{"DoneBeyondOneIsTheEndOfTheStage", 0.1, 0.3, 0.0, 1.0, 7.0, 30},
                      StageCase{"NegativeDoneIsItsStart", 0.1, 0.3, 0.5, 1.0, -2.0, 20}),
    [](const ::testing::TestParamInfo<StageCase>& info) { return std::string(info.param.name); });

TEST(ComputationProgress, NeverGoesBackAndCountsEqualParts)
{
    ComputationProgress progress;
    progress.Stage(2, 4).Report(1.0);
    EXPECT_EQ(progress.Percent(), 75);
    // A later stage that reports from its start, or an earlier one: what is shown stays.
    progress.Stage(0, 4).Report(0.5);
    EXPECT_EQ(progress.Percent(), 75);
    progress.Stage(3, 4).Report(0.4);
    EXPECT_EQ(progress.Percent(), 85);
    EXPECT_DOUBLE_EQ(progress.Fraction(), 0.85);
}

// The two ends decided against each other: a Cancel before the point of no return stops the
// next ask and bars the commit; one after it is refused and asks go on.
TEST(ComputationProgress, CancelAndCommitExcludeEachOther)
{
    ComputationProgress cancelled;
    EXPECT_NO_THROW(cancelled.Ask());
    EXPECT_TRUE(cancelled.Cancel());
    EXPECT_TRUE(cancelled.Cancel());
    EXPECT_THROW(cancelled.Ask(), ComputationStopped);
    EXPECT_THROW(cancelled.Stage(0.5, 1.0).Report(0.5), ComputationStopped);
    EXPECT_FALSE(cancelled.Commit());

    ComputationProgress committed;
    EXPECT_TRUE(committed.Commit());
    EXPECT_FALSE(committed.Cancel());
    EXPECT_FALSE(committed.IsCancelled());
    EXPECT_NO_THROW(committed.Report(1.0));
}

// Cancels at the `at`th ask (counted from 1), and counts every ask.
class CancelAtAsk
{
public:
    explicit CancelAtAsk(int at)
        : m_At(at)
        , m_Progress([this] {
            if (++m_Asks == m_At)
                m_Progress.Cancel();
        })
    {
    }
    const ComputationProgress& Progress() const { return m_Progress; }
    int Asks() const { return m_Asks; }

private:
    const int m_At;
    int m_Asks = 0;
    ComputationProgress m_Progress;
};

// Over [0, count) exactly once, in order, a piece being the work the index's cost makes up; one
// ask after each piece, the last of them at 100 %.
TEST(ForEachPiece, CoversTheRangeInPiecesOfEqualWork)
{
    for (const qint64 units : {qint64(1), qint64(100), WorkPerPiece, 3 * WorkPerPiece}) {
        // Five whole pieces and a part of one, where a piece has more than one index.
        const qint64 length = PieceLength(units);
        const qint64 count = 5 * length + (length - 1) / 2;
        const int expected = length > 1 ? 6 : 5;
        CancelAtAsk never(0);
        std::vector<std::pair<qint64, qint64>> pieces;
        ForEachPiece(never.Progress(), count, units, [&](qint64 first, qint64 end) { pieces.emplace_back(first, end); });
        ASSERT_EQ(int(pieces.size()), expected) << units;
        EXPECT_EQ(never.Asks(), expected) << units;
        qint64 next = 0;
        for (const auto& piece : pieces) {
            EXPECT_EQ(piece.first, next);
            EXPECT_LE(piece.second - piece.first, PieceLength(units));
            next = piece.second;
        }
        EXPECT_EQ(next, count);
        EXPECT_EQ(never.Progress().Percent(), 100);
    }
}

// Cancelled from within the nth ask: nothing runs after it, and the loop throws at that ask.
TEST(ForEachPiece, StopsAtTheAskThatFindsTheCancel)
{
    for (const int at : {1, 2, 5}) {
        CancelAtAsk cancel(at);
        int pieces = 0;
        EXPECT_THROW(ForEachPiece(cancel.Progress(), 10 * PieceLength(1), 1, [&](qint64, qint64) { ++pieces; }),
                     ComputationStopped);
        EXPECT_EQ(pieces, at);
        EXPECT_EQ(cancel.Asks(), at);
    }
}

// On many threads every index is done once; the calling thread alone asks, and the whole
// reaches 100 %.
TEST(ParallelForEachPiece, CoversTheRangeOnceOnEveryThreadCount)
{
    for (const int threads : {1, 2, 3, 8}) {
        const qint64 count = 7 * PieceLength(16) + 5;
        std::vector<std::atomic<int>> seen(static_cast<std::size_t>(count));
        CancelAtAsk never(0);
        ParallelForEachPiece(threads, never.Progress(), count, 16, [&](qint64 first, qint64 end) {
            for (qint64 i = first; i < end; ++i)
                seen[static_cast<std::size_t>(i)].fetch_add(1);
        });
        for (qint64 i = 0; i < count; ++i)
            ASSERT_EQ(seen[static_cast<std::size_t>(i)].load(), 1) << threads << " threads, index " << i;
        EXPECT_GE(never.Asks(), 1);
        EXPECT_EQ(never.Progress().Percent(), 100);
    }
}

// A cancel stops every thread at its next piece: the calling thread at the ask, the others
// before their next piece starts; the loop throws.
TEST(ParallelForEachPiece, StopsEveryThreadAtItsNextPiece)
{
    const int threads = 4;
    CancelAtAsk cancel(2);
    std::mutex mutex;
    int afterCancel = 0;
    EXPECT_THROW(ParallelForEachPiece(threads, cancel.Progress(), 1000 * PieceLength(1), 1,
                                      [&](qint64, qint64) {
                                          if (cancel.Progress().IsCancelled()) {
                                              const std::lock_guard<std::mutex> lock(mutex);
                                              ++afterCancel;
                                          }
                                      }),
                 ComputationStopped);
    EXPECT_EQ(cancel.Asks(), 2);
    // At most the piece each other thread had begun when the cancel came.
    EXPECT_LE(afterCancel, threads - 1);
}

// A thread held up (by other programs on its core) does not hold up the rest: the pieces go to
// whichever thread is free, so every other piece is done while the first one is held. The wait
// is bounded only so that a loop that deals fixed ranges fails instead of hanging.
TEST(ParallelForEachPiece, AHeldUpThreadDoesNotHoldUpTheOthers)
{
    const qint64 pieces = 64;
    std::mutex mutex;
    std::condition_variable otherDone;
    qint64 others = 0;
    bool restDoneMeanwhile = false;
    CancelAtAsk never(0);
    ParallelForEachPiece(4, never.Progress(), pieces * PieceLength(1), 1, [&](qint64 first, qint64) {
        std::unique_lock<std::mutex> lock(mutex);
        if (first == 0) {
            restDoneMeanwhile =
                otherDone.wait_for(lock, std::chrono::seconds(30), [&] { return others == pieces - 1; });
        } else {
            ++others;
            otherDone.notify_all();
        }
    });
    EXPECT_TRUE(restDoneMeanwhile);
}

// The calling thread asks as often however the pieces fell among the threads (the ask that
// finds a cancel is then the same in every run): here each run holds up another thread.
TEST(ParallelForEachPiece, AsksAsOftenWhicheverThreadDidWhichPiece)
{
    std::vector<int> asks;
    for (const qint64 held : {qint64(0), qint64(7), qint64(31)}) {
        CancelAtAsk never(0);
        ParallelForEachPiece(4, never.Progress(), 32 * PieceLength(1), 1, [&](qint64 first, qint64) {
            if (first == held * PieceLength(1))
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        });
        asks.push_back(never.Asks());
    }
    EXPECT_EQ(asks[0], asks[1]);
    EXPECT_EQ(asks[0], asks[2]);
}

// Work counted as it comes asks once a piece's worth has gathered, and reports where it is.
TEST(PieceCounter, AsksOncePerPieceOfWork)
{
    CancelAtAsk never(0);
    PieceCounter counter(never.Progress());
    for (int i = 0; i < 10; ++i)
        counter.Count(WorkPerPiece / 4, i / 10.0);
    EXPECT_EQ(never.Asks(), 2);
    EXPECT_EQ(never.Progress().Percent(), 70);

    CancelAtAsk cancel(1);
    PieceCounter stopping(cancel.Progress());
    EXPECT_NO_THROW(stopping.Count(WorkPerPiece - 1, 0.1));
    EXPECT_THROW(stopping.Count(1, 0.2), ComputationStopped);
}

} // namespace
