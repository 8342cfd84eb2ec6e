#include "ReportTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

// Whether the user may do `what` (access(2) modes) at `path`; otherwise the system's reason.
bool Allowed(const QString& path, int what, QString* reason)
{
    if (::access(QFile::encodeName(path).constData(), what) == 0)
        return true;
    *reason = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

QString NamesAFolder() { return QStringLiteral("The path names a folder. Add the name of the report file to it."); }

// Why the report cannot go into `folder`: it is not there, or it is a file; empty when it is a
// folder.
QString FolderRefusal(const QFileInfo& folder)
{
    const QString folderName = QDir::toNativeSeparators(folder.absoluteFilePath());
    if (!folder.exists())
        return QStringLiteral("The folder %1 does not exist.").arg(folderName);
    if (!folder.isDir())
        return QStringLiteral("%1 is a file, not a folder.").arg(folderName);
    return QString();
}

} // namespace

QString ReportFormatsText() { return QStringLiteral("Reports are written as .pdf, .html, .csv or .txt files."); }

ReportFormat ReportFormatOf(const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("pdf"))
        return ReportFormat::PDF;
    if (extension == QLatin1String("html"))
        return ReportFormat::HTML;
    if (extension == QLatin1String("csv"))
        return ReportFormat::CSV;
    if (extension == QLatin1String("txt"))
        return ReportFormat::TXT;
    return ReportFormat::NONE;
}

QString ReportTargetRefusal(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("Type the name of the report file.");
    // A path that ends in a separator names a folder, whether it exists or not (the page shows
    // the folder of the last report so when it has gone): never a file named after it.
    if (path.endsWith(QLatin1Char('/')) || path.endsWith(QDir::separator())) {
        const QString refusal = FolderRefusal(QFileInfo(QDir::cleanPath(QDir::fromNativeSeparators(path))));
        return refusal.isEmpty() ? NamesAFolder() : refusal;
    }
    QFileInfo target(path);
    if (target.isDir())
        return NamesAFolder();
    // As the selector of the path sees a name without one, and a name that ends in a dot.
    if (target.suffix().isEmpty())
        return QStringLiteral("The file name has no extension. %1").arg(ReportFormatsText());
    // ".csv" is a name of a hidden file with no name of its own: the user meant the format and
    // forgot the name, and the report would vanish from the folder's listing.
    if (target.completeBaseName().isEmpty())
        return QStringLiteral("The file name %1 is an extension alone. Type the report's name before it.")
            .arg(target.fileName());
    // Refused here, where the user can still change it: the export refuses it too, but only once
    // the wizard has gone.
    if (ReportFormatOf(path) == ReportFormat::NONE)
        return QStringLiteral("The extension .%1 is no report format. %2").arg(target.suffix(), ReportFormatsText());

    // The file that is written in the end: a link is followed to it, as QSaveFile follows it,
    // also when it leads nowhere yet.
    for (int depth = 0; depth < 128 && target.isSymLink(); ++depth)
        target.setFile(target.symLinkTarget());

    const QFileInfo folder(target.absolutePath());
    const QString refusal = FolderRefusal(folder);
    if (!refusal.isEmpty())
        return refusal;
    const QString folderName = QDir::toNativeSeparators(folder.absoluteFilePath());
    QString reason;
    // A new file in the folder: writing to it and finding names in it.
    if (!Allowed(folder.absoluteFilePath(), W_OK | X_OK, &reason))
        return QStringLiteral("No file can be written in the folder %1: %2.").arg(folderName, reason);
    if (target.exists()) {
        if (!target.isFile())
            return QStringLiteral("The path names a device, a pipe or a socket, not a file.");
        if (!Allowed(target.absoluteFilePath(), W_OK, &reason))
            return QStringLiteral("The file %1 cannot be replaced: %2.").arg(target.fileName(), reason);
    }
    return QString();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
