#pragma once

#include <QStyledItemDelegate>

class QStyleOptionButton;

namespace dorvan {
namespace quor {
namespace sismara {

// Draws the text of a cell as a push button and reports a click on it, so that a table of
// thousands of rows has a Delete button in each without a widget in each.
class DeleteButtonDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit DeleteButtonDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    void Clicked(const QModelIndex& index);

private:
    // The button of a cell with text, in the cell's rectangle.
    static bool ButtonOption(const QStyleOptionViewItem& option, const QModelIndex& index,
                             QStyleOptionButton* button);
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
