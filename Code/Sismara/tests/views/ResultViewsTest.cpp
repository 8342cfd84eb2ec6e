// The weighted-acceleration result views on the sine fixture, hosted in a view manager as the
// vibration mode hosts them: what the grid, the running-RMS table, the band bars and the
// selectors show, and when the analysis runs (not while the view is hidden, once per burst of
// typing, never for a new duration class of the hand-arm ACGIH view), and what a selection
// dragged on the raw page makes of the ISO 2631-1 results.
#include "AnalysisStandIn.h"
#include "ControllerStandIn.h"
#include "Evidence.h"
#include "PanelDriver.h"
#include "PlotDriver.h"
#include "RawViewTestSupport.h"
#include "ReferenceTable.h"
#include "ResultsOnShow.h"
#include "SineFixture.h"
#include "TestEnvironment.h"
#include "UsersWay.h"
#include "views/plots/EmptyPlotFrame.h"

#include <Sismara/spectra/FileAnalysisData.h>
#include <Sismara/weighted/HAACGIH.h>
#include <Sismara/weighted/HAISO53491.h>
#include <Sismara/weighted/WBACGIH.h>
#include <Sismara/weighted/WBBS6841.h>
#include <Sismara/weighted/WBISO26311.h>
#include <Sismara/views/BS6841PropertiesWidgets.h>
#include <Sismara/views/FFTDataView.h>
#include <Sismara/views/FFTSpectrumPropertiesWidgets.h>
#include <Sismara/views/HAACGIHView.h>
#include <Sismara/views/HAISO53491View.h>
#include <Sismara/views/ThresholdLimitCurves.h>
#include <Sismara/views/WBACGIHView.h>
#include <Sismara/views/WBBS6841View.h>
#include <Sismara/views/WBISO2631_1View.h>
#include <Windara/ViewManagerWidget.h>

#include <QAbstractItemModel>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QScopeGuard>
#include <QStyleOptionFrame>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QToolTip>

#include <qwt_plot.h>
#include <qwt_plot_histogram.h>

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace dorvan::quor::sismara;
using dorvan::kel::windara::ViewManagerWidget;
using dorvan::kel::windara::ViewWidget;
using dorvan::quor::tremdex::AcquisitionDataSPtr;
using rawviewtest::SineRecording;

namespace {

// Every test gets its own file data of the sine fixture with the stretch selected and the
// FFT and PSD data that the spectrum views would have given it.
FileAnalysisDataSPtr FileWithSelection(const AcquisitionDataSPtr& recording, double from, double to)
{
    auto file = boost::make_shared<FileAnalysisData>();
    file->SetAcquisitionData(recording);
    auto raw = boost::make_shared<RawData>(recording);
    raw->AddSelection(QRectF(from, 0.0, to - from, 1.0));
    file->SetRawData(raw);
    file->SetFFTData(boost::make_shared<FFTData>());
    file->SetPSDData(boost::make_shared<PSDData>());
    return file;
}

FileAnalysisDataSPtr SineFile(double from = 0.0, double to = sinefixture::SECONDS)
{
    return FileWithSelection(SineRecording(), from, to);
}

// The sines of the fixture at twice the amplitude, `seconds` long.
FileAnalysisDataSPtr LouderSineFile(int seconds)
{
    const AcquisitionDataSPtr recording =
        rawviewtest::Recording(sinefixture::RATE, seconds * sinefixture::RATE, [](int direction, int i) {
            return 2.0 * std::sin(2.0 * M_PI * sinefixture::FREQUENCY[direction] * i / sinefixture::RATE);
        });
    return FileWithSelection(recording, 0.0, seconds);
}

// The analysis a view shows, computed on its own with the view's default window (0.1 s).
template <class Analysis>
std::unique_ptr<Analysis> Reference(const FileAnalysisDataSPtr& file, int application = 0)
{
    auto analysis = std::make_unique<Analysis>(file);
    analysis->SetApplication(application);
    analysis->SetWindowLength(0.1);
    analysis->Calculate();
    return analysis;
}

// Opens a result view as the controllers do: a tab of the view manager, then the recording.
template <class View>
View* Opened(viewstest::ControllerStandIn& host, View* view)
{
    host.Open(view);
    host.NewFileOpened(view->GetFileAnalysisData());
    return view;
}

// A tab with nothing to calculate, to put in front of a result view.
ViewWidget* OtherView()
{
    return new ViewWidget(QStringLiteral("Other"), QIcon());
}

// The grid's value label of a column title and a direction (1 X .. 4 Sum).
QLabel* Summary(QWidget* view, const QString& title, int direction)
{
    QGroupBox* group = nullptr;
    for (QGroupBox* box : view->findChildren<QGroupBox*>())
        if (box->title() == QLatin1String("Weighted Acceleration Summaries"))
            group = box;
    if (!group)
        return nullptr;
    auto* grid = qobject_cast<QGridLayout*>(group->layout());
    for (int c = 1; c < grid->columnCount(); ++c) {
        auto* header = qobject_cast<QLabel*>(grid->itemAtPosition(0, c)->widget());
        if (header && header->text() == title)
            return qobject_cast<QLabel*>(grid->itemAtPosition(direction, c)->widget());
    }
    return nullptr;
}

// Waits until the grid shows results.
::testing::AssertionResult ShowsResults(WeightedAccelerometerBasedView* view)
{
    const QString first = view->GetColumnTitles().first();
    return QUOR_EVENTUALLY(!Summary(view, first, 1)->text().isEmpty(), viewstest::StateOf(view), 30000);
}

QLineEdit* WindowField(QWidget* view) { return view->findChild<QLineEdit*>(); }
QAbstractItemModel* HistoryTable(QWidget* view) { return view->findChild<QTableView*>()->model(); }

QwtPlot* Plot(WeightedAccelerometerBasedView* view, int direction)
{
    return qobject_cast<QwtPlot*>(view->GetDirectionGraph(direction));
}

// The bar items of a direction plot by their z: 100 the weighted bars, 0 the TLV bars.
QwtPlotHistogram* Bars(WeightedAccelerometerBasedView* view, int direction, double z)
{
    for (QwtPlotItem* item : Plot(view, direction)->itemList(QwtPlotItem::Rtti_PlotHistogram))
        if (item->z() == z)
            return static_cast<QwtPlotHistogram*>(item);
    return nullptr;
}

QRadioButton* Application(QWidget* view, const QString& caption)
{
    for (QRadioButton* button : view->findChildren<QRadioButton*>())
        if (button->text() == caption)
            return button;
    return nullptr;
}

void Click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, button->height() / 2));
}

QStringList TabTexts(QTabWidget* tabs)
{
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i)
        texts << tabs->tabText(i);
    return texts;
}

QTabWidget* RightTabs(QWidget* view)
{
    for (QTabWidget* tabs : view->findChildren<QTabWidget*>())
        if (tabs->count() > 0 && tabs->tabText(0) == QLatin1String("aRMS Time History"))
            return tabs;
    return nullptr;
}

// Counts the analysis' calculations.
std::unique_ptr<QSignalSpy> Calculations(WeightedAccelerometerBasedView* view)
{
    return std::make_unique<QSignalSpy>(view->GetWeightedAccelerationSummaries(),
                                        &WeightedAccelerationSummaries::DoneCalculatingWeightedValues);
}

class ResultViewsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        quortest::TestEnvironment::ClearSettings();
        ASSERT_TRUE(SineRecording());
    }
};

