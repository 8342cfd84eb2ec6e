#include <Sismara/views/WBISO26315_2018View.h>

#include "jobs/Iso2018Job.h"
#include "jobs/PoolJob.h"
#include "views/dialogs/SavePath.h"
#include "views/iso2018/ActionButtonsDelegate.h"
#include "views/iso2018/ChoiceCellDelegate.h"
#include "views/iso2018/ISO2018TableModels.h"
#include "views/iso2018/PairedSeries.h"
#include "views/iso2018/RecordingCellDelegate.h"
#include "views/plots/PlotRoom.h"
#include "views/plots/SampledCurve.h"
#include "views/plots/SampledSeries.h"
#include "views/progress/ModalProgressBar.h"
#include "views/tables/NumberCellDelegate.h"

#include <Lumbara/Lumbara.h>
#include <Lumbara/LumbaraSettings.h>
#include <Sismara/ExposureData.h>
#include <Sismara/FileAnalysisData.h>
#include <Sismara/PatternData.h>
#include <Sismara/RawData.h>
#include <Sismara/WBISO26315_2018.h>
#include <Sismara/YearData.h>
#include <System/Application.h>
#include <Sismara/views/ExposureFileSelectorWidget.h>
#include <Sismara/views/ISO263152018InputFile.h>
#include <Sismara/views/ISO263152018PropertiesWidgets.h>
#include <Sismara/views/MouseMoveGrabber.h>
#include <Sismara/views/OpenBiometricAnd3rdPartyFile.h>
#include <Utils/DorvanAssert.h>
#include <Utils/UnitValue.h>

#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QSet>
#include <QVBoxLayout>

#include <boost/make_shared.hpp>

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>

#include <algorithm>
#include <deque>
#include <exception>
#include <functional>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::system::Application;
using kel::utils::DorvanAssert;
using kel::utils::UnitValue;

const QString WBISO26315_2018View::FILE_PATH_KEY = QStringLiteral("Quor_ISO_2631_5_2018_FILE_PATH");

namespace {

constexpr int EXPOSURE_FILES = ExposuresTableModel::FILES;

const QStringList SITES{QStringLiteral("Ground/Seat"), QStringLiteral("Lumbar/Back"), QStringLiteral("Hands"),
                        QStringLiteral("Feet")};
const QString INVALID_ARGUMENTS = QStringLiteral("Invalid Arguments");

QPushButton* IconButton(const QString& icon, const QString& toolTip)
{
    auto* button = new QPushButton(QIcon(icon), QString());
    button->setToolTip(toolTip);
    return button;
}

} // namespace

class WBISO26315_2018ViewImpl
{
public:
    explicit WBISO26315_2018ViewImpl(WBISO26315_2018View* view)
        : q(view)
    {
    }

    // ---- Tables
    QTableView* CreateTable(QAbstractItemModel* model);
    // The delegates of a table with pairs, column by column: its pair columns come and go.
    void AssignPairDelegates(QTableView* table, PairTableModel* model, const QVector<QAbstractItemDelegate*>& leading,
                             NumberCellDelegate* counts);
    NumberCellDelegate* CreateNumbers(double minimum, double maximum);
    void OnActionClicked(QTableView* table, const QModelIndex& index, const QString& toolTip);
    void RemoveRow(QTableView* table, int row);
    void CopyYearRow(int source);
    // A new line id of the Exposures or Patterns table: the counter's, which then moves on,
    // while it stays within the ids a file may hold; beyond, the smallest id no row of the
    // table has. So no id is handed out twice and a saved file always reads back.
    int TakeId(const std::function<bool(int)>& used, int* counter) const;
    int TakeExposureId() { return TakeId([this](int id) { return exposureModel->HasId(id); }, &exposureCounter); }
    int TakePatternId() { return TakeId([this](int id) { return patternModel->HasId(id); }, &patternCounter); }
    // Fills the pairs of the add row of `model` from a file's pairs, as the user would choose
    // them: a link to an entry that is not offered is left free.
    void FillPairs(PairTableModel* model, const QVector<QPair<int, int>>& pairs);

    // ---- Recordings
    void OnBrowse(const QModelIndex& index);
    // Enter, Space or F2 on the current cell of `table` pressing the buttons it is drawn with.
    bool PressCell(QTableView* table, const QKeyEvent* key);
    // The recording of a cell chosen: false, the cell unchanged, when there is no such file.
    bool SetRecording(int row, int file, const QString& path);
    // Reads the recording of `path` unless it is read, being read, or declined.
    void LoadRecording(const QString& path);
    void RemoveUnusedRecordings();
    // Whether the loaded recording of `path` holds severe shocks, judged once per load; false
    // for a path without recording.
    bool IsSevere(const QString& path);
    void UpdateSevereState();
    void OnExposureFileLoaded(const QString& path, const FileAnalysisDataSPtr& data);
    // A read that was cancelled or failed: the cells that name its path are emptied.
    void LoadEnded(const QString& path);

    // ---- Results
    void ClearResults();
    void RemoveResultTabs();
    void ShowSegments(bool shown);

    // ---- Input file
    ISO263152018InputFile::Content Content() const;
    void Apply(const ISO263152018InputFile::Content& content, const QString& path);
    bool AskSavePath(QString* path);
    // Writes the input to path; the path label takes path only when the file was written, so
    // it always names a file the input was read from or saved to. False when it was not.
    bool Write(const QString& path);
    // Every data row removed, the add rows and the subject's year of birth and units as in a
    // new view, no results.
    void Reset();
    // What the tables hold now is what the file holds (or what New starts with).
    void MarkSaved() { saved = Content(); }
    // Asks, when the tables are not saved, whether to save them first: Save (the save that
    // fails or is cancelled keeps them), Discard or, when `mayStay`, Cancel. True when the
    // tables may go. When the program is stopped with nobody to answer, unsaved tables are
    // kept in a recovery file instead (KeepUnattended), before the question or once it was
    // withdrawn, and may go.
    bool ConfirmDiscard(bool mayStay);
    bool AskToSave(bool mayStay);
    void KeepUnattended();

    // ---- Run
    // Whether the model data the run reads is there; without it the notice in the view says
    // which file is missing and where to name another, else it is hidden.
    bool CheckModelData();
    bool LoadExposure(RunRecords& records);
    bool BuildPatterns(RunRecords& records);
    bool BuildYears(RunRecords& records);
    // Runs the calculation of `inputs` off the window's thread under a modal progress dialog.
    void StartRun(const Iso2018JobInputs& inputs);
    // The run's end, on the window's thread: the dialog goes and the outcome is shown.
    void OnRunEnded(PoolJob::End end);
    void ShowOutcome(const Iso2018JobOutcome& outcome);

    WBISO26315_2018View* q;
    QGridLayout* mainGrid = nullptr;
    ISO263152018PropertiesWidgets properties;
    QLabel* rFactor = nullptr;
    QLabel* segments[6] = {};
    QLabel* segmentHeaders[6] = {};
    QLabel* message = nullptr;
    QLabel* modelDataNotice = nullptr;
    QStringList exposureHeaders{QStringLiteral("Name"),        QStringLiteral("Posture"), QStringLiteral("Ground/Seat"),
                                QStringLiteral("Lumbar/Back"), QStringLiteral("Hands"),   QStringLiteral("Feet")};
    int exposureCounter = 0;
    int patternCounter = 0;
    ExposuresTableModel* exposureModel = nullptr;
    PatternsTableModel* patternModel = nullptr;
    YearsTableModel* yearModel = nullptr;
    QTableView* exposures = nullptr;
    QTableView* patterns = nullptr;
    QTableView* years = nullptr;
    QLabel* pathLabel = nullptr;
    QTabWidget* resultTabs = nullptr;
    // The inputs of the last run.
    std::shared_ptr<RunRecords> lastRun;
    QMap<QString, RawDataSPtr> recordings;
    // Paths whose recording is being read: another cell naming one waits for that read.
    QSet<QString> loading;
    // Whether a loaded seat recording holds severe shocks, by path.
    QMap<QString, bool> severe;
    QPushButton* update = nullptr;
    // The run in progress, if any, and the dialog that shows it.
    PoolJob run;
    QPointer<QProgressDialog> runDialog;
    // The input as last opened, saved or started anew.
    ISO263152018InputFile::Content saved;
    // The recordings named by the file last opened whose first read has not ended: one
    // cancelled or failed leaves its cells as the file holds them, so that the exposure keeps
    // its path and its place in the patterns and a plain Save writes the file back unchanged.
    QSet<QString> pathsFromFile;
    // While a file is read into the tables: the paths of it whose read ended without a
    // recording, not asked for again by the next cell that names them.
    QSet<QString> declined;
    bool reading = false;
    // The window whose closing is watched.
    QPointer<QWidget> watchedWindow;
};

