#include <Sismara/views/YearDialog.h>

#include "views/iso2018/YearEntriesModel.h"
#include "views/panels/UnitItems.h"
#include "views/tables/DeleteButtonDelegate.h"
#include "views/tables/NumberCellDelegate.h"

#include <Windara/PathSelectorWidget.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::UnitValue;
using kel::windara::PathSelectorWidget;

const QString YearDialog::YEAR_PATH_KEY = QStringLiteral("/Vibration/ISO263152018/YearPath");

namespace {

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
    YearEntriesModel* model = nullptr;
    QTableView* table = nullptr;
    PathSelectorWidget* path = nullptr;
    // Refused edits whose box has not been shown yet.
    int refusalsToShow = 0;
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

    d->model = new YearEntriesModel(d->headers, this);
    d->model->SetUnit(YearEntriesModel::WEIGHT, CurrentUnit(d->massUnit));
    d->model->SetUnit(YearEntriesModel::HEIGHT, CurrentUnit(d->heightUnit));
    connect(d->massUnit, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { d->model->SetUnit(YearEntriesModel::WEIGHT, CurrentUnit(d->massUnit)); });
    connect(d->heightUnit, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { d->model->SetUnit(YearEntriesModel::HEIGHT, CurrentUnit(d->heightUnit)); });
    d->table = new QTableView;
    d->table->setModel(d->model);
    d->table->setSelectionMode(QAbstractItemView::SingleSelection);
    // As in a spreadsheet: typing into the current cell, reached by Tab, a click or the
    // arrows, replaces its value; a double click, F2 or a second click edit it.
    d->table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                              | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    for (int column = 0; column < YearEntriesModel::COLUMNS; ++column) {
        if (!YearEntriesModel::IsNumberColumn(column))
            continue;
        auto* numbers =
            new NumberCellDelegate(YearEntriesModel::Minimum(column), YearEntriesModel::Maximum(column), this);
        d->table->setItemDelegateForColumn(column, numbers);
        // The box waits until the refused edit has ended: shown from within it, the editor
        // losing its focus to the box would commit the same text again. Meanwhile OK waits for
        // it too: a click on OK ends the edit, and the box must come before any closing.
        connect(numbers, &NumberCellDelegate::Refused, this, [this] { ++d->refusalsToShow; });
        connect(numbers, &NumberCellDelegate::Refused, this, &YearDialog::OnValueRefused, Qt::QueuedConnection);
    }
    auto* deleteButtons = new DeleteButtonDelegate(this);
    d->table->setItemDelegateForColumn(YearEntriesModel::ACTION, deleteButtons);
    connect(deleteButtons, &DeleteButtonDelegate::Clicked, this, &YearDialog::RemoveRow);
    d->table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    d->table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(this, &QDialog::accepted, this, &YearDialog::OnAccepted);
    layout->addWidget(form);
    layout->addWidget(d->table);
    layout->addWidget(buttons);
    // Every column in sight, as wide as its header or its widest value, with room for the
    // scroll bar the rows bring.
    d->table->resizeColumnsToContents();
    const QMargins margins = layout->contentsMargins();
    setMinimumWidth(margins.left() + margins.right() + 2 * d->table->frameWidth()
                    + d->table->verticalHeader()->sizeHint().width() + d->table->horizontalHeader()->length()
                    + d->table->verticalScrollBar()->sizeHint().width());
}

YearDialog::~YearDialog()
{
    // QDialog's destructor hides the window, and an open editor would then commit into the
    // model: the view goes first.
    delete d->table;
}

void YearDialog::RemoveRow(const QModelIndex& index)
{
    d->table->clearSelection();
    d->model->RemoveEntry(index.row());
}

void YearDialog::accept()
{
    // An edit refused on the way to OK (the click ended it) keeps the dialog open: its box says
    // which cell and why, and the cell shows the value it still holds.
    if (d->refusalsToShow > 0)
        return;
    QDialog::accept();
}

void YearDialog::OnValueRefused(const QModelIndex& index, const QString& text)
{
    d->refusalsToShow = std::max(0, d->refusalsToShow - 1);
    const int column = index.column();
    const bool whole = column == YearEntriesModel::YEAR || column == YearEntriesModel::DAYS;
    QMessageBox::warning(this, QStringLiteral("Quor"),
                         NumberCellDelegate::Refusal(index.row(), d->headers.value(column), text, whole,
                                                     YearEntriesModel::Minimum(column),
                                                     YearEntriesModel::Maximum(column)),
                         QMessageBox::Ok);
}

void YearDialog::OnAccepted()
{
    if (d->path->IsPathValid())
        QSettings().setValue(YEAR_PATH_KEY, d->path->GetDirectoryName());
}

QList<YearDialog::YearEntry> YearDialog::GetYears()
{
    QList<YearEntry> years;
    for (int row = 0; row < d->model->rowCount(); ++row) {
        const YearEntriesModel::Entry& entry = d->model->At(row);
        YearEntry year;
        year.year = entry.year;
        year.weight = UnitValue(entry.weight, UnitValue::KILOGRAM).As(d->model->Unit(YearEntriesModel::WEIGHT));
        year.height = UnitValue(entry.height, UnitValue::METER).As(d->model->Unit(YearEntriesModel::HEIGHT));
        year.pattern = entry.pattern;
        year.daysPerYear = entry.days;
        years.append(year);
    }
    return years;
}

QString YearDialog::GetFilePath() { return d->path->GetPath(); }

QStringList YearDialog::GetHeaders() { return d->headers; }

} // namespace sismara
} // namespace quor
} // namespace dorvan
