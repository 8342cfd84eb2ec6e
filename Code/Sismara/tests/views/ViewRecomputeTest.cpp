// When the analysis views compute, driven as a user moves between the tabs of an ISO 2631-1
// analysis and edits what they read: each view computes when, and only when, its recording,
// its selection or one of its own inputs changed since it last computed, whichever view the
// user looked at in between.
#include "AnalysisStandIn.h"
#include "ControllerStandIn.h"
#include "RawViewTestSupport.h"
#include "TestEnvironment.h"

#include <Sismara/weighted/WBISO26311.h>
#include <Sismara/weighted/WeightedAccelerationSummaries.h>
#include <Sismara/views/FFTDataView.h>
#include <Sismara/views/FFTSpectrumPropertiesWidgets.h>
#include <Sismara/views/PSDDataView.h>
#include <Sismara/views/WBISO2631_1View.h>

#include <QCheckBox>
#include <QComboBox>
#include <Utils/TypedNumberBox.h>
#include <QGroupBox>
#include <QPushButton>
#include <QSlider>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <qwt_plot.h>
#include <qwt_plot_histogram.h>

#include <gtest/gtest.h>

#include <memory>

using dorvan::kel::utils::TypedNumberBox;

using namespace dorvan::quor::sismara;
using viewstest::Analysis;

namespace {

QwtPlot* Plot(QWidget* view, int direction) { return rawviewtest::DirectionPlot(view, direction); }

QwtPlotHistogram* Bars(QWidget* view, int direction)
{
    const QwtPlotItemList items = Plot(view, direction)->itemList(QwtPlotItem::Rtti_PlotHistogram);
    return items.isEmpty() ? nullptr : static_cast<QwtPlotHistogram*>(items.first());
}

const QString MARK = QStringLiteral("drawn before");

// Titles the bars a spectrum view shows: a computation draws new bars, without the title.
void Mark(QWidget* view)
{
    for (int direction = 1; direction <= 3; ++direction)
        if (QwtPlotHistogram* bars = Bars(view, direction))
            bars->setTitle(MARK);
}

// Whether the spectrum view drew its bars again since Mark.
bool Recomputed(QWidget* view)
{
    for (int direction = 1; direction <= 3; ++direction) {
        const QwtPlotHistogram* bars = Bars(view, direction);
        if (!bars || bars->title().text() != MARK)
            return true;
    }
    return false;
}

// The spectrum views drawn for the first time and marked; the result view's computations
// counted from then on.
struct AnalysedTabs
{
    AnalysedTabs()
    {
        analysis.Show(analysis.fft);
        analysis.Show(analysis.psd);
        analysis.Show(analysis.iso);
        Mark(analysis.fft);
        Mark(analysis.psd);
        results = std::make_unique<QSignalSpy>(analysis.iso->GetWeightedAccelerationSummaries(),
                                               &WeightedAccelerationSummaries::DoneCalculatingWeightedValues);
    }

    // Every tab brought to the front once, the raw page first.
    void VisitAll()
    {
        for (QWidget* view : {static_cast<QWidget*>(analysis.raw), static_cast<QWidget*>(analysis.fft),
                              static_cast<QWidget*>(analysis.psd), static_cast<QWidget*>(analysis.iso)})
            analysis.Show(view);
    }

