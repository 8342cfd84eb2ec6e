/*
 * Paints a cell's text as a push button and turns a left click on it into the Clicked signal,
 * without creating a widget. Painting, sizing and mouse handling all go through ButtonOption, so
 * what is drawn and what reacts to the mouse share one rectangle. A cell without display text gets
 * no button and falls back to the base delegate in all three.
 */
#include "views/tables/DeleteButtonDelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace dorvan {
namespace quor {
namespace sismara {

DeleteButtonDelegate::DeleteButtonDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

bool DeleteButtonDelegate::ButtonOption(const QStyleOptionViewItem& option, const QModelIndex& index,
                                        QStyleOptionButton* button)
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return false;
    // One pixel is left free on each side: a cell of 100 by 30 gives a button of 98 by 28, and a
    // release on that margin is no click.
    button->rect = option.rect.adjusted(1, 1, -1, -1);
    button->text = text;
    button->state = option.state & QStyle::State_Enabled ? QStyle::State_Enabled | QStyle::State_Raised
                                                         : QStyle::State_Raised;
    button->palette = option.palette;
    button->fontMetrics = option.fontMetrics;
    return true;
}

void DeleteButtonDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    QStyleOptionButton button;
    if (!ButtonOption(option, index, &button)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
}

QSize DeleteButtonDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionButton button;
    if (!ButtonOption(option, index, &button))
        return QStyledItemDelegate::sizeHint(option, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    // Measured as a mnemonic text, so an ampersand that marks a shortcut adds no width; the style
    // then adds its own frame and margins.
    const QSize text = option.fontMetrics.size(Qt::TextShowMnemonic, button.text);
    return style->sizeFromContents(QStyle::CT_PushButton, &button, text, widget);
}

bool DeleteButtonDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                       const QModelIndex& index)
{
    QStyleOptionButton button;
    // The click counts on release, and returning true ends the event here, before the base
    // delegate sees it.
    if (event->type() == QEvent::MouseButtonRelease && ButtonOption(option, index, &button)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && button.rect.contains(mouse->pos())) {
            emit Clicked(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
