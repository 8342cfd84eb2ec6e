#pragma once

// Waits for what the event loop brings about, in GoogleTest cases. Qt Test's QTRY_ macros only
// return from the function when they time out, which a GoogleTest case takes as a pass; these
// fail the case instead, saying what was awaited and what was seen last:
//   QUOR_ASSERT_EVENTUALLY(run.Gone(), run.State(), 30000);
//   EXPECT_TRUE(QUOR_EVENTUALLY(spy.count() >= 2, spy.count(), 30000));
//   QUOR_ASSERT_EVENTUALLY_EQ(boxes.size(), 1, 5000);
// The expressions are evaluated again at every turn of the event loop, until they hold or the
// time (in milliseconds, longer under a sanitizer: OutcomeWait) is up. QUOR_EVENTUALLY gives a
// ::testing::AssertionResult, which a helper that waits returns to the case that asserts on it.
#include "AwaitOutcome.h"

#include <gtest/gtest.h>

namespace quortest {

inline ::testing::AssertionResult Verdict(const Awaited& awaited)
{
    if (awaited)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << awaited.Account();
}

} // namespace quortest

#define QUOR_EVENTUALLY(condition, seen, timeout) ::quortest::Verdict(QUOR_AWAIT_OUTCOME(condition, seen, timeout))

// Fails the case with the account alone (ASSERT_TRUE would print the expanded macro too); takes
// further words with <<, as ASSERT_TRUE does.
#define QUOR_ASSERT_EVENTUALLY(condition, seen, timeout)                                                                \
    switch (0)                                                                                                         \
    case 0:                                                                                                            \
    default:                                                                                                           \
        if (const ::testing::AssertionResult quorHeld = QUOR_EVENTUALLY(condition, seen, timeout))                     \
            ;                                                                                                          \
        else                                                                                                           \
            FAIL() << quorHeld.message()

#define QUOR_ASSERT_EVENTUALLY_EQ(actual, expected, timeout)                                                           \
    do {                                                                                                               \
        const int quorWait = quortest::OutcomeWait(timeout);                                                         \
        const bool quorHeld = QTest::qWaitFor([&]() -> bool { return (actual) == (expected); }, quorWait);            \
        ASSERT_EQ(actual, expected) << (quorHeld ? "held, then changed again, " : "") << "after waiting " << quorWait     \
                                    << " ms";                                                                          \
    } while (false)
