// The raw data view on recordings: pages per direction, selections added, clamped, refused
// and mirrored, statistics and RMS graph, offset, digital overlay, a second recording, a rate
// given with a fraction of a hertz.
#include "PanelDriver.h"
#include "RawViewTestSupport.h"

#include <Sismara/recording/RawData.h>
#include <Sismara/views/PlotSelector.h>
#include <Sismara/views/RawDataViewISO26315_2004.h>
#include <Tremdex/CSVDataFile.h>

#include <Eventually.h>
#include <Evidence.h>
#include <ModalAnswerer.h>
#include <PlotDriver.h>

#include <gtest/gtest.h>

#include <qwt_plot_curve.h>
#include <qwt_plot_shapeitem.h>
#include <qwt_scale_div.h>
#include <qwt_scale_map.h>

#include <Utils/TypedNumberBox.h>
#include <QFile>
#include <QGroupBox>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolButton>
#include <QToolTip>

#include <cmath>
#include <functional>
#include <limits>

using dorvan::kel::utils::TypedNumberBox;

using namespace rawviewtest;
using namespace dorvan::quor::sismara;

namespace {

QList<QPair<double, double>> Edges(const QVector<QRectF>& rects)
{
    QList<QPair<double, double>> edges;
    for (const QRectF& rect : rects)
        edges.append({rect.left(), rect.right()});
    return edges;
}

// What the analyses compare to know whether the selected samples changed.
quint64 SelectionRevision(const RawDataView& view)
{
    return view.GetFileAnalysisData()->GetRawData()->GetRevision();
}

class RawDataViewTest : public ::testing::Test
{
protected:
    void SetUp() override { QSettings().clear(); }
    void TearDown() override { QSettings().clear(); }
};

TEST_F(RawDataViewTest, ShowsTheSineFixtureWithAPagePerDirection)
{
    QSettings().setValue(QStringLiteral("/Properties/RawDataView/OverlayDigital"), true);
    const AcquisitionDataSPtr recording = SineRecording();
    ASSERT_TRUE(recording);
    auto view = ShownView(FileOf(recording));
    auto* tabs = view->findChild<QTabWidget*>();
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("X"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Y"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Z"));

    TabInterface* x = view->GetPage(1);
    x->RawDataWasPicked(QRectF(10.0, -1.0, 2.0, 2.0));
    // Whole cycles of the 8 Hz sine in 1000-sample blocks: every block's RMS is 1/sqrt(2).
    rawviewtest::AveragesField(x)->setValue(1000);
    EXPECT_EQ(Statistic(x, QStringLiteral("Minimum Value: ")), QStringLiteral("-1.00"));
    EXPECT_EQ(Statistic(x, QStringLiteral("Maximum Value: ")), QStringLiteral("1.00"));
    EXPECT_EQ(Statistic(x, QStringLiteral("Average Value: ")), QStringLiteral("0.00"));
    EXPECT_EQ(Statistic(x, QStringLiteral("Start: ")), QStringLiteral("10.00"));
    EXPECT_EQ(Statistic(x, QStringLiteral("End: ")), QStringLiteral("12.00"));
    EXPECT_EQ(Statistic(x, QStringLiteral("Length: ")), QStringLiteral("2.00"));
    EXPECT_EQ(Statistic(x, QStringLiteral("RMS: ")), QStringLiteral("0.71"));
    EXPECT_EQ(Statistic(x, QStringLiteral("SD: ")), QStringLiteral("0.00"));
    x->GetSignalPlot()->replot();

    const QImage image = quortest::GrabEvidence(view.get(), QStringLiteral("raw-view-sine"));
    EXPECT_GT(quortest::DistinctColours(image), 20);
    tabs->setCurrentIndex(2);
    quortest::GrabEvidence(view.get(), QStringLiteral("raw-view-sine-z"));
}


// Top and bottom dark pixel of every column of a canvas picture; -1 for an empty column.
QVector<QPair<int, int>> ColumnExtents(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QVector<QPair<int, int>> extents(image.width(), qMakePair(-1, -1));
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qGray(line[x]) < 96) {
                if (extents[x].first < 0)
                    extents[x].first = y;
                extents[x].second = y;
            }
    }
    return extents;
}

// The page draws a long signal one column per pixel, from the smallest to the largest value
// in the column: the same envelope a curve through every sample draws, whether the view found
// the envelope on the window's thread or prepared it off it (as for a long recording).
TEST_F(RawDataViewTest, ALongSignalDrawsTheEnvelopeOfEverySample)
{
    const qint64 threshold = BaseView::BackgroundFromSamples();
    const struct
    {
        const char* name;
        qint64 backgroundFrom;
    } cases[] = {{"on the window's thread", std::numeric_limits<qint64>::max()}, {"off the window's thread", 0}};
    auto value = [](int, int i) { return std::sin(i * 0.0021) * (1.0 + 0.5 * std::sin(i * 0.00007)) + 0.3 * std::sin(i * 0.9); };
    for (const auto& prepared : cases) {
        SCOPED_TRACE(prepared.name);
        BaseView::SetBackgroundFromSamples(prepared.backgroundFrom);
        auto view = ShownView(FileOf(Recording(1000, 60000, value)));
        BaseView::SetBackgroundFromSamples(threshold);
        ASSERT_TRUE(view->GetPage(1));
        QwtPlot* page = view->GetPage(1)->GetSignalPlot();
        const QImage drawnPicture = page->canvas()->grab().toImage();

        // The reference on the same canvas and axes: the page's curve hidden, a plain curve
        // through all 60,000 points in its place.
        page->setAxisScaleDiv(QwtPlot::xBottom, page->axisScaleDiv(QwtPlot::xBottom));
        page->setAxisScaleDiv(QwtPlot::yLeft, page->axisScaleDiv(QwtPlot::yLeft));
        for (QwtPlotItem* item : page->itemList(QwtPlotItem::Rtti_PlotCurve))
            item->setVisible(false);
        QVector<QPointF> points;
        for (int i = 0; i < 60000; ++i)
            points.append(QPointF(i / 1000.0, value(1, i)));
        auto* curve = new QwtPlotCurve;
        curve->setSamples(points);
        curve->attach(page);
        page->replot();

        const QVector<QPair<int, int>> drawn = ColumnExtents(drawnPicture);
        const QVector<QPair<int, int>> expected = ColumnExtents(page->canvas()->grab().toImage());
        ASSERT_EQ(drawn.size(), expected.size());
        int compared = 0;
        // The frame's columns at both ends are left out.
        for (int x = 3; x < drawn.size() - 3; ++x) {
            if (expected[x].first < 0)
                continue;
            ++compared;
            EXPECT_NEAR(drawn[x].first, expected[x].first, 2) << "column " << x;
            EXPECT_NEAR(drawn[x].second, expected[x].second, 2) << "column " << x;
        }
        EXPECT_GT(compared, drawn.size() / 2);
    }
}

