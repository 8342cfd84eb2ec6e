/*
 * Keeps three linked tables (vibration exposures, daily patterns of exposures, years of patterns),
 * reads and writes them as a .quoriso file and runs the spine assessment over them on a worker
 * thread. The last row of a table is its add row: it is filled in and then copied into a new data
 * row above it. Changes flow one way, from exposures to the lists in Patterns and from patterns to
 * the lists in Years, and a choice is kept by line id. Recordings are read in the background and
 * stored by path. Update turns the tables into records that outlive the run, and the calculator's
 * signals bring the results back or end the run.
 */
#include <Sismara/views/WBISO26315_2018View.h>

#include "ModalProgressBar.h"
#include "PairedSeries.h"
#include "SampledCurve.h"
#include "SampledSeries.h"
#include "SavePath.h"
#include "YearMeasuresModel.h"

#include <Lumbara/Lumbara.h>
#include <Lumbara/LumbaraSettings.h>
#include <Sismara/ExposureData.h>
#include <Sismara/FileAnalysisData.h>
#include <Sismara/PatternData.h>
#include <Sismara/RawData.h>
#include <Sismara/WBISO26315_2018.h>
#include <Sismara/YearData.h>
#include <Sismara/views/ExposureFileSelectorWidget.h>
#include <Sismara/views/ISO263152018InputFile.h>
#include <Sismara/views/ISO263152018PropertiesWidgets.h>
#include <Sismara/views/MouseMoveGrabber.h>
#include <Sismara/views/OpenBiometricAnd3rdPartyFile.h>
#include <Utils/DorvanAssert.h>
#include <Utils/UnitValue.h>

#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QSet>
#include <QVBoxLayout>

#include <boost/make_shared.hpp>

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>

#include <algorithm>
#include <deque>
#include <exception>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::DorvanAssert;
using kel::utils::UnitValue;

// The setting holds a directory, not a file: opening and saving store QFileInfo::absolutePath()
// under it, and both file dialogs start there.
const QString WBISO26315_2018View::FILE_PATH_KEY = QStringLiteral("Quor_ISO_2631_5_2018_FILE_PATH");

namespace {

// Dynamic property of the name editor in column 0 of Exposures and Patterns. The lists of the next
// table carry the same number as item data, so a link survives renaming and moving a row.
const char* const LINE_ID = "LINE_ID";
const char* const COLUMN = "COLUMN";
// Dynamic property of the Delete and Duplicate buttons. SenderRow reads it to learn which table
// the pressed button belongs to.
const char* const TABLE_WIDGET = "TABLE_WIDGET";

// Columns of the Exposures table.
constexpr int EXPOSURE_NAME = 0;
constexpr int EXPOSURE_POSTURE = 1;
// File columns follow as seat, lumbar, hands, feet. SITES, the paths of the input file and the
// arrays in LoadExposure use the same order, so a new or moved column has to change in all of
// them.
constexpr int EXPOSURE_FIRST_FILE = 2;
constexpr int EXPOSURE_FILES = 4;
// Columns of the Years table.
constexpr int YEAR_WEIGHT = 1;
constexpr int YEAR_HEIGHT = 2;
// The first pair column of the Patterns and of the Years table.
constexpr int PATTERN_FIRST_PAIR = 1;
// A pair is a combo at column c and its count at c + 1. With two pairs the Years table has combos
// at 3 and 5, counts at 4 and 6 and the action at 7.
constexpr int YEAR_FIRST_PAIR = 3;
// Duration of an exposure in a day, seconds; days of a pattern in a year.
constexpr int MAXIMUM_DURATION = 86400;
constexpr int MAXIMUM_DAYS = 365;

// Looked up by the site key of an exposure's series to name its plot tab, so the order has to
// match those keys.
const QStringList SITES{QStringLiteral("Ground/Seat"), QStringLiteral("Lumbar/Back"), QStringLiteral("Hands"),
                        QStringLiteral("Feet")};
const QString INVALID_ARGUMENTS = QStringLiteral("Invalid Arguments");

// The text is translated and shown in the combo. The group is its item data, which goes into the
// file and to the calculator, so changing a group string makes saved files lose their posture
// while changing a text does not.
struct Posture
{
    const char* text;
    const char* group;
};

// The first entry is what a cleared add row shows.
const Posture POSTURES[] = {{"Fork Lift Truck", "group1"},
                            {"Wheel Loader", "group2"},
                            {"Excavator", "group3"},
                            {"Forwarder", "group4"},
                            {"Harvester", "group5"}};

int CurrentYear() { return QDate::currentDate().year(); }

// The button has no parent yet: the caller passes ownership on by putting it into a layout or a
// table cell.
QPushButton* IconButton(const QString& icon, const QString& toolTip)
{
    auto* button = new QPushButton(QIcon(icon), QString());
    button->setToolTip(toolTip);
    return button;
}

// The inputs of one run. The records point at each other and are handed to the calculator by
// pointer: they live until the run's thread has finished, whoever lets them go first.
struct RunRecords
{
    // Deques because push_back leaves the elements already stored where they are. The maps, the
    // list of years and the pattern entries hold their addresses, which a growing vector would
    // invalidate.
    std::deque<ExposureData> exposureStore;
    std::deque<PatternData> patternStore;
    std::deque<YearData> yearStore;
    // Points into exposureStore and is keyed by name. Two rows with one name leave two records in
    // the store, but the map keeps only the later one.
    WBISO26315_2018::Exposures exposures;
    WBISO26315_2018::Patterns patterns;
    WBISO26315_2018::Years years;
};

} // namespace

// State and helpers behind the view. The tables themselves are the data model: names, ids, choices
// and counts are read from the cell widgets whenever they are needed. Only the measures of the
// years and the loaded recordings are kept beside them. Slots that depend on sender() stay in the
// view, which is the receiver of the connections.
class WBISO26315_2018ViewImpl
{
public:
    explicit WBISO26315_2018ViewImpl(WBISO26315_2018View* view)
        : q(view)
    {
    }

    // ---- Tables
    QTableWidget* CreateTable(const QStringList& headers);
    // The last column moves right or left as pairs are added or removed, so loops over the pairs
    // ask for it at each step instead of keeping its number.
    int ActionColumn(QTableWidget* table) const { return table->columnCount() - 1; }
    // Also the number of data rows: they are 0 to AddRow - 1, which is why loops that leave the
    // add row out stop below it. An empty table gives -1.
    int AddRow(QTableWidget* table) const { return table->rowCount() - 1; }
    int FirstPair(QTableWidget* table) const { return table == years ? YEAR_FIRST_PAIR : PATTERN_FIRST_PAIR; }
    QLineEdit* NameEdit(QTableWidget* table, int row) const
    {
        return qobject_cast<QLineEdit*>(table->cellWidget(row, 0));
    }
    // -1 stands for a row whose name cell does not exist yet, or for a data row that has not taken
    // its id from the add row.
    int LineId(QTableWidget* table, int row) const
    {
        QWidget* cell = table->cellWidget(row, 0);
        return cell != nullptr ? cell->property(LINE_ID).toInt() : -1;
    }
    QComboBox* Combo(QTableWidget* table, int row, int column) const
    {
        return qobject_cast<QComboBox*>(table->cellWidget(row, column));
    }
    // Also reads the year itself, which is a spin box in column 0 of the Years table.
    QSpinBox* Count(QTableWidget* table, int row, int column) const
    {
        return qobject_cast<QSpinBox*>(table->cellWidget(row, column));
    }
    QDoubleSpinBox* Measure(int row, int column) const
    {
        return qobject_cast<QDoubleSpinBox*>(years->cellWidget(row, column));
    }
    static YearMeasuresModel::Column MeasureColumn(int column)
    {
        return column == YEAR_WEIGHT ? YearMeasuresModel::WEIGHT : YearMeasuresModel::HEIGHT;
    }
    // The spin boxes of the weights and heights show the model: rows [first, last], in the
    // units chosen, with the decimals of those units.
    void ShowMeasures(int first, int last);
    void OnMeasureTyped(QDoubleSpinBox* measure, int column);
    ExposureFileSelectorWidget* Selector(int row, int file) const
    {
        return qobject_cast<ExposureFileSelectorWidget*>(exposures->cellWidget(row, EXPOSURE_FIRST_FILE + file));
    }
    // The row of the table whose cell holds `widget` (directly or inside the cell's widget).
    int RowOf(QTableWidget* table, const QObject* widget) const;

    // A valid exposure has a name and at least one recording path; a valid pattern has a name and
    // at least one chosen exposure with a duration other than 0. Only valid rows are offered in
    // the lists of the next table.
    bool IsExposureValid(int row) const;
    bool IsPatternValid(int row) const;
    void FillComboFromTable(QComboBox* combo, QTableWidget* source) const;
    // The combo and the count spin box of a pair, as in a row created with the table.
    void CreatePair(QTableWidget* table, int row, int column);
    void AddComboSpinColumns(QTableWidget* table, const QStringList& baseHeaders);
    void AddExposureColumnsToPatterns() { AddComboSpinColumns(patterns, patternHeaders); }
    void AddPatternColumnsToYears() { AddComboSpinColumns(years, yearHeaders); }
    void CompactPairColumns(QTableWidget* table);
    bool RowHasFreePair(QTableWidget* table, int row) const;
    void ConvertYearColumnUnit(UnitValue::Unit unit, int column);
    // Drops the recordings, and the verdicts on them, whose path no data row names. The add row is
    // not counted, so a path that stands only there does not keep its recording.
    void RemoveUnusedRecordings();
    // Whether the loaded recording of `path` holds severe shocks, judged once per load; false
    // for a path without recording.
    bool IsSevere(const QString& path);
    void UpdateSevereState();
    void OnExposureFileLoaded(const QString& path, const FileAnalysisDataSPtr& data);
    // A read that was cancelled or failed: the cells that name its path are emptied.
    void LoadEnded(const QString& path);
    // A new line id of the Exposures or Patterns table: the counter's, which then moves on,
    // while it stays within the ids a file may hold; beyond, the smallest id no row of the
    // table has. So no id is handed out twice and a saved file always reads back.
    int TakeId(QTableWidget* table, int* counter) const;
    // The add row's "Add row" button when the table has only that row, else a data row's Delete.
    QPushButton* CreateActionButton(QTableWidget* table, void (WBISO26315_2018View::*add)());
    void CopyExposureAddRow(int row);
    void CopyPatternAddRow(int row);
    // A Years data row above the add row (or the add row, in an empty table), its cells at
    // their defaults; its index.
    int InsertYearRow();
    void CopyYearAddRow(int row);
    void ResetExposureAddRow();
    void ResetPatternAddRow();
    void ResetYearAddRow();
    void RemoveDataRows(QTableWidget* table);
    // The row holding the button that was pressed.
    int SenderRow(QTableWidget** table) const;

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
    // tables may go.
    bool ConfirmDiscard(bool mayStay);

