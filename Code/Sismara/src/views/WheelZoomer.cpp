/*
 * Zooms a plot's axes with the mouse wheel, keeping the point under the cursor in place. It acts
 * once installed as an event filter, which the constructor leaves to its creator. eventFilter
 * picks the axis from the modifier keys, turns the cursor's pixel into an axis value, and has the
 * matching zoom method rescale before it replots.
 */
#include <Sismara/views/WheelZoomer.h>

#include <qwt_plot.h>
#include <qwt_scale_div.h>

#include <QGuiApplication>
#include <QWheelEvent>

namespace dorvan {
namespace quor {
namespace sismara {

WheelZoomer::WheelZoomer(QwtPlot* plot, double upperLimit, QObject* parent)
    : QObject(parent)
    , m_Plot(plot)
    , m_UpperLimit(upperLimit)
{
}

WheelZoomer::~WheelZoomer() = default;

void WheelZoomer::ZoomXAxis(double centre, double factor)
{
    const QwtScaleDiv& scale = m_Plot->axisScaleDiv(QwtPlot::xBottom);
    // Each bound keeps its share of the distance to `centre`: 0 to 100 around 40 with factor 0.8
    // becomes 8 to 88. The result is then cut to 0 and m_UpperLimit.
    const double lower = centre - (centre - scale.lowerBound()) * factor;
    const double upper = centre + (scale.upperBound() - centre) * factor;
    m_Plot->setAxisScale(QwtPlot::xBottom, lower > 0.0 ? lower : 0.0, upper <= m_UpperLimit ? upper : m_UpperLimit);
}

void WheelZoomer::ZoomYAxis(double centre, double factor)
{
    const QwtScaleDiv& scale = m_Plot->axisScaleDiv(QwtPlot::yLeft);
    m_Plot->setAxisScale(QwtPlot::yLeft, centre - (centre - scale.lowerBound()) * factor,
                         centre + (scale.upperBound() - centre) * factor);
}

bool WheelZoomer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel || m_Plot == nullptr)
        return QObject::eventFilter(watched, event);
    auto* wheel = static_cast<QWheelEvent*>(event);
    const int delta = wheel->angleDelta().y();
    if (delta == 0)
        return false;
    // The factors are reciprocal, so a step in and a step out at the same point cancel out, unless
    // the x axis was cut at a limit.
    const double factor = delta > 0 ? 0.8 : 1.25;
    const Qt::KeyboardModifiers modifiers = wheel->modifiers() | QGuiApplication::keyboardModifiers();
    const QPointF position = wheel->position();
    // Ctrl wins when both keys are held; with neither, the wheel event goes on to the plot.
    if (modifiers & Qt::ControlModifier) {
        ZoomXAxis(m_Plot->invTransform(QwtPlot::xBottom, position.x()), factor);
    } else if (modifiers & Qt::ShiftModifier) {
        ZoomYAxis(m_Plot->invTransform(QwtPlot::yLeft, position.y()), factor);
    } else {
        return false;
    }
    m_Plot->replot();
    return true;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