// ---------------------------------------------------------------------------------------
// Construction

QTableView* WBISO26315_2018ViewImpl::CreateTable(QAbstractItemModel* model)
{
    auto* table = new QTableView;
    table->setModel(model);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // As in a spreadsheet: typing into the current cell, reached by Tab, a click or the
    // arrows, replaces its value; a double click, F2 or a second click edit it.
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                           | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    auto* actions = new ActionButtonsDelegate(table);
    QObject::connect(actions, &ActionButtonsDelegate::Clicked, q,
                     [this, table](const QModelIndex& index, const QString& toolTip) {
                         OnActionClicked(table, index, toolTip);
                     });
    table->setItemDelegateForColumn(model->columnCount() - 1, actions);
    // The keys that press a button press the buttons drawn in the current cell.
    table->installEventFilter(q);
    return table;
}

NumberCellDelegate* WBISO26315_2018ViewImpl::CreateNumbers(double minimum, double maximum)
{
    auto* numbers = new NumberCellDelegate(minimum, maximum, q);
    // The box waits until the refused edit has ended: shown from within it, the editor losing
    // its focus to the box would commit the same text again.
    QObject::connect(numbers, &NumberCellDelegate::Refused, q, &WBISO26315_2018View::OnValueRefused,
                     Qt::QueuedConnection);
    return numbers;
}

void WBISO26315_2018ViewImpl::AssignPairDelegates(QTableView* table, PairTableModel* model,
                                                  const QVector<QAbstractItemDelegate*>& leading,
                                                  NumberCellDelegate* counts)
{
    auto* actions = table->findChild<ActionButtonsDelegate*>();
    auto* choices = table->findChild<ChoiceCellDelegate*>();
    for (int column = 0; column < model->columnCount(); ++column) {
        QAbstractItemDelegate* delegate = nullptr;
        if (column < model->LeadingColumns())
            delegate = leading.value(column);
        else if (model->IsChoiceColumn(column))
            delegate = choices;
        else if (model->IsCountColumn(column))
            delegate = counts;
        else
            delegate = actions;
        table->setItemDelegateForColumn(column, delegate);
    }
}

WBISO26315_2018View::WBISO26315_2018View(const QString& title, QWidget* parent)
    : BaseView(title, parent, FileAnalysisDataSPtr())
    , d(new WBISO26315_2018ViewImpl(this))
{
    d->mainGrid = new QGridLayout;

    auto* header = new QWidget;
    auto* headerGrid = new QGridLayout(header);
    headerGrid->setAlignment(Qt::AlignLeft);
    auto* bar = new QWidget;
    bar->setContentsMargins(0, 0, 0, 0);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(0);
    const struct
    {
        const char* icon;
        const char* toolTip;
        void (WBISO26315_2018View::*slot)();
    } fileButtons[] = {{":/Actions/NewFile.png", "New file", &WBISO26315_2018View::OnNewFile},
                       {":/Actions/OpenFile.png", "Open file", &WBISO26315_2018View::OnOpenFile},
                       {":/Actions/SaveFile.png", "Save file", &WBISO26315_2018View::OnSaveFile},
                       {":/Actions/SaveAsFile.png", "Save as file", &WBISO26315_2018View::OnSaveAsFile}};
    for (const auto& button : fileButtons) {
        QPushButton* push = IconButton(QString::fromLatin1(button.icon), tr(button.toolTip));
        push->setFixedSize(push->iconSize() + QSize(10, 10));
        connect(push, &QPushButton::clicked, this, button.slot);
        barLayout->addWidget(push);
    }
    headerGrid->addWidget(bar, 0, 0, 1, 2);
    headerGrid->addWidget(new QLabel(tr("File Path:")), 1, 0);
    d->pathLabel = new QLabel;
    headerGrid->addWidget(d->pathLabel, 1, 1, 1, 3);
    d->properties.CreatePropertiesGroup(headerGrid);
    d->modelDataNotice = new QLabel;
    d->modelDataNotice->setWordWrap(true);
    d->modelDataNotice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    d->modelDataNotice->setStyleSheet(QStringLiteral("color: #b00000;"));
    headerGrid->addWidget(d->modelDataNotice, 3, 0, 1, 4);
    d->CheckModelData();
    d->mainGrid->addWidget(header, 0, 0);

    auto* tables = new QTabWidget;
    d->exposureModel = new ExposuresTableModel(d->exposureHeaders, d->exposureCounter++, this);
    d->exposures = d->CreateTable(d->exposureModel);
    auto* postures = new ChoiceCellDelegate(d->exposures);
    d->exposures->setItemDelegateForColumn(ExposuresTableModel::POSTURE, postures);
    auto* recordingCells = new RecordingCellDelegate(d->exposures);
    for (int file = 0; file < EXPOSURE_FILES; ++file)
        d->exposures->setItemDelegateForColumn(ExposuresTableModel::FIRST_FILE + file, recordingCells);
    connect(recordingCells, &RecordingCellDelegate::BrowseClicked, this,
            [this](const QModelIndex& index) { d->OnBrowse(index); });
    connect(d->exposureModel, &ExposuresTableModel::Edited, this, [this](int, int column) {
        if (column == ExposuresTableModel::NAME)
            OnExposureChanged();
    });
    // Room for a file name beside its "Browse" button.
    d->exposures->horizontalHeader()->setDefaultSectionSize(150);
    // The four file columns share the room the view has, so that the "Add row" button at the
    // right end stays in sight.
    for (int file = 0; file < EXPOSURE_FILES; ++file)
        d->exposures->horizontalHeader()->setSectionResizeMode(ExposuresTableModel::FIRST_FILE + file,
                                                               QHeaderView::Stretch);
    d->exposures->horizontalHeader()->setSectionResizeMode(ExposuresTableModel::ACTION, QHeaderView::ResizeToContents);
    tables->addTab(d->exposures, tr("Exposures"));

    d->patternModel = new PatternsTableModel(d->patternCounter++, this);
    d->patterns = d->CreateTable(d->patternModel);
    new ChoiceCellDelegate(d->patterns);
    NumberCellDelegate* durations = d->CreateNumbers(0, PatternsTableModel::MAXIMUM_DURATION);
    const auto assignPatterns = [this, durations] {
        d->AssignPairDelegates(d->patterns, d->patternModel, {}, durations);
    };
    assignPatterns();
    connect(d->patternModel, &QAbstractItemModel::columnsInserted, this, assignPatterns);
    connect(d->patternModel, &QAbstractItemModel::columnsRemoved, this, assignPatterns);
    connect(d->patternModel, &PairTableModel::Edited, this, [this] { OnPatternChanged(); });
    // The pair columns come and go: each as wide as what it shows.
    d->patterns->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tables->addTab(d->patterns, tr("Patterns"));

    d->yearModel = new YearsTableModel(this);
    d->yearModel->SetUnit(YearsTableModel::WEIGHT, d->properties.GetWeightUnit());
    d->yearModel->SetUnit(YearsTableModel::HEIGHT, d->properties.GetHeightUnit());
    d->years = d->CreateTable(d->yearModel);
    new ChoiceCellDelegate(d->years);
    NumberCellDelegate* yearNumbers = d->CreateNumbers(YearsTableModel::FirstYear(), YearsTableModel::LastYear());
    NumberCellDelegate* measures = d->CreateNumbers(0, YearsTableModel::MAXIMUM_MEASURE);
    NumberCellDelegate* days = d->CreateNumbers(0, YearsTableModel::MAXIMUM_DAYS);
    const auto assignYears = [this, yearNumbers, measures, days] {
        d->AssignPairDelegates(d->years, d->yearModel, {yearNumbers, measures, measures}, days);
    };
    assignYears();
    connect(d->yearModel, &QAbstractItemModel::columnsInserted, this, assignYears);
    connect(d->yearModel, &QAbstractItemModel::columnsRemoved, this, assignYears);
    d->years->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tables->addTab(d->years, tr("Years"));
    d->mainGrid->addWidget(tables, 1, 0);

    auto* assessment = new QGroupBox(tr("Assessment of adverse health effect"));
    assessment->setAlignment(Qt::AlignTop);
    auto* assessmentGrid = new QGridLayout(assessment);
    assessmentGrid->setAlignment(Qt::AlignTop);
    auto* rRow = new QWidget;
    auto* rLayout = new QHBoxLayout(rRow);
    rLayout->setAlignment(Qt::AlignTop);
    auto* rCaption = new QLabel(tr("R Factor"));
    rCaption->setAlignment(Qt::AlignTop);
    d->rFactor = new QLabel;
    d->message = new QLabel;
    rLayout->addWidget(rCaption);
    rLayout->addWidget(d->rFactor);
    assessmentGrid->addWidget(rRow, 0, 0);
    // The message is three sentences: below the results, where it has the group's width.
    d->message->setWordWrap(true);
    d->message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    d->update = new QPushButton(tr("Update"));
    d->update->setMaximumWidth(100);
    d->update->setEnabled(false);
    connect(d->update, &QPushButton::released, this, [this] { OnUpdateRelease(); });
    assessmentGrid->addWidget(d->update, 0, 1);
    auto* segmentsRow = new QWidget;
    auto* segmentsGrid = new QGridLayout(segmentsRow);
    segmentsGrid->setAlignment(Qt::AlignTop);
    const QStringList levels{QStringLiteral("T12L1"), QStringLiteral("L1L2"), QStringLiteral("L2L3"),
                             QStringLiteral("L3L4"),  QStringLiteral("L4L5"), QStringLiteral("L5S1")};
    for (int level = 0; level < 6; ++level) {
        d->segmentHeaders[level] = new QLabel(levels[level]);
        d->segments[level] = new QLabel;
        segmentsGrid->addWidget(d->segmentHeaders[level], 0, level);
        segmentsGrid->addWidget(d->segments[level], 1, level);
    }
    assessmentGrid->addWidget(segmentsRow, 1, 0);
    assessmentGrid->addWidget(d->message, 2, 0, 1, 2);
    d->mainGrid->addWidget(assessment, 0, 1);

    d->resultTabs = new QTabWidget;
    d->mainGrid->addWidget(d->resultTabs, 1, 1, 3, 1);

    // After building, so that filling the unit lists converts nothing.
    connect(&d->properties, &ISO263152018PropertiesWidgets::PropertyChanged, this,
            &WBISO26315_2018View::OnPropertyChanged);
    Content()->setLayout(d->mainGrid);
    d->MarkSaved();
}

