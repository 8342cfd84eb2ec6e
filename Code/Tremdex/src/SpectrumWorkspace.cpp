#include <Tremdex/SpectrumWorkspace.h>

#include <Tremdex/SpectrumBuffer.h>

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
    return SpectrumWorkspaceImpl::Reset(d->transform, length);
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

} // namespace tremdex
} // namespace quor
} // namespace dorvan
