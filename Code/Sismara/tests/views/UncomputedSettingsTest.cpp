// A setting edited in a view's panel and not yet calculated: the view says at once that the
// results on show are not those of the settings on show (they are dimmed, its strip says "Not
// computed for the current settings." and offers "Compute"), and so does every weighted-acceleration
// view when the setting is the FFT view's band limit, whether the views compute on the window's
// thread or off it. The panel itself is not dimmed and "Calculate" stays usable; "Calculate" or
// "Compute" ends the state with the results of the settings on show, as does putting the setting
// back.
#include "AnalysisStandIn.h"
#include "ComputationStrip.h"
#include "ControllerStandIn.h"
#include "PanelDriver.h"
#include "PoolGate.h"
#include "RawViewTestSupport.h"
#include "ResultsOnShow.h"
#include "TestEnvironment.h"
#include "TypingAsAUser.h"

#include <Evidence.h>

#include <Sismara/spectra/FFTData.h>
#include <Sismara/weighted/HAACGIH.h>
#include <Sismara/weighted/HAISO53491.h>
#include <Sismara/weighted/WBACGIH.h>
#include <Sismara/weighted/WBBS6841.h>
#include <Sismara/weighted/WBISO26311.h>
#include <Sismara/weighted/WeightedAccelerationSummaries.h>
#include <Sismara/views/BaseView.h>
#include <Sismara/views/FFTSpectrumPropertiesWidgets.h>
#include <Sismara/views/HAACGIHView.h>
#include <Sismara/views/HAISO53491View.h>
#include <Sismara/views/PSDSpectrumPropertiesWidgets.h>
#include <Sismara/views/WBACGIHView.h>
#include <Sismara/views/WBBS6841View.h>
#include <Sismara/views/WBISO26315_2004View.h>
#include <Sismara/views/WeightedAccelerometerBasedView.h>

#include <QComboBox>
#include <QCoreApplication>
#include <Utils/TypedNumberBox.h>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_histogram.h>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

using dorvan::kel::utils::TypedNumberBox;

using namespace dorvan::quor::sismara;
using viewstest::Analysis;
using viewstest::ExpectDimmed;
using viewstest::NOT_COMPUTED_OVER_PREVIOUS;
using viewstest::Plotted;
using viewstest::Shown;
using viewstest::StateOf;
using viewstest::Strip;
using viewstest::StripOf;

namespace {

// The views compute off the window's thread (every recording) or on it (the sine fixture's
// too) until the end of the scope, then as before.
class Computing
{
public:
    explicit Computing(bool offTheWindowsThread)
        : m_Former(BaseView::BackgroundFromSamples())
    {
        BaseView::SetBackgroundFromSamples(offTheWindowsThread ? 0 : std::numeric_limits<qint64>::max());
    }
    ~Computing() { BaseView::SetBackgroundFromSamples(m_Former); }
    Computing(const Computing&) = delete;
    Computing& operator=(const Computing&) = delete;

private:
    const qint64 m_Former;
};

// Until the view has the results of its settings on show and computes nothing.
::testing::AssertionResult Settled(BaseView* view)
{
    return QUOR_EVENTUALLY(view->IsCurrent() && !view->IsComputing(), StateOf(view), 60000);
}

template <class Input>
Input* Setting(QWidget* view, const QString& key)
{
    for (Input* input : view->findChildren<Input*>())
        if (input->property("SETTING_PATH").toString() == key)
            return input;
    ADD_FAILURE() << "no input " << key.toStdString();
    return nullptr;
}

// A spin box stepped up once with the keyboard.
void StepUp(QAbstractSpinBox* box)
{
    ASSERT_NE(box, nullptr);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Up);
}

// The Welch segment length, the editable list of the PSD panel, moved to its next entry.
void NextSegmentLength(QWidget* view)
{
    for (QComboBox* list : view->findChildren<QComboBox*>())
        if (list->isEditable()) {
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Down);
            return;
        }
    ADD_FAILURE() << "no segment length";
}

