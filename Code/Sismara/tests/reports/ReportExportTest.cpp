// Writing a report to a file: the format follows the extension, text is UTF-8 through a
// temporary file, and every failure is reported instead of passing as success.
#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "ReportTestSupport.h"
#include "Semaphore.h"

#include <Eventually.h>

#include <Utils/ComputationProgress.h>
#include <Sismara/views/BaseView.h>

#include <QEventLoop>
#include <QTimer>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <QTextCodec>
#include <QThread>

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

using dorvan::quor::sismara::ExportAlgorithmHandler;
using quortest::ReadBytes;
using reporttest::FakeHandler;
using reporttest::LongTable;
using dorvan::quor::sismara::ReportExport;

namespace {

struct FormatCase
{
    const char* name;
    const char* file;
    const char* separator;
    // The whole file for the text formats; empty for PDF.
    const char* content;
};

std::ostream& operator<<(std::ostream& os, const FormatCase& c) { return os << c.name; }

class ReportFormatTest : public ::testing::TestWithParam<FormatCase>
{
};

// ".txt" is tab-separated whatever separator comes in; ".csv" takes the one given; ".html" is
// the writer's HTML as it stands.
TEST_P(ReportFormatTest, WritesTheFormatOfTheExtension)
{
    const FormatCase c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(c.file));
    FakeHandler handler({QStringLiteral("Raw Data/X")});

    QString error;
    ASSERT_TRUE(handler.Export(path, QString::fromLatin1(c.separator), &error)) << error.toStdString();

    const bool html = path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) ||
                      path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
    EXPECT_EQ(handler.htmlCalls, html ? 1 : 0);
    EXPECT_EQ(handler.textCalls, html ? 0 : 1);
    if (html) {
        EXPECT_EQ(handler.printerFile, path);
    }
    if (path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        EXPECT_TRUE(ReadBytes(path).startsWith("%PDF-"));
    } else {
        EXPECT_EQ(ReadBytes(path), QByteArray(c.content));
    }
}

