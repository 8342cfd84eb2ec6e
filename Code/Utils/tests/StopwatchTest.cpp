/*
 * Checks a Stopwatch through its public calls, its TimeChanged signal and the QTimer that drives
 * it, which is found among the children of the parent object. Each fixture test calls Make first,
 * which builds the stopwatch and a spy on its signal, and then mostly lets the event loop deliver
 * ticks. Elapsed times are bounded from above by a QElapsedTimer started before the stopwatch, so
 * a slow machine widens the bound along with the reading. Misuse is judged by captured log
 * warnings and by state that must stay as it was.
 */
#include "Eventually.h"
#include "LogCapture.h"

#include <Utils/Stopwatch.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace dorvan::kel::utils;

namespace {

// Waits generously: the machine may be loaded, and ticks only come through the event loop.
const int kPatience = 30000;

class StopwatchTest : public ::testing::Test
{
protected:
    // Call it once in a test: a destroyed stopwatch leaves its timer with m_Parent, so a second
    // call would give two timers there and Timer() would return null.
    void Make(unsigned int interval)
    {
        m_Watch.reset(new Stopwatch(&m_Parent, interval));
        m_Spy.reset(new QSignalSpy(m_Watch.get(), &Stopwatch::TimeChanged));
    }

    // The driving timer lives beside the stopwatch, as a child of the same parent.
    QTimer* Timer() const
    {
        const QList<QTimer*> timers = m_Parent.findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
        return timers.size() == 1 ? timers.first() : nullptr;
    }

    // Gives 0 both for an empty spy and for an emitted 0, so a check for 0 means something only
    // after earlier non-zero ticks.
    unsigned int LastEmitted() const { return m_Spy->isEmpty() ? 0u : m_Spy->last().at(0).toUInt(); }

    ::testing::AssertionResult WaitForTicks(int count)
    {
        // Counts from the signals already recorded, such as those of SetCurrentTime or Reset: with
        // 4 recorded and 2 wanted, the target is 6.
        const int target = m_Spy->count() + count;
        return QUOR_EVENTUALLY(m_Spy->count() >= target, m_Spy->count(), kPatience);
    }

