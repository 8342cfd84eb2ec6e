/*
 * A menu that shows the active action's tooltip on a tooltip event and hides it on any other; both
 * then go on to the base class.
 */
#include <Utils/MenuWithToolTips.h>

#include <QHelpEvent>
#include <QToolTip>

namespace dorvan {
namespace kel {
namespace utils {

MenuWithToolTips::MenuWithToolTips(QWidget* parent)
    : QMenu(parent)
{
}

bool MenuWithToolTips::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && activeAction() != nullptr)
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), activeAction()->toolTip());
    else
        QToolTip::hideText();
    return QMenu::event(event);
}

} // namespace utils
} // namespace kel
} // namespace dorvan
