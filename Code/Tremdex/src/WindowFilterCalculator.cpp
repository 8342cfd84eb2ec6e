#include <Tremdex/WindowFilterCalculator.h>

#include "VectorLimits.h"
#include "WindowFilterCalculatorImpl.h"

#include <Utils/DorvanAssert.h>

#include <algorithm>
#include <cmath>

namespace dorvan {
namespace quor {
namespace tremdex {

using kel::utils::DorvanAssert;

namespace {

// A window as a sum of cosines: w(x) = a0 - a1 cos x + a2 cos 2x - a3 cos 3x + a4 cos 4x.
struct CosineSum
{
    double a[5];
    int terms;
};

// Coefficients of the periodic windows. Hamming's 25/46 and 21/46 place its first zero on
// the third side lobe; exact Blackman's are 7938/18608, 9240/18608 and 1430/18608.
const CosineSum* PeriodicCoefficients(WindowFilterCalculator::FilterWindowType type)
{
    static const CosineSum hanning = {{0.5, 0.5}, 2};
    static const CosineSum hamming = {{0.5434782608695652, 0.4565217391304348}, 2};
    static const CosineSum blackman = {{0.42, 0.5, 0.08}, 3};
    static const CosineSum exactBlackman = {{0.4265907136715391, 0.4965606190885641, 0.07684866723989682}, 3};
    static const CosineSum blackmanHarris = {{0.35875, 0.48829, 0.14128, 0.01168}, 4};
    static const CosineSum flatTop = {{0.21557895, 0.41663158, 0.277263158, 0.083578947, 0.006947368}, 5};
    switch (type) {
    case WindowFilterCalculator::HANNING: return &hanning;
    case WindowFilterCalculator::HAMMING: return &hamming;
    case WindowFilterCalculator::BLACKMAN: return &blackman;
    case WindowFilterCalculator::EXACT_BLACKMAN: return &exactBlackman;
    case WindowFilterCalculator::BLACKMAN_HARRIS: return &blackmanHarris;
    case WindowFilterCalculator::FLAT_TOP: return &flatTop;
    default: return nullptr;
    }
}

// The symmetric forms: the classic 0.54/0.46 Hamming, the others as the periodic ones.
const CosineSum* SymmetricCoefficients(WindowFilterCalculator::FilterWindowType type)
{
    static const CosineSum hamming = {{0.54, 0.46}, 2};
    if (type == WindowFilterCalculator::HAMMING)
        return &hamming;
    return PeriodicCoefficients(type);
}

// w(2 pi i / period) for i = 0 .. count - 1. The window is even about period / 2, so the
// upper part mirrors the lower one exactly; cos(m x) comes from cos x by the Chebyshev
// recurrence, so a long window costs one cosine per two samples.
QVector<double> CosineWindow(const CosineSum& c, int count, int period)
{
    QVector<double> w(count);
    const double step = 2.0 * M_PI / period;
    const int computed = std::min(count, period / 2 + 1);
    for (int i = 0; i < computed; ++i) {
        const double c1 = std::cos(step * i);
        double before = 1.0; // cos((m - 2) x)
        double last = c1;    // cos((m - 1) x)
        double value = c.a[0] - c.a[1] * c1;
        for (int m = 2; m < c.terms; ++m) {
            const double cosMx = 2.0 * c1 * last - before;
            before = last;
            last = cosMx;
            value += (m % 2 == 0 ? c.a[m] : -c.a[m]) * cosMx;
        }
        w[i] = value;
    }
    for (int i = computed; i < count; ++i)
        w[i] = w[period - i];
    return w;
}

} // namespace

WindowFilterCalculator::WindowFilterCalculator(FilterWindowType type)
    : d(new WindowFilterCalculatorImpl)
{
    d->type = type;
}

WindowFilterCalculator::~WindowFilterCalculator() = default;

QVector<double> WindowFilterCalculator::Calculate(const QVector<double>& samples, FilterWindowType type) const
{
    if (type == NO_WINDOW)
        type = d->type;
    const CosineSum* coefficients = PeriodicCoefficients(type);
    const int n = samples.size();
    if (!coefficients || n <= 1)
        return samples;

    // The window is built in the result and then applied to the samples in place.
    QVector<double> result;
    if (type == HANNING) {
        // sin^2(pi i / N) equals 0.5 - 0.5 cos(2 pi i / N) and is exactly 0 at i = 0.
        result.resize(n);
        for (int i = 0; i <= n / 2; ++i) {
            const double s = std::sin(M_PI * i / n);
            result[i] = s * s;
        }
        for (int i = n / 2 + 1; i < n; ++i)
            result[i] = result[n - i];
    } else {
        result = CosineWindow(*coefficients, n, n);
    }

    // Divide by the coherent gain, the window's mean, so a sinusoid keeps its amplitude.
    double sum = 0.0;
    for (double v : qAsConst(result))
        sum += v;
    const double gain = sum / n;

    double* w = result.data();
    for (int i = 0; i < n; ++i)
        w[i] = samples[i] * w[i] / gain;
    return result;
}

QVector<QVector<double>> WindowFilterCalculator::Calculate(const QVector<QVector<double>>& channels,
                                                           FilterWindowType type) const
{
    QVector<QVector<double>> result;
    result.reserve(channels.size());
    for (const QVector<double>& channel : channels)
        result.append(Calculate(channel, type));
    return result;
}

QVector<double> WindowFilterCalculator::CalculateWindow(int count, FilterWindowType type) const
{
    if (count <= 0)
        return {};
    if (!DorvanAssert(detail::FitsInVector<double>(count), QStringLiteral("WindowFilterCalculator::CalculateWindow"),
                      detail::TooLongText<double>(count, "window", count)))
        return {};
    const CosineSum* coefficients = SymmetricCoefficients(type);
    // One sample: the symmetric formula would divide by N - 1 = 0.
    if (!coefficients || count == 1)
        return QVector<double>(count, 1.0);
    return CosineWindow(*coefficients, count, count - 1);
}

QVector<double> WindowFilterCalculator::ApplyWindow(const QVector<double>& samples, FilterWindowType type)
{
    d->window = CalculateWindow(samples.size(), type);
    QVector<double> result(samples.size());
    for (int i = 0; i < samples.size(); ++i)
        result[i] = samples[i] * d->window[i];
    return result;
}

const QVector<double>& WindowFilterCalculator::GetWindow() const
{
    return d->window;
}

void WindowFilterCalculator::SetWindowType(FilterWindowType type)
{
    d->type = type;
}

QString WindowFilterCalculator::GetWindowTypeName(FilterWindowType type)
{
    switch (type) {
    case HANNING: return QStringLiteral("Hanning");
    case HAMMING: return QStringLiteral("Hamming");
    case BLACKMAN: return QStringLiteral("Blackman");
    case EXACT_BLACKMAN: return QStringLiteral("Exact Blackman");
    case BLACKMAN_HARRIS: return QStringLiteral("Blackman-Harris");
    case FLAT_TOP: return QStringLiteral("Flattop");
    default: return QString();
    }
}

} // namespace tremdex
} // namespace quor
} // namespace dorvan
