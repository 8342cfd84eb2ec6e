#pragma once

#include <Utils/UtilsExport.h>

#include <QList>
#include <QPointer>
#include <QString>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>

class QAction;

namespace dorvan {
namespace kel {
namespace utils {

class CommandBasedIFImpl;
class CommandRunnable;
class RunnableQueue;

// A mixin for objects that offer commands as actions. The object declares its actions and
// registers handlers per action; every trigger or toggle of a declared action becomes one
// runnable per handler, most recently registered first, pushed as one batch onto the
// object's queue, or run at once when the object has none. The signals reach the object
// through queued connections, in the thread that constructed it.
//
// A checkable action triggered by the user emits toggled and triggered, so its handlers run
// twice with the new state; a plain action's run once with false.
//
// Handlers of one object never run at the same time: each runs under the object's
// non-recursive lock, so a handler must not call the object's own command operations. A
// handler's std::exception is logged as the warning "Command execution failed: <what>" and
// reported to OnCommandFailed; it goes no further. Queued runnables point at the object,
// which must outlive them: drain or clear the queue before destroying it.
class UTILS_EXPORT CommandBasedIF
{
public:
    explicit CommandBasedIF(boost::shared_ptr<RunnableQueue> queue = boost::shared_ptr<RunnableQueue>());
    // Deletes every declared action that still exists.
    virtual ~CommandBasedIF();

    CommandBasedIF(const CommandBasedIF&) = delete;
    CommandBasedIF& operator=(const CommandBasedIF&) = delete;

    QList<QPointer<QAction>> GetCommands() const;
    boost::shared_ptr<RunnableQueue> GetQueue() const;
    // An empty queue makes later commands run at once.
    void SetQueue(boost::shared_ptr<RunnableQueue> queue);

protected:
    // Takes the action over (it loses its parent) and listens to it; a null action is
    // ignored. Declaring an action twice makes its handlers run twice.
    void DeclareCommand(QAction* action);
    // Before or after the action is declared; a null action is ignored.
    void RegisterHandler(QAction* action, boost::function<void(bool)> handler);

    // After a handler of `action` returned, under the object's lock; null when the action
    // no longer exists.
    virtual void OnCommandSuccessful(QAction* action);
    // After a handler of `action` threw, with its text, without the lock.
    virtual void OnCommandFailed(QAction* action, const QString& message);

private:
    friend class CommandBasedIFImpl;
    friend class CommandRunnable;

    std::unique_ptr<CommandBasedIFImpl> m_Impl;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
