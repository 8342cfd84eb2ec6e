#pragma once

#include <Sismara/SismaraExport.h>

#include <QObject>
#include <QPointer>

class QwtPlot;

namespace dorvan {
namespace quor {
namespace sismara {

// Wheel zoom of a plot, installed as event filter on its canvas: with Control the bottom
// axis (time, or frequency) zooms about the value under the cursor, kept within
// [0, upper limit]; with Shift the left axis (amplitude) zooms about the value under the
// cursor. A notch away from the user zooms in by 0.8, towards the user out by 1.25. Without
// a modifier the wheel is left alone.
//
// A bottom axis on a logarithmic scale zooms by the same factors in decades, about the value
// under the cursor, and never reaches below LOGARITHMIC_FLOOR: at 0 its scale engine would
// stretch the axis to 1e-100 and the spectrum would sit in its last decade.
class SISMARA_EXPORT WheelZoomer : public QObject
{
    Q_OBJECT

public:
    // The lowest value a logarithmic axis is zoomed out to (0.01 Hz on a frequency axis).
    static const double LOGARITHMIC_FLOOR;

    WheelZoomer(QwtPlot* plot, double upperLimit, QObject* parent);
    ~WheelZoomer() override;

    // The spectrum views hand the largest frequency of the spectrum they drew last.
    void SetUpperLimit(double upperLimit);
    double UpperLimit() const { return m_UpperLimit; }

    // [c - (c - l) f, c + (u - c) f] of the current bounds [l, u], clamped to [0, upper limit];
    // on a logarithmic axis the same on the logarithms, clamped to [floor, upper limit].
    void ZoomXAxis(double centre, double factor);
    // The same on the amplitude axis, without limits.
    void ZoomYAxis(double centre, double factor);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The plot, kept as an object: read only while it is whole, not while it is being
    // destroyed (its canvas's last events still come through the filter).
    QPointer<QObject> m_Plot;
    double m_UpperLimit;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
