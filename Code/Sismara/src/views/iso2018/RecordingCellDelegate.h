#pragma once

#include <QStyledItemDelegate>

class QStyleOptionButton;

namespace dorvan {
namespace quor {
namespace sismara {

// Draws a recording cell as the name of its file beside a "Browse" button, and reports a click
// on the button; the view asks for the file. Cells that cannot be selected show no button.
class RecordingCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit RecordingCellDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The "Browse" button of the cell at `index` pressed from the keyboard; false for a cell
    // without one.
    bool Press(const QModelIndex& index);

    // The "Browse" button of a cell, at the cell's right end; false for a cell without one.
    static bool Button(const QStyleOptionViewItem& option, const QModelIndex& index, QStyleOptionButton* button);

signals:
    void BrowseClicked(const QModelIndex& index);
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
