#include <Sismara/views/Base8HourExposureDialog.h>

#include "views/TypedNumber.h"
#include "views/dialogs/RefusedTextQuestion.h"
#include "views/dialogs/SavePath.h"
#include "views/tables/DeleteButtonDelegate.h"
#include "views/tables/EightHourTaskModel.h"
#include "views/tables/NumberCellDelegate.h"
#include "views/tables/OpenEditors.h"

#include <System/Application.h>
#include <Utils/FileDialogFolder.h>
#include <Utils/FileToRead.h>

#include <Tremdex/Base8HourEquation.h>
#include <Tremdex/File8EQV1.h>
#include <Tremdex/File8EQV2.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QSettings>
#include <QTableView>
#include <QTextStream>
#include <QVBoxLayout>

#include <algorithm>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::system::Application;
using tremdex::Base8HourEquation;

namespace {

const QString ACTION = QStringLiteral("Action");
const QString BOX_TITLE = QStringLiteral("Quor");
const QString FILE_FILTER = QStringLiteral("*.8eq");
const QString FILE_EXTENSION = QStringLiteral(".8eq");
const QString V1_MARKER = QStringLiteral("\"8EQ_V1\"");
const QString V2_MARKER = QStringLiteral("8EQ_V2");
const QString UNTITLED = QStringLiteral("Untitled");

} // namespace

class Base8HourExposureDialogImpl
{
public:
    Base8HourExposureDialogImpl(Base8HourExposureDialog* dialog, Base8HourEquation* equation)
        : q(dialog)
        , equation(equation)
    {
    }

    // Every column in sight at once: the long column keys wrap onto two or three header lines,
    // each column as wide as its cells need, and the dialog as wide as the table.
    void FitColumns();
    // A result column whose largest value needs more room than it has is widened to show it
    // whole, and the dialog with it as far as its screen allows.
    void FitResults();
    // The dialog as wide as its table, never narrower than it is; with `screenBound`, no wider
    // than its screen leaves room for.
    void FitWidth(bool screenBound);
    // The room a column leaves beside its texts.
    int Padding() const;

    // New: offers to save a modified table, then empties it. False, with the table kept,
    // when the user chose to save and the save did not happen, or nobody answered.
    bool NewDocument();
    // "Do you want to save changes to ...?" with `buttons`; Yes saves. The answer, or Cancel
    // when the save did not happen or the question was withdrawn unanswered (the program is
    // being stopped): nothing is to be lost then.
    QMessageBox::StandardButton AskToSave(QMessageBox::StandardButtons buttons);
    // Whether the dialog may close: the table is unmodified, or the user let it go; with
    // nobody to answer (the program is stopped unattended) it is kept in a recovery file.
    bool MayClose();
    // The cell edit the close has just seen refused, while a stop signal closes the dialog: a
    // question of the stop. False when the user cancelled the close.
    bool AskAboutRefusedEdit();
    // What a box says of `text` refused in the cell at `index`.
    QString Refusal(const QModelIndex& index, const QString& text) const;
    // An unattended stop: the refused edit that nobody answered, said in the log once (with the
    // recovery file `file` that holds the cell's value from before, if any).
    void LogUnanswered(const QString& file);
    // Writes a modified table to a recovery file, with no box: nobody is there to close one.
    void KeepUnattended();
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
        return kel::utils::FileDialogFolder(QSettings().value(LastDirectoryKey()).toString());
    }

    Base8HourExposureDialog* q;
    QList<QPair<QString, bool>> columns;
    QTableView* table = nullptr;
    EightHourTaskModel* model = nullptr;
    NumberCellDelegate* numbers = nullptr;
    DeleteButtonDelegate* deleteButtons = nullptr;
    QVBoxLayout* mainLayout = nullptr;
    std::unique_ptr<Base8HourEquation> equation;
    QString currentPath;
    bool modified = false;
    // Cell edits refused whose box has not been shown yet: a click on Save ended the edit as it
    // pressed the button, and nothing is saved with the value from before.
    int refusalsToShow = 0;
    // The last cell edit refused.
    QPersistentModelIndex refusedCell;
    QString refusedText;
    // Boxes of refused edits that are not to come up: the close asked about the edit instead, or
    // nobody is there to see one.
    int boxesAnswered = 0;
    // The refused edit that an unattended stop leaves unanswered, and what the cell keeps.
    QString unanswered;
    QString unansweredKept;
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

    d->model = new EightHourTaskModel(d->equation.get(), d->columns, this);
    connect(d->model, &EightHourTaskModel::Edited, this, [this] { d->modified = true; });
    d->table = new QTableView(this);
    d->table->setModel(d->model);
    d->table->setSelectionMode(QAbstractItemView::SingleSelection);
    // As in a spreadsheet: typing into the current cell, reached by Tab, a click or the
    // arrows, replaces its value; a double click, F2 or a second click edit it.
    d->table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                              | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    d->numbers = new NumberCellDelegate(0.0, Base8HourEquation::MAXIMUM_INPUT, this);
    for (int column = 0; column < d->columns.size(); ++column)
        if (d->model->IsNumberColumn(column))
            d->table->setItemDelegateForColumn(column, d->numbers);
    // The box waits until the refused edit has ended: shown from within it, the editor losing
    // its focus to the box would commit the same text again.
    connect(d->numbers, &NumberCellDelegate::Refused, this, [this](const QModelIndex& index, const QString& text) {
        ++d->refusalsToShow;
        d->refusedCell = index;
        d->refusedText = text;
    });
    connect(d->numbers, &NumberCellDelegate::Refused, this, &Base8HourExposureDialog::OnValueRefused,
            Qt::QueuedConnection);
    connect(
        d->numbers, &NumberCellDelegate::Refused, this,
        [this] { d->refusalsToShow = std::max(0, d->refusalsToShow - 1); }, Qt::QueuedConnection);
    d->deleteButtons = new DeleteButtonDelegate(this);
    d->table->setItemDelegateForColumn(d->columns.size() - 1, d->deleteButtons);
    connect(d->deleteButtons, &DeleteButtonDelegate::Clicked, this, &Base8HourExposureDialog::RemoveRow);

    // A result that grows past its column's width widens the column: the cells never show a
    // number cut short.
    connect(d->model, &QAbstractItemModel::dataChanged, this, [this] { d->FitResults(); });
    d->mainLayout = new QVBoxLayout(this);
    d->mainLayout->addWidget(tools);
    d->mainLayout->addWidget(d->table);
    resize(800, height());
    d->FitColumns();
    setModal(true);
}

