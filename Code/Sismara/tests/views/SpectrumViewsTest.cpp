// The FFT and PSD views on the sine fixture, opened as the vibration mode opens an analysis
// (raw, FFT, PSD, result view, then the recording), selections dragged on the raw page: which
// band holds each sine, what the plots and their read-outs show, the axes of the dB curve and
// its Reset Zoom key, and that a hidden spectrum view waits until it is shown.
#include "AnalysisStandIn.h"
#include "AxisReadability.h"
#include "ControllerStandIn.h"
#include "Evidence.h"
#include "ModalAnswerer.h"
#include "PanelDriver.h"
#include "PlotDriver.h"
#include "RawViewTestSupport.h"
#include "ReferenceTable.h"
#include "TestEnvironment.h"
#include "views/plots/SpectrumAxes.h"

#include <Sismara/spectra/FFTData.h>
#include <Sismara/spectra/PSDData.h>
#include <Sismara/recording/RawData.h>
#include <Sismara/views/FFTDataView.h>
#include <Sismara/views/FFTSpectrumPropertiesWidgets.h>
#include <Sismara/views/PSDDataView.h>
#include <Sismara/views/PSDSpectrumPropertiesWidgets.h>
#include <Sismara/views/RawDataView.h>
#include <Sismara/views/SystemPropertiesDialog.h>
#include <Sismara/views/TabInterface.h>
#include <Sismara/views/WBISO2631_1View.h>
#include <Tremdex/CSVDataFile.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QSettings>
#include <QSlider>
#include <QTabWidget>
#include <QComboBox>
#include <Utils/TypedNumberBox.h>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolTip>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_histogram.h>
#include <qwt_scale_div.h>
#include <qwt_scale_engine.h>

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

using dorvan::kel::utils::TypedNumberBox;

using namespace dorvan::quor::sismara;
using rawviewtest::FileOf;
using rawviewtest::SineRecording;
using dorvan::quor::tremdex::AcquisitionData;
using dorvan::quor::tremdex::AcquisitionDataSPtr;
using viewstest::Analysis;
using viewstest::Calculate;
using viewstest::Choose;
using viewstest::TypeSegmentLength;

namespace {

QwtPlot* Plot(QWidget* view, int direction) { return rawviewtest::DirectionPlot(view, direction); }

QwtPlotHistogram* Bars(QwtPlot* plot)
{
    const QwtPlotItemList items = plot->itemList(QwtPlotItem::Rtti_PlotHistogram);
    return items.isEmpty() ? nullptr : static_cast<QwtPlotHistogram*>(items.first());
}

QwtPlotCurve* Curve(QwtPlot* plot)
{
    const QwtPlotItemList items = plot->itemList(QwtPlotItem::Rtti_PlotCurve);
    return items.isEmpty() ? nullptr : static_cast<QwtPlotCurve*>(items.first());
}

// The bar with the largest value.
QwtIntervalSample Tallest(const QwtPlotHistogram* bars)
{
    QwtIntervalSample tallest;
    for (size_t i = 0; i < bars->dataSize(); ++i)
        if (bars->sample(i).value > tallest.value)
            tallest = bars->sample(i);
    return tallest;
}

QPointF Peak(const QwtPlotCurve* curve)
{
    QPointF peak(0.0, -1e300);
    for (size_t i = 0; i < curve->dataSize(); ++i)
        if (curve->sample(i).y() > peak.y())
            peak = curve->sample(i);
    return peak;
}

double AxisLow(QwtPlot* plot, int axis) { return plot->axisScaleDiv(axis).lowerBound(); }
double AxisHigh(QwtPlot* plot, int axis) { return plot->axisScaleDiv(axis).upperBound(); }

class SpectrumViewsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        quortest::TestEnvironment::ClearSettings();
        QToolTip::hideText();
        ASSERT_TRUE(SineRecording());
    }
};

// The sines of 8, 4 and 16 Hz fill the bands of 8, 4 and 16 Hz of X, Y and Z; the spectrum
// views draw only once shown, but hand their parameters to the file's data at once.
TEST_F(SpectrumViewsTest, FftBarsPeakInTheBandOfEachSine)
{
    Analysis analysis;
    const ButterworthParameters band = analysis.file->GetFFTData()->GetButterworthParameters();
    EXPECT_EQ(band.lowCutOff, 0.1);
    EXPECT_EQ(band.highCutOff, 500.0); // half the sampling rate
    analysis.Select(1.0, 59.0);
    ASSERT_EQ(analysis.raw->GetRawViewData(2)->GetSelections().size(), 1);
    EXPECT_FALSE(Bars(Plot(analysis.fft, 1)));

    analysis.Show(analysis.fft);
    for (int direction = 1; direction <= 3; ++direction) {
        QwtPlot* plot = Plot(analysis.fft, direction);
        QwtPlotHistogram* bars = Bars(plot);
        ASSERT_TRUE(bars) << direction;
        // The 50 bands up to the one of 500 Hz, half the rate: 45; none above.
        EXPECT_EQ(bars->dataSize(), 45u);
        const QwtIntervalSample tallest = Tallest(bars);
        const double sine = sinefixture::FREQUENCY[direction];
        EXPECT_LE(tallest.interval.minValue(), sine) << direction;
        EXPECT_GT(tallest.interval.maxValue(), sine) << direction;
        EXPECT_EQ(plot->axisTitle(QwtPlot::xBottom).text(), QStringLiteral("1/3 Octave Band  Frequency (Hz)"));
        EXPECT_EQ(plot->axisTitle(QwtPlot::yLeft).text(), QStringLiteral("Accelerometer (m/s²)"));
    }
    quortest::GrabEvidence(analysis.fft, QStringLiteral("fft-view-bands"));

    // The bar under the cursor.
    QwtPlot* x = Plot(analysis.fft, 1);
    const QwtIntervalSample eight = Tallest(Bars(x));
    quortest::HoverOnPlot(x, QPointF(8.0, eight.value / 2));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("(%1, %2) -> %3")
                                    .arg(eight.interval.minValue())
                                    .arg(eight.interval.maxValue())
                                    .arg(eight.value));
}

// A new graph style waits for "Calculate"; the amplitude curve peaks at the sine, and the
// read-out shows the point nearest the cursor's frequency.
TEST_F(SpectrumViewsTest, FftCurveAndItsReadOut)
{
    Analysis analysis;
    analysis.SelectAndShow(analysis.fft);
    Choose(analysis.fft, FFTSpectrumPropertiesWidgets::GRAPH_STYLE_KEY, 1);
    QwtPlot* plot = Plot(analysis.fft, 1);
    EXPECT_TRUE(Bars(plot));
    EXPECT_FALSE(Curve(plot));

    Calculate(analysis.fft);
    QwtPlotCurve* curve = Curve(plot);
    ASSERT_TRUE(curve);
    EXPECT_FALSE(Bars(plot));
    EXPECT_EQ(plot->axisTitle(QwtPlot::xBottom).text(), QStringLiteral(" Frequency (Hz)"));
    const QPointF peak = Peak(curve);
    EXPECT_NEAR(peak.x(), 8.0, 0.05);
    quortest::GrabEvidence(analysis.fft, QStringLiteral("fft-view-curve"));

    plot->replot();
    quortest::HoverOnPlot(plot, QPointF(8.0, peak.y() / 2));
    const QString text = QToolTip::text();
    ASSERT_TRUE(text.startsWith(QLatin1Char('('))) << text.toStdString();
    const double cursor = text.mid(1, text.indexOf(QLatin1Char(',')) - 1).toDouble();
    // The nearest point to the cursor's frequency, whose spacing is 1000 Hz / 2^16.
    double nearest = 0.0;
    double distance = 1e300;
    for (size_t i = 0; i < curve->dataSize(); ++i)
        if (std::abs(curve->sample(i).x() - cursor) < distance) {
            distance = std::abs(curve->sample(i).x() - cursor);
            nearest = curve->sample(i).y();
        }
    EXPECT_TRUE(text.endsWith(QStringLiteral(", %1)").arg(nearest))) << text.toStdString();
}

// Tones of 1 m/s² RMS at 8 Hz on X, 7.1 Hz on Y (just above the edge the 6.3 and 8 Hz bands
// share) and 6.3 Hz on Z, 60 s at 1 kHz, 58 s of them selected on the raw page, through the
// windows the panel offers: the bar of each tone's band reads its RMS, the 7.1 Hz tone is found
// whole in the two bars beside the edge, and the amplitude curve's peak reads the RMS through
// the flat-top window (whose peak does not depend on where the tone falls between bins).
struct ToneWindowCase
{
    const char* name;
    int listIndex; // in the panel's window list
    bool curve;    // the amplitude curve's peak reads the RMS too
};

void PrintTo(const ToneWindowCase& c, std::ostream* os) { *os << c.name; }

class FftToneBarsTest : public SpectrumViewsTest, public ::testing::WithParamInterface<ToneWindowCase>
{
};

TEST_P(FftToneBarsTest, EachBandBarReadsTheRmsOfItsTone)
{
    const ToneWindowCase& c = GetParam();
    const double tones[] = {0.0, 8.0, 7.1, 6.3};
    Analysis analysis(rawviewtest::Recording(1000, 60000, [&tones](int direction, int i) {
        return std::sqrt(2.0) * std::sin(2.0 * M_PI * tones[direction] * i / 1000.0);
    }));
    analysis.SelectAndShow(analysis.fft);
    Choose(analysis.fft, FFTSpectrumPropertiesWidgets::FILTER_WINDOW_KEY, c.listIndex);
    Calculate(analysis.fft);
    const auto barAt = [&analysis](int direction, double frequency) {
        const QwtPlotHistogram* bars = Bars(Plot(analysis.fft, direction));
        for (size_t i = 0; bars && i < bars->dataSize(); ++i)
            if (bars->sample(i).interval.contains(frequency))
                return bars->sample(i).value;
        return -1.0;
    };
    EXPECT_NEAR(1.0, barAt(1, 8.0), 0.01);
    EXPECT_NEAR(1.0, std::hypot(barAt(2, 6.3), barAt(2, 8.0)), 0.01);
    EXPECT_NEAR(1.0, barAt(3, 6.3), 0.01);
    for (int direction = 1; direction <= 3; ++direction)
        EXPECT_LT(barAt(direction, 1.0), 0.05) << direction;
    quortest::GrabEvidence(analysis.fft, QStringLiteral("fft-tone-bars-%1").arg(QLatin1String(c.name)));

    if (!c.curve)
        return;
    Choose(analysis.fft, FFTSpectrumPropertiesWidgets::GRAPH_STYLE_KEY, 1);
    Calculate(analysis.fft);
    for (int direction = 1; direction <= 3; ++direction) {
        QwtPlotCurve* curve = Curve(Plot(analysis.fft, direction));
        ASSERT_TRUE(curve) << direction;
        const QPointF peak = Peak(curve);
        EXPECT_NEAR(tones[direction], peak.x(), 0.05) << direction;
        EXPECT_NEAR(1.0, peak.y(), 0.01) << direction;
    }
    quortest::GrabEvidence(analysis.fft, QStringLiteral("fft-tone-curve-%1").arg(QLatin1String(c.name)));
}