TEST_F(RawDataViewTest, NullDataIsRefused)
{
    try {
        RawDataView view(QStringLiteral("Raw"), FileAnalysisDataSPtr(), nullptr);
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "The data is null.");
    }
}

TEST_F(RawDataViewTest, GivesTheFileTheRawDataOfItsPages)
{
    const FileAnalysisDataSPtr file = FileOf(Recording(1000, 5000, [](int, int i) { return i; }));
    auto view = ShownView(file);
    ASSERT_TRUE(file->GetRawData());
    for (int direction = 1; direction <= 3; ++direction)
        EXPECT_EQ(view->GetRawViewData(direction), file->GetRawData()->GetRawViewData(direction));
    EXPECT_FALSE(view->GetRawViewData(4));
    EXPECT_FALSE(view->GetRawViewData(0));
}

// ------------------------------------------------------------------ adding selections

struct PickCase
{
    const char* name;
    QRectF picked;
    bool added;
    double left, right; // the clamped selection
    const char* warning;
};

void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }

class PickTest : public RawDataViewTest, public ::testing::WithParamInterface<PickCase>
{
};

TEST_P(PickTest, ClampsRefusesOrIgnoresAndMirrorsToEveryPage)
{
    const PickCase& c = GetParam();
    // 60 s at 1000 Hz.
    auto view = ShownView(FileOf(Recording(1000, 60000, [](int, int i) { return std::sin(i * 0.01); })));
    const quint64 before = SelectionRevision(*view);
    QList<BoxRecord> boxes;
    quortest::ModalAnswerer answerer(RecordAndClose(boxes));
    view->GetPage(2)->RawDataWasPicked(c.picked);
    QTest::qWait(50);
    for (int direction = 1; direction <= 3; ++direction) {
        const QVector<QRectF> page = view->GetPage(direction)->GetSelections();
        const QVector<QRectF> data = view->GetRawViewData(direction)->GetSelections();
        if (!c.added) {
            EXPECT_TRUE(page.isEmpty());
            EXPECT_TRUE(data.isEmpty());
            continue;
        }
        ASSERT_EQ(page.size(), 1) << direction;
        EXPECT_EQ(page[0].left(), c.left);
        EXPECT_EQ(page[0].right(), c.right);
        ASSERT_EQ(data.size(), 1);
        EXPECT_EQ(data[0].left(), c.left);
        EXPECT_EQ(data[0].right(), c.right);
    }
    EXPECT_EQ(SelectionRevision(*view) != before, c.added);
    if (c.warning == nullptr) {
        EXPECT_TRUE(boxes.isEmpty());
    } else {
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].title, QStringLiteral("Selection error"));
        EXPECT_EQ(boxes[0].text, QString::fromLatin1(c.warning));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, PickTest,
    ::testing::Values(PickCase{"Inside", QRectF(10, 0, 2, 1), true, 10, 12, nullptr},
                      PickCase{"StartingBeforeTheRecording", QRectF(-3, 0, 8, 1), true, 0, 5, nullptr},
                      PickCase{"EndingAfterTheRecording", QRectF(58, 0, 10, 1), true, 58, 60, nullptr},
                      PickCase{"WhollyAfterTheRecording", QRectF(61, 0, 9, 1), false, 0, 0, nullptr},
                      PickCase{"WhollyBeforeTheRecording", QRectF(-9, 0, 5, 1), false, 0, 0, nullptr},
                      PickCase{"HalfASecond", QRectF(1.0, 0, 0.5, 1), false, 0, 0,
                               "Selection must contain at least 1024 samples"},
                      PickCase{"JustTooShort", QRectF(1.0, 0, 1.023, 1), false, 0, 0,
                               "Selection must contain at least 1024 samples"},
                      PickCase{"ExactlyTheMinimum", QRectF(1.0, 0, 1.024, 1), true, 1.0, 2.024, nullptr},
                      PickCase{"ClampedBelowTheMinimum", QRectF(59.5, 0, 5, 1), false, 0, 0,
                               "Selection must contain at least 1024 samples"},
                      PickCase{"NotANumber", QRectF(std::nan(""), 0, 5, 1), false, 0, 0, nullptr}),
    [](const ::testing::TestParamInfo<PickCase>& info) { return info.param.name; });

TEST_F(RawDataViewTest, DraggingTenToTwelveSecondsSelectsThemOnEveryPageWithOneChange)
{
    auto view = ShownView(FileOf(SineRecording()));
    const quint64 before = SelectionRevision(*view);
    QwtPlot* plot = view->GetPage(1)->GetSignalPlot();
    quortest::DragOnPlot(plot, QPointF(10.0, 0.5), QPointF(12.0, -0.5));
    EXPECT_GT(SelectionRevision(*view), before);
    // A pixel is 60 s over the canvas width: the edges land within one pixel.
    const double pixel = 60.0 / plot->canvas()->width();
    for (int direction = 1; direction <= 3; ++direction) {
        const QVector<QRectF> selections = view->GetRawViewData(direction)->GetSelections();
        ASSERT_EQ(selections.size(), 1);
        EXPECT_NEAR(selections[0].left(), 10.0, pixel);
        EXPECT_NEAR(selections[0].right(), 12.0, pixel);
        EXPECT_EQ(view->GetPage(direction)->GetSelections(), selections);
    }
}

// A click on the signal plot (to focus it, or before a wheel zoom) is no attempt at a
// selection: it selects nothing and raises no box. A real drag that is too short still warns.
TEST_F(RawDataViewTest, AClickSelectsNothingSilentlyAndAShortDragWarns)
{
    auto view = ShownView(FileOf(SineRecording()));
    QwtPlot* plot = view->GetPage(1)->GetSignalPlot();
    const quint64 before = SelectionRevision(*view);
    QList<BoxRecord> boxes;
    quortest::ModalAnswerer answerer(RecordAndClose(boxes));
    for (double t : {10.0, 30.0, 45.5})
        quortest::ClickOnPlot(plot, QPointF(t, 0.0));
    QTest::qWait(100);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(SelectionRevision(*view), before);
    for (int direction = 1; direction <= 3; ++direction)
        EXPECT_TRUE(view->GetPage(direction)->GetSelections().isEmpty()) << direction;

    quortest::DragOnPlot(plot, QPointF(10.0, 0.0), QPointF(10.5, 0.0));
    QTest::qWait(100);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Selection error"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Selection must contain at least 1024 samples"));
    EXPECT_TRUE(view->GetPage(1)->GetSelections().isEmpty());
}

