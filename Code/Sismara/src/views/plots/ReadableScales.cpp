#include "views/plots/ReadableScales.h"

#include "views/plots/WholePlot.h"

#include <Utils/TypedNumber.h>

#include <QEvent>
#include <QFontMetricsF>
#include <QPointer>
#include <QVector>

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_item.h>
#include <qwt_scale_div.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_engine.h>
#include <qwt_scale_map.h>
#include <qwt_scale_widget.h>
#include <qwt_text.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

// Qwt's default: a long axis is divided as Qwt always divided it.
const int MOST_MAJOR = 8;

const char* const KEEPER_NAME = "ReadableScales";

// Marks the engines whose autoscaled interval does not depend on the number of steps.
class SteadyInterval
{
public:
    virtual ~SteadyInterval() = default;
};

// A Qwt engine that autoscales an axis to the interval its data round to in Qwt's default of
// eight steps, however few steps the axis is then divided into (the axis' maxMajor, which Qwt
// hands to the autoscaling): fewer labels leave the axis as wide as it was, where Qwt would
// round it out to a coarser step (a logarithmic axis to tens of decades).
template <class Engine>
class SteadyEngine : public Engine, public SteadyInterval
{
public:
    explicit SteadyEngine(uint base)
        : Engine(base)
    {
    }

    void autoScale(int maxNumSteps, double& x1, double& x2, double& stepSize) const override
    {
        Engine::autoScale(MOST_MAJOR, x1, x2, stepSize);
        // Divided into the axis' own number of steps (QwtPlot::updateAxes divides with this step).
        if (maxNumSteps < MOST_MAJOR)
            stepSize = 0.0;
    }
};

// Writes an axis' labels as Qwt does (six significant digits, the user's decimal mark), but
// without group separators: Qwt's "28.800" for 28800 s under German reads as 28.8 there, and is
// the very form the program's fields refuse as 1 or 1000.
class PlainLabelDraw : public QwtScaleDraw
{
public:
    QwtText label(double value) const override { return QwtText(kel::utils::NumberText(value, 'g', 6)); }
};

// Gives the axis the plain labels in place of Qwt's, with the look of the draw it replaces (a
// view may have turned its labels already).
void PlainLabels(QwtPlot& plot, int axis)
{
    const QwtScaleDraw* before = plot.axisScaleDraw(axis);
    if (before == nullptr || dynamic_cast<const PlainLabelDraw*>(before) != nullptr)
        return;
    auto* draw = new PlainLabelDraw;
    draw->setLabelRotation(before->labelRotation());
    draw->setLabelAlignment(before->labelAlignment());
    draw->setSpacing(before->spacing());
    draw->setPenWidth(before->penWidth());
    draw->setMinimumExtent(before->minimumExtent());
    for (const auto tick : {QwtScaleDiv::MinorTick, QwtScaleDiv::MediumTick, QwtScaleDiv::MajorTick})
        draw->setTickLength(tick, before->tickLength(tick));
    for (const auto part : {QwtAbstractScaleDraw::Backbone, QwtAbstractScaleDraw::Ticks, QwtAbstractScaleDraw::Labels})
        draw->enableComponent(part, before->hasComponent(part));
    plot.setAxisScaleDraw(axis, draw);
}

// Gives the axis the steady engine of its kind in place of a plain linear or logarithmic one
// (Qwt's default, or one a view sets), with its attributes, margins and reference; true when
// it did.
bool SteadyScale(QwtPlot& plot, int axis)
{
    const QwtScaleEngine* engine = plot.axisScaleEngine(axis);
    if (engine == nullptr || dynamic_cast<const SteadyInterval*>(engine) != nullptr)
        return false;
    QwtScaleEngine* steady = nullptr;
    if (dynamic_cast<const QwtLogScaleEngine*>(engine) != nullptr)
        steady = new SteadyEngine<QwtLogScaleEngine>(engine->base());
    else if (dynamic_cast<const QwtLinearScaleEngine*>(engine) != nullptr)
        steady = new SteadyEngine<QwtLinearScaleEngine>(engine->base());
    else
        return false;
    steady->setAttributes(engine->attributes());
    steady->setMargins(engine->lowerMargin(), engine->upperMargin());
    steady->setReference(engine->reference());
    plot.setAxisScaleEngine(axis, steady);
    return true;
}

