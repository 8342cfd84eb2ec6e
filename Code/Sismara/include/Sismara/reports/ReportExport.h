#pragma once

#include <Sismara/SismaraExport.h>
#include <Sismara/reports/ExportAlgorithmHandler.h>
#include <Utils/ComputationProgress.h>

#include <QObject>
#include <QString>

#include <memory>

class QPrinter;

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::ComputationProgress;
class ReportExportImpl;

// One export of a report to a file. On the window's thread, between its events: the views the
// report reads compute what changed (each off the window's thread, as when it is shown), then
// the writer takes its snapshot: its values at once, then the pictures of its plots one per
// turn of the window's event loop. A report never stands on the results of settings other than
// those on show: when a view cannot give them (its computation failed, or it is still not
// computed), the export fails before the snapshot, naming the analysis and why. Then one job
// on the views' pool (PoolJob) makes the text, prints the PDF and writes the file from the
// snapshot alone (Write). Nothing waits for the job: the caller shows Percent, may Cancel, and
// hears Finished.
//
// One progress tells how far the export is, from its first step to its file: the steps on the
// window's thread report on it, and the job goes on with it. Percent and PercentChanged read it,
// and Cancel cancels it.
//
// A Cancel stops the export before the file is replaced, which leaves an existing file as it was
// and ends the export as cancelled; once the file is replaced (the job's point of no return) a
// Cancel is refused and the export ends as written. Never both.
class SISMARA_EXPORT ReportExport : public QObject
{
    Q_OBJECT

public:
    typedef ExportAlgorithmHandler::Outcome Outcome;

    // `handler` is read until the snapshot is taken (SnapshotTaken), on the window's thread.
    // `progress` is the export's, new and running: its maker may have given it an ask hook
    // (ComputationProgress::AskHook), which the steps before the job call on the window's
    // thread, and the job on its own thread (tests count the asks, cancel at one, or hold the
    // job at one).
    ReportExport(ExportAlgorithmHandler* handler, const QString& path, const QString& separator,
                 const ComputationProgress& progress, QObject* parent = nullptr);
    // A job still running is cancelled (PoolJob's teardown): unless it had replaced the file
    // already, it writes nothing and leaves no file behind when it ends.
    ~ReportExport() override;

    // Starts the export; Finished follows, never from within Start. Once only.
    void Start();
    // Stops the export wherever it is before its file is replaced: it ends Cancelled, writing
    // nothing, and an existing file of its path stays as it was. A view that computes for it
    // stops too. Refused once the file is replaced: the export ends Written.
    void Cancel();

    // How far the export has come, 0 to 100: the views' computations take the first tenth when
    // there are any, the pictures a tenth of what is left up to the text; a PDF's HTML is made
    // up to the half, the other formats' text up to 95.
    int Percent() const;
    bool IsFinished() const;
    // Once finished; Failed with the reason in GetError, for another extension, a view without
    // the results of its current settings ("<analysis>: <why>"), a report that holds nothing (its
    // sections unticked), a file that cannot be written, a printer failure or a writer that
    // throws.
    Outcome GetOutcome() const;
    QString GetError() const;

    // The job: writes the report of `snapshot` to `path`, its format chosen by the extension
    // (".pdf", ".html", ".csv", ".txt", in any letter case): the PDF printed on `printer` (set up
    // on the window's thread and used here only) from the HTML, the HTML itself, or the text.
    // Text files are UTF-8. A report that holds nothing is not written: it fails. Every format
    // goes through a temporary file, so an existing file
    // survives a failed or cancelled write and nothing is left behind. Reports `from` to 100
    // percent on `progress` (the text made up to `printed`) and ends Cancelled, writing
    // nothing, once `progress` is cancelled before the file is replaced. The report, made, goes
    // into the temporary file about a megabyte at a time, each piece reported as it is written;
    // the replacement is taken as the point of no return of `progress`
    // (ComputationProgress::Commit). Any thread; reads nothing but its arguments.
    static Outcome Write(const ReportSnapshot& snapshot, const QString& path, QPrinter* printer,
                         const ComputationProgress& progress, int from, int printed, QString* error);

signals:
    // The snapshot's values are taken; its pictures follow, one per turn of the window's event
    // loop, until SnapshotTaken. Nothing may change the views meanwhile: the caller puts up
    // its application-modal dialog. Not for a report without pictures (text).
    void TakingPictures();
    // The writer and its views are read no more: from here the export works on its snapshot.
    void SnapshotTaken();
    // How far the export has come (Percent), as it moves.
    void PercentChanged(int percent);
    void Finished();

private:
    void NextView();
    void Snapshot();
    void NextPicture();
    void RunJob();
    // The steps before the job have come to `percent` of the export.
    void Advance(int percent);
    void Finish(Outcome outcome, const QString& error = QString());
    void FinishLater(Outcome outcome, const QString& error);

    std::unique_ptr<ReportExportImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
