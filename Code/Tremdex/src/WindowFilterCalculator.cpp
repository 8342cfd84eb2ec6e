#include <Tremdex/WindowFilterCalculator.h>

#include "VectorLimits.h"
#include "WindowFilterCalculatorImpl.h"
#include "WindowFunctions.h"

#include <Utils/DorvanAssert.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace dorvan {
namespace quor {
namespace tremdex {

using kel::utils::DorvanAssert;
using detail::PeriodicCoefficients;
using detail::SymmetricCoefficients;

namespace {

// w(2 pi i / period) for i = 0 .. count - 1. The window is even about period / 2, so the
// upper part mirrors the lower one exactly.
QVector<double> CosineWindow(const detail::CosineSum& c, int count, int period)
{
    QVector<double> w(count);
    const int computed = std::min(count, period / 2 + 1);
    for (int i = 0; i < computed; ++i)
        w[i] = detail::CosineValue(c, i, period);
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
    return Calculate(samples, type, ComputationProgress());
}

QVector<double> WindowFilterCalculator::Calculate(const QVector<double>& samples, FilterWindowType type,
                                                  const ComputationProgress& progress) const
{
    if (type == NO_WINDOW)
        type = d->type;
    const detail::CosineSum* coefficients = PeriodicCoefficients(type);
    const int n = samples.size();
    if (!coefficients || n <= 1)
        return samples;

    // The window is built in the result and then applied to the samples in place. The result
    // grows a piece at a time: the fresh memory of a full shift costs more than its values.
    // A window value is a sum of cosines, some 16 units of work, and written to fresh memory, some
    // 32 more with its share of a page fault; the other passes a few. The shares of the progress
    // follow.
    QVector<double> result;
    result.reserve(n);
    ForEachPiece(progress.Stage(0.0, 0.55), n / 2 + 1, 48, [&](qint64 first, qint64 end) {
        result.resize(int(end));
        double* w = result.data();
        for (int i = int(first); i < int(end); ++i)
            w[i] = detail::PeriodicValue(type, *coefficients, i, n);
    });
    ForEachPiece(progress.Stage(0.55, 0.92), n, 16, [&result, n](qint64 first, qint64 end) {
        if (end <= n / 2 + 1)
            return;
        result.resize(int(end));
        double* w = result.data();
        for (int i = std::max(int(first), n / 2 + 1); i < int(end); ++i)
            w[i] = w[n - i];
    });
    double* w = result.data();

    // Divide by the coherent gain, the window's mean, so a sinusoid keeps its amplitude.
    double sum = 0.0;
    ForEachPiece(progress.Stage(0.92, 0.95), n, 1, [w, &sum](qint64 first, qint64 end) {
        for (qint64 i = first; i < end; ++i)
            sum += w[i];
    });
    const double gain = sum / n;

    const double* x = samples.constData();
    ForEachPiece(progress.Stage(0.95, 1.0), n, 2, [x, w, gain](qint64 first, qint64 end) {
        for (qint64 i = first; i < end; ++i)
            w[i] = x[i] * w[i] / gain;
    });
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
    const detail::CosineSum* coefficients = SymmetricCoefficients(type);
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
