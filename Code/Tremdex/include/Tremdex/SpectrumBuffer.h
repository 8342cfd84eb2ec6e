#pragma once

#include <Tremdex/ParallelWork.h>
#include <Tremdex/TremdexExport.h>

#include <QtGlobal>

#include <complex>
#include <memory>

namespace dorvan {
namespace quor {
namespace tremdex {

class SpectrumBufferImpl;

// A real signal of `Length()` samples and, after Forward, bins 0 .. Length()/2 of its
// transform, in one buffer of Length() + 2 doubles: a full-shift analysis transforms its
// samples where they lie and needs no second buffer of their size. The buffer is no Qt
// container, so it may exceed Qt 5's largest vector (8 hours at 5 kHz padded to a power of
// two is 2^28 samples).
//
// The bins are not in frequency order: bin k lies at Bins()[Position(k)], and BinAt(p) is the
// bin at position p. Long transforms are split in columns and rows; `threads` share them.
class TREMDEX_EXPORT SpectrumBuffer
{
public:
    // Room for `length` samples (at least 1) with unspecified values: the caller writes all of
    // them, zero padding included. Throws std::bad_alloc when the memory is not there.
    explicit SpectrumBuffer(qint64 length);
    ~SpectrumBuffer();
    SpectrumBuffer(SpectrumBuffer&& other) noexcept;
    SpectrumBuffer& operator=(SpectrumBuffer&& other) noexcept;

    // Room for `length` samples (at least 1) as the constructor gives, in the memory already
    // held when it has room (its former contents are left: the caller writes every sample),
    // else in new memory. A long buffer costs far more to touch the first time than to reuse,
    // so a calculation repeated on the same length keeps one buffer. Throws std::bad_alloc,
    // and the buffer then holds nothing (Length() 0) until the next Reset.
    void Reset(qint64 length);

    qint64 Length() const;
    double* Samples();
    const double* Samples() const;
    // Sets the samples from `first` to the end to 0; `threads` share the work (fresh memory
    // is slow to write the first time: a full shift's padding takes some hundred milliseconds
    // on one core). Reports to `progress` and asks every few milliseconds of work.
    void ZeroFrom(qint64 first, int threads, const ComputationProgress& progress);
    // Keeps the first `length` samples (0 < length < Length()) and gives the memory beyond
    // them back: the buffer becomes one of `length` samples, as if made so (the bins of an
    // earlier Forward are lost). Samples() may move.
    void Shrink(qint64 length);

    // The samples become bins 0 .. Length()/2 of their transform X_k = sum_j x_j e^(-2 pi i jk/m),
    // divided by m = Length() when `scaled`. An odd length, or one with a prime factor above
    // 100, takes a second buffer of its size for the while. Reports to `progress` and asks
    // every few milliseconds of work; a cancel leaves the buffer's values unspecified.
    void Forward(bool scaled, int threads, const ComputationProgress& progress);
    // The bins become the m real samples of the unscaled inverse transform of the spectrum
    // whose lower half they are (the imaginary parts of bin 0 and, for even m, bin m/2 are not
    // read), as FFTSpectrumCalculator::IFFTFromLowerHalf. Asks as Forward.
    void Inverse(int threads, const ComputationProgress& progress);

    std::complex<double>* Bins();
    const std::complex<double>* Bins() const;
    qint64 BinCount() const;
    // Where bin k (0 <= k < BinCount()) lies, and which bin lies at a position.
    qint64 Position(qint64 k) const;
    qint64 BinAt(qint64 position) const;

private:
    std::unique_ptr<SpectrumBufferImpl> d;
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
