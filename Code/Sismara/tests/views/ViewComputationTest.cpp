// The analysis views compute off the window's thread: a first showing switches the tab at once
// and shows the view's progress with a Cancel button; Cancel, a new selection, a new recording
// or closing the view stops the computation and nothing of it is shown; what is shown equals
// what the view computes on the window's thread. The pool's threads are held by a gate, so
// that a computation is still queued while the test looks at the window.
#include "AnalysisStandIn.h"
#include "ComputationStrip.h"
#include "ControllerStandIn.h"
#include "Evidence.h"
#include "Evidence.h"
#include "PanelDriver.h"
#include "PoolGate.h"
#include "RawViewTestSupport.h"
#include "ResultsOnShow.h"
#include "TestEnvironment.h"
#include "jobs/PoolJob.h"
#include "views/plots/EmptyPlotFrame.h"

#include <ObjectThreads.h>

#include <Sismara/spectra/FFTData.h>
#include <Sismara/spectra/PSDData.h>
#include <Sismara/weighted/WBISO26311.h>
#include <Sismara/lumbar2004/WBISO26315_2004.h>
#include <Sismara/weighted/WeightedAccelerationSummaries.h>
#include <Sismara/views/BaseView.h>
#include <Sismara/views/PSDSpectrumPropertiesWidgets.h>
#include <Sismara/views/RawDataView.h>
#include <Sismara/views/TabInterface.h>
#include <Sismara/jobs/ViewComputations.h>
#include <Sismara/views/HAACGIHView.h>
#include <Sismara/views/HAISO53491View.h>
#include <Sismara/views/WBACGIHView.h>
#include <Sismara/views/WBBS6841View.h>
#include <Sismara/views/WBISO26315_2004View.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <Utils/TypedNumberBox.h>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTabWidget>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QWindow>

#include <qwt_plot.h>
#include <qwt_scale_div.h>
#include <qwt_scale_widget.h>
#include <qwt_plot_histogram.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using dorvan::kel::utils::TypedNumberBox;

using namespace dorvan::quor::sismara;
using viewstest::Analysis;
using viewstest::Click;
using viewstest::ExpectDimmed;
using viewstest::Exposure;
using viewstest::HighCutoff;
using viewstest::PoolGate;
using viewstest::ResultsOnShow;
using viewstest::Shown;
using viewstest::Type;

namespace {


QProgressBar* ProgressBar(QWidget* view)
{
    auto* banner = view->findChild<QWidget*>(QStringLiteral("ComputationBanner"));
    return banner ? banner->findChild<QProgressBar*>() : nullptr;
}

QPushButton* CancelButton(QWidget* view)
{
    auto* banner = view->findChild<QWidget*>(QStringLiteral("ComputationBanner"));
    return banner ? banner->findChild<QPushButton*>() : nullptr;
}

::testing::AssertionResult Idle(BaseView* view)
{
    return QUOR_EVENTUALLY(!view->IsComputing(), viewstest::StateOf(view), 30000);
}

using viewstest::CALCULATING_OVER_PREVIOUS;
using viewstest::NOT_COMPUTED;
using viewstest::NOT_COMPUTED_OVER_PREVIOUS;
using viewstest::Strip;
using viewstest::StripOf;

QPushButton* ComputeButton(QWidget* view) { return viewstest::StripButton(view, QStringLiteral("Compute")); }


// The four tabs opened with the raw page in front and nothing computed: the view in front when
// the recording arrived began to compute, and is stopped.
std::unique_ptr<Analysis> Opened()
{
    std::unique_ptr<Analysis> analysis;
    {
        PoolGate gate;
        analysis = std::make_unique<Analysis>();
        analysis->Show(analysis->raw);
        for (BaseView* view : {static_cast<BaseView*>(analysis->fft), static_cast<BaseView*>(analysis->psd),
                               static_cast<BaseView*>(analysis->iso)})
            view->CancelComputation();
    }
    for (BaseView* view : {static_cast<BaseView*>(analysis->fft), static_cast<BaseView*>(analysis->psd),
                           static_cast<BaseView*>(analysis->iso)})
        EXPECT_TRUE(Idle(view));
    return analysis;
}

// The views of the analysis that compute off the window's thread, by name.
struct ViewCase
{
    const char* name;
    std::function<BaseView*(Analysis&)> view;
};

class ViewComputationTest : public ::testing::TestWithParam<ViewCase>
{
protected:
    void SetUp() override
    {
        quortest::TestEnvironment::ClearSettings();
        m_Threshold = BaseView::BackgroundFromSamples();
    }
    void TearDown() override { BaseView::SetBackgroundFromSamples(m_Threshold); }

