#include <Sismara/views/Base8HourExposureDialog.h>

#include "SavePath.h"
#include "SelectAllOnFocus.h"

#include <Tremdex/Base8HourEquation.h>
#include <Tremdex/File8EQV1.h>
#include <Tremdex/File8EQV2.h>

#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTextStream>
#include <QVBoxLayout>

namespace dorvan {
namespace quor {
namespace sismara {

using tremdex::Base8HourEquation;

namespace {

const QString ACTION = QStringLiteral("Action");
const QString TOTAL = QStringLiteral("Total (8 hrs equivalent)");
const QString BOX_TITLE = QStringLiteral("Quor");
const QString FILE_FILTER = QStringLiteral("*.8eq");
const QString FILE_EXTENSION = QStringLiteral(".8eq");
const QString V1_MARKER = QStringLiteral("\"8EQ_V1\"");
const QString V2_MARKER = QStringLiteral("8EQ_V2");

} // namespace

class Base8HourExposureDialogImpl
{
public:
    Base8HourExposureDialogImpl(Base8HourExposureDialog* dialog, Base8HourEquation* equation)
        : q(dialog)
        , equation(equation)
    {
    }

    void ResetTable();
    // Every column in sight at once: the long column keys wrap onto two or three header lines,
    // each column as wide as its cells need, and the dialog as wide as the table.
    void FitColumns();
    void AddTotalRow();
    // The task rows as the equation's inputs. The empty row waiting at the bottom is not a
    // task: it is left out, so that saved files hold only the tasks.
    QList<QMap<QString, QVariant>> TableInputs() const;
    void UpdateResults();
    void ShowInputs();
    // The row whose cell widget is `widget`; -1 when none is.
    int RowOf(const QObject* widget) const;
    bool RowHasInput(int row) const;
    int LastTaskRow() const { return table->rowCount() - 2; }

    // New: offers to save a modified table, then empties it. False, with the table kept,
    // when the user chose to save and the save did not happen.
    bool NewDocument();
    // "Do you want to save changes to ...?" with `buttons`; Yes saves. The answer, or Cancel
    // when the save did not happen.
    QMessageBox::StandardButton AskToSave(QMessageBox::StandardButtons buttons);
    bool Save();
    bool SaveAs();
    bool WriteTo(const QString& path);
    void Load(const QString& path);
    // A file that could not be read leaves no path behind, so that a later Save asks for a
    // name instead of writing the empty table over that file.
    void LoadFailed(const QString& text);

    QString LastDirectoryKey() const { return QStringLiteral("/%1/LastDirectory").arg(q->GetSettingsGroup()); }
    QString StartFolder() const
    {
        return QSettings()
            .value(LastDirectoryKey(), QStandardPaths::writableLocation(QStandardPaths::DesktopLocation))
            .toString();
    }

