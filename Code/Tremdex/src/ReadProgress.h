#pragma once

#include <atomic>

namespace dorvan {
namespace quor {
namespace tremdex {
namespace detail {

// The cancel request and the last reported percentage of a file read that runs on a worker
// thread while another thread may cancel it.
class ReadProgress
{
public:
    // A new read: not cancelled, nothing reported yet.
    void Restart()
    {
        m_Cancel = false;
        m_LastPercent = -1;
    }

    void Cancel() { m_Cancel = true; }

    // Tested before every line or sample: a lock-free flag costs nothing on the reading thread.
    bool IsCancelled() const { return m_Cancel.load(std::memory_order_relaxed); }
    // The flag itself, for reading threads of their own.
    const std::atomic<bool>& CancelFlag() const { return m_Cancel; }

    // True, and remembered, when `percent` differs from the last one reported. A queued
    // connection posts an event per emission: repeat values would flood the receiving thread
    // with millions of events on a full-shift file.
    bool IsNew(int percent)
    {
        if (percent == m_LastPercent)
            return false;
        m_LastPercent = percent;
        return true;
    }

private:
    std::atomic<bool> m_Cancel{false};
    int m_LastPercent = -1;
};

} // namespace detail
} // namespace tremdex
} // namespace quor
} // namespace dorvan
