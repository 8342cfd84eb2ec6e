/*
 * Gives an empty plot its axis ranges through Qwt's autoscaling, and can write a note across its
 * canvas. SetBand stores the frequency range, and boundingRect offers it only while no other
 * visible, autoscaled item has a range of its own. SetBand itself triggers no redraw, so new edges
 * show when the plot next autoscales.
 */
#include "views/plots/EmptyPlotFrame.h"

#include <qwt_plot.h>

#include <QPainter>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

// What a value axis shows without values.
const double NeutralLow = 0.0;
const double NeutralHigh = 1.0;

} // namespace

EmptyPlotFrame::EmptyPlotFrame()
    : m_Low(ButterworthParameters().lowCutOff)
    , m_High(ButterworthParameters().highCutOff)
{
    setItemAttribute(QwtPlotItem::AutoScale, true);
    setItemAttribute(QwtPlotItem::Legend, false);
}

EmptyPlotFrame* EmptyPlotFrame::Attach(QwtPlot* plot)
{
    auto* frame = new EmptyPlotFrame;
    frame->attach(plot);
    return frame;
}

void EmptyPlotFrame::SetBand(const ButterworthParameters& band, double samplingRate)
{
    double low = band.lowCutOff;
    double high = band.highCutOff;
    // An upper edge at or above half the sampling rate, or none, is no upper limit.
    if (samplingRate > 0.0 && (high <= 0.0 || high > samplingRate * 0.5))
        high = samplingRate * 0.5;
    // A low cut-off of 600 Hz at a sampling rate of 1000 Hz leaves an upper edge of 500 Hz, which
    // is no band, so both defaults are used. The negated test also catches NaN.
    if (!(low > 0.0 && high > low)) {
        low = ButterworthParameters().lowCutOff;
        high = ButterworthParameters().highCutOff;
    }
    m_Low = low;
    m_High = high;
}

QRectF EmptyPlotFrame::boundingRect() const
{
    // Qwt's autoscaling ignores a rectangle with negative width and height.
    const QRectF none(1.0, 1.0, -2.0, -2.0);
    if (!plot())
        return none;
    for (const QwtPlotItem* item : plot()->itemList()) {
        // Skipping this item keeps the call below from recursing without end. Hidden items do not
        // count, so a plot whose data is all hidden is scaled as empty.
        if (item == this || !item->testItemAttribute(QwtPlotItem::AutoScale) || !item->isVisible())
            continue;
        const QRectF range = item->boundingRect();
        // A range in one direction is enough, as for an item that spans only one axis.
        if (range.width() >= 0.0 || range.height() >= 0.0)
            return none;
    }
    return QRectF(QPointF(m_Low, NeutralLow), QPointF(m_High, NeutralHigh));
}

void EmptyPlotFrame::SetNote(const QString& note)
{
    if (note == m_Note)
        return;
    m_Note = note;
    itemChanged();
}

void EmptyPlotFrame::draw(QPainter* painter, const QwtScaleMap&, const QwtScaleMap&, const QRectF& canvas) const
{
    if (m_Note.isEmpty())
        return;
    painter->save();
    painter->setPen(Qt::darkGray);
    painter->drawText(canvas.adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, m_Note);
    painter->restore();
}

double SamplingRateOf(const FileAnalysisDataSPtr& file)
{
    const tremdex::AcquisitionDataSPtr recording = file ? file->GetAcquisitionData() : tremdex::AcquisitionDataSPtr();
    return recording ? recording->GetSamplingFrequency() : 0.0;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