TEST_F(RawDataViewTest, TheRubberBandTurnsBlackOnceTheDragHoldsEnoughSamples)
{
    auto view = ShownView(FileOf(SineRecording()));
    QwtPlot* plot = view->GetPage(1)->GetSignalPlot();
    auto* selector = plot->canvas()->findChild<PlotSelector*>();
    ASSERT_NE(selector, nullptr);
    QList<BoxRecord> boxes;
    quortest::ModalAnswerer answerer(RecordAndClose(boxes));
    QWidget* canvas = plot->canvas();
    auto send = [&](QEvent::Type type, double t, Qt::MouseButtons buttons) {
        const QPoint pixel = quortest::CanvasPoint(plot, QPointF(t, 0.0));
        QMouseEvent event(type, pixel, canvas->mapToGlobal(pixel), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    };
    send(QEvent::MouseButtonPress, 10.0, Qt::LeftButton);
    send(QEvent::MouseMove, 10.1, Qt::LeftButton);
    send(QEvent::MouseMove, 10.5, Qt::LeftButton);
    EXPECT_EQ(selector->rubberBandPen().color(), QColor(Qt::red));
    send(QEvent::MouseMove, 11.2, Qt::LeftButton);
    EXPECT_EQ(selector->rubberBandPen().color(), QColor(Qt::black));
    send(QEvent::MouseMove, 10.5, Qt::LeftButton);
    EXPECT_EQ(selector->rubberBandPen().color(), QColor(Qt::red));
    // Released at 10.5 s: refused with the page's warning.
    send(QEvent::MouseButtonRelease, 10.5, Qt::NoButton);
    QTest::qWait(50);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Selection must contain at least 1024 samples"));
    EXPECT_TRUE(view->GetPage(1)->GetSelections().isEmpty());
}

TEST_F(RawDataViewTest, RemovingAllSelectionsOnOnePageRemovesThemEverywhere)
{
    auto view = ShownView(FileOf(Recording(1000, 60000, [](int, int i) { return i % 7; })));
    view->GetPage(1)->RawDataWasPicked(QRectF(2, 0, 3, 1));
    view->GetPage(3)->RawDataWasPicked(QRectF(20, 0, 5, 1));
    for (int direction = 1; direction <= 3; ++direction)
        ASSERT_EQ(view->GetPage(direction)->GetSelections().size(), 2);
    const quint64 before = SelectionRevision(*view);
    view->GetPage(1)->OnRemoveAllSelection();
    for (int direction = 1; direction <= 3; ++direction) {
        EXPECT_TRUE(view->GetPage(direction)->GetSelections().isEmpty()) << direction;
        EXPECT_TRUE(view->GetRawViewData(direction)->GetSelections().isEmpty()) << direction;
    }
    // Without selections a page's statistics cover the whole recording again.
    EXPECT_EQ(Statistic(view->GetPage(2), QStringLiteral("Length: ")), QStringLiteral("60.00"));
    // The analyses see the change and compute again when next asked.
    EXPECT_GT(SelectionRevision(*view), before);
}

TEST_F(RawDataViewTest, AMirroredRemovalIsAnnouncedOnceWhenEveryAxisHasIt)
{
    const FileAnalysisDataSPtr file = FileOf(Recording(1000, 60000, [](int, int i) { return i % 7; }));
    auto view = ShownView(file);
    view->GetPage(1)->RawDataWasPicked(QRectF(2, 0, 3, 1));
    view->GetPage(1)->RawDataWasPicked(QRectF(20, 0, 5, 1));
    view->GetPage(1)->RawDataWasPicked(QRectF(40, 0, 5, 1));
    int announcements = 0;
    QList<int> selectionsSeen;
    QObject::connect(file->GetRawData()->Announcer(), &ChangeAnnouncer::PropertyChanged, [&] {
        ++announcements;
        for (int direction = 1; direction <= 3; ++direction)
            selectionsSeen << file->GetRawData()->GetRawViewData(direction)->GetSelections().size();
    });
    view->GetPage(2)->OnSelectionRemoved(QRectF(20, 0, 5, 1));
    EXPECT_EQ(announcements, 1);
    EXPECT_EQ(selectionsSeen, QList<int>({2, 2, 2}));
    view->GetPage(3)->OnRemoveAllSelection();
    EXPECT_EQ(announcements, 2);
    EXPECT_EQ(selectionsSeen.mid(3), QList<int>({0, 0, 0}));
    // A removal that finds nothing announces nothing.
    view->GetPage(1)->OnSelectionRemoved(QRectF(2, 0, 3, 1));
    EXPECT_EQ(announcements, 2);
}

// ------------------------------------------------------------------ a rate with a fraction

// The cursor's time and the value shown by a read-out "(x, y)"; NaN for another text.
QPair<double, double> ReadOutPoint(const QString& text)
{
    const int comma = text.lastIndexOf(QLatin1Char(','));
    if (!text.startsWith(QLatin1Char('(')) || comma < 0)
        return {std::nan(""), std::nan("")};
    return {text.mid(1, comma - 1).toDouble(), text.mid(comma + 1).chopped(1).toDouble()};
}

// A rate given as 250.8 Hz is cut to 250 Hz: the page times, counts and selects samples at
// 250 a second (a rounding or the exact rate would give other lengths, plot times, sample
// numbers and a different verdict on a 4.09 s selection).
TEST_F(RawDataViewTest, ARateWithAFractionIsCutToWholeHertz)
{
    // X is the sample number: whatever a label or read-out shows of X says which sample it is.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("ramp.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream out(&file);
        for (int i = 0; i < 20000; ++i)
            out << i << '\t' << -i << '\t' << 0.5 << '\n';
    }
    dorvan::quor::tremdex::CSVDataFile reader(path);
    ASSERT_EQ(reader.ReadFile(false, 0, 250.8, dorvan::kel::utils::UnitValue::METERSECONDSQUARED),
              dorvan::quor::tremdex::CSVDataFile::OPENING_SUCCESS);
    const AcquisitionDataSPtr recording = reader.GetData();
    ASSERT_TRUE(recording);
    EXPECT_EQ(recording->GetSamplingFrequency(), 250.0);

    auto view = ShownView(FileOf(recording));
    TabInterface* page = view->GetPage(1);
    // Nothing selected: the whole recording, 20,000 samples over 250 Hz (79.74 s at 250.8 Hz).
    EXPECT_EQ(Statistic(page, QStringLiteral("Length: ")), QStringLiteral("80.00"));
    EXPECT_EQ(Statistic(page, QStringLiteral("End: ")), QStringLiteral("80.00"));

    // The time axis: sample i at i / 250 s; blocks of 512 samples every 2.048 s.
    QwtPlot* signal = page->GetSignalPlot();
    auto* curve = dynamic_cast<QwtPlotCurve*>(signal->itemList(QwtPlotItem::Rtti_PlotCurve).value(0));
    ASSERT_TRUE(curve);
    ASSERT_EQ(curve->dataSize(), 20000u);
    EXPECT_DOUBLE_EQ(curve->sample(250).x(), 1.0);
    EXPECT_DOUBLE_EQ(curve->sample(19999).x(), 19999 / 250.0);
    auto* rms = dynamic_cast<QwtPlotCurve*>(page->GetRmsPlot()->itemList(QwtPlotItem::Rtti_PlotCurve).value(0));
    ASSERT_TRUE(rms);
    ASSERT_GT(rms->dataSize(), 2u);
    EXPECT_DOUBLE_EQ(rms->sample(2).x(), 2 * 512 / 250.0);

    // The read-out at 60 s shows sample 15,000 (15,048 at 250.8 Hz), give or take the pixel.
    signal->setAxisScale(QwtPlot::xBottom, 0.0, 80.0);
    signal->replot();
    QToolTip::hideText();
    quortest::HoverOnPlot(signal, QPointF(60.0, 0.0));
    ASSERT_TRUE(QToolTip::isVisible());
    const QPair<double, double> point = ReadOutPoint(QToolTip::text());
    EXPECT_EQ(point.second, std::trunc(point.first * 250.0)) << qPrintable(QToolTip::text());
    QToolTip::hideText();

    // 4.09 s hold 1022 samples at 250 Hz: refused (1025 at 250.8 Hz would pass).
    QList<BoxRecord> boxes;
    {
        quortest::ModalAnswerer answerer(RecordAndClose(boxes));
        page->RawDataWasPicked(QRectF(10.0, 0.0, 4.09, 1.0));
        QTest::qWait(50);
    }
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Selection must contain at least 1024 samples"));
    EXPECT_TRUE(page->GetSelections().isEmpty());

    // 10 s to 40 s are samples 2500 to 9999.
    page->RawDataWasPicked(QRectF(10.0, 0.0, 30.0, 1.0));
    ASSERT_EQ(page->GetSelections().size(), 1);
    EXPECT_EQ(view->GetRawViewData(1)->GetSelectedData().size(), 7500);
    EXPECT_EQ(Statistic(page, QStringLiteral("Minimum Value: ")), QStringLiteral("2500.00"));
    EXPECT_EQ(Statistic(page, QStringLiteral("Maximum Value: ")), QStringLiteral("9999.00"));
    EXPECT_EQ(Statistic(page, QStringLiteral("Start: ")), QStringLiteral("10.00"));
    EXPECT_EQ(Statistic(page, QStringLiteral("Length: ")), QStringLiteral("30.00"));
}

