// The ISO 2631-5:2004 view on the sine fixture: the worker's exposure typed and confirmed with
// "Calculate", the results with two decimals, the response graphs at 1/160 s, and a recording
// the analysis refuses leaving the view empty.
#include "ComputationStrip.h"
#include "ControllerStandIn.h"
#include "SineFixture.h"

#include <Sismara/spectra/FileAnalysisData.h>
#include <Sismara/lumbar2004/LumbarSpineModel2004.h>
#include <Sismara/lumbar2004/WBISO26315_2004.h>
#include <Sismara/views/ISO263152004PropertiesWidgets.h>
#include <Sismara/views/RawDataView.h>
#include <Sismara/views/WBISO26315_2004View.h>
#include <Tremdex/CSVDataFile.h>

#include <Evidence.h>
#include <ModalAnswerer.h>
#include <ModalScript.h>
#include <TestEnvironment.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <Utils/TypedNumberBox.h>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTabWidget>
#include <QTest>

#include <boost/make_shared.hpp>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>

#include <cmath>
#include <limits>
#include <tuple>

using dorvan::kel::utils::TypedNumberBox;

using namespace dorvan::quor::sismara;
using dorvan::kel::utils::UnitValue;
using dorvan::quor::tremdex::AcquisitionDataSPtr;
using dorvan::quor::tremdex::CSVDataFile;
using quortest::ModalScript;
using Widgets = ISO263152004PropertiesWidgets;

namespace {

// The sine fixture read as if sampled at `rate`.
FileAnalysisDataSPtr SineFile(double rate)
{
    // The samples stay the same whatever `rate` is; a different rate only changes how far apart in
    // time they count. That is how one fixture serves both as a recording the analysis takes and,
    // at 100 per second, as one it refuses.
    CSVDataFile file(sinefixture::ThreeColumns());
    // An EXPECT, because an ASSERT returns without a value and so cannot stand in a function that
    // returns one. GetData below hands over what this call read, so the order of the two matters.
    EXPECT_EQ(file.ReadFile(false, 0, rate, UnitValue::METERSECONDSQUARED), CSVDataFile::OPENING_SUCCESS);
    auto data = boost::make_shared<FileAnalysisData>();
    data->SetAcquisitionData(file.GetData());
    return data;
}

// Rows count from 0 in the order Compute takes its exposure: hours per day, days per year, years,
// age at the start. Tests that pair Input with Compute depend on that order.
TypedNumberBox* Input(QWidget* parent, int row)
{
    auto* group = parent->findChild<QGroupBox*>();
    return group->findChildren<TypedNumberBox*>().value(row);
}

// Enters a value as a user would. Selecting the old text first makes the keys replace it, so
// typing 8 over a shown 0 gives 8 and not a mix of both. Tab then leaves the box, which ends the
// edit.
void Type(TypedNumberBox* spin, const QString& text)
{
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, text);
    QTest::keyClick(spin, Qt::Key_Tab);
}

