/*
 * Pins down the order of hooks, signals and errors in a TransactionBasedIF, and how a
 * ScopedTransaction opens and closes a transaction on it. A Recorder writes hooks and signals into
 * one list and can throw at a chosen place; tables of cases then compare the whole list, the error
 * or warning, and the final flag. The flag is already cleared when TransactionCommitted or
 * TransactionReverted is heard, so a fault before that point leaves the transaction open and a
 * later one leaves the object idle. A guard acts only on a transaction it opened itself, and its
 * destructor logs a failure instead of throwing it.
 */
#include "LogCapture.h"

#include <Utils/ScopedTransaction.h>
#include <Utils/TransactionBasedIF.h>

#include <QStringList>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace dorvan::kel::utils;

namespace {

// Where a fault is thrown: a hook, or a slot connected directly to a signal.
enum class Fault
{
    None,
    SaveState,
    ApplyState,
    RestoreState,
    AboutToBeCommittedSlot,
    CommittedSlot,
    RevertedSlot,
    ApplyStateNotStd // an exception that is no std::exception
};

// Writes down every hook and signal in order; a signal carries the transaction flag as the
// slot saw it ("TransactionCommitted:0").
class Recorder : public TransactionBasedIF
{
public:
    // A fault given here is active from the first call, so it can already hit BeginTransaction;
    // SetFault brings it in later.
    explicit Recorder(Fault fault = Fault::None)
        : m_Fault(fault)
    {
        Watch(&TransactionBasedIF::TransactionStarted, "TransactionStarted", Fault::None);
        Watch(&TransactionBasedIF::TransactionAboutToBeCommitted, "TransactionAboutToBeCommitted",
              Fault::AboutToBeCommittedSlot);
        Watch(&TransactionBasedIF::TransactionCommitted, "TransactionCommitted", Fault::CommittedSlot);
        Watch(&TransactionBasedIF::TransactionReverted, "TransactionReverted", Fault::RevertedSlot);
        Watch(&TransactionBasedIF::CommitFailed, "CommitFailed", Fault::None);
        Watch(&TransactionBasedIF::RevertFailed, "RevertFailed", Fault::None);
    }

    // Takes effect for the slots already connected too, because they read m_Fault when the signal
    // comes.
    void SetFault(Fault fault) { m_Fault = fault; }

    QStringList events;

protected:
    void SaveState() override { Hook("SaveState", Fault::SaveState); }
    void ApplyState() override
    {
        Hook("ApplyState", Fault::ApplyState);
        // Hook throws nothing but std::runtime_error, so the int needs its own throw; handlers for
        // std::exception do not match it.
        if (m_Fault == Fault::ApplyStateNotStd)
            throw 42;
    }
    void RestoreState() override { Hook("RestoreState", Fault::RestoreState); }

private:
    void Hook(const char* name, Fault fault)
    {
        // Recorded before the throw, so a failing hook still appears in the list: Fault::SaveState
        // leaves exactly "SaveState".
        events << QString::fromLatin1(name);
        if (m_Fault == fault)
            throw std::runtime_error("boom");
    }

    void Watch(void (TransactionBasedIF::*signal)(), const char* name, Fault fault)
    {
        // Sender and receiver are one object, so the slot runs inside the emission: it reads the
        // flag at that moment, and its exception travels into the method that emitted the signal.
        connect(this, signal, this, [this, name, fault] {
            events << QStringLiteral("%1:%2").arg(QString::fromLatin1(name)).arg(int(InTransaction()));
            // The signals without a fault of their own pass None, which is also m_Fault in a plain
            // run; without the second test they would all throw then.
            if (m_Fault == fault && fault != Fault::None)
                throw std::runtime_error("boom");
        });
    }