    // ---- Run
    // Whether the model data the run reads is there; without it the notice in the view says
    // which file is missing and where to name another, else it is hidden.
    bool CheckModelData();
    // The three steps of a run go in this order: BuildPatterns finds its exposures in the map
    // LoadExposure fills, and BuildYears finds its patterns in the map BuildPatterns fills. Each
    // returns false when it leaves nothing to calculate with.
    bool LoadExposure(RunRecords& records);
    bool BuildPatterns(RunRecords& records);
    bool BuildYears(RunRecords& records);
    void StopRun();

    WBISO26315_2018View* q;
    QGridLayout* mainGrid = nullptr;
    ISO263152018PropertiesWidgets properties;
    QLabel* rFactor = nullptr;
    QLabel* segments[6] = {};
    QLabel* segmentHeaders[6] = {};
    QLabel* message = nullptr;
    QLabel* modelDataNotice = nullptr;
    // Besides the column titles these are the titles of the file selectors, their object names and
    // the headers written to the input file.
    QStringList exposureHeaders{QStringLiteral("Name"),        QStringLiteral("Posture"), QStringLiteral("Ground/Seat"),
                                QStringLiteral("Lumbar/Back"), QStringLiteral("Hands"),   QStringLiteral("Feet")};
    // The last two entries are the headers of a pair. AddComboSpinColumns repeats them for each
    // pair it adds, so they have to stay at the end; the same holds for yearHeaders.
    QStringList patternHeaders{QStringLiteral("Name"), QStringLiteral("Exposure"), QStringLiteral("Duration (s)")};
    QStringList yearHeaders{QStringLiteral("Year"), QStringLiteral("Weight"), QStringLiteral("Height"),
                            QStringLiteral("Pattern"), QStringLiteral("Number of days")};
    QTableWidget* exposures = nullptr;
    QTableWidget* patterns = nullptr;
    QTableWidget* years = nullptr;
    // The button of the Years add row, which sits inside a container widget in its cell. Apply
    // clicks it to move a line of the file up.
    QPushButton* yearsAddButton = nullptr;
    // The weights and heights of the Years table at full precision; its spin boxes only show
    // them.
    YearMeasuresModel measures;
    // The spin box whose typing is being stored: not set back while the user types.
    QDoubleSpinBox* typing = nullptr;
    QLabel* pathLabel = nullptr;
    // The next line id. It grows as ids are taken and is raised above the ids of an opened file;
    // removing a row or starting a new file does not lower it.
    int exposureCounter = 0;
    int patternCounter = 0;
    QTabWidget* resultTabs = nullptr;
    // The inputs of the last run.
    std::shared_ptr<RunRecords> lastRun;
    // While true, OnExposureChanged and OnPatternChanged return at once. A name editor that loses
    // the focus as its row goes can report a finished edit, and the lists would be refilled from a
    // table that is half changed.
    bool removing = false;
    // Keyed by path, so cells that name the same file share one recording.
    QMap<QString, RawDataSPtr> recordings;
    // Paths whose recording is being read: another cell naming one waits for that read.
    QSet<QString> loading;
    // Whether a loaded seat recording holds severe shocks, by path.
    QMap<QString, bool> severe;
    // Enabled once a recording has loaded and disabled when the last exposure row is removed.
    // Whether the tables suffice for a run is checked only when it is released.
    QPushButton* update = nullptr;
    // These three objects delete themselves after a run, so they are held by QPointer: null means
    // that no run is left to stop.
    QPointer<QThread> thread;
    QPointer<WBISO26315_2018> calculator;
    QPointer<QProgressDialog> progress;
    // The input as last opened, saved or started anew.
    ISO263152018InputFile::Content saved;
    // The recordings named by the file last opened whose first read has not ended: one
    // cancelled or failed leaves its cells as the file holds them, so that the exposure keeps
    // its path and its place in the patterns and a plain Save writes the file back unchanged.
    QSet<QString> pathsFromFile;
    // While a file is read into the tables: the paths of it whose read ended without a
    // recording, not asked for again by the next cell that names them.
    QSet<QString> declined;
    // Tells LoadEnded whether a read ended while the file was still being put into the tables,
    // when further cells may name the same path, or after that.
    bool reading = false;
    // The window whose closing is watched.
    QPointer<QWidget> watchedWindow;
};

// ---------------------------------------------------------------------------------------
// Construction

QTableWidget* WBISO26315_2018ViewImpl::CreateTable(const QStringList& headers)
{
    // The returned table has one column more than the headers given: the last one is for the row's
    // buttons. It has no parent until it is added to a tab.
    auto* table = new QTableWidget;
    table->setColumnCount(headers.size() + 1);
    table->setHorizontalHeaderLabels(headers + QStringList{QStringLiteral("Action")});
    table->setSelectionMode(QAbstractItemView::NoSelection);
    return table;
}

// Builds the tables in the order of their links, since a row of Patterns fills its lists from
// Exposures and a row of Years from Patterns. Each table gets its add row here and keeps it for
// life: other rows are inserted above it and removal spares it.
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
    d->exposures = d->CreateTable(d->exposureHeaders);
    // Room for a file name beside its "Browse" button.
    d->exposures->horizontalHeader()->setDefaultSectionSize(150);
    // The four file columns share the room the view has, so that the "Add row" button at the
    // right end stays in sight.
    for (int file = 0; file < EXPOSURE_FILES; ++file)
        d->exposures->horizontalHeader()->setSectionResizeMode(EXPOSURE_FIRST_FILE + file, QHeaderView::Stretch);
    d->exposures->horizontalHeader()->setSectionResizeMode(d->ActionColumn(d->exposures),
                                                            QHeaderView::ResizeToContents);
    tables->addTab(d->exposures, tr("Exposures"));
    OnCreateRowForExposure();
    d->patterns = d->CreateTable(d->patternHeaders);
    // The pair columns come and go: each as wide as what it shows.
    d->patterns->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tables->addTab(d->patterns, tr("Patterns"));
    OnCreateRowForPattern();
    // The measures model has to follow the table from its first row on. The handlers below are
    // therefore connected before OnCreateRowForYear, whose ShowMeasures call reads the model's row
    // for the new table row.
    d->years = d->CreateTable(d->yearHeaders);
    // The measures model has a row for every row of the table, rows coming and going with it.
    connect(d->years->model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { d->measures.insertRows(first, last - first + 1); });
    connect(d->years->model(), &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { d->measures.removeRows(first, last - first + 1); });
    d->measures.SetUnit(YearMeasuresModel::WEIGHT, d->properties.GetWeightUnit());
    d->measures.SetUnit(YearMeasuresModel::HEIGHT, d->properties.GetHeightUnit());
    // Changes in the model come back to the spin boxes this way, whether from a copied row, a file
    // or another unit.
    connect(&d->measures, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                d->ShowMeasures(topLeft.row(), bottomRight.row());
            });
    d->years->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tables->addTab(d->years, tr("Years"));
    OnCreateRowForYear();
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
    // Nothing can be calculated before a recording has been read; OnExposureFileLoaded enables the
    // button.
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
    setLayout(d->mainGrid);
    // Taken last, so that the rows just made and the settings just loaded count as the saved state
    // and a view nobody has touched closes without a question.
    d->MarkSaved();
}

// The base class deletes the child widgets only after this body, and their late signals would then
// reach a view whose own part is gone. So the run is stopped first, and then the window filter,
// the cells, the properties and the table model are cut off.
WBISO26315_2018View::~WBISO26315_2018View()
{
    d->StopRun();
    if (d->watchedWindow)
        d->watchedWindow->removeEventFilter(this);
    // The cells that finish an edit while the widgets go must not reach this part of the view.
    for (QTableWidget* table : {d->exposures, d->patterns, d->years})
        for (QObject* cell : table->findChildren<QObject*>())
            disconnect(cell, nullptr, this, nullptr);
    disconnect(&d->properties, nullptr, this, nullptr);
    disconnect(d->years->model(), nullptr, this, nullptr);
}

void WBISO26315_2018View::UpdateInterface() {}

// ---------------------------------------------------------------------------------------
// Rows

QPushButton* WBISO26315_2018ViewImpl::CreateActionButton(QTableWidget* table, void (WBISO26315_2018View::*add)())
{
    // The row has been inserted already, so a count of 1 means that it is the add row itself.
    // Calling this before insertRow would give the wrong button.
    if (table->rowCount() == 1) {
        QPushButton* button = IconButton(QStringLiteral(":/Actions/Add.png"), QObject::tr("Add row"));
        QObject::connect(button, &QPushButton::clicked, q, add);
        return button;
    }
    QPushButton* button = IconButton(QStringLiteral(":/Actions/Delete.png"), QObject::tr("Delete"));
    button->setProperty(TABLE_WIDGET, QVariant::fromValue<QObject*>(table));
    // The view is the context object of these connections. That makes sender() inside OnRemoveRow
    // return the button even though the call goes through a lambda.
    if (table == exposures)
        QObject::connect(button, &QPushButton::released, q, [this] {
            q->OnRemoveRow();
            CompactPairColumns(patterns);
            // The lists are refreshed here because OnRemoveRow suppresses that while the row goes.
            // A pattern that used the removed exposure falls back to None.
            q->OnExposureChanged();
        });
    else if (table == patterns)
        QObject::connect(button, &QPushButton::released, q, [this] {
            q->OnRemoveRow();
            CompactPairColumns(years);
            q->OnPatternChanged();
        });
    else
        QObject::connect(button, &QPushButton::released, q, &WBISO26315_2018View::OnRemoveRow);
    return button;
}

