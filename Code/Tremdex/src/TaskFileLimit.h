#pragma once

#include <Tremdex/Base8HourEquation.h>

#include <QString>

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

} // namespace detail
} // namespace tremdex
} // namespace quor
} // namespace dorvan