INSTANTIATE_TEST_SUITE_P(Windows, FftToneBarsTest,
                         ::testing::Values(ToneWindowCase{"hanning", 0, false},
                                           ToneWindowCase{"blackman_harris", 2, false},
                                           ToneWindowCase{"flattop", 5, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The PSD bars of tones of 1 m/s² RMS (mean square 1): 7.1 Hz on X, just above the edge the 6.3
// and 8 Hz bands share, 1.12 Hz on Y, where the nominal 1 Hz and 1.25 Hz bands overlapped, 8 Hz on Z.
// Each bar holds the mean square of its band, and each bin counts for one bar: the bars of an axis
// add up to the tone's mean square, neither lost in a gap nor counted twice.
TEST_F(SpectrumViewsTest, PsdBarsAddUpToEachTonesMeanSquare)
{
    const double tones[] = {0.0, 7.1, 1.12, 8.0};
    Analysis analysis(rawviewtest::Recording(1000, 60000, [&tones](int direction, int i) {
        return std::sqrt(2.0) * std::sin(2.0 * M_PI * tones[direction] * i / 1000.0);
    }));
    analysis.SelectAndShow(analysis.psd);
    for (int direction = 1; direction <= 3; ++direction) {
        const QwtPlotHistogram* bars = Bars(Plot(analysis.psd, direction));
        ASSERT_TRUE(bars) << direction;
        // The 43 bands from 0.1 Hz up to the one of 500 Hz, half the rate: 38.
        EXPECT_EQ(bars->dataSize(), 38u);
        double sum = 0.0;
        for (size_t i = 0; i < bars->dataSize(); ++i)
            sum += bars->sample(i).value;
        EXPECT_NEAR(1.0, sum, 0.01) << "direction " << direction;
    }
    quortest::GrabEvidence(analysis.psd, QStringLiteral("psd-tone-bars"));
}

// Once a view has the next file, changes of the former file's selections leave it alone.
TEST_F(SpectrumViewsTest, ANewFileEndsTheFormerFilesRedraws)
{
    Analysis analysis;
    analysis.SelectAndShow(analysis.fft);
    const RawDataSPtr former = analysis.file->GetRawData();
    FileAnalysisDataSPtr next = FileOf(SineRecording());
    auto nextRaw = boost::make_shared<RawData>(next->GetAcquisitionData());
    next->SetRawData(nextRaw);
    analysis.fft->OnNewFileOpened(next);
    nextRaw->AddSelection(QRectF(2.0, 0.0, 10.0, 1.0));
    // The view follows a change once the event loop has run.
    QCoreApplication::processEvents();
    QwtPlotHistogram* drawn = Bars(Plot(analysis.fft, 1));
    ASSERT_TRUE(drawn);
    // Marked rather than compared by address: a redraw may get the freed bars' address back.
    const QString mark = QStringLiteral("drawn before");
    drawn->setTitle(mark);
    const auto markedBarsShown = [&] {
        QwtPlotHistogram* bars = Bars(Plot(analysis.fft, 1));
        return bars && bars->title().text() == mark;
    };

    former->AddSelection(QRectF(30.0, 0.0, 5.0, 1.0));
    QCoreApplication::processEvents();
    EXPECT_TRUE(markedBarsShown());
    nextRaw->AddSelection(QRectF(20.0, 0.0, 10.0, 1.0));
    QCoreApplication::processEvents();
    EXPECT_FALSE(markedBarsShown());
}

// The dB curve: 10 log10 of the positive PSD values, on a logarithmic frequency axis from
// 1 Hz at the lowest.
TEST_F(SpectrumViewsTest, PsdDecibelCurve)
{
    Analysis analysis;
    analysis.SelectAndShow(analysis.psd);
    QWidget* view = analysis.psd;
    Choose(view, PSDSpectrumPropertiesWidgets::GRAPH_STYLE_KEY, 1);
    Choose(view, PSDSpectrumPropertiesWidgets::SCALING_UNIT_KEY, 1);
    Calculate(view);
    QwtPlot* plot = Plot(view, 1);
    QwtPlotCurve* curve = Curve(plot);
    ASSERT_TRUE(curve);
    const QVector<QPointF> spectrum = analysis.file->GetPSDData()->GetSpectrum(1, 0, 0, 0, true);
    const QVector<QPointF> expected = spectrumaxes::Decibels(spectrum);
    ASSERT_EQ(curve->dataSize(), size_t(expected.size()));
    for (int i = 0; i < expected.size(); i += 97)
        EXPECT_DOUBLE_EQ(curve->sample(size_t(i)).y(), expected[i].y());
    EXPECT_NEAR(Peak(curve).x(), 8.0, 0.1);
    EXPECT_GE(AxisLow(plot, QwtPlot::xBottom), 1.0);
    EXPECT_EQ(plot->axisTitle(QwtPlot::xBottom).text(), QStringLiteral("Frequency (Hz) - Log X / dB Y"));
    EXPECT_EQ(plot->axisTitle(QwtPlot::yLeft).text(), QStringLiteral("Accelerometer PSD (dB re 1 m²/s⁴/Hz)"));
    quortest::GrabEvidence(view, QStringLiteral("psd-view-decibels"));
}

// The y of the curve's point nearest `x`.
double NearestValue(const QwtPlotCurve* curve, double x)
{
    double nearest = 0.0;
    double distance = 1e300;
    for (size_t i = 0; i < curve->dataSize(); ++i)
        if (std::abs(curve->sample(i).x() - x) < distance) {
            distance = std::abs(curve->sample(i).x() - x);
            nearest = curve->sample(i).y();
        }
    return nearest;
}

struct PsdReadOutCase
{
    const char* name;
    int scaling; // index in the scaling list: 0 linear, 1 dB
    double at;   // Hz
};

void PrintTo(const PsdReadOutCase& c, std::ostream* os) { *os << c.name; }

class PsdCurveReadOutTest : public SpectrumViewsTest, public ::testing::WithParamInterface<PsdReadOutCase>
{
};

// The tool tip over the PSD curve shows the curve's value at the frequency nearest the
// cursor, in the units drawn, on the peak and away from it.
TEST_P(PsdCurveReadOutTest, ShowsThePointNearestTheCursor)
{
    const PsdReadOutCase& c = GetParam();
    Analysis analysis;
    analysis.SelectAndShow(analysis.psd);
    QWidget* view = analysis.psd;
    Choose(view, PSDSpectrumPropertiesWidgets::GRAPH_STYLE_KEY, 1);
    Choose(view, PSDSpectrumPropertiesWidgets::SCALING_UNIT_KEY, c.scaling);
    Calculate(view);
    QwtPlot* plot = Plot(view, 1);
    QwtPlotCurve* curve = Curve(plot);
    ASSERT_TRUE(curve);
    plot->setAxisScale(QwtPlot::xBottom, c.scaling == 1 ? 0.5 : 0.0, 20.0);
    plot->replot();
    QToolTip::hideText();
    quortest::HoverOnPlot(plot, QPointF(c.at, (AxisLow(plot, QwtPlot::yLeft) + AxisHigh(plot, QwtPlot::yLeft)) / 2));
    ASSERT_TRUE(QToolTip::isVisible());
    const QString text = QToolTip::text();
    ASSERT_TRUE(text.startsWith(QLatin1Char('('))) << text.toStdString();
    const double cursor = text.mid(1, text.indexOf(QLatin1Char(',')) - 1).toDouble();
    // The cursor lands within a pixel of the aimed frequency.
    EXPECT_NEAR(cursor, c.at, c.at * 0.05) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(", %1)").arg(NearestValue(curve, cursor)))) << text.toStdString();
    QToolTip::hideText();
}

INSTANTIATE_TEST_SUITE_P(Cases, PsdCurveReadOutTest,
                         ::testing::Values(PsdReadOutCase{"LinearOnThePeak", 0, 8.0},
                                           PsdReadOutCase{"LinearBetweenTheSines", 0, 12.0},
                                           PsdReadOutCase{"DecibelsOnThePeak", 1, 8.0},
                                           PsdReadOutCase{"DecibelsBetweenTheSines", 1, 12.0},
                                           PsdReadOutCase{"DecibelsAtOneHertz", 1, 1.0}),
                         [](const ::testing::TestParamInfo<PsdReadOutCase>& info) { return std::string(info.param.name); });

// The read-out of each plot of an analysis, its views made under the user's locale, the cursor
// on the sines: the values under the cursor and nothing before them where the plot has one
// curve without a name ("(8.01, 0.35)", "(8,01; 0,35)"), a band's edges and value over a bar. The
// curves' read-outs began with a bare ": ".
struct PlotReadOutCase
{
    const char* name;
    const char* locale;
    // 0 the raw page's signal, 1 its RMS, 2 the FFT view, 3 the PSD view, 4 the ISO 2631-1 view.
    int plot;
    bool curve; // a spectrum drawn as its curve, not as bands
};

void PrintTo(const PlotReadOutCase& c, std::ostream* os) { *os << c.name; }

class PlotReadOutTest : public SpectrumViewsTest, public ::testing::WithParamInterface<PlotReadOutCase>
{
protected:
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_P(PlotReadOutTest, ShowsTheValuesUnderTheCursorAndNothingBeforeThem)
{
    const PlotReadOutCase& c = GetParam();
    QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
    Analysis analysis;
    analysis.Select(1.0, 59.0);
    QwtPlot* plot = nullptr;
    QPointF at(30.0, 0.0);
    if (c.plot <= 1) {
        QUOR_ASSERT_EVENTUALLY(!analysis.raw->IsComputing() && analysis.raw->IsCurrent(),
                               viewstest::StateOf(analysis.raw), 120000);
        TabInterface* page = analysis.raw->GetPage(1);
        plot = c.plot == 0 ? page->GetSignalPlot() : page->GetRmsPlot();
    } else {
        BaseView* view = c.plot == 2 ? static_cast<BaseView*>(analysis.fft)
                         : c.plot == 3 ? static_cast<BaseView*>(analysis.psd)
                                       : static_cast<BaseView*>(analysis.iso);
        analysis.Show(view);
        if (c.curve) {
            Choose(view, c.plot == 2 ? FFTSpectrumPropertiesWidgets::GRAPH_STYLE_KEY
                                     : PSDSpectrumPropertiesWidgets::GRAPH_STYLE_KEY,
                   1);
            Calculate(view);
        }
        plot = Plot(view, 1);
        QUOR_ASSERT_EVENTUALLY(!view->IsComputing() && view->IsCurrent() &&
                                   (c.curve ? Curve(plot) != nullptr : Bars(plot) != nullptr),
                               viewstest::StateOf(view), 120000);
        at = QPointF(8.0, c.curve ? Peak(Curve(plot)).y() / 2 : Tallest(Bars(plot)).value / 2);
    }
    ASSERT_NE(plot, nullptr);
    plot->replot();
    QToolTip::hideText();
    quortest::HoverOnPlot(plot, at);
    ASSERT_TRUE(QToolTip::isVisible());
    const QString text = QToolTip::text();
    // A number as the locale writes it: its decimal mark, no grouping.
    const QString mark = QRegularExpression::escape(QString(QLocale().decimalPoint()));
    const QString number = QStringLiteral("-?\\d+(%1\\d+)?(e[-+]\\d+)?").arg(mark);
    const QString pair = QStringLiteral("\\(%1%2%1\\)")
                             .arg(number, QLocale().decimalPoint() == QLatin1Char(',') ? QStringLiteral("; ")
                                                                                       : QStringLiteral(", "));
    const bool bars = c.plot >= 2 && !c.curve;
    const QRegularExpression expected(QStringLiteral("^%1%2$").arg(pair, bars ? QStringLiteral(" -> ") + number
                                                                                : QString()));
    EXPECT_TRUE(expected.match(text).hasMatch()) << text.toStdString();
    QToolTip::hideText();
}

INSTANTIATE_TEST_SUITE_P(
    Plots, PlotReadOutTest,
    ::testing::Values(PlotReadOutCase{"RawSignal", "C", 0, true}, PlotReadOutCase{"GermanRawSignal", "de_DE", 0, true},
                      PlotReadOutCase{"RawRms", "C", 1, true}, PlotReadOutCase{"GermanRawRms", "de_DE", 1, true},
                      PlotReadOutCase{"FftCurve", "C", 2, true}, PlotReadOutCase{"GermanFftCurve", "de_DE", 2, true},
                      PlotReadOutCase{"FftBands", "C", 2, false}, PlotReadOutCase{"GermanFftBands", "de_DE", 2, false},
                      PlotReadOutCase{"PsdCurve", "C", 3, true}, PlotReadOutCase{"GermanPsdCurve", "de_DE", 3, true},
                      PlotReadOutCase{"PsdBands", "C", 3, false}, PlotReadOutCase{"GermanPsdBands", "de_DE", 3, false},
                      PlotReadOutCase{"WeightedBands", "C", 4, false},
                      PlotReadOutCase{"GermanWeightedBands", "de_DE", 4, false}),
    [](const ::testing::TestParamInfo<PlotReadOutCase>& info) { return std::string(info.param.name); });

TEST(SpectrumAxes, DecibelCurveOfThreePoints)
{
    const QVector<QPointF> points = spectrumaxes::Decibels({{0.0, 1.0}, {2.0, 0.01}, {12.0, 0.1}});
    ASSERT_EQ(points.size(), 2);
    EXPECT_DOUBLE_EQ(points[0].x(), 2.0);
    EXPECT_DOUBLE_EQ(points[0].y(), -20.0);
    EXPECT_DOUBLE_EQ(points[1].y(), -10.0);
    const spectrumaxes::Range axis = spectrumaxes::DecibelFrequencyAxis(points);
    EXPECT_DOUBLE_EQ(axis.low, 1.0);
    EXPECT_DOUBLE_EQ(axis.high, 13.0);
    EXPECT_TRUE(spectrumaxes::Decibels({{1.0, 0.0}, {2.0, -1.0}}).isEmpty());
}

// Bands are drawn in linear units: choosing them turns the scaling back to Linear.
TEST_F(SpectrumViewsTest, PsdBandsAreLinear)
{
    Analysis analysis;
    analysis.SelectAndShow(analysis.psd);
    QWidget* view = analysis.psd;
    QComboBox* scaling = nullptr;
    for (QComboBox* list : view->findChildren<QComboBox*>())
        if (list->property("SETTING_PATH").toString() == PSDSpectrumPropertiesWidgets::SCALING_UNIT_KEY)
            scaling = list;
    ASSERT_TRUE(scaling);
    EXPECT_FALSE(scaling->isEnabled());
    Choose(view, PSDSpectrumPropertiesWidgets::GRAPH_STYLE_KEY, 1);
    EXPECT_TRUE(scaling->isEnabled());
    Choose(view, PSDSpectrumPropertiesWidgets::SCALING_UNIT_KEY, 1);
    Choose(view, PSDSpectrumPropertiesWidgets::GRAPH_STYLE_KEY, 0);
    EXPECT_FALSE(scaling->isEnabled());
    EXPECT_EQ(scaling->currentText(), QStringLiteral("Linear"));
    Calculate(view);
    QwtPlot* plot = Plot(view, 3);
    QwtPlotHistogram* bars = Bars(plot);
    ASSERT_TRUE(bars);
    EXPECT_EQ(bars->dataSize(), 38u);
    const QwtIntervalSample tallest = Tallest(bars);
    EXPECT_LE(tallest.interval.minValue(), 16.0);
    EXPECT_GT(tallest.interval.maxValue(), 16.0);
    EXPECT_EQ(plot->axisTitle(QwtPlot::yLeft).text(), QStringLiteral("Band mean square (m²/s⁴)"));
    quortest::GrabEvidence(view, QStringLiteral("psd-view-bands"));
}

// The sine fixture's tones of amplitude 1 (mean square 0.5), read in m/s² or in g (each g
// 9.81 m/s²: the readers give the samples in m/s², as the raw view says): each bar of the PSD
// view holds its band's mean square, the tone's band nearly all of it, and the axis says so in
// m²/s⁴ with no "per Hz". The band of 8 Hz is 1.8 Hz wide: a reader taking the bars for a
// density would overstate it 1.8 times. The title stands whole in a window of 1024 x 700, and
// the read-out over the tallest bar shows its value as the user's locale writes numbers.
struct BandMeanSquareCase
{
    const char* name;
    const char* locale;
    bool gravity; // the fixture's delimited file read as g, else its DataLOG file in m/s²
};

void PrintTo(const BandMeanSquareCase& c, std::ostream* os) { *os << c.name; }

class PsdBandMeanSquareTest : public SpectrumViewsTest, public ::testing::WithParamInterface<BandMeanSquareCase>
{
protected:
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_P(PsdBandMeanSquareTest, EachAxisTallestBarIsTheTonesMeanSquareOnAnAxisSayingSo)
{
    const BandMeanSquareCase& c = GetParam();
    QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
    AcquisitionDataSPtr recording = SineRecording();
    double scale = 1.0;
    if (c.gravity) {
        dorvan::quor::tremdex::CSVDataFile reader(sinefixture::ThreeColumns());
        ASSERT_EQ(reader.ReadFile(false, 0, sinefixture::RATE, dorvan::kel::utils::UnitValue::GRAVITY),
                  dorvan::quor::tremdex::CSVDataFile::OPENING_SUCCESS);
        recording = reader.GetData();
        scale = 9.81;
    }
    Analysis analysis(recording);
    analysis.host.Manager().window()->resize(1024, 700);
    analysis.SelectAndShow(analysis.psd);
    // What the raw view says of the samples, whatever the unit they were read in.
    EXPECT_EQ(analysis.raw->GetPage(1)->GetSignalPlot()->axisTitle(QwtPlot::yLeft).text().toStdString(),
              "Accelerometer (m/s²)");
    const double meanSquare = 0.5 * scale * scale;
    for (int direction = 1; direction <= 3; ++direction) {
        rawviewtest::ShowDirection(analysis.psd, direction);
        QwtPlot* plot = Plot(analysis.psd, direction);
        QUOR_ASSERT_EVENTUALLY(!analysis.psd->IsComputing() && analysis.psd->IsCurrent() && Bars(plot) != nullptr,
                               viewstest::StateOf(analysis.psd), 120000);
        const QwtIntervalSample tallest = Tallest(Bars(plot));
        EXPECT_LE(tallest.interval.minValue(), sinefixture::FREQUENCY[direction]) << direction;
        EXPECT_GT(tallest.interval.maxValue(), sinefixture::FREQUENCY[direction]) << direction;
        // Within 0.01 %: the window's leakage out of the band and the DataLOG file's steps of
        // 1e-4 m/s² stay well below it.
        EXPECT_NEAR(tallest.value, meanSquare, meanSquare * 1e-4) << "direction " << direction;
        const QString title = plot->axisTitle(QwtPlot::yLeft).text();
        EXPECT_EQ(title.toStdString(), "Band mean square (m²/s⁴)");
        EXPECT_FALSE(title.contains(QStringLiteral("Hz"))) << title.toStdString();
        // They stand on the bands' centre frequencies, and the axis gives their unit as the FFT
        // view's does: it once read "1/3 Octave Band" alone.
        EXPECT_EQ(plot->axisTitle(QwtPlot::xBottom).text().toStdString(), "1/3 Octave Band  Frequency (Hz)");
        plot->replot();
        QCoreApplication::processEvents();
        EXPECT_TRUE(quortest::UnreadableAxes(plot).isEmpty()) << quortest::UnreadableAxes(plot).join('\n').toStdString();

        QToolTip::hideText();
        quortest::HoverOnPlot(plot, QPointF(sinefixture::FREQUENCY[direction], tallest.value / 2));
        ASSERT_TRUE(QToolTip::isVisible()) << direction;
        const QString text = QToolTip::text();
        const int arrow = text.indexOf(QStringLiteral(" -> "));
        ASSERT_GE(arrow, 0) << text.toStdString();
        bool read = false;
        const double shown = QLocale().toDouble(text.mid(arrow + 4), &read);
        EXPECT_TRUE(read) << text.toStdString();
        EXPECT_NEAR(shown, tallest.value, tallest.value * 1e-5) << text.toStdString();
        QToolTip::hideText();
    }
    rawviewtest::ShowDirection(analysis.psd, 1);
    QCoreApplication::processEvents();
    quortest::GrabEvidence(analysis.host.Manager().window(), QStringLiteral("psd-bands-mean-square-%1").arg(QLatin1String(c.name)));
}

INSTANTIATE_TEST_SUITE_P(Recordings, PsdBandMeanSquareTest,
                         ::testing::Values(BandMeanSquareCase{"MetresPerSecondSquared", "C", false},
                                           BandMeanSquareCase{"GermanMetresPerSecondSquared", "de_DE", false},
                                           BandMeanSquareCase{"Gravity", "C", true}),
                         [](const ::testing::TestParamInfo<BandMeanSquareCase>& info) { return std::string(info.param.name); });

// The curve is the density itself: its values times the width of a frequency step add up to
// the tone's mean square (0.5 m²/s⁴), and its axis says so per Hz, in decibels re 1 m²/s⁴/Hz
// on the dB scale.
TEST_F(SpectrumViewsTest, PsdCurveIsADensityPerHz)
{
    Analysis analysis;
    analysis.host.Manager().window()->resize(1024, 700);
    analysis.SelectAndShow(analysis.psd);
    QWidget* view = analysis.psd;
    Choose(view, PSDSpectrumPropertiesWidgets::GRAPH_STYLE_KEY, 1);
    Calculate(view);
    for (int direction = 1; direction <= 3; ++direction) {
        QwtPlot* plot = Plot(view, direction);
        const QwtPlotCurve* curve = Curve(plot);
        ASSERT_TRUE(curve);
        ASSERT_GT(curve->dataSize(), 2u);
        const double step = curve->sample(1).x() - curve->sample(0).x();
        double sum = 0.0;
        for (size_t i = 0; i < curve->dataSize(); ++i)
            sum += curve->sample(i).y() * step;
        EXPECT_NEAR(sum, 0.5, 0.5 * 1e-4) << "direction " << direction;
        EXPECT_EQ(plot->axisTitle(QwtPlot::yLeft).text().toStdString(), "Accelerometer PSD (m²/s⁴/Hz)");
    }
    quortest::GrabEvidence(analysis.host.Manager().window(), QStringLiteral("psd-curve-density"));
    Choose(view, PSDSpectrumPropertiesWidgets::SCALING_UNIT_KEY, 1);
    Calculate(view);
    QwtPlot* plot = Plot(view, 1);
    ASSERT_TRUE(Curve(plot));
    EXPECT_EQ(plot->axisTitle(QwtPlot::yLeft).text().toStdString(), "Accelerometer PSD (dB re 1 m²/s⁴/Hz)");
    plot->replot();
    QCoreApplication::processEvents();
    EXPECT_TRUE(quortest::UnreadableAxes(plot).isEmpty()) << quortest::UnreadableAxes(plot).join('\n').toStdString();
    quortest::GrabEvidence(analysis.host.Manager().window(), QStringLiteral("psd-curve-decibels"));
}

// R refits the axes to the spectrum drawn last, after wheel zooming; every redraw leaves one
// such key on the canvas.
TEST_F(SpectrumViewsTest, PsdResetZoomKey)
{
    Analysis analysis;
    analysis.SelectAndShow(analysis.psd);
    QWidget* view = analysis.psd;
    Choose(view, PSDSpectrumPropertiesWidgets::GRAPH_STYLE_KEY, 1);
    Calculate(view);
    Calculate(view);
    QwtPlot* plot = Plot(view, 1);
    int resetKeys = 0;
    for (QAction* action : plot->canvas()->actions())
        resetKeys += action->shortcut() == QKeySequence(Qt::Key_R) ? 1 : 0;
    EXPECT_EQ(resetKeys, 1);

    const QVector<QPointF> spectrum = analysis.file->GetPSDData()->GetSpectrum(1, 0, 0, 0, false);
    ASSERT_FALSE(spectrum.isEmpty());
    plot->replot();
    quortest::WheelOnPlot(plot, QPointF(100.0, 0.0), true, Qt::ControlModifier);
    const double zoomedHigh = AxisHigh(plot, QwtPlot::xBottom);
    const spectrumaxes::Range fitted = spectrumaxes::Widened(spectrumaxes::XRange(spectrum));
    EXPECT_LT(zoomedHigh, fitted.high);

    plot->canvas()->setFocus();
    QTest::keyClick(plot->canvas(), Qt::Key_R);
    EXPECT_DOUBLE_EQ(AxisLow(plot, QwtPlot::xBottom), fitted.low);
    EXPECT_DOUBLE_EQ(AxisHigh(plot, QwtPlot::xBottom), fitted.high);
    const spectrumaxes::Range values = spectrumaxes::Widened(spectrumaxes::YRange(spectrum));
    EXPECT_DOUBLE_EQ(AxisLow(plot, QwtPlot::yLeft), values.low > 0.0 ? values.low : 0.0);
    EXPECT_DOUBLE_EQ(AxisHigh(plot, QwtPlot::yLeft), values.high);
}

// Bands drawn after a curve are back on their logarithmic frequency axis, fitted to them: the
// linear curve's axis reaches below 0 Hz and the dB curve's starts at 1 Hz.
class PsdBandsAfterACurveTest : public SpectrumViewsTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(PsdBandsAfterACurveTest, BandsAreOnTheirLogarithmicAxis)
{
    Analysis analysis;
    analysis.SelectAndShow(analysis.psd);
    QWidget* view = analysis.psd;
    Choose(view, PSDSpectrumPropertiesWidgets::GRAPH_STYLE_KEY, 1);
    Choose(view, PSDSpectrumPropertiesWidgets::SCALING_UNIT_KEY, GetParam());
    Calculate(view);
    Choose(view, PSDSpectrumPropertiesWidgets::GRAPH_STYLE_KEY, 0);
    Calculate(view);
    QwtPlot* plot = Plot(view, 1);
    const QwtPlotHistogram* bars = Bars(plot);
    ASSERT_TRUE(bars);
    EXPECT_TRUE(dynamic_cast<const QwtLogScaleEngine*>(plot->axisScaleEngine(QwtPlot::xBottom)));
    EXPECT_GT(AxisLow(plot, QwtPlot::xBottom), 0.0);
    EXPECT_LE(AxisLow(plot, QwtPlot::xBottom), bars->sample(0).interval.minValue());
    EXPECT_GE(AxisHigh(plot, QwtPlot::xBottom), bars->sample(bars->dataSize() - 1).interval.maxValue());

    // Drawn again for another window, the bands keep the axis as the user zoomed it.
    plot->setAxisScale(QwtPlot::xBottom, 2.0, 20.0);
    Choose(view, PSDSpectrumPropertiesWidgets::FILTER_WINDOW_KEY, 1);
    Calculate(view);
    EXPECT_EQ(AxisLow(plot, QwtPlot::xBottom), 2.0);
    EXPECT_EQ(AxisHigh(plot, QwtPlot::xBottom), 20.0);
}

INSTANTIATE_TEST_SUITE_P(Scaling, PsdBandsAfterACurveTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 0 ? "Linear" : "Decibels");
                         });

// R on the bands fits their frequencies without reaching under 0.01 Hz, where the logarithmic
// axis would span a hundred decades.
TEST_F(SpectrumViewsTest, PsdResetZoomKeepsTheBandsInView)
{
    Analysis analysis;
    analysis.SelectAndShow(analysis.psd);
    Calculate(analysis.psd);
    QwtPlot* plot = Plot(analysis.psd, 1);
    const QwtPlotHistogram* bars = Bars(plot);
    ASSERT_TRUE(bars);
    // The bands drawn: those of the recording's frequencies.
    const QVector<QPointF> spectrum =
        analysis.file->GetPSDData()->GetSpectrum(1, 0, 0, 0, false).mid(0, int(bars->dataSize()));
    const spectrumaxes::Range fitted = spectrumaxes::Widened(spectrumaxes::XRange(spectrum));
    ASSERT_LT(fitted.low, 0.01);
    plot->canvas()->setFocus();
    QTest::keyClick(plot->canvas(), Qt::Key_R);
    EXPECT_DOUBLE_EQ(AxisLow(plot, QwtPlot::xBottom), 0.01);
    EXPECT_DOUBLE_EQ(AxisHigh(plot, QwtPlot::xBottom), fitted.high);
    EXPECT_LT(AxisLow(plot, QwtPlot::xBottom), bars->sample(0).interval.maxValue());
}

// A recording without vibration has no positive PSD: its dB curve has no point, so the plot
// shows no curve and keeps its axes as they were.
TEST_F(SpectrumViewsTest, PsdDecibelCurveWithoutAPositiveValueLeavesTheAxes)
{
    viewstest::ControllerStandIn host;
    const FileAnalysisDataSPtr file = FileOf(rawviewtest::Recording(1000, 20000, [](int, int) { return 0.0; }));
    auto* raw = host.Open(new RawDataView(QStringLiteral("Raw Data View"), file, nullptr));
    auto* psd = host.Open(new PSDDataView(QStringLiteral("PSD Data View"), file, nullptr));
    host.NewFileOpened(file);
    ASSERT_TRUE(raw->GetRawViewData(1));
    host.Show(psd);
    Choose(psd, PSDSpectrumPropertiesWidgets::GRAPH_STYLE_KEY, 1);
    Choose(psd, PSDSpectrumPropertiesWidgets::SCALING_UNIT_KEY, 1);
    QwtPlot* plot = Plot(psd, 1);
    plot->setAxisScale(QwtPlot::xBottom, 2.0, 20.0);
    plot->setAxisScale(QwtPlot::yLeft, -5.0, 5.0);
    plot->replot();
    Calculate(psd);
    ASSERT_FALSE(file->GetPSDData()->GetSpectrum(1, 0, 0, 0, true).isEmpty());
    EXPECT_FALSE(Curve(plot));
    EXPECT_EQ(AxisLow(plot, QwtPlot::xBottom), 2.0);
    EXPECT_EQ(AxisHigh(plot, QwtPlot::xBottom), 20.0);
    EXPECT_EQ(AxisLow(plot, QwtPlot::yLeft), -5.0);
    EXPECT_EQ(AxisHigh(plot, QwtPlot::yLeft), 5.0);
}

// The same wheel gesture does the same on every spectrum plot, as on the raw page: Control
// zooms the frequency, Shift the amplitude. Zoomed out as far as it goes, a logarithmic
// frequency axis stops at 0.01 Hz (a linear one at 0 Hz) and at the highest frequency drawn,
// and zooming in shrinks it again by 0.8 a notch, in decades on a logarithmic axis.
struct WheelCase
{
    const char* name;
    bool psd;
    int style;       // 0 bands, 1 curve
    int scaling;     // PSD only: 0 linear, 1 dB
    bool logarithmic; // the frequency axis
};

void PrintTo(const WheelCase& c, std::ostream* os) { *os << c.name; }

class SpectrumWheelTest : public SpectrumViewsTest, public ::testing::WithParamInterface<WheelCase>
{
};

TEST_P(SpectrumWheelTest, ControlZoomsTheFrequencyWithinItsRangeAndShiftTheAmplitude)
{
    const WheelCase& c = GetParam();
    Analysis analysis;
    QWidget* view = c.psd ? static_cast<QWidget*>(analysis.psd) : static_cast<QWidget*>(analysis.fft);
    analysis.SelectAndShow(view);
    Choose(view, c.psd ? PSDSpectrumPropertiesWidgets::GRAPH_STYLE_KEY : FFTSpectrumPropertiesWidgets::GRAPH_STYLE_KEY,
           c.style);
    if (c.psd)
        Choose(view, PSDSpectrumPropertiesWidgets::SCALING_UNIT_KEY, c.scaling);
    Calculate(view);
    QwtPlot* plot = Plot(view, 1);
    plot->replot();
    ASSERT_TRUE(c.style == 0 ? Bars(plot) != nullptr : Curve(plot) != nullptr);
    ASSERT_EQ(dynamic_cast<const QwtLogScaleEngine*>(plot->axisScaleEngine(QwtPlot::xBottom)) != nullptr,
              c.logarithmic);
    double highest = 0.0;
    if (c.style == 0)
        highest = Bars(plot)->sample(Bars(plot)->dataSize() - 1).interval.maxValue();
    else
        for (size_t i = 0; i < Curve(plot)->dataSize(); ++i)
            highest = std::max(highest, Curve(plot)->sample(i).x());
    const double floor = c.logarithmic ? 0.01 : 0.0;
    auto span = [&] {
        const double low = AxisLow(plot, QwtPlot::xBottom);
        const double high = AxisHigh(plot, QwtPlot::xBottom);
        return c.logarithmic ? std::log10(high / low) : high - low;
    };
    // Where the wheel turns: the middle of the canvas.
    const QPoint middle(plot->canvas()->width() / 2, plot->canvas()->height() / 2);
    auto at = [&] { return quortest::PlotValue(plot, middle); };

    const double amplitudeLow = AxisLow(plot, QwtPlot::yLeft);
    const double amplitudeHigh = AxisHigh(plot, QwtPlot::yLeft);
    for (int notch = 0; notch < 40; ++notch) {
        quortest::WheelOnPlot(plot, at(), false, Qt::ControlModifier);
        ASSERT_GE(AxisLow(plot, QwtPlot::xBottom), floor) << notch;
        ASSERT_LE(AxisHigh(plot, QwtPlot::xBottom), highest) << notch;
    }
    EXPECT_EQ(AxisLow(plot, QwtPlot::xBottom), floor);
    EXPECT_EQ(AxisHigh(plot, QwtPlot::xBottom), highest);
    EXPECT_EQ(AxisLow(plot, QwtPlot::yLeft), amplitudeLow);
    EXPECT_EQ(AxisHigh(plot, QwtPlot::yLeft), amplitudeHigh);

    // In towards the sine of X, at 8 Hz.
    const double widest = span();
    for (int notch = 0; notch < 10; ++notch)
        quortest::WheelOnPlot(plot, QPointF(8.0, at().y()), true, Qt::ControlModifier);
    EXPECT_LT(AxisLow(plot, QwtPlot::xBottom), 8.0);
    EXPECT_GT(AxisHigh(plot, QwtPlot::xBottom), 8.0);
    EXPECT_NEAR(span(), widest * std::pow(0.8, 10), widest * 1e-9);
    EXPECT_GE(AxisLow(plot, QwtPlot::xBottom), floor);
    quortest::GrabEvidence(view, QStringLiteral("spectrum-wheel-%1").arg(QString::fromLatin1(c.name)));

    const double frequencyLow = AxisLow(plot, QwtPlot::xBottom);
    quortest::WheelOnPlot(plot, at(), true, Qt::ShiftModifier);
    EXPECT_EQ(AxisLow(plot, QwtPlot::xBottom), frequencyLow);
    EXPECT_NEAR(AxisHigh(plot, QwtPlot::yLeft) - AxisLow(plot, QwtPlot::yLeft), (amplitudeHigh - amplitudeLow) * 0.8,
                (amplitudeHigh - amplitudeLow) * 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Plots, SpectrumWheelTest,
                         ::testing::Values(WheelCase{"FftBands", false, 0, 0, true},
                                           WheelCase{"FftCurve", false, 1, 0, true},
                                           WheelCase{"PsdBands", true, 0, 0, true},
                                           WheelCase{"PsdLinearCurve", true, 1, 0, false},
                                           WheelCase{"PsdDecibelCurve", true, 1, 1, true}),
                         [](const ::testing::TestParamInfo<WheelCase>& info) { return std::string(info.param.name); });

// Whether the plot's canvas, as it is painted now, shows nothing but its white background
// (the frame aside).
bool BlankCanvas(QwtPlot* plot)
{
    const QImage canvas = plot->canvas()->grab().toImage();
    for (int y = 4; y < canvas.height() - 4; ++y)
        for (int x = 4; x < canvas.width() - 4; ++x)
            if (canvas.pixelColor(x, y) != QColor(Qt::white))
                return false;
    return true;
}

// The line of the PSD view that says why its plots are empty; null when there is none.
QLabel* Notice(QWidget* view)
{
    for (QLabel* label : view->findChildren<QLabel*>())
        if (label->text().startsWith(QStringLiteral("No PSD")))
            return label;
    return nullptr;
}

// No spectrum for the parameters now set (a Welch segment longer than the selected samples):
// the curve computed with the former parameters goes, rather than stand for the new ones, the
// axes are titled for the new scale, and a line in the view (not a box at every redraw) says
// why; a segment that fits brings the curve back and the line goes.
TEST_F(SpectrumViewsTest, PsdWithoutASpectrumForTheParametersShowsNoFormerCurveAndSaysWhy)
{
    Analysis analysis;
    analysis.Select(10.0, 11.5); // about 1500 samples
    analysis.Show(analysis.psd);
    QWidget* view = analysis.psd;
    int boxes = 0;
    quortest::ModalAnswerer answerer([&boxes](QWidget* modal) {
        ++boxes;
        modal->close();
    });
    Choose(view, PSDSpectrumPropertiesWidgets::GRAPH_STYLE_KEY, 1);
    Calculate(view);
    QwtPlot* plot = Plot(view, 1);
    ASSERT_TRUE(Curve(plot));
    EXPECT_EQ(Notice(view), nullptr);
    Choose(view, PSDSpectrumPropertiesWidgets::PSD_METHOD_KEY, 1);
    Choose(view, PSDSpectrumPropertiesWidgets::SCALING_UNIT_KEY, 1);
    TypeSegmentLength(view, QStringLiteral("4096"));
    Calculate(view);
    Calculate(view);
    ASSERT_TRUE(analysis.file->GetPSDData()->GetSpectrum(1, 4096, 2048, 8, false).isEmpty());
    EXPECT_FALSE(Curve(plot));
    EXPECT_TRUE(BlankCanvas(plot));
    EXPECT_EQ(plot->axisTitle(QwtPlot::xBottom).text(), QStringLiteral("Frequency (Hz) - Log X / dB Y"));
    EXPECT_EQ(plot->axisTitle(QwtPlot::yLeft).text(), QStringLiteral("Accelerometer PSD (dB re 1 m²/s⁴/Hz)"));
    const int selected = analysis.raw->GetRawViewData(1)->GetSelectedSampleCount();
    ASSERT_GT(selected, 1024);
    ASSERT_LT(selected, 4096);
    QLabel* notice = Notice(view);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), QStringLiteral("No PSD to show: the Welch segment of 4096 samples is longer than the %1 "
                                             "selected samples. Choose a shorter segment length or select more data.")
                                  .arg(selected));
    quortest::GrabEvidence(view, QStringLiteral("psd-view-segment-too-long"));

    TypeSegmentLength(view, QStringLiteral("1024"));
    Calculate(view);
    EXPECT_TRUE(Curve(plot));
    EXPECT_FALSE(notice->isVisible());
    QTest::qWait(50);
    EXPECT_EQ(boxes, 0);
}

