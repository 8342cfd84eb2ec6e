#pragma once

#include <QPointF>
#include <QPointer>
#include <QString>
#include <QVector>

#include <qwt_interval.h>
#include <qwt_samples.h>

class QWidget;
class QwtPlot;
class QwtPlotCurve;
class QwtPlotHistogram;

namespace dorvan {
namespace quor {
namespace sismara {

class HistogramMouseMoveGrabber;
class MouseMoveGrabber;
class EmptyPlotFrame;
class WheelZoomer;

// One direction's plot of the FFT and PSD views: white canvas, "Frequency (Hz)" on a base-10
// logarithmic bottom axis, middle-button panning, wheel zoom (WheelZoomer: Control the
// frequency up to the highest one drawn, Shift the amplitude), and the cursor read-outs of a curve and of bars, which
// are installed with what they read out. The plot belongs to its Qt parent; the read-outs
// belong to this object.
// Fixes the frequency axis of `plot` to the span of the band bars (ascending), as a band plot
// shows them; nothing for no bars.
void SpanBands(QwtPlot* plot, const QVector<QwtIntervalSample>& bars);

class SpectrumPlot
{
public:
    SpectrumPlot(QWidget* parent, const QString& leftTitle);
    ~SpectrumPlot();

    SpectrumPlot(const SpectrumPlot&) = delete;
    SpectrumPlot& operator=(const SpectrumPlot&) = delete;

    QwtPlot* Plot() const { return m_Plot; }
    QwtPlotCurve* Curve() const { return m_Curve; }
    QwtPlotHistogram* Bars() const { return m_Bars; }
    // The axes the plot shows while it holds no spectrum.
    EmptyPlotFrame* Frame() const { return m_Frame; }

    // Takes the read-outs off the canvas and deletes the curve and the bars. A frequency axis
    // that spanned the bars goes back to autoscaling, to the empty plot's frame; one the user
    // zoomed stays.
    void Clear();
    // Bars of a band spectrum (x = band centre) of a recording sampled at `samplingRate` with
    // their read-out: the bands that hold its frequencies, below half that rate (all for a rate
    // of 0). The frequency axis then spans them, whatever it showed before, unless the user has
    // zoomed it since bands spanning the same were last drawn (the same recording's, computed
    // again for another selection or setting), when the zoom stays. None, and false, for fewer
    // than three bands, whose outer edges are not known.
    bool DrawBands(const QVector<QPointF>& spectrum, double samplingRate);
    // The next bands drawn span the frequency axis whatever it shows: it was set for other
    // contents (a curve), or a zoom of another recording's bands.
    void ForgetBandSpan();
    // A curve of the points with its read-out, which shows the point nearest the cursor.
    QwtPlotCurve* DrawCurve(const QVector<QPointF>& points, const QString& title);

private:
    QPointer<QwtPlot> m_Plot;
    QwtPlotCurve* m_Curve = nullptr;
    QwtPlotHistogram* m_Bars = nullptr;
    MouseMoveGrabber* m_CurveReadOut = nullptr;
    HistogramMouseMoveGrabber* m_BarReadOut = nullptr;
    WheelZoomer* m_Zoomer = nullptr; // a child of the canvas
    EmptyPlotFrame* m_Frame = nullptr; // an item of the plot
    // What the frequency axis was last given to span bands; invalid: none since ForgetBandSpan.
    QwtInterval m_BandSpan;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