    // What the view shows when it computes on the window's thread, after `prepare`.
    std::string OnTheWindowsThread(const std::function<void(Analysis&)>& prepare = {},
                               const dorvan::quor::tremdex::AcquisitionDataSPtr& recording = rawviewtest::SineRecording())
    {
        BaseView::SetBackgroundFromSamples(std::numeric_limits<qint64>::max());
        Analysis analysis(recording);
        if (prepare)
            prepare(analysis);
        BaseView* view = GetParam().view(analysis);
        analysis.Show(view);
        EXPECT_FALSE(view->IsComputing());
        const std::string shown = Shown(view);
        BaseView::SetBackgroundFromSamples(0);
        return shown;
    }

private:
    qint64 m_Threshold = 0;
};

TEST_P(ViewComputationTest, AFirstShowingSwitchesAtOnceShowsProgressAndThenTheResults)
{
    const std::string expected = OnTheWindowsThread();
    ASSERT_FALSE(expected.empty());
    BaseView::SetBackgroundFromSamples(0);
    const std::unique_ptr<Analysis> opened = Opened();
    Analysis& analysis = *opened;
    BaseView* view = GetParam().view(analysis);
    PoolGate gate;
    analysis.Show(view);
    // The tab is the current one before anything is computed, and says that it computes.
    EXPECT_EQ(analysis.host.Manager().GetActiveView(), view);
    ASSERT_TRUE(view->IsComputing());
    ASSERT_TRUE(ProgressBar(view));
    EXPECT_TRUE(ProgressBar(view)->isVisible());
    EXPECT_TRUE(CancelButton(view)->isVisible());
    // Kept to be looked at when QUOR_EVIDENCE_DIR names a folder: the view with its progress
    // along its bottom edge.
    const QString evidence = qEnvironmentVariable("QUOR_EVIDENCE_DIR");
    if (!evidence.isEmpty() && QDir().mkpath(evidence))
        view->grab().save(QDir(evidence).filePath(QStringLiteral("computing-%1.png").arg(QLatin1String(GetParam().name))));
    // The window goes on answering: the user moves to another tab and back.
    analysis.Show(analysis.raw);
    EXPECT_EQ(analysis.host.Manager().GetActiveView(), analysis.raw);
    analysis.Show(view);

    gate.Open();
    ASSERT_TRUE(Idle(view));
    EXPECT_FALSE(ProgressBar(view)->isVisible());
    EXPECT_TRUE(view->IsCurrent());
    EXPECT_EQ(Shown(view), expected);
}

TEST_P(ViewComputationTest, CancelShowsNothingAndTheNextShowingComputesAgain)
{
    const std::string expected = OnTheWindowsThread();
    BaseView::SetBackgroundFromSamples(0);
    const std::unique_ptr<Analysis> opened = Opened();
    Analysis& analysis = *opened;
    BaseView* view = GetParam().view(analysis);
    const std::string before = Shown(view);
    {
        PoolGate gate;
        analysis.Show(view);
        ASSERT_TRUE(view->IsComputing());
        // Nothing is on show yet: nothing is said of previous settings.
        EXPECT_EQ(StripOf(view).text, "Calculating...");
        QTest::mouseClick(CancelButton(view), Qt::LeftButton);
        gate.Open();
        ASSERT_TRUE(Idle(view));
    }
    EXPECT_FALSE(ProgressBar(view)->isVisible());
    EXPECT_FALSE(view->IsCurrent());
    EXPECT_EQ(Shown(view), before);
    // The strip stays and says so, with a way to compute; nothing computes unasked.
    const Strip cancelled = StripOf(view);
    EXPECT_EQ(cancelled.text, NOT_COMPUTED);
    EXPECT_TRUE(cancelled.compute && !cancelled.cancel);
    QTest::qWait(100);
    EXPECT_FALSE(view->IsComputing());

    analysis.Show(analysis.raw);
    analysis.Show(view);
    ASSERT_TRUE(Idle(view));
    EXPECT_EQ(Shown(view), expected);
    EXPECT_FALSE(StripOf(view).shown);
}

// Every thread of the views' pool is busy (the other views of a full shift computing): the
// view's computation waits for one, and a Cancel ends it there and then, not once a thread has
// come free.
TEST_P(ViewComputationTest, ACancelWhileWaitingForAThreadEndsAtOnce)
{
    BaseView::SetBackgroundFromSamples(0);
    const std::unique_ptr<Analysis> opened = Opened();
    Analysis& analysis = *opened;
    BaseView* view = GetParam().view(analysis);
    const std::string before = Shown(view);
    PoolGate gate;
    analysis.Show(view);
    ASSERT_TRUE(view->IsComputing());
    EXPECT_EQ(StripOf(view).text, "Calculating...");
    QTest::mouseClick(CancelButton(view), Qt::LeftButton);
    QUOR_ASSERT_EVENTUALLY(StripOf(view).text != "Calculating...", viewstest::StateOf(view), 30000)
        << ", awaiting the strip's leaving \"Calculating...\" while the pool is held";
    EXPECT_FALSE(view->IsComputing());
    const Strip cancelled = StripOf(view);
    EXPECT_EQ(cancelled.text, NOT_COMPUTED);
    EXPECT_TRUE(cancelled.compute && !cancelled.cancel && !cancelled.bar);
    EXPECT_EQ(Shown(view), before);
}

// The selection changes behind the raw page while the view computes: the computation, which
// nothing cancelled, ends with nothing shown, and the view computes the new selection when it
// is shown again.
TEST_P(ViewComputationTest, ANewSelectionWhileComputingDiscardsTheOldResultAndComputesTheNew)
{
    const auto select = [](Analysis& analysis) { analysis.Select(10.0, 50.0); };
    const std::string expected = OnTheWindowsThread(select);
    const std::string stale = OnTheWindowsThread();
    ASSERT_NE(expected, stale);
    BaseView::SetBackgroundFromSamples(0);
    const std::unique_ptr<Analysis> opened = Opened();
    Analysis& analysis = *opened;
    BaseView* view = GetParam().view(analysis);
    const std::string before = Shown(view);
    std::vector<std::string> ends;
    QObject::connect(view, &BaseView::ComputationEnded, view, [view, &ends] { ends.push_back(Shown(view)); });
    {
        PoolGate gate;
        analysis.Show(view);
        ASSERT_TRUE(view->IsComputing());
        select(analysis);
        gate.Open();
        ASSERT_TRUE(Idle(view));
    }
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends.front(), before);
    EXPECT_FALSE(view->IsCurrent());

    analysis.Show(view);
    QUOR_ASSERT_EVENTUALLY(view->IsCurrent() && !view->IsComputing(), viewstest::StateOf(view), 30000);
    EXPECT_EQ(Shown(view), expected);
}

TEST_P(ViewComputationTest, ANewRecordingWhileComputingDiscardsTheOldResultAndComputesTheNew)
{
    // The sine fixture with every value doubled.
    const dorvan::quor::tremdex::AcquisitionDataSPtr sine = rawviewtest::SineRecording();
    // Each axis taken once: a copy of an axis for every sample took minutes in the sanitizer build.
    QVector<QVector<double>> axes(4);
    for (int direction = 1; direction <= 3; ++direction)
        axes[direction] = sine->GetDataByDirection(dorvan::quor::tremdex::AcquisitionData::ChannelDirection(direction));
    const dorvan::quor::tremdex::AcquisitionDataSPtr louder = rawviewtest::Recording(
        sine->GetSamplingFrequency(), int(sine->GetDataSize()),
        [&axes](int direction, int i) { return 2.0 * axes[direction].at(i); });
    const std::string expected = OnTheWindowsThread({}, louder);
    const std::string stale = OnTheWindowsThread();
    ASSERT_NE(expected, stale);
    BaseView::SetBackgroundFromSamples(0);
    const std::unique_ptr<Analysis> opened = Opened();
    Analysis& analysis = *opened;
    BaseView* view = GetParam().view(analysis);
    std::vector<std::string> ends;
    QObject::connect(view, &BaseView::ComputationEnded, view, [view, &ends] { ends.push_back(Shown(view)); });
    {
        PoolGate gate;
        analysis.Show(view);
        ASSERT_TRUE(view->IsComputing());
        analysis.host.NewFileOpened(rawviewtest::FileOf(louder));
        analysis.Show(analysis.raw);
        analysis.Show(view);
        gate.Open();
        QUOR_ASSERT_EVENTUALLY(view->IsCurrent() && !view->IsComputing(), viewstest::StateOf(view), 30000);
    }
    EXPECT_EQ(Shown(view), expected);
    ASSERT_EQ(ends.size(), 2);
    EXPECT_NE(ends.front(), stale);
}

