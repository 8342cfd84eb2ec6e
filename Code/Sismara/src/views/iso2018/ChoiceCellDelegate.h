#pragma once

#include <QStyledItemDelegate>

namespace dorvan {
namespace quor {
namespace sismara {

// Shows a cell that takes one of a list of entries (the model's ChoicesRole: text and value) as a
// combo box, and edits it in one. The entry picked from the list is taken when the list closes; one chosen
// with the keys when the edit ends (Enter, Tab, another cell), as in a form.
class ChoiceCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ChoiceCellDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
