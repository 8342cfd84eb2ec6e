#pragma once

#include <Tremdex/ParallelWork.h>
#include <Tremdex/TremdexExport.h>

#include <QVector>
#include <QtGlobal>

#include <complex>

namespace dorvan {
namespace quor {
namespace tremdex {

// Spectra of a vector of real samples. Keeps no state: create one wherever a spectrum is
// needed, on any thread.
//
// `FFT` divides by the padded length and `IFFT` does not, so IFFT(FFT(x)) gives back x
// followed by the padding zeros, and a spectrum weighted in between needs no rescaling.
//
// The forms that take a progress report and ask through it every few milliseconds of their
// transform; a cancel throws kel::utils::ComputationStopped.
//
// Qt 5 vectors hold less than 2^31 bytes. An input whose result would not fit (more than
// 2^27 samples for `CalculateAmplitude`, a padded length above about 134 M for `FFT`) is
// refused: the refusal is logged through DorvanAssert and the results are empty, with a
// resolution of 0.
class TREMDEX_EXPORT FFTSpectrumCalculator
{
public:
    FFTSpectrumCalculator();
    ~FFTSpectrumCalculator();

    // M, the length `FFT` and `FFTLowerHalf` pad `samples` samples to (0 for none): the next
    // length with no prime factor above 5.
    static qint64 PaddedLength(qint64 samples);

    // RMS amplitude spectrum: the samples zero-padded to P, the next power of two, and
    // amplitude k = sqrt(2)|X_k|/P (the RMS value of a sinusoid in bin k). Returns all P
    // values, mirrored upper half included; `frequencies` receives k*fs/P for k = 0 .. P/2
    // and `frequencyResolution` fs/P. An empty input gives empty results and resolution 0.
    QVector<double> CalculateAmplitude(const QVector<double>& samples, double samplingFrequency,
                                       double& frequencyResolution, QVector<double>& frequencies) const;
    QVector<double> CalculateAmplitude(const QVector<double>& samples, double samplingFrequency,
                                       double& frequencyResolution, QVector<double>& frequencies,
                                       const kel::utils::ComputationProgress& progress) const;

    // Forward transform scaled by 1/M, M the next length with no prime factor above 5
    // (cv::getOptimalDFTSize); the samples are zero-padded to M. Returns M complex values;
    // `frequencies` receives k*fs/M for k = 0 .. M/2 and `frequencyResolution` fs/M.
    QVector<std::complex<double>> FFT(const QVector<double>& samples, double samplingFrequency,
                                      double& frequencyResolution, QVector<double>& frequencies) const;

    // Unscaled inverse transform with real output, x_j = sum_k X_k e^(+2 pi i j k / n). As
    // cv::dft with DFT_INVERSE | DFT_REAL_OUTPUT, the spectrum is taken as that of a real
    // signal: only bins 0 .. n/2 are read, the upper half is assumed to mirror them.
    QVector<double> IFFT(const QVector<std::complex<double>>& spectrum) const;

    // Bins 0 .. M/2 of `FFT` of the samples, the lower half that `IFFT` reads (the upper half
    // mirrors it), in half the memory: the same values, bit for bit. `paddedLength` receives
    // M and `frequencyResolution` fs/M (0 and 0 for an empty or refused input). Inputs up to
    // twice as long as `FFT` accepts fit. The samples are taken by value and let go once
    // read: a caller that moves its only copy in (std::move) does not hold it beside the
    // result.
    QVector<std::complex<double>> FFTLowerHalf(QVector<double> samples, double samplingFrequency,
                                               double& frequencyResolution, int& paddedLength,
                                               const kel::utils::ComputationProgress& progress) const;

    // `IFFT` of the spectrum of `paddedLength` bins whose bins 0 .. paddedLength/2 are
    // `lowerHalf`: `paddedLength` real values, bit for bit those `IFFT` gives. A lower half
    // with fewer than paddedLength/2 + 1 bins is refused (logged, empty result). Taken by
    // value and let go once read, as the samples of `FFTLowerHalf`.
    QVector<double> IFFTFromLowerHalf(QVector<std::complex<double>> lowerHalf, int paddedLength,
                                      const kel::utils::ComputationProgress& progress) const;
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
