#pragma once

#include <Utils/UtilsExport.h>

#include <QString>

namespace dorvan {
namespace kel {
namespace utils {

// Reports a broken precondition or a failed connection: when `condition` is false
// it logs the warning "<where> - <message>" and returns false. `extra` and `number`
// are kept for callers' symmetry and never read.
UTILS_EXPORT bool DorvanAssert(bool condition, const QString& where, const QString& message,
                               const QString& extra = QString(), int number = 0);

// Tells the user, in a modal box, that a feature is missing. GUI thread only.
UTILS_EXPORT void DorvanNotImplemented(const QString& feature = QString(), int code = 0);

// While true, debug messages reach no log handler.
UTILS_EXPORT void DorvanNoDebug(bool suppress);

UTILS_EXPORT void DorvanSafeMode(bool on);
UTILS_EXPORT bool IsDorvanSafeMode();

// Stored for "-silent"; nothing in the framework reads it.
UTILS_EXPORT void DorvanSilentMode(bool on);
UTILS_EXPORT bool IsDorvanSilentMode();

} // namespace utils
} // namespace kel
} // namespace dorvan
