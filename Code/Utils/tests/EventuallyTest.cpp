#include <Eventually.h>

#include <QString>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Short enough to keep the cases that run out quick; a wait that holds ends when it holds.
const int kRunsOut = 50;

std::string WaitedFor(int milliseconds) { return "Waited " + std::to_string(quortest::OutcomeWait(milliseconds)) + " ms"; }

// A helper that waits, as the tests' fixtures do, and hands its verdict to the case.
::testing::AssertionResult Reaches(const int& count, int target)
{
    return QUOR_EVENTUALLY(count >= target, count, kRunsOut);
}

struct WaitCase {
    const char* name;
    // Sets up what the event loop changes, then waits for an outcome.
    std::function<void()> wait;
    // What the failure says; nothing when the outcome comes.
    std::vector<std::string> says;
};

class EventuallyTest : public ::testing::TestWithParam<WaitCase>
{};

// The value seen is the one the event loop left, not the one before the wait began.
const WaitCase kCases[] = {
    {"CountShortOfItsTarget",
     [] {
         int count = 0;
         QTimer::singleShot(0, [&count] { ++count; });
         [&] { QUOR_ASSERT_EVENTUALLY(count >= 3, count, kRunsOut); }();
     },
     {WaitedFor(kRunsOut), "for count >= 3", "saw count = 1"}},
    {"TextOfAWidget",
     [] {
         QString shown = "Opening";
         QTimer::singleShot(0, [&shown] { shown = "Reading 2 of 5"; });
         EXPECT_TRUE(QUOR_EVENTUALLY(shown == "Done", shown, kRunsOut));
     },
     {"for shown == \"Done\"", "saw shown = \"Reading 2 of 5\""}},
    {"EventsSoFar",
     [] {
         QStringList events{"Progress"};
         QTimer::singleShot(0, [&events] { events << "Error"; });
         EXPECT_TRUE(QUOR_EVENTUALLY(events.contains("Done"), events, kRunsOut));
     },
     {"for events.contains(\"Done\")", "saw events = (\"Progress\", \"Error\")"}},
    {"StateOfAJob",
     [] {
         bool ended = false;
         EXPECT_TRUE(QUOR_EVENTUALLY(ended, ended, kRunsOut));
     },
     {"for ended", "saw ended = false"}},
    {"HelperThatWaits",
     [] {
         int count = 0;
         QTimer::singleShot(0, [&count] { count = 2; });
         EXPECT_TRUE(Reaches(count, 4));
     },
     {"for count >= target", "saw count = 2"}},
    {"ComparisonThatRunsOut",
     [] {
         int boxes = 0;
         QTimer::singleShot(0, [&boxes] { boxes = 2; });
         [&] { QUOR_ASSERT_EVENTUALLY_EQ(boxes, 1, kRunsOut); }();
     },
     {"boxes", "2", "after waiting"}},
    {"OutcomeThatComes",
     [] {
         int count = 0;
         for (int i = 0; i < 3; ++i)
             QTimer::singleShot(0, [&count] { ++count; });
         [&] { QUOR_ASSERT_EVENTUALLY(count >= 3, count, 30000); }();
         EXPECT_TRUE(QUOR_EVENTUALLY(count == 3, count, 30000));
         [&] { QUOR_ASSERT_EVENTUALLY_EQ(count, 3, 30000); }();
     },
     {}},
};

TEST_P(EventuallyTest, AWaitThatRunsOutSaysWhatItAwaitedAndSaw)
{
    ::testing::TestPartResultArray failures;
    {
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        GetParam().wait();
    }
    if (GetParam().says.empty()) {
        EXPECT_EQ(failures.size(), 0) << (failures.size() > 0 ? failures.GetTestPartResult(0).message() : "");
        return;
    }
    ASSERT_EQ(failures.size(), 1);
    const std::string message = failures.GetTestPartResult(0).message();
    for (const std::string& said : GetParam().says)
        EXPECT_NE(message.find(said), std::string::npos) << "missing \"" << said << "\" in: " << message;
}

INSTANTIATE_TEST_SUITE_P(Waits, EventuallyTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WaitCase>& info) { return info.param.name; });

// The Qt Test form prints the same account, which QVERIFY2 shows as the failure.
TEST(AwaitOutcomeTest, AccountOfAWaitThatRunsOutNamesTheConditionAndTheValueSeen)
{
    int read = 0;
    QTimer::singleShot(0, [&read] { read = 7; });
    const quortest::Awaited awaited = QUOR_AWAIT_OUTCOME(read == 10, read, kRunsOut);
    EXPECT_FALSE(awaited);
    EXPECT_EQ(awaited.Account(), WaitedFor(kRunsOut) + " for read == 10; saw read = 7");

    const quortest::Awaited held = QUOR_AWAIT_OUTCOME(read == 7, read, 30000);
    EXPECT_TRUE(held) << held.Account();
}

} // namespace
