#pragma once

#include <QString>

namespace dorvan {
namespace quor {
namespace sismara {

// A number as the user types it into one of the program's number fields: the locale's decimal
// separator and a point are both decimal separators (a point is one in every locale, as in the
// files), a group separator is refused ("1,500" under English is no 1500, "1.500" under German
// no 1500 either), white space around it is ignored. False, with `value` untouched, for any other
// text, an empty one and one that is not a finite number included.
bool ReadTypedNumber(const QString& text, double* value);

// A number as such a field shows it: in the locale's form, without group separators, at full
// precision ("0.1" or "0,1", "1500").
QString TypedNumberText(double value);

} // namespace sismara
} // namespace quor
} // namespace dorvan
