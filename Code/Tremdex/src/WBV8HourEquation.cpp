/*
 * Computes for each task row a partial vibration dose value and a partial exposure normalised to
 * eight hours, then combines them into one row of totals. The label strings serve as the keys of
 * both the input rows and the result rows, so a changed label changes what is looked up. Durations
 * arrive in minutes and are worked with in seconds.
 */
#include <Tremdex/WBV8HourEquation.h>

#include <cmath>

namespace dorvan {
namespace quor {
namespace tremdex {

QString WBV8HourEquation::MAGNITUDE_MEASURED_DURATION = QStringLiteral("Magnitude Measured Duration (min)");
// "VDVDuration" without a blank: stored task files use this key.
QString WBV8HourEquation::MEASURED_VDV = QStringLiteral("Measured VDV (m/s^1.75)");
QString WBV8HourEquation::MEASURED_VDV_DURATION = QStringLiteral("Measured VDVDuration (min)");
QString WBV8HourEquation::PARTIAL_EXPOSURE = QStringLiteral("Partial Exposure (m/s^2)");
QString WBV8HourEquation::PARTIAL_VDV = QStringLiteral("Partial VDV (m/s^1.75)");
QString WBV8HourEquation::VIBRATION_MAGNITUDE = QStringLiteral("Vibration Magnitude (m/s^2)");

namespace {

constexpr double SECONDS_PER_DAY = 86400.0;
constexpr double SECONDS_IN_EIGHT_HOURS = 28800.0;

} // namespace

WBV8HourEquation::WBV8HourEquation()
    : Base8HourEquation({MEASURED_VDV, MEASURED_VDV_DURATION, VIBRATION_MAGNITUDE, MAGNITUDE_MEASURED_DURATION,
                         PARTIAL_VDV, PARTIAL_EXPOSURE},
                        {MEASURED_VDV, MEASURED_VDV_DURATION, VIBRATION_MAGNITUDE, MAGNITUDE_MEASURED_DURATION})
{
}

QList<QMap<QString, double>> WBV8HourEquation::CalculateValues()
{
    QList<QMap<QString, double>> results;
    double sumVdv4 = 0.0;
    double sumExposure2 = 0.0;
    for (const QMap<QString, QVariant>& row : qAsConst(m_Inputs))
    {
        // A key absent from the row, or a value that is not a number, reads as 0.
        const double a = row.value(VIBRATION_MAGNITUDE).toDouble();
        const double t = row.value(MAGNITUDE_MEASURED_DURATION).toDouble() * 60.0;
        const double tv = row.value(MEASURED_VDV_DURATION).toDouble() * 60.0;
        const double v = row.value(MEASURED_VDV).toDouble();

        // ISO 2631-1 clause 6.3.2: a VDV measured over Tv scales to the task's T by the
        // fourth root of T / Tv; without a usable measurement the estimated VDV
        // 1.4 · a · T^0.25 stands in.
        double vdv = 0.0;
        // With v = 10 measured over 1 h of a 4 h task: (10^4 * 14400 / 3600)^0.25 = 14.14.
        if (tv > 0.0 && t > 0.0 && t <= SECONDS_PER_DAY)
            vdv = std::pow(v * v * v * v * t / tv, 0.25);
        // Written as a negation so that a NaN takes the estimate too, as does a measured VDV of 0.
        if (!(vdv > 0.0))
            vdv = 1.4 * a * std::pow(t, 0.25);
        // Two hours at magnitude a give a * (7200 / 28800)^0.5, half of a.
        const double exposure = a * std::pow(t / SECONDS_IN_EIGHT_HOURS, 0.5);

        QMap<QString, double> result;
        result.insert(PARTIAL_VDV, vdv);
        result.insert(PARTIAL_EXPOSURE, exposure);
        results.append(result);

        sumVdv4 += vdv * vdv * vdv * vdv;
        sumExposure2 += exposure * exposure;
    }

    // The last row holds the totals, so the list is one longer than the inputs; without inputs it
    // holds just this row, of zeros. Exposures of 3 and 4 total 5.
    QMap<QString, double> totals;
    totals.insert(PARTIAL_VDV, std::pow(sumVdv4, 0.25));
    totals.insert(PARTIAL_EXPOSURE, std::pow(sumExposure2, 0.5));
    results.append(totals);
    return results;
}

} // namespace tremdex
} // namespace quor
} // namespace dorvan
