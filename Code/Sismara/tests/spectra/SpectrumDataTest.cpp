// FFT and PSD data of a file: settings, the spectra computed from the selected samples, and
// the link to the PSD view's properties panel.
#include <Sismara/spectra/FFTData.h>
#include <Sismara/spectra/PSDData.h>

#include <Tremdex/ButterworthFilterCalculator.h>
#include <Tremdex/FFTSpectrumCalculator.h>
#include <Tremdex/WindowFilterCalculator.h>

#include <LogCapture.h>

#include "../views/ReferenceTable.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

using namespace dorvan::quor::sismara;
using dorvan::quor::tremdex::AcquisitionData;
using dorvan::quor::tremdex::AcquisitionDataSPtr;
using dorvan::quor::tremdex::WindowFilterCalculator;
using dorvan::kel::utils::ComputationProgress;
using dorvan::kel::utils::ComputationStopped;

namespace {

// Tones of 1 m/s² peak at 50 Hz on X, at 8 Hz on Z; Y empty.
RawDataSPtr Raw(int count, int fs)
{
    AcquisitionDataSPtr data = boost::make_shared<AcquisitionData>();
    data->SetSamplingFrequency(fs);
    QVector<double> x(count), z(count);
    for (int i = 0; i < count; ++i) {
        x[i] = std::sin(2 * M_PI * 50.0 * i / fs) + 0.5;
        z[i] = std::sin(2 * M_PI * 8.0 * i / fs);
    }
    data->AddAccelerationData(1, x, AcquisitionData::X_DIRECTION);
    data->AddAccelerationData(3, z, AcquisitionData::Z_DIRECTION);
    return boost::make_shared<RawData>(data);
}

TEST(FFTDataTest, NewDataHaveDefaultsAndNoSpectrum)
{
    FFTData data;
    EXPECT_EQ(0, data.GetGraphStyle());
    EXPECT_EQ(WindowFilterCalculator::NO_WINDOW, data.GetWindowType());
    const ButterworthParameters band = data.GetButterworthParameters();
    EXPECT_EQ(2.0, band.order);
    EXPECT_EQ(0.01, band.lowCutOff);
    EXPECT_EQ(500.0, band.highCutOff);
    EXPECT_TRUE(data.GetSpectrum(1).isEmpty());
    EXPECT_TRUE(data.CalculateAmplitudeSpectrum(1).isEmpty());
    EXPECT_TRUE(data.CalculateThirdOctaveBands(1).isEmpty());
}

TEST(FFTDataTest, GraphStyleNames)
{
    EXPECT_EQ("Octave band 1/3", FFTData::GetGraphStyleName(0));
    EXPECT_EQ("Amplitude spectrum", FFTData::GetGraphStyleName(1));
    EXPECT_EQ("Waterfall", FFTData::GetGraphStyleName(2));
    EXPECT_EQ("", FFTData::GetGraphStyleName(3));
    EXPECT_EQ("Waterfall", PSDData::GetGraphStyleName(2));
    EXPECT_EQ("Periodogram", PSDData::GetPSDMethodName(1));
    EXPECT_EQ("Welch", PSDData::GetPSDMethodName(2));
    EXPECT_EQ("", PSDData::GetPSDMethodName(0));
    EXPECT_EQ(QString::fromUtf8("m/s\u00b2"), PSDData().GetUnitText());
}

TEST(FFTDataTest, AmplitudeSpectrumLeavesOutDcAndHalfRate)
{
    FFTData data;
    data.SetRawData(Raw(1000, 1000));
    data.SetGraphStyle(1);
    const QVector<QPointF> points = data.GetSpectrum(1);
    ASSERT_EQ(511, points.size());
    EXPECT_DOUBLE_EQ(0.9765625, points.first().x());
    EXPECT_DOUBLE_EQ(499.0234375, points.last().x());
    EXPECT_DOUBLE_EQ(0.9765625, points[1].x() - points[0].x());
    EXPECT_TRUE(data.GetSpectrum(2).isEmpty()); // an axis without samples
    data.SetGraphStyle(2);
    EXPECT_TRUE(data.GetSpectrum(1).isEmpty());
}

TEST(FFTDataTest, WindowIsAppliedToTheBandLimitedSamples)
{
    RawDataSPtr raw = Raw(1024, 1024);
    FFTData data;
    data.SetRawData(raw);
    data.SetWindowType(WindowFilterCalculator::HANNING);
    const QVector<QPointF> points = data.CalculateAmplitudeSpectrum(1);

    // The samples' mean out (X holds a constant of 0.5), band limit, then window, then transform.
    QVector<double> samples = raw->GetRawViewData(1)->GetSelectedData();
    double sum = 0.0;
    for (const double sample : samples)
        sum += sample;
    for (double& sample : samples)
        sample -= sum / samples.size();
    dorvan::quor::tremdex::ButterworthFilterCalculator filter(2, 0.01, 500.0);
    const QVector<double> windowed = WindowFilterCalculator().Calculate(filter.Calculate(samples, 1024, 0, 0, 0),
                                                                        WindowFilterCalculator::HANNING);
    double resolution = 0;
    QVector<double> frequencies;
    const QVector<double> amplitudes =
        dorvan::quor::tremdex::FFTSpectrumCalculator().CalculateAmplitude(windowed, 1024, resolution, frequencies);
    ASSERT_EQ(511, points.size());
    for (int k = 1; k < 512; ++k)
        EXPECT_NEAR(amplitudes[k], points[k - 1].y(), 1e-12) << k;
    // The 50 Hz tone keeps its RMS through the normalised window.
    EXPECT_NEAR(std::sqrt(0.5), points[49].y(), 0.01);
}

TEST(FFTDataTest, ThirdOctaveBandsFollowTheBandLimit)
{
    FFTData data;
    data.SetRawData(Raw(8192, 1024));
    QVector<QPointF> bands = data.GetSpectrum(3);
    ASSERT_EQ(50, bands.size());
    EXPECT_DOUBLE_EQ(0.02, bands.first().x());
    EXPECT_DOUBLE_EQ(1600.0, bands.last().x());
    EXPECT_NEAR(std::sqrt(0.5), bands[26].y(), 0.01); // 8 Hz
    EXPECT_EQ(0.0, bands[45].y()); // 630 Hz: above the high cut-off

    // A low cut-off of 0 switches the filter off; the bands up to the high cut-off stay.
    data.SetButterworthParameters({2.0, 0.0, 20.0});
    bands = data.CalculateThirdOctaveBands(3);
    EXPECT_NEAR(std::sqrt(0.5), bands[26].y(), 0.01);
    EXPECT_EQ(0.0, bands[31].y()); // 25 Hz
    const QVector<QPointF> amplitude = data.CalculateAmplitudeSpectrum(3);
    EXPECT_NEAR(std::sqrt(0.5), amplitude[63].y(), 1e-9); // unfiltered: exact at its bin
}

struct NarrowBandCase
{
    const char* name;
    int count; // samples at 1000 Hz
    WindowFilterCalculator::FilterWindowType window;
};

void PrintTo(const NarrowBandCase& c, std::ostream* os) { *os << c.name; }

class NarrowBandTone : public ::testing::TestWithParam<NarrowBandCase>
{
};

// A tone of 1 m/s² RMS at a bin of the padded transform (bin 512 of P, near 8 Hz) reads 1 at that
// bin whatever the padding (P/N from 1 to 1.6) and the window, no band limit applied.
TEST_P(NarrowBandTone, AToneAtABinReadsItsRms)
{
    const NarrowBandCase& c = GetParam();
    int padded = 1;
    while (padded < c.count)
        padded *= 2;
    const double fs = 1000.0;
    const double frequency = 512.0 * fs / padded;
    AcquisitionDataSPtr data = boost::make_shared<AcquisitionData>();
    data->SetSamplingFrequency(fs);
    QVector<double> z(c.count);
    for (int i = 0; i < c.count; ++i)
        z[i] = std::sqrt(2.0) * std::sin(2 * M_PI * frequency * i / fs);
    data->AddAccelerationData(3, z, AcquisitionData::Z_DIRECTION);
    FFTData fft;
    fft.SetRawData(boost::make_shared<RawData>(data));
    fft.SetButterworthParameters({0.0, 0.0, 0.0});
    fft.SetWindowType(c.window);
    const QVector<QPointF> points = fft.CalculateAmplitudeSpectrum(3);
    ASSERT_GT(points.size(), 600);
    EXPECT_DOUBLE_EQ(frequency, points[511].x());
    EXPECT_NEAR(1.0, points[511].y(), 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, NarrowBandTone,
    ::testing::Values(NarrowBandCase{"power_of_two", 65536, WindowFilterCalculator::NO_WINDOW},
                      NarrowBandCase{"one_minute", 60000, WindowFilterCalculator::NO_WINDOW},
                      NarrowBandCase{"one_minute_hanning", 60000, WindowFilterCalculator::HANNING},
                      NarrowBandCase{"just_above_a_power_of_two_flattop", 40000, WindowFilterCalculator::FLAT_TOP},
                      NarrowBandCase{"just_above_a_power_of_two", 33000, WindowFilterCalculator::NO_WINDOW}),
    [](const auto& info) { return std::string(info.param.name); });

// The PSD view's panel, as far as the PSD data read it.
class FakePanel : public QObject, public PSDSpectrumPropertiesIF
{
public:
    int GetAveraging() override { return 8; }
    int GetOverlap() override { return 50; }
    int GetScalingUnit() override { return 1; }
    int GetSegmentLength() override { return 1024; }
};

TEST(PSDDataTest, NewDataHaveDefaultsAndNoPanel)
{
    quortest::ScopedLogCapture log;
    PSDData data;
    EXPECT_EQ(0, data.GetGraphStyle());
    EXPECT_EQ(PSDData::PERIODOGRAM, data.GetPSDMethod());
    EXPECT_EQ(500.0, data.GetButterworthParameters().highCutOff);
    EXPECT_EQ(0, data.GetAveragingValue());
    EXPECT_EQ(0, data.GetOverlapValue());
    EXPECT_EQ(0, data.GetScalingUnit());
    EXPECT_EQ(0, data.GetSegmentLengthValue());
    EXPECT_EQ((QStringList{"WARNING: m_propertiesWidget is NULL in GetAveragingValue",
                           "WARNING: m_propertiesWidget is NULL in GetOverlapValue",
                           "WARNING: m_propertiesWidget is NULL in GetScalingUnit",
                           "WARNING: m_propertiesWidget is NULL in GetSegmentLengthValue"}),
              log.Texts(QtDebugMsg));
    EXPECT_TRUE(data.GetSpectrum(1, 1024, 512, 8, false).isEmpty());
}

TEST(PSDDataTest, PanelIsReadWhileItLives)
{
    quortest::ScopedLogCapture log;
    PSDData data;
    auto* panel = new FakePanel;
    data.SetPropertiesWidget(panel);
    EXPECT_EQ(8, data.GetAveragingValue());
    EXPECT_EQ(50, data.GetOverlapValue());
    EXPECT_EQ(1, data.GetScalingUnit());
    EXPECT_EQ(1024, data.GetSegmentLengthValue());
    EXPECT_EQ(QStringList{"PSDData: PropertiesWidget connected successfully"}, log.Texts(QtDebugMsg));

    // The view deletes its panel: the data read it as absent instead of calling into it.
    delete panel;
    log.Clear();
    EXPECT_EQ(0, data.GetAveragingValue());
    EXPECT_EQ(QStringList{"WARNING: m_propertiesWidget is NULL in GetAveragingValue"}, log.Texts(QtDebugMsg));

    FakePanel second;
    PSDData attached(&second);
    EXPECT_EQ(1024, attached.GetSegmentLengthValue());
    log.Clear();
    attached.SetPropertiesWidget(nullptr);
    EXPECT_EQ(QStringList{"PSDData: PropertiesWidget is NULL"}, log.Texts(QtDebugMsg));
    EXPECT_EQ(0, attached.GetSegmentLengthValue());
}

TEST(PSDDataTest, WelchAndPeriodogramOfTheSelection)
{
    RawDataSPtr raw = Raw(4000, 1000);
    raw->AddSelection(QRectF(QPointF(1.0, 0.0), QPointF(3.048, 1.0))); // 2048 samples
    PSDData data;
    data.SetRawData(raw);
    data.SetPSDMethod(PSDData::WELCH);
    data.SetGraphStyle(1);
    const QVector<QPointF> welch = data.GetSpectrum(3, 1024, 512, 8, false);
    ASSERT_EQ(513, welch.size());
    EXPECT_DOUBLE_EQ(0.0, welch.first().x());
    EXPECT_DOUBLE_EQ(500.0, welch.last().x());
    // Three segments averaged: the 8 Hz tone's mean square, 0.5, lies around 8 Hz.
    double area = 0;
    for (const QPointF& p : welch)
        if (p.x() > 4 && p.x() < 12)
            area += p.y() * 0.9765625;
    EXPECT_NEAR(0.5, area, 0.02);

    data.SetPSDMethod(PSDData::PERIODOGRAM);
    data.SetGraphStyle(0);
    const QVector<QPointF> bands = data.GetSpectrum(3, 0, 0, 0, false);
    ASSERT_EQ(43, bands.size());
    EXPECT_DOUBLE_EQ(0.1, bands.first().x());
    EXPECT_DOUBLE_EQ(1600.0, bands.last().x());
    EXPECT_EQ(bands, data.GetPeriodogramBands(3, 0, 0, 0, false));

    // The band limit plays no part in a PSD.
    data.SetButterworthParameters({4.0, 20.0, 100.0});
    EXPECT_EQ(bands, data.GetSpectrum(3, 0, 0, 0, false));

    for (int method : {0, 3}) {
        data.SetPSDMethod(method);
        EXPECT_TRUE(data.GetSpectrum(3, 1024, 512, 8, false).isEmpty()) << method;
        EXPECT_TRUE(data.GetPeriodogramBands(3, 0, 0, 0, false).isEmpty()) << method;
    }
}

// ---- Stopping the spectra of the three axes ----

// Three different axes of `count` samples.
RawDataSPtr ThreeAxes(int count, int fs)
{
    AcquisitionDataSPtr data = boost::make_shared<AcquisitionData>();
    data->SetSamplingFrequency(fs);
    for (int axis = 1; axis <= 3; ++axis) {
        QVector<double> values(count);
        for (int i = 0; i < count; ++i)
            values[i] = std::sin(2 * M_PI * 4.0 * axis * i / fs) + 0.1 * axis * std::cos(0.37 * i * axis);
        data->AddAccelerationData(axis, values, static_cast<AcquisitionData::ChannelDirection>(axis));
    }
    return boost::make_shared<RawData>(data);
}

// The spectra the FFT and PSD views compute, on a progress: the fraction shown rises to the end
// over the three axes, and a cancel within an axis throws at the ask that finds it, with no ask
// after it; an FFT data does not remember the bands of the axis it did not finish, nor of those
// after it.
struct StopSpectraCase
{
    const char* name;
    std::function<QVector<QVector<QPointF>>(const RawDataSPtr&, const ComputationProgress&, FFTData&)> spectra;
};

void PrintTo(const StopSpectraCase& c, std::ostream* os) { *os << c.name; }

class StoppedSpectra : public ::testing::TestWithParam<StopSpectraCase>
{
};

TEST_P(StoppedSpectra, StopAtTheAskThatFindsTheCancelAndKeepNothingOfTheAxis)
{
    const StopSpectraCase& c = GetParam();
    const RawDataSPtr raw = ThreeAxes(20000, 1000);
    FFTData untoldData;
    const QVector<QVector<QPointF>> untold = c.spectra(raw, ComputationProgress(), untoldData);
    ASSERT_EQ(3, untold.size());
    for (const QVector<QPointF>& axis : untold)
        ASSERT_FALSE(axis.isEmpty());

    std::vector<double> fractions;
    FFTData toldData;
    ComputationProgress told;
    told = ComputationProgress([&fractions, &told] { fractions.push_back(told.Fraction()); });
    EXPECT_EQ(untold, c.spectra(raw, told, toldData));
    ASSERT_GE(fractions.size(), 6u);
    EXPECT_TRUE(std::is_sorted(fractions.cbegin(), fractions.cend()));
    EXPECT_EQ(1.0, fractions.back());

    // The ask that first reads at least `least` of the whole, counted from 1.
    const auto firstFrom = [&fractions](double least) {
        return int(std::find_if(fractions.cbegin(), fractions.cend(), [least](double f) { return f >= least; }) -
                   fractions.cbegin()) + 1;
    };
    // Cancelled at the first ask, within the first axis, within the second and within the
    // third; the axis cancelled.
    const std::pair<int, int> stops[] = {{1, 0}, {firstFrom(0.1), 0}, {firstFrom(0.34), 1}, {firstFrom(0.67), 2}};
    for (const auto& [stop, stoppedIn] : stops) {
        int asked = 0;
        FFTData data;
        ComputationProgress progress;
        progress = ComputationProgress([&asked, &progress, stop = stop] {
            if (++asked == stop)
                progress.Cancel();
        });
        EXPECT_THROW(c.spectra(raw, progress, data), ComputationStopped) << "cancelled at ask " << stop;
        EXPECT_EQ(stop, asked) << "cancelled at ask " << stop;
        for (int axis = stoppedIn; axis < 3; ++axis) {
            QVector<QPointF> known;
            EXPECT_FALSE(data.KnownThirdOctaveBands(axis + 1, known)) << "cancelled at ask " << stop << ", axis " << axis;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoppedSpectra,
    ::testing::Values(
        StopSpectraCase{"fft_bands",
                        [](const RawDataSPtr& raw, const ComputationProgress& report, FFTData& fft) {
                            fft.SetRawData(raw);
                            fft.SetWindowType(WindowFilterCalculator::HANNING);
                            return fft.GetSpectra(report);
                        }},
        StopSpectraCase{"periodogram",
                        [](const RawDataSPtr& raw, const ComputationProgress& report, FFTData&) {
                            PSDData psd;
                            psd.SetRawData(raw);
                            psd.SetWindowType(WindowFilterCalculator::HANNING);
                            return psd.GetSpectra(0, 0, 0, false, report);
                        }},
        StopSpectraCase{"welch", [](const RawDataSPtr& raw, const ComputationProgress& report, FFTData&) {
                            PSDData psd;
                            psd.SetRawData(raw);
                            psd.SetPSDMethod(PSDData::WELCH);
                            psd.SetGraphStyle(1);
                            return psd.GetSpectra(1024, 512, 0, false, report);
                        }}),
    [](const ::testing::TestParamInfo<StopSpectraCase>& info) { return std::string(info.param.name); });

// ---- A constant in the samples ----

// Uniform noise of 0.5 m/s² RMS and an 8 Hz tone of 1 m/s² RMS, 20 s at 1 kHz on every axis,
// plus `constant` throughout and `drift` from 10 s on; the stretches 1-8.5 s and 11-19 s
// selected, so that each holds a constant of its own, and the axes' offset set to `offset`.
RawDataSPtr SelectedWithConstants(double constant, double drift, double offset)
{
    AcquisitionDataSPtr data = boost::make_shared<AcquisitionData>();
    const int fs = 1000;
    data->SetSamplingFrequency(fs);
    for (int axis = 1; axis <= 3; ++axis) {
        QVector<double> values(20 * fs);
        std::uint32_t state = std::uint32_t(axis);
        for (int i = 0; i < values.size(); ++i) {
            state = 1664525u * state + 1013904223u;
            values[i] = 0.5 * std::sqrt(12.0) * (state / 4294967296.0 - 0.5) +
                        std::sqrt(2.0) * std::sin(2 * M_PI * 8.0 * i / fs) + constant + (i >= 10 * fs ? drift : 0.0);
        }
        data->AddAccelerationData(axis, values, static_cast<AcquisitionData::ChannelDirection>(axis));
    }
    RawDataSPtr raw = boost::make_shared<RawData>(data);
    raw->AddSelection(QRectF(QPointF(1.0, 0.0), QPointF(8.5, 1.0)));
    raw->AddSelection(QRectF(QPointF(11.0, 0.0), QPointF(19.0, 1.0)));
    for (int axis = 1; axis <= 3; ++axis)
        raw->GetRawViewData(axis)->SetOffset(offset);
    return raw;
}

struct ConstantSpectrumCase
{
    const char* name;
    std::function<QVector<QPointF>(const RawDataSPtr&, int)> spectrum;
};

void PrintTo(const ConstantSpectrumCase& c, std::ostream* os) { *os << c.name; }

class ConstantSpectrumTest : public ::testing::TestWithParam<ConstantSpectrumCase>
{
};

// A constant is no vibration: each selected stretch's mean comes out before the band limit,
// the window and the transform, so that gravity, a zero that drifts between the stretches and
// the axis' offset change no value of any spectrum (its 0 Hz point aside) by more than
// rounding does.
TEST_P(ConstantSpectrumTest, IsThatOfTheSamplesWithoutIt)
{
    const ConstantSpectrumCase& c = GetParam();
    const RawDataSPtr plain = SelectedWithConstants(0.0, 0.0, 0.0);
    const RawDataSPtr shifted = SelectedWithConstants(9.81, -2.0, 0.75);
    for (int axis = 1; axis <= 3; ++axis) {
        const QVector<QPointF> expected = c.spectrum(plain, axis);
        const QVector<QPointF> actual = c.spectrum(shifted, axis);
        ASSERT_EQ(expected.size(), actual.size()) << axis;
        ASSERT_FALSE(expected.isEmpty()) << axis;
        double largest = 0.0;
        for (const QPointF& point : expected)
            largest = std::max(largest, point.y());
        int off = 0;
        for (int i = 0; i < expected.size(); ++i)
            if (expected[i].x() > 0.0 && !(std::abs(expected[i].y() - actual[i].y()) <= 1e-9 * largest) && off++ < 5)
                ADD_FAILURE() << "axis " << axis << " at " << expected[i].x() << " Hz: " << actual[i].y()
                              << " instead of " << expected[i].y() << " (largest " << largest << ")";
        EXPECT_EQ(0, off) << "axis " << axis;
    }
}

QVector<QPointF> FftSpectrum(const RawDataSPtr& raw, int axis, int style,
                             WindowFilterCalculator::FilterWindowType window)
{
    FFTData fft;
    fft.SetRawData(raw);
    fft.SetButterworthParameters({2.0, 0.1, 500.0});
    fft.SetGraphStyle(style);
    fft.SetWindowType(window);
    return fft.GetSpectrum(axis);
}

// The PSD view's panel: 1024-sample segments, 512 shared, at most `averages` (0: all).
QVector<QPointF> Density(const RawDataSPtr& raw, int axis, int method, int style,
                         WindowFilterCalculator::FilterWindowType window, int averages = 0)
{
    PSDData psd;
    psd.SetRawData(raw);
    psd.SetPSDMethod(method);
    psd.SetGraphStyle(style);
    psd.SetWindowType(window);
    return psd.GetSpectrum(axis, 1024, 512, averages, false);
}

INSTANTIATE_TEST_SUITE_P(
    Spectra, ConstantSpectrumTest,
    ::testing::Values(
        ConstantSpectrumCase{"fft_bands",
                             [](const RawDataSPtr& r, int a) { return FftSpectrum(r, a, 0, WindowFilterCalculator::NO_WINDOW); }},
        ConstantSpectrumCase{"fft_bands_hanning",
                             [](const RawDataSPtr& r, int a) { return FftSpectrum(r, a, 0, WindowFilterCalculator::HANNING); }},
        ConstantSpectrumCase{"fft_bands_flattop",
                             [](const RawDataSPtr& r, int a) { return FftSpectrum(r, a, 0, WindowFilterCalculator::FLAT_TOP); }},
        ConstantSpectrumCase{"fft_amplitude",
                             [](const RawDataSPtr& r, int a) { return FftSpectrum(r, a, 1, WindowFilterCalculator::NO_WINDOW); }},
        ConstantSpectrumCase{"fft_amplitude_blackman_harris",
                             [](const RawDataSPtr& r, int a) {
                                 return FftSpectrum(r, a, 1, WindowFilterCalculator::BLACKMAN_HARRIS);
                             }},
        ConstantSpectrumCase{"periodogram",
                             [](const RawDataSPtr& r, int a) {
                                 return Density(r, a, PSDData::PERIODOGRAM, 1, WindowFilterCalculator::NO_WINDOW);
                             }},
        ConstantSpectrumCase{"periodogram_hanning_bands",
                             [](const RawDataSPtr& r, int a) {
                                 return Density(r, a, PSDData::PERIODOGRAM, 0, WindowFilterCalculator::HANNING);
                             }},
        ConstantSpectrumCase{"welch_hanning",
                             [](const RawDataSPtr& r, int a) {
                                 return Density(r, a, PSDData::WELCH, 1, WindowFilterCalculator::HANNING);
                             }},
        ConstantSpectrumCase{"welch_hamming_bands",
                             [](const RawDataSPtr& r, int a) {
                                 return Density(r, a, PSDData::WELCH, 0, WindowFilterCalculator::HAMMING);
                             }}),
    [](const ::testing::TestParamInfo<ConstantSpectrumCase>& info) { return std::string(info.param.name); });

// ---- A zero that drifts ----

// The recording of tools/drifting_zero_reference.py: 60 s at 1 kHz of uniform noise of
// 0.5 m/s² RMS (the LCG seeded with 59) and an 8 Hz tone of 1 m/s² RMS on every axis, plus a
// zero drifting from 0 to `drift` over the minute; on top, a sensor's zero of -2 m/s² on Y and
// gravity on Z. Nothing selected: the whole recording is read.
RawDataSPtr DriftingZero(double drift)
{
    const int fs = 1000;
    const int count = 60 * fs;
    const double constants[] = {0.0, -2.0, 9.81};
    AcquisitionDataSPtr data = boost::make_shared<AcquisitionData>();
    data->SetSamplingFrequency(fs);
    for (int axis = 1; axis <= 3; ++axis) {
        QVector<double> values(count);
        std::uint32_t state = 59;
        for (int i = 0; i < count; ++i) {
            state = 1664525u * state + 1013904223u;
            values[i] = 0.5 * std::sqrt(12.0) * (state / 4294967296.0 - 0.5) +
                        std::sqrt(2.0) * std::sin(2.0 * M_PI * 8.0 * i / fs) + drift * i / count +
                        constants[axis - 1];
        }
        data->AddAccelerationData(axis, values, static_cast<AcquisitionData::ChannelDirection>(axis));
    }
    return boost::make_shared<RawData>(data);
}

struct DriftCase
{
    const char* name;
    const char* reference; // "<spectrum> <window>" in the reference
    // A Welch density, which the drift must leave as it is without it; the periodogram and
    // the FFT view transform the whole selection, whose mean alone comes out.
    bool welch;
    std::function<QVector<QPointF>(const RawDataSPtr&, int)> spectrum;
};

void PrintTo(const DriftCase& c, std::ostream* os) { *os << c.name; }

class DriftingZeroTest : public ::testing::TestWithParam<DriftCase>
{
};

// A zero that drifts by 2 m/s² over a minute (a DC-coupled sensor warming up) changes no
// value of the Welch density by more than 0.5 % of the largest value of the density without
// it, each segment's own mean coming out before its window as numpy's Welch takes it out
// (scipy.signal.welch, detrend "constant"); the periodogram and the FFT view, computed from the
// whole selection without its mean, stay as numpy computes them so. Against numpy within a
// millionth of the spectrum's largest value; on all three axes (drift alone, with a zero of
// -2 m/s², with gravity).
TEST_P(DriftingZeroTest, LeavesTheWelchDensityAndChangesNoOtherSpectrum)
{
    const DriftCase& c = GetParam();
    static const QMap<QString, QVector<viewstest::ReferencePoint>> references =
        viewstest::ReferenceSpectra(QStringLiteral(SISMARA_FIXTURES "/DriftingZeroSpectraReference.txt"));
    const QVector<viewstest::ReferencePoint> reference = references.value(QLatin1String(c.reference));
    ASSERT_FALSE(reference.isEmpty()) << c.reference;
    double largestReference = 0.0;
    for (const viewstest::ReferencePoint& point : reference)
        largestReference = std::max(largestReference, point.value);

    const RawDataSPtr drifting = DriftingZero(2.0);
    const RawDataSPtr steady = DriftingZero(0.0);
    for (int axis = 1; axis <= 3; ++axis) {
        const QVector<QPointF> shown = c.spectrum(drifting, axis);
        int off = 0;
        for (const viewstest::ReferencePoint& point : reference) {
            ASSERT_LT(point.index, shown.size()) << "axis " << axis;
            ASSERT_NEAR(point.frequency, shown[point.index].x(), 1e-7 * point.frequency) << "axis " << axis;
            if (!(std::abs(shown[point.index].y() - point.value) <= 1e-6 * largestReference) && off++ < 5)
                ADD_FAILURE() << "axis " << axis << " at " << point.frequency << " Hz: " << shown[point.index].y()
                              << " instead of numpy's " << point.value << " (largest " << largestReference << ")";
        }
        EXPECT_EQ(0, off) << "axis " << axis << ": values off numpy's";
        if (!c.welch)
            continue;

        const QVector<QPointF> without = c.spectrum(steady, axis);
        ASSERT_EQ(without.size(), shown.size()) << "axis " << axis;
        double largest = 0.0;
        for (const QPointF& point : without)
            largest = std::max(largest, point.y());
        off = 0;
        for (int i = 0; i < without.size(); ++i)
            if (without[i].x() > 0.0 && !(std::abs(shown[i].y() - without[i].y()) <= 0.005 * largest) && off++ < 5)
                ADD_FAILURE() << "axis " << axis << " at " << without[i].x() << " Hz: " << shown[i].y()
                              << " with the drift, " << without[i].y() << " without (largest " << largest << ")";
        EXPECT_EQ(0, off) << "axis " << axis << ": values off the density without the drift";
    }
}

DriftCase Welch(const char* name, const char* reference, int averages, int style,
                WindowFilterCalculator::FilterWindowType window)
{
    return {name, reference, true, [=](const RawDataSPtr& r, int a) {
                return Density(r, a, PSDData::WELCH, style, window, averages);
            }};
}

DriftCase Periodogram(const char* name, const char* reference, int style,
                      WindowFilterCalculator::FilterWindowType window)
{
    return {name, reference, false, [=](const RawDataSPtr& r, int a) {
                return Density(r, a, PSDData::PERIODOGRAM, style, window);
            }};
}

DriftCase Fft(const char* name, const char* reference, int style, WindowFilterCalculator::FilterWindowType window)
{
    return {name, reference, false, [=](const RawDataSPtr& r, int a) { return FftSpectrum(r, a, style, window); }};
}

constexpr auto HANN = WindowFilterCalculator::HANNING;
constexpr auto FLAT = WindowFilterCalculator::FLAT_TOP;

INSTANTIATE_TEST_SUITE_P(
    Spectra, DriftingZeroTest,
    ::testing::Values(Welch("welch_hanning_8", "welch_8 Hanning", 8, 1, HANN),
                      Welch("welch_hanning_8_bands", "welch_8_bands Hanning", 8, 0, HANN),
                      Welch("welch_hanning_all", "welch_all Hanning", 0, 1, HANN),
                      Welch("welch_hanning_all_bands", "welch_all_bands Hanning", 0, 0, HANN),
                      Welch("welch_flattop_8", "welch_8 Flattop", 8, 1, FLAT),
                      Welch("welch_flattop_8_bands", "welch_8_bands Flattop", 8, 0, FLAT),
                      Welch("welch_flattop_all", "welch_all Flattop", 0, 1, FLAT),
                      Welch("welch_flattop_all_bands", "welch_all_bands Flattop", 0, 0, FLAT),
                      Periodogram("periodogram_hanning", "periodogram Hanning", 1, HANN),
                      Periodogram("periodogram_hanning_bands", "periodogram_bands Hanning", 0, HANN),
                      Periodogram("periodogram_flattop", "periodogram Flattop", 1, FLAT),
                      Periodogram("periodogram_flattop_bands", "periodogram_bands Flattop", 0, FLAT),
                      Fft("fft_hanning", "fft_narrow Hanning", 1, HANN),
                      Fft("fft_hanning_bands", "fft_bands Hanning", 0, HANN),
                      Fft("fft_flattop", "fft_narrow Flattop", 1, FLAT),
                      Fft("fft_flattop_bands", "fft_bands Flattop", 0, FLAT)),
    [](const ::testing::TestParamInfo<DriftCase>& info) { return std::string(info.param.name); });

} // namespace
