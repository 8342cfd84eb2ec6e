#pragma once

#include <Tremdex/Base8HourEquation.h>

namespace dorvan {
namespace quor {
namespace tremdex {

// Hand-arm vibration: daily exposure A(8) (ISO 5349-1) and the HSE exposure points.
// Inputs per task: vibration magnitude and the task's duration in minutes.
class TREMDEX_EXPORT HAV8HourEquation : public Base8HourEquation
{
public:
    static QString EXPOSURE_POINTS_PER_HOUR;
    static QString MAGNITUDE_MEASURED_DURATION;
    static QString PARTIAL_EXPOSURE_POINTS;
    static QString PARTIAL_VDV;
    static QString VIBRATION_MAGNITUDE;

    HAV8HourEquation();

    QList<QMap<QString, double>> CalculateValues() override;
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
