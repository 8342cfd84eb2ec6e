/*
 * Turns drags and right clicks on the canvas into zoom steps, hiding the plot around a release
 * that may rescale it. Without a plot from SetPlot nothing is hidden, and the paddings count only
 * for a base set after SetPadding. A mouse move marks a drag; the release reads and clears that
 * mark, then lets Qwt do the zoom.
 */
#include "GraphViewZoomer.h"

#include <QMouseEvent>

#include <qwt_picker_machine.h>
#include <qwt_plot.h>

namespace dorvan {
namespace kel {
namespace windara {

GraphViewZoomer::GraphViewZoomer(QWidget* canvas)
    : QwtPlotZoomer(canvas, true)
{
    setStateMachine(new QwtPickerDragRectMachine);
    setTrackerMode(QwtPicker::AlwaysOff);
    setRubberBand(QwtPicker::NoRubberBand);
    setMousePattern(QwtEventPattern::MouseSelect2, Qt::RightButton, Qt::ControlModifier);
    setMousePattern(QwtEventPattern::MouseSelect3, Qt::RightButton);
}

void GraphViewZoomer::SetPlot(QwtPlot* plot) { m_Plot = plot; }

void GraphViewZoomer::SetPadding(double smallerX, double largerX, double largerY, double smallerY)
{
    m_SmallerX = smallerX;
    m_LargerX = largerX;
    m_LargerY = largerY;
    m_SmallerY = smallerY;
}

void GraphViewZoomer::setZoomBase(const QRectF& base)
{
    // In plot coordinates top() is the smaller y, so m_SmallerY moves it down. With x from 0 to
    // 10, m_SmallerX 1 and m_LargerX 2, left becomes -1 and width 13, so the base spans -1 to 12.
    QwtPlotZoomer::setZoomBase(QRectF(base.left() - m_SmallerX, base.top() - m_SmallerY,
                                      base.width() + m_SmallerX + m_LargerX, base.height() + m_SmallerY + m_LargerY));
}

void GraphViewZoomer::setZoomBase(bool doReplot) { QwtPlotZoomer::setZoomBase(doReplot); }

void GraphViewZoomer::widgetMouseMoveEvent(QMouseEvent* event)
{
    m_Drag = true;
    QwtPlotZoomer::widgetMouseMoveEvent(event);
}

void GraphViewZoomer::widgetMouseReleaseEvent(QMouseEvent* event)
{
    const bool hidePlot = m_Plot != nullptr && (m_Drag || event->button() == Qt::RightButton);
    if (hidePlot)
        m_Plot->hide();
    m_Drag = false;
    QwtPlotZoomer::widgetMouseReleaseEvent(event);
    // A rubber band too small to zoom, or a zoom that changes nothing, sends no zoomed(), so
    // the view's handler does not show the plot again.
    if (hidePlot && m_Plot->isHidden())
        m_Plot->show();
}

} // namespace windara
} // namespace kel
} // namespace dorvan
