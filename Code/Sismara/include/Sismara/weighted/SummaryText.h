#pragma once

#include <QString>

#include <cmath>

namespace dorvan {
namespace quor {
namespace sismara {

// A value of a summary table as the result views show it and the reports write it: two
// decimals; "n/a" for a value that is not a finite number (the combined crest factor of a
// recording without a peak), which 0.00 would pass off as no vibration; from a million on
// three significant digits with an exponent, so that no label grows with the value (a
// 300-digit peak once widened the main window for the rest of the session). A negative value
// that rounds to zero is "0.00": a sign on a zero tells the reader nothing.
inline QString SummaryText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("n/a");
    if (std::fabs(value) >= 1e6)
        return QString::number(value, 'e', 2);
    const QString text = QString::number(value, 'f', 2);
    return text == QStringLiteral("-0.00") ? QStringLiteral("0.00") : text;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
