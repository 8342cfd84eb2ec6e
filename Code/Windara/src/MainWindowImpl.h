#pragma once

#include <QByteArray>
#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <boost/function.hpp>

class QAction;
class QDockWidget;
class QMenu;
class QWidget;

namespace dorvan {
namespace kel {
namespace windara {

class MainWindow;
class RibbonBarWidget;
class StatusBarWidget;
class ToolWidget;
class ViewManagerWidget;

struct ToolWidgetEntry
{
    int id = 0;
    // The tool widget's own toggle-view action; it goes with the tool widget.
    QPointer<QAction> action;
    // Not owned: a tool widget may be deleted elsewhere (with its controller), and its
    // entry is dropped then, so no later walk of the table meets a deleted widget.
    QPointer<ToolWidget> widget;
    bool stacked = false;
    Qt::DockWidgetArea area = Qt::NoDockWidgetArea;
    // The tool widget's `destroyed` to `DropToolWidget`, cut when the entry is removed.
    QMetaObject::Connection destroyedConnection;
};

class MainWindowImpl : public QObject
{
    Q_OBJECT

public:
    explicit MainWindowImpl(MainWindow* window);
    ~MainWindowImpl() override;

    // The bytes of the default ".state" (true) or ".geometry" file; empty when unreadable.
    QByteArray LoadDefaultSetting(bool state) const;

    // Forgets the entry of a tool widget that is being destroyed.
    void DropToolWidget(int id);
    // The disabled "None" entry of the Tools menu, back when the last tool widget went.
    void RestorePlaceholderWhenEmpty();

    MainWindow* m_Window;
    // Ascending by id, which is the order of registration.
    QMap<int, ToolWidgetEntry> m_ToolWidgets;
    ViewManagerWidget* m_ViewManager = nullptr;
    RibbonBarWidget* m_RibbonBar = nullptr;
    StatusBarWidget* m_StatusBar = nullptr;
    QWidget* m_CentralWidget = nullptr;
    QMenu* m_ToolMenu = nullptr;
    QAction* m_Placeholder = nullptr;
    QDockWidget* m_RibbonDock = nullptr;
    boost::function<bool()> m_CloseHandler;

public slots:
    // Restores geometry and dock state: from the settings, else from the default files.
    void OnSystemStarted();
};

} // namespace windara
} // namespace kel
} // namespace dorvan