// Creates the add row in an empty table, otherwise a data row just above the add row. With three
// rows the new one gets index 2 and the add row moves to 3. The new data row then takes over what
// the add row holds, and the add row is emptied.
void WBISO26315_2018View::OnCreateRowForExposure()
{
    QTableWidget* table = d->exposures;
    const int row = std::max(table->rowCount() - 1, 0);
    table->insertRow(row);
    const bool addRowBorn = table->rowCount() == 1;
    for (int column = 0; column < table->columnCount(); ++column)
        table->setItem(row, column, new QTableWidgetItem);

    auto* name = new QLineEdit;
    // The add row being born takes a new id; a data row takes the add row's (see the copy).
    name->setProperty(LINE_ID, table->rowCount() == 1 ? d->TakeId(table, &d->exposureCounter) : -1);
    connect(name, &QLineEdit::editingFinished, this, &WBISO26315_2018View::OnExposureChanged);
    table->setCellWidget(row, EXPOSURE_NAME, name);
    auto* posture = new QComboBox;
    for (const Posture& entry : POSTURES)
        posture->addItem(tr(entry.text), QString::fromLatin1(entry.group));
    table->setCellWidget(row, EXPOSURE_POSTURE, posture);
    QList<QWidget*> editors{name, posture};
    for (int file = 0; file < EXPOSURE_FILES; ++file) {
        const int column = EXPOSURE_FIRST_FILE + file;
        auto* selector = new ExposureFileSelectorWidget(d->exposureHeaders[column], nullptr);
        selector->setObjectName(d->exposureHeaders[column]);
        selector->setProperty(COLUMN, column);
        // Connected before the cells are filled, so a path copied from the add row or read from a
        // file is handled like one the user chose.
        connect(selector, &ExposureFileSelectorWidget::FilePathChanged, this,
                &WBISO26315_2018View::OnExposureFilePathChanged);
        table->setCellWidget(row, column, selector);
        editors.append(selector);
    }
    table->setCellWidget(row, d->ActionColumn(table),
                         d->CreateActionButton(table, &WBISO26315_2018View::OnCreateRowForExposure));
    if (addRowBorn) {
        // The add row of the exposures shows only its button.
        for (QWidget* editor : editors)
            editor->setMaximumSize(1, 1);
    } else {
        // Copy, then reset, then refresh: the reset would wipe what the copy needs, and the
        // refresh offers the new exposure to the patterns once the add row no longer holds the
        // same values.
        d->CopyExposureAddRow(row);
        d->ResetExposureAddRow();
        OnExposureChanged();
    }
}

int WBISO26315_2018ViewImpl::TakeId(QTableWidget* table, int* counter) const
{
    if (*counter <= ISO263152018InputFile::MAXIMUM_LINE_ID)
        return (*counter)++;
    QSet<int> used;
    for (int row = 0; row < table->rowCount(); ++row)
        used.insert(LineId(table, row));
    // Ids 0, 1 and 3 in use give 2. The -1 of a row without a name cell does no harm, since the
    // search starts at 0.
    int id = 0;
    while (used.contains(id))
        ++id;
    return id;
}

void WBISO26315_2018ViewImpl::CopyExposureAddRow(int row)
{
    const int add = AddRow(exposures);
    NameEdit(exposures, row)->setText(NameEdit(exposures, add)->text());
    // The id moves with the line. Pattern lists offer a valid add row too, so a choice made there
    // goes on pointing at the same exposure after it has become a data row.
    NameEdit(exposures, row)->setProperty(LINE_ID, LineId(exposures, add));
    Combo(exposures, row, EXPOSURE_POSTURE)->setCurrentIndex(Combo(exposures, add, EXPOSURE_POSTURE)->currentIndex());
    for (int file = 0; file < EXPOSURE_FILES; ++file)
        Selector(row, file)->SetFilePath(Selector(add, file)->GetFilePath());
    // Last, when the new row already carries the old id, so that the search in TakeId sees it as
    // used. For example the add row has id 4 and the counter is 5: the new row gets 4, the add row
    // 5, and the counter moves to 6.
    NameEdit(exposures, add)->setProperty(LINE_ID, TakeId(exposures, &exposureCounter));
}

// Leaves the line id alone: the add row received a fresh one when its line was copied.
void WBISO26315_2018ViewImpl::ResetExposureAddRow()
{
    const int add = AddRow(exposures);
    NameEdit(exposures, add)->clear();
    Combo(exposures, add, EXPOSURE_POSTURE)->setCurrentIndex(0);
    for (int file = 0; file < EXPOSURE_FILES; ++file)
        Selector(add, file)->ClearFilePath();
}

// The table decides what the pair means: an exposure with seconds per day in Patterns, a pattern
// with days per year in Years. The list is filled before the combo is connected, so a new pair
// reports no change.
void WBISO26315_2018ViewImpl::CreatePair(QTableWidget* table, int row, int column)
{
    table->setItem(row, column, new QTableWidgetItem);
    table->setItem(row, column + 1, new QTableWidgetItem);
    auto* combo = new QComboBox;
    FillComboFromTable(combo, table == patterns ? exposures : patterns);
    auto* count = new QSpinBox;
    if (table == patterns) {
        QObject::connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), q,
                         &WBISO26315_2018View::OnExposureComboChanged);
        count->setRange(0, MAXIMUM_DURATION);
        // A duration that becomes 0, or stops being 0, can change whether the pattern is valid, so
        // the Years lists are refilled. The days of a year have no such link because no other
        // table lists years.
        QObject::connect(count, qOverload<int>(&QSpinBox::valueChanged), q, &WBISO26315_2018View::OnPatternChanged);
    } else {
        QObject::connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), q,
                         &WBISO26315_2018View::OnPatternComboChanged);
        count->setRange(0, MAXIMUM_DAYS);
    }
    table->setCellWidget(row, column, combo);
    table->setCellWidget(row, column + 1, count);
}

void WBISO26315_2018View::OnCreateRowForPattern()
{
    QTableWidget* table = d->patterns;
    const int row = std::max(table->rowCount() - 1, 0);
    table->insertRow(row);
    table->setItem(row, 0, new QTableWidgetItem);
    auto* name = new QLineEdit;
    name->setProperty(LINE_ID, table->rowCount() == 1 ? d->TakeId(table, &d->patternCounter) : -1);
    connect(name, &QLineEdit::editingFinished, this, &WBISO26315_2018View::OnPatternChanged);
    table->setCellWidget(row, 0, name);
    // A new row needs a combo and a count for every pair column the table has now, because the
    // copy from the add row below expects them in each one.
    for (int column = PATTERN_FIRST_PAIR; column < d->ActionColumn(table); column += 2)
        d->CreatePair(table, row, column);
    table->setItem(row, d->ActionColumn(table), new QTableWidgetItem);
    table->setCellWidget(row, d->ActionColumn(table),
                         d->CreateActionButton(table, &WBISO26315_2018View::OnCreateRowForPattern));
    if (table->rowCount() > 1) {
        d->CopyPatternAddRow(row);
        d->ResetPatternAddRow();
        OnPatternChanged();
    }
}

void WBISO26315_2018ViewImpl::CopyPatternAddRow(int row)
{
    const int add = AddRow(patterns);
    NameEdit(patterns, row)->setText(NameEdit(patterns, add)->text());
    NameEdit(patterns, row)->setProperty(LINE_ID, LineId(patterns, add));
    for (int column = PATTERN_FIRST_PAIR; column < ActionColumn(patterns); column += 2) {
        QComboBox* combo = Combo(patterns, row, column);
        // Choosing an entry normally compacts the pairs and may add columns, which would move the
        // columns this loop walks over. The index can be copied as it is, since both combos were
        // filled from the same table.
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(Combo(patterns, add, column)->currentIndex());
        Count(patterns, row, column + 1)->setValue(Count(patterns, add, column + 1)->value());
    }
    NameEdit(patterns, add)->setProperty(LINE_ID, TakeId(patterns, &patternCounter));
}

void WBISO26315_2018ViewImpl::ResetPatternAddRow()
{
    const int add = AddRow(patterns);
    NameEdit(patterns, add)->clear();
    for (int column = PATTERN_FIRST_PAIR; column < ActionColumn(patterns); column += 2) {
        QComboBox* combo = Combo(patterns, add, column);
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(0);
        Count(patterns, add, column + 1)->setValue(0);
    }
}

void WBISO26315_2018View::OnCreateRowForYear()
{
    const int row = d->InsertYearRow();
    if (d->years->rowCount() > 1) {
        d->CopyYearAddRow(row);
        d->ResetYearAddRow();
    }
}

// Unlike the other two tables, making the row and copying the add row into it are separate here:
// OnCopyYearRow needs new rows that do not take over what the add row holds.
int WBISO26315_2018ViewImpl::InsertYearRow()
{
    QTableWidget* table = years;
    const int row = std::max(table->rowCount() - 1, 0);
    table->insertRow(row);
    for (int column = 0; column < YEAR_FIRST_PAIR; ++column)
        table->setItem(row, column, new QTableWidgetItem);
    auto* year = new QSpinBox;
    // A year outside this range is clamped to its nearest end by the spin box, including one set
    // by a file or by duplicating a row.
    year->setRange(CurrentYear() - 100, CurrentYear() + 100);
    year->setValue(CurrentYear());
    table->setCellWidget(row, 0, year);
    const bool addRowBorn = table->rowCount() == 1;
    for (int column = YEAR_WEIGHT; column <= YEAR_HEIGHT; ++column) {
        auto* measure = new QDoubleSpinBox;
        measure->setRange(0, 999999);
        table->setCellWidget(row, column, measure);
        // The row is not captured, because rows above can go and shift it; OnMeasureTyped looks it
        // up from the spin box.
        QObject::connect(measure, qOverload<double>(&QDoubleSpinBox::valueChanged), q,
                         [this, measure, column] { OnMeasureTyped(measure, column); });
    }
    // The model received its row when insertRow ran, so the new spin boxes get their decimals and
    // values from there.
    ShowMeasures(row, row);
    for (int column = YEAR_FIRST_PAIR; column < ActionColumn(table); column += 2)
        CreatePair(table, row, column);

    table->setItem(row, ActionColumn(table), new QTableWidgetItem);
    auto* action = new QWidget;
    auto* actionLayout = new QHBoxLayout(action);
    actionLayout->setSpacing(0);
    actionLayout->setContentsMargins(0, 0, 0, 0);
    // The years keep their buttons in a container because a data row has two of them. RowOf
    // therefore also has to accept a button that is only a descendant of the cell's widget.
    if (addRowBorn) {
        yearsAddButton = CreateActionButton(table, &WBISO26315_2018View::OnCreateRowForYear);
        actionLayout->addWidget(yearsAddButton);
    } else {
        QPushButton* duplicate = IconButton(QStringLiteral(":/Actions/Duplicate.png"), QObject::tr("Duplicate row"));
        duplicate->setIconSize(QSize(16, 16));
        duplicate->setProperty(TABLE_WIDGET, QVariant::fromValue<QObject*>(table));
        QObject::connect(duplicate, &QPushButton::released, q, &WBISO26315_2018View::OnCopyYearRow);
        actionLayout->addWidget(duplicate);
        QPushButton* remove = CreateActionButton(table, &WBISO26315_2018View::OnCreateRowForYear);
        remove->setIconSize(QSize(16, 16));
        actionLayout->addWidget(remove);
    }
    table->setCellWidget(row, ActionColumn(table), action);
    return row;
}

