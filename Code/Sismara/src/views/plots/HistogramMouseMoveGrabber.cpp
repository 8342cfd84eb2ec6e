/*
 * Shows the edges and the value of the histogram bar under the mouse as a tool tip. eventFilter
 * converts the mouse position to a bottom-axis value and ReadOut looks it up in the bars last
 * given to SetSamples, which must be called again whenever the plotted bars change.
 */
#include <Sismara/views/HistogramMouseMoveGrabber.h>

#include "views/plots/ReadOutText.h"
#include "views/plots/WholePlot.h"

#include <qwt_plot.h>

#include <QEvent>
#include <QMouseEvent>
#include <QToolTip>

namespace dorvan {
namespace quor {
namespace sismara {

HistogramMouseMoveGrabber::HistogramMouseMoveGrabber(QwtPlot* plot)
    : m_Plot(plot)
{
}

HistogramMouseMoveGrabber::~HistogramMouseMoveGrabber() = default;

void HistogramMouseMoveGrabber::SetSamples(const QVector<QwtIntervalSample>& bars) { m_Bars = bars; }

QString HistogramMouseMoveGrabber::ReadOut(double x) const
{
    QwtIntervalSample selected(0.0, 0.0, 0.0);
    // The upper edge is exclusive: with bars 1 to 2 and 2 to 4, x = 2 reads the second. Where bars
    // overlap, the last one wins.
    for (const QwtIntervalSample& bar : m_Bars)
        if (bar.interval.minValue() <= x && x < bar.interval.maxValue())
            selected = bar;
    // No bar from 0 to 0 can contain x, so this sample reliably means that none was found.
    if (selected.interval.minValue() == 0.0 && selected.interval.maxValue() == 0.0 && selected.value == 0.0)
        return QString();
    return readout::Pair(selected.interval.minValue(), selected.interval.maxValue()) + QStringLiteral(" -> ") +
           readout::Number(selected.value);
}

bool HistogramMouseMoveGrabber::eventFilter(QObject* watched, QEvent* event)
{
    const QwtPlot* plot = event->type() == QEvent::MouseMove ? WholePlot(m_Plot) : nullptr;
    if (plot == nullptr)
        return QObject::eventFilter(watched, event);
    auto* move = static_cast<QMouseEvent*>(event);
    const QString text = ReadOut(plot->invTransform(QwtPlot::xBottom, move->pos().x()));
    if (text.isEmpty())
        return false;
    QToolTip::showText(move->globalPos(), text);
    return true;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