// The grid shows what the analysis computes, two decimals, rows X, Y, Z and Sum.
TEST_F(ResultViewsTest, IsoGridShowsTheAnalysisSummaries)
{
    viewstest::ControllerStandIn host;
    const FileAnalysisDataSPtr file = SineFile();
    auto* view = Opened(host, new WBISO2631_1View(QStringLiteral("Whole Body ISO 2631 - 1 Data View"), file, nullptr));
    ASSERT_TRUE(ShowsResults(view));

    const auto reference = Reference<WBISO26311>(file);
    const QMap<QString, QMap<int, double>> summaries = reference->GetSummaries();
    ASSERT_EQ(summaries.size(), 5);
    for (const QString& title : view->GetColumnTitles())
        for (int direction = 1; direction <= 4; ++direction)
            EXPECT_EQ(Summary(view, title, direction)->text(),
                      QString::number(summaries[title].value(direction), 'f', 2))
                << qPrintable(title) << " " << direction;
    // The 8 Hz sine of 1 m/s² on X: 0.707 m/s² RMS times Wd(8 Hz) = 0.253 (ISO 2631-1 Table 3).
    EXPECT_EQ(Summary(view, WBWeightedAccelerationSummaries::RMS_TITLE, 1)->text(), QStringLiteral("0.18"));

    // 60 s at 0.1 s windows.
    QAbstractItemModel* table = HistoryTable(view);
    ASSERT_EQ(table->rowCount(), 600);
    EXPECT_EQ(table->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Time (s)"));
    EXPECT_EQ(table->index(1, 0).data().toString(), QStringLiteral("0.10"));
    const QVector<QPointF> x = reference->GetRMSTimeHistory()[1];
    EXPECT_EQ(table->index(599, 1).data().toString(), QString::number(x[599].y(), 'f', 2));
    quortest::GrabEvidence(view, QStringLiteral("iso2631-1-view"));
}

// A recording may hold values that are no measurement (DataLOG files and recordings made in
// memory are not checked as delimited text is): a result that is not a number is shown as
// "n/a", never as 0.00, which reads as no vibration; a huge one is shown with an exponent, so
// that the view asks no more width than for ordinary values (a 300-digit peak once widened
// the main window for the rest of the session).
TEST_F(ResultViewsTest, ResultsThatAreNoNumbersAreSaidAndHugeOnesStayNarrow)
{
    const auto sine = [](int direction, int i) { return std::sin(2.0 * M_PI * 8.0 * direction * i / 1000.0); };
    viewstest::ControllerStandIn ordinaryHost;
    auto* ordinary = Opened(ordinaryHost, new WBISO2631_1View(QStringLiteral("Whole Body ISO 2631 - 1 Data View"),
                                                              FileWithSelection(rawviewtest::Recording(1000.0, 8192, sine), 0.0, 8.192),
                                                              nullptr));
    ASSERT_TRUE(ShowsResults(ordinary));

    viewstest::ControllerStandIn host;
    const FileAnalysisDataSPtr file = FileWithSelection(rawviewtest::Recording(1000.0, 8192,
                                                                               [&sine](int direction, int i) {
                                                                                   if (direction == 1 && i == 4000)
                                                                                       return std::nan("");
                                                                                   if (direction == 3 && i == 4000)
                                                                                       return 1e300;
                                                                                   return sine(direction, i);
                                                                               }),
                                                        0.0, 8.192);
    auto* view = Opened(host, new WBISO2631_1View(QStringLiteral("Whole Body ISO 2631 - 1 Data View"), file, nullptr));
    ASSERT_TRUE(ShowsResults(view));
    const QMap<QString, QMap<int, double>> summaries = view->GetWeightedAccelerationSummaries()->GetSummaries();
    const QRegularExpression bounded(QStringLiteral("^(n/a|-?\\d{1,6}\\.\\d\\d|-?\\d\\.\\d\\de[+-]\\d+)$"));
    int notNumbers = 0;
    for (const QString& title : view->GetColumnTitles())
        for (int direction = 1; direction <= 4; ++direction) {
            const double value = summaries[title].value(direction);
            const QString text = Summary(view, title, direction)->text();
            EXPECT_TRUE(bounded.match(text).hasMatch()) << qPrintable(title) << " " << direction << ": "
                                                        << qPrintable(text);
            if (!std::isfinite(value)) {
                EXPECT_EQ(text, QStringLiteral("n/a")) << qPrintable(title) << " " << direction;
                ++notNumbers;
            }
        }
    EXPECT_GT(notNumbers, 0);
    EXPECT_EQ(Summary(view, WBWeightedAccelerationSummaries::RMS_TITLE, 1)->text(), QStringLiteral("n/a"));
    EXPECT_LE(view->minimumSizeHint().width(), ordinary->minimumSizeHint().width() + 40);
    quortest::GrabEvidence(view, QStringLiteral("iso2631-1-view-not-numbers"));
}

// Tones of 1 m/s² RMS at 8 Hz on X, 4 Hz on Y and 6.3 Hz on Z (60 s at 1 kHz), through the FFT
// view's window: each axis' weighted bar in its tone's band reads the aRMS the grid shows (the
// tone is alone in its band, where the weighting is the band's).
struct ToneBarCase
{
    const char* name;
    dorvan::quor::tremdex::WindowFilterCalculator::FilterWindowType window;
};

void PrintTo(const ToneBarCase& c, std::ostream* os) { *os << c.name; }

class ToneBarsTest : public ResultViewsTest, public ::testing::WithParamInterface<ToneBarCase>
{
};

TEST_P(ToneBarsTest, TheTonesWeightedBarReadsTheAxisARms)
{
    const ToneBarCase& c = GetParam();
    const double tones[] = {0.0, 8.0, 4.0, 6.3};
    const AcquisitionDataSPtr recording = rawviewtest::Recording(1000, 60000, [&tones](int direction, int i) {
        return std::sqrt(2.0) * std::sin(2.0 * M_PI * tones[direction] * i / 1000.0);
    });
    const FileAnalysisDataSPtr file = FileWithSelection(recording, 0.0, 60.0);
    file->GetFFTData()->SetWindowType(c.window);
    viewstest::ControllerStandIn host;
    WeightedAccelerometerBasedView* view =
        Opened(host, new WBISO2631_1View(QStringLiteral("Whole Body ISO 2631 - 1 Data View"), file, nullptr));
    ASSERT_TRUE(ShowsResults(view));
    for (int direction = 1; direction <= 3; ++direction) {
        const QwtPlotHistogram* bars = Bars(view, direction, 100);
        ASSERT_TRUE(bars) << direction;
        QwtIntervalSample tone;
        for (size_t i = 0; i < bars->dataSize(); ++i)
            if (bars->sample(i).interval.contains(tones[direction]))
                tone = bars->sample(i);
        const double shown = Summary(view, WBWeightedAccelerationSummaries::RMS_TITLE, direction)->text().toDouble();
        ASSERT_GT(shown, 0.1) << direction;
        // The grid rounds to 0.01.
        EXPECT_NEAR(shown, tone.value, 0.01 * shown + 0.005) << "direction " << direction;
    }
    quortest::GrabEvidence(view, QStringLiteral("tone-bars-%1").arg(QLatin1String(c.name)));
}

INSTANTIATE_TEST_SUITE_P(
    Views, ToneBarsTest,
    ::testing::Values(ToneBarCase{"iso_hanning", dorvan::quor::tremdex::WindowFilterCalculator::HANNING},
                      ToneBarCase{"iso_flattop", dorvan::quor::tremdex::WindowFilterCalculator::FLAT_TOP}),
    [](const ::testing::TestParamInfo<ToneBarCase>& info) { return std::string(info.param.name); });

// ---- The whole-body ACGIH chart: limits on band accelerations beside the band accelerations ----

// The TLV curves limit the unweighted band RMS accelerations (their shape is the inverse of the
// weighting): the bars beside them are those, never the weighted bands, which would count the
// weighting twice and overstate the margin to the limit by the inverse of the weight.
class AcgihChartTest : public ResultViewsTest,
                       public ::testing::WithParamInterface<dorvan::quor::tremdex::WindowFilterCalculator::FilterWindowType>
{
};

// The bars over the bands 1 Hz to 80 Hz of a direction: (band centre, value) from the bars of
// z value 100, which stand over the TLV bars.
QVector<QPointF> ChartBars(WeightedAccelerometerBasedView* view, int direction)
{
    QVector<QPointF> bars;
    const QwtPlotHistogram* histogram = Bars(view, direction, 100);
    for (size_t i = 0; histogram && i < histogram->dataSize(); ++i) {
        const QwtIntervalSample bar = histogram->sample(i);
        for (double centre : THIRD_OCTAVE_CENTRE_FREQUENCIES)
            if (bar.interval.contains(centre))
                bars << QPointF(centre, bar.value);
    }
    return bars;
}

// Tones of 1 m/s² RMS at 2 Hz on X, 8 Hz on Y and 31.5 Hz on Z, 60 s at 1 kHz (whole periods),
// through each of the six windows the FFT panel offers: the bar in each tone's band reads 1.00, not its
// weighted value (1, 0.25 and 0.25: the weighted spectrum still holds those), one bar stands
// over each of the twenty TLV bars, which are the curve of the chosen duration as before, and
// the cursor read-out and the axis title say what the bars are.
TEST_P(AcgihChartTest, BarsBesideTheLimitsAreTheUnweightedBands)
{
    const double tones[] = {0.0, 2.0, 8.0, 31.5};
    const double weights[] = {0.0, 1.0, 0.25, 0.25};
    const AcquisitionDataSPtr recording = rawviewtest::Recording(1000, 60000, [&tones](int direction, int i) {
        return std::sqrt(2.0) * std::sin(2.0 * M_PI * tones[direction] * i / 1000.0);
    });
    const FileAnalysisDataSPtr file = FileWithSelection(recording, 0.0, 60.0);
    file->GetFFTData()->SetWindowType(GetParam());
    viewstest::ControllerStandIn host;
    auto* view = Opened(host, new WBACGIHView(QStringLiteral("Whole Body ACGIH (2001) Data View"), file, nullptr));
    host.Show(view);
    ASSERT_TRUE(ShowsResults(view));
    QUOR_ASSERT_EVENTUALLY(!view->IsComputing(), viewstest::StateOf(view), 30000);

    const QVector<QVector<double>> xy =
        ThresholdLimitCurves::Read(ThresholdLimitCurves::Locate(ThresholdLimitCurves::XY_FILE));
    const QVector<QVector<double>> z = ThresholdLimitCurves::Read(ThresholdLimitCurves::Locate(ThresholdLimitCurves::Z_FILE));
    const QMap<int, QVector<QPointF>> weighted = view->GetWeightedAccelerationSummaries()->GetWeightedSpectrum();
    for (int direction = 1; direction <= 3; ++direction) {
        EXPECT_EQ(Plot(view, direction)->axisTitle(QwtPlot::yLeft).text().toStdString(), "Unweighted aRMS and TLV (m/s²)");
        const QwtPlotHistogram* tlv = Bars(view, direction, 0);
        ASSERT_TRUE(tlv);
        ASSERT_EQ(tlv->dataSize(), 20u);
        const QVector<double>& curve = (direction == 3 ? z : xy)[0];
        const QVector<QPointF> bars = ChartBars(view, direction);
        EXPECT_EQ(bars.size(), 20) << direction;
        for (int j = 0; j < 20; ++j) {
            EXPECT_EQ(tlv->sample(size_t(j)).value, curve[j]) << direction << " " << j;
            if (bars.size() == 20) {
                EXPECT_EQ(Bars(view, direction, 100)->sample(size_t(j)).interval, tlv->sample(size_t(j)).interval);
            }
        }
        QPointF tone;
        for (const QPointF& bar : bars)
            if (bar.x() == tones[direction])
                tone = bar;
        ASSERT_EQ(tone.x(), tones[direction]) << direction;
        EXPECT_NEAR(tone.y(), 1.0, 0.005) << "direction " << direction;
        // What the chart showed: the band's weighted value.
        double shown = 0.0;
        for (const QPointF& band : weighted.value(direction))
            if (band.x() == tones[direction])
                shown = band.y();
        EXPECT_NEAR(shown, weights[direction], 0.005) << "direction " << direction;
    }

    // The read-out of the Y bar at 8 Hz.
    const QwtPlotHistogram* y = Bars(view, 2, 100);
    QwtIntervalSample eight;
    for (size_t i = 0; i < y->dataSize(); ++i)
        if (y->sample(i).interval.contains(8.0))
            eight = y->sample(i);
    QTabWidget* directions = nullptr;
    for (QTabWidget* tabs : view->findChildren<QTabWidget*>())
        if (tabs->indexOf(Plot(view, 2)) >= 0)
            directions = tabs;
    ASSERT_NE(directions, nullptr);
    directions->setCurrentWidget(Plot(view, 2));
    QCoreApplication::processEvents();
    Plot(view, 2)->replot();
    quortest::HoverOnPlot(Plot(view, 2), QPointF(8.0, eight.value / 2));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("(%1, %2) -> %3").arg(7.15).arg(9.0).arg(eight.value));
    EXPECT_NEAR(eight.value, 1.0, 0.005);
    const int window = int(GetParam());
    quortest::GrabEvidence(view, QStringLiteral("wb-acgih-tones-y-window-%1").arg(window));
    directions->setCurrentWidget(Plot(view, 3));
    QCoreApplication::processEvents();
    quortest::GrabEvidence(view, QStringLiteral("wb-acgih-tones-z-window-%1").arg(window));
}

INSTANTIATE_TEST_SUITE_P(Windows, AcgihChartTest,
                         ::testing::Values(dorvan::quor::tremdex::WindowFilterCalculator::HANNING,
                                           dorvan::quor::tremdex::WindowFilterCalculator::HAMMING,
                                           dorvan::quor::tremdex::WindowFilterCalculator::BLACKMAN_HARRIS,
                                           dorvan::quor::tremdex::WindowFilterCalculator::EXACT_BLACKMAN,
                                           dorvan::quor::tremdex::WindowFilterCalculator::BLACKMAN,
                                           dorvan::quor::tremdex::WindowFilterCalculator::FLAT_TOP),
                         [](const ::testing::TestParamInfo<dorvan::quor::tremdex::WindowFilterCalculator::FilterWindowType>& info) {
                             return "window_" + std::to_string(int(info.param));
                         });

