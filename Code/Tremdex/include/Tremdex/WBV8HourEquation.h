#pragma once

#include <Tremdex/Base8HourEquation.h>

namespace dorvan {
namespace quor {
namespace tremdex {

// Whole-body vibration: daily exposure A(8) and daily vibration dose value (ISO 2631-1,
// Directive 2002/44/EC). Inputs per task: measured VDV and the time it was measured
// over, vibration magnitude and the task's duration, durations in minutes.
class TREMDEX_EXPORT WBV8HourEquation : public Base8HourEquation
{
public:
    static QString MAGNITUDE_MEASURED_DURATION;
    static QString MEASURED_VDV;
    static QString MEASURED_VDV_DURATION;
    static QString PARTIAL_EXPOSURE;
    static QString PARTIAL_VDV;
    static QString VIBRATION_MAGNITUDE;

    WBV8HourEquation();

    QList<QMap<QString, double>> CalculateValues() override;
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
