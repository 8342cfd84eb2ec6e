#include <Sismara/reports/ExportAlgorithmHandler.h>

#include <Sismara/reports/ReportPdfPrinter.h>
#include <Sismara/views/BaseView.h>

#include "UnnamedTemporaryFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QFileInfo>
#include <QMarginsF>
#include <QPageSize>
#include <QPrinter>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

typedef ExportAlgorithmHandler::Outcome Outcome;

// Thrown by CheckProgress through the writer's code up to the export; not a std::exception,
// so that nothing on the way takes it for a failure.
struct Cancelled
{
};

// The export's progress bar, in shares: the views' computations, the writing of the report
// and, for a PDF, its printing. A step of unknown length (a direction written, a block of rows)
// moves the bar a sixteenth of what is left of its share, so that the bar moves from the start
// and never passes the share's end; a step of known length (a printed page) goes where it says.
class ProgressBar
{
public:
    explicit ProgressBar(const ExportAlgorithmHandler::Progress& goOn)
        : m_GoOn(goOn)
    {
    }

    // The next share of the bar, from `begin` to `end` percent; the caller hears of it unless the
    // bar is there already.
    bool Enter(int begin, int end)
    {
        const bool moved = !m_Entered || begin != int(m_Position);
        m_Entered = true;
        m_Begin = m_Position = begin;
        m_End = end;
        return !moved || m_GoOn(begin);
    }
    bool Step()
    {
        m_Position += (m_End - m_Position) / 16.0;
        return m_GoOn(int(m_Position));
    }
    // Whether `percent` of the current share would move the bar to another whole percent.
    bool Moves(int percent) const
    {
        return int(std::max(m_Position, m_Begin + (m_End - m_Begin) * percent / 100.0)) != int(m_Position);
    }
    // `percent` of the current share done.
    bool At(int percent)
    {
        m_Position = std::max(m_Position, m_Begin + (m_End - m_Begin) * percent / 100.0);
        return m_GoOn(int(m_Position));
    }

private:
    ExportAlgorithmHandler::Progress m_GoOn;
    bool m_Entered = false;
    double m_Begin = 0.0;
    double m_Position = 0.0;
    double m_End = 0.0;
};

// Brings a view up to date before its report is written. A long computation runs off the
// window's thread: meanwhile `check` is called every 50 ms (it shows progress and throws
// Cancelled when the user cancels, which stops the view's computation too), so the export's
// Cancel is answered within a view's computation. A view whose inputs changed while it
// computed computes again, a few times at most.
void BringUpToDate(BaseView* view, const std::function<void()>& check)
{
    const QPointer<BaseView> guard(view);
    for (int attempt = 0; attempt < 3 && guard && !guard->IsCurrent(); ++attempt) {
        guard->UpdateInterface();
        while (guard && guard->IsComputing()) {
            QEventLoop wait;
            QTimer::singleShot(50, &wait, &QEventLoop::quit);
            QObject::connect(guard, &BaseView::ComputationEnded, &wait, &QEventLoop::quit);
            // The user's clicks wait for the export's own dialog, which check lets through.
            wait.exec(QEventLoop::ExcludeUserInputEvents);
            if (!guard || !guard->IsComputing())
                break;
            try {
                check();
            } catch (...) {
                if (guard)
                    guard->CancelComputation();
                throw;
            }
        }
    }
}

Outcome Fail(QString* error, const QString& reason)
{
    if (error != nullptr)
        *error = reason;
    return Outcome::Failed;
}

// What `ask` answers on the window's thread: a step of the progress bar, which the caller's
// dialog shows.
bool AskWindow(const std::function<bool()>& ask)
{
    bool answer = false;
    ExportAlgorithmHandler::OnWindowThread([&answer, &ask] { answer = ask(); });
    return answer;
}

