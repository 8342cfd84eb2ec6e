// What the raw data view's pages show of their data (the automatic offset, the RMS series and the
// statistics) is computed off the window's thread for a long recording whenever the user changes
// a page: its number of averages typed, a selection dragged on the signal plot, the automatic
// offset switched on, an offset typed. The view shows its strip with Cancel and keeps the values
// shown before, dimmed, while the window goes on answering; the selections and the offset reach
// the data every analysis reads at once. What it shows in the end is what it shows when it
// computes on the window's thread; after a Cancel the values shown before stay, and "Compute"
// computes. The pool's threads are held by a gate, so that the computation is still queued while
// the test looks at the window.
#include "ComputationStrip.h"
#include "ControllerStandIn.h"
#include "PanelDriver.h"
#include "PoolGate.h"
#include "RawViewTestSupport.h"
#include "ResultsOnShow.h"
#include "TestEnvironment.h"
#include "TypingAsAUser.h"

#include <Evidence.h>
#include <Eventually.h>
#include <PlotDriver.h>

#include <Sismara/recording/RawData.h>
#include <Sismara/views/BaseView.h>

#include <Utils/TypedNumberBox.h>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using dorvan::kel::utils::TypedNumberBox;

using namespace dorvan::quor::sismara;
using rawviewtest::TabInterface;
using viewstest::PoolGate;
using viewstest::StripOf;

namespace {

// Two minutes at 1 kHz whose axes have means of their own (something for the automatic offset
// to centre) and tones that make every block's RMS differ.
rawviewtest::AcquisitionDataSPtr Recording()
{
    return rawviewtest::Recording(1000.0, 120000, [](int direction, int i) {
        const double t = i / 1000.0;
        return 0.4 * direction + std::sin(2.0 * M_PI * (2.0 + direction) * t) * (1.0 + 0.3 * std::sin(0.05 * t)) +
               0.5 * std::sin(2.0 * M_PI * 17.0 * t);
    });
}

// Everything the pages show of what is computed for them: their labels and, with
// `withOffsets`, their offsets (the automatic offset is computed; a typed one shows at once).
std::string Shown(RawDataView* view, bool withOffsets = false)
{
    QString shown;
    for (int direction = 1; direction <= 3; ++direction) {
        TabInterface* page = view->GetPage(direction);
        if (page == nullptr)
            continue;
        for (QLabel* label : page->findChildren<QLabel*>())
            shown += label->text() + QLatin1Char(';');
        if (withOffsets)
            shown += QString::number(rawviewtest::OffsetField(page)->value(), 'g', 17);
        shown += QLatin1Char('|');
    }
    return shown.toStdString();
}

void Type(QAbstractSpinBox* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

// Clicks the tab of `direction` (1 X, 2 Y, 3 Z) on the view's tab bar.
void ClickTab(RawDataView* view, int direction)
{
    QTabBar* bar = view->findChild<QTabWidget*>()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(direction - 1).center());
}

::testing::AssertionResult Idle(RawDataView* view)
{
    return QUOR_EVENTUALLY(!view->IsComputing(), viewstest::StateOf(view), 30000);
}

// A change the user makes on page X, after what comes before it.
struct ActionCase
{
    const char* name;
    // Made first, and computed (nothing for none).
    std::function<void(RawDataView*)> before;
    std::function<void(RawDataView*)> change;
    // What every analysis reads at once, the change made: checked while the page's values are
    // being computed.
    std::function<void(RawDataView*)> seenAtOnce;
};

void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.name; }

void SelectTenToTwentySeconds(RawDataView* view)
{
    quortest::DragOnPlot(view->GetPage(1)->GetSignalPlot(), QPointF(10.0, 0.5), QPointF(20.0, -0.5));
}

