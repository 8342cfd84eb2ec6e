/*
 * Gives a system mode its own ribbon bar, view manager and undo stack, and swaps the first two
 * into the main window while the mode is active. Activate records what the window showed, installs
 * the mode's widgets and activates the controllers; Deactivate deactivates the controllers, then
 * puts the recorded widgets back. Controllers are set up when added. The m_Activated flag changes
 * late in both paths and tells AddController and RemoveController whether a controller must be
 * switched at once.
 */
#include <Quadrill/ControllerIF.h>
#include <Quadrill/SystemModeIF.h>

#include "SystemModeIFImpl.h"
#include "WindaraAccess.h"

#include <Windara/MainWindow.h>
#include <Windara/RibbonBarWidget.h>
#include <Windara/ViewManagerWidget.h>
#include <Windara/Windara.h>

#include <Utils/DorvanAssert.h>
#include <Utils/FrameworkConstants.h>

#include <QSettings>
#include <QUndoGroup>
#include <QUndoStack>

#include <climits>

namespace dorvan {
namespace kel {
namespace windara {

using utils::DorvanAssert;

namespace {

// The stored limit as an unsigned number; 0 (no limit) when missing or not a number.
int ReadUndoLimit()
{
    bool valid = false;
    const uint limit = QSettings().value(utils::KEY_SYSTEM_UNDOLIMIT, 0u).toUInt(&valid);
    if (!valid)
        return 0;
    // Clamped because the result is an int: a stored 3000000000 becomes 2147483647, where a plain
    // cast would turn negative.
    return static_cast<int>(qMin<uint>(limit, INT_MAX));
}

} // namespace

SystemModeIF::SystemModeIF(const QString& name, QObject* parent)
    : QObject(parent)
    , m_Impl(new SystemModeIFImpl(name))
{
    MainWindow* window = CurrentMainWindow();
    m_Impl->m_RibbonBar = new RibbonBarWidget(window);
    // Both widgets stay hidden until Activate has put them into the main window.
    m_Impl->m_RibbonBar->hide();
    m_Impl->m_ViewManager = new ViewManagerWidget(window);
    m_Impl->m_ViewManager->hide();
    m_Impl->m_UndoStack = new QUndoStack(this);
    // Set while the stack is empty, as QUndoStack ignores a limit once it holds commands. Later
    // changes of the setting do not reach this stack.
    m_Impl->m_UndoStack->setUndoLimit(ReadUndoLimit());
}

SystemModeIF::~SystemModeIF() = default;

// Called by Quadrill::AddSystemMode before the mode is listed; returning false keeps it out.
bool SystemModeIF::Setup() { return true; }

// Called once the mode's widgets are in the window but before its controllers are activated; false
// stops the activation.
bool SystemModeIF::OnActivate() { return true; }

// Called after the controllers are deactivated, with the mode's widgets still in the window.
bool SystemModeIF::OnDeactivate() { return true; }

QString SystemModeIF::GetName() { return m_Impl->m_Name; }

bool SystemModeIF::IsActivated() const { return m_Impl->m_Activated; }

ViewManagerWidget* SystemModeIF::GetViewManager() const { return m_Impl->m_ViewManager.data(); }

QUndoStack* SystemModeIF::GetUndoStack() const { return m_Impl->m_UndoStack; }

int SystemModeIF::GetNumControllers() const { return m_Impl->m_Controllers.size(); }

ControllerIF* SystemModeIF::GetController(int index) const
{
    if (!DorvanAssert(index >= 0 && index < m_Impl->m_Controllers.size(), QStringLiteral("GetController()"),
                      QStringLiteral("Index controller index.")))
        return nullptr;
    return m_Impl->m_Controllers.at(index);
}

bool SystemModeIF::AddController(ControllerIF* controller)
{
    const QString where = QStringLiteral("AddController()");
    if (!DorvanAssert(controller != nullptr, where, QStringLiteral("Cannot add a NULL controller")))
        return false;
    if (!DorvanAssert(!m_Impl->m_Controllers.contains(controller), where,
                      QStringLiteral("Cannot add the same controller twice.")))
        return false;
    // Setup's answer is not consulted: a controller that recorded part of its interface
    // still shows that part.
    controller->Setup(this);
    // From here on the controller is listed, so a false result from a refused page or activation
    // does not mean it was left out.
    m_Impl->m_Controllers.append(controller);
    m_Impl->m_ControllerGuards.insert(controller, connect(controller, &QObject::destroyed, this, [this, controller] {
        m_Impl->m_Controllers.removeAll(controller);
        m_Impl->m_ControllerGuards.remove(controller);
    }));
    for (int i = 0; i < controller->GetNumRibbonPages(); ++i) {
        const bool added = m_Impl->m_RibbonBar != nullptr &&
                           m_Impl->m_RibbonBar->AddPage(controller->GetRibbonPageName(i), controller->GetRibbonPageTitle(i),
                                                        controller->GetRibbonPageIcon(i),
                                                        controller->GetRibbonPagePriority(i));
        if (!DorvanAssert(added, where, QStringLiteral("Failed to add ribbon page.")))
            return false;
    }
    // An active mode will not run through Activate again, so a late controller is activated here;
    // otherwise Activate does it.
    if (m_Impl->m_Activated &&
        !DorvanAssert(controller->Activate(this), where, QStringLiteral("Failed to activate controller")))
        return false;
    return true;
}

bool SystemModeIF::RemoveController(ControllerIF* controller)
{
    const QString where = QStringLiteral("RemoveController()");
    const int index = m_Impl->m_Controllers.indexOf(controller);
    if (!DorvanAssert(index != -1, where, QStringLiteral("Invalid controller.")))
        return false;
    // Dropped before the deactivation, so the controller is gone from the list even when it
    // refuses.
    m_Impl->m_Controllers.removeAt(index);
    disconnect(m_Impl->m_ControllerGuards.take(controller));
    if (m_Impl->m_Activated &&
        !DorvanAssert(controller->Deactivate(this), where, QStringLiteral("Failed to deactivate controller")))
        return false;
    return true;
}

bool SystemModeIF::Activate()
{
    const QString where = QStringLiteral("Activate()");
    if (m_Impl->m_Activated)
        return true;
    MainWindow* window = CurrentMainWindow();
    if (!DorvanAssert(window != nullptr, where, QStringLiteral("No main window.")))
        return false;

    window->HideRibbonBar();
    // Read before the bar is replaced. Quadrill deactivates the old mode first, so this is the bar
    // that mode put back, not its own.
    m_Impl->m_PreviousRibbonBar = window->GetRibbonBarWidget();
    if (m_Impl->m_PreviousRibbonBar != nullptr)
        m_Impl->m_PreviousRibbonBar->hide();
    window->SetRibbonBarWidget(m_Impl->m_RibbonBar);
    if (!m_Impl->m_RememberedPage.isEmpty() && m_Impl->m_RibbonBar != nullptr)
        m_Impl->m_RibbonBar->SelectPage(m_Impl->m_RememberedPage);

    m_Impl->m_PreviousViewManager = window->GetViewManagerWidget();
    if (m_Impl->m_PreviousViewManager != nullptr)
        m_Impl->m_PreviousViewManager->hide();
    window->SetViewManagerWidget(m_Impl->m_ViewManager);

    if (!DorvanAssert(OnActivate(), where, QStringLiteral("Failed to activate system mode.")))
        return false;
    // m_Activated is still false, so a controller added from OnActivate is activated by this loop
    // and not by AddController as well.
    for (ControllerIF* controller : qAsConst(m_Impl->m_Controllers))
        if (!DorvanAssert(controller->Activate(this), where, QStringLiteral("Failed to activate controller")))
            return false;

    if (m_Impl->m_RibbonBar != nullptr)
        m_Impl->m_RibbonBar->show();
    window->ShowRibbonBar();
    if (m_Impl->m_ViewManager != nullptr)
        m_Impl->m_ViewManager->show();
    m_Impl->m_Activated = true;

    QUndoGroup* group = Windara::s_Instance != nullptr ? Windara::s_Instance->GetUndoGroup() : nullptr;
    // Deactivate leaves the stack in the group, so a later activation finds it there and just
    // makes it the active one again.
    if (group != nullptr && !group->stacks().contains(m_Impl->m_UndoStack))
        group->addStack(m_Impl->m_UndoStack);
    m_Impl->m_UndoStack->setActive(true);
    return true;
}

bool SystemModeIF::Deactivate()
{
    const QString where = QStringLiteral("Deactivate()");
    if (!m_Impl->m_Activated)
        return true;
    MainWindow* window = CurrentMainWindow();
    if (!DorvanAssert(window != nullptr, where, QStringLiteral("No main window.")))
        return false;

    // A refusal returns before the window is touched: the widgets and m_Activated stay, and
    // Quadrill::SetActiveMode keeps the mode as the active one.
    for (ControllerIF* controller : qAsConst(m_Impl->m_Controllers))
        if (!DorvanAssert(controller->Deactivate(this), where, QStringLiteral("Failed to deactivate controller")))
            return false;
    if (!DorvanAssert(OnDeactivate(), where, QStringLiteral("Failed to deactivate system mode.")))
        return false;

    // Has to be read while the mode's bar is still in the window; the next Activate selects this
    // page again.
    if (RibbonBarWidget* shown = window->GetRibbonBarWidget())
        m_Impl->m_RememberedPage = shown->GetSelectedPage();
    window->HideRibbonBar();
    if (m_Impl->m_RibbonBar != nullptr)
        m_Impl->m_RibbonBar->hide();
    window->SetRibbonBarWidget(m_Impl->m_PreviousRibbonBar);

    if (m_Impl->m_ViewManager != nullptr)
        m_Impl->m_ViewManager->hide();
    window->SetViewManagerWidget(m_Impl->m_PreviousViewManager);

    if (m_Impl->m_PreviousRibbonBar != nullptr)
        m_Impl->m_PreviousRibbonBar->show();
    window->ShowRibbonBar();
    if (m_Impl->m_PreviousViewManager != nullptr)
        m_Impl->m_PreviousViewManager->show();
    m_Impl->m_Activated = false;
    return true;
}

// Affects this mode's ribbon bar alone, and gives false when that bar has already been deleted.
bool SystemModeIF::ChangePageName(const QString& page, const QString& title)
{
    return m_Impl->m_RibbonBar != nullptr && m_Impl->m_RibbonBar->ChangePageName(page, title);
}

} // namespace windara
} // namespace kel
} // namespace dorvan
