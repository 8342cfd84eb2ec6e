#include "views/tables/NumberCellDelegate.h"

#include "views/TypedNumber.h"

#include <QLineEdit>

namespace dorvan {
namespace quor {
namespace sismara {

NumberCellDelegate::NumberCellDelegate(double minimum, double maximum, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_Minimum(minimum)
    , m_Maximum(maximum)
{
}

QWidget* NumberCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    return editor;
}

void NumberCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (edit == nullptr)
        return;
    edit->setText(TypedNumberText(index.data(Qt::EditRole).toDouble()));
    edit->selectAll();
}

void NumberCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (edit == nullptr)
        return;
    double value = 0.0;
    // An empty cell is 0.
    const bool number = edit->text().trimmed().isEmpty() || ReadTypedNumber(edit->text(), &value);
    if (!number || value < m_Minimum || value > m_Maximum || !model->setData(index, value, Qt::EditRole))
        emit const_cast<NumberCellDelegate*>(this)->Refused(index, edit->text());
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
