#pragma once

#include <Utils/UtilsExport.h>

#include <QString>

namespace dorvan {
namespace kel {
namespace utils {

// The folder a file dialog opens in: `remembered` (the folder last used) while it exists; when
// it has gone since (a folder removed, a drive taken away), the nearest folder above it that
// exists; with none remembered, the user's desktop folder when there is one, else the home
// folder. Never a folder that does not exist: a file dialog asked to open in one opens in the
// folder above it with the missing folder's name typed in as the file's name, so that Return
// saves a file called "Desktop" in the home folder.
UTILS_EXPORT QString FileDialogFolder(const QString& remembered = QString());

} // namespace utils
} // namespace kel
} // namespace dorvan