TEST_P(ViewComputationTest, ClosingTheViewWhileItComputesShowsNothingAndLeavesNothingRunning)
{
    BaseView::SetBackgroundFromSamples(0);
    const std::unique_ptr<Analysis> opened = Opened();
    Analysis& analysis = *opened;
    QPointer<BaseView> view = GetParam().view(analysis);
    PoolGate gate;
    analysis.Show(view);
    ASSERT_TRUE(view->IsComputing());
    view->SetClosing();
    delete view.data();
    EXPECT_TRUE(view.isNull());
    // The computation runs to its end on what it copied; the program then stops at once.
    gate.Open();
    EXPECT_TRUE(ViewComputations::Stop(5000));
    QCoreApplication::processEvents();
    analysis.Show(analysis.raw);
}

// A computation off the window's thread reads plain copies: no QObject it touches is destroyed
// off the thread that made it, neither when its results are shown nor when its view is closed
// while it runs (the computation then holds the last of what it read). What it shows is what
// the view computes on the window's thread.
TEST_P(ViewComputationTest, NoObjectOfAComputationIsDestroyedOffTheThreadThatMadeIt)
{
    const std::string expected = OnTheWindowsThread();
    BaseView::SetBackgroundFromSamples(0);
    const quortest::ObjectThreads threads;
    {
        const std::unique_ptr<Analysis> opened = Opened();
        Analysis& analysis = *opened;
        QPointer<BaseView> view = GetParam().view(analysis);
        analysis.Show(view);
        ASSERT_TRUE(Idle(view));
        EXPECT_EQ(Shown(view), expected);

        analysis.Select(10.0, 50.0);
        {
            PoolGate gate;
            analysis.Show(analysis.raw);
            analysis.Show(view);
            ASSERT_TRUE(view->IsComputing());
            view->SetClosing();
            delete view.data();
            gate.Open();
        }
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
        analysis.Show(analysis.raw);
    }
    EXPECT_EQ(threads.DestroyedOffTheirThread(), 0);
}

// The rectangle of `widget` in the coordinates of `view`.
QRect InView(QWidget* widget, QWidget* view) { return QRect(widget->mapTo(view, QPoint(0, 0)), widget->size()); }

TEST_P(ViewComputationTest, TheProgressStripLiesUnderThePlotsAndLeavesTheirAxesWhole)
{
    BaseView::SetBackgroundFromSamples(0);
    const std::unique_ptr<Analysis> opened = Opened();
    Analysis& analysis = *opened;
    BaseView* view = GetParam().view(analysis);
    // The view whose computation Opened stopped says so in its strip, in the room the strip
    // takes: the view's own margins are those without it.
    QMargins margins = view->contentsMargins();
    if (QWidget* banner = viewstest::Banner(view); banner != nullptr && banner->isVisibleTo(view))
        margins.setBottom(margins.bottom() - banner->height());
    PoolGate gate;
    analysis.Show(view);
    ASSERT_TRUE(view->IsComputing());
    auto* banner = view->findChild<QWidget*>(QStringLiteral("ComputationBanner"));
    ASSERT_TRUE(banner);
    ASSERT_TRUE(banner->isVisible());
    const QRect strip = InView(banner, view);
    EXPECT_EQ(strip.bottom(), view->rect().bottom() - margins.bottom());
    // Neither a plot (its bottom axis with its labels) nor anything else the view lays out
    // lies under the strip.
    int plots = 0;
    for (QwtPlot* plot : view->findChildren<QwtPlot*>()) {
        if (!plot->isVisibleTo(view))
            continue;
        ++plots;
        EXPECT_FALSE(InView(plot, view).intersects(strip)) << plot->title().text().toStdString();
        EXPECT_FALSE(InView(plot->axisWidget(QwtPlot::xBottom), view).intersects(strip));
    }
    EXPECT_GT(plots, 0);
    for (QWidget* child : view->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child != banner && child->isVisibleTo(view)) {
            EXPECT_FALSE(InView(child, view).intersects(strip)) << child->metaObject()->className();
        }
    }
    const QString evidence = qEnvironmentVariable("QUOR_EVIDENCE_DIR");
    if (!evidence.isEmpty() && QDir().mkpath(evidence))
        view->grab().save(QDir(evidence).filePath(QStringLiteral("strip-under-%1.png").arg(QLatin1String(GetParam().name))));

    // Once done, the view's contents take their whole height back.
    gate.Open();
    ASSERT_TRUE(Idle(view));
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(view->contentsMargins(), margins);
}

// The direction plots of a view: the pages of its tabs X, Y and Z.
QList<QwtPlot*> DirectionPlots(QWidget* view)
{
    QList<QwtPlot*> plots;
    for (QTabWidget* tabs : view->findChildren<QTabWidget*>())
        if (tabs->count() == 3 && tabs->tabText(0) == QLatin1String("X"))
            for (int i = 0; i < tabs->count(); ++i)
                if (auto* plot = qobject_cast<QwtPlot*>(tabs->widget(i)))
                    plots.append(plot);
    return plots;
}

// Each direction plot of `view` reads as one without data: its frequency axis spans the band
// limit [low, high] Hz, rounded out to at most a decade beyond each end, its value axis 0 to 1.
void ExpectEmptyAxes(QWidget* view, double low, double high, const char* when)
{
    const QList<QwtPlot*> plots = DirectionPlots(view);
    EXPECT_EQ(plots.size(), 3) << when;
    for (QwtPlot* plot : plots) {
        EXPECT_TRUE(plot->itemList(QwtPlotItem::Rtti_PlotCurve).isEmpty()) << when;
        const QwtInterval x = plot->axisScaleDiv(QwtPlot::xBottom).interval().normalized();
        const QwtInterval y = plot->axisScaleDiv(QwtPlot::yLeft).interval().normalized();
        const std::string axes = QStringLiteral("%1: x %2..%3, y %4..%5")
                                     .arg(QLatin1String(when))
                                     .arg(x.minValue())
                                     .arg(x.maxValue())
                                     .arg(y.minValue())
                                     .arg(y.maxValue())
                                     .toStdString();
        EXPECT_TRUE(std::isfinite(x.minValue()) && std::isfinite(x.maxValue())) << axes;
        EXPECT_LE(x.minValue(), low * (1.0 + 1e-9)) << axes;
        EXPECT_GE(x.minValue(), low / 10.0 * (1.0 - 1e-9)) << axes;
        EXPECT_GE(x.maxValue(), high * (1.0 - 1e-9)) << axes;
        EXPECT_LE(x.maxValue(), high * 10.0 * (1.0 + 1e-9)) << axes;
        EXPECT_DOUBLE_EQ(y.minValue(), 0.0) << axes;
        EXPECT_DOUBLE_EQ(y.maxValue(), 1.0) << axes;
    }
}

