#include "views/plots/PlotRoom.h"

#include <QSize>

#include <qwt_plot.h>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

// The axes with their labels and titles (wrapped on two or three lines) beside a canvas of
// about 190 by 110 pixels.
const QSize LEAST(240, 230);

} // namespace

void TakeRoomLeft(QwtPlot* plot)
{
    plot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    plot->setMinimumSize(LEAST);
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
