/*
 * Calculates hand-arm vibration exposure from the task rows in m_Inputs. One pass derives each
 * task's partial A(8) and points and adds up the unrounded sums for the totals. Result i belongs
 * to row i and the totals follow as one extra last entry, so even without tasks the list holds one
 * entry.
 */
#include <Tremdex/HAV8HourEquation.h>

#include <cmath>

namespace dorvan {
namespace quor {
namespace tremdex {

QString HAV8HourEquation::EXPOSURE_POINTS_PER_HOUR = QStringLiteral("Exposure Points Per Hour");
QString HAV8HourEquation::MAGNITUDE_MEASURED_DURATION = QStringLiteral("Magnitude Measured Duration (min)");
QString HAV8HourEquation::PARTIAL_EXPOSURE_POINTS = QStringLiteral("Partial Exposure Points");
// The hand-arm table shows each task's partial A(8) in the column under this key.
QString HAV8HourEquation::PARTIAL_VDV = QStringLiteral("Partial VDV (m/s^2)");
QString HAV8HourEquation::VIBRATION_MAGNITUDE = QStringLiteral("Vibration Magnitude (m/s^2)");

namespace {

// √480, 480 minutes being eight hours, rounded as the published calculators round it.
constexpr double ROOT_OF_EIGHT_HOURS_IN_MINUTES = 21.9;
// 2.5 m/s² A(8), the exposure action value, is worth 100 points.
constexpr double ACTION_VALUE_SQUARED = 6.25;

} // namespace

// The second list names the two columns CalculateValues reads; the other three in the first list
// are the ones it fills.
HAV8HourEquation::HAV8HourEquation()
    : Base8HourEquation({VIBRATION_MAGNITUDE, MAGNITUDE_MEASURED_DURATION, EXPOSURE_POINTS_PER_HOUR, PARTIAL_VDV,
                         PARTIAL_EXPOSURE_POINTS},
                        {VIBRATION_MAGNITUDE, MAGNITUDE_MEASURED_DURATION})
{
}

QList<QMap<QString, double>> HAV8HourEquation::CalculateValues()
{
    QList<QMap<QString, double>> results;
    double sumExposure2 = 0.0;
    double sumPoints = 0.0;
    for (const QMap<QString, QVariant>& row : qAsConst(m_Inputs))
    {
        const double a = row.value(VIBRATION_MAGNITUDE).toDouble();
        const double t = row.value(MAGNITUDE_MEASURED_DURATION).toDouble();

        // For a = 5 and t = 120 this gives 2.501, hence 100.08 points, shown as 100, at 50 points
        // per hour. Negative or NaN input counts as 0, which also keeps std::sqrt from a negative
        // time.
        const double exposure = (t > 0.0 && a >= 0.0) ? std::sqrt(t) * a / ROOT_OF_EIGHT_HOURS_IN_MINUTES : 0.0;
        const double pointsPerHour = a >= 0.0 ? std::trunc(2.0 * a * a) : 0.0;
        const double points = exposure * exposure * 100.0 / ACTION_VALUE_SQUARED;

        QMap<QString, double> result;
        result.insert(EXPOSURE_POINTS_PER_HOUR, pointsPerHour);
        result.insert(PARTIAL_EXPOSURE_POINTS, std::trunc(points));
        result.insert(PARTIAL_VDV, exposure);
        results.append(result);

        // Partial exposures combine as the root of their summed squares, not as a plain sum.
        sumExposure2 += exposure * exposure;
        // Summed before truncation: two tasks of 10.6 points show 10 each but total 21.
        sumPoints += points;
    }

    QMap<QString, double> totals;
    totals.insert(PARTIAL_VDV, std::pow(sumExposure2, 0.5));
    totals.insert(PARTIAL_EXPOSURE_POINTS, std::trunc(sumPoints));
    results.append(totals);
    return results;
}

} // namespace tremdex
} // namespace quor
} // namespace dorvan
