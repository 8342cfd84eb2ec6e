// The severe-condition path of the ISO 2631-5:2018 assessment: the segments between shocks,
// the change to 1280 samples per second, the prepared series, the spine filter and the
// probability of injury, against tools/lumbar_spine_2018_reference.py.
#include "Iso2018TestSupport.h"

#include <Sismara/lumbar2018/WBISO26315_2018.h>

#include <LogCapture.h>
#include <WorkerThreads.h>

#include <gtest/gtest.h>

#include <QLocale>
#include <QScopeGuard>

#include <cmath>
#include <cstdint>
#include <cstring>

using namespace dorvan::quor::sismara;
using namespace iso2018test;
using dorvan::kel::utils::ComputationProgress;
using dorvan::quor::tremdex::AcquisitionDataSPtr;
using dorvan::kel::utils::ComputationStopped;

namespace {

const double TwoPi = 6.283185307179586;

double LargestMagnitude(const QVector<double>& values)
{
    double largest = 0.0;
    for (double value : values)
        largest = std::max(largest, std::abs(value));
    return largest;
}

QList<QPair<double, double>> Edges(const QVector<QRectF>& selections)
{
    QList<QPair<double, double>> edges;
    for (const QRectF& selection : selections)
        edges.append(qMakePair(selection.left(), selection.right()));
    return edges;
}

QList<QPair<double, double>> EdgesOf(const QVector<double>& flat)
{
    QList<QPair<double, double>> edges;
    for (int i = 0; i + 1 < flat.size(); i += 2)
        edges.append(qMakePair(flat[i], flat[i + 1]));
    return edges;
}

// ---- Spine filter

TEST(SpineFilterTest, EqualsLfilterWithTheMethodsCoefficients)
{
    QVector<double> x(300);
    for (int j = 0; j < x.size(); ++j)
        x[j] = std::sin(0.3 * j) + 0.5 * std::cos(1.7 * j) + (j == 10 ? 3.0 : 0.0);
    const QVector<double> expected = Reference(QStringLiteral("spine_filter"));
    ASSERT_EQ(x.size(), expected.size());
    WBISO26315_2018::SegmentTable input;
    input[0] = {x, {}};
    input[2] = {x.mid(0, 5)};
    const WBISO26315_2018::SegmentTable output = WBISO26315_2018::ApplySevereConditionFilter(input, ComputationProgress());
    ASSERT_EQ(input.keys(), output.keys());
    ASSERT_EQ(2, output[0].size());
    for (int j = 0; j < x.size(); ++j)
        EXPECT_NEAR(expected[j], output[0][0][j], 1e-12 * std::max(1.0, std::abs(expected[j]))) << j;
    EXPECT_TRUE(output[0][1].isEmpty());
    // Every segment starts from rest.
    for (int j = 0; j < 5; ++j)
        EXPECT_DOUBLE_EQ(output[0][0][j], output[2][0][j]);
}

// ---- 1280 samples per second

TEST(ResampleTest, ZeroInsertionAt1120Hz)
{
    const struct
    {
        int count;
        QVector<int> layout; // sample index, -1 for an inserted zero
    } cases[] = {{7, {0, 1, 2, 3, 4, 5, 6}},
                 {8, {0, 1, 2, 3, 4, 5, 6, -1, 7}},
                 {14, {0, 1, 2, 3, 4, 5, 6, -1, 7, 8, 9, 10, 11, 12, 13}},
                 {15, {0, 1, 2, 3, 4, 5, 6, -1, 7, 8, 9, 10, 11, 12, 13, -1, 14}},
                 {1, {0}},
                 {0, {}}};
    for (const auto& c : cases) {
        QVector<double> samples(c.count);
        for (int i = 0; i < c.count; ++i)
            samples[i] = 10.0 + i;
        QVector<double> expected;
        for (int index : c.layout)
            expected.append(index < 0 ? 0.0 : 10.0 + index);
        EXPECT_EQ(expected, WBISO26315_2018::ResampleTo1280(samples, 1120.0, ComputationProgress())) << c.count;
    }
    const QVector<double> native = Tones(100, 1280, {{1.0, 5.0, 0.0}});
    EXPECT_EQ(native, WBISO26315_2018::ResampleTo1280(native, 1280.0, ComputationProgress()));
}

class ResampleRateTest : public ::testing::TestWithParam<double>
{
};

TEST_P(ResampleRateTest, ToneKeepsAmplitudeAndPhaseOnThe1280HzTimeBase)
{
    const double fs = GetParam();
    const int n = static_cast<int>(2.0 * fs);
    const QVector<double> tone = Tones(n, fs, {{1.0, 37.0, 0.4}, {0.5, 3.0, 0.0}});
    const QVector<double> result = WBISO26315_2018::ResampleTo1280(tone, fs, ComputationProgress());
    ASSERT_EQ(static_cast<int>(std::floor((n - 1) * 1280.0 / fs)) + 1, result.size());
    // Away from the ends, where the weights run out of samples.
    double error = 0.0;
    for (int j = 128; j < result.size() - 128; ++j) {
        const double t = j / 1280.0;
        const double expected = std::sin(TwoPi * 37.0 * t + 0.4) + 0.5 * std::sin(TwoPi * 3.0 * t);
        error = std::max(error, std::abs(result[j] - expected));
    }
    EXPECT_LT(error, 2e-4);
}

INSTANTIATE_TEST_SUITE_P(Rates, ResampleRateTest, ::testing::Values(1000.0, 2000.0, 700.0, 1279.0, 5000.0, 1000.5),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return "fs_" + std::to_string(static_cast<int>(info.param * 10));
                         });

