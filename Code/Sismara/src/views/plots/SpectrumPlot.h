#pragma once

#include <QPointF>
#include <QPointer>
#include <QString>
#include <QVector>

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

    // Takes the read-outs off the canvas and deletes the curve and the bars.
    void Clear();
    // Bars of a band spectrum (x = band centre) with their read-out; none, and false, for
    // fewer than three bands, whose outer edges are not known.
    bool DrawBands(const QVector<QPointF>& spectrum);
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
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