void WelchFirst(QWidget* view) { viewstest::Choose(view, PSDSpectrumPropertiesWidgets::PSD_METHOD_KEY, 1); }

void ExposureFirst(QWidget* view)
{
    const QList<TypedNumberBox*> exposure = viewstest::Exposure(view);
    ASSERT_EQ(exposure.size(), 4);
    for (int i = 0; i < 4; ++i)
        viewstest::Type(exposure[i], QStringList{"8", "240", "20", "20"}[i]);
}

// A setting of a view's panel edited as the user edits it, "Calculate" not pressed.
struct PanelChange
{
    const char* name;
    // The view, opened beside the analysis' tabs when it is not one of them.
    std::function<BaseView*(Analysis&)> view;
    // The settings of the first results, made before "Calculate" (nothing for the defaults).
    std::function<void(QWidget*)> first;
    std::function<void(QWidget*)> change;
    // Whether the weighted analysis computes with it (the FFT view's band limit).
    bool weighted;
};

BaseView* Fft(Analysis& analysis) { return analysis.fft; }
BaseView* Psd(Analysis& analysis) { return analysis.psd; }
BaseView* Iso2004(Analysis& analysis)
{
    auto* view = analysis.host.Open(new WBISO26315_2004View(QStringLiteral("ISO 2631-5"), analysis.file, nullptr));
    view->OnNewFileOpened(analysis.file);
    return view;
}

using Fftw = FFTSpectrumPropertiesWidgets;
using Psdw = PSDSpectrumPropertiesWidgets;

// The cut-offs, order, window and method, the graph styles and the PSD scaling (which the
// computation draws from), the Welch inputs that the panel does not announce, and the worker's
// exposure of ISO 2631-5:2004. The sine fixture's tones lie at 4, 8 and 16 Hz: a cut-off at 5 Hz
// or at 10 Hz takes one of them out.
const std::vector<PanelChange> PANEL_CHANGES = {
    {"FftLowCutoff", Fft, {},
     [](QWidget* v) { viewstest::Type(Setting<TypedNumberBox>(v, Fftw::LOW_CUTOFF_KEY), "5"); }, true},
    {"FftHighCutoff", Fft, {},
     [](QWidget* v) { viewstest::Type(Setting<TypedNumberBox>(v, Fftw::HIGH_CUTOFF_KEY), "10"); }, true},
    {"FftOrder", Fft, {}, [](QWidget* v) { StepUp(Setting<TypedNumberBox>(v, Fftw::FILTER_ORDER_KEY)); }, true},
    {"FftWindow", Fft, {}, [](QWidget* v) { viewstest::Choose(v, Fftw::FILTER_WINDOW_KEY, 1); }, false},
    {"FftGraphStyle", Fft, {}, [](QWidget* v) { viewstest::Choose(v, Fftw::GRAPH_STYLE_KEY, 1); }, false},
    {"PsdWindow", Psd, {}, [](QWidget* v) { viewstest::Choose(v, Psdw::FILTER_WINDOW_KEY, 1); }, false},
    {"PsdMethod", Psd, {}, WelchFirst, false},
    {"PsdGraphStyle", Psd, {}, [](QWidget* v) { viewstest::Choose(v, Psdw::GRAPH_STYLE_KEY, 1); }, false},
    {"PsdScaling", Psd, [](QWidget* v) { viewstest::Choose(v, Psdw::GRAPH_STYLE_KEY, 1); },
     [](QWidget* v) { viewstest::Choose(v, Psdw::SCALING_UNIT_KEY, 1); }, false},
    {"PsdSegmentLength", Psd, WelchFirst, NextSegmentLength, false},
    {"PsdOverlap", Psd, WelchFirst,
     [](QWidget* v) {
         auto* overlap = v->findChild<QSlider*>();
         ASSERT_NE(overlap, nullptr);
         overlap->setFocus();
         QTest::keyClick(overlap, Qt::Key_Right);
     },
     false},
    {"Iso2004Hours", Iso2004, ExposureFirst, [](QWidget* v) { viewstest::Type(viewstest::Exposure(v).value(0), "4"); },
     false},
    {"Iso2004Age", Iso2004, ExposureFirst, [](QWidget* v) { viewstest::Type(viewstest::Exposure(v).value(3), "35"); },
     false},
};