TEST(ResampleTest, ContentAboveTheNewNyquistFrequencyIsRemovedNotFolded)
{
    // 900 Hz would fold to 380 Hz at 1280 samples per second.
    const QVector<double> tone = Tones(4000, 2000, {{1.0, 900.0, 0.0}});
    const QVector<double> result = WBISO26315_2018::ResampleTo1280(tone, 2000.0, ComputationProgress());
    EXPECT_LT(LargestMagnitude(result.mid(64, result.size() - 128)), 1e-3);
}

TEST(ResampleTest, ConstantStaysConstantToBothEnds)
{
    for (double fs : {1000.0, 2000.0, 999.7}) {
        const QVector<double> result = WBISO26315_2018::ResampleTo1280(QVector<double>(500, 3.5), fs, ComputationProgress());
        ASSERT_FALSE(result.isEmpty());
        for (double value : result)
            ASSERT_NEAR(3.5, value, 1e-12) << fs;
    }
}

// A series shorter than the weights' reach (the run between two shocks a few samples apart)
// has every output at an end: each is the weighted mean of the samples there are, the weights
// the Blackman-windowed sinc of the resampler's description (cut-off 0.9 of the lower rate's
// Nyquist frequency, 16 zero crossings a side) worked out here on their own, so that weights
// the resampler tabulates for its ends are held to the formula.
TEST(ResampleTest, ShortSeriesAreTheWeightedMeansOfTheirSamples)
{
    const double pi = TwoPi / 2.0;
    for (double fs : {1000.0, 2000.0, 700.0, 999.7}) {
        const double cutoff = 0.9 * std::min(1.0, 1280.0 / fs);
        const double halfWidth = 16.0 / cutoff;
        const auto weight = [&](double distance) {
            const double position = distance / halfWidth;
            if (std::abs(position) >= 1.0)
                return 0.0;
            const double argument = pi * cutoff * distance;
            return (argument == 0.0 ? 1.0 : std::sin(argument) / argument) *
                   (0.42 + 0.5 * std::cos(pi * position) + 0.08 * std::cos(2.0 * pi * position));
        };
        for (int n : {1, 2, 3, 7, 20, 36, 37, 60}) {
            QVector<double> x(n);
            for (int i = 0; i < n; ++i)
                x[i] = 9.81 + 0.5 * std::sin(1.3 * i) + (i % 3 == 0 ? 0.25 : -0.125);
            const QVector<double> result = WBISO26315_2018::ResampleTo1280(x, fs, ComputationProgress());
            ASSERT_EQ(static_cast<int>(std::floor((n - 1) * 1280.0 / fs)) + 1, result.size()) << fs << " " << n;
            for (int j = 0; j < result.size(); ++j) {
                const double position = j * fs / 1280.0;
                double value = 0.0;
                double sum = 0.0;
                for (int i = 0; i < n; ++i) {
                    value += weight(position - i) * x[i];
                    sum += weight(position - i);
                }
                ASSERT_NEAR(value / sum, result[j], 1e-12) << fs << " " << n << " " << j;
            }
        }
    }
}

// ---- Prepared series

