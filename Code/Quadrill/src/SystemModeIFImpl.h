#pragma once

#include <Windara/RibbonBarWidget.h>
#include <Windara/ViewManagerWidget.h>

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>

class QUndoStack;

namespace dorvan {
namespace kel {
namespace windara {

class ControllerIF;

class SystemModeIFImpl
{
public:
    explicit SystemModeIFImpl(const QString& name)
        : m_Name(name)
    {
    }

    QString m_Name;
    bool m_Activated = false;
    // Not owned: each is dropped when it is destroyed (through the connection kept beside it),
    // so that a controller deleted while the mode lives is never reached.
    QList<ControllerIF*> m_Controllers;
    QHash<ControllerIF*, QMetaObject::Connection> m_ControllerGuards;
    // Children of the main window; guarded because the window may go before the mode.
    QPointer<RibbonBarWidget> m_RibbonBar;
    // What the main window showed when the mode was last activated.
    QPointer<RibbonBarWidget> m_PreviousRibbonBar;
    QPointer<ViewManagerWidget> m_ViewManager;
    QPointer<ViewManagerWidget> m_PreviousViewManager;
    // The page selected when the mode was last deactivated.
    QString m_RememberedPage;
    // A child of the mode.
    QUndoStack* m_UndoStack = nullptr;
};

} // namespace windara
} // namespace kel
} // namespace dorvan