void WBISO26315_2018ViewImpl::CopyYearAddRow(int row)
{
    const int add = AddRow(years);
    Count(years, row, 0)->setValue(Count(years, add, 0)->value());
    // Copied in the model and not from spin box to spin box, where a value would lose the digits
    // that the unit does not show.
    measures.CopyRow(add, row);
    for (int column = YEAR_FIRST_PAIR; column < ActionColumn(years); column += 2) {
        QComboBox* combo = Combo(years, row, column);
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(Combo(years, add, column)->currentIndex());
        Count(years, row, column + 1)->setValue(Count(years, add, column + 1)->value());
    }
}

void WBISO26315_2018ViewImpl::ResetYearAddRow()
{
    const int add = AddRow(years);
    // 0 is below the range: the year shows its minimum, the current year - 100.
    Count(years, add, 0)->setValue(0);
    for (const YearMeasuresModel::Column column : {YearMeasuresModel::WEIGHT, YearMeasuresModel::HEIGHT})
        measures.SetValue(add, column, 0.0, measures.Unit(column));
    for (int column = YEAR_FIRST_PAIR; column < ActionColumn(years); column += 2) {
        QComboBox* combo = Combo(years, add, column);
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(0);
        Count(years, add, column + 1)->setValue(0);
    }
}

// Searched at the time of the signal, as rows shift whenever one above is inserted or removed.
// Returns -1 for a widget that is not in the table, or no longer in it.
int WBISO26315_2018ViewImpl::RowOf(QTableWidget* table, const QObject* widget) const
{
    for (int row = 0; row < table->rowCount(); ++row)
        for (int column = 0; column < table->columnCount(); ++column) {
            const QWidget* cell = table->cellWidget(row, column);
            if (cell != nullptr && (cell == widget || cell->isAncestorOf(qobject_cast<const QWidget*>(widget))))
                return row;
        }
    return -1;
}

// Works only while a slot of the view runs for the button's signal, since it asks sender(). Called
// otherwise it sets the table to null and returns -1, which callers have to check.
int WBISO26315_2018ViewImpl::SenderRow(QTableWidget** table) const
{
    const QObject* button = q->sender();
    *table = button != nullptr ? qobject_cast<QTableWidget*>(button->property(TABLE_WIDGET).value<QObject*>())
                               : nullptr;
    return *table != nullptr ? RowOf(*table, button) : -1;
}

void WBISO26315_2018View::OnRemoveRow()
{
    QTableWidget* table = nullptr;
    // The row of the button that was pressed, wherever the mouse is by now.
    const int row = d->SenderRow(&table);
    if (table == nullptr)
        return;
    // Silences the view's own signals while the row goes; the signals of the cells are not
    // affected, for which the removing flag is there.
    const bool blocked = blockSignals(true);
    d->removing = true;
    // The last row is the add row and stays, and -1 for a button that was not found is refused as
    // well.
    if (row >= 0 && row < table->rowCount() - 1)
        table->removeRow(row);
    // Only the add row is left, so the results shown no longer belong to an exposure in the table
    // and there is nothing to run.
    if (table == d->exposures && table->rowCount() == 1) {
        d->ClearResults();
        d->update->setEnabled(false);
    }
    d->removing = false;
    blockSignals(blocked);
}

void WBISO26315_2018View::OnCopyYearRow()
{
    QTableWidget* table = nullptr;
    const int source = d->SenderRow(&table);
    if (table == nullptr || source < 0)
        return;

    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* line = new QWidget;
    auto* lineLayout = new QHBoxLayout(line);
    auto* count = new QSpinBox;
    // A new QSpinBox ends at 99, so one dialog adds 0 to 99 rows.
    count->setMinimum(0);
    lineLayout->addWidget(new QLabel(tr("How many lines to add?")));
    lineLayout->addWidget(count);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    DorvanAssert(static_cast<bool>(connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept)),
                 QStringLiteral("WBISO26315_2018View::OnCopyYearRow()"), QStringLiteral("Failed to connect signal accept"));
    DorvanAssert(static_cast<bool>(connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject)),
                 QStringLiteral("WBISO26315_2018View::OnCopyYearRow()"), QStringLiteral("Failed to connect signal reject"));
    layout->addWidget(line);
    layout->addWidget(buttons);
    // The count starts focused and selected: the number the user types replaces the 0.
    count->setFocus();
    count->selectAll();
    dialog.setModal(true);
    if (dialog.exec() != QDialog::Accepted)
        return;

    // New rows go in just above the add row and so below the source, whose index stays valid for
    // the whole loop.
    const int sourceYear = d->Count(table, source, 0)->value();
    // Straight into new rows: what waits in the add row stays there.
    for (int i = 0; i < count->value(); ++i) {
        const int row = d->InsertYearRow();
        // The copies count on from the source: the year 2020 with three lines gives 2021, 2022 and
        // 2023.
        d->Count(table, row, 0)->setValue(sourceYear + i + 1);
        d->measures.CopyRow(source, row);
        for (int column = YEAR_FIRST_PAIR; column < d->ActionColumn(table); column += 2) {
            QComboBox* combo = d->Combo(table, row, column);
            const QSignalBlocker blocker(combo);
            combo->setCurrentIndex(d->Combo(table, source, column)->currentIndex());
            d->Count(table, row, column + 1)->setValue(d->Count(table, source, column + 1)->value());
        }
    }
}

// ---------------------------------------------------------------------------------------
// Links between the tables

bool WBISO26315_2018ViewImpl::IsExposureValid(int row) const
{
    if (NameEdit(exposures, row) == nullptr || NameEdit(exposures, row)->text().isEmpty())
        return false;
    // One path of the four is enough to be listed. LoadExposure is stricter and keeps only
    // exposures with a seat recording, so a listed exposure need not take part in a run.
    for (int file = 0; file < EXPOSURE_FILES; ++file)
        if (Selector(row, file) != nullptr && !Selector(row, file)->GetFilePath().isEmpty())
            return true;
    return false;
}

bool WBISO26315_2018ViewImpl::IsPatternValid(int row) const
{
    if (NameEdit(patterns, row) == nullptr || NameEdit(patterns, row)->text().isEmpty())
        return false;
    for (int column = PATTERN_FIRST_PAIR; column < ActionColumn(patterns); column += 2) {
        QComboBox* combo = Combo(patterns, row, column);
        QSpinBox* duration = Count(patterns, row, column + 1);
        // An index above 0 leaves out None at 0 as well as a combo without a choice at -1. A pair
        // with a duration of 0 adds nothing to the day and does not make the pattern valid.
        if (combo != nullptr && duration != nullptr && combo->currentIndex() > 0 && duration->value() != 0)
            return true;
    }
    return false;
}

// Rebuilds a list and selects the entry with the same line id again. A renamed exposure therefore
// stays chosen under its new name. When the id is no longer offered, the combo is left on None,
// the first item added.
void WBISO26315_2018ViewImpl::FillComboFromTable(QComboBox* combo, QTableWidget* source) const
{
    // The combo reports no change here, even if its choice falls back to None. Whoever refills the
    // lists has to compact the pair columns afterwards.
    const QSignalBlocker blocker(combo);
    // A combo that has just been made has no current entry, and an invalid value keeps it from
    // matching a row by accident.
    const QVariant previous = combo->currentIndex() >= 0 ? combo->currentData() : QVariant();
    combo->clear();
    combo->addItem(QObject::tr("None"), -1);
    // Goes through all rows, the add row too: a named add row with a recording can be chosen in a
    // pattern before it is moved up.
    for (int row = 0; row < source->rowCount(); ++row) {
        const bool valid = source == exposures ? IsExposureValid(row) : IsPatternValid(row);
        if (!valid)
            continue;
        combo->addItem(NameEdit(source, row)->text(), LineId(source, row));
        if (previous.isValid() && previous.toInt() == LineId(source, row))
            combo->setCurrentIndex(combo->count() - 1);
    }
}

// Adds one pair in front of the action column, for all rows. Patterns goes from Name, Exposure,
// Duration, Action to Name, Exposure, Duration, Exposure, Duration, Action, and the new cells are
// made at columns 3 and 4.
void WBISO26315_2018ViewImpl::AddComboSpinColumns(QTableWidget* table, const QStringList& baseHeaders)
{
    QStringList headers;
    for (int column = 0; column < table->columnCount(); ++column)
        headers.append(table->horizontalHeaderItem(column)->text());
    const int action = ActionColumn(table);
    // Both go in at the same index, so the last header is inserted first and the one before it
    // then lands in front of it.
    headers.insert(action, baseHeaders[baseHeaders.size() - 1]);
    headers.insert(action, baseHeaders[baseHeaders.size() - 2]);
    // The labels were read above because the new columns have no header items until the labels are
    // set again.
    table->insertColumn(action);
    table->insertColumn(action);
    table->setHorizontalHeaderLabels(headers);
    for (int row = 0; row < table->rowCount(); ++row)
        CreatePair(table, row, action);
}

bool WBISO26315_2018ViewImpl::RowHasFreePair(QTableWidget* table, int row) const
{
    for (int column = FirstPair(table); column < ActionColumn(table); column += 2)
        if (QComboBox* combo = Combo(table, row, column); combo != nullptr && combo->currentIndex() == 0)
            return true;
    return false;
}