const FormatCase FORMAT_CASES[] = {
    {"TextIsTabSeparated", "report.txt", ";", "a\tb\nRaw Data\nRaw Data/X\n"},
    {"CsvTakesTheSeparator", "report.csv", ";", "a;b\nRaw Data\nRaw Data/X\n"},
    {"CsvTakesATab", "report.csv", "\t", "a\tb\nRaw Data\nRaw Data/X\n"},
    {"HtmlAsWritten", "report.html", ";", "<h1>Report</h1><br />\nRaw Data<br />Raw Data/X"},
    {"Pdf", "report.pdf", ";", ""},
    // The extension in any letter case is the same format.
    {"TextInCapitals", "report.TXT", ";", "a\tb\nRaw Data\nRaw Data/X\n"},
    {"CsvInCapitals", "report.CSV", ";", "a;b\nRaw Data\nRaw Data/X\n"},
    {"HtmlInMixedCase", "report.Html", ";", "<h1>Report</h1><br />\nRaw Data<br />Raw Data/X"},
    {"PdfInCapitals", "report.PDF", ";", ""},
};
INSTANTIATE_TEST_SUITE_P(Formats, ReportFormatTest, ::testing::ValuesIn(FORMAT_CASES),
                         [](const ::testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

// A name without one of the four extensions is not taken for one of them: nothing is written
// and the caller hears of it.
class ReportRefusedPathTest : public ::testing::TestWithParam<const char*>
{
};

TEST_P(ReportRefusedPathTest, WritesNothingAndFails)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(GetParam()));
    FakeHandler handler;

    QString error;
    EXPECT_FALSE(handler.Export(path, QStringLiteral(";"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(handler.htmlCalls + handler.textCalls, 0);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Extensions, ReportRefusedPathTest,
                         ::testing::Values("report.htm", "report", "report.pdf.bak", "report.xpdf"));

// A folder named like a report, a folder that does not exist, a writer that throws: false, an
// error text, and no file where there was none.
struct FailureCase
{
    const char* name;
    const char* path;
    bool pathIsFolder;
    bool throwing;
};

std::ostream& operator<<(std::ostream& os, const FailureCase& c) { return os << c.name; }

class ReportFailureTest : public ::testing::TestWithParam<FailureCase>
{
};

TEST_P(ReportFailureTest, IsReported)
{
    const FailureCase c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(c.path));
    if (c.pathIsFolder) {
        ASSERT_TRUE(QDir().mkpath(path));
    }
    FakeHandler handler;
    handler.throwing = c.throwing;

    QString error;
    EXPECT_FALSE(handler.Export(path, QStringLiteral(";"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(QFileInfo(path).isDir(), c.pathIsFolder);
    EXPECT_FALSE(QFileInfo(path).isFile());
}

const FailureCase FAILURE_CASES[] = {
    {"FolderAsPdf", "folder.pdf", true, false},
    {"FolderAsHtml", "folder.html", true, false},
    {"FolderAsCsv", "folder.csv", true, false},
    {"FolderAsText", "folder.txt", true, false},
    {"MissingFolderPdf", "missing/report.pdf", false, false},
    {"MissingFolderHtml", "missing/report.html", false, false},
    {"MissingFolderCsv", "missing/report.csv", false, false},
    {"ThrowingWriterPdf", "report.pdf", false, true},
    {"ThrowingWriterText", "report.txt", false, true},
};
INSTANTIATE_TEST_SUITE_P(Failures, ReportFailureTest, ::testing::ValuesIn(FAILURE_CASES),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// A writer that fails while the report is made: the export names its part and says the cause as
// the user reads it, never what was thrown.
TEST(ReportExport, AWritersFailureIsToldInTheUsersWords)
{
    for (const bool shortOfMemory : {true, false}) {
        for (const char* name : {"report.csv", "report.pdf"}) {
            QTemporaryDir dir;
            FakeHandler handler;
            handler.throwing = true;
            handler.shortOfMemory = shortOfMemory;
            QString error;
            EXPECT_FALSE(handler.Export(dir.filePath(QString::fromLatin1(name)), QStringLiteral(";"), &error));
            EXPECT_EQ(error, shortOfMemory ? QStringLiteral("Writing the report: not enough memory")
                                           : QStringLiteral("Writing the report: an unexpected error (the log tells "
                                                            "what it was)"))
                << name;
        }
    }
}

// A failed export leaves the report already there as it was.
TEST(ReportExport, AFailedWriteKeepsTheExistingFile)
{
    for (const char* name : {"report.csv", "report.html", "report.pdf"}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(name));
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("earlier report");
        }
        FakeHandler handler;
        handler.throwing = true;
        EXPECT_FALSE(handler.Export(path, QStringLiteral(";")));
        EXPECT_EQ(ReadBytes(path), QByteArray("earlier report")) << name;
    }
}

// An export cut short at its very end (the disk full; here a file-size limit, which holds for
// root too) fails with its cause and leaves the report already there whole, with nothing beside
// it.
TEST(ReportExport, AWriteCutShortKeepsTheExistingFile)
{
    for (const char* name : {"report.txt", "report.csv", "report.html", "report.pdf"}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(quortest::WriteBytes(path, "earlier"));
        FakeHandler handler({QStringLiteral("Raw Data/X")});
        QString error;
        bool exported = true;
        {
            quortest::ScopedFileSizeLimit limit(8);
            ASSERT_TRUE(limit.IsSet());
            exported = handler.Export(path, QStringLiteral(";"), &error);
        }
        EXPECT_FALSE(exported) << name;
        // The cause, as the system tells it for a file-size limit (EFBIG).
        EXPECT_TRUE(error.contains(QStringLiteral("File too large"))) << name << ": " << error.toStdString();
        EXPECT_EQ(ReadBytes(path), QByteArray("earlier")) << name;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QString::fromLatin1(name)})
            << name;
    }
}

// ---- Progress and cancel ----

using Outcome = ExportAlgorithmHandler::Outcome;

// Every entry of a folder.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Progress starts at 0, never goes back, and a PDF reaches 100 once written.
TEST(ReportExport, ReportsProgressUpToTheLastPage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    FakeHandler handler;
    handler.html = LongTable(600);
    QVector<int> seen;
    ASSERT_EQ(reporttest::ExportWatching(handler, path, QStringLiteral(";"),
                                         [&seen](ReportExport& run) { seen << run.Percent(); }),
              Outcome::Written);
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.first(), 0);
    EXPECT_TRUE(std::is_sorted(seen.cbegin(), seen.cend()));
    EXPECT_GT(QSet<int>(seen.cbegin(), seen.cend()).size(), 2) << "the bar stood still";
}

// A writer whose report is made in one step, to `done` of the making, after which the making
// waits until the window lets it go on (or half a minute).
class OneStepHandler : public FakeHandler
{
public:
    explicit OneStepHandler(double done)
        : m_Done(done)
    {
    }

    dorvan::quor::sismara::ReportSnapshotSPtr TakeSnapshot(QPrinter* printer, const QString& separator,
                                                           dorvan::quor::sismara::SnapshotPictures& pictures) override
    {
        return std::make_shared<Step>(FakeHandler::TakeSnapshot(printer, separator, pictures), m_Go, m_Done);
    }

    void GoOn() { m_Go->Release(); }

private:
    const double m_Done;
    const std::shared_ptr<quortest::Semaphore> m_Go = std::make_shared<quortest::Semaphore>();

    class Step : public dorvan::quor::sismara::ReportSnapshot
    {
    public:
        Step(dorvan::quor::sismara::ReportSnapshotSPtr text, std::shared_ptr<quortest::Semaphore> go, double done)
            : m_Text(std::move(text))
            , m_Go(std::move(go))
            , m_Done(done)
        {
        }
        QString Write(const dorvan::kel::utils::ComputationProgress& progress) const override
        {
            progress.Report(m_Done);
            m_Go->TryAcquire(1, 30000);
            return m_Text->Write(progress);
        }

    private:
        dorvan::quor::sismara::ReportSnapshotSPtr m_Text;
        std::shared_ptr<quortest::Semaphore> m_Go;
        const double m_Done;
    };
};

// The export's percent is one number, whoever moved it last: what PercentChanged tells (the
// dialog's bar) is what Percent says. Here the job makes a PDF's text, the first half of the
// export, up to 0.58 of it, 29 percent of the export, and waits: 29 hundredths, times a hundred
// in floating point, fall just short of 29, and a percent reckoned a second way from the
// fraction would be told as 28.
TEST(ReportExport, TellsThePercentItSays)
{
    QTemporaryDir dir;
    OneStepHandler handler(0.58);
    ReportExport run(&handler, dir.filePath(QStringLiteral("report.pdf")), QStringLiteral(";"),
                     dorvan::kel::utils::ComputationProgress());
    QEventLoop loop;
    QObject::connect(&run, &ReportExport::Finished, &loop, &QEventLoop::quit);
    int waiting = 0;
    int told = -1;
    QObject::connect(&run, &ReportExport::PercentChanged, [&](int percent) {
        // The job waits once it is at 29: from the second telling on, what is told was read then.
        if (told >= 0 || run.Percent() < 29 || ++waiting < 2)
            return;
        told = percent;
        handler.GoOn();
    });
    run.Start();
    loop.exec();
    EXPECT_EQ(run.GetOutcome(), Outcome::Written) << run.GetError().toStdString();
    EXPECT_EQ(told, 29);
}

// The PDF is printed into a file that has no name in the temporary folder: a run that ends
// while it prints, killed or crashed, leaves nothing behind there.
TEST(ReportExport, ThePdfBeingPrintedHasNoNameInTheTemporaryFolder)
{
    QTemporaryDir reports;
    QTemporaryDir temporary;
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    ASSERT_EQ(QDir::tempPath(), QDir(temporary.path()).canonicalPath());
    const QString path = reports.filePath(QStringLiteral("report.pdf"));
    FakeHandler handler;
    handler.html = LongTable(600);
    QStringList seen;
    int calls = 0;
    const Outcome outcome = reporttest::ExportWatching(handler, path, QStringLiteral(";"), [&](ReportExport&) {
        ++calls;
        for (const QString& entry : Entries(temporary.path()))
            if (!seen.contains(entry))
                seen << entry;
    });
    if (previous.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", previous);
    ASSERT_EQ(outcome, Outcome::Written);
    EXPECT_GT(calls, 3);
    EXPECT_TRUE(seen.isEmpty()) << qPrintable(seen.join(QLatin1Char(' ')));
    const QByteArray pdf = ReadBytes(path);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.right(32).contains("%%EOF"));
}

// A view that counts its computations; `own` stands for a parameter typed into it.
class CountingView : public dorvan::quor::sismara::BaseView
{
public:
    CountingView()
        : BaseView(QStringLiteral("Counting"), nullptr, dorvan::quor::sismara::FileAnalysisDataSPtr())
    {
    }
    int own = 0;
    int computations = 0;
    // How many times the report was written when the view computed.
    int writtenBefore = -1;
    const FakeHandler* handler = nullptr;

protected:
    QVariantList OwnInputs() const override { return {own}; }
    Work PrepareWork() override
    {
        return [this](const dorvan::kel::utils::ComputationProgress&) {
            return dorvan::quor::sismara::JobEnd::Result([this] {
                ++computations;
                writtenBefore = handler->htmlCalls + handler->textCalls;
            });
        };
    }
};

// A writer over views whose report is written in five long steps, as the raw plots and table
// blocks are.
class SteppingHandler : public FakeHandler
{
public:
    // One part, which reads the views: an export brings up to date only the views of parts
    // that are ticked.
    SteppingHandler()
        : FakeHandler({QStringLiteral("Results")})
    {
    }

    dorvan::quor::sismara::ReportSnapshotSPtr TakeSnapshot(QPrinter* printer, const QString& separator,
                                                           dorvan::quor::sismara::SnapshotPictures& pictures) override
    {
        return std::make_shared<Steps>(FakeHandler::TakeSnapshot(printer, separator, pictures), m_Seen);
    }

    QList<dorvan::quor::sismara::BaseView*> views;

    QList<dorvan::quor::sismara::BaseView*> GetViews() const override { return views; }

    // Told by the window's thread each step it saw; the writing waits for it after each step,
    // so that every step is seen however busy the machine is.
    void Saw(int percent)
    {
        const std::lock_guard<std::mutex> lock(m_Seen->mutex);
        m_Seen->percent = std::max(m_Seen->percent, percent);
        m_Seen->changed.notify_all();
    }
    void WaitUntilSeen(bool wait) { m_Seen->waits = wait; }

private:
    struct Seen
    {
        std::mutex mutex;
        std::condition_variable changed;
        int percent = -1;
        bool waits = false;
    };
    std::shared_ptr<Seen> m_Seen = std::make_shared<Seen>();

    class Steps : public dorvan::quor::sismara::ReportSnapshot
    {
    public:
        Steps(dorvan::quor::sismara::ReportSnapshotSPtr text, std::shared_ptr<Seen> seen)
            : m_Text(std::move(text))
            , m_Seen(std::move(seen))
        {
        }
        QString Write(const dorvan::kel::utils::ComputationProgress& progress) const override
        {
            for (int i = 1; i <= 5; ++i) {
                progress.Report(i / 6.0);
                const int percent = progress.Percent();
                std::unique_lock<std::mutex> lock(m_Seen->mutex);
                if (m_Seen->waits)
                    m_Seen->changed.wait_for(lock, std::chrono::seconds(30),
                                             [this, percent] { return m_Seen->percent >= percent; });
                else
                    m_Seen->changed.wait_for(lock, std::chrono::milliseconds(30));
            }
            return m_Text->Write(progress);
        }

    private:
        dorvan::quor::sismara::ReportSnapshotSPtr m_Text;
        std::shared_ptr<Seen> m_Seen;
    };
};

class ReportStepsTest : public ::testing::TestWithParam<const char*>
{
};

// The views the report reads compute what changed before it is written, and the bar moves
// from the start: each step of the writing advances it, it never goes back and ends at 100.
TEST_P(ReportStepsTest, ViewsComputeFirstAndTheBarMovesFromTheStart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(GetParam()));
    SteppingHandler handler;
    handler.WaitUntilSeen(true);
    CountingView stale;
    CountingView current;
    stale.handler = current.handler = &handler;
    current.UpdateInterface();
    handler.views = {&stale, &current};
    QVector<int> seen;
    int computationsWhenWriting = -1;
    ASSERT_EQ(reporttest::ExportWatching(handler, path, QStringLiteral(";"),
                                         [&](ReportExport& run) {
                                             seen << run.Percent();
                                             handler.Saw(run.Percent());
                                             if (computationsWhenWriting < 0 && run.Percent() > 10)
                                                 computationsWhenWriting = stale.computations;
                                         }),
              Outcome::Written);
    EXPECT_EQ(stale.computations, 1);
    EXPECT_EQ(stale.writtenBefore, 0);
    EXPECT_EQ(current.computations, 1) << "current already";
    EXPECT_EQ(computationsWhenWriting, 1);
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.first(), 0);
    EXPECT_TRUE(std::is_sorted(seen.cbegin(), seen.cend()));
    // The steps of the writing, after the view's computation, each further than the one before.
    QVector<int> writing;
    for (int percent : seen)
        if (percent > 10 && (writing.isEmpty() || writing.last() != percent))
            writing << percent;
    EXPECT_GE(writing.size(), 5) << "the bar stood still";
}

