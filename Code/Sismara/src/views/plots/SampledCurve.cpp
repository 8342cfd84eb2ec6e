#include "views/plots/SampledCurve.h"

#include "views/plots/SampledSeries.h"

#include <qwt_point_data.h>
#include <qwt_scale_map.h>

#include <QLineF>
#include <QPainter>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace dorvan {
namespace quor {
namespace sismara {

SampledCurve::SampledCurve()
{
    setRenderHint(QwtPlotItem::RenderAntialiased, false);
}

void SampledCurve::SetSeries(SampledSeries* series)
{
    if (series != nullptr)
        setData(series);
    else
        setSamples(QVector<QPointF>());
}

SampledSeries* SampledCurve::Series() const { return dynamic_cast<SampledSeries*>(const_cast<QwtSeriesData<QPointF>*>(data())); }

void SampledCurve::drawSeries(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                              const QRectF& canvasRect, int from, int to) const
{
    const SampledSeries* series = Series();
    if (series == nullptr || series->size() == 0) {
        QwtPlotCurve::drawSeries(painter, xMap, yMap, canvasRect, from, to);
        return;
    }
    if (to < 0)
        to = int(series->size()) - 1;
    const double rate = series->PointsPerSecond();
    const double left = std::min(xMap.s1(), xMap.s2());
    const double right = std::max(xMap.s1(), xMap.s2());
    // The points in view and one on each side, so lines leave the canvas at its edges.
    const qint64 first = std::max<qint64>(from, qint64(std::floor(left * rate)) - 1);
    const qint64 last = std::min<qint64>(to, qint64(std::ceil(right * rate)) + 1);
    if (last < first)
        return;
    const double pixels = std::abs(xMap.p2() - xMap.p1());
    if (double(last - first + 1) <= 2.0 * pixels) {
        QwtPlotCurve::drawSeries(painter, xMap, yMap, canvasRect, int(first), int(last));
        return;
    }

    // One column per pixel: the points that a curve through every point would put into it,
    // those whose x maps to within half a pixel of the column (Qwt rounds aliased points to
    // whole pixels); the ends of the line rounded the same way.
    const int firstColumn = int(std::floor(std::min(xMap.p1(), xMap.p2())));
    const int lastColumn = int(std::ceil(std::max(xMap.p1(), xMap.p2())));
    QVector<QLineF> lines;
    lines.reserve(lastColumn - firstColumn + 1);
    qint64 start = first;
    for (int column = firstColumn; column <= lastColumn && start <= last; ++column) {
        const double columnEnd = xMap.invTransform(column + 0.5);
        qint64 end = std::min<qint64>(last + 1, qint64(std::ceil(columnEnd * rate)));
        if (column == lastColumn)
            end = last + 1;
        if (end <= start)
            continue;
        // The column before's last point joins the two columns.
        const std::pair<double, double> extremes = series->Extremes(std::max(first, start - 1), end);
        lines.append(QLineF(column, qRound(yMap.transform(extremes.first)), column,
                            qRound(yMap.transform(extremes.second))));
        start = end;
    }
    painter->save();
    painter->setPen(pen());
    painter->drawLines(lines);
    painter->restore();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
