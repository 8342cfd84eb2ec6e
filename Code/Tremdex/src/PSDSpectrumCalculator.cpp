#include <Tremdex/PSDSpectrumCalculator.h>

#include <Tremdex/FFTSpectrumCalculator.h>

#include "RealDft.h"

#include <algorithm>

namespace dorvan {
namespace quor {
namespace tremdex {

PSDSpectrumCalculator::PSDSpectrumCalculator() = default;
PSDSpectrumCalculator::~PSDSpectrumCalculator() = default;

QVector<double> PSDSpectrumCalculator::CalculateAmplitude(const QVector<double>& samples, double samplingFrequency,
                                                          double& frequencyResolution,
                                                          QVector<double>& frequencies) const
{
    return detail::AmplitudeSpectrum(samples, samplingFrequency, frequencyResolution, frequencies, false);
}

QVector<double> PSDSpectrumCalculator::CalculateAmplitude2(const QVector<double>& samples, double samplingFrequency,
                                                           double& frequencyResolution,
                                                           QVector<double>& frequencies,
                                                           QVector<double>& /*window*/) const
{
    const int p = detail::NextPowerOfTwo(samples.size());
    QVector<double> packed(p);
    std::copy(samples.cbegin(), samples.cend(), packed.begin());
    detail::ForwardRealInPlace(packed.data(), p);

    frequencyResolution = samplingFrequency / p;
    QVector<double> power(p / 2 + 1);
    frequencies.resize(p / 2 + 1);
    for (int k = 0; k <= p / 2; ++k) {
        power[k] = detail::PackedPower(packed.constData(), p, k);
        frequencies[k] = k * frequencyResolution;
    }
    return power;
}

QVector<std::complex<double>> PSDSpectrumCalculator::CalculateComplex(const QVector<double>& samples) const
{
    const int n = samples.size();
    if (n == 0)
        return {};
    QVector<double> packed(samples);
    detail::ForwardRealInPlace(packed.data(), n);

    // The upper half of a real signal's spectrum mirrors the lower one: X_(N-k) = conj(X_k).
    QVector<std::complex<double>> result(n);
    for (int k = 0; k <= n / 2; ++k)
        result[k] = detail::PackedBin(packed.constData(), n, k);
    for (int k = n / 2 + 1; k < n; ++k)
        result[k] = std::conj(result[n - k]);
    return result;
}

void PSDSpectrumCalculator::CalculatePSD(QVector<double> spectrum, const QVector<double>& window,
                                         double samplingFrequency, double& frequencyResolution,
                                         QVector<double>& frequencies, QVector<double>& psd) const
{
    if (spectrum.isEmpty() || window.isEmpty() || samplingFrequency <= 0.0) {
        psd.clear();
        frequencies.clear();
        frequencyResolution = 0.0;
        return;
    }

    frequencyResolution = samplingFrequency / window.size();
    frequencies.resize(spectrum.size());
    for (int i = 0; i < spectrum.size(); ++i)
        frequencies[i] = i * frequencyResolution;

    double energy = 0.0;
    for (double w : window)
        energy += w * w;
    psd.resize(spectrum.size());
    for (int i = 0; i < spectrum.size(); ++i)
        psd[i] = 2.0 * spectrum[i] * spectrum[i] / (samplingFrequency * energy);
}

QVector<std::complex<double>> PSDSpectrumCalculator::FFT(const QVector<double>& samples, double samplingFrequency,
                                                         double& frequencyResolution,
                                                         QVector<double>& frequencies) const
{
    return FFTSpectrumCalculator().FFT(samples, samplingFrequency, frequencyResolution, frequencies);
}

QVector<double> PSDSpectrumCalculator::IFFT(const QVector<std::complex<double>>& spectrum) const
{
    return FFTSpectrumCalculator().IFFT(spectrum);
}

} // namespace tremdex
} // namespace quor
} // namespace dorvan