std::vector<ActionCase> Actions()
{
    return {
        {"AveragesTyped", {},
         [](RawDataView* view) { Type(rawviewtest::AveragesField(view->GetPage(1)), QStringLiteral("2048")); }, {}},
        {"SelectionDragged", {}, SelectTenToTwentySeconds,
         [](RawDataView* view) {
             for (int direction = 1; direction <= 3; ++direction) {
                 const QVector<QRectF> selections = view->GetRawViewData(direction)->GetSelections();
                 ASSERT_EQ(selections.size(), 1) << direction;
                 EXPECT_NEAR(selections[0].left(), 10.0, 0.2) << direction;
                 EXPECT_NEAR(selections[0].right(), 20.0, 0.2) << direction;
             }
         }},
        {"AutoOffsetOn", SelectTenToTwentySeconds,
         [](RawDataView* view) { viewstest::Click(view->GetPage(1), QStringLiteral("Auto offset")); }, {}},
        {"OffsetTyped", {},
         [](RawDataView* view) { Type(rawviewtest::OffsetField(view->GetPage(1)), QStringLiteral("0.5")); },
         [](RawDataView* view) { EXPECT_EQ(view->GetRawViewData(1)->GetOffset(), 0.5); }},
    };
}

class RawViewComputationTest : public ::testing::TestWithParam<ActionCase>
{
protected:
    void SetUp() override
    {
        quortest::TestEnvironment::ClearSettings();
        m_Threshold = BaseView::BackgroundFromSamples();
    }
    void TearDown() override { BaseView::SetBackgroundFromSamples(m_Threshold); }

    // The view shown, with what comes before the change made and computed.
    std::unique_ptr<RawDataView> Before(const rawviewtest::AcquisitionDataSPtr& recording)
    {
        std::unique_ptr<RawDataView> view = rawviewtest::ShownView(rawviewtest::FileOf(recording));
        if (GetParam().before) {
            GetParam().before(view.get());
            EXPECT_TRUE(Idle(view.get()));
        }
        return view;
    }

    // What the view shows of the change when it computes on the window's thread.
    std::string OnTheWindowsThread(const rawviewtest::AcquisitionDataSPtr& recording)
    {
        BaseView::SetBackgroundFromSamples(std::numeric_limits<qint64>::max());
        std::unique_ptr<RawDataView> view = Before(recording);
        const std::string before = Shown(view.get());
        GetParam().change(view.get());
        EXPECT_FALSE(view->IsComputing());
        EXPECT_TRUE(view->IsCurrent());
        EXPECT_NE(Shown(view.get()), before) << "the change shows other values";
        const std::string shown = Shown(view.get(), true);
        BaseView::SetBackgroundFromSamples(0);
        return shown;
    }

    // The view shown with what comes before the change, computed off the window's thread from
    // now on, and what it shows when the window's thread computes the change (m_Expected) and
    // before it (m_Before).
    std::unique_ptr<RawDataView> Start()
    {
        const auto recording = Recording();
        m_Expected = OnTheWindowsThread(recording);
        BaseView::SetBackgroundFromSamples(0);
        std::unique_ptr<RawDataView> view = Before(recording);
        m_Before = Shown(view.get());
        return view;
    }

    std::string m_Expected;
    std::string m_Before;

    // The page's values (its numbers and its RMS graph) dimmed, or none, and its settings never.
    static void ExpectDimmed(RawDataView* view, bool dimmed, const char* when)
    {
        TabInterface* page = view->GetPage(1);
        const QImage picture = view->grab().toImage();
        const auto darkest = [&](QWidget* widget) {
            return quortest::DarkestGrey(picture, QRect(widget->mapTo(view, QPoint(0, 0)), widget->size()));
        };
        QList<QWidget*> results{page->GetRmsPlot()};
        for (QLabel* label : page->findChildren<QLabel*>()) {
            bool number = false;
            label->text().toDouble(&number);
            if (number)
                results << label;
        }
        int values = 0;
        for (QWidget* result : results) {
            ++values;
            if (dimmed) {
                EXPECT_GE(darkest(result), viewstest::DIMMED_FROM) << when << ": " << result->metaObject()->className();
            } else {
                EXPECT_LT(darkest(result), viewstest::UNDIMMED_BELOW) << when << ": " << result->metaObject()->className();
            }
        }
        // Six statistics, four of the RMS series, the graph.
        EXPECT_EQ(values, 11) << when;
        EXPECT_LT(darkest(rawviewtest::AveragesField(page)), viewstest::UNDIMMED_BELOW) << when;
        EXPECT_LT(darkest(rawviewtest::OffsetField(page)), viewstest::UNDIMMED_BELOW) << when;
    }

