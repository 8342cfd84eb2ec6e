#pragma once

#include <Quadrill/QuadrillExport.h>

#include <QIcon>
#include <QObject>
#include <QString>

#include <memory>

class QToolBar;
class QWidget;

namespace dorvan {
namespace kel {
namespace windara {

class ControllerIFImpl;
class SystemModeIF;
class ToolWidget;

// The base of everything that contributes user interface to a system mode: ribbon pages,
// ribbon groups (a widget shown as a named group on a page), tool bars and tool widgets.
// A controller only records its contributions. The mode that holds it puts the recorded
// pages on its own ribbon bar when the controller is added, and calls Activate and
// Deactivate when it enters and leaves the main window; those place the tool bars, tool
// widgets and groups in the main window and take them out again.
//
// Subclasses record their contributions in their constructor or in Setup: the mode calls
// Setup first and reads the pages afterwards. The controller owns the widgets of its
// groups, tool bars and tool widgets and deletes those still alive when it is destroyed.
//
// Refusals write the warning "<Operation>() - <reason>" and return false, null, an empty
// value, -1 or 0.
class QUADRILL_EXPORT ControllerIF : public QObject
{
    Q_OBJECT

public:
    ControllerIF(const QString& name, QObject* parent);
    ~ControllerIF() override;

    // Called once, when the controller is added to a mode.
    virtual bool Setup(SystemModeIF* mode);

    QString GetName();

    // Records a page; no ribbon bar is touched. A priority of -1 leaves the place to the
    // ribbon bar (after the pages present).
    bool AddRibbonPage(const QString& name, const QString& title, const QIcon& icon, int priority);
    // Records a group; when the ribbon bar now in the main window has the page, the group
    // is placed there at once and the ribbon bar's answer is returned.
    bool AddRibbonGroup(const QString& page, const QString& name, QWidget* widget, int priority);
    bool AddToolBar(QToolBar* toolBar);
    bool AddToolWidget(Qt::DockWidgetArea area, ToolWidget* widget, bool stacked, Qt::Orientation orientation);
    // Only the record goes: a page that a ribbon bar holds already stays there.
    bool RemoveRibbonPage(const QString& name);
    // Takes the group off the ribbon bar now in the main window. The record stays, so the
    // group is placed again at the next activation.
    bool RemoveRibbonGroup(const QString& page, const QString& name);
    bool IsValidPageName(const QString& name) const;
    bool SetToolWidgetArea(int index, Qt::DockWidgetArea area);

    // Called by the mode only. Activate places the tool bars, tool widgets and groups in
    // the main window, Deactivate takes them out (remembering where the user docked each
    // tool widget). A failure leaves what the earlier steps did in place.
    bool Activate(SystemModeIF* mode);
    bool Deactivate(SystemModeIF* mode);

    SystemModeIF* GetActiveMode() const;
    bool IsActivated() const;

    int GetNumRibbonPages() const;
    int GetNumRibbonGroups() const;
    int GetNumToolBars() const;
    int GetNumToolWidget() const;

    QString GetRibbonPageName(int index);
    QString GetRibbonPageTitle(int index);
    QIcon GetRibbonPageIcon(int index);
    int GetRibbonPagePriority(int index) const;

    QString GetRibbonGroupName(int index);
    QString GetRibbonGroupPage(int index);
    // Null when the widget no longer exists.
    QWidget* GetRibbonGroupWidget(int index) const;
    int GetRibbonGroupPriority(int index) const;

    // Null when the tool bar no longer exists.
    QToolBar* GetToolBar(int index) const;

    ToolWidget* GetToolWidget(int index) const;
    Qt::DockWidgetArea GetToolWidgetArea(int index);
    Qt::Orientation GetToolWidgetOrientation(int index);
    bool IsToolWidgetStacked(int index) const;

protected:
    // Called last by Activate and Deactivate; their result is the hook's.
    virtual bool OnActivated(SystemModeIF* mode);
    virtual bool OnDeactivated(SystemModeIF* mode);

private:
    std::unique_ptr<ControllerIFImpl> m_Impl;
};

} // namespace windara
} // namespace kel
} // namespace dorvan
