// "Export to file" of an hour's ISO 2631-1 report in a started program, driven through the
// ribbon and the wizard as a user does: while the report is written the window turns its own
// event loop (the export enters none of its own), what the user or the program changes in the
// views meanwhile is not in the report, and a program closed by a stop signal during the export,
// or by its main window's close button during the export or the read of its recording, ends in
// order, without a report cut short. One program start: the functions run in order.
#include "Evidence.h"
#include "ModalAnswerer.h"
#include "OutcomeWait.h"
#include "PluginTestSupport.h"
#include "QuorTest.h"

#include <Sismara/recording/RawViewData.h>
#include <Sismara/views/RawDataView.h>

#include <Utils/FileLogger.h>

#include <Windara/ViewManagerWidget.h>

#include <System/System.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <memory>
#include <sys/types.h>

using namespace dorvan::kel;
using namespace dorvan::quor::sismara;

namespace {

// An hour at 200 Hz: a running-RMS history of tens of thousands of rows, whose PDF takes
// seconds to print.
const int RATE = 200;
const int HOUR = RATE * 3600;

windara::ViewManagerWidget* Views() { return plugintest::VibrationMode()->GetViewManager(); }
RawDataView* Raw() { return qobject_cast<RawDataView*>(Views()->widget(0)); }

// The export's progress dialog while an export is under way, shown or not yet.
QProgressDialog* ExportDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QProgressDialog*>(widget);
        if (dialog != nullptr && dialog->windowTitle() == QStringLiteral("Export"))
            return dialog;
    }
    return nullptr;
}

QString PdfText(const QString& path)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    tool.waitForFinished(60000);
    return QString::fromUtf8(tool.readAllStandardOutput());
}