TEST(SelectionsTest, AddingManyAtOnceEqualsAddingThemOneByOne)
{
    const AcquisitionDataSPtr recording = Recording(100, Tones(1000, 100, {{1.0, 3.0, 0.0}}), {},
                                                    Tones(1000, 100, {{2.0, 1.0, 0.0}}));
    const QVector<QRectF> ranges = {QRectF(QPointF(5.0, 0.0), QPointF(6.0, 0.0)), QRectF(QPointF(1.0, 0.0), QPointF(2.0, 0.0)),
                                  QRectF(QPointF(1.5, 0.0), QPointF(3.0, 0.0)), QRectF(QPointF(3.0, 0.0), QPointF(4.0, 0.0)),
                                  QRectF(QPointF(8.0, 0.0), QPointF(8.5, 0.0))};
    RawData oneByOne(recording);
    for (const QRectF& range : ranges)
        oneByOne.AddSelection(range);
    RawData atOnce(recording);
    int changes = 0;
    QObject::connect(atOnce.Announcer(), &ChangeAnnouncer::PropertyChanged, [&] { ++changes; });
    atOnce.AddSelections(ranges);
    // One change for the three axes.
    EXPECT_EQ(1, changes);
    for (int axis = 1; axis <= 3; ++axis) {
        const RawViewDataSPtr a = oneByOne.GetRawViewData(axis);
        const RawViewDataSPtr b = atOnce.GetRawViewData(axis);
        EXPECT_EQ(Edges(a->GetSelections()), Edges(b->GetSelections())) << axis;
        EXPECT_EQ(a->GetSelectionsData(), b->GetSelectionsData()) << axis;
        EXPECT_EQ(a->GetRMSData(), b->GetRMSData()) << axis;
        EXPECT_DOUBLE_EQ(a->GetMaximum(), b->GetMaximum()) << axis;
        EXPECT_DOUBLE_EQ(a->GetLength(), b->GetLength()) << axis;
    }
    const QList<QPair<double, double>> merged = {{1.0, 4.0}, {5.0, 6.0}, {8.0, 8.5}};
    EXPECT_EQ(merged, Edges(atOnce.GetRawViewData(3)->GetSelections()));

    // A reversed range refuses the whole list, with a warning; an empty list changes nothing.
    quortest::ScopedLogCapture log;
    atOnce.AddSelections({QRectF(QPointF(9.0, 0.0), QPointF(9.5, 0.0)), QRectF(QPointF(7.0, 0.0), QPointF(6.5, 0.0))});
    atOnce.AddSelections({});
    EXPECT_EQ(merged, Edges(atOnce.GetRawViewData(3)->GetSelections()));
    EXPECT_EQ(1, changes);
    ASSERT_EQ(3, log.Warnings().size());
    EXPECT_TRUE(log.Warnings()[0].contains(QStringLiteral("The selection ends before it starts")));
}

