#pragma once

#include <Tremdex/TremdexExport.h>

#include <QtGlobal>

#include <memory>

namespace dorvan {
namespace quor {
namespace tremdex {

class SpectrumBuffer;
class SpectrumWorkspaceImpl;

// The long buffers of spectrum calculations, kept from one calculation to the next: a buffer
// of a full shift's length costs seconds to touch for the first time (each new page is a fault
// of the operating system) and almost nothing to reuse, so the three axes of a spectrum view
// computed through one workspace pay for their buffers once instead of three times. See
// ThirdOctaveBand::SetWorkspace. The memory is held until the workspace goes; a workspace
// serves one calculation at a time.
class TREMDEX_EXPORT SpectrumWorkspace
{
public:
    SpectrumWorkspace();
    ~SpectrumWorkspace();

    SpectrumWorkspace(const SpectrumWorkspace&) = delete;
    SpectrumWorkspace& operator=(const SpectrumWorkspace&) = delete;

    // The transform buffer, reset to `length` samples (SpectrumBuffer::Reset: the memory of
    // the last call when it has room). Throws std::bad_alloc.
    SpectrumBuffer& Transform(qint64 length);
    // Room for `count` doubles (at least 1) with unspecified values, apart from the transform
    // buffer and kept likewise. Throws std::bad_alloc.
    double* Values(qint64 count);
    // Room for `count` doubles (at least 1) apart from the two buffers above, for values that
    // serve several calculations, as the window sums of the three axes of one recording: `kept` is
    // set when the room still holds what was written there under the same `key` and `count`
    // (the caller then need not write it again), else cleared, and the caller writes the
    // values before it returns. Throws std::bad_alloc.
    double* Kept(quint64 key, qint64 count, bool& kept);

    // The transform buffer handed over for good, reset to `length` samples (its memory when it
    // has room), the other buffers let go: for a calculation that keeps its buffer beyond its
    // end. The workspace then holds nothing. Throws std::bad_alloc.
    std::unique_ptr<SpectrumBuffer> TakeTransform(qint64 length);
    // Lets every buffer go.
    void Release();
    // Lets every buffer but the transform buffer go.
    void ReleaseAllButTransform();
    // How many times memory was taken for the transform buffer (Transform and TakeTransform
    // without room).
    int TransformAllocations() const;

private:
    std::unique_ptr<SpectrumWorkspaceImpl> d;
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
