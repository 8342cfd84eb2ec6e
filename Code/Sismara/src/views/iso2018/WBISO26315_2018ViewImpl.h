// What the parts of the ISO 2631-5:2018 view share: its private state, and the number of
// recording columns an exposure row has.
#pragma once

#include <Sismara/views/WBISO26315_2018View.h>

#include "jobs/Iso2018Job.h"
#include "jobs/PoolJob.h"
#include "views/iso2018/ISO2018TableModels.h"
#include "views/progress/ModalProgressBar.h"
#include "views/tables/NumberCellDelegate.h"

#include <Sismara/spectra/FileAnalysisData.h>
#include <Sismara/recording/RawData.h>
#include <Sismara/views/ISO263152018InputFile.h>
#include <Sismara/views/ISO263152018PropertiesWidgets.h>
#include <Utils/DorvanAssert.h>
#include <Utils/UnitValue.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QSet>

#include <functional>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::DorvanAssert;
using kel::utils::UnitValue;

namespace iso2018viewdetail {

constexpr int EXPOSURE_FILES = ExposuresTableModel::FILES;

// Whether two inputs differ in anything a file holds.
bool Differ(const ISO263152018InputFile::Content& now, const ISO263152018InputFile::Content& was);

} // namespace iso2018viewdetail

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
    // The recording of a cell chosen: false, the cell unchanged, when the name is no regular
    // file (said in a box).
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
    // Save (to the view's file, or to one asked for when it has none) and Save As (`askPath`):
    // refused while a value typed is (Refuses), before any name is asked for. False when
    // nothing was written.
    bool Save(bool askPath);
    // Writes the input to path; the path label takes path only when the file was written, so
    // it always names a file the input was read from or saved to. False when it was not.
    bool Write(const QString& path);
    // Every data row removed, the add rows and the subject's year of birth and units as in a
    // new view, no results, and no current cell or selection left in a table.
    void Reset();
    // What the tables hold now is what the file holds (or what New starts with).
    void MarkSaved() { saved = Content(); }
    // Asks, when the tables are not saved, whether to save them first: Save (the save that
    // fails or is cancelled keeps them), Discard or, when `mayStay`, Cancel. True when the
    // tables may go. When the program is stopped with nobody to answer, unsaved tables are
    // kept in a recovery file instead (KeepUnattended), before the question or once it was
    // withdrawn, and may go. Discarded, they are taken for saved and a text a field refuses
    // gives way to the field's value, unless the view `goesLater`: then they are only let go
    // (WasLetGo), and stay as they are until the view goes.
    bool ConfirmDiscard(bool mayStay, bool goesLater = false);
    // The input as it is now was let go by the user (Discard, as the view was to make room for
    // another analysis), nothing changed or typed since: the close that follows asks nothing.
    bool WasLetGo() const;
    // A text refused by a field gives way to the value the field holds.
    void DropRefusedTexts();
    // While a stop signal closes the view's window: the cell edit the close has just seen
    // refused, then every field that refuses its text, each a question of the stop. False when
    // the user cancelled the close.
    bool AskAboutRefusedEdit();
    bool AskAboutRefusedFields();
    // What a box says of `text` refused in the cell at `index` of a table of `cells`.
    QString Refusal(const QModelIndex& index, const QString& text, const NumberCellDelegate* cells) const;
    // The table that shows `index`.
    QTableView* TableOf(const QModelIndex& index) const;
    bool AskToSave(bool mayStay, bool goesLater);
    // The question about unsaved input: what is unsaved, named, and whether to save.
    QString UnsavedQuestion() const;
    void KeepUnattended();
    // What the user would lose if the view went now: changes not saved, or a value typed that
    // a field or cell refuses (it is in no file).
    bool HoldsUnsaved() const;
    // Writes the input to a recovery file beside the view's file (for tables never saved, where
    // tables were saved last; else in the home folder): its path, or empty when none could be
    // written (each place tried is said in the log). Kept, the input is not offered again.
    QString KeepInRecoveryFile();

    // ---- Typed values refused
    // Whether a value typed that the view cannot use stops what would run or write with the
    // value from before in its place (Update, Save, Save As, the save its questions offer): a
    // field that refuses its text, said in a box under `title`, naming the field and why, with
    // `consequence` after it, and the user taken back to the field; or a cell edit refused on
    // the way (the click that pressed the button ended it), whose own box, which follows, names
    // the cell.
    bool Refuses(const QString& title, const QString& consequence);

    // ---- Run
    // Whether the model data the run reads is there; without it the notice in the view says
    // which file is missing and where to name another, else it is hidden.
    bool CheckModelData();
    bool LoadExposure(RunRecords& records);
    bool BuildPatterns(RunRecords& records);
    bool BuildYears(RunRecords& records);
    // Runs the calculation of `inputs` off the window's thread under a modal progress dialog.
    void StartRun(const Iso2018JobInputs& inputs);
    // The run's end, on the window's thread: the dialog goes and the end is shown.
    void OnRunEnded(const JobEnd& end);

    WBISO26315_2018View* q;
    // The view's layout: the inputs beside the results, each a column.
    QHBoxLayout* mainLayout = nullptr;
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
    // The tabs of the three tables.
    QTabWidget* tables = nullptr;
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
    ProgressBarFace runFace;
    // The input as last opened, saved or started anew.
    ISO263152018InputFile::Content saved;
    // The input the user let go, and what a field refused then, when asked before the view makes
    // room for another analysis; none once asked again.
    bool letGo = false;
    ISO263152018InputFile::Content letGoContent;
    QString letGoRefused;
    // The recordings named by the file last opened whose first read has not ended: one
    // cancelled or failed leaves its cells as the file holds them, so that the exposure keeps
    // its path and its place in the patterns and a plain Save writes the file back unchanged.
    QSet<QString> pathsFromFile;
    // Cell edits refused whose box has not been shown yet.
    int refusalsToShow = 0;
    // The last cell edit refused, and the cells' delegate that refused it.
    QPersistentModelIndex refusedCell;
    QString refusedText;
    QPointer<NumberCellDelegate> refusedBy;
    // Boxes of refused edits that are not to come up: the close asked about the edit instead, or
    // nobody is there to see one.
    int boxesAnswered = 0;
    // The refused cell edit that an unattended stop leaves unanswered, and what the cell keeps.
    QString unanswered;
    QString unansweredKept;
    // While a file is read into the tables: the paths of it whose read ended without a
    // recording, not asked for again by the next cell that names them.
    QSet<QString> declined;
    bool reading = false;
    // The window whose closing is watched.
    QPointer<QWidget> watchedWindow;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
