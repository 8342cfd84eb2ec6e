/*
 * Moves a number between a table cell and a line edit. setEditorData fills the editor from the
 * model's edit value, and setModelData hands the typed text to Write, which parses it, checks its
 * range and stores it. Write reports a refusal by its return value alone: setModelData turns that
 * into the Refused signal, and Refusal words the message for such a text.
 */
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
    // The signal is not const while this override has to be, hence the const_cast.
    if (!Write(edit->text(), model, index))
        emit const_cast<NumberCellDelegate*>(this)->Refused(index, edit->text());
}

bool NumberCellDelegate::Write(const QString& text, QAbstractItemModel* model, const QModelIndex& index) const
{
    double value = 0.0;
    // An empty cell is 0.
    const bool number = text.trimmed().isEmpty() || ReadTypedNumber(text, &value);
    // The chain stops at its first failure, so setData sees only a number within the limits; NaN
    // fails both comparisons. A blank text counts as 0 and is still refused when the minimum is
    // above 0. A false from the model is a refusal too.
    return number && value >= m_Minimum && value <= m_Maximum && model->setData(index, value, Qt::EditRole);
}

QString NumberCellDelegate::Refusal(int row, const QString& column, const QString& text, bool whole, double minimum,
                                    double maximum)
{
    const QString cell = tr("Row %1, \"%2\"").arg(row + 1).arg(column);
    // "1.000" under German is neither 1 nor 1000: the user is told both, not that it is no number.
    const QString grouped = GroupedNumberProblem(text, TypedNumberRange{minimum, maximum, whole});
    // One arg call fills all the markers together, so a "%3" typed by the user stays text; in
    // chained calls a later argument would replace it.
    if (!grouped.isEmpty())
        return tr("%1: \"%2\" %3.").arg(cell, text, grouped);
    const QString refusal =
        whole ? tr("%1: \"%2\" is not a whole number from %3 to %4.") : tr("%1: \"%2\" is not a number from %3 to %4.");
    return refusal.arg(cell, text, TypedNumberText(minimum), TypedNumberText(maximum));
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