Base8HourExposureDialog::~Base8HourExposureDialog()
{
    // QDialog's destructor hides the window, and an open editor would then commit into a
    // model whose equation is gone: the view and the model go first.
    delete d->table;
    delete d->model;
}

void Base8HourExposureDialogImpl::FitColumns()
{
    QHeaderView* header = table->horizontalHeader();
    // The header paints its labels with its alignment as text flags: word wrap goes in there.
    header->setDefaultAlignment(Qt::Alignment(QFlag(int(Qt::AlignCenter) | int(Qt::TextWordWrap))));
    header->setSectionResizeMode(QHeaderView::Interactive);
    const QFontMetrics metrics(header->font());
    const QFontMetrics cells(table->font());
    const int padding = Padding();
    QStyleOptionViewItem option;
    option.initFrom(table);
    option.fontMetrics = cells;
    int lines = 1;
    for (int column = 0; column < columns.size(); ++column) {
        const QString key = columns[column].first;
        // A third of the key a line, never narrower than its longest word.
        int width = (metrics.horizontalAdvance(key) + 2) / 3;
        for (const QString& word : key.split(QLatin1Char(' ')))
            width = std::max(width, metrics.horizontalAdvance(word));
        width += padding;
        // Room for the widest text a cell holds: the total's label, a value up to the inputs'
        // maximum with its two decimals, the Delete button.
        if (column == 0)
            width = std::max(width, cells.horizontalAdvance(model->index(model->TotalRow(), 0).data().toString())
                                        + padding);
        else if (column == columns.size() - 1)
            width = std::max(width, deleteButtons->sizeHint(option, model->index(0, column)).width() + padding);
        else
            width = std::max(width, cells.horizontalAdvance(TypedNumberText(Base8HourEquation::MAXIMUM_INPUT, 2))
                                        + padding);
        header->resizeSection(column, width);
        const QRect wrapped =
            metrics.boundingRect(QRect(0, 0, width - padding, 10000), Qt::AlignCenter | Qt::TextWordWrap, key);
        lines = std::max(lines, (wrapped.height() + metrics.lineSpacing() - 1) / metrics.lineSpacing());
    }
    header->setMinimumHeight(lines * metrics.lineSpacing() + padding);
    FitWidth(false);
}

int Base8HourExposureDialogImpl::Padding() const
{
    QHeaderView* header = table->horizontalHeader();
    return 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 8;
}

