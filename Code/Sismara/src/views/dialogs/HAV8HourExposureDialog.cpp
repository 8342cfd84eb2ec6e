#include <Sismara/views/HAV8HourExposureDialog.h>

#include <Tremdex/HAV8HourEquation.h>

namespace dorvan {
namespace quor {
namespace sismara {

using tremdex::HAV8HourEquation;

HAV8HourExposureDialog::HAV8HourExposureDialog(QWidget* parent)
    : Base8HourExposureDialog(new HAV8HourEquation,
                              {{HAV8HourEquation::VIBRATION_MAGNITUDE, true},
                               {HAV8HourEquation::MAGNITUDE_MEASURED_DURATION, true},
                               {HAV8HourEquation::EXPOSURE_POINTS_PER_HOUR, false},
                               {HAV8HourEquation::PARTIAL_VDV, false},
                               {HAV8HourEquation::PARTIAL_EXPOSURE_POINTS, false}},
                              parent)
{
    setWindowTitle(tr("8-Hour Hand Arm Vibration Exposure"));
}

QString HAV8HourExposureDialog::GetSettingsGroup() { return QStringLiteral("HAV8HoursExposure"); }

} // namespace sismara
} // namespace quor
} // namespace dorvan