// The plots' axes as Qwt scales them from the plots' items: what they read with results.
std::vector<QwtInterval> Axes(const QList<QwtPlot*>& plots)
{
    std::vector<QwtInterval> axes;
    for (QwtPlot* plot : plots)
        for (int axis : {int(QwtPlot::xBottom), int(QwtPlot::yLeft)})
            axes.push_back(plot->axisScaleDiv(axis).interval());
    return axes;
}

// A long recording's first showing leaves the plots empty while it computes, and after a
// Cancel: their axes span the band limit the view computes in, not Qwt's defaults (a
// logarithmic axis from 1e-100, values up to 1,000). Once the results arrive the frame has no
// say in the axes.
TEST_P(ViewComputationTest, EmptyPlotsSpanTheBandLimitWhileComputingAndAfterCancel)
{
    BaseView::SetBackgroundFromSamples(0);
    const std::unique_ptr<Analysis> opened = Opened();
    Analysis& analysis = *opened;
    BaseView* view = GetParam().view(analysis);
    const QString evidence = qEnvironmentVariable("QUOR_EVIDENCE_DIR");
    const auto keep = [&](const char* what) {
        if (!evidence.isEmpty() && QDir().mkpath(evidence))
            view->grab().save(QDir(evidence).filePath(
                QStringLiteral("%1-%2.png").arg(QLatin1String(what), QLatin1String(GetParam().name))));
    };
    // The band the view computes in: its own Butterworth filter for the spectra, the FFT
    // view's for the weighted analysis; no higher than half the sampling rate.
    const auto band = [&] {
        const FileAnalysisDataSPtr file = view->GetFileAnalysisData();
        const ButterworthParameters parameters = view == analysis.psd ? file->GetPSDData()->GetButterworthParameters()
                                                                      : file->GetFFTData()->GetButterworthParameters();
        const double nyquist = file->GetAcquisitionData()->GetSamplingFrequency() * 0.5;
        return std::make_pair(parameters.lowCutOff, std::min(parameters.highCutOff, nyquist));
    };
    {
        PoolGate gate;
        analysis.Show(view);
        ASSERT_TRUE(view->IsComputing());
        const auto [low, high] = band();
        ASSERT_GT(low, 0.0);
        ASSERT_GT(high, low);
        ExpectEmptyAxes(view, low, high, "computing");
        keep("empty-axes-computing");
        QTest::mouseClick(CancelButton(view), Qt::LeftButton);
        gate.Open();
        ASSERT_TRUE(Idle(view));
        ExpectEmptyAxes(view, low, high, "cancelled");
        keep("empty-axes-cancelled");
    }

    analysis.Show(analysis.raw);
    analysis.Show(view);
    ASSERT_TRUE(Idle(view));
    ASSERT_TRUE(view->IsCurrent());
    keep("axes-with-results");
    const QList<QwtPlot*> plots = DirectionPlots(view);
    const std::vector<QwtInterval> shown = Axes(plots);
    for (QwtPlot* plot : plots) {
        // An item leaves its plot when it is deleted.
        for (QwtPlotItem* frame : plot->itemList(EmptyPlotFrame::Rtti))
            delete frame;
        plot->replot();
    }
    EXPECT_EQ(Axes(plots), shown);
}