// Runs `job` on a thread of its own while the window's thread goes on with its events and with
// the work that the job hands it (OnWindowThread); returns once the job has ended, throwing what
// it threw. The user's clicks wait for the export's own dialog, which the progress steps let
// through, as while the views compute.
void OffWindowThread(const std::function<void()>& job)
{
    std::exception_ptr failure;
    std::atomic<bool> ended{false};
    QEventLoop loop;
    const std::unique_ptr<QThread> thread(QThread::create([&job, &failure, &ended] {
        try {
            job();
        } catch (...) {
            failure = std::current_exception();
        }
        ended = true;
    }));
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    // A loop ended from elsewhere (the program's exit ends every loop) is entered again: the job
    // still uses what lives on this stack.
    while (!ended)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    if (failure)
        std::rethrow_exception(failure);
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

// Writes through a file beside `path` that replaces it only when `write` succeeds, keeping the
// permissions of the file it replaces. `write` may give the reason of its failure; without one
// the file's own error is reported. The file is unbuffered: `write` hands it large blocks, and
// every failure is seen where it happens, with its cause.
Outcome Commit(const QString& path, const std::function<bool(QSaveFile&, QString*)>& write, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Fail(error, file.errorString());
    QString reason;
    if (!write(file, &reason)) {
        if (reason.isEmpty())
            reason = file.errorString();
        file.cancelWriting();
        return Fail(error, reason);
    }
    if (!file.commit())
        return Fail(error, file.errorString());
    return Outcome::Written;
}

// UTF-8 whatever the locale: a report written on one desktop must read the same on another.
Outcome WriteUtf8(const QString& path, const QString& text, QString* error)
{
    const QByteArray bytes = text.toUtf8();
    return Commit(path, [&bytes](QSaveFile& file, QString*) { return WriteAll(file, bytes.constData(), bytes.size()); },
                  error);
}

// QPrinter writes to a file name: the PDF is printed into a temporary file, then copied into
// the report's own file. The target's folder is opened first, so that a path that cannot be
// written fails before the printing.
Outcome PrintPdf(const QString& path, const QString& html, QPrinter& printer, ProgressBar& bar,
                 const bool& cancelled, QString* error)
{
    const Outcome outcome = Commit(
        path,
        [&](QSaveFile& file, QString* reason) {
            // Without a name in the temporary folder: whatever ends the program, a report
            // cut short in the printing is never left behind there.
            UnnamedTemporaryFile pdf(QDir::tempPath());
            if (!pdf.IsOpen()) {
                *reason = pdf.ErrorString();
                return false;
            }
            printer.setOutputFileName(pdf.Path());
            // The printer does not report a write that failed (the disk full): a file cut
            // short lacks the end-of-file mark that closes every PDF. Its cause is found by
            // writing on at its end.
            const auto unprinted = [&pdf, &cancelled] {
                const QString cause = cancelled ? QString() : WhyCannotGrow(pdf.Path());
                return cause.isEmpty() ? QStringLiteral("The PDF file could not be printed.")
                                       : QStringLiteral("The PDF file could not be printed: %1.").arg(cause);
            };
            QFile& printed = pdf.File();
            // A page that does not move the bar goes on without asking the window's thread (the
            // question waits for it, and a shift's pages of rows are printed by the thousand),
            // unless the last question is a fiftieth of a second old: a cancel is heard soon.
            QElapsedTimer asked;
            asked.start();
            const auto printing = [&bar, &cancelled, &asked](int percent) {
                if (percent < 100 && !bar.Moves(percent) && !asked.hasExpired(20))
                    return !cancelled;
                asked.restart();
                return AskWindow([&] { return bar.At(percent); });
            };
            if (!ReportPdfPrinter(&printer).Print(html, printing) ||
                printer.printerState() == QPrinter::Error) {
                *reason = unprinted();
                return false;
            }
            printed.seek(qMax<qint64>(0, printed.size() - 32));
            if (!printed.read(32).contains("%%EOF") || !printed.seek(0)) {
                *reason = unprinted();
                return false;
            }
            QByteArray block;
            while (!(block = printed.read(1 << 20)).isEmpty())
                if (!WriteAll(file, block.constData(), block.size()))
                    return false;
            return printed.atEnd();
        },
        error);
    return cancelled ? Outcome::Cancelled : outcome;
}

} // namespace

ExportAlgorithmHandler::ExportAlgorithmHandler() = default;

ExportAlgorithmHandler::~ExportAlgorithmHandler() = default;

SectionSPtr ExportAlgorithmHandler::CreateSection(const QString& name)
{
    SectionSPtr section(new Section);
    section->name = name;
    section->selected = true;
    return section;
}

QMap<QString, SectionSPtr> ExportAlgorithmHandler::GetSections() const { return sections; }

QString ExportAlgorithmHandler::QuoteField(const QString& field, const QString& separator)
{
    // An empty separator is found in every string: it quotes nothing by itself.
    const bool holdsSeparator = !separator.isEmpty() && field.contains(separator);
    if (!holdsSeparator && !field.contains(QLatin1Char('"')) && !field.contains(QLatin1Char('\r')) &&
        !field.contains(QLatin1Char('\n')))
        return field;
    QString quoted = field;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString ExportAlgorithmHandler::JoinFields(const QStringList& fields, const QString& separator)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString& field : fields)
        quoted << QuoteField(field, separator);
    return quoted.join(separator) + QLatin1Char('\n');
}