bool HavePdfTools() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
}

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class ExportJobTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_Recording = plugintest::WriteThreeColumns(QStringLiteral("export-job-hour.txt"), HOUR);
        QVERIFY(!m_Recording.isEmpty());
        QVERIFY(plugintest::StartProgram());
        plugintest::Window()->resize(1280, 860);
        m_Answerer.reset(new quortest::ModalAnswerer(
            [this](QWidget* modal) { plugintest::AnswerImport(m_Answers, &m_Seen)(modal); }));
        QSignalSpy imported(plugintest::Controller(QStringLiteral("Import-Export Controller")),
                            SIGNAL(NewFileOpened(FileAnalysisDataSPtr)));
        m_Answers = {m_Recording};
        m_Answers.frequency = RATE;
        QTest::mouseClick(plugintest::Button(QStringLiteral("Whole Body"), QStringLiteral("ISO 2631-1 (1997)")),
                          Qt::LeftButton);
        QUOR_VERIFY_EVENTUALLY(imported.count() == 1 && Views()->count() == 4,
                               std::make_pair(imported.count(), Views()->count()), 120000);
        QCOMPARE(Raw()->GetRawViewData(1)->GetSelectedSampleCount(), qint64(HOUR));
        // The first export has the views compute what the report reads; the ones below only
        // write. Its report is the one every later export must write again.
        const quortest::Awaited written = plugintest::ExportTo(m_Folder.filePath(QStringLiteral("reference.pdf")));
        QVERIFY2(written, written.Account().c_str());
        QVERIFY(QFileInfo(m_Folder.filePath(QStringLiteral("reference.pdf"))).size() > 0);
    }
    void cleanupTestCase()
    {
        m_Answerer.reset();
        QVERIFY(system::System::GetInstance()->Stop());
        QFile::remove(m_Recording);
        if (!m_LongRecording.isEmpty())
            QFile::remove(m_LongRecording);
    }

    // From the wizard's Finish to the written report the window turns its own event loop, never
    // a loop the export entered: a timer probing every 5 ms sees the loop level of the window's
    // loop only, while the export's progress dialog exists (from the start of the writing to
    // its end). The dialog is up meanwhile, and the report is the reference's.
    void theExportLeavesTheWindowInItsOwnLoop()
    {
        const QString path = m_Folder.filePath(QStringLiteral("report.pdf"));
        quortest::ModalAnswerer wizard(plugintest::AnswerExportWizard(path));
        QEventLoop window;
        bool clicked = false;
        int probes = 0;
        int deepest = 0;
        bool shown = false;
        QTimer probe;
        probe.setInterval(5);
        connect(&probe, &QTimer::timeout, [&] {
            QProgressDialog* dialog = ExportDialog();
            if (dialog == nullptr)
                return;
            ++probes;
            deepest = std::max(deepest, QThread::currentThread()->loopLevel());
            if (!shown && dialog->isVisible() && dialog->value() > 10) {
                shown = true;
                quortest::GrabEvidence(dialog, QStringLiteral("export-job-dialog"));
                quortest::GrabEvidence(plugintest::Window(), QStringLiteral("export-job-window"));
            }
        });
        QTimer ended;
        ended.setInterval(20);
        connect(&ended, &QTimer::timeout, [&] {
            if (clicked && !plugintest::Exporting())
                window.quit();
        });
        QTimer::singleShot(0, [&] {
            probe.start();
            ended.start();
            QTest::mouseClick(plugintest::Button(QStringLiteral("Import-Export"), QStringLiteral("Export to file")),
                              Qt::LeftButton);
            clicked = true;
        });
        const int wait = quortest::OutcomeWait(600000);
        QTimer::singleShot(wait, &window, &QEventLoop::quit);
        window.exec();
        probe.stop();

        QVERIFY(clicked);
        QVERIFY2(!plugintest::Exporting(), qPrintable(QStringLiteral("Waited %1 ms for the export to end; saw: %2")
                                                          .arg(wait)
                                                          .arg(plugintest::ShownWindows().join(QStringLiteral("; ")))));
        QVERIFY(QFileInfo(path).size() > 0);
        QVERIFY2(probes > 5, qPrintable(QString::number(probes)));
        QCOMPARE(deepest, 1);
        QVERIFY(shown);
        if (HavePdfTools())
            QCOMPARE(PdfText(path), PdfText(m_Folder.filePath(QStringLiteral("reference.pdf"))));
    }

    // Once the export has taken what the report shows, changes to the views no longer reach
    // it: the Z direction's offset changed (as the raw page's offset field does) at the
    // window's first turn past 15 % of the export, while the report is written, leaves the
    // report as the reference is.
    void aViewChangedWhileTheReportIsWrittenIsNotInIt()
    {
        const QString path = m_Folder.filePath(QStringLiteral("changed.pdf"));
        const RawViewDataSPtr z = Raw()->GetRawViewData(3);
        const double offset = z->GetOffset();
        quortest::ModalAnswerer wizard(plugintest::AnswerExportWizard(path));
        bool changed = false;
        // At every turn of whichever event loop runs.
        QTimer change;
        change.setInterval(0);
        connect(&change, &QTimer::timeout, [&] {
            QProgressDialog* dialog = ExportDialog();
            if (changed || dialog == nullptr || dialog->value() < 15)
                return;
            changed = true;
            z->SetOffset(offset + 3.5);
        });
        change.start();
        const quortest::Awaited written = plugintest::ExportTo(path);
        QVERIFY2(written, written.Account().c_str());
        change.stop();
        z->SetOffset(offset);

        QVERIFY(changed);
        QVERIFY(QFileInfo(path).size() > 0);
        if (!HavePdfTools())
            QSKIP("pdftotext is not installed");
        QCOMPARE(PdfText(path), PdfText(m_Folder.filePath(QStringLiteral("reference.pdf"))));
    }

    // SIGTERM reaches a program like Quor (the framework's application object, its log and its
    // close signals) while its export writes the hour's PDF behind the progress dialog: the
    // export is cancelled, the program stops its modules and ends with exit code 0 and its
    // log's STOP banner; an earlier report at the path is left as it was, and no report cut
    // short, no temporary file is left behind.
    void aStopSignalDuringTheExportEndsTheProgramInOrder_data()
    {
        QTest::addColumn<bool>("earlier");
        QTest::newRow("no earlier report") << false;
        QTest::newRow("earlier report") << true;
    }
    void aStopSignalDuringTheExportEndsTheProgramInOrder()
    {
        QFETCH(bool, earlier);
        const ProgramRun run = RunTheProgram(earlier, QStringLiteral("signal"), QStringLiteral("export"), m_Recording);
        QVERIFY2(run.atWork, qPrintable(run.account));
        QVERIFY(run.ended);
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.reportsAfter, run.reportsBefore);
        if (earlier)
            QCOMPARE(run.report, QByteArray(EARLIER_REPORT));
        // The log alone: the report was printed into an unnamed file, which went with the
        // process at the latest.
        QCOMPARE(run.logs.size(), 1);
        QCOMPARE(run.temporaryEntries, run.logs);
        QVERIFY(run.log.contains(QStringLiteral("APPLICATION: SIGTERM received: closing.")));
        QVERIFY(run.log.contains(QStringLiteral("System: SYSTEM STOPPED")));
        QVERIFY(!run.log.contains(QStringLiteral("CRITICAL")));
        QVERIFY(!run.log.contains(QStringLiteral("File creation done")));
        QVERIFY(run.log.endsWith(QString::fromLatin1(utils::FileLogger::StopBanner())));
    }

    // The main window's close button, pressed while the hour's PDF is written or while the
    // recording is read (each behind its modal progress dialog, which Qt lets no close of the
    // window through): the work is cancelled as by the dialog's Cancel, the window closes, and
    // the program ends in order with exit code 0; no report is written, an earlier one is left
    // as it was, and the recording is not taken. On a display of its own (Xvfb), where the
    // close button's request comes from the window system as a window manager sends it.
    void closingTheWindowDuringTheWorkCancelsItAndEnds_data()
    {
        QTest::addColumn<QString>("during");
        QTest::addColumn<bool>("earlier");
        QTest::addColumn<QString>("work");
        QTest::newRow("during the export") << "export" << false << "Writing the report...";
        QTest::newRow("during the export, an earlier report") << "export" << true << "Writing the report...";
        QTest::newRow("during the read") << "read" << false << "Calculation progress";
    }
    void closingTheWindowDuringTheWorkCancelsItAndEnds()
    {
        QFETCH(QString, during);
        QFETCH(bool, earlier);
        QFETCH(QString, work);
        if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
            QSKIP("xvfb-run is not installed: the close button needs a display");
        const bool reading = during == QLatin1String("read");
        if (reading && m_LongRecording.isEmpty()) {
            // Long enough that the close comes while the read is under way.
            m_LongRecording = plugintest::WriteThreeColumns(QStringLiteral("export-job-read.txt"), 4000000);
            QVERIFY(!m_LongRecording.isEmpty());
        }
        const ProgramRun run =
            RunTheProgram(earlier, QStringLiteral("window"), during, reading ? m_LongRecording : m_Recording);
        QVERIFY2(run.atWork, qPrintable(run.account));
        QVERIFY2(run.said.contains("closed\n"), qPrintable(run.account));
        QVERIFY2(run.ended, qPrintable(run.account));
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.log.contains(QStringLiteral(" was closed while \"%1\" ran: the work is cancelled, and the window "
                                                 "closes.")
                                      .arg(work)),
                 qPrintable(run.account));
        QVERIFY(run.log.contains(QStringLiteral("System: SYSTEM STOPPED")));
        QVERIFY(!run.log.contains(QStringLiteral("CRITICAL")));
        QVERIFY(!run.log.contains(QStringLiteral("File creation done")));
        QVERIFY(run.log.endsWith(QString::fromLatin1(utils::FileLogger::StopBanner())));
        QCOMPARE(run.reportsAfter, run.reportsBefore);
        if (earlier)
            QCOMPARE(run.report, QByteArray(EARLIER_REPORT));
        // No report cut short in the temporary folder either.
        QCOMPARE(run.logs.size(), 1);
        QCOMPARE(run.temporaryEntries, run.logs);
        if (reading) {
            QVERIFY2(run.said.contains("not loaded\n"), qPrintable(run.account));
            QVERIFY2(!run.said.startsWith("loaded\n") && !run.said.contains("\nloaded\n"), qPrintable(run.account));
        }
    }

