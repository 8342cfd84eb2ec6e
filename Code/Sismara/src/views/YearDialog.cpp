/*
 * Lets the user type a table of years, each with weight, height, pattern and days per year, and
 * choose the CSV path that goes with it. Every cell is a widget whose signals lead back to the
 * dialog: a change in the bottom row appends a fresh one, and a Delete button removes its own row.
 * Both find the row by looking up the sender in the table. After the dialog is accepted, the
 * caller reads the result through GetYears and GetFilePath.
 */
#include <Sismara/views/YearDialog.h>

#include "UnitItems.h"

#include <Windara/PathSelectorWidget.h>

#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::UnitValue;
using kel::windara::PathSelectorWidget;

const QString YearDialog::YEAR_PATH_KEY = QStringLiteral("/Vibration/ISO263152018/YearPath");

namespace {

// A combo box with the units of `type`, set to that type's default unit. It has no parent until
// the form layout takes it in.
QComboBox* UnitCombo(UnitValue::UnitType type)
{
    auto* combo = new QComboBox;
    AddUnitItems(combo, type);
    combo->setCurrentIndex(combo->findData(QVariant::fromValue(UnitValue::GetDefaultUnit(type))));
    return combo;
}

} // namespace

class YearDialogImpl
{
public:
    QStringList headers{QObject::tr("Year"), QObject::tr("Weight"), QObject::tr("Height"), QObject::tr("Pattern"),
                        QObject::tr("Days per year"), QObject::tr("Action")};
    QComboBox* massUnit = nullptr;
    QComboBox* heightUnit = nullptr;
    QTableWidget* table = nullptr;
    PathSelectorWidget* path = nullptr;
    // True while RemoveRow takes a row out, so that a signal from a cell on its way out adds no
    // row.
    bool deleting = false;

    // Searches the cells for `widget` instead of reading its "row" property, which is set once in
    // AddRow and no longer matches after a row above is removed. Gives -1 for a widget that is not
    // in the table.
    int RowOf(const QObject* widget) const
    {
        for (int row = 0; row < table->rowCount(); ++row)
            for (int column = 0; column < table->columnCount(); ++column)
                if (table->cellWidget(row, column) == widget)
                    return row;
        return -1;
    }

    // Reads the columns that hold a QDoubleSpinBox; a cell with another widget, such as the year's
    // QSpinBox, reads 0.
    double Number(int row, int column) const
    {
        auto* spin = qobject_cast<QDoubleSpinBox*>(table->cellWidget(row, column));
        return spin != nullptr ? spin->value() : 0.0;
    }
};

YearDialog::YearDialog()
    : QDialog(nullptr)
    , d(new YearDialogImpl)
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QWidget;
    auto* formLayout = new QFormLayout(form);
    d->path = new PathSelectorWidget(tr("Year File Selection"), QSettings().value(YEAR_PATH_KEY).toString(),
                                     QStringLiteral("*.csv"));
    d->path->SetAcceptMode(QFileDialog::AcceptSave);
    d->path->SetFileMode(PathSelectorWidget::AnyFile);
    d->path->setContentsMargins(0, 0, 0, 0);
    d->massUnit = UnitCombo(UnitValue::MASS);
    d->heightUnit = UnitCombo(UnitValue::LENGTH);
    formLayout->addRow(tr("File path"), d->path);
    formLayout->addRow(tr("Mass unit"), d->massUnit);
    formLayout->addRow(tr("Height unit"), d->heightUnit);
    d->table = new QTableWidget;
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Runs on acceptance alone, so a cancelled dialog leaves the remembered folder as it was.
    connect(this, &QDialog::accepted, this, &YearDialog::OnAccepted);
    layout->addWidget(form);
    layout->addWidget(d->table);
    layout->addWidget(buttons);
    ResetTable();
    setMinimumWidth(d->table->width());
}

YearDialog::~YearDialog()
{
    // The focused cell finishes its edit while QDialog hides the window: not into this part.
    for (QObject* cell : d->table->findChildren<QObject*>())
        disconnect(cell, nullptr, this, nullptr);
}

