#include <Tremdex/SpectrumBuffer.h>

#include "LargeBuffer.h"
#include "RealDft.h"

#include <Tremdex/ParallelWork.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>
#include <vector>

namespace dorvan {
namespace quor {
namespace tremdex {

class SpectrumBufferImpl
{
public:
    qint64 length = 0;
    qint64 capacity = 0; // doubles held
    // Allocated by malloc or aligned_alloc, so that Shrink can hand the end of the buffer back
    // (realloc).
    detail::LargeBuffer data;
    detail::HalfSpectrumLayout layout;

    void SetLayout()
    {
        layout.m = length;
        layout.l1 = length / 2;
        layout.l2 = 1;
    }
};

SpectrumBuffer::SpectrumBuffer(qint64 length)
    : d(new SpectrumBufferImpl)
{
    Reset(length);
}

void SpectrumBuffer::Reset(qint64 length)
{
    if (length < 1 || length > qint64(std::numeric_limits<std::size_t>::max() / sizeof(double)) - 2)
        throw std::bad_alloc();
    if (d->capacity < length + 2) {
        // The former memory goes first, so the two are never held together. The values are
        // unspecified: the caller writes every sample.
        d->data.reset();
        d->capacity = 0;
        d->length = 0;
        d->data = detail::AllocateLargeBuffer(length + 2, WorkerThreadCount());
        d->capacity = length + 2;
    }
    d->length = length;
    d->SetLayout();
}

SpectrumBuffer::~SpectrumBuffer() = default;
SpectrumBuffer::SpectrumBuffer(SpectrumBuffer&& other) noexcept = default;
SpectrumBuffer& SpectrumBuffer::operator=(SpectrumBuffer&& other) noexcept = default;

qint64 SpectrumBuffer::Length() const
{
    return d->length;
}

double* SpectrumBuffer::Samples()
{
    return d->data.get();
}

const double* SpectrumBuffer::Samples() const
{
    return d->data.get();
}

void SpectrumBuffer::ZeroFrom(qint64 first, int threads, const ComputationProgress& progress)
{
    double* data = d->data.get();
    const qint64 from = std::max<qint64>(0, first);
    const qint64 count = std::max<qint64>(0, d->length + 2 - from);
    // Fresh memory: a page fault every 512 values, some 10 microseconds, makes a value cost
    // some 8 units (2 MB a piece).
    ParallelForEachPiece(count < (qint64(1) << 20) ? 1 : threads, progress, count, 8,
                         [data, from](qint64 begin, qint64 end) {
                             std::fill(data + from + begin, data + from + end, 0.0);
                         });
}

void SpectrumBuffer::Shrink(qint64 length)
{
    if (length < 1 || length >= d->length)
        return;
    // Shrinking a block in place does not fail in practice; if it did, the larger block is kept.
    void* smaller = std::realloc(d->data.get(), std::size_t(length + 2) * sizeof(double));
    if (smaller) {
        d->data.release();
        d->data.reset(static_cast<double*>(smaller));
        d->capacity = length + 2;
    }
    d->length = length;
    d->SetLayout();
}

void SpectrumBuffer::Forward(bool scaled, int threads, const ComputationProgress& progress)
{
    const qint64 m = d->length;
    if (m % 2 == 0 && !detail::NeedsChirp(m)) {
        d->SetLayout();
        d->layout =
            detail::ForwardHalfInPlace(d->data.get(), m, scaled, threads, detail::SplitTransformFrom, progress);
        return;
    }
    // Odd lengths have no even and odd samples to pair, and lengths with a large prime factor
    // cannot be split: the out-of-place forms.
    std::vector<detail::Complex> half(std::size_t(m / 2 + 1));
    detail::ForwardLowerHalf(d->data.get(), m, m, scaled, half.data(), threads, detail::SplitTransformFrom, progress);
    std::copy(half.cbegin(), half.cend(), Bins());
    d->layout.l1 = m / 2;
    d->layout.l2 = 1;
}

void SpectrumBuffer::Inverse(int threads, const ComputationProgress& progress)
{
    const qint64 m = d->length;
    if (m % 2 == 0 && !detail::NeedsChirp(m)) {
        detail::InverseHalfInPlace(d->data.get(), d->layout, threads, progress);
        return;
    }
    const std::vector<detail::Complex> half(Bins(), Bins() + m / 2 + 1);
    detail::InverseFromLowerHalf(half.data(), m, d->data.get(), threads, detail::SplitTransformFrom, progress);
}

std::complex<double>* SpectrumBuffer::Bins()
{
    return reinterpret_cast<std::complex<double>*>(d->data.get());
}

const std::complex<double>* SpectrumBuffer::Bins() const
{
    return reinterpret_cast<const std::complex<double>*>(d->data.get());
}

qint64 SpectrumBuffer::BinCount() const
{
    return d->length / 2 + 1;
}

qint64 SpectrumBuffer::Position(qint64 k) const
{
    return d->layout.Position(k);
}

qint64 SpectrumBuffer::BinAt(qint64 position) const
{
    return d->layout.Bin(position);
}

} // namespace tremdex
} // namespace quor
} // namespace dorvan
