#pragma once

#include <QString>

class QGridLayout;
class QToolButton;
class QWidget;

namespace dorvan {
namespace kel {
namespace windara {
class ControllerIF;
}
} // namespace kel

namespace quor {
namespace sismara {

// Builds one controller's group of the "Home" ribbon page, the way every controller of the
// vibration mode does: the page first (each controller records it with the same key, title
// and priority, which the ribbon bar accepts as one page), then a container whose grid holds
// tool buttons, each with a default action, then the group itself. A refused page or group is
// reported under `where` ("<controller class>()") and the building goes on.
class HomeGroupBuilder
{
public:
    static const char* const HOME_PAGE;

    HomeGroupBuilder(kel::windara::ControllerIF* controller, const QString& where);

    // A tool button at the cell whose default action, a child of the button, carries the
    // icon (empty path: no icon) and the text.
    QToolButton* AddButton(int row, int column, const QString& icon, const QString& text);
    // Adds the group to the page (the controller owns the container from here on) and lays
    // the container out.
    void AddGroup(const QString& group, int priority);

private:
    kel::windara::ControllerIF* m_Controller;
    QString m_Where;
    QWidget* m_Container;
    QGridLayout* m_Grid;
};

// Reports a failed connection of a controller's Setup.
bool CheckSetupConnection(bool connected);

} // namespace sismara
} // namespace quor
} // namespace dorvan