    QString Evidence(const char* state) const
    {
        return QStringLiteral("raw-view-%1-%2").arg(QLatin1String(GetParam().name), QLatin1String(state));
    }

private:
    qint64 m_Threshold = 0;
};

TEST_P(RawViewComputationTest, ShowsTheStripAndLeavesTheWindowFreeThenShowsWhatTheWindowsThreadComputes)
{
    std::unique_ptr<RawDataView> view = Start();
    {
        PoolGate gate;
        GetParam().change(view.get());
        // Back in the test with the computation still to run: the window's thread is free.
        ASSERT_TRUE(view->IsComputing());
        const viewstest::Strip running = StripOf(view.get());
        EXPECT_EQ(running.text, viewstest::CALCULATING_OVER_PREVIOUS);
        EXPECT_TRUE(running.bar && running.cancel && !running.compute);
        EXPECT_EQ(Shown(view.get()), m_Before);
        ExpectDimmed(view.get(), true, "computing");
        quortest::GrabEvidence(view.get(), Evidence("computing"));
        if (GetParam().seenAtOnce)
            GetParam().seenAtOnce(view.get());
        // The user moves between the pages, and posted events are handled meanwhile.
        ClickTab(view.get(), 2);
        EXPECT_EQ(view->findChild<QTabWidget*>()->currentIndex(), 1);
        ClickTab(view.get(), 1);
        EXPECT_EQ(view->findChild<QTabWidget*>()->currentIndex(), 0);
        int turns = 0;
        for (int i = 0; i < 3; ++i)
            QTimer::singleShot(0, view.get(), [&turns] { ++turns; });
        EXPECT_TRUE(QUOR_EVENTUALLY(turns == 3, turns, 30000));
        EXPECT_TRUE(view->IsComputing());
    }
    ASSERT_TRUE(Idle(view.get()));
    EXPECT_TRUE(view->IsCurrent());
    EXPECT_FALSE(StripOf(view.get()).shown);
    EXPECT_EQ(Shown(view.get(), true), m_Expected);
    ExpectDimmed(view.get(), false, "computed");
    quortest::GrabEvidence(view.get(), Evidence("computed"));
}

TEST_P(RawViewComputationTest, CancelKeepsTheValuesShownBeforeAndComputeComputesThem)
{
    std::unique_ptr<RawDataView> view = Start();
    {
        PoolGate gate;
        GetParam().change(view.get());
        ASSERT_TRUE(view->IsComputing());
        QPushButton* cancel = viewstest::StripButton(view.get(), QStringLiteral("Cancel"));
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
        gate.Open();
        ASSERT_TRUE(Idle(view.get()));
    }
    EXPECT_FALSE(view->IsCurrent());
    EXPECT_EQ(Shown(view.get()), m_Before);
    const viewstest::Strip cancelled = StripOf(view.get());
    EXPECT_EQ(cancelled.text, viewstest::NOT_COMPUTED_OVER_PREVIOUS);
    EXPECT_TRUE(cancelled.compute && !cancelled.cancel && !cancelled.bar);
    ExpectDimmed(view.get(), true, "cancelled");
    quortest::GrabEvidence(view.get(), Evidence("cancelled"));
    // Nothing computes unasked.
    QTest::qWait(100);
    EXPECT_FALSE(view->IsComputing());

    QPushButton* compute = viewstest::StripButton(view.get(), QStringLiteral("Compute"));
    ASSERT_NE(compute, nullptr);
    QTest::mouseClick(compute, Qt::LeftButton);
    ASSERT_TRUE(Idle(view.get()));
    EXPECT_TRUE(view->IsCurrent());
    EXPECT_FALSE(StripOf(view.get()).shown);
    EXPECT_EQ(Shown(view.get(), true), m_Expected);
}