    Analysis analysis;
    std::unique_ptr<QSignalSpy> results;
};

class ViewRecomputeTest : public ::testing::Test
{
protected:
    void SetUp() override { quortest::TestEnvironment::ClearSettings(); }
};

TEST_F(ViewRecomputeTest, SwitchingTabsComputesNothingAgain)
{
    AnalysedTabs tabs;
    ASSERT_TRUE(Bars(tabs.analysis.fft, 1));
    ASSERT_TRUE(Bars(tabs.analysis.psd, 1));
    for (int round = 0; round < 3; ++round)
        tabs.VisitAll();
    EXPECT_FALSE(Recomputed(tabs.analysis.fft));
    EXPECT_FALSE(Recomputed(tabs.analysis.psd));
    EXPECT_EQ(tabs.results->count(), 0);
    // "Calculate" with the parameters the spectra were computed for changes nothing either.
    tabs.analysis.Show(tabs.analysis.fft);
    QTest::mouseClick(tabs.analysis.fft->findChild<QPushButton*>(), Qt::LeftButton);
    EXPECT_FALSE(Recomputed(tabs.analysis.fft));
}

TEST_F(ViewRecomputeTest, ASelectionMakesEveryViewComputeOnceWhenItIsNextShown)
{
    AnalysedTabs tabs;
    tabs.analysis.Select(10.0, 50.0);
    // Behind the raw page nothing computes.
    EXPECT_FALSE(Recomputed(tabs.analysis.fft));
    EXPECT_FALSE(Recomputed(tabs.analysis.psd));
    EXPECT_EQ(tabs.results->count(), 0);
    tabs.VisitAll();
    EXPECT_TRUE(Recomputed(tabs.analysis.fft));
    EXPECT_TRUE(Recomputed(tabs.analysis.psd));
    EXPECT_EQ(tabs.results->count(), 1);

    Mark(tabs.analysis.fft);
    Mark(tabs.analysis.psd);
    tabs.VisitAll();
    EXPECT_FALSE(Recomputed(tabs.analysis.fft));
    EXPECT_FALSE(Recomputed(tabs.analysis.psd));
    EXPECT_EQ(tabs.results->count(), 1);
}

TEST_F(ViewRecomputeTest, ARangeAlreadyWhollySelectedComputesNothing)
{
    AnalysedTabs tabs;
    tabs.analysis.Select(10.0, 50.0);
    tabs.VisitAll();
    Mark(tabs.analysis.fft);
    Mark(tabs.analysis.psd);
    const int results = tabs.results->count();

    tabs.analysis.Select(20.0, 30.0);
    ASSERT_EQ(tabs.analysis.file->GetRawData()->GetRawViewData(1)->GetSelections().size(), 1);
    tabs.VisitAll();
    EXPECT_FALSE(Recomputed(tabs.analysis.fft));
    EXPECT_FALSE(Recomputed(tabs.analysis.psd));
    EXPECT_EQ(tabs.results->count(), results);
}

// The FFT view's band limit is an input of the weighted analysis, not of the PSD view.
TEST_F(ViewRecomputeTest, AnFftBandLimitReachesTheResultViewOnly)
{
    AnalysedTabs tabs;
    tabs.analysis.Show(tabs.analysis.fft);
    TypedNumberBox* order = nullptr;
    for (TypedNumberBox* box : tabs.analysis.fft->findChildren<TypedNumberBox*>())
        if (box->property("SETTING_PATH").toString() == FFTSpectrumPropertiesWidgets::FILTER_ORDER_KEY)
            order = box;
    ASSERT_NE(order, nullptr);
    order->setFocus();
    QTest::keyClick(order, Qt::Key_Up);
    QTest::mouseClick(tabs.analysis.fft->findChild<QPushButton*>(), Qt::LeftButton);
    EXPECT_TRUE(Recomputed(tabs.analysis.fft));
    EXPECT_EQ(tabs.analysis.file->GetFFTData()->GetButterworthParameters().order, order->value());

    tabs.VisitAll();
    tabs.VisitAll();
    EXPECT_FALSE(Recomputed(tabs.analysis.psd));
    EXPECT_EQ(tabs.results->count(), 1);
}

// The input widgets of a spectrum view's panel (every group box of it), named by the group's
// title and their place in it.
QList<QPair<QString, QWidget*>> PanelInputs(QWidget* view)
{
    QList<QPair<QString, QWidget*>> inputs;
    for (QGroupBox* group : view->findChildren<QGroupBox*>()) {
        int place = 0;
        for (QWidget* input : group->findChildren<QWidget*>()) {
            if (qobject_cast<QAbstractSpinBox*>(input) == nullptr && qobject_cast<QComboBox*>(input) == nullptr &&
                qobject_cast<QSlider*>(input) == nullptr && qobject_cast<QCheckBox*>(input) == nullptr)
                continue;
            if (qobject_cast<QAbstractSpinBox*>(input->parentWidget()) != nullptr ||
                qobject_cast<QComboBox*>(input->parentWidget()) != nullptr)
                continue; // the line edit inside a box
            inputs.append({QStringLiteral("%1 #%2 (%3)").arg(group->title()).arg(place++).arg(input->metaObject()->className()),
                           input});
        }
    }
    return inputs;
}

// Changes an input by one step as a user does with the keyboard (the other way where the
// first is at its end); false when neither way changes it.
bool ChangeByOneStep(QWidget* input)
{
    const auto value = [input]() -> QVariant {
        if (auto* box = qobject_cast<TypedNumberBox*>(input))
            return box->value();
        if (auto* list = qobject_cast<QComboBox*>(input))
            return list->currentText();
        if (auto* slider = qobject_cast<QSlider*>(input))
            return slider->value();
        return qobject_cast<QCheckBox*>(input)->isChecked();
    };
    const QVariant before = value();
    if (auto* check = qobject_cast<QCheckBox*>(input)) {
        QTest::mouseClick(check, Qt::LeftButton);
        return value() != before;
    }
    input->setFocus();
    const bool slider = qobject_cast<QSlider*>(input) != nullptr;
    QTest::keyClick(input, slider ? Qt::Key_Right : Qt::Key_Up);
    if (value() == before || qobject_cast<QComboBox*>(input) != nullptr)
        QTest::keyClick(input, slider ? Qt::Key_Left : Qt::Key_Down);
    if (value() == before)
        QTest::keyClick(input, slider ? Qt::Key_Left : Qt::Key_Down);
    return value() != before;
}

// Every input of the FFT and PSD panels, changed by a step and confirmed with the panel's
// "Calculate": the result view then shows what a new analysis of the recording with the
// changed spectra's settings gives (its results and its weighted band spectrum), whether the
// change made it compute again (the input reaches it) or not (the input cannot change its
// results).
TEST_F(ViewRecomputeTest, EverySpectrumPanelInputReachesTheResultViewOrCannotChangeIt)
{
    QStringList reaching;
    int walked = 0;
    for (const bool psd : {false, true}) {
        const int inputs = PanelInputs(psd ? static_cast<QWidget*>(AnalysedTabs().analysis.psd)
                                           : static_cast<QWidget*>(AnalysedTabs().analysis.fft))
                               .size();
        ASSERT_GE(inputs, psd ? 8 : 5);
        for (int i = 0; i < inputs; ++i) {
            AnalysedTabs tabs;
            QWidget* view = psd ? static_cast<QWidget*>(tabs.analysis.psd) : static_cast<QWidget*>(tabs.analysis.fft);
            tabs.analysis.Show(view);
            const QPair<QString, QWidget*> input = PanelInputs(view).at(i);
            const QString name = (psd ? QStringLiteral("PSD ") : QStringLiteral("FFT ")) + input.first;
            SCOPED_TRACE(name.toStdString());
            if (!input.second->isEnabled())
                continue; // a Welch input while the method is the periodogram
            ASSERT_TRUE(ChangeByOneStep(input.second));
            ++walked;
            for (QPushButton* button : view->findChildren<QPushButton*>())
                if (button->text() == QStringLiteral("Calculate"))
                    QTest::mouseClick(button, Qt::LeftButton);
            tabs.VisitAll();
            if (tabs.results->count() > 0)
                reaching << name;

            WeightedAccelerationSummaries* shown = tabs.analysis.iso->GetWeightedAccelerationSummaries();
            WBISO26311 fresh(tabs.analysis.file);
            fresh.SetApplication(shown->GetApplication());
            fresh.SetWindowLength(tabs.analysis.iso->GetWindowLength());
            fresh.Calculate();
            EXPECT_EQ(fresh.GetSummaries(), shown->GetSummaries());
            EXPECT_EQ(fresh.GetWeightedSpectrum(), shown->GetWeightedSpectrum());
            EXPECT_EQ(fresh.GetRMSTimeHistory(), shown->GetRMSTimeHistory());
        }
    }
    EXPECT_GE(walked, 10);
    // The band limit of the FFT panel is read by the analysis; its window is not: the weighted
    // band spectrum is the unwindowed one, whatever window the FFT view shows its own through.
    EXPECT_EQ(reaching.filter(QStringLiteral("FFT Butterworth")).size(), 3) << reaching.join(", ").toStdString();
    EXPECT_EQ(reaching.filter(QStringLiteral("FFT ")).size(), 3) << reaching.join(", ").toStdString();
}

// A view brought up to date by someone else (a report about to be written) is not computed
// again when it is shown.
TEST_F(ViewRecomputeTest, AViewUpdatedWhileHiddenIsNotComputedAgainWhenShown)
{
    AnalysedTabs tabs;
    tabs.analysis.Select(10.0, 50.0);
    for (BaseView* view : {static_cast<BaseView*>(tabs.analysis.fft), static_cast<BaseView*>(tabs.analysis.iso)}) {
        EXPECT_FALSE(view->IsCurrent());
        view->UpdateInterface();
        EXPECT_TRUE(view->IsCurrent());
    }
    EXPECT_TRUE(Recomputed(tabs.analysis.fft));
    EXPECT_EQ(tabs.results->count(), 1);
    Mark(tabs.analysis.fft);
    tabs.VisitAll();
    EXPECT_FALSE(Recomputed(tabs.analysis.fft));
    EXPECT_EQ(tabs.results->count(), 1);
}

} // namespace