    Fault m_Fault;
};

enum class Operation
{
    Begin,
    Commit,
    Revert
};

struct StateCase
{
    const char* name;
    bool startOpen;
    Operation operation;
    Fault fault;
    QStringList events;
    const char* error; // nullptr: the call succeeds
    bool endOpen;
};

class TransactionStateTest : public ::testing::TestWithParam<StateCase>
{
};

TEST_P(TransactionStateTest, HooksSignalsErrorsAndFlag)
{
    const StateCase& c = GetParam();
    Recorder object;
    if (c.startOpen)
        object.BeginTransaction();
    object.events.clear();
    // Set after the opening above, which must succeed whatever fault the case asks for.
    object.SetFault(c.fault);

    QString error;
    // std::logic_error must be caught before its base std::exception; its prefix tells a refused
    // call from the injected "boom", a std::runtime_error.
    try {
        switch (c.operation) {
        case Operation::Begin:
            object.BeginTransaction();
            break;
        case Operation::Commit:
            object.CommitTransaction();
            break;
        case Operation::Revert:
            object.RevertTransaction();
            break;
        }
    } catch (const std::logic_error& e) {
        error = QStringLiteral("logic_error: ") + QString::fromLatin1(e.what());
    } catch (const std::exception& e) {
        error = QString::fromLatin1(e.what());
    } catch (int) {
        error = QStringLiteral("not a std::exception");
    }
    EXPECT_EQ(object.events, c.events);
    EXPECT_EQ(error, QString::fromLatin1(c.error ? c.error : ""));
    EXPECT_EQ(object.InTransaction(), c.endOpen);
}

const QString STARTED = QStringLiteral("TransactionStarted:1");
const QString ABOUT = QStringLiteral("TransactionAboutToBeCommitted:1");
const QString COMMITTED = QStringLiteral("TransactionCommitted:0");
const QString REVERTED = QStringLiteral("TransactionReverted:0");

// Where the fault strikes decides the end state. With CommittedSlot, ApplyState has run and the
// flag is already 0 when the slot throws, so CommitFailed:0 follows, "boom" reaches the caller and
// the object is idle. With ApplyState the flag is still 1, so CommitFailed:1 follows and the
// transaction stays open.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransactionStateTest,
    ::testing::Values(
        StateCase{"IdleBeginOpens", false, Operation::Begin, Fault::None, {"SaveState", STARTED}, nullptr, true},
        StateCase{"IdleBeginWithFailingSaveStaysIdle", false, Operation::Begin, Fault::SaveState, {"SaveState"},
                  "boom", false},
        StateCase{"IdleCommitRefused", false, Operation::Commit, Fault::None, {},
                  "logic_error: Cannot commit transaction: transaction not started.", false},
        StateCase{"IdleRevertRefused", false, Operation::Revert, Fault::None, {},
                  "logic_error: Cannot revert transaction: transaction not started.", false},
        StateCase{"OpenBeginRefusedWithoutSaving", true, Operation::Begin, Fault::None, {},
                  "logic_error: Object already in transaction.", true},
        StateCase{"OpenCommitAppliesBetweenSignals", true, Operation::Commit, Fault::None,
                  {ABOUT, "ApplyState", COMMITTED}, nullptr, false},
        StateCase{"CommitSlotBeforeApplyFailsStaysOpen", true, Operation::Commit, Fault::AboutToBeCommittedSlot,
                  {ABOUT, "CommitFailed:1"}, "boom", true},
        StateCase{"CommitApplyFailsStaysOpen", true, Operation::Commit, Fault::ApplyState,
                  {ABOUT, "ApplyState", "CommitFailed:1"}, "boom", true},
        StateCase{"CommitSlotAfterApplyFailsButIdle", true, Operation::Commit, Fault::CommittedSlot,
                  {ABOUT, "ApplyState", COMMITTED, "CommitFailed:0"}, "boom", false},
        StateCase{"CommitOtherExceptionPassesWithoutCommitFailed", true, Operation::Commit,
                  Fault::ApplyStateNotStd, {ABOUT, "ApplyState"}, "not a std::exception", true},
        StateCase{"OpenRevertRestores", true, Operation::Revert, Fault::None, {"RestoreState", REVERTED}, nullptr,
                  false},
        StateCase{"RevertRestoreFailsStaysOpen", true, Operation::Revert, Fault::RestoreState,
                  {"RestoreState", "RevertFailed:1"}, "boom", true},
        StateCase{"RevertSlotFailsButIdle", true, Operation::Revert, Fault::RevertedSlot,
                  {"RestoreState", REVERTED, "RevertFailed:0"}, "boom", false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Guards ----------------------------------------------------------------------------



struct GuardCase
{
    const char* name;
    Fault fault;
    bool openBefore; // a transaction is already open when the guard is made
    std::function<void(Recorder&)> scope; // the guard's life, given the object
    QStringList events;                   // after the object's own opening, if any
    QStringList warnings;
    bool endOpen;
};

class ScopedTransactionTest : public ::testing::TestWithParam<GuardCase>
{
};

TEST_P(ScopedTransactionTest, ClosesOnlyWhatItOpened)
{
    const GuardCase& c = GetParam();
    quortest::ScopedLogCapture capture;
    // The fault is in place before the guard is made, so SaveState can fail inside the guard's
    // constructor. A case with openBefore therefore needs a fault that lets the opening below
    // succeed.
    Recorder object(c.fault);
    if (c.openBefore) {
        object.BeginTransaction();
        object.events.clear();
    }
    // The guard is made and destroyed inside this call, so the checks below also see what its
    // destructor did.
    c.scope(object);
    EXPECT_EQ(object.events, c.events);
    EXPECT_EQ(capture.Warnings(), c.warnings);
    EXPECT_EQ(object.InTransaction(), c.endOpen);
}

const QString SWALLOWED =
    QStringLiteral("~ScopedTransaction() - Transaction commit/revert failed in scoped transaction: exception swallowed.\t");

// A failure at the guard's end does not reach the caller and shows as a warning: with
// Fault::ApplyState the log holds SWALLOWED plus "boom" and the flag stays 1. A failure in the
// constructor does reach the caller; as the guard was never completed, its destructor does not
// run, and neither a warning nor a revert follows.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScopedTransactionTest,
    ::testing::Values(
        GuardCase{"AutoCommitCommitsAtEnd", Fault::None, false,
                  [](Recorder& o) { ScopedTransaction guard(&o, true); },
                  {"SaveState", STARTED, ABOUT, "ApplyState", COMMITTED}, {}, false},
        GuardCase{"NoAutoCommitRevertsAtEnd", Fault::None, false,
                  [](Recorder& o) { ScopedTransaction guard(&o, false); },
                  {"SaveState", STARTED, "RestoreState", REVERTED}, {}, false},
        GuardCase{"AutoCommitSetLateDecides", Fault::None, false,
                  [](Recorder& o) {
                      ScopedTransaction guard(&o, false);
                      EXPECT_FALSE(guard.AutoCommit());
                      // The setting is read when the guard ends, so this turns the revert it was
                      // made with into a commit.
                      guard.SetAutoCommit(true);
                  },
                  {"SaveState", STARTED, ABOUT, "ApplyState", COMMITTED}, {}, false},
        GuardCase{"JoinsAnOpenTransactionAndLeavesItOpen", Fault::None, true,
                  [](Recorder& o) {
                      ScopedTransaction guard(&o, true);
                      // The guard opened nothing, so these calls and its end leave no event and
                      // the flag stays 1.
                      guard.Commit();
                      guard.Revert();
                  },
                  {}, {}, true},
        GuardCase{"NestedGuardsLeaveTheDecisionToTheOutermost", Fault::None, false,
                  [](Recorder& o) {
                      ScopedTransaction outer(&o, true);
                      {
                          // Made with false, it would revert if it owned the transaction; then
                          // RestoreState would be recorded and the outer commit refused.
                          ScopedTransaction inner(&o, false);
                      }
                      EXPECT_TRUE(o.InTransaction());
                  },
                  {"SaveState", STARTED, ABOUT, "ApplyState", COMMITTED}, {}, false},
        GuardCase{"FailingApplyIsLoggedAndLeavesTheTransactionOpen", Fault::ApplyState, false,
                  [](Recorder& o) { ScopedTransaction guard(&o, true); },
                  {"SaveState", STARTED, ABOUT, "ApplyState", "CommitFailed:1"}, {SWALLOWED + "boom"}, true},
        GuardCase{"CommitThenEndCommitsTwiceAndLogsTheRefusal", Fault::None, false,
                  [](Recorder& o) {
                      ScopedTransaction guard(&o, true);
                      guard.Commit();
                  },
                  {"SaveState", STARTED, ABOUT, "ApplyState", COMMITTED},
                  {SWALLOWED + "Cannot commit transaction: transaction not started."}, false},
        GuardCase{"FailingBeginLeavesTheConstructor", Fault::SaveState, false,
                  [](Recorder& o) { EXPECT_THROW(ScopedTransaction(&o, true), std::runtime_error); },
                  {"SaveState"}, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScopedTransactionLifetime, NullOrDestroyedObjectIsLeftAlone)
{
    quortest::ScopedLogCapture capture;
    {
        ScopedTransaction guard(QPointer<TransactionBasedIF>(), true);
        guard.Commit();
        guard.Revert();
    }
    {
        auto* object = new Recorder;
        ScopedTransaction guard(object, true);
        // Shows that the guard did open a transaction; otherwise its silence after the delete
        // would prove nothing.
        EXPECT_TRUE(object->InTransaction());
        delete object;
        guard.Commit();
    }
    // Checked after both blocks, so that the guards' destructors are covered as well.
    EXPECT_TRUE(capture.Warnings().isEmpty());
}

} // namespace