INSTANTIATE_TEST_SUITE_P(Actions, RawViewComputationTest, ::testing::ValuesIn(Actions()),
                         [](const ::testing::TestParamInfo<ActionCase>& info) { return std::string(info.param.name); });

// A second change while the first is computed: the first computation ends with nothing shown,
// one computation at a time, and the view then shows both changes as the window's thread
// computes them.
TEST(RawViewSecondChangeTest, ReplacesTheComputationOfTheFirst)
{
    quortest::TestEnvironment::ClearSettings();
    const qint64 threshold = BaseView::BackgroundFromSamples();
    const auto recording = Recording();
    const auto changes = [](RawDataView* view) {
        Type(rawviewtest::AveragesField(view->GetPage(1)), QStringLiteral("1000"));
        SelectTenToTwentySeconds(view);
    };
    BaseView::SetBackgroundFromSamples(std::numeric_limits<qint64>::max());
    std::string expected;
    {
        std::unique_ptr<RawDataView> view = rawviewtest::ShownView(rawviewtest::FileOf(recording));
        changes(view.get());
        expected = Shown(view.get(), true);
    }

    BaseView::SetBackgroundFromSamples(0);
    std::unique_ptr<RawDataView> view = rawviewtest::ShownView(rawviewtest::FileOf(recording));
    const std::string before = Shown(view.get());
    std::vector<std::string> ends;
    int started = 0;
    QObject::connect(view.get(), &BaseView::ComputationStarted, [&started] { ++started; });
    QObject::connect(view.get(), &BaseView::ComputationEnded, [&] { ends.push_back(Shown(view.get())); });
    {
        PoolGate gate;
        Type(rawviewtest::AveragesField(view->GetPage(1)), QStringLiteral("1000"));
        ASSERT_TRUE(view->IsComputing());
        SelectTenToTwentySeconds(view.get());
        EXPECT_EQ(started, 1) << "a second computation beside the first";
        gate.Open();
        QUOR_ASSERT_EVENTUALLY(view->IsCurrent() && !view->IsComputing(), viewstest::StateOf(view.get()), 30000);
    }
    BaseView::SetBackgroundFromSamples(threshold);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends.front(), before);
    EXPECT_EQ(started, 2);
    EXPECT_EQ(Shown(view.get(), true), expected);
}

} // namespace

// ---------------------------------------------------------------------------------------
// The strip of the raw view speaks of the page on show: it names every field of that page that
// refuses its text, each with its reason; a page whose own fields take their text shows no strip
// while its values are those of its settings, and names the field of the page that holds them
// when they wait on it. The strip named the first field refused anywhere in the view: on the X
// page with its offset and its number of averages refused, the offset alone; on the Z page, whose
// values were those of its settings and shown undimmed, the X page's offset as "the offset", as
// if it were the Z page's own.

