/*
 * Checks the order, ownership and failure rules of RunnableQueue, and how CommandBasedIF carries a
 * QAction signal to its handlers. A trigger passes through a queued connection, so nothing happens
 * until the event loop runs; then the handlers run at once or, if a queue was given, wait there as
 * runnables until it is processed. Success or failure comes back through two overridable hooks.
 * Runs, deletions and reports are written to string lists, so most tests compare one list to check
 * both what happened and in which order.
 */
#include "LogCapture.h"

#include <Utils/CommandBasedIF.h>
#include <Utils/RunnableQueue.h>

#include <QAction>
#include <QCoreApplication>
#include <QRunnable>
#include <QStringList>
#include <QThread>

#include "QtPrinters.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace dorvan::kel::utils;

namespace {

// A runnable that writes its name into a shared log, may act, and says when it is deleted.
class Step : public QRunnable
{
public:
    // The log is held by reference and written to even on destruction, so it has to outlive the
    // step. Pass autoDelete as false for a step on the stack that a queue will run.
    Step(QStringList& log, const QString& name, std::function<void()> action = {}, bool autoDelete = true)
        : m_Log(log)
        , m_Name(name)
        , m_Action(std::move(action))
    {
        setAutoDelete(autoDelete);
    }
    // Makes deletion visible: "A", "~A" in a log means that the step ran and was then destroyed.
    ~Step() override { m_Log << QStringLiteral("~") + m_Name; }

    void run() override
    {
        // Logged before the action, so a step that throws still leaves its name.
        m_Log << m_Name;
        if (m_Action)
            m_Action();
    }

private:
    QStringList& m_Log;
    QString m_Name;
    std::function<void()> m_Action;
};

TEST(RunnableQueueTest, TickRunsTheOldestAndDeletesWhatAutoDeletes)
{
    QStringList log;
    RunnableQueue queue;
    // Ticking an empty queue must do nothing.
    queue.Tick();
    EXPECT_EQ(queue.GetSize(), 0);

    // Lives on the stack, so the queue must run it without deleting it, which is why "~K" is not
    // in the expected log. It is destroyed before the log, as it is declared later.
    Step kept(log, QStringLiteral("K"), {}, false);
    queue.Push(QList<QRunnable*>{new Step(log, QStringLiteral("A")), &kept, new Step(log, QStringLiteral("C"))});
    // A null runnable is ignored: the size stays 3.
    queue.Push(nullptr);
    EXPECT_EQ(queue.GetSize(), 3);
    queue.Tick();
    queue.Tick();
    queue.Tick();
    EXPECT_EQ(log, (QStringList{"A", "~A", "K", "C", "~C"}));
    EXPECT_EQ(queue.GetSize(), 0);
}

TEST(RunnableQueueTest, ProcessRunsWhatTheRunnablesPushAndClearNeitherRunsNorDeletes)
{
    QStringList log;
    RunnableQueue queue;
    // B enters the queue while A is running, and the same Process call still runs it, after A has
    // been deleted.
    queue.Push(new Step(log, QStringLiteral("A"), [&] { queue.Push(new Step(log, QStringLiteral("B"))); }));
    queue.Process();
    EXPECT_EQ(log, (QStringList{"A", "~A", "B", "~B"}));

    log.clear();
    // Marked for auto-deletion on purpose although it is on the stack: if Clear deleted it, "~L"
    // would appear in the log.
    Step left(log, QStringLiteral("L"), {}, true);
    queue.Push(&left);
    queue.Clear();
    queue.Process();
    EXPECT_TRUE(log.isEmpty());
}

TEST(RunnableQueueTest, AThrowingRunnablePutsTheRestOfItsBatchBackInFront)
{
    QStringList log;
    RunnableQueue queue;
    queue.Push(QList<QRunnable*>{
        new Step(log, QStringLiteral("A"), [&] { queue.Push(new Step(log, QStringLiteral("E"))); }),
        new Step(log, QStringLiteral("B"), [] { throw std::runtime_error("boom"); }),
        new Step(log, QStringLiteral("C")), new Step(log, QStringLiteral("D"))});
    // A pushes E, then B throws and is still deleted. C and D, which had not run yet, go back
    // ahead of E, so three runnables remain and the next Process runs C, D, E.
    EXPECT_THROW(queue.Process(), std::runtime_error);
    EXPECT_EQ(log, (QStringList{"A", "~A", "B", "~B"}));
    EXPECT_EQ(queue.GetSize(), 3);

    log.clear();
    queue.Process();
    EXPECT_EQ(log, (QStringList{"C", "~C", "D", "~D", "E", "~E"}));

    log.clear();
    // An int rather than a std::exception, to show that Tick lets any thrown type through and
    // still deletes the runnable.
    queue.Push(new Step(log, QStringLiteral("F"), [] { throw 7; }));
    EXPECT_THROW(queue.Tick(), int);
    EXPECT_EQ(log, (QStringList{"F", "~F"}));
}

// ---- Commands ------------------------------------------------------------------------------

class Commands : public CommandBasedIF
{
public:
    using CommandBasedIF::CommandBasedIF;
    using CommandBasedIF::DeclareCommand;
    using CommandBasedIF::RegisterHandler;