    Base8HourExposureDialog* q;
    QList<QPair<QString, bool>> columns;
    QTableWidget* table = nullptr;
    QVBoxLayout* mainLayout = nullptr;
    std::unique_ptr<Base8HourEquation> equation;
    QString currentPath;
    bool modified = false;
    bool removing = false;
    SelectAllOnFocus* selectAllOnFocus = nullptr;
};

Base8HourExposureDialog::Base8HourExposureDialog(Base8HourEquation* equation,
                                                 const QList<QPair<QString, bool>>& columns, QWidget* parent)
    : QDialog(parent)
    , d(new Base8HourExposureDialogImpl(this, equation))
{
    d->columns.append(qMakePair(Base8HourEquation::TASK_ID, true));
    d->columns.append(columns);
    d->columns.append(qMakePair(ACTION, false));

    auto* tools = new QGroupBox(this);
    auto* toolLayout = new QHBoxLayout(tools);
    toolLayout->setAlignment(Qt::AlignLeft);
    const struct
    {
        const char* icon;
        void (Base8HourExposureDialog::*slot)();
    } buttons[] = {{":/Actions/NewFile.png", &Base8HourExposureDialog::OnNewDocument},
                   {":/Actions/OpenFile.png", &Base8HourExposureDialog::OnOpenDocument},
                   {":/Actions/SaveFile.png", &Base8HourExposureDialog::OnSaveDocument},
                   {":/Actions/SaveAsFile.png", &Base8HourExposureDialog::OnSaveAsDocument}};
    for (const auto& button : buttons) {
        auto* push = new QPushButton(tools);
        // Enter in a cell finishes the edit; it must not press a button of the dialog.
        push->setAutoDefault(false);
        push->setIcon(QIcon(QString::fromLatin1(button.icon)));
        push->setFixedSize(push->iconSize() + QSize(10, 10));
        connect(push, &QPushButton::clicked, this, button.slot);
        toolLayout->addWidget(push);
    }

    d->selectAllOnFocus = new SelectAllOnFocus(this);
    d->table = new QTableWidget(this);
    d->ResetTable();

    d->mainLayout = new QVBoxLayout(this);
    d->mainLayout->addWidget(tools);
    d->mainLayout->addWidget(d->table);
    resize(800, height());
    d->FitColumns();
    setModal(true);
}

Base8HourExposureDialog::~Base8HourExposureDialog()
{
    // QDialog's destructor hides the window, and the cell that has the focus then finishes
    // its edit: its signals must not reach this dialog once its own part is gone.
    for (QObject* cell : d->table->findChildren<QObject*>())
        disconnect(cell, nullptr, this, nullptr);
}

void Base8HourExposureDialogImpl::ResetTable()
{
    const bool blocked = q->blockSignals(true);
    while (table->rowCount() > 0)
        table->removeRow(0);
    table->clear();
    table->setColumnCount(columns.size());
    QStringList labels;
    for (const auto& column : qAsConst(columns))
        labels.append(column.first);
    table->setHorizontalHeaderLabels(labels);
    AddTotalRow();
    q->AddRow();
    q->blockSignals(blocked);
}

void Base8HourExposureDialogImpl::FitColumns()
{
    QHeaderView* header = table->horizontalHeader();
    // The header paints its labels with its alignment as text flags: word wrap goes in there.
    header->setDefaultAlignment(Qt::Alignment(QFlag(int(Qt::AlignCenter) | int(Qt::TextWordWrap))));
    header->setSectionResizeMode(QHeaderView::Interactive);
    const QFontMetrics metrics(header->font());
    const int padding = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 8;
    int lines = 1;
    for (int column = 0; column < table->columnCount(); ++column) {
        const QString key = columns[column].first;
        // A third of the key a line, never narrower than its longest word.
        int width = (metrics.horizontalAdvance(key) + 2) / 3;
        for (const QString& word : key.split(QLatin1Char(' ')))
            width = std::max(width, metrics.horizontalAdvance(word));
        width += padding;
        for (int row = 0; row < table->rowCount(); ++row) {
            if (QWidget* cell = table->cellWidget(row, column))
                width = std::max(width, cell->sizeHint().width());
            if (QTableWidgetItem* item = table->item(row, column); item != nullptr && !item->text().isEmpty())
                width = std::max(width, metrics.horizontalAdvance(item->text()) + padding);
        }
        header->resizeSection(column, width);
        const QRect wrapped =
            metrics.boundingRect(QRect(0, 0, width - padding, 10000), Qt::AlignCenter | Qt::TextWordWrap, key);
        lines = std::max(lines, (wrapped.height() + metrics.lineSpacing() - 1) / metrics.lineSpacing());
    }
    header->setMinimumHeight(lines * metrics.lineSpacing() + padding);
    const QMargins margins = mainLayout->contentsMargins();
    const int needed = margins.left() + margins.right() + 2 * table->frameWidth()
                       + table->verticalHeader()->sizeHint().width() + header->length()
                       + table->verticalScrollBar()->sizeHint().width();
    q->resize(std::max(q->width(), needed), q->height());
}

void Base8HourExposureDialogImpl::AddTotalRow()
{
    const int row = table->rowCount();
    table->insertRow(row);
    for (int column = 0; column < columns.size(); ++column) {
        table->setItem(row, column, new QTableWidgetItem);
        table->setCellWidget(row, column, new QLabel);
    }
    table->item(row, 0)->setText(TOTAL);
}

void Base8HourExposureDialog::AddRow()
{
    QTableWidget* table = d->table;
    const int row = std::max(table->rowCount() - 1, 0);
    table->insertRow(row);
    const int last = d->columns.size() - 1;
    for (int column = 0; column <= last; ++column) {
        table->setItem(row, column, new QTableWidgetItem);
        if (column == 0) {
            auto* edit = new QLineEdit;
            connect(edit, &QLineEdit::editingFinished, this, &Base8HourExposureDialog::OnCellChanged);
            table->setCellWidget(row, column, edit);
        } else if (column == last) {
            auto* remove = new QPushButton(tr("Delete"));
            remove->setAutoDefault(false);
            connect(remove, &QPushButton::released, this, &Base8HourExposureDialog::RemoveRow);
            table->setCellWidget(row, column, remove);
        } else if (d->columns[column].second) {
            auto* spin = new QDoubleSpinBox;
            spin->setRange(0, 999999);
            d->selectAllOnFocus->Watch(spin);
            connect(spin, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
                    &Base8HourExposureDialog::OnCellChanged);
            table->setCellWidget(row, column, spin);
        } else {
            table->setCellWidget(row, column, new QLabel);
        }
    }
}

int Base8HourExposureDialogImpl::RowOf(const QObject* widget) const
{
    if (widget == nullptr)
        return -1;
    for (int row = 0; row < table->rowCount(); ++row)
        for (int column = 0; column < table->columnCount(); ++column)
            if (table->cellWidget(row, column) == widget)
                return row;
    return -1;
}

bool Base8HourExposureDialogImpl::RowHasInput(int row) const
{
    if (auto* edit = qobject_cast<QLineEdit*>(table->cellWidget(row, 0)); edit && !edit->text().isEmpty())
        return true;
    for (int column = 1; column < columns.size() - 1; ++column)
        if (auto* spin = qobject_cast<QDoubleSpinBox*>(table->cellWidget(row, column)); spin && spin->value() != 0.0)
            return true;
    return false;
}

QList<QMap<QString, QVariant>> Base8HourExposureDialogImpl::TableInputs() const
{
    const int tasks = RowHasInput(LastTaskRow()) ? LastTaskRow() + 1 : LastTaskRow();
    QList<QMap<QString, QVariant>> inputs;
    for (int row = 0; row < tasks; ++row) {
        QMap<QString, QVariant> task;
        if (auto* edit = qobject_cast<QLineEdit*>(table->cellWidget(row, 0)))
            task.insert(Base8HourEquation::TASK_ID, edit->text());
        for (int column = 1; column < columns.size() - 1; ++column)
            if (auto* spin = qobject_cast<QDoubleSpinBox*>(table->cellWidget(row, column)))
                task.insert(columns[column].first, spin->value());
        inputs.append(task);
    }
    return inputs;
}

void Base8HourExposureDialogImpl::UpdateResults()
{
    const QList<QMap<QString, QVariant>> inputs = TableInputs();
    equation->SetInputs(inputs);
    // One map per task, then the totals, which land on the total row; the empty bottom row
    // shows nothing.
    const QList<QMap<QString, double>> results = equation->CalculateValues();
    const int totalRow = table->rowCount() - 1;
    for (int row = 0; row < table->rowCount(); ++row) {
        const int result = row == totalRow ? inputs.size() : row;
        const bool shown = (row == totalRow || row < inputs.size()) && result < results.size();
        for (int column = 1; column < columns.size() - 1; ++column) {
            if (columns[column].second)
                continue;
            if (auto* label = qobject_cast<QLabel*>(table->cellWidget(row, column)))
                label->setText(shown ? QString::number(results[result].value(columns[column].first, 0.0), 'f', 2)
                                     : QString());
        }
    }
}

void Base8HourExposureDialog::OnCellChanged()
{
    if (d->removing)
        return;
    d->modified = true;
    d->UpdateResults();
    const int row = d->RowOf(sender());
    if (row >= 0 && row == d->LastTaskRow() && d->RowHasInput(row))
        AddRow();
}

void Base8HourExposureDialog::RemoveRow()
{
    const int row = d->RowOf(sender());
    // The empty bottom row and the total row stay.
    if (row < 0 || row >= d->LastTaskRow())
        return;
    d->table->clearSelection();
    d->removing = true;
    d->table->removeRow(row);
    d->removing = false;
    // A removed task is a change like any other: New and Open offer to save it.
    d->modified = true;
    d->UpdateResults();
}

void Base8HourExposureDialogImpl::ShowInputs()
{
    // One row per task, also for a task whose inputs are all 0: the row is filled without
    // its change signals and the next empty row is added here, not by OnCellChanged. Empty
    // tasks at the end are the bottom row of the table that was saved.
    QList<QMap<QString, QVariant>> tasks = equation->GetInputs();
    const auto isEmpty = [this](const QMap<QString, QVariant>& task) {
        if (!task.value(Base8HourEquation::TASK_ID).toString().isEmpty())
            return false;
        for (int column = 1; column < columns.size() - 1; ++column)
            if (columns[column].second && task.value(columns[column].first, 0.0).toDouble() != 0.0)
                return false;
        return true;
    };
    while (!tasks.isEmpty() && isEmpty(tasks.last()))
        tasks.removeLast();
    for (const auto& task : qAsConst(tasks)) {
        const int row = LastTaskRow();
        for (int column = 0; column < columns.size() - 1; ++column) {
            QWidget* widget = table->cellWidget(row, column);
            const QSignalBlocker blocker(widget);
            if (column == 0) {
                if (auto* edit = qobject_cast<QLineEdit*>(widget))
                    edit->setText(task.value(Base8HourEquation::TASK_ID).toString());
                continue;
            }
            const double value = task.value(columns[column].first, 0.0).toDouble();
            if (auto* spin = qobject_cast<QDoubleSpinBox*>(widget))
                spin->setValue(value);
            else if (auto* label = qobject_cast<QLabel*>(widget))
                label->setText(QString::number(value, 'f', 2));
        }
        q->AddRow();
    }
    UpdateResults();
}

QMessageBox::StandardButton Base8HourExposureDialogImpl::AskToSave(QMessageBox::StandardButtons buttons)
{
    const QFileInfo file(currentPath);
    const QString name = !currentPath.isEmpty() && file.exists() ? file.baseName() : QStringLiteral("Untitled");
    const auto answer =
        QMessageBox::question(q, BOX_TITLE, QObject::tr("Do you want to save changes to %1?").arg(name), buttons);
    if (answer == QMessageBox::Yes && !Save())
        return QMessageBox::Cancel;
    return answer;
}

bool Base8HourExposureDialogImpl::NewDocument()
{
    if (modified && AskToSave(QMessageBox::Yes | QMessageBox::No) == QMessageBox::Cancel)
        return false;
    ResetTable();
    currentPath.clear();
    modified = false;
    return true;
}

void Base8HourExposureDialog::OnNewDocument() { d->NewDocument(); }

void Base8HourExposureDialog::reject()
{
    if (d->modified && d->AskToSave(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) == QMessageBox::Cancel)
        return;
    QDialog::reject();
}

void Base8HourExposureDialog::OnOpenDocument()
{
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Open File"), d->StartFolder(), FILE_FILTER);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    // The question that New asks names the table "Untitled".
    const QString previousPath = d->currentPath;
    d->currentPath.clear();
    if (!d->NewDocument()) {
        d->currentPath = previousPath;
        return;
    }
    d->currentPath = path;
    d->Load(path);
    d->modified = false;
}

void Base8HourExposureDialogImpl::Load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        LoadFailed(QObject::tr("Could not open the file.."));
        return;
    }
    QSettings().setValue(LastDirectoryKey(), QFileInfo(path).absolutePath());
    QString marker;
    QTextStream(&file) >> marker;
    file.close();