INSTANTIATE_TEST_SUITE_P(
    Views, ViewComputationTest,
    ::testing::Values(ViewCase{"FFT", [](Analysis& analysis) -> BaseView* { return analysis.fft; }},
                      ViewCase{"PSD", [](Analysis& analysis) -> BaseView* { return analysis.psd; }},
                      ViewCase{"ISO2631_1", [](Analysis& analysis) -> BaseView* { return analysis.iso; }}),
    [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

// A view whose setting the user changes after it showed the results of another.
struct SettingCase
{
    const char* name;
    // The view, opened beside the analysis' tabs when it is not one of them.
    std::function<BaseView*(Analysis&)> open;
    // The setting of the first results, made as the user makes it (nothing for the defaults).
    std::function<void(QWidget*)> first;
    // The change as the user makes it, which has the view compute.
    std::function<void(QWidget*)> change;
};

void PrintTo(const SettingCase& c, std::ostream* os) { *os << c.name; }

class SettingsOnShowTest : public ::testing::TestWithParam<SettingCase>
{
protected:
    void SetUp() override
    {
        quortest::TestEnvironment::ClearSettings();
        m_Threshold = BaseView::BackgroundFromSamples();
    }
    void TearDown() override { BaseView::SetBackgroundFromSamples(m_Threshold); }

    // The view shown with its first setting, its results computed.
    BaseView* ShowFirst(Analysis& analysis)
    {
        BaseView* view = GetParam().open(analysis);
        analysis.Show(view);
        EXPECT_TRUE(Idle(view));
        if (GetParam().first) {
            GetParam().first(view);
            EXPECT_TRUE(QUOR_EVENTUALLY(view->IsCurrent() && !view->IsComputing(), viewstest::StateOf(view), 30000));
        }
        return view;
    }

    static void Keep(QWidget* view, const char* state)
    {
        quortest::GrabEvidence(view, QStringLiteral("settings-%1-%2").arg(QLatin1String(GetParam().name),
                                                                           QLatin1String(state)));
    }

private:
    qint64 m_Threshold = 0;
};

// The results of the first setting and of the changed one, computed on the window's thread.
std::pair<std::string, std::string> ComputedOnTheWindowsThread(const SettingCase& c)
{
    BaseView::SetBackgroundFromSamples(std::numeric_limits<qint64>::max());
    Analysis analysis;
    BaseView* view = c.open(analysis);
    analysis.Show(view);
    if (c.first)
        c.first(view);
    const std::string first = Shown(view);
    c.change(view);
    EXPECT_TRUE(view->IsCurrent());
    return {first, Shown(view)};
}

// The setting is changed and its computation cancelled from the strip: the results of the
// first setting stay on show, dimmed, under a strip that says so, until "Compute" computes those
// of the setting on show.
TEST_P(SettingsOnShowTest, ResultsOfThePreviousSettingAreMarkedUntilTheCurrentOnesAreComputed)
{
    const auto [first, changed] = ComputedOnTheWindowsThread(GetParam());
    ASSERT_FALSE(first.empty());
    ASSERT_NE(first, changed);
    BaseView::SetBackgroundFromSamples(0);
    const std::unique_ptr<Analysis> opened = Opened();
    Analysis& analysis = *opened;
    BaseView* view = ShowFirst(analysis);
    ASSERT_EQ(Shown(view), first);
    EXPECT_FALSE(StripOf(view).shown);
    ExpectDimmed(view, false, "first results");

    {
        PoolGate gate;
        GetParam().change(view);
        ASSERT_TRUE(view->IsComputing());
        const Strip running = StripOf(view);
        EXPECT_EQ(running.text, CALCULATING_OVER_PREVIOUS);
        EXPECT_TRUE(running.bar && running.cancel && !running.compute);
        EXPECT_EQ(Shown(view), first);
        ExpectDimmed(view, true, "running");
        Keep(view, "1-running");
        QTest::mouseClick(CancelButton(view), Qt::LeftButton);
        gate.Open();
        ASSERT_TRUE(Idle(view));
    }
    const Strip cancelled = StripOf(view);
    EXPECT_TRUE(cancelled.shown);
    EXPECT_EQ(cancelled.text, NOT_COMPUTED_OVER_PREVIOUS);
    EXPECT_TRUE(cancelled.compute && !cancelled.cancel && !cancelled.bar);
    EXPECT_FALSE(view->IsCurrent());
    ExpectDimmed(view, true, "cancelled");
    Keep(view, "2-cancelled");
    // Nothing of it changes unasked.
    QTest::qWait(100);
    EXPECT_FALSE(view->IsComputing());
    EXPECT_EQ(StripOf(view).text, NOT_COMPUTED_OVER_PREVIOUS);

    ASSERT_NE(ComputeButton(view), nullptr);
    QTest::mouseClick(ComputeButton(view), Qt::LeftButton);
    ASSERT_TRUE(Idle(view));
    EXPECT_TRUE(view->IsCurrent());
    EXPECT_FALSE(StripOf(view).shown);
    EXPECT_EQ(Shown(view), changed);
    ExpectDimmed(view, false, "computed");
    Keep(view, "3-computed");
}

// The views of the analysis and the ISO 2631-5:2004 view, each with a setting that changes
// what it shows.
std::vector<SettingCase> ComputedSettings()
{
    return {
        SettingCase{"ISO2631_1", [](Analysis& analysis) -> BaseView* { return analysis.iso; },
                    [](QWidget* view) { Click(view, QStringLiteral("Comfort (Seat Back)")); },
                    [](QWidget* view) { Click(view, QStringLiteral("Health (Seat Surface)")); }},
        SettingCase{"FFT", [](Analysis& analysis) -> BaseView* { return analysis.fft; }, {},
                    [](QWidget* view) {
                        Type(HighCutoff(view), QStringLiteral("20"));
                        Click(view, QStringLiteral("Calculate"));
                    }},
        // The PSD reads its samples unfiltered: its window changes it.
        SettingCase{"PSD", [](Analysis& analysis) -> BaseView* { return analysis.psd; }, {},
                    [](QWidget* view) {
                        QComboBox* window = nullptr;
                        for (QComboBox* list : view->findChildren<QComboBox*>())
                            if (list->property("SETTING_PATH").toString() == PSDSpectrumPropertiesWidgets::FILTER_WINDOW_KEY)
                                window = list;
                        ASSERT_NE(window, nullptr);
                        window->setFocus();
                        QTest::keyClick(window, window->currentIndex() + 1 < window->count() ? Qt::Key_Down : Qt::Key_Up);
                        Click(view, QStringLiteral("Calculate"));
                    }},
        SettingCase{"ISO2631_5_2004",
                    [](Analysis& analysis) -> BaseView* {
                        auto* view = analysis.host.Open(
                            new WBISO26315_2004View(QStringLiteral("ISO 2631-5"), analysis.file, nullptr));
                        view->OnNewFileOpened(analysis.file);
                        return view;
                    },
                    [](QWidget* view) {
                        const QList<TypedNumberBox*> exposure = Exposure(view);
                        ASSERT_EQ(exposure.size(), 4);
                        for (int i = 0; i < 4; ++i)
                            Type(exposure[i], QStringList{"8", "240", "20", "20"}[i]);
                        Click(view, QStringLiteral("Calculate"));
                    },
                    [](QWidget* view) {
                        Type(Exposure(view).value(0), QStringLiteral("4"));
                        Click(view, QStringLiteral("Calculate"));
                    }}};
}

std::string CaseName(const ::testing::TestParamInfo<SettingCase>& info) { return std::string(info.param.name); }

INSTANTIATE_TEST_SUITE_P(Views, SettingsOnShowTest, ::testing::ValuesIn(ComputedSettings()), CaseName);

// What the window shows now: the picture its paints left (a grab() would paint every widget
// afresh, and miss what the window kept of earlier paints).
QImage OnScreen(QWidget* widget)
{
    QWidget* window = widget->window();
    QCoreApplication::processEvents();
    QWindow* handle = window->windowHandle();
    if (handle == nullptr || handle->screen() == nullptr)
        return QImage();
    return handle->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// Where `widget` lies in a picture of its window.
QRect InWindow(QWidget* widget) { return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size()); }

// The pixels of `area` in which the two pictures differ by more than a rounding.
int Differing(const QImage& one, const QImage& other, const QRect& area)
{
    int differing = 0;
    const QRect inside = area & one.rect() & other.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb a = one.pixel(x, y);
            const QRgb b = other.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 2 || std::abs(qGreen(a) - qGreen(b)) > 2 || std::abs(qBlue(a) - qBlue(b)) > 2)
                ++differing;
        }
    return differing;
}

