#include <Sismara/reports/ReportExport.h>

#include <Sismara/reports/ReportPdfPrinter.h>
#include <Sismara/views/BaseView.h>

#include "ReportTarget.h"
#include "UnnamedTemporaryFile.h"
#include "jobs/PoolJob.h"

#include <Utils/DorvanException.h>
#include <Utils/FailureCause.h>

#include <QDir>
#include <QFileInfo>
#include <QMarginsF>
#include <QPageSize>
#include <QPointer>
#include <QPrinter>
#include <QSaveFile>

#include <algorithm>
#include <exception>
#include <functional>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

typedef ExportAlgorithmHandler::Outcome Outcome;

Outcome Fail(QString* error, const QString& reason)
{
    if (error != nullptr)
        *error = reason;
    return Outcome::Failed;
}

// Writes all of `size` bytes to a file opened unbuffered. The system cuts a write short at the
// disk's end or the file-size limit without an error, which only the next write gets: the rest
// is written until one fails, so that the file's error names the cause ("No space left on
// device", "File too large") instead of being unknown.
bool WriteAll(QFileDevice& file, const char* data, qint64 size)
{
    qint64 written = 0;
    while (written < size) {
        const qint64 part = file.write(data + written, size - written);
        if (part <= 0)
            return false;
        written += part;
    }
    return true;
}

// Why the file at `path` cannot grow (the disk full, the file-size limit), found by writing a
// few megabytes at its end; empty when they are taken. For a file that a library wrote and
// that came out cut short, without telling why.
QString WhyCannotGrow(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::Append | QIODevice::Unbuffered))
        return file.errorString();
    const QByteArray block(1 << 16, '\0');
    for (int i = 0; i < 64; ++i)
        if (!WriteAll(file, block.constData(), block.size()))
            return file.errorString();
    return QString();
}

// Writes through a file beside `path` that replaces it only when `write` wrote all and the export
// was not cancelled, keeping the permissions of the file it replaces. Replacing the file is the
// export's point of no return, taken against a Cancel (ComputationProgress::Commit): a Cancel
// before it leaves the file as it was and ends the export as cancelled, one after it is refused
// and the export ends as written. `write` may give the reason of its failure; without one the
// file's own error is reported. The file is unbuffered: `write` hands it large blocks, and every
// failure is seen where it happens, with its cause.
Outcome Commit(const QString& path, const ComputationProgress& progress,
               const std::function<Outcome(QSaveFile&, QString*)>& write, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Fail(error, file.errorString());
    QString reason;
    const Outcome written = write(file, &reason);
    if (written != Outcome::Written) {
        // The file's error before cancelWriting puts its own in its place.
        if (written == Outcome::Failed && reason.isEmpty())
            reason = file.errorString();
        file.cancelWriting();
        return written == Outcome::Cancelled ? Outcome::Cancelled : Fail(error, reason);
    }
    if (!progress.Commit()) {
        file.cancelWriting();
        return Outcome::Cancelled;
    }
    if (!file.commit())
        return Fail(error, file.errorString());
    return Outcome::Written;
}

// What is copied into the file between two asks whether to go on: a shift's report is tens of
// megabytes, which take a while to convert and to write.
const int PIECE = 1 << 20;

// UTF-8 whatever the locale: a report written on one desktop must read the same on another.
// Converted and written a piece at a time, each cut before a character's second half.
Outcome WriteUtf8(const QString& path, const QString& text, const ComputationProgress& progress, QString* error)
{
    return Commit(
        path, progress,
        [&](QSaveFile& file, QString*) {
            // Before the report, made, is copied into the file beside its path: a cancel throws
            // ComputationStopped, and the file beside is let go. Each piece copied is reported
            // (which asks).
            progress.Ask();
            for (int at = 0; at < text.size();) {
                int length = std::min(PIECE, text.size() - at);
                if (at + length < text.size() && text.at(at + length - 1).isHighSurrogate())
                    --length;
                const QByteArray bytes = text.midRef(at, length).toUtf8();
                if (!WriteAll(file, bytes.constData(), bytes.size()))
                    return Outcome::Failed;
                at += length;
                progress.Report(double(at) / text.size());
            }
            return Outcome::Written;
        },
        error);
}