    bool loaded = false;
    QString error;
    if (marker == V1_MARKER) {
        tremdex::File8EQV1 reader(equation.get());
        loaded = reader.LoadFile(path);
        error = reader.GetError();
    } else if (marker == V2_MARKER) {
        tremdex::File8EQV2 reader(equation.get());
        loaded = reader.LoadFile(path);
        error = reader.GetError();
    } else {
        LoadFailed(QObject::tr("The file is corrupted or invalid."));
        return;
    }
    if (!loaded) {
        LoadFailed(error.isEmpty() ? QObject::tr("Could not open the file..") : error);
        return;
    }
    ShowInputs();
}

void Base8HourExposureDialogImpl::LoadFailed(const QString& text)
{
    currentPath.clear();
    QMessageBox::critical(q, BOX_TITLE, text, QMessageBox::Ok);
}

bool Base8HourExposureDialogImpl::WriteTo(const QString& path)
{
    // What the table shows, also right after New, when the equation still holds the rows of
    // the table before.
    equation->SetInputs(TableInputs());
    tremdex::File8EQV2 file(equation.get());
    if (!file.SaveFile(path)) {
        ReportSaveFailure(q, BOX_TITLE, path, file.GetError());
        return false;
    }
    currentPath = path;
    modified = false;
    return true;
}

bool Base8HourExposureDialogImpl::SaveAs()
{
    const QString path = CompletedSavePath(
        q, BOX_TITLE, QFileDialog::getSaveFileName(q, QObject::tr("Save File"), StartFolder(), FILE_FILTER),
        FILE_EXTENSION);
    if (path.isEmpty())
        return false;
    return WriteTo(path);
}

bool Base8HourExposureDialogImpl::Save()
{
    if (currentPath.isEmpty())
        return SaveAs();
    return WriteTo(currentPath);
}

void Base8HourExposureDialog::OnSaveDocument() { d->Save(); }

void Base8HourExposureDialog::OnSaveAsDocument() { d->SaveAs(); }

} // namespace sismara
} // namespace quor
} // namespace dorvan
