#pragma once

// Waits for what the event loop brings about (a count a spy reaches, a text a widget shows, a
// job's end), for as long as OutcomeWait gives. A wait that runs out says what it awaited and
// what it saw last, so that a failure on a busy machine tells a slow program from a wrong one:
//   Waited 30000 ms for spy.count() >= 2; saw spy.count() = 1
// Qt Test cases:
//   QUOR_VERIFY_EVENTUALLY(log.Ended(), log.events, 30000);
//   QUOR_COMPARE_EVENTUALLY(script.Left(), 0, 30000);
// GoogleTest cases use the forms in Eventually.h, built on the same wait.
#include "OutcomeWait.h"

#include <QString>
#include <QStringList>
#include <QTest>

#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

namespace quortest {

// A value seen while waiting, as a failure prints it.
inline std::string Describe(bool value) { return value ? "true" : "false"; }
inline std::string Describe(const std::string& value) { return '"' + value + '"'; }
inline std::string Describe(const QString& value) { return Describe(value.toStdString()); }
inline std::string Describe(const QStringList& value)
{
    return value.isEmpty() ? "()" : "(\"" + value.join(QStringLiteral("\", \"")).toStdString() + "\")";
}

template <typename Value>
std::string Describe(const Value& value)
{
    if constexpr (std::is_arithmetic_v<Value> || std::is_pointer_v<Value>) {
        std::ostringstream text;
        text << value;
        return text.str();
    } else {
        // Qt's own types, and enums Qt knows by name.
        const std::unique_ptr<char[]> text(QTest::toString(value));
        if (text)
            return text.get();
        if constexpr (std::is_enum_v<Value>)
            return std::to_string(static_cast<long long>(value));
        else
            return "(a value that cannot be printed)";
    }
}

// What a wait came to: true when the outcome came in time; otherwise Account() says what was
// awaited and what was seen when the time ran out.
class Awaited {
public:
    Awaited() = default;
    explicit Awaited(std::string account) : m_Account(std::move(account)) {}

    explicit operator bool() const { return m_Account.empty(); }
    const std::string& Account() const { return m_Account; }

private:
    std::string m_Account;
};

// Turns the event loop until done() holds or OutcomeWait(milliseconds) has passed. `awaited` and
// `seenText` name the condition and the value seen() gives, in words or as written in the test.
template <typename Done, typename Seen>
Awaited AwaitOutcome(const char* awaited, Done&& done, const char* seenText, Seen&& seen, int milliseconds)
{
    const int wait = OutcomeWait(milliseconds);
    if (QTest::qWaitFor([&]() -> bool { return static_cast<bool>(done()); }, wait))
        return Awaited();
    return Awaited("Waited " + std::to_string(wait) + " ms for " + awaited + "; saw " + seenText + " = " +
                   Describe(seen()));
}

} // namespace quortest

#define QUOR_AWAIT_OUTCOME(condition, seen, timeout)                                                                    \
    ::quortest::AwaitOutcome(                                                                                          \
        #condition, [&]() -> bool { return static_cast<bool>(condition); }, #seen, [&]() { return (seen); }, timeout)

#define QUOR_VERIFY_EVENTUALLY(condition, seen, timeout)                                                                \
    do {                                                                                                               \
        const ::quortest::Awaited quorAwaited = QUOR_AWAIT_OUTCOME(condition, seen, timeout);                          \
        QVERIFY2(static_cast<bool>(quorAwaited), quorAwaited.Account().c_str());                                       \
    } while (false)

// Qt Test's comparison prints the value seen beside the one awaited.
#define QUOR_COMPARE_EVENTUALLY(actual, expected, timeout)                                                              \
    do {                                                                                                               \
        (void)QTest::qWaitFor([&]() -> bool { return (actual) == (expected); }, ::quortest::OutcomeWait(timeout));    \
        QCOMPARE(actual, expected);                                                                                    \
    } while (false)
