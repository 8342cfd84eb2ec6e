/*
 * Reads the display settings for property texts from QSettings on each call, so a changed setting
 * counts at the next read, and turns numbers into text with a decimal count given by the caller.
 */
#include "PropertyDisplay.h"

#include <Utils/FrameworkConstants.h>

#include <QSettings>
#include <QStringList>

#include <algorithm>

namespace dorvan {
namespace kel {
namespace utils {
namespace propertydisplay {

namespace {
const int MAX_DECIMALS = 13;
}

int Decimals()
{
    const int decimals = QSettings().value(KEY_SYSTEM_DECIMALPLACES, 3).toInt();
    // A stored 20 gives 13 and -2 gives 0; the 3 above stands in only for a missing key.
    return std::min(std::max(decimals, 0), MAX_DECIMALS);
}

UnitValue::Unit AngleUnit()
{
    return QSettings().value(KEY_MEASURES_ANGLE, 0).toInt() == 0 ? UnitValue::DEGREE : UnitValue::RADIAN;
}

int AngleFormat()
{
    return QSettings().value(KEY_ANGLEREPRESENTATION_FORMAT, 1).toInt();
}

QString Number(double value, int decimals)
{
    return QString::asprintf("%1.*f", decimals, value);
}

QString Bracketed(std::initializer_list<double> values, int decimals)
{
    QStringList parts;
    for (double value : values)
        parts.append(Number(value, decimals));
    return QLatin1Char('[') + parts.join(QLatin1String(", ")) + QLatin1Char(']');
}

} // namespace propertydisplay
} // namespace utils
} // namespace kel
} // namespace dorvan