private:
    static constexpr const char* EARLIER_REPORT = "an earlier report";

    // What a run of the program (ExportCloseProgram) did, closed while it was at its work.
    struct ProgramRun
    {
        // It came to the work it was to be closed in ("writing" or "reading").
        bool atWork = false;
        bool ended = false;
        QProcess::ExitStatus status = QProcess::NormalExit;
        int exitCode = -1;
        QByteArray said;
        QString log;
        QStringList logs;
        // Files and folders in its temporary folder, the log included.
        QStringList temporaryEntries;
        QStringList reportsBefore;
        QStringList reportsAfter;
        // The report's file at the end.
        QByteArray report;
        // What it said and the end of its log, for a failure's message.
        QString account;
    };

    // Runs the program on `recording`, with an earlier report at the report's path when
    // `earlier`, and closes it during the export or the read (`during`) with SIGTERM or with
    // its main window's close button on a display of its own (`how`: "signal", "window").
    ProgramRun RunTheProgram(bool earlier, const QString& how, const QString& during, const QString& recording)
    {
        ProgramRun result;
        QTemporaryDir run;
        QDir(run.path()).mkpath(QStringLiteral("tmp"));
        QDir(run.path()).mkpath(QStringLiteral("reports"));
        QDir(run.path()).mkpath(QStringLiteral("runtime"));
        // Qt takes a runtime folder only when its owner alone may use it.
        QFile::setPermissions(run.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString temporary = run.filePath(QStringLiteral("tmp"));
        const QString reports = run.filePath(QStringLiteral("reports"));
        const QString report = QDir(reports).filePath(QStringLiteral("report.pdf"));
        if (earlier) {
            QFile file(report);
            if (file.open(QIODevice::WriteOnly))
                file.write(EARLIER_REPORT);
        }
        result.reportsBefore = Entries(reports);
        const bool window = how == QLatin1String("window");

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temporary);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), window ? QStringLiteral("xcb") : QStringLiteral("offscreen"));
        // Qt's runtime folder elsewhere than the temporary folder, whose files are counted.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), run.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("QUOR_TEST_RECORDING"), recording);
        environment.insert(QStringLiteral("QUOR_TEST_RATE"), QString::number(RATE));
        environment.insert(QStringLiteral("QUOR_TEST_REPORT"), report);
        environment.insert(QStringLiteral("QUOR_TEST_CLOSE"), how);
        environment.insert(QStringLiteral("QUOR_TEST_CLOSE_DURING"), during);
        if (window) {
            // xvfb-run's own files go elsewhere too.
            environment.insert(QStringLiteral("TMPDIR"), run.path());
        }
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QString configuration = plugintest::WriteConfiguration(
            {QStringLiteral("Quor:Windara,Quadrill,Framlet,Tremdex,Lumbara,Sismara")});
        const QStringList arguments{QStringLiteral("-f"), configuration};
        if (window)
            program.start(QStringLiteral("xvfb-run"),
                          QStringList{QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1600x1200x24"),
                                      QStringLiteral("/usr/bin/env"), QStringLiteral("TMPDIR=") + temporary,
                                      QStringLiteral(EXPORT_CLOSE_PROGRAM)} +
                              arguments);
        else
            program.start(QStringLiteral(EXPORT_CLOSE_PROGRAM), arguments);
        if (!program.waitForStarted(30000))
            return result;

        const QByteArray atWork = during == QLatin1String("read") ? "reading\n" : "writing\n";
        QElapsedTimer waited;
        waited.start();
        // Within the test function's five minutes.
        while (!result.said.contains(atWork) && program.state() == QProcess::Running &&
               !waited.hasExpired(quortest::OutcomeWait(200000))) {
            program.waitForReadyRead(100);
            result.said += program.readAllStandardOutput();
        }
        result.atWork = result.said.contains(atWork);
        if (result.atWork && !window)
            ::kill(pid_t(program.processId()), SIGTERM);
        QElapsedTimer stopping;
        stopping.start();
        result.ended = result.atWork && program.waitForFinished(60000);
        const qint64 stopped = stopping.elapsed();
        if (!result.ended) {
            program.kill();
            program.waitForFinished(10000);
        }
        result.status = program.exitStatus();
        result.exitCode = program.exitCode();
        result.said += program.readAllStandardOutput();
        qInfo("The program said: %s; it ended %lld ms after it was closed.", result.said.simplified().constData(), stopped);

        const QStringList logs = QDir(temporary).entryList({QStringLiteral("*.log")}, QDir::Files);
        result.logs = logs;
        result.temporaryEntries = Entries(temporary);
        result.log = logs.isEmpty() ? QString() : QString::fromUtf8(Bytes(QDir(temporary).filePath(logs.first())));
        result.reportsAfter = Entries(reports);
        result.report = Bytes(report);
        result.account = QString::fromUtf8(result.said) + QStringLiteral("\n") + result.log.right(3000);
        // A failure's message is cut short: the whole account goes to the output.
        if (!result.ended || result.exitCode != 0)
            qInfo("%s", qUtf8Printable(result.account));
        return result;
    }

    QTemporaryDir m_Folder;
    QString m_Recording;
    QString m_LongRecording;
    std::unique_ptr<quortest::ModalAnswerer> m_Answerer;
    plugintest::ImportAnswers m_Answers;
    QStringList m_Seen;
};

QUOR_QTEST_MAIN(ExportJobTest)

#include "ExportJobTest.moc"
