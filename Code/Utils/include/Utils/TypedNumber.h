#pragma once

#include <Utils/UtilsExport.h>

#include <QString>

namespace dorvan {
namespace kel {
namespace utils {

// A number as the user types it into one of the program's number fields: the locale's decimal
// separator and a point are both decimal separators (a point is one in every locale, as in the
// files); a group separator is refused ("1,500" under English is no 1500, and "1.500" under
// German no 1500: a typed value is never grouped). Under a locale that groups thousands with a
// point, digits grouped so ("1.000", "2.500", "1.000.000", "1.000,5") are refused too: "1.000"
// could be 1 or 1000, and which the user meant is theirs to type; a point that groups nothing
// ("1.5", "0.500", "1.0000") is a decimal point. Blanks around it are allowed. False, and
// `value` untouched, for an empty text, anything else, or a value that is not finite.
UTILS_EXPORT bool ReadTypedNumber(const QString& text, double* value);

// Why ReadTypedNumber refuses `text` when the reason is its digits grouped in thousands with
// points, as the end of a sentence that names the text: "could be 1 or 1000: type 1000, or 1,0
// for 1", "could be 2,5 or 2500: type 2500 or 2,5" (a text read either way), "groups its
// digits with points: type 1000000" (one way only). Empty for any other text.
UTILS_EXPORT QString GroupedNumberProblem(const QString& text);

// Why the text of a field that `name` names ("frequency") is no number, as a sentence: 'The
// frequency "abc" is not a number.', 'The frequency "1.000" could be 1 or 1000: type 1000, or
// 1,0 for 1.', 'The frequency is empty.' Empty when ReadTypedNumber reads it.
UTILS_EXPORT QString TypedNumberProblem(const QString& name, const QString& text);

// A value as such a field shows it: in the locale's form, without group separators, at full
// precision ("0.1" or "0,1", "1500").
UTILS_EXPORT QString TypedNumberText(double value);
// The same with `decimals` decimals.
UTILS_EXPORT QString TypedNumberText(double value, int decimals);

} // namespace utils
} // namespace kel
} // namespace dorvan
