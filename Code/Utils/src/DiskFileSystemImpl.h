#pragma once

#include <Utils/DiskFileSystem.h>

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QObject>
#include <QPointer>

namespace dorvan {
namespace kel {
namespace utils {

class DiskFileSystem::DiskFileSystemImpl : public QObject
{
    Q_OBJECT

public:
    DiskFileSystemImpl(DiskFileSystem* owner, bool monitoring);

    // The local path of a model path under the root, or false when the path is refused or
    // leads outside the root.
    bool ToLocal(const QString& path, QString& local) const;
    // Whether a local path (links followed) lies in the root folder.
    bool IsInside(const QString& local) const;
    // The entries of a local folder that the model lists: not hidden, not special files,
    // no link leading out of the root, never "." or "..".
    QFileInfoList Listed(const QString& folder) const;
    // Removes, under a local folder and its listed sub-folders (links not followed), every
    // entry that is not listed; each one that stays is reported. False when any stayed.
    bool RemoveUnlisted(const QString& folder) const;

    DiskFileSystem* m_Owner;
    QPointer<QFileSystemWatcher> m_Watcher; // a child of the owner
    bool m_Monitoring;
    QString m_RootFolder; // canonical, without a trailing "/"

public slots:
    void OnDirectoryChanged(const QString& DirPath);
};

} // namespace utils
} // namespace kel
} // namespace dorvan
