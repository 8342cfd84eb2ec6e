#include "DiskFileSystemImpl.h"

#include <Utils/DorvanAssert.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

namespace dorvan {
namespace kel {
namespace utils {

namespace {

bool Assert(bool condition, const char* where, const char* message)
{
    return DorvanAssert(condition, QString::fromLatin1(where), QString::fromLatin1(message));
}

// The names of a model path. On this platform a backslash is a character of a file name like
// any other (a\b.txt is one file, not b.txt in a folder a), so a path splits at "/" alone;
// "." and ".." never name an entry.
bool SplitDiskPath(const QString& path, QStringList& parts)
{
    parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

} // namespace

DiskFileSystem::DiskFileSystemImpl::DiskFileSystemImpl(DiskFileSystem* owner, bool monitoring)
    : m_Owner(owner)
    , m_Monitoring(monitoring)
{
}

bool DiskFileSystem::DiskFileSystemImpl::IsInside(const QString& local) const
{
    // The nearest part that exists decides: what is below it will be made inside it.
    QFileInfo probe(local);
    while (!probe.exists() && !probe.isSymLink()) {
        const QString up = probe.absolutePath();
        if (up == probe.absoluteFilePath())
            return false;
        probe.setFile(up);
    }
    // A dangling link is replaced, not followed, by a write: its folder decides.
    const QString canonical = probe.exists() ? probe.canonicalFilePath()
                                             : QFileInfo(probe.absolutePath()).canonicalFilePath();
    return !canonical.isEmpty() &&
           (canonical == m_RootFolder || canonical.startsWith(m_RootFolder + QLatin1Char('/')) ||
            m_RootFolder == QLatin1String("/"));
}

QFileInfoList DiskFileSystem::DiskFileSystemImpl::Listed(const QString& folder) const
{
    QFileInfoList listed;
    const QFileInfoList entries = QDir(folder).entryInfoList();
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        // A link that leads out of the root is not part of this file system.
        if (entry.isSymLink() && !IsInside(entry.absoluteFilePath()))
            continue;
        listed.append(entry);
    }
    return listed;
}

bool DiskFileSystem::DiskFileSystemImpl::RemoveUnlisted(const QString& folder) const
{
    QSet<QString> listed;
    for (const QFileInfo& entry : Listed(folder))
        listed.insert(entry.fileName());
    bool removedAll = true;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        // A link is an entry of its own: what it leads to is not ours to enter or remove.
        const bool isFolder = entry.isDir() && !entry.isSymLink();
        if (listed.contains(entry.fileName())) {
            if (isFolder && !RemoveUnlisted(entry.absoluteFilePath()))
                removedAll = false;
            continue;
        }
        const bool removed = isFolder ? QDir(entry.absoluteFilePath()).removeRecursively()
                                      : QFile::remove(entry.absoluteFilePath());
        if (!Assert(removed, "OnClear()", "Could not delete an entry that is not listed."))
            removedAll = false;
    }
    return removedAll;
}

bool DiskFileSystem::DiskFileSystemImpl::ToLocal(const QString& path, QString& local) const
{
    QStringList parts;
    if (m_RootFolder.isEmpty() || !SplitDiskPath(path, parts))
        return false;
    local = parts.isEmpty() ? m_RootFolder : m_RootFolder + QLatin1Char('/') + parts.join(QLatin1Char('/'));
    return IsInside(local);
}

void DiskFileSystem::DiskFileSystemImpl::OnDirectoryChanged(const QString& DirPath)
{
    const QString relative = QDir(m_RootFolder).relativeFilePath(DirPath);
    if (relative.startsWith(QLatin1String("..")))
        return;
    const QString path = relative == QLatin1String(".") ? QStringLiteral("/")
                                                         : QLatin1Char('/') + relative + QLatin1Char('/');
    m_Owner->RefreshFolder(m_Owner->GetIndexByFullPath(path));
}

DiskFileSystem::DiskFileSystem(bool monitoring, QObject* parent)
    : FileSystemIF(parent)
    , m_Impl(new DiskFileSystemImpl(this, monitoring))
{
}

DiskFileSystem::~DiskFileSystem() = default;

bool DiskFileSystem::IsMonitoringEnabled() const
{
    return m_Impl->m_Monitoring;
}

bool DiskFileSystem::IsFile(const QString& path) const
{
    QString local;
    return m_Impl->ToLocal(path, local) && QFileInfo(local).isFile();
}

bool DiskFileSystem::GetChildren(const QString& path, QStringList& names) const
{
    names.clear();
    QString local;
    if (!m_Impl->ToLocal(path, local))
        return true;
    for (const QFileInfo& entry : m_Impl->Listed(local)) {
        names.append(entry.fileName());
        if (m_Impl->m_Watcher && entry.isDir() &&
            !m_Impl->m_Watcher->directories().contains(entry.absoluteFilePath(), Qt::CaseSensitive))
            m_Impl->m_Watcher->addPath(entry.absoluteFilePath());
    }
    return true;
}

bool DiskFileSystem::FetchData(const QString& path, QByteArray& data) const
{
    QString local;
    if (!Assert(m_Impl->ToLocal(path, local) && QFileInfo(local).isFile(), "FetchData()",
                "Could not fetch data: file does not exist."))
        return false;
    QFile file(local);
    if (!Assert(file.open(QIODevice::ReadOnly), "FetchData()", "Could not fetch data: could not open file.") ||
        !Assert(file.isReadable(), "FetchData()", "Could not fetch data: file is not readable."))
        return false;
    data = file.readAll();
    file.close();
    return true;
}

bool DiskFileSystem::PushData(const QString& path, const QByteArray& data)
{
    QString local;
    if (!Assert(m_Impl->ToLocal(path, local) && !path.endsWith(QLatin1Char('/')), "PushData()",
                "Cannot push data: path is outside the file system."))
        return false;
    QDir().mkpath(QFileInfo(local).absolutePath());
    // Written beside the file and renamed over it once complete.
    QSaveFile file(local);
    if (!Assert(file.open(QIODevice::WriteOnly), "PushData()", "Cannot push data: could not open file for writing.") ||
        !Assert(file.isWritable(), "PushData()", "Cannot push data: file is not writable."))
        return false;
    if (!Assert(file.write(data) == data.size(), "Write()", "Failed to push data: size do not correspond.")) {
        file.cancelWriting();
        return false;
    }
    // What the buffer still holds fails only when written out, which commit() does not notice:
    // it would put the cut-short file in place of the old one.
    const bool saved = file.flush() && file.commit();
    if (!saved)
        file.cancelWriting();
    return Assert(saved, "PushData()", "Cannot push data: could not save file.");
}

bool DiskFileSystem::RemoveFile(const QString& path)
{
    QString local;
    if (!Assert(m_Impl->ToLocal(path, local) && QFileInfo(local).isFile(), "RemoveFile()",
                "Cannot remove a file that doesn't exist."))
        return false;
    return Assert(QFile::remove(local), "RemoveFile()", "Could not delete file.");
}

bool DiskFileSystem::RemoveFolder(const QString& path)
{
    QString local;
    if (!Assert(m_Impl->ToLocal(path, local) && local != m_Impl->m_RootFolder && QFileInfo(local).isDir(),
                "RemoveFolder()", "Cannot remove a folder that doesn't exist."))
        return false;
    if (!Assert(QDir().rmdir(local), "RemoveFolder()", "Could not remove folder."))
        return false;
    if (m_Impl->m_Watcher)
        m_Impl->m_Watcher->removePath(local);
    return true;
}

bool DiskFileSystem::IsSchemeSupported(const QString& scheme)
{
    return scheme == QLatin1String("file");
}

bool DiskFileSystem::OnNewRoot(const QUrl& root, bool create)
{
    if (m_Impl->m_Monitoring)
        delete m_Impl->m_Watcher.data();
    m_Impl->m_RootFolder.clear();

    const QString local = root.toLocalFile();
    const QFileInfo info(local);
    if (!Assert(info.isDir() || create, "OnNewRoot()", "New root does not exist."))
        return false;
    if (!info.exists()) {
        const QString folder = QDir::cleanPath(info.absoluteFilePath());
        const QString parent = QFileInfo(folder).absolutePath();
        if (!Assert(QFileInfo(parent).isDir(), "OnNewRoot()", "Cannot create file system: path is invalid.") ||
            !Assert(QDir(parent).mkdir(QFileInfo(folder).fileName()), "OnNewRoot()", "Failed to create new directory."))
            return false;
    }
    if (!Assert(QFileInfo(local).isDir(), "OnNewRoot()", "New root does not exist."))
        return false;
    m_Impl->m_RootFolder = QFileInfo(local).canonicalFilePath();
    if (m_Impl->m_Monitoring) {
        m_Impl->m_Watcher = new QFileSystemWatcher(QStringList{m_Impl->m_RootFolder}, this);
        connect(m_Impl->m_Watcher, &QFileSystemWatcher::directoryChanged, m_Impl.get(),
                &DiskFileSystemImpl::OnDirectoryChanged);
    }
    return true;
}

bool DiskFileSystem::OnClear()
{
    // The root is ours to empty, but the model walks only what is listed: a hidden entry left
    // in a folder would keep that folder from being removed. What is not listed goes first.
    const bool unlistedRemoved = m_Impl->m_RootFolder.isEmpty() || m_Impl->RemoveUnlisted(m_Impl->m_RootFolder);
    const bool listedRemoved = FileSystemIF::OnClear();
    return unlistedRemoved && listedRemoved;
}

} // namespace utils
} // namespace kel
} // namespace dorvan
