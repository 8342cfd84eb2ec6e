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

namespace {

// A bound as a field of `range` shows it, at its decimals: the range a message names is the one
// a typed number is held to, so that "0.008" is no number outside "the range 0.008 to 1.000" for
// a bound of 0.008016, nor "1" outside "1.000 to 2.000" for a bound computed as
// 1.0000000000000002.
double AsShown(const TypedNumberRange& range, double bound)
{
    if (range.whole || range.decimals < 0 || !std::isfinite(bound))
        return bound;
    const double scale = std::pow(10.0, range.decimals);
    const double shown = std::round(bound * scale) / scale;
    return std::isfinite(shown) ? shown : bound;
}

// A bound as advice names it: the first and last whole numbers within it where a whole number
// is asked, else as the field shows it, without trailing zeros ("0,1", "366").
QString BoundText(const TypedNumberRange& range, double bound, bool lower)
{
    if (range.whole)
        return TypedNumberText(lower ? std::ceil(bound) : std::floor(bound), 0);
    return TypedNumberText(AsShown(range, bound));
}

} // namespace

bool TypedNumberRange::Holds(double value) const
{
    return value >= AsShown(*this, minimum) && value <= AsShown(*this, maximum);
}

bool TypedNumberRange::Takes(double value) const
{
    return std::isfinite(value) && (!whole || value == std::floor(value)) && Holds(value);
}

QString TypedNumberRange::Described() const
{
    const QString number = whole ? QStringLiteral("a whole number") : QStringLiteral("a number");
    const bool lower = std::isfinite(minimum);
    const bool upper = std::isfinite(maximum);
    if (lower && upper)
        return QStringLiteral("%1 from %2 to %3")
            .arg(number, BoundText(*this, minimum, true), BoundText(*this, maximum, false));
    if (lower)
        return QStringLiteral("%1 of at least %2").arg(number, BoundText(*this, minimum, true));
    if (upper)
        return QStringLiteral("%1 of at most %2").arg(number, BoundText(*this, maximum, false));
    return number;
}

QString GroupedNumberProblem(const QString& text) { return GroupedNumberProblem(text, TypedNumberRange()); }

QString GroupedNumberProblem(const QString& text, const TypedNumberRange& range)
{
    const Grouping grouping = Grouped(text.trimmed());
    if (!grouping.grouped)
        return QString();
    // Each reading is offered only where the field then takes it: advice to type what is
    // refused next is no advice.
    double value = 0.0;
    const bool groupedFits = ReadTypedNumber(grouping.asGrouped, &value) && range.Takes(value);
    if (grouping.asDecimal.isEmpty()) {
        if (groupedFits)
            return QStringLiteral("groups its digits with points: type %1").arg(grouping.asGrouped);
        return QStringLiteral("groups its digits with points: type %1").arg(range.Described());
    }
    const bool decimalFits = ReadTypedNumber(grouping.asDecimal, &value) && range.Takes(value);
    const QString readings = QStringLiteral("could be %1 or %2").arg(grouping.asDecimal, grouping.asGrouped);
    if (groupedFits && decimalFits) {
        // A whole number is typed without a decimal separator: "1", not "1,0".
        if (range.whole || grouping.asDecimalPlainly == grouping.asDecimal)
            return QStringLiteral("%1: type %2 or %3").arg(readings, grouping.asGrouped, grouping.asDecimal);
        return QStringLiteral("%1: type %2, or %3 for %4")
            .arg(readings, grouping.asGrouped, grouping.asDecimalPlainly, grouping.asDecimal);
    }
    if (groupedFits || decimalFits) {
        const QString fits = groupedFits ? grouping.asGrouped : grouping.asDecimal;
        return QStringLiteral("%1, and only %2 is %3: type %2").arg(readings, fits, range.Described());
    }
    return QStringLiteral("%1: type %2").arg(readings, range.Described());
}

QString TypedNumberProblem(const QString& name, const QString& text)
{
    return TypedNumberProblem(name, text, TypedNumberRange());
}

QString TypedNumberProblem(const QString& name, const QString& text, const TypedNumberRange& range)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("The %1 is empty.").arg(name);
    double value = 0.0;
    if (ReadTypedNumber(trimmed, &value))
        return QString();
    const QString grouped = GroupedNumberProblem(trimmed, range);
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

QString TypedNumberText(double value, int decimals) { return NumberText(value, 'f', decimals); }

QString NumberText(double value, char format, int precision, const QLocale& locale)
{
    QLocale plain(locale);
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(value, format, precision);
}

} // namespace utils
} // namespace kel
} // namespace dorvan
