#include "views/tables/OpenEditors.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QMetaObject>
#include <QWidget>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

// Hands the cell editor being typed into within `within` to `act` with its table.
template <class Act>
void ForOpenEditor(QWidget* within, const Act& act)
{
    // The editor typed into holds its window's focus (also while another window is active).
    QWidget* focus = within->window()->focusWidget();
    QList<QAbstractItemView*> views = within->findChildren<QAbstractItemView*>();
    if (auto* view = qobject_cast<QAbstractItemView*>(within))
        views.append(view);
    for (QAbstractItemView* view : qAsConst(views)) {
        // A cell's editor is a child of its table's viewport; the table takes nothing else for
        // one, so that a widget that is no editor is left alone.
        QWidget* editor = focus;
        while (editor != nullptr && editor->parentWidget() != view->viewport())
            editor = editor->parentWidget();
        if (editor != nullptr)
            act(view, editor);
    }
}

} // namespace

void CommitOpenEditors(QWidget* within)
{
    ForOpenEditor(within, [](QAbstractItemView* view, QWidget* editor) {
        QMetaObject::invokeMethod(view, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
    });
}

void CloseOpenEditors(QWidget* within)
{
    ForOpenEditor(within, [](QAbstractItemView* view, QWidget* editor) {
        QMetaObject::invokeMethod(view, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget*, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    });
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
