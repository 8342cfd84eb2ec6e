#include "views/plots/SpectrumPlot.h"

#include "views/plots/EmptyPlotFrame.h"
#include "views/plots/PlotRoom.h"
#include "views/plots/ReadableScales.h"
#include "views/plots/SpectrumCurve.h"

#include <Sismara/views/BandBars.h>
#include <Sismara/views/HistogramMouseMoveGrabber.h>
#include <Sismara/views/MouseMoveGrabber.h>
#include <Sismara/views/WheelZoomer.h>

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_histogram.h>
#include <qwt_plot_panner.h>
#include <qwt_scale_engine.h>

#include <algorithm>
#include <limits>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

// Drawn over anything else a plot may hold.
const double SpectrumZ = 10.0;

} // namespace

SpectrumPlot::SpectrumPlot(QWidget* parent, const QString& leftTitle)
    : m_Plot(new QwtPlot(parent))
{
    TakeRoomLeft(m_Plot);
    m_Plot->setCanvasBackground(Qt::white);
    m_Plot->setAxisTitle(QwtPlot::xBottom, QStringLiteral("Frequency (Hz)"));
    m_Plot->setAxisTitle(QwtPlot::yLeft, leftTitle);
    TurnLabelsAlong(m_Plot, QwtPlot::yLeft);
    m_Plot->setAxisScaleEngine(QwtPlot::xBottom, new QwtLogScaleEngine(10));
    m_Frame = EmptyPlotFrame::Attach(m_Plot);
    QWidget* canvas = m_Plot->canvas();
    canvas->setMouseTracking(true);
    // Index factor 0: the read-out finds the point nearest the cursor's frequency.
    m_CurveReadOut = new MouseMoveGrabber(m_Plot, nullptr, QString(), 0.0);
    m_BarReadOut = new HistogramMouseMoveGrabber(m_Plot);

    auto* panner = new QwtPlotPanner(canvas);
    panner->setMouseButton(Qt::MiddleButton, Qt::NoModifier);
    // The wheel zooms as on the raw page, the same on the FFT and the PSD plots: Control the
    // frequency, Shift the amplitude. Until a spectrum is drawn the frequency has no limit.
    m_Zoomer = new WheelZoomer(m_Plot, std::numeric_limits<double>::max(), canvas);
    canvas->installEventFilter(m_Zoomer);
}

SpectrumPlot::~SpectrumPlot()
{
    // The read-outs are ours; a deleted filter is off the canvas at once. The plot is not
    // touched: it may be gone, or going, with its parent.
    delete m_CurveReadOut;
    delete m_BarReadOut;
}

void SpectrumPlot::Clear()
{
    m_Plot->canvas()->removeEventFilter(m_CurveReadOut);
    m_Plot->canvas()->removeEventFilter(m_BarReadOut);
    m_CurveReadOut->SetCurve(nullptr, QString());
    m_BarReadOut->SetSamples({});
    // Without its bands the axis goes back to the empty plot's frame, unless the user zoomed it.
    if (m_Bars != nullptr && m_BandSpan.isValid()) {
        m_Plot->updateAxes();
        if (!m_Plot->axisAutoScale(QwtPlot::xBottom) && m_Plot->axisScaleDiv(QwtPlot::xBottom).interval() == m_BandSpan) {
            m_Plot->setAxisAutoScale(QwtPlot::xBottom, true);
            m_BandSpan = QwtInterval();
        }
    }
    delete m_Curve;
    m_Curve = nullptr;
    delete m_Bars;
    m_Bars = nullptr;
}

void SpanBands(QwtPlot* plot, const QVector<QwtIntervalSample>& bars)
{
    if (bars.isEmpty())
        return;
    plot->setAxisScale(QwtPlot::xBottom, bars.first().interval.minValue(), bars.last().interval.maxValue());
}

bool SpectrumPlot::DrawBands(const QVector<QPointF>& spectrum, double samplingRate)
{
    const QVector<QwtIntervalSample> bars = BandBars::FromBandSpectrum(spectrum, samplingRate);
    if (bars.isEmpty())
        return false;
    // Fitted to these bands, not autoscaled: Qwt rounds a logarithmic axis out to whole decades
    // (bands to 1.8 kHz on an axis to 10 kHz), and an axis fitted to a recording before would
    // stay for the next. A zoom of the user's stays over bands that span the same.
    const QwtInterval span(bars.first().interval.minValue(), bars.last().interval.maxValue());
    m_Plot->updateAxes();
    const QwtInterval shown = m_Plot->axisScaleDiv(QwtPlot::xBottom).interval();
    const bool zoomed = m_BandSpan.isValid() && !m_Plot->axisAutoScale(QwtPlot::xBottom) && shown != m_BandSpan;
    if (!zoomed || span != m_BandSpan) {
        SpanBands(m_Plot, bars);
        m_BandSpan = span;
    }
    m_Bars = new QwtPlotHistogram(QString());
    m_Bars->setZ(SpectrumZ);
    m_Bars->setSamples(bars);
    m_Bars->attach(m_Plot);
    m_Zoomer->SetUpperLimit(bars.last().interval.maxValue());
    m_BarReadOut->SetSamples(bars);
    m_Plot->canvas()->installEventFilter(m_BarReadOut);
    return true;
}

void SpectrumPlot::ForgetBandSpan() { m_BandSpan = QwtInterval(); }

QwtPlotCurve* SpectrumPlot::DrawCurve(const QVector<QPointF>& points, const QString& title)
{
    m_Curve = new SpectrumCurve(title);
    m_Curve->setZ(SpectrumZ);
    m_Curve->setSamples(points);
    m_Curve->attach(m_Plot);
    double highest = 0.0;
    for (const QPointF& point : points)
        highest = std::max(highest, point.x());
    m_Zoomer->SetUpperLimit(highest);
    m_CurveReadOut->SetCurve(m_Curve, QString());
    m_Plot->canvas()->installEventFilter(m_CurveReadOut);
    return m_Curve;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