INSTANTIATE_TEST_SUITE_P(Formats, ReportStepsTest, ::testing::Values("report.pdf", "report.html", "report.csv"));

// A cancel before the views compute ends the export before anything is computed or written.
TEST(ReportExport, ACancelBeforeTheViewsWritesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.csv"));
    SteppingHandler handler;
    CountingView first;
    CountingView second;
    first.handler = second.handler = &handler;
    handler.views = {&first, &second};
    EXPECT_EQ(reporttest::ExportWatching(handler, path, QStringLiteral(";"), [](ReportExport& run) { run.Cancel(); }),
              Outcome::Cancelled);
    EXPECT_EQ(first.computations, 0);
    EXPECT_EQ(second.computations, 0);
    EXPECT_EQ(handler.textCalls, 0);
    EXPECT_FALSE(QFileInfo::exists(path));
}

// A view whose computation runs off the window's thread until it is cancelled: the longest
// computation there can be.
class EndlessView : public dorvan::quor::sismara::BaseView
{
public:
    EndlessView()
        : BaseView(QStringLiteral("Endless"), nullptr, Recorded())
    {
    }
    // Whether the work began, and whether it left off; a job cancelled before the pool ran it
    // never begins (on a busy machine it may still wait for a thread when the Cancel comes).
    std::atomic<bool> began{false};
    std::atomic<bool> stopped{false};

protected:
    Work PrepareWork() override
    {
        return [this](const dorvan::kel::utils::ComputationProgress& progress) {
            began = true;
            while (!progress.IsCancelled())
                QThread::msleep(2);
            stopped = true;
            return dorvan::quor::sismara::JobEnd::Result(Show());
        };
    }

private:
    static dorvan::quor::sismara::FileAnalysisDataSPtr Recorded()
    {
        auto file = boost::make_shared<dorvan::quor::sismara::FileAnalysisData>();
        file->SetAcquisitionData(boost::make_shared<dorvan::quor::tremdex::AcquisitionData>());
        return file;
    }
};

