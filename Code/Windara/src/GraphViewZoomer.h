#pragma once

#include <qwt_plot_zoomer.h>

class QwtPlot;

namespace dorvan {
namespace kel {
namespace windara {

// The graph view's zoomer: a rubber band dragged on the canvas zooms in; a right click goes
// one step back, a right click with ctrl back to the zoom base. The plot is hidden while a
// zoom is applied, so that it is not drawn once per rescaled axis; the view shows it again.
class GraphViewZoomer : public QwtPlotZoomer
{
public:
    explicit GraphViewZoomer(QWidget* canvas);

    void SetPlot(QwtPlot* plot);
    void SetPadding(double smallerX, double largerX, double largerY, double smallerY);

    // The base widened by the paddings.
    void setZoomBase(const QRectF& base) override;
    void setZoomBase(bool doReplot = true) override;

protected:
    void widgetMouseReleaseEvent(QMouseEvent* event) override;
    void widgetMouseMoveEvent(QMouseEvent* event) override;

private:
    QwtPlot* m_Plot = nullptr;
    bool m_Drag = false;
    double m_SmallerX = 0.0;
    double m_LargerX = 0.0;
    double m_LargerY = 0.0;
    double m_SmallerY = 0.0;
};

} // namespace windara
} // namespace kel
} // namespace dorvan