WBISO26315_2018View::~WBISO26315_2018View()
{
    // A run still going is cancelled by its job, and shows nothing.
    delete d->runDialog.data();
    if (d->watchedWindow)
        d->watchedWindow->removeEventFilter(this);
    disconnect(&d->properties, nullptr, this, nullptr);
    // An editor open while the widgets go would commit into the models: the tables go first.
    for (QTableView* table : {d->exposures, d->patterns, d->years})
        delete table;
    for (QObject* model : std::initializer_list<QObject*>{d->exposureModel, d->patternModel, d->yearModel})
        disconnect(model, nullptr, this, nullptr);
}

void WBISO26315_2018View::UpdateInterface() {}

// ---------------------------------------------------------------------------------------
// Rows

int WBISO26315_2018ViewImpl::TakeId(const std::function<bool(int)>& used, int* counter) const
{
    if (*counter <= ISO263152018InputFile::MAXIMUM_LINE_ID)
        return (*counter)++;
    int id = 0;
    while (used(id))
        ++id;
    return id;
}

void WBISO26315_2018View::OnCreateRowForExposure()
{
    d->exposureModel->TakeAddRow(d->TakeExposureId());
    OnExposureChanged();
}

void WBISO26315_2018View::OnCreateRowForPattern()
{
    d->patternModel->TakeAddRow(d->TakePatternId());
    OnPatternChanged();
}

void WBISO26315_2018View::OnCreateRowForYear() { d->yearModel->TakeAddRow(); }

void WBISO26315_2018ViewImpl::OnActionClicked(QTableView* table, const QModelIndex& index, const QString& toolTip)
{
    if (toolTip == QObject::tr("Add row")) {
        if (table == exposures)
            q->OnCreateRowForExposure();
        else if (table == patterns)
            q->OnCreateRowForPattern();
        else
            q->OnCreateRowForYear();
    } else if (toolTip == QObject::tr("Delete")) {
        RemoveRow(table, index.row());
    } else if (toolTip == QObject::tr("Duplicate row")) {
        CopyYearRow(index.row());
    }
}

void WBISO26315_2018ViewImpl::RemoveRow(QTableView* table, int row)
{
    table->clearSelection();
    if (table == exposures) {
        exposureModel->RemoveExposure(row);
        q->OnExposureChanged();
        if (exposureModel->AddRow() == 0) {
            ClearResults();
            update->setEnabled(false);
        }
    } else if (table == patterns) {
        patternModel->RemoveLine(row);
        q->OnPatternChanged();
    } else {
        yearModel->RemoveLine(row);
    }
}

void WBISO26315_2018ViewImpl::CopyYearRow(int source)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* line = new QWidget;
    auto* lineLayout = new QHBoxLayout(line);
    auto* count = new QSpinBox;
    count->setMinimum(0);
    lineLayout->addWidget(new QLabel(QObject::tr("How many lines to add?")));
    lineLayout->addWidget(count);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    DorvanAssert(static_cast<bool>(QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept)),
                 QStringLiteral("WBISO26315_2018View::OnCopyYearRow()"), QStringLiteral("Failed to connect signal accept"));
    DorvanAssert(static_cast<bool>(QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject)),
                 QStringLiteral("WBISO26315_2018View::OnCopyYearRow()"), QStringLiteral("Failed to connect signal reject"));
    layout->addWidget(line);
    layout->addWidget(buttons);
    // The count starts focused and selected: the number the user types replaces the 0.
    count->setFocus();
    count->selectAll();
    dialog.setModal(true);
    if (dialog.exec() != QDialog::Accepted)
        return;

    const int sourceYear = yearModel->Year(source);
    // Straight into new rows: what waits in the add row stays there.
    for (int i = 0; i < count->value(); ++i)
        yearModel->InsertCopy(source, std::min(sourceYear + i + 1, YearsTableModel::LastYear()));
}

// ---------------------------------------------------------------------------------------
// Links between the tables

void WBISO26315_2018View::OnExposureChanged()
{
    d->UpdateSevereState();
    d->patternModel->SetChoices(d->exposureModel->Choices());
    OnPatternChanged();
}

void WBISO26315_2018View::OnPatternChanged() { d->yearModel->SetChoices(d->patternModel->Choices()); }

void WBISO26315_2018View::OnPropertyChanged()
{
    // Only what is shown changes: the values stay as they were typed.
    d->yearModel->SetUnit(YearsTableModel::WEIGHT, d->properties.GetWeightUnit());
    d->yearModel->SetUnit(YearsTableModel::HEIGHT, d->properties.GetHeightUnit());
}