// Moves choices to the left within each row and then drops surplus empty pair columns. It is
// needed after a change that can free a pair: a new choice, a refilled list or a removed row. It
// emits no change of its own combos and counts.
void WBISO26315_2018ViewImpl::CompactPairColumns(QTableWidget* table)
{
    const int first = FirstPair(table);
    for (int row = 0; row < table->rowCount(); ++row) {
        QList<int> free;
        for (int column = first; column < ActionColumn(table); column += 2) {
            QComboBox* combo = Combo(table, row, column);
            if (combo == nullptr)
                continue;
            if (combo->currentIndex() == 0) {
                free.append(column);
                continue;
            }
            if (free.isEmpty())
                continue;
            // Into the nearest free pair on the left.
            const int target = free.takeLast();
            QComboBox* into = Combo(table, row, target);
            {
                const QSignalBlocker intoBlocker(into);
                const QSignalBlocker fromBlocker(combo);
                // Copying the index is right only while both combos list the same entries, which
                // is why the lists of a table are all refilled before it is compacted.
                into->setCurrentIndex(combo->currentIndex());
                combo->setCurrentIndex(0);
            }
            QSpinBox* count = Count(table, row, column + 1);
            QSpinBox* intoCount = Count(table, row, target + 1);
            // The count goes along with its choice. Unblocked, a duration changed here would
            // refill and compact the Years table in the middle of the move.
            const QSignalBlocker countBlocker(count);
            const QSignalBlocker intoCountBlocker(intoCount);
            intoCount->setValue(count->value());
            count->setValue(0);
            free.append(column);
            std::sort(free.begin(), free.end());
        }
    }
    // Keep one free pair column, the leftmost.
    QList<int> freeColumns;
    for (int column = first; column < ActionColumn(table); column += 2) {
        bool isFree = true;
        // A column counts as free only when the combo is on None in every row. One row that uses
        // it keeps it for the whole table.
        for (int row = 0; row < table->rowCount() && isFree; ++row)
            if (QComboBox* combo = Combo(table, row, column); combo != nullptr && combo->currentIndex() != 0)
                isFree = false;
        if (isFree)
            freeColumns.append(column);
    }
    // From right to left, and the count before its combo, so that the numbers still to be removed
    // stay correct. With free pairs at 3, 5 and 7 the columns 8, 7, 6 and 5 go, and the pair at 3
    // stays for the next choice.
    for (int i = freeColumns.size() - 1; i >= 1; --i) {
        table->removeColumn(freeColumns[i] + 1);
        table->removeColumn(freeColumns[i]);
    }
}

void WBISO26315_2018View::OnExposureComboChanged(int _currentIndex)
{
    // An index of -1 means that nothing is chosen, so there is no pair to place.
    if (_currentIndex == -1)
        return;
    const int row = d->RowOf(d->patterns, sender());
    // Asked after the choice was made: false means that it took the row's last None. No column is
    // then free in every row, so the compaction removes none and a new pair is added below.
    const bool hadFree = row >= 0 && d->RowHasFreePair(d->patterns, row);
    d->CompactPairColumns(d->patterns);
    if (row >= 0 && !hadFree)
        d->AddExposureColumnsToPatterns();
    // The new choice can make the pattern valid or invalid, which changes what the years may
    // choose from.
    OnPatternChanged();
}

void WBISO26315_2018View::OnPatternComboChanged(int _currentIndex)
{
    if (_currentIndex == -1)
        return;
    const int row = d->RowOf(d->years, sender());
    if (row < 0)
        return;
    QList<QComboBox*> combos;
    for (int column = YEAR_FIRST_PAIR; column < d->ActionColumn(d->years); column += 2)
        if (QComboBox* combo = d->Combo(d->years, row, column))
            combos.append(combo);
    QList<bool> blocked;
    // The earlier state of each combo is remembered and restored rather than simply set to
    // unblocked, so a block set by a caller stays in force.
    for (QComboBox* combo : combos)
        blocked.append(combo->blockSignals(true));
    const bool hadFree = d->RowHasFreePair(d->years, row);
    d->CompactPairColumns(d->years);
    if (!hadFree)
        d->AddPatternColumnsToYears();
    for (int i = 0; i < combos.size(); ++i)
        combos[i]->blockSignals(blocked[i]);
}

// Start of the update chain after a name, a recording or a row of the exposures has changed:
// severe state, pattern lists, compaction, then the years through OnPatternChanged. It also runs
// when a name editor is left without a change, so it has to be harmless to repeat.
void WBISO26315_2018View::OnExposureChanged()
{
    if (d->removing)
        return;
    d->UpdateSevereState();
    // Every list first, then one compaction: a choice moves between lists of the same entries.
    for (int row = 0; row < d->patterns->rowCount(); ++row)
        for (int column = PATTERN_FIRST_PAIR; column < d->ActionColumn(d->patterns); column += 2)
            if (QComboBox* combo = d->Combo(d->patterns, row, column))
                d->FillComboFromTable(combo, d->exposures);
    d->CompactPairColumns(d->patterns);
    // A pattern whose only exposure has just gone is no longer valid and has to leave the Years
    // lists as well.
    OnPatternChanged();
}

// Second half of the chain. It ends here, since no other table takes its entries from the years.
void WBISO26315_2018View::OnPatternChanged()
{
    if (d->removing)
        return;
    for (int row = 0; row < d->years->rowCount(); ++row)
        for (int column = YEAR_FIRST_PAIR; column < d->ActionColumn(d->years); column += 2)
            if (QComboBox* combo = d->Combo(d->years, row, column))
                d->FillComboFromTable(combo, d->patterns);
    d->CompactPairColumns(d->years);
}

void WBISO26315_2018ViewImpl::ConvertYearColumnUnit(UnitValue::Unit unit, int column)
{
    // Only what is shown changes: the values stay as they were typed.
    measures.SetUnit(MeasureColumn(column), unit);
}

void WBISO26315_2018ViewImpl::ShowMeasures(int first, int last)
{
    // The range reported by the model is cut to the rows the table has.
    for (int row = std::max(first, 0); row <= last && row < years->rowCount(); ++row)
        for (int column = YEAR_WEIGHT; column <= YEAR_HEIGHT; ++column) {
            QDoubleSpinBox* measure = Measure(row, column);
            // A row being inserted has no spin boxes yet. The one being typed in is left alone,
            // because setting its text would disturb the user's input.
            if (measure == nullptr || measure == typing)
                continue;
            const YearMeasuresModel::Column which = MeasureColumn(column);
            // Without the block the value, cut to the decimals shown, would come back through
            // OnMeasureTyped and replace the exact one in the model.
            const QSignalBlocker blocker(measure);
            // Decimals before the value: setValue rounds to the decimals in force, so 1.75 set
            // while there are still none would become 2.
            measure->setDecimals(YearMeasuresModel::Decimals(measures.Unit(which)));
            measure->setValue(measures.Shown(row, which));
        }
}

void WBISO26315_2018ViewImpl::OnMeasureTyped(QDoubleSpinBox* measure, int column)
{
    const int row = RowOf(years, measure);
    if (row < 0)
        return;
    // Storing the value makes the model report a change, which calls ShowMeasures before setData
    // returns. The mark has to be set for just that time.
    typing = measure;
    measures.setData(measures.index(row, MeasureColumn(column)), measure->value());
    typing = nullptr;
}

void WBISO26315_2018View::OnPropertyChanged()
{
    d->ConvertYearColumnUnit(d->properties.GetWeightUnit(), YEAR_WEIGHT);
    d->ConvertYearColumnUnit(d->properties.GetHeightUnit(), YEAR_HEIGHT);
}

// ---------------------------------------------------------------------------------------
// Recordings

void WBISO26315_2018ViewImpl::RemoveUnusedRecordings()
{
    QSet<QString> used;
    for (int row = 0; row < AddRow(exposures); ++row)
        for (int file = 0; file < EXPOSURE_FILES; ++file)
            if (!Selector(row, file)->GetFilePath().isEmpty())
                used.insert(Selector(row, file)->GetFilePath());
    // keys() returns a copy, so entries can be removed from the map inside the loop.
    for (const QString& path : recordings.keys())
        if (!used.contains(path)) {
            recordings.remove(path);
            severe.remove(path);
        }
}

bool WBISO26315_2018ViewImpl::IsSevere(const QString& path)
{
    // Returns the earlier verdict if there is one. A path that has no recording yet gives false
    // and is not stored, so it is judged when its recording arrives.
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
    // Stored after a failed check too, as not severe. The warning therefore appears once per load
    // and not with each later refresh of the tables.
    severe.insert(path, isSevere);
    return isSevere;
}

void WBISO26315_2018ViewImpl::UpdateSevereState()
{
    // Forced while the seat recording of any exposure holds severe shocks, not only the one
    // loaded last.
    bool forced = false;
    // IsSevere stands first in the expression so that it runs for each row even after one was
    // found severe. Each seat recording is judged, and a warning about one is not held back by
    // another.
    for (int row = 0; row < exposures->rowCount(); ++row)
        forced = IsSevere(Selector(row, 0)->GetFilePath()) || forced;
    properties.SetSevereConditionsForced(forced);
}

void WBISO26315_2018View::OnExposureFilePathChanged(QString _newPath, QString _oldPath)
{
    Q_UNUSED(_oldPath);
    // Guarded because the severe check below can open a message box, and the selector may be gone
    // by the time it is closed.
    QPointer<ExposureFileSelectorWidget> selector = qobject_cast<ExposureFileSelectorWidget*>(sender());
    // Done before the early returns: when a path is cleared or replaced, the old recording and its
    // severe verdict have to go even if nothing new is read.
    d->RemoveUnusedRecordings();
    d->UpdateSevereState();
    // Nothing to start when the recording is there, when a read of the path is under way, or when
    // its read already ended without a recording while the current file was being opened.
    if (_newPath.isEmpty() || d->recordings.contains(_newPath) || d->loading.contains(_newPath) ||
        d->declined.contains(_newPath) || selector.isNull())
        return;
    if (!OpenBiometricAnd3rdPartyFile::CanOpen(_newPath)) {
        QMessageBox::critical(nullptr, tr("Invalid File"),
                              tr("The file you chose for the exposure is invalid. Please choose another file."));
        // Clearing the path would otherwise report another change and enter this slot again.
        const QSignalBlocker blocker(selector.data());
        selector->ClearFilePath();
        return;
    }
    auto* opener = new OpenBiometricAnd3rdPartyFile;
    const QString path = _newPath;
    // Marked before the read starts, so that a second cell naming the path meanwhile does not
    // start another one.
    d->loading.insert(path);
    connect(opener, &OpenBiometricAnd3rdPartyFile::FileLoaded, this,
            [this, path](FileAnalysisDataSPtr data) { d->OnExposureFileLoaded(path, data); });
    connect(opener, &OpenBiometricAnd3rdPartyFile::Done, this, [this, path] { d->loading.remove(path); });
    connect(opener, &OpenBiometricAnd3rdPartyFile::Done, opener, &QObject::deleteLater);
    // A load that ends otherwise leaves no opener behind either, and no cell that waited for it
    // keeps its path.
    for (auto signal : {&OpenBiometricAnd3rdPartyFile::Cancelled, &OpenBiometricAnd3rdPartyFile::Error}) {
        connect(opener, signal, this, [this, path] { d->LoadEnded(path); });
        connect(opener, signal, opener, &QObject::deleteLater);
    }
    opener->AsynchronousOpenFile(selector->GetFilePath());
}