void PrintTo(const PanelChange& c, std::ostream* os) { *os << c.name; }

// What the view and the ISO 2631-1 view show with the first settings and with the changed ones,
// each calculated at once, on the window's thread.
struct Expected
{
    std::string before;
    std::string after;
    std::string isoBefore;
    std::string isoAfter;
};

// The view shown with its first settings calculated.
BaseView* ShowFirst(Analysis& analysis, const PanelChange& c)
{
    analysis.Show(analysis.iso);
    EXPECT_TRUE(Settled(analysis.iso));
    BaseView* view = c.view(analysis);
    analysis.Show(view);
    EXPECT_TRUE(Settled(view));
    if (c.first) {
        c.first(view);
        viewstest::Calculate(view);
        EXPECT_TRUE(Settled(view));
    }
    return view;
}

const Expected& ExpectedOf(const PanelChange& c)
{
    static std::map<std::string, Expected> known;
    const auto found = known.find(c.name);
    if (found != known.end())
        return found->second;
    Expected expected;
    {
        const Computing onTheWindowsThread(false);
        Analysis analysis;
        BaseView* view = ShowFirst(analysis, c);
        expected.before = Shown(view);
        expected.isoBefore = Shown(analysis.iso);
        c.change(view);
        viewstest::Calculate(view);
        expected.after = Shown(view);
        analysis.Show(analysis.iso);
        expected.isoAfter = Shown(analysis.iso);
    }
    return known[c.name] = expected;
}

// Expects the view set aside: the results of the first settings on show, dimmed, the strip
// saying so with "Compute"; nothing computing, nothing computed.
void ExpectSetAside(BaseView* view, const std::string& plotted, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_FALSE(view->IsCurrent());
    EXPECT_FALSE(view->IsComputing());
    const Strip strip = StripOf(view);
    EXPECT_TRUE(strip.shown);
    EXPECT_EQ(strip.text, NOT_COMPUTED_OVER_PREVIOUS);
    EXPECT_TRUE(strip.compute);
    EXPECT_FALSE(strip.cancel);
    EXPECT_FALSE(strip.bar);
    EXPECT_EQ(Plotted(view), plotted);
    // A view behind another tab is not on the screen: it is looked at once it is shown.
    if (view->isVisible())
        ExpectDimmed(view, true, what);
    EXPECT_EQ(view->WhyResultsNotCurrent(), QStringLiteral("Not computed for the current settings."));
}

// Expects the view's results to be those of the settings on show, not dimmed, without a strip.
void ExpectCurrent(BaseView* view, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_TRUE(view->IsCurrent());
    EXPECT_FALSE(StripOf(view).shown);
    if (view->isVisible())
        ExpectDimmed(view, false, what);
}

class UncomputedSettingsTest : public ::testing::TestWithParam<std::tuple<PanelChange, bool>>
{
protected:
    void SetUp() override { quortest::TestEnvironment::ClearSettings(); }

    static const PanelChange& Change() { return std::get<0>(GetParam()); }
    static bool OffTheWindowsThread() { return std::get<1>(GetParam()); }
};

