#include "views/plots/PlotRoom.h"

#include <QSize>

#include <qwt_plot.h>
#include <qwt_scale_widget.h>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

// The axes with their labels and titles (wrapped on two or three lines) beside a canvas of
// about 190 by 140 pixels.
const QSize LEAST(240, 230);

// Qwt's plot layout reckons the room of an axis' title some pixels longer than the axis then
// draws it in, by as much as the axis' ends lack border: a title that wraps onto one more line
// just there loses that line (the "weighted)" of "aRMS (Frequency weighted)" on a plot 255
// pixels high). With at least this border at both ends of an axis the two agree, at any size.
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
