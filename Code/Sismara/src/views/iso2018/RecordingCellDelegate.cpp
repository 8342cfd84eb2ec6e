/*
 * Draws a Browse button at the right end of selectable cells and reports clicks on it by the
 * BrowseClicked signal. Button works out the text, state and place of the button for both paint
 * and editorEvent, so the area that reacts is the area drawn. Cells that are not selectable are
 * left to the standard delegate.
 */
#include "views/iso2018/RecordingCellDelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

QStyle* StyleOf(const QStyleOptionViewItem& option)
{
    // Without a widget in the option, the application's style serves instead.
    return option.widget != nullptr ? option.widget->style() : QApplication::style();
}

QString BrowseText() { return QObject::tr("Browse"); }

// The selectable flag of the model's cell alone decides whether there is a button.
bool HasButton(const QModelIndex& index) { return index.flags() & Qt::ItemIsSelectable; }

QSize ButtonSize(const QStyleOptionViewItem& option, const QStyleOptionButton& button)
{
    const QSize text = option.fontMetrics.size(Qt::TextShowMnemonic, button.text);
    return StyleOf(option)->sizeFromContents(QStyle::CT_PushButton, &button, text, option.widget);
}

} // namespace

RecordingCellDelegate::RecordingCellDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

bool RecordingCellDelegate::Button(const QStyleOptionViewItem& option, const QModelIndex& index,
                                   QStyleOptionButton* button)
{
    if (!HasButton(index))
        return false;
    button->text = BrowseText();
    button->palette = option.palette;
    button->fontMetrics = option.fontMetrics;
    button->state = option.state & QStyle::State_Enabled ? QStyle::State_Enabled | QStyle::State_Raised
                                                         : QStyle::State_Raised;
    const QSize size = ButtonSize(option, *button);
    const int width = std::min(size.width(), option.rect.width());
    // QRect::right() is left + width - 1, hence the + 1: in a cell from 0 to 199, a button 60 wide
    // starts at 140 and ends at 199. The width is capped at the cell's, so the button never
    // reaches past its left edge.
    button->rect = QRect(option.rect.right() - width + 1, option.rect.top(), width, option.rect.height());
    return true;
}

void RecordingCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    QStyleOptionButton button;
    if (!Button(option, index, &button)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The file's name in the room the button leaves.
    QStyleOptionViewItem name = option;
    // Ends one pixel before the button, at 139 in a cell from 0 to 199 with a button 60 wide.
    name.rect.setRight(button.rect.left() - 1);
    QStyledItemDelegate::paint(painter, name, index);
    StyleOf(option)->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
}

QSize RecordingCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize hint = QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionButton button;
    button.text = BrowseText();
    // Room for the button is added to every cell, selectable or not, since the index's flags are
    // not asked here.
    const QSize size = ButtonSize(option, button);
    return QSize(hint.width() + size.width(), std::max(hint.height(), size.height()));
}

// Gives the same signal as a click, without a mouse position; false when the cell has no button.
bool RecordingCellDelegate::Press(const QModelIndex& index)
{
    if (!HasButton(index))
        return false;
    emit BrowseClicked(index);
    return true;
}

bool RecordingCellDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                        const QModelIndex& index)
{
    QStyleOptionButton button;
    // The event type is tested first, which is what makes the cast to QMouseEvent valid. Other
    // events, and releases beside the button, go on to the base class.
    if (event->type() == QEvent::MouseButtonRelease && Button(option, index, &button)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && button.rect.contains(mouse->pos())) {
            emit BrowseClicked(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
