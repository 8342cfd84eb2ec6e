// The ISO 2631-5:2018 assessment step by step: the subject's classes, the severity test, the
// checks of the exposures, the spectra and band limits, the magnitude class, the half-wave
// peaks, the result texts and the interpolation of transfer functions.
#include "Iso2018TestSupport.h"

#include <Sismara/lumbar2018/WBISO26315_2018.h>

#include <LogCapture.h>

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cmath>
#include <limits>

using namespace dorvan::quor::sismara;
using namespace iso2018test;
using dorvan::kel::utils::ComputationProgress;
using dorvan::quor::tremdex::AcquisitionData;
using dorvan::quor::tremdex::AcquisitionDataSPtr;
using Complex = std::complex<double>;

namespace {

const double TwoPi = 6.283185307179586;

// ---- Subject classes

struct BodyCase
{
    const char* name;
    double height;
    double weight;
    int bmiClass;
    int weightClass;
};

void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }

class BodyClassTest : public ::testing::TestWithParam<BodyCase>
{
};

TEST_P(BodyClassTest, BmiAndWeightClassesFollowTheTable)
{
    const BodyCase& c = GetParam();
    YearData year;
    year.SetHeightAndWeight(c.height, c.weight);
    EXPECT_DOUBLE_EQ(c.height, year.height);
    if (!std::isnan(c.weight)) {
        EXPECT_DOUBLE_EQ(c.weight, year.weight);
        EXPECT_DOUBLE_EQ(c.weight / (c.height * c.height), year.bmi);
        EXPECT_EQ(c.bmiClass, year.bmiClass);
    }
    EXPECT_EQ(c.weightClass, year.weightClass);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BodyClassTest,
    ::testing::Values(BodyCase{"lean_below_65", 1.75, 64.9, 1, 1}, BodyCase{"lean_65", 1.75, 65.0, 1, 2},
                      BodyCase{"lean_below_72", 1.75, 71.99, 1, 2}, BodyCase{"lean_72", 1.75, 72.0, 1, 3},
                      BodyCase{"lean_80", 1.80, 80.0, 1, 4}, BodyCase{"lean_88", 1.90, 88.0, 1, 5},
                      BodyCase{"bmi_exactly_26_1", 1.0, 26.1, 1, 1}, BodyCase{"heavy_below_80", 1.70, 79.9, 2, 1},
                      BodyCase{"heavy_80", 1.70, 80.0, 2, 2}, BodyCase{"heavy_87", 1.70, 87.0, 2, 3},
                      BodyCase{"heavy_below_96", 1.70, 95.99, 2, 3}, BodyCase{"heavy_96", 1.70, 96.0, 2, 4},
                      BodyCase{"heavy_109", 1.70, 109.0, 2, 5},
                      BodyCase{"weight_not_a_number", 1.70, std::numeric_limits<double>::quiet_NaN(), 0, 1}),
    [](const ::testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.name); });

TEST(YearDataTest, TotalDaysFollowTheEntries)
{
    PatternData a;
    PatternData b;
    YearData year;
    year.AddPattern(&a, 120);
    EXPECT_EQ(120, year.totalDays);
    year.AddPattern(&b, 45);
    year.AddPattern(&a, 5);
    EXPECT_EQ(170, year.totalDays);
    ASSERT_EQ(3, year.entries.size());
    EXPECT_EQ(&b, year.entries[1].first);

    year.SetPatterns({qMakePair(&b, 30)});
    EXPECT_EQ(30, year.totalDays);
    ASSERT_EQ(1, year.entries.size());
    EXPECT_EQ(&b, year.entries[0].first);

    // Days changed in place count once recounted.
    year.entries[0].second = 200;
    year.UpdateTotalDays();
    EXPECT_EQ(200, year.totalDays);
    year.SetPatterns({});
    EXPECT_EQ(0, year.totalDays);
}

// ---- Severity test

