#include "views/tables/NumberCellDelegate.h"

#include "views/TypedNumber.h"

#include <QLineEdit>
#include <QLocale>

#include <cmath>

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
    const double value = index.data(Qt::EditRole).toDouble();
    // Without group separators, which a typed value may not hold: 1500 is "1500", not "1.500".
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    edit->setText(locale.toString(value, 'g', QLocale::FloatingPointShortest));
    edit->selectAll();
}

void NumberCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (edit == nullptr)
        return;
    const QString text = edit->text().trimmed();
    double value = 0.0;
    const bool number = text.isEmpty() || ReadTypedNumber(text, &value);
    if (!number || !std::isfinite(value) || value < m_Minimum || value > m_Maximum
        || !model->setData(index, value, Qt::EditRole))
        emit const_cast<NumberCellDelegate*>(this)->Refused(index, edit->text());
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