ExportAlgorithmHandler::Outcome ExportAlgorithmHandler::ExportWithProgress(const QString& path,
                                                                           const QString& separator,
                                                                           const Progress& progress, QString* error)
{
    const bool pdf = path.endsWith(QLatin1String(".pdf"));
    const bool html = path.endsWith(QLatin1String(".html"));
    const bool csv = path.endsWith(QLatin1String(".csv"));
    const bool txt = path.endsWith(QLatin1String(".txt"));
    if (!pdf && !html && !csv && !txt)
        return Fail(error, QStringLiteral("Reports are written as .pdf, .html, .csv or .txt files."));
    if (QFileInfo(path).isDir())
        return Fail(error, QStringLiteral("The path names a folder."));

    // Once the caller has said stop, it is not asked again.
    bool cancelled = false;
    const Progress goOn = [&progress, &cancelled](int percent) {
        cancelled = cancelled || (progress && !progress(percent));
        return !cancelled;
    };
    ProgressBar bar(goOn);
    // CheckProgress asks the caller during this export only, on the window's thread whichever
    // thread the report is written on.
    m_step = [&bar] { return AskWindow([&bar] { return bar.Step(); }); };
    const auto forget = qScopeGuard([this] { m_step = nullptr; });
    // Shares of the bar, in percent: the views' computations take the first tenth when a view
    // has any to make; a PDF's HTML is written up to the half (on a shift it takes about as
    // long as the printing), the other formats' text up to 95.
    const QList<BaseView*> views = GetViews();
    const int written = HasViewsToUpdate() ? 10 : 0;
    const int printed = pdf ? 50 : 95;
    try {
        if (!bar.Enter(0, written))
            return Outcome::Cancelled;
        // A step before each computation, so that the dialog shows and a cancel is taken before
        // a long one, and one after the last.
        for (BaseView* view : views) {
            if (view->IsCurrent())
                continue;
            CheckProgress();
            BringUpToDate(view, [this] { CheckProgress(); });
        }
        if (written > 0)
            CheckProgress();
        if (!bar.Enter(written, printed))
            return Outcome::Cancelled;

        // Made here: a writer that writes on the window's thread reads the page's width.
        std::unique_ptr<QPrinter> printer;
        if (pdf || html) {
            printer.reset(new QPrinter(QPrinter::PrinterResolution));
            printer->setOutputFormat(pdf ? QPrinter::PdfFormat : QPrinter::NativeFormat);
            printer->setPageSize(QPageSize(QPageSize::A4));
            printer->setOutputFileName(path);
            // In the printer's own page-layout unit.
            printer->setPageMargins(QMarginsF(6, 6, 6, 6));
        }
        const QString fieldSeparator = csv ? separator : QStringLiteral("\t");
        QString text;
        const auto write = [&] { text = printer ? GetHTML(printer.get()) : GetText(fieldSeparator); };
        const bool offWindow = WritesOffWindowThread();
        if (!offWindow)
            write();
        // The report's text, the printing and the file are made off the window's thread, which
        // meanwhile answers: the dialog moves and takes a cancel between any two steps.
        Outcome outcome = Outcome::Cancelled;
        OffWindowThread([&] {
            if (offWindow)
                write();
            if (!AskWindow([&bar, printed] { return bar.Enter(printed, 100); }))
                return;
            if (pdf)
                outcome = PrintPdf(path, text, *printer, bar, cancelled, error);
            else
                outcome = WriteUtf8(path, text, error);
        });
        return outcome;
    } catch (const Cancelled&) {
        return Outcome::Cancelled;
    } catch (const std::exception& e) {
        return Fail(error, QString::fromLocal8Bit(e.what()));
    }
}

bool ExportAlgorithmHandler::WritesOffWindowThread() const { return false; }

void ExportAlgorithmHandler::OnWindowThread(const std::function<void()>& work)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || QThread::currentThread() == application->thread()) {
        work();
        return;
    }
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        application,
        [&work, &failure] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}

QList<BaseView*> ExportAlgorithmHandler::GetViews() const { return {}; }

bool ExportAlgorithmHandler::HasViewsToUpdate() const
{
    const QList<BaseView*> views = GetViews();
    return std::any_of(views.cbegin(), views.cend(), [](BaseView* view) { return !view->IsCurrent(); });
}

void ExportAlgorithmHandler::CheckProgress()
{
    if (m_step && !m_step())
        throw Cancelled();
}

ExportAlgorithmHandler::Step ExportAlgorithmHandler::ProgressStep()
{
    return [this] { CheckProgress(); };
}

bool ExportAlgorithmHandler::Export(const QString& path, const QString& separator, QString* error)
{
    return ExportWithProgress(path, separator, Progress(), error) == Outcome::Written;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