// A band limit whose low cut-off is at or above the high one passes nothing: the FFT view once
// drew a flat zero line without a word. Calculate draws nothing, the view says why, and the
// band limit is handed to the file as typed (the weighted analyses read the FFT view's, and say
// that it passes nothing); ordered again, the plots come back and the line goes.
class CutoffOrderTest : public SpectrumViewsTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(CutoffOrderTest, ALowCutoffAtOrAboveTheHighOneIsSaidNotDrawn)
{
    const bool fftView = QString::fromLatin1(GetParam()) == QStringLiteral("fft");
    Analysis analysis;
    QWidget* view = fftView ? static_cast<QWidget*>(analysis.fft) : analysis.psd;
    analysis.SelectAndShow(view);
    const auto spin = [view](const QString& key) {
        for (TypedNumberBox* box : view->findChildren<TypedNumberBox*>())
            if (box->property("SETTING_PATH").toString() == key)
                return box;
        return static_cast<TypedNumberBox*>(nullptr);
    };
    const auto type = [](TypedNumberBox* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    };
    const auto notice = [view]() -> QLabel* {
        for (QLabel* label : view->findChildren<QLabel*>())
            if (label->text().contains(QStringLiteral("cut-off")))
                return label;
        return nullptr;
    };
    TypedNumberBox* low = spin(fftView ? FFTSpectrumPropertiesWidgets::LOW_CUTOFF_KEY
                                       : PSDSpectrumPropertiesWidgets::LOW_CUTOFF_KEY);
    TypedNumberBox* high = spin(fftView ? FFTSpectrumPropertiesWidgets::HIGH_CUTOFF_KEY
                                        : PSDSpectrumPropertiesWidgets::HIGH_CUTOFF_KEY);
    ASSERT_TRUE(low && high);
    Calculate(view);
    ASSERT_TRUE(Bars(Plot(view, 1)));
    const auto handedOn = [&analysis, fftView] {
        return fftView ? analysis.file->GetFFTData()->GetButterworthParameters()
                       : analysis.file->GetPSDData()->GetButterworthParameters();
    };
    const ButterworthParameters passed = handedOn();
    ASSERT_LT(passed.lowCutOff, passed.highCutOff);

