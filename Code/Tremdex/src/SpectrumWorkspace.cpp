#include <Tremdex/SpectrumWorkspace.h>

#include <Tremdex/SpectrumBuffer.h>

#include <algorithm>

namespace dorvan {
namespace quor {
namespace tremdex {

class SpectrumWorkspaceImpl
{
public:
    std::unique_ptr<SpectrumBuffer> transform;
    std::unique_ptr<SpectrumBuffer> values;
    std::unique_ptr<SpectrumBuffer> kept;
    quint64 keptKey = 0;
    qint64 keptCount = 0; // 0: nothing kept
    qint64 transformRoom = 0; // the longest length the transform buffer held since allocated
    int transformAllocations = 0;

    SpectrumBuffer& ResetTransform(qint64 length)
    {
        if (!transform || length > transformRoom) {
            ++transformAllocations;
            transformRoom = 0;
        }
        Reset(transform, length);
        transformRoom = std::max(transformRoom, length);
        return *transform;
    }

    static SpectrumBuffer& Reset(std::unique_ptr<SpectrumBuffer>& buffer, qint64 length)
    {
        if (buffer)
            buffer->Reset(length);
        else
            buffer.reset(new SpectrumBuffer(length));
        return *buffer;
    }
};

SpectrumWorkspace::SpectrumWorkspace()
    : d(new SpectrumWorkspaceImpl)
{
}

SpectrumWorkspace::~SpectrumWorkspace() = default;

SpectrumBuffer& SpectrumWorkspace::Transform(qint64 length)
{
    return d->ResetTransform(length);
}

double* SpectrumWorkspace::Values(qint64 count)
{
    return SpectrumWorkspaceImpl::Reset(d->values, count).Samples();
}

double* SpectrumWorkspace::Kept(quint64 key, qint64 count, bool& kept)
{
    kept = d->kept && d->keptCount == count && d->keptKey == key;
    if (!kept) {
        d->keptCount = 0; // until the room is there
        SpectrumWorkspaceImpl::Reset(d->kept, count);
        d->keptKey = key;
        d->keptCount = count;
    }
    return d->kept->Samples();
}

std::unique_ptr<SpectrumBuffer> SpectrumWorkspace::TakeTransform(qint64 length)
{
    // The other buffers go first, so that they are never held beside a new transform buffer.
    ReleaseAllButTransform();
    // Room beyond `length` is handed back, so that the buffer taken is no larger than a new one.
    const qint64 room = d->transform ? std::max(d->transformRoom, length) : length;
    SpectrumBuffer& buffer = d->ResetTransform(room);
    buffer.Shrink(length);
    d->transformRoom = 0;
    return std::move(d->transform);
}

void SpectrumWorkspace::Release()
{
    d->transform.reset();
    d->transformRoom = 0;
    ReleaseAllButTransform();
}

void SpectrumWorkspace::ReleaseAllButTransform()
{
    d->values.reset();
    d->kept.reset();
    d->keptCount = 0;
}

int SpectrumWorkspace::TransformAllocations() const
{
    return d->transformAllocations;
}

} // namespace tremdex
} // namespace quor
} // namespace dorvan
