#pragma once

#include <QFile>
#include <QString>

namespace dorvan {
namespace quor {
namespace sismara {

// A file in a folder that has no name there (O_TMPFILE): the system frees it when its last
// descriptor closes, however the program ends, killed or crashed included, so nothing is left
// behind. Code that must be given a file name (QPrinter) gets one that leads to it while it is
// open: its descriptor's entry under /proc/self/fd. A folder whose file system cannot hold
// such a file refuses it (IsOpen is false).
class UnnamedTemporaryFile
{
public:
    explicit UnnamedTemporaryFile(const QString& folder);
    ~UnnamedTemporaryFile();
    UnnamedTemporaryFile(const UnnamedTemporaryFile&) = delete;
    UnnamedTemporaryFile& operator=(const UnnamedTemporaryFile&) = delete;

    bool IsOpen() const;
    // Why the file could not be made.
    QString ErrorString() const;
    // A name that opens this file while this object lives.
    QString Path() const;
    // Reads and writes the file; its own position, apart from any opened through Path.
    QFile& File();

private:
    QFile m_File;
    QString m_Path;
    QString m_Error;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
