#pragma once

#include <QObject>
#include <QPointer>

#include <qwt_plot.h>

namespace dorvan {
namespace quor {
namespace sismara {

// The plot that `object` is, while it is whole; nullptr for any other object, and for a plot
// whose destruction has gone past QwtPlot's own destructor. That destructor deletes the plot's
// data; Qt then deletes its canvas and axes, whose last events (QEvent::Destroy among them)
// still reach the objects that watch them. A watcher therefore keeps its plot as a QObject
// (never converted to a QwtPlot pointer while the plot may be going) and reads it through this.
inline QwtPlot* WholePlot(QObject* object)
{
    // The object's meta-object is that of the class whose destructor runs: no longer QwtPlot's.
    return qobject_cast<QwtPlot*>(object);
}

inline QwtPlot* WholePlot(const QPointer<QObject>& object) { return WholePlot(object.data()); }

} // namespace sismara
} // namespace quor
} // namespace dorvan
