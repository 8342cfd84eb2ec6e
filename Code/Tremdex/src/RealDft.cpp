#include "RealDft.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>

namespace dorvan {
namespace quor {
namespace tremdex {
namespace detail {

int NextPowerOfTwo(int n)
{
    int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

void ForwardRealInPlace(double* data, int n)
{
    if (n <= 0)
        return;
    // A row, not a column: OpenCV transforms a continuous row without transposing it.
    cv::Mat row(1, n, CV_64F, data);
    cv::dft(row, row, 0);
}

void ForwardRealRowsInPlace(double* data, int rows, int n)
{
    if (rows <= 0 || n <= 0)
        return;
    cv::Mat block(rows, n, CV_64F, data);
    cv::dft(block, block, cv::DFT_ROWS);
}

QVector<double> AmplitudeSpectrum(const QVector<double>& samples, double samplingFrequency,
                                  double& frequencyResolution, QVector<double>& frequencies, bool rms)
{
    frequencies.clear();
    frequencyResolution = 0.0;
    const int n = samples.size();
    if (n == 0)
        return {};

    const int p = NextPowerOfTwo(n);
    QVector<double> result(p); // zero-filled: the padding
    std::copy(samples.cbegin(), samples.cend(), result.begin());
    double* data = result.data();
    ForwardRealInPlace(data, p);

    // Unpack in place: bin k is read from packed slots 2k-1 and 2k, which lie at or after
    // slot k, before slot k is written.
    const double factor = (rms ? std::sqrt(2.0) : 2.0) / p;
    for (int k = 0; k <= p / 2; ++k)
        data[k] = std::sqrt(PackedPower(data, p, k)) * factor;
    for (int k = 1; k < (p + 1) / 2; ++k)
        data[p - k] = data[k];

    frequencyResolution = samplingFrequency / p;
    frequencies.resize(p / 2 + 1);
    for (int k = 0; k <= p / 2; ++k)
        frequencies[k] = k * frequencyResolution;
    return result;
}

} // namespace detail
} // namespace tremdex
} // namespace quor
} // namespace dorvan
