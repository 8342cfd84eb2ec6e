#include "jobs/PoolJob.h"

#include <Sismara/jobs/ViewComputations.h>
#include <System/FreedMemory.h>
#include <Utils/DorvanAssert.h>

#include <QFuture>
#include <QFutureInterface>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QTimer>

#include <exception>
#include <mutex>
#include <utility>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

// How often the owner hears how far a job is, in milliseconds.
const int PercentInterval = 50;

// The window's thread and a job hand each other their work and its end through locks of the
// standard library: Qt's own hand-overs (the pool's queue, the future's end) go through locks
// that a thread sanitizer does not see, and a job's snapshot and results would be taken for
// data shared without a lock.
//
// Held while a job is handed to the pool. A job takes it before it reads anything it was given:
// one lock for every job, found without reading the job, so that its first access is this lock.
std::mutex& Handing()
{
    static std::mutex handing;
    return handing;
}

// Where a job leaves its end for the window's thread.
struct Handover
{
    std::mutex mutex;
    PoolJob::End end;
};

} // namespace

class PoolJobImpl
{
public:
    std::shared_ptr<ComputationProgress> progress;
    std::shared_ptr<Handover> handover;
    // One for the owner's life: a new job may start from the end of the one before, within the
    // watcher's own signal.
    QFutureWatcher<void> watcher;
    QTimer poll;
    bool running = false;
    PoolJob::Ended ended;
    PoolJob::PercentShown percent;

    void OnFinished()
    {
        if (!running)
            return;
        running = false;
        poll.stop();
        PoolJob::End end;
        {
            const std::lock_guard<std::mutex> lock(handover->mutex);
            end = std::move(handover->end);
        }
        handover.reset();
        percent = PoolJob::PercentShown();
        // Called last: the owner may start the next job, or let this one go.
        const PoolJob::Ended tell = std::move(ended);
        ended = PoolJob::Ended();
        tell(std::move(end));
    }
};

PoolJob::PoolJob()
    : d(new PoolJobImpl)
{
    QObject::connect(&d->watcher, &QFutureWatcher<void>::finished, &d->watcher, [impl = d.get()] { impl->OnFinished(); });
    d->poll.setInterval(PercentInterval);
    QObject::connect(&d->poll, &QTimer::timeout, &d->poll, [impl = d.get()] {
        if (impl->percent)
            impl->percent(impl->progress->Percent());
    });
}

PoolJob::~PoolJob()
{
    if (d->running)
        d->progress->Cancel();
}

void PoolJob::Start(Work work, Ended ended, PercentShown percent)
{
    if (!kel::utils::DorvanAssert(!d->running, QLatin1String(Q_FUNC_INFO), QStringLiteral("A job runs already.")))
        return;
    d->running = true;
    d->progress = std::make_shared<ComputationProgress>();
    ViewComputations::Register(d->progress);
    d->handover = std::make_shared<Handover>();
    d->ended = std::move(ended);
    d->percent = std::move(percent);

    QFutureInterface<void> future;
    future.reportStarted();
    const std::shared_ptr<Handover> handover = d->handover;
    const std::shared_ptr<ComputationProgress> progress = d->progress;
    {
        const std::lock_guard<std::mutex> lock(Handing());
        ViewComputations::Pool()->start([job = std::move(work), handover, progress, future]() mutable {
            {
                const std::lock_guard<std::mutex> taken(Handing());
            }
            End end = Run(job, *progress);
            // What the job was given goes with it, before its end is told: whoever waits for
            // the end finds the job's inputs let go and its thread all but idle.
            job = Work();
            // What the work freed on its threads (copies of whole axes, hundreds of MB for a
            // long recording) goes back to the system here, off the window's thread.
            kel::system::ReturnFreedMemory();
            {
                const std::lock_guard<std::mutex> given(handover->mutex);
                handover->end = std::move(end);
            }
            future.reportFinished();
        });
    }
    d->watcher.setFuture(future.future());
    if (d->percent)
        d->poll.start();
}

PoolJob::End PoolJob::Run(const Work& work, const ComputationProgress& progress)
{
    End end;
    try {
        if (progress.IsCancelled())
            return end;
        Finish finish = work(progress);
        // Whether it stopped for a cancel is the progress's to say, not told by what the work
        // returned: a work with nothing to show is done.
        if (progress.Commit()) {
            end.ending = Ending::DONE;
            end.finish = std::move(finish);
        }
    } catch (const ComputationStopped&) {
        // The work stopped at an ask that found the cancel: the cancelled end, nothing of it
        // counts.
        end.ending = Ending::CANCELLED;
    } catch (const std::exception& e) {
        end.ending = Ending::FAILED;
        end.error = QString::fromLocal8Bit(e.what());
    } catch (...) {
        end.ending = Ending::FAILED;
        end.error = QStringLiteral("unknown error");
    }
    return end;
}

bool PoolJob::Cancel() { return d->running && d->progress->Cancel(); }

bool PoolJob::IsRunning() const { return d->running; }

int PoolJob::Percent() const { return d->progress ? d->progress->Percent() : 0; }

double PoolJob::Fraction() const { return d->progress ? d->progress->Fraction() : 0.0; }

} // namespace sismara
} // namespace quor
} // namespace dorvan
