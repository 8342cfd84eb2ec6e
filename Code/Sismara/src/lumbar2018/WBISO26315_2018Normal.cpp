// The ISO 2631-5:2018 calculator's normal path: the half-wave peaks of each disc level's
// stress, the daily and lifetime doses against the spine's strength by age, the risk factor,
// and how the results are worded.
#include <Sismara/lumbar2018/WBISO26315_2018.h>

#include "WBISO26315_2018Impl.h"

#include <Lumbara/Lumbara.h>
#include <Utils/TypedNumber.h>

#include <algorithm>
#include <cmath>

namespace dorvan {
namespace quor {
namespace sismara {

using lumbara::Lumbara;
using namespace iso2018detail;

namespace {

const char* const DiscLevelNames[DiscLevels] = {"T12/L1", "L1/L2", "L2/L3", "L3/L4", "L4/L5", "L5/S1"};
// End-plate area of each disc level, mm²: forces in N over them give stresses in MPa.
const double EndPlateAreas[DiscLevels] = {1460.0, 1520.0, 1580.0, 1590.0, 1600.0, 1550.0};

// Ultimate strength of the lumbar spine by age, MPa (normal path).
const double StrengthAtBirth = 6.765024;
const double StrengthLossPerYear = 0.067184;

// What the risk factors mean, shown beside them: its bounds written the user's way, as the
// window writes every number ("0,8" under German).
QString NormalResultMessage()
{
    const QString low = kel::utils::NumberText(0.8, 'g', 6);
    const QString high = kel::utils::NumberText(1.2, 'g', 6);
    return QStringLiteral("A risk factor < %1 indicates a low risk.\nA risk factor >= %1 and < %2 indicates a moderate "
                          "risk.\nA risk factor >= %2 indicates a high risk.")
        .arg(low, high);
}

} // namespace

// ---- Normal path

void WBISO26315_2018::FindHalfWavePeaks(const QVector<double>& series, QVector<double>& negativePeaks,
                                        QVector<double>& positivePeaks, double& mean)
{
    FindHalfWavePeaks(series.constData(), series.size(), negativePeaks, positivePeaks, mean);
}

void WBISO26315_2018::FindHalfWavePeaks(const double* series, int count, QVector<double>& negativePeaks,
                                        QVector<double>& positivePeaks, double& mean)
{
    negativePeaks.clear();
    positivePeaks.clear();
    mean = 0.0;
    if (count <= 0)
        return;
    double sum = 0.0;
    for (int j = 0; j < count; ++j)
        sum += series[j];
    mean = sum / count;
    if (count == 1) {
        negativePeaks.append(series[0]);
        positivePeaks.append(series[0]);
        return;
    }

    // The extreme of the running half wave starts afresh at each change of sign, so each
    // half wave reports its own peak. A value exactly at the mean belongs to the run it
    // interrupts: the sign that counts is that of the last value off the mean.
    double extreme = series[0] - mean;
    int sign = extreme > 0.0 ? 1 : extreme < 0.0 ? -1 : 0;
    for (int j = 1; j < count; ++j) {
        const double value = series[j] - mean;
        const int valueSign = value > 0.0 ? 1 : value < 0.0 ? -1 : 0;
        if (valueSign == 0)
            continue;
        if (sign == 0) {
            sign = valueSign;
            extreme = value;
        } else if (valueSign == sign) {
            if (sign > 0 ? value > extreme : value < extreme)
                extreme = value;
        } else {
            (sign > 0 ? positivePeaks : negativePeaks).append(extreme);
            sign = valueSign;
            extreme = value;
        }
    }
}

void WBISO26315_2018::CalculateNormalConditions(const Exposures& exposures, const Patterns& patterns,
                                                const Years& years)
{
    try {
        emit Progress(0);
        if (exposures.isEmpty() || patterns.isEmpty() || years.isEmpty()) {
            // A run must end with a final signal: the caller's thread waits for one.
            emit Error(EmptyInputText);
            return;
        }

        // The exposures' spectra and band limits three tenths of the path, the years the rest.
        const ComputationProgress step = d->step;
        int exposureIndex = 0;
        for (ExposureData* exposure : exposures) {
            d->run.Ask();
            const ComputationProgress exposureDone = step.Stage(0.0, 0.3).Stage(exposureIndex++, exposures.size());
            {
                const StepOf spectra(*d, exposureDone.Stage(0.0, 0.6));
                CalculateInputSpectra(exposure);
            }
            const StepOf limits(*d, exposureDone.Stage(0.6, 1.0));
            BandLimitInputs(exposure);
        }
        d->run.Ask();
        emit Progress(5);

        // Ultimate strength by the subject's age in each year, the age counted as the year
        // of life the subject is in.
        QMap<int, double> strengths;
        for (const YearData* year : years)
            strengths[year->year] = StrengthAtBirth - StrengthLossPerYear * (year->year - d->yearOfBirth + 1);
        d->run.Ask();
        emit Progress(10);

        if (!Lumbara::s_Instance)
            Fail(QStringLiteral("The static forces of the lumbar spine cannot be read: the Lumbara module is not started."));
        const QVector<QVector<double>> staticForces =
            Lumbara::s_Instance->LoadStaticForces(QStringLiteral(":/Transferfunctions/static_forces"));

        QList<QMap<int, double>> yearTerms;
        for (int yearIndex = 0; yearIndex < years.size(); ++yearIndex) {
            YearData* year = years[yearIndex];
            d->run.Ask();
            const ComputationProgress yearDone = step.Stage(0.3, 1.0).Stage(yearIndex, years.size());
            QMap<int, QVector<double>> staticStress;
            QVector<int> days;
            QList<QMap<int, double>> patternDoses;
            int patternIndex = 0;
            for (const auto& patternEntry : year->entries) {
                PatternData* pattern = patternEntry.first;
                d->run.Ask();
                const ComputationProgress patternDone = yearDone.Stage(patternIndex++, year->entries.size());
                days.append(patternEntry.second);
                QMap<int, double> accumulator;
                if (pattern) {
                    int entryIndex = 0;
                    for (const auto& exposureEntry : pattern->entries) {
                        ExposureData* exposure = exposureEntry.first;
                        const double duration = exposureEntry.second;
                        d->run.Ask();
                        const ComputationProgress entryDone = patternDone.Stage(entryIndex++, pattern->entries.size());
                        if (!exposure)
                            continue;

                        // The six rows of static forces of the posture group, BMI class and
                        // weight class, one per disc level.
                        const int group = PostureGroupNumber(exposure);
                        const int bmiClass = year->bmiClass == 1 ? 1 : 2;
                        const int firstRow = 60 * (group - 1) + 30 * (bmiClass - 1) + 6 * (year->weightClass - 1);
                        if (year->weightClass < 1 || year->weightClass > 5 || firstRow + DiscLevels > staticForces.size())
                            Fail(QStringLiteral("The static forces of the lumbar spine could not be read."));
                        QVector<QVector<double>> rows;
                        for (int level = 0; level < DiscLevels; ++level) {
                            if (staticForces[firstRow + level].size() < 3)
                                Fail(QStringLiteral("The static forces of the lumbar spine could not be read."));
                            rows.append(staticForces[firstRow + level]);
                        }

                        SeriesTable forces;
                        {
                            const StepOf spinalForces(*d, entryDone.Stage(0.0, 0.9));
                            forces = CalculateSpinalForces(year, pattern, exposure);
                        }
                        for (int level = 0; level < DiscLevels; ++level) {
                            d->run.Ask();
                            for (int component = 1; component <= 3; ++component) {
                                QVector<double>& series = forces[level][component];
                                if (series.isEmpty())
                                    continue;
                                double sum = 0.0;
                                for (double value : series)
                                    sum += value;
                                const double mean = sum / series.size();
                                for (double& value : series)
                                    value = rows[level][component - 1] + (value - mean);
                            }
                        }

                        for (int level = 0; level < DiscLevels; ++level) {
                            d->run.Ask();
                            QVector<double> negative;
                            QVector<double> positive;
                            double mean = 0.0;
                            FindHalfWavePeaks(forces[level][3], negative, positive, mean);
                            const double inverseArea = 1.0 / EndPlateAreas[level];
                            QVector<double> stress(3);
                            for (int c = 0; c < 3; ++c)
                                stress[c] = rows[level][c] * inverseArea;
                            staticStress[level] = stress;
                            double sum = 0.0;
                            for (double peak : negative)
                                sum += std::pow(-peak * inverseArea, 6.0);
                            const double root = std::pow(sum, OneSixth);
                            accumulator[level] += SixthPower(root) * (duration / exposure->duration);
                        }
                    }
                }
                QMap<int, double> dose;
                for (auto it = accumulator.cbegin(); it != accumulator.cend(); ++it)
                    dose[it.key()] = std::pow(it.value(), OneSixth);
                patternDoses.append(dose);
            }

            const int totalDays = year->totalDays;
            QMap<int, double> daily;
            if (totalDays > 0) {
                for (int p = 0; p < patternDoses.size(); ++p) {
                    d->run.Ask();
                    const QMap<int, double>& dose = patternDoses[p];
                    for (auto it = dose.cbegin(); it != dose.cend(); ++it)
                        daily[it.key()] += SixthPower(it.value()) * (static_cast<double>(days[p]) / totalDays);
                }
            }

            const double strength = strengths.value(year->year);
            QMap<int, double> terms;
            for (auto it = daily.cbegin(); it != daily.cend(); ++it) {
                const int level = it.key();
                const double annual = std::pow(static_cast<double>(totalDays), OneSixth) * std::pow(it.value(), OneSixth);
                const double staticZ = staticStress.value(level, QVector<double>(3, 0.0)).value(2);
                // A spine whose strength does not exceed the static stress has no margin left
                // for the dynamic one: the ratio would be infinite or change sign.
                if (!(strength > staticZ))
                    Fail([&](const QLocale& locale) {
                        return QStringLiteral("In %1 the strength of the lumbar spine (%2 MPa) does not exceed the "
                                              "static stress at %3 (%4 MPa).")
                            .arg(QString::number(year->year), kel::utils::NumberText(strength, 'g', 6, locale),
                                 QLatin1String(DiscLevelNames[level]), kel::utils::NumberText(staticZ, 'g', 6, locale));
                    });
                terms[level] = SixthPower(annual / (strength - staticZ));
            }
            yearTerms.append(terms);
            d->run.Ask();
            emit Progress(static_cast<int>(((static_cast<double>(yearIndex + 1) / years.size()) * 0.8 + 0.1) * 100));
        }

        QMap<int, double> sums;
        for (int k = 0; k < yearTerms.size(); ++k) {
            for (auto it = yearTerms[k].cbegin(); it != yearTerms[k].cend(); ++it)
                sums[it.key()] += it.value();
            d->run.Ask();
            emit Progress(static_cast<int>(((static_cast<double>(k + 1) / yearTerms.size()) * 0.05 + 0.9) * 100));
        }

        d->maximumRiskFactor = 0.0;
        d->riskFactors.clear();
        for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
            const double r = std::pow(it.value(), OneSixth);
            d->riskFactors[it.key()] = r;
            if (r > d->maximumRiskFactor)
                d->maximumRiskFactor = r;
        }
        emit Progress(100);
        QStringList texts;
        for (int level = 0; level < DiscLevels; ++level)
            texts.append(FormatRiskFactor(d->riskFactors.value(level, 0.0)));
        emit Done(FormatRiskFactor(d->maximumRiskFactor), texts[0], texts[1], texts[2], texts[3], texts[4], texts[5],
                  NormalResultMessage());
    } catch (const tremdex::ComputationStopped&) {
        emit Cancelled();
    }
}

QString WBISO26315_2018::FormatRiskFactor(double riskFactor)
{
    // Truncated, not rounded: 0.9999 must not read as 1.
    return QStringLiteral("%1").arg(std::trunc(riskFactor * 1000.0) / 1000.0, 0, 'g', 6, QLatin1Char(' '));
}

QString WBISO26315_2018::FormatProbability(double probability)
{
    return QStringLiteral("%1 %").arg(std::trunc(1000.0 * probability) / 10.0, 0, 'g', 6);
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
