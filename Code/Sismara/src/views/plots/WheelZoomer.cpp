#include <Sismara/views/WheelZoomer.h>

#include "views/plots/WholePlot.h"

#include <qwt_plot.h>
#include <qwt_scale_div.h>
#include <qwt_scale_engine.h>

#include <QGuiApplication>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace dorvan {
namespace quor {
namespace sismara {

const double WheelZoomer::LOGARITHMIC_FLOOR = 0.01;

namespace {

bool Logarithmic(const QwtPlot* plot, int axis)
{
    return dynamic_cast<const QwtLogScaleEngine*>(plot->axisScaleEngine(axis)) != nullptr;
}

// The zoomed bounds of [lower, upper] about `centre`. On a logarithmic axis the logarithms
// are zoomed, from bounds and a centre raised to the floor (an axis left at 0 by an earlier
// zoom, or autoscaled below it, comes back to the floor).
QPair<double, double> Zoomed(double lower, double upper, double centre, double factor, bool logarithmic)
{
    if (!logarithmic)
        return {centre - (centre - lower) * factor, centre + (upper - centre) * factor};
    const double floor = WheelZoomer::LOGARITHMIC_FLOOR;
    const double low = std::log10(std::max(lower, floor));
    const double high = std::log10(std::max(upper, floor));
    const double middle = std::log10(std::clamp(centre, floor, std::max(upper, floor)));
    return {std::pow(10.0, middle - (middle - low) * factor), std::pow(10.0, middle + (high - middle) * factor)};
}

} // namespace

WheelZoomer::WheelZoomer(QwtPlot* plot, double upperLimit, QObject* parent)
    : QObject(parent)
    , m_Plot(plot)
    , m_UpperLimit(upperLimit)
{
}

WheelZoomer::~WheelZoomer() = default;

void WheelZoomer::SetUpperLimit(double upperLimit)
{
    m_UpperLimit = upperLimit;
}

void WheelZoomer::ZoomXAxis(double centre, double factor)
{
    QwtPlot* plot = WholePlot(m_Plot);
    if (plot == nullptr)
        return;
    const QwtScaleDiv& scale = plot->axisScaleDiv(QwtPlot::xBottom);
    const bool logarithmic = Logarithmic(plot, QwtPlot::xBottom);
    const QPair<double, double> zoomed = Zoomed(scale.lowerBound(), scale.upperBound(), centre, factor, logarithmic);
    const double floor = logarithmic ? LOGARITHMIC_FLOOR : 0.0;
    const double lower = zoomed.first > floor ? zoomed.first : floor;
    double upper = zoomed.second <= m_UpperLimit ? zoomed.second : m_UpperLimit;
    // A limit below the floor (a spectrum of one low band) leaves no room: the axis keeps a
    // decade above the floor rather than turn round.
    if (logarithmic && upper <= lower)
        upper = lower * 10.0;
    plot->setAxisScale(QwtPlot::xBottom, lower, upper);
}

void WheelZoomer::ZoomYAxis(double centre, double factor)
{
    QwtPlot* plot = WholePlot(m_Plot);
    if (plot == nullptr)
        return;
    const QwtScaleDiv& scale = plot->axisScaleDiv(QwtPlot::yLeft);
    const QPair<double, double> zoomed = Zoomed(scale.lowerBound(), scale.upperBound(), centre, factor, false);
    plot->setAxisScale(QwtPlot::yLeft, zoomed.first, zoomed.second);
}

bool WheelZoomer::eventFilter(QObject* watched, QEvent* event)
{
    QwtPlot* plot = event->type() == QEvent::Wheel ? WholePlot(m_Plot) : nullptr;
    if (plot == nullptr)
        return QObject::eventFilter(watched, event);
    auto* wheel = static_cast<QWheelEvent*>(event);
    const int delta = wheel->angleDelta().y();
    if (delta == 0)
        return false;
    const double factor = delta > 0 ? 0.8 : 1.25;
    const Qt::KeyboardModifiers modifiers = wheel->modifiers() | QGuiApplication::keyboardModifiers();
    const QPointF position = wheel->position();
    if (modifiers & Qt::ControlModifier) {
        ZoomXAxis(plot->invTransform(QwtPlot::xBottom, position.x()), factor);
    } else if (modifiers & Qt::ShiftModifier) {
        ZoomYAxis(plot->invTransform(QwtPlot::yLeft, position.y()), factor);
    } else {
        return false;
    }
    plot->replot();
    return true;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