// The setting is edited: the view, and the weighted view when the setting reaches it, is set
// aside until it computes. "Calculate" ends it on the window's thread, the strip's "Compute"
// off it; the weighted view computes with the setting when it is shown.
TEST_P(UncomputedSettingsTest, SetsTheViewAsideUntilItsResultsAreComputed)
{
    const PanelChange& c = Change();
    const Expected& expected = ExpectedOf(c);
    ASSERT_NE(expected.before, expected.after) << "the change shows other results";
    ASSERT_EQ(expected.isoBefore != expected.isoAfter, c.weighted);
    const Computing computing(OffTheWindowsThread());

    Analysis analysis;
    BaseView* view = ShowFirst(analysis, c);
    ASSERT_EQ(Shown(view), expected.before);
    ExpectCurrent(view, "first results");
    ASSERT_EQ(Shown(analysis.iso), expected.isoBefore);
    const std::string plotted = Plotted(view);
    const std::string isoPlotted = Plotted(analysis.iso);

    c.change(view);
    QCoreApplication::processEvents();
    ExpectSetAside(view, plotted, "edited");
    QPushButton* calculate = qobject_cast<QPushButton*>(viewstest::Button(view, QStringLiteral("Calculate")));
    ASSERT_NE(calculate, nullptr);
    EXPECT_TRUE(calculate->isEnabled());
    quortest::GrabEvidence(view, QStringLiteral("uncomputed-%1-%2")
                                     .arg(QLatin1String(c.name), OffTheWindowsThread() ? "off" : "on"));
    if (c.weighted) {
        ExpectSetAside(analysis.iso, isoPlotted, "weighted view, band limit edited");
    } else {
        EXPECT_TRUE(analysis.iso->IsCurrent());
        EXPECT_FALSE(StripOf(analysis.iso).shown);
    }

    if (OffTheWindowsThread()) {
        QPushButton* compute = viewstest::StripButton(view, QStringLiteral("Compute"));
        ASSERT_NE(compute, nullptr);
        QTest::mouseClick(compute, Qt::LeftButton);
    } else {
        QTest::mouseClick(calculate, Qt::LeftButton);
    }
    ASSERT_TRUE(Settled(view));
    ExpectCurrent(view, "computed");
    EXPECT_EQ(Shown(view), expected.after);

    if (c.weighted) {
        // Not shown since: it has not computed yet. Shown, it computes with the band limit: off
        // the window's thread its results stay on show dimmed meanwhile, and after a Cancel,
        // until "Compute".
        ExpectSetAside(analysis.iso, isoPlotted, "weighted view, band limit calculated in the FFT view");
        if (OffTheWindowsThread()) {
            viewstest::PoolGate gate;
            analysis.Show(analysis.iso);
            ASSERT_TRUE(analysis.iso->IsComputing());
            EXPECT_EQ(StripOf(analysis.iso).text, viewstest::CALCULATING_OVER_PREVIOUS);
            ExpectDimmed(analysis.iso, true, "weighted view computing");
            QTest::mouseClick(viewstest::StripButton(analysis.iso, QStringLiteral("Cancel")), Qt::LeftButton);
            gate.Open();
            ASSERT_TRUE(QUOR_EVENTUALLY(!analysis.iso->IsComputing(), StateOf(analysis.iso), 60000));
            ExpectSetAside(analysis.iso, isoPlotted, "weighted view, its computation cancelled");
            QTest::mouseClick(viewstest::StripButton(analysis.iso, QStringLiteral("Compute")), Qt::LeftButton);
        } else {
            analysis.Show(analysis.iso);
        }
        ASSERT_TRUE(Settled(analysis.iso));
        ExpectCurrent(analysis.iso, "weighted view computed");
    }
    EXPECT_EQ(Shown(analysis.iso), expected.isoAfter);
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<PanelChange, bool>>& info)
{
    return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_OffTheWindowsThread" : "_OnIt");
}

INSTANTIATE_TEST_SUITE_P(Panels, UncomputedSettingsTest,
                         ::testing::Combine(::testing::ValuesIn(PANEL_CHANGES), ::testing::Bool()), CaseName);

class BandLimitTest : public ::testing::Test
{
protected:
    void SetUp() override { quortest::TestEnvironment::ClearSettings(); }
};

// Summaries to the last digit, a value that is not a number (a sum the standard does not
// define) equal to itself.
QMap<QString, QMap<int, QString>> Texts(const QMap<QString, QMap<int, double>>& summaries)
{
    QMap<QString, QMap<int, QString>> texts;
    for (auto title = summaries.cbegin(); title != summaries.cend(); ++title)
        for (auto value = title->cbegin(); value != title->cend(); ++value)
            texts[title.key()][value.key()] = QString::number(value.value(), 'g', 17);
    return texts;
}

