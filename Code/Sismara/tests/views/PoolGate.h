#pragma once

// Holds the views' pool, for tests that act while a view's computation waits to run.
#include "Semaphore.h"
#include "jobs/PoolJob.h"

#include <Sismara/jobs/ViewComputations.h>

#include <QThreadPool>

#include <memory>
#include <vector>

namespace viewstest {

using dorvan::kel::utils::ComputationProgress;
using dorvan::quor::sismara::PoolJob;
using dorvan::quor::sismara::ViewComputations;

// Holds every thread of the views' pool until opened: a computation started meanwhile waits
// in the queue.
class PoolGate
{
public:
    PoolGate()
        : m_Threads(ViewComputations::Pool()->maxThreadCount())
    {
        // Jobs as the views' are, so that the thread sanitizer sees the hand-over.
        for (int i = 0; i < m_Threads; ++i) {
            m_Jobs.push_back(std::make_unique<PoolJob>());
            m_Jobs.back()->Start(
                [this](const ComputationProgress&) {
                    m_Started.Release();
                    m_Release.Acquire();
                    return PoolJob::Finish();
                },
                [](PoolJob::End) {});
        }
        m_Started.Acquire(m_Threads);
    }
    ~PoolGate()
    {
        Open();
        ViewComputations::Pool()->waitForDone();
    }
    void Open()
    {
        if (!m_Open)
            m_Release.Release(m_Threads);
        m_Open = true;
    }

private:
    const int m_Threads;
    std::vector<std::unique_ptr<PoolJob>> m_Jobs;
    quortest::Semaphore m_Started;
    quortest::Semaphore m_Release;
    bool m_Open = false;
};

} // namespace viewstest