// ------------------------------------------------------------------ statistics and RMS graph

struct AveragesCase
{
    const char* name;
    double seconds;
    int averages;
    const char* warning;
};

void PrintTo(const AveragesCase& c, std::ostream* os) { *os << c.name; }

class AveragesWarningTest : public RawDataViewTest, public ::testing::WithParamInterface<AveragesCase>
{
};

TEST_P(AveragesWarningTest, WarnsWhenABlockHoldsAllSelectedSamples)
{
    const AveragesCase& c = GetParam();
    auto view = ShownView(FileOf(Recording(1000, 60000, [](int, int i) { return std::sin(i * 0.05); })));
    TabInterface* page = view->GetPage(1);
    page->RawDataWasPicked(QRectF(5.0, 0, c.seconds, 1));
    rawviewtest::AveragesField(page)->setValue(c.averages);
    QLabel* warning = nullptr;
    for (QLabel* label : page->findChildren<QLabel*>())
        if (label->wordWrap())
            warning = label;
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->text(), QString::fromLatin1(c.warning));
    EXPECT_EQ(warning->palette().color(QPalette::WindowText), QColor(Qt::red));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AveragesWarningTest,
    ::testing::Values(AveragesCase{"MoreSamplesThanABlock", 1.024, 512, ""},
                      AveragesCase{"ABlockAsLongAsTheSelection", 1.5, 1500,
                                   "The number of samples (1500) needs to be greater than the number of averages "
                                   "(1500). Change the number of averages or select more data."},
                      AveragesCase{"ABlockLongerThanTheSelection", 1.5, 2000,
                                   "The number of samples (1500) needs to be greater than the number of averages "
                                   "(2000). Change the number of averages or select more data."}),
    [](const ::testing::TestParamInfo<AveragesCase>& info) { return info.param.name; });

TEST_F(RawDataViewTest, TheRmsReadOutFollowsTheNumberOfAverages)
{
    // X rises by 1 per second, so the RMS of a block is about the time at its middle.
    auto view = ShownView(FileOf(Recording(1000, 60000, [](int, int i) { return i / 1000.0; })));
    TabInterface* page = view->GetPage(1);
    page->RawDataWasPicked(QRectF(0, 0, 60, 1));
    rawviewtest::AveragesField(page)->setValue(500);
    QwtPlot* rms = page->GetRmsPlot();
    rms->setAxisScale(QwtPlot::xBottom, 0.0, 60.0);
    rms->replot();
    QToolTip::hideText();
    // At 30.6 s the read-out reads block 61 (30.5 s to 31 s) of 500 samples.
    quortest::HoverOnPlot(rms, QPointF(30.6, 0.0));
    ASSERT_TRUE(QToolTip::isVisible());
    const QString text = QToolTip::text();
    const double value = text.mid(text.lastIndexOf(QLatin1Char(',')) + 1).chopped(1).toDouble();
    EXPECT_NEAR(value, 30.75, 0.01) << qPrintable(text);
    QToolTip::hideText();
}

