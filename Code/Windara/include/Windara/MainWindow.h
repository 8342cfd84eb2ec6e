#pragma once

#include <Windara/WindaraExport.h>

#include <QMainWindow>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>

#include <boost/function.hpp>

#include <memory>

class QMenu;

namespace dorvan {
namespace kel {
namespace windara {

class MainWindowImpl;
class RibbonBarWidget;
class StatusBarWidget;
class ToolWidget;
class ViewManagerWidget;

// The one top-level window: the current view manager in the central area, the current
// ribbon bar in a fixed dock at the top, tool widgets in the side docks (each with a
// Tools-menu entry) and a status bar. It restores its geometry and dock layout once the
// system has started, saves them when it closes, and announces files dropped on it.
class WINDARA_EXPORT MainWindow : public QMainWindow
{
    Q_OBJECT
    Q_PROPERTY(QMenu* Menu READ GetToolMenu WRITE SetToolMenu)

    friend class MainWindowImpl;

public:
    explicit MainWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~MainWindow() override;

    RibbonBarWidget* GetRibbonBarWidget() const;
    // Moves the ribbon bar into the ribbon dock (null empties it); the previous one is kept.
    bool SetRibbonBarWidget(RibbonBarWidget* ribbon);
    void ShowRibbonBar();
    void HideRibbonBar();

    ViewManagerWidget* GetViewManagerWidget() const;
    // Puts the view manager into the central area; the previous one is taken out, not hidden.
    bool SetViewManagerWidget(ViewManagerWidget* manager);

    StatusBarWidget* GetStatusBarWidget() const;
    // The window deletes whatever status bar object it holds when it is destroyed.
    bool SetStatusBarWidget(StatusBarWidget* bar);

    // Never placed in a menu bar by the window itself.
    QMenu* GetToolMenu() const;
    void SetToolMenu(QMenu* menu);

    // Docks the tool widget (never in the top area) and lists it in the Tools menu. With
    // `stacked`, it is tabbed with the most recently added stacked tool widget of the same
    // area. False when it was already added.
    bool AddToolWidget(Qt::DockWidgetArea area, ToolWidget* widget, Qt::Orientation orientation, bool stacked);
    // Undocks and closes the tool widget (not deleted). False when it is not registered.
    bool RemoveToolWidget(ToolWidget* widget);

    // Asked when the window is about to close; false keeps it open and saves nothing.
    void SetCloseHandler(boost::function<bool()> handler);

    // For widgets inside the window that handle drags themselves.
    void EmitDragStartedSignal(const QVector<QString>& paths, const QPoint& mousePosition);
    void EmitFilesDraggedSignal(const QPoint& mousePosition);
    void EmitFilesDroppedSignal(const QVector<QString>& paths, const QPoint& mousePosition);
    void EmitDragEndedSignal();

signals:
    void DragStarted(const QVector<QString>& paths, const QPoint& mousePosition);
    void FilesDragged(const QPoint& mousePosition);
    void FilesDropped(const QVector<QString>& paths, const QPoint& mousePosition);
    void DragEnded();
    void FilesDroppedNoActiveView();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The first path with an accepted extension alone, else every path in order.
    QVector<QString> FilterDragAndDropFiles(const QList<QUrl>& urls);
    QStringList GetValidFileExtensionsForDragAndDrop() const;
    bool HasAcceptedExtension(const QString& path) const;
    bool HasActiveView() const;

    std::unique_ptr<MainWindowImpl> m_Impl;
};

} // namespace windara
} // namespace kel
} // namespace dorvan