namespace {

using viewstest::NOT_COMPUTED_FOR;
using viewstest::OF_PREVIOUS_SETTINGS;

struct RawStripCase
{
    const char* name;
    QLocale::Language language;
    // Typed on the X page (none for null): its offset, its number of averages.
    const char* offset;
    const char* averages;
    // Then a selection dragged on the page on show, which every page takes: the pages' values
    // are to be computed again.
    bool selected;
    // The page on show, 1 X to 3 Z.
    int page;
    // What the strip says between NOT_COMPUTED_FOR and OF_PREVIOUS_SETTINGS; null for no strip.
    const char* names;
};

void PrintTo(const RawStripCase& c, std::ostream* os) { *os << c.name; }

class RawStripTest : public ::testing::TestWithParam<RawStripCase>
{
protected:
    void SetUp() override { quortest::TestEnvironment::ClearSettings(); }
};

TEST_P(RawStripTest, NamesTheFieldsThatStopThePageOnShow)
{
    const RawStripCase& c = GetParam();
    const viewstest::OnTheWindowsThread inline_;
    const viewstest::LocaleScope locale(c.language);
    std::unique_ptr<RawDataView> view = rawviewtest::ShownView(rawviewtest::FileOf(Recording()), QSize(1024, 640));
    TabInterface* x = view->GetPage(1);
    ASSERT_NE(x, nullptr);
    if (c.offset != nullptr)
        viewstest::TypeOver(rawviewtest::OffsetField(x), QString::fromUtf8(c.offset));
    if (c.averages != nullptr)
        viewstest::TypeOver(rawviewtest::AveragesField(x), QString::fromUtf8(c.averages));
    ClickTab(view.get(), c.page);
    TabInterface* page = view->GetPage(c.page);
    if (c.selected)
        quortest::DragOnPlot(page->GetSignalPlot(), QPointF(10.0, 0.5), QPointF(20.0, -0.5));
    QCoreApplication::processEvents();

    const viewstest::Strip strip = StripOf(view.get());
    if (c.names == nullptr) {
        EXPECT_FALSE(strip.shown) << strip.text;
    } else {
        EXPECT_EQ(strip.text, NOT_COMPUTED_FOR + c.names + OF_PREVIOUS_SETTINGS);
        EXPECT_FALSE(strip.compute);
    }
    // The strip speaks when the page's values are set aside, dimmed: its block RMS depends on
    // both fields, and is of the selections before when they changed.
    const QImage picture =
        quortest::GrabEvidence(view.get(), QStringLiteral("raw-strip-%1").arg(QLatin1String(c.name)));
    const int darkest = quortest::DarkestGrey(picture, viewstest::InPicture(page->GetRmsPlot(), view.get()));
    if (c.names == nullptr)
        EXPECT_LT(darkest, viewstest::UNDIMMED_BELOW);
    else
        EXPECT_GE(darkest, viewstest::DIMMED_FROM);
}

const QLocale::Language C = QLocale::C;
const QLocale::Language GERMAN = QLocale::German;

INSTANTIATE_TEST_SUITE_P(
    Cases, RawStripTest,
    ::testing::Values(
        RawStripCase{"Both_C_OnX", C, "abc", "2.5", false, 1,
                     "the offset \"abc\" is not a number; the number of averages \"2.5\" is not a whole number from 1 "
                     "to 20000."},
        RawStripCase{"Both_German_OnX", GERMAN, "abc", "2.500", false, 1,
                     "the offset \"abc\" is not a number; the number of averages \"2.500\" could be 2,5 or 2500, and "
                     "only 2500 is a whole number from 1 to 20000: type 2500."},
        RawStripCase{"Both_German_FromY", GERMAN, "abc", "2.500", false, 2, nullptr},
        RawStripCase{"Offset_C_FromY", C, "abc", nullptr, false, 2, nullptr},
        RawStripCase{"Offset_German_FromZ", GERMAN, "abc", nullptr, false, 3, nullptr},
        // The Z page's values wait on the X page's offset: nothing is computed while it refuses
        // its text.
        RawStripCase{"Offset_C_FromZ_SelectionMade", C, "abc", nullptr, true, 3,
                     "the X page's offset \"abc\" is not a number."},
        RawStripCase{"Offset_German_FromZ_SelectionMade", GERMAN, "1.000", nullptr, true, 3,
                     "the X page's offset \"1.000\" could be 1 or 1000: type 1000, or 1,0 for 1."},
        RawStripCase{"Averages_C_OnX", C, nullptr, "0.5", false, 1,
                     "the number of averages \"0.5\" is not a whole number from 1 to 20000."},
        RawStripCase{"Averages_German_OnX", GERMAN, nullptr, "2.500", false, 1,
                     "the number of averages \"2.500\" could be 2,5 or 2500, and only 2500 is a whole number from 1 "
                     "to 20000: type 2500."},
        RawStripCase{"Averages_German_FromZ", GERMAN, nullptr, "2.500", false, 3, nullptr}),
    [](const ::testing::TestParamInfo<RawStripCase>& info) { return std::string(info.param.name); });

} // namespace
