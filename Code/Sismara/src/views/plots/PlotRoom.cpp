#include "views/plots/PlotRoom.h"

#include "views/plots/ReadableScales.h"
#include "views/plots/WholePlot.h"

#include <QEvent>
#include <QRegularExpression>
#include <QSize>

#include <qwt_plot.h>
#include <qwt_plot_layout.h>
#include <qwt_scale_widget.h>
#include <qwt_text.h>

#include <algorithm>
#include <cmath>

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
// plot 232 pixels high). With at least this border at both ends of both axes, the ticks' length
// beside the canvas' frame and margin (8 + 2 + 4 pixels; the title was cut again below 12), the
// two lengths agree at any size. Any more is height the plot's axes take from its canvas.
const int AXIS_END_BORDER = 14;

// The length of the title's longest word in its font: an axis shorter than that between its end
// borders cuts the word (wrapping breaks lines only between words).
double LongestWord(const QwtScaleWidget& axis)
{
    const QwtText title = axis.title();
    double longest = 0.0;
    for (const QString& word : title.text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        QwtText piece = title;
        piece.setText(word);
        longest = std::max(longest, piece.textSize(axis.font()).width());
    }
    return longest;
}

// How much longer than the plot's layout now makes it the axis must be for its title's every
// word.
double TitleShortfall(const QwtPlot& plot, int axis)
{
    if (!plot.axisEnabled(axis))
        return 0.0;
    const QwtScaleWidget& widget = *plot.axisWidget(axis);
    const QRectF rect = plot.plotLayout()->scaleRect(axis);
    const double length = (axis == QwtPlot::yLeft || axis == QwtPlot::yRight ? rect.height() : rect.width()) -
                          widget.startBorderDist() - widget.endBorderDist();
    return LongestWord(widget) - length;
}

// Keeps the plot's least size, its parent, at LEAST or larger where an axis' title needs it:
// the titles are Qwt's 12-point bold, and a word like "Accelerometer" is longer than the left
// axis of a plot of the least size, whose bottom axis' title wraps onto several lines. Looked at
// again when the plot lays itself out anew (an axis changed its title or its labels) and when
// it is shown; never while the plot is being destroyed (WholePlot).
class RoomKeeper : public QObject
{
public:
    explicit RoomKeeper(QwtPlot* plot)
        : QObject(plot)
    {
        plot->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show ||
             event->type() == QEvent::FontChange) && watched == parent())
            if (QwtPlot* plot = WholePlot(watched))
                FitLeastSize(plot);
        return QObject::eventFilter(watched, event);
    }

private:
    // The layout the plot would have at each candidate size, grown by what the titles lack, a
    // few times (a longer left axis wraps its title onto fewer lines, which widens the canvas),
    // and then the plot's own layout at its size again.
    static void FitLeastSize(QwtPlot* plot)
    {
        QSize least = LEAST;
        QwtPlotLayout* layout = plot->plotLayout();
        const QMargins margins = plot->contentsMargins();
        for (int pass = 0; pass < 4; ++pass) {
            layout->activate(plot, QRectF(QRect(QPoint(0, 0), least).marginsRemoved(margins)));
            const double wider = std::max(TitleShortfall(*plot, QwtPlot::xBottom),
                                          TitleShortfall(*plot, QwtPlot::xTop));
            const double higher = std::max(TitleShortfall(*plot, QwtPlot::yLeft),
                                           TitleShortfall(*plot, QwtPlot::yRight));
            if (wider <= 0.0 && higher <= 0.0)
                break;
            least += QSize(int(std::ceil(std::max(wider, 0.0))), int(std::ceil(std::max(higher, 0.0))));
        }
        layout->activate(plot, plot->contentsRect());
        if (least != plot->minimumSize())
            plot->setMinimumSize(least);
    }
};

} // namespace

void TakeRoomLeft(QwtPlot* plot)
{
    plot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    plot->setMinimumSize(LEAST);
    for (const int axis : {int(QwtPlot::yLeft), int(QwtPlot::xBottom)})
        plot->axisWidget(axis)->setMinBorderDist(AXIS_END_BORDER, AXIS_END_BORDER);
    KeepScalesReadable(plot);
    new RoomKeeper(plot);
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