void WBISO26315_2018View::OnValueRefused(const QModelIndex& index, const QString& text)
{
    const auto* numbers = qobject_cast<const NumberCellDelegate*>(sender());
    if (numbers == nullptr || !index.isValid())
        return;
    const bool whole = index.data(WholeRole).toBool();
    const QString header = index.model()->headerData(index.column(), Qt::Horizontal).toString();
    QMessageBox::warning(this, QStringLiteral("Quor"),
                         (whole ? tr("Row %1, \"%2\": \"%3\" is not a whole number from %4 to %5.")
                                : tr("Row %1, \"%2\": \"%3\" is not a number from %4 to %5."))
                             .arg(index.row() + 1)
                             .arg(header, text, QString::number(numbers->Minimum()),
                                  QString::number(numbers->Maximum())),
                         QMessageBox::Ok);
}

void WBISO26315_2018ViewImpl::FillPairs(PairTableModel* model, const QVector<QPair<int, int>>& pairs)
{
    const int add = model->AddRow();
    for (int pair = 0; pair < pairs.size() && pair < model->PairCount(); ++pair) {
        model->SetCount(add, pair, pairs[pair].second);
        const int id = pairs[pair].first;
        // Choosing an entry adds a pair of columns when the row has no free pair left.
        if (id != model->Links(add)[pair].id && (id == -1 || !model->ChoiceName(id).isNull()))
            model->Choose(add, pair, id);
    }
}

// ---------------------------------------------------------------------------------------
// Recordings

void WBISO26315_2018ViewImpl::OnBrowse(const QModelIndex& index)
{
    const int file = index.column() - ExposuresTableModel::FIRST_FILE;
    const QString folder = QSettings().value(ExposureFileSelectorWidget::LAST_DIR_KEY).toString();
    const QString chosen = QFileDialog::getOpenFileName(nullptr, QObject::tr("Select %1 a file").arg(exposureHeaders[index.column()]),
                                                        folder, QStringLiteral("*.txt | *.log"));
    if (chosen.isEmpty())
        return;
    QSettings().setValue(ExposureFileSelectorWidget::LAST_DIR_KEY, QFileInfo(chosen).absolutePath());
    SetRecording(index.row(), file, chosen);
}

bool WBISO26315_2018ViewImpl::SetRecording(int row, int file, const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    if (!recordings.contains(path) && !loading.contains(path) && !declined.contains(path)
        && !OpenBiometricAnd3rdPartyFile::CanOpen(path)) {
        QMessageBox::critical(nullptr, QObject::tr("Invalid File"),
                              QObject::tr("The file you chose for the exposure is invalid. Please choose another file."));
        exposureModel->SetPath(row, file, QString());
        q->OnExposureChanged();
        return true;
    }
    exposureModel->SetPath(row, file, path);
    RemoveUnusedRecordings();
    q->OnExposureChanged();
    LoadRecording(path);
    return true;
}

void WBISO26315_2018ViewImpl::LoadRecording(const QString& path)
{
    if (path.isEmpty() || recordings.contains(path) || loading.contains(path) || declined.contains(path))
        return;
    auto* opener = new OpenBiometricAnd3rdPartyFile;
    loading.insert(path);
    QObject::connect(opener, &OpenBiometricAnd3rdPartyFile::FileLoaded, q,
                     [this, path](FileAnalysisDataSPtr data) { OnExposureFileLoaded(path, data); });
    QObject::connect(opener, &OpenBiometricAnd3rdPartyFile::Done, q, [this, path] { loading.remove(path); });
    QObject::connect(opener, &OpenBiometricAnd3rdPartyFile::Done, opener, &QObject::deleteLater);
    // A load that ends otherwise leaves no opener behind either, and no cell that waited for it
    // keeps its path.
    for (auto signal : {&OpenBiometricAnd3rdPartyFile::Cancelled, &OpenBiometricAnd3rdPartyFile::Error}) {
        QObject::connect(opener, signal, q, [this, path] { LoadEnded(path); });
        QObject::connect(opener, signal, opener, &QObject::deleteLater);
    }
    opener->AsynchronousOpenFile(path);
}

void WBISO26315_2018ViewImpl::RemoveUnusedRecordings()
{
    QSet<QString> used;
    for (int row = 0; row < exposureModel->AddRow(); ++row)
        for (const QString& path : exposureModel->At(row).paths)
            if (!path.isEmpty())
                used.insert(path);
    for (const QString& path : recordings.keys())
        if (!used.contains(path)) {
            recordings.remove(path);
            severe.remove(path);
        }
}

bool WBISO26315_2018ViewImpl::IsSevere(const QString& path)
{
    if (severe.contains(path) || !recordings.contains(path))
        return severe.value(path, false);
    bool isSevere = false;
    try {
        isSevere = WBISO26315_2018(tremdex::AcquisitionDataSPtr())
                       .IsSevereExposure(recordings.value(path)->GetAcquisitionData());
    } catch (const std::exception& error) {
        // Without a vertical axis there is nothing to judge: not severe, and said so.
        QMessageBox::warning(nullptr, QObject::tr("Seat recording"),
                             QObject::tr("%1 cannot be checked for severe shocks (%2). It is taken as not severe.")
                                 .arg(QFileInfo(path).fileName(), QString::fromLocal8Bit(error.what())));
    }
    severe.insert(path, isSevere);
    return isSevere;
}

void WBISO26315_2018ViewImpl::UpdateSevereState()
{
    // Forced while the seat recording of any exposure holds severe shocks, not only the one
    // loaded last.
    bool forced = false;
    for (int row = 0; row < exposureModel->rowCount(); ++row)
        forced = IsSevere(exposureModel->At(row).paths[0]) || forced;
    properties.SetSevereConditionsForced(forced);
}

void WBISO26315_2018ViewImpl::LoadEnded(const QString& path)
{
    loading.remove(path);
    if (recordings.contains(path))
        return;
    if (pathsFromFile.contains(path)) {
        if (reading)
            declined.insert(path);
        else
            pathsFromFile.remove(path);
        return;
    }
    bool cleared = false;
    for (int row = 0; row < exposureModel->rowCount(); ++row)
        for (int file = 0; file < EXPOSURE_FILES; ++file)
            if (exposureModel->At(row).paths[file] == path) {
                exposureModel->SetPath(row, file, QString());
                cleared = true;
            }
    // An exposure left without recordings leaves the pattern lists.
    if (cleared)
        q->OnExposureChanged();
}

void WBISO26315_2018ViewImpl::OnExposureFileLoaded(const QString& path, const FileAnalysisDataSPtr& data)
{
    if (!data)
        return;
    loading.remove(path);
    pathsFromFile.remove(path);
    recordings.insert(path, boost::make_shared<RawData>(data->GetAcquisitionData()));
    // A later load of the same file replaces the recording: judged again.
    severe.remove(path);
    UpdateSevereState();
    q->OnExposureChanged();
    update->setEnabled(true);
}

// ---------------------------------------------------------------------------------------
// Getters

QVector<WBISO26315_2018View::ExposureRow> WBISO26315_2018View::GetExposures() const
{
    QVector<ExposureRow> rows;
    for (int row = 0; row < d->exposureModel->AddRow(); ++row) {
        const ExposuresTableModel::Exposure& exposure = d->exposureModel->At(row);
        ExposureRow entry;
        entry.name = exposure.name;
        entry.posture = ExposuresTableModel::PostureText(exposure.posture);
        entry.seatPath = exposure.paths[0];
        entry.lumbarPath = exposure.paths[1];
        entry.handsPath = exposure.paths[2];
        entry.feetPath = exposure.paths[3];
        rows.append(entry);
    }
    return rows;
}

namespace {

// The chosen pairs of a row: (name shown, count).
QVector<QPair<QString, int>> ChosenPairs(const PairTableModel& model, int row)
{
    QVector<QPair<QString, int>> pairs;
    for (const PairTableModel::Link& link : model.Links(row))
        if (link.id != -1)
            pairs.append(qMakePair(model.ChoiceName(link.id), link.count));
    return pairs;
}

// Empty when the table has only its add row; else every header but the trailing free pair.
QStringList UsedHeaders(const PairTableModel& model)
{
    if (model.rowCount() <= 1)
        return QStringList();
    const QStringList headers = model.Headers();
    return headers.mid(0, headers.size() - 2);
}

} // namespace

