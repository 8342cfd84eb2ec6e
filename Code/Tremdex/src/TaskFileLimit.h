#pragma once

#include <Tremdex/Base8HourEquation.h>

#include <QString>

#include <cmath>

namespace dorvan {
namespace quor {
namespace tremdex {
namespace detail {

// Why a task file of more tasks than a table holds is refused, in words for the user.
inline QString TooManyTasksText()
{
    return QStringLiteral("The file holds more than %1 tasks, more than a task table can show.")
        .arg(Base8HourEquation::MAXIMUM_TASKS);
}

// Why a value read for a typed column is refused: `where` names the line or the task.
inline QString BadValueText(const QString& where, const QString& column, const QString& text)
{
    return QStringLiteral("%1, \"%2\": \"%3\" is not a number from 0 to %4.")
        .arg(where, column, text, QString::number(Base8HourEquation::MAXIMUM_INPUT));
}

// A number the equation cannot take as an input: not finite ("nan", "inf" read as numbers),
// negative or beyond the inputs' maximum. Text that is no number at all counts as 0.
inline bool IsBadValue(const QString& text)
{
    bool number = false;
    const double value = text.toDouble(&number);
    return number && !(value >= 0.0 && value <= Base8HourEquation::MAXIMUM_INPUT);
}

} // namespace detail
} // namespace tremdex
} // namespace quor
} // namespace dorvan
