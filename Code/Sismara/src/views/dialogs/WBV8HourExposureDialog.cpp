/*
 * Sets up the common 8-hour exposure dialog for whole body vibration: the base class does the work
 * with the equation, the flagged variables and the settings group given here.
 */
#include <Sismara/views/WBV8HourExposureDialog.h>

#include <Tremdex/WBV8HourEquation.h>

namespace dorvan {
namespace quor {
namespace sismara {

using tremdex::WBV8HourEquation;

// The equation is created here and passed straight to the base; this class keeps no pointer to it.
WBV8HourExposureDialog::WBV8HourExposureDialog(QWidget* parent)
    : Base8HourExposureDialog(new WBV8HourEquation,
                              {{WBV8HourEquation::MEASURED_VDV, true},
                               {WBV8HourEquation::MEASURED_VDV_DURATION, true},
                               {WBV8HourEquation::VIBRATION_MAGNITUDE, true},
                               {WBV8HourEquation::MAGNITUDE_MEASURED_DURATION, true},
                               {WBV8HourEquation::PARTIAL_VDV, false},
                               {WBV8HourEquation::PARTIAL_EXPOSURE, false}},
                              parent)
{
    setWindowTitle(tr("8-Hour Whole Body Vibration Exposure"));
}

// A fixed literal, not translated as the title is, so the name is the same in every language.
QString WBV8HourExposureDialog::GetSettingsGroup() { return QStringLiteral("WBV8HoursExposure"); }

} // namespace sismara
} // namespace quor
} // namespace dorvan