// A selection of two sections, 5 s to 15 s and 30 s to 42 s of a minute at 1000 Hz: each RMS
// value lies at the time its block of selected samples starts in the recording, so inside a
// section, and nothing is drawn in the gap between the sections. Blocks of 512 are drawn point
// by point, blocks of one sample a pixel column at a time; with blocks of 7000 the second
// section holds the start of one block only, drawn as a dot.
struct SectionsRmsCase
{
    const char* name;
    int averages;
};

void PrintTo(const SectionsRmsCase& c, std::ostream* os) { *os << c.name; }

class SectionsRmsTest : public RawDataViewTest, public ::testing::WithParamInterface<SectionsRmsCase>
{
};

TEST_P(SectionsRmsTest, EachBlockLiesInItsSectionAndTheGapStaysEmpty)
{
    const SectionsRmsCase& c = GetParam();
    auto view = ShownView(FileOf(Recording(1000, 60000, [](int, int i) { return 1.0 + 0.5 * std::sin(i * 0.002); })));
    TabInterface* page = view->GetPage(1);
    page->RawDataWasPicked(QRectF(5.0, 0.0, 10.0, 1.0));
    page->RawDataWasPicked(QRectF(30.0, 0.0, 12.0, 1.0));
    rawviewtest::AveragesField(page)->setValue(c.averages);
    QwtPlot* plot = page->GetRmsPlot();
    auto* curve = dynamic_cast<QwtPlotCurve*>(plot->itemList(QwtPlotItem::Rtti_PlotCurve).value(0));
    ASSERT_TRUE(curve);

    // 10,000 selected samples in the first section, 12,000 in the second; block k starts at
    // selected sample k x N.
    const int n = c.averages;
    ASSERT_EQ(curve->dataSize(), size_t(22000 / n));
    QVector<double> sectionStarts;
    for (int k = 0; k < int(curve->dataSize()); ++k) {
        const qint64 first = qint64(k) * n;
        const double expected = first < 10000 ? (5000 + first) / 1000.0 : (30000 + first - 10000) / 1000.0;
        const double x = curve->sample(size_t(k)).x();
        EXPECT_DOUBLE_EQ(x, expected) << "block " << k;
        EXPECT_TRUE((x >= 5.0 && x < 15.0) || (x >= 30.0 && x < 42.0)) << "block " << k << " at " << x;
        if (k == 0 || (first >= 10000 && first - n < 10000))
            sectionStarts.append(x);
    }
    ASSERT_EQ(sectionStarts.size(), 2);

    plot->replot();
    const QImage canvas = plot->canvas()->grab().toImage();
    const QwtScaleMap map = plot->canvasMap(QwtPlot::xBottom);
    // Within the canvas' frame.
    const QRect inside = canvas.rect().adjusted(3, 3, -3, -3);
    const auto darkIn = [&](int left, int right) {
        return quortest::DarkestGrey(canvas, QRect(QPoint(left, inside.top()), QPoint(right, inside.bottom()))) < 128;
    };
    EXPECT_FALSE(darkIn(int(std::ceil(map.transform(15.0))) + 1, int(std::floor(map.transform(30.0))) - 1))
        << "a line is drawn between the sections";
    for (double start : sectionStarts) {
        const int column = qRound(map.transform(start));
        EXPECT_TRUE(darkIn(column - 1, column + 1)) << "nothing drawn at " << start << " s";
    }
    quortest::GrabEvidence(page, QStringLiteral("raw-view-rms-two-sections-") + QString::fromLatin1(c.name));
}

INSTANTIATE_TEST_SUITE_P(Averages, SectionsRmsTest,
                         ::testing::Values(SectionsRmsCase{"Blocks512", 512}, SectionsRmsCase{"EverySample", 1},
                                           SectionsRmsCase{"OneBlockInTheSecond", 7000}),
                         [](const ::testing::TestParamInfo<SectionsRmsCase>& info) { return info.param.name; });

// ------------------------------------------------------------------ offset

struct OffsetCase
{
    const char* name;
    double mean;
    bool select;
    double offset;  // the offset box afterwards
    const char* average; // the average label afterwards
};

void PrintTo(const OffsetCase& c, std::ostream* os) { *os << c.name; }

class AutoOffsetTest : public RawDataViewTest, public ::testing::WithParamInterface<OffsetCase>
{
};

TEST_P(AutoOffsetTest, CentresTheSelectedDataOnZero)
{
    const OffsetCase& c = GetParam();
    const double mean = c.mean;
    // A sine of whole cycles in every second around `mean`.
    auto view = ShownView(FileOf(Recording(1000, 60000, [mean](int, int i) { return mean + std::sin(2 * M_PI * i / 100.0); })));
    TabInterface* page = view->GetPage(1);
    if (c.select)
        page->RawDataWasPicked(QRectF(10, 0, 5, 1));
    page->findChild<QToolButton*>(QString(), Qt::FindChildrenRecursively);
    QToolButton* autoOffset = nullptr;
    for (QToolButton* button : page->findChildren<QToolButton*>())
        if (button->text() == QStringLiteral("Auto offset"))
            autoOffset = button;
    ASSERT_NE(autoOffset, nullptr);
    autoOffset->click();
    EXPECT_TRUE(autoOffset->isChecked());
    EXPECT_NEAR(rawviewtest::OffsetField(page)->value(), c.offset, 1e-9);
    EXPECT_EQ(Statistic(page, QStringLiteral("Average Value: ")), QString::fromLatin1(c.average));
}

INSTANTIATE_TEST_SUITE_P(Means, AutoOffsetTest,
                         ::testing::Values(OffsetCase{"MeanTwoAndAHalf", 2.5, true, -2.5, "0.00"},
                                           OffsetCase{"NegativeMean", -0.75, true, 0.75, "0.00"},
                                           OffsetCase{"MeanWithinAThousandth", 0.0005, true, 0.0, "0.00"},
                                           // Without a selection nothing is centred.
                                           OffsetCase{"NothingSelected", 2.5, false, 0.0, "2.50"}),
                         [](const ::testing::TestParamInfo<OffsetCase>& info) { return info.param.name; });