// Expects every result on show drawn in the window as it draws itself now, nothing of another
// tab or of an earlier drawing, nothing doubled or shifted (the window's picture is that of
// its widgets painted afresh), and every one dimmed or none. Returns the window's picture of
// the view.
QImage ExpectDrawnAsThemselves(QWidget* view, bool dimmed, const QString& when)
{
    const QImage screen = OnScreen(view);
    const QImage fresh = view->window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_FALSE(screen.isNull()) << when.toStdString();
    EXPECT_EQ(screen.size(), fresh.size()) << when.toStdString();
    const QList<QWidget*> results = ResultsOnShow(view);
    EXPECT_GE(results.size(), 1) << when.toStdString();
    bool drawnAsThemselves = true;
    for (QWidget* result : results) {
        const QRect area = InWindow(result);
        const std::string what = when.toStdString() + ": " + result->metaObject()->className();
        const int differing = Differing(screen, fresh, area);
        EXPECT_EQ(differing, 0) << what << " shows in the window other than it draws itself";
        drawnAsThemselves = drawnAsThemselves && differing == 0;
        const int darkest = quortest::DarkestGrey(screen, area);
        if (dimmed) {
            EXPECT_GE(darkest, viewstest::DIMMED_FROM) << what;
        } else {
            EXPECT_LT(darkest, viewstest::UNDIMMED_BELOW) << what;
        }
    }
    if (!drawnAsThemselves) {
        // What the window showed beside what its widgets draw, to be looked at.
        quortest::KeepEvidence(screen.copy(InWindow(view)), QStringLiteral("not-themselves-%1-window").arg(when));
        quortest::KeepEvidence(fresh.copy(InWindow(view)), QStringLiteral("not-themselves-%1-widgets").arg(when));
    }
    return screen.copy(InWindow(view));
}

// A result view whose setting changes while its computation is held: the results of the first
// setting stay on show, dimmed.
class SetAsideResultsTest : public SettingsOnShowTest
{
protected:
    // The window's picture of the view in that state, kept to be looked at.
    static void KeepOnScreen(const QImage& picture, const char* state)
    {
        quortest::KeepEvidence(picture, QStringLiteral("set-aside-%1-%2").arg(QLatin1String(GetParam().name),
                                                                            QLatin1String(state)));
    }
    QString When(const char* state) const
    {
        return QStringLiteral("%1-%2").arg(QLatin1String(GetParam().name), QLatin1String(state));
    }
};

// The window-length field of a weighted-acceleration view, typed into as the user types; the
// view computes once the typing pauses.
void TypeWindowLength(QWidget* view)
{
    auto* field = view->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("0.5"));
    auto* computing = static_cast<BaseView*>(view);
    QUOR_ASSERT_EVENTUALLY(computing->IsComputing() || computing->IsCurrent(), viewstest::StateOf(computing), 60000)
        << "the view neither computed nor began to after the typing paused";
}

// A weighted-acceleration view opened beside the analysis' tabs.
template <class View>
BaseView* OpenBeside(Analysis& analysis)
{
    auto* view = analysis.host.Open(new View(QStringLiteral("Beside"), analysis.file, nullptr));
    view->OnNewFileOpened(analysis.file);
    return view;
}

// The results table on show, scrolled as the user scrolls it: clicked in the window (through
// whatever lies over it) and paged down.
void ScrollTheTable(QWidget* view)
{
    QTableView* table = nullptr;
    for (QTableView* shown : view->findChildren<QTableView*>())
        if (shown->isVisible())
            table = shown;
    if (table == nullptr)
        return;
    const QPoint cell = table->viewport()->mapTo(view->window(), QPoint(20, 10));
    QTest::mouseClick(view->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, cell);
    EXPECT_TRUE(table->currentIndex().isValid()) << "a click on the table did not reach it";
    QTest::keyClick(table, Qt::Key_PageDown);
    QTest::keyClick(table, Qt::Key_PageDown);
    EXPECT_GT(table->verticalScrollBar()->value(), 0) << "the table did not scroll";
}

// The setting is changed while the computation is held; the user looks at the raw page and
// comes back, resizes the window, scrolls the results table, cancels, resizes and scrolls again
// and at last computes: at each step every result on show is drawn in the window as itself,
// dimmed alike while it is of the first setting.
TEST_P(SetAsideResultsTest, AreDrawnAsThemselvesAndDimmedAlikeWhateverTheUserDoes)
{
    BaseView::SetBackgroundFromSamples(0);
    const std::unique_ptr<Analysis> opened = Opened();
    Analysis& analysis = *opened;
    BaseView* view = ShowFirst(analysis);
    ExpectDrawnAsThemselves(view, false, When("0-first"));

    {
        PoolGate gate;
        GetParam().change(view);
        ASSERT_TRUE(view->IsComputing());
        ExpectDrawnAsThemselves(view, true, When("1-computing"));
        analysis.Show(analysis.raw);
        analysis.Show(view);
        KeepOnScreen(ExpectDrawnAsThemselves(view, true, When("1-computing-back-from-the-raw-page")), "1-computing");
        view->window()->resize(view->window()->size() - QSize(200, 120));
        ExpectDrawnAsThemselves(view, true, When("1-computing-resized"));
        ScrollTheTable(view);
        ExpectDrawnAsThemselves(view, true, When("1-computing-scrolled"));
        ASSERT_TRUE(view->IsComputing());
        QTest::mouseClick(CancelButton(view), Qt::LeftButton);
        gate.Open();
        QUOR_ASSERT_EVENTUALLY(!view->IsComputing(), viewstest::StateOf(view), 60000)
            << "the cancelled computation went on";
    }
    EXPECT_EQ(StripOf(view).text, NOT_COMPUTED_OVER_PREVIOUS);
    KeepOnScreen(ExpectDrawnAsThemselves(view, true, When("2-set-aside")), "2-set-aside");
    // (Showing the view again would compute: it is asked to when it is shown.)
    view->window()->resize(view->window()->size() + QSize(200, 120));
    ExpectDrawnAsThemselves(view, true, When("2-set-aside-resized"));
    ScrollTheTable(view);
    ExpectDrawnAsThemselves(view, true, When("2-set-aside-scrolled"));
    EXPECT_EQ(StripOf(view).text, NOT_COMPUTED_OVER_PREVIOUS);

    ASSERT_NE(ComputeButton(view), nullptr);
    ASSERT_TRUE(ComputeButton(view)->isVisible());
    QTest::mouseClick(ComputeButton(view), Qt::LeftButton);
    QUOR_ASSERT_EVENTUALLY(view->IsCurrent() && !view->IsComputing(), viewstest::StateOf(view), 60000)
        << "the view did not compute the setting on show";
    KeepOnScreen(ExpectDrawnAsThemselves(view, false, When("3-computed")), "3-computed");
}

