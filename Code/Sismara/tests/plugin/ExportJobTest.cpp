// "Export to file" of an hour's ISO 2631-1 report in a started program, driven through the
// ribbon and the wizard as a user does: while the report is written the window turns its own
// event loop (the export enters none of its own), what the user or the program changes in the
// views meanwhile is not in the report, and a program closed by a stop signal during the export
// ends in order, without a report cut short. One program start: the functions run in order.
#include "Evidence.h"
#include "ModalAnswerer.h"
#include "OutcomeWait.h"
#include "PluginTestSupport.h"
#include "QuorTest.h"

#include <Sismara/RawViewData.h>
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
        QTemporaryDir run;
        QVERIFY(QDir(run.path()).mkpath(QStringLiteral("tmp")) && QDir(run.path()).mkpath(QStringLiteral("reports")) &&
                QDir(run.path()).mkpath(QStringLiteral("runtime")));
        // Qt takes a runtime folder only when its owner alone may use it.
        QVERIFY(QFile::setPermissions(run.filePath(QStringLiteral("runtime")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString temporary = run.filePath(QStringLiteral("tmp"));
        const QString reports = run.filePath(QStringLiteral("reports"));
        const QString report = QDir(reports).filePath(QStringLiteral("report.pdf"));
        const QByteArray earlierBytes = "an earlier report";
        if (earlier) {
            QFile file(report);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(earlierBytes);
        }
        const QStringList before = Entries(reports);

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temporary);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Qt's runtime folder elsewhere than the temporary folder, whose files are counted.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), run.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("QUOR_TEST_RECORDING"), m_Recording);
        environment.insert(QStringLiteral("QUOR_TEST_RATE"), QString::number(RATE));
        environment.insert(QStringLiteral("QUOR_TEST_REPORT"), report);
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QString configuration = plugintest::WriteConfiguration(
            {QStringLiteral("Quor:Windara,Quadrill,Framlet,Tremdex,Lumbara,Sismara")});
        program.start(QStringLiteral(EXPORT_CLOSE_PROGRAM), {QStringLiteral("-f"), configuration});
        QVERIFY(program.waitForStarted(30000));

        QByteArray said;
        QElapsedTimer waited;
        waited.start();
        // Within the test function's five minutes.
        while (!said.contains("writing\n") && program.state() == QProcess::Running && !waited.hasExpired(quortest::OutcomeWait(200000))) {
            program.waitForReadyRead(100);
            said += program.readAllStandardOutput();
        }
        const bool writing = said.contains("writing\n");
        if (writing)
            ::kill(pid_t(program.processId()), SIGTERM);
        QElapsedTimer stopping;
        stopping.start();
        const bool ended = writing && program.waitForFinished(60000);
        const qint64 stopped = stopping.elapsed();
        if (!ended) {
            program.kill();
            program.waitForFinished(10000);
        }
        said += program.readAllStandardOutput();
        qInfo("The program said: %s; it ended %lld ms after the signal.", said.simplified().constData(), stopped);

        const QStringList logs = QDir(temporary).entryList({QStringLiteral("*.log")}, QDir::Files);
        const QString log = logs.isEmpty() ? QString() : QString::fromUtf8(Bytes(QDir(temporary).filePath(logs.first())));
        QVERIFY2(writing, qPrintable(QString::fromUtf8(said) + QStringLiteral("\n") + log.right(3000)));
        QVERIFY(ended);
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(Entries(reports), before);
        if (earlier)
            QCOMPARE(Bytes(report), earlierBytes);
        // The log alone: the report was printed into an unnamed file, which went with the
        // process at the latest.
        QCOMPARE(logs.size(), 1);
        QCOMPARE(Entries(temporary), logs);
        QVERIFY(log.contains(QStringLiteral("APPLICATION: SIGTERM received: closing.")));
        QVERIFY(log.contains(QStringLiteral("System: SYSTEM STOPPED")));
        QVERIFY(!log.contains(QStringLiteral("CRITICAL")));
        QVERIFY(!log.contains(QStringLiteral("File creation done")));
        QVERIFY(log.endsWith(QString::fromLatin1(utils::FileLogger::StopBanner())));
    }

private:
    QTemporaryDir m_Folder;
    QString m_Recording;
    std::unique_ptr<quortest::ModalAnswerer> m_Answerer;
    plugintest::ImportAnswers m_Answers;
    QStringList m_Seen;
};

QUOR_QTEST_MAIN(ExportJobTest)

#include "ExportJobTest.moc"