QVector<WBISO26315_2018View::PatternRow> WBISO26315_2018View::GetPatterns() const
{
    QVector<PatternRow> rows;
    for (int row = 0; row < d->patternModel->AddRow(); ++row) {
        PatternRow entry;
        entry.name = d->patternModel->Name(row);
        entry.exposures = ChosenPairs(*d->patternModel, row);
        rows.append(entry);
    }
    return rows;
}

QVector<WBISO26315_2018View::YearRow> WBISO26315_2018View::GetYears() const
{
    QVector<YearRow> rows;
    for (int row = 0; row < d->yearModel->AddRow(); ++row) {
        YearRow entry;
        entry.year = QString::number(d->yearModel->Year(row));
        entry.height = d->yearModel->Shown(row, YearsTableModel::HEIGHT);
        entry.weight = d->yearModel->Shown(row, YearsTableModel::WEIGHT);
        entry.patterns = ChosenPairs(*d->yearModel, row);
        rows.append(entry);
    }
    return rows;
}

QStringList WBISO26315_2018View::GetPatternHeaders() const { return UsedHeaders(*d->patternModel); }

QStringList WBISO26315_2018View::GetYearHeaders() const { return UsedHeaders(*d->yearModel); }

QString WBISO26315_2018View::GetFilePath() const { return d->pathLabel->text(); }

QString WBISO26315_2018View::GetHeightUnit() const { return d->properties.GetHeightUnitName(); }

QString WBISO26315_2018View::GetWeightUnit() const { return d->properties.GetWeightUnitName(); }

int WBISO26315_2018View::GetYearOfBirth() const { return d->properties.GetYearOfBirth(); }

QString WBISO26315_2018View::GetRFactorText() const { return d->rFactor->text(); }

QwtPlot* WBISO26315_2018View::GetGraph(const QString& tab, const QString& subTab) const
{
    QwtPlot* found = nullptr;
    for (int i = 0; i < d->resultTabs->count(); ++i) {
        if (d->resultTabs->tabText(i) != tab)
            continue;
        auto* sites = qobject_cast<QTabWidget*>(d->resultTabs->widget(i));
        for (int j = 0; sites != nullptr && j < sites->count(); ++j)
            if (sites->tabText(j) == subTab)
                found = qobject_cast<QwtPlot*>(sites->widget(j));
    }
    return found;
}

bool WBISO26315_2018View::IsCalculating() const { return d->run.IsRunning(); }

WBISO26315_2018::Years WBISO26315_2018View::GetRunYears() const
{
    return d->lastRun ? d->lastRun->years : WBISO26315_2018::Years();
}

QProgressDialog* WBISO26315_2018View::GetProgressDialog() const { return d->run.IsRunning() ? d->runDialog : nullptr; }

// ---------------------------------------------------------------------------------------
// Input file

void WBISO26315_2018View::OnNewFile()
{
    if (!d->ConfirmDiscard(true))
        return;
    d->Reset();
    d->MarkSaved();
}

void WBISO26315_2018ViewImpl::Reset()
{
    pathLabel->clear();
    pathsFromFile.clear();
    properties.LoadSettings();
    yearModel->Clear();
    patternModel->Clear();
    exposureModel->Clear();
    q->OnExposureChanged();
    ClearResults();
}

ISO263152018InputFile::Content WBISO26315_2018ViewImpl::Content() const
{
    ISO263152018InputFile::Content content;
    content.yearOfBirth = properties.GetYearOfBirth();
    content.heightUnit = properties.GetHeightUnit();
    content.weightUnit = properties.GetWeightUnit();
    content.exposureHeaders = exposureHeaders;
    content.patternHeaders = patternModel->Headers();
    content.yearHeaders = yearModel->Headers();
    // Every row, the add rows too: a file read back shows the same add rows.
    for (int row = 0; row < exposureModel->rowCount(); ++row) {
        const ExposuresTableModel::Exposure& line = exposureModel->At(row);
        ISO263152018InputFile::Exposure exposure;
        exposure.name = line.name;
        exposure.id = line.id;
        exposure.postureGroup = ExposuresTableModel::PostureGroup(line.posture);
        for (int file = 0; file < EXPOSURE_FILES; ++file)
            exposure.paths[file] = line.paths[file];
        content.exposures.append(exposure);
    }
    // Free pairs too, with what their counts hold.
    const auto pairs = [](const PairTableModel& model, int row) {
        QVector<QPair<int, int>> list;
        for (const PairTableModel::Link& link : model.Links(row))
            list.append(qMakePair(link.id, link.count));
        return list;
    };
    for (int row = 0; row < patternModel->rowCount(); ++row) {
        ISO263152018InputFile::Pattern pattern;
        pattern.name = patternModel->Name(row);
        pattern.id = patternModel->Id(row);
        pattern.pairs = pairs(*patternModel, row);
        content.patterns.append(pattern);
    }
    for (int row = 0; row < yearModel->rowCount(); ++row) {
        ISO263152018InputFile::Year year;
        year.year = yearModel->Year(row);
        year.weight = yearModel->Measure(row, YearsTableModel::WEIGHT, properties.GetWeightUnit());
        year.height = yearModel->Measure(row, YearsTableModel::HEIGHT, properties.GetHeightUnit());
        year.pairs = pairs(*yearModel, row);
        content.years.append(year);
    }
    return content;
}

bool WBISO26315_2018ViewImpl::AskSavePath(QString* path)
{
    *path = CompletedSavePath(q, QObject::tr("Save File"),
                              QFileDialog::getSaveFileName(q, QObject::tr("Save File"),
                                                           QSettings().value(WBISO26315_2018View::FILE_PATH_KEY).toString(),
                                                           QStringLiteral("*.quoriso")),
                              QStringLiteral(".quoriso"));
    if (path->isEmpty())
        return false;
    QSettings().setValue(WBISO26315_2018View::FILE_PATH_KEY, QFileInfo(*path).absolutePath());
    return true;
}

bool WBISO26315_2018ViewImpl::Write(const QString& path)
{
    QString error;
    const ISO263152018InputFile::Content content = Content();
    if (!ISO263152018InputFile::Write(path, content, &error)) {
        ReportSaveFailure(q, QObject::tr("Save Failed"), path, error);
        return false;
    }
    QSettings().setValue(WBISO26315_2018View::FILE_PATH_KEY, QFileInfo(path).absolutePath());
    pathLabel->setText(path);
    saved = content;
    return true;
}

bool WBISO26315_2018ViewImpl::ConfirmDiscard(bool mayStay)
{
    if (!q->IsModified())
        return true;
    if (!Application::IsStopUnattended()) {
        const bool mayGo = AskToSave(mayStay);
        if (!Application::IsStopUnattended() || !q->IsModified())
            return mayGo;
    }
    KeepUnattended();
    return true;
}

// No box here: nobody is there to close one.
void WBISO26315_2018ViewImpl::KeepUnattended()
{
    const QString untitled = QStringLiteral("ISO 2631-5 2018 tables");
    const QString extension = QStringLiteral(".quoriso");
    const ISO263152018InputFile::Content content = Content();
    // Beside their file (for tables never saved, where tables were saved last); when that
    // folder cannot be written, in the home folder.
    const QString places[] = {
        RecoveryPath(pathLabel->text(), untitled, QSettings().value(WBISO26315_2018View::FILE_PATH_KEY).toString(),
                     extension),
        RecoveryPath(QString(), untitled, QDir::homePath(), extension)};
    for (const QString& path : places) {
        QString error;
        if (!ISO263152018InputFile::Write(path, content, &error)) {
            qCritical("The unsaved exposures, patterns and years could not be kept in %s: %s.",
                      qUtf8Printable(QDir::toNativeSeparators(path)), qUtf8Printable(error));
            continue;
        }
        qWarning("The program was stopped with nobody to answer: the unsaved exposures, patterns and years were kept "
                 "in %s.",
                 qUtf8Printable(QDir::toNativeSeparators(path)));
        // Kept: not offered again while the view goes.
        saved = content;
        return;
    }
}

