/*
 * Runs a file read on a thread of its own and reports the outcome through signals of the loader.
 * LoadFile moves the worker to a new QThread, whose started signal calls the worker's read; the
 * worker's signals come back queued to the OnWorker slots, so the loader's thread needs a running
 * event loop. Done, Cancelled and Error all pass EndLoad first, which waits for the thread, so
 * that a listener can start the next load from its handler. The loading and cancelled flags, used
 * only on the loader's side, decide which signals go out.
 */
#include <Tremdex/AsynchronousFileLoader.h>

#include "AsynchronousFileLoaderImpl.h"

#include <Utils/DorvanAssert.h>

namespace dorvan {
namespace quor {
namespace tremdex {

using dorvan::kel::utils::DorvanAssert;

AsynchronousFileLoader::AsynchronousFileLoader()
    : QObject(nullptr)
    , d(new AsynchronousFileLoaderImpl)
{
}

AsynchronousFileLoader::~AsynchronousFileLoader()
{
    // The thread's deferred deletion runs from the event loop of the thread that created it, so
    // while this destructor runs there the pointer stays valid across wait(), and deleting it here
    // cancels the pending one.
    if (d->thread)
    {
        d->worker->Cancel();
        d->thread->wait();
        // Orders the worker thread's last writes before the worker's destruction.
        d->worker->HasEnded();
        delete d->thread.data();
    }
}

void AsynchronousFileLoader::SetWorker(AsynchronousPrivateFileLoader* worker, const QString& where)
{
    d->worker.reset(worker);
    // By signature text: the recording's type is found by the name the signatures spell.
    DorvanAssert(connect(worker, SIGNAL(Progress(int)), this, SLOT(OnWorkerProgress(int))), where,
                 "Could not connect to progress");
    DorvanAssert(connect(worker, SIGNAL(Done(const quor::tremdex::AcquisitionDataSPtr&)), this,
                         SLOT(OnWorkerDone(const quor::tremdex::AcquisitionDataSPtr&))),
                 where, "Could not connect to Done");
    DorvanAssert(connect(worker, SIGNAL(Cancelled()), this, SLOT(OnWorkerCancelled())), where,
                 "Could not connect to Cancelled");
    DorvanAssert(connect(worker, SIGNAL(Error(const QString&)), this, SLOT(OnWorkerError(const QString&))), where,
                 "Could not connect to Error");
}

AsynchronousPrivateFileLoader* AsynchronousFileLoader::GetWorker() const
{
    return d->worker.get();
}

void AsynchronousFileLoader::LoadFile()
{
    LoadFile(dorvan::kel::utils::ComputationProgress());
}

void AsynchronousFileLoader::LoadFile(const dorvan::kel::utils::ComputationProgress& progress)
{
    if (!DorvanAssert(d->worker != nullptr, "AsynchronousFileLoader::LoadFile", "No worker to load the file"))
        return;
    // The worker belongs to the running load's thread until that load has ended.
    if (!DorvanAssert(!d->loading, "AsynchronousFileLoader::LoadFile", "The file is already being loaded"))
        return;

    d->loading = true;
    d->cancelled = false;
    d->worker->ResetCancel(progress);
    QThread* thread = new QThread();
    // Qt lets an object be pushed only from the thread it lives in, so a second load depends on
    // Finish having moved the worker back here.
    d->worker->moveToThread(thread);
    DorvanAssert(connect(thread, &QThread::finished, thread, &QObject::deleteLater), "AsynchronousFileLoader::LoadFile",
                 "Could not connect the worker thread finished to workerThread deleteLater");
    DorvanAssert(connect(thread, &QThread::started, d->worker.get(), &AsynchronousPrivateFileLoader::LoadFile),
                 "AsynchronousFileLoader::LoadFile", "Could not connect the worker thread started to LoadFile");
    // An earlier thread may still await its deferred deletion; replacing the pointer leaves that
    // to deleteLater.
    d->thread = thread;
    thread->start(QThread::InheritPriority);
}

void AsynchronousFileLoader::Cancel()
{
    if (!d->loading)
        return;
    // Set before the worker hears of it; a Done or Error already queued by then is still
    // delivered, and this flag turns it into Cancelled.
    d->cancelled = true;
    d->worker->Cancel();
}

bool AsynchronousFileLoader::EndLoad()
{
    if (!d->loading)
        return false;
    d->loading = false;
    // The worker emits its final signal, hands itself back to this thread and stops its
    // thread's event loop; nothing in between waits for this thread.
    if (d->thread)
        d->thread->wait();
    DorvanAssert(d->worker->HasEnded(), "AsynchronousFileLoader::EndLoad", "The worker has not ended its load");
    return true;
}

void AsynchronousFileLoader::OnWorkerProgress(int _percent)
{
    if (d->loading && !d->cancelled)
        emit Progress(_percent);
}

void AsynchronousFileLoader::OnWorkerDone(const AcquisitionDataSPtr& _data)
{
    if (!EndLoad())
        return;
    if (d->cancelled)
        emit Cancelled();
    else
        emit Done(_data);
}

void AsynchronousFileLoader::OnWorkerCancelled()
{
    if (EndLoad())
        emit Cancelled();
}

void AsynchronousFileLoader::OnWorkerError(const QString& _msg)
{
    if (!EndLoad())
        return;
    if (d->cancelled)
        emit Cancelled();
    else
        emit Error(_msg);
}

} // namespace tremdex
} // namespace quor
} // namespace dorvan
