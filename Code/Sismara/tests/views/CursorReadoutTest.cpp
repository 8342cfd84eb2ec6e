#include <Sismara/views/HistogramMouseMoveGrabber.h>
#include <Sismara/views/MouseMoveGrabber.h>

#include <PlotDriver.h>

#include <gtest/gtest.h>

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_picker.h>
#include <qwt_picker_machine.h>

#include <QApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QToolTip>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <string>

using namespace dorvan::quor::sismara;

namespace {

// Counts the mouse events that get past the filters installed after it.
class EventCounter : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove)
            ++moves;
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        return false;
    }
    int moves = 0;
    int presses = 0;
};

// A shown plot whose x axis runs from -1 to 13, with mouse tracking on its canvas.
class PlotFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QToolTip::hideText();
        plot.reset(new QwtPlot);
        plot->setAxisScale(QwtPlot::xBottom, -1.0, 13.0);
        plot->setAxisScale(QwtPlot::yLeft, -10.0, 200.0);
        plot->resize(640, 400);
        plot->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(plot.get()));
        plot->replot();
        plot->canvas()->setMouseTracking(true);
        plot->canvas()->installEventFilter(&counter);
    }

    void TearDown() override { QToolTip::hideText(); }

    // Curve whose sample i has the value `offset` + i, so the read-out names the index.
    QwtPlotCurve* Curve(int count, double offset = 0.0)
    {
        QVector<QPointF> points;
        for (int i = 0; i < count; ++i)
            points.append(QPointF(i / 10.0, offset + i));
        auto* curve = new QwtPlotCurve;
        curve->setSamples(points);
        curve->attach(plot.get());
        return curve;
    }

    // The x the filter sees when the cursor is put at `x` (the pixel grid rounds it).
    double SeenX(double x) const { return quortest::PlotValue(plot.get(), quortest::CanvasPoint(plot.get(), QPointF(x, 0.0))).x(); }

    QString HoverText(double x)
    {
        quortest::HoverOnPlot(plot.get(), QPointF(x, 0.0));
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    std::unique_ptr<QwtPlot> plot;
    EventCounter counter;
};

struct IndexCase
{
    const char* name;
    double x;
    int index;
};

void PrintTo(const IndexCase& c, std::ostream* os) { *os << c.name; }

class CurveReadoutTest : public PlotFixture, public ::testing::WithParamInterface<IndexCase>
{
};

TEST_P(CurveReadoutTest, ShowsTheSampleTheCursorFallsOn)
{
    const IndexCase& c = GetParam();
    // 100 samples, 10 per unit of x.
    MouseMoveGrabber grabber(plot.get(), Curve(100), QString(), 10.0);
    plot->canvas()->installEventFilter(&grabber);

    // A curve without a name: its values alone, nothing before them.
    const QString text = HoverText(c.x);
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^\\(([^,]+), ([^)]+)\\)$")).match(text);
    ASSERT_TRUE(match.hasMatch()) << text.toStdString();
    EXPECT_NEAR(match.captured(1).toDouble(), c.x, 0.03);
    EXPECT_EQ(match.captured(1).toDouble(), QString::number(SeenX(c.x)).toDouble());
    EXPECT_EQ(match.captured(2), QString::number(c.index));
}

INSTANTIATE_TEST_SUITE_P(Cases, CurveReadoutTest,
                         ::testing::Values(IndexCase{"InsideTruncates", 2.35, 23},
                                           IndexCase{"LeftOfTheFirstSampleReadsTheFirst", -0.5, 0},
                                           IndexCase{"RightOfTheLastSampleReadsTheLast", 12.0, 99},
                                           IndexCase{"JustBelowOneReadsNine", 0.96, 9}),
                         [](const ::testing::TestParamInfo<IndexCase>& info) { return info.param.name; });

class NearestReadoutTest : public PlotFixture, public ::testing::WithParamInterface<IndexCase>
{
};