    // Public so that handlers can write to it too; their entries then stand in order with those of
    // the hooks.
    QStringList log;

protected:
    // The action is null when it was deleted before its handler ran, so it has to be checked
    // before use.
    void OnCommandSuccessful(QAction* action) override
    {
        log << QStringLiteral("ok %1").arg(action ? action->objectName() : QStringLiteral("(gone)"));
    }
    void OnCommandFailed(QAction* action, const QString& message) override
    {
        log << QStringLiteral("failed %1 %2").arg(action ? action->objectName() : QStringLiteral("(gone)"), message);
    }
};

// The application is made the parent so that a test can see DeclareCommand take the action away
// from it. The object name is what the hooks log.
QAction* NewAction(const QString& name, bool checkable = false)
{
    auto* action = new QAction(name, QCoreApplication::instance());
    action->setObjectName(name);
    action->setCheckable(checkable);
    return action;
}

// The queued connections deliver on the next pass of the event loop.
void Deliver()
{
    // Handles the events already posted to this thread, which include the queued signal calls.
    QCoreApplication::processEvents();
}

struct TriggerCase
{
    const char* name;
    bool checkable;
    // What the user does to the action.
    std::function<void(QAction*)> user;
    // The expected log; the checked state appears in it as 0 or 1.
    QStringList runs;
};

class CommandTriggerTest : public ::testing::TestWithParam<TriggerCase>
{
};

TEST_P(CommandTriggerTest, EachSignalRunsEveryHandlerOnce)
{
    const TriggerCase& c = GetParam();
    Commands commands;
    QAction* action = NewAction(QStringLiteral("act"), c.checkable);
    commands.DeclareCommand(action);
    // The action has left its former parent; from here on the command object deletes it.
    EXPECT_EQ(action->parent(), nullptr);
    commands.RegisterHandler(action, [&](bool checked) { commands.log << QStringLiteral("run %1").arg(checked); });
    c.user(action);
    EXPECT_TRUE(commands.log.isEmpty()); // queued: nothing yet
    Deliver();
    EXPECT_EQ(commands.log, c.runs);
}

// Triggering a checkable action emits both toggled and triggered, so the handler runs twice, each
// time with the new state 1. setChecked emits toggled alone, and a plain action emits triggered
// alone with 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandTriggerTest,
    ::testing::Values(TriggerCase{"PlainTrigger", false, [](QAction* a) { a->trigger(); }, {"run 0", "ok act"}},
                      TriggerCase{"CheckableTriggerRunsTwiceWithTheNewState", true,
                                  [](QAction* a) { a->trigger(); }, {"run 1", "ok act", "run 1", "ok act"}},
                      TriggerCase{"SetCheckedRunsOnce", true, [](QAction* a) { a->setChecked(true); },
                                  {"run 1", "ok act"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandTest, LaterHandlersRunFirstAsOneBatchOnTheQueue)
{
    const auto queue = boost::make_shared<RunnableQueue>();
    Commands commands(queue);
    QAction* action = NewAction(QStringLiteral("act"));
    // Registered before the action is declared, which must work as well as the other order.
    commands.RegisterHandler(action, [&](bool) { commands.log << QStringLiteral("A"); });
    commands.DeclareCommand(action);
    commands.RegisterHandler(action, [&](bool) { commands.log << QStringLiteral("B"); });
    action->trigger();
    Deliver();
    EXPECT_TRUE(commands.log.isEmpty());
    // One trigger puts one runnable per handler into the queue. Delivering the signal has only
    // filled it; the handlers wait for Process.
    EXPECT_EQ(queue->GetSize(), 2);
    queue->Process();
    EXPECT_EQ(commands.log, (QStringList{"B", "ok act", "A", "ok act"}));
}

TEST(CommandTest, AFailingHandlerIsLoggedAndReportedAndGoesNoFurther)
{
    quortest::ScopedLogCapture capture;
    Commands commands;
    QAction* action = NewAction(QStringLiteral("act"));
    commands.DeclareCommand(action);
    commands.RegisterHandler(action, [](bool) { throw std::runtime_error("boom"); });
    // Calling an empty boost::function throws. Being registered last it runs first, and its
    // failure does not keep the other handler from running.
    commands.RegisterHandler(action, boost::function<void(bool)>());
    action->trigger();
    Deliver();
    EXPECT_EQ(commands.log,
              (QStringList{"failed act call to empty boost::function", "failed act boom"}));
    EXPECT_EQ(capture.Warnings(), (QStringList{"Command execution failed: call to empty boost::function",
                                               "Command execution failed: boom"}));
    // A failed command must not also leave the debug message of a successful one.
    EXPECT_EQ(capture.Texts(QtDebugMsg).filter(QStringLiteral("executed")), QStringList());
}

TEST(CommandTest, WithoutQueueHandlersRunInsideTheQueuedCallInTheObjectsThread)
{
    Commands commands;
    QAction* action = NewAction(QStringLiteral("act"));
    commands.DeclareCommand(action);
    // Stays null until the handler has run, which shows that trigger() itself does not call it.
    QThread* ranIn = nullptr;
    commands.RegisterHandler(action, [&](bool) { ranIn = QThread::currentThread(); });
    action->trigger();
    EXPECT_EQ(ranIn, nullptr);
    Deliver();
    EXPECT_EQ(ranIn, QThread::currentThread());
}

TEST(CommandTest, AnActionGoneBeforeItsRunIsNeverTouched)
{
    const auto queue = boost::make_shared<RunnableQueue>();
    quortest::ScopedLogCapture capture;
    Commands commands(queue);
    QAction* early = NewAction(QStringLiteral("early"));
    QAction* late = NewAction(QStringLiteral("late"));
    // The handlers capture the command object and not the action, so they can run after the action
    // is deleted.
    for (QAction* action : {early, late}) {
        commands.DeclareCommand(action);
        commands.RegisterHandler(action, [&commands](bool) { commands.log << QStringLiteral("run"); });
    }
    // Gone before the queued call: nothing is made.
    early->trigger();
    delete early;
    // Gone after the call made its runnable: it runs, with the text taken at the trigger.
    late->trigger();
    Deliver();
    delete late;
    queue->Process();
    // The single "run" belongs to the late action. Its hook receives null, hence "(gone)", while
    // the debug message can still name it.
    EXPECT_EQ(commands.log, (QStringList{"run", "ok (gone)"}));
    EXPECT_TRUE(capture.Texts(QtDebugMsg).contains(QStringLiteral("Command late executed.")));
    // Deleted actions keep their place in the list as null entries, so code that walks it has to
    // test each one.
    EXPECT_EQ(commands.GetCommands().size(), 2);
    EXPECT_TRUE(commands.GetCommands().at(0).isNull());
}

TEST(CommandTest, DestroyingTheObjectDeletesTheActionsStillAlive)
{
    // A QPointer turns null when its object is deleted, so the final check does not touch freed
    // memory.
    QPointer<QAction> kept = NewAction(QStringLiteral("kept"));
    QAction* deletedEarlier = NewAction(QStringLiteral("deletedEarlier"));
    {
        // The inner scope makes the destructor run before that check. It has to cope with an
        // action declared twice and with one that is already deleted.
        Commands commands;
        commands.DeclareCommand(kept);
        commands.DeclareCommand(kept);
        commands.DeclareCommand(deletedEarlier);
        commands.DeclareCommand(nullptr);
        delete deletedEarlier;
        // Four declarations, one of them null and one a repeat, leave three entries.
        EXPECT_EQ(commands.GetCommands().size(), 3);
    }
    EXPECT_TRUE(kept.isNull());
}

} // namespace