// QPrinter writes to a file name: the PDF is printed into a temporary file, then copied into
// the report's own file. The target's folder is opened first, so that a path that cannot be
// written fails before the printing.
Outcome PrintPdf(const QString& path, const QString& html, QPrinter& printer, const ComputationProgress& progress,
                 QString* error)
{
    return Commit(
        path, progress,
        [&](QSaveFile& file, QString* reason) {
            // Without a name in the temporary folder: whatever ends the program, a report
            // cut short in the printing is never left behind there.
            UnnamedTemporaryFile pdf(QDir::tempPath());
            if (!pdf.IsOpen()) {
                *reason = pdf.ErrorString();
                return Outcome::Failed;
            }
            printer.setOutputFileName(pdf.Path());
            // A printing stopped by a Cancel is cancelled. The printer does not report a write
            // that failed (the disk full): a file cut short lacks the end-of-file mark that
            // closes every PDF. Its cause is found by writing on at its end.
            const auto unprinted = [&pdf, &progress, reason] {
                progress.Ask();
                const QString cause = WhyCannotGrow(pdf.Path());
                *reason = cause.isEmpty() ? QStringLiteral("The PDF file could not be printed.")
                                          : QStringLiteral("The PDF file could not be printed: %1.").arg(cause);
                return Outcome::Failed;
            };
            QFile& printed = pdf.File();
            // The copy of the printed file the last twentieth.
            if (!ReportPdfPrinter(&printer).Print(html, progress.Stage(0.0, 0.95)) ||
                printer.printerState() == QPrinter::Error)
                return unprinted();
            printed.seek(qMax<qint64>(0, printed.size() - 32));
            if (!printed.read(32).contains("%%EOF") || !printed.seek(0))
                return unprinted();
            progress.Ask();
            QByteArray block;
            const ComputationProgress copied = progress.Stage(0.95, 1.0);
            while (!(block = printed.read(PIECE)).isEmpty()) {
                if (!WriteAll(file, block.constData(), block.size()))
                    return Outcome::Failed;
                copied.Report(double(printed.pos()) / std::max<qint64>(1, printed.size()));
            }
            return printed.atEnd() ? Outcome::Written : Outcome::Failed;
        },
        error);
}

QString NothingToWrite() { return QStringLiteral("The sections ticked hold nothing to write."); }

// A view is asked to compute again at most this often when its inputs change while it computes.
const int ATTEMPTS = 3;

// What the writer threw, as the export's failure says it: our own texts as they were worded
// where they were thrown (a refusal names its analysis), anything else after the part that
// failed, "Writing the report", in the user's words (utils::FailureCause).
QString WriterFailure(const std::exception& thrown)
{
    if (dynamic_cast<const kel::utils::DorvanExceptionText*>(&thrown) != nullptr)
        return kel::utils::FailureCause(thrown);
    return QStringLiteral("Writing the report: %1").arg(kel::utils::FailureCause(thrown));
}

} // namespace

class ReportExportImpl : public ProgressFace
{
public:
    ReportExport* q = nullptr;

    ExportAlgorithmHandler* handler = nullptr;
    QString path;
    QString separator;
    bool pdf = false, html = false, csv = false, txt = false;
    // Shares of the bar: the views up to `written`, the text up to `printed`.
    int written = 0;
    int printed = 95;

    QList<QPointer<BaseView>> views;
    int view = 0;
    int attempts = 0;
    QPointer<BaseView> computing;
    QMetaObject::Connection ended;

    // The snapshot while its pictures are taken, and the printer it was taken for.
    ReportSnapshotSPtr snapshot;
    SnapshotPictures pictures;
    std::shared_ptr<QPrinter> printer;
    // The share of the bar the pictures take, from `written`; the job starts at its end.
    int pictured = 0;

    // The export's one progress: the steps on the window's thread report on it, the job goes on
    // with it (PoolJob), and a Cancel cancels it.
    ComputationProgress progress;
    // The job that writes the file from the snapshot.
    PoolJob job;
    bool started = false;
    bool finished = false;
    Outcome outcome = Outcome::Cancelled;
    QString error;

    // Where the export's progress has come, whoever moved it: the steps before the job (Advance)
    // or the job (PoolJob, every few tens of milliseconds). In whole percents as Percent counts
    // them, the same number either way.
    void ShowFraction(double) override { emit q->PercentChanged(progress.Percent()); }
};

ReportExport::ReportExport(ExportAlgorithmHandler* handler, const QString& path, const QString& separator,
                           const ComputationProgress& progress, QObject* parent)
    : QObject(parent)
    , d(new ReportExportImpl)
{
    d->q = this;
    d->progress = progress;
    d->handler = handler;
    d->path = path;
    d->separator = separator;
    const ReportFormat format = ReportFormatOf(path);
    d->pdf = format == ReportFormat::PDF;
    d->html = format == ReportFormat::HTML;
    d->csv = format == ReportFormat::CSV;
    d->txt = format == ReportFormat::TXT;
    d->printed = d->pdf ? 50 : 95;
}

ReportExport::~ReportExport()
{
    // A job still running is cancelled by its teardown.
    QObject::disconnect(d->ended);
}