    // Members are destroyed in reverse order: the spy, the stopwatch, then the parent, so the
    // stopwatch goes while its parent still exists.
    quortest::ScopedLogCapture m_Capture;
    QObject m_Parent;
    std::unique_ptr<Stopwatch> m_Watch;
    std::unique_ptr<QSignalSpy> m_Spy;
};

TEST_F(StopwatchTest, NewStopwatchIsStoppedAtZeroWithItsInterval)
{
    Make(40);
    EXPECT_EQ(m_Watch->GetTime(), 0u);
    ASSERT_NE(Timer(), nullptr);
    EXPECT_FALSE(Timer()->isActive());
    EXPECT_EQ(Timer()->interval(), 40);
    EXPECT_TRUE(m_Capture.Warnings().isEmpty());
}

TEST_F(StopwatchTest, StopKeepsTheLastTickAndStartContinuesFromIt)
{
    Make(100);
    QElapsedTimer wall;
    wall.start();
    m_Watch->Start();
    ASSERT_TRUE(WaitForTicks(2));
    m_Watch->Stop();
    const qint64 firstRun = wall.elapsed();
    const unsigned int stoppedAt = m_Watch->GetTime();
    EXPECT_EQ(stoppedAt, LastEmitted());
    // Two ticks of 100 ms (coarse timers may fire up to 5 % early), never more than ran.
    EXPECT_GE(stoppedAt, 150u);
    EXPECT_LE(stoppedAt, unsigned(firstRun));

    const int ticks = m_Spy->count();
    QTest::qWait(250);
    EXPECT_EQ(m_Spy->count(), ticks) << "ticks after Stop";
    EXPECT_EQ(m_Watch->GetTime(), stoppedAt);

    wall.restart();
    m_Watch->Start();
    ASSERT_TRUE(WaitForTicks(1));
    // The spy held `ticks` signals before the restart, so this index is the first one after it; it
    // must add about one interval of 100 ms to stoppedAt.
    const unsigned int resumed = m_Spy->at(ticks).at(0).toUInt();
    EXPECT_GE(resumed, stoppedAt + 90);
    EXPECT_LE(resumed, stoppedAt + unsigned(wall.elapsed()));
    m_Watch->Stop();
}

TEST_F(StopwatchTest, ResetWhileRunningStopsAndCountsFromZeroAgain)
{
    Make(20);
    m_Watch->Start();
    ASSERT_TRUE(WaitForTicks(3));
    m_Watch->Reset();
    EXPECT_FALSE(Timer()->isActive());
    EXPECT_EQ(LastEmitted(), 0u);
    EXPECT_EQ(m_Watch->GetTime(), 0u);

    QElapsedTimer wall;
    wall.start();
    m_Watch->Start();
    ASSERT_TRUE(WaitForTicks(1));
    // Had the old count been kept, this tick would show roughly 80 ms (three ticks of 20 and one
    // more) against about 20 on the wall clock.
    EXPECT_LE(LastEmitted(), unsigned(wall.elapsed()));
    m_Watch->Stop();
    EXPECT_TRUE(m_Capture.Warnings().isEmpty()) << m_Capture.Warnings().join('\n').toStdString();
}

TEST_F(StopwatchTest, CurrentTimeIsShownButStartContinuesFromTheOffset)
{
    Make(20);
    m_Watch->SetCurrentTime(5000);
    EXPECT_EQ(LastEmitted(), 5000u);
    EXPECT_EQ(m_Watch->GetTime(), 5000u);

    QElapsedTimer wall;
    wall.start();
    m_Watch->Start();
    ASSERT_TRUE(WaitForTicks(1));
    EXPECT_LE(LastEmitted(), unsigned(wall.elapsed()));

    // While running, the next tick replaces the time that was set.
    m_Watch->SetCurrentTime(7000);
    EXPECT_EQ(m_Watch->GetTime(), 7000u);
    ASSERT_TRUE(WaitForTicks(1));
    EXPECT_LT(LastEmitted(), 7000u);
    m_Watch->Stop();
}

struct MisuseCase
{
    const char* name;
    bool running;
    void (*act)(Stopwatch&);
    const char* warning;
};

// The base fixture already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class StopwatchMisuseTest : public StopwatchTest, public ::testing::WithParamInterface<MisuseCase>
{
};

TEST_P(StopwatchMisuseTest, IsReportedAndChangesNothing)
{
    const MisuseCase& c = GetParam();
    Make(30);
    if (c.running)
        m_Watch->Start();
    // Set after Start, and no event loop runs from here to the checks, so no tick can replace 123
    // or add a signal in the running cases.
    m_Watch->SetCurrentTime(123);
    const int emitted = m_Spy->count();
    m_Capture.Clear();

    c.act(*m_Watch);

    EXPECT_EQ(m_Capture.Warnings(), QStringList{QString::fromUtf8(c.warning)});
    EXPECT_EQ(Timer()->isActive(), c.running);
    EXPECT_EQ(Timer()->interval(), 30);
    EXPECT_EQ(m_Spy->count(), emitted);
    EXPECT_EQ(m_Watch->GetTime(), 123u);
    if (c.running)
        m_Watch->Stop();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StopwatchMisuseTest,
    ::testing::Values(
        MisuseCase{"StopWhenStopped", false, [](Stopwatch& w) { w.Stop(); },
                   "Stopwatch::Stop() - Cannot stop a stopwatch that is not running."},
        MisuseCase{"StartWhenRunning", true, [](Stopwatch& w) { w.Start(); },
                   "Stopwatch::Start() - Cannot start a stopwatch that is already running."},
        MisuseCase{"ZeroIntervalWhenStopped", false, [](Stopwatch& w) { w.SetInterval(0); },
                   "Stopwatch::SetInterval() - Cannot set zero as interval."},
        MisuseCase{"ZeroIntervalWhenRunning", true, [](Stopwatch& w) { w.SetInterval(0); },
                   "Stopwatch::SetInterval() - Cannot set zero as interval."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StopwatchTest, IntervalChangesWhileRunning)
{
    Make(1000);
    m_Watch->Start();
    m_Watch->SetInterval(10);
    // This shows that the change takes hold at once; the wait alone would not, as three ticks of
    // 1000 ms also fit into kPatience.
    EXPECT_EQ(Timer()->interval(), 10);
    EXPECT_TRUE(Timer()->isActive());
    ASSERT_TRUE(WaitForTicks(3));
    m_Watch->Stop();
}

TEST_F(StopwatchTest, TimerDeletedByItsParentLeavesAStoppedStopwatch)
{
    Make(10);
    m_Watch->Start();
    delete Timer();
    // Counts as not running: Stop reports, Start and SetInterval have nothing to act on.
    m_Watch->Stop();
    EXPECT_EQ(m_Capture.Warnings(), QStringList{"Stopwatch::Stop() - Cannot stop a stopwatch that is not running."});
    m_Watch->Start();
    m_Watch->SetInterval(5);
    const int emitted = m_Spy->count();
    QTest::qWait(50);
    EXPECT_EQ(m_Spy->count(), emitted);
    // Destroying the stopwatch without its timer must add no warning to the one from Stop.
    m_Watch.reset();
    EXPECT_EQ(m_Capture.Warnings().size(), 1);
}

TEST_F(StopwatchTest, DestroyingARunningStopwatchStopsItsTimer)
{
    Make(10);
    m_Watch->Start();
    QTimer* timer = Timer();
    m_Watch.reset();
    // Finding the same pointer among the children proves the timer alive, so it may be
    // dereferenced next.
    ASSERT_EQ(Timer(), timer) << "the timer stays with the parent";
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(m_Capture.Warnings().isEmpty());
}

TEST(StopwatchWithoutParent, RunsAndCleansUp)
{
    quortest::ScopedLogCapture capture;
    auto watch = std::make_unique<Stopwatch>(nullptr, 5);
    QSignalSpy spy(watch.get(), &Stopwatch::TimeChanged);
    watch->Start();
    QUOR_ASSERT_EVENTUALLY(spy.count() >= 2, spy.count(), kPatience);
    watch.reset();
    EXPECT_TRUE(capture.Warnings().isEmpty());
}

} // namespace