TEST_F(RawDataViewTest, AutoOffsetSettingStartsEveryPageWithTheButtonOn)
{
    QSettings().setValue(QStringLiteral("/Properties/RawDataView/AutoOffset"), true);
    QSettings().setValue(QStringLiteral("/Properties/RawDataView/NumberOfAverages"), 250);
    auto view = ShownView(FileOf(Recording(1000, 60000, [](int, int i) { return 4.0 + std::sin(2 * M_PI * i / 100.0); })));
    TabInterface* page = view->GetPage(3);
    EXPECT_EQ(rawviewtest::AveragesField(page)->value(), 250);
    EXPECT_EQ(page->GetRawViewData()->GetNumberOfAverages(), 250);
    // Nothing selected yet: nothing to centre.
    EXPECT_EQ(rawviewtest::OffsetField(page)->value(), 0.0);
    // The first selection is centred at once, on every page.
    view->GetPage(1)->RawDataWasPicked(QRectF(1, 0, 2, 1));
    for (int direction = 1; direction <= 3; ++direction)
        EXPECT_NEAR(rawviewtest::OffsetField(view->GetPage(direction))->value(), -4.0, 1e-9) << direction;
}

// A selection made before the offset changes: its shading moves with the signal, and the
// amplitude axis fits the signal where it now is.
struct ShadingCase
{
    const char* name;
    std::function<void(TabInterface*)> offset;
};

void PrintTo(const ShadingCase& c, std::ostream* os) { *os << c.name; }

class OffsetShadingTest : public RawDataViewTest, public ::testing::WithParamInterface<ShadingCase>
{
};

TEST_P(OffsetShadingTest, TheSelectionsShadingFollowsTheSignal)
{
    // A sine of amplitude 1 around 2.5: centred, it spans -1 to 1.
    auto view = ShownView(FileOf(Recording(1000, 60000, [](int, int i) { return 2.5 + std::sin(2 * M_PI * i / 100.0); })));
    TabInterface* page = view->GetPage(1);
    QwtPlot* plot = page->GetSignalPlot();
    quortest::DragOnPlot(plot, QPointF(10.0, 3.0), QPointF(20.0, 2.0));
    ASSERT_EQ(page->GetSelections().size(), 1);
    GetParam().offset(page);
    ASSERT_NEAR(page->GetRawViewData()->GetOffset(), -2.5, 1e-9);

    const QwtPlotItemList shapes = plot->itemList(QwtPlotItem::Rtti_PlotShape);
    ASSERT_EQ(shapes.size(), 1);
    const QRectF shading = shapes.first()->boundingRect();
    const QRectF signal = plot->itemList(QwtPlotItem::Rtti_PlotCurve).first()->boundingRect();
    EXPECT_NEAR(shading.top(), signal.top(), 1e-9);
    EXPECT_NEAR(shading.bottom(), signal.bottom(), 1e-9);
    EXPECT_NEAR(signal.bottom(), 1.0, 1e-3);
    plot->replot();
    EXPECT_LT(plot->axisInterval(QwtPlot::yLeft).maxValue(), 1.5);
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, OffsetShadingTest,
    ::testing::Values(ShadingCase{"AutoOffset",
                                  [](TabInterface* page) {
                                      for (QToolButton* button : page->findChildren<QToolButton*>())
                                          if (button->text() == QStringLiteral("Auto offset"))
                                              button->click();
                                  }},
                      ShadingCase{"TypedOffset",
                                  [](TabInterface* page) {
                                      viewstest::Type(rawviewtest::OffsetField(page), QStringLiteral("-2.5"));
                                  }}),
    [](const ::testing::TestParamInfo<ShadingCase>& info) { return info.param.name; });

TEST_F(RawDataViewTest, AStoredAverageOfOneIsUsed)
{
    QSettings().setValue(QStringLiteral("/Properties/RawDataView/NumberOfAverages"), 1);
    auto view = ShownView(FileOf(Recording(1000, 5000, [](int, int i) { return i % 3; })));
    EXPECT_EQ(rawviewtest::AveragesField(view->GetPage(1))->value(), 1);
    EXPECT_EQ(view->GetRawViewData(1)->GetNumberOfAverages(), 1);
}

// A stored number the box cannot show is taken as the box shows it, and the RMS series is
// computed with that number: the graph, its labels and the box agree.
struct StoredAveragesCase
{
    const char* name;
    int stored;
    int used;
};

class StoredAveragesTest : public RawDataViewTest, public ::testing::WithParamInterface<StoredAveragesCase>
{
};

TEST_P(StoredAveragesTest, TheBoxAndTheRmsSeriesAgree)
{
    const StoredAveragesCase& c = GetParam();
    QSettings().setValue(QStringLiteral("/Properties/RawDataView/NumberOfAverages"), c.stored);
    auto view = ShownView(FileOf(Recording(1000, 100000, [](int, int i) { return i % 3; })));
    EXPECT_EQ(rawviewtest::AveragesField(view->GetPage(1))->value(), c.used);
    const RawViewDataSPtr data = view->GetRawViewData(1);
    EXPECT_EQ(data->GetNumberOfAverages(), c.used);
    ASSERT_EQ(data->GetRMSData().size(), 1);
    EXPECT_EQ(data->GetRMSData()[0].size(), 100000 / c.used);
}

