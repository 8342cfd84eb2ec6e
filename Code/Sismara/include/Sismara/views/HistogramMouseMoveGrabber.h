#pragma once

#include <Sismara/SismaraExport.h>

#include <QObject>
#include <QPointer>
#include <QVector>

#include <qwt_samples.h>

class QwtPlot;

namespace dorvan {
namespace quor {
namespace sismara {

// The cursor read-out of a bar plot (band spectra): installed as event filter on the plot's
// canvas, it shows "(minimum, maximum) -> value" for the bar under the cursor, the bar whose
// interval [minimum, maximum) holds the cursor's x; with overlapping bars the last one.
// Moves outside every bar show nothing and travel on. The plot is not owned.
class SISMARA_EXPORT HistogramMouseMoveGrabber : public QObject
{
    Q_OBJECT

public:
    explicit HistogramMouseMoveGrabber(QwtPlot* plot);
    ~HistogramMouseMoveGrabber() override;

    // The bars, as set on the plot's histogram.
    void SetSamples(const QVector<QwtIntervalSample>& bars);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The read-out for the cursor at x; empty when no bar is under it.
    QString ReadOut(double x) const;

    // The plot, kept as an object: read only while it is whole, not while it is being
    // destroyed (its canvas's last events still come through the filter).
    QPointer<QObject> m_Plot;
    QVector<QwtIntervalSample> m_Bars;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
