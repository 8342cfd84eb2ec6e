/*
 * Turns a channel's period code into a sampling rate in hertz, and its unit text into a unit
 * value.
 */
#include <Tremdex/DataLOGFileChannelDescriptor.h>

namespace dorvan {
namespace quor {
namespace tremdex {

using dorvan::kel::utils::UnitValue;

void DataLOGFileChannelDescriptor::SetPeriod(unsigned int code)
{
    period = code;
    // Bit 15 marks a period in microseconds; other codes count half milliseconds, so 2 gives 1000.
    if (code & 0x8000u)
    {
        const unsigned int microseconds = code & 0x7FFFu;
        // The cast truncates: 0x812C is 300 microseconds and gives 3333. A zero period skips the
        // division.
        samplingRate = microseconds == 0 ? 0 : static_cast<int>(1.0 / (microseconds / 1000000.0));
    }
    else if (code == 0)
        samplingRate = 5000;
    else if (code == 3)
        samplingRate = 2500; // the loggers' 2.5 kHz setting, not 1 / 1.5 ms
    else
        samplingRate = static_cast<int>(1.0 / (code * 0.0005));
}

void DataLOGFileChannelDescriptor::SetUnit(const QString& text)
{
    // Case is ignored but blanks are not, so "G" matches and " g" ends as INVALID_UNIT.
    const QString lower = text.toLower();
    if (lower == QLatin1String("g"))
        unit = UnitValue::GRAVITY;
    else if (lower == QLatin1String("m/s/s"))
        unit = UnitValue::METERSECONDSQUARED;
    else
        unit = UnitValue::INVALID_UNIT;
}

} // namespace tremdex
} // namespace quor
} // namespace dorvan
