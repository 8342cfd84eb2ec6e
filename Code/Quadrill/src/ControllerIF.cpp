/*
 * Keeps one record per ribbon page, group, tool bar and tool widget, and turns those records into
 * visible interface when a mode comes and goes. The Add calls check their arguments and append a
 * record; Activate walks the records to fill the main window, and Deactivate walks them in the
 * same order to empty it, so one set of records serves any number of activations. Widgets are held
 * through guarded pointers, so a record can outlive its widget and then yields null. The stored
 * active mode is what IsActivated reports, and the index getters read the same lists.
 */
#include <Quadrill/ControllerIF.h>

#include "ControllerIFImpl.h"
#include "WindaraAccess.h"

#include <Windara/MainWindow.h>
#include <Windara/RibbonBarWidget.h>
#include <Windara/ToolWidget.h>

#include <Utils/DorvanAssert.h>

#include <QToolBar>

namespace dorvan {
namespace kel {
namespace windara {

using utils::DorvanAssert;

namespace {

const char* const NEGATIVE_INDEX = "Index cannot be negative";
const char* const INVALID_PAGE_INDEX = "Invalid ribbon page index.";
const char* const INVALID_TOOL_BAR_INDEX = "Invalid tool bar index.";
const char* const INVALID_TOOL_WIDGET_INDEX = "Invalid tool widget index specified.";

// The two index checks of the getters, each with its own warning.
template <class List>
bool CheckIndex(const List& list, int index, const char* where, const char* tooLarge)
{
    const QString location = QString::fromLatin1(where);
    if (!DorvanAssert(index >= 0, location, QString::fromLatin1(NEGATIVE_INDEX)))
        return false;
    return DorvanAssert(index < list.size(), location, QString::fromLatin1(tooLarge));
}

// Activation needs the window it fills.
MainWindow* RequireMainWindow(const char* where)
{
    MainWindow* window = CurrentMainWindow();
    DorvanAssert(window != nullptr, QString::fromLatin1(where), QStringLiteral("No main window."));
    return window;
}

} // namespace

ControllerIF::ControllerIF(const QString& name, QObject* parent)
    : QObject(parent)
    , m_Impl(new ControllerIFImpl(name))
{
}

// Defined in this source file because deleting the implementation through unique_ptr needs its
// complete type. Deleting one widget also deletes its child widgets; a child recorded here as well
// then reads as null, and deleting null does nothing.
ControllerIF::~ControllerIF()
{
    // The guarded pointers skip what was deleted elsewhere.
    for (const auto& record : qAsConst(m_Impl->m_ToolBars))
        delete record->toolBar.data();
    for (const auto& record : qAsConst(m_Impl->m_Groups))
        delete record->widget.data();
    for (const auto& record : qAsConst(m_Impl->m_ToolWidgets))
        delete record->widget.data();
    // The records go last, since the loops above read the pointers from them.
    m_Impl.reset();
}

bool ControllerIF::Setup(SystemModeIF* /*mode*/) { return true; }

bool ControllerIF::OnActivated(SystemModeIF* /*mode*/) { return true; }

bool ControllerIF::OnDeactivated(SystemModeIF* /*mode*/) { return true; }

QString ControllerIF::GetName() { return m_Impl->m_Name; }

bool ControllerIF::AddRibbonPage(const QString& name, const QString& title, const QIcon& icon, int priority)
{
    const QString where = QStringLiteral("AddRibbonPage()");
    if (!DorvanAssert(!name.isEmpty(), where, QStringLiteral("Page name cannot be empty")))
        return false;
    if (!DorvanAssert(!title.isEmpty(), where, QStringLiteral("Page title cannot be emtpy")))
        return false;
    // -1 is the lowest value accepted because it stands for "no preference"; -2 is refused.
    if (!DorvanAssert(priority >= -1, where, QStringLiteral("Priority cannot be less than -1")))
        return false;
    // Names stay unique within the controller, so the first match in RemoveRibbonPage is the only
    // one.
    if (!DorvanAssert(!IsValidPageName(name), where, QStringLiteral("Cant add a ribbon page twice.")))
        return false;
    // make_shared constructs with parentheses, so a braced temporary is built first and handed
    // over. The other Add methods do the same.
    m_Impl->m_Pages.append(std::make_shared<ControllerIFImpl::RibbonPageInfo>(
        ControllerIFImpl::RibbonPageInfo{name, title, icon, priority}));
    return true;
}

bool ControllerIF::AddRibbonGroup(const QString& page, const QString& name, QWidget* widget, int priority)
{
    const QString where = QStringLiteral("AddRibbonGroup()");
    if (!DorvanAssert(widget != nullptr, where, QStringLiteral("Group Widget cannot be NULL")))
        return false;
    if (!DorvanAssert(!page.isEmpty(), where, QStringLiteral("Page name cannot be empty")))
        return false;
    if (!DorvanAssert(!name.isEmpty(), where, QStringLiteral("Group cannot be empty")))
        return false;
    if (!DorvanAssert(priority >= -1, where, QStringLiteral("Priority cannot be less than -1")))
        return false;
    // Two rules hold across the records: a widget appears once, and a pair of page and name
    // appears once. With "Home"/"Tools" recorded, "Home"/"View" is accepted and a second
    // "Home"/"Tools" refused. A record whose widget is gone no longer matches any widget, but it
    // still occupies its page and name.
    for (const auto& record : qAsConst(m_Impl->m_Groups)) {
        if (!DorvanAssert(record->widget.data() != widget, where,
                          QStringLiteral("Cannot add twice the same group widget to the same controller.")))
            return false;
        if (!DorvanAssert(record->page != page || record->name != name, where,
                          QStringLiteral("Cannot have two groups of the same name on the same page.")))
            return false;
    }
    // Recorded before the ribbon bar is asked, so the record stays even when the ribbon bar then
    // answers false, and the next Activate tries the group again.
    m_Impl->m_Groups.append(std::make_shared<ControllerIFImpl::RibbonGroupInfo>(
        ControllerIFImpl::RibbonGroupInfo{page, name, QPointer<QWidget>(widget), priority}));

    // This depends only on the page being on the ribbon bar now shown, not on this controller
    // being activated. Without that page the group waits for Activate and the result is true.
    RibbonBarWidget* ribbon = CurrentRibbonBar();
    if (ribbon != nullptr && ribbon->PageExists(page))
        return ribbon->AddGroup(page, name, widget, priority);
    return true;
}

bool ControllerIF::AddToolBar(QToolBar* toolBar)
{
    const QString where = QStringLiteral("AddToolBar()");
    if (!DorvanAssert(toolBar != nullptr, where, QStringLiteral("Toolbar cannot be NULL")))
        return false;
    for (const auto& record : qAsConst(m_Impl->m_ToolBars))
        if (!DorvanAssert(record->toolBar.data() != toolBar, where, QStringLiteral("Cannot add the same tool bar twice.")))
            return false;
    // Only recorded, even while the controller is activated; the tool bar appears at the next
    // Activate.
    m_Impl->m_ToolBars.append(
        std::make_shared<ControllerIFImpl::ToolBarInfo>(ControllerIFImpl::ToolBarInfo{QPointer<QToolBar>(toolBar)}));
    return true;
}

bool ControllerIF::AddToolWidget(Qt::DockWidgetArea area, ToolWidget* widget, bool stacked,
                                 Qt::Orientation orientation)
{
    const QString where = QStringLiteral("AddToolWidget()");
    if (!DorvanAssert(widget != nullptr, where, QStringLiteral("Widget cannot be NULL")))
        return false;
    for (const auto& record : qAsConst(m_Impl->m_ToolWidgets))
        if (!DorvanAssert(record->widget.data() != widget, where, QStringLiteral("Tool widget already added!")))
            return false;
    m_Impl->m_ToolWidgets.append(std::make_shared<ControllerIFImpl::ToolWidgetInfo>(
        ControllerIFImpl::ToolWidgetInfo{area, QPointer<ToolWidget>(widget), orientation, stacked}));
    return true;
}

bool ControllerIF::RemoveRibbonPage(const QString& name)
{
    const QString where = QStringLiteral("RemoveRibbonPage()");
    if (!DorvanAssert(!name.isEmpty(), where, QStringLiteral("Cannot remve a ribbon without a name")))
        return false;
    for (int i = 0; i < m_Impl->m_Pages.size(); ++i) {
        if (m_Impl->m_Pages.at(i)->name == name) {
            // Removal shifts the later records down by one, so the loop must end here, and indexes
            // a caller kept for later pages are no longer right.
            m_Impl->m_Pages.removeAt(i);
            return true;
        }
    }
    return DorvanAssert(false, where, QStringLiteral("Page could not be found"));
}

// Page and name go straight to the ribbon bar without being compared with the recorded groups.
bool ControllerIF::RemoveRibbonGroup(const QString& page, const QString& name)
{
    RibbonBarWidget* ribbon = CurrentRibbonBar();
    if (!DorvanAssert(ribbon != nullptr, QStringLiteral("RemoveRibbonGroup()"), QStringLiteral("No ribbon bar.")))
        return false;
    return ribbon->RemoveGroup(page, name);
}

// True means that this controller has recorded a page of exactly this name; the ribbon bar is not
// consulted. AddRibbonPage therefore reads true as "already taken".
bool ControllerIF::IsValidPageName(const QString& name) const
{
    for (const auto& record : qAsConst(m_Impl->m_Pages))
        if (record->name == name)
            return true;
    return false;
}

bool ControllerIF::SetToolWidgetArea(int index, Qt::DockWidgetArea area)
{
    if (!CheckIndex(m_Impl->m_ToolWidgets, index, "SetToolWidgetArea()", INVALID_TOOL_WIDGET_INDEX))
        return false;
    // Changes the record only, so a docked widget does not move. Set it while the controller is
    // not activated: Deactivate overwrites the value with the widget's current area.
    m_Impl->m_ToolWidgets.at(index)->area = area;
    return true;
}

// Groups go to the ribbon bar the window holds at this moment, so the mode must have put its own
// there before this call.
bool ControllerIF::Activate(SystemModeIF* mode)
{
    const QString where = QStringLiteral("Activate()");
    // Set first: it stays set when a later step fails.
    m_Impl->m_ActiveMode = mode;
    MainWindow* window = RequireMainWindow("Activate()");
    if (window == nullptr)
        return false;

    // A tool bar or tool widget deleted elsewhere has nothing left to place.
    for (const auto& record : qAsConst(m_Impl->m_ToolBars)) {
        QToolBar* toolBar = record->toolBar.data();
        if (toolBar == nullptr)
            continue;
        window->addToolBar(toolBar);
        // Needed on every activation after the first, because Deactivate hides the tool bar and
        // adding it to the window again does not show it.
        toolBar->show();
    }
    for (const auto& record : qAsConst(m_Impl->m_ToolWidgets)) {
        ToolWidget* widget = record->widget.data();
        if (widget == nullptr)
            continue;
        if (!DorvanAssert(window->AddToolWidget(record->area, widget, record->orientation, record->stacked), where,
                          QStringLiteral("Failed to add tool widget.")))
            return false;
        widget->show();
    }
    for (const auto& record : qAsConst(m_Impl->m_Groups)) {
        QWidget* widget = record->widget.data();
        // A group without its widget ends the activation, whereas a missing tool bar or tool
        // widget is passed over.
        if (!DorvanAssert(widget != nullptr, where, QStringLiteral("No widget associated with group")))
            return false;
        RibbonBarWidget* ribbon = window->GetRibbonBarWidget();
        // AddRibbonGroup may have placed the group already, and it must not be added twice. A null
        // ribbon bar enters the branch too, so that it ends in the warning below.
        if (ribbon == nullptr || !ribbon->GroupExists(record->page, record->name)) {
            const bool added = ribbon != nullptr && ribbon->AddGroup(record->page, record->name, widget, record->priority);
            if (!DorvanAssert(added, where, QStringLiteral("Failed to add ribbon group.")))
                return false;
        }
        widget->show();
    }
    // Runs with everything placed and the active mode set; a false result from the hook undoes
    // neither.
    return OnActivated(mode);
}

// The active mode is cleared only after all removals succeed, so IsActivated stays true when a
// step fails. The mode argument is only passed on to the hook.
bool ControllerIF::Deactivate(SystemModeIF* mode)
{
    const QString where = QStringLiteral("Deactivate()");
    MainWindow* window = RequireMainWindow("Deactivate()");
    if (window == nullptr)
        return false;

    for (const auto& record : qAsConst(m_Impl->m_ToolBars)) {
        QToolBar* toolBar = record->toolBar.data();
        if (toolBar == nullptr)
            continue;
        window->removeToolBar(toolBar);
        toolBar->hide();
    }
    for (const auto& record : qAsConst(m_Impl->m_ToolWidgets)) {
        ToolWidget* widget = record->widget.data();
        if (widget == nullptr)
            continue;
        // The next activation docks it where the user left it.
        record->area = window->dockWidgetArea(widget);
        // The area has to be read before this call, because QMainWindow reports
        // Qt::NoDockWidgetArea for a dock widget that is no longer in its layout.
        if (!DorvanAssert(window->RemoveToolWidget(widget), where, QStringLiteral("Failed to remove tool widget.")))
            return false;
        widget->hide();
    }
    for (const auto& record : qAsConst(m_Impl->m_Groups)) {
        // The groups are sought on the ribbon bar now in the window, so the mode must not swap its
        // own out before this has run.
        RibbonBarWidget* ribbon = window->GetRibbonBarWidget();
        const bool removed = ribbon != nullptr && ribbon->RemoveGroup(record->page, record->name);
        if (!DorvanAssert(removed, where, QStringLiteral("Failed to remove ribbon group")))
            return false;
        // The group is removed by page and name, which works without the widget; only hiding needs
        // it.
        if (!record->widget.isNull())
            record->widget->hide();
    }
    // Cleared before the hook, so inside OnDeactivated GetActiveMode is already null and the mode
    // is reachable only through the argument.
    m_Impl->m_ActiveMode = nullptr;
    return OnDeactivated(mode);
}

SystemModeIF* ControllerIF::GetActiveMode() const { return m_Impl->m_ActiveMode; }

bool ControllerIF::IsActivated() const { return m_Impl->m_ActiveMode != nullptr; }

int ControllerIF::GetNumRibbonPages() const { return m_Impl->m_Pages.size(); }

// Counts records, including those whose widget is gone, so an index keeps its meaning when a
// widget is deleted elsewhere. The same holds for tool bars and tool widgets.
int ControllerIF::GetNumRibbonGroups() const { return m_Impl->m_Groups.size(); }

int ControllerIF::GetNumToolBars() const { return m_Impl->m_ToolBars.size(); }

int ControllerIF::GetNumToolWidget() const { return m_Impl->m_ToolWidgets.size(); }

QString ControllerIF::GetRibbonPageName(int index)
{
    if (!CheckIndex(m_Impl->m_Pages, index, "GetRibbonPageName()", INVALID_PAGE_INDEX))
        return QString();
    return m_Impl->m_Pages.at(index)->name;
}

QString ControllerIF::GetRibbonPageTitle(int index)
{
    if (!CheckIndex(m_Impl->m_Pages, index, "GetRibbonPageTitle()", INVALID_PAGE_INDEX))
        return QString();
    return m_Impl->m_Pages.at(index)->title;
}

QIcon ControllerIF::GetRibbonPageIcon(int index)
{
    if (!CheckIndex(m_Impl->m_Pages, index, "GetRibbonPageIcon()", INVALID_PAGE_INDEX))
        return QIcon();
    return m_Impl->m_Pages.at(index)->icon;
}

// -1 is also a valid recorded priority, so only the warning tells a bad index apart.
int ControllerIF::GetRibbonPagePriority(int index) const
{
    if (!CheckIndex(m_Impl->m_Pages, index, "GetRibbonPagePriority()", INVALID_PAGE_INDEX))
        return -1;
    return m_Impl->m_Pages.at(index)->priority;
}

QString ControllerIF::GetRibbonGroupName(int index)
{
    if (!CheckIndex(m_Impl->m_Groups, index, "GetRibbonGroupName()", INVALID_PAGE_INDEX))
        return QString();
    return m_Impl->m_Groups.at(index)->name;
}

QString ControllerIF::GetRibbonGroupPage(int index)
{
    if (!CheckIndex(m_Impl->m_Groups, index, "GetRibbonGroupPage()", INVALID_PAGE_INDEX))
        return QString();
    return m_Impl->m_Groups.at(index)->page;
}

// Null comes with a warning for a bad index and without one when the widget has been deleted.
QWidget* ControllerIF::GetRibbonGroupWidget(int index) const
{
    if (!CheckIndex(m_Impl->m_Groups, index, "GetRibbonGroupWidget()", INVALID_PAGE_INDEX))
        return nullptr;
    return m_Impl->m_Groups.at(index)->widget.data();
}

int ControllerIF::GetRibbonGroupPriority(int index) const
{
    if (!CheckIndex(m_Impl->m_Groups, index, "GetRibbonGroupPriority()", INVALID_PAGE_INDEX))
        return -1;
    return m_Impl->m_Groups.at(index)->priority;
}

QToolBar* ControllerIF::GetToolBar(int index) const
{
    if (!CheckIndex(m_Impl->m_ToolBars, index, "GetToolBar()", INVALID_TOOL_BAR_INDEX))
        return nullptr;
    return m_Impl->m_ToolBars.at(index)->toolBar.data();
}

ToolWidget* ControllerIF::GetToolWidget(int index) const
{
    if (!CheckIndex(m_Impl->m_ToolWidgets, index, "GetToolWidget()", INVALID_TOOL_WIDGET_INDEX))
        return nullptr;
    return m_Impl->m_ToolWidgets.at(index)->widget.data();
}

// Gives the recorded area: while the controller is activated, a move made by the user shows here
// only after Deactivate.
Qt::DockWidgetArea ControllerIF::GetToolWidgetArea(int index)
{
    if (!CheckIndex(m_Impl->m_ToolWidgets, index, "GetToolWidgetArea()", INVALID_TOOL_WIDGET_INDEX))
        return Qt::NoDockWidgetArea;
    return m_Impl->m_ToolWidgets.at(index)->area;
}

Qt::Orientation ControllerIF::GetToolWidgetOrientation(int index)
{
    // 0 is neither Qt::Horizontal (1) nor Qt::Vertical (2), so a caller can recognise the refusal.
    if (!CheckIndex(m_Impl->m_ToolWidgets, index, "GetToolWidgetOrientation()", INVALID_TOOL_WIDGET_INDEX))
        return static_cast<Qt::Orientation>(0);
    return m_Impl->m_ToolWidgets.at(index)->orientation;
}

// False means either "not stacked" or a bad index; check against GetNumToolWidget first where the
// difference matters.
bool ControllerIF::IsToolWidgetStacked(int index) const
{
    if (!CheckIndex(m_Impl->m_ToolWidgets, index, "IsToolWidgetStacked()", INVALID_TOOL_WIDGET_INDEX))
        return false;
    return m_Impl->m_ToolWidgets.at(index)->stacked;
}

} // namespace windara
} // namespace kel
} // namespace dorvan