// The export's Cancel is answered while a view computes: the export ends, nothing is written,
// and the view's computation is stopped.
TEST(ReportExport, ACancelWhileAViewComputesEndsTheExportAndTheComputation)
{
    const qint64 threshold = dorvan::quor::sismara::BaseView::BackgroundFromSamples();
    dorvan::quor::sismara::BaseView::SetBackgroundFromSamples(0);
    const auto restore = qScopeGuard([threshold] { dorvan::quor::sismara::BaseView::SetBackgroundFromSamples(threshold); });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.csv"));
    SteppingHandler handler;
    EndlessView view;
    handler.views = {&view};
    // Cancelled once the view computes.
    bool computed = false;
    EXPECT_EQ(reporttest::ExportWatching(handler, path, QStringLiteral(";"),
                                         [&](ReportExport& run) {
                                             if (!view.IsComputing())
                                                 return;
                                             computed = true;
                                             run.Cancel();
                                         }),
              Outcome::Cancelled);
    EXPECT_TRUE(computed);
    EXPECT_EQ(handler.textCalls, 0);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QUOR_EVENTUALLY(!view.IsComputing(), view.stopped.load(), 30000))
        << "the view's computation did not end; its work began: " << view.began.load() << ", stopped: " << view.stopped.load();
    EXPECT_EQ(view.stopped.load(), view.began.load()) << "a work that began must have left off at the Cancel";
}