    type(low, QStringLiteral("60"));
    type(high, QStringLiteral("10"));
    Calculate(view);
    for (int direction = 1; direction <= 3; ++direction)
        EXPECT_FALSE(Bars(Plot(view, direction))) << direction;
    ASSERT_NE(notice(), nullptr);
    EXPECT_TRUE(notice()->isVisible());
    EXPECT_EQ(notice()->text(), QStringLiteral("%1the low cut-off (60.00 Hz) must be below the high cut-off (10.00 Hz): "
                                               "the band between them would pass nothing.")
                                    .arg(fftView ? QStringLiteral("No spectrum to show: ")
                                                 : QStringLiteral("No PSD to show: ")));
    const ButterworthParameters handed = handedOn();
    EXPECT_EQ(handed.lowCutOff, 60.0);
    EXPECT_EQ(handed.highCutOff, 10.0);
    // The empty plots span the last band limit that passed a band (rounded out to decades),
    // their values 0 to 1: not Qwt's logarithmic axis of an empty plot, from 1e-100.
    const double nyquist = analysis.file->GetAcquisitionData()->GetSamplingFrequency() * 0.5;
    for (int direction = 1; direction <= 3; ++direction) {
        QwtPlot* plot = Plot(view, direction);
        EXPECT_LE(AxisLow(plot, QwtPlot::xBottom), passed.lowCutOff) << direction;
        EXPECT_GE(AxisLow(plot, QwtPlot::xBottom), passed.lowCutOff / 10.0) << direction;
        EXPECT_GE(AxisHigh(plot, QwtPlot::xBottom), std::min(passed.highCutOff, nyquist)) << direction;
        EXPECT_LE(AxisHigh(plot, QwtPlot::xBottom), std::min(passed.highCutOff, nyquist) * 10.0) << direction;
        EXPECT_EQ(AxisLow(plot, QwtPlot::yLeft), 0.0) << direction;
        EXPECT_EQ(AxisHigh(plot, QwtPlot::yLeft), 1.0) << direction;
    }
    quortest::GrabEvidence(view, QStringLiteral("%1-view-cutoffs-unordered").arg(QString::fromLatin1(GetParam())));

