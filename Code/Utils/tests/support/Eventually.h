#pragma once

// Waits for what the event loop brings about, in GoogleTest cases. Qt Test's QTRY_ macros only
// return from the function when they time out, which a GoogleTest case takes as a pass; these
// fail the case instead:
//   QUOR_ASSERT_EVENTUALLY(run.Gone(), 30000);
//   QUOR_ASSERT_EVENTUALLY_EQ(boxes.size(), 1, 5000);
// The expressions are evaluated again at every turn of the event loop, until they hold or the
// time (in milliseconds, longer under a sanitizer: OutcomeWait) is up.
#include "OutcomeWait.h"

#include <QTest>

#include <gtest/gtest.h>

#define QUOR_ASSERT_EVENTUALLY(condition, timeout)                                                                     \
    ASSERT_TRUE(QTest::qWaitFor([&]() -> bool { return static_cast<bool>(condition); },                              \
                                quortest::OutcomeWait(timeout)))                                                    \
        << "Still false after " << quortest::OutcomeWait(timeout) << " ms: " #condition

#define QUOR_ASSERT_EVENTUALLY_EQ(actual, expected, timeout)                                                           \
    do {                                                                                                               \
        const int quorWait = quortest::OutcomeWait(timeout);                                                         \
        const bool quorHeld = QTest::qWaitFor([&]() -> bool { return (actual) == (expected); }, quorWait);            \
        ASSERT_EQ(actual, expected) << (quorHeld ? "held, then changed again, " : "") << "after waiting " << quorWait     \
                                    << " ms";                                                                          \
    } while (false)