// Cancelled at the start, once the report's snapshot is taken, or while the PDF is printed:
// no file where there was none, the report already there unchanged, nothing left behind in the
// folder or the temporary folder.
enum class CancelAt
{
    Start,
    Snapshot,
    Printing
};

struct CancelCase
{
    const char* name;
    const char* file;
    bool existing;
    CancelAt at;
    // Whether the writer was asked for the report before.
    bool written;
};

std::ostream& operator<<(std::ostream& os, const CancelCase& c) { return os << c.name; }

class ReportCancelTest : public ::testing::TestWithParam<CancelCase>
{
};

TEST_P(ReportCancelTest, WritesNothing)
{
    const CancelCase c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(c.file));
    if (c.existing) {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier report");
    }
    const QStringList before = Entries(dir.path());
    const QStringList temporaryBefore = Entries(QDir::tempPath());
    FakeHandler handler;
    handler.html = LongTable(1500);
    QString error;

    ReportExport run(&handler, path, QStringLiteral(";"), dorvan::kel::utils::ComputationProgress());
    QEventLoop loop;
    QObject::connect(&run, &ReportExport::Finished, &loop, &QEventLoop::quit);
    if (c.at == CancelAt::Snapshot)
        QObject::connect(&run, &ReportExport::SnapshotTaken, &run, &ReportExport::Cancel);
    QTimer printing;
    printing.setInterval(0);
    QObject::connect(&printing, &QTimer::timeout, [&] {
        if (run.Percent() > 50 && run.Percent() < 100)
            run.Cancel();
    });
    run.Start();
    if (c.at == CancelAt::Start)
        run.Cancel();
    if (c.at == CancelAt::Printing)
        printing.start();
    loop.exec();
    EXPECT_EQ(run.GetOutcome(), Outcome::Cancelled);
    EXPECT_EQ(handler.htmlCalls + handler.textCalls, c.written ? 1 : 0);
    EXPECT_EQ(Entries(dir.path()), before);
    EXPECT_EQ(Entries(QDir::tempPath()), temporaryBefore);
    if (c.existing) {
        EXPECT_EQ(ReadBytes(path), QByteArray("earlier report"));
    }
}