// A weighted view of the analysis opened beside its tabs, with a fresh analysis of its standard.
struct WeightedView
{
    const char* name;
    std::function<WeightedAccelerometerBasedView*(Analysis&)> open;
    std::function<WeightedAccelerationSummaries*(const FileAnalysisDataSPtr&)> fresh;
};

template <class View, class Standard>
WeightedView Beside(const char* name)
{
    return {name,
            [](Analysis& analysis) {
                auto* view = analysis.host.Open(new View(QString::fromLatin1(View::staticMetaObject.className()),
                                                         analysis.file, nullptr));
                view->OnNewFileOpened(analysis.file);
                return view;
            },
            [](const FileAnalysisDataSPtr& file) { return new Standard(file); }};
}

// Every weighted view open: a high cut-off typed into the FFT panel sets each aside, also after
// "Calculate" in the FFT view, until it is computed; each then shows what its standard computes
// with that band limit.
TEST_F(BandLimitTest, SetsEveryOpenWeightedViewAsideUntilItComputesWithIt)
{
    const Computing onTheWindowsThread(false);
    Analysis analysis;
    std::vector<std::pair<WeightedView, WeightedAccelerometerBasedView*>> views;
    views.push_back({WeightedView{"ISO2631_1", [](Analysis& a) -> WeightedAccelerometerBasedView* { return a.iso; },
                                  [](const FileAnalysisDataSPtr& file) -> WeightedAccelerationSummaries* {
                                      return new WBISO26311(file);
                                  }},
                     nullptr});
    for (const WeightedView& beside :
         {Beside<WBBS6841View, WBBS6841>("BS6841"), Beside<WBACGIHView, WBACGIH>("WholeBodyACGIH"),
          Beside<HAISO53491View, HAISO53491>("ISO5349_1"), Beside<HAACGIHView, HAACGIH>("HandArmACGIH")})
        views.push_back({beside, nullptr});
    std::vector<std::string> before;
    for (auto& view : views) {
        view.second = view.first.open(analysis);
        analysis.Show(view.second);
        // A window length of their own: a setting on show, which the band limit leaves as it is.
        auto* window = view.second->findChild<QLineEdit*>();
        ASSERT_NE(window, nullptr);
        window->setFocus();
        QTest::keyClicks(window, QStringLiteral("2"));
        ASSERT_TRUE(QUOR_EVENTUALLY(view.second->GetWindowLength() == 2.0 && view.second->IsCurrent() &&
                                        !view.second->IsComputing(),
                                    StateOf(view.second), 60000))
            << view.first.name;
        before.push_back(Plotted(view.second));
    }
    analysis.Show(analysis.fft);
    ASSERT_TRUE(Settled(analysis.fft));

    viewstest::Type(viewstest::HighCutoff(analysis.fft), "10");
    for (size_t i = 0; i < views.size(); ++i)
        ExpectSetAside(views[i].second, before[i], views[i].first.name);
    viewstest::Calculate(analysis.fft);
    ASSERT_TRUE(Settled(analysis.fft));
    for (size_t i = 0; i < views.size(); ++i)
        ExpectSetAside(views[i].second, before[i], views[i].first.name);

    const ButterworthParameters band = analysis.file->GetFFTData()->GetButterworthParameters();
    EXPECT_EQ(band.highCutOff, 10.0);
    for (auto& view : views) {
        SCOPED_TRACE(view.first.name);
        analysis.Show(view.second);
        ASSERT_TRUE(Settled(view.second));
        ExpectCurrent(view.second, view.first.name);
        WeightedAccelerationSummaries* shown = view.second->GetWeightedAccelerationSummaries();
        std::unique_ptr<WeightedAccelerationSummaries> fresh(view.first.fresh(analysis.file));
        fresh->SetApplication(shown->GetApplication());
        fresh->SetWindowLength(view.second->GetWindowLength());
        fresh->Calculate();
        EXPECT_EQ(Texts(fresh->GetSummaries()), Texts(shown->GetSummaries()));
        EXPECT_EQ(fresh->GetWeightedSpectrum(), shown->GetWeightedSpectrum());
    }
}