void WBISO26315_2018ViewImpl::LoadEnded(const QString& path)
{
    loading.remove(path);
    // The path has a recording from another read, so the cells naming it are right as they are.
    if (recordings.contains(path))
        return;
    // A path from the opened file keeps its cells. During the opening it goes to declined, so the
    // next cell naming it does not ask again. Afterwards it only loses its special status, so a
    // later read that fails empties the cells like a path the user chose.
    if (pathsFromFile.contains(path)) {
        if (reading)
            declined.insert(path);
        else
            pathsFromFile.remove(path);
        return;
    }
    bool cleared = false;
    for (int row = 0; row < exposures->rowCount(); ++row)
        for (int file = 0; file < EXPOSURE_FILES; ++file)
            if (Selector(row, file)->GetFilePath() == path) {
                Selector(row, file)->ClearFilePath();
                cleared = true;
            }
    // An exposure left without recordings leaves the pattern lists.
    if (cleared)
        q->OnExposureChanged();
}

void WBISO26315_2018ViewImpl::OnExposureFileLoaded(const QString& path, const FileAnalysisDataSPtr& data)
{
    // Without data nothing is stored and the path stays marked as loading until the opener's end
    // signal removes it.
    if (!data)
        return;
    loading.remove(path);
    pathsFromFile.remove(path);
    recordings.insert(path, boost::make_shared<RawData>(data->GetAcquisitionData()));
    // A later load of the same file replaces the recording: judged again.
    severe.remove(path);
    // The verdict on the new recording is needed at once, as it can force the severe conditions
    // on; the refresh of the lists comes after it.
    UpdateSevereState();
    q->OnExposureChanged();
    update->setEnabled(true);
}

// ---------------------------------------------------------------------------------------
// Getters

QVector<WBISO26315_2018View::ExposureRow> WBISO26315_2018View::GetExposures() const
{
    // Data rows only, in table order, unlike Content(), which also takes the add row. The posture
    // is the text shown here, not its group.
    QVector<ExposureRow> rows;
    for (int row = 0; row < d->AddRow(d->exposures); ++row) {
        ExposureRow entry;
        entry.name = d->NameEdit(d->exposures, row)->text();
        entry.posture = d->Combo(d->exposures, row, EXPOSURE_POSTURE)->currentText();
        entry.seatPath = d->Selector(row, 0)->GetFilePath();
        entry.lumbarPath = d->Selector(row, 1)->GetFilePath();
        entry.handsPath = d->Selector(row, 2)->GetFilePath();
        entry.feetPath = d->Selector(row, 3)->GetFilePath();
        rows.append(entry);
    }
    return rows;
}

QVector<WBISO26315_2018View::PatternRow> WBISO26315_2018View::GetPatterns() const
{
    QVector<PatternRow> rows;
    for (int row = 0; row < d->AddRow(d->patterns); ++row) {
        PatternRow entry;
        entry.name = d->NameEdit(d->patterns, row)->text();
        // Pairs on None are left out, so the list can be shorter than the number of pair columns.
        for (int column = PATTERN_FIRST_PAIR; column < d->ActionColumn(d->patterns); column += 2)
            if (QComboBox* combo = d->Combo(d->patterns, row, column); combo != nullptr && combo->currentIndex() != 0)
                entry.exposures.append(qMakePair(combo->currentText(), d->Count(d->patterns, row, column + 1)->value()));
        rows.append(entry);
    }
    return rows;
}

QVector<WBISO26315_2018View::YearRow> WBISO26315_2018View::GetYears() const
{
    QVector<YearRow> rows;
    for (int row = 0; row < d->AddRow(d->years); ++row) {
        YearRow entry;
        entry.year = QString::number(d->Count(d->years, row, 0)->value());
        // As the table shows them, in the units chosen there, and not at the precision the model
        // keeps.
        entry.height = d->measures.Shown(row, YearMeasuresModel::HEIGHT);
        entry.weight = d->measures.Shown(row, YearMeasuresModel::WEIGHT);
        for (int column = YEAR_FIRST_PAIR; column < d->ActionColumn(d->years); column += 2)
            if (QComboBox* combo = d->Combo(d->years, row, column); combo != nullptr && combo->currentIndex() != 0)
                entry.patterns.append(qMakePair(combo->currentText(), d->Count(d->years, row, column + 1)->value()));
        rows.append(entry);
    }
    return rows;
}

QStringList WBISO26315_2018View::GetTableHeaders(QTableWidget* table) const
{
    QStringList headers;
    // A table with nothing but its add row has no headers to report.
    if (table == nullptr || table->rowCount() <= 1)
        return headers;
    // Leaves out the action column and the last pair, which is the free one. Patterns with two
    // pairs has six columns and returns Name, Exposure and Duration (s).
    for (int column = 0; column < table->columnCount() - 3; ++column)
        headers.append(table->horizontalHeaderItem(column)->text());
    return headers;
}

QStringList WBISO26315_2018View::GetPatternHeaders() const { return GetTableHeaders(d->patterns); }

QStringList WBISO26315_2018View::GetYearHeaders() const { return GetTableHeaders(d->years); }

QString WBISO26315_2018View::GetFilePath() const { return d->pathLabel->text(); }

QString WBISO26315_2018View::GetHeightUnit() const { return d->properties.GetHeightUnitName(); }

QString WBISO26315_2018View::GetWeightUnit() const { return d->properties.GetWeightUnitName(); }

int WBISO26315_2018View::GetYearOfBirth() const { return d->properties.GetYearOfBirth(); }

QString WBISO26315_2018View::GetRFactorText() const { return d->rFactor->text(); }

// Finds a plot by the exposure's name and the name of the site. If several tabs have the same name
// the last one wins; null when there is no such plot.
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

// Null before the first run and again once the thread of a run has deleted itself, as for the two
// getters below.
QThread* WBISO26315_2018View::GetCalculationThread() const { return d->thread; }

WBISO26315_2018* WBISO26315_2018View::GetCalculator() const { return d->calculator; }

QProgressDialog* WBISO26315_2018View::GetProgressDialog() const { return d->progress; }

// ---------------------------------------------------------------------------------------
// Input file

void WBISO26315_2018ViewImpl::RemoveDataRows(QTableWidget* table)
{
    // The rows move up as the first one goes, so removing row 0 until one is left spares the add
    // row at the end.
    while (table->rowCount() > 1)
        table->removeRow(0);
}

void WBISO26315_2018View::OnNewFile()
{
    if (!d->ConfirmDiscard(true))
        return;
    d->Reset();
    // After the reset, so that the empty tables are the state later changes are compared with.
    d->MarkSaved();
}

// Brings the view to its starting state without asking about unsaved changes; callers do that
// first. The line id of an add row and the counters are kept.
void WBISO26315_2018ViewImpl::Reset()
{
    pathLabel->clear();
    pathsFromFile.clear();
    properties.LoadSettings();
    // Keeps the removals from refilling the lists row by row. The tables are emptied from the
    // years back to the exposures, so a table goes before the one its lists are taken from.
    removing = true;
    RemoveDataRows(years);
    RemoveDataRows(patterns);
    RemoveDataRows(exposures);
    removing = false;
    ResetYearAddRow();
    ResetPatternAddRow();
    ResetExposureAddRow();
    ClearResults();
}

