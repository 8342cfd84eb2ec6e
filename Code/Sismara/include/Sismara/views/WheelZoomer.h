#pragma once

#include <Sismara/SismaraExport.h>

#include <QObject>

class QwtPlot;

namespace dorvan {
namespace quor {
namespace sismara {

// Wheel zoom of a plot, installed as event filter on its canvas: with Control the time
// (bottom) axis zooms about the value under the cursor, kept within [0, upper limit]; with
// Shift the amplitude (left) axis zooms about the value under the cursor. A notch away from
// the user zooms in by 0.8, towards the user out by 1.25. Without a modifier the wheel is
// left alone.
class SISMARA_EXPORT WheelZoomer : public QObject
{
    Q_OBJECT

public:
    WheelZoomer(QwtPlot* plot, double upperLimit, QObject* parent);
    ~WheelZoomer() override;

    // [c - (c - l) f, c + (u - c) f] of the current bounds [l, u], clamped to [0, upper limit].
    void ZoomXAxis(double centre, double factor);
    // The same on the amplitude axis, without limits.
    void ZoomYAxis(double centre, double factor);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QwtPlot* m_Plot;
    double m_UpperLimit;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