void Base8HourExposureDialogImpl::FitResults()
{
    QHeaderView* header = table->horizontalHeader();
    const QFontMetrics cells(table->font());
    bool widened = false;
    for (int column = 1; column + 1 < columns.size(); ++column) {
        const QString longest = model->LongestResult(column);
        if (longest.isEmpty())
            continue;
        // Never narrower: a column the user widened stays so, and a table whose values drop
        // does not jump back and forth.
        const int needed = cells.horizontalAdvance(longest) + Padding();
        if (needed > header->sectionSize(column)) {
            header->resizeSection(column, needed);
            widened = true;
        }
    }
    if (widened)
        FitWidth(true);
}

void Base8HourExposureDialogImpl::FitWidth(bool screenBound)
{
    const QMargins margins = mainLayout->contentsMargins();
    int needed = margins.left() + margins.right() + 2 * table->frameWidth() + table->verticalHeader()->sizeHint().width()
                 + table->horizontalHeader()->length() + table->verticalScrollBar()->sizeHint().width();
    if (screenBound && q->screen() != nullptr) {
        // Past that, the table scrolls.
        const int frame = q->frameGeometry().width() - q->width();
        needed = std::min(needed, q->screen()->availableGeometry().width() - frame);
    }
    q->resize(std::max(q->width(), needed), q->height());
}

void Base8HourExposureDialog::RemoveRow(const QModelIndex& index)
{
    // The empty bottom row and the total row stay; a removed task is a change like any other:
    // New and Open offer to save it.
    d->table->clearSelection();
    d->model->RemoveTask(index.row());
}

void Base8HourExposureDialog::OnValueRefused(const QModelIndex& index, const QString& text)
{
    // Asked about by the close instead; or the dialog has gone, and the box would stand alone.
    if (d->boxesAnswered > 0) {
        --d->boxesAnswered;
        return;
    }
    if (!isVisible())
        return;
    QMessageBox::warning(this, BOX_TITLE, d->Refusal(index, text), QMessageBox::Ok);
}

QString Base8HourExposureDialogImpl::Refusal(const QModelIndex& index, const QString& text) const
{
    return NumberCellDelegate::Refusal(index.row(), model->ColumnKey(index.column()), text, false, 0.0,
                                       Base8HourEquation::MAXIMUM_INPUT);
}

QMessageBox::StandardButton Base8HourExposureDialogImpl::AskToSave(QMessageBox::StandardButtons buttons)
{
    const QFileInfo file(currentPath);
    const QString name = !currentPath.isEmpty() && file.exists() ? file.baseName() : UNTITLED;
    const auto answer =
        QMessageBox::question(q, BOX_TITLE, QObject::tr("Do you want to save changes to %1?").arg(name), buttons);
    if (answer == QMessageBox::Yes)
        return Save() ? QMessageBox::Yes : QMessageBox::Cancel;
    // Escape and the box's close button answer No where there is no Cancel; a box withdrawn
    // unanswered answers nothing.
    return answer == QMessageBox::No ? QMessageBox::No : QMessageBox::Cancel;
}

bool Base8HourExposureDialogImpl::NewDocument()
{
    if (modified) {
        // Nobody is there to answer: the table stays as it is, to be kept when the dialog goes.
        if (Application::IsStopUnattended() || AskToSave(QMessageBox::Yes | QMessageBox::No) == QMessageBox::Cancel)
            return false;
    }
    model->Clear();
    currentPath.clear();
    modified = false;
    return true;
}

void Base8HourExposureDialog::OnNewDocument() { d->NewDocument(); }

void Base8HourExposureDialog::reject()
{
    if (!d->MayClose())
        return;
    QDialog::reject();
}

bool Base8HourExposureDialogImpl::MayClose()
{
    CommitOpenEditors(table);
    if (refusalsToShow > 0) {
        CloseOpenEditors(table);
        if (Application::IsStopUnattended()) {
            // Nobody is there to see its box: the log says what the cell kept.
            boxesAnswered = refusalsToShow;
            if (refusedCell.isValid()) {
                unanswered = Refusal(refusedCell, refusedText);
                unansweredKept = CellValueBefore(refusedCell);
            }
        } else if (!Application::IsStopSignalled()) {
            // A cell's text refused as it was committed here: its box, which follows, takes the
            // user back to the cell, and the dialog stays meanwhile.
            return false;
        } else if (!AskAboutRefusedEdit()) {
            return false;
        }
    }
    if (!modified) {
        if (Application::IsStopUnattended())
            LogUnanswered(QString());
        return true;
    }
    if (!Application::IsStopUnattended()) {
        const bool mayGo = AskToSave(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) != QMessageBox::Cancel;
        // The question, or the save dialog that Yes opened, was withdrawn when the stop went
        // on unattended.
        if (!Application::IsStopUnattended() || !modified)
            return mayGo;
    }
    KeepUnattended();
    return true;
}

