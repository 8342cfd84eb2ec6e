/*
 * Derives amplitude, power and complex spectra from real samples, and a power spectral density
 * from a spectrum calculated beforehand. The transform lengths differ: CalculateComplex keeps the
 * sample count, CalculateAmplitude2 takes a power of two, and FFT uses the padded length of
 * FFTSpectrumCalculator. The same bin index can therefore mean a different frequency from one
 * method to another. CalculatePSD makes no transform itself and relies on the caller for a
 * matching spectrum and window.
 */
#include <Tremdex/PSDSpectrumCalculator.h>

#include <Tremdex/FFTSpectrumCalculator.h>
#include <Tremdex/ParallelWork.h>

#include "RealDft.h"
#include "VectorLimits.h"

#include <Utils/DorvanAssert.h>

#include <algorithm>

namespace dorvan {
namespace quor {
namespace tremdex {

using kel::utils::DorvanAssert;
using detail::Complex;

PSDSpectrumCalculator::PSDSpectrumCalculator() = default;
PSDSpectrumCalculator::~PSDSpectrumCalculator() = default;

QVector<double> PSDSpectrumCalculator::CalculateAmplitude(const QVector<double>& samples, double samplingFrequency,
                                                          double& frequencyResolution,
                                                          QVector<double>& frequencies) const
{
    if (!DorvanAssert(detail::AmplitudeSpectrumFits(samples.size()),
                      QStringLiteral("PSDSpectrumCalculator::CalculateAmplitude"),
                      detail::TooLongText<double>(samples.size(), "amplitude spectrum",
                                                  detail::AmplitudeLength(samples.size())))) {
        // Cleared along with the empty result, so no frequencies of an earlier call remain.
        frequencies.clear();
        frequencyResolution = 0.0;
        return {};
    }
    return detail::AmplitudeSpectrum(samples, samplingFrequency, frequencyResolution, frequencies, false,
                                     WorkerThreadCount(), kel::utils::ComputationProgress());
}

// Returns squared magnitudes without taking a root: a bin of 3 + 4i gives 25. Resolution and bin
// count follow the transform length p, not the sample count, so p = 1024 gives 513 bins spaced
// samplingFrequency / 1024 apart.
QVector<double> PSDSpectrumCalculator::CalculateAmplitude2(const QVector<double>& samples, double samplingFrequency,
                                                           double& frequencyResolution,
                                                           QVector<double>& frequencies,
                                                           QVector<double>& /*window*/) const
{
    const qint64 p = detail::NextPowerOfTwo(samples.size());
    // Checked on the complex half, the largest vector here; the two vectors of doubles have as
    // many entries of half the size and so fit as well.
    if (!DorvanAssert(detail::FitsInVector<Complex>(p / 2 + 1), QStringLiteral("PSDSpectrumCalculator::CalculateAmplitude2"),
                      detail::TooLongText<Complex>(samples.size(), "half spectrum", p / 2 + 1))) {
        frequencies.clear();
        frequencyResolution = 0.0;
        return {};
    }
    QVector<Complex> half(int(p / 2 + 1));
    detail::ForwardLowerHalf(samples.constData(), samples.size(), p, false, half.data(), WorkerThreadCount(),
                             detail::SplitTransformFrom, kel::utils::ComputationProgress());

    frequencyResolution = samplingFrequency / p;
    QVector<double> power(int(p / 2 + 1));
    frequencies.resize(int(p / 2 + 1));
    for (int k = 0; k <= p / 2; ++k) {
        power[k] = half[k].real() * half[k].real() + half[k].imag() * half[k].imag();
        frequencies[k] = k * frequencyResolution;
    }
    return power;
}

// The length is not padded, so bin k lies exactly at k / n of the sampling frequency. The price is
// a slower transform when n has large prime factors.
QVector<std::complex<double>> PSDSpectrumCalculator::CalculateComplex(const QVector<double>& samples) const
{
    const int n = samples.size();
    if (n == 0)
        return {};
    if (!DorvanAssert(detail::FitsInVector<Complex>(n), QStringLiteral("PSDSpectrumCalculator::CalculateComplex"),
                      detail::TooLongText<Complex>(n, "transform", n)))
        return {};

    // The lower half in the result itself; the upper half of a real signal's spectrum mirrors
    // it: X_(N-k) = conj(X_k).
    QVector<Complex> result(n);
    detail::ForwardLowerHalf(samples.constData(), n, n, false, result.data(), WorkerThreadCount(), detail::SplitTransformFrom,
                             kel::utils::ComputationProgress());
    // With n = 5, bins 3 and 4 come from 2 and 1. With n = 8, bins 5 to 7 come from 3 to 1, and
    // bin 4 is its own mirror.
    for (int k = n / 2 + 1; k < n; ++k)
        result[k] = std::conj(result[n - k]);
    return result;
}

// Expects magnitudes, not powers, since the values are squared here. The spectrum is taken by
// value, so psd may be the caller's own spectrum vector; window is read after frequencies has been
// filled, so those two must be different vectors.
void PSDSpectrumCalculator::CalculatePSD(QVector<double> spectrum, const QVector<double>& window,
                                         double samplingFrequency, double& frequencyResolution,
                                         QVector<double>& frequencies, QVector<double>& psd) const
{
    // An empty window or a zero sampling frequency would lead to a division by zero below.
    if (spectrum.isEmpty() || window.isEmpty() || samplingFrequency <= 0.0) {
        psd.clear();
        frequencies.clear();
        frequencyResolution = 0.0;
        return;
    }

    // Bin spacing comes from the window length, so the window must be as long as the transform
    // that made the spectrum; a padded transform would get wrong frequencies.
    frequencyResolution = samplingFrequency / window.size();
    frequencies.resize(spectrum.size());
    for (int i = 0; i < spectrum.size(); ++i)
        frequencies[i] = i * frequencyResolution;

    double energy = 0.0;
    for (double w : window)
        energy += w * w;
    psd.resize(spectrum.size());
    // Dividing by the window's energy cancels its scale: doubling the window doubles a windowed
    // spectrum, and both square and energy grow fourfold. A value of 2 with a window of four ones
    // at 8 Hz gives 2 * 4 / (8 * 4) = 0.25.
    for (int i = 0; i < spectrum.size(); ++i)
        psd[i] = 2.0 * spectrum[i] * spectrum[i] / (samplingFrequency * energy);
}

QVector<std::complex<double>> PSDSpectrumCalculator::FFT(const QVector<double>& samples, double samplingFrequency,
                                                         double& frequencyResolution,
                                                         QVector<double>& frequencies) const
{
    // Pads the samples, so the result can have more bins than CalculateComplex gives for the same
    // input.
    return FFTSpectrumCalculator().FFT(samples, samplingFrequency, frequencyResolution, frequencies);
}

QVector<double> PSDSpectrumCalculator::IFFT(const QVector<std::complex<double>>& spectrum) const
{
    return FFTSpectrumCalculator().IFFT(spectrum);
}

} // namespace tremdex
} // namespace quor
} // namespace dorvan
