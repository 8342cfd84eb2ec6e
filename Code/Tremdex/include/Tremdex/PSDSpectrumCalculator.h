#pragma once

#include <Tremdex/TremdexExport.h>

#include <QVector>

#include <complex>

namespace dorvan {
namespace quor {
namespace tremdex {

// Building blocks of power spectral densities. Keeps no state.
class TREMDEX_EXPORT PSDSpectrumCalculator
{
public:
    PSDSpectrumCalculator();
    ~PSDSpectrumCalculator();

    // Peak amplitude spectrum: as FFTSpectrumCalculator::CalculateAmplitude, but amplitude
    // k is 2|X_k|/P, the peak value of a sinusoid in bin k.
    QVector<double> CalculateAmplitude(const QVector<double>& samples, double samplingFrequency,
                                       double& frequencyResolution, QVector<double>& frequencies) const;

    // Power spectrum |X_k|^2, unnormalised, of the samples zero-padded to P, the next power
    // of two (1 for fewer than two samples), for k = 0 .. P/2; `frequencies` receives k*fs/P
    // and `frequencyResolution` fs/P. `window` is neither read nor written.
    QVector<double> CalculateAmplitude2(const QVector<double>& samples, double samplingFrequency,
                                        double& frequencyResolution, QVector<double>& frequencies,
                                        QVector<double>& window) const;

    // The unnormalised transform X_k = sum_j x_j e^(-2 pi i j k / N) of exactly the given N
    // samples, all N bins.
    QVector<std::complex<double>> CalculateComplex(const QVector<double>& samples) const;

    // One-sided density from a spectrum of magnitudes taken through `window`:
    // psd_i = 2 spectrum_i^2 / (fs * sum w^2), frequency i * fs / window size. An empty
    // spectrum or window, or fs <= 0, clears `frequencies` and `psd` and sets the resolution
    // to 0.
    void CalculatePSD(QVector<double> spectrum, const QVector<double>& window, double samplingFrequency,
                      double& frequencyResolution, QVector<double>& frequencies, QVector<double>& psd) const;

    // As FFTSpectrumCalculator::FFT and IFFT.
    QVector<std::complex<double>> FFT(const QVector<double>& samples, double samplingFrequency,
                                      double& frequencyResolution, QVector<double>& frequencies) const;
    QVector<double> IFFT(const QVector<std::complex<double>>& spectrum) const;
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
