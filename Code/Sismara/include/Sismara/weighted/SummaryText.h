#pragma once

#include <Utils/TypedNumber.h>

#include <QLocale>
#include <QString>

#include <cmath>

namespace dorvan {
namespace quor {
namespace sismara {

// Two decimals in `locale`'s form, without group separators. A negative value that rounds to
// zero reads as zero ("0.00"): a sign on a zero tells the reader nothing.
inline QString TwoDecimals(double value, const QLocale& locale)
{
    const QString text = kel::utils::NumberText(value, 'f', 2, locale);
    const QString zero = kel::utils::NumberText(0.0, 'f', 2, locale);
    return text == locale.negativeSign() + zero ? zero : text;
}

// A value of a summary table as the result views show it (under the user's locale, QLocale())
// and the reports write it (under QLocale::c(), with a point whatever the user's locale): two
// decimals; "n/a" for a value that is not a finite number (the combined crest factor of a
// recording without a peak), which 0.00 would pass off as no vibration; from a million on
// three significant digits with an exponent, so that no label grows with the value (a
// 300-digit peak once widened the main window for the rest of the session).
inline QString SummaryText(double value, const QLocale& locale)
{
    if (!std::isfinite(value))
        return QStringLiteral("n/a");
    if (std::fabs(value) >= 1e6)
        return kel::utils::NumberText(value, 'e', 2, locale);
    return TwoDecimals(value, locale);
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