INSTANTIATE_TEST_SUITE_P(Stored, StoredAveragesTest,
                         ::testing::Values(StoredAveragesCase{"AboveTheBox", 50000, 20000},
                                           StoredAveragesCase{"Zero", 0, 1}),
                         [](const ::testing::TestParamInfo<StoredAveragesCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ digital overlay

QwtPlotCurve* Overlay(TabInterface* page)
{
    QwtPlotCurve* overlay = nullptr;
    for (QwtPlotItem* item : page->GetSignalPlot()->itemList(QwtPlotItem::Rtti_PlotCurve))
        if (item->rtti() == QwtPlotItem::Rtti_PlotCurve && dynamic_cast<QwtPlotCurve*>(item)->pen().color() != QColor(Qt::black))
            overlay = static_cast<QwtPlotCurve*>(item);
    return overlay;
}

double Highest(const QwtPlotCurve* curve)
{
    double highest = -1e300;
    for (size_t i = 0; i < curve->dataSize(); ++i)
        highest = std::max(highest, curve->sample(i).y());
    return highest;
}

struct OverlayCase
{
    const char* name;
    double amplitude;
    double height; // of the overlay after the second refresh
};

void PrintTo(const OverlayCase& c, std::ostream* os) { *os << c.name; }

class OverlayTest : public RawDataViewTest, public ::testing::WithParamInterface<OverlayCase>
{
};

TEST_P(OverlayTest, IsFlatAtFirstThenAsHighAsTheShownMaximum)
{
    const OverlayCase& c = GetParam();
    QSettings().setValue(QStringLiteral("/Properties/RawDataView/OverlayDigital"), true);
    QSettings().setValue(QStringLiteral("/Properties/RawDataView/OverlayDigitalColor"), QStringLiteral("magenta"));
    QVector<short> digital(600, 3);
    for (int i = 200; i < 400; ++i)
        digital[i] = 4;
    const double amplitude = c.amplitude;
    auto view = ShownView(FileOf(Recording(1000, 60000, [amplitude](int, int i) { return amplitude * std::sin(i * 0.01); },
                                           digital, 10)));
    TabInterface* page = view->GetPage(1);
    QwtPlotCurve* overlay = Overlay(page);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->pen().color(), QColor(QStringLiteral("magenta")));
    // Flat on the first drawing, when no maximum is shown yet; from the next refresh on as
    // high as the maximum the statistics showed.
    EXPECT_EQ(Highest(overlay), 0.0);
    rawviewtest::AveragesField(page)->setValue(1000);
    EXPECT_EQ(Highest(overlay), c.height);
    // 0 where the marker has its first value, from 20 s to 40 s (samples 200 to 399 at 10 Hz)
    // the marker's step times the maximum.
    for (size_t i = 0; i < overlay->dataSize(); ++i) {
        const QPointF point = overlay->sample(i);
        const bool raised = point.x() > 19.95 && point.x() < 39.95;
        EXPECT_EQ(point.y(), raised ? c.height : 0.0) << point.x();
    }
    EXPECT_DOUBLE_EQ(overlay->boundingRect().left(), 0.0);
    EXPECT_DOUBLE_EQ(overlay->boundingRect().right(), 59.9);
}

INSTANTIATE_TEST_SUITE_P(Amplitudes, OverlayTest,
                         ::testing::Values(OverlayCase{"One", 1.0, 1.0}, OverlayCase{"TwoAndAHalf", 2.5, 2.0},
                                           // 40000 does not fit in 16 bits: held at the largest that does.
                                           OverlayCase{"BeyondSixteenBits", 40000.0, 32767.0}),
                         [](const ::testing::TestParamInfo<OverlayCase>& info) { return info.param.name; });

TEST_F(RawDataViewTest, NoOverlayWithoutTheSettingOrWithoutDigitalSamples)
{
    auto withMarker = ShownView(FileOf(Recording(1000, 5000, [](int, int i) { return i; }, QVector<short>(50, 1), 10)));
    EXPECT_EQ(withMarker->GetPage(1)->GetSignalPlot()->itemList(QwtPlotItem::Rtti_PlotCurve).size(), 1);
    QSettings().setValue(QStringLiteral("/Properties/RawDataView/OverlayDigital"), true);
    auto withoutMarker = ShownView(FileOf(Recording(1000, 5000, [](int, int i) { return i; })));
    EXPECT_EQ(withoutMarker->GetPage(1)->GetSignalPlot()->itemList(QwtPlotItem::Rtti_PlotCurve).size(), 1);
}

// ------------------------------------------------------------------ a second recording

TEST_F(RawDataViewTest, ASecondRecordingKeepsTheSelectionsClippedToItsDuration)
{
    const FileAnalysisDataSPtr first = FileOf(Recording(1000, 120000, [](int, int i) { return i % 11; }));
    auto view = ShownView(first);
    view->GetPage(1)->RawDataWasPicked(QRectF(10, 0, 10, 1));
    view->GetPage(1)->RawDataWasPicked(QRectF(50, 0, 20, 1));
    view->GetPage(1)->RawDataWasPicked(QRectF(100, 0, 15, 1));
    const FileAnalysisDataSPtr second = FileOf(Recording(1000, 60000, [](int, int i) { return i % 5; }));
    view->OnNewFileOpened(second);
    EXPECT_EQ(view->GetFileAnalysisData(), second);
    ASSERT_TRUE(second->GetRawData());
    for (int direction = 1; direction <= 3; ++direction) {
        EXPECT_EQ(Edges(view->GetPage(direction)->GetSelections()),
                  (QList<QPair<double, double>>{{10, 20}, {50, 60}}))
            << direction;
        EXPECT_EQ(view->GetRawViewData(direction), second->GetRawData()->GetRawViewData(direction));
    }
}

// Selections carried over to a shorter recording (60 s): each cut at its end, or dropped when it
// starts after the end or is left with fewer than 1024 samples, without a box (the user chose
// none of them here, and a box would open in the middle of the import); one line above the
// pages names what was cut or dropped and why, until the selections change.
struct CarryCase
{
    const char* name;
    QVector<QRectF> picked; // on the first recording, 120 s
    QList<QPair<double, double>> kept;
    const char* line;
};

void PrintTo(const CarryCase& c, std::ostream* os) { *os << c.name; }

class CarryTest : public RawDataViewTest, public ::testing::WithParamInterface<CarryCase>
{
};

TEST_P(CarryTest, KeepsCutsOrDropsEachAndSaysWhatItDid)
{
    const CarryCase& c = GetParam();
    auto view = ShownView(FileOf(Recording(1000, 120000, [](int, int i) { return i % 11; })));
    for (const QRectF& rect : c.picked)
        view->GetPage(1)->RawDataWasPicked(rect);
    QList<BoxRecord> boxes;
    quortest::ModalAnswerer answerer(RecordAndClose(boxes));
    view->OnNewFileOpened(FileOf(Recording(1000, 60000, [](int, int i) { return i % 5; })));
    QTest::qWait(100);
    EXPECT_TRUE(boxes.isEmpty()) << (boxes.isEmpty() ? std::string() : boxes[0].text.toStdString());
    EXPECT_EQ(SelectionLines(view.get()), c.line[0] == '\0' ? QStringList() : QStringList({c.line}));
    for (int direction = 1; direction <= 3; ++direction) {
        EXPECT_EQ(Edges(view->GetPage(direction)->GetSelections()), c.kept) << direction;
        EXPECT_EQ(Edges(view->GetRawViewData(direction)->GetSelections()), c.kept) << direction;
    }
    if (QString::fromLatin1(c.name) == QLatin1String("CutShortAndPastTheEnd"))
        quortest::GrabEvidence(view.get(), QStringLiteral("raw-view-carried-selection-dropped"));

    // The line speaks of the selections as carried: once they change, it goes.
    view->GetPage(2)->RawDataWasPicked(QRectF(30, 0, 5, 1));
    EXPECT_TRUE(QUOR_EVENTUALLY(SelectionLines(view.get()).isEmpty(), SelectionLines(view.get()), 30000));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CarryTest,
    ::testing::Values(
        CarryCase{"CutShortAndPastTheEnd",
                  {QRectF(10, 0, 10, 1), QRectF(59.5, 0, 10, 1), QRectF(80, 0, 10, 1)},
                  {{10, 20}},
                  "The selection from 80.00 s was dropped: it starts after the recording's end (60.00 s). The "
                  "selection from 59.50 s was dropped: on this recording, which ends at 60.00 s, it holds fewer than "
                  "1024 samples."},
        CarryCase{"TwoPastTheEnd",
                  {QRectF(10, 0, 10, 1), QRectF(70, 0, 10, 1), QRectF(90, 0, 10, 1)},
                  {{10, 20}},
                  "The selections from 70.00 s, 90.00 s were dropped: they start after the recording's end "
                  "(60.00 s)."},
        CarryCase{"CutAtTheEnd",
                  {QRectF(10, 0, 10, 1), QRectF(50, 0, 20, 1)},
                  {{10, 20}, {50, 60}},
                  "The selection from 50.00 s was cut at the recording's end (60.00 s)."},
        CarryCase{"AllWithin", {QRectF(10, 0, 10, 1), QRectF(40, 0, 5, 1)}, {{10, 20}, {40, 45}}, ""}),
    [](const ::testing::TestParamInfo<CarryCase>& info) { return std::string(info.param.name); });

// A recording accepted with the selections of the one before holds them from then on: a raw
// view made afterwards (another analysis opened, however late) shows them and the line, read
// from the recording's raw data.
TEST_F(RawDataViewTest, AViewMadeAfterTheRecordingWasAcceptedShowsWhatWasCarried)
{
    const FileAnalysisDataSPtr first = FileOf(Recording(1000, 120000, [](int, int i) { return i % 11; }));
    {
        auto view = ShownView(first);
        view->GetPage(1)->RawDataWasPicked(QRectF(10, 0, 10, 1));
        view->GetPage(1)->RawDataWasPicked(QRectF(80, 0, 10, 1));
    }
    const FileAnalysisDataSPtr second = FileOf(Recording(1000, 60000, [](int, int i) { return i % 5; }));
    second->CarrySelectionsFrom(first.get());
    // Before any view took the recording, every analysis reads the carried selection.
    ASSERT_TRUE(second->GetRawData());
    EXPECT_EQ(second->GetRawData()->GetRawViewData(3)->GetSelectedSampleCount(), 10000);
    auto view = ShownView(second);
    EXPECT_EQ(view->GetFileAnalysisData()->GetRawData(), second->GetRawData());
    for (int direction = 1; direction <= 3; ++direction)
        EXPECT_EQ(Edges(view->GetPage(direction)->GetSelections()), (QList<QPair<double, double>>{{10, 20}}))
            << direction;
    EXPECT_EQ(Statistic(view->GetPage(1), QStringLiteral("Start: ")), QStringLiteral("10.00"));
    EXPECT_EQ(Statistic(view->GetPage(1), QStringLiteral("Length: ")), QStringLiteral("10.00"));
    EXPECT_EQ(SelectionLines(view.get()),
              QStringList({"The selection from 80.00 s was dropped: it starts after the recording's end (60.00 s)."}));
}

// The selections and the offsets are the file's (its raw data), not the view's: a view made
// again for the same file (another analysis opened) shows them as they were left.
TEST_F(RawDataViewTest, ASecondViewOfTheSameFileStartsWithItsSelectionsAndOffsets)
{
    const FileAnalysisDataSPtr file = FileOf(Recording(1000, 60000, [](int, int i) { return i % 11; }));
    auto view = ShownView(file);
    view->GetPage(2)->RawDataWasPicked(QRectF(3, 0, 4, 1));
    viewstest::Type(rawviewtest::OffsetField(view->GetPage(2)), QStringLiteral("0.5"));
    ASSERT_EQ(view->GetRawViewData(2)->GetOffset(), 0.5);
    view.reset();
    auto again = ShownView(file);
    EXPECT_EQ(again->GetFileAnalysisData()->GetRawData(), file->GetRawData());
    EXPECT_EQ(Edges(again->GetPage(1)->GetSelections()), (QList<QPair<double, double>>{{3, 7}}));
    EXPECT_EQ(rawviewtest::OffsetField(again->GetPage(2))->value(), 0.5);
    EXPECT_EQ(again->GetRawViewData(2)->GetOffset(), 0.5);
    EXPECT_EQ(again->GetRawViewData(1)->GetOffset(), 0.0);
    EXPECT_EQ(Statistic(again->GetPage(2), QStringLiteral("Length: ")), QStringLiteral("4.00"));
}

TEST_F(RawDataViewTest, TheIso2631Part5VariantAddsTheWorkerExposureInputs)
{
    RawDataViewISO26315_2004 view(QStringLiteral("ISO 2631-5 (2004) Raw Data View"), FileOf(SineRecording()), nullptr);
    view.resize(1400, 1000);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto* group = view.findChild<QGroupBox*>(QString(), Qt::FindChildrenRecursively);
    QGroupBox* exposure = nullptr;
    for (QGroupBox* box : view.findChildren<QGroupBox*>())
        if (box->title() == QStringLiteral("Worker's Exposure"))
            exposure = box;
    ASSERT_NE(exposure, nullptr);
    Q_UNUSED(group);
    QStringList labels;
    for (QLabel* label : exposure->findChildren<QLabel*>())
        labels << label->text();
    EXPECT_EQ(labels, QStringList({"Hours of daily exposure", "Number of days of exposure per year",
                                   "Number of years of exposure", "Age at which the exposure start"}));
    EXPECT_EQ(exposure->findChildren<TypedNumberBox*>().size(), 4);
    // Above the pages.
    EXPECT_LT(exposure->mapTo(&view, QPoint()).y(), view.findChild<QTabWidget*>()->mapTo(&view, QPoint()).y());
    quortest::GrabEvidence(&view, QStringLiteral("raw-view-iso2631-5-2004"));
}

} // namespace
