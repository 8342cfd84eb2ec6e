#pragma once

#include <Utils/FileSystemIF.h>
#include <Utils/UtilsExport.h>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

// The file system of one zip archive: roots with the scheme "zip" whose path names the
// archive file. The entry list is read once per root into a tree; entries are read through
// minizip with a buffer of configurable size (an entry of 2 GiB less 1 MiB or more is refused),
// written as new entries (deflate at level 0, UTF-8 names, zip64, traditional encryption with
// a password). Every write, a new entry, a replaced one or a removal, writes the archive again
// into a temporary file beside it that then replaces it, so a write that fails part-way leaves
// the archive as it was. Rewrites copy the other entries without recompressing them, encrypted
// ones included.
//
// Only an archive, or a missing file when asked to create one, is accepted as root: any other
// file is left untouched. Entries whose stored names lead outside the archive's tree (".."
// parts, an absolute name, backslashes) are not shown and cannot be addressed, but rewrites
// keep them. Writing an existing entry replaces it.
class UTILS_EXPORT ZipFileSystem : public FileSystemIF
{
    Q_OBJECT

public:
    explicit ZipFileSystem(QObject* parent = nullptr);
    ~ZipFileSystem() override;

    // For later reads and writes; empty for no encryption.
    void SetPassword(const QString& password);
    // Refused, with the buffer kept, unless above 0.
    bool SetReadBufferSize(int size);
    int GetReadBufferSize() const;

    using FileSystemIF::IsFile;

protected:
    bool IsFile(const QString& path) const override;
    bool GetChildren(const QString& path, QStringList& names) const override;
    bool FetchData(const QString& path, QByteArray& data) const override;
    bool PushData(const QString& path, const QByteArray& data) override;
    bool RemoveFile(const QString& path) override;
    bool RemoveFolder(const QString& path) override;
    bool IsSchemeSupported(const QString& scheme) override;
    bool OnNewRoot(const QUrl& root, bool create) override;
    bool OnClear() override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