void ReportExport::Start()
{
    if (d->started)
        return;
    d->started = true;
    if (!d->pdf && !d->html && !d->csv && !d->txt) {
        FinishLater(Outcome::Failed, ReportFormatsText());
        return;
    }
    if (QFileInfo(d->path).isDir()) {
        FinishLater(Outcome::Failed, QStringLiteral("The path names a folder."));
        return;
    }
    if (d->handler == nullptr) {
        FinishLater(Outcome::Failed, QStringLiteral("There is no report to write."));
        return;
    }
    d->written = d->handler->HasViewsToUpdate() ? 10 : 0;
    // Only the views the ticked sections read: what the report does not write of is neither
    // computed for it nor waited on.
    for (BaseView* view : d->handler->GetViewsToRead())
        d->views << QPointer<BaseView>(view);
    // Later, between the window's events: the caller shows its dialog first.
    QMetaObject::invokeMethod(this, &ReportExport::NextView, Qt::QueuedConnection);
}

void ReportExport::NextView()
{
    QObject::disconnect(d->ended);
    d->computing = nullptr;
    if (d->finished)
        return;
    for (;;) {
        // Cancelled before this view, or at the step's ask after the one before.
        if (d->progress.IsCancelled()) {
            Finish(Outcome::Cancelled);
            return;
        }
        if (d->view >= d->views.size())
            break;
        BaseView* view = d->views[d->view];
        // A view whose computation of these settings failed computes them afresh once: the
        // cause may be gone (memory freed since), and the report reads what it gives now.
        const bool again = view != nullptr && d->attempts == 0 && view->HasFailed();
        if (view == nullptr || (view->IsCurrent() && !again) || d->attempts >= ATTEMPTS) {
            ++d->view;
            d->attempts = 0;
            Advance(d->written * d->view / std::max(1, int(d->views.size())));
            continue;
        }
        ++d->attempts;
        view->ComputeAgain();
        if (view->IsComputing()) {
            // Its end brings the next step; the window's thread goes on meanwhile.
            d->computing = view;
            d->ended = connect(view, &BaseView::ComputationEnded, this, &ReportExport::NextView, Qt::QueuedConnection);
            return;
        }
    }
    // The snapshot reads what the views show: never the results of settings other than those on
    // show, which a view keeps after a computation that failed, or when it is still not
    // computed after its attempts. Said as the views' strips say it, a field named with its
    // view, with the ticked sections that wait on it.
    QList<const BaseView*> open;
    for (const QPointer<BaseView>& view : qAsConst(d->views))
        if (view)
            open << view.data();
    const QString why = d->handler->WhySectionsWait([&open](const BaseView* view) {
        return open.contains(view) ? view->WhyResultsNotCurrentNamed() : QString();
    });
    if (!why.isEmpty()) {
        Finish(Outcome::Failed, why);
        return;
    }
    Snapshot();
}

void ReportExport::Snapshot()
{
    if (d->pdf || d->html) {
        d->printer = std::make_shared<QPrinter>(QPrinter::PrinterResolution);
        d->printer->setOutputFormat(d->pdf ? QPrinter::PdfFormat : QPrinter::NativeFormat);
        d->printer->setPageSize(QPageSize(QPageSize::A4));
        d->printer->setOutputFileName(d->path);
        // In the printer's own page-layout unit.
        d->printer->setPageMargins(QMarginsF(6, 6, 6, 6));
    }
    try {
        d->snapshot = d->handler->TakeSnapshot(d->printer.get(), d->csv ? d->separator : QStringLiteral("\t"), d->pictures);
    } catch (const std::exception& e) {
        Finish(Outcome::Failed, WriterFailure(e));
        return;
    }
    if (!d->snapshot) {
        Finish(Outcome::Failed, QStringLiteral("There is no report to write."));
        return;
    }
    Advance(d->written);
    // A tenth of what is left before the text is made, when there are pictures to take.
    d->pictured = d->pictures.Count() > 0 ? d->written + (d->printed - d->written) / 10 : d->written;
    if (d->pictures.Count() > 0) {
        emit TakingPictures();
        if (d->finished)
            return;
        QMetaObject::invokeMethod(this, &ReportExport::NextPicture, Qt::QueuedConnection);
        return;
    }
    RunJob();
}

void ReportExport::NextPicture()
{
    if (d->finished)
        return;
    if (d->progress.IsCancelled()) {
        Finish(Outcome::Cancelled);
        return;
    }
    // The pictures read the views: one that is gone (closed with its analysis) fails the
    // export, rather than leave its plots out.
    for (const QPointer<BaseView>& view : qAsConst(d->views))
        if (view == nullptr) {
            Finish(Outcome::Failed, QStringLiteral("The analysis was closed before its report was written."));
            return;
        }
    try {
        if (d->pictures.TakeNext()) {
            const int count = d->pictures.Count();
            Advance(d->written + (d->pictured - d->written) * d->pictures.Taken() / count);
            // The next at the window's next turn: its events are handled in between.
            QMetaObject::invokeMethod(this, &ReportExport::NextPicture, Qt::QueuedConnection);
            return;
        }
    } catch (const std::exception& e) {
        Finish(Outcome::Failed, WriterFailure(e));
        return;
    }
    RunJob();
}

