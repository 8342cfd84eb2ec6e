#include "ComputationStrip.h"
#include "Eventually.h"
#include "Evidence.h"

#include <Sismara/views/BaseView.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>

#include <boost/make_shared.hpp>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace dorvan::quor::sismara;

namespace {

using dorvan::quor::tremdex::AcquisitionData;
using dorvan::quor::tremdex::AcquisitionDataSPtr;

// 20 s at 100 Hz on three axes.
AcquisitionDataSPtr Recording()
{
    auto recording = boost::make_shared<AcquisitionData>();
    recording->SetSamplingFrequency(100);
    for (int axis = 1; axis <= 3; ++axis) {
        QVector<double> samples(2000);
        for (int i = 0; i < samples.size(); ++i)
            samples[i] = std::sin(0.01 * i * axis);
        recording->AddAccelerationData(axis, samples, AcquisitionData::ChannelDirection(axis));
    }
    return recording;
}

FileAnalysisDataSPtr File()
{
    auto file = boost::make_shared<FileAnalysisData>();
    file->SetAcquisitionData(Recording());
    file->SetRawData(boost::make_shared<RawData>(file->GetAcquisitionData()));
    return file;
}

// A view that counts its computations; `own` stands for a parameter typed into it.
class CountingView : public BaseView
{
public:
    explicit CountingView(FileAnalysisDataSPtr data)
        : BaseView(QStringLiteral("Counting"), nullptr, std::move(data))
    {
    }

