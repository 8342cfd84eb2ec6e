#include "views/plots/SpectrumCurve.h"

#include <qwt_painter.h>
#include <qwt_scale_map.h>

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace dorvan {
namespace quor {
namespace sismara {

SpectrumCurve::SpectrumCurve(const QString& title)
    : QwtPlotCurve(title)
{
}

void SpectrumCurve::drawSeries(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                               const QRectF& canvasRect, int from, int to) const
{
    const int count = int(dataSize());
    if (to < 0)
        to = count - 1;
    from = std::max(from, 0);
    if (from > to)
        return;

    // The points in view, by bisection over x, with one neighbour each side so the line
    // leaves the canvas's edges.
    const double left = std::min(xMap.s1(), xMap.s2());
    const double right = std::max(xMap.s1(), xMap.s2());
    auto firstAtOrAbove = [this](int low, int high, double x) {
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (sample(size_t(middle)).x() < x)
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    };
    const int first = std::max(from, firstAtOrAbove(from, to + 1, left) - 1);
    const int last = std::min(to, firstAtOrAbove(from, to + 1, right));
    const int width = std::max(1, int(std::ceil(canvasRect.width())));
    if (last - first + 1 <= 4 * width) {
        QwtPlotCurve::drawSeries(painter, xMap, yMap, canvasRect, first, last);
        return;
    }

    // One column per pixel: the first, smallest, largest and last value of the points in it,
    // so the columns join up as the line they stand for.
    QPolygonF line;
    line.reserve(4 * width + 8);
    int column = 0;
    double firstY = 0.0, low = 0.0, high = 0.0, lastY = 0.0;
    bool open = false;
    auto flush = [&]() {
        if (!open)
            return;
        line << QPointF(column, yMap.transform(firstY)) << QPointF(column, yMap.transform(low))
             << QPointF(column, yMap.transform(high)) << QPointF(column, yMap.transform(lastY));
    };
    for (int i = first; i <= last; ++i) {
        const QPointF point = sample(size_t(i));
        const int x = int(std::floor(xMap.transform(point.x())));
        if (!open || x != column) {
            flush();
            column = x;
            firstY = low = high = point.y();
            open = true;
        }
        low = std::min(low, point.y());
        high = std::max(high, point.y());
        lastY = point.y();
    }
    flush();
    painter->save();
    painter->setPen(pen());
    QwtPainter::drawPolyline(painter, line);
    painter->restore();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