const CancelCase CANCEL_CASES[] = {
    {"PdfAtTheStart", "report.pdf", false, CancelAt::Start, false},
    {"PdfAfterTheHtml", "report.pdf", true, CancelAt::Snapshot, true},
    {"PdfWhilePrinting", "report.pdf", false, CancelAt::Printing, true},
    {"PdfOverAnEarlierReportWhilePrinting", "report.pdf", true, CancelAt::Printing, true},
    {"HtmlAfterTheHtml", "report.html", true, CancelAt::Snapshot, true},
    {"CsvAtTheStart", "report.csv", true, CancelAt::Start, false},
    {"CsvAfterTheText", "report.csv", false, CancelAt::Snapshot, true},
    {"TextAfterTheText", "report.txt", true, CancelAt::Snapshot, true},
};
INSTANTIATE_TEST_SUITE_P(Stages, ReportCancelTest, ::testing::ValuesIn(CANCEL_CASES),
                         [](const ::testing::TestParamInfo<CancelCase>& info) { return info.param.name; });

// A shift's report is tens of megabytes: it is copied into the file a piece at a time, with an
// ask whether to go on after each. A Cancel after the first piece copies nothing more and leaves
// the existing file as it was; uncancelled, the pieces join into the whole text in UTF-8, a
// character whose two halves straddle a cut included.
class ReportPiecesTest : public ::testing::TestWithParam<const char*>
{
};

