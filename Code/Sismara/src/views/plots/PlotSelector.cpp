/*
 * Colours the rubber band while the user drags over the plot, red below MINIMUM_SAMPLES and black
 * from there on. Each begin() arms a flag, and the first active move after it fixes the start
 * pixel that later moves are measured from.
 */
#include <Sismara/views/PlotSelector.h>

#include <Sismara/recording/SelectionRule.h>

#include <qwt_plot.h>

#include <QPen>

#include <algorithm>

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
    // Both pixels go through the current x scale, and ordering them below lets a leftward drag
    // count like a rightward one.
    const double here = plot->invTransform(xAxis(), pos.x());
    const double start = plot->invTransform(xAxis(), m_DragStart.x());
    // Counted as the page counts the selection it is given, and as the analyses take it.
    const qint64 samples = SelectionRule::SampleCount(std::min(here, start), std::max(here, start), m_SamplingFrequency);
    QPen pen = rubberBandPen();
    pen.setColor(samples < MINIMUM_SAMPLES ? Qt::red : Qt::black);
    setRubberBandPen(pen);
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
