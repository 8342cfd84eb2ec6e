#pragma once

#include <Sismara/SismaraExport.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

class QwtPlot;
class QwtPlotCurve;

namespace dorvan {
namespace quor {
namespace sismara {

// The cursor read-out of a plot of curves: installed as event filter on the plot's canvas
// (with mouse tracking on), it shows, for every mouse move, a tool tip with one line
// "name: (x, y)" per curve ("(x, y)" for a curve without a name), y being the curve's sample at index x times the index factor
// (samples per unit of x), held to the curve's range. With an index factor of 0 the sample
// is the one whose x is nearest the cursor, the curve's x being ascending: spectra, whose
// points do not start at x = 0 or are not evenly spaced.
//
// Mouse presses and moves are passed on, so pickers and panners on the same canvas work
// whichever was installed first. The plot and the curves are not owned.
class SISMARA_EXPORT MouseMoveGrabber : public QObject
{
    Q_OBJECT

public:
    // A null curve gives an empty list.
    MouseMoveGrabber(QwtPlot* plot, QwtPlotCurve* curve, const QString& name, double indexFactor);
    // Null curves are allowed and skipped.
    MouseMoveGrabber(QwtPlot* plot, const QVector<QwtPlotCurve*>& curves, const QVector<QString>& names,
                     double indexFactor);
    ~MouseMoveGrabber() override;

    // Replaces the list by this one curve (none when null).
    void SetCurve(QwtPlotCurve* curve, const QString& name);
    void SetIndexFactor(double factor);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The read-out for the cursor at x (bottom-axis value): the lines the tool tip shows.
    QString ReadOut(double x) const;
    // The index of the sample of the curve (not empty, x ascending) nearest to x.
    static qint64 NearestSample(const QwtPlotCurve* curve, double x);

    // The plot, kept as an object: read only while it is whole, not while it is being
    // destroyed (its canvas's last events still come through the filter).
    QPointer<QObject> m_Plot;
    QVector<QwtPlotCurve*> m_Curves;
    QVector<QString> m_Names;
    double m_IndexFactor;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
