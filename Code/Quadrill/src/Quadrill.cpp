/*
 * Keeps the system modes, at most one of them active, and the default controllers handed to them.
 * Adding a mode sets it up, gives it those controllers and may activate it; a switch deactivates
 * the old mode before activating the new one, then signals the change. The active mode is stored
 * by name and looked up again when needed, also for its undo stack. Destroyed modes and
 * controllers leave the lists through connections. Panels go through one panel controller that
 * lives from start to stop.
 */
#include <Quadrill/ControllerIF.h>
#include <Quadrill/PanelController.h>
#include <Quadrill/Quadrill.h>
#include <Quadrill/SystemModeIF.h>

#include <System/ModuleDeclaration.h>

#include <Utils/DorvanAssert.h>

#include <QHash>
#include <QList>
#include <QUndoStack>

namespace dorvan {
namespace kel {
namespace windara {

using utils::DorvanAssert;

namespace {
const char* const NOT_STARTED = "Cannot add a system mode before module is started.";
} // namespace

Quadrill* Quadrill::s_Instance = nullptr;

// Both lists keep the order of adding, and the public indexes are positions in them, so an index
// shifts when an earlier entry leaves.
class QuadrillImpl
{
public:
    // The first added mode of that name; null when there is none.
    SystemModeIF* Find(const QString& name) const
    {
        for (SystemModeIF* mode : m_Modes)
            if (mode->GetName() == name)
                return mode;
        return nullptr;
    }

