#pragma once

#include <Windara/ViewManagerWidget.h>

#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

class QAction;
class QActionGroup;

namespace dorvan {
namespace kel {
namespace windara {

struct ViewEntry
{
    int id = 0;
    // A child of the view: it goes with it.
    QPointer<QAction> action;
    // Not owned once it may be deleted elsewhere: the entry is dropped when the view is
    // destroyed, so no walk of the table meets a deleted view.
    QPointer<ViewWidget> view;
    // The view's `destroyed` to `DropView`, cut when the view is removed.
    QMetaObject::Connection destroyedConnection;
};

class ViewManagerWidgetImpl : public QObject
{
    Q_OBJECT

public:
    explicit ViewManagerWidgetImpl(ViewManagerWidget* owner);
    ~ViewManagerWidgetImpl() override;

    ViewManagerWidget* m_Owner;
    QMenu* m_Menu = nullptr;
    QActionGroup* m_ActionGroup = nullptr;
    // Keyed by view id: walks run in order of addition.
    QMap<int, ViewEntry> m_Views;
    QAction* m_Placeholder = nullptr;
    QPointer<ViewWidget> m_ActiveView;
    QMap<QString, ViewFactory> m_Factories;
    bool m_SelectionConnected = false;

    // Forgets a view that is being destroyed without having been closed through the manager.
    void DropView(int id);
    // The disabled "None" entry and a hidden manager, once no view is left.
    void RestorePlaceholderWhenEmpty();

public slots:
    void OnViewClosing(int index);
    void ViewMenuItemChecked(QAction* action);
    void SelectionChanged(int index);
    void OnViewTitleChanged(const QString& title);
};

} // namespace windara
} // namespace kel
} // namespace dorvan