// The filtered reference signal of tools/lumbar_spine_2018_reference.py, scaled.
QVector<double> SeveritySignal(int fs, double factor)
{
    return Scaled(Sum(Tones(3000, fs, {{3.0, 5.0, 0.0}}), Pulses(3000, fs, {{8.0, 1.2, 0.01}})), factor);
}

struct SeverityCase
{
    const char* name;
    int fs;
    // The scale brings the filtered maximum (or, negated, the minimum) to 9.81 times this.
    double relative;
    bool negated;
    bool severe;
};

void PrintTo(const SeverityCase& c, std::ostream* os) { *os << c.name; }

class SeverityTest : public ::testing::TestWithParam<SeverityCase>
{
};

TEST_P(SeverityTest, SignedMaximumOfTheFilteredZAxisAbove981)
{
    const SeverityCase& c = GetParam();
    const QVector<double> reference = Reference(QStringLiteral("severity_%1").arg(c.fs));
    ASSERT_EQ(2, reference.size());
    // The filters are linear: scaling the input scales the filtered extremes.
    // Negated, the filtered minimum becomes minus the maximum.
    const double factor = (c.negated ? -1.0 : 1.0) * 9.81 * c.relative / reference[0];
    const AcquisitionDataSPtr recording = Recording(c.fs, {}, {}, SeveritySignal(c.fs, factor));
    WBISO26315_2018 calculator{AcquisitionDataSPtr()};
    EXPECT_EQ(c.severe, calculator.IsSevereExposure(recording));
}

INSTANTIATE_TEST_SUITE_P(
    Table, SeverityTest,
    ::testing::Values(SeverityCase{"just_above_1000Hz", 1000, 1.0 + 1e-7, false, true},
                      SeverityCase{"just_below_1000Hz", 1000, 1.0 - 1e-7, false, false},
                      // At 150 samples per second the 100 Hz low-pass has nothing to remove.
                      SeverityCase{"just_above_150Hz", 150, 1.0 + 1e-7, false, true},
                      SeverityCase{"just_below_150Hz", 150, 1.0 - 1e-7, false, false},
                      // A shock downwards to 1.5 times -9.81 leaves the maximum far below 9.81.
                      SeverityCase{"only_downwards", 1000, 1.5, true, false}),
    [](const ::testing::TestParamInfo<SeverityCase>& info) { return std::string(info.param.name); });

TEST(SeverityTest, NullRecordingAndMissingZAreRefusedWithTheirTexts)
{
    WBISO26315_2018 calculator{AcquisitionDataSPtr()};
    try {
        calculator.IsSevereExposure(AcquisitionDataSPtr());
        FAIL() << "no exception";
    } catch (const std::exception& error) {
        EXPECT_STREQ("The exposure is null.", error.what());
    }
    const QVector<double> x = Tones(1000, 1000, {{1.0, 5.0, 0.0}});
    try {
        calculator.IsSevereExposure(Recording(1000, x, x, {}));
        FAIL() << "no exception";
    } catch (const std::exception& error) {
        EXPECT_STREQ("The exposure doesn't contain a Z direction.", error.what());
    }
}

// ---- Checks of the exposures: only Error, with the exposure's name

