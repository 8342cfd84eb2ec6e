#pragma once

#include <Sismara/SismaraExport.h>

class QwtPlot;

namespace dorvan {
namespace quor {
namespace sismara {

// How a plot of a view takes its room: whatever the view's other widgets leave, as its own
// size hint is not asked for, and never less than a size at which its axes and curves still
// read. The plots therefore give way first when the window is made small; once they are at
// that size, the view scrolls (BaseView::Content) and no control is squeezed. Its scales keep
// their labels apart at every size (KeepScalesReadable).
SISMARA_EXPORT void TakeRoomLeft(QwtPlot* plot);

} // namespace sismara
} // namespace quor
} // namespace dorvan
