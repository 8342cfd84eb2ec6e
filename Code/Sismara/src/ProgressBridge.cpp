#include "ProgressBridge.h"

namespace dorvan {
namespace quor {
namespace sismara {

bool RunWithProgress(const std::function<void(const kel::utils::ComputationProgress&)>& asked, const ProgressWork& work)
{
    // The hook lives in the handle's state: it reaches the handle through a pointer, not a copy,
    // which would keep the state alive from within itself.
    const kel::utils::ComputationProgress* handle = nullptr;
    const kel::utils::ComputationProgress progress([&asked, &handle] {
        if (asked && handle != nullptr)
            asked(*handle);
    });
    handle = &progress;
    try {
        work(progress);
        return true;
    } catch (const kel::utils::ComputationStopped&) {
        return false;
    }
}

bool RunInJob(ComputationProgress& job, const ProgressWork& work)
{
    return RunWithProgress(
        [&job](const kel::utils::ComputationProgress& progress) {
            if (!job.Report(progress.Percent()))
                progress.Cancel();
        },
        work);
}

bool RunWhileWanted(const tremdex::StillWanted& wanted, const ProgressWork& work)
{
    return RunWithProgress(
        [&wanted](const kel::utils::ComputationProgress& progress) {
            if (wanted && !wanted())
                progress.Cancel();
        },
        work);
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
