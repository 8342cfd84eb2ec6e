#pragma once

#include <Windara/ViewManagerWidget.h>

#include <QMap>
#include <QObject>

class QAction;
class QActionGroup;

namespace dorvan {
namespace kel {
namespace windara {

struct ViewEntry
{
    int id = 0;
    QAction* action = nullptr;
    ViewWidget* view = nullptr;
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
    ViewWidget* m_ActiveView = nullptr;
    QMap<QString, ViewFactory> m_Factories;
    bool m_SelectionConnected = false;

public slots:
    void OnViewClosing(int index);
    void ViewMenuItemChecked(QAction* action);
    void SelectionChanged(int index);
    void OnViewTitleChanged(const QString& title);
};

} // namespace windara
} // namespace kel
} // namespace dorvan