void ReportExport::RunJob()
{
    const ReportSnapshotSPtr snapshot = d->snapshot;
    d->snapshot.reset();
    d->pictures = SnapshotPictures();
    emit SnapshotTaken();
    if (d->finished)
        return;
    if (d->progress.IsCancelled()) {
        Finish(Outcome::Cancelled);
        return;
    }

    const QString path = d->path;
    const int from = d->pictured;
    const int printed = d->printed;
    // The printer only for a PDF: the HTML's was used for its page width.
    std::shared_ptr<QPrinter> printer;
    if (d->pdf)
        printer = d->printer;
    d->printer.reset();
    d->job.Start(
        [snapshot, printer, path, from, printed](const ComputationProgress& progress) {
            QString error;
            Outcome outcome = Outcome::Failed;
            try {
                outcome = Write(*snapshot, path, printer.get(), progress, from, printed, &error);
            } catch (const std::exception& e) {
                // What the writer threw (memory short for a shift's text): the cause, naming
                // the part that failed, as the file's own errors do.
                return JobEnd::Failed(WriterFailure(e));
            }
            if (outcome == Outcome::Failed)
                return JobEnd::Failed(error);
            // Cancelled only by a Cancel, which the job's end says.
            if (outcome == Outcome::Cancelled)
                throw ComputationStopped();
            return JobEnd::Result(JobEnd::Show());
        },
        [this](const JobEnd& end) {
            switch (end.GetKind()) {
            case JobEnd::Kind::RESULT:
            case JobEnd::Kind::NOTHING:
                Finish(Outcome::Written);
                break;
            case JobEnd::Kind::CANCELLED:
                Finish(Outcome::Cancelled);
                break;
            case JobEnd::Kind::FAILED:
                Finish(Outcome::Failed, end.GetText());
                break;
            }
        },
        d.get(), d->progress);
}

ReportExport::Outcome ReportExport::Write(const ReportSnapshot& snapshot, const QString& path, QPrinter* printer,
                                          const ComputationProgress& progress, int from, int printed, QString* error)
{
    try {
        const QString text = snapshot.Write(progress.Stage(from / 100.0, printed / 100.0));
        // A report of nothing (every part unticked, or none that holds anything) is no report:
        // an empty file, or a blank page, said to be written, would pass for one.
        if (text.trimmed().isEmpty())
            return Fail(error, NothingToWrite());
        const ComputationProgress written = progress.Stage(printed / 100.0, 1.0);
        written.Report(0.0);
        if (ReportFormatOf(path) == ReportFormat::PDF) {
            if (printer == nullptr)
                return Fail(error, QStringLiteral("The PDF file could not be printed."));
            return PrintPdf(path, text, *printer, written, error);
        }
        return WriteUtf8(path, text, written, error);
    } catch (const ComputationStopped&) {
        // A cancel before the file was replaced: the file beside it was let go.
        return Outcome::Cancelled;
    }
}

void ReportExport::Cancel()
{
    if (d->finished)
        return;
    // The job ends as what it did: cancelled, or written when the file was replaced already.
    if (d->job.IsRunning()) {
        d->job.Cancel();
        return;
    }
    d->progress.Cancel();
    if (d->computing)
        d->computing->CancelComputation();
    if (d->started)
        FinishLater(Outcome::Cancelled, QString());
}

int ReportExport::Percent() const { return d->progress.Percent(); }

bool ReportExport::IsFinished() const { return d->finished; }

ReportExport::Outcome ReportExport::GetOutcome() const { return d->outcome; }

QString ReportExport::GetError() const { return d->error; }

void ReportExport::Advance(int percent)
{
    try {
        d->progress.Report(percent / 100.0);
    } catch (const ComputationStopped&) {
        // Cancelled, by Cancel or at this ask: the step that follows ends the export.
    }
    d->ShowFraction(d->progress.Fraction());
}

void ReportExport::Finish(Outcome outcome, const QString& error)
{
    if (d->finished)
        return;
    QObject::disconnect(d->ended);
    d->finished = true;
    // What the pictures not taken hold (a shift's samples for a plot) goes now.
    d->pictures = SnapshotPictures();
    d->snapshot.reset();
    d->printer.reset();
    d->outcome = outcome;
    d->error = outcome == Outcome::Failed ? error : QString();
    emit Finished();
}

void ReportExport::FinishLater(Outcome outcome, const QString& error)
{
    QMetaObject::invokeMethod(
        this, [this, outcome, error] { Finish(outcome, error); }, Qt::QueuedConnection);
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
