#pragma once

#include <qwt_plot_curve.h>

namespace dorvan {
namespace quor {
namespace sismara {

// A curve of spectrum points (x ascending) that draws only the points in view and, where more
// points than pixels are in view, one vertical line per pixel column from the smallest to the
// largest value of the points in it. The amplitude spectrum of a full shift has millions of
// points; drawn so, it costs one pass over the points in view instead of a polyline of
// millions of segments.
class SpectrumCurve : public QwtPlotCurve
{
public:
    explicit SpectrumCurve(const QString& title = QString());

protected:
    void drawSeries(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap, const QRectF& canvasRect,
                    int from, int to) const override;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
