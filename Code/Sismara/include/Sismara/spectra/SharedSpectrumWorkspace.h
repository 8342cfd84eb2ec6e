#pragma once

#include <Sismara/SismaraExport.h>
#include <Tremdex/SpectrumWorkspace.h>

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
    // Never waits for a computation.
    void Release();
    // tremdex::SpectrumWorkspace::TransformAllocations of the workspace; while a computation has
    // it, the count as the last computation gave it back.
    int TransformAllocations() const;

private:
    friend class SpectrumWorkspaceLoan;
    // Guards the state below. Held only for a moment, never while a computation works in the
    // buffers: whether the workspace is lent is a state of its own, not a lock that is held, so
    // that a lock taken for a moment elsewhere (or a try_lock that fails spuriously, as
    // std::mutex allows) is never mistaken for a loan.
    mutable std::mutex mutex;
    tremdex::SpectrumWorkspace workspace;
    // A computation has the workspace: only it touches the buffers until it gives them back.
    bool lent = false;
    // Release was asked while the workspace was lent: the buffers go when it comes back.
    bool releasing = false;
    int allocationsWhenReturned = 0;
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
    // Whether this loan has the shared workspace (rather than one of its own).
    bool borrowed = false;
    std::unique_ptr<tremdex::SpectrumWorkspace> own;
    tremdex::SpectrumWorkspace* workspace = nullptr;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
