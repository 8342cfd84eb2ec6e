// How a view's plot takes its room: at every height from its least one up, the title of its
// left axis shows whole, however many lines it wraps onto, broken between words only, and at
// every size its axes label
// as many ticks as stand apart, whole, with their signs. The helpers that watch a view's plot
// let it go however it goes.
#include "views/plots/PlotRoom.h"
#include "views/plots/ReadableScales.h"

#include <Sismara/views/HistogramMouseMoveGrabber.h>
#include <Sismara/views/MouseMoveGrabber.h>
#include <Sismara/views/PlotSelector.h>
#include <Sismara/views/WheelZoomer.h>

#include "AxisReadability.h"
#include "Evidence.h"
#include "PlotDriver.h"

#include <gtest/gtest.h>

#include <qwt_picker_machine.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_histogram.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_engine.h>
#include <qwt_scale_widget.h>
#include <qwt_text.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

using namespace dorvan::quor::sismara;

namespace {

// The dark pixels of `image` left of column `right`.
int Ink(const QImage& image, int right)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < std::min(right, image.width()); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++ink;
    return ink;
}

// The ink of the title drawn on one line, with all the room it wants.
int WholeInk(const QwtText& title)
{
    QImage image(1000, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    title.draw(&painter, QRectF(0, 0, image.width(), image.height()));
    painter.end();
    return Ink(image, image.width());
}

class PlotRoomTest : public ::testing::TestWithParam<const char*>
{
};

// The titles of the views' left axes, on a plot of the width a view gives it in a window of
// 1024 pixels, at each height down to the least one. A line the axis' layout reckoned room for
// but the axis then had no room to draw takes a third or more of the title's ink away. Qt's
// wrapping broke "Accelerometer (m/s²)" after the unit's slash at some heights.
TEST_P(PlotRoomTest, TheLeftAxisTitleShowsWholeAtEveryHeight)
{
    QFont font(QStringLiteral("Sans Serif"), 9);
    QApplication::setFont(font);
    QwtPlot plot;
    plot.setAxisTitle(QwtPlot::xBottom, QStringLiteral("1/3 Octave Band Frequency (Hz)"));
    plot.setAxisTitle(QwtPlot::yLeft, QString::fromUtf8(GetParam()));
    plot.setAxisScaleEngine(QwtPlot::xBottom, new QwtLogScaleEngine(10));
    plot.setAxisScale(QwtPlot::xBottom, 0.01, 1000);
    plot.setAxisScale(QwtPlot::yLeft, 0, 0.2);
    // The values along the axis, as the views write them.
    TurnLabelsAlong(&plot, QwtPlot::yLeft);
    TakeRoomLeft(&plot);
    const int whole = WholeInk(plot.axisTitle(QwtPlot::yLeft));
    ASSERT_GT(whole, 0);
    QStringList cut;
    QStringList broken;
    for (int height = plot.minimumHeight(); height <= 520; height += 2) {
        plot.resize(664, height);
        plot.show();
        QApplication::processEvents();
        plot.replot();
        QwtScaleWidget* axis = plot.axisWidget(QwtPlot::yLeft);
        // The title lies left of the labels and ticks.
        const int titleRight = axis->width() - axis->scaleDraw()->extent(axis->font()) - axis->spacing();
        const int ink = Ink(axis->grab().toImage(), titleRight);
        if (ink < whole * 9 / 10)
            cut << QStringLiteral("%1 (%2 of %3)").arg(height).arg(ink).arg(whole);
        // Broken between words, never inside a unit ("Accelerometer (m/" over "s²)").
        for (const QString& fault : quortest::UnreadableAxis(axis))
            broken << QStringLiteral("%1: %2").arg(height).arg(fault);
    }
    EXPECT_TRUE(cut.isEmpty()) << "cut at the heights " << cut.join(QStringLiteral(", ")).toStdString();
    broken.removeDuplicates();
    EXPECT_TRUE(broken.isEmpty()) << broken.mid(0, 6).join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(ViewTitles, PlotRoomTest,
                         ::testing::Values("aRMS (Frequency weighted)", "Accelerometer (m/s²)",
                                           "Unweighted aRMS and TLV (m/s²)", "Band mean square (m²/s⁴)",
                                           "Accelerometer PSD (dB re 1 m²/s⁴/Hz)"));

// The readability check reads a title as it is drawn: one that is not wrapped is drawn on one
// line past both ends of an axis shorter than it, its first and last letters cut, although each
// of its words alone would fit. The same title wrapped between words reads whole.
TEST(AxisReadabilityTest, SaysATitleDrawnPastTheEndsOfItsAxis)
{
    const auto faultsOf = [](bool wrapped) {
        QwtPlot plot;
        QwtText title = plot.axisTitle(QwtPlot::yLeft);
        title.setText(QStringLiteral("Accelerometer (m/s²)"));
        if (!wrapped)
            title.setRenderFlags(title.renderFlags() & ~Qt::TextWordWrap);
        plot.setAxisTitle(QwtPlot::yLeft, title);
        plot.setAxisScale(QwtPlot::yLeft, -1.0, 1.0);
        plot.resize(600, 220);
        plot.show();
        QApplication::processEvents();
        plot.replot();
        const QwtScaleWidget* axis = plot.axisWidget(QwtPlot::yLeft);
        EXPECT_GT(title.textSize(axis->font()).width(), axis->height()) << "the title fits on the axis: nothing to see";
        return quortest::UnreadableAxis(axis);
    };
    const QStringList unwrapped = faultsOf(false);
    ASSERT_EQ(unwrapped.size(), 1) << unwrapped.join('\n').toStdString();
    EXPECT_TRUE(unwrapped.first().contains(QStringLiteral("the title's line \"Accelerometer (m/s²)\"")))
        << unwrapped.first().toStdString();
    EXPECT_EQ(faultsOf(true), QStringList());
}

// A plot as a view makes it: its room, its left axis' labels turned along it, and a curve
// over the values it is scaled to (or a scale of its own, as a view fixes after a zoom).
struct PlotShape
{
    const char* name;
    const char* leftTitle;
    const char* bottomTitle;
    bool logBottom;
    bool logLeft;
    QRectF values; // the curve's extent: left, bottom to right, top
    bool fixed;    // the scales set to the values instead of autoscaled to the curve
};

void PrintTo(const PlotShape& shape, std::ostream* out) { *out << shape.name; }

class ReadableScalesTest : public ::testing::TestWithParam<PlotShape>
{
};

// The plots of the views with the values that read worst: a shift's RMS in a narrow band, a
// signal about 0 with minus signs, small densities at fine steps, decades on logarithmic axes,
// hours of seconds on a time axis. At every size from the plot's least one up to a large
// window's, each axis shows only labels that stand a character apart, whole, and whole titles.
TEST_P(ReadableScalesTest, EveryAxisReadsAtEverySize)
{
    const PlotShape shape = GetParam();
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
    QwtPlot plot;
    plot.setTitle(QStringLiteral("RMS"));
    plot.setAxisTitle(QwtPlot::xBottom, QString::fromUtf8(shape.bottomTitle));
    plot.setAxisTitle(QwtPlot::yLeft, QString::fromUtf8(shape.leftTitle));
    if (shape.logBottom)
        plot.setAxisScaleEngine(QwtPlot::xBottom, new QwtLogScaleEngine(10));
    if (shape.logLeft)
        plot.setAxisScaleEngine(QwtPlot::yLeft, new QwtLogScaleEngine(10));
    TurnLabelsAlong(&plot, QwtPlot::yLeft);
    TakeRoomLeft(&plot);
    auto* curve = new QwtPlotCurve(QString());
    const QRectF& v = shape.values;
    curve->setSamples(QVector<QPointF>{v.topLeft(), QPointF(v.center().x(), v.bottom()), v.bottomRight()});
    curve->attach(&plot);
    if (shape.fixed) {
        plot.setAxisScale(QwtPlot::xBottom, v.left(), v.right());
        plot.setAxisScale(QwtPlot::yLeft, v.top(), v.bottom());
    }
    plot.show();
    QStringList unreadable;
    const QSize least = plot.minimumSize();
    for (const int width : {least.width(), 330, 480, 664, 1000, 1340})
        for (int height = least.height(); height <= 700; height += 9) {
            plot.resize(width, height);
            QApplication::processEvents();
            plot.replot();
            for (const QString& fault : quortest::UnreadableAxes(&plot))
                unreadable << QStringLiteral("%1 x %2: %3").arg(width).arg(height).arg(fault);
        }
    plot.resize(least);
    QApplication::processEvents();
    quortest::GrabEvidence(&plot, QStringLiteral("scales-least-%1").arg(QLatin1String(shape.name)));
    plot.resize(664, 300);
    QApplication::processEvents();
    quortest::GrabEvidence(&plot, QStringLiteral("scales-664x300-%1").arg(QLatin1String(shape.name)));
    EXPECT_TRUE(unreadable.isEmpty()) << unreadable.size() << " faults, the first:\n"
                                      << unreadable.mid(0, 12).join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    ViewPlots, ReadableScalesTest,
    ::testing::Values(
        PlotShape{"RawRms", "Accelerometer (m/s²)", "Time (sec)", false, false, QRectF(QPointF(0, 0.6951), QPointF(28800, 0.7149)), false},
        PlotShape{"Lumbar2004", "Accelerometer (m/s²)", "Time (sec)", false, false, QRectF(QPointF(0, -0.32), QPointF(28800, 0.41)), false},
        PlotShape{"PsdBands", "Band mean square (m²/s⁴)", "1/3 Octave Band  Frequency (Hz)", true, false, QRectF(QPointF(0.8, 0.0), QPointF(110, 0.165)), false},
        PlotShape{"PsdDecibels", "Accelerometer PSD (dB re 1 m²/s⁴/Hz)", "Frequency (Hz) - Log X / dB Y", true, false, QRectF(QPointF(1.0, -95.0), QPointF(550.0, -3.0)), true},
        PlotShape{"PsdZoomed", "Accelerometer PSD (m²/s⁴/Hz)", "Frequency (Hz) - Linear", false, false, QRectF(QPointF(-49.9, 0.0), QPointF(549.9, 0.0123)), true},
        PlotShape{"WeightedBands", "aRMS (Frequency weighted)", "1/3 Octave Band Frequency (Hz)", true, false, QRectF(QPointF(0.01, 0.0), QPointF(1000, 0.41)), true},
        PlotShape{"CautionZone", "wRMS (m/s/s)", "Exposure Duration (hour)", true, true, QRectF(QPointF(0.01, 0.25), QPointF(24, 6.262)), false}),
    [](const ::testing::TestParamInfo<PlotShape>& info) { return std::string(info.param.name); });

// A view's plot with every helper a view gives it: its room and readable scales, its labels
// turned along the left axis, the cursor read-outs of a curve and of bars, the wheel zoomer and
// the selection picker. Each case lets the plot go as one of the views does: with its window
// (the read-outs of the raw page belong to the page and go first; those of the spectrum views
// belong to no widget and may go after the plot), or alone while its window stays (a tab of
// the ISO 2631-5:2018 results replaced). A helper that reads the plot, or its canvas through
// it, once the plot has begun to go reads freed memory: the address and undefined-behaviour
// sanitizers stop the program there.
enum class ReadOutOwner
{
    PLOT,        // children of the plot (the weighted and ISO 2631-5:2018 views)
    GONE_BEFORE, // no widget's, deleted before the plot (the raw page)
    GONE_AFTER,  // no widget's, deleted after the plot
};

struct TeardownCase
{
    const char* name;
    ReadOutOwner readOuts;
    bool zoomerOnCanvas; // a child of the canvas (spectrum views), else of the window (raw page)
    bool plotAlone;      // the plot deleted while its window stays
    bool logBottom;      // a logarithmic bottom axis, as the spectra have
};

void PrintTo(const TeardownCase& c, std::ostream* out) { *out << c.name; }

class WatchedPlotTest : public ::testing::TestWithParam<TeardownCase>
{
};

TEST_P(WatchedPlotTest, GoesWithEveryHelperWatchingIt)
{
    const TeardownCase& c = GetParam();
    auto window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    QPointer<QwtPlot> plot = new QwtPlot(QStringLiteral("Raw Data"), window.get());
    layout->addWidget(plot);
    plot->setCanvasBackground(Qt::white);
    plot->setAxisTitle(QwtPlot::xBottom, QStringLiteral("Time (sec)"));
    plot->setAxisTitle(QwtPlot::yLeft, QStringLiteral("Accelerometer (m/s²)"));
    if (c.logBottom)
        plot->setAxisScaleEngine(QwtPlot::xBottom, new QwtLogScaleEngine(10));
    TurnLabelsAlong(plot, QwtPlot::yLeft);
    TakeRoomLeft(plot);
    QWidget* canvas = plot->canvas();
    canvas->setMouseTracking(true);

    QVector<QPointF> points;
    for (int i = 1; i <= 600; ++i)
        points.append(QPointF(i / 10.0, std::sin(i / 10.0)));
    auto* curve = new QwtPlotCurve(QString());
    curve->setSamples(points);
    curve->attach(plot);
    const QVector<QwtIntervalSample> bands{{0.2, 8.0, 12.5}, {0.4, 12.5, 16.0}, {0.3, 16.0, 20.0}};
    auto* bars = new QwtPlotHistogram(QString());
    bars->setSamples(bands);
    bars->attach(plot);

    QObject* readOutParent = c.readOuts == ReadOutOwner::PLOT ? plot.data() : nullptr;
    QPointer<MouseMoveGrabber> curveReadOut = new MouseMoveGrabber(plot, curve, QStringLiteral("X"), 0.0);
    QPointer<HistogramMouseMoveGrabber> barReadOut = new HistogramMouseMoveGrabber(plot);
    curveReadOut->setParent(readOutParent);
    barReadOut->setParent(readOutParent);
    barReadOut->SetSamples(bands);
    canvas->installEventFilter(curveReadOut);
    canvas->installEventFilter(barReadOut);
    auto* zoomer = new WheelZoomer(plot, 60.0, c.zoomerOnCanvas ? static_cast<QObject*>(canvas) : window.get());
    canvas->installEventFilter(zoomer);
    auto* selector = new PlotSelector(canvas, 1000);
    selector->setStateMachine(new QwtPickerDragRectMachine);
    selector->setRubberBand(QwtPicker::RectRubberBand);

    window->resize(700, 480);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Made small and large again: the room and the scales follow each size.
    for (const QSize& size : {plot->minimumSize() + QSize(30, 30), QSize(360, 280), QSize(1100, 700)}) {
        window->resize(size);
        QApplication::processEvents();
        plot->replot();
    }
    // The helpers are at work: the cursor is read out, Control and the wheel zoom the time in.
    const double widthBefore = plot->axisScaleDiv(QwtPlot::xBottom).range();
    quortest::HoverOnPlot(plot, QPointF(14.0, 0.0));
    quortest::WheelOnPlot(plot, QPointF(30.0, 0.0), true, Qt::ControlModifier);
    EXPECT_LT(plot->axisScaleDiv(QwtPlot::xBottom).range(), widthBefore);
    quortest::GrabEvidence(window.get(), QStringLiteral("watched-plot-%1").arg(QLatin1String(c.name)));

    if (c.readOuts == ReadOutOwner::GONE_BEFORE) {
        delete curveReadOut;
        delete barReadOut;
    }
    if (c.plotAlone) {
        delete plot;
        // The window lays itself out without the plot, and is resized.
        QApplication::processEvents();
        window->resize(500, 300);
        QApplication::processEvents();
    }
    window.reset();
    EXPECT_TRUE(plot.isNull());
    EXPECT_EQ(curveReadOut.isNull(), c.readOuts != ReadOutOwner::GONE_AFTER);
    delete curveReadOut;
    delete barReadOut;
}

INSTANTIATE_TEST_SUITE_P(
    Teardowns, WatchedPlotTest,
    ::testing::Values(TeardownCase{"RawPageWithItsWindow", ReadOutOwner::GONE_BEFORE, false, false, false},
                      TeardownCase{"SpectrumReadOutsOutliveThePlot", ReadOutOwner::GONE_AFTER, true, false, true},
                      TeardownCase{"ResultTabAlone", ReadOutOwner::PLOT, false, true, false},
                      TeardownCase{"SpectrumPlotAlone", ReadOutOwner::GONE_AFTER, true, true, true}),
    [](const ::testing::TestParamInfo<TeardownCase>& info) { return std::string(info.param.name); });

} // namespace
