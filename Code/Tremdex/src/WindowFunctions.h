#pragma once

#include <Tremdex/WindowFilterCalculator.h>

#include <QtGlobal>

namespace dorvan {
namespace quor {
namespace tremdex {
namespace detail {

// A window as a sum of cosines: w(x) = a0 - a1 cos x + a2 cos 2x - a3 cos 3x + a4 cos 4x.
struct CosineSum
{
    double a[5];
    int terms;
};

// Coefficients of the periodic windows; null for a type that names no window. Hamming's
// 25/46 and 21/46 place its first zero on the third side lobe; exact Blackman's are
// 7938/18608, 9240/18608 and 1430/18608.
const CosineSum* PeriodicCoefficients(WindowFilterCalculator::FilterWindowType type);
// The symmetric forms: the classic 0.54/0.46 Hamming, the others as the periodic ones.
const CosineSum* SymmetricCoefficients(WindowFilterCalculator::FilterWindowType type);

// w(2 pi i / period); cos(m x) comes from cos x by the Chebyshev recurrence, so a window costs
// one cosine per sample.
double CosineValue(const CosineSum& c, qint64 i, qint64 period);

// Value i (0 <= i <= n/2) of the periodic window of `type` over n samples, before
// normalisation; the window is even, value n - i equals value i. Hanning is sin^2(pi i / n),
// which equals 0.5 - 0.5 cos(2 pi i / n) and is exactly 0 at i = 0.
double PeriodicValue(WindowFilterCalculator::FilterWindowType type, const CosineSum& c, qint64 i, qint64 n);

// The symmetric window of `type` over n >= 1 samples into window[0 .. n), as
// WindowFilterCalculator::CalculateWindow gives it (the same values, bit for bit), its values
// shared among `threads`: w(2 pi i / (n - 1)) of the symmetric coefficients for i up to
// (n - 1) / 2, the mirror image above; all 1 for a type that names no window and for n = 1.
void SymmetricWindow(WindowFilterCalculator::FilterWindowType type, qint64 n, double* window, int threads);

// The values of ApplyPeriodicWindowInPlace kept for several signals of one length: the
// periodic window of `type` over n > 1 samples into window[0 .. n), shared among `threads`,
// and, returned, its mean, summed block by block as ApplyPeriodicWindowInPlace sums it. For a
// type that names no window nothing is written and 0 is returned.
double PeriodicWindow(WindowFilterCalculator::FilterWindowType type, qint64 n, double* window, int threads);

// samples[i] * window[i] / gain for i < n, in place, shared among `threads`: with the window
// and gain of PeriodicWindow, ApplyPeriodicWindowInPlace to the bit.
void ApplyWindowInPlace(double* samples, const double* window, double gain, qint64 n, int threads);

// WindowFilterCalculator::Calculate on n samples in place: each sample times the periodic
// window divided by its mean. The window's sum is taken block by block (SumBlockLength), so
// for windows longer than a block the mean may differ from WindowFilterCalculator's in its
// last bit, whatever the number of threads. A type that names no window, or n <= 1, leaves
// the samples as they are.
void ApplyPeriodicWindowInPlace(double* samples, qint64 n, WindowFilterCalculator::FilterWindowType type,
                                int threads);

} // namespace detail
} // namespace tremdex
} // namespace quor
} // namespace dorvan
