// The normal path of the ISO 2631-5:2018 assessment on a synthetic model data set in the
// exact text layout (written with Lumbara's test builder and packed with rcc at start): the
// risk factors against tools/lumbar_spine_2018_reference.py, linearity, progress, the age
// term, the static force at 0 Hz, and the errors a run must end with.
#include "Iso2018ModelData.h"
#include "Iso2018TestSupport.h"

#include <Sismara/WBISO26315_2018.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace dorvan::quor::sismara;
using namespace iso2018test;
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
        ErrorCase{"shorter_back_recording",
                  "The lumbar/back recording of the exposure Loader differs from its seat/ground recording in "
                  "sampling frequency or length."},
        ErrorCase{"strength_below_static_stress",
                  "In 2010 the strength of the lumbar spine (-0.6924 MPa) does not exceed the static stress at "
                  "T12/L1 (0.29589 MPa)."},
        ErrorCase{"empty_years", "The exposure, patter or year doesn't contain any data."}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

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

} // namespace
