#include <Sismara/SharedSpectrumWorkspace.h>

namespace dorvan {
namespace quor {
namespace sismara {

void SharedSpectrumWorkspace::Release()
{
    // Asked before the lock is tried: a computation that has the workspace (never waited for on
    // the window's thread) sees it once it gives the workspace back, and lets the buffers go.
    releasing = true;
    std::unique_lock<std::mutex> lock(mutex, std::try_to_lock);
    if (!lock.owns_lock())
        return;
    releasing = false;
    workspace.Release();
}

int SharedSpectrumWorkspace::TransformAllocations() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return workspace.TransformAllocations();
}

SpectrumWorkspaceLoan::SpectrumWorkspaceLoan(const SharedSpectrumWorkspaceSPtr& sharedWorkspace)
    : shared(sharedWorkspace)
{
    if (shared) {
        lock = std::unique_lock<std::mutex>(shared->mutex, std::try_to_lock);
        if (lock.owns_lock())
            workspace = &shared->workspace;
    }
    if (!workspace) {
        own.reset(new tremdex::SpectrumWorkspace);
        workspace = own.get();
    }
}

SpectrumWorkspaceLoan::~SpectrumWorkspaceLoan()
{
    if (!lock.owns_lock())
        return;
    // Only the transform buffer is kept between computations: the others are no longer than
    // the samples and cheap to touch beside a transform, and would stand beside the next
    // computation's own memory.
    shared->workspace.ReleaseAllButTransform();
    lock.unlock();
    if (shared->releasing)
        shared->Release();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