// Finds the button by its caption, so a changed caption shows up here as a missing button. The
// null result is itself a checked outcome: the stored exposure test expects it for a group created
// with `false`.
QPushButton* CalculateButton(QWidget* view)
{
    for (QPushButton* button : view->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Calculate"))
            return button;
    return nullptr;
}

// Filtering the plot's items by curve type is what makes the cast below valid, since a plot may
// also hold grids or markers. Directions run from 1 (X) to 3 (Z).
QwtPlotCurve* Curve(const WBISO26315_2004View& view, int direction)
{
    auto* plot = static_cast<QwtPlot*>(view.GetDirectionGraph(direction));
    const QwtPlotItemList items = plot->itemList(QwtPlotItem::Rtti_PlotCurve);
    return items.isEmpty() ? nullptr : static_cast<QwtPlotCurve*>(items.first());
}

// The results an analysis of its own gives for the same recording and exposure.
struct Expected
{
    // Kept as text because the tests compare with what the view's labels read, while the responses
    // stay numbers for comparison with the curves' points.
    QString R, Sed;
    QMap<int, QMap<int, QString>> summaries;
    QMap<int, QVector<double>> responses;
};

// Runs a separate analysis on the file's acquisition data, so the view is checked against the
// model itself and not against fixed numbers. A change in the model moves both sides together;
// these tests catch a view that passes on the wrong exposure or shows the wrong result.
Expected Compute(const FileAnalysisDataSPtr& file, double hours, double days, double years, double age)
{
    WBISO26315_2004 analysis(file->GetAcquisitionData());
    analysis.SetHourOfDailyExposure(hours);
    analysis.SetNumberOfDaysPerYear(days);
    analysis.SetNumberOfYears(years);
    analysis.SetAgeStart(age);
    EXPECT_TRUE(analysis.Calculate());
    Expected expected;
    expected.R = QString::number(analysis.GetRFactor(), 'f', 2);
    expected.Sed = QString::number(analysis.GetStaticCompressionDose(), 'f', 2);
    const auto summaries = analysis.GetLumbarSpineAccelerationSummaries();
    // The analysis nests its summaries by direction and then by summary key, while the view gives
    // key first and direction second, so the loop swaps them. The value at direction 1, key 3 ends
    // up under summaries[3][1].
    for (auto direction = summaries.cbegin(); direction != summaries.cend(); ++direction)
        for (auto value = direction->cbegin(); value != direction->cend(); ++value)
            expected.summaries[value.key()][direction.key()] = QString::number(value.value(), 'f', 2);
    expected.responses = analysis.GetLumbarSpineAccelerations();
    return expected;
}

class WBISO26315_2004ViewTest : public ::testing::Test
{
protected:
    // Clears stored settings so that an exposure saved by an earlier test cannot fill the boxes of
    // the next one.
    void SetUp() override
    {
        quortest::TestEnvironment::ClearSettings();
        QCoreApplication::setApplicationName(QStringLiteral("Quor"));
    }
};

// ---------------------------------------------------------------------------------------
// The "Worker's Exposure" group.

struct StoredCase
{
    // `stored` holds the settings written before the group is built, and the four numbers are what
    // the group must then report. The two differ where a stored value lies outside its box's
    // range.
    const char* name;
    QVariantMap stored;
    double hours, days, years, age;
};

// GoogleTest finds this overload by argument type and prints the case's name in its messages;
// without it a failure would show the struct's raw bytes.
void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

// Derives straight from TestWithParam and not from the view's fixture, so the test body has to
// clear the settings itself.
class StoredExposureTest : public ::testing::TestWithParam<StoredCase>
{
};

TEST_P(StoredExposureTest, GroupShowsTheStoredValuesInTheirRanges)
{
    quortest::TestEnvironment::ClearSettings();
    QSettings settings;
    // Written before the widgets and their group exist, so the values checked below can have come
    // from nowhere but the settings.
    for (auto it = GetParam().stored.cbegin(); it != GetParam().stored.cend(); ++it)
        settings.setValue(it.key(), it.value());
    Widgets widgets;
    // The group has no parent here, so the pointer owns it. Being declared after `widgets`, it is
    // destroyed first, and `widgets` is never left holding boxes that are already gone.
    std::unique_ptr<QGroupBox> group(widgets.CreateWorkerExposureGroup(false));
    EXPECT_EQ(group->title(), QStringLiteral("Worker's Exposure"));
    EXPECT_EQ(widgets.GetHourOfDailyExposure(), GetParam().hours);
    EXPECT_EQ(widgets.GetNumberOfDaysPerYear(), GetParam().days);
    EXPECT_EQ(widgets.GetNumberOfYears(), GetParam().years);
    EXPECT_EQ(widgets.GetAgeStart(), GetParam().age);
    // The properties dialog's group has no "Calculate".
    EXPECT_EQ(CalculateButton(group.get()), nullptr);
}

// Each upper limit is passed by one stored value: 30 hours reads as 24, 400 days as 366, 101 years
// as 100 and an age of 250 as 100. At the lower end an age of -3 reads as 0. Missing settings give
// 0 too.
INSTANTIATE_TEST_SUITE_P(
    Settings, StoredExposureTest,
    ::testing::Values(StoredCase{"Empty", {}, 0, 0, 0, 0},
                      StoredCase{"AboveTheRanges",
                                 {{Widgets::HOUR_OF_DAILY_EXPOSURE_KEY, 30},
                                  {Widgets::NUMBER_OF_DAYS_PER_YEAR_KEY, 400},
                                  {Widgets::NUMBER_OF_YEARS_KEY, 101},
                                  {Widgets::AGE_START_KEY, 250}},
                                 24, 366, 100, 100},
                      // Fractions survive: the settings are read back as doubles.
                      StoredCase{"Fractions",
                                 {{Widgets::HOUR_OF_DAILY_EXPOSURE_KEY, 7.5},
                                  {Widgets::NUMBER_OF_DAYS_PER_YEAR_KEY, 220.25},
                                  {Widgets::NUMBER_OF_YEARS_KEY, 12.5},
                                  {Widgets::AGE_START_KEY, 19.75}},
                                 7.5, 220.25, 12.5, 19.75},
                      StoredCase{"Negative", {{Widgets::AGE_START_KEY, -3}}, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExposureSaveTest, SaveSettingsWritesTheShownValuesAsDoubles)
{
    quortest::TestEnvironment::ClearSettings();
    {
        // The scope ends the first widgets' life before anything is read back, so the values found
        // afterwards must have gone through the settings.
        Widgets widgets;
        std::unique_ptr<QGroupBox> group(widgets.CreateWorkerExposureGroup(false));
        group->show();
        Type(group->findChildren<TypedNumberBox*>()[0], "7.5");
        Type(group->findChildren<TypedNumberBox*>()[3], "21");
        // Typing and leaving a box must store nothing; the keys may appear only with SaveSettings.
        // This lets a dialog be abandoned without changing what is stored.
        EXPECT_TRUE(QSettings().allKeys().isEmpty());
        widgets.SaveSettings();
    }
    QSettings settings;
    EXPECT_EQ(settings.value(Widgets::HOUR_OF_DAILY_EXPOSURE_KEY).toDouble(), 7.5);
    EXPECT_EQ(settings.value(Widgets::NUMBER_OF_DAYS_PER_YEAR_KEY).toDouble(), 0.0);
    EXPECT_EQ(settings.value(Widgets::AGE_START_KEY).toDouble(), 21.0);
    Widgets again;
    std::unique_ptr<QGroupBox> group(again.CreateWorkerExposureGroup(false));
    EXPECT_EQ(again.GetHourOfDailyExposure(), 7.5);
}

// ---------------------------------------------------------------------------------------
// The view.

TEST_F(WBISO26315_2004ViewTest, NothingIsComputedBeforeTheFirstUpdate)
{
    WBISO26315_2004View view(QStringLiteral("Whole Body ISO 2631 - 5 - 2004 View"), SineFile(1000), nullptr);
    EXPECT_EQ(view.GetRFactorText(), QString());
    EXPECT_EQ(view.GetStaticCompressionDoseText(), QString());
    const auto summaries = view.GetLumbarSpineAccelerationSummaries();
    // The result table has its full shape before any computation: four summaries by three
    // directions, each with an empty text. Callers can therefore go through it without asking
    // first whether results exist.
    ASSERT_EQ(summaries.keys(), (QList<int>{0, 1, 2, 3}));
    for (const auto& byDirection : summaries) {
        EXPECT_EQ(byDirection.keys(), (QList<int>{1, 2, 3}));
        for (const QString& text : byDirection)
            EXPECT_EQ(text, QString());
    }
    // The curve is already attached to its plot at this point and merely has no points, which is
    // why it can be asked for its size.
    EXPECT_EQ(Curve(view, 1)->dataSize(), 0u);
}

TEST_F(WBISO26315_2004ViewTest, CalculateShowsTheResultsOfTheTypedExposure)
{
    const FileAnalysisDataSPtr file = SineFile(sinefixture::RATE);
    WBISO26315_2004View view(QStringLiteral("Whole Body ISO 2631 - 5 - 2004 View"), file, nullptr);
    view.resize(1100, 700);
    view.show();
    Type(Input(&view, 0), "8");
    Type(Input(&view, 1), "240");
    Type(Input(&view, 2), "10");
    Type(Input(&view, 3), "30");
    // Typing alone computes nothing.
    EXPECT_EQ(view.GetRFactorText(), QString());
    QTest::mouseClick(CalculateButton(&view), Qt::LeftButton);

    const Expected expected = Compute(file, 8, 240, 10, 30);
    // An optional sign, at least one digit, a point and exactly two decimals: "-0.12" and "12.30"
    // match, while "1.5" and an empty text do not. The comparison with Compute cannot show this
    // alone, as it would also pass for two equally malformed texts.
    const QRegularExpression twoDecimals(QStringLiteral("^-?\\d+\\.\\d\\d$"));
    EXPECT_EQ(view.GetRFactorText(), expected.R);
    EXPECT_EQ(view.GetStaticCompressionDoseText(), expected.Sed);
    EXPECT_TRUE(twoDecimals.match(view.GetRFactorText()).hasMatch()) << view.GetRFactorText().toStdString();
    EXPECT_EQ(view.GetLumbarSpineAccelerationSummaries(), expected.summaries);
    for (const auto& byDirection : expected.summaries)
        for (const QString& text : byDirection)
            EXPECT_TRUE(twoDecimals.match(text).hasMatch()) << text.toStdString();
    EXPECT_EQ(view.GetHoursOfDailyExposure(), 8.0);
    EXPECT_EQ(view.GetAgeAtExposureStart(), 30.0);

    // One point per response value, 1/160 s apart from 0 s, over the recording's real time: a
    // minute at 1000 samples per second resampled to 160 Hz gives 9601 values (0 to 60 s);
    // every sixth sample made it 10001 (0 to 62.5 s).
    for (int direction = 1; direction <= 3; ++direction) {
        // Point i must lie at i / 160 s: point 1 at 0.00625 s and point 1600 at 10 s. The y value
        // is compared exactly because the view should plot the response values unchanged, without
        // scaling or thinning them.
        const QwtPlotCurve* curve = Curve(view, direction);
        const QVector<double>& response = expected.responses[direction];
        ASSERT_EQ(curve->dataSize(), size_t(response.size())) << direction;
        EXPECT_EQ(curve->sample(0).x(), 0.0);
        EXPECT_DOUBLE_EQ(curve->sample(1).x(), 0.00625);
        EXPECT_DOUBLE_EQ(curve->sample(1600).x(), 10.0);
        EXPECT_EQ(curve->sample(1600).y(), response[1600]);
        EXPECT_DOUBLE_EQ(curve->sample(response.size() - 1).x(), (response.size() - 1) / 160.0);
    }
    for (int direction = 1; direction <= 3; ++direction) {
        const QwtPlotCurve* curve = Curve(view, direction);
        // 60 s at 160 values per second is 9600 steps, and with the value at 0 s that makes 9601
        // points, the last at 9600 / 160 = 60 s. The loop above only ties the curve to the
        // analysis; this one fixes the length itself.
        EXPECT_EQ(curve->dataSize(), 9601u) << direction;
        EXPECT_DOUBLE_EQ(curve->sample(curve->dataSize() - 1).x(), double(sinefixture::SECONDS)) << direction;
    }
    quortest::GrabEvidence(&view, "iso2004-view-sine");

    // Other hours, Calculate again: the R factor follows.
    Type(Input(&view, 0), "2");
    QTest::mouseClick(CalculateButton(&view), Qt::LeftButton);
    const Expected shorter = Compute(file, 2, 240, 10, 30);
    EXPECT_EQ(view.GetRFactorText(), shorter.R);
    // Shows that the two exposures differ even after rounding to two decimals. Were they equal,
    // the check before it would also pass for a view that had kept its old result.
    EXPECT_NE(shorter.R, expected.R);
}

TEST_F(WBISO26315_2004ViewTest, ARefusedRecordingLeavesTheViewEmpty)
{
    WBISO26315_2004View view(QStringLiteral("2004"), SineFile(sinefixture::RATE), nullptr);
    view.show();
    Type(Input(&view, 0), "8");
    Type(Input(&view, 1), "200");
    Type(Input(&view, 2), "5");
    Type(Input(&view, 3), "25");
    // Updates the view directly, without "Calculate", to have results on show. Without them the
    // empty texts expected after the refusal would prove nothing, since a new view is empty as
    // well.
    view.UpdateInterface();
    ASSERT_FALSE(view.GetRFactorText().isEmpty());

    QString shown;
    // Set up before the new file is opened, because the message box holds up the call that shows
    // it until it is answered. `shown` outlives the script, which writes to it by reference.
    ModalScript script({[&shown](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        shown = box->text();
        box->button(QMessageBox::Ok)->click();
    }});
    view.OnNewFileOpened(SineFile(100));
    EXPECT_EQ(script.Left(), 0);
    EXPECT_EQ(shown, WBISO26315_2004::SAMPLING_RATE_TOO_LOW);
    EXPECT_EQ(view.GetRFactorText(), QString());
    EXPECT_EQ(view.GetStaticCompressionDoseText(), QString());
    for (const auto& byDirection : view.GetLumbarSpineAccelerationSummaries())
        for (const QString& text : byDirection)
            EXPECT_EQ(text, QString());
    for (int direction = 1; direction <= 3; ++direction)
        EXPECT_EQ(Curve(view, direction)->dataSize(), 0u) << direction;
    quortest::GrabEvidence(&view, "iso2004-view-refused");
}

TEST_F(WBISO26315_2004ViewTest, GraphsByDirection)
{
    WBISO26315_2004View view(QStringLiteral("2004"), SineFile(sinefixture::RATE), nullptr);
    // 0 and 4 are the nearest numbers outside the valid directions 1 to 3, and both must give
    // null. Tab positions count from 0, hence the `direction - 1` below: direction 2 is tab 1,
    // titled "Y".
    EXPECT_EQ(view.GetDirectionGraph(0), nullptr);
    EXPECT_EQ(view.GetDirectionGraph(4), nullptr);
    auto* tabs = view.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 3);
    for (int direction = 1; direction <= 3; ++direction) {
        EXPECT_EQ(tabs->tabText(direction - 1), QString("XYZ"[direction - 1]));
        EXPECT_EQ(view.GetDirectionGraph(direction), tabs->widget(direction - 1));
    }
    EXPECT_EQ(view.GetZGraph(), view.GetDirectionGraph(3));
    EXPECT_EQ(view.GetZGraph()->axisTitle(QwtPlot::xBottom).text(), QStringLiteral("Time (sec)"));
}

// The two tabs of the analysis as the vibration mode opens them: the raw page, then this view.
struct TwoTabs
{
    // Both views are opened through `host`, so `host` must stay declared before them: members are
    // initialised in the order of their declaration, not in the order written here.
    explicit TwoTabs(const FileAnalysisDataSPtr& file)
        : raw(host.Open(new RawDataView(QStringLiteral("Raw Data View"), file, nullptr)))
        , view(host.Open(new WBISO26315_2004View(QStringLiteral("Whole Body ISO 2631 - 5 - 2004 View"), file, nullptr)))
    {
        host.NewFileOpened(file);
    }

    // Going to the raw page first makes each round a real change of tab for the view. Afterwards
    // the view is in front, as the callers expect.
    void Visit(int times)
    {
        for (int i = 0; i < times; ++i) {
            host.Show(raw);
            host.Show(view);
        }
    }

    viewstest::ControllerStandIn host;
    RawDataView* raw;
    WBISO26315_2004View* view;
};

TEST_F(WBISO26315_2004ViewTest, ARecordingBelow160HzIsRefusedOnceHoweverOftenTheViewIsShown)
{
    QList<Qt::CursorShape> cursors;
    quortest::ModalAnswerer answerer([&cursors](QWidget* modal) {
        // Qt returns null when no override cursor is set, which is recorded as the arrow.
        // Comparing the whole list then checks both the cursor's shape and that one box appeared.
        const QCursor* cursor = QApplication::overrideCursor();
        cursors << (cursor ? cursor->shape() : Qt::ArrowCursor);
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            box->button(QMessageBox::Ok)->click();
    });
    TwoTabs tabs(SineFile(100));
    EXPECT_EQ(answerer.Count(), 1);
    // The box is answered with the normal cursor, not the computation's wait cursor.
    EXPECT_EQ(cursors, QList<Qt::CursorShape>{Qt::ArrowCursor});
    tabs.Visit(3);
    EXPECT_EQ(answerer.Count(), 1);

    // Another such recording while the raw page is in front: refused once the view is shown.
    tabs.host.Show(tabs.raw);
    // The view is behind the raw page, so the count has to stay at 1 here. The two visits that
    // follow add a single refusal, not one each.
    tabs.host.NewFileOpened(SineFile(100));
    EXPECT_EQ(answerer.Count(), 1);
    tabs.Visit(2);
    EXPECT_EQ(answerer.Count(), 2);
}

// A rate the models are asked to run at, and whether they take it: 160 per second or more,
// finite. Whole rates are also those of recordings, which the view and the analysis are given.
struct RateCase
{
    const char* name;
    double rate;
    bool accepted;
};

void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }

// Takes the parameter interface alone, since the fixture already derives from ::testing::Test and
// TestWithParam would bring in that base a second time.
class RefusedRateTest : public WBISO26315_2004ViewTest, public ::testing::WithParamInterface<RateCase>
{
};

// The view refuses a recording before it computes, the analysis before it reads a sample, and
// the models' step and length are only of the rates they take: all say the same of every rate.
TEST_P(RefusedRateTest, TheViewAndTheModelsRefuseTheSameRates)
{
    const RateCase& c = GetParam();
    EXPECT_EQ(lumbarspine2004::AcceptsSamplingRate(c.rate), c.accepted);
    EXPECT_EQ(lumbarspine2004::DecimationFactor(c.rate) >= 1, c.accepted);
    EXPECT_EQ(lumbarspine2004::ModelRateLength(1000, c.rate) > 0, c.accepted);
    // Lets through whole rates of ordinary size, because the recording stores its rate as an int
    // and converting NaN or infinity to int is undefined. NaN fails the first comparison, infinity
    // equals its own truncation but fails the size limit, and 159.9 is not whole. The rates 160,
    // 159, 0 and -160 go on.
    if (!(c.rate == std::trunc(c.rate) && std::abs(c.rate) < 1e6))
        return;

    auto recording = boost::make_shared<dorvan::quor::tremdex::AcquisitionData>();
    recording->SetSamplingFrequency(static_cast<int>(c.rate));
    for (int axis = 1; axis <= 3; ++axis)
        recording->AddAccelerationData(axis, QVector<double>(2000, 0.5 * axis),
                                       static_cast<dorvan::quor::tremdex::AcquisitionData::ChannelDirection>(axis));
    EXPECT_EQ(WBISO26315_2004::Refusal(recording).isEmpty(), c.accepted);
    QStringList boxes;
    quortest::ModalAnswerer answerer([&boxes](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes << box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    // The answerer must already be in place, as Calculate shows a box of its own on a refused
    // rate. Refusal above only returns the text, so it adds nothing to `boxes`.
    WBISO26315_2004 analysis(recording);
    EXPECT_EQ(analysis.Calculate(), c.accepted);
    auto file = boost::make_shared<FileAnalysisData>();
    file->SetAcquisitionData(recording);
    WBISO26315_2004View view(QStringLiteral("Whole Body ISO 2631 - 5 - 2004 View"), file, nullptr);
    view.show();
    view.UpdateInterface();
    EXPECT_EQ(view.GetRefusal(), c.accepted ? QString() : WBISO26315_2004::SAMPLING_RATE_TOO_LOW);
    EXPECT_EQ(view.GetRFactorText().isEmpty(), !c.accepted);
    // The analysis' box, then the view's: the same words.
    EXPECT_EQ(boxes, c.accepted ? QStringList() : QStringList({WBISO26315_2004::SAMPLING_RATE_TOO_LOW, WBISO26315_2004::SAMPLING_RATE_TOO_LOW}));
}

// 159.9 and 160 lie on either side of the limit and show that 160 itself is accepted. 159 repeats
// the refusal with a whole rate, so that the recording, the analysis and the view are tried just
// below the limit too.
INSTANTIATE_TEST_SUITE_P(
    Rates, RefusedRateTest,
    ::testing::Values(RateCase{"JustBelow", 159.9, false}, RateCase{"TheModelsRate", 160.0, true},
                      RateCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), false},
                      RateCase{"Infinite", std::numeric_limits<double>::infinity(), false},
                      RateCase{"Zero", 0.0, false}, RateCase{"Negative", -160.0, false},
                      RateCase{"WholeBelow", 159.0, false}),
    [](const ::testing::TestParamInfo<RateCase>& info) { return std::string(info.param.name); });

// A recording the models refuse gives the view nothing to compute, also off the window's thread:
// the view says why and shows no result, as current for the recording, never as a computation
// cancelled ("Not computed") with the previous recording's results set aside.
TEST_F(WBISO26315_2004ViewTest, NothingToComputeOffTheWindowsThreadReadsAsRefusedNotAsCancelled)
{
    const qint64 threshold = BaseView::BackgroundFromSamples();
    BaseView::SetBackgroundFromSamples(0);
    // The threshold is shared by all views, so it has to be put back for later tests. A scope
    // guard does this even when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([threshold] { BaseView::SetBackgroundFromSamples(threshold); });
    quortest::ModalAnswerer answerer([](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            box->button(QMessageBox::Ok)->click();
    });
    WBISO26315_2004View view(QStringLiteral("Whole Body ISO 2631 - 5 - 2004 View"), SineFile(sinefixture::RATE), nullptr);
    view.resize(1100, 700);
    view.show();
    // Waits for both conditions: a view whose computation was cancelled is no longer computing
    // either, but it is not current. Waiting for the first alone could not tell a cancelled view
    // from a finished one.
    const auto idle = [&view] {
        return QUOR_EVENTUALLY(!view.IsComputing() && view.IsCurrent(), viewstest::StateOf(&view), 60000);
    };
    view.UpdateInterface();
    ASSERT_TRUE(idle()) << "the sine's results awaited";
    ASSERT_FALSE(view.GetRFactorText().isEmpty());

    view.OnNewFileOpened(SineFile(100));
    ASSERT_TRUE(idle()) << "the refusal awaited";
    EXPECT_EQ(answerer.Count(), 1);
    EXPECT_EQ(view.GetRefusal(), WBISO26315_2004::SAMPLING_RATE_TOO_LOW);
    EXPECT_EQ(view.GetRFactorText(), QString());
    EXPECT_EQ(view.WhyResultsNotCurrent(), QString());
    EXPECT_FALSE(viewstest::StripOf(&view).shown) << viewstest::StripOf(&view).text;
    quortest::GrabEvidence(&view, "iso2004-view-refused-off-the-windows-thread");
}

// A minute at 1000 samples per second of tones of 1 m/s² RMS, 8 Hz on X, 4 Hz on Y, 6.3 Hz on
// Z, plus the constants given (gravity and offsets of a DC-coupled sensor).
FileAnalysisDataSPtr TonesFile(double x, double y, double z)
{
    const int rate = 1000;
    const int count = 60 * rate;
    auto recording = boost::make_shared<dorvan::quor::tremdex::AcquisitionData>();
    recording->SetSamplingFrequency(rate);
    const double frequencies[] = {8.0, 4.0, 6.3};
    const double constants[] = {x, y, z};
    for (int a = 0; a < 3; ++a) {
        QVector<double> values(count);
        // A sine of amplitude √2 has an RMS of 1. Each tone completes whole cycles in the minute
        // (480, 240 and 378), so its mean is zero and the added constant is the recording's whole
        // offset. The product is a double before it is divided by `rate`, so no integer division
        // takes place.
        for (int i = 0; i < count; ++i)
            values[i] = std::sqrt(2.0) * std::sin(2.0 * M_PI * frequencies[a] * i / rate) + constants[a];
        recording->AddAccelerationData(a + 1, values,
                                       static_cast<dorvan::quor::tremdex::AcquisitionData::ChannelDirection>(a + 1));
    }
    auto data = boost::make_shared<FileAnalysisData>();
    data->SetAcquisitionData(recording);
    return data;
}

// Gravity on Z and offsets on X and Y change none of the numbers shown: the constant no longer
// passes through the response models, whose responses then never crossed zero (a dose of
// "0.00" on X and Z, and a compression dose and R that left them out).
TEST_F(WBISO26315_2004ViewTest, AConstantInTheRecordingChangesNoNumberShown)
{
    // Takes a recording through a view of its own with the same exposure each time, so the
    // constants are the one difference between the two results. The texts are gathered before the
    // view is destroyed on return.
    const auto shown = [](const FileAnalysisDataSPtr& file, const char* evidence) {
        WBISO26315_2004View view(QStringLiteral("Whole Body ISO 2631 - 5 - 2004 View"), file, nullptr);
        view.resize(1100, 700);
        view.show();
        Type(Input(&view, 0), "8");
        Type(Input(&view, 1), "240");
        Type(Input(&view, 2), "10");
        Type(Input(&view, 3), "30");
        QTest::mouseClick(CalculateButton(&view), Qt::LeftButton);
        quortest::GrabEvidence(&view, evidence);
        return std::make_tuple(view.GetRFactorText(), view.GetStaticCompressionDoseText(),
                               view.GetLumbarSpineAccelerationSummaries());
    };
    const auto plain = shown(TonesFile(0.0, 0.0, 0.0), "iso2004-view-tones");
    const auto offset = shown(TonesFile(0.5, -0.3, 9.81), "iso2004-view-tones-gravity");
    EXPECT_EQ(std::get<0>(offset), std::get<0>(plain));
    EXPECT_EQ(std::get<1>(offset), std::get<1>(plain));
    EXPECT_EQ(std::get<2>(offset), std::get<2>(plain));
    // Summary key 3 is the acceleration dose.
    for (int direction = 1; direction <= 3; ++direction)
        EXPECT_NE(std::get<2>(offset).value(3).value(direction), QStringLiteral("0.00")) << direction;
}

// The R factor's label marked by the test keeps its mark while nothing is computed again.
TEST_F(WBISO26315_2004ViewTest, ComputesOnlyForANewRecordingOrANewExposure)
{
    TwoTabs tabs(SineFile(sinefixture::RATE));
    WBISO26315_2004View* view = tabs.view;
    // Compares each label with the R factor as it reads at that moment. If another label shows the
    // same text it may be marked too, but the search goes on until the R factor's own label has
    // changed, which the return value confirms.
    const auto mark = [view] {
        for (QLabel* label : view->findChildren<QLabel*>())
            if (label->text() == view->GetRFactorText())
                label->setText(QStringLiteral("marked"));
        return view->GetRFactorText() == QStringLiteral("marked");
    };
    ASSERT_FALSE(view->GetRFactorText().isEmpty());
    ASSERT_TRUE(mark());
    tabs.Visit(3);
    QTest::mouseClick(CalculateButton(view), Qt::LeftButton);
    EXPECT_EQ(view->GetRFactorText(), QStringLiteral("marked")) << "nothing changed";

    tabs.host.Show(tabs.raw);
    // The new recording holds the same sine, so its R factor reads the same as before. Only the
    // lost mark can show that the view computed again; comparing numbers would not.
    tabs.host.NewFileOpened(SineFile(sinefixture::RATE));
    EXPECT_EQ(view->GetRFactorText(), QStringLiteral("marked")) << "hidden";
    tabs.host.Show(view);
    EXPECT_NE(view->GetRFactorText(), QStringLiteral("marked")) << "shown with a new recording";

    ASSERT_TRUE(mark());
    // Typing changes the exposure in the box but must leave the shown result alone until
    // "Calculate" is pressed. The earlier click, with the exposure unchanged, kept the mark, so
    // here it is the new value and not the click that causes the computation.
    Type(Input(view, 0), "4");
    EXPECT_EQ(view->GetRFactorText(), QStringLiteral("marked")) << "typed, not confirmed";
    QTest::mouseClick(CalculateButton(view), Qt::LeftButton);
    EXPECT_NE(view->GetRFactorText(), QStringLiteral("marked")) << "a new exposure";
}

} // namespace
