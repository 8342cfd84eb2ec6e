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

QVector<double> WindowFilterCalculator::Calculate(const QVector<double>& samples, FilterWindowType type,
                                                  const StillWanted& stillWanted) const
{
    if (type == NO_WINDOW)
        type = d->type;
    const detail::CosineSum* coefficients = PeriodicCoefficients(type);
    const int n = samples.size();
    if (!coefficients || n <= 1)
        return samples;

    // Each loop a piece at a time, in order, asked after each piece.
    const auto inPieces = [&stillWanted](int count, const std::function<void(int, int)>& body) {
        constexpr int Piece = 1 << 18;
        for (int first = 0; first < count; first += Piece) {
            body(first, std::min(count, first + Piece));
            if (stillWanted && !stillWanted())
                return false;
        }
        return true;
    };

    // The window is built in the result and then applied to the samples in place. The result
    // grows a piece at a time: the fresh memory of a full shift costs more than its values.
    QVector<double> result;
    result.reserve(n);
    const bool built = inPieces(n / 2 + 1, [&](int first, int end) {
        result.resize(end);
        double* w = result.data();
        for (int i = first; i < end; ++i)
            w[i] = detail::PeriodicValue(type, *coefficients, i, n);
    }) && inPieces(n, [&result, n](int first, int end) {
        if (end <= n / 2 + 1)
            return;
        result.resize(end);
        double* w = result.data();
        for (int i = std::max(first, n / 2 + 1); i < end; ++i)
            w[i] = w[n - i];
    });
    if (!built)
        return {};
    double* w = result.data();

    // Divide by the coherent gain, the window's mean, so a sinusoid keeps its amplitude.
    double sum = 0.0;
    if (!inPieces(n, [w, &sum](int first, int end) {
            for (int i = first; i < end; ++i)
                sum += w[i];
        }))
        return {};
    const double gain = sum / n;

    const double* x = samples.constData();
    if (!inPieces(n, [x, w, gain](int first, int end) {
            for (int i = first; i < end; ++i)
                w[i] = x[i] * w[i] / gain;
        }))
        return {};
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
