#include "SavePath.h"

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
