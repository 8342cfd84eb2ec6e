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

    // Puts `text` into the cell at `index` as an editor's commit does, without a word when it is
    // refused: false then, and the cell keeps its value.
    bool Write(const QString& text, QAbstractItemModel* model, const QModelIndex& index) const;

    double Minimum() const { return m_Minimum; }
    double Maximum() const { return m_Maximum; }

    // What a box says of `text` refused in row `row` (0 for the first) of the column `column`
    // that holds numbers (whole ones when `whole`) from `minimum` to `maximum`: 'Row 1,
    // "Weight": "abc" is not a number from 0 to 999999.'; for digits grouped in thousands with
    // points, which could be read two ways, both readings and what to type: 'Row 1, "Weight":
    // "1.000" could be 1 or 1000: type 1000, or 1,0 for 1.'
    static QString Refusal(int row, const QString& column, const QString& text, bool whole, double minimum,
                           double maximum);

signals:
    void Refused(const QModelIndex& index, const QString& text);

private:
    double m_Minimum;
    double m_Maximum;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
