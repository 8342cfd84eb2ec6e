#pragma once

// Sets the number of threads that a long computation uses (QUOR_THREADS) for the life of the
// object, and puts back what the environment held before.
#include <QByteArray>
#include <QtGlobal>

namespace quortest {

class WorkerThreads
{
public:
    explicit WorkerThreads(int threads)
        : m_Before(qgetenv("QUOR_THREADS")), m_WasSet(qEnvironmentVariableIsSet("QUOR_THREADS"))
    {
        qputenv("QUOR_THREADS", QByteArray::number(threads));
    }
    ~WorkerThreads()
    {
        if (m_WasSet)
            qputenv("QUOR_THREADS", m_Before);
        else
            qunsetenv("QUOR_THREADS");
    }
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

private:
    const QByteArray m_Before;
    const bool m_WasSet;
};

} // namespace quortest