// Index factor 0: the sample whose x is nearest the cursor, on unevenly spaced x (a
// spectrum's frequencies): 0.5, 1, 2, 4, 8.
TEST_P(NearestReadoutTest, ShowsTheSampleNearestTheCursor)
{
    const IndexCase& c = GetParam();
    auto* curve = new QwtPlotCurve;
    curve->setSamples(QVector<QPointF>{{0.5, 0}, {1, 1}, {2, 2}, {4, 3}, {8, 4}});
    curve->attach(plot.get());
    MouseMoveGrabber grabber(plot.get(), curve, QString(), 0.0);
    plot->canvas()->installEventFilter(&grabber);
    EXPECT_TRUE(HoverText(c.x).endsWith(QStringLiteral(", %1)").arg(c.index))) << HoverText(c.x).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, NearestReadoutTest,
                         ::testing::Values(IndexCase{"LeftOfTheFirst", -0.5, 0}, IndexCase{"NearerTheLower", 2.9, 2},
                                           IndexCase{"NearerTheUpper", 3.1, 3}, IndexCase{"NearTheLast", 7.0, 4},
                                           IndexCase{"RightOfTheLast", 12.0, 4}),
                         [](const ::testing::TestParamInfo<IndexCase>& info) { return info.param.name; });

TEST_F(PlotFixture, NamedCurvesGiveOneLineEachWithABreakOnlyBetweenThem)
{
    MouseMoveGrabber grabber(plot.get(), {Curve(100), Curve(100, 1000.0)}, {QStringLiteral("X"), QStringLiteral("Y")},
                             10.0);
    plot->canvas()->installEventFilter(&grabber);
    const QStringList lines = HoverText(5.05).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("X: ("))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(", 50)"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Y: ("))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(", 1050)"))) << lines[1].toStdString();
}

// A curve without samples, first or last of the list, adds no line: nor an empty line under
// the others.
class EmptyCurveReadoutTest : public PlotFixture, public ::testing::WithParamInterface<bool>
{
};

TEST_P(EmptyCurveReadoutTest, AddsNoLine)
{
    // Index rule on an empty curve would read sample -1.
    const bool emptyFirst = GetParam();
    QVector<QwtPlotCurve*> curves{Curve(0), Curve(100)};
    QVector<QString> names{QStringLiteral("empty"), QStringLiteral("Z")};
    if (!emptyFirst) {
        std::reverse(curves.begin(), curves.end());
        std::reverse(names.begin(), names.end());
    }
    MouseMoveGrabber grabber(plot.get(), curves, names, 10.0);
    plot->canvas()->installEventFilter(&grabber);
    const QString text = HoverText(3.0);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Z: ("))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("empty")));
    EXPECT_FALSE(text.contains(QLatin1Char('\n'))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Positions, EmptyCurveReadoutTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "First" : "Last");
                         });

TEST_F(PlotFixture, WithoutCurvesAMoveShowsNothing)
{
    MouseMoveGrabber grabber(plot.get(), nullptr, QString(), 10.0);
    plot->canvas()->installEventFilter(&grabber);
    EXPECT_EQ(HoverText(3.0), QString());
}

TEST_F(PlotFixture, IndexFactorAndCurveCanBeReplaced)
{
    MouseMoveGrabber grabber(plot.get(), Curve(100), QStringLiteral("old"), 10.0);
    plot->canvas()->installEventFilter(&grabber);
    grabber.SetCurve(Curve(100, 500.0), QString());
    grabber.SetIndexFactor(1.0);
    EXPECT_TRUE(HoverText(4.5).endsWith(QStringLiteral(", 504)")));
}

// Presses and moves go on to the filters installed before the read-out and to the canvas,
// so a rectangle picker installed first still drags.
TEST_F(PlotFixture, MouseEventsPassTheReadoutWhateverTheInstallOrder)
{
    QwtPlotPicker picker(QwtPlot::xBottom, QwtPlot::yLeft, QwtPicker::RectRubberBand, QwtPicker::AlwaysOff,
                         plot->canvas());
    picker.setStateMachine(new QwtPickerDragRectMachine);
    QSignalSpy picked(&picker, qOverload<const QRectF&>(&QwtPlotPicker::selected));
    MouseMoveGrabber grabber(plot.get(), Curve(100), QString(), 10.0);
    plot->canvas()->installEventFilter(&grabber);

    quortest::DragOnPlot(plot.get(), QPointF(2.0, 0.0), QPointF(6.0, 100.0));
    EXPECT_EQ(counter.presses, 1);
    EXPECT_EQ(counter.moves, 5);
    ASSERT_EQ(picked.count(), 1);
    const QRectF rect = picked.at(0).at(0).toRectF();
    EXPECT_NEAR(rect.left(), 2.0, 0.05);
    EXPECT_NEAR(rect.right(), 6.0, 0.05);
}

