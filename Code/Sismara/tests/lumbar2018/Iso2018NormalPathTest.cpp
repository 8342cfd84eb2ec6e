// The normal path of the ISO 2631-5:2018 assessment on a synthetic model data set in the
// exact text layout (written with Lumbara's test builder and packed with rcc at start): the
// risk factors against tools/lumbar_spine_2018_reference.py, linearity, progress, the age
// term, the static force at 0 Hz, and the errors a run must end with.
#include "Iso2018ModelData.h"
#include "Iso2018TestSupport.h"

#include <Sismara/lumbar2018/WBISO26315_2018.h>

#include <LogCapture.h>
#include <WorkerThreads.h>

#include <gtest/gtest.h>

#include <QLocale>
#include <QScopeGuard>

#include <cmath>
#include <cstring>

using namespace dorvan::quor::sismara;
using namespace iso2018test;
using dorvan::kel::utils::ComputationProgress;
using dorvan::quor::tremdex::AcquisitionDataSPtr;
using Complex = std::complex<double>;

namespace {

// The model data of every test here (see Iso2018ModelData.h), registered once.
class ModelData : public ::testing::Environment
{
public:
    void SetUp() override { RegisterModelData(); }
};

::testing::Environment* const modelData = ::testing::AddGlobalTestEnvironment(new ModelData);

// Two exposures (the loader with a back recording), two daily patterns, two years.
void BuildScenario(Scenario& scenario, double factor = 1.0, const QString& group = QStringLiteral("group2"))
{
    scenario.AddExposure(QStringLiteral("Loader"), group, ReferenceLoader(0, factor), ReferenceLoader(1, factor));
    scenario.AddExposure(QStringLiteral("Truck"), group, ReferenceTruck(factor));
    scenario.AddPattern(QStringLiteral("DayA"), {{QStringLiteral("Loader"), 3600.0}, {QStringLiteral("Truck"), 1800.0}});
    scenario.AddPattern(QStringLiteral("DayB"), {{QStringLiteral("Loader"), 7200.0}});
    scenario.AddYear(2010, 70.0, 1.75, {{QStringLiteral("DayA"), 150}, {QStringLiteral("DayB"), 70}});
    scenario.AddYear(2012, 85.0, 1.75, {{QStringLiteral("DayA"), 200}});
}

struct RunResult
{
    QStringList entries;
    QVector<int> progress;
    QStringList finals;
    QStringList doneTexts;
    WBISO26315_2018::CalculationResults riskFactors;
    double maximum = 0.0;
};

RunResult RunNormal(const Scenario& scenario, int yearOfBirth = 1975)
{
    WBISO26315_2018 calculator{AcquisitionDataSPtr()};
    calculator.SetYearOfBirth(yearOfBirth);
    calculator.SetInputs(scenario.exposures, scenario.patterns, scenario.years);
    SignalLog log(&calculator);
    calculator.CalculateLumbarSpine();
    return {log.entries, log.Progress(), log.Finals(), log.doneTexts, calculator.GetRiskFactors(),
            calculator.GetMaximumRiskFactor()};
}

// The same run on a progress of the test's.
RunResult RunNormal(const Scenario& scenario, const ComputationProgress& progress)
{
    WBISO26315_2018 calculator{AcquisitionDataSPtr()};
    calculator.SetYearOfBirth(1975);
    calculator.SetInputs(scenario.exposures, scenario.patterns, scenario.years);
    SignalLog log(&calculator);
    calculator.CalculateLumbarSpine(progress);
    return {log.entries, log.Progress(), log.Finals(), log.doneTexts, calculator.GetRiskFactors(),
            calculator.GetMaximumRiskFactor()};
}

TEST(NormalPathTest, RiskFactorsMatchTheReference)
{
    Scenario scenario;
    BuildScenario(scenario);
    const RunResult run = RunNormal(scenario);
    ASSERT_EQ(QStringList{QStringLiteral("Done")}, run.finals) << run.entries.join(QLatin1Char('|')).toStdString();

    const QVector<double> classes = Reference(QStringLiteral("normal_magnitude_class"));
    ASSERT_EQ(2, classes.size());
    EXPECT_EQ(static_cast<int>(classes[0]), scenario.exposures[QStringLiteral("Loader")]->magnitudeClass);
    EXPECT_EQ(static_cast<int>(classes[1]), scenario.exposures[QStringLiteral("Truck")]->magnitudeClass);

    const QVector<double> expected = Reference(QStringLiteral("normal_risk_factors"));
    ASSERT_EQ(6, expected.size());
    ASSERT_EQ(QList<int>({0, 1, 2, 3, 4, 5}), run.riskFactors.keys());
    double maximum = 0.0;
    for (int level = 0; level < 6; ++level) {
        EXPECT_NEAR(expected[level], run.riskFactors[level], 1e-7 * expected[level]) << level;
        maximum = std::max(maximum, run.riskFactors[level]);
    }
    EXPECT_EQ(maximum, run.maximum);

    ASSERT_EQ(8, run.doneTexts.size());
    EXPECT_EQ(WBISO26315_2018::FormatRiskFactor(maximum), run.doneTexts[0]);
    for (int level = 0; level < 6; ++level)
        EXPECT_EQ(WBISO26315_2018::FormatRiskFactor(run.riskFactors[level]), run.doneTexts[level + 1]);
    EXPECT_EQ(QStringLiteral("A risk factor < 0.8 indicates a low risk.\nA risk factor >= 0.8 and < 1.2 indicates a "
                             "moderate risk.\nA risk factor >= 1.2 indicates a high risk."),
              run.doneTexts[7]);
    EXPECT_EQ(QVector<int>({0, 5, 10, 50, 90, 92, 95, 100}), run.progress);
}

TEST(NormalPathTest, DoublingTheAccelerationDoublesR)
{
    Scenario once;
    BuildScenario(once);
    Scenario twice;
    BuildScenario(twice, 2.0);
    const RunResult single = RunNormal(once);
    const RunResult doubled = RunNormal(twice);
    ASSERT_EQ(QStringList{QStringLiteral("Done")}, doubled.finals);
    // The magnitude classes change, the synthetic transfer functions do not.
    EXPECT_NE(once.exposures[QStringLiteral("Loader")]->magnitudeClass,
              twice.exposures[QStringLiteral("Loader")]->magnitudeClass);
    for (int level = 0; level < 6; ++level)
        EXPECT_NEAR(2.0 * single.riskFactors[level], doubled.riskFactors[level], 1e-9 * doubled.riskFactors[level]);
}

TEST(NormalPathTest, ProgressForOneAndThreeYears)
{
    const struct
    {
        QList<int> years;
        QVector<int> progress;
    } cases[] = {{{2010}, {0, 5, 10, 90, 95, 100}}, {{2010, 2011, 2012}, {0, 5, 10, 36, 63, 90, 91, 93, 95, 100}}};
    for (const auto& c : cases) {
        Scenario scenario;
        scenario.AddExposure(QStringLiteral("Truck"), QStringLiteral("group2"), ReferenceTruck(1.0));
        scenario.AddPattern(QStringLiteral("Day"), {{QStringLiteral("Truck"), 3600.0}});
        for (int year : c.years)
            scenario.AddYear(year, 70.0, 1.75, {{QStringLiteral("Day"), 200}});
        const RunResult run = RunNormal(scenario);
        EXPECT_EQ(QStringList{QStringLiteral("Done")}, run.finals);
        EXPECT_EQ(c.progress, run.progress);
    }
}

TEST(NormalPathTest, EachYearUsesTheSubjectsAgeInThatYear)
{
    // R^6 sums the years' terms, so the years 2000, 2001 and 2005 together give the sum of
    // the three single-year runs only when each year's strength follows its own age, not
    // its place in the list.
    const auto run = [](const QList<int>& years) {
        Scenario scenario;
        scenario.AddExposure(QStringLiteral("Truck"), QStringLiteral("group2"), ReferenceTruck(1.0));
        scenario.AddPattern(QStringLiteral("Day"), {{QStringLiteral("Truck"), 3600.0}});
        for (int year : years)
            scenario.AddYear(year, 70.0, 1.75, {{QStringLiteral("Day"), 200}});
        return RunNormal(scenario, 1970);
    };
    const RunResult together = run({2000, 2001, 2005});
    const RunResult y2000 = run({2000});
    const RunResult y2001 = run({2001});
    const RunResult y2005 = run({2005});
    for (int level = 0; level < 6; ++level) {
        const double sum = std::pow(y2000.riskFactors[level], 6) + std::pow(y2001.riskFactors[level], 6) +
                           std::pow(y2005.riskFactors[level], 6);
        EXPECT_NEAR(std::pow(sum, 1.0 / 6.0), together.riskFactors[level], 1e-12 * together.riskFactors[level]);
        // An older spine is weaker.
        EXPECT_GT(y2005.riskFactors[level], y2001.riskFactors[level]);
    }
}

TEST(NormalPathTest, StaticForceSpectrumValueIsThatOfTheSeatZTransferFunction)
{
    Scenario scenario;
    BuildScenario(scenario);
    WBISO26315_2018 calculator{AcquisitionDataSPtr()};
    for (ExposureData* exposure : scenario.exposures) {
        calculator.CalculateInputSpectra(exposure);
        calculator.BandLimitInputs(exposure);
        const WBISO26315_2018::SpectrumTable forces = calculator.CalculateSpinalForceSpectra(scenario.years[0], exposure);
        ASSERT_EQ(6, forces.size());
        for (int level = 0; level < 6; ++level) {
            for (int component = 1; component <= 3; ++component) {
                const QVector<Complex>& spectrum = forces[level][component];
                ASSERT_EQ(exposure->bandLimitedFrequencies[0].size(), spectrum.size());
                EXPECT_NEAR(TransferValue(1, 3, level + 1, component, 0.0).real(), spectrum[0].real(),
                            1e-9 * std::abs(spectrum[0]))
                    << exposure->name.toStdString() << " " << level << " " << component;
                EXPECT_EQ(0.0, spectrum[0].imag());
            }
        }
    }
}

struct ErrorCase
{
    const char* name;
    const char* error;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class NormalPathErrorTest : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(NormalPathErrorTest, EndsWithOnlyError)
{
    const QString name = QLatin1String(GetParam().name);
    Scenario scenario;
    int yearOfBirth = 1975;
    if (name == QLatin1String("unknown_posture_group")) {
        BuildScenario(scenario, 1.0, QStringLiteral("handsinlap"));
    } else if (name == QLatin1String("missing_transfer_functions")) {
        BuildScenario(scenario, 1.0, QStringLiteral("group3"));
    } else if (name == QLatin1String("frequencies_out_of_order")) {
        BuildScenario(scenario, 1.0, QStringLiteral("group4"));
    } else if (name == QLatin1String("shorter_back_recording")) {
        scenario.AddExposure(QStringLiteral("Loader"), QStringLiteral("group2"), ReferenceLoader(0, 1.0), ReferenceLoader(1, 1.0, 2000));
        scenario.AddPattern(QStringLiteral("DayA"), {{QStringLiteral("Loader"), 3600.0}});
        scenario.AddYear(2010, 70.0, 1.75, {{QStringLiteral("DayA"), 150}});
    } else if (name == QLatin1String("strength_below_static_stress")) {
        BuildScenario(scenario);
        yearOfBirth = 1900;
    } else if (name == QLatin1String("empty_years")) {
        BuildScenario(scenario);
        scenario.years.clear();
    }
    const RunResult run = RunNormal(scenario, yearOfBirth);
    EXPECT_EQ(QStringList{QStringLiteral("Error ") + QLatin1String(GetParam().error)}, run.finals);
    EXPECT_TRUE(run.riskFactors.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, NormalPathErrorTest,
    ::testing::Values(
        ErrorCase{"unknown_posture_group", "The exposure Loader has an unknown posture group \"handsinlap\"."},
        ErrorCase{"missing_transfer_functions", "The transfer functions of group3, case 5 are missing or incomplete."},
        ErrorCase{"frequencies_out_of_order",
                  "The frequencies of the transfer functions of group4, case 5 do not ascend."},
        ErrorCase{"shorter_back_recording",
                  "The lumbar/back recording of the exposure Loader differs from its seat/ground recording in "
                  "sampling frequency or length."},
        ErrorCase{"strength_below_static_stress",
                  "In 2010 the strength of the lumbar spine (-0.6924 MPa) does not exceed the static stress at "
                  "T12/L1 (0.29589 MPa)."},
        ErrorCase{"empty_years", "The exposure, patter or year doesn't contain any data."}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// A spine too weak for its static load, the run under the user's locale: the error, which the
// view shows as it comes, writes the strength and the stress the run worked out the locale's
// way, as the window writes every number; the log's line keeps the point.
struct StrengthUnderLocaleCase
{
    const char* name;
    QLocale::Language language;
    const char* shown;
};

void PrintTo(const StrengthUnderLocaleCase& c, std::ostream* os) { *os << c.name; }

const char* const STRENGTH_BELOW_STATIC_STRESS = "In 2010 the strength of the lumbar spine (-0.6924 MPa) does not "
                                                 "exceed the static stress at T12/L1 (0.29589 MPa).";

class NormalPathStrengthUnderLocaleTest : public ::testing::TestWithParam<StrengthUnderLocaleCase>
{
};

TEST_P(NormalPathStrengthUnderLocaleTest, ErrorTheUsersWayLogWithThePoint)
{
    const StrengthUnderLocaleCase& c = GetParam();
    QLocale::setDefault(c.language == QLocale::C ? QLocale::c() : QLocale(c.language));
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    Scenario scenario;
    BuildScenario(scenario);
    quortest::ScopedLogCapture log;
    const RunResult run = RunNormal(scenario, 1900);
    EXPECT_EQ(QStringList{QStringLiteral("Error ") + QLatin1String(c.shown)}, run.finals);
    EXPECT_EQ(QStringList{QStringLiteral("WBISO26315_2018::CalculateLumbarSpine - ") +
                          QLatin1String(STRENGTH_BELOW_STATIC_STRESS)},
              log.Warnings());
}

INSTANTIATE_TEST_SUITE_P(
    Locales, NormalPathStrengthUnderLocaleTest,
    ::testing::Values(StrengthUnderLocaleCase{"C", QLocale::C, STRENGTH_BELOW_STATIC_STRESS},
                      StrengthUnderLocaleCase{"German", QLocale::German,
                                              "In 2010 the strength of the lumbar spine (-0,6924 MPa) does not exceed "
                                              "the static stress at T12/L1 (0,29589 MPa)."}),
    [](const ::testing::TestParamInfo<StrengthUnderLocaleCase>& info) { return std::string(info.param.name); });

TEST(NormalPathTest, CancelStopsTheRunWithoutResults)
{
    Scenario scenario;
    BuildScenario(scenario);
    WBISO26315_2018 calculator{AcquisitionDataSPtr()};
    calculator.SetYearOfBirth(1975);
    calculator.SetInputs(scenario.exposures, scenario.patterns, scenario.years);
    SignalLog log(&calculator);
    // Cancelled once the first year is done.
    QObject::connect(&calculator, &WBISO26315_2018::Progress, &calculator, [&](int value) {
        if (value == 50)
            calculator.CancelCalculation();
    });
    calculator.CalculateLumbarSpine();
    EXPECT_EQ(QVector<int>({0, 5, 10, 50}), log.Progress());
    EXPECT_EQ(QStringList{QStringLiteral("Cancelled")}, log.Finals());
    EXPECT_TRUE(calculator.GetRiskFactors().isEmpty());
}


// ---------------------------------------------------------------------------------------
// A Cancel at any ask of a long run: the run asks whether to go on throughout its long steps
// (the transforms, the band limits, the interpolation of the transfer functions), not only
// between them, and stops at the ask that finds the Cancel: no ask after it, Cancelled its one
// final signal, no results. Asked and never cancelled, it gives the bits of a run that is not
// asked. Counted in asks, on one thread (the calling thread then does all the work).

// 2^20 samples per axis at 1 kHz (17.5 minutes) of the loader's seat.
AcquisitionDataSPtr LongSeatRecording()
{
    static const AcquisitionDataSPtr recording = ReferenceLoader(0, 1.0, 1 << 20)->GetAcquisitionData();
    return recording;
}

// One exposure, one daily pattern, one year; made anew for each run, as a run keeps its
// spectra in the exposure.
void BuildLongScenario(Scenario& scenario)
{
    scenario.AddExposure(QStringLiteral("Loader"), QStringLiteral("group2"), Raw(LongSeatRecording()));
    scenario.AddPattern(QStringLiteral("Day"), {{QStringLiteral("Loader"), 8 * 3600.0}});
    scenario.AddYear(2010, 70.0, 1.75, {{QStringLiteral("Day"), 220}});
}

class AskedRunTest : public ::testing::TestWithParam<double>
{
private:
    // The pieces in order on the calling thread, so that the asks can be counted.
    quortest::WorkerThreads m_Threads{1};
};

// The asks of a whole run, counted once through the run's progress; the run checked against one
// on the calculator's own progress, which nobody hears.
long long AsksOfAWholeRun()
{
    static long long asks = -1;
    if (asks >= 0)
        return asks;
    Scenario plainScenario;
    BuildLongScenario(plainScenario);
    const RunResult plain = RunNormal(plainScenario);
    EXPECT_EQ(QStringList{QStringLiteral("Done")}, plain.finals);

    long long counted = 0;
    Scenario askedScenario;
    BuildLongScenario(askedScenario);
    const RunResult asked = RunNormal(askedScenario, ComputationProgress([&counted] { ++counted; }));
    EXPECT_EQ(QStringList{QStringLiteral("Done")}, asked.finals);
    EXPECT_EQ(0, std::memcmp(&plain.maximum, &asked.maximum, sizeof(double)));
    EXPECT_EQ(plain.riskFactors.keys(), asked.riskFactors.keys());
    for (const int level : plain.riskFactors.keys()) {
        const double a = plain.riskFactors.value(level);
        const double b = asked.riskFactors.value(level);
        EXPECT_EQ(0, std::memcmp(&a, &b, sizeof(double))) << level;
    }
    asks = counted;
    return asks;
}

TEST_P(AskedRunTest, StopsAtTheAskThatFindsTheCancel)
{
    const long long asks = AsksOfAWholeRun();
    // The work between two asks is bounded: the three forward transforms of 2^20 samples, asked
    // every 2^18 values of each of their passes, and the 54 interpolations of a transfer
    // function onto the 31,195 frequencies from 0.25 to 30 Hz, each looking through the table's
    // 121 values, asked every 2^20 of them (3 asks each), give more than 200 asks alone.
    ASSERT_GE(asks, 200);

    const long long at = std::max(1LL, std::llround(GetParam() * asks));
    Scenario scenario;
    BuildLongScenario(scenario);
    WBISO26315_2018 calculator{AcquisitionDataSPtr()};
    calculator.SetYearOfBirth(1975);
    calculator.SetInputs(scenario.exposures, scenario.patterns, scenario.years);
    SignalLog log(&calculator);
    long long calls = 0;
    // Cancelled as the view's job is, through CancelCalculation, which reaches the run's progress.
    const ComputationProgress progress([&] {
        if (++calls == at)
            calculator.CancelCalculation();
    });
    calculator.CalculateLumbarSpine(progress);
    EXPECT_EQ(at, calls) << "asks after the Cancel at ask " << at << " of " << asks;
    EXPECT_EQ(QStringList{QStringLiteral("Cancelled")}, log.Finals()) << "Cancel at ask " << at << " of " << asks;
    EXPECT_TRUE(calculator.GetRiskFactors().isEmpty());
}

// The share of a whole run's asks at which the Cancel comes: the first ask, in the input
// transforms, the band limits, the transfer functions, and the last ask.
INSTANTIATE_TEST_SUITE_P(Asks, AskedRunTest, ::testing::Values(0.0, 0.02, 0.1, 0.5, 0.9, 1.0));

} // namespace
