#pragma once

#include <Quadrill/QuadrillExport.h>

#include <System/ModuleIF.h>

#include <QIcon>
#include <QString>

#include <memory>

class QUndoCommand;
class QUndoStack;
class QWidget;

namespace dorvan {
namespace kel {
namespace windara {

class ControllerIF;
class QuadrillImpl;
class SystemModeIF;

// The mode-manager module: keeps the system modes, knows which one is active and switches
// between them by name, gives its default controllers to every mode, owns the panel
// controller and offers the active mode's undo stack to the rest of the system.
//
// Modes are added by their owners' OnStart and removed by their OnStop; the module owns
// neither modes nor controllers. Every operation but the index getters needs the module
// started. Refusals write the warning "<Operation>() - <reason>" and return false, null or
// an empty value; debug lines begin with "Quadrill: ".
class QUADRILL_EXPORT Quadrill : public system::ModuleIF
{
    Q_OBJECT

public:
    // The module object, set when the library's declarator creates it; null before.
    static Quadrill* s_Instance;

    explicit Quadrill(const system::ModuleInfo& info);
    ~Quadrill() override;

    // Calls the mode's Setup (false refuses the mode), gives it the default controllers and
    // activates it when asked to or when no mode is active. False also when that activation
    // fails; the mode then stays added.
    bool AddSystemMode(SystemModeIF* mode, bool activate);
    // Deactivates the mode when it is the active one and takes the default controllers out
    // of it. The mode is not deleted.
    bool RemoveSystemMode(SystemModeIF* mode);
    // An empty name only deactivates the active mode. When the named mode fails to
    // activate, the previous one is activated again and false returned.
    bool SetActiveMode(const QString& name);
    // Empty when no mode is active.
    QString GetActiveMode() const;
    SystemModeIF* GetModeByName(const QString& name) const;
    SystemModeIF* GetMode(int index) const;
    int GetNumModes() const;

    // Given to every mode added, and to the modes present when it is added.
    bool AddDefaultController(ControllerIF* controller);
    bool RemoveDefaultController(ControllerIF* controller);
    ControllerIF* GetDefaultController(int index) const;
    int GetNumDefaultControllers() const;

    // Adds a button for the panel to the "Panels" group of the "Home" page. The first
    // registration makes the panel controller a default controller of every mode.
    void RegisterPanelAndTool(QWidget* panel, const QString& name, const QIcon& icon);

    // Null when no mode is active.
    QUndoStack* GetActiveUndoStack() const;
    // The stack takes the command; without an active mode the caller keeps it.
    bool PushCommand(QUndoCommand* command);
    bool ClearActiveUndoStack() const;

signals:
    void ActiveModeChanged(const QString& _newMode, const QString& _oldMode);
    void ModeAdded(const QString& _modeName);
    void ModeRemoved(const QString& _modeName);

protected:
    // Creates the panel controller.
    bool OnStart() override;
    // Deletes the panel controller.
    bool OnStop() override;
    // Deactivates the active mode.
    bool OnReset() override;

private:
    // A mode deleted without RemoveSystemMode leaves the list (and the active mode) and is
    // announced as removed.
    void OnModeDestroyed(SystemModeIF* mode, const QString& name);

    std::unique_ptr<QuadrillImpl> m_Impl;
};

} // namespace windara
} // namespace kel
} // namespace dorvan
