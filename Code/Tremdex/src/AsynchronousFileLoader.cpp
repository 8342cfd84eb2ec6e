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
    if (d->thread)
    {
        // The read clears its cancel flag when it begins, so one Cancel could come too
        // early; repeat it until the worker has ended its thread.
        while (!d->thread->wait(10))
            d->worker->Cancel();
        delete d->thread.data();
    }
}

void AsynchronousFileLoader::SetWorker(AsynchronousPrivateFileLoader* worker, const QString& where)
{
    d->worker.reset(worker);
    // By signature text: the recording's type is found by the name the signatures spell.
    DorvanAssert(connect(worker, SIGNAL(Progress(int)), this, SIGNAL(Progress(int))), where,
                 "Could not connect to progress");
    DorvanAssert(connect(worker, SIGNAL(Done(const quor::tremdex::AcquisitionDataSPtr&)), this,
                         SIGNAL(Done(const quor::tremdex::AcquisitionDataSPtr&))),
                 where, "Could not connect to Done");
    DorvanAssert(connect(worker, SIGNAL(Cancelled()), this, SIGNAL(Cancelled())), where, "Could not connect to Cancelled");
    DorvanAssert(connect(worker, SIGNAL(Error(const QString&)), this, SIGNAL(Error(const QString&))), where,
                 "Could not connect to Error");
}

AsynchronousPrivateFileLoader* AsynchronousFileLoader::GetWorker() const
{
    return d->worker.get();
}

void AsynchronousFileLoader::LoadFile()
{
    if (!DorvanAssert(d->worker != nullptr, "AsynchronousFileLoader::LoadFile", "No worker to load the file"))
        return;
    // The worker belongs to the running load's thread until that load has ended.
    if (!DorvanAssert(!d->thread || d->thread->isFinished(), "AsynchronousFileLoader::LoadFile",
                      "The file is already being loaded"))
        return;
    if (d->thread)
        d->thread->wait();

    QThread* thread = new QThread();
    d->worker->moveToThread(thread);
    DorvanAssert(connect(thread, &QThread::finished, thread, &QObject::deleteLater), "AsynchronousFileLoader::LoadFile",
                 "Could not connect the worker thread finished to workerThread deleteLater");
    DorvanAssert(connect(thread, &QThread::started, d->worker.get(), &AsynchronousPrivateFileLoader::LoadFile),
                 "AsynchronousFileLoader::LoadFile", "Could not connect the worker thread started to LoadFile");
    d->thread = thread;
    thread->start(QThread::InheritPriority);
}

void AsynchronousFileLoader::Cancel()
{
    if (d->worker)
        d->worker->Cancel();
}

} // namespace tremdex
} // namespace quor
} // namespace dorvan
