#include <Utils/TypedNumber.h>

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace dorvan {
namespace kel {
namespace utils {

namespace {

// A text whose digits are grouped in thousands with the locale's group separator, where that
// separator is a point ("1.000", "12.345.678", "1.000,5" under German), and its readings as
// the user could type them without doubt, in the locale's form.
struct Grouping
{
    bool grouped = false;
    // With the points as group separators: "1000" for "1.000", "1000,5" for "1.000,5".
    QString asGrouped;
    // With the point as a decimal point, where it can be one (one group after the first and
    // nothing after it): "1" and "1,0" for "1.000", "2,5" for "2.500" (the second holds a
    // decimal separator, so it is read one way only).
    QString asDecimal;
    QString asDecimalPlainly;
};

Grouping Grouped(const QString& trimmed)
{
    Grouping grouping;
    const QLocale locale;
    const QChar point(QLatin1Char('.'));
    if (locale.groupSeparator() != point || locale.decimalPoint() == point)
        return grouping;
    // A first group that is no thousand's group ("0.500") leaves the point a decimal point.
    static const QString pattern = QStringLiteral("^([+-]?)([1-9][0-9]{0,2})((?:\\.[0-9]{3})+)(?:%1([0-9]*))?$");
    const QString decimalPoint(locale.decimalPoint());
    const QRegularExpression grouped(pattern.arg(QRegularExpression::escape(decimalPoint)));
    const QRegularExpressionMatch match = grouped.match(trimmed);
    if (!match.hasMatch())
        return grouping;
    const QString sign = match.captured(1);
    const QString first = match.captured(2);
    const QString groups = match.captured(3);
    const bool decimals = match.capturedStart(4) >= 0;
    grouping.grouped = true;
    grouping.asGrouped = sign + first + QString(groups).remove(point);
    if (decimals && !match.captured(4).isEmpty())
        grouping.asGrouped += decimalPoint + match.captured(4);
    if (decimals || groups.count(point) != 1)
        return grouping;
    QString fraction = groups.mid(1);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    grouping.asDecimal = sign + first + (fraction.isEmpty() ? QString() : decimalPoint + fraction);
    grouping.asDecimalPlainly = sign + first + decimalPoint + (fraction.isEmpty() ? QStringLiteral("0") : fraction);
    return grouping;
}

} // namespace

bool ReadTypedNumber(const QString& text, double* value)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || Grouped(trimmed).grouped)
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

QString GroupedNumberProblem(const QString& text)
{
    const Grouping grouping = Grouped(text.trimmed());
    if (!grouping.grouped)
        return QString();
    if (grouping.asDecimal.isEmpty())
        return QStringLiteral("groups its digits with points: type %1").arg(grouping.asGrouped);
    if (grouping.asDecimalPlainly == grouping.asDecimal)
        return QStringLiteral("could be %1 or %2: type %2 or %1").arg(grouping.asDecimal, grouping.asGrouped);
    return QStringLiteral("could be %1 or %2: type %2, or %3 for %1")
        .arg(grouping.asDecimal, grouping.asGrouped, grouping.asDecimalPlainly);
}

QString TypedNumberProblem(const QString& name, const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("The %1 is empty.").arg(name);
    double value = 0.0;
    if (ReadTypedNumber(trimmed, &value))
        return QString();
    const QString grouped = GroupedNumberProblem(trimmed);
    if (!grouped.isEmpty())
        return QStringLiteral("The %1 \"%2\" %3.").arg(name, trimmed, grouped);
    return QStringLiteral("The %1 \"%2\" is not a number.").arg(name, trimmed);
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
