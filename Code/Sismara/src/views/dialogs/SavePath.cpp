#include "views/dialogs/SavePath.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace dorvan {
namespace quor {
namespace sismara {

QString CompletedSavePath(QWidget* parent, const QString& title, const QString& path, const QString& extension)
{
    // A dot elsewhere in the name ("run.v2", "shift 12.05.2024") is part of the name, not the
    // file's type: only the extension itself keeps it from being added.
    if (path.isEmpty() || path.endsWith(extension))
        return path;
    const QString completed = path + extension;
    if (QFileInfo::exists(completed)
        && QMessageBox::warning(parent, title,
                                QObject::tr("%1 already exists.\nDo you want to replace it?")
                                    .arg(QFileInfo(completed).fileName()),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
        return QString();
    return completed;
}

QString RecoveryPath(const QString& path, const QString& untitled, const QString& folder, const QString& extension)
{
    const QFileInfo file(path);
    QString stem;
    QDir where;
    if (!path.isEmpty()) {
        where = file.absoluteDir();
        stem = file.fileName();
        if (stem.endsWith(extension))
            stem.chop(extension.size());
    } else {
        where = !folder.isEmpty() && QDir(folder).exists() ? QDir(folder) : QDir::home();
        stem = untitled;
    }
    stem += QStringLiteral(" (unsaved %1").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh-mm-ss")));
    QString candidate = where.filePath(stem + QStringLiteral(")") + extension);
    for (int number = 2; QFileInfo::exists(candidate); ++number)
        candidate = where.filePath(stem + QStringLiteral(" %1)").arg(number) + extension);
    return candidate;
}

void ReportSaveFailure(QWidget* parent, const QString& title, const QString& path, const QString& reason)
{
    const QString text =
        QObject::tr("The file \"%1\" could not be saved: %2.").arg(QDir::toNativeSeparators(path), reason);
    qWarning("%s", qUtf8Printable(text));
    QMessageBox::critical(parent, title, text);
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