bool Base8HourExposureDialogImpl::AskAboutRefusedEdit()
{
    // The question is its box.
    boxesAnswered = refusalsToShow;
    const QModelIndex cell = refusedCell;
    if (!cell.isValid())
        return true;
    // Should the stop go on unattended while the question waits, the dialog closes from within
    // it and says so, quoting the text the question was last about.
    unansweredKept = CellValueBefore(cell);
    const RefusedTextQuestion::Answer answer =
        AskAboutRefusedCell(q, BOX_TITLE, cell, refusedText, numbers,
                            [this, cell](const QString& text) { return Refusal(cell, text); }, &unanswered);
    if (Application::IsStopUnattended())
        return true;
    unanswered.clear();
    if (answer != RefusedTextQuestion::CANCELLED)
        return true;
    // The user keeps the program: back at the cell, as after its box.
    if (cell.isValid())
        table->setCurrentIndex(cell);
    table->setFocus();
    return false;
}

void Base8HourExposureDialogImpl::LogUnanswered(const QString& file)
{
    if (unanswered.isEmpty())
        return;
    LogUnansweredRefusal(unanswered, unansweredKept, file);
    unanswered.clear();
}

void Base8HourExposureDialogImpl::KeepUnattended()
{
    equation->SetInputs(model->Tasks());
    // Beside the table's file; for a table never saved, or when that folder cannot be
    // written (gone with a removed drive), in the home folder.
    const QString inHome =
        currentPath.isEmpty() ? QString() : QDir::home().filePath(QFileInfo(currentPath).fileName());
    const QString places[] = {RecoveryPath(currentPath, UNTITLED, QDir::homePath(), FILE_EXTENSION),
                              RecoveryPath(inHome, UNTITLED, QDir::homePath(), FILE_EXTENSION)};
    for (const QString& path : places) {
        tremdex::File8EQV2 file(equation.get());
        if (!file.SaveFile(path)) {
            qCritical("The unsaved tasks could not be kept in %s: %s.", qUtf8Printable(QDir::toNativeSeparators(path)),
                      qUtf8Printable(file.GetError()));
            continue;
        }
        qWarning("The program was stopped with nobody to answer: the unsaved tasks of \"%s\" were kept in %s.",
                 qUtf8Printable(q->windowTitle()), qUtf8Printable(QDir::toNativeSeparators(path)));
        LogUnanswered(path);
        // Kept: not offered again while the dialog goes.
        modified = false;
        return;
    }
    LogUnanswered(QString());
}

void Base8HourExposureDialog::OnOpenDocument()
{
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Open File"), d->StartFolder(), FILE_FILTER);
    if (path.isEmpty())
        return;
    // Refused before New asks about the table, and by its name before anything opens it: a
    // named pipe held the window in open() for ever, deaf to a stop signal. A file the user may
    // not read, or an empty one, is named with the reason, and the tasks on show stay.
    const QString problem = kel::utils::FileToOpenProblem(path);
    if (!problem.isEmpty()) {
        QMessageBox::critical(this, BOX_TITLE, problem, QMessageBox::Ok);
        return;
    }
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
    // Looked at again: the name may lead elsewhere since the user chose it (the question about
    // the table may have waited long).
    const QString problem = kel::utils::FileToOpenProblem(path);
    if (!problem.isEmpty()) {
        LoadFailed(problem);
        return;
    }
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
    model->SetTasks(equation->GetInputs());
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
    equation->SetInputs(model->Tasks());
    tremdex::File8EQV2 file(equation.get());
    if (!file.SaveFile(path)) {
        ReportSaveFailure(q, BOX_TITLE, path, file.GetError());
        return false;
    }
    currentPath = path;
    modified = false;
    // The next file dialog opens where the table went, as after an Open.
    QSettings().setValue(LastDirectoryKey(), QFileInfo(path).absolutePath());
    return true;
}

bool Base8HourExposureDialogImpl::SaveAs()
{
    if (refusalsToShow > 0)
        return false;
    const QString path = CompletedSavePath(
        q, BOX_TITLE, QFileDialog::getSaveFileName(q, QObject::tr("Save File"), StartFolder(), FILE_FILTER),
        FILE_EXTENSION);
    if (path.isEmpty())
        return false;
    return WriteTo(path);
}

bool Base8HourExposureDialogImpl::Save()
{
    if (refusalsToShow > 0)
        return false;
    if (currentPath.isEmpty())
        return SaveAs();
    return WriteTo(currentPath);
}

void Base8HourExposureDialog::OnSaveDocument() { d->Save(); }

void Base8HourExposureDialog::OnSaveAsDocument() { d->SaveAs(); }

} // namespace sismara
} // namespace quor
} // namespace dorvan
