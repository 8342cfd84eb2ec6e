/*
 * Runs a Profiler on a fake clock and checks the text it gives for a frame: run count, average and
 * total share, lowest and highest share, then the scope's name. A test makes its profiler with
 * Make, after storing a pool size if it needs one, and then enables it. Scope moves the clock and
 * brackets a Begin and End pair, and Frame closes the frame and returns the text. The shared state
 * is m_Now, which the profiler reads through a lambda, so times must be set before the calls that
 * use them.
 */
#include "TestEnvironment.h"

#include <Utils/Profiler.h>

#include <QRegularExpression>
#include <QSettings>

#include <gtest/gtest.h>

#include <thread>

using dorvan::kel::utils::Profiler;

namespace {

// A profiler on a clock the test moves by hand.
class ProfilerTest : public ::testing::Test
{
protected:
    void SetUp() override { quortest::TestEnvironment::ClearSettings(); }

    std::unique_ptr<Profiler> Make()
    {
        // The clock lambda holds the fixture's `this`, so the profiler must not outlive the
        // fixture.
        std::unique_ptr<Profiler> profiler(new Profiler([this] { return m_Now; }));
        return profiler;
    }
    // Runs scope `name` from `from` to `to` on the fake clock, inside whatever is open.
    void Scope(Profiler& p, const QString& name, double from, double to, const std::function<void()>& inner = {})
    {
        m_Now = from;
        p.Begin(name);
        if (inner)
            inner();
        m_Now = to;
        p.End(name);
    }
    QString Frame(Profiler& p, double end)
    {
        m_Now = end;
        // The marker tells a text EndFrame left alone from one it set to empty.
        QString text = "untouched";
        p.EndFrame(text);
        return text;
    }

