#include "views/tables/OpenEditors.h"

#include <QAbstractItemView>
#include <QMetaObject>
#include <QWidget>

namespace dorvan {
namespace quor {
namespace sismara {

void CommitOpenEditors(QWidget* within)
{
    // The editor typed into holds its window's focus (also while another window is active).
    QWidget* focus = within->window()->focusWidget();
    QList<QAbstractItemView*> views = within->findChildren<QAbstractItemView*>();
    if (auto* view = qobject_cast<QAbstractItemView*>(within))
        views.append(view);
    for (QAbstractItemView* view : qAsConst(views)) {
        // A cell's editor is a child of its table's viewport; the table takes nothing else for
        // one, so that a widget that is no editor commits nothing.
        QWidget* editor = focus;
        while (editor != nullptr && editor->parentWidget() != view->viewport())
            editor = editor->parentWidget();
        if (editor != nullptr)
            QMetaObject::invokeMethod(view, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
    }
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