class HistogramReadoutTest : public PlotFixture
{
protected:
    void SetUp() override
    {
        PlotFixture::SetUp();
        // Bars meeting exactly at the x of a canvas pixel, so the cursor can sit on the edge.
        edge = quortest::PlotValue(plot.get(), quortest::CanvasPoint(plot.get(), QPointF(5.0, 0.0))).x();
        grabber.reset(new HistogramMouseMoveGrabber(plot.get()));
        grabber->SetSamples({QwtIntervalSample(1.5, 2.0, edge), QwtIntervalSample(2.5, edge, 8.0)});
        plot->canvas()->installEventFilter(grabber.get());
    }

    double edge = 0.0;
    std::unique_ptr<HistogramMouseMoveGrabber> grabber;
};

TEST_F(HistogramReadoutTest, TheCursorOnAnEdgeReadsTheBarThatStartsThere)
{
    const QString text = HoverText(5.0);
    EXPECT_EQ(text, QStringLiteral("(%1, 8) -> 2.5").arg(edge));
    EXPECT_EQ(counter.moves, 0);
}

TEST_F(HistogramReadoutTest, TheCursorInsideTheFirstBarReadsIt)
{
    EXPECT_EQ(HoverText(3.0), QStringLiteral("(2, %1) -> 1.5").arg(edge));
}

// The read-outs under the user's locale: six significant digits with its decimal mark and no
// group separator, as the program's fields write numbers; where that mark is a comma, the two
// values of a pair are parted by a semicolon.
struct LocaleCase
{
    const char* name;
    const char* locale;
    const char* curve;     // at 2.35, the 24th sample of 1000.25 + i, named X
    const char* unnamed;   // the same without a name, as a raw page's plots and the spectra give it
    const char* histogram; // the bar [1000.5, 1500.25) of 2.5
};

void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }

class LocaleReadoutTest : public PlotFixture, public ::testing::WithParamInterface<LocaleCase>
{
protected:
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        PlotFixture::TearDown();
    }
};

TEST_P(LocaleReadoutTest, WritesTheValuesTheUsersWay)
{
    const LocaleCase& c = GetParam();
    QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
    MouseMoveGrabber grabber(plot.get(), Curve(100, 1000.25), QStringLiteral("X"), 10.0);
    plot->canvas()->installEventFilter(&grabber);
    // The x the cursor stands on, as C writes it, in the locale's form.
    const QString x = QString::number(SeenX(2.35)).replace(QLatin1Char('.'), QLocale().decimalPoint());
    EXPECT_EQ(HoverText(2.35), QString::fromLatin1(c.curve).arg(x));
    grabber.SetCurve(Curve(100, 1000.25), QString());
    EXPECT_EQ(HoverText(2.35), QString::fromLatin1(c.unnamed).arg(x));
    plot->canvas()->removeEventFilter(&grabber);

    // A band above a thousand hertz.
    plot->setAxisScale(QwtPlot::xBottom, 900.0, 1600.0);
    plot->replot();
    HistogramMouseMoveGrabber bars(plot.get());
    bars.SetSamples({QwtIntervalSample(2.5, 1000.5, 1500.25)});
    plot->canvas()->installEventFilter(&bars);
    EXPECT_EQ(HoverText(1200.0), QString::fromLatin1(c.histogram));
    plot->canvas()->removeEventFilter(&bars);
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleReadoutTest,
                         ::testing::Values(LocaleCase{"C", "C", "X: (%1, 1023.25)", "(%1, 1023.25)",
                                                      "(1000.5, 1500.25) -> 2.5"},
                                           LocaleCase{"German", "de_DE", "X: (%1; 1023,25)", "(%1; 1023,25)",
                                                      "(1000,5; 1500,25) -> 2,5"},
                                           LocaleCase{"English", "en_US", "X: (%1, 1023.25)", "(%1, 1023.25)",
                                                      "(1000.5, 1500.25) -> 2.5"}),
                         [](const ::testing::TestParamInfo<LocaleCase>& info) { return info.param.name; });

TEST_F(HistogramReadoutTest, OutsideEveryBarNothingIsShownAndTheMoveTravelsOn)
{
    EXPECT_EQ(HoverText(0.5), QString());
    EXPECT_EQ(HoverText(10.0), QString());
    EXPECT_EQ(counter.moves, 2);
}

} // namespace
