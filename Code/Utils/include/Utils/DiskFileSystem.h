#pragma once

#include <Utils/FileSystemIF.h>
#include <Utils/UtilsExport.h>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

// The file system of a folder on a local disk: roots with the scheme "file". Every
// operation stays under the root: a path is refused when it, or the nearest part of it that
// exists, resolves (links followed) to a place outside the root folder, and entries that
// lead outside are not listed. A file is written through a temporary file that replaces it
// only once complete, so a failed write keeps the old content.
//
// Clear() empties the root folder of everything, also of what is not listed (hidden
// entries, special files, links leading outside, which are removed as links).
//
// With monitoring, the root folder and every folder once listed are watched, and a folder
// that changes on disk is listed again: new entries appear as last rows, gone ones go.
class UTILS_EXPORT DiskFileSystem : public FileSystemIF
{
    Q_OBJECT

public:
    explicit DiskFileSystem(bool monitoring, QObject* parent = nullptr);
    ~DiskFileSystem() override;

    bool IsMonitoringEnabled() const;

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
    class DiskFileSystemImpl;
    std::unique_ptr<DiskFileSystemImpl> m_Impl;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
