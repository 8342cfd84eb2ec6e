#pragma once

#include <Utils/DiskFileSystem.h>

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