    double m_Now = 0.0;
};

TEST_F(ProfilerTest, AbsentSettingIsWrittenAsFifty)
{
    auto p = Make();
    EXPECT_EQ(p->GetPoolSize(), 50);
    // Building the profiler also stores the default, so a later read finds 50.
    EXPECT_EQ(QSettings().value("ProfilerPreallocationSize").toInt(), 50);
}

TEST_F(ProfilerTest, PoolSizeIsClampedToASaneRange)
{
    for (const QVariant& stored : {QVariant(0), QVariant(-3), QVariant("many")}) {
        QSettings().setValue("ProfilerPreallocationSize", stored);
        EXPECT_EQ(Make()->GetPoolSize(), 1) << stored.toString().toStdString();
    }
    QSettings().setValue("ProfilerPreallocationSize", 2000000000);
    EXPECT_EQ(Make()->GetPoolSize(), 100000);
}

TEST_F(ProfilerTest, DisabledProfilerLeavesTheTextAlone)
{
    auto p = Make();
    Scope(*p, "A", 0, 1);
    EXPECT_EQ(Frame(*p, 2), "untouched");
}

TEST_F(ProfilerTest, EmptyFramesLeaveTheTextUntilScopesWereRecorded)
{
    auto p = Make();
    p->Enable();
    EXPECT_EQ(Frame(*p, 1), "untouched");
    Scope(*p, "A", 1, 2);
    EXPECT_NE(Frame(*p, 3), "untouched");
    EXPECT_EQ(Frame(*p, 4), "") << "a frame without scopes clears the text once histories exist";
}

TEST_F(ProfilerTest, PrintsTheDocumentedLineForANestedScope)
{
    auto p = Make();
    m_Now = 0;
    p->Enable();
    // Frame 1: B takes 0.2 of P; frame 2: 0.3; frame 3: three runs of 0.25 each.
    Scope(*p, "P", 0, 10, [&] { Scope(*p, "B", 1, 3); });
    Frame(*p, 10);
    Scope(*p, "P", 10, 20, [&] { Scope(*p, "B", 11, 14); });
    Frame(*p, 20);
    Scope(*p, "P", 20, 40, [&] {
        Scope(*p, "B", 21, 26);
        Scope(*p, "B", 26, 31);
        Scope(*p, "B", 31, 36);
    });
    const QString text = Frame(*p, 40);
    // Count, average and total are for frame 3 alone: three runs of 5 in 20 give 25.0 each and
    // 75.0 together. The 20.0 and 30.0 come from frame 1 (2 of 10) and frame 2 (3 of 10).
    EXPECT_EQ(text, QString("\n  1\t100.0 (100.0)\t100.0\t100.0\t\tP"
                            "\n  3\t25.0 (75.0)\t20.0\t30.0\t\t  B"));
}

TEST_F(ProfilerTest, SiblingsAndDeepNestingAreAllReported)
{
    auto p = Make();
    p->Enable();
    Scope(*p, "A", 0, 4, [&] { Scope(*p, "B", 1, 3, [&] { Scope(*p, "X", 1.5, 2); }); });
    Scope(*p, "D", 4, 8);
    const QStringList lines = Frame(*p, 8).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    // The order of siblings is left open, so A is searched for. Its descendants must follow it
    // directly, two more spaces of indent per level.
    const int a = lines.indexOf(QRegularExpression(".*\t\tA$"));
    ASSERT_GE(a, 0);
    EXPECT_TRUE(lines.value(a + 1).endsWith("\t\t  B"));
    EXPECT_TRUE(lines.value(a + 2).endsWith("\t\t    X"));
    EXPECT_TRUE(lines.contains("  1\t50.0 (50.0)\t50.0\t50.0\t\tD"));
}

TEST_F(ProfilerTest, CountRestartsEachFrameWhileExtremesPersist)
{
    auto p = Make();
    p->Enable();
    Scope(*p, "A", 0, 1);
    Scope(*p, "A", 1, 3);
    // The frame lasts from 0 to 4, so runs of 1 and 2 are 25.0 and 50.0: 37.5 on average, 75.0 in
    // total.
    EXPECT_EQ(Frame(*p, 4), "\n  2\t37.5 (75.0)\t25.0\t50.0\t\tA");
    m_Now = 4;
    Scope(*p, "A", 4, 5);
    EXPECT_EQ(Frame(*p, 8), "\n  1\t25.0 (25.0)\t25.0\t50.0\t\tA");
}

TEST_F(ProfilerTest, ExhaustedPoolRecordsNothingAndMismatchedEndIsIgnored)
{
    // Five entries serve S0 to S4. S5 and "open" get none, hence five lines.
    QSettings().setValue("ProfilerPreallocationSize", 5);
    auto p = Make();
    p->Enable();
    for (int i = 0; i < 6; ++i)
        Scope(*p, QString("S%1").arg(i), i, i + 1);
    m_Now = 6;
    p->Begin("open");
    p->End("other"); // not the current scope: nothing changes
    const QString text = Frame(*p, 10);
    EXPECT_EQ(text.count('\n'), 5);
    EXPECT_FALSE(text.contains("S5"));
    EXPECT_FALSE(text.contains("open"));
}

TEST_F(ProfilerTest, BrokenContractsDoNotCrash)
{
    auto p = Make();
    p->Enable();
    m_Now = 0;
    p->End("Frame"); // the root is never closed by End
    p->Begin("left open");
    Frame(*p, 1);
    Scope(*p, "next", 1, 2);
    EXPECT_TRUE(Frame(*p, 3).contains("next"));
}

TEST_F(ProfilerTest, EachThreadHasItsOwnProfiler)
{
    auto mine = Profiler::GetProfiler();
    EXPECT_EQ(mine, Profiler::GetProfiler());
    // Keeping the pointer past the thread's end stops its address from being reused, which could
    // make the comparison misleading.
    boost::shared_ptr<Profiler> theirs;
    std::thread([&] { theirs = Profiler::GetProfiler(); }).join();
    ASSERT_TRUE(theirs);
    EXPECT_NE(theirs, mine);
}

} // namespace
