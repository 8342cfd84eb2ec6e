#pragma once

#include <Utils/UtilsExport.h>

#include <QList>

#include <memory>

class QRunnable;

namespace dorvan {
namespace kel {
namespace utils {

// A first-in-first-out list of runnables that its owner drains when it chooses, one at a
// time (Tick) or until empty (Process), on the calling thread. Any thread may push; the lock
// is held only while runnables are pushed or taken, never while one runs, so a runnable may
// push to the same queue.
//
// A queued runnable is not owned: the queue deletes one after running it, when its
// autoDelete() is true. Clear() and the destructor neither run nor delete what is still
// queued. An exception that leaves a runnable leaves Tick or Process; the runnable is
// deleted first (when it auto-deletes), and the rest of its batch goes back to the front of
// the queue, in order, so nothing taken with it is lost.
class UTILS_EXPORT RunnableQueue
{
public:
    RunnableQueue();
    ~RunnableQueue();

    RunnableQueue(const RunnableQueue&) = delete;
    RunnableQueue& operator=(const RunnableQueue&) = delete;

    // A null runnable is ignored.
    void Push(QRunnable* runnable);
    // Appended in list order under one lock, so the batch stays together.
    void Push(QList<QRunnable*> runnables);
    void Tick();
    // Runnables pushed while a batch runs, by the running ones too, run in a later pass of
    // the same call.
    void Process();
    void Clear();
    int GetSize() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
