#include <Sismara/spectra/SharedSpectrumWorkspace.h>

namespace dorvan {
namespace quor {
namespace sismara {

void SharedSpectrumWorkspace::Release()
{
    const std::lock_guard<std::mutex> lock(mutex);
    if (lent) {
        // The computation that has the workspace lets the buffers go when it gives it back.
        releasing = true;
        return;
    }
    releasing = false;
    workspace.Release();
}

int SharedSpectrumWorkspace::TransformAllocations() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return lent ? allocationsWhenReturned : workspace.TransformAllocations();
}

SpectrumWorkspaceLoan::SpectrumWorkspaceLoan(const SharedSpectrumWorkspaceSPtr& sharedWorkspace)
    : shared(sharedWorkspace)
{
    if (shared) {
        const std::lock_guard<std::mutex> lock(shared->mutex);
        if (!shared->lent) {
            shared->lent = true;
            shared->allocationsWhenReturned = shared->workspace.TransformAllocations();
            borrowed = true;
            workspace = &shared->workspace;
        }
    }
    if (!workspace) {
        own.reset(new tremdex::SpectrumWorkspace);
        workspace = own.get();
    }
}

SpectrumWorkspaceLoan::~SpectrumWorkspaceLoan()
{
    if (!borrowed)
        return;
    // Only the transform buffer is kept between computations: the others are no longer than
    // the samples and cheap to touch beside a transform, and would stand beside the next
    // computation's own memory. Still lent meanwhile: no one else touches the buffers.
    shared->workspace.ReleaseAllButTransform();
    const std::lock_guard<std::mutex> lock(shared->mutex);
    if (shared->releasing) {
        shared->releasing = false;
        shared->workspace.Release();
    }
    shared->lent = false;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