TEST(PrepareSeriesTest, MatchesTheReferenceAt1120And1280Hz)
{
    const struct
    {
        const char* name;
        int fs;
        int n;
        Parts tones;
        Parts pulses;
    } cases[] = {{"Shocks", 1120, 6720, {{2.0, 2.3, 0.0}, {1.2, 9.7, 0.5}}, {{14.0, 1.5, 0.02}, {13.0, 4.0, 0.02}}},
                 {"Ride", 1280, 5120, {{1.5, 3.3, 0.2}, {0.8, 6.1, 0.0}}, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QVector<double> z = Sum(Tones(c.n, c.fs, c.tones), Pulses(c.n, c.fs, c.pulses));
        const QVector<double> other = Tones(c.n, c.fs, {{0.3, 4.0, 0.0}});
        Scenario scenario;
        ExposureData* exposure = scenario.AddExposure(QLatin1String(c.name), QStringLiteral("group1"),
                                                      Raw(Recording(c.fs, other, other, z)),
                                                      Raw(Recording(c.fs, other, other, other)));
        WBISO26315_2018 calculator{AcquisitionDataSPtr()};
        calculator.SetTaperingInSecondsBeginning(0.5);
        calculator.SetTaperingInSecondsEnd(0.25);
        const WBISO26315_2018::SegmentTable prepared = calculator.PrepareSevereConditionSeries(exposure);

        // The runs between shocks became selections of the seat's z axis and of every axis
        // of the other recordings; the seat's x and y axes keep none.
        const auto ranges = EdgesOf(Reference(QStringLiteral("severe_ranges_%1").arg(QLatin1String(c.name))));
        EXPECT_EQ(ranges, Edges(exposure->seat->GetRawViewData(3)->GetSelections()));
        for (int axis = 1; axis <= 3; ++axis)
            EXPECT_EQ(ranges, Edges(exposure->lumbar->GetRawViewData(axis)->GetSelections())) << axis;
        EXPECT_TRUE(exposure->seat->GetRawViewData(1)->GetSelections().isEmpty());

        ASSERT_EQ(QList<int>{0}, prepared.keys());
        const QVector<double> lengths =
            Reference(QStringLiteral("severe_segment_lengths_%1").arg(QLatin1String(c.name)));
        const QVector<double> values = Reference(QStringLiteral("severe_prepared_%1").arg(QLatin1String(c.name)));
        ASSERT_EQ(lengths.size(), prepared[0].size());
        const double scale = LargestMagnitude(values);
        int offset = 0;
        for (int s = 0; s < lengths.size(); ++s) {
            const QVector<double>& segment = prepared[0][s];
            ASSERT_EQ(static_cast<int>(lengths[s]), segment.size()) << s;
            for (int i = 0; i < segment.size(); ++i)
                ASSERT_NEAR(values[offset + i], segment[i], 1e-9 * scale) << s << " " << i;
            offset += segment.size();
        }
    }
}

TEST(PrepareSeriesTest, RunAfterTheLastShockEndsWithTheRecording)
{
    // Below 9.81 up to sample 99, above it at sample 100, below again to the end.
    QVector<double> z = Tones(1000, 1000, {{2.0, 5.0, 0.0}});
    z[100] = 20.0;
    Scenario scenario;
    ExposureData* exposure =
        scenario.AddExposure(QStringLiteral("E"), QStringLiteral("group1"), Raw(Recording(1000, z, z, z)));
    WBISO26315_2018 calculator{AcquisitionDataSPtr()};
    const WBISO26315_2018::SegmentTable prepared = calculator.PrepareSevereConditionSeries(exposure);
    const QList<QPair<double, double>> expected = {{0.0, 0.1}, {0.101, 1.0}};
    EXPECT_EQ(expected, Edges(exposure->seat->GetRawViewData(3)->GetSelections()));
    ASSERT_EQ(2, prepared[0].size());
    // 100 and 899 samples at 1000 Hz, 128 and 1150 at 1280 Hz; every fifth value and the
    // last one: 26 + 1 and 230 + 1.
    EXPECT_EQ(27, prepared[0][0].size());
    EXPECT_EQ(231, prepared[0][1].size());
}

TEST(PrepareSeriesTest, NoShockMeansOneSegmentOverTheWholeRecording)
{
    const QVector<double> z = Tones(2560, 1280, {{2.0, 5.0, 0.0}});
    Scenario scenario;
    ExposureData* exposure =
        scenario.AddExposure(QStringLiteral("E"), QStringLiteral("group1"), Raw(Recording(1280, z, z, z)));
    WBISO26315_2018 calculator{AcquisitionDataSPtr()};
    const WBISO26315_2018::SegmentTable prepared = calculator.PrepareSevereConditionSeries(exposure);
    const QList<QPair<double, double>> expected = {{0.0, 2.0}};
    EXPECT_EQ(expected, Edges(exposure->seat->GetRawViewData(3)->GetSelections()));
    ASSERT_EQ(1, prepared[0].size());
    // 2560 values: every fifth, 512, and the last one.
    EXPECT_EQ(513, prepared[0][0].size());
    double sum = 0.0;
    for (double value : prepared[0][0])
        sum += value;
    EXPECT_NEAR(0.0, sum / prepared[0][0].size(), 1e-12);
}

TEST(PrepareSeriesTest, SameMotionSampledAtOtherRatesGivesTheSameSeries)
{
    // A ride with a shock, seen by loggers at 1280, 1000 and 2000 samples per second.
    const auto series = [](int fs) {
        const int n = 6 * fs;
        const QVector<double> z =
            Sum(Tones(n, fs, {{1.5, 3.3, 0.2}, {0.8, 6.1, 0.0}}), Pulses(n, fs, {{7.0, 2.0, 0.03}}));
        Scenario scenario;
        ExposureData* exposure =
            scenario.AddExposure(QStringLiteral("E"), QStringLiteral("group1"), Raw(Recording(fs, z, z, z)));
        WBISO26315_2018 calculator{AcquisitionDataSPtr()};
        return calculator.PrepareSevereConditionSeries(exposure).value(0).value(0);
    };
    const QVector<double> native = series(1280);
    const double scale = LargestMagnitude(native);
    for (int fs : {1000, 2000}) {
        const QVector<double> other = series(fs);
        ASSERT_GE(other.size(), native.size() - 2) << fs;
        double error = 0.0;
        for (int j = 64; j < native.size() - 64; ++j)
            error = std::max(error, std::abs(other[j] - native[j]));
        EXPECT_LT(error, 2e-3 * scale) << fs;
    }
}

// ---- The whole path

struct SevereSetup
{
    bool male = true;
    double percentOfMass = 0.0;
    int yearOfBirth = 1980;
};

// The scenario of the reference: two exposures, one daily pattern, two years given out of
// order.
void BuildSevereScenario(Scenario& scenario)
{
    const QVector<double> shocks = Sum(Tones(6720, 1120, {{2.0, 2.3, 0.0}, {1.2, 9.7, 0.5}}),
                                       Pulses(6720, 1120, {{14.0, 1.5, 0.02}, {13.0, 4.0, 0.02}}));
    const QVector<double> ride = Tones(5120, 1280, {{1.5, 3.3, 0.2}, {0.8, 6.1, 0.0}});
    scenario.AddExposure(QStringLiteral("Shocks"), QStringLiteral("group3"),
                         Raw(Recording(1120, Tones(6720, 1120, {{0.4, 1.1, 0.0}}), Tones(6720, 1120, {{0.3, 2.2, 0.0}}),
                                       shocks)));
    scenario.AddExposure(QStringLiteral("Ride"), QStringLiteral("group3"),
                         Raw(Recording(1280, Tones(5120, 1280, {{0.2, 1.7, 0.0}}), Tones(5120, 1280, {{0.2, 2.9, 0.0}}),
                                       ride)));
    scenario.AddPattern(QStringLiteral("Shift"), {{QStringLiteral("Shocks"), 14400.0}, {QStringLiteral("Ride"), 3600.0}});
    scenario.AddYear(2016, 82.0, 1.8, {{QStringLiteral("Shift"), 180}});
    scenario.AddYear(2015, 80.0, 1.8, {{QStringLiteral("Shift"), 200}});
}

void Configure(WBISO26315_2018& calculator, const Scenario& scenario, const SevereSetup& setup)
{
    calculator.SetYearOfBirth(setup.yearOfBirth);
    calculator.SetTaperingInSecondsBeginning(0.5);
    calculator.SetTaperingInSecondsEnd(0.25);
    calculator.SetIsMaleOrFemale(setup.male);
    calculator.SetAdditionalMassOverPelvis(5.0);
    calculator.SetPercentOfMassToUse(setup.percentOfMass);
    calculator.SetUseSevereConditions(true);
    calculator.SetInputs(scenario.exposures, scenario.patterns, scenario.years);
}

// The probability of injury; `finals` receives the final signals.
double RunSevere(const SevereSetup& setup, QStringList* finals = nullptr)
{
    Scenario scenario;
    BuildSevereScenario(scenario);
    WBISO26315_2018 calculator{AcquisitionDataSPtr()};
    Configure(calculator, scenario, setup);
    SignalLog log(&calculator);
    calculator.CalculateLumbarSpine();
    if (finals)
        *finals = log.Finals();
    return calculator.GetMaximumRiskFactor();
}

TEST(SeverePathTest, ProbabilityOfInjuryMatchesTheReference)
{
    Scenario scenario;
    BuildSevereScenario(scenario);
    WBISO26315_2018 calculator{AcquisitionDataSPtr()};
    Configure(calculator, scenario, SevereSetup());
    SignalLog log(&calculator);
    calculator.CalculateLumbarSpine();

    const QVector<double> reference = Reference(QStringLiteral("severe_risk"));
    ASSERT_EQ(2, reference.size());
    const double probability = reference[1];
    EXPECT_NEAR(probability, calculator.GetMaximumRiskFactor(), 1e-7 * probability);
    EXPECT_EQ(QVector<int>({0, 5, 10, 40, 70, 90, 95, 100}), log.Progress());
    ASSERT_EQ(QStringList{QStringLiteral("Done")}, log.Finals());
    const QString text = QStringLiteral("%1 %").arg(std::trunc(1000.0 * probability) / 10.0);
    EXPECT_EQ(QStringLiteral("12.6 %"), text);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(text, log.doneTexts[i]) << i;
    EXPECT_EQ(QStringLiteral("The value is the percentage of the risk of injury."), log.doneTexts[7]);
    // The severe path leaves no risk factors per level.
    EXPECT_TRUE(calculator.GetRiskFactors().isEmpty());
}

TEST(SeverePathTest, RepeatedRunOnTheSameRecordingsGivesTheSameResult)
{
    // The view keeps its recordings between runs, with the selections the first run added.
    Scenario scenario;
    BuildSevereScenario(scenario);
    double results[2];
    for (double& result : results) {
        WBISO26315_2018 calculator{AcquisitionDataSPtr()};
        Configure(calculator, scenario, SevereSetup());
        calculator.CalculateLumbarSpine();
        result = calculator.GetMaximumRiskFactor();
        // A new run starts from new records of the same recordings.
        for (ExposureData* exposure : scenario.exposures) {
            const RawDataSPtr seat = exposure->seat;
            *exposure = ExposureData();
            exposure->seat = seat;
        }
    }
    EXPECT_GT(scenario.exposures[QStringLiteral("Shocks")]->seat->GetRawViewData(3)->GetSelections().size(), 1);
    EXPECT_DOUBLE_EQ(results[0], results[1]);
}

TEST(SeverePathTest, DefaultShareOfBodyMassDependsOnSex)
{
    EXPECT_DOUBLE_EQ(RunSevere({true, 0.49}), RunSevere({true, 0.0}));
    EXPECT_DOUBLE_EQ(RunSevere({false, 0.45}), RunSevere({false, 0.0}));
    EXPECT_NE(RunSevere({true, 0.45}), RunSevere({true, 0.0}));
    // A share given is used for either sex.
    EXPECT_LT(RunSevere({true, 0.3}), RunSevere({true, 0.0}));
}

TEST(SeverePathTest, EmptyYearsEndWithError)
{
    Scenario scenario;
    BuildSevereScenario(scenario);
    scenario.years.clear();
    WBISO26315_2018 calculator{AcquisitionDataSPtr()};
    Configure(calculator, scenario, SevereSetup());
    SignalLog log(&calculator);
    calculator.CalculateLumbarSpine();
    EXPECT_EQ(QStringList({QStringLiteral("Progress 0"), QStringLiteral("Progress 100"),
                           QStringLiteral("Error The exposure, patter or year doesn't contain any data.")}),
              log.entries);
}

// The run under the user's locale: the error, which the view shows as it comes, writes the
// strength and the stress the run worked out the locale's way, as the window writes every
// number; the log's line keeps the point.
struct StrengthUnderLocaleCase
{
    const char* name;
    QLocale::Language language;
    const char* shown;
};

void PrintTo(const StrengthUnderLocaleCase& c, std::ostream* os) { *os << c.name; }

// 6.75 - 0.052 * 165 MPa; 9.81 m/s² * (80 + 5) kg * 0.49 / 0.00116 m².
const char* const STRENGTH_USED_UP =
    "In 2015 the strength of the lumbar spine (-1.83 MPa) does not exceed the static stress (0.35223 MPa).";

class SeverePathStrengthTest : public ::testing::TestWithParam<StrengthUnderLocaleCase>
{
};

TEST_P(SeverePathStrengthTest, StrengthUsedUpByTheStaticLoadIsAnError)
{
    const StrengthUnderLocaleCase& c = GetParam();
    QLocale::setDefault(c.language == QLocale::C ? QLocale::c() : QLocale(c.language));
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    // Born 1850: at 165 the strength is below zero.
    SevereSetup setup;
    setup.yearOfBirth = 1850;
    QStringList finals;
    quortest::ScopedLogCapture log;
    RunSevere(setup, &finals);
    EXPECT_EQ(QStringList{QStringLiteral("Error ") + QLatin1String(c.shown)}, finals);
    EXPECT_EQ(QStringList{QStringLiteral("WBISO26315_2018::CalculateLumbarSpine - ") + QLatin1String(STRENGTH_USED_UP)},
              log.Warnings());
}

INSTANTIATE_TEST_SUITE_P(
    Locales, SeverePathStrengthTest,
    ::testing::Values(StrengthUnderLocaleCase{"C", QLocale::C, STRENGTH_USED_UP},
                      StrengthUnderLocaleCase{"German", QLocale::German,
                                              "In 2015 the strength of the lumbar spine (-1,83 MPa) does not exceed "
                                              "the static stress (0,35223 MPa)."}),
    [](const ::testing::TestParamInfo<StrengthUnderLocaleCase>& info) { return std::string(info.param.name); });

TEST(SeverePathTest, CancelBeforeTheRunIsHonoured)
{
    Scenario scenario;
    BuildSevereScenario(scenario);
    WBISO26315_2018 calculator{AcquisitionDataSPtr()};
    Configure(calculator, scenario, SevereSetup());
    SignalLog log(&calculator);
    calculator.CancelCalculation();
    calculator.CalculateLumbarSpine();
    EXPECT_EQ(QStringList{QStringLiteral("Cancelled")}, log.Finals());
}

// A step called on its own after a cancel reports it as a std::exception, which a caller that
// catches std::exception cannot miss (a private marker type ended the process in
// std::terminate).
TEST(SeverePathTest, AStepCalledAfterACancelThrowsAStandardException)
{
    QVector<double> z = Tones(1000, 1000, {{2.0, 5.0, 0.0}});
    z[100] = 20.0;
    Scenario scenario;
    ExposureData* exposure =
        scenario.AddExposure(QStringLiteral("E"), QStringLiteral("group1"), Raw(Recording(1000, z, z, z)));
    WBISO26315_2018 calculator{AcquisitionDataSPtr()};
    calculator.CancelCalculation();
    bool caught = false;
    try {
        calculator.PrepareSevereConditionSeries(exposure);
    } catch (const std::exception& error) {
        caught = true;
        EXPECT_NE(nullptr, dynamic_cast<const dorvan::kel::utils::ComputationStopped*>(&error));
    }
    EXPECT_TRUE(caught);
}

// ---- Asks on recordings with a shock every few samples
//
// Such a recording cuts into millions of short runs on a full shift: the steps over them ask
// whether to go on by the work done, not once per long segment, and the selections they add
// are merged with asks. Counted in asks, never in time.

TEST(SpineFilterTest, AsksOverManyShortSegments)
{
    WBISO26315_2018::SegmentTable series;
    series[0] = QVector<QVector<double>>(4096, Tones(64, 256, {{1.0, 3.0, 0.0}}));
    const WBISO26315_2018::SegmentTable plain =
        WBISO26315_2018::ApplySevereConditionFilter(series, ComputationProgress());
    int asks = 0;
    const WBISO26315_2018::SegmentTable asked =
        WBISO26315_2018::ApplySevereConditionFilter(series, ComputationProgress([&asks] { ++asks; }));
    // 2^18 values in segments of 64, an ask every 2^16 values.
    EXPECT_EQ(4, asks);
    EXPECT_EQ(plain, asked);

    int told = 0;
    ComputationProgress cancelled;
    cancelled = ComputationProgress([&told, &cancelled] {
        if (++told == 2)
            cancelled.Cancel();
    });
    EXPECT_THROW(WBISO26315_2018::ApplySevereConditionFilter(series, cancelled), ComputationStopped);
    EXPECT_EQ(2, told);
}

// What a view shows of its axis: selections, RMS series, statistics, revision.
struct ViewState
{
    QList<QPair<double, double>> edges;
    QVector<QVector<double>> rms;
    double maximum;
    double length;
    quint64 revision;
    bool operator==(const ViewState& other) const
    {
        return edges == other.edges && rms == other.rms && maximum == other.maximum && length == other.length
               && revision == other.revision;
    }
};

ViewState StateOf(const RawViewData& view)
{
    return {Edges(view.GetSelections()), view.GetRMSData(), view.GetMaximum(), view.GetLength(), view.GetRevision()};
}

// 2^16 ranges of 5 ms, 10 ms apart, from `start` seconds on; in reverse order when asked.
QVector<QRectF> ManyRanges(double start, bool reversed)
{
    QVector<QRectF> ranges;
    for (int i = 0; i < (1 << 16); ++i) {
        const QRectF range(QPointF(start + i * 0.01, 0.0), QPointF(start + i * 0.01 + 0.005, 0.0));
        if (reversed)
            ranges.prepend(range);
        else
            ranges.append(range);
    }
    return ranges;
}

TEST(SelectionsTest, AskedAddingEqualsPlainAndStopsWithoutATrace)
{
    const AcquisitionDataSPtr recording = Recording(1000, {}, {}, Tones(700000, 1000, {{1.0, 3.0, 0.0}}));
    const struct
    {
        const char* name;
        QVector<QRectF> before;
        QVector<QRectF> added;
    } cases[] = {{"ordered onto none", {}, ManyRanges(0.0, false)},
                 {"ordered onto overlapping ones",
                  {QRectF(QPointF(0.002, 0.0), QPointF(0.012, 0.0)), QRectF(QPointF(300.0, 0.0), QPointF(400.0, 0.0))},
                  ManyRanges(0.0, false)},
                 {"reversed", {QRectF(QPointF(1.0, 0.0), QPointF(2.0, 0.0))}, ManyRanges(0.5, true)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawViewData plain(recording, 3);
        plain.AddSelections(c.before);
        plain.AddSelections(c.added);

        RawViewData asked(recording, 3);
        asked.AddSelections(c.before);
        int asks = 0;
        asked.AddSelections(c.added, ComputationProgress([&asks] { ++asks; }));
        EXPECT_EQ(StateOf(plain), StateOf(asked));
        // The merge alone asks every 2^14 ranges.
        EXPECT_GE(asks, (1 << 16) / (1 << 14));

        for (const int stopAt : {1, asks / 2, asks}) {
            RawViewData stopped(recording, 3);
            stopped.AddSelections(c.before);
            const ViewState held = StateOf(stopped);
            int announced = 0;
            QObject::connect(stopped.Announcer(), &ChangeAnnouncer::PropertyChanged, [&announced] { ++announced; });
            int told = 0;
            ComputationProgress progress;
            progress = ComputationProgress([&told, &progress, stopAt] {
                if (++told == stopAt)
                    progress.Cancel();
            });
            EXPECT_THROW(stopped.AddSelections(c.added, progress), ComputationStopped) << stopAt;
            EXPECT_EQ(stopAt, told);
            EXPECT_EQ(held, StateOf(stopped)) << stopAt;
            EXPECT_EQ(0, announced) << stopAt;
        }
    }
}

// A seat recording around 9.81 m/s² with noise: a shock every few samples.
AcquisitionDataSPtr ShockEveryFewSamples()
{
    QVector<double> z(1 << 18);
    std::uint32_t s = 3;
    for (int j = 0; j < z.size(); ++j) {
        s = 1664525u * s + 1013904223u;
        z[j] = 9.81 + (s / 4294967296.0 - 0.5) + 0.8 * std::sin(TwoPi * 4.5 * j / 1000.0);
    }
    return Recording(1000, Scaled(z, 0.1), Scaled(z, 0.1), z);
}

// The stretches of memory that a series' segments lie in: a new one wherever a segment does
// not start where the one before it ends.
int Stretches(const WBISO26315_2018::SegmentSeries& series)
{
    int stretches = series.Count() > 0 ? 1 : 0;
    for (int s = 1; s < series.Count(); ++s) {
        if (series.Data(s) != series.Data(s - 1) + series.Size(s - 1))
            ++stretches;
    }
    return stretches;
}

// The runs between shocks lie one after another in one block, prepared and filtered, however
// many there are: a stopped run gives back a few blocks, not one for each run (millions on a
// full shift, and a wait after the Cancel).
TEST(PrepareSeriesTest, ManyRunsBetweenShocksLieInOneBlock)
{
    Scenario scenario;
    ExposureData* exposure =
        scenario.AddExposure(QStringLiteral("Shocks"), QStringLiteral("group3"), Raw(ShockEveryFewSamples()));
    WBISO26315_2018 calculator{AcquisitionDataSPtr()};
    const WBISO26315_2018::SegmentSeries prepared = calculator.PrepareSevereSegments(exposure);
    const WBISO26315_2018::SegmentSeries filtered = WBISO26315_2018::ApplySevereConditionFilter(prepared, ComputationProgress());
    const int runs = exposure->seat->GetRawViewData(3)->GetSelections().size();
    EXPECT_GT(runs, 1000);
    ASSERT_EQ(runs, prepared.Count());
    ASSERT_EQ(runs, filtered.Count());
    EXPECT_EQ(1, Stretches(prepared));
    EXPECT_EQ(1, Stretches(filtered));
}

class AskedSevereRunTest : public ::testing::TestWithParam<double>
{
protected:
    // One exposure of the recording, run to its end or to the Cancel at ask `cancelAt` (0: none);
    // the asks counted, the probability and the seat's z selections.
    struct Outcome
    {
        long long asks = 0;
        QStringList finals;
        double probability = 0.0;
        QList<QPair<double, double>> edges;
    };
    static Outcome Run(long long cancelAt, bool seam = true)
    {
        Scenario scenario;
        scenario.AddExposure(QStringLiteral("Shocks"), QStringLiteral("group3"), Raw(ShockEveryFewSamples()));
        scenario.AddPattern(QStringLiteral("Shift"), {{QStringLiteral("Shocks"), 1.0}});
        scenario.AddYear(2016, 82.0, 1.8, {{QStringLiteral("Shift"), 1}});
        WBISO26315_2018 calculator{AcquisitionDataSPtr()};
        Configure(calculator, scenario, SevereSetup());
        SignalLog log(&calculator);
        Outcome outcome;
        if (seam)
            calculator.CalculateLumbarSpine(ComputationProgress([&] {
                if (++outcome.asks == cancelAt)
                    calculator.CancelCalculation();
            }));
        else
            calculator.CalculateLumbarSpine();
        outcome.finals = log.Finals();
        outcome.probability = calculator.GetMaximumRiskFactor();
        outcome.edges = Edges(scenario.exposures.first()->seat->GetRawViewData(3)->GetSelections());
        return outcome;
    }

private:
    // The pieces in order on the calling thread, so that the asks can be counted.
    quortest::WorkerThreads m_Threads{1};
};

TEST_P(AskedSevereRunTest, StopsAtTheAskThatFindsTheCancel)
{
    static const Outcome whole = [] {
        const Outcome plain = Run(0, false);
        const Outcome asked = Run(0);
        EXPECT_EQ(QStringList{QStringLiteral("Done")}, asked.finals);
        EXPECT_EQ(0, std::memcmp(&plain.probability, &asked.probability, sizeof(double)));
        EXPECT_GT(asked.probability, 0.0);
        EXPECT_LT(asked.probability, 1.0) << asked.probability;
        EXPECT_EQ(plain.edges, asked.edges);
        EXPECT_GT(asked.edges.size(), 1000);
        return asked;
    }();
    const long long at = std::max(1LL, std::llround(GetParam() * whole.asks));
    const Outcome cancelled = Run(at);
    EXPECT_EQ(at, cancelled.asks) << "asks after the Cancel at ask " << at << " of " << whole.asks;
    EXPECT_EQ(QStringList{QStringLiteral("Cancelled")}, cancelled.finals);
}

// The share of a whole run's asks at which the Cancel comes: in the severity test, the
// transforms and band limits, the preparation of the runs between shocks, the spine filter
// and the doses.
INSTANTIATE_TEST_SUITE_P(Asks, AskedSevereRunTest, ::testing::Values(0.05, 0.3, 0.6, 0.8, 0.95, 1.0));

} // namespace
