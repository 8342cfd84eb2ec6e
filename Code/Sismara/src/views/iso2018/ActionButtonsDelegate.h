#pragma once

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <QVector>

class QAbstractItemView;
class QStyleOptionButton;

namespace dorvan {
namespace quor {
namespace sismara {

// Draws the buttons of an action cell (the model's ButtonsRole: an icon and a tool tip each)
// side by side as push buttons, shows their tool tips and reports a click on one (pressed and
// released on the same button, as a push button takes a click), so that a table of thousands
// of rows has its row buttons without a widget in each. The keyboard presses them with Press.
class ActionButtonsDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ActionButtonsDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The buttons of the cell at `index` pressed from the keyboard, as a click presses them: a
    // single one at once, one of several chosen from a menu below the cell. False for a cell
    // without buttons.
    bool Press(QAbstractItemView* view, const QModelIndex& index);

    // The buttons of a cell in the cell's rectangle, from the left.
    static QVector<QStyleOptionButton> Buttons(const QStyleOptionViewItem& option, const QModelIndex& index);
    // The tool tips of a cell's buttons, from the left.
    static QStringList ToolTips(const QModelIndex& index);

signals:
    // The button with `toolTip` of the cell at `index` was clicked.
    void Clicked(const QModelIndex& index, const QString& toolTip);

private:
    // The button the mouse was pressed on: its cell and place.
    QPersistentModelIndex m_Pressed;
    int m_PressedButton = -1;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