// Every view that shows the strip: those above, and the other weighted-acceleration views,
// whose window length is a setting of them all.
std::vector<SettingCase> EveryViewWithTheStrip()
{
    std::vector<SettingCase> cases = ComputedSettings();
    cases.push_back({"BS6841", OpenBeside<WBBS6841View>, {}, TypeWindowLength});
    cases.push_back({"WholeBodyACGIH", OpenBeside<WBACGIHView>, {}, TypeWindowLength});
    cases.push_back({"ISO5349_1", OpenBeside<HAISO53491View>, {}, TypeWindowLength});
    cases.push_back({"HandArmACGIH", OpenBeside<HAACGIHView>, {}, TypeWindowLength});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Views, SetAsideResultsTest, ::testing::ValuesIn(EveryViewWithTheStrip()), CaseName);

// The ISO 2631-5:2004 view reads the whole recording: off the window's thread it shows the
// same results, and a stop at exit cancels it between its axes.
class Iso2004ComputationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        quortest::TestEnvironment::ClearSettings();
        m_Threshold = BaseView::BackgroundFromSamples();
    }
    void TearDown() override { BaseView::SetBackgroundFromSamples(m_Threshold); }

    qint64 m_Threshold = 0;
};

TEST_F(Iso2004ComputationTest, ShowsWhatItComputesOnTheWindowsThread)
{
    const FileAnalysisDataSPtr file = rawviewtest::FileOf(rawviewtest::SineRecording());
    viewstest::ControllerStandIn host;
    BaseView::SetBackgroundFromSamples(std::numeric_limits<qint64>::max());
    auto* here = host.Open(new WBISO26315_2004View(QStringLiteral("here"), file, nullptr));
    here->OnNewFileOpened(file);
    host.Show(here);
    const std::string expected = Shown(here);
    ASSERT_FALSE(here->GetRFactorText().isEmpty());

    BaseView::SetBackgroundFromSamples(0);
    PoolGate gate;
    auto* there = host.Open(new WBISO26315_2004View(QStringLiteral("there"), file, nullptr));
    there->OnNewFileOpened(file);
    host.Show(there);
    ASSERT_TRUE(there->IsComputing());
    EXPECT_TRUE(there->GetRFactorText().isEmpty());
    gate.Open();
    ASSERT_TRUE(Idle(there));
    EXPECT_EQ(Shown(there), expected);
}

TEST_F(Iso2004ComputationTest, ACancelledAnalysisStopsAtItsFirstAsk)
{
    WBISO26315_2004 analysis(rawviewtest::SineRecording());
    ComputationProgress progress;
    progress.Cancel();
    EXPECT_THROW(analysis.Calculate(progress), ComputationStopped);
    EXPECT_TRUE(analysis.GetLumbarSpineAccelerations().isEmpty());
}

} // namespace

// The raw view of a long recording prepares each axis (its RMS series, statistics and the
// envelope its plot draws from) off the window's thread: the window handles its events
// meanwhile, and the pages then show what the window's thread would have shown, to the pixel.
class RawViewPreparationTest : public Iso2004ComputationTest
{
protected:
    // The statistics labels of every page and the picture of every page's two plots.
    struct Pages
    {
        QStringList labels;
        QList<QImage> plots;
    };

    static Pages Drawn(RawDataView* raw)
    {
        Pages pages;
        for (int direction = 1; direction <= 3; ++direction) {
            TabInterface* page = raw->GetPage(direction);
            if (page == nullptr)
                continue;
            for (QLabel* label : page->findChildren<QLabel*>())
                pages.labels << label->text();
            for (QwtPlot* plot : {page->GetSignalPlot(), page->GetRmsPlot()}) {
                // Drawn at one size whatever the page's layout: what the curve draws per column.
                plot->resize(1200, 300);
                plot->replot();
                pages.plots << plot->grab().toImage();
            }
        }
        return pages;
    }
};

TEST_F(RawViewPreparationTest, TheWindowAnswersWhileALongRecordingIsPreparedAndThePagesDrawAsBefore)
{
    const auto recording = rawviewtest::SineRecording();
    Pages onTheWindowsThread;
    {
        BaseView::SetBackgroundFromSamples(std::numeric_limits<qint64>::max());
        viewstest::ControllerStandIn host;
        auto* raw = host.Open(new RawDataView(QStringLiteral("Raw Data View"), rawviewtest::FileOf(recording), nullptr));
        EXPECT_FALSE(raw->IsComputing());
        onTheWindowsThread = Drawn(raw);
    }
    ASSERT_EQ(onTheWindowsThread.plots.size(), 6);

    BaseView::SetBackgroundFromSamples(0);
    viewstest::ControllerStandIn host;
    RawDataView* raw = nullptr;
    {
        PoolGate gate;
        raw = host.Open(new RawDataView(QStringLiteral("Raw Data View"), rawviewtest::FileOf(recording), nullptr));
        host.Show(raw);
        // The view is open and says that it prepares; a posted event is handled meanwhile.
        ASSERT_TRUE(raw->IsComputing());
        EXPECT_TRUE(ProgressBar(raw) && ProgressBar(raw)->isVisible());
        EXPECT_EQ(raw->GetPage(1), nullptr);
        const QString evidence = qEnvironmentVariable("QUOR_EVIDENCE_DIR");
        if (!evidence.isEmpty() && QDir().mkpath(evidence))
            raw->grab().save(QDir(evidence).filePath(QStringLiteral("raw-view-preparing.png")));
        int turns = 0;
        for (int i = 0; i < 3; ++i)
            QTimer::singleShot(0, raw, [&turns] { ++turns; });
        EXPECT_TRUE(QUOR_EVENTUALLY(turns == 3, turns, 30000));
        EXPECT_TRUE(raw->IsComputing());
    }
    ASSERT_TRUE(Idle(raw));
    EXPECT_TRUE(raw->IsCurrent());
    ASSERT_NE(raw->GetPage(1), nullptr);
    const Pages prepared = Drawn(raw);
    EXPECT_EQ(prepared.labels, onTheWindowsThread.labels);
    ASSERT_EQ(prepared.plots.size(), onTheWindowsThread.plots.size());
    for (int i = 0; i < prepared.plots.size(); ++i)
        EXPECT_TRUE(prepared.plots[i] == onTheWindowsThread.plots[i]) << "plot " << i;
}