struct CheckCase
{
    const char* name;
    bool useSevereConditions;
    // Exposure "A": 0 fine and mild, 1 fine and severe; exposure "B": 0 without z samples,
    // 1 without recording, 2 without seat/ground RawData.
    int a;
    int b;
    const char* error;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class ExposureCheckTest : public ::testing::TestWithParam<CheckCase>
{
};

TEST_P(ExposureCheckTest, EndsTheRunWithOnlyError)
{
    const CheckCase& c = GetParam();
    Scenario scenario;
    const QVector<double> mild = Tones(2000, 1000, {{1.0, 4.0, 0.0}});
    const QVector<double> severe = Sum(mild, Pulses(2000, 1000, {{30.0, 1.0, 0.02}}));
    scenario.AddExposure(QStringLiteral("A"), QStringLiteral("group1"),
                         Raw(Recording(1000, mild, mild, c.a == 1 ? severe : mild)));
    RawDataSPtr b;
    if (c.b == 0)
        b = Raw(Recording(1000, mild, mild, {}));
    else if (c.b == 1)
        b = Raw(AcquisitionDataSPtr());
    ExposureData* exposureB = scenario.AddExposure(QStringLiteral("B"), QStringLiteral("group1"), b);
    exposureB->duration = 2.0;
    scenario.AddPattern(QStringLiteral("Day"), {{QStringLiteral("A"), 100.0}, {QStringLiteral("B"), 100.0}});
    scenario.AddYear(2010, 80.0, 1.8, {{QStringLiteral("Day"), 200}});

    WBISO26315_2018 calculator{AcquisitionDataSPtr()};
    calculator.SetUseSevereConditions(c.useSevereConditions);
    calculator.SetInputs(scenario.exposures, scenario.patterns, scenario.years);
    SignalLog log(&calculator);
    quortest::ScopedLogCapture capture;
    calculator.CalculateLumbarSpine();
    EXPECT_EQ(QStringList{QStringLiteral("Error ") + QLatin1String(c.error)}, log.entries);
    // The error is logged as well.
    ASSERT_EQ(1, capture.Warnings().size());
    EXPECT_TRUE(capture.Warnings()[0].contains(QLatin1String(c.error)));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExposureCheckTest,
    ::testing::Values(
        CheckCase{"missing_z_after_mild", false, 0, 0,
                  "The exposure B doesn't contain a Z direction for the seat/ground exposure."},
        CheckCase{"missing_z_after_severe", false, 1, 0,
                  "The exposure B doesn't contain a Z direction for the seat/ground exposure."},
        CheckCase{"missing_z_severe_conditions", true, 0, 0,
                  "The exposure B doesn't contain a Z direction for the seat/ground exposure."},
        CheckCase{"no_recording", false, 0, 1, "The exposure B doesn't contain a seat/ground."},
        CheckCase{"no_seat_data", false, 1, 2, "The exposure B doesn't contain a seat/ground."}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// ---- Spectra and band limits

TEST(InputSpectraTest, OddCountDropsTheLastSampleAndBinsLieFsOverThePaddedLengthApart)
{
    // 2411 samples: 2410 are transformed, padded to 2430 = 2 3^5 5.
    const int fs = 250;
    const QVector<double> z = Tones(2411, fs, {{1.0, 31.0, 0.0}});
    ExposureData exposure;
    exposure.name = QStringLiteral("E");
    exposure.seat = Raw(Recording(fs, z, z, z));
    WBISO26315_2018 calculator{AcquisitionDataSPtr()};
    calculator.CalculateInputSpectra(&exposure);

    ASSERT_EQ(QList<int>{0}, exposure.inputSpectra.keys());
    ASSERT_EQ(3, exposure.inputSpectra[0].size());
    EXPECT_EQ(1205, exposure.inputSpectra[0][2].size());
    ASSERT_EQ(1205, exposure.inputFrequencies[0].size());
    EXPECT_EQ(2430, exposure.transformLengths[0]);
    EXPECT_EQ(2410, exposure.transformedSampleCounts[0]);
    EXPECT_DOUBLE_EQ(250.0 / 2430.0 * 100, exposure.inputFrequencies[0][100]);

    // The tone's peak lies at its own frequency (within half a bin), not 2430/2410 above it.
    const QVector<Complex>& spectrum = exposure.inputSpectra[0][2];
    int peak = 0;
    for (int k = 1; k < spectrum.size(); ++k) {
        if (std::abs(spectrum[k]) > std::abs(spectrum[peak]))
            peak = k;
    }
    EXPECT_NEAR(31.0, exposure.inputFrequencies[0][peak], 250.0 / 2430.0 / 2);

    // A second call does no work: the stored spectra stay as they are.
    exposure.inputSpectra[0][0][0] = Complex(42.0, 0.0);
    calculator.CalculateInputSpectra(&exposure);
    EXPECT_EQ(Complex(42.0, 0.0), exposure.inputSpectra[0][0][0]);
}

TEST(BandLimitTest, KeepsTheBandAndTheTimeSeriesIsTheBandLimitedSignal)
{
    // 2430 samples need no padding; bin k lies at k fs / 2430. A tone on bin 120 stays, a tone
    // on bin 2 (0.2 Hz, below the band) goes, and so does one on bin 1100 (113 Hz).
    const int fs = 250;
    const int n = 2430;
    const double resolution = double(fs) / n;
    const QVector<double> z = Tones(n, fs, {{0.8, 120 * resolution, 0.3}, {0.5, 2 * resolution, 0.0},
                                            {0.4, 1100 * resolution, 0.0}});
    ExposureData exposure;
    exposure.seat = Raw(Recording(fs, z, z, z));
    WBISO26315_2018 calculator{AcquisitionDataSPtr()};
    calculator.CalculateInputSpectra(&exposure);
    calculator.BandLimitInputs(&exposure);

    // First bin at or above 100 Hz: 972; kept up to it.
    const int kept = 973;
    ASSERT_EQ(kept, exposure.bandLimitedFrequencies[0].size());
    EXPECT_DOUBLE_EQ(exposure.inputFrequencies[0][972], exposure.bandLimitedFrequencies[0].last());
    const QVector<Complex>& spectrum = exposure.bandLimitedSpectra[0][2];
    ASSERT_EQ(kept, spectrum.size());
    // Bins 0 .. 5 (5 is the first at or above 0.5 Hz) are removed.
    for (int k = 0; k <= 5; ++k)
        EXPECT_EQ(Complex(), spectrum[k]) << k;
    EXPECT_NE(Complex(), spectrum[6]);

    // The series: t samples spanning the recording, so tone bin 120 completes 120 cycles.
    const QVector<QVector<double>>& series = exposure.bandLimitedSeries[0];
    ASSERT_EQ(4, series.size());
    ASSERT_EQ(kept, series[3].size());
    for (int j = 0; j < kept; ++j) {
        EXPECT_NEAR(0.8 * std::sin(TwoPi * 120.0 * j / kept + 0.3), series[3][j], 1e-9) << j;
        EXPECT_DOUBLE_EQ(j * 0.01, series[0][j]);
    }
    EXPECT_EQ(1, exposure.magnitudeClass);
}

TEST(BandLimitTest, LowSamplingRateGrowsTheVectorsByAZero)
{
    // At 150 samples per second no frequency reaches 100 Hz.
    const int fs = 150;
    const QVector<double> z = Tones(1500, fs, {{1.0, 10.0, 0.0}});
    ExposureData exposure;
    exposure.seat = Raw(Recording(fs, z, z, z));
    WBISO26315_2018 calculator{AcquisitionDataSPtr()};
    calculator.CalculateInputSpectra(&exposure);
    calculator.BandLimitInputs(&exposure, 0.01, 80.0);
    const int count = exposure.inputFrequencies[0].size();
    EXPECT_EQ(750, count);
    // 80 Hz is not reached either.
    ASSERT_EQ(count + 1, exposure.bandLimitedFrequencies[0].size());
    EXPECT_EQ(0.0, exposure.bandLimitedFrequencies[0].last());
    EXPECT_EQ(Complex(), exposure.bandLimitedSpectra[0][0].last());
    // The time step of the parameterised form is 1 / (2 high).
    EXPECT_DOUBLE_EQ(10 * (1.0 / 160.0), exposure.bandLimitedSeries[0][0][10]);
}

// ---- Magnitude class

struct MagnitudeCase
{
    const char* name;
    QVector<Complex> spectrum;
    int transformLength;
    int sampleCount;
    int expected;
};

void PrintTo(const MagnitudeCase& c, std::ostream* os) { *os << c.name; }

class MagnitudeClassTest : public ::testing::TestWithParam<MagnitudeCase>
{
};

TEST_P(MagnitudeClassTest, FollowsTheRmsValueOfTheBandLimitedSignal)
{
    const MagnitudeCase& c = GetParam();
    // The largest of the three decides.
    const QVector<QVector<Complex>> spectra = {QVector<Complex>(c.spectrum.size()), c.spectrum,
                                               QVector<Complex>(c.spectrum.size())};
    EXPECT_EQ(c.expected, WBISO26315_2018::GetMagnitudeClass(spectra, c.transformLength, c.sampleCount));
}

const double Root2 = std::sqrt(2.0);

INSTANTIATE_TEST_SUITE_P(
    Table, MagnitudeClassTest,
    ::testing::Values(
        // A lone 0 Hz value v is a constant v: RMS v exactly.
        MagnitudeCase{"rms_0_65", {Complex(0.65, 0.0)}, 4, 4, 2},
        MagnitudeCase{"rms_1_35", {Complex(1.35, 0.0)}, 4, 4, 2},
        MagnitudeCase{"rms_0_6499", {Complex(0.6499, 0.0)}, 4, 4, 1},
        MagnitudeCase{"rms_1_3501", {Complex(1.3501, 0.0)}, 4, 4, 3},
        // Bin 1 of 4 stands for bins 1 and 3: RMS sqrt(2) |v|.
        MagnitudeCase{"paired_bin", {Complex(), Complex(0.0, 0.7 / Root2)}, 4, 4, 2},
        MagnitudeCase{"paired_bin_low", {Complex(), Complex(0.0, 0.6 / Root2)}, 4, 4, 1},
        // Bin 2 of 4 has no pair.
        MagnitudeCase{"nyquist_bin", {Complex(), Complex(), Complex(0.7, 0.0)}, 4, 4, 2},
        // Four samples padded to eight: the signal's RMS is over its four samples.
        MagnitudeCase{"padding", {Complex(0.5, 0.0)}, 8, 4, 2}),
    [](const ::testing::TestParamInfo<MagnitudeCase>& info) { return std::string(info.param.name); });

TEST(MagnitudeClassTest, RecordedVibrationIsClassifiedByItsRmsValue)
{
    // Tones in the band, 0.5 / 1.0 / 1.6 m/s² RMS on z at 250 samples per second; 2411
    // samples, so the transform is padded.
    const struct
    {
        double rms;
        int expected;
    } cases[] = {{0.5, 1}, {0.64, 1}, {0.66, 2}, {1.0, 2}, {1.34, 2}, {1.36, 3}, {1.6, 3}};
    for (const auto& c : cases) {
        const double amplitude = c.rms / std::sqrt(0.5 * (1.0 + 0.25 + 0.0625));
        const QVector<double> z = Tones(2411, 250, {{amplitude, 3.1, 0.0}, {amplitude * 0.5, 7.3, 0.4},
                                                   {amplitude * 0.25, 17.9, 2.0}});
        const QVector<double> small = Scaled(z, 0.3);
        ExposureData exposure;
        exposure.seat = Raw(Recording(250, small, small, z));
        WBISO26315_2018 calculator{AcquisitionDataSPtr()};
        calculator.CalculateInputSpectra(&exposure);
        calculator.BandLimitInputs(&exposure);
        EXPECT_EQ(c.expected, exposure.magnitudeClass) << c.rms;
    }
}

// ---- Half-wave peaks

struct PeakCase
{
    const char* name;
    QVector<double> series;
    QVector<double> negative;
    QVector<double> positive;
    double mean;
};

void PrintTo(const PeakCase& c, std::ostream* os) { *os << c.name; }

class HalfWavePeakTest : public ::testing::TestWithParam<PeakCase>
{
};

TEST_P(HalfWavePeakTest, EachHalfWaveGivesItsOwnExtreme)
{
    const PeakCase& c = GetParam();
    QVector<double> negative = {99.0};
    QVector<double> positive = {99.0};
    double mean = 99.0;
    WBISO26315_2018::FindHalfWavePeaks(c.series, negative, positive, mean);
    ASSERT_EQ(c.negative.size(), negative.size());
    for (int i = 0; i < negative.size(); ++i)
        EXPECT_DOUBLE_EQ(c.negative[i], negative[i]) << i;
    ASSERT_EQ(c.positive.size(), positive.size());
    for (int i = 0; i < positive.size(); ++i)
        EXPECT_DOUBLE_EQ(c.positive[i], positive[i]) << i;
    EXPECT_DOUBLE_EQ(c.mean, mean);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HalfWavePeakTest,
    ::testing::Values(
        // Mean 0.6: deviations 0.4, -1.6, 1.4, -2.6, 2.4; the last half wave is open.
        PeakCase{"alternating", {1, -1, 2, -2, 3}, {-1.6, -2.6}, {0.4, 1.4}, 0.6},
        // A negative half wave of one sample after a larger positive one reports itself, not
        // the positive peak before it.
        PeakCase{"single_sample_half_wave", {0, 8, 6, -1, 9, 7}, {0 - 29.0 / 6, -1 - 29.0 / 6}, {8 - 29.0 / 6},
                 29.0 / 6},
        // Each half wave starts afresh: a shallow dip after a deep one reports its own depth.
        PeakCase{"deep_then_shallow", {-9, 1, -2, 1, -1, 10}, {-9, -2, -1}, {1, 1}, 0.0},
        // A value exactly at the mean continues the half wave it interrupts.
        PeakCase{"through_the_mean", {5, 0, -3, -7, 0, 2, 3}, {-7}, {5}, 0.0},
        PeakCase{"one_value", {-3}, {-3}, {-3}, -3.0}, PeakCase{"constant", {2, 2, 2}, {}, {}, 2.0},
        PeakCase{"empty", {}, {}, {}, 0.0}),
    [](const ::testing::TestParamInfo<PeakCase>& info) { return std::string(info.param.name); });

// ---- Result texts

TEST(ResultTextTest, RiskFactorsAreTruncatedToThreeDecimals)
{
    const struct
    {
        double value;
        const char* text;
    } cases[] = {{0.4567, "0.456"}, {1.2, "1.2"}, {0.9999, "0.999"}, {0.0, "0"}, {12.3456, "12.345"},
                 {1234.5678, "1234.57"}, {0.0004, "0"}};
    for (const auto& c : cases)
        EXPECT_EQ(QLatin1String(c.text), WBISO26315_2018::FormatRiskFactor(c.value)) << c.value;
}

TEST(ResultTextTest, ProbabilityOfInjuryIsAPercentageTruncatedToOneDecimal)
{
    // R equal to the scale gives 1 - 1/e for either sex.
    EXPECT_EQ(QStringLiteral("63.2 %"),
              WBISO26315_2018::FormatProbability(WBISO26315_2018::InjuryProbability(1.613, true)));
    EXPECT_EQ(QStringLiteral("63.2 %"),
              WBISO26315_2018::FormatProbability(WBISO26315_2018::InjuryProbability(0.959, false)));
    EXPECT_DOUBLE_EQ(1.0 - std::exp(-1.0), WBISO26315_2018::InjuryProbability(1.613, true));
    EXPECT_DOUBLE_EQ(1.0 - std::exp(-std::pow(0.5 / 0.959, 3.709)), WBISO26315_2018::InjuryProbability(0.5, false));
    EXPECT_EQ(QStringLiteral("12.3 %"), WBISO26315_2018::FormatProbability(0.12349));
    EXPECT_EQ(QStringLiteral("0 %"), WBISO26315_2018::FormatProbability(0.0));
    EXPECT_EQ(QStringLiteral("100 %"), WBISO26315_2018::FormatProbability(1.0));
    EXPECT_EQ(0.0, WBISO26315_2018::InjuryProbability(std::numeric_limits<double>::quiet_NaN(), true));
    EXPECT_EQ(0.0, WBISO26315_2018::InjuryProbability(0.0, false));
}

// ---- Transfer-function interpolation

TEST(InterpolationTest, MatchesNumpyInterpOnRealAndImaginaryParts)
{
    QVector<double> table(121);
    QVector<Complex> values(121);
    for (int i = 0; i < 121; ++i) {
        table[i] = i * 0.25;
        values[i] = Complex(std::cos(0.1 * i) * (1 + i / 50.0), std::sin(0.07 * i));
    }
    QVector<double> grid(400);
    for (int k = 0; k < 400; ++k)
        grid[k] = 250.0 / 2430.0 * k;
    const QVector<double> edges = {0.0, 0.1, 0.2499, 0.25, 0.3, 1.0, 7.125, 29.75, 29.99, 30.0, 30.5};
    for (const auto& c : {qMakePair(QStringLiteral("grid"), grid), qMakePair(QStringLiteral("edges"), edges)}) {
        const QVector<double> re = Reference(QStringLiteral("interpolate_%1_re").arg(c.first));
        const QVector<double> im = Reference(QStringLiteral("interpolate_%1_im").arg(c.first));
        ASSERT_EQ(c.second.size(), re.size());
        const QVector<Complex> result = WBISO26315_2018::InterpolateTransferFunction(table, c.second, values, ComputationProgress());
        ASSERT_EQ(c.second.size(), result.size());
        for (int i = 0; i < result.size(); ++i) {
            EXPECT_NEAR(re[i], result[i].real(), 1e-12) << c.first.toStdString() << " " << c.second[i];
            EXPECT_NEAR(im[i], result[i].imag(), 1e-12) << c.first.toStdString() << " " << c.second[i];
        }
    }
}

TEST(InterpolationTest, LowerIndexIsTheClosestValueBelow)
{
    const double inf = std::numeric_limits<double>::infinity();
    const QVector<double> ascending = {0.0, 0.25, 0.5};
    const struct
    {
        double x;
        QVector<double> values;
        int index;
    } cases[] = {{0.25, ascending, 0}, // a table value interpolates from the one below it
                 {0.3, ascending, 1},
                 {0.5, ascending, 1},
                 {7.0, ascending, 2},
                 {0.0, ascending, -1},
                 {-1.0, ascending, -1},
                 {1.5, {1.0, 1.0, 2.0}, 0}, // the first of equal values
                 {1.0, {1.0, 1.0, 2.0}, -1},
                 {2.0, {1.0, 1.0, 2.0}, 0},
                 {5.0, {0.0, 1.0, 1.0}, 1},
                 {0.5, {0.25}, 0},
                 {0.25, {0.25}, -1},
                 {1.0, {}, -1},
                 {1e16, {0.5, 1.0}, 0}, // both differences round to 1e16: the first
                 {1e16, {0.5, 1.0, 2.0}, 2},
                 {inf, ascending, -1}, // an infinite difference is never the smallest
                 {1e308, {-1e308, 0.0}, 1},
                 {1e308, {-1e308}, -1},
                 {-inf, ascending, -1},
                 {std::numeric_limits<double>::quiet_NaN(), ascending, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.index, WBISO26315_2018::FindLowerIndex(c.x, c.values)) << c.x << " in " << c.values.size();
}

// The definition itself: every value looked at, the smallest positive difference kept,
// replaced only by a strictly smaller one.
int LowerIndexByScan(double x, const QVector<double>& values)
{
    int index = -1;
    double smallest = std::numeric_limits<double>::infinity();
    for (int i = 0; i < values.size(); ++i) {
        const double difference = x - values[i];
        if (difference > 0.0 && difference < smallest) {
            smallest = difference;
            index = i;
        }
    }
    return index;
}

TEST(InterpolationTest, LowerIndexEqualsTheScanOverEveryValue)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double tiny = std::numeric_limits<double>::denorm_min();
    QVector<double> layout; // the transfer functions' 0 .. 30 Hz
    for (int f = 0; f <= 120; ++f)
        layout.append(f * 0.25);
    const QVector<QVector<double>> tables = {layout,
                                             {},
                                             {2.0},
                                             {0.0, 0.0, 0.0},
                                             {-3.0, -3.0, -1.0, 0.0, 0.0, 2.5, 2.5, 2.5, 7.0},
                                             {-tiny, 0.0, tiny, 2 * tiny, 1.0},
                                             {0.5, 1.0, 2.0, 1e16, 1e16 + 2.0, 1e300},
                                             {-1e308, -1.0, 1e308},
                                             {-inf, -inf, 0.0, 1.0, inf, inf}};
    // Beside the tables' own values and their neighbours: the spectrum frequencies of a
    // 30-minute recording at 1 kHz up to 31 Hz (every seventh), and values outside every table.
    QVector<double> common = {-inf, inf, std::numeric_limits<double>::quiet_NaN(), -1e308, 1e308, 1e16, 1e16 + 1.0,
                              -0.0, 0.2499, 29.99, 30.5};
    for (int k = 0; k * (1000.0 / 1800000.0) <= 31.0; k += 7)
        common.append(k * (1000.0 / 1800000.0));
    int compared = 0;
    for (const QVector<double>& table : tables) {
        QVector<double> xs = common;
        for (int i = 0; i < table.size(); ++i) {
            xs += {table[i], std::nextafter(table[i], -inf), std::nextafter(table[i], inf)};
            if (i + 1 < table.size())
                xs.append(table[i] + (table[i + 1] - table[i]) / 2);
        }
        for (double x : xs) {
            EXPECT_EQ(LowerIndexByScan(x, table), WBISO26315_2018::FindLowerIndex(x, table))
                << x << " in a table of " << table.size() << " from " << table.value(0);
            ++compared;
        }
    }
    EXPECT_GT(compared, 500);
}

TEST(InterpolationTest, ShortTablesAreRefusedNotReadPast)
{
    const QVector<double> table = {0.0, 0.25, 0.5, 0.75};
    const QVector<double> exposure = {0.0, 0.3, 0.6};
    EXPECT_THROW(WBISO26315_2018::InterpolateTransferFunction(table, exposure, QVector<Complex>(3), ComputationProgress()),
                 std::invalid_argument);
    EXPECT_THROW(WBISO26315_2018::InterpolateTransferFunction({0.0}, exposure, QVector<Complex>(1), ComputationProgress()),
                 std::invalid_argument);
    EXPECT_THROW(WBISO26315_2018::InterpolateTransferFunction({}, exposure, {}, ComputationProgress()), std::invalid_argument);
    // A missing file leaves the table empty.
    const WBISO26315_2018::ComponentSpectra empty;
    EXPECT_THROW(WBISO26315_2018::ApplyTransferFunctions(empty, {}, QVector<Complex>(3), exposure, ComputationProgress()),
                 std::invalid_argument);
    WBISO26315_2018::ComponentSpectra full;
    for (int k = 1; k <= 3; ++k)
        full[k] = QVector<Complex>(4, Complex(1.0, 0.0));
    // A displacement spectrum shorter than the exposure frequencies.
    EXPECT_THROW(WBISO26315_2018::ApplyTransferFunctions(full, table, QVector<Complex>(2), exposure, ComputationProgress()),
                 std::invalid_argument);
    const WBISO26315_2018::ComponentSpectra products =
        WBISO26315_2018::ApplyTransferFunctions(full, table, QVector<Complex>(3, Complex(2.0, 1.0)), exposure,
                                                ComputationProgress());
    EXPECT_EQ(QVector<Complex>({Complex(), Complex(2.0, 1.0), Complex(2.0, 1.0)}), products.value(3));
}

} // namespace
