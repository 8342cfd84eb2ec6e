#pragma once

#include <Sismara/SismaraExport.h>
#include <Tremdex/SpectrumWorkspace.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace dorvan {
namespace quor {
namespace sismara {

// The spectrum workspace of one recording, shared by the FFT, PSD and weighted-acceleration
// computations of its views, which compute on the views' workers: each borrows it through a
// SpectrumWorkspaceLoan, one at a time. The long buffers of a full shift are then touched for
// the first time once per recording instead of once per view.
class SISMARA_EXPORT SharedSpectrumWorkspace
{
public:
    // Lets the buffers go now, or, while a computation has the workspace, when it gives it back.
    void Release();
    // tremdex::SpectrumWorkspace::TransformAllocations of the workspace.
    int TransformAllocations() const;

private:
    friend class SpectrumWorkspaceLoan;
    mutable std::mutex mutex;
    tremdex::SpectrumWorkspace workspace;
    std::atomic<bool> releasing{false};
};

typedef std::shared_ptr<SharedSpectrumWorkspace> SharedSpectrumWorkspaceSPtr;

// The shared workspace for one computation, for as long as the loan lives; given back, it keeps
// its transform buffer alone (tremdex::SpectrumWorkspace::ReleaseAllButTransform). While another
// computation has it (or there is none), a workspace of the loan's own serves: the results are
// the same either way.
class SISMARA_EXPORT SpectrumWorkspaceLoan
{
public:
    explicit SpectrumWorkspaceLoan(const SharedSpectrumWorkspaceSPtr& shared);
    ~SpectrumWorkspaceLoan();

    SpectrumWorkspaceLoan(const SpectrumWorkspaceLoan&) = delete;
    SpectrumWorkspaceLoan& operator=(const SpectrumWorkspaceLoan&) = delete;

    tremdex::SpectrumWorkspace* Get() const { return workspace; }

private:
    SharedSpectrumWorkspaceSPtr shared;
    std::unique_lock<std::mutex> lock;
    std::unique_ptr<tremdex::SpectrumWorkspace> own;
    tremdex::SpectrumWorkspace* workspace = nullptr;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
