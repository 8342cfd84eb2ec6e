#pragma once

#include <Quadrill/QuadrillExport.h>

#include <QObject>
#include <QString>

#include <memory>

class QUndoStack;

namespace dorvan {
namespace kel {
namespace windara {

class ControllerIF;
class SystemModeIFImpl;
class ViewManagerWidget;

// One working surface of the main window: its own ribbon bar, its own view manager and
// its own undo stack, and the controllers that fill the ribbon bar and dock their tool
// bars and tool widgets. Activating the mode swaps its ribbon bar and view manager into
// Windara's main window and activates its controllers; deactivating puts back what the
// window showed before.
//
// Construct a mode only once the main window exists: the ribbon bar and the view manager
// are created as the window's children and go with it. The undo stack is the mode's child;
// the controllers belong to whoever created them. Subclasses add their controllers in
// Setup; the mode manager adds its default controllers after Setup.
//
// Refusals write the warning "<Operation>() - <reason>" and return false (null for
// GetController).
class QUADRILL_EXPORT SystemModeIF : public QObject
{
    Q_OBJECT

public:
    // The undo limit is read from "Properties/General/System/UndoLimit" (0, no limit, when
    // it is missing or not a number).
    SystemModeIF(const QString& name, QObject* parent);
    ~SystemModeIF() override;

    // Called once by the mode manager when the mode is added; false refuses the mode.
    virtual bool Setup();

    QString GetName();
    bool IsActivated() const;
    ViewManagerWidget* GetViewManager() const;
    QUndoStack* GetUndoStack() const;

    int GetNumControllers() const;
    ControllerIF* GetController(int index) const;
    // Calls the controller's Setup, then puts its recorded pages on the mode's ribbon bar;
    // an activated mode activates the controller at once.
    bool AddController(ControllerIF* controller);
    // The controller's pages stay on the ribbon bar; an activated mode deactivates it.
    bool RemoveController(ControllerIF* controller);

    // Called by the mode manager. Both do nothing and return true when the mode is already
    // in the asked state.
    bool Activate();
    bool Deactivate();

protected:
    // Called by Activate once the mode's ribbon bar and view manager are in the main window.
    virtual bool OnActivate();
    // Called by Deactivate after the controllers are deactivated.
    virtual bool OnDeactivate();

    // Retitles a page of the mode's own ribbon bar.
    bool ChangePageName(const QString& page, const QString& title);

private:
    std::unique_ptr<SystemModeIFImpl> m_Impl;
};

} // namespace windara
} // namespace kel
} // namespace dorvan
