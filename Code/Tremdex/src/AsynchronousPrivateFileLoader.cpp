/*
 * Carries one load on the worker thread from the read to the final signal. A subclass's LoadFile
 * calls RunRead, during which ForwardError may keep a message, and then Finish, which emits the
 * outcome and returns the object to its home thread, the one that constructed it.
 */
#include "AsynchronousPrivateFileLoader.h"

#include <QThread>

namespace dorvan {
namespace quor {
namespace tremdex {

AsynchronousPrivateFileLoader::AsynchronousPrivateFileLoader()
    : QObject(nullptr)
    , m_HomeThread(thread())
    , m_Progress([this](int percent) { emit Progress(percent); })
{
}

AsynchronousPrivateFileLoader::~AsynchronousPrivateFileLoader() = default;

void AsynchronousPrivateFileLoader::Cancel()
{
    m_Progress.Cancel();
}

void AsynchronousPrivateFileLoader::ResetCancel(const ComputationProgress& owner)
{
    m_Progress.Restart(owner);
    m_Ended = false;
}

bool AsynchronousPrivateFileLoader::HasEnded() const
{
    return m_Ended.load(std::memory_order_acquire);
}

int AsynchronousPrivateFileLoader::RunRead(const std::function<int(const ComputationProgress&)>& read)
{
    m_ErrorMessage.clear();
    return m_Progress.Run(read);
}

void AsynchronousPrivateFileLoader::ForwardError(const QString& message)
{
    if (m_ErrorMessage.isEmpty())
        m_ErrorMessage = message;
}

void AsynchronousPrivateFileLoader::Finish(int result, const AcquisitionDataSPtr& data, const QString& failureMessage)
{
    // A result of 0 without data ends as Error, like any result other than 0 or 2.
    if (result == 0 && data)
    {
        // A recording built on this thread would outlive it; give it to the receiving side.
        if (data->thread() == QThread::currentThread())
            data->moveToThread(m_HomeThread);
        emit Done(data);
    }
    else if (result == 2)
        emit Cancelled();
    else
        emit Error(m_ErrorMessage.isEmpty() ? failureMessage : m_ErrorMessage);

    QThread* worker = QThread::currentThread();
    if (worker != m_HomeThread)
    {
        // Has to run on this thread, which the object still belongs to; the release store follows
        // it so that whoever reads m_Ended as true also sees the move.
        moveToThread(m_HomeThread);
        m_Ended.store(true, std::memory_order_release);
        worker->quit();
    }
}

} // namespace tremdex
} // namespace quor
} // namespace dorvan
