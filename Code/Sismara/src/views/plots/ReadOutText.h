#pragma once

// How the plots' cursor read-outs write the values under the cursor.
#include <Utils/TypedNumber.h>

#include <QLocale>
#include <QString>

namespace dorvan {
namespace quor {
namespace sismara {
namespace readout {

// Six significant digits, as QString::arg writes a double, written the user's way ("2,35"
// under German), as the window's fields are.
inline QString Number(double value) { return kel::utils::NumberText(value, 'g', 6); }

// What parts the two values of a pair: ", ", or "; " where the decimal mark is a comma, as a
// comma between "2,35" and "0,18" would read as one more.
inline QString Parting()
{
    return QLocale().decimalPoint() == QLatin1Char(',') ? QStringLiteral("; ") : QStringLiteral(", ");
}

// The two values of a pair: "(2.35, 0.18)", "(2,35; 0,18)" under German.
inline QString Pair(double first, double second)
{
    return QLatin1Char('(') + Number(first) + Parting() + Number(second) + QLatin1Char(')');
}

} // namespace readout
} // namespace sismara
} // namespace quor
} // namespace dorvan
