#pragma once

// How long a test waits for an outcome (a run's end, a report written), in milliseconds:
//   ASSERT_TRUE(terminated.wait(quortest::OutcomeWait(30000)));
// The given time in an ordinary build. The sanitizer builds run many times slower, and slower
// still on a machine busy with other work, so there the wait is ten times as long: it decides
// only on a program that is stuck. It stays below half of the time CTest gives a sanitizer
// build's test program (cmake/QuorTesting.cmake), so that a wait which runs out still says what
// it awaited and saw before CTest ends the program.
namespace quortest {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int OUTCOME_WAIT_SCALE = 10;
#else
constexpr int OUTCOME_WAIT_SCALE = 1;
#endif

constexpr int OutcomeWait(int milliseconds)
{
    constexpr long long longest = 45LL * 60 * 1000;
    const long long scaled = static_cast<long long>(milliseconds) * OUTCOME_WAIT_SCALE;
    return static_cast<int>(scaled < longest || OUTCOME_WAIT_SCALE == 1 ? scaled : longest);
}

} // namespace quortest
