#pragma once

#include <Utils/UtilsExport.h>

#include <QByteArray>
#include <QString>

namespace dorvan {
namespace kel {
namespace utils {

// Replaces the file at `path` with `bytes` whole or not at all: they are written beside it and
// renamed over it once complete, keeping the permissions of the file they replace. False when
// they could not be, with the system's reason in `error` ("No space left on device").
UTILS_EXPORT bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error);

} // namespace utils
} // namespace kel
} // namespace dorvan