TEST_P(ReportPiecesTest, AreCopiedUntilACancel)
{
    using dorvan::kel::utils::ComputationProgress;
    const int megabyte = 1 << 20;
    const QString text = QString(megabyte - 1, QLatin1Char('a')) + QStringLiteral("\U0001F600") +
                         QString(2 * megabyte, QChar(0x00FC)) + QStringLiteral("end");
    const auto snapshot = dorvan::quor::sismara::ReportSnapshot::OfText(text);
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(GetParam()));
    // The text is made in the first half of the progress, copied in the second: each piece
    // copied moves the progress on there, and asks.
    int pieces = 0;
    double copied = 0.5;
    bool cancelAtFirst = false;
    ComputationProgress progress;
    const auto counting = [&] {
        pieces = 0;
        copied = 0.5;
        progress = ComputationProgress([&] {
            if (progress.Fraction() <= copied)
                return;
            copied = progress.Fraction();
            ++pieces;
            if (cancelAtFirst)
                progress.Cancel();
        });
        return progress;
    };

    QString error;
    ASSERT_EQ(ReportExport::Write(*snapshot, path, nullptr, counting(), 0, 50, &error), Outcome::Written)
        << error.toStdString();
    EXPECT_EQ(ReadBytes(path), text.toUtf8());
    EXPECT_GE(pieces, 3);

    const QByteArray earlier = "an earlier report";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(earlier);
    }
    cancelAtFirst = true;
    EXPECT_EQ(ReportExport::Write(*snapshot, path, nullptr, counting(), 0, 50, &error), Outcome::Cancelled);
    EXPECT_EQ(pieces, 1);
    EXPECT_EQ(ReadBytes(path), earlier);
}

INSTANTIATE_TEST_SUITE_P(Text, ReportPiecesTest, ::testing::Values("report.txt", "report.csv", "report.html"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return QFileInfo(QString::fromLatin1(info.param)).suffix().toStdString();
                         });

// Reports are UTF-8 even where the desktop's locale is not: "m/s²" and user-typed names must read
// the same on another machine.
TEST(ReportExport, TextIsUtf8WhateverTheLocale)
{
    QTextCodec* previous = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
    QTemporaryDir dir;
    FakeHandler handler({QStringLiteral("Ölwechsel in m·s⁻²")});
    handler.html = QStringLiteral("Fahrer Jürgen – ");

    ASSERT_TRUE(handler.Export(dir.filePath(QStringLiteral("r.csv")), QStringLiteral(";")));
    ASSERT_TRUE(handler.Export(dir.filePath(QStringLiteral("r.html")), QStringLiteral(";")));
    QTextCodec::setCodecForLocale(previous);

    EXPECT_EQ(ReadBytes(dir.filePath(QStringLiteral("r.csv"))), QStringLiteral("a;b\nÖlwechsel in m·s⁻²\n").toUtf8());
    EXPECT_EQ(ReadBytes(dir.filePath(QStringLiteral("r.html"))),
              QStringLiteral("Fahrer Jürgen – Ölwechsel in m·s⁻²").toUtf8());
}

// A field of the text report is quoted as RFC 4180 writes it exactly when it holds the
// separator, a double quote or a line break; any other field is written as it stands. Read
// back by an RFC 4180 reader, the field, on a line with another field, is itself again.
struct QuoteCase
{
    const char* name;
    const char* field;
    const char* separator;
    const char* written;
};

std::ostream& operator<<(std::ostream& os, const QuoteCase& c) { return os << c.name; }

class ReportFieldQuoteTest : public ::testing::TestWithParam<QuoteCase>
{
};

TEST_P(ReportFieldQuoteTest, QuotesExactlyTheFieldsThatWouldBreakTheLine)
{
    const QuoteCase c = GetParam();
    const QString field = QString::fromUtf8(c.field);
    const QString separator = QString::fromLatin1(c.separator);
    EXPECT_EQ(ExportAlgorithmHandler::QuoteField(field, separator), QString::fromUtf8(c.written));

    const QString line = ExportAlgorithmHandler::JoinFields({field, QStringLiteral("next")}, separator);
    EXPECT_TRUE(line.endsWith(QLatin1Char('\n')));
    EXPECT_EQ(reporttest::ParseDelimited(line, separator.at(0)), QList<QStringList>{QStringList({field, "next"})})
        << line.toStdString();
}

