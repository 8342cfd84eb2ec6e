#pragma once

#include <QString>

class QFile;

namespace dorvan {
namespace kel {
namespace system {

// Opens `path` for writing as a file of this user, for the log and dump files that live in
// the shared temporary folder. A missing file is created (mode 0600) without following a
// symbolic link; an existing one is emptied only when it is a regular file of this user with
// no other name. Anything else (a link, someone else's file, a device) is left alone and the
// call fails, with the reason in `error`.
bool OpenOwnFileForWriting(const QString& path, QFile& file, QString* error = nullptr);

// Creates `path` only when nothing of that name exists, with the same care.
bool CreateNewOwnFile(const QString& path, QFile& file, QString* error = nullptr);

} // namespace system
} // namespace kel
} // namespace dorvan