// The band limit put back to the one the results on show were computed with: they are those
// of the settings on show again, and nothing computes.
TEST_F(BandLimitTest, PutBackEndsTheStateWithoutComputing)
{
    const Computing offTheWindowsThread(true);
    Analysis analysis;
    analysis.Show(analysis.iso);
    ASSERT_TRUE(Settled(analysis.iso));
    analysis.Show(analysis.fft);
    ASSERT_TRUE(Settled(analysis.fft));
    TypedNumberBox* high = viewstest::HighCutoff(analysis.fft);
    const QString shown = high->text();
    const std::string fft = Shown(analysis.fft);
    const std::string iso = Shown(analysis.iso);

    viewstest::Type(high, "10");
    ASSERT_TRUE(StripOf(analysis.fft).compute);
    ASSERT_TRUE(StripOf(analysis.iso).compute);
    viewstest::Type(high, shown);
    for (BaseView* view : {static_cast<BaseView*>(analysis.fft), static_cast<BaseView*>(analysis.iso)}) {
        ExpectCurrent(view, "put back");
        EXPECT_FALSE(view->IsComputing());
    }
    EXPECT_EQ(Shown(analysis.fft), fft);
    EXPECT_EQ(Shown(analysis.iso), iso);
}

// The pictures of a set-aside FFT view and ISO 2631-1 view, kept to be looked at: the FFT view
// with a low cut-off typed over the one of its spectra, and the ISO 2631-1 view whose computation
// with it the user cancelled; "Compute" then shows what the FFT panel's band limit gives.
TEST_F(BandLimitTest, PicturesOfSetAsideViews)
{
    const Computing offTheWindowsThread(true);
    Analysis analysis;
    analysis.Show(analysis.iso);
    ASSERT_TRUE(Settled(analysis.iso));
    const std::string iso = Plotted(analysis.iso);
    analysis.Show(analysis.fft);
    ASSERT_TRUE(Settled(analysis.fft));
    const std::string fft = Plotted(analysis.fft);
    viewstest::Type(Setting<TypedNumberBox>(analysis.fft, Fftw::LOW_CUTOFF_KEY), "5");
    ExpectSetAside(analysis.fft, fft, "FFT view");
    quortest::GrabEvidence(analysis.fft, QStringLiteral("set-aside-fft-view"));
    {
        viewstest::PoolGate gate;
        analysis.Show(analysis.iso);
        ASSERT_TRUE(analysis.iso->IsComputing());
        QPushButton* cancel = viewstest::StripButton(analysis.iso, QStringLiteral("Cancel"));
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
        gate.Open();
        ASSERT_TRUE(QUOR_EVENTUALLY(!analysis.iso->IsComputing(), StateOf(analysis.iso), 60000));
    }
    ExpectSetAside(analysis.iso, iso, "ISO 2631-1 view");
    quortest::GrabEvidence(analysis.iso, QStringLiteral("set-aside-iso-2631-1-view"));

    QTest::mouseClick(viewstest::StripButton(analysis.iso, QStringLiteral("Compute")), Qt::LeftButton);
    ASSERT_TRUE(Settled(analysis.iso));
    ExpectCurrent(analysis.iso, "computed");
    WBISO26311 fresh(analysis.file);
    fresh.SetApplication(analysis.iso->GetWeightedAccelerationSummaries()->GetApplication());
    fresh.SetWindowLength(analysis.iso->GetWindowLength());
    fresh.Calculate();
    EXPECT_EQ(analysis.file->GetFFTData()->GetButterworthParameters().lowCutOff, 5.0);
    EXPECT_EQ(fresh.GetSummaries(), analysis.iso->GetWeightedAccelerationSummaries()->GetSummaries());
    quortest::GrabEvidence(analysis.iso, QStringLiteral("set-aside-iso-2631-1-view-computed"));
}

// ---------------------------------------------------------------------------------------
// A recording taken by the open views while the FFT view's filter order refuses its text: the
// view computes nothing for it, and the spectra it keeps on show are of the recording before.
// Its strip says whose they are, by what they were computed from: of the previous recording
// when the settings now are those they were computed with (the selection carried over whole to
// the next recording), and of its settings too when these are others (the selection cut at the
// next recording's end; an offset typed on the raw view, which the next recording's pages start
// without). It said "the previous settings" in every case.

