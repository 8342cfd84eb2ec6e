#include <Utils/FileDialogFolder.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace dorvan {
namespace kel {
namespace utils {

QString FileDialogFolder(const QString& remembered)
{
    // A relative name would be taken in the program's working folder, which the user never sees.
    if (!remembered.isEmpty() && QFileInfo(remembered).isAbsolute()) {
        QString folder = QDir::cleanPath(remembered);
        while (!QFileInfo(folder).isDir()) {
            const QString above = QFileInfo(folder).absolutePath();
            if (above == folder)
                break;
            folder = above;
        }
        // Only the root is left of it: nothing the user chose.
        if (QFileInfo(folder).isDir() && (folder == QDir::cleanPath(remembered) || !QDir(folder).isRoot()))
            return folder;
    }
    // The desktop folder's name is known even where there is no such folder (a new account, a
    // system without a desktop).
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir())
        return desktop;
    return QDir::homePath();
}

} // namespace utils
} // namespace kel
} // namespace dorvan
