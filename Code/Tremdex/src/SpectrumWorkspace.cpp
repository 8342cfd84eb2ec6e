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

} // namespace tremdex
} // namespace quor
} // namespace dorvan