struct NextRecordingCase
{
    const char* name;
    // The seconds of the next recording, at the same rate.
    int seconds;
    // Typed into the raw view's X offset before the filter order (none for null).
    const char* offset;
    const char* whose;
};

void PrintTo(const NextRecordingCase& c, std::ostream* os) { *os << c.name; }

class StripAfterTheNextRecording : public ::testing::TestWithParam<NextRecordingCase>
{
protected:
    void SetUp() override { quortest::TestEnvironment::ClearSettings(); }
};

TEST_P(StripAfterTheNextRecording, SaysWhoseTheValuesOnShowAre)
{
    const NextRecordingCase& c = GetParam();
    const Computing inline_(false);
    Analysis analysis;
    analysis.Select(10.0, 20.0);
    if (c.offset != nullptr)
        viewstest::TypeOver(rawviewtest::OffsetField(analysis.raw->GetPage(1)), QString::fromUtf8(c.offset));
    analysis.Show(analysis.fft);
    ASSERT_TRUE(Settled(analysis.fft));
    TypedNumberBox* order = nullptr;
    for (TypedNumberBox* box : analysis.fft->findChildren<TypedNumberBox*>())
        if (box->Name() == QLatin1String("filter order"))
            order = box;
    viewstest::TypeOver(order, QStringLiteral("abc"));
    ASSERT_TRUE(StripOf(analysis.fft).shown);
    const std::string shown = Shown(analysis.fft);

    const FileAnalysisDataSPtr next = rawviewtest::FileOf(rawviewtest::Recording(
        1000.0, c.seconds * 1000, [](int direction, int i) { return std::sin(0.02 * direction * i); }));
    next->CarrySelectionsFrom(analysis.file.get());
    analysis.host.NewFileOpened(next);
    analysis.Show(analysis.fft);

    EXPECT_TRUE(Shown(analysis.fft) == shown) << "the spectra of the recording before stay on show";
    EXPECT_EQ(StripOf(analysis.fft).text, viewstest::NOT_COMPUTED_FOR +
                                              "the filter order \"abc\" is not a number. The values shown are those of " +
                                              c.whose + ".");
    ExpectDimmed(analysis.fft, true, c.name);
}

// The same while the view computes the next recording off the window's thread, the spectra of
// the recording before on show meanwhile.
TEST(StripWhileTheNextRecordingIsComputed, SaysTheValuesAreOfThePreviousRecording)
{
    quortest::TestEnvironment::ClearSettings();
    const Computing offTheWindowsThread(true);
    Analysis analysis;
    analysis.Show(analysis.fft);
    ASSERT_TRUE(Settled(analysis.fft));
    const FileAnalysisDataSPtr next = rawviewtest::FileOf(
        rawviewtest::Recording(1000.0, 40000, [](int direction, int i) { return std::sin(0.02 * direction * i); }));
    next->CarrySelectionsFrom(analysis.file.get());
    {
        viewstest::PoolGate gate;
        analysis.host.NewFileOpened(next);
        analysis.Show(analysis.fft);
        ASSERT_TRUE(analysis.fft->IsComputing());
        EXPECT_EQ(StripOf(analysis.fft).text, "Calculating... The values shown are those of the previous recording.");
    }
    EXPECT_TRUE(Settled(analysis.fft));
    EXPECT_FALSE(StripOf(analysis.fft).shown) << StripOf(analysis.fft).text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StripAfterTheNextRecording,
    ::testing::Values(NextRecordingCase{"SelectionCarriedWhole", 40, nullptr, "the previous recording"},
                      NextRecordingCase{"SelectionCut", 15, nullptr, "the previous recording and settings"},
                      NextRecordingCase{"OffsetLeftBehind", 40, "0.5", "the previous recording and settings"}),
    [](const ::testing::TestParamInfo<NextRecordingCase>& info) { return std::string(info.param.name); });

} // namespace
