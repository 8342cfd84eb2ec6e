/*
 * Turns signals of QActions into handler calls, each carried by its own runnable. A declared
 * action's toggled or triggered signal arrives queued in the impl's thread, where ActionToggled
 * copies the matching handlers and the current queue, then pushes the runnables or, without a
 * queue, runs them on the spot. One mutex guards the actions, handlers and queue, and is also held
 * while a handler runs. A trigger does work only for an action that went through both
 * DeclareCommand and RegisterHandler.
 */
#include "CommandBasedIFImpl.h"

#include <Utils/DorvanAssert.h>
#include <Utils/RunnableQueue.h>

#include <QMutexLocker>

#include <exception>

namespace dorvan {
namespace kel {
namespace utils {

CommandRunnable::CommandRunnable(CommandBasedIF* owner, QMutex* mutex, QPointer<QAction> action, const QString& text,
                                 boost::function<void(bool)> handler, bool checked)
    : m_Owner(owner)
    , m_Mutex(mutex)
    , m_Action(action)
    , m_Text(text)
    , m_Handler(handler)
    , m_Checked(checked)
{
}

void CommandRunnable::run()
{
    const QByteArray text = m_Text.toLocal8Bit();
    qDebug("Executing command %s...", text.constData());
    try {
        // The mutex is not recursive, so a handler or OnCommandSuccessful must not call the
        // owner's methods that lock it, such as GetQueue or RegisterHandler. An exception releases
        // the lock on leaving the try block, so OnCommandFailed runs without it.
        QMutexLocker lock(m_Mutex);
        m_Handler(m_Checked); // an empty handler throws boost::bad_function_call
        m_Owner->OnCommandSuccessful(m_Action.data());
        lock.unlock();
        qDebug("Command %s executed.", text.constData());
    } catch (const std::exception& e) {
        qWarning("Command execution failed: %s", e.what());
        m_Owner->OnCommandFailed(m_Action.data(), QString::fromLocal8Bit(e.what()));
    }
}

CommandBasedIFImpl::CommandBasedIFImpl(CommandBasedIF* owner, boost::shared_ptr<RunnableQueue> queue)
    : owner(owner)
    , queue(queue)
{
}

void CommandBasedIFImpl::ActionToggled(const QPointer<QAction>& action, bool checked)
{
    if (action.isNull())
        return;
    QList<boost::function<void(bool)>> toRun;
    boost::shared_ptr<RunnableQueue> target;
    {
        // The lock ends before anything runs: run() takes the same mutex, and without a queue it
        // is called from here.
        QMutexLocker lock(&mutex);
        toRun = handlers.values(action.data());
        target = queue;
    }
    QList<QRunnable*> runnables;
    for (const boost::function<void(bool)>& handler : toRun)
        runnables << new CommandRunnable(owner, &mutex, action, action->text(), handler, checked);
    if (target) {
        target->Push(runnables);
        return;
    }
    for (QRunnable* runnable : runnables) {
        runnable->run();
        if (runnable->autoDelete())
            delete runnable;
    }
}

CommandBasedIF::CommandBasedIF(boost::shared_ptr<RunnableQueue> queue)
    : m_Impl(new CommandBasedIFImpl(this, queue))
{
}

CommandBasedIF::~CommandBasedIF()
{
    // The mutex must not be held here: deleting an action emits destroyed(), whose lambda locks
    // it.
    const QList<QPointer<QAction>> actions = m_Impl->actions;
    for (const QPointer<QAction>& action : actions)
        delete action.data(); // null for one destroyed already; one declared twice goes once
}

QList<QPointer<QAction>> CommandBasedIF::GetCommands() const
{
    QMutexLocker lock(&m_Impl->mutex);
    return m_Impl->actions;
}

boost::shared_ptr<RunnableQueue> CommandBasedIF::GetQueue() const
{
    QMutexLocker lock(&m_Impl->mutex);
    return m_Impl->queue;
}

// Affects later triggers only; a null queue makes them run directly in ActionToggled.
void CommandBasedIF::SetQueue(boost::shared_ptr<RunnableQueue> queue)
{
    QMutexLocker lock(&m_Impl->mutex);
    m_Impl->queue = queue;
}

void CommandBasedIF::DeclareCommand(QAction* action)
{
    if (action == nullptr)
        return;
    {
        QMutexLocker lock(&m_Impl->mutex);
        // Takes the action from any parent, which would otherwise delete it; the destructor does
        // that here.
        action->setParent(nullptr);
        m_Impl->actions.append(action);
    }
    CommandBasedIFImpl* impl = m_Impl.get();
    const QPointer<QAction> guard(action);
    const bool toggled = QObject::connect(
        action, &QAction::toggled, impl, [impl, guard](bool checked) { impl->ActionToggled(guard, checked); },
        Qt::QueuedConnection);
    DorvanAssert(toggled, QStringLiteral("DeclareCommand()"), QStringLiteral("Failed to connect to toggled() signal."));
    const bool triggered = QObject::connect(
        action, &QAction::triggered, impl, [impl, guard](bool checked) { impl->ActionToggled(guard, checked); },
        Qt::QueuedConnection);
    DorvanAssert(triggered, QStringLiteral("DeclareCommand()"),
                 QStringLiteral("Failed to connect to triggered() signal."));
}

void CommandBasedIF::RegisterHandler(QAction* action, boost::function<void(bool)> handler)
{
    if (action == nullptr)
        return;
    QMutexLocker lock(&m_Impl->mutex);
    // Only an action's first handler connects the cleanup, which drops all its handlers at once.
    const bool first = !m_Impl->handlers.contains(action);
    m_Impl->handlers.insert(action, handler);
    lock.unlock();
    if (first) {
        CommandBasedIFImpl* impl = m_Impl.get();
        QObject::connect(action, &QObject::destroyed, impl, [impl](QObject* gone) {
            QMutexLocker handlersLock(&impl->mutex);
            impl->handlers.remove(gone);
        });
    }
}

// The pointer may be null, since the action can be destroyed before its command ends.
void CommandBasedIF::OnCommandSuccessful(QAction*)
{
}

void CommandBasedIF::OnCommandFailed(QAction*, const QString&)
{
}

} // namespace utils
} // namespace kel
} // namespace dorvan