const QuoteCase QUOTE_CASES[] = {
    {"Plain", "Loader 3", ";", "Loader 3"},
    {"Empty", "", ";", ""},
    {"Semicolon", "Loader;3", ";", "\"Loader;3\""},
    {"SemicolonUnderComma", "Loader;3", ",", "Loader;3"},
    {"Comma", "Loader, 3", ",", "\"Loader, 3\""},
    {"CommaUnderSemicolon", "Loader, 3", ";", "Loader, 3"},
    {"Colon", "C:/data", ":", "\"C:/data\""},
    {"Space", "Loader 3", " ", "\"Loader 3\""},
    {"Tab", "Loader\t3", "\t", "\"Loader\t3\""},
    {"TabUnderSemicolon", "Loader\t3", ";", "Loader\t3"},
    {"Quote", "the \"big\" one", ";", "\"the \"\"big\"\" one\""},
    {"OnlyAQuote", "\"", ";", "\"\"\"\""},
    {"LineFeed", "two\nlines", ";", "\"two\nlines\""},
    {"CarriageReturn", "two\rlines", ";", "\"two\rlines\""},
    {"CarriageReturnLineFeed", "two\r\nlines", ";", "\"two\r\nlines\""},
    {"AllAtOnce", "/home/a;b/\"c\"\n.txt", ";", "\"/home/a;b/\"\"c\"\"\n.txt\""},
    {"NonAscii", "Fahrer Jürgen", ";", "Fahrer Jürgen"},
};
INSTANTIATE_TEST_SUITE_P(Fields, ReportFieldQuoteTest, ::testing::ValuesIn(QUOTE_CASES),
                         [](const ::testing::TestParamInfo<QuoteCase>& info) { return info.param.name; });

// Every field of a line goes through the quoting; the line ends with one line feed.
TEST(ReportExport, JoinFieldsQuotesEachFieldAndEndsTheLine)
{
    EXPECT_EQ(ExportAlgorithmHandler::JoinFields({}, ";"), "\n");
    EXPECT_EQ(ExportAlgorithmHandler::JoinFields({""}, ";"), "\n");
    EXPECT_EQ(ExportAlgorithmHandler::JoinFields({"a", "", "b"}, ";"), "a;;b\n");
    EXPECT_EQ(ExportAlgorithmHandler::JoinFields({"a;1", "b", "say \"c\""}, ";"), "\"a;1\";b;\"say \"\"c\"\"\"\n");
    EXPECT_EQ(ExportAlgorithmHandler::JoinFields({"a;1", "b c"}, " "), "a;1 \"b c\"\n");
}

// The PDF is one A4 page set from the HTML, and the pictures' width is the printer's page width
// (A4 less 6-point margins at the printer's resolution).
TEST(ReportExport, PdfIsA4WithTheHtmlText)
{
    if (!reporttest::HavePdfTools())
        GTEST_SKIP() << "poppler's pdfinfo is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    FakeHandler handler({QStringLiteral("Spectral Data")});
    ASSERT_TRUE(handler.Export(path, QStringLiteral(";")));

    const reporttest::PdfFacts pdf = reporttest::ReadPdf(path);
    EXPECT_TRUE(pdf.info.contains(QLatin1String("(A4)"))) << pdf.info.toStdString();
    EXPECT_TRUE(pdf.info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << pdf.info.toStdString();
    EXPECT_TRUE(pdf.text.contains(QLatin1String("Report"))) << pdf.text.toStdString();
    EXPECT_TRUE(pdf.text.contains(QLatin1String("Spectral Data"))) << pdf.text.toStdString();

    // 595.276 points of A4 width less two margins of 6 points, in device pixels.
    QPrinter printer(QPrinter::PrinterResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const double expected = (QPageSize(QPageSize::A4).size(QPageSize::Point).width() - 12) * printer.resolution() / 72.0;
    EXPECT_NEAR(handler.pageWidth, expected, 1.0);
}

} // namespace