// A snapshot of the tables that serves two purposes: it is what Write puts into the file and what
// IsModified compares with the last saved state.
ISO263152018InputFile::Content WBISO26315_2018ViewImpl::Content() const
{
    ISO263152018InputFile::Content content;
    content.yearOfBirth = properties.GetYearOfBirth();
    content.heightUnit = properties.GetHeightUnit();
    content.weightUnit = properties.GetWeightUnit();
    content.exposureHeaders = exposureHeaders;
    for (int column = 0; column < ActionColumn(patterns); ++column)
        content.patternHeaders.append(patterns->horizontalHeaderItem(column)->text());
    for (int column = 0; column < ActionColumn(years); ++column)
        content.yearHeaders.append(years->horizontalHeaderItem(column)->text());
    // Every row, the add rows too: a file read back shows the same add rows.
    for (int row = 0; row < exposures->rowCount(); ++row) {
        ISO263152018InputFile::Exposure exposure;
        exposure.name = NameEdit(exposures, row)->text();
        exposure.id = LineId(exposures, row);
        exposure.postureGroup = Combo(exposures, row, EXPOSURE_POSTURE)->currentData().toString();
        for (int file = 0; file < EXPOSURE_FILES; ++file)
            exposure.paths[file] = Selector(row, file)->GetFilePath();
        content.exposures.append(exposure);
    }
    const auto pairs = [this](QTableWidget* table, int row) {
        QVector<QPair<int, int>> list;
        for (int column = FirstPair(table); column < ActionColumn(table); column += 2) {
            QComboBox* combo = Combo(table, row, column);
            // Each pair is stored, the free ones too: None has the item data -1, and so does a
            // combo without a choice. Position and count of a pair are thus kept when the file is
            // read back.
            const int id = combo != nullptr && combo->currentIndex() >= 0 ? combo->currentData().toInt() : -1;
            list.append(qMakePair(id, Count(table, row, column + 1)->value()));
        }
        return list;
    };
    for (int row = 0; row < patterns->rowCount(); ++row) {
        ISO263152018InputFile::Pattern pattern;
        pattern.name = NameEdit(patterns, row)->text();
        pattern.id = LineId(patterns, row);
        pattern.pairs = pairs(patterns, row);
        content.patterns.append(pattern);
    }
    for (int row = 0; row < years->rowCount(); ++row) {
        ISO263152018InputFile::Year year;
        year.year = Count(years, row, 0)->value();
        // The exact value in the unit chosen, not the rounded one from the spin box, so repeated
        // saving and opening does not wear the digits down.
        year.weight = measures.Value(row, YearMeasuresModel::WEIGHT, properties.GetWeightUnit());
        year.height = measures.Value(row, YearMeasuresModel::HEIGHT, properties.GetHeightUnit());
        year.pairs = pairs(years, row);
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
    // An empty path means that the user gave up. The directory is then not remembered and nothing
    // is written.
    if (path->isEmpty())
        return false;
    QSettings().setValue(WBISO26315_2018View::FILE_PATH_KEY, QFileInfo(*path).absolutePath());
    return true;
}

bool WBISO26315_2018ViewImpl::Write(const QString& path)
{
    QString error;
    // Taken once and used both for the file and for the saved state, so the two cannot differ.
    const ISO263152018InputFile::Content content = Content();
    if (!ISO263152018InputFile::Write(path, content, &error)) {
        ReportSaveFailure(q, QObject::tr("Save Failed"), path, error);
        return false;
    }
    QSettings().setValue(WBISO26315_2018View::FILE_PATH_KEY, QFileInfo(path).absolutePath());
    pathLabel->setText(path);
    // Only after a successful write: when it fails, the tables go on counting as changed and the
    // user is asked again before they are dropped.
    saved = content;
    return true;
}

bool WBISO26315_2018ViewImpl::ConfirmDiscard(bool mayStay)
{
    if (!q->IsModified())
        return true;
    QMessageBox box(QMessageBox::Warning, QObject::tr("Unsaved Tables"),
                    QObject::tr("The exposures, patterns and years have changes that are not saved.\n"
                                "Do you want to save them?"),
                    QMessageBox::Save | QMessageBox::Discard | (mayStay ? QMessageBox::Cancel : QMessageBox::NoButton),
                    q);
    box.setDefaultButton(QMessageBox::Save);
    const int answer = box.exec();
    if (answer == QMessageBox::Save) {
        QString path = pathLabel->text();
        // Asks for a path only when the tables have none yet, and writes only when there is one.
        const bool written = (!path.isEmpty() || AskSavePath(&path)) && Write(path);
        // If the view cannot stay, the answer is true even after a failed save, because the
        // closing goes on regardless.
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
    // Comparing the sizes first also lets the loops below use one index for both sides.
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
    // The measures are compared exactly. They come from the model in the same unit on both sides,
    // so a value nobody touched compares equal.
    for (int i = 0; i < now.years.size(); ++i)
        if (now.years[i].year != was.years[i].year || now.years[i].weight != was.years[i].weight ||
            now.years[i].height != was.years[i].height || now.years[i].pairs != was.years[i].pairs)
            return true;
    return false;
}

// Asks without a Cancel button, since this close is not refused here. When the window's closing
// was already answered with Save or Discard, the tables count as saved and no second question
// appears.
void WBISO26315_2018View::closeEvent(QCloseEvent* event)
{
    d->ConfirmDiscard(false);
    BaseView::closeEvent(event);
}

void WBISO26315_2018View::showEvent(QShowEvent* event)
{
    BaseView::showEvent(event);
    // The view can be moved into another window between two shows. The filter then has to leave
    // the old window and watch the new one, and must not be installed twice on the same one.
    if (window() == d->watchedWindow)
        return;
    if (d->watchedWindow)
        d->watchedWindow->removeEventFilter(this);
    d->watchedWindow = window();
    d->watchedWindow->installEventFilter(this);
}

bool WBISO26315_2018View::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees all events of the window, so the question comes last in the condition and is
    // asked only for its close event.
    if (event->type() == QEvent::Close && watched == d->watchedWindow && !d->ConfirmDiscard(true)) {
        // Both are needed: the ignored event keeps the window open, and returning true keeps the
        // window's own handler from seeing the event.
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
    // The result can be dropped, as Write itself reports a failure to the user and leaves the
    // saved state untouched.
    d->Write(path);
}

void WBISO26315_2018View::OnOpenFile()
{
    // Asked before the file dialog, so that the changes are saved or given up before another file
    // is chosen.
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

// Checks the file and reads it completely into a separate structure before the first cell is
// touched. Unsaved changes are not asked about here; OnOpenFile has done so.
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

// Fills the tables the way a user would: a line goes into the add row and is then moved up. The
// last line of each table stays in the add row, because a file holds the add rows too. Exposures
// come before patterns and patterns before years, since a pair can choose only what is already
// listed.
void WBISO26315_2018ViewImpl::Apply(const ISO263152018InputFile::Content& content, const QString& path)
{
    // Also without data rows: what the add rows hold (a recording chosen, a pair) is not the
    // file's, and a path the file leaves empty would keep it.
    Reset();
    reading = true;
    // All paths are collected before the first cell is set: setting a path can start a read, and
    // LoadEnded has to recognise the path as the file's.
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
    int largestExposure = -1;
    for (int i = 0; i < content.exposures.size(); ++i) {
        const ISO263152018InputFile::Exposure& exposure = content.exposures[i];
        const int add = AddRow(exposures);
        NameEdit(exposures, add)->setText(exposure.name);
        // Replaces the id the add row was given, so that the pairs of the file, which refer to
        // these ids, find their exposure.
        NameEdit(exposures, add)->setProperty(LINE_ID, exposure.id);
        QComboBox* posture = Combo(exposures, add, EXPOSURE_POSTURE);
        posture->setCurrentIndex(posture->findData(exposure.postureGroup));
        for (int file = 0; file < EXPOSURE_FILES; ++file)
            if (!Selector(add, file)->SetFilePath(exposure.paths[file]) && !exposure.paths[file].isEmpty())
                missing.append(exposure.paths[file]);
        // A file with the ids 0, 1 and 7 leaves the counter at 8 or above, so an id handed out
        // later cannot repeat one of the file's.
        largestExposure = std::max(largestExposure, exposure.id);
        // Pressing "Add row" moves the line into a new row above the add row, which receives
        // the counter as its id.
        exposureCounter = std::max(exposureCounter, largestExposure + 1);
        if (i + 1 < content.exposures.size())
            q->OnCreateRowForExposure();
    }
    exposureCounter = std::max(exposureCounter, largestExposure + 1);

    const auto fillPairs = [this](QTableWidget* table, int firstColumn, const QVector<QPair<int, int>>& pairs) {
        for (int k = 0; k < pairs.size(); ++k) {
            // The third pair of a pattern has k = 2 and its combo at 1 + 2 * 2 = 5.
            const int column = firstColumn + 2 * k;
            const int add = AddRow(table);
            QComboBox* combo = Combo(table, add, column);
            // No such column exists, so the remaining pairs of the line are left out.
            if (combo == nullptr)
                break;
            // The count goes in before the choice. Choosing can compact the row and move the pair
            // to the left with its count; a count set afterwards would end up in the wrong pair.
            Count(table, add, column + 1)->setValue(pairs[k].second);
            // Choosing an entry adds a pair of columns when the row has no free pair left.
            combo->setCurrentIndex(combo->findData(pairs[k].first));
        }
    };
    int largestPattern = -1;
    for (int i = 0; i < content.patterns.size(); ++i) {
        const ISO263152018InputFile::Pattern& pattern = content.patterns[i];
        const int add = AddRow(patterns);
        NameEdit(patterns, add)->setText(pattern.name);
        NameEdit(patterns, add)->setProperty(LINE_ID, pattern.id);
        fillPairs(patterns, PATTERN_FIRST_PAIR, pattern.pairs);
        largestPattern = std::max(largestPattern, pattern.id);
        // Raised before the line is moved up, because the add row takes its new id from the
        // counter at that moment.
        patternCounter = std::max(patternCounter, largestPattern + 1);
        if (i + 1 < content.patterns.size())
            q->OnCreateRowForPattern();
    }
    patternCounter = std::max(patternCounter, largestPattern + 1);
    // The last pattern stands in the add row and has not been through OnCreateRowForPattern. The
    // Years lists need it before the years below choose from them.
    q->OnPatternChanged();

    for (int i = 0; i < content.years.size(); ++i) {
        const ISO263152018InputFile::Year& year = content.years[i];
        const int add = AddRow(years);
        Count(years, add, 0)->setValue(year.year);
        // In the file's units, which the properties show now.
        measures.SetValue(add, YearMeasuresModel::WEIGHT, year.weight, properties.GetWeightUnit());
        measures.SetValue(add, YearMeasuresModel::HEIGHT, year.height, properties.GetHeightUnit());
        fillPairs(years, YEAR_FIRST_PAIR, year.pairs);
        if (i + 1 < content.years.size())
            yearsAddButton->click();
    }
    pathLabel->setText(path);
    // After all three tables are filled, as the state to compare with is what the view now shows.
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
        // removeTab only takes the page out of the tab widget and does not delete it.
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

// The results per spine level are hidden for a run under severe conditions and shown otherwise.
// The labels keep their text either way.
void WBISO26315_2018ViewImpl::ShowSegments(bool shown)
{
    for (int level = 0; level < 6; ++level) {
        segments[level]->setVisible(shown);
        segmentHeaders[level]->setVisible(shown);
    }
}

// One tab per site that has a series, each with up to three curves. The first vector of a site's
// series is the time base and the following ones are its axes. Returns null when no site has data;
// otherwise the caller owns the tab widget.
QTabWidget* WBISO26315_2018View::CreateExposurePlots(const ExposureData& exposure)
{
    QTabWidget* sites = nullptr;
    for (auto site = exposure.bandLimitedSeries.cbegin(); site != exposure.bandLimitedSeries.cend(); ++site) {
        const QVector<QVector<double>>& series = site.value();
        if (series.isEmpty() || series.first().isEmpty())
            continue;
        auto* plot = new QwtPlot;
        plot->setCanvasBackground(QBrush(Qt::white));
        const QVector<double>& abscissa = series.first();
        const Qt::GlobalColor colours[] = {Qt::red, Qt::green, Qt::blue};
        // The calculation's time base starts at 0 in even steps: a curve over it draws one
        // column per pixel, so a plot of a whole shift redraws as fast as one of a minute.
        const double step = abscissa.size() >= 2 ? abscissa[1] - abscissa[0] : 0.0;
        // The sampled form can express only a start at 0 and a fixed step, so another time base is
        // drawn from its value pairs. The step is taken from the first two points.
        const bool sampled = step > 0.0 && abscissa[0] == 0.0;
        QVector<QwtPlotCurve*> curves;
        // X, Y and Z: at most three curves.
        for (int i = 1; i < series.size() && i <= 3; ++i) {
            QwtPlotCurve* curve = nullptr;
            if (sampled) {
                auto* sampledCurve = new SampledCurve;
                // The axis is cut to the length of the time base, and the rate is the inverse of
                // the step: 0.01 s gives 100 samples per second.
                sampledCurve->SetSeries(new SampledSeries(series[i].mid(0, abscissa.size()), 1.0 / step));
                curve = sampledCurve;
            } else {
                curve = new QwtPlotCurve(QString());
                curve->setData(new PairedSeries(abscissa, series[i]));
            }
            curve->setPen(QPen(colours[i - 1]));
            // An attached curve belongs to the plot and is deleted with it, so deleting the tab
            // page frees the curves too.
            curve->attach(plot);
            curves.append(curve);
        }
        // Without tracking the canvas reports mouse moves only while a button is held, and the
        // read-out would not follow the pointer.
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
        // Created with the first plot, so that an exposure without series gives no empty tab.
        if (sites == nullptr)
            sites = new QTabWidget;
        sites->addTab(plot, SITES.value(site.key()));
    }
    return sites;
}

// Runs in the view's thread while lastRun still holds the records, from which the plots are drawn.
// The signal at the end makes the worker thread quit, after the results have been taken over.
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
    // Before the message box, which waits for the user: the worker thread can end and the progress
    // dialog can go in the meantime.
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
    // Includes the add row, so a line typed there, or the last line of a file, takes part in the
    // run. An empty one has no seat recording and is skipped below.
    for (int row = 0; row < exposures->rowCount(); ++row) {
        ExposureData exposure;
        exposure.name = NameEdit(exposures, row)->text();
        exposure.postureGroup = Combo(exposures, row, EXPOSURE_POSTURE)->currentData().toString();
        // Both arrays are indexed by the file column, so one loop fills the path and the recording
        // of each site.
        QString* paths[] = {&exposure.seatPath, &exposure.lumbarPath, &exposure.handsPath, &exposure.feetPath};
        RawDataSPtr* loaded[] = {&exposure.seat, &exposure.lumbar, &exposure.hands, &exposure.feet};
        // The columns are seat, back, hands, feet.
        for (int file = 0; file < EXPOSURE_FILES; ++file) {
            *paths[file] = Selector(row, file)->GetFilePath();
            if (paths[file]->isEmpty())
                continue;
            // A path whose recording is not loaded, for instance because its read is still going
            // on or has failed, stops the whole run. Leaving the site out would calculate with
            // less than the table shows.
            if (!recordings.contains(*paths[file])) {
                const QString text = QObject::tr(kinds[file]).arg(exposure.name);
                DorvanAssert(false, QStringLiteral("WBISO26315_2018View::LoadExposure"), text);
                QMessageBox::critical(nullptr, QObject::tr("Error loading files."), text);
                records.exposures.clear();
                return false;
            }
            *loaded[file] = recordings.value(*paths[file]);
        }
        // Only exposures with a seat recording count. The others are passed over without a
        // message, and pairs that name them are dropped in BuildPatterns.
        if (exposure.seatPath.isEmpty() || !exposure.seat)
            continue;
        const tremdex::AcquisitionDataSPtr seat = exposure.seat->GetAcquisitionData();
        const double rate = seat->GetSamplingFrequency();
        // Seconds of the seat recording: 6000 samples at 100 per second give 60. A rate of 0 gives
        // a duration of 0 instead of a division by zero.
        exposure.duration = rate > 0 ? seat->GetDataSize() / rate : 0.0;
        records.exposureStore.push_back(exposure);
        // The address is that of the stored copy; the local record ends with this pass of the
        // loop.
        records.exposures.insert(exposure.name, &records.exposureStore.back());
    }
    return !records.exposures.isEmpty();
}

bool WBISO26315_2018ViewImpl::BuildPatterns(RunRecords& records)
{
    for (int row = 0; row < patterns->rowCount(); ++row) {
        PatternData pattern;
        pattern.name = NameEdit(patterns, row)->text();
        for (int column = PATTERN_FIRST_PAIR; column < ActionColumn(patterns); column += 2) {
            QComboBox* combo = Combo(patterns, row, column);
            const int duration = Count(patterns, row, column + 1)->value();
            // Matched by the name shown.
            if (combo != nullptr && records.exposures.contains(combo->currentText()) && duration != 0)
                pattern.entries.append(qMakePair(records.exposures.value(combo->currentText()), double(duration)));
        }
        // A pattern without a usable exposure is skipped silently, the empty add row among them.
        if (pattern.entries.isEmpty())
            continue;
        records.patternStore.push_back(pattern);
        records.patterns.insert(pattern.name, &records.patternStore.back());
    }
    return !records.patterns.isEmpty();
}

// Collects the years that can be calculated. A year with a problem is left out and reported with
// the others in one message, and the run goes on with the rest. False only when none is left.
bool WBISO26315_2018ViewImpl::BuildYears(RunRecords& records)
{
    QString report;
    for (int row = 0; row < years->rowCount(); ++row) {
        YearData year;
        year.year = Count(years, row, 0)->value();
        QString problems;
        // Judged by what the table shows, so a value displayed as 0 is refused. The calculation
        // gets the exact value, in metres and kilograms whatever unit is chosen.
        const double height = measures.Shown(row, YearMeasuresModel::HEIGHT);
        const double weight = measures.Shown(row, YearMeasuresModel::WEIGHT);
        if (height == 0)
            problems += QObject::tr("    - Height (%1) is not valid for year %2.\n").arg(height).arg(year.year);
        if (weight == 0)
            problems += QObject::tr("    - Weight (%1) is not valid for year %2.\n").arg(weight).arg(year.year);
        year.SetHeightAndWeight(measures.Value(row, YearMeasuresModel::HEIGHT, UnitValue::METER),
                                measures.Value(row, YearMeasuresModel::WEIGHT, UnitValue::KILOGRAM));
        for (int column = YEAR_FIRST_PAIR; column < ActionColumn(years); column += 2) {
            QComboBox* combo = Combo(years, row, column);
            const int days = Count(years, row, column + 1)->value();
            if (combo != nullptr && records.patterns.contains(combo->currentText()) && days != 0)
                year.AddPattern(records.patterns.value(combo->currentText()), days);
        }
        if (year.entries.isEmpty())
            problems += QObject::tr("    - There is no valid pattern for year %1.\n").arg(year.year);
        // Problems of the add row are not reported while there are data rows, since it is normally
        // just empty. When it is the only row its problems are reported, as the user may have
        // typed the year there.
        if (problems.isEmpty()) {
            records.yearStore.push_back(year);
            records.years.append(&records.yearStore.back());
        } else if (!(row == AddRow(years) && years->rowCount() > 1)) {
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

// Checks everything in the view's thread, then starts the calculation in its own. Each check that
// fails shows a message and returns before a thread, calculator or progress dialog exists, so
// nothing has to be undone.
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
    // Keeps the records for the plots after the run. The worker thread holds its own share, so
    // replacing this pointer does not take them away from a calculation in progress.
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

    auto* progress = new QProgressDialog(tr("Calculation progress"), tr("Cancel"), 0, 100, this);
    progress->setModal(true);
    progress->show();
    // Made without a parent, because an object that has one cannot be moved to another thread.
    auto* calculator = new WBISO26315_2018(tremdex::AcquisitionDataSPtr());
    auto* thread = new QThread;
    calculator->moveToThread(thread);
    d->progress = progress;
    d->calculator = calculator;
    d->thread = thread;

    // Direct calls into the calculator are in order here, as its thread has not started. Settings
    // and inputs all have to be in before the start.
    calculator->SetYearOfBirth(d->properties.GetYearOfBirth());
    calculator->SetTaperingInSecondsBeginning(d->properties.GetTaperingInSecondsBeginning());
    calculator->SetTaperingInSecondsEnd(d->properties.GetTaperingInSecondsEnd());
    calculator->SetIsMaleOrFemale(d->properties.IsMale());
    calculator->SetAdditionalMassOverPelvis(d->properties.GetAdditionalMassOverPelvis());
    calculator->SetPercentOfMassToUse(d->properties.GetPercentOfMassToUse());
    calculator->SetUseSevereConditions(d->properties.GetUseSevereConditions());
    calculator->SetInputs(records->exposures, records->patterns, records->years);

    const QString where = QStringLiteral("WBISO26315_2018View::OnUpdateRelease");
    const auto check = [&where](const QMetaObject::Connection& connection, const char* text) {
        DorvanAssert(static_cast<bool>(connection), where, QString::fromLatin1(text));
    };
    // The calculator lives in the worker thread, and its deferred deletion is carried out there as
    // the thread finishes.
    check(connect(thread, &QThread::finished, calculator, &QObject::deleteLater),
          "Could not connect the worker thread finished to calculator deleteLater");
    check(connect(thread, &QThread::finished, thread, &QObject::deleteLater),
          "Could not connect the worker thread finished to workerThread deleteLater");
    check(connect(thread, &QThread::finished, progress, &QObject::deleteLater),
          "Could not connect the worker thread finished to progressDialog deleteLater");
    // The records of this run go once its calculator is gone (the thread object holds them until
    // it is deleted, after `finished`).
    check(connect(thread, &QThread::finished, thread, [records] {}),
          "Could not connect the worker thread finished to the release of the run's records");
    // Called in the worker thread because the calculator was moved there; its signals to the view
    // are queued back into the view's thread.
    check(connect(thread, &QThread::started, calculator, &WBISO26315_2018::CalculateLumbarSpine),
          "Could not connect the worker thread started to calculator CalculateLumbarSpine");
    check(connect(calculator, &WBISO26315_2018::Done, this, &WBISO26315_2018View::OnCalculationDone),
          "Could not connect calculator Done to this OnCalculationDone");
    check(connect(calculator, &WBISO26315_2018::Cancelled, this, &WBISO26315_2018View::OnCalculationCancelled),
          "Could not connect calculator Cancelled to this OnCalculationCancelled");
    check(connect(calculator, &WBISO26315_2018::Error, this, &WBISO26315_2018View::OnCalculationError),
          "Could not connect calculator Error to this OnCalculationError");
    // All three endings (done, cancelled, failed) go through this one signal. Without it the
    // thread would stay in its event loop and neither it nor the progress dialog would be deleted.
    check(connect(this, &WBISO26315_2018View::CalculationTerminated, thread, &QThread::quit, Qt::DirectConnection),
          "Could not connect this CalculationTerminated to workerthread quit");
    check(connect(calculator, &WBISO26315_2018::Progress, ModalProgressBar(progress), &QProgressBar::setValue),
          "Could not connect calculator Progress to progressDialog setValue");
    // The dialog can still report a cancel after the calculator has been deleted; the guarded
    // pointer is null by then and nothing happens.
    QPointer<WBISO26315_2018> guarded = calculator;
    check(connect(progress, &QProgressDialog::canceled, this,
                  [guarded] {
                      // A direct call: the run never returns to its event loop before it ends.
                      if (guarded)
                          guarded->CancelCalculation();
                  }),
          "Could not connect progressDialog canceled to calculator CancelCalculation");
    thread->start(QThread::InheritPriority);
}

// Ends a run and waits for it, for use when the view goes. Without a run, or when the thread has
// already deleted itself, it does nothing.
void WBISO26315_2018ViewImpl::StopRun()
{
    if (!thread)
        return;
    // Asked to stop first, as the wait below would otherwise last until the calculation is
    // complete.
    if (calculator)
        calculator->CancelCalculation();
    // Has to be called here: the signal that usually ends the thread is emitted from a slot of the
    // view, and that slot cannot run while this thread is waiting.
    thread->quit();
    thread->wait();
    // Its deferred deletion would need an event loop that may not run again.
    delete thread.data();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
