#include "views/plots/PlotRoom.h"

#include <QSize>

#include <qwt_plot.h>
#include <qwt_scale_widget.h>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

// The axes with their labels and titles (wrapped on two or three lines) beside a canvas of
// about 190 by 110 pixels.
const QSize LEAST(240, 230);

// Qwt's plot layout wraps the title of a vertical axis for a length that reaches below the
// canvas by the border at the axis' top end, and then lays the axis out to reach below it by the
// border at its bottom end (by no more than the length of the bottom axis' ticks, either way).
// With the labels turned along the axis, the top border is half a label and the bottom one
// nothing: the title is drawn along some 15 pixels fewer than it was wrapped for, and the line it
// wraps onto at some heights is cut away (the "weighted)" of "aRMS (Frequency weighted)" on a
// plot 232 pixels high). With at least this border at both ends of both axes, more than the
// canvas' frame and margin and the ticks' length, the two lengths agree at any size.
const int AXIS_END_BORDER = 20;

} // namespace

void TakeRoomLeft(QwtPlot* plot)
{
    plot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    plot->setMinimumSize(LEAST);
    for (const int axis : {int(QwtPlot::yLeft), int(QwtPlot::xBottom)})
        plot->axisWidget(axis)->setMinBorderDist(AXIS_END_BORDER, AXIS_END_BORDER);
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
