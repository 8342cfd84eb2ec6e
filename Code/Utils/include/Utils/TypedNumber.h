#pragma once

#include <Utils/UtilsExport.h>

#include <QLocale>
#include <QString>

#include <limits>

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

// The numbers a field takes: from `minimum` to `maximum` (a bound may be infinite), whole ones
// only where `whole`. A field that shows its values with `decimals` decimals (-1: at full
// precision) takes a bound typed as it shows it: "0.008" for a bound of 0.008016 shown so.
struct UTILS_EXPORT TypedNumberRange
{
    double minimum = -std::numeric_limits<double>::infinity();
    double maximum = std::numeric_limits<double>::infinity();
    bool whole = false;
    int decimals = -1;

    // Whether `value` lies within the bounds as the field shows them (wholeness aside).
    bool Holds(double value) const;
    // Whether the field takes `value`: within the bounds, and whole where it must be.
    bool Takes(double value) const;
    // What the field takes, as advice names it: "a whole number from 1 to 9", "a number from 0
    // to 366", "a number of at least 0,001", "a number".
    QString Described() const;
};

// GroupedNumberProblem for a field that takes `range`: it offers only a reading the field takes,
// and where neither does, says both and what the field takes: "could be 2,5 or 2500: type a
// whole number from 1 to 9", "could be 1 or 1000, and only 1 is a whole number from 1 to 4:
// type 1", "could be 1 or 1000: type 1000 or 1" (a whole number asked). Where both readings fit
// a field of any number, it says what GroupedNumberProblem says.
UTILS_EXPORT QString GroupedNumberProblem(const QString& text, const TypedNumberRange& range);

// TypedNumberProblem for a field that takes `range`, its advice as GroupedNumberProblem(text,
// range) gives it.
UTILS_EXPORT QString TypedNumberProblem(const QString& name, const QString& text, const TypedNumberRange& range);

// A value as such a field shows it: in the locale's form, without group separators, at full
// precision ("0.1" or "0,1", "1500").
UTILS_EXPORT QString TypedNumberText(double value);
// The same with `decimals` decimals.
UTILS_EXPORT QString TypedNumberText(double value, int decimals);

// A number the program wrote itself (a statistic, a result, a time in a message), in `locale`'s
// form without group separators, as QString::number(value, format, precision) writes it under C
// (`format` 'f', 'e' or 'g'). The window shows its numbers under the user's locale, as its fields
// do, so that a German reader meets "10,000" for ten seconds, never "10.000" (which a field would
// refuse as 1 or 1000); files, reports, the settings and the log write under QLocale::c(), the
// point that the programs reading them rely on.
UTILS_EXPORT QString NumberText(double value, char format, int precision, const QLocale& locale = QLocale());

} // namespace utils
} // namespace kel
} // namespace dorvan
