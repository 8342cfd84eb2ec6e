#pragma once

#include <Sismara/ComputationProgress.h>
#include <Tremdex/ParallelWork.h>
#include <Utils/ComputationProgress.h>

#include <functional>

namespace dorvan {
namespace quor {
namespace sismara {

// The loops of long work ask through kel::utils::ComputationProgress; the callers that still
// hand another kind of progress reach them through here, and only here.
using ProgressWork = std::function<void(const kel::utils::ComputationProgress&)>;

// Runs `work` with a handle of its own that, at each of its asks, first hears `asked` with
// itself (to pass on how far it is, or to cancel itself). True when the work ran to its end,
// false when it stopped at an ask once cancelled (kel::utils::ComputationStopped).
bool RunWithProgress(const std::function<void(const kel::utils::ComputationProgress&)>& asked, const ProgressWork& work);

// A job's progress on the views' pool (PoolJob): a Cancel of the job stops the work at its next
// ask, and the work's progress shows as the job's percent.
bool RunInJob(ComputationProgress& job, const ProgressWork& work);

// A caller that asks `wanted` between pieces: once it says no, the work stops at its next ask.
// An empty `wanted` is always wanted.
bool RunWhileWanted(const tremdex::StillWanted& wanted, const ProgressWork& work);

} // namespace sismara
} // namespace quor
} // namespace dorvan
