#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>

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
    // The tool widget's own toggle-view action.
    QAction* action = nullptr;
    ToolWidget* widget = nullptr;
    bool stacked = false;
    Qt::DockWidgetArea area = Qt::NoDockWidgetArea;
};

class MainWindowImpl : public QObject
{
    Q_OBJECT

public:
    explicit MainWindowImpl(MainWindow* window);
    ~MainWindowImpl() override;

    // The bytes of the default ".state" (true) or ".geometry" file; empty when unreadable.
    QByteArray LoadDefaultSetting(bool state) const;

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
