#pragma once

#include "VectorLimits.h"

#include <Utils/ComputationProgress.h>

#include <QVector>

#include <opencv2/core.hpp>

#include <algorithm>
#include <complex>
#include <limits>

namespace dorvan {
namespace quor {
namespace tremdex {
namespace detail {

// Shared by the spectrum calculators. Every transform here runs on OpenCV's real-input
// path: a real signal's spectrum is conjugate-symmetric, so computing only its lower half
// takes half the time and half the memory of a complex transform of the same length.
//
// Long transforms are split into many short ones (see ForwardLowerHalf): one cv::dft of a
// full shift needs about 2.5 times its length in doubles of tables and work space on top of
// its input and output, the split form a few megabytes.
//
// The long forms take the computation's progress: each pass of rows, columns and bins runs
// through the piece loop (Utils/ParallelWork.h), some 2^18 values of work a piece (a few
// milliseconds on one thread), each pass moving the progress on. A cancel throws
// ComputationStopped at the next ask and leaves the output unspecified. The values computed
// are the same, bit for bit, whoever asks.

using Complex = std::complex<double>;

// The smallest power of two not below n; 1 for n <= 1.
inline qint64 NextPowerOfTwo(qint64 n)
{
    qint64 p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

// The lengths the calculators pad n > 0 samples to: a power of two for amplitude spectra and
// densities, cv::getOptimalDFTSize (no prime factor above 5) for FFT.
inline qint64 AmplitudeLength(qint64 n)
{
    return NextPowerOfTwo(n);
}
inline qint64 TransformLength(qint64 n)
{
    // cv::getOptimalDFTSize works on int; no vector holds more than 2^31 samples.
    return n <= 0 ? 0 : cv::getOptimalDFTSize(int(std::min<qint64>(n, std::numeric_limits<int>::max())));
}

// Whether the results for n samples fit in vectors: the amplitude spectrum (P values, worked
// out in P + 2), the full transform (M complex values) and its lower half (M/2 + 1).
inline bool AmplitudeSpectrumFits(qint64 n)
{
    return FitsInVector<double>(AmplitudeLength(n) + 2);
}
inline bool TransformFits(qint64 n)
{
    return FitsInVector<std::complex<double>>(TransformLength(n));
}
inline bool LowerHalfFits(qint64 n)
{
    const qint64 m = TransformLength(n);
    return m >= 0 && FitsInVector<std::complex<double>>(m / 2 + 1);
}

// Replaces n real values by the first half of their unnormalised transform
// X_k = sum_j x_j e^(-2 pi i j k / n), packed as OpenCV's CCS row:
//   Re0, Re1, Im1, Re2, Im2, ..., ending with Re(n/2) when n is even.
void ForwardRealInPlace(double* data, int n);

// The same for `rows` consecutive rows of n values each (one transform plan for all).
void ForwardRealRowsInPlace(double* data, int rows, int n);

// Bin k (0 <= k <= n/2) of a packed half spectrum of length n.
inline std::complex<double> PackedBin(const double* packed, int n, int k)
{
    if (k == 0)
        return {packed[0], 0.0};
    if (2 * k == n)
        return {packed[n - 1], 0.0};
    return {packed[2 * k - 1], packed[2 * k]};
}

// |X_k|^2 of bin k of a packed half spectrum of length n.
inline double PackedPower(const double* packed, int n, int k)
{
    if (k == 0)
        return packed[0] * packed[0];
    if (2 * k == n)
        return packed[n - 1] * packed[n - 1];
    return packed[2 * k - 1] * packed[2 * k - 1] + packed[2 * k] * packed[2 * k];
}

// The largest prime factor of m >= 1 (1 for m = 1).
qint64 LargestPrimeFactor(qint64 m);

// cv::dft is quadratic in a length's prime factors: a length whose largest prime factor is
// above this goes through Bluestein's chirp-z transform (three transforms of a 2-3-5 length
// of at least 2m - 1), in ForwardLowerHalf, InverseFromLowerHalf and the forms built on them.
constexpr qint64 ChirpFromPrimeFactor = 100;
bool NeedsChirp(qint64 m);

// Of those lengths, a prime m whose m - 1 has no prime factor above the threshold (as
// 1 + a 2-3-5-smooth length) goes through Rader's algorithm instead: one real cyclic
// convolution of length m - 1, two real transforms of that length, about a third of the
// chirp-z transform's work. The other lengths that need it stay on the chirp-z transform.
bool TakesRader(qint64 m);

// Transforms of length m with m/2 at least this long are split (ForwardLowerHalf).
constexpr qint64 SplitTransformFrom = qint64(1) << 14;

// The lower half of the transform of x[0 .. n) zero-padded to m (m >= n), divided by m when
// `scaled` (as cv::dft with DFT_SCALE):
//   out[k] = (1/m) sum_j x_j e^(-2 pi i j k / m),  k = 0 .. m/2,
// so `out` holds m/2 + 1 values; out[0] and, for even m, out[m/2] are real. `x` and `out`
// must not overlap.
//
// Short lengths go through one cv::dft (its CCS output unpacked in `out`). A long even length
// m = 2L is computed as the complex transform Z of z_j = x_2j + i x_2j+1 of length L, in
// `out` itself: L = L1 L2 is split into L2 transforms of length L1, a twiddle
// e^(-2 pi i j2 k1 / L) and L1 transforms of length L2 (Bailey's four-step algorithm, each
// group one cv::dft with DFT_ROWS); z is loaded transposed so that Z comes out in order. A
// long odd length is split the same way with real rows, in a work buffer of m doubles, and
// its bins are put in order into `out`. `threads` share the rows, the columns and the
// pairing of the even split; each value is computed as on one thread, bit for bit. The twiddles are sines and cosines computed
// directly, not by a recurrence, so the rounding error grows with log m rather than with m.
void ForwardLowerHalf(const double* x, qint64 n, qint64 m, bool scaled, Complex* out, int threads,
                      qint64 splitFrom, const kel::utils::ComputationProgress& progress);

// The m real values whose spectrum has the lower half `half` (k = 0 .. m/2), unscaled:
//   out[j] = sum_k X_k e^(+2 pi i j k / m), with X_(m-k) = conj(X_k),
// as cv::dft with DFT_INVERSE | DFT_REAL_OUTPUT: the imaginary parts of X_0 and, for even m,
// X_(m/2) are not read. `out` holds m values and must not overlap `half`. Split like
// ForwardLowerHalf.
void InverseFromLowerHalf(const Complex* half, qint64 m, double* out, int threads,
                          qint64 splitFrom, const kel::utils::ComputationProgress& progress);

// ForwardLowerHalf and InverseFromLowerHalf into new vectors. The input is taken by value
// and let go as soon as it has been read, so a caller that moves its only reference in does
// not hold it beside the result (nor, for odd lengths, beside the work buffer).
QVector<Complex> LowerHalf(QVector<double> x, qint64 m, bool scaled, int threads,
                           qint64 splitFrom, const kel::utils::ComputationProgress& progress);
QVector<double> FromLowerHalf(QVector<Complex> half, qint64 m, int threads, qint64 splitFrom,
                              const kel::utils::ComputationProgress& progress);

// ---- Transforms in place ----
//
// A full shift's spectrum weighs as much as its samples; the forms below compute the lower
// half of a real transform of even length m in the buffer that holds the samples (m + 2
// doubles: the m samples, zero-padded by the caller, and room for the one extra bin), so an
// analysis needs no second buffer of that size. Long lengths are split as in
// ForwardLowerHalf, but with the column transforms first: the input is read in its natural
// order and the bins come out transposed, and the inverse takes them so and gives the samples
// back in order, so neither direction moves the data into another order.

// Where bin k of an in-place half spectrum lies: the complex value at index Position(k) of
// the buffer. With L = m/2 = l1 l2, bin k = k2 + l2 k1 (k2 < l2, k1 < l1) is at k2 l1 + k1;
// bin L, the last, is at L. Unsplit lengths have l2 = 1: bin k at k.
struct HalfSpectrumLayout
{
    qint64 m = 0;
    qint64 l1 = 0;
    qint64 l2 = 1;

    qint64 Position(qint64 k) const { return k >= m / 2 ? m / 2 : (k % l2) * l1 + k / l2; }
    // The bin at a position; the inverse of Position.
    qint64 Bin(qint64 position) const { return position >= m / 2 ? m / 2 : position / l1 + l2 * (position % l1); }
};

// Replaces the m real values at `data` (m even, m >= 2; the buffer holds m + 2 doubles) by
// bins 0 .. m/2 of their transform, divided by m when `scaled`, laid out as the result says.
// The column and row transforms and the pairing of the bins are shared among `threads`.
HalfSpectrumLayout ForwardHalfInPlace(double* data, qint64 m, bool scaled, int threads,
                                      qint64 splitFrom, const kel::utils::ComputationProgress& progress);

// The inverse: from bins laid out as `layout` says, the m real values of the unscaled
// inverse transform (as InverseFromLowerHalf) at data[0 .. m).
void InverseHalfInPlace(double* data, const HalfSpectrumLayout& layout, int threads,
                        const kel::utils::ComputationProgress& progress);

// The P amplitudes of AmplitudeSpectrum for a non-empty input.
QVector<double> Amplitudes(const QVector<double>& samples, bool rms, int threads,
                           const kel::utils::ComputationProgress& progress);

// Amplitude spectrum of the samples zero-padded to P, the next power of two: all P values,
// amplitude k = sqrt(2)|X_k|/P with `rms` (the RMS value of a sinusoid in bin k), 2|X_k|/P
// (its peak value) without. `frequencies` receives k*fs/P for k = 0 .. P/2. An empty input
// gives empty results and a resolution of 0; the caller checks that P values fit a vector.
QVector<double> AmplitudeSpectrum(const QVector<double>& samples, double samplingFrequency,
                                  double& frequencyResolution, QVector<double>& frequencies, bool rms,
                                  int threads, const kel::utils::ComputationProgress& progress);

} // namespace detail
} // namespace tremdex
} // namespace quor
} // namespace dorvan
