#pragma once

#include <Sismara/SismaraExport.h>

#include <qwt_plot_curve.h>

namespace dorvan {
namespace quor {
namespace sismara {

class SampledSeries;

// A curve over a SampledSeries that draws only the points in view and, where more points
// than pixels are in view, one vertical line per pixel column from the smallest to the
// largest value of the points that fall into it (each column also holds the last point of
// the column before, so the lines join). A full shift then draws as fast as a minute.
// Each run of the series (a section of the selection) is drawn on its own, so that the gap
// between two sections stays empty; a run of a single point is drawn as a dot.
class SISMARA_EXPORT SampledCurve : public QwtPlotCurve
{
public:
    SampledCurve();

    // Takes the series; null empties the curve.
    void SetSeries(SampledSeries* series);
    SampledSeries* Series() const;

protected:
    void drawSeries(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap, const QRectF& canvasRect,
                    int from, int to) const override;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