    int computations = 0;
    int own = 1;
    FileAnalysisDataSPtr computedData;

protected:
    QVariantList OwnInputs() const override { return {own}; }
    Work PrepareWork() override
    {
        return [this](const ComputationProgress&) -> Show { return [this] { Computed(); }; };
    }
    virtual void Computed()
    {
        ++computations;
        computedData = GetFileAnalysisData();
    }
};

struct RuleCase
{
    const char* name;
    std::function<void(CountingView&, const FileAnalysisDataSPtr&)> steps;
    int computations;
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class RecomputeRuleTest : public ::testing::TestWithParam<RuleCase>
{
};

// Each case ends with an update: how many computations the view made in all.
TEST_P(RecomputeRuleTest, ComputesWhenAndOnlyWhenAnInputChanged)
{
    const RuleCase& c = GetParam();
    const FileAnalysisDataSPtr file = File();
    CountingView view(file);
    c.steps(view, file);
    view.UpdateInterface();
    EXPECT_EQ(view.computations, c.computations);
    EXPECT_TRUE(view.IsCurrent());
}

const QRectF TenToFifteen(10.0, 0.0, 5.0, 1.0);

INSTANTIATE_TEST_SUITE_P(
    Cases, RecomputeRuleTest,
    ::testing::Values(
        RuleCase{"FirstUpdateComputes", [](CountingView&, auto&) {}, 1},
        RuleCase{"UnchangedInputsComputeOnce", [](CountingView& v, auto&) { v.UpdateInterface(); }, 1},
        RuleCase{"OwnInputChanged",
                 [](CountingView& v, auto&) {
                     v.UpdateInterface();
                     v.own = 2;
                 },
                 2},
        RuleCase{"OwnInputChangedAndBack",
                 [](CountingView& v, auto&) {
                     v.UpdateInterface();
                     v.own = 2;
                     v.own = 1;
                 },
                 1},
        RuleCase{"SelectionAdded",
                 [](CountingView& v, const FileAnalysisDataSPtr& file) {
                     v.UpdateInterface();
                     file->GetRawData()->AddSelection(TenToFifteen);
                 },
                 2},
        RuleCase{"SelectionOnOneAxisOnlyWhileItsSignalsAreBlocked",
                 [](CountingView& v, const FileAnalysisDataSPtr& file) {
                     v.UpdateInterface();
                     const RawViewDataSPtr y = file->GetRawData()->GetRawViewData(2);
                     const QSignalBlocker blocker(y->Announcer());
                     y->AddSelection(TenToFifteen);
                 },
                 2},
        RuleCase{"RangeAlreadyWhollySelected",
                 [](CountingView& v, const FileAnalysisDataSPtr& file) {
                     file->GetRawData()->AddSelection(TenToFifteen);
                     v.UpdateInterface();
                     file->GetRawData()->AddSelection(QRectF(11.0, 0.0, 2.0, 1.0));
                     file->GetRawData()->AddSelections({TenToFifteen});
                 },
                 1},
        RuleCase{"RemovalOfNothingSelected",
                 [](CountingView& v, const FileAnalysisDataSPtr& file) {
                     v.UpdateInterface();
                     file->GetRawData()->RemoveSelection(TenToFifteen);
                 },
                 1},
        RuleCase{"OffsetSet",
                 [](CountingView& v, const FileAnalysisDataSPtr& file) {
                     v.UpdateInterface();
                     file->GetRawData()->GetRawViewData(3)->SetOffset(0.5);
                 },
                 2},
        RuleCase{"AnotherRecordingInTheSameFile",
                 [](CountingView& v, const FileAnalysisDataSPtr& file) {
                     v.UpdateInterface();
                     file->SetAcquisitionData(Recording());
                 },
                 2},
        RuleCase{"NewRawDataForTheFile",
                 [](CountingView& v, const FileAnalysisDataSPtr& file) {
                     v.UpdateInterface();
                     file->SetRawData(boost::make_shared<RawData>(file->GetAcquisitionData()));
                 },
                 2},
        RuleCase{"AnotherFileWhileHidden",
                 [](CountingView& v, auto&) {
                     v.UpdateInterface();
                     v.OnNewFileOpened(File());
                     EXPECT_EQ(v.computations, 1) << "a hidden view computes when it is shown";
                 },
                 2},
        RuleCase{"SameFileAgain",
                 [](CountingView& v, const FileAnalysisDataSPtr& file) {
                     v.UpdateInterface();
                     v.OnNewFileOpened(file);
                 },
                 1},
        RuleCase{"Closing",
                 [](CountingView& v, auto&) {
                     v.SetClosing();
                     v.own = 3;
                 },
                 0}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return info.param.name; });

TEST(BaseViewTest, AViewsComputationLeavesTheOtherViewsOfTheFileCurrent)
{
    const FileAnalysisDataSPtr file = File();
    CountingView first(file);
    CountingView second(file);
    first.UpdateInterface();
    second.UpdateInterface();
    first.own = 2;
    first.UpdateInterface();
    EXPECT_EQ(first.computations, 2);
    EXPECT_TRUE(second.IsCurrent());
}

TEST(BaseViewTest, AShownViewComputesOnceWhenItIsShownAndWhenItReceivesAFile)
{
    CountingView view(File());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QUOR_ASSERT_EVENTUALLY(view.computations == 1, view.computations, 30000);
    view.hide();
    view.show();
    QTest::qWait(20);
    EXPECT_EQ(view.computations, 1) << "shown again without a change";
    view.OnNewFileOpened(File());
    EXPECT_EQ(view.computations, 2);
}

TEST(BaseViewTest, TheWaitCursorShowsWhileAViewComputes)
{
    class Watching : public CountingView
    {
    public:
        using CountingView::CountingView;
        Qt::CursorShape during = Qt::ArrowCursor;

    protected:
        void Computed() override
        {
            if (const QCursor* cursor = QApplication::overrideCursor())
                during = cursor->shape();
            CountingView::Computed();
        }
    };
    Watching view(File());
    view.UpdateInterface();
    EXPECT_EQ(view.during, Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(BaseViewTest, OnNewFileOpenedStoresTheRecordingBeforeComputing)
{
    CountingView view{FileAnalysisDataSPtr()};
    const FileAnalysisDataSPtr next = boost::make_shared<FileAnalysisData>();
    view.show();
    view.OnNewFileOpened(next);
    EXPECT_EQ(view.computedData, next);
    EXPECT_EQ(view.GetFileAnalysisData(), next);
}

TEST(BaseViewTest, ReachesTheNewRecordingThroughAStringBasedConnection)
{
    // The controllers connect their recording signal by signature with the short type name.
    CountingView view{FileAnalysisDataSPtr()};
    const FileAnalysisDataSPtr next = boost::make_shared<FileAnalysisData>();
    ASSERT_TRUE(QMetaObject::invokeMethod(&view, "OnNewFileOpened", Qt::DirectConnection,
                                          Q_ARG(FileAnalysisDataSPtr, next)));
    EXPECT_EQ(view.GetFileAnalysisData(), next);
}

// The spectrum buffers of a recording are kept while its views live, for the next spectrum
// computed, and let go when the view closes, turns to another file or the file to another
// recording: the next spectrum then touches a new transform buffer.
TEST(BaseViewTest, TheSpectrumBuffersGoWithTheViewsOrTheRecording)
{
    struct Case
    {
        const char* name;
        std::function<void(std::unique_ptr<CountingView>&, const FileAnalysisDataSPtr&)> step;
        int allocations; // of the transform buffer, the spectra computed before and after
    };
    const Case cases[] = {
        {"the view stays", [](std::unique_ptr<CountingView>&, const FileAnalysisDataSPtr&) {}, 1},
        {"the same recording again",
         [](std::unique_ptr<CountingView>&, const FileAnalysisDataSPtr& file) {
             file->SetAcquisitionData(file->GetAcquisitionData());
         },
         1},
        {"the view closed", [](std::unique_ptr<CountingView>& view, const FileAnalysisDataSPtr&) { view.reset(); },
         2},
        {"another file",
         [](std::unique_ptr<CountingView>& view, const FileAnalysisDataSPtr&) { view->OnNewFileOpened(File()); }, 2},
        {"another recording",
         [](std::unique_ptr<CountingView>&, const FileAnalysisDataSPtr& file) {
             file->SetAcquisitionData(Recording());
         },
         2},
    };
    for (const Case& c : cases) {
        const FileAnalysisDataSPtr file = File();
        file->SetPSDData(boost::make_shared<PSDData>());
        std::unique_ptr<CountingView> view(new CountingView(file));
        const QVector<QVector<QPointF>> before =
            file->GetPSDData()->GetSpectra(0, 0, 0, false, ComputationProgress());
        c.step(view, file);
        EXPECT_EQ(file->GetPSDData()->GetSpectra(0, 0, 0, false, ComputationProgress()), before) << c.name;
        EXPECT_EQ(file->GetSpectrumWorkspace()->TransformAllocations(), c.allocations) << c.name;
    }
}

// A view whose one input, typed into a box, is its result, computed off the window's thread
// when the recording is long enough; a test holds its computations or has the next one fail.
class StandingView : public BaseView
{
public:
    explicit StandingView(FileAnalysisDataSPtr data)
        : BaseView(QStringLiteral("Standing"), nullptr, std::move(data))
    {
        auto* layout = new QVBoxLayout(Content());
        input = new QSpinBox(this);
        result = new QLabel(this);
        layout->addWidget(input);
        layout->addWidget(result);
        resize(600, 240);
    }

    QSpinBox* input = nullptr;
    QLabel* result = nullptr;
    // Shared with the computations, which may end after the view.
    std::shared_ptr<std::atomic<bool>> hold = std::make_shared<std::atomic<bool>>(false);
    bool failNext = false;
    int started = 0;

protected:
    QVariantList OwnInputs() const override { return {input->value()}; }
    QList<QWidget*> ResultWidgets() const override { return {result}; }
    Work PrepareWork() override
    {
        ++started;
        const int value = input->value();
        const bool fail = std::exchange(failNext, false);
        QLabel* shown = result;
        return [hold = hold, value, fail, shown](const ComputationProgress& progress) -> Show {
            while (*hold && !progress.IsCancelled())
                QThread::msleep(1);
            if (fail)
                throw std::runtime_error("no memory left");
            progress.Ask();
            return [shown, value] { shown->setText(QString::number(value)); };
        };
    }
};

::testing::AssertionResult Idle(BaseView& view)
{
    return QUOR_EVENTUALLY(!view.IsComputing(), viewstest::StripOf(&view).text, 30000);
}

// Types a value as the user does; the view is then asked to update, as the controllers ask.
void Enter(StandingView& view, int value)
{
    view.input->setValue(value);
    view.UpdateInterface();
}

void Press(StandingView& view, const char* button)
{
    QPushButton* pressed = viewstest::StripButton(&view, QLatin1String(button));
    ASSERT_NE(pressed, nullptr) << button;
    ASSERT_TRUE(pressed->isVisible()) << button;
    QTest::mouseClick(pressed, Qt::LeftButton);
}

// How a view stands after the steps: the strip's text (empty when none shows), whether its
// result is dimmed, the result on show and how many computations started (on either thread:
// a view computes by one function wherever it runs).
struct StandingCase
{
    const char* name;
    bool offTheWindowsThread;
    std::function<void(StandingView&)> steps;
    std::string strip;
    bool dimmed;
    QString result;
    int started;
};

void PrintTo(const StandingCase& c, std::ostream* os) { *os << c.name; }

class ResultsStandingTest : public ::testing::TestWithParam<StandingCase>
{
protected:
    void SetUp() override { m_Threshold = BaseView::BackgroundFromSamples(); }
    void TearDown() override { BaseView::SetBackgroundFromSamples(m_Threshold); }

private:
    qint64 m_Threshold = 0;
};

// Each case starts from the results of input 1 on show.
TEST_P(ResultsStandingTest, SaysWhetherTheResultsOnShowAreThoseOfTheInputsOnShow)
{
    const StandingCase& c = GetParam();
    BaseView::SetBackgroundFromSamples(c.offTheWindowsThread ? 0 : std::numeric_limits<qint64>::max());
    StandingView view(File());
    view.input->setValue(1);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QUOR_ASSERT_EVENTUALLY(view.IsCurrent() && !view.IsComputing(), viewstest::StripOf(&view).text, 30000);
    ASSERT_EQ(view.result->text(), QStringLiteral("1"));
    const auto release = qScopeGuard([&view] {
        *view.hold = false;
        Idle(view);
    });
    c.steps(view);
    ASSERT_TRUE(Idle(view));

    const viewstest::Strip strip = viewstest::StripOf(&view);
    EXPECT_EQ(strip.shown ? strip.text : std::string(), c.strip);
    EXPECT_EQ(strip.compute, !c.strip.empty());
    const QImage picture = quortest::GrabEvidence(&view, QStringLiteral("standing-%1").arg(QLatin1String(c.name)));
    const int result = quortest::DarkestGrey(picture, view.result->geometry());
    if (c.dimmed) {
        EXPECT_GE(result, viewstest::DIMMED_FROM);
    } else {
        EXPECT_LT(result, viewstest::UNDIMMED_BELOW);
    }
    // The input is the current one: never dimmed.
    EXPECT_LT(quortest::DarkestGrey(picture, view.input->geometry()), viewstest::UNDIMMED_BELOW);
    EXPECT_EQ(view.result->text(), c.result);
    EXPECT_EQ(view.started, c.started);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResultsStandingTest,
    ::testing::Values(
        // A computation of the inputs now that ends in an error leaves the results of the
        // previous ones on show: said so, and "Compute" tries again.
        StandingCase{"Failed", true,
                     [](StandingView& v) {
                         v.failNext = true;
                         Enter(v, 2);
                     },
                     viewstest::FAILED_OVER_PREVIOUS, true, QStringLiteral("1"), 2},
        StandingCase{"FailedThenComputedAgain", true,
                     [](StandingView& v) {
                         v.failNext = true;
                         Enter(v, 2);
                         ASSERT_TRUE(Idle(v));
                         Press(v, "Compute");
                     },
                     "", false, QStringLiteral("2"), 3},
        // Back to the inputs of the results on show after a Cancel: they are current again,
        // and nothing is computed.
        StandingCase{"CancelledThenBackToTheInputsShown", true,
                     [](StandingView& v) {
                         *v.hold = true;
                         Enter(v, 2);
                         Press(v, "Cancel");
                         ASSERT_TRUE(Idle(v));
                         EXPECT_EQ(viewstest::StripOf(&v).text, viewstest::NOT_COMPUTED_OVER_PREVIOUS);
                         Enter(v, 1);
                     },
                     "", false, QStringLiteral("1"), 2},
        // Back to them while the computation of others runs: what is on show is current
        // again, also while the stopped computation ends.
        StandingCase{"BackToTheInputsShownWhileComputing", true,
                     [](StandingView& v) {
                         *v.hold = true;
                         Enter(v, 2);
                         EXPECT_EQ(viewstest::StripOf(&v).text, viewstest::CALCULATING_OVER_PREVIOUS);
                         Enter(v, 1);
                         EXPECT_EQ(viewstest::StripOf(&v).text, "Calculating...");
                     },
                     "", false, QStringLiteral("1"), 2},
        // A short recording computes on the window's thread: never between two inputs.
        StandingCase{"OnTheWindowsThread", false,
                     [](StandingView& v) {
                         Enter(v, 2);
                         EXPECT_FALSE(viewstest::StripOf(&v).shown);
                         Enter(v, 3);
                     },
                     "", false, QStringLiteral("3"), 3}),
    [](const ::testing::TestParamInfo<StandingCase>& info) { return std::string(info.param.name); });

// A view laid out as the analysis views are, beside a column of its own: a group of inputs,
// a sentence that wraps its lines, a table (which would like more room than it needs) and a
// plot on a tab that takes what the others leave, down to its least height.
class LaidOutView : public BaseView
{
public:
    static constexpr int PLOT_LEAST = 200;

    LaidOutView()
        : BaseView(QStringLiteral("Laid out"), nullptr, FileAnalysisDataSPtr())
    {
        auto* row = new QHBoxLayout(Content());
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        inputs = new QGroupBox(QStringLiteral("Inputs"));
        auto* form = new QFormLayout(inputs);
        for (const char* label : {"First", "Second", "Third"})
            form->addRow(QLatin1String(label), new QSpinBox);
        note = new QLabel(QStringLiteral("A sentence long enough to take three or four lines in a column this "
                                         "narrow, which the view must show whole at any height."));
        note->setWordWrap(true);
        table = new QTableView;
        plot = new QFrame;
        plot->setFrameShape(QFrame::Box);
        plot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
        plot->setMinimumSize(240, PLOT_LEAST);
        auto* tabs = new QTabWidget;
        tabs->addTab(plot, QStringLiteral("X"));
        layout->addWidget(inputs);
        layout->addWidget(note);
        layout->addWidget(table);
        layout->addWidget(tabs);
        row->addWidget(column);
        side = new QPushButton(QStringLiteral("Beside"));
        row->addWidget(side);
    }

    void UpdateInterface() override {}

    QGroupBox* inputs = nullptr;
    QLabel* note = nullptr;
    QTableView* table = nullptr;
    QFrame* plot = nullptr;
    QPushButton* side = nullptr;
};

QScrollArea* ScrollArea(QWidget* view) { return view->findChild<QScrollArea*>(); }

// The least height of the view's widgets at the width they have now: each at its minimum, the
// sentence with all its lines.
int LeastHeight(LaidOutView& view)
{
    const QMargins outer = view.Content()->layout()->contentsMargins();
    const int spacing = view.inputs->parentWidget()->layout()->spacing();
    auto* tabs = qobject_cast<QTabWidget*>(view.plot->parentWidget()->parentWidget());
    return outer.top() + view.inputs->minimumSizeHint().height() + spacing +
           view.note->heightForWidth(view.note->width()) + spacing + view.table->minimumSizeHint().height() + spacing +
           tabs->minimumSizeHint().height() + outer.bottom();
}

void ShowAt(QWidget& view, const QSize& size)
{
    view.resize(size);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Whatever its size, the view asks for little room; what does not fit scrolls, and the plot
// gives way first: the view scrolls only once the plot is at its least height, never while the
// table could still give up the room it would like, and the sentence keeps all its lines.
TEST(BaseViewTest, AViewSmallerThanItsWidgetsGivesWayWithThePlotThenScrolls)
{
    LaidOutView view;
    ShowAt(view, QSize(700, 900));
    EXPECT_LE(view.minimumSizeHint().width(), 100);
    EXPECT_LE(view.minimumSizeHint().height(), 100);
    const int least = LeastHeight(view);
    const struct
    {
        int height;
        bool scrolls;
    } cases[] = {{least + 300, false}, {least + 20, false}, {least - 20, true}, {least - 80, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        ShowAt(view, QSize(700, c.height));
        QScrollBar* vertical = ScrollArea(&view)->verticalScrollBar();
        EXPECT_EQ(vertical->isVisible(), c.scrolls);
        if (!c.scrolls && c.height < least + 100) {
            EXPECT_LT(view.table->height(), view.table->sizeHint().height()) << "the table gave no room";
        }
        EXPECT_FALSE(ScrollArea(&view)->horizontalScrollBar()->isVisible());
        EXPECT_GE(view.plot->height(), LaidOutView::PLOT_LEAST);
        EXPECT_GE(view.note->height(), view.note->heightForWidth(view.note->width()));
        // The bottom of the plot is in sight once scrolled down.
        vertical->setValue(vertical->maximum());
        const QPoint bottom = view.plot->mapTo(&view, QPoint(0, view.plot->height() - 1));
        EXPECT_LT(bottom.y(), view.height());
        quortest::GrabEvidence(&view, QStringLiteral("laid-out-%1").arg(c.height));
        vertical->setValue(0);
    }
    // Narrower than the column and the button beside it: the rest is scrolled into sight.
    ShowAt(view, QSize(200, 900));
    QScrollBar* horizontal = ScrollArea(&view)->horizontalScrollBar();
    EXPECT_TRUE(horizontal->isVisible());
    horizontal->setValue(horizontal->maximum());
    const QRect side(view.side->mapTo(&view, QPoint(0, 0)), view.side->size());
    EXPECT_TRUE(view.rect().contains(side)) << side.x() << "," << side.y();
}

// The strip of a computation lies at the foot of the view, under the widgets that scroll, not
// over them.
TEST(BaseViewTest, TheStripOfASmallViewLiesUnderWhatScrolls)
{
    const qint64 threshold = BaseView::BackgroundFromSamples();
    const auto restore = qScopeGuard([threshold] { BaseView::SetBackgroundFromSamples(threshold); });
    BaseView::SetBackgroundFromSamples(0);
    StandingView view(File());
    view.input->setMinimumHeight(200);
    ShowAt(view, QSize(400, 150));
    ASSERT_TRUE(Idle(view));
    *view.hold = true;
    const auto release = qScopeGuard([&view] {
        *view.hold = false;
        Idle(view);
    });
    Enter(view, 2);
    QApplication::processEvents();
    QWidget* banner = viewstest::Banner(&view);
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->geometry().bottom(), view.rect().bottom());
    QScrollArea* area = ScrollArea(&view);
    EXPECT_LE(area->geometry().bottom(), banner->geometry().top());
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    quortest::GrabEvidence(&view, QStringLiteral("strip-under-scrolling"));
}

TEST(BaseViewTest, ThirdOctaveCentresAreTheNominalValuesOfTheExactBandCentres)
{
    // IEC 61260 base-ten bands: exact centre 10^(n/10) Hz, n = -17 (0.02 Hz) to 26 (400 Hz); the
    // nominal values are the preferred numbers of ISO 266, within 2 % of the exact centres.
    ASSERT_EQ(THIRD_OCTAVE_CENTRE_FREQUENCIES.size(), 44);
    for (int i = 0; i < THIRD_OCTAVE_CENTRE_FREQUENCIES.size(); ++i) {
        const double exact = std::pow(10.0, (i - 17) / 10.0);
        EXPECT_NEAR(THIRD_OCTAVE_CENTRE_FREQUENCIES[i] / exact, 1.0, 0.02) << "band " << i;
    }
    // Where the preferred number and the decade coincide the value is exact.
    EXPECT_EQ(THIRD_OCTAVE_CENTRE_FREQUENCIES[7], 0.1);
    EXPECT_EQ(THIRD_OCTAVE_CENTRE_FREQUENCIES[17], 1.0);
    EXPECT_EQ(THIRD_OCTAVE_CENTRE_FREQUENCIES[27], 10.0);
    EXPECT_EQ(THIRD_OCTAVE_CENTRE_FREQUENCIES[37], 100.0);
    // 10^(-1.5) rounds to 0.0316; the nominal series says 0.032.
    EXPECT_EQ(THIRD_OCTAVE_CENTRE_FREQUENCIES[2], 0.032);
}

} // namespace