// Brings the table back to its headers and a single fresh row. The blocked signals are the
// dialog's own, not those of the table or its cells, and the earlier blocking state is put back at
// the end.
void YearDialog::ResetTable()
{
    const bool blocked = blockSignals(true);
    while (d->table->rowCount() > 0)
        d->table->removeRow(0);
    d->table->clear();
    d->table->setColumnCount(d->headers.size());
    d->table->setHorizontalHeaderLabels(d->headers);
    // OnCellChanged and RemoveRow count on a bottom row being there, so the table is never left
    // empty.
    AddRow();
    blockSignals(blocked);
}

void YearDialog::AddRow()
{
    const int row = d->table->rowCount();
    d->table->insertRow(row);
    const int year = QDate::currentDate().year();
    for (int column = 0; column < d->headers.size(); ++column) {
        d->table->setItem(row, column, new QTableWidgetItem);
        QWidget* cell = nullptr;
        if (d->headers[column].contains(QStringLiteral("Pattern"))) {
            auto* edit = new QLineEdit;
            connect(edit, &QLineEdit::editingFinished, this, &YearDialog::OnCellChanged);
            cell = edit;
        } else if (column == 0) {
            auto* spin = new QSpinBox;
            // In 2024 this allows 1924 to 2124 and starts at 1979. Range and value are set before
            // the signal is connected; otherwise filling in the new row would itself count as an
            // edit and call for another row.
            spin->setRange(year - 100, year + 100);
            spin->setValue(year - 45);
            connect(spin, qOverload<int>(&QSpinBox::valueChanged), this, &YearDialog::OnCellChanged);
            cell = spin;
        } else if (column == d->headers.size() - 1) {
            auto* remove = new QPushButton(tr("Delete"));
            // Otherwise Enter, pressed while editing a cell, could press a Delete button.
            remove->setAutoDefault(false);
            connect(remove, &QPushButton::released, this, &YearDialog::RemoveRow);
            cell = remove;
        } else {
            auto* spin = new QDoubleSpinBox;
            spin->setRange(0, 999999);
            connect(spin, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &YearDialog::OnCellChanged);
            cell = spin;
        }
        cell->setProperty("row", row);
        cell->setProperty("col", column);
        d->table->setCellWidget(row, column, cell);
    }
}

void YearDialog::OnCellChanged()
{
    if (d->deleting)
        return;
    // Only the bottom row grows the table: with three rows, an edit in row 2 adds row 3, while one
    // in row 0 adds nothing.
    if (d->RowOf(sender()) == d->table->rowCount() - 1)
        AddRow();
}

void YearDialog::RemoveRow()
{
    const int row = d->RowOf(sender());
    // The bottom row stays, since it is the one whose edit adds the next. A sender not found in
    // the table gives -1 and is ignored as well.
    if (row < 0 || row == d->table->rowCount() - 1)
        return;
    d->table->clearSelection();
    d->deleting = true;
    d->table->removeRow(row);
    d->deleting = false;
}

void YearDialog::OnAccepted()
{
    // Remembers the folder, not the file, for the path selector of the next dialog; an invalid
    // path leaves the earlier folder in place.
    if (d->path->IsPathValid())
        QSettings().setValue(YEAR_PATH_KEY, d->path->GetDirectoryName());
}

// Gives one entry for each row, the bottom one included even when untouched: it then carries the
// starting year, zeros and an empty pattern. The column numbers follow the order of `headers`, so
// a change there must be made here too.
QList<YearDialog::YearEntry> YearDialog::GetYears()
{
    QList<YearEntry> years;
    for (int row = 0; row < d->table->rowCount(); ++row) {
        YearEntry entry;
        if (auto* year = qobject_cast<QSpinBox*>(d->table->cellWidget(row, 0)))
            entry.year = year->value();
        // The number is taken as typed and paired with the unit chosen now: changing the unit
        // combo reinterprets the numbers, it does not convert them.
        entry.weight = UnitValue(d->Number(row, 1), CurrentUnit(d->massUnit));
        entry.height = UnitValue(d->Number(row, 2), CurrentUnit(d->heightUnit));
        if (auto* pattern = qobject_cast<QLineEdit*>(d->table->cellWidget(row, 3)))
            entry.pattern = pattern->text();
        // The fraction is cut off, not rounded: 219.9 gives 219 days.
        entry.daysPerYear = static_cast<int>(d->Number(row, 4));
        years.append(entry);
    }
    return years;
}

QString YearDialog::GetFilePath() { return d->path->GetPath(); }

QStringList YearDialog::GetHeaders() { return d->headers; }

} // namespace sismara
} // namespace quor
} // namespace dorvan
