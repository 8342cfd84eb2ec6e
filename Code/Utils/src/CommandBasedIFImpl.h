#pragma once

#include <Utils/CommandBasedIF.h>

#include <QAction>
#include <QMultiMap>
#include <QMutex>
#include <QObject>
#include <QRunnable>

namespace dorvan {
namespace kel {
namespace utils {

// One handler of one trigger: runs it under the owner's lock and reports the outcome.
class CommandRunnable : public QRunnable
{
public:
    CommandRunnable(CommandBasedIF* owner, QMutex* mutex, QPointer<QAction> action, const QString& text,
                    boost::function<void(bool)> handler, bool checked);

    void run() override;

private:
    CommandBasedIF* m_Owner;
    QMutex* m_Mutex;
    QPointer<QAction> m_Action;
    // Taken when the action was triggered: the action may be gone when this runs.
    QString m_Text;
    boost::function<void(bool)> m_Handler;
    bool m_Checked;
};

// Lives in the thread that constructed the command object; the actions' signals reach it
// queued.
class CommandBasedIFImpl : public QObject
{
public:
    explicit CommandBasedIFImpl(CommandBasedIF* owner, boost::shared_ptr<RunnableQueue> queue);

    // Makes the runnables of one trigger of `action` and pushes or runs them.
    void ActionToggled(const QPointer<QAction>& action, bool checked);

    QList<QPointer<QAction>> actions;
    QMutex mutex;
    // Keyed by address only: an action's handlers go when it is destroyed, before another
    // object could take its address.
    QMultiMap<const QObject*, boost::function<void(bool)>> handlers;
    CommandBasedIF* owner;
    boost::shared_ptr<RunnableQueue> queue;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
