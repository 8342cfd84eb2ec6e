/*
 * Holds a percentage and a state (running, committed or cancelled) in atomics, so that one thread
 * can compute while another watches or cancels. Work calls Report or GoOn and stops on false;
 * Commit and Cancel both go through Become, where the first of them settles the outcome.
 */
#include <Sismara/ComputationProgress.h>

#include <algorithm>

namespace dorvan {
namespace quor {
namespace sismara {

bool ComputationProgress::Report(int percent)
{
    m_Percent.store(std::clamp(percent, 0, 100), std::memory_order_relaxed);
    return GoOn();
}

bool ComputationProgress::GoOn() const { return m_State.load(std::memory_order_acquire) != CANCELLED; }

bool ComputationProgress::Commit() { return Become(COMMITTED); }

bool ComputationProgress::Cancel() { return Become(CANCELLED); }

bool ComputationProgress::IsCancelled() const { return m_State.load(std::memory_order_acquire) == CANCELLED; }

int ComputationProgress::Percent() const { return m_Percent.load(std::memory_order_relaxed); }

bool ComputationProgress::Become(State to)
{
    // On failure the exchange writes the state it found into `state`: a second Cancel still
    // returns true, a Cancel after Commit false.
    int state = RUNNING;
    return m_State.compare_exchange_strong(state, to, std::memory_order_acq_rel, std::memory_order_acquire) ||
           state == to;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