bool WBISO26315_2018ViewImpl::AskToSave(bool mayStay)
{
    QMessageBox box(QMessageBox::Warning, QObject::tr("Unsaved Tables"),
                    QObject::tr("The exposures, patterns and years have changes that are not saved.\n"
                                "Do you want to save them?"),
                    QMessageBox::Save | QMessageBox::Discard | (mayStay ? QMessageBox::Cancel : QMessageBox::NoButton),
                    q);
    box.setDefaultButton(QMessageBox::Save);
    const int answer = box.exec();
    if (answer == QMessageBox::Save) {
        QString path = pathLabel->text();
        const bool written = (!path.isEmpty() || AskSavePath(&path)) && Write(path);
        return written || !mayStay;
    }
    if (answer == QMessageBox::Discard) {
        // Asked once: what was discarded is not offered again while the view goes.
        MarkSaved();
        return true;
    }
    return !mayStay;
}

bool WBISO26315_2018View::IsModified() const
{
    const ISO263152018InputFile::Content now = d->Content();
    const ISO263152018InputFile::Content& was = d->saved;
    if (now.yearOfBirth != was.yearOfBirth || now.heightUnit != was.heightUnit || now.weightUnit != was.weightUnit ||
        now.exposures.size() != was.exposures.size() || now.patterns.size() != was.patterns.size() ||
        now.years.size() != was.years.size())
        return true;
    for (int i = 0; i < now.exposures.size(); ++i) {
        const ISO263152018InputFile::Exposure& a = now.exposures[i];
        const ISO263152018InputFile::Exposure& b = was.exposures[i];
        if (a.name != b.name || a.id != b.id || a.postureGroup != b.postureGroup)
            return true;
        for (int file = 0; file < EXPOSURE_FILES; ++file)
            if (a.paths[file] != b.paths[file])
                return true;
    }
    for (int i = 0; i < now.patterns.size(); ++i)
        if (now.patterns[i].name != was.patterns[i].name || now.patterns[i].id != was.patterns[i].id ||
            now.patterns[i].pairs != was.patterns[i].pairs)
            return true;
    for (int i = 0; i < now.years.size(); ++i)
        if (now.years[i].year != was.years[i].year || now.years[i].weight != was.years[i].weight ||
            now.years[i].height != was.years[i].height || now.years[i].pairs != was.years[i].pairs)
            return true;
    return false;
}

void WBISO26315_2018View::closeEvent(QCloseEvent* event)
{
    d->ConfirmDiscard(false);
    BaseView::closeEvent(event);
}

void WBISO26315_2018View::showEvent(QShowEvent* event)
{
    BaseView::showEvent(event);
    if (window() == d->watchedWindow)
        return;
    if (d->watchedWindow)
        d->watchedWindow->removeEventFilter(this);
    d->watchedWindow = window();
    d->watchedWindow->installEventFilter(this);
}

bool WBISO26315_2018ViewImpl::PressCell(QTableView* table, const QKeyEvent* key)
{
    const bool pressKey = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
                          && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
                              || key->key() == Qt::Key_Space || key->key() == Qt::Key_F2);
    const QModelIndex current = table->currentIndex();
    // Not the keys an open editor passes on.
    if (!pressKey || !current.isValid() || !table->hasFocus())
        return false;
    QAbstractItemDelegate* delegate = table->itemDelegate(current);
    if (auto* actions = qobject_cast<ActionButtonsDelegate*>(delegate))
        return actions->Press(table, current);
    if (auto* recordingCells = qobject_cast<RecordingCellDelegate*>(delegate))
        return recordingCells->Press(current);
    return false;
}

bool WBISO26315_2018View::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
        for (QTableView* table : {d->exposures, d->patterns, d->years})
            if (watched == table && d->PressCell(table, static_cast<QKeyEvent*>(event)))
                return true;
    if (event->type() == QEvent::Close && watched == d->watchedWindow && !d->ConfirmDiscard(true)) {
        event->ignore();
        return true;
    }
    return BaseView::eventFilter(watched, event);
}

void WBISO26315_2018View::OnSaveAsFile()
{
    QString path;
    if (!d->AskSavePath(&path))
        return;
    d->Write(path);
}

void WBISO26315_2018View::OnSaveFile()
{
    QString path = d->pathLabel->text();
    if (path.isEmpty()) {
        if (!d->AskSavePath(&path))
            return;
    }
    d->Write(path);
}

void WBISO26315_2018View::OnOpenFile()
{
    if (!d->ConfirmDiscard(true))
        return;
    const QString path = QFileDialog::getOpenFileName(this, tr("Open File"), QSettings().value(FILE_PATH_KEY).toString(),
                                                      QStringLiteral("*.quoriso"));
    if (path.isEmpty())
        return;
    QSettings().setValue(FILE_PATH_KEY, QFileInfo(path).absolutePath());
    OnFileChanged(path);
}

bool WBISO26315_2018View::IsFileValid(const QString& path) const { return ISO263152018InputFile::IsValid(path); }

void WBISO26315_2018View::OnFileChanged(QString _filePath)
{
    // A file that cannot be read changes nothing in the view; the user is told why.
    ISO263152018InputFile::Content content;
    QString error;
    if (!ISO263152018InputFile::IsValid(_filePath, &error) || !ISO263152018InputFile::Read(_filePath, &content, &error)) {
        QMessageBox::critical(this, tr("Error opening file"),
                              tr("The file \"%1\" could not be read.\n%2").arg(QDir::toNativeSeparators(_filePath), error));
        return;
    }
    d->Apply(content, _filePath);
}

void WBISO26315_2018ViewImpl::Apply(const ISO263152018InputFile::Content& content, const QString& path)
{
    // Also without data rows: what the add rows hold (a recording chosen, a pair) is not the
    // file's, and a path the file leaves empty would keep it.
    Reset();
    reading = true;
    for (const ISO263152018InputFile::Exposure& exposure : content.exposures)
        for (const QString& file : exposure.paths)
            if (!file.isEmpty())
                pathsFromFile.insert(file);
    properties.SetYearOfBirth(content.yearOfBirth);
    properties.SetHeightUnit(static_cast<UnitValue::Unit>(content.heightUnit));
    properties.SetWeightUnit(static_cast<UnitValue::Unit>(content.weightUnit));

    // A recording the file names that is not where it says leaves its cell empty: said once, at
    // the end, so that the file is not saved over without the user knowing.
    QStringList missing;
    QStringList toRead;
    int largestExposure = -1;
    for (int i = 0; i < content.exposures.size(); ++i) {
        const ISO263152018InputFile::Exposure& read = content.exposures[i];
        ExposuresTableModel::Exposure exposure;
        exposure.name = read.name;
        exposure.id = read.id;
        exposure.posture = ExposuresTableModel::PostureOf(read.postureGroup);
        for (int file = 0; file < EXPOSURE_FILES; ++file) {
            if (read.paths[file].isEmpty())
                continue;
            if (!QFileInfo(read.paths[file]).isFile()) {
                missing.append(read.paths[file]);
                continue;
            }
            exposure.paths[file] = read.paths[file];
            if (!toRead.contains(read.paths[file]))
                toRead.append(read.paths[file]);
        }
        exposureModel->Set(exposureModel->AddRow(), exposure);
        largestExposure = std::max(largestExposure, read.id);
        // "Add row" moves the line into a new row above the add row, which receives the
        // counter as its id.
        exposureCounter = std::max(exposureCounter, largestExposure + 1);
        if (i + 1 < content.exposures.size())
            exposureModel->TakeAddRow(TakeExposureId());
    }
    exposureCounter = std::max(exposureCounter, largestExposure + 1);
    q->OnExposureChanged();
    // Each recording is read once, whichever cells name it.
    for (const QString& file : toRead)
        LoadRecording(file);

    int largestPattern = -1;
    for (int i = 0; i < content.patterns.size(); ++i) {
        const ISO263152018InputFile::Pattern& pattern = content.patterns[i];
        patternModel->SetLine(patternModel->AddRow(), pattern.name, pattern.id);
        FillPairs(patternModel, pattern.pairs);
        largestPattern = std::max(largestPattern, pattern.id);
        patternCounter = std::max(patternCounter, largestPattern + 1);
        if (i + 1 < content.patterns.size())
            patternModel->TakeAddRow(TakePatternId());
    }
    patternCounter = std::max(patternCounter, largestPattern + 1);
    q->OnPatternChanged();

    for (int i = 0; i < content.years.size(); ++i) {
        const ISO263152018InputFile::Year& year = content.years[i];
        const int add = yearModel->AddRow();
        yearModel->SetYear(add, year.year);
        // In the file's units, which the properties show now.
        yearModel->SetMeasure(add, YearsTableModel::WEIGHT, year.weight, properties.GetWeightUnit());
        yearModel->SetMeasure(add, YearsTableModel::HEIGHT, year.height, properties.GetHeightUnit());
        FillPairs(yearModel, year.pairs);
        if (i + 1 < content.years.size())
            yearModel->TakeAddRow();
    }
    pathLabel->setText(path);
    MarkSaved();
    reading = false;
    declined.clear();
    // Reads that go on after the file is shown keep its paths too when they end without one.
    pathsFromFile.intersect(loading);
    if (!missing.isEmpty())
        QMessageBox::warning(q, QObject::tr("Missing Recordings"),
                             QObject::tr("These recordings named by the file could not be found; their cells are left "
                                         "empty:\n%1")
                                 .arg(missing.join(QLatin1Char('\n'))));
}

