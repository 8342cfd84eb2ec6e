#include <Tremdex/FFTSpectrumCalculator.h>

#include "RealDft.h"

#include <opencv2/core.hpp>

namespace dorvan {
namespace quor {
namespace tremdex {

FFTSpectrumCalculator::FFTSpectrumCalculator() = default;
FFTSpectrumCalculator::~FFTSpectrumCalculator() = default;

QVector<double> FFTSpectrumCalculator::CalculateAmplitude(const QVector<double>& samples, double samplingFrequency,
                                                          double& frequencyResolution,
                                                          QVector<double>& frequencies) const
{
    return detail::AmplitudeSpectrum(samples, samplingFrequency, frequencyResolution, frequencies, true);
}

QVector<std::complex<double>> FFTSpectrumCalculator::FFT(const QVector<double>& samples, double samplingFrequency,
                                                         double& frequencyResolution,
                                                         QVector<double>& frequencies) const
{
    frequencies.clear();
    frequencyResolution = 0.0;
    const int n = samples.size();
    if (n == 0)
        return {};

    // Pad to cv::getOptimalDFTSize: cv::dft is slow on lengths with large prime factors.
    const int m = cv::getOptimalDFTSize(n);
    QVector<double> padded;
    const double* input = samples.constData();
    if (m != n) {
        padded.resize(m);
        std::copy(samples.cbegin(), samples.cend(), padded.begin());
        input = padded.constData();
    }

    // std::complex<double> is laid out as two doubles, as OpenCV's CV_64FC2, so the
    // transform writes straight into the result.
    QVector<std::complex<double>> result(m);
    const cv::Mat source(1, m, CV_64F, const_cast<double*>(input));
    cv::Mat target(1, m, CV_64FC2, result.data());
    cv::dft(source, target, cv::DFT_SCALE | cv::DFT_COMPLEX_OUTPUT);

    frequencyResolution = samplingFrequency / m;
    frequencies.resize(m / 2 + 1);
    for (int k = 0; k <= m / 2; ++k)
        frequencies[k] = k * frequencyResolution;
    return result;
}

QVector<double> FFTSpectrumCalculator::IFFT(const QVector<std::complex<double>>& spectrum) const
{
    const int n = spectrum.size();
    if (n == 0)
        return {};
    QVector<double> result(n);
    const cv::Mat source(1, n, CV_64FC2, const_cast<std::complex<double>*>(spectrum.constData()));
    cv::Mat target(1, n, CV_64F, result.data());
    cv::dft(source, target, cv::DFT_INVERSE | cv::DFT_REAL_OUTPUT);
    return result;
}

} // namespace tremdex
} // namespace quor
} // namespace dorvan
