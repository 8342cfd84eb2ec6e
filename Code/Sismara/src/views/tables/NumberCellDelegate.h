#pragma once

#include <QStyledItemDelegate>

namespace dorvan {
namespace quor {
namespace sismara {

// Edits a number cell of a table in a line edit that starts with the whole value selected,
// so that what the user types replaces it, whether the cell was reached by Tab, a click or
// Enter. The editor shows the model's value at full precision. A text that is not a finite
// number from the minimum to the maximum never reaches the model: Refused names the cell
// and the text instead. An empty text is 0. The locale's decimal separator and a point are
// both decimal separators; a group separator is refused ("1,500" under English is no 1500).
class NumberCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    NumberCellDelegate(double minimum, double maximum, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    double Minimum() const { return m_Minimum; }
    double Maximum() const { return m_Maximum; }

signals:
    void Refused(const QModelIndex& index, const QString& text);

private:
    double m_Minimum;
    double m_Maximum;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
