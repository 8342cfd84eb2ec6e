#pragma once

#include <Sismara/views/ViewComputations.h>

#include <QFuture>
#include <QFutureInterface>
#include <QThreadPool>

#include <exception>
#include <memory>
#include <mutex>
#include <utility>

namespace dorvan {
namespace quor {
namespace sismara {

// Held while a job is handed to the pool; a job takes it before it reads anything it was given.
// One for every job, found without reading the job: the job's first access is this lock.
inline std::mutex& PoolJobHanding()
{
    static std::mutex handing;
    return handing;
}

// What a job on the views' pool gives back, taken on the window's thread once the job's future
// has finished.
template <class Outcome>
class PoolJobOutcome
{
public:
    Outcome Take()
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        return std::move(m_Value);
    }
    void Give(Outcome value)
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        m_Value = std::move(value);
    }

private:
    std::mutex m_Mutex;
    Outcome m_Value;
};

// Runs `work` (a function returning an Outcome, which catches what it throws) on the views' pool
// and returns the future that a QFutureWatcher on the window's thread watches; the outcome is
// handed over through `outcome`. Both hand-overs, of the job to the pool and of its outcome back,
// go through locks of the standard library: Qt's own go through locks that a thread sanitizer
// does not see, and a job's inputs and results would be taken for data shared without a lock.
template <class Outcome, class Work>
QFuture<void> StartPoolJob(Work work, const std::shared_ptr<PoolJobOutcome<Outcome>>& outcome)
{
    QFutureInterface<void> future;
    future.reportStarted();
    {
        const std::lock_guard<std::mutex> lock(PoolJobHanding());
        ViewComputations::Pool()->start([work = std::move(work), outcome, future]() mutable {
            {
                const std::lock_guard<std::mutex> taken(PoolJobHanding());
            }
            {
                // What the job was given goes with it, before its end is told: whoever waits for
                // the end finds the job's inputs let go and its thread all but idle.
                Work job = std::move(work);
                outcome->Give(job());
            }
            future.reportFinished();
        });
    }
    return future.future();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
