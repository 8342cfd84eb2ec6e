#pragma once

#include <Sismara/SismaraExport.h>

#include <atomic>

namespace dorvan {
namespace quor {
namespace sismara {

// What a long computation and the window say to each other across threads: the computation
// reports how far it is and asks whether to go on; the window reads the percentage and may
// cancel. Both sides only touch atomics, so neither waits for the other.
//
// A computation ends at one point of no return (Commit): before it a Cancel stops the
// computation and nothing of it counts; from it on, a Cancel is refused and what the
// computation did stands. Cancel and Commit are decided against each other atomically, so the
// two sides never disagree on how a computation ended.
class SISMARA_EXPORT ComputationProgress
{
public:
    ComputationProgress() = default;
    ComputationProgress(const ComputationProgress&) = delete;
    ComputationProgress& operator=(const ComputationProgress&) = delete;

    // From the computation: records `percent` (clamped to 0..100) and says whether to go on.
    bool Report(int percent);
    // From the computation, between steps: false once cancelled.
    bool GoOn() const;
    // From the computation, at the step that cannot be undone (a file replaced, results handed
    // over): true when it may be taken, and from then on every Cancel is refused; false when
    // the computation was cancelled before, and the step must not be taken.
    bool Commit();

    // From the window: stops the computation at its next Report or GoOn, and nothing of it
    // counts. True when the computation is cancelled; false when it had passed its point of no
    // return, and goes on to its end.
    bool Cancel();
    bool IsCancelled() const;
    int Percent() const;

private:
    enum State
    {
        RUNNING,
        CANCELLED,
        COMMITTED
    };

    // Moves from RUNNING to `to` unless it has left RUNNING already; true when the state is `to`.
    bool Become(State to);

    std::atomic<int> m_Percent{0};
    std::atomic<int> m_State{RUNNING};
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
