#include <Utils/TypedNumber.h>

#include <QLocale>

#include <cmath>

namespace dorvan {
namespace kel {
namespace utils {

bool ReadTypedNumber(const QString& text, double* value)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    // No group separators: under a locale that groups with a point, "1.500" would be 1500 where
    // the user, as in the files, meant 1.5.
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    QLocale c = QLocale::c();
    c.setNumberOptions(c.numberOptions() | QLocale::RejectGroupSeparator);
    bool number = false;
    double read = locale.toDouble(trimmed, &number);
    // A point is a decimal point in every locale's field as in the files.
    if (!number)
        read = c.toDouble(trimmed, &number);
    if (!number || !std::isfinite(read))
        return false;
    *value = read;
    return true;
}

QString TypedNumberText(double value)
{
    // Without group separators, which a typed value may not hold: 1500 is "1500", not "1.500".
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', QLocale::FloatingPointShortest);
}

QString TypedNumberText(double value, int decimals)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}

} // namespace utils
} // namespace kel
} // namespace dorvan
