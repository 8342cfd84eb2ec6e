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
    const int firstColumn = int(std::floor(std::min(xMap.p1(), xMap.p2())));
    const int lastColumn = int(std::ceil(std::max(xMap.p1(), xMap.p2())));
    QVector<QLineF> lines;
    QVector<QPointF> points;
    // Each run (a section of the selection) on its own: no line joins the last point of one to
    // the first of the next, which lie a gap apart in the recording.
    for (int r = series->FirstRunFrom(left); r < series->RunCount(); ++r) {
        const SampledSeries::Run& run = series->RunAt(r);
        const double start = series->sample(size_t(run.first)).x();
        if (start > right)
            break;
        // The run's points in view and one on each side, so lines leave the canvas at its edges.
        const qint64 first = std::max({qint64(from), run.first, run.first + qint64(std::floor((left - start) * rate)) - 1});
        const qint64 last = std::min({qint64(to), run.end - 1, run.first + qint64(std::ceil((right - start) * rate)) + 1});
        if (last < first)
            continue;
        const double firstPixel = xMap.transform(series->sample(size_t(first)).x());
        const double lastPixel = xMap.transform(series->sample(size_t(last)).x());
        if (run.end - run.first == 1) {
            // A section of one point joins no other: a line through it alone would not show.
            points.append(QPointF(qRound(firstPixel), qRound(yMap.transform(series->sample(size_t(first)).y()))));
            continue;
        }
        if (double(last - first + 1) <= 2.0 * (std::abs(lastPixel - firstPixel) + 1.0)) {
            QwtPlotCurve::drawSeries(painter, xMap, yMap, canvasRect, int(first), int(last));
            continue;
        }

        // One column per pixel: the points that a curve through every point would put into it,
        // those whose x maps to within half a pixel of the column (Qwt rounds aliased points to
        // whole pixels); the ends of the line rounded the same way. The columns before the
        // run's first point hold none of its points.
        qint64 next = first;
        for (int column = std::max(firstColumn, int(std::floor(std::min(firstPixel, lastPixel))) - 1);
             column <= lastColumn && next <= last; ++column) {
            const double columnEnd = xMap.invTransform(column + 0.5);
            qint64 end = std::min<qint64>(last + 1, run.first + qint64(std::ceil((columnEnd - start) * rate)));
            if (column == lastColumn)
                end = last + 1;
            if (end <= next)
                continue;
            // The column before's last point joins the two columns.
            const std::pair<double, double> extremes = series->Extremes(std::max(first, next - 1), end);
            lines.append(QLineF(column, qRound(yMap.transform(extremes.first)), column,
                                qRound(yMap.transform(extremes.second))));
            next = end;
        }
    }
    if (lines.isEmpty() && points.isEmpty())
        return;
    painter->save();
    painter->setPen(pen());
    painter->drawLines(lines);
    // A dot of a thin pen's one pixel is lost on a plot: three pixels across at least.
    QPen dot = pen();
    dot.setWidthF(std::max(3.0, pen().widthF()));
    dot.setCapStyle(Qt::RoundCap);
    painter->setPen(dot);
    painter->drawPoints(points);
    painter->restore();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
