#include "AsynchronousPrivateFileLoader.h"

#include <QThread>

namespace dorvan {
namespace quor {
namespace tremdex {

AsynchronousPrivateFileLoader::AsynchronousPrivateFileLoader()
    : QObject(nullptr)
    , m_HomeThread(thread())
{
}

AsynchronousPrivateFileLoader::~AsynchronousPrivateFileLoader() = default;

void AsynchronousPrivateFileLoader::ForwardError(const QString& message)
{
    m_ErrorEmitted = true;
    emit Error(message);
}

void AsynchronousPrivateFileLoader::StartLoad()
{
    m_ErrorEmitted = false;
}

void AsynchronousPrivateFileLoader::Finish(int result, const AcquisitionDataSPtr& data, const QString& failureMessage)
{
    if (result == 0 && data)
    {
        // A recording built on this thread would outlive it; give it to the receiving side.
        if (data->thread() == QThread::currentThread())
            data->moveToThread(m_HomeThread);
        emit Done(data);
    }
    else if (result == 2)
        emit Cancelled();
    else if (!m_ErrorEmitted)
        emit Error(failureMessage);

    QThread* worker = QThread::currentThread();
    if (worker != m_HomeThread)
    {
        moveToThread(m_HomeThread);
        worker->quit();
    }
}

} // namespace tremdex
} // namespace quor
} // namespace dorvan
