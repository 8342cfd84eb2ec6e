#pragma once

#include <Sismara/SismaraExport.h>
#include <Utils/ComputationProgress.h>

#include <memory>

class QThreadPool;

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::ComputationProgress;
using kel::utils::ComputationStopped;

// The threads on which the views compute, a pool of their own: a view's computation runs
// parallel loops of its own and must not wait for a thread of Qt's global pool that another
// computation holds. Each running computation is known here by its progress, so that the
// program can stop them all when it exits.
class SISMARA_EXPORT ViewComputations
{
public:
    static QThreadPool* Pool();
    // A computation starting on the pool, known until its progress is released.
    static void Register(const std::shared_ptr<ComputationProgress>& progress);
    // Cancels every running computation and waits up to `milliseconds` for the pool's threads
    // to end; true when they all did, and then the idle threads end too. Nothing they computed
    // is shown. Done with a second's wait when the application object is destroyed.
    static bool Stop(int milliseconds);
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