// ---------------------------------------------------------------------------------------
// Results

void WBISO26315_2018ViewImpl::RemoveResultTabs()
{
    // The plots hold their series: the pages go with the tabs.
    while (resultTabs->count() > 0) {
        QWidget* page = resultTabs->widget(0);
        resultTabs->removeTab(0);
        delete page;
    }
}

void WBISO26315_2018ViewImpl::ClearResults()
{
    RemoveResultTabs();
    message->clear();
    rFactor->clear();
    for (QLabel* segment : segments)
        segment->clear();
}

void WBISO26315_2018ViewImpl::ShowSegments(bool shown)
{
    for (int level = 0; level < 6; ++level) {
        segments[level]->setVisible(shown);
        segmentHeaders[level]->setVisible(shown);
    }
}

QTabWidget* WBISO26315_2018View::CreateExposurePlots(const ExposureData& exposure)
{
    QTabWidget* sites = nullptr;
    for (auto site = exposure.bandLimitedSeries.cbegin(); site != exposure.bandLimitedSeries.cend(); ++site) {
        const QVector<QVector<double>>& series = site.value();
        if (series.isEmpty() || series.first().isEmpty())
            continue;
        auto* plot = new QwtPlot;
        TakeRoomLeft(plot);
        plot->setCanvasBackground(QBrush(Qt::white));
        const QVector<double>& abscissa = series.first();
        const Qt::GlobalColor colours[] = {Qt::red, Qt::green, Qt::blue};
        // The calculation's time base starts at 0 in even steps: a curve over it draws one
        // column per pixel, so a plot of a whole shift redraws as fast as one of a minute.
        const double step = abscissa.size() >= 2 ? abscissa[1] - abscissa[0] : 0.0;
        const bool sampled = step > 0.0 && abscissa[0] == 0.0;
        QVector<QwtPlotCurve*> curves;
        // X, Y and Z: at most three curves.
        for (int i = 1; i < series.size() && i <= 3; ++i) {
            QwtPlotCurve* curve = nullptr;
            if (sampled) {
                auto* sampledCurve = new SampledCurve;
                sampledCurve->SetSeries(new SampledSeries(series[i].mid(0, abscissa.size()), 1.0 / step));
                curve = sampledCurve;
            } else {
                curve = new QwtPlotCurve(QString());
                curve->setData(new PairedSeries(abscissa, series[i]));
            }
            curve->setPen(QPen(colours[i - 1]));
            curve->attach(plot);
            curves.append(curve);
        }
        plot->canvas()->setMouseTracking(true);
        // Samples per second of the read-out; 0 when the abscissa has no step.
        const double factor =
            abscissa.size() >= 2 && abscissa[1] != abscissa[0] ? 1.0 / (abscissa[1] - abscissa[0]) : 0.0;
        auto* grabber = new MouseMoveGrabber(plot, curves,
                                             QVector<QString>{QStringLiteral("X"), QStringLiteral("Y"),
                                                              QStringLiteral("Z")}
                                                 .mid(0, curves.size()),
                                             factor);
        grabber->setParent(plot);
        plot->canvas()->installEventFilter(grabber);
        if (sites == nullptr)
            sites = new QTabWidget;
        sites->addTab(plot, SITES.value(site.key()));
    }
    return sites;
}

void WBISO26315_2018View::OnCalculationDone(QString _riskFactor, QString _riskFactorT12L1, QString _riskFactorL1L2,
                                            QString _riskFactorL2L3, QString _riskFactorL3L4, QString _riskFactorL4L5,
                                            QString _riskFactorL5S1, QString _message)
{
    if (d->lastRun) {
        // The exposure map is ordered by name.
        for (ExposureData* exposure : qAsConst(d->lastRun->exposures))
            if (QWidget* sites = CreateExposurePlots(*exposure))
                d->resultTabs->addTab(sites, exposure->name);
    }
    const QString texts[] = {_riskFactorT12L1, _riskFactorL1L2, _riskFactorL2L3,
                             _riskFactorL3L4,  _riskFactorL4L5, _riskFactorL5S1};
    d->rFactor->setText(_riskFactor);
    d->rFactor->setAlignment(Qt::AlignLeft);
    for (int level = 0; level < 6; ++level) {
        d->segments[level]->setText(texts[level]);
        d->segments[level]->setAlignment(Qt::AlignLeft);
    }
    d->message->setText(_message);
    emit CalculationTerminated();
}

void WBISO26315_2018View::OnCalculationCancelled() { emit CalculationTerminated(); }

void WBISO26315_2018View::OnCalculationError(QString _msg)
{
    emit CalculationTerminated();
    QMessageBox::critical(nullptr, tr("Error"), _msg);
}

// ---------------------------------------------------------------------------------------
// Run

bool WBISO26315_2018ViewImpl::LoadExposure(RunRecords& records)
{
    const char* const kinds[] = {QT_TR_NOOP("The seat exposure for %1 is not valid."),
                                 QT_TR_NOOP("The back exposure for %1 is not valid."),
                                 QT_TR_NOOP("The hands exposure for %1 is not valid."),
                                 QT_TR_NOOP("The feet exposure for %1 is not valid.")};
    for (int row = 0; row < exposureModel->rowCount(); ++row) {
        const ExposuresTableModel::Exposure& line = exposureModel->At(row);
        ExposureData exposure;
        exposure.name = line.name;
        exposure.postureGroup = ExposuresTableModel::PostureGroup(line.posture);
        QString* paths[] = {&exposure.seatPath, &exposure.lumbarPath, &exposure.handsPath, &exposure.feetPath};
        RawDataSPtr* loaded[] = {&exposure.seat, &exposure.lumbar, &exposure.hands, &exposure.feet};
        // The columns are seat, back, hands, feet.
        for (int file = 0; file < EXPOSURE_FILES; ++file) {
            *paths[file] = line.paths[file];
            if (paths[file]->isEmpty())
                continue;
            if (!recordings.contains(*paths[file])) {
                const QString text = QObject::tr(kinds[file]).arg(exposure.name);
                DorvanAssert(false, QStringLiteral("WBISO26315_2018View::LoadExposure"), text);
                QMessageBox::critical(nullptr, QObject::tr("Error loading files."), text);
                records.exposures.clear();
                return false;
            }
            *loaded[file] = recordings.value(*paths[file]);
        }
        if (exposure.seatPath.isEmpty() || !exposure.seat)
            continue;
        const tremdex::AcquisitionDataSPtr seat = exposure.seat->GetAcquisitionData();
        const double rate = seat->GetSamplingFrequency();
        exposure.duration = rate > 0 ? seat->GetDataSize() / rate : 0.0;
        records.exposureStore.push_back(exposure);
        records.exposures.insert(exposure.name, &records.exposureStore.back());
    }
    return !records.exposures.isEmpty();
}

