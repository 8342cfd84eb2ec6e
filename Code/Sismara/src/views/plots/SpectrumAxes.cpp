/*
 * Turns a power-like spectrum into decibel points and derives axis ranges from such points,
 * through free functions that share no state.
 */
#include "views/plots/SpectrumAxes.h"

#include <algorithm>
#include <cmath>

namespace dorvan {
namespace quor {
namespace sismara {
namespace spectrumaxes {

QVector<QPointF> Decibels(const QVector<QPointF>& spectrum)
{
    QVector<QPointF> points;
    points.reserve(spectrum.size());
    // Dropping points can leave the result empty, which the range functions below cannot take.
    for (const QPointF& point : spectrum)
        if (point.x() > 0.0 && point.y() > 0.0)
            points.append(QPointF(point.x(), 10.0 * std::log10(point.y())));
    return points;
}

Range XRange(const QVector<QPointF>& points)
{
    // Scans every point, so the order of x does not matter; on an empty vector both iterators
    // would be the end.
    const auto [low, high] = std::minmax_element(points.cbegin(), points.cend(),
                                                 [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    return {low->x(), high->x()};
}

Range YRange(const QVector<QPointF>& points)
{
    const auto [low, high] = std::minmax_element(points.cbegin(), points.cend(),
                                                 [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
    return {low->y(), high->y()};
}

Range Widened(Range range)
{
    // Zero when all values are equal, so the range then keeps no width.
    const double margin = (range.high - range.low) * 0.1;
    return {range.low - margin, range.high + margin};
}

Range DecibelFrequencyAxis(const QVector<QPointF>& decibels)
{
    const Range range = Widened(XRange(decibels));
    // Points from 10 to 500 Hz widen to -39 and 549; the low end becomes 1, as a logarithmic axis
    // has no place for zero or below.
    return {range.low > 1.0 ? range.low : 1.0, range.high};
}

} // namespace spectrumaxes
} // namespace sismara
} // namespace quor
} // namespace dorvan
