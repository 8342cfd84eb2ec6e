/*
 * Holds runnables in first-in, first-out order and runs them on the thread that calls Tick or
 * Process. Both take work out under the mutex and run it after unlocking, because the mutex is not
 * recursive and a runnable may push more work. Tick runs one runnable, while Process goes on until
 * the queue is empty.
 */
#include <Utils/RunnableQueue.h>

#include <QMutex>
#include <QMutexLocker>
#include <QRunnable>

namespace dorvan {
namespace kel {
namespace utils {

struct RunnableQueue::Impl
{
    mutable QMutex mutex;
    QList<QRunnable*> runnables;

    // Runs one taken runnable and deletes it when it auto-deletes, also when it throws.
    static void Run(QRunnable* runnable)
    {
        try {
            runnable->run();
        } catch (...) {
            if (runnable->autoDelete())
                delete runnable;
            throw;
        }
        if (runnable->autoDelete())
            delete runnable;
    }
};

RunnableQueue::RunnableQueue()
    : m_Impl(new Impl)
{
}

RunnableQueue::~RunnableQueue() = default;

void RunnableQueue::Push(QRunnable* runnable)
{
    if (runnable == nullptr)
        return;
    QMutexLocker lock(&m_Impl->mutex);
    m_Impl->runnables.append(runnable);
}

void RunnableQueue::Push(QList<QRunnable*> runnables)
{
    // Nulls are dropped here as in the single Push, since Run calls through the pointer unchecked.
    runnables.removeAll(nullptr);
    QMutexLocker lock(&m_Impl->mutex);
    m_Impl->runnables.append(runnables);
}

void RunnableQueue::Tick()
{
    QRunnable* runnable = nullptr;
    {
        QMutexLocker lock(&m_Impl->mutex);
        if (m_Impl->runnables.isEmpty())
            return;
        runnable = m_Impl->runnables.takeFirst();
    }
    Impl::Run(runnable);
}

void RunnableQueue::Process()
{
    // Loops because runnables may push more while a batch runs; the normal way out is finding the
    // queue empty.
    for (;;) {
        QList<QRunnable*> batch;
        {
            QMutexLocker lock(&m_Impl->mutex);
            if (m_Impl->runnables.isEmpty())
                return;
            batch.swap(m_Impl->runnables);
        }
        while (!batch.isEmpty()) {
            QRunnable* runnable = batch.takeFirst();
            try {
                Impl::Run(runnable);
            } catch (...) {
                // The untried rest of the batch goes back before anything pushed meanwhile.
                QMutexLocker lock(&m_Impl->mutex);
                // With A, B and C queued, if A pushes D and B throws, the queue becomes C, D: B is
                // gone and the order holds.
                m_Impl->runnables = batch + m_Impl->runnables;
                throw;
            }
        }
    }
}

void RunnableQueue::Clear()
{
    QMutexLocker lock(&m_Impl->mutex);
    m_Impl->runnables.clear();
}

// A batch that Process has already taken out is not counted.
int RunnableQueue::GetSize() const
{
    QMutexLocker lock(&m_Impl->mutex);
    return m_Impl->runnables.size();
}

} // namespace utils
} // namespace kel
} // namespace dorvan
