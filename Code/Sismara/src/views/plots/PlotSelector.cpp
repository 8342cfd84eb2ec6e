#include <Sismara/views/PlotSelector.h>

#include <qwt_plot.h>

#include <QPen>

#include <cmath>

namespace dorvan {
namespace quor {
namespace sismara {

PlotSelector::PlotSelector(QWidget* canvas, int samplingFrequency)
    : QwtPlotPicker(canvas)
    , m_SamplingFrequency(samplingFrequency)
{
}

PlotSelector::~PlotSelector() = default;

void PlotSelector::begin()
{
    QwtPlotPicker::begin();
    m_FirstMovePending = true;
}

void PlotSelector::move(const QPoint& pos)
{
    QwtPlotPicker::move(pos);
    if (!isActive())
        return;
    if (m_FirstMovePending) {
        m_DragStart = pos;
        m_FirstMovePending = false;
    }
    const QwtPlot* plot = this->plot();
    if (plot == nullptr)
        return;
    const double seconds = std::abs(plot->invTransform(xAxis(), pos.x()) - plot->invTransform(xAxis(), m_DragStart.x()));
    QPen pen = rubberBandPen();
    pen.setColor(m_SamplingFrequency * seconds < MINIMUM_SAMPLES ? Qt::red : Qt::black);
    setRubberBandPen(pen);
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