// The interval Qwt autoscales an axis to before its engine rounds it (QwtPlot::updateAxes): the
// bounding rectangles of the plot's visible items that take part in autoscaling, on that axis.
QwtInterval DataInterval(const QwtPlot& plot, int axis)
{
    QwtInterval interval;
    for (const QwtPlotItem* item : plot.itemList()) {
        if (!item->testItemAttribute(QwtPlotItem::AutoScale) || !item->isVisible())
            continue;
        if (item->xAxis() != axis && item->yAxis() != axis)
            continue;
        const QRectF rect = item->boundingRect();
        if (item->xAxis() == axis && rect.width() >= 0.0)
            interval |= QwtInterval(rect.left(), rect.right());
        if (item->yAxis() == axis && rect.height() >= 0.0)
            interval |= QwtInterval(rect.top(), rect.bottom());
    }
    return interval;
}

// The division Qwt makes of the axis with at most `maxMajor` major steps: of its items' range,
// rounded by the engine, while it autoscales; of the interval it was given otherwise.
QwtScaleDiv Division(const QwtPlot& plot, int axis, int maxMajor)
{
    const QwtScaleEngine* engine = plot.axisScaleEngine(axis);
    double step = plot.axisStepSize(axis);
    const QwtInterval data = DataInterval(plot, axis);
    double low = plot.axisScaleDiv(axis).lowerBound();
    double high = plot.axisScaleDiv(axis).upperBound();
    if (plot.axisAutoScale(axis) && data.isValid()) {
        low = data.minValue();
        high = data.maxValue();
        engine->autoScale(maxMajor, low, high, step);
    }
    return engine->divideScale(low, high, maxMajor, plot.axisMaxMinor(axis), step);
}

// The length the axis lays its scale out on: its widget's, less the borders at its ends (where
// the halves of its end labels and the canvas' frame go). Read from the widget's geometry, which
// a plot that is not shown has too, before its axes are sent their resize events.
double ScaleLength(const QwtScaleWidget& widget)
{
    const int extent = widget.scaleDraw()->orientation() == Qt::Vertical ? widget.height() : widget.width();
    return double(extent - widget.startBorderDist() - widget.endBorderDist());
}

// The narrowest gap between the labels of neighbouring major ticks of `div`, drawn as the axis
// draws them along `length` pixels: each takes the extent of its label's rectangle along the
// axis (a turned label its text's width), placed at its tick. Infinite with fewer than two.
double NarrowestGap(const QwtPlot& plot, int axis, const QwtScaleDiv& div, double length)
{
    const QwtScaleWidget& widget = *plot.axisWidget(axis);
    const QwtScaleDraw& draw = *widget.scaleDraw();
    double narrowest = std::numeric_limits<double>::infinity();
    if (!draw.hasComponent(QwtAbstractScaleDraw::Labels))
        return narrowest;
    const bool vertical = draw.orientation() == Qt::Vertical;
    QwtScaleMap map;
    map.setTransformation(plot.axisScaleEngine(axis)->transformation());
    map.setScaleInterval(div.lowerBound(), div.upperBound());
    // Values grow upwards on a vertical axis, where pixels grow downwards.
    if (vertical)
        map.setPaintInterval(length, 0.0);
    else
        map.setPaintInterval(0.0, length);
    QVector<std::pair<double, double>> spans;
    for (const double value : div.ticks(QwtScaleDiv::MajorTick)) {
        if (!div.contains(value))
            continue;
        // Relative to the tick's place, as the draw lays a label out: whatever the division.
        const QRectF rect = draw.labelRect(widget.font(), value);
        if (rect.isEmpty())
            continue;
        const double at = map.transform(value);
        spans.append(vertical ? std::make_pair(at + rect.top(), at + rect.bottom())
                              : std::make_pair(at + rect.left(), at + rect.right()));
    }
    std::sort(spans.begin(), spans.end());
    for (int i = 1; i < spans.size(); ++i)
        narrowest = std::min(narrowest, spans[i].first - spans[i - 1].second);
    return narrowest;
}

// The most major steps, up to MOST_MAJOR, whose labels stand at least a character apart on
// the axis as long as it is now. On an axis too short for any (a logarithmic one divided into
// fewer steps may span more decades), the steps whose labels stand widest apart.
int FittingMaxMajor(const QwtPlot& plot, int axis)
{
    const QwtScaleWidget& widget = *plot.axisWidget(axis);
    const double length = ScaleLength(widget);
    const double character = QFontMetricsF(widget.font()).horizontalAdvance(QLatin1Char('0'));
    int widest = 1;
    double widestGap = -std::numeric_limits<double>::infinity();
    for (int maxMajor = MOST_MAJOR; maxMajor >= 1; --maxMajor) {
        const double gap = NarrowestGap(plot, axis, Division(plot, axis, maxMajor), length);
        if (gap >= character)
            return maxMajor;
        if (gap > widestGap) {
            widest = maxMajor;
            widestGap = gap;
        }
    }
    return widest;
}

