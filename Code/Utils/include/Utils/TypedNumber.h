#pragma once

#include <Utils/UtilsExport.h>

#include <QString>

namespace dorvan {
namespace kel {
namespace utils {

// A number as the user types it into one of the program's number fields: the locale's decimal
// separator and a point are both decimal separators (a point is one in every locale, as in the
// files); a group separator is refused ("1,500" under English is no 1500, and "1.500" under
// German no 1500: a typed value is never grouped). Blanks around it are allowed. False, and
// `value` untouched, for an empty text, anything else, or a value that is not finite.
UTILS_EXPORT bool ReadTypedNumber(const QString& text, double* value);

// A value as such a field shows it: in the locale's form, without group separators, at full
// precision ("0.1" or "0,1", "1500").
UTILS_EXPORT QString TypedNumberText(double value);
// The same with `decimals` decimals.
UTILS_EXPORT QString TypedNumberText(double value, int decimals);

} // namespace utils
} // namespace kel
} // namespace dorvan
