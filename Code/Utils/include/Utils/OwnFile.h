#pragma once

#include <Utils/UtilsExport.h>

#include <QString>
#include <QtGlobal>

class QFile;

namespace dorvan {
namespace kel {
namespace utils {

// Files of this user in shared folders (the log and dump files live in the temporary
// folder): never reached through a symbolic link, never another user's file, never a file
// with a second name, and never emptied unless it is such a file of ours. Each function
// leaves `file` open on success and gives the reason of a refusal in `error`.

// The device and inode of an open file: whether a name still leads to that file.
struct UTILS_EXPORT FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;

    bool IsNull() const { return device == 0 && inode == 0; }
    bool operator==(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }

    // The identity of the file that `file` has open; null when it has none.
    static FileIdentity Of(const QFile& file);
};

// For writing from the start: a missing file is created (mode 0600); an existing one is
// emptied only when it is a regular file of this user with no other name.
UTILS_EXPORT bool OpenOwnFileForWriting(const QString& path, QFile& file, QString* error = nullptr);

// As OpenOwnFileForWriting, and the file can be read back through the same descriptor.
UTILS_EXPORT bool OpenOwnFileForWritingAndReading(const QString& path, QFile& file, QString* error = nullptr);

// For reading a file of this user with no other name, not through a link; with a non-null
// `identity`, only that very file.
UTILS_EXPORT bool OpenOwnFileForReading(const QString& path, const FileIdentity& identity, QFile& file,
                                        QString* error = nullptr);

// Creates `path` only when nothing of that name exists.
UTILS_EXPORT bool CreateNewOwnFile(const QString& path, QFile& file, QString* error = nullptr);

// For appending: as OpenOwnFileForWriting, but an existing file keeps its content.
UTILS_EXPORT bool OpenOwnFileForAppending(const QString& path, QFile& file, QString* error = nullptr);

// For appending to the file opened before under `path`: nothing is created, and the name must
// still lead to that very file (not a link, not a file put there since), which must still be
// a regular file of this user with no other name.
UTILS_EXPORT bool ReopenFileForAppending(const QString& path, const FileIdentity& identity, QFile& file,
                                         QString* error = nullptr);

} // namespace utils
} // namespace kel
} // namespace dorvan