// A cancelled preparation leaves no page: the strip says that nothing is prepared and its
// "Compute" prepares the pages.
TEST_F(RawViewPreparationTest, ACancelledPreparationOffersToPrepareThePages)
{
    BaseView::SetBackgroundFromSamples(0);
    viewstest::ControllerStandIn host;
    RawDataView* raw = nullptr;
    {
        PoolGate gate;
        raw = host.Open(new RawDataView(QStringLiteral("Raw Data View"), rawviewtest::FileOf(rawviewtest::SineRecording()),
                                        nullptr));
        host.Show(raw);
        ASSERT_TRUE(raw->IsComputing());
        QTest::mouseClick(CancelButton(raw), Qt::LeftButton);
        gate.Open();
        ASSERT_TRUE(Idle(raw));
    }
    EXPECT_EQ(raw->GetPage(1), nullptr);
    const Strip cancelled = StripOf(raw);
    EXPECT_EQ(cancelled.text, NOT_COMPUTED);
    EXPECT_TRUE(cancelled.compute);
    quortest::GrabEvidence(raw, QStringLiteral("raw-view-cancelled"));

    ASSERT_NE(ComputeButton(raw), nullptr);
    QTest::mouseClick(ComputeButton(raw), Qt::LeftButton);
    ASSERT_TRUE(Idle(raw));
    EXPECT_TRUE(raw->IsCurrent());
    EXPECT_NE(raw->GetPage(1), nullptr);
    EXPECT_FALSE(StripOf(raw).shown);
}

TEST_F(RawViewPreparationTest, TheFileHandedAgainToTheViewBuiltWithItIsNotPreparedAgain)
{
    BaseView::SetBackgroundFromSamples(0);
    viewstest::ControllerStandIn host;
    const FileAnalysisDataSPtr file = rawviewtest::FileOf(rawviewtest::SineRecording());
    auto* raw = host.Open(new RawDataView(QStringLiteral("Raw Data View"), file, nullptr));
    ASSERT_TRUE(Idle(raw));
    TabInterface* page = raw->GetPage(1);
    const RawDataSPtr data = file->GetRawData();
    // As the controllers hand the loaded file to every open view, the new raw view included.
    int started = 0;
    QObject::connect(raw, &BaseView::ComputationStarted, [&started] { ++started; });
    raw->OnNewFileOpened(file);
    QCoreApplication::processEvents();
    EXPECT_EQ(started, 0);
    EXPECT_FALSE(raw->IsComputing());
    EXPECT_EQ(raw->GetPage(1), page);
    EXPECT_EQ(file->GetRawData(), data);
}

// While a long weighted computation runs off the window's thread, the user picks another
// application and types another window length. The computation reads only what it was given
// (an analysis of its own, set up before it started; under the thread sanitizer nothing the
// window writes meanwhile is read by it), and what the view shows in the end is what it shows
// when it computes the new settings on the window's thread.
class WeightedSettingsTest : public Iso2004ComputationTest
{
protected:
    // Ten minutes at 1 kHz whose axes change with the weighting: tones at 3 to 5 Hz and above 13 Hz.
    static dorvan::quor::tremdex::AcquisitionDataSPtr Recording()
    {
        return rawviewtest::Recording(1000.0, 600000, [](int direction, int i) {
            const double t = i / 1000.0;
            return std::sin(2.0 * M_PI * (2.0 + direction) * t) + 0.5 * std::sin(2.0 * M_PI * 40.0 / direction * t);
        });
    }

    // The user's new settings: the seat-back comfort, a window of half a second (once the typing
    // pauses).
    static void ChangeSettings(Analysis& analysis)
    {
        QRadioButton* seatBack = nullptr;
        for (QRadioButton* button : analysis.iso->findChildren<QRadioButton*>())
            if (button->text() == QStringLiteral("Comfort (Seat Back)"))
                seatBack = button;
        ASSERT_NE(seatBack, nullptr);
        QTest::mouseClick(seatBack, Qt::LeftButton, Qt::NoModifier, QPoint(5, seatBack->height() / 2));
        auto* window = analysis.iso->findChild<QLineEdit*>();
        ASSERT_NE(window, nullptr);
        window->setFocus();
        QTest::keyClicks(window, QStringLiteral("0.5"));
    }
};

TEST_F(WeightedSettingsTest, TheSettingsChangedWhileItComputesAreThoseShown)
{
    const auto recording = Recording();
    BaseView::SetBackgroundFromSamples(0);
    std::string shown;
    {
        // The pool held from before the analysis opens (its result view, opened last, starts
        // computing at once): the computation cannot end before the settings change, however
        // slow the machine. Its job then runs on what it was given, while the window has
        // written the new settings meanwhile.
        PoolGate gate;
        Analysis analysis(recording);
        analysis.Show(analysis.iso);
        ASSERT_TRUE(analysis.iso->IsComputing());
        ChangeSettings(analysis);
        gate.Open();
        // Up to two computations of ten minutes of samples (slow under the sanitizers).
        QUOR_ASSERT_EVENTUALLY(analysis.iso->IsCurrent() && !analysis.iso->IsComputing(), viewstest::StateOf(analysis.iso),
                               120000);
        EXPECT_EQ(analysis.iso->GetWeightedAccelerationSummaries()->GetApplication(), int(WBISO26311::ComfortSeatBack));
        EXPECT_EQ(analysis.iso->GetWindowLength(), 0.5);
        shown = Shown(analysis.iso);
        quortest::GrabEvidence(analysis.iso, QStringLiteral("weighted-settings-changed-while-computing"));
    }

    quortest::TestEnvironment::ClearSettings();
    BaseView::SetBackgroundFromSamples(std::numeric_limits<qint64>::max());
    Analysis here(recording);
    here.Show(here.iso);
    ASSERT_FALSE(here.iso->IsComputing());
    const std::string before = Shown(here.iso);
    ChangeSettings(here);
    QUOR_ASSERT_EVENTUALLY(here.iso->IsCurrent(), viewstest::StateOf(here.iso), 30000);
    ASSERT_FALSE(here.iso->IsComputing());
    EXPECT_EQ(Shown(here.iso), shown);
    EXPECT_NE(before, shown) << "the new settings show other values";
}
