#pragma once

// A counting semaphore for tests that hold work on another thread (a pool's job, a loader's
// thread) and let it go on. Made of the standard library's mutex and condition variable, so
// that the thread sanitizer sees the order it makes between the threads: Qt 5's QSemaphore
// waits on futexes directly, and what it orders is invisible to the sanitizer.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace quortest {

class Semaphore
{
public:
    void Release(int count = 1)
    {
        {
            const std::lock_guard<std::mutex> lock(m_Mutex);
            m_Available += count;
        }
        m_Changed.notify_all();
    }

    // Waits as long as it takes.
    void Acquire(int count = 1)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [this, count] { return m_Available >= count; });
        m_Available -= count;
    }

    // False when `count` were not there within `milliseconds`; the caller says what it awaited.
    bool TryAcquire(int count, int milliseconds)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        if (!m_Changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                [this, count] { return m_Available >= count; }))
            return false;
        m_Available -= count;
        return true;
    }

    int Available() const
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Available;
    }

private:
    mutable std::mutex m_Mutex;
    std::condition_variable m_Changed;
    int m_Available = 0;
};

} // namespace quortest
