/*
 * Turns real sample series into spectra and back, adding length checks, bin frequencies and the
 * mirrored upper half around the transforms in detail. A length is checked before its result is
 * allocated, and a failed check gives an empty result. The forward calls hand back resolution,
 * frequencies or padded length through reference parameters. FFTLowerHalf and IFFTFromLowerHalf
 * form a pair: the padded length from the first must go into the second, because the bin count
 * alone does not tell it. Lengths 8 and 9 both have 5 lower bins.
 */
#include <Tremdex/FFTSpectrumCalculator.h>

#include "RealDft.h"
#include "VectorLimits.h"

#include <Tremdex/ParallelWork.h>

#include <Utils/DorvanAssert.h>

#include <utility>

namespace dorvan {
namespace quor {
namespace tremdex {

using kel::utils::DorvanAssert;
using detail::Complex;

namespace {

// Fills bins 0 to m / 2, spaced samplingFrequency / m apart. With m = 8 at 1000 Hz the resolution
// is 125 Hz and the 5 entries run from 0 to 500 Hz. m must be positive, which FFT ensures by
// returning early on empty input.
void FillFrequencies(qint64 m, double samplingFrequency, double& frequencyResolution, QVector<double>& frequencies)
{
    frequencyResolution = samplingFrequency / m;
    frequencies.resize(int(m / 2 + 1));
    for (int k = 0; k <= m / 2; ++k)
        frequencies[k] = k * frequencyResolution;
}

} // namespace

FFTSpectrumCalculator::FFTSpectrumCalculator() = default;
FFTSpectrumCalculator::~FFTSpectrumCalculator() = default;

qint64 FFTSpectrumCalculator::PaddedLength(qint64 samples)
{
    return detail::TransformLength(samples);
}

QVector<double> FFTSpectrumCalculator::CalculateAmplitude(const QVector<double>& samples, double samplingFrequency,
                                                          double& frequencyResolution,
                                                          QVector<double>& frequencies) const
{
    return CalculateAmplitude(samples, samplingFrequency, frequencyResolution, frequencies, ComputationProgress());
}

QVector<double> FFTSpectrumCalculator::CalculateAmplitude(const QVector<double>& samples, double samplingFrequency,
                                                          double& frequencyResolution,
                                                          QVector<double>& frequencies,
                                                          const ComputationProgress& progress) const
{
    if (!DorvanAssert(detail::AmplitudeSpectrumFits(samples.size()),
                      QStringLiteral("FFTSpectrumCalculator::CalculateAmplitude"),
                      detail::TooLongText<double>(samples.size(), "amplitude spectrum",
                                                  detail::AmplitudeLength(samples.size())))) {
        // The outputs are reset too, so the caller cannot pair the empty result with frequencies
        // left from an earlier call.
        frequencies.clear();
        frequencyResolution = 0.0;
        return {};
    }
    return detail::AmplitudeSpectrum(samples, samplingFrequency, frequencyResolution, frequencies, true,
                                     WorkerThreadCount(), progress);
}

QVector<std::complex<double>> FFTSpectrumCalculator::FFT(const QVector<double>& samples, double samplingFrequency,
                                                         double& frequencyResolution,
                                                         QVector<double>& frequencies) const
{
    // Reset ahead of both early returns, so empty or too long input leaves no old frequencies
    // behind.
    frequencies.clear();
    frequencyResolution = 0.0;
    const int n = samples.size();
    if (n == 0)
        return {};

    // Padded to cv::getOptimalDFTSize: transforms are slow on lengths with large prime factors.
    const qint64 m = detail::TransformLength(n);
    // Must come before the cast of m to int below, which relies on the length having been
    // accepted.
    if (!DorvanAssert(detail::TransformFits(n), QStringLiteral("FFTSpectrumCalculator::FFT"),
                      detail::TooLongText<Complex>(n, "transform", m)))
        return {};

    // The lower half is computed in the result itself; the upper half mirrors it.
    QVector<Complex> result(static_cast<int>(m));
    Complex* bins = result.data();
    detail::ForwardLowerHalf(samples.constData(), n, m, true, bins, WorkerThreadCount(), detail::SplitTransformFrom,
                             ComputationProgress());
    // For real samples X_(m-k) = conj(X_k). With m = 8, bins 5, 6 and 7 are copied from 3, 2 and
    // 1; bins 0 and 4 are their own mirrors and are left alone.
    for (qint64 k = m / 2 + 1; k < m; ++k)
        bins[k] = std::conj(bins[m - k]);

    // The frequencies cover the lower half only: for m = 8 the result has 8 bins but there are 5
    // frequencies, so the two must not be walked with one index to the end of the result.
    FillFrequencies(m, samplingFrequency, frequencyResolution, frequencies);
    return result;
}

// Gives one sample per bin. A spectrum from FFT has the padded length, so its padding comes back
// as well and the caller has to cut the result to the original sample count.
QVector<double> FFTSpectrumCalculator::IFFT(const QVector<std::complex<double>>& spectrum) const
{
    const int n = spectrum.size();
    if (n == 0)
        return {};
    // Needs no length check: n complex bins already fit in a vector, and a double is half their
    // size.
    QVector<double> result(n); // never larger than the spectrum
    detail::InverseFromLowerHalf(spectrum.constData(), n, result.data(), WorkerThreadCount(), detail::SplitTransformFrom,
                                 ComputationProgress());
    return result;
}

QVector<std::complex<double>> FFTSpectrumCalculator::FFTLowerHalf(QVector<double> samples,
                                                                  double samplingFrequency,
                                                                  double& frequencyResolution,
                                                                  int& paddedLength,
                                                                  const ComputationProgress& progress) const
{
    // Both outputs stay 0 unless a transform is made, so paddedLength 0 tells the caller that the
    // input was empty or refused.
    frequencyResolution = 0.0;
    paddedLength = 0;
    const int n = samples.size();
    if (n == 0)
        return {};
    const qint64 m = detail::TransformLength(n);
    if (!DorvanAssert(detail::LowerHalfFits(n),
                      QStringLiteral("FFTSpectrumCalculator::FFTLowerHalf"),
                      detail::TooLongText<Complex>(n, "half spectrum", m / 2 + 1)))
        return {};

    QVector<Complex> half =
        detail::LowerHalf(std::move(samples), m, true, WorkerThreadCount(), detail::SplitTransformFrom, progress);
    paddedLength = int(m);
    frequencyResolution = samplingFrequency / m;
    return half;
}

QVector<double> FFTSpectrumCalculator::IFFTFromLowerHalf(QVector<std::complex<double>> lowerHalf,
                                                         int paddedLength, const ComputationProgress& progress) const
{
    // The empty half and paddedLength 0 that FFTLowerHalf gives for empty or refused input pass
    // through quietly as an empty result.
    if (paddedLength <= 0 && lowerHalf.isEmpty())
        return {};
    // Too few bins would be read past their end. 5 bins serve a length of 8 or 9, but 10 needs 6;
    // surplus bins are accepted.
    if (!DorvanAssert(paddedLength > 0 && lowerHalf.size() >= paddedLength / 2 + 1,
                      QStringLiteral("FFTSpectrumCalculator::IFFTFromLowerHalf"),
                      QStringLiteral("%1 bins do not hold the lower half of a spectrum of %2 bins")
                          .arg(lowerHalf.size())
                          .arg(paddedLength)))
        return {};
    if (!DorvanAssert(detail::FitsInVector<double>(paddedLength), QStringLiteral("FFTSpectrumCalculator::IFFTFromLowerHalf"),
                      detail::TooLongText<double>(paddedLength, "inverse transform", paddedLength)))
        return {};
    return detail::FromLowerHalf(std::move(lowerHalf), paddedLength, WorkerThreadCount(), detail::SplitTransformFrom,
                                 progress);
}

} // namespace tremdex
} // namespace quor
} // namespace dorvan
