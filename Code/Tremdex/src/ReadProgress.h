#pragma once

#include <Tremdex/ParallelWork.h>

#include <functional>
#include <mutex>

namespace dorvan {
namespace quor {
namespace tremdex {
namespace detail {

// The computation of a read that a reader or a loader runs for itself, under the methods and
// signals it has always had: each read is a new computation, which its Cancel stops from any
// thread, and whose asks pass every new percentage to `show`, on the reading thread. A read
// may run for an owner's computation too: its asks then tell the owner how far it is and ask
// the owner, whose cancel stops it as its own Cancel does.
class ReadProgress
{
public:
    // The results of a read, as the readers' OpeningReturnValue and the loaders' Finish have them.
    enum Result
    {
        SUCCESS = 0,
        ERROR = 1,
        CANCELLED = 2
    };

    explicit ReadProgress(std::function<void(int)> show)
        : m_Show(std::move(show))
    {
    }
    ReadProgress(const ReadProgress&) = delete;
    ReadProgress& operator=(const ReadProgress&) = delete;

    // A new read: not cancelled, nothing shown yet. A Cancel before it is forgotten.
    void Restart() { Restart(ComputationProgress()); }
    // The same for `owner`'s computation.
    void Restart(const ComputationProgress& owner)
    {
        const ComputationProgress fresh([this, owner] { Show(owner); });
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Computation = fresh;
        m_LastPercent = -1;
    }

    // Any thread: the read stops at its next ask.
    void Cancel()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Computation.Cancel();
    }

    // Runs `read` (which returns a Result) on the current computation: a read stopped by a
    // Cancel is CANCELLED; a read that succeeded shows 100 once it is past its point of no
    // return, from which on a Cancel is too late.
    template <class Read>
    Result Run(Read read)
    {
        const ComputationProgress computation = Current();
        try {
            const Result result = Result(read(computation));
            if (result != SUCCESS)
                return result;
            if (!computation.Commit())
                return CANCELLED;
            computation.Report(1.0);
            return SUCCESS;
        } catch (const ComputationStopped&) {
            return CANCELLED;
        }
    }

    ComputationProgress Current() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Computation;
    }

private:
    // At every ask, on the reading thread: the owner is told and asked (its cancel stops every
    // thread of the read); a queued connection posts an event per emission, so only a new
    // percentage is passed on.
    void Show(const ComputationProgress& owner)
    {
        const ComputationProgress current = Current();
        try {
            owner.Report(current.Fraction());
        } catch (const ComputationStopped&) {
            current.Cancel();
            throw;
        }
        const int percent = current.Percent();
        if (percent == m_LastPercent)
            return;
        m_LastPercent = percent;
        m_Show(percent);
    }

    const std::function<void(int)> m_Show;
    mutable std::mutex m_Mutex;
    ComputationProgress m_Computation;
    int m_LastPercent = -1;
};

} // namespace detail
} // namespace tremdex
} // namespace quor
} // namespace dorvan
