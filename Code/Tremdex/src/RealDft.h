#pragma once

#include <QVector>

#include <complex>

namespace dorvan {
namespace quor {
namespace tremdex {
namespace detail {

// Shared by the spectrum calculators. Every transform here runs on OpenCV's real-input
// path: a real signal's spectrum is conjugate-symmetric, so computing only its lower half
// takes half the time and half the memory of a complex transform of the same length.

// The smallest power of two not below n; 1 for n <= 1.
int NextPowerOfTwo(int n);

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

// Amplitude spectrum of the samples zero-padded to P, the next power of two: all P values,
// amplitude k = sqrt(2)|X_k|/P with `rms` (the RMS value of a sinusoid in bin k), 2|X_k|/P
// (its peak value) without. `frequencies` receives k*fs/P for k = 0 .. P/2. An empty input
// gives empty results and a resolution of 0.
QVector<double> AmplitudeSpectrum(const QVector<double>& samples, double samplingFrequency,
                                  double& frequencyResolution, QVector<double>& frequencies, bool rms);

} // namespace detail
} // namespace tremdex
} // namespace quor
} // namespace dorvan