bool WBISO26315_2018ViewImpl::BuildPatterns(RunRecords& records)
{
    for (int row = 0; row < patternModel->rowCount(); ++row) {
        PatternData pattern;
        pattern.name = patternModel->Name(row);
        for (const PairTableModel::Link& link : patternModel->Links(row)) {
            // Matched by the name shown.
            const QString exposure = patternModel->ChoiceName(link.id);
            if (link.id != -1 && records.exposures.contains(exposure) && link.count != 0)
                pattern.entries.append(qMakePair(records.exposures.value(exposure), double(link.count)));
        }
        if (pattern.entries.isEmpty())
            continue;
        records.patternStore.push_back(pattern);
        records.patterns.insert(pattern.name, &records.patternStore.back());
    }
    return !records.patterns.isEmpty();
}

bool WBISO26315_2018ViewImpl::BuildYears(RunRecords& records)
{
    QString report;
    for (int row = 0; row < yearModel->rowCount(); ++row) {
        YearData year;
        year.year = yearModel->Year(row);
        QString problems;
        const double height = yearModel->Shown(row, YearsTableModel::HEIGHT);
        const double weight = yearModel->Shown(row, YearsTableModel::WEIGHT);
        if (height == 0)
            problems += QObject::tr("    - Height (%1) is not valid for year %2.\n").arg(height).arg(year.year);
        if (weight == 0)
            problems += QObject::tr("    - Weight (%1) is not valid for year %2.\n").arg(weight).arg(year.year);
        year.SetHeightAndWeight(yearModel->Measure(row, YearsTableModel::HEIGHT, UnitValue::METER),
                                yearModel->Measure(row, YearsTableModel::WEIGHT, UnitValue::KILOGRAM));
        for (const PairTableModel::Link& link : yearModel->Links(row)) {
            const QString pattern = yearModel->ChoiceName(link.id);
            if (link.id != -1 && records.patterns.contains(pattern) && link.count != 0)
                year.AddPattern(records.patterns.value(pattern), link.count);
        }
        if (year.entries.isEmpty())
            problems += QObject::tr("    - There is no valid pattern for year %1.\n").arg(year.year);
        if (problems.isEmpty()) {
            records.yearStore.push_back(year);
            records.years.append(&records.yearStore.back());
        } else if (!(row == yearModel->AddRow() && yearModel->rowCount() > 1)) {
            report += QObject::tr("The year %1 will be skipped:\n").arg(year.year) + problems;
        }
    }
    if (!report.isEmpty())
        QMessageBox::critical(nullptr, INVALID_ARGUMENTS, report);
    return !records.years.isEmpty();
}

bool WBISO26315_2018ViewImpl::CheckModelData()
{
    QString file;
    const bool available = lumbara::Lumbara::IsModelDataAvailable(&file);
    modelDataNotice->setText(
        available ? QString()
                  : QObject::tr("The ISO 2631-5:2018 model data cannot be read from \"%1\", and Update needs it. "
                                "Supply the data set as that file, or name its file in the setting \"%2\".")
                        .arg(QDir::toNativeSeparators(file), lumbara::KEY_LUMBARA_TRANSFERFUNCTIONFILE));
    modelDataNotice->setVisible(!available);
    return available;
}

void WBISO26315_2018View::OnUpdateRelease()
{
    d->ClearResults();
    d->ShowSegments(!d->properties.GetUseSevereConditions());
    // Looked for again: the data may have been supplied since the view opened.
    if (!d->CheckModelData()) {
        QMessageBox::critical(nullptr, tr("Missing Model Data"), d->modelDataNotice->text());
        return;
    }

    auto records = std::make_shared<RunRecords>();
    d->lastRun = records;
    if (!d->LoadExposure(*records)) {
        QMessageBox::critical(nullptr, INVALID_ARGUMENTS,
                              tr("There is no exposure for the calculation or the exposure is invalid.\nPlease enter "
                                 "the exposures."));
        return;
    }
    if (!d->BuildPatterns(*records)) {
        QMessageBox::critical(nullptr, INVALID_ARGUMENTS,
                              tr("There is no pattern for the calculation or the pattern is invalid.\nPlease enter the "
                                 "patterns."));
        return;
    }
    if (!d->BuildYears(*records)) {
        QMessageBox::critical(
            nullptr, INVALID_ARGUMENTS,
            tr("There is no year for the calculation or the year is invalid.\nPlease enter the years."));
        return;
    }

    Iso2018JobInputs inputs;
    inputs.yearOfBirth = d->properties.GetYearOfBirth();
    inputs.taperingBeginning = d->properties.GetTaperingInSecondsBeginning();
    inputs.taperingEnd = d->properties.GetTaperingInSecondsEnd();
    inputs.male = d->properties.IsMale();
    inputs.additionalMassOverPelvis = d->properties.GetAdditionalMassOverPelvis();
    inputs.percentOfMassToUse = d->properties.GetPercentOfMassToUse();
    inputs.useSevereConditions = d->properties.GetUseSevereConditions();
    // The run reads copies of the loaded recordings: the severe path selects in them, and the
    // view's own stay as they were loaded.
    for (ExposureData& exposure : records->exposureStore)
        for (RawDataSPtr* recording : {&exposure.seat, &exposure.lumbar, &exposure.hands, &exposure.feet})
            if (*recording)
                *recording = (*recording)->Copy();
    inputs.records = records;
    d->StartRun(inputs);
}

void WBISO26315_2018ViewImpl::StartRun(const Iso2018JobInputs& inputs)
{
    runDialog = new QProgressDialog(QObject::tr("Calculation progress"), QObject::tr("Cancel"), 0, 100, q);
    // Its own bar: the dialog's setValue would let events run while it is modal.
    QProgressBar* bar = ModalProgressBar(runDialog);
    runDialog->setModal(true);
    runDialog->show();
    DorvanAssert(static_cast<bool>(QObject::connect(runDialog, &QProgressDialog::canceled, q, [this] { run.Cancel(); })),
                 QStringLiteral("WBISO26315_2018View::OnUpdateRelease"),
                 QStringLiteral("Could not connect progressDialog canceled to the run's progress"));
    run.Start(
        [this, inputs](const ComputationProgress& progress) -> PoolJob::Finish {
            Iso2018JobOutcome outcome = RunIso2018Job(inputs, progress);
            // Cancelled only by a Cancel, which the job's end says.
            return [this, outcome] { ShowOutcome(outcome); };
        },
        [this](PoolJob::End end) { OnRunEnded(std::move(end)); }, [bar](int percent) { bar->setValue(percent); });
}

void WBISO26315_2018ViewImpl::OnRunEnded(PoolJob::End end)
{
    delete runDialog.data();
    switch (end.ending) {
    case PoolJob::Ending::DONE:
        end.finish();
        break;
    case PoolJob::Ending::CANCELLED:
        q->OnCalculationCancelled();
        break;
    case PoolJob::Ending::FAILED:
        q->OnCalculationError(end.error);
        break;
    }
}

void WBISO26315_2018ViewImpl::ShowOutcome(const Iso2018JobOutcome& outcome)
{
    if (outcome.ending == Iso2018JobOutcome::FAILED) {
        q->OnCalculationError(outcome.error);
        return;
    }
    if (outcome.ending == Iso2018JobOutcome::CANCELLED) {
        q->OnCalculationCancelled();
        return;
    }
    q->OnCalculationDone(outcome.texts.value(0), outcome.texts.value(1), outcome.texts.value(2), outcome.texts.value(3),
                         outcome.texts.value(4), outcome.texts.value(5), outcome.texts.value(6), outcome.texts.value(7));
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