    type(low, QStringLiteral("1"));
    Calculate(view);
    EXPECT_TRUE(Bars(Plot(view, 1)));
    EXPECT_FALSE(notice() && notice()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Views, CutoffOrderTest, ::testing::Values("fft", "psd"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The band plots of a recording at 1000 samples per second imported after another: their
// frequency axis is the one this recording gets in a fresh start, spanning its bands, the last
// of them the band of 500 Hz, half its rate. It once kept an axis the recording before had left:
// Qwt's autoscale of a logarithmic axis rounded out to 10 kHz, or the user's zoom; and bands
// above half the rate were drawn, holding nothing of the recording.
struct BandAxisCase
{
    const char* name;
    // The recording before, and whether the user zoomed its band plots' frequency axes.
    std::function<AcquisitionDataSPtr()> before;
    bool zoomed;
};

void PrintTo(const BandAxisCase& c, std::ostream* os) { *os << c.name; }

class BandAxisTest : public SpectrumViewsTest, public ::testing::WithParamInterface<BandAxisCase>
{
protected:
    // The frequency axes of the view's band plots, once it has drawn them.
    static QVector<QwtInterval> Axes(QWidget* view)
    {
        QVector<QwtInterval> axes;
        for (int direction = 1; direction <= 3; ++direction) {
            QwtPlot* plot = Plot(view, direction);
            plot->replot();
            axes << plot->axisScaleDiv(QwtPlot::xBottom).interval();
        }
        return axes;
    }

    static void ShowDrawn(Analysis& analysis, BaseView* view)
    {
        analysis.Show(view);
        ASSERT_TRUE(QUOR_EVENTUALLY(!view->IsComputing() && view->IsCurrent() && Bars(Plot(view, 1)) != nullptr,
                                    viewstest::StateOf(view), 120000));
    }
};

TEST_P(BandAxisTest, IsTheOneAFreshStartGivesTheRecording)
{
    const BandAxisCase& c = GetParam();
    const AcquisitionDataSPtr sine = SineRecording();
    QVector<QwtInterval> fresh[2];
    {
        Analysis first(sine);
        ShowDrawn(first, first.fft);
        ShowDrawn(first, first.psd);
        fresh[0] = Axes(first.fft);
        fresh[1] = Axes(first.psd);
    }

    Analysis analysis(c.before());
    BaseView* const views[] = {analysis.fft, analysis.psd};
    for (BaseView* view : views) {
        ShowDrawn(analysis, view);
        if (c.zoomed) {
            for (int direction = 1; direction <= 3; ++direction) {
                rawviewtest::ShowDirection(view, direction);
                QwtPlot* plot = Plot(view, direction);
                plot->replot();
                quortest::WheelOnPlot(plot, QPointF(10.0, 0.0), true, Qt::ControlModifier);
                ASSERT_LT(AxisHigh(plot, QwtPlot::xBottom), 0.9 * fresh[0][direction - 1].maxValue()) << direction;
            }
            rawviewtest::ShowDirection(view, 1);
        }
    }

    analysis.host.NewFileOpened(FileOf(sine));
    for (int v = 0; v < 2; ++v) {
        BaseView* view = views[v];
        ShowDrawn(analysis, view);
        const char* name = v == 0 ? "fft" : "psd";
        EXPECT_EQ(Axes(view), fresh[v]) << name;
        for (int direction = 1; direction <= 3; ++direction) {
            const QwtPlotHistogram* bars = Bars(Plot(view, direction));
            ASSERT_TRUE(bars) << name << " " << direction;
            const QwtIntervalSample last = bars->sample(bars->dataSize() - 1);
            EXPECT_LT(last.interval.minValue(), 500.0) << name << " " << direction;
            EXPECT_GT(last.interval.maxValue(), 500.0) << name << " " << direction;
            EXPECT_EQ(fresh[v][direction - 1], QwtInterval(bars->sample(0).interval.minValue(), last.interval.maxValue()))
                << name << " " << direction;
        }
        quortest::GrabEvidence(view, QStringLiteral("band-axis-%1-after-%2").arg(QLatin1String(name), QLatin1String(c.name)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Before, BandAxisTest,
    ::testing::Values(
        // Long enough to be computed off the window's thread, its bands up to 1.6 kHz.
        BandAxisCase{"FiveThousandSamplesPerSecond",
                     [] {
                         return rawviewtest::Recording(5000, 1 << 20, [](int direction, int i) {
                             return std::sin(2.0 * M_PI * 100.0 * direction * i / 5000.0);
                         });
                     },
                     false},
        BandAxisCase{"ZoomedAtTheSameRate", [] { return SineRecording(); }, true}),
    [](const ::testing::TestParamInfo<BandAxisCase>& info) { return std::string(info.param.name); });

// A plot left empty (the segment is longer than the selection) is titled for the display now
// chosen, and its frequency axis is of that display's kind: logarithmic for the bands and the
// dB curve, from a positive frequency, linear for the linear curve. A spectrum that then fits
// is drawn on it.
struct EmptyAxisCase
{
    const char* name;
    int styleBefore;   // 0 bands, 1 curve
    int scalingBefore; // 0 linear, 1 dB
    int style;
    int scaling;
    bool logarithmic;
    const char* bottomTitle;
};

void PrintTo(const EmptyAxisCase& c, std::ostream* os) { *os << c.name; }

class PsdEmptyPlotAxisTest : public SpectrumViewsTest, public ::testing::WithParamInterface<EmptyAxisCase>
{
};

TEST_P(PsdEmptyPlotAxisTest, TheFrequencyAxisIsWhatItsTitleSays)
{
    const EmptyAxisCase& c = GetParam();
    Analysis analysis;
    analysis.Select(10.0, 11.5); // about 1500 samples
    analysis.Show(analysis.psd);
    QWidget* view = analysis.psd;
    Choose(view, PSDSpectrumPropertiesWidgets::GRAPH_STYLE_KEY, c.styleBefore);
    Choose(view, PSDSpectrumPropertiesWidgets::SCALING_UNIT_KEY, c.scalingBefore);
    Calculate(view);
    QwtPlot* plot = Plot(view, 1);
    ASSERT_TRUE(c.styleBefore == 0 ? Bars(plot) != nullptr : Curve(plot) != nullptr);

    Choose(view, PSDSpectrumPropertiesWidgets::PSD_METHOD_KEY, 1);
    Choose(view, PSDSpectrumPropertiesWidgets::GRAPH_STYLE_KEY, c.style);
    Choose(view, PSDSpectrumPropertiesWidgets::SCALING_UNIT_KEY, c.scaling);
    TypeSegmentLength(view, QStringLiteral("4096"));
    Calculate(view);
    ASSERT_TRUE(Notice(view) && Notice(view)->isVisible());
    plot->replot();
    EXPECT_EQ(plot->axisTitle(QwtPlot::xBottom).text(), QString::fromLatin1(c.bottomTitle));
    const bool logarithmic = dynamic_cast<const QwtLogScaleEngine*>(plot->axisScaleEngine(QwtPlot::xBottom)) != nullptr;
    EXPECT_EQ(logarithmic, c.logarithmic);
    const double low = AxisLow(plot, QwtPlot::xBottom);
    const double high = AxisHigh(plot, QwtPlot::xBottom);
    EXPECT_LT(low, high);
    if (c.logarithmic) {
        EXPECT_GT(low, 0.0);
        // The decades of a spectrum, not the hundreds of a logarithmic axis from below 0 Hz.
        EXPECT_LE(std::log10(high / low), 6.0);
    }
    EXPECT_FALSE(plot->axisScaleDiv(QwtPlot::xBottom).ticks(QwtScaleDiv::MajorTick).isEmpty());
    quortest::GrabEvidence(view, QStringLiteral("psd-view-empty-axis-%1").arg(QString::fromLatin1(c.name)));

    TypeSegmentLength(view, QStringLiteral("1024"));
    Calculate(view);
    ASSERT_TRUE(c.style == 0 ? Bars(plot) != nullptr : Curve(plot) != nullptr);
    EXPECT_EQ(dynamic_cast<const QwtLogScaleEngine*>(plot->axisScaleEngine(QwtPlot::xBottom)) != nullptr,
              c.logarithmic);
    EXPECT_FALSE(BlankCanvas(plot));
}

INSTANTIATE_TEST_SUITE_P(
    Displays, PsdEmptyPlotAxisTest,
    ::testing::Values(EmptyAxisCase{"LinearCurveThenDecibels", 1, 0, 1, 1, true, "Frequency (Hz) - Log X / dB Y"},
                      EmptyAxisCase{"DecibelCurveThenLinear", 1, 1, 1, 0, false, "Frequency (Hz) - Linear"},
                      EmptyAxisCase{"LinearCurveThenBands", 1, 0, 0, 0, true, "1/3 Octave Band  Frequency (Hz)"},
                      EmptyAxisCase{"BandsThenLinearCurve", 0, 0, 1, 0, false, "Frequency (Hz) - Linear"}),
    [](const ::testing::TestParamInfo<EmptyAxisCase>& info) { return std::string(info.param.name); });

// The line that says why the plots are empty goes when the view has no PSD to compute at all
// (the recording was taken away), as it goes when a spectrum is drawn.
TEST_F(SpectrumViewsTest, PsdNoticeGoesWithTheRecording)
{
    Analysis analysis;
    analysis.Select(10.0, 11.5);
    analysis.Show(analysis.psd);
    QWidget* view = analysis.psd;
    Choose(view, PSDSpectrumPropertiesWidgets::PSD_METHOD_KEY, 1);
    TypeSegmentLength(view, QStringLiteral("4096"));
    Calculate(view);
    QLabel* notice = Notice(view);
    ASSERT_TRUE(notice && notice->isVisible());

    analysis.psd->OnNewFileOpened(FileAnalysisDataSPtr());
    QCoreApplication::processEvents();
    EXPECT_FALSE(notice->isVisible());
    for (int direction = 1; direction <= 3; ++direction)
        EXPECT_TRUE(BlankCanvas(Plot(view, direction))) << direction;
}

// A second recording without an X axis: neither spectrum view goes on showing the first
// recording's X spectrum.
TEST_F(SpectrumViewsTest, ARecordingWithoutAnAxisShowsNoFormerSpectrumOfIt)
{
    Analysis analysis;
    analysis.SelectAndShow(analysis.psd);
    analysis.Show(analysis.fft);
    ASSERT_TRUE(Bars(Plot(analysis.fft, 1)));
    ASSERT_TRUE(Bars(Plot(analysis.psd, 1)));
    ASSERT_FALSE(BlankCanvas(Plot(analysis.fft, 1)));

    auto recording = boost::make_shared<AcquisitionData>();
    recording->SetSamplingFrequency(1000);
    recording->AddAccelerationData(0, QVector<double>(30000, 0.5), AcquisitionData::Z_DIRECTION);
    const FileAnalysisDataSPtr zOnly = FileOf(recording);
    analysis.host.NewFileOpened(zOnly);
    analysis.Show(analysis.psd);
    analysis.Show(analysis.fft);
    for (QWidget* view : {static_cast<QWidget*>(analysis.fft), static_cast<QWidget*>(analysis.psd)}) {
        analysis.Show(view);
        QwtPlot* plot = Plot(view, 1);
        EXPECT_FALSE(Bars(plot)) << view->metaObject()->className();
        EXPECT_TRUE(BlankCanvas(plot)) << view->metaObject()->className();
        EXPECT_TRUE(Bars(Plot(view, 3))) << view->metaObject()->className();
    }
}

// The report's picture of a plot: the asked size (800 wide for 0), then the plot follows its
// view again.
TEST_F(SpectrumViewsTest, PlotPicturesForTheReport)
{
    Analysis analysis;
    analysis.SelectAndShow(analysis.psd);
    EXPECT_EQ(analysis.psd->RenderWidgetToBase64Png(nullptr, 0, 0), QString());
    EXPECT_EQ(analysis.psd->GetDirectionPlot(0), nullptr);
    EXPECT_EQ(analysis.psd->GetDirectionPlot(4), nullptr);
    EXPECT_EQ(analysis.psd->GetDirectionPlot(2), Plot(analysis.psd, 2));
    QwtPlot* plot = analysis.psd->GetDirectionPlot(1);
    ASSERT_EQ(plot, Plot(analysis.psd, 1));
    const QSize minimum = plot->minimumSize();
    const QSize maximum = plot->maximumSize();

    const QString base64 = analysis.psd->RenderWidgetToBase64Png(plot, 0, 300);
    const QImage picture = QImage::fromData(QByteArray::fromBase64(base64.toLatin1()), "PNG");
    EXPECT_EQ(picture.size(), QSize(800, 300));
    EXPECT_GT(quortest::DistinctColours(picture), 2);
    EXPECT_EQ(plot->minimumSize(), minimum);
    EXPECT_EQ(plot->maximumSize(), maximum);
    const QSize before = plot->size();
    analysis.host.Manager().window()->resize(1200, 700);
    QCoreApplication::processEvents();
    EXPECT_NE(plot->size(), before);
}

// A file whose raw data no raw view has made yet: the spectrum views draw nothing.
TEST_F(SpectrumViewsTest, FileWithoutRawDataDrawsNothing)
{
    viewstest::ControllerStandIn host;
    const FileAnalysisDataSPtr file = FileOf(SineRecording());
    auto* fft = host.Open(new FFTDataView(QStringLiteral("FFT"), file, nullptr));
    auto* psd = host.Open(new PSDDataView(QStringLiteral("PSD"), file, nullptr));
    host.NewFileOpened(file);
    host.Show(fft);
    Calculate(fft);
    Calculate(psd);
    for (int direction = 1; direction <= 3; ++direction) {
        EXPECT_FALSE(Bars(Plot(fft, direction)));
        EXPECT_FALSE(Curve(Plot(psd, direction)));
    }
}

TEST(PSDDataViewZoom, FitsBarsAndCurves)
{
    QwtPlot plot;
    PSDDataView::AutoZoomOctaveBands(&plot, {QwtIntervalSample(2.0, 0.9, 1.12)});
    EXPECT_NEAR(AxisLow(&plot, QwtPlot::xBottom), 0.889, 1e-12);
    EXPECT_NEAR(AxisHigh(&plot, QwtPlot::xBottom), 1.131, 1e-12);
    EXPECT_DOUBLE_EQ(AxisLow(&plot, QwtPlot::yLeft), 0.01);
    EXPECT_DOUBLE_EQ(AxisHigh(&plot, QwtPlot::yLeft), 2.3);

    PSDDataView::AutoZoom(&plot, {{10.0, 2.0}, {20.0, -1.0}, {30.0, 4.0}});
    EXPECT_DOUBLE_EQ(AxisLow(&plot, QwtPlot::xBottom), 9.0);
    EXPECT_DOUBLE_EQ(AxisHigh(&plot, QwtPlot::xBottom), 31.0);
    EXPECT_DOUBLE_EQ(AxisLow(&plot, QwtPlot::yLeft), 1.8);
    EXPECT_DOUBLE_EQ(AxisHigh(&plot, QwtPlot::yLeft), 4.2);
}

// ---- A constant in the recording changes no spectrum ----

using viewstest::ReferencePoint;

// tools/mean_free_spectra_reference.py: the spectra of its recording without its mean, by
// "<spectrum> <window>" (the window as the panel names it, spaces as underscores).
const QMap<QString, QVector<ReferencePoint>>& MeanFreeReference()
{
    static const QMap<QString, QVector<ReferencePoint>> spectra =
        viewstest::ReferenceSpectra(QStringLiteral(SISMARA_FIXTURES "/MeanFreeSpectraReference.txt"));
    return spectra;
}

// The reference's recording: 60 s at 1 kHz of uniform noise of 0.5 m/s² RMS (the LCG seeded
// with 59) and an 8 Hz tone of 1 m/s² RMS, the same on every axis, and each axis' constant;
// with a zero drifting from 0 to `drift` over the minute (tools/drifting_zero_reference.py).
AcquisitionDataSPtr NoiseAndTone(const std::array<double, 3>& constants, double drift = 0.0)
{
    QVector<double> base(60000);
    std::uint32_t state = 59;
    for (int i = 0; i < base.size(); ++i) {
        state = 1664525u * state + 1013904223u;
        base[i] = 0.5 * std::sqrt(12.0) * (state / 4294967296.0 - 0.5) + std::sqrt(2.0) * std::sin(2.0 * M_PI * 8.0 * i / 1000.0) +
                  drift * i / base.size();
    }
    return rawviewtest::Recording(1000, base.size(),
                                  [&](int direction, int i) { return base[i] + constants[std::size_t(direction - 1)]; });
}

// The value of the bar whose band holds `frequency`; -1 without one.
double BarAt(const QwtPlotHistogram* bars, double frequency)
{
    for (size_t i = 0; bars && i < bars->dataSize(); ++i)
        if (bars->sample(i).interval.contains(frequency))
            return bars->sample(i).value;
    return -1.0;
}

// The points of a plot's curve.
QVector<QPointF> CurvePoints(QwtPlot* plot)
{
    QVector<QPointF> points;
    if (const QwtPlotCurve* curve = Curve(plot))
        for (size_t i = 0; i < curve->dataSize(); ++i)
            points.append(curve->sample(i));
    return points;
}

// The reference's largest value.
double Largest(const QVector<ReferencePoint>& reference)
{
    double largest = 0.0;
    for (const ReferencePoint& point : reference)
        largest = std::max(largest, point.value);
    return largest;
}

// The bar of each band of the reference within 0.5 % of the reference's largest value.
void ExpectBars(QwtPlot* plot, const QVector<ReferencePoint>& reference, const std::string& what)
{
    ASSERT_FALSE(reference.isEmpty()) << what;
    const QwtPlotHistogram* bars = Bars(plot);
    ASSERT_TRUE(bars) << what;
    const double largest = Largest(reference);
    for (const ReferencePoint& point : reference) {
        // The outermost weighted bands only bound their neighbours' bars: no bar, as if 0.
        const double shown = std::max(0.0, BarAt(bars, point.frequency));
        EXPECT_NEAR(point.value, shown, 0.005 * largest) << what << " at " << point.frequency << " Hz";
    }
}

// Each point of the reference within 0.5 % of the reference's largest value, found by its
// index among the curve's points (the 0 Hz point aside).
void ExpectCurve(const QVector<QPointF>& shown, const QVector<ReferencePoint>& reference, const std::string& what)
{
    ASSERT_FALSE(reference.isEmpty()) << what;
    const double largest = Largest(reference);
    for (const ReferencePoint& point : reference) {
        if (point.frequency == 0.0)
            continue;
        ASSERT_LT(point.index, shown.size()) << what;
        ASSERT_NEAR(point.frequency, shown[point.index].x(), 1e-7 * point.frequency) << what;
        EXPECT_NEAR(point.value, shown[point.index].y(), 0.005 * largest) << what << " at " << point.frequency << " Hz";
    }
}

// Every value of `shown` within 0.5 % of the largest value of `expected`, point for point.
void ExpectSameSpectrum(const QVector<QPointF>& expected, const QVector<QPointF>& shown, const std::string& what)
{
    ASSERT_EQ(expected.size(), shown.size()) << what;
    double largest = 0.0;
    for (const QPointF& point : expected)
        largest = std::max(largest, point.y());
    ASSERT_GT(largest, 0.0) << what;
    int off = 0;
    for (int i = 0; i < expected.size(); ++i)
        if (expected[i].x() > 0.0 && std::abs(expected[i].y() - shown[i].y()) > 0.005 * largest && off++ < 5)
            ADD_FAILURE() << what << " at " << expected[i].x() << " Hz: " << shown[i].y() << " instead of "
                          << expected[i].y() << " (largest " << largest << ")";
    EXPECT_EQ(0, off) << what << ": values off";
}

// Each axis' plot of a spectrum view against the reference; a curve also point for point against
// `without(direction)`, the spectrum of the recording without its constant.
void ExpectPlots(QWidget* view, bool bars, const QVector<ReferencePoint>& reference, const QString& spectrum,
                 const std::function<QVector<QPointF>(int)>& without)
{
    for (int direction = 1; direction <= 3; ++direction) {
        const std::string what = spectrum.toStdString() + " of axis " + std::to_string(direction);
        if (bars) {
            ExpectBars(Plot(view, direction), reference, what);
            continue;
        }
        const QVector<QPointF> shown = CurvePoints(Plot(view, direction));
        ExpectCurve(shown, reference, what);
        ExpectSameSpectrum(without(direction), shown, what + " against no constant");
    }
}

struct ConstantCase
{
    const char* name;
    std::array<double, 3> constants; // m/s² on X, Y, Z
};

void PrintTo(const ConstantCase& c, std::ostream* os) { *os << c.name; }

class ConstantSpectraTest : public SpectrumViewsTest, public ::testing::WithParamInterface<ConstantCase>
{
};

// A constant in the samples is no vibration: gravity on the vertical axis of a DC-coupled
// sensor, or a sensor's zero on every axis, changes no value that the FFT view (bands and
// amplitude curve through each window of its panel), the PSD view (periodogram and Welch
// densities and their bands) and the ISO 2631-1 tab's weighted bars show. Each value is that of
// the recording without its mean (numpy, at the bands and the lowest bins, where a constant
// would show) and that of the same recording without the constant, within 0.5 % of the largest
// value of its spectrum.
TEST_P(ConstantSpectraTest, ChangesNoSpectrumValue)
{
    const ConstantCase& c = GetParam();
    const auto& reference = MeanFreeReference();
    ASSERT_FALSE(reference.isEmpty());
    Analysis analysis(NoiseAndTone(c.constants));
    const FileAnalysisDataSPtr plain = FileOf(NoiseAndTone({0.0, 0.0, 0.0}));
    plain->SetRawData(boost::make_shared<RawData>(plain->GetAcquisitionData()));
    const char* const windows[] = {"Hanning", "Hamming", "Blackman-Harris", "Exact_Blackman", "Blackman", "Flattop"};
    // The pictures show the axis with the largest constant.
    const int shownAxis = int(std::max_element(c.constants.cbegin(), c.constants.cend(),
                                               [](double a, double b) { return std::abs(a) < std::abs(b); }) -
                              c.constants.cbegin()) + 1;

    analysis.Show(analysis.fft);
    for (int style = 0; style < 2; ++style) {
        Choose(analysis.fft, FFTSpectrumPropertiesWidgets::GRAPH_STYLE_KEY, style);
        for (int w = 0; w < 6; ++w) {
            Choose(analysis.fft, FFTSpectrumPropertiesWidgets::FILTER_WINDOW_KEY, w);
            Calculate(analysis.fft);
            const FFTDataSPtr settings = analysis.file->GetFFTData();
            FFTData without;
            without.SetRawData(plain->GetRawData());
            without.SetButterworthParameters(settings->GetButterworthParameters());
            without.SetWindowType(settings->GetWindowType());
            without.SetGraphStyle(settings->GetGraphStyle());
            const QString spectrum = QLatin1String(style == 0 ? "fft_bands " : "fft_narrow ") + windows[w];
            ExpectPlots(analysis.fft, style == 0, reference.value(spectrum), spectrum,
                        [&without](int direction) { return without.GetSpectrum(direction); });
            if (w == 0) {
                rawviewtest::ShowDirection(analysis.fft, shownAxis);
                quortest::GrabEvidence(analysis.fft, QStringLiteral("constant-%1-fft-%2").arg(c.name).arg(style));
            }
        }
    }

    struct Density
    {
        const char* name;
        int method; // index in the panel's list: 0 periodogram, 1 Welch
        int window; // index in the panel's window list
    };
    analysis.Show(analysis.psd);
    for (const Density& density : {Density{"periodogram Hanning", 0, 0}, Density{"periodogram Flattop", 0, 5},
                                   Density{"welch Hanning", 1, 0}}) {
        Choose(analysis.psd, PSDSpectrumPropertiesWidgets::PSD_METHOD_KEY, density.method);
        Choose(analysis.psd, PSDSpectrumPropertiesWidgets::FILTER_WINDOW_KEY, density.window);
        for (int style = 0; style < 2; ++style) {
            Choose(analysis.psd, PSDSpectrumPropertiesWidgets::GRAPH_STYLE_KEY, style);
            Calculate(analysis.psd);
            const PSDDataSPtr settings = analysis.file->GetPSDData();
            PSDData without;
            without.SetRawData(plain->GetRawData());
            without.SetWindowType(settings->GetWindowType());
            without.SetPSDMethod(settings->GetPSDMethod());
            without.SetGraphStyle(settings->GetGraphStyle());
            QString spectrum = QLatin1String(density.name);
            if (style == 0)
                spectrum.replace(' ', QLatin1String("_bands "));
            ExpectPlots(analysis.psd, style == 0, reference.value(spectrum), spectrum,
                        [&without](int direction) { return without.GetSpectrum(direction, 1024, 512, 8, false); });
        }
        rawviewtest::ShowDirection(analysis.psd, shownAxis);
        quortest::GrabEvidence(analysis.psd,
                               QStringLiteral("constant-%1-psd-%2").arg(c.name).arg(density.method * 10 + density.window));
    }

    analysis.Show(analysis.iso);
    QUOR_ASSERT_EVENTUALLY(Bars(Plot(analysis.iso, 3)) && Bars(Plot(analysis.iso, 3))->dataSize() > 0,
                           viewstest::StateOf(analysis.iso), 30000);
    for (int direction = 1; direction <= 3; ++direction)
        ExpectBars(Plot(analysis.iso, direction), reference.value(direction == 3 ? "weighted_Wk -" : "weighted_Wd -"),
                   "weighted bars of axis " + std::to_string(direction));
    rawviewtest::ShowDirection(analysis.iso, shownAxis);
    quortest::GrabEvidence(analysis.iso, QStringLiteral("constant-%1-iso2631-bars").arg(c.name));
}

// A zero that drifts by 2 m/s² over the minute (a DC-coupled sensor warming up), with a
// sensor's zero of -2 m/s² on Y and gravity on Z, changes no value of the PSD view's Welch
// density (the panel's 1024-sample segments, 50 % shared, 8 averages) through Hanning or
// "Flattop", bands or curve: each is numpy's Welch with each segment's own mean taken out,
// and a curve's points those of the recording without the drift, within 0.5 % of the largest
// value of the spectrum.
TEST_F(SpectrumViewsTest, DriftingZeroChangesNoWelchValue)
{
    static const QMap<QString, QVector<ReferencePoint>> reference =
        viewstest::ReferenceSpectra(QStringLiteral(SISMARA_FIXTURES "/DriftingZeroSpectraReference.txt"));
    ASSERT_FALSE(reference.isEmpty());
    Analysis analysis(NoiseAndTone({0.0, -2.0, 9.81}, 2.0));
    const FileAnalysisDataSPtr plain = FileOf(NoiseAndTone({0.0, 0.0, 0.0}));
    plain->SetRawData(boost::make_shared<RawData>(plain->GetAcquisitionData()));

    analysis.Show(analysis.psd);
    Choose(analysis.psd, PSDSpectrumPropertiesWidgets::PSD_METHOD_KEY, 1);
    const std::pair<int, const char*> windows[] = {{0, "Hanning"}, {5, "Flattop"}}; // indexes in the panel's list
    for (const auto& window : windows) {
        Choose(analysis.psd, PSDSpectrumPropertiesWidgets::FILTER_WINDOW_KEY, window.first);
        for (int style = 0; style < 2; ++style) {
            Choose(analysis.psd, PSDSpectrumPropertiesWidgets::GRAPH_STYLE_KEY, style);
            Calculate(analysis.psd);
            const PSDDataSPtr settings = analysis.file->GetPSDData();
            ASSERT_EQ(PSDData::WELCH, settings->GetPSDMethod());
            PSDData without;
            without.SetRawData(plain->GetRawData());
            without.SetWindowType(settings->GetWindowType());
            without.SetPSDMethod(settings->GetPSDMethod());
            without.SetGraphStyle(settings->GetGraphStyle());
            const QString spectrum = QLatin1String(style == 0 ? "welch_8_bands " : "welch_8 ") + window.second;
            ExpectPlots(analysis.psd, style == 0, reference.value(spectrum), spectrum,
                        [&without](int direction) { return without.GetSpectrum(direction, 1024, 512, 8, false); });
            rawviewtest::ShowDirection(analysis.psd, 3);
            quortest::GrabEvidence(analysis.psd,
                                   QStringLiteral("drifting-zero-welch-%1-%2").arg(window.second).arg(style));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Recordings, ConstantSpectraTest,
                         ::testing::Values(ConstantCase{"none", {0.0, 0.0, 0.0}},
                                           ConstantCase{"gravity", {0.0, 0.0, 9.81}},
                                           ConstantCase{"zero", {-2.0, -2.0, -2.0}}),
                         [](const auto& info) { return std::string(info.param.name); });



// The PSD settings chosen in the properties dialog as a user chooses them (Welch, a segment of
// 2048 typed, averaging 16, the overlap slider moved to 75 %, the amplitude spectrum, the Hamming
// window), then OK: they are written, and a PSD view opened afterwards starts with them and
// computes with them (a Welch segment of 2048 samples gives a curve of 1025 points). OK once wrote
// none of them, and the next view started with Periodogram, 1024, 8 and 50 %.
TEST_F(SpectrumViewsTest, APsdViewStartsWithWhatThePropertiesDialogWrote)
{
    {
        SystemPropertiesDialog dialog(nullptr, {});
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto* tabs = dialog.findChild<QTabWidget*>();
        QWidget* tab = nullptr;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QLatin1String("PSD Data View"))
                tab = tabs->widget(i);
        ASSERT_NE(tab, nullptr);
        tabs->setCurrentWidget(tab);
        const auto input = [tab](const QString& label) -> QWidget* {
            for (QLabel* text : tab->findChildren<QLabel*>())
                if (text->text() == label)
                    return text->buddy();
            return nullptr;
        };
        Choose(tab, PSDSpectrumPropertiesWidgets::PSD_METHOD_KEY, 1);
        Choose(tab, PSDSpectrumPropertiesWidgets::GRAPH_STYLE_KEY, 1);
        Choose(tab, PSDSpectrumPropertiesWidgets::FILTER_WINDOW_KEY, 1);
        TypeSegmentLength(tab, QStringLiteral("2048"));
        viewstest::Type(qobject_cast<TypedNumberBox*>(input(QStringLiteral("Averaging"))), QStringLiteral("16"));
        auto* overlap = tab->findChild<QSlider*>();
        ASSERT_NE(overlap, nullptr);
        overlap->setFocus();
        // Five steps of 5 % from 50 %.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(overlap, Qt::Key_Right);
        ASSERT_EQ(overlap->value(), 75);
        quortest::GrabEvidence(&dialog, QStringLiteral("properties-dialog-psd-welch"));
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        ASSERT_EQ(dialog.result(), int(QDialog::Accepted));
    }
    const QString parameters = QStringLiteral("/Properties/PSDSpectrum/PSD Parameters/");
    QSettings settings;
    EXPECT_EQ(settings.value(parameters + "PSDMethod").toInt(), 1);
    EXPECT_EQ(settings.value(parameters + "GraphStyle").toInt(), 1);
    EXPECT_EQ(settings.value(parameters + "FilterWindow").toInt(), 1);
    EXPECT_EQ(settings.value(parameters + "SegmentLength").toInt(), 2048);
    EXPECT_EQ(settings.value(parameters + "Averaging").toInt(), 16);
    EXPECT_EQ(settings.value(parameters + "Overlap").toInt(), 75);

    Analysis analysis;
    analysis.SelectAndShow(analysis.psd);
    QWidget* view = analysis.psd;
    ASSERT_TRUE(QUOR_EVENTUALLY(!analysis.psd->IsComputing() && analysis.psd->IsCurrent(),
                                viewstest::StateOf(analysis.psd), 60000));
    QStringList shown;
    for (QComboBox* list : view->findChildren<QComboBox*>())
        shown << list->currentText();
    for (const char* text : {"Welch", "Amplitude Spectrum", "Hamming", "2048"})
        EXPECT_TRUE(shown.contains(text)) << shown.join('|').toStdString();
    QStringList numbers;
    for (TypedNumberBox* box : view->findChildren<TypedNumberBox*>())
        numbers << box->text();
    EXPECT_TRUE(numbers.contains(QStringLiteral("16"))) << numbers.join('|').toStdString();
    auto* overlap = view->findChild<QSlider*>();
    ASSERT_NE(overlap, nullptr);
    EXPECT_EQ(overlap->value(), 75);
    QStringList labels;
    for (QLabel* label : view->findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("75%"))) << labels.join('|').toStdString();

    const PSDDataSPtr psd = analysis.file->GetPSDData();
    EXPECT_EQ(psd->GetPSDMethod(), PSDData::WELCH);
    EXPECT_EQ(psd->GetGraphStyle(), 1);
    EXPECT_EQ(psd->GetWindowType(), dorvan::quor::tremdex::WindowFilterCalculator::HAMMING);
    EXPECT_EQ(psd->GetSegmentLengthValue(), 2048);
    EXPECT_EQ(psd->GetAveragingValue(), 16);
    EXPECT_EQ(psd->GetOverlapValue(), 75);
    QwtPlotCurve* curve = Curve(Plot(view, 1));
    ASSERT_TRUE(curve);
    EXPECT_EQ(curve->dataSize(), size_t(2048 / 2 + 1));
    quortest::GrabEvidence(view, QStringLiteral("psd-view-from-properties-dialog"));
}

} // namespace
