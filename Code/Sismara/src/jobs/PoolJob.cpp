#include "jobs/PoolJob.h"

#include <Sismara/jobs/ViewComputations.h>
#include <System/FreedMemory.h>
#include <Utils/DorvanAssert.h>
#include <Utils/FailureCause.h>

#include <QDebug>
#include <QFuture>
#include <QFutureInterface>
#include <QFutureWatcher>
#include <QRunnable>
#include <QThreadPool>
#include <QTimer>

#include <exception>
#include <mutex>
#include <optional>
#include <utility>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

// How often the face shows how far a job is, in milliseconds.
const int FaceInterval = 50;

// The window's thread and a job hand each other their work and its end through locks of the
// standard library: Qt's own hand-overs (the pool's queue, the future's end) go through locks
// that a thread sanitizer does not see, and a job's snapshot and results would be taken for
// data shared without a lock.
//
// Held while a job is handed to the pool, and while one is taken back from its queue. A job takes
// it before it reads anything it was given: one lock for every job, found without reading the
// job, so that its first access is this lock.
std::mutex& Handing()
{
    static std::mutex handing;
    return handing;
}

// Where a job leaves its end for the window's thread.
struct Handover
{
    std::mutex mutex;
    std::optional<JobEnd> end;
    // Set under Handing() by the job as it starts on the pool: from then on it is the pool's
    // until it ends, and the window's thread no longer takes it from the queue.
    bool started = false;
};

} // namespace

class PoolJobImpl
{
public:
    std::shared_ptr<ComputationProgress> progress;
    std::shared_ptr<Handover> handover;
    // The job as handed to the pool, while it may wait in its queue: read only under Handing()
    // while the job has not started (the pool deletes it once it has run).
    QRunnable* queued = nullptr;
    QFutureInterface<void> future;
    // One for the owner's life: a new job may start from the end of the one before, within the
    // watcher's own signal.
    QFutureWatcher<void> watcher;
    QTimer poll;
    bool running = false;
    PoolJob::Ended ended;
    ProgressFace* face = nullptr;

    void OnFinished()
    {
        if (!running)
            return;
        running = false;
        poll.stop();
        std::optional<JobEnd> end;
        {
            const std::lock_guard<std::mutex> lock(handover->mutex);
            end = std::move(handover->end);
        }
        handover.reset();
        queued = nullptr;
        future = QFutureInterface<void>();
        face = nullptr;
        // Called last: the owner may start the next job, or let this one go.
        const PoolJob::Ended tell = std::move(ended);
        ended = PoolJob::Ended();
        tell(end ? std::move(*end) : JobEnd::Cancelled());
    }

    // Takes the job back from the pool's queue while no thread has started it: true when it was
    // taken, and then its work and all it captured are let go here and now. A job a thread has
    // started is left to the pool.
    bool TakeQueued()
    {
        QRunnable* taken = nullptr;
        {
            const std::lock_guard<std::mutex> lock(Handing());
            // Not started: the runnable is whole, in the pool's queue or handed to a thread that
            // waits for this lock, and tryTake tells which. Once started, the pool deletes it
            // when it has run, and its address may be another job's.
            if (queued != nullptr && !handover->started && ViewComputations::Pool()->tryTake(queued))
                taken = queued;
        }
        queued = nullptr;
        if (taken == nullptr)
            return false;
        // Ours now: a snapshot of whole axes goes back to the system at once.
        delete taken;
        kel::system::ReturnFreedMemory();
        return true;
    }
};

PoolJob::PoolJob()
    : d(new PoolJobImpl)
{
    QObject::connect(&d->watcher, &QFutureWatcher<void>::finished, &d->watcher, [impl = d.get()] { impl->OnFinished(); });
    d->poll.setInterval(FaceInterval);
    QObject::connect(&d->poll, &QTimer::timeout, &d->poll, [impl = d.get()] {
        if (impl->face)
            impl->face->ShowFraction(impl->progress->Fraction());
    });
}

PoolJob::~PoolJob()
{
    if (d->running && d->progress->Cancel())
        d->TakeQueued();
}

void PoolJob::Start(Work work, Ended ended, ProgressFace* face)
{
    Start(std::move(work), std::move(ended), face, ComputationProgress());
}

void PoolJob::Start(Work work, Ended ended, ProgressFace* face, const ComputationProgress& progress)
{
    if (!kel::utils::DorvanAssert(!d->running, QLatin1String(Q_FUNC_INFO), QStringLiteral("A job runs already.")))
        return;
    d->running = true;
    d->progress = std::make_shared<ComputationProgress>(progress);
    ViewComputations::Register(d->progress);
    d->handover = std::make_shared<Handover>();
    d->ended = std::move(ended);
    d->face = face;

    QFutureInterface<void> future;
    future.reportStarted();
    d->future = future;
    const std::shared_ptr<Handover> handover = d->handover;
    const std::shared_ptr<ComputationProgress> shared = d->progress;
    {
        const std::lock_guard<std::mutex> lock(Handing());
        d->queued = QRunnable::create([job = std::move(work), handover, shared, future]() mutable {
            {
                const std::lock_guard<std::mutex> taken(Handing());
                handover->started = true;
            }
            JobEnd end = Run(job, *shared);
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
        ViewComputations::Pool()->start(d->queued);
    }
    d->watcher.setFuture(future.future());
    if (d->face)
        d->poll.start();
}

JobEnd PoolJob::Run(const Work& work, const ComputationProgress& progress)
{
    try {
        if (progress.IsCancelled())
            return JobEnd::Cancelled();
        JobEnd end = work(progress);
        // A failure stands, cancelled or not: it is what the work did.
        if (end.Is(JobEnd::Kind::FAILED))
            return end;
        // Whether it stopped for a cancel is the progress's to say, not told by what the work
        // returned: a work that returns has its end unless a Cancel came before the point of
        // no return.
        if (end.Is(JobEnd::Kind::CANCELLED) || !progress.Commit())
            return JobEnd::Cancelled();
        return end;
    } catch (const ComputationStopped&) {
        // The work stopped at an ask that found the cancel: the cancelled end, nothing of it
        // counts.
        return JobEnd::Cancelled();
    } catch (...) {
        const std::exception_ptr thrown = std::current_exception();
        qWarning().noquote() << QStringLiteral("%1: the work failed: %2")
                                    .arg(QLatin1String(Q_FUNC_INFO), kel::utils::FailureDetail(thrown));
        return JobEnd::Failed(kel::utils::FailureCause(thrown));
    }
}

bool PoolJob::Cancel()
{
    if (!d->running || !d->progress->Cancel())
        return false;
    // Still waiting for a thread: it ends now, its end told from the event loop as any other.
    if (d->TakeQueued())
        d->future.reportFinished();
    return true;
}

bool PoolJob::IsRunning() const { return d->running; }

int PoolJob::Percent() const { return d->progress ? d->progress->Percent() : 0; }

double PoolJob::Fraction() const { return d->progress ? d->progress->Fraction() : 0.0; }

} // namespace sismara
} // namespace quor
} // namespace dorvan
