/*
 * Picks a cause text by the exception's dynamic type; an unrecognised type yields an empty string,
 * which the joining step accepts as no cause.
 */
#include "ReadFailure.h"

#include <Utils/DorvanException.h>

#include <new>

namespace dorvan {
namespace quor {
namespace tremdex {
namespace detail {

QString ReadFailureCause(const std::exception& error)
{
    if (dynamic_cast<const kel::utils::DorvanExceptionText*>(&error) != nullptr)
        return QString::fromLocal8Bit(error.what());
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr)
        return QStringLiteral("There is not enough memory to read it.");
    return QString();
}

QString WithCause(const QString& lead, QString cause)
{
    if (cause.isEmpty())
        return lead;
    // With lead "Cannot read." the cause "File ends early" gives "Cannot read. File ends early.";
    // a final full stop is not doubled.
    if (!cause.endsWith(QLatin1Char('.')))
        cause += QLatin1Char('.');
    return lead + QLatin1Char(' ') + cause;
}

} // namespace detail
} // namespace tremdex
} // namespace quor
} // namespace dorvan