class ScaleKeeper;

// Told by the plot after each division of its axes (QwtPlot::updateAxes, as a replot or a new
// interval makes one), when the labels' texts, and so their room, may have changed. Draws
// nothing and scales nothing.
class DivisionWatch : public QwtPlotItem
{
public:
    enum { Rtti = QwtPlotItem::Rtti_PlotUserItem + 50 };

    explicit DivisionWatch(ScaleKeeper* keeper)
        : m_Keeper(keeper)
    {
        setItemAttribute(QwtPlotItem::AutoScale, false);
        setItemAttribute(QwtPlotItem::Legend, false);
        setItemInterest(QwtPlotItem::ScaleInterest, true);
    }

    int rtti() const override { return Rtti; }
    void draw(QPainter*, const QwtScaleMap&, const QwtScaleMap&, const QRectF&) const override {}
    void updateScaleDiv(const QwtScaleDiv&, const QwtScaleDiv&) override;

private:
    QPointer<ScaleKeeper> m_Keeper;
};

// Chooses the division of each axis of its plot, its parent, whenever the canvas is resized (the
// axes beside it have their new lengths then: a plot lays out its canvas last) and whenever the
// plot has divided its axes. A plot being destroyed deletes its own data before Qt deletes its
// canvas, whose last events still come through the filter: the filter looks at an event's kind
// and target only, and the plot is read only while it is whole (WholePlot).
class ScaleKeeper : public QObject
{
public:
    explicit ScaleKeeper(QwtPlot* plot)
        : QObject(plot)
        , m_Canvas(plot->canvas())
    {
        setObjectName(QLatin1String(KEEPER_NAME));
        for (int axis = 0; axis < QwtPlot::axisCnt; ++axis) {
            SteadyScale(*plot, axis);
            PlainLabels(*plot, axis);
        }
        m_Canvas->installEventFilter(this);
        (new DivisionWatch(this))->attach(plot);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && watched == m_Canvas)
            Refit();
        return QObject::eventFilter(watched, event);
    }

    // The axes divided again where their labels would run into each other, or where more of
    // them fit. A new division changes the borders at the axes' ends, and with them the axes'
    // lengths: the plot is laid out again and the divisions checked on the new lengths, each
    // axis only getting fewer steps after the first pass, until they hold.
    void Refit()
    {
        QwtPlot* plot = WholePlot(parent());
        if (m_Fitting || plot == nullptr)
            return;
        m_Fitting = true;
        bool changed = false;
        for (int pass = 0; pass <= MOST_MAJOR; ++pass) {
            bool passChanged = false;
            for (int axis = 0; axis < QwtPlot::axisCnt; ++axis) {
                if (!plot->axisEnabled(axis))
                    continue;
                passChanged = SteadyScale(*plot, axis) || passChanged;
                int fitting = FittingMaxMajor(*plot, axis);
                if (pass > 0)
                    fitting = std::min(fitting, plot->axisMaxMajor(axis));
                if (fitting != plot->axisMaxMajor(axis)) {
                    plot->setAxisMaxMajor(axis, fitting);
                    passChanged = true;
                }
            }
            if (!passChanged)
                break;
            changed = true;
            plot->updateAxes();
            plot->updateLayout();
        }
        m_Fitting = false;
        // The canvas draws its items on the new scales (an engine just made steady may round an
        // autoscaled axis' interval otherwise than the one it replaced).
        if (changed)
            if (auto* canvas = qobject_cast<QwtPlotCanvas*>(plot->canvas()))
                canvas->replot();
    }

private:
    // The canvas watched, as it was when the keeper was made: compared with, never called.
    const QPointer<QObject> m_Canvas;
    bool m_Fitting = false;
};

void DivisionWatch::updateScaleDiv(const QwtScaleDiv&, const QwtScaleDiv&)
{
    if (m_Keeper)
        m_Keeper->Refit();
}

} // namespace

void KeepScalesReadable(QwtPlot* plot)
{
    if (plot->findChild<QObject*>(QLatin1String(KEEPER_NAME), Qt::FindDirectChildrenOnly) == nullptr)
        new ScaleKeeper(plot);
}

void TurnLabelsAlong(QwtPlot* plot, int axis)
{
    plot->setAxisLabelRotation(axis, 90.0);
    // Turned by 90 degrees (clockwise), a label's left edge is at its top and its top edge
    // faces the axis: centred horizontally is centred on the tick along the axis; on the left
    // axis its bottom edge lies away from the axis, on the right axis its top.
    plot->setAxisLabelAlignment(axis, Qt::AlignHCenter | (axis == QwtPlot::yRight ? Qt::AlignTop : Qt::AlignBottom));
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