    // Not owned. A mode or a default controller is dropped when it is destroyed, also when
    // nobody removed it first, through the connection kept beside it.
    QList<SystemModeIF*> m_Modes;
    QHash<SystemModeIF*, QMetaObject::Connection> m_ModeGuards;
    // Empty when no mode is active. Being a name, it cannot dangle when the mode is destroyed;
    // Find resolves it.
    QString m_ActiveMode;
    QList<ControllerIF*> m_DefaultControllers;
    QHash<ControllerIF*, QMetaObject::Connection> m_ControllerGuards;
    // Exists from OnStart to OnStop.
    PanelController* m_PanelController = nullptr;
};

Quadrill::Quadrill(const system::ModuleInfo& info)
    : ModuleIF(info)
    , m_Impl(new QuadrillImpl)
{
}

Quadrill::~Quadrill()
{
    if (IsStarted())
        delete m_Impl->m_PanelController;
    // Comes last: deleting a panel controller that is a default controller fires its destroyed
    // guard, which edits the lists in m_Impl.
    m_Impl.reset();
}

// The first mode added becomes active even with activate false, because no mode is active then.
// The mode is not owned.
bool Quadrill::AddSystemMode(SystemModeIF* mode, bool activate)
{
    const QString where = QStringLiteral("AddSystemMode()");
    if (!DorvanAssert(IsStarted(), where, QString::fromLatin1(NOT_STARTED)))
        return false;
    if (!DorvanAssert(mode != nullptr, where, QStringLiteral("Cannot add a NULL mode.")))
        return false;
    const QString name = mode->GetName();
    // The name is the key for Find, so two modes may not share one; this also refuses the same
    // mode twice.
    for (SystemModeIF* added : qAsConst(m_Impl->m_Modes))
        if (!DorvanAssert(added->GetName() != name, where, QStringLiteral("_mode with same name already declared.")))
            return false;
    if (!DorvanAssert(!name.isEmpty(), where, QStringLiteral("Cannot add a mode without a name.")))
        return false;

    qDebug("Quadrill: Added %s system mode", qUtf8Printable(name));
    // Runs before the mode is listed, so one whose setup fails gets no guard, controllers or
    // announcement.
    if (!DorvanAssert(mode->Setup(), QStringLiteral("Quadrill::AddSystemMode"),
                      QStringLiteral("Couldn't initialize the system mode.")))
        return false;
    m_Impl->m_Modes.append(mode);
    // The name is captured now because GetName can no longer be called once destroyed is emitted.
    m_Impl->m_ModeGuards.insert(mode, connect(mode, &QObject::destroyed, this, [this, mode, name] { OnModeDestroyed(mode, name); }));
    for (ControllerIF* controller : qAsConst(m_Impl->m_DefaultControllers))
        mode->AddController(controller);
    emit ModeAdded(name);

    // A mode that cannot be activated is not left in the list: its owner, told of the
    // failure, may well delete it.
    if ((activate || m_Impl->m_ActiveMode.isEmpty()) &&
        !DorvanAssert(SetActiveMode(name), where, QStringLiteral("Failed to set active mode."))) {
        for (ControllerIF* controller : qAsConst(m_Impl->m_DefaultControllers))
            mode->RemoveController(controller);
        m_Impl->m_Modes.removeAll(mode);
        // Without this, deleting the rejected mode later would run OnModeDestroyed and announce
        // its removal a second time.
        disconnect(m_Impl->m_ModeGuards.take(mode));
        emit ModeRemoved(name);
        return false;
    }
    return true;
}

// Runs from the destroyed signal: mode serves as a key here and must not be called, hence no
// Deactivate.
void Quadrill::OnModeDestroyed(SystemModeIF* mode, const QString& name)
{
    // Must come first, because Find below calls GetName on whatever is still listed.
    m_Impl->m_Modes.removeAll(mode);
    m_Impl->m_ModeGuards.remove(mode);
    if (m_Impl->m_ActiveMode == name && m_Impl->Find(name) == nullptr) {
        m_Impl->m_ActiveMode.clear();
        emit ActiveModeChanged(QString(), name);
    }
    emit ModeRemoved(name);
}

// Takes the mode out without deleting it. An active mode is deactivated first and no other takes
// its place; if it refuses, it stays listed and active.
bool Quadrill::RemoveSystemMode(SystemModeIF* mode)
{
    const QString where = QStringLiteral("RemoveSystemMode()");
    if (!DorvanAssert(IsStarted(), where, QString::fromLatin1(NOT_STARTED)))
        return false;
    if (!DorvanAssert(mode != nullptr, where, QStringLiteral("Cannot removed a NULL mode.")))
        return false;
    if (!DorvanAssert(m_Impl->m_Modes.contains(mode), where, QStringLiteral("Cannot remove a mode which was not added.")))
        return false;
    const QString name = mode->GetName();
    if (!DorvanAssert(!name.isEmpty(), where, QStringLiteral("Cannot remove a mode without a name.")))
        return false;
    if (name == m_Impl->m_ActiveMode &&
        !DorvanAssert(SetActiveMode(QString()), where, QStringLiteral("Failed to change active mode.")))
        return false;
    // A mode that was active has been deactivated above, controllers included, so RemoveController
    // just drops them.
    for (ControllerIF* controller : qAsConst(m_Impl->m_DefaultControllers))
        mode->RemoveController(controller);
    m_Impl->m_Modes.removeAll(mode);
    disconnect(m_Impl->m_ModeGuards.take(mode));
    emit ModeRemoved(name);
    return true;
}

// An empty name just deactivates the current mode. With A active, switching to B calls A's
// Deactivate, then B's Activate, and emits ActiveModeChanged(B, A). Naming A again deactivates and
// reactivates it but emits nothing, as the name is unchanged.
bool Quadrill::SetActiveMode(const QString& name)
{
    const QString where = QStringLiteral("SetActiveMode()");
    if (!DorvanAssert(IsStarted(), where, QString::fromLatin1(NOT_STARTED)))
        return false;
    if (!DorvanAssert(name.isEmpty() || m_Impl->Find(name) != nullptr, where,
                      QStringLiteral("Invalid mode name specified.")))
        return false;

    if (!m_Impl->m_ActiveMode.isEmpty()) {
        SystemModeIF* active = m_Impl->Find(m_Impl->m_ActiveMode);
        if (!DorvanAssert(active == nullptr || active->Deactivate(), where, QStringLiteral("Failed to deactivate mode")))
            return false;
        qDebug("Quadrill: Deactivated %s system mode.", qUtf8Printable(m_Impl->m_ActiveMode));
    }

    const QString previous = m_Impl->m_ActiveMode;
    if (!name.isEmpty()) {
        if (!DorvanAssert(m_Impl->Find(name)->Activate(), where, QStringLiteral("Failed to activate mode"))) {
            // Back to the mode that was active: it is activated again and, when there was
            // one, announced as the new mode with no old one.
            m_Impl->m_ActiveMode.clear();
            // With the active name cleared, the nested call has nothing to deactivate. The
            // recursion ends even if the old mode fails too: previous is empty in that nested
            // call, and an empty name activates nothing.
            SetActiveMode(previous);
            return false;
        }
        qDebug("Quadrill: Activating %s system mode.", qUtf8Printable(name));
    }

    if (name != previous) {
        // Stored before the signal, so a slot that calls GetActiveMode gets the new name.
        m_Impl->m_ActiveMode = name;
        emit ActiveModeChanged(name, previous);
    }
    return true;
}

QString Quadrill::GetActiveMode() const
{
    if (!DorvanAssert(IsStarted(), QStringLiteral("GetActiveMode()"), QString::fromLatin1(NOT_STARTED)))
        return QString();
    return m_Impl->m_ActiveMode;
}

SystemModeIF* Quadrill::GetModeByName(const QString& name) const
{
    const QString where = QStringLiteral("GetModeByName()");
    if (!DorvanAssert(IsStarted(), where, QString::fromLatin1(NOT_STARTED)))
        return nullptr;
    if (!DorvanAssert(!name.isEmpty(), where, QStringLiteral("Cannot get a mode without a name.")))
        return nullptr;
    SystemModeIF* mode = m_Impl->Find(name);
    DorvanAssert(mode != nullptr, where, QStringLiteral("Invalid mode name specified."));
    return mode;
}

SystemModeIF* Quadrill::GetMode(int index) const
{
    if (!DorvanAssert(index >= 0 && index < m_Impl->m_Modes.size(), QStringLiteral("GetMode()"),
                      QStringLiteral("Invalid mode index.")))
        return nullptr;
    return m_Impl->m_Modes.at(index);
}

int Quadrill::GetNumModes() const { return m_Impl->m_Modes.size(); }

// Reaches the modes already listed; AddSystemMode covers those added later. True says the
// controller was listed, not that the modes accepted it.
bool Quadrill::AddDefaultController(ControllerIF* controller)
{
    const QString where = QStringLiteral("AddDefaultController()");
    if (!DorvanAssert(IsStarted(), where, QString::fromLatin1(NOT_STARTED)))
        return false;
    if (!DorvanAssert(!m_Impl->m_DefaultControllers.contains(controller), where,
                      QStringLiteral("Cannot add the same default controller twice.")))
        return false;
    m_Impl->m_DefaultControllers.append(controller);
    if (controller != nullptr) {
        m_Impl->m_ControllerGuards.insert(controller, connect(controller, &QObject::destroyed, this, [this, controller] {
            // The modes drop it themselves.
            m_Impl->m_DefaultControllers.removeAll(controller);
            m_Impl->m_ControllerGuards.remove(controller);
        }));
    }
    for (SystemModeIF* mode : qAsConst(m_Impl->m_Modes))
        mode->AddController(controller);
    return true;
}

// An active mode also deactivates the controller, so it must still be alive here. It is not
// deleted.
bool Quadrill::RemoveDefaultController(ControllerIF* controller)
{
    if (!DorvanAssert(m_Impl->m_DefaultControllers.contains(controller), QStringLiteral("RemoveDefaultController()"),
                      QStringLiteral("Invalid controller")))
        return false;
    m_Impl->m_DefaultControllers.removeAll(controller);
    disconnect(m_Impl->m_ControllerGuards.take(controller));
    for (SystemModeIF* mode : qAsConst(m_Impl->m_Modes))
        mode->RemoveController(controller);
    return true;
}

ControllerIF* Quadrill::GetDefaultController(int index) const
{
    if (!DorvanAssert(index >= 0 && index < m_Impl->m_DefaultControllers.size(), QStringLiteral("GetDefaultController()"),
                      QStringLiteral("Invalid controller index.")))
        return nullptr;
    return m_Impl->m_DefaultControllers.at(index);
}

int Quadrill::GetNumDefaultControllers() const
{
    if (!DorvanAssert(IsStarted(), QStringLiteral("GetNumDefaultControllers()"), QString::fromLatin1(NOT_STARTED)))
        return 0;
    return m_Impl->m_DefaultControllers.size();
}

void Quadrill::RegisterPanelAndTool(QWidget* panel, const QString& name, const QIcon& icon)
{
    // The panel controller exists only while the module is started.
    if (!DorvanAssert(m_Impl->m_PanelController != nullptr, QStringLiteral("RegisterPanelAndTool()"),
                      QStringLiteral("Cannot register a panel before module is started.")))
        return;
    // The first panel turns the controller into a default controller; with later ones the count is
    // at least 1 and the call, which would be refused as a duplicate, is skipped. The button can
    // follow because the group widget exists since the controller's construction.
    if (m_Impl->m_PanelController->GetNumberOfRegisteredWidget() == 0)
        AddDefaultController(m_Impl->m_PanelController);
    m_Impl->m_PanelController->Register(panel, name, icon);
}

QUndoStack* Quadrill::GetActiveUndoStack() const
{
    const QString active = GetActiveMode();
    // Tested first because GetModeByName reports an empty name as an error.
    if (active.isEmpty())
        return nullptr;
    SystemModeIF* mode = GetModeByName(active);
    return mode != nullptr ? mode->GetUndoStack() : nullptr;
}

// On success the stack runs the command's redo and owns it, and may delete it at once when
// merging, so the caller must not use it afterwards. On false the command was not taken and
// remains the caller's.
bool Quadrill::PushCommand(QUndoCommand* command)
{
    QUndoStack* stack = GetActiveUndoStack();
    if (!DorvanAssert(stack != nullptr, QStringLiteral("PushCommand()"),
                      QStringLiteral("Cannot clear active undo stack because it is null.")))
        return false;
    stack->push(command);
    return true;
}

bool Quadrill::ClearActiveUndoStack() const
{
    QUndoStack* stack = GetActiveUndoStack();
    if (!DorvanAssert(stack != nullptr, QStringLiteral("ClearActiveUndoStack()"),
                      QStringLiteral("Cannot clear active undo stack because it is null.")))
        return false;
    stack->clear();
    return true;
}

// The controller has no parent, so OnStop or the destructor deletes it. After a restart it starts
// without panels.
bool Quadrill::OnStart()
{
    m_Impl->m_PanelController = new PanelController(nullptr);
    return true;
}

// Modes and other default controllers stay listed. Removing the panel controller first lets an
// active mode deactivate it while it still exists.
bool Quadrill::OnStop()
{
    if (m_Impl->m_PanelController != nullptr) {
        // No list may keep the controller once it is deleted: a later start would hand it
        // to the modes it adds.
        if (m_Impl->m_DefaultControllers.contains(m_Impl->m_PanelController))
            RemoveDefaultController(m_Impl->m_PanelController);
        delete m_Impl->m_PanelController;
        m_Impl->m_PanelController = nullptr;
    }
    return true;
}

// Modes, default controllers and registered panels are kept. The result is true even when the
// active mode refuses to deactivate.
bool Quadrill::OnReset()
{
    SetActiveMode(QString());
    return true;
}

namespace {

class ClassDeclarator : public system::ModuleClassDeclarator<Quadrill>
{
public:
    void GetModuleInfo(system::ModuleInfo& info) override
    {
        info.type = system::types::MULTIMODE_MODULE;
        info.name = QStringLiteral("Quadrill");
        info.feature = QStringLiteral("Quadrill");
        info.description = QStringLiteral("Quadrill");
        info.version.FromString(QStringLiteral("1.0.21186"));
        info.required = QStringList{QStringLiteral("Windara")};
        info.used.clear();
    }
};

} // namespace

} // namespace windara
} // namespace kel
} // namespace dorvan

KEL_DECLARE_MODULE(dorvan::kel::windara::ClassDeclarator)
