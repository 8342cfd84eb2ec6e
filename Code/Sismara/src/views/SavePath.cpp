#include "SavePath.h"

#include <QFileInfo>
#include <QMessageBox>

namespace dorvan {
namespace quor {
namespace sismara {

QString CompletedSavePath(QWidget* parent, const QString& title, const QString& path, const QString& extension)
{
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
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

} // namespace sismara
} // namespace quor
} // namespace dorvan
