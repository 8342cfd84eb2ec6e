/*
 * Paints the buttons of a table cell, finds the one under the mouse and reports it as clicked,
 * without a widget per button. Buttons() turns the model's ButtonsRole list into style options
 * with rectangles, and painting, clicks and tool tips all use it, so what is drawn is also what is
 * hit. Clicked names a button by its tool tip, so the tool tips within one cell must differ for a
 * receiver to tell them apart. A mouse click takes two events, joined by m_Pressed and
 * m_PressedButton; Press emits the same signal from the keyboard.
 */
#include "views/iso2018/ActionButtonsDelegate.h"

#include "views/iso2018/ISO2018TableModels.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

constexpr int ICON = 16;
// Room around the icon inside a button.
constexpr int PADDING = 10;

// An option may come without a widget; the application's style then stands in.
QStyle* StyleOf(const QStyleOptionViewItem& option)
{
    return option.widget != nullptr ? option.widget->style() : QApplication::style();
}

} // namespace

ActionButtonsDelegate::ActionButtonsDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QStringList ActionButtonsDelegate::ToolTips(const QModelIndex& index)
{
    // An entry is a string list: icon at 0, tool tip at 1. A missing tool tip gives an empty
    // string, not a shorter list, so the places here match those of Buttons().
    QStringList toolTips;
    for (const QVariant& button : index.data(ButtonsRole).toList())
        toolTips.append(button.toStringList().value(1));
    return toolTips;
}

QVector<QStyleOptionButton> ActionButtonsDelegate::Buttons(const QStyleOptionViewItem& option,
                                                           const QModelIndex& index)
{
    QVector<QStyleOptionButton> buttons;
    const QVariantList list = index.data(ButtonsRole).toList();
    // Square buttons, at least 16 + 10 = 26 pixels a side. A row 30 pixels high gives max(26, 28)
    // = 28, which leaves one pixel free above and below.
    const int side = std::max(ICON + PADDING, option.rect.height() - 2);
    int left = option.rect.left() + 1;
    for (const QVariant& entry : list) {
        QStyleOptionButton button;
        button.rect = QRect(left, option.rect.top() + (option.rect.height() - side) / 2, side, side);
        button.icon = QIcon(entry.toStringList().value(0));
        button.iconSize = QSize(ICON, ICON);
        // Without State_Enabled the style draws the button greyed. The button looks raised even
        // while the mouse holds it down, as this static method knows nothing of m_Pressed.
        button.state = option.state & QStyle::State_Enabled ? QStyle::State_Enabled | QStyle::State_Raised
                                                             : QStyle::State_Raised;
        button.palette = option.palette;
        button.fontMetrics = option.fontMetrics;
        buttons.append(button);
        // No gap between buttons: with a side of 28 they start 1, 29 and 57 pixels from the cell's
        // left edge.
        left += side;
    }
    return buttons;
}

void ActionButtonsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    const QVector<QStyleOptionButton> buttons = Buttons(option, index);
    // A cell without buttons is painted as an ordinary item.
    if (buttons.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    for (const QStyleOptionButton& button : buttons)
        StyleOf(option)->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
}

QSize ActionButtonsDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int count = index.data(ButtonsRole).toList().size();
    if (count == 0)
        return QStyledItemDelegate::sizeHint(option, index);
    // Counts each button at its least side: two buttons ask for 2 * 26 + 2 = 54 by 26 pixels.
    return QSize(count * (ICON + PADDING) + 2, ICON + PADDING);
}

bool ActionButtonsDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                        const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QVector<QStyleOptionButton> buttons = Buttons(option, index);
        // Stays -1 when the mouse is beside the buttons. Their rectangles don't overlap, so at
        // most one matches.
        int under = -1;
        for (int i = 0; i < buttons.size(); ++i)
            if (buttons[i].rect.contains(mouse->pos()))
                under = i;
        if (event->type() == QEvent::MouseButtonPress) {
            // A press with another mouse button or beside the buttons also drops an earlier press
            // still waiting for its release. The index is persistent because rows may come or go
            // before the release.
            m_Pressed = mouse->button() == Qt::LeftButton && under >= 0 ? QPersistentModelIndex(index)
                                                                         : QPersistentModelIndex();
            m_PressedButton = under;
            if (m_Pressed.isValid())
                return true;
        } else if (mouse->button() == Qt::LeftButton) {
            // Pressed on button 0 and released on button 1, or in another cell, is no click.
            const bool click = under >= 0 && m_Pressed == index && m_PressedButton == under;
            // Forgotten before the signal goes out, since a receiver may remove the row or open a
            // dialog.
            m_Pressed = QPersistentModelIndex();
            m_PressedButton = -1;
            if (click) {
                emit Clicked(index, ToolTips(index).value(under));
                return true;
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool ActionButtonsDelegate::Press(QAbstractItemView* view, const QModelIndex& index)
{
    const QVariantList buttons = index.data(ButtonsRole).toList();
    if (buttons.isEmpty())
        return false;
    if (buttons.size() == 1) {
        emit Clicked(index, ToolTips(index).value(0));
        return true;
    }
    // The menu runs its own event loop, in which the model can change; hence the persistent index
    // below, checked again before the signal.
    QMenu menu(view);
    for (const QVariant& button : buttons)
        menu.addAction(QIcon(button.toStringList().value(0)), button.toStringList().value(1));
    const QPersistentModelIndex pressed(index);
    const QRect cell = view->visualRect(index);
    const QAction* chosen = menu.exec(view->viewport()->mapToGlobal(cell.bottomLeft()));
    if (chosen != nullptr && pressed.isValid())
        emit Clicked(pressed, chosen->text());
    // True even if the menu was dismissed: the cell has buttons, so the key was used.
    return true;
}

bool ActionButtonsDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    if (event->type() == QEvent::ToolTip) {
        const QVector<QStyleOptionButton> buttons = Buttons(option, index);
        const QStringList toolTips = ToolTips(index);
        // The event's position and the rectangles are both in the view's viewport coordinates, so
        // they compare directly.
        for (int i = 0; i < buttons.size(); ++i)
            if (buttons[i].rect.contains(event->pos())) {
                QToolTip::showText(event->globalPos(), toolTips.value(i), view);
                return true;
            }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