// The unweighted band values of broadband vibration on every axis (tools/unweighted_band_reference.py):
// (axis, band centre) -> band RMS from the transform padded to a power of two and from the
// samples' own, which differ where a band holds few bins.
QMap<QPair<int, double>, QPair<double, double>> UnweightedBandReference()
{
    QMap<QPair<int, double>, QPair<double, double>> reference;
    QFile file(QStringLiteral(SISMARA_FIXTURES "/UnweightedBandReference.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return reference;
    while (!file.atEnd()) {
        const QStringList fields = QString::fromLatin1(file.readLine()).simplified().split(' ');
        if (fields.size() == 4 && !fields[0].startsWith('#'))
            reference.insert({fields[0].toInt(), fields[1].toDouble()}, {fields[2].toDouble(), fields[3].toDouble()});
    }
    return reference;
}

// The reference's recording: LCG noise of 1 m/s² RMS, seeds 11, 22 and 33 on X, Y and Z, 60 s
// at 1 kHz.
AcquisitionDataSPtr BroadbandRecording()
{
    QVector<double> axes[3];
    const std::uint32_t seeds[] = {11, 22, 33};
    for (int a = 0; a < 3; ++a) {
        std::uint32_t state = seeds[a];
        axes[a].resize(60000);
        for (double& sample : axes[a]) {
            state = 1664525u * state + 1013904223u;
            sample = std::sqrt(12.0) * (state / 4294967296.0 - 0.5);
        }
    }
    return rawviewtest::Recording(1000, 60000, [&axes](int direction, int i) { return axes[direction - 1][i]; });
}

// Broadband vibration, no window: every bar beside a TLV bar is the numpy band RMS of the
// recording within 0.2 % (of its transform padded to a power of two, or of the samples' own),
// where the weighted band the chart showed is off by the weighting (0.025 at 80 Hz horizontally).
TEST_F(ResultViewsTest, WholeBodyAcgihBarsOfBroadbandVibrationAreItsBandValues)
{
    const QMap<QPair<int, double>, QPair<double, double>> reference = UnweightedBandReference();
    ASSERT_EQ(reference.size(), 60);
    const FileAnalysisDataSPtr file = FileWithSelection(BroadbandRecording(), 0.0, 60.0);
    file->GetFFTData()->SetWindowType(dorvan::quor::tremdex::WindowFilterCalculator::NO_WINDOW);
    viewstest::ControllerStandIn host;
    auto* view = Opened(host, new WBACGIHView(QStringLiteral("Whole Body ACGIH (2001) Data View"), file, nullptr));
    host.Show(view);
    ASSERT_TRUE(ShowsResults(view));
    QUOR_ASSERT_EVENTUALLY(!view->IsComputing(), viewstest::StateOf(view), 30000);
    for (int direction = 1; direction <= 3; ++direction) {
        const QVector<QPointF> bars = ChartBars(view, direction);
        EXPECT_EQ(bars.size(), 20) << direction;
        for (auto band = reference.cbegin(); band != reference.cend(); ++band) {
            if (band.key().first != direction)
                continue;
            const auto bar = std::find_if(bars.cbegin(), bars.cend(), [&band](const QPointF& b) { return b.x() == band.key().second; });
            ASSERT_NE(bar, bars.cend()) << "direction " << direction << " band " << band.key().second;
            const double low = std::min(band.value().first, band.value().second) * 0.998;
            const double high = std::max(band.value().first, band.value().second) * 1.002;
            EXPECT_TRUE(bar->y() >= low && bar->y() <= high)
                << "direction " << direction << " band " << bar->x() << ": " << bar->y() << " outside " << low << " .. "
                << high;
        }
    }
    quortest::GrabEvidence(view, QStringLiteral("wb-acgih-broadband-x"));
}

TEST_F(ResultViewsTest, CautionZoneFollowsTheApplication)
{
    viewstest::ControllerStandIn host;
    auto* view = Opened(host, new WBISO2631_1View(QStringLiteral("ISO"), SineFile(), nullptr));
    QTabWidget* tabs = RightTabs(view);
    QWidget* zone = view->GetCautionZoneWidget();
    ASSERT_TRUE(zone);
    EXPECT_EQ(TabTexts(tabs), (QStringList{"aRMS Time History", "Caution Zone"}));
    tabs->setCurrentIndex(1);
    quortest::GrabEvidence(view, QStringLiteral("iso2631-1-caution-zone"));

    Click(Application(view, QStringLiteral("Comfort (Seat Back)")));
    EXPECT_EQ(TabTexts(tabs), QStringList{"aRMS Time History"});
    EXPECT_EQ(view->GetCautionZoneWidget(), zone);
    EXPECT_EQ(view->GetApplication(), QStringLiteral("Comfort (Seat Back)"));

    Click(Application(view, QStringLiteral("Health (Seat Surface)")));
    Click(Application(view, QStringLiteral("Health (Seat Surface)")));
    EXPECT_EQ(TabTexts(tabs), (QStringList{"aRMS Time History", "Caution Zone"}));
    EXPECT_EQ(view->GetCautionZoneWidget(), zone);
}

// A new application recalculates with it: the seat-back comfort weights x with 0.8 Wc.
TEST_F(ResultViewsTest, ApplicationChangeRecalculates)
{
    viewstest::ControllerStandIn host;
    const FileAnalysisDataSPtr file = SineFile();
    auto* view = Opened(host, new WBISO2631_1View(QStringLiteral("ISO"), file, nullptr));
    ASSERT_TRUE(ShowsResults(view));
    const auto calculations = Calculations(view);
    Click(Application(view, QStringLiteral("Comfort (Seat Back)")));
    EXPECT_EQ(calculations->count(), 1);

    const auto reference = Reference<WBISO26311>(file, WBISO26311::ComfortSeatBack);
    EXPECT_EQ(Summary(view, WBWeightedAccelerationSummaries::RMS_TITLE, 1)->text(),
              QString::number(reference->GetRMS()[1], 'f', 2));
}

struct WindowCase
{
    const char* name;
    QString text;
    // The language the user types in: its decimal separator and a point are both decimal
    // separators, as in the program's other number fields.
    QLocale::Language language;
    // The length the history is computed with; 0 where the text is no length the analysis can
    // use, which nothing is computed with.
    double seconds;
    // What the field shows once the typing pauses: the length used, or the text refused.
    QString shown;
    // Why a text is refused, where it is not the usual reason (a length that is none).
    QString refusal = QString();
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class WindowLengthTest : public ResultViewsTest, public ::testing::WithParamInterface<WindowCase>
{
protected:
    void SetUp() override
    {
        ResultViewsTest::SetUp();
        QLocale::setDefault(QLocale(GetParam().language));
    }
    void TearDown() override { QLocale::setDefault(m_Locale); }

    // Typed over what the field holds, as a user does.
    static void TypeOver(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

private:
    QLocale m_Locale;
};

// The window the user types: the history of a usable one is computed with exactly it (one row
// per window, a row every window length), and the field shows the length used; any other text
// is never computed with another length in its place (once a tenth of a second, once one
// sample): the values of the length before stay, dimmed, the field is marked and the view says
// why, until the field holds a usable length again.
TEST_P(WindowLengthTest, OnlyAUsableLengthIsComputedWith)
{
    const WindowCase& c = GetParam();
    viewstest::ControllerStandIn host;
    auto* view = Opened(host, new HAISO53491View(QStringLiteral("HA"), SineFile(), nullptr));
    ASSERT_TRUE(ShowsResults(view));
    QLineEdit* field = WindowField(view);
    EXPECT_EQ(field->placeholderText(), QLocale().toString(0.1));
    // Two seconds first: 30 windows, which stay on show where the next text is refused.
    TypeOver(field, QStringLiteral("2"));
    ASSERT_TRUE(QUOR_EVENTUALLY(HistoryTable(view)->rowCount() == 30 && view->IsCurrent(),
                                HistoryTable(view)->rowCount(), 30000));
    const std::string before = viewstest::Shown(view);
    const auto calculations = Calculations(view);

    TypeOver(field, c.text);
    WeightedAccelerationSummaries* analysis = view->GetWeightedAccelerationSummaries();
    if (c.seconds > 0.0) {
        const int windows = int(sinefixture::SAMPLES / std::trunc(sinefixture::RATE * c.seconds));
        ASSERT_TRUE(QUOR_EVENTUALLY(calculations->count() == 1 && field->text() == c.shown,
                                    field->text().toStdString(), 30000));
        EXPECT_EQ(HistoryTable(view)->rowCount(), windows);
        if (windows > 1) {
            // Written the user's way, as the field is ("1,00" under German).
            EXPECT_EQ(HistoryTable(view)->index(1, 0).data().toString(),
                      quortest::UsersWay(QString::number(c.seconds, 'f', 2)));
        }
        EXPECT_DOUBLE_EQ(view->GetWindowLength(), c.seconds);
        EXPECT_DOUBLE_EQ(analysis->GetWindowLength(), c.seconds);
        EXPECT_EQ(analysis->GetRMSTimeHistory().value(1).size(), windows);
        EXPECT_TRUE(view->IsCurrent());
        EXPECT_FALSE(viewstest::StripOf(view).shown) << viewstest::StripOf(view).text;
        EXPECT_TRUE(field->toolTip().isEmpty()) << field->toolTip().toStdString();
        return;
    }

    const QString problem = !c.refusal.isEmpty()
                                ? c.refusal
                                : QStringLiteral("the window length \"%1\" is not valid: it must be a number of "
                                                 "seconds, at least %2 (one sample).")
                                      .arg(c.text, QLocale().toString(0.001));
    // Marked once the typing pauses, as a usable length would be computed then.
    ASSERT_TRUE(QUOR_EVENTUALLY(!field->toolTip().isEmpty(), field->text().toStdString(), 30000));
    EXPECT_EQ(field->toolTip(), problem.left(1).toUpper() + problem.mid(1));
    EXPECT_EQ(field->text(), c.shown);
    QTest::qWait(2 * WeightedAccelerometerBasedView::TYPING_PAUSE_MS);
    view->ComputeAgain();
    EXPECT_EQ(calculations->count(), 0);
    EXPECT_EQ(viewstest::Shown(view), before);
    EXPECT_DOUBLE_EQ(analysis->GetWindowLength(), 2.0);
    EXPECT_EQ(view->WhyResultsNotCurrent(), QStringLiteral("Not computed for the current settings: ") + problem);
    const viewstest::Strip strip = viewstest::StripOf(view);
    EXPECT_EQ(strip.text, "Not computed for the current settings: " + problem.toStdString() +
                              " The values shown are those of the previous settings.");
    EXPECT_FALSE(strip.compute);
    EXPECT_FALSE(strip.bar);
    // Of the values, the running RMS alone depends on the window: the band spectra and the
    // summaries of the whole selection, once dimmed too, do not.
    viewstest::ExpectDimmedOnly(view, {view->findChild<QTableView*>()}, c.name);
    if (std::string(c.name) == "Negative")
        quortest::GrabEvidence(view, QStringLiteral("window-length-refused"));
    if (std::string(c.name) == "AThousandUnderGerman")
        quortest::GrabEvidence(view, QStringLiteral("window-length-a-thousand-refused"));

    // Mended: the values on show are those of the field again, without a computation.
    TypeOver(field, QStringLiteral("2"));
    ASSERT_TRUE(QUOR_EVENTUALLY(field->toolTip().isEmpty(), field->toolTip().toStdString(), 30000));
    EXPECT_FALSE(viewstest::StripOf(view).shown) << viewstest::StripOf(view).text;
    EXPECT_TRUE(view->IsCurrent());
    EXPECT_EQ(calculations->count(), 0);
    viewstest::ExpectDimmed(view, false, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowLengthTest,
    ::testing::Values(WindowCase{"One", "1", QLocale::English, 1.0, "1"},
                      WindowCase{"OnePointZero", "1.0", QLocale::English, 1.0, "1.0"},
                      WindowCase{"OneCommaZeroUnderGerman", "1,0", QLocale::German, 1.0, "1,0"},
                      WindowCase{"OnePointZeroUnderGerman", "1.0", QLocale::German, 1.0, "1.0"},
                      WindowCase{"Short", "0.05", QLocale::English, 0.05, "0.05"},
                      WindowCase{"OneSample", "0.001", QLocale::English, 0.001, "0.001"},
                      // The default, which the empty field shows.
                      WindowCase{"Empty", "", QLocale::English, 0.1, ""},
                      WindowCase{"LongerThanTheRecording", "75", QLocale::English, 60.0, "60"},
                      WindowCase{"LongerThanTheRecordingUnderGerman", "75,5", QLocale::German, 60.0, "60"},
                      WindowCase{"Zero", "0", QLocale::English, 0.0, "0"},
                      WindowCase{"Negative", "-5", QLocale::English, 0.0, "-5"},
                      WindowCase{"NotANumber", "abc", QLocale::English, 0.0, "abc"},
                      WindowCase{"NotANumberSpelledOut", "nan", QLocale::English, 0.0, "nan"},
                      // No group separator: neither 10 nor 1 nor a tenth.
                      WindowCase{"CommaUnderEnglish", "1,0", QLocale::English, 0.0, "1,0"},
                      WindowCase{"BelowOneSample", "0.0004", QLocale::English, 0.0, "0.0004"},
                      // Under German "1.000" could be 1 or 1000 s: neither, both named; a point that
                      // groups no thousands is a decimal point.
                      WindowCase{"AThousandUnderGerman", "1.000", QLocale::German, 0.0, "1.000",
                                 "the window length \"1.000\" could be 1 or 1000: type 1000, or 1,0 for 1."},
                      WindowCase{"TwoAndAHalfThousandUnderGerman", "2.500", QLocale::German, 0.0, "2.500",
                                 "the window length \"2.500\" could be 2,5 or 2500: type 2500 or 2,5."},
                      WindowCase{"AHalfWithThreeDecimalsUnderGerman", "0.500", QLocale::German, 0.5, "0.500"},
                      WindowCase{"AThousandWithAPointUnderEnglish", "1.000", QLocale::English, 1.0, "1.000"}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

// A window length refused on a whole-body view: of its values the running-RMS history alone is
// not of the settings on show and is dimmed; the band spectra, RMS, peaks, crest factors, VDV and
// MTVV (the largest one-second running RMS, whatever the window) do not depend on the window and
// stand as they are (they were once dimmed too, MTVV until a report of the statistics waited on
// the window length for it).
TEST_F(ResultViewsTest, ARefusedWindowLengthDimsTheValuesOfTheWindowAlone)
{
    viewstest::ControllerStandIn host;
    auto* view = Opened(host, new WBISO2631_1View(QStringLiteral("ISO"), SineFile(), nullptr));
    ASSERT_TRUE(ShowsResults(view));
    QLineEdit* field = WindowField(view);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("abc"));
    ASSERT_TRUE(QUOR_EVENTUALLY(!field->toolTip().isEmpty(), field->text().toStdString(), 30000));
    ASSERT_TRUE(viewstest::StripOf(view).shown);
    const QList<QWidget*> windowed{view->findChild<QTableView*>()};
    ASSERT_TRUE(view->findChild<QTableView*>()->isVisible());
    for (int direction = 1; direction <= 4; ++direction)
        ASSERT_NE(Summary(view, WBWeightedAccelerationSummaries::MTVV_TITLE, direction), nullptr);
    viewstest::ExpectDimmedOnly(view, windowed, "window length refused");
    quortest::GrabEvidence(view, QStringLiteral("iso-2631-1-window-length-refused"));
}

// The window-length field shows the whole of what is typed into it, refused or taken: "1.000.000"
// under German once showed as "00.000", the field too narrow for its text.
class WindowFieldWidthTest : public ResultViewsTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(WindowFieldWidthTest, ShowsTheWholeText)
{
    QLocale::setDefault(QLocale(QLocale::German));
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    viewstest::ControllerStandIn host;
    auto* view = Opened(host, new WBISO2631_1View(QStringLiteral("ISO"), SineFile(), nullptr));
    ASSERT_TRUE(ShowsResults(view));
    QLineEdit* field = WindowField(view);
    field->setFocus();
    const QString typed = QString::fromLatin1(GetParam());
    QTest::keyClicks(field, typed);
    ASSERT_EQ(field->text(), typed);
    QCoreApplication::processEvents();
    // The cursor after the last character, and the first one, both within the field: the text
    // is not scrolled past its start.
    QStyleOptionFrame option;
    option.initFrom(field);
    const QRect inside = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
    const int textWidth = field->fontMetrics().horizontalAdvance(typed);
    const int end = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    EXPECT_LE(end, inside.right());
    EXPECT_GE(end - textWidth, inside.left()) << "the field, " << field->width() << " pixels wide, shows the end of "
                                              << textWidth << " pixels of text";
    if (typed == QLatin1String("1.000.000"))
        quortest::GrabEvidence(view, QStringLiteral("window-length-a-million"));
}

INSTANTIATE_TEST_SUITE_P(Texts, WindowFieldWidthTest,
                         ::testing::Values("1.000.000", "0,0004", "12345,678", "60", "2.500,25"));

TEST_F(ResultViewsTest, EmptyWindowFieldIsATenthOfASecond)
{
    HAISO53491View view(QStringLiteral("HA"), SineFile(), nullptr);
    EXPECT_DOUBLE_EQ(view.GetWindowLength(), 0.1);
}

// Typing "0.25" is four edits and one calculation, with the typed window.
TEST_F(ResultViewsTest, TypingRecalculatesOnceItPauses)
{
    viewstest::ControllerStandIn host;
    auto* view = Opened(host, new WBBS6841View(QStringLiteral("BS"), SineFile(), nullptr));
    ASSERT_TRUE(ShowsResults(view));
    const auto calculations = Calculations(view);
    QLineEdit* field = WindowField(view);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("0.25"));
    EXPECT_EQ(calculations->count(), 0);
    EXPECT_TRUE(QUOR_EVENTUALLY(calculations->count() == 1, calculations->count(), 30000));
    QTest::qWait(400);
    EXPECT_EQ(calculations->count(), 1);
    EXPECT_EQ(HistoryTable(view)->rowCount(), 240);
}

// A window longer than the samples analysed is taken as their duration, as one longer than the
// recording is: with a selection, the selected samples'. The history keeps a row, and the field
// says the length used, also when a selection made afterwards is shorter than the length typed.
TEST_F(ResultViewsTest, AWindowLongerThanTheSelectionIsTheSelectionsDuration)
{
    viewstest::Analysis analysis;
    WBISO2631_1View* view = analysis.iso;
    analysis.Show(view);
    ASSERT_TRUE(ShowsResults(view));
    QLineEdit* field = WindowField(view);
    const auto type = [field](const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    };
    type(QStringLiteral("45"));
    ASSERT_TRUE(QUOR_EVENTUALLY(HistoryTable(view)->rowCount() == 1 && view->IsCurrent(), viewstest::StateOf(view), 30000));
    EXPECT_EQ(field->text(), QStringLiteral("45"));

    analysis.Select(10.0, 30.0);
    analysis.Show(view);
    ASSERT_TRUE(QUOR_EVENTUALLY(view->IsCurrent(), viewstest::StateOf(view), 30000));
    const double selected = analysis.file->GetRawData()->GetRawViewData(1)->GetSelectedSampleCount() / double(sinefixture::RATE);
    ASSERT_NEAR(selected, 20.0, 0.5);
    bool number = false;
    const double shown = QLocale().toDouble(field->text(), &number);
    ASSERT_TRUE(number) << field->text().toStdString();
    EXPECT_NEAR(shown, selected, 1e-9);
    EXPECT_DOUBLE_EQ(view->GetWindowLength(), shown);
    EXPECT_EQ(HistoryTable(view)->rowCount(), 1);
    EXPECT_FALSE(viewstest::StripOf(view).shown) << viewstest::StripOf(view).text;

    // Its values of the window are those a refused length then sets aside: the running RMS.
    type(QStringLiteral("abc"));
    ASSERT_TRUE(QUOR_EVENTUALLY(!field->toolTip().isEmpty(), field->text().toStdString(), 30000));
    viewstest::ExpectDimmedOnly(view, {view->findChild<QTableView*>()}, "after a window of the selection's duration");
}

struct ViewKind
{
    const char* name;
    std::function<WeightedAccelerometerBasedView*(const FileAnalysisDataSPtr&)> make;
    std::function<std::unique_ptr<WeightedAccelerationSummaries>(const FileAnalysisDataSPtr&)> reference;
};

void PrintTo(const ViewKind& kind, std::ostream* os) { *os << kind.name; }

class NewFileTest : public ResultViewsTest, public ::testing::WithParamInterface<ViewKind>
{
};

// A new recording is analysed, whatever the view's state: every result view shows the new
// file's results, the window field keeps to the new recording's duration.
TEST_P(NewFileTest, ShowsTheNewRecordingsResults)
{
    const ViewKind& kind = GetParam();
    viewstest::ControllerStandIn host;
    WeightedAccelerometerBasedView* view = Opened(host, kind.make(SineFile()));
    ASSERT_TRUE(ShowsResults(view));
    const QString title = view->GetColumnTitles().first();
    const QString before = Summary(view, title, 1)->text();

    const FileAnalysisDataSPtr louder = LouderSineFile(30);
    view->OnNewFileOpened(louder);
    QUOR_ASSERT_EVENTUALLY(Summary(view, title, 1)->text() != before, viewstest::StateOf(view), 30000);
    const std::unique_ptr<WeightedAccelerationSummaries> reference = kind.reference(louder);
    EXPECT_EQ(Summary(view, title, 1)->text(), QString::number(reference->GetSummaries()[title].value(1), 'f', 2));

    WindowField(view)->setText(QStringLiteral("45"));
    EXPECT_DOUBLE_EQ(view->GetWindowLength(), 30.0);
}

INSTANTIATE_TEST_SUITE_P(
    Views, NewFileTest,
    ::testing::Values(
        ViewKind{"Iso2631",
                 [](const FileAnalysisDataSPtr& f) { return new WBISO2631_1View(QStringLiteral("ISO"), f, nullptr); },
                 [](const FileAnalysisDataSPtr& f) -> std::unique_ptr<WeightedAccelerationSummaries> { return Reference<WBISO26311>(f); }},
        ViewKind{"Bs6841", [](const FileAnalysisDataSPtr& f) { return new WBBS6841View(QStringLiteral("BS"), f, nullptr); },
                 [](const FileAnalysisDataSPtr& f) -> std::unique_ptr<WeightedAccelerationSummaries> { return Reference<WBBS6841>(f); }},
        ViewKind{"WholeBodyAcgih",
                 [](const FileAnalysisDataSPtr& f) { return new WBACGIHView(QStringLiteral("WB"), f, nullptr); },
                 [](const FileAnalysisDataSPtr& f) -> std::unique_ptr<WeightedAccelerationSummaries> { return Reference<WBACGIH>(f); }},
        ViewKind{"Iso5349",
                 [](const FileAnalysisDataSPtr& f) { return new HAISO53491View(QStringLiteral("HA"), f, nullptr); },
                 [](const FileAnalysisDataSPtr& f) -> std::unique_ptr<WeightedAccelerationSummaries> { return Reference<HAISO53491>(f); }},
        ViewKind{"HandArmAcgih",
                 [](const FileAnalysisDataSPtr& f) { return new HAACGIHView(QStringLiteral("HA"), f, nullptr); },
                 [](const FileAnalysisDataSPtr& f) -> std::unique_ptr<WeightedAccelerationSummaries> { return Reference<HAACGIH>(f); }}),
    [](const ::testing::TestParamInfo<ViewKind>& info) { return std::string(info.param.name); });

// A view behind another tab calculates when it is shown, once, with the last request.
TEST_F(ResultViewsTest, HiddenViewCalculatesWhenShown)
{
    viewstest::ControllerStandIn host;
    auto* view = Opened(host, new WBBS6841View(QStringLiteral("BS"), SineFile(), nullptr));
    ASSERT_TRUE(ShowsResults(view));
    const QString wholeVDV = Summary(view, WBWeightedAccelerationSummaries::VDV_TITLE, 1)->text();
    ViewWidget* other = OtherView();
    host.Manager().AddViewWidget(other);
    QCoreApplication::processEvents();
    const auto calculations = Calculations(view);
    // A shorter selection, announced as the controllers do after an edit in the raw view.
    const FileAnalysisDataSPtr shorter = SineFile(0.0, 30.0);
    view->OnNewFileOpened(shorter);
    view->OnNewFileOpened(shorter);
    QCoreApplication::processEvents();
    EXPECT_EQ(calculations->count(), 0);

    host.Show(view);
    EXPECT_TRUE(QUOR_EVENTUALLY(calculations->count() == 1, calculations->count(), 30000));
    // The dose of half the sine: VDV grows with the fourth root of the duration.
    const auto reference = Reference<WBBS6841>(shorter);
    EXPECT_EQ(Summary(view, WBWeightedAccelerationSummaries::VDV_TITLE, 1)->text(),
              QString::number(reference->GetVDV()[1], 'f', 2));
    EXPECT_NE(Summary(view, WBWeightedAccelerationSummaries::VDV_TITLE, 1)->text(), wholeVDV);
    host.Show(other);
    host.Show(view);
    QCoreApplication::processEvents();
    EXPECT_EQ(calculations->count(), 1);
}

// The sines of the fixture, 1 m/s² for the first half minute and 3 m/s² for the second.
AcquisitionDataSPtr LouderSecondHalf()
{
    return rawviewtest::Recording(sinefixture::RATE, sinefixture::SAMPLES, [](int direction, int i) {
        const double amplitude = i < sinefixture::SAMPLES / 2 ? 1.0 : 3.0;
        return amplitude * std::sin(2.0 * M_PI * sinefixture::FREQUENCY[direction] * i / sinefixture::RATE);
    });
}

// A stretch dragged on the raw page is what the result view analyses the next time it is
// brought to the front, not before: its grid and history are the analysis of the selection.
TEST_F(ResultViewsTest, SelectionDraggedOnTheRawPageIsAnalysedWhenTheResultViewIsShown)
{
    viewstest::Analysis analysis(LouderSecondHalf());
    WBISO2631_1View* view = analysis.iso;
    ASSERT_TRUE(ShowsResults(view));
    const QString rms = WBWeightedAccelerationSummaries::RMS_TITLE;
    // The whole recording: sqrt((1 + 9) / 2) times the 1 m/s² value of 0.18.
    EXPECT_EQ(Summary(view, rms, 1)->text(), QStringLiteral("0.40"));
    ASSERT_EQ(HistoryTable(view)->rowCount(), 600);
    EXPECT_NE(HistoryTable(view)->index(250, 1).data().toString(), QStringLiteral("0.00"));
    const auto calculations = Calculations(view);

    analysis.Select(35.0, 55.0);
    const QVector<QRectF> selections = analysis.file->GetRawData()->GetRawViewData(1)->GetSelections();
    ASSERT_EQ(selections.size(), 1);
    // Behind the raw page the view only finds that its results are stale.
    EXPECT_EQ(calculations->count(), 0);
    EXPECT_FALSE(view->IsCurrent());
    EXPECT_EQ(Summary(view, rms, 1)->text(), QStringLiteral("0.40"));

    analysis.Show(view);
    EXPECT_EQ(calculations->count(), 1);
    // The same analysis run directly on the file, which now holds the dragged selection.
    const auto reference = Reference<WBISO26311>(analysis.file);
    const QMap<QString, QMap<int, double>> summaries = reference->GetSummaries();
    for (const QString& title : view->GetColumnTitles())
        for (int direction = 1; direction <= 4; ++direction)
            EXPECT_EQ(Summary(view, title, direction)->text(), QString::number(summaries[title].value(direction), 'f', 2))
                << qPrintable(title) << " " << direction;
    // Only the louder half selected: three times the 1 m/s² value.
    EXPECT_EQ(Summary(view, rms, 1)->text(), QStringLiteral("0.54"));
    // The history holds a row per window of 0.1 s of the 20 s or so selected and none besides,
    // each timed where it lies in the recording, from about 35 s on.
    const QVector<QPointF> history = reference->GetRMSTimeHistory().value(1);
    QAbstractItemModel* table = HistoryTable(view);
    const double fs = sinefixture::RATE;
    const qint64 first = qint64(std::trunc(fs * selections[0].left()));
    const qint64 window = qint64(std::trunc(fs * 0.1));
    const int rows = int((qint64(std::trunc(fs * selections[0].right())) - first) / window);
    EXPECT_NEAR(rows, 200, 2);
    ASSERT_EQ(history.size(), rows);
    ASSERT_EQ(table->rowCount(), rows);
    for (int row : {0, rows / 2, rows - 1}) {
        EXPECT_EQ(table->index(row, 0).data().toString(), QString::number(double(first + row * window) / fs, 'f', 2))
            << row;
        EXPECT_EQ(table->index(row, 1).data().toString(), QString::number(history[row].y(), 'f', 2)) << row;
        EXPECT_NE(table->index(row, 1).data().toString(), QStringLiteral("0.00")) << row;
    }

    // Brought to the front again without a change: nothing to recalculate.
    analysis.Show(analysis.raw);
    analysis.Show(view);
    EXPECT_EQ(calculations->count(), 1);
}

// A stored BS 6841 application is the one of the first results.
TEST_F(ResultViewsTest, StoredBsApplicationGivesTheFirstResults)
{
    QSettings().setValue(BS6841PropertiesWidgets::APPLICATION_KEY, int(WBBS6841::HealthSeatBack));
    viewstest::ControllerStandIn host;
    const FileAnalysisDataSPtr file = SineFile();
    auto* view = Opened(host, new WBBS6841View(QStringLiteral("BS"), file, nullptr));
    ASSERT_TRUE(ShowsResults(view));
    EXPECT_EQ(view->GetApplication(), QStringLiteral("Health (Seat Back)"));
    const auto reference = Reference<WBBS6841>(file, WBBS6841::HealthSeatBack);
    EXPECT_EQ(Summary(view, WBWeightedAccelerationSummaries::RMS_TITLE, 1)->text(),
              QString::number(reference->GetRMS()[1], 'f', 2));
    quortest::GrabEvidence(view, QStringLiteral("bs6841-view"));
}

// The duration class rewrites the threshold column of all rows and recalculates nothing.
TEST_F(ResultViewsTest, HandArmThresholdColumnFollowsTheDurationClass)
{
    viewstest::ControllerStandIn host;
    auto* view = Opened(host, new HAACGIHView(QStringLiteral("HA ACGIH"), SineFile(), nullptr));
    ASSERT_TRUE(ShowsResults(view));
    const QString tlv = HAACGIH::ACCELERATION_TLV_TITLE;
    for (int direction = 1; direction <= 4; ++direction)
        EXPECT_EQ(Summary(view, tlv, direction)->text(), QStringLiteral("12.0"));
    const QString rms = Summary(view, HAWeightedAccelerationSummaries::RMS_TITLE, 3)->text();
    const auto calculations = Calculations(view);

    auto* list = view->findChild<QComboBox*>();
    list->setFocus();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(view->GetTotalDailyExposureDuration(), QStringLiteral("4 hours and less than 8"));
    for (int direction = 1; direction <= 4; ++direction)
        EXPECT_EQ(Summary(view, tlv, direction)->text(), QStringLiteral("4.0"));
    EXPECT_EQ(Summary(view, HAWeightedAccelerationSummaries::RMS_TITLE, 3)->text(), rms);
    EXPECT_EQ(calculations->count(), 0);

    // A recalculation keeps the threshold of the class.
    WindowField(view)->setText(QStringLiteral("1"));
    EXPECT_TRUE(QUOR_EVENTUALLY(calculations->count() == 1, calculations->count(), 30000));
    EXPECT_EQ(Summary(view, tlv, 4)->text(), QStringLiteral("4.0"));
    quortest::GrabEvidence(view, QStringLiteral("ha-acgih-view"));
}

// Each duration class of the hand-arm ACGIH view with the TLV it shows (ACGIH 2001, m/s²), the
// results computed on the window's thread or off it, as a recording of an hour or more is, and
// under German, where the TLV is written with a comma as every number of the window is (it read
// "12.0").
struct ThresholdCase
{
    const char* name;
    int index; // in the list of duration classes
    const char* durationClass;
    const char* tlv; // as written under C
    bool offTheWindowsThread;
    bool german = false;
};

void PrintTo(const ThresholdCase& c, std::ostream* os) { *os << c.name; }

class HandArmThresholdTest : public ResultViewsTest, public ::testing::WithParamInterface<ThresholdCase>
{
protected:
    void SetUp() override
    {
        ResultViewsTest::SetUp();
        m_Threshold = BaseView::BackgroundFromSamples();
        BaseView::SetBackgroundFromSamples(GetParam().offTheWindowsThread ? 0 : std::numeric_limits<qint64>::max());
        QLocale::setDefault(GetParam().german ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
    }
    void TearDown() override
    {
        BaseView::SetBackgroundFromSamples(m_Threshold);
        QLocale::setDefault(QLocale::c());
    }

    static void ExpectThreshold(QWidget* view, const QString& tlv, const char* when)
    {
        for (int direction = 1; direction <= 4; ++direction)
            EXPECT_EQ(Summary(view, HAACGIH::ACCELERATION_TLV_TITLE, direction)->text(), quortest::UsersWay(tlv))
                << when << ", row " << direction;
    }

private:
    qint64 m_Threshold = 0;
};

// Whenever results stand, every row of the threshold column shows the TLV of the class chosen:
// after the first results, once the class is chosen in the list, and after results computed
// with that class chosen, however late they arrive.
TEST_P(HandArmThresholdTest, ColumnShowsTheTlvOfTheChosenClassWheneverResultsStand)
{
    const ThresholdCase& c = GetParam();
    viewstest::ControllerStandIn host;
    auto* view = Opened(host, new HAACGIHView(QStringLiteral("HA ACGIH"), SineFile(), nullptr));
    QUOR_ASSERT_EVENTUALLY(view->IsCurrent() && !view->IsComputing(), viewstest::StateOf(view), 30000);
    ASSERT_TRUE(ShowsResults(view));
    ExpectThreshold(view, QStringLiteral("12.0"), "first results");

    auto* list = view->findChild<QComboBox*>();
    list->setFocus();
    for (int i = 0; i < c.index; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(view->GetTotalDailyExposureDuration(), QString::fromUtf8(c.durationClass));
    ExpectThreshold(view, QString::fromLatin1(c.tlv), "class chosen");

    const auto calculations = Calculations(view);
    WindowField(view)->setText(QStringLiteral("1"));
    QUOR_ASSERT_EVENTUALLY(calculations->count() == 1 && view->IsCurrent() && !view->IsComputing(),
                           viewstest::StateOf(view), 30000);
    ExpectThreshold(view, QString::fromLatin1(c.tlv), "results of the class");
    EXPECT_NE(Summary(view, HAWeightedAccelerationSummaries::RMS_TITLE, 1)->text(), QString());
    quortest::GrabEvidence(view, QStringLiteral("ha-acgih-threshold-%1-%2")
                                     .arg(QLatin1String(c.name), c.offTheWindowsThread ? QLatin1String("off")
                                                                                       : QLatin1String("on")));
}

std::vector<ThresholdCase> ThresholdCases()
{
    const ThresholdCase classes[] = {{"LessThanOneHour", 0, "Less than 1", "12.0", false},
                                     {"OneToTwoHours", 1, "1 hour and less than 2", "8.0", false},
                                     {"TwoToFourHours", 2, "2 hours and less than 4", "6.0", false},
                                     {"FourToEightHours", 3, "4 hours and less than 8", "4.0", false}};
    std::vector<ThresholdCase> cases;
    for (const bool off : {false, true})
        for (ThresholdCase c : classes) {
            c.offTheWindowsThread = off;
            cases.push_back(c);
        }
    for (ThresholdCase c : classes) {
        c.german = true;
        cases.push_back(c);
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Classes, HandArmThresholdTest, ::testing::ValuesIn(ThresholdCases()),
                         [](const ::testing::TestParamInfo<ThresholdCase>& info) {
                             return std::string(info.param.name) +
                                    (info.param.offTheWindowsThread ? "_OffTheWindowsThread" : "_OnTheWindowsThread") +
                                    (info.param.german ? "_German" : "");
                         });

TEST_F(ResultViewsTest, HandArmIsoShowsTheExposureLimit)
{
    viewstest::ControllerStandIn host;
    const FileAnalysisDataSPtr file = SineFile();
    auto* view = Opened(host, new HAISO53491View(QStringLiteral("HA ISO"), file, nullptr));
    ASSERT_TRUE(ShowsResults(view));
    const auto reference = Reference<HAISO53491>(file);
    for (int direction = 1; direction <= 3; ++direction)
        EXPECT_EQ(Summary(view, HAISO53491::EXPOSURE_LIMIT_TITLE, direction)->text(),
                  QString::number(reference->GetSummaries()[HAISO53491::EXPOSURE_LIMIT_TITLE].value(direction), 'f', 2));
    quortest::GrabEvidence(view, QStringLiteral("ha-iso5349-1-view"));
}

// Twenty TLV bars from the 1 Hz to the 80 Hz band under each direction's weighted bars, from
// the x/y curve on X and Y and the z curve on Z, of the chosen duration.
TEST_F(ResultViewsTest, WholeBodyAcgihDrawsTheThresholdCurve)
{
    const QVector<QVector<double>> xy =
        ThresholdLimitCurves::Read(ThresholdLimitCurves::Locate(ThresholdLimitCurves::XY_FILE));
    const QVector<QVector<double>> z = ThresholdLimitCurves::Read(ThresholdLimitCurves::Locate(ThresholdLimitCurves::Z_FILE));
    viewstest::ControllerStandIn host;
    auto* view = Opened(host, new WBACGIHView(QStringLiteral("WB ACGIH"), SineFile(), nullptr));
    ASSERT_TRUE(ShowsResults(view));
    for (int direction = 1; direction <= 3; ++direction) {
        QwtPlotHistogram* tlv = Bars(view, direction, 0);
        ASSERT_TRUE(tlv);
        ASSERT_EQ(tlv->dataSize(), 20u);
        EXPECT_DOUBLE_EQ(tlv->sample(0).interval.minValue(), 0.9);
        EXPECT_DOUBLE_EQ(tlv->sample(19).interval.maxValue(), 90.0);
        const QVector<double>& curve = direction == 3 ? z[0] : xy[0];
        EXPECT_DOUBLE_EQ(tlv->sample(0).value, curve[0]);
        EXPECT_DOUBLE_EQ(tlv->sample(19).value, curve[19]);
    }
    quortest::GrabEvidence(view, QStringLiteral("wb-acgih-view"));

    const auto calculations = Calculations(view);
    auto* list = view->findChild<QComboBox*>();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(view->GetTotalDailyExposureDuration(), QStringLiteral("8 Hours"));
    EXPECT_DOUBLE_EQ(Bars(view, 3, 0)->sample(6).value, 0.315); // 4 Hz, 8 hours
    EXPECT_DOUBLE_EQ(Bars(view, 1, 0)->sample(0).value, 0.224); // 1 Hz, 8 hours
    // The analysis does not depend on the duration: only the curve changed.
    EXPECT_EQ(calculations->count(), 0);
}

// A stored duration that the list does not hold selects no curve: no TLV bars.
TEST_F(ResultViewsTest, WholeBodyAcgihWithoutDurationDrawsNoThreshold)
{
    QSettings().setValue(QStringLiteral("/Properties/WB_ACGIH/Threshold"), 12);
    WBACGIHView view(QStringLiteral("WB ACGIH"), SineFile(), nullptr);
    for (int direction = 1; direction <= 3; ++direction)
        EXPECT_EQ(Bars(&view, direction, 0)->dataSize(), 0u);
    EXPECT_EQ(view.GetTotalDailyExposureDuration(), QString());
}

// The weighted band bars: one per inner band of the weighted spectrum, and the read-out of
// the bar under the cursor.
TEST_F(ResultViewsTest, WeightedBarsAndTheirReadOut)
{
    viewstest::ControllerStandIn host;
    const FileAnalysisDataSPtr file = SineFile();
    auto* view = Opened(host, new WBISO2631_1View(QStringLiteral("ISO"), file, nullptr));
    ASSERT_TRUE(ShowsResults(view));
    const QVector<QPointF> spectrum = view->GetWeightedAccelerationSummaries()->GetWeightedSpectrum()[1];
    ASSERT_EQ(spectrum.size(), 44);
    QwtPlotHistogram* bars = Bars(view, 1, 100);
    ASSERT_EQ(bars->dataSize(), 42u);
    // The 8 Hz band (index 26) holds the sine; its bar is the 25th.
    const QwtIntervalSample eight = bars->sample(25);
    EXPECT_DOUBLE_EQ(eight.interval.minValue(), 7.15);
    EXPECT_DOUBLE_EQ(eight.interval.maxValue(), 9.0);
    EXPECT_DOUBLE_EQ(eight.value, spectrum[26].y());
    for (size_t i = 0; i < bars->dataSize(); ++i)
        EXPECT_LE(bars->sample(i).value, eight.value);

    QwtPlot* plot = Plot(view, 1);
    plot->replot();
    quortest::HoverOnPlot(plot, QPointF(8.0, eight.value / 2));
    EXPECT_EQ(QToolTip::text(),
              QStringLiteral("(%1, %2) -> %3").arg(7.15).arg(9.0).arg(eight.value));
}

// A closing view calculates no more.
TEST_F(ResultViewsTest, ClosingViewCalculatesNoMore)
{
    viewstest::ControllerStandIn host;
    auto* view = Opened(host, new HAISO53491View(QStringLiteral("HA"), SineFile(), nullptr));
    ASSERT_TRUE(ShowsResults(view));
    const auto calculations = Calculations(view);
    view->SetClosing();
    view->OnNewFileOpened(SineFile());
    WindowField(view)->setText(QStringLiteral("2"));
    QTest::qWait(400);
    EXPECT_EQ(calculations->count(), 0);
}

// ---- What the Sum row shows where the application defines no combined value ----

enum class ResultKind
{
    ISO2631,
    BS6841,
    WB_ACGIH,
    HA_ISO5349,
    HA_ACGIH
};

WeightedAccelerometerBasedView* NewResultView(ResultKind kind, const FileAnalysisDataSPtr& file)
{
    switch (kind) {
    case ResultKind::ISO2631:
        return new WBISO2631_1View(QStringLiteral("Whole Body ISO 2631 - 1 Data View"), file, nullptr);
    case ResultKind::BS6841:
        return new WBBS6841View(QStringLiteral("Whole Body BS 6841 Data View"), file, nullptr);
    case ResultKind::WB_ACGIH:
        return new WBACGIHView(QStringLiteral("Whole Body ACGIH (2001) Data View"), file, nullptr);
    case ResultKind::HA_ISO5349:
        return new HAISO53491View(QStringLiteral("Hand - Arm ISO 5349 - 1 (2001) Data View"), file, nullptr);
    case ResultKind::HA_ACGIH:
        break;
    }
    return new HAACGIHView(QStringLiteral("Hand - Arm ACGIH (2001) Data View"), file, nullptr);
}

struct CombinationCase
{
    const char* name;
    ResultKind kind;
    const char* application; // the radio button clicked; none for the analyses without a choice
    // Whether the standard combines the axes for this application. BS 6841 gives no combined
    // value for health, hand control, vision and perception (every multiplying factor 0); the
    // other applications, ISO 2631-1 and the ACGIH and hand-arm analyses combine.
    bool combined;
    // The axes the application weights, "x", "y", "z": BS 6841's seat back weights x alone,
    // vision z alone, both recumbent assessments x and z.
    const char* weighted;
};

void PrintTo(const CombinationCase& c, std::ostream* os) { *os << c.name; }

class CombinedValueTest : public ResultViewsTest, public ::testing::WithParamInterface<CombinationCase>
{
};

// Where the application defines no combined value the Sum row and the Sum column of the
// running RMS say "n/a": a BS 6841 health assessment showed a Sum of 0.00 / 0.00 / n/a / 0.00 /
// 0.00 beside a Sum history of about 1 m/s². Every other application shows its sum.
TEST_P(CombinedValueTest, SumRowAndHistorySayNotApplicableWhereTheApplicationDefinesNone)
{
    const CombinationCase& c = GetParam();
    viewstest::ControllerStandIn host;
    auto* view = Opened(host, NewResultView(c.kind, SineFile()));
    host.Show(view);
    if (c.application != nullptr) {
        QRadioButton* button = Application(view, QString::fromLatin1(c.application));
        ASSERT_NE(button, nullptr);
        Click(button);
    }
    ASSERT_TRUE(ShowsResults(view));
    QUOR_ASSERT_EVENTUALLY(!view->IsComputing(), viewstest::StateOf(view), 30000);

    QStringList sums;
    for (const QString& title : view->GetColumnTitles())
        sums << Summary(view, title, 4)->text();
    // The hand-arm ACGIH view writes its threshold into every row of its last column.
    if (c.kind == ResultKind::HA_ACGIH)
        sums.removeLast();
    QAbstractItemModel* table = HistoryTable(view);
    ASSERT_EQ(table->rowCount(), 600);
    QStringList history;
    for (int row : {0, 1, 300, 599})
        history << table->index(row, 4).data().toString();
    const QRegularExpression number(QStringLiteral("^\\d+\\.\\d\\d$"));
    if (!c.combined) {
        EXPECT_EQ(sums, QStringList(QVector<QString>(sums.size(), QStringLiteral("n/a")).toList()));
        EXPECT_EQ(history, QStringList(QVector<QString>(4, QStringLiteral("n/a")).toList()));
    } else {
        for (const QString& sum : sums.mid(0, 2) + sums.mid(3))
            EXPECT_TRUE(number.match(sum).hasMatch()) << qPrintable(sums.join(" | "));
        for (const QString& sum : history)
            EXPECT_TRUE(number.match(sum).hasMatch()) << qPrintable(history.join(" | "));
        // The sines of 1 m/s² leave no combined RMS at 0.
        EXPECT_NE(sums.first(), QStringLiteral("0.00"));
    }
    // The row and the running RMS of an axis the application weights show numbers in either case;
    // those of an axis it does not weight say "n/a" in every cell, as if never measured rather
    // than measured still, and its plot has no bars but says why.
    QStringList titles = view->GetColumnTitles();
    if (c.kind == ResultKind::HA_ACGIH)
        titles.removeLast();
    for (int direction = 1; direction <= 3; ++direction) {
        const bool weighted = QString::fromLatin1(c.weighted).contains(QStringLiteral("xyz")[direction - 1]);
        QStringList cells;
        for (const QString& title : titles)
            cells << Summary(view, title, direction)->text();
        for (int row : {0, 1, 300, 599})
            cells << table->index(row, direction).data().toString();
        for (const QString& cell : cells) {
            if (weighted) {
                EXPECT_TRUE(number.match(cell).hasMatch()) << "direction " << direction << ": " << qPrintable(cells.join(" | "));
            } else {
                EXPECT_EQ(cell, QStringLiteral("n/a")) << "direction " << direction << ": " << qPrintable(cells.join(" | "));
            }
        }
        const QwtPlotHistogram* bars = Bars(view, direction, 100);
        ASSERT_TRUE(bars);
        QString note;
        for (QwtPlotItem* item : Plot(view, direction)->itemList(EmptyPlotFrame::Rtti))
            note = static_cast<EmptyPlotFrame*>(item)->Note();
        if (weighted) {
            EXPECT_GT(bars->dataSize(), 0u) << direction;
            EXPECT_EQ(note, QString()) << direction;
        } else {
            EXPECT_EQ(bars->dataSize(), 0u) << direction;
            EXPECT_EQ(note, QStringLiteral("Not assessed: the application does not weight this axis")) << direction;
        }
    }
    const QString name = QString::fromLatin1(c.name);
    if (name == QLatin1String("Bs6841HealthSeatSurface") || name == QLatin1String("Iso2631Health"))
        quortest::GrabEvidence(view, QStringLiteral("sum-%1").arg(c.name));
    if (name == QLatin1String("Bs6841HealthSeatBack")) {
        quortest::GrabEvidence(view, QStringLiteral("axes-not-weighted-%1").arg(c.name));
        for (QTabWidget* tabs : view->findChildren<QTabWidget*>())
            if (tabs->indexOf(Plot(view, 2)) >= 0)
                tabs->setCurrentWidget(Plot(view, 2));
        QCoreApplication::processEvents();
        quortest::GrabEvidence(view, QStringLiteral("axes-not-weighted-%1-y").arg(c.name));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Applications, CombinedValueTest,
    ::testing::Values(CombinationCase{"Iso2631Health", ResultKind::ISO2631, "Health (Seat Surface)", true, "xyz"},
                      CombinationCase{"Iso2631ComfortSeatSurface", ResultKind::ISO2631, "Comfort (Seat Surface)", true, "xyz"},
                      CombinationCase{"Iso2631ComfortSeatBack", ResultKind::ISO2631, "Comfort (Seat Back)", true, "xyz"},
                      CombinationCase{"Iso2631ComfortAtTheFeet", ResultKind::ISO2631, "Comfort (At The Feet)", true, "xyz"},
                      CombinationCase{"Iso2631PerceptionSeatSurface", ResultKind::ISO2631, "Perception (Seat Surface)", true, "xyz"},
                      CombinationCase{"Iso2631ComfortFloor", ResultKind::ISO2631, "Comfort (Floor Vibration)", true, "xyz"},
                      CombinationCase{"Iso2631PerceptionFloor", ResultKind::ISO2631, "Perception (Floor Vibration)", true, "xyz"},
                      CombinationCase{"Iso2631ComfortUnderPelvis", ResultKind::ISO2631, "Comfort (Under Pelvis)", true, "xz"},
                      CombinationCase{"Iso2631PerceptionOnTheFloor", ResultKind::ISO2631, "Perception (On The Floor)", true, "xyz"},
                      CombinationCase{"Bs6841HealthSeatSurface", ResultKind::BS6841, "Health (Seat Surface)", false, "xyz"},
                      CombinationCase{"Bs6841HealthSeatBack", ResultKind::BS6841, "Health (Seat Back)", false, "x"},
                      CombinationCase{"Bs6841HandControl", ResultKind::BS6841, "Hand Control (Seat Surface)", false, "xyz"},
                      CombinationCase{"Bs6841Vision", ResultKind::BS6841, "Vision", false, "z"},
                      CombinationCase{"Bs6841DiscomfortSeatSurface", ResultKind::BS6841, "Discomfort (Seat Surface)", true, "xyz"},
                      CombinationCase{"Bs6841DiscomfortSeatBack", ResultKind::BS6841, "Discomfort (Seat Back)", true, "xyz"},
                      CombinationCase{"Bs6841DiscomfortAtTheFeet", ResultKind::BS6841, "Discomfort (At The Feet)", true, "xyz"},
                      CombinationCase{"Bs6841PerceptionSeatSurface", ResultKind::BS6841, "Perception (Seat Surface)", false, "xyz"},
                      CombinationCase{"Bs6841DiscomfortFloor", ResultKind::BS6841, "Discomfort (Floor Vibration)", true, "xyz"},
                      CombinationCase{"Bs6841PerceptionFloor", ResultKind::BS6841, "Perception (Floor Vibration)", false, "xyz"},
                      CombinationCase{"Bs6841DiscomfortUnderPelvis", ResultKind::BS6841, "Discomfort (Under Pelvis)", true, "xz"},
                      CombinationCase{"Bs6841PerceptionOnTheFloor", ResultKind::BS6841, "Perception (On The Floor)", false, "xyz"},
                      CombinationCase{"WholeBodyAcgih", ResultKind::WB_ACGIH, nullptr, true, "xyz"},
                      CombinationCase{"HandArmIso5349", ResultKind::HA_ISO5349, nullptr, true, "xyz"},
                      CombinationCase{"HandArmAcgih", ResultKind::HA_ACGIH, nullptr, true, "xyz"}),
    [](const ::testing::TestParamInfo<CombinationCase>& info) { return std::string(info.param.name); });

// ---- Recordings sampled too slowly for the standard's frequency range ----

struct RateCase
{
    const char* name;
    ResultKind kind;
    double rate; // samples per second
    QString note; // what the view says under its summaries; empty: nothing
};

void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }

class SamplingRateTest : public ResultViewsTest, public ::testing::WithParamInterface<RateCase>
{
};

// A recording that holds frequencies only up to half its rate cannot cover the bands of the
// weighting above it: the whole-body standards' range ends at 80 Hz, the hand-arm weightings'
// at 1250 Hz. The view says which band is missing and what rate the range needs, beside the
// results, which stay shown.
TEST_P(SamplingRateTest, TheViewSaysWhatTheRateLeavesOut)
{
    const RateCase& c = GetParam();
    const int samples = std::max(4096, int(20 * c.rate));
    const AcquisitionDataSPtr recording = rawviewtest::Recording(c.rate, samples, [&c](int direction, int i) {
        return std::sin(2.0 * M_PI * sinefixture::FREQUENCY[direction] * i / c.rate);
    });
    viewstest::ControllerStandIn host;
    auto* view = Opened(host, NewResultView(c.kind, FileWithSelection(recording, 0.0, samples / c.rate)));
    host.Show(view);
    ASSERT_TRUE(ShowsResults(view));
    QLabel* shown = nullptr;
    for (QLabel* label : view->findChildren<QLabel*>())
        if (label->text().contains(QStringLiteral("samples/sec")))
            shown = label;
    if (c.note.isEmpty()) {
        EXPECT_EQ(shown, nullptr) << qPrintable(shown->text());
        return;
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), c.note);
    EXPECT_TRUE(shown->isVisible());
    // Beside the results, which stay shown.
    EXPECT_NE(Summary(view, view->GetColumnTitles().first(), 1)->text(), QStringLiteral("n/a"));
    EXPECT_GT(view->GetWeightedAccelerationSummaries()->GetRMS().value(1), 0.0);
    quortest::GrabEvidence(view, QStringLiteral("rate-note-%1").arg(c.name));
}

QString Note(const char* rate, const char* half, const char* upper, const char* needed)
{
    return QStringLiteral("At %1 samples/sec the recording holds frequencies up to %2 Hz only: the band from %2 Hz to %3 "
                          "Hz of the frequency weighting is not covered. The standard's range needs a sampling rate of "
                          "at least %4 samples/sec.")
        .arg(rate, half, upper, needed);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, SamplingRateTest,
    ::testing::Values(RateCase{"Iso2631At100", ResultKind::ISO2631, 100, Note("100", "50", "80", "160")},
                      RateCase{"Bs6841At100", ResultKind::BS6841, 100, Note("100", "50", "80", "160")},
                      RateCase{"WholeBodyAcgihAt100", ResultKind::WB_ACGIH, 100, Note("100", "50", "80", "160")},
                      RateCase{"HandArmIso5349At100", ResultKind::HA_ISO5349, 100, Note("100", "50", "1250", "2500")},
                      RateCase{"HandArmAcgihAt100", ResultKind::HA_ACGIH, 100, Note("100", "50", "1250", "2500")},
                      RateCase{"Iso2631At150", ResultKind::ISO2631, 150, Note("150", "75", "80", "160")},
                      RateCase{"HandArmIso5349At1000", ResultKind::HA_ISO5349, 1000, Note("1000", "500", "1250", "2500")},
                      RateCase{"Iso2631At160", ResultKind::ISO2631, 160, QString()},
                      RateCase{"Iso2631At1000", ResultKind::ISO2631, 1000, QString()},
                      RateCase{"HandArmAcgihAt2500", ResultKind::HA_ACGIH, 2500, QString()}),
    [](const ::testing::TestParamInfo<RateCase>& info) { return std::string(info.param.name); });

// ---- The weighted bars count every moment of the selection ----

// tools/weighted_bands_reference.py, by "<recording> <analysis> <axis>": the aRMS, the root sum
// of squares of the weighted bars, the largest bar and the largest of the others.
struct BandsReference
{
    double rms;
    double bars;
    double largest;
    double other;
};

const QMap<QString, BandsReference>& WeightedBandsReference()
{
    static QMap<QString, BandsReference> rows;
    if (!rows.isEmpty())
        return rows;
    for (const QStringList& fields : viewstest::ReferenceRows(QStringLiteral(SISMARA_FIXTURES "/WeightedBandsReference.txt")))
        if (fields.size() == 7)
            rows[fields.mid(0, 3).join(' ')] = {fields[3].toDouble(), fields[4].toDouble(), fields[5].toDouble(),
                                                fields[6].toDouble()};
    return rows;
}

// The reference's recordings, from the same formulas: uniform noise from the LCG seeded with
// the axis number, one value per sample, of 1 m/s² RMS ("bursts": in the first and last 30 s of
// 120 s, gravity on z; "shock": 0.1 m/s² but 3 m/s² from 3 s to 5 s; "steady"), a tool running
// 4 s in every 10 ("tool", 5 kHz: a 125 Hz tone of 2 m/s² RMS and the noise), and tones of
// 1 m/s² RMS each at least 1 Hz from its band's edges ("tones" at 1 kHz, "tones5k" at 5 kHz).
AcquisitionDataSPtr ChangingVibration(const QString& name)
{
    const bool fast = name == QLatin1String("tool") || name == QLatin1String("tones5k");
    const double fs = fast ? 5000.0 : 1000.0;
    const int n = int((name == QLatin1String("bursts") ? 120 : 60) * fs);
    const double tones[2][3] = {{16.01, 31.49, 10.01}, {63.01, 125.01, 250.01}};
    QVector<double> axes[3];
    for (int axis = 0; axis < 3; ++axis) {
        axes[axis].resize(n);
        std::uint32_t state = std::uint32_t(axis + 1);
        for (int i = 0; i < n; ++i) {
            state = 1664525u * state + 1013904223u;
            const double u = std::sqrt(12.0) * (state / 4294967296.0 - 0.5);
            const double t = i / fs;
            double value = 0.0;
            if (name.startsWith(QLatin1String("tones")))
                value = std::sqrt(2.0) * std::sin(2 * M_PI * tones[fast ? 1 : 0][axis] * i / fs);
            else if (name == QLatin1String("bursts"))
                value = (t < 30.0 || t >= 90.0 ? u : 0.0) + (axis == 2 ? 9.81 : 0.0);
            else if (name == QLatin1String("shock"))
                value = u * (t >= 3.0 && t < 5.0 ? 3.0 : 0.1);
            else if (name == QLatin1String("steady"))
                value = u;
            else if (i % int(10 * fs) < int(4 * fs))
                value = 2.0 * std::sqrt(2.0) * std::sin(2 * M_PI * 125.0 * i / fs) + u;
            axes[axis][i] = value;
        }
    }
    return rawviewtest::Recording(fs, n, [&axes](int direction, int i) { return axes[direction - 1][i]; });
}

struct ChangingCase
{
    const char* recording;
    const char* analysis; // as the reference names it
    std::function<WeightedAccelerometerBasedView*(const FileAnalysisDataSPtr&)> make;
};

void PrintTo(const ChangingCase& c, std::ostream* os) { *os << c.recording << '_' << c.analysis; }

class ChangingVibrationTest : public ResultViewsTest, public ::testing::WithParamInterface<ChangingCase>
{
};

// Vibration that changes over time (broadband bursts at the start and end with quiet between,
// a shock in the first seconds, a tool used in bursts) and steady vibration: the root sum of
// squares of each axis' weighted bars is its aRMS within 5 %, whatever window the FFT view's
// panel shows its own spectra through; a window counted the middle of the recording alone.
// The window is no input of the analysis: choosing another computes nothing again. Bars and aRMS
// are those of numpy within 0.5 %. On tones at least 1 Hz from their band's edges, each tone's
// bar reads the aRMS within 1 % and no other bar reaches 5 % of it.
TEST_P(ChangingVibrationTest, WeightedBarsAddUpToTheARmsThroughEveryWindow)
{
    const ChangingCase& c = GetParam();
    const auto& reference = WeightedBandsReference();
    ASSERT_FALSE(reference.isEmpty());
    const FileAnalysisDataSPtr file = rawviewtest::FileOf(ChangingVibration(QLatin1String(c.recording)));
    file->SetRawData(boost::make_shared<RawData>(file->GetAcquisitionData()));
    file->SetPSDData(boost::make_shared<PSDData>());
    viewstest::ControllerStandIn host;
    auto* fft = host.Open(new FFTDataView(QStringLiteral("FFT Data View"), file, nullptr));
    WeightedAccelerometerBasedView* view = host.Open(c.make(file));
    host.NewFileOpened(file);
    ASSERT_TRUE(ShowsResults(view));
    QUOR_ASSERT_EVENTUALLY(!view->IsComputing(), viewstest::StateOf(view), 30000);
    const auto calculations = Calculations(view);
    const bool tones = QLatin1String(c.recording).startsWith(QLatin1String("tones"));
    using dorvan::quor::tremdex::WindowFilterCalculator;
    // The panel's windows in its order.
    const WindowFilterCalculator::FilterWindowType windows[] = {
        WindowFilterCalculator::HANNING,         WindowFilterCalculator::HAMMING,
        WindowFilterCalculator::BLACKMAN_HARRIS, WindowFilterCalculator::EXACT_BLACKMAN,
        WindowFilterCalculator::BLACKMAN,        WindowFilterCalculator::FLAT_TOP};

    for (int window = 0; window < 6; ++window) {
        host.Show(fft);
        viewstest::Choose(fft, FFTSpectrumPropertiesWidgets::FILTER_WINDOW_KEY, window);
        viewstest::Calculate(fft);
        ASSERT_EQ(windows[window], file->GetFFTData()->GetWindowType());
        host.Show(view);
        QUOR_ASSERT_EVENTUALLY(!view->IsComputing(), viewstest::StateOf(view), 30000);
        const QMap<int, double> rms = view->GetWeightedAccelerationSummaries()->GetRMS();
        for (int direction = 1; direction <= 3; ++direction) {
            const QString key = QStringLiteral("%1 %2 %3").arg(c.recording, c.analysis).arg(direction);
            SCOPED_TRACE(QStringLiteral("%1, window %2").arg(key).arg(window).toStdString());
            ASSERT_TRUE(reference.contains(key));
            const BandsReference& expected = reference.value(key);
            // The whole-body ACGIH chart sets the unweighted band values beside its limits; its
            // weighted bars are those its report's band table writes, the analysis' own.
            QVector<double> values;
            if (qobject_cast<WBACGIHView*>(view)) {
                for (const QPointF& band : view->GetWeightedAccelerationSummaries()->GetWeightedSpectrum().value(direction))
                    values << band.y();
            } else {
                const QwtPlotHistogram* bars = Bars(view, direction, 100);
                ASSERT_TRUE(bars);
                for (size_t i = 0; i < bars->dataSize(); ++i)
                    values << bars->sample(i).value;
            }
            ASSERT_FALSE(values.isEmpty());
            double squares = 0.0;
            double largest = 0.0;
            double other = 0.0;
            for (const double value : qAsConst(values)) {
                squares += value * value;
                other = std::max(other, std::min(largest, value));
                largest = std::max(largest, value);
            }
            const double shown = rms.value(direction);
            EXPECT_NEAR(expected.rms, shown, 0.005 * expected.rms);
            EXPECT_NEAR(expected.bars, std::sqrt(squares), 0.005 * expected.bars);
            EXPECT_NEAR(1.0, std::sqrt(squares) / shown, tones ? 0.01 : 0.05)
                << "bars " << std::sqrt(squares) << ", aRMS " << shown;
            if (tones) {
                EXPECT_NEAR(shown, largest, 0.01 * shown);
                EXPECT_LT(other, 0.05 * largest);
            }
        }
        if (window == 0) {
            // z: gravity in the bursts, the tone of 10 Hz or 250 Hz.
            rawviewtest::ShowDirection(view, 3);
            quortest::GrabEvidence(view, QStringLiteral("changing-%1-%2").arg(c.recording, c.analysis));
        }
    }
    EXPECT_EQ(0, calculations->count()) << "a window of the FFT view computed the analysis again";
}

WeightedAccelerometerBasedView* IsoView(const FileAnalysisDataSPtr& f)
{
    return new WBISO2631_1View(QStringLiteral("Whole Body ISO 2631 - 1 Data View"), f, nullptr);
}
WeightedAccelerometerBasedView* BsView(const FileAnalysisDataSPtr& f)
{
    return new WBBS6841View(QStringLiteral("BS"), f, nullptr);
}
WeightedAccelerometerBasedView* AcgihView(const FileAnalysisDataSPtr& f)
{
    return new WBACGIHView(QStringLiteral("Whole Body ACGIH (2001) Data View"), f, nullptr);
}
WeightedAccelerometerBasedView* HandIsoView(const FileAnalysisDataSPtr& f)
{
    return new HAISO53491View(QStringLiteral("HA"), f, nullptr);
}
WeightedAccelerometerBasedView* HandAcgihView(const FileAnalysisDataSPtr& f)
{
    return new HAACGIHView(QStringLiteral("HA"), f, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, ChangingVibrationTest,
    ::testing::Values(ChangingCase{"bursts", "iso2631", IsoView}, ChangingCase{"bursts", "bs6841", BsView},
                      ChangingCase{"bursts", "wbacgih", AcgihView}, ChangingCase{"shock", "iso2631", IsoView},
                      ChangingCase{"shock", "bs6841", BsView}, ChangingCase{"shock", "wbacgih", AcgihView},
                      ChangingCase{"steady", "iso2631", IsoView}, ChangingCase{"steady", "bs6841", BsView},
                      ChangingCase{"steady", "wbacgih", AcgihView}, ChangingCase{"tool", "iso5349", HandIsoView},
                      ChangingCase{"tool", "haacgih", HandAcgihView}, ChangingCase{"tones", "iso2631", IsoView},
                      ChangingCase{"tones", "wbacgih", AcgihView}, ChangingCase{"tones5k", "iso5349", HandIsoView},
                      ChangingCase{"tones5k", "haacgih", HandAcgihView}),
    [](const ::testing::TestParamInfo<ChangingCase>& info) {
        return std::string(info.param.recording) + '_' + info.param.analysis;
    });

} // namespace
