#pragma once

#include <Sismara/SismaraExport.h>

#include <atomic>

namespace dorvan {
namespace quor {
namespace sismara {

// What a long computation and the window say to each other across threads: the computation
// reports how far it is and asks whether to go on; the window reads the percentage and may
// cancel at any time. Both sides only touch atomics, so neither waits for the other.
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

    // From the window: the computation stops at its next Report or GoOn, and what it
    // computed is not shown.
    void Cancel();
    bool IsCancelled() const;
    int Percent() const;

private:
    std::atomic<int> m_Percent{0};
    std::atomic<bool> m_Cancelled{false};
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
