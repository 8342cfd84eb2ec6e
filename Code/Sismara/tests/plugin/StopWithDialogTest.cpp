// A program like Quor stopped by SIGTERM, as a logout or a shutdown stops it, while the user has
// a dialog open: an eight-hour table with tasks typed in (never saved, or saved and then
// changed), or untouched; its New question or its Open file dialog; the ISO 2631-5:2018 view's
// year dialog or its question about unsaved tables; the export wizard; the text import's
// options; the import's file dialog. Whatever is open, the program ends in order with exit code
// 0: at once where nothing is unsaved, else once the questions have gone unanswered for the
// unattended delay, or at once on a second signal. Every unsaved table is then in a recovery
// file beside its file, or in the home folder when it was never saved, which the dialog's Open
// reads back as it was; the table's own file is left as it was saved.
#include "PluginTestSupport.h"
#include "QuorTest.h"

#include <Sismara/views/HAV8HourExposureDialog.h>
#include <Sismara/views/WBV8HourExposureDialog.h>

#include <Utils/FileLogger.h>

#include <ModalAnswerer.h>
#include <OutcomeWait.h>

#include <QElapsedTimer>
#include <QGroupBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>

#include <csignal>
#include <memory>
#include <sys/types.h>

using namespace dorvan::quor::sismara;

namespace {

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The task rows a dialog shows, each as its name and input values: "Loader,0,0,0.5,240".
QStringList Tasks(QDialog& dialog)
{
    QStringList tasks;
    QAbstractItemModel* model = dialog.findChild<QTableView*>()->model();
    // The empty row waiting at the bottom and the total row are no tasks.
    for (int row = 0; row + 2 < model->rowCount(); ++row) {
        QStringList task{model->index(row, 0).data().toString()};
        for (int column = 1; column < model->columnCount(); ++column) {
            const QModelIndex cell = model->index(row, column);
            if (cell.flags() & Qt::ItemIsEditable)
                task << QString::number(cell.data(Qt::EditRole).toDouble());
        }
        tasks << task.join(QLatin1Char(','));
    }
    return tasks;
}

// The tasks of the task file at `path`, as the dialog of that body opens it with its Open button.
QStringList OpenedTasks(bool handArm, const QString& path)
{
    std::unique_ptr<QDialog> dialog;
    if (handArm)
        dialog.reset(new HAV8HourExposureDialog(nullptr));
    else
        dialog.reset(new WBV8HourExposureDialog(nullptr));
    dialog->show();
    int boxes = 0;
    quortest::ModalAnswerer answerer([&](QWidget* modal) {
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
            QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
        } else if (modal != dialog.get()) {
            ++boxes;
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
        }
    });
    const QList<QPushButton*> tools =
        dialog->findChild<QGroupBox*>()->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
    tools.value(1)->click();
    if (boxes > 0)
        return {QStringLiteral("a box came up")};
    return Tasks(*dialog);
}

} // namespace

class StopWithDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_Recording = plugintest::WriteThreeColumns(QStringLiteral("stop-with-dialog.txt"), 200 * 60);
        QVERIFY(!m_Recording.isEmpty());
        m_Configuration =
            plugintest::WriteConfiguration({QStringLiteral("Quor:Windara,Quadrill,Framlet,Tremdex,Lumbara,Sismara")});
        QVERIFY(!m_Configuration.isEmpty());
    }

    void aStopEndsTheProgramAndKeepsWhatIsUnsaved_data()
    {
        // The scenario's settings (see StopWithDialogProgram), "<tables>" standing for the
        // folder of saved tables.
        QTest::addColumn<QStringList>("scenario");
        // Two signals: the second once the first has brought up a question, and the stop
        // waits for no answer; one: the stop goes on unattended after a short delay where a
        // question waits.
        QTest::addColumn<bool>("secondSignal");
        // The recovery file's folder ("home" or "tables") and its stem; none when empty.
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("stem");
        // The tasks the recovery file holds (for a ".8eq" file), and those of the saved file.
        QTest::addColumn<QStringList>("tasks");
        QTest::addColumn<QStringList>("savedTasks");

        const QStringList wholeBody{QStringLiteral("QUOR_TEST_SCENARIO=eight-hour"), QStringLiteral("QUOR_TEST_BODY=whole")};
        const QStringList handArm{QStringLiteral("QUOR_TEST_SCENARIO=eight-hour"), QStringLiteral("QUOR_TEST_BODY=hand")};
        const QString loader = QStringLiteral("QUOR_TEST_TASKS=Loader,,,0.5,240");
        const QString grinder = QStringLiteral("QUOR_TEST_TASKS=Grinder,4,120");
        const QStringList loaderTask{QStringLiteral("Loader,0,0,0.5,240")};
        const QStringList grinderTask{QStringLiteral("Grinder,4,120")};
        const QString untitled = QStringLiteral("Untitled");

        QTest::newRow("whole body, unsaved, unanswered") << wholeBody + QStringList{loader} << false << "home" << untitled
                                                         << loaderTask << QStringList();
        QTest::newRow("whole body, unsaved, second signal") << wholeBody + QStringList{loader} << true << "home"
                                                            << untitled << loaderTask << QStringList();
        QTest::newRow("hand-arm, unsaved, unanswered") << handArm + QStringList{grinder} << false << "home" << untitled
                                                       << grinderTask << QStringList();
        QTest::newRow("hand-arm, unsaved, second signal") << handArm + QStringList{grinder} << true << "home" << untitled
                                                          << grinderTask << QStringList();
        QTest::newRow("whole body, saved then changed")
            << wholeBody + QStringList{loader, QStringLiteral("QUOR_TEST_SAVE_AS=<tables>/shift.8eq"),
                                       QStringLiteral("QUOR_TEST_MORE_TASKS=Crane,1.2,60,0.3,120")}
            << false << "tables" << QStringLiteral("shift")
            << loaderTask + QStringList{QStringLiteral("Crane,1.2,60,0.3,120")} << loaderTask;
        QTest::newRow("hand-arm, saved then changed, second signal")
            << handArm + QStringList{grinder, QStringLiteral("QUOR_TEST_SAVE_AS=<tables>/bench.8eq"),
                                     QStringLiteral("QUOR_TEST_MORE_TASKS=Drill,2.5,30")}
            << true << "tables" << QStringLiteral("bench") << grinderTask + QStringList{QStringLiteral("Drill,2.5,30")}
            << grinderTask;
        QTest::newRow("whole body, untouched") << wholeBody << false << "" << "" << QStringList() << QStringList();
        QTest::newRow("hand-arm, untouched") << handArm << false << "" << "" << QStringList() << QStringList();
        QTest::newRow("whole body, New asking about the tasks")
            << wholeBody + QStringList{loader, QStringLiteral("QUOR_TEST_THEN=new")} << false << "home" << untitled
            << loaderTask << QStringList();
        QTest::newRow("hand-arm, New asking about the tasks, second signal")
            << handArm + QStringList{grinder, QStringLiteral("QUOR_TEST_THEN=new")} << true << "home" << untitled
            << grinderTask << QStringList();
        QTest::newRow("hand-arm, Open's file dialog")
            << handArm + QStringList{grinder, QStringLiteral("QUOR_TEST_THEN=open")} << false << "home" << untitled
            << grinderTask << QStringList();
        QTest::newRow("ISO 2631-5:2018, its year dialog")
            << QStringList{QStringLiteral("QUOR_TEST_SCENARIO=iso2018-copy")} << false << "home"
            << QStringLiteral("ISO 2631-5 2018 tables") << QStringList() << QStringList();
        QTest::newRow("ISO 2631-5:2018, its question about the tables, second signal")
            << QStringList{QStringLiteral("QUOR_TEST_SCENARIO=iso2018-open")} << true << "home"
            << QStringLiteral("ISO 2631-5 2018 tables") << QStringList() << QStringList();
        QTest::newRow("export wizard") << QStringList{QStringLiteral("QUOR_TEST_SCENARIO=export-wizard")} << false << ""
                                       << "" << QStringList() << QStringList();
        QTest::newRow("text import options") << QStringList{QStringLiteral("QUOR_TEST_SCENARIO=import-options")} << false
                                             << "" << "" << QStringList() << QStringList();
        QTest::newRow("import file dialog") << QStringList{QStringLiteral("QUOR_TEST_SCENARIO=import-file")} << false
                                            << "" << "" << QStringList() << QStringList();
    }
    void aStopEndsTheProgramAndKeepsWhatIsUnsaved()
    {
        QFETCH(QStringList, scenario);
        QFETCH(bool, secondSignal);
        QFETCH(QString, kept);
        QFETCH(QString, stem);
        QFETCH(QStringList, tasks);
        QFETCH(QStringList, savedTasks);
        const bool eightHour = scenario.contains(QStringLiteral("QUOR_TEST_SCENARIO=eight-hour"));
        const bool handArm = scenario.contains(QStringLiteral("QUOR_TEST_BODY=hand"));

        QTemporaryDir run;
        for (const char* folder : {"home", "tmp", "config", "tables", "runtime"})
            QVERIFY(QDir(run.path()).mkpath(QLatin1String(folder)));
        // Qt takes a runtime folder only when its owner alone may use it.
        QVERIFY(QFile::setPermissions(run.filePath(QStringLiteral("runtime")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString home = run.filePath(QStringLiteral("home"));
        const QString tables = run.filePath(QStringLiteral("tables"));
        const QString temporary = run.filePath(QStringLiteral("tmp"));

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("TMPDIR"), temporary);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), run.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), run.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QUOR_TEST_RECORDING"), m_Recording);
        environment.insert(QStringLiteral("QUOR_TEST_RATE"), QStringLiteral("200"));
        environment.insert(QStringLiteral("QUOR_TEST_EVIDENCE_NAME"),
                           QString::fromUtf8(QTest::currentDataTag()).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-")));
        // Where nothing waits for an answer, or a second signal comes, the stop must not wait
        // for the delay: ten minutes would outlast the wait below.
        const bool waits = !kept.isEmpty() && !secondSignal;
        environment.insert(QStringLiteral("QUOR_TEST_UNATTENDED_STOP_DELAY"),
                           waits ? QStringLiteral("2000") : QStringLiteral("600000"));
        QString saved;
        for (QString setting : scenario) {
            setting.replace(QStringLiteral("<tables>"), tables);
            environment.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
            if (setting.startsWith(QLatin1String("QUOR_TEST_SAVE_AS=")))
                saved = setting.section(QLatin1Char('='), 1);
        }
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(STOP_WITH_DIALOG_PROGRAM), {QStringLiteral("-f"), m_Configuration});
        QVERIFY(program.waitForStarted(30000));

        QByteArray said;
        const auto awaitSaying = [&](const QByteArray& what, int milliseconds) {
            QElapsedTimer waited;
            waited.start();
            while (!said.contains(what) && program.state() == QProcess::Running &&
                   !waited.hasExpired(quortest::OutcomeWait(milliseconds))) {
                program.waitForReadyRead(100);
                said += program.readAllStandardOutput();
            }
            return said.contains(what);
        };
        const bool ready = awaitSaying("ready\n", 120000);
        QByteArray savedBytes;
        bool asked = false;
        if (ready) {
            savedBytes = saved.isEmpty() ? QByteArray() : Bytes(saved);
            const int shownBefore = said.count("shown ");
            ::kill(pid_t(program.processId()), SIGTERM);
            if (secondSignal) {
                // The first signal's close has come to a question: nobody answers it.
                QElapsedTimer waited;
                waited.start();
                while (said.count("shown ") <= shownBefore && program.state() == QProcess::Running &&
                       !waited.hasExpired(quortest::OutcomeWait(60000))) {
                    program.waitForReadyRead(100);
                    said += program.readAllStandardOutput();
                }
                asked = said.count("shown ") > shownBefore && program.state() == QProcess::Running;
                ::kill(pid_t(program.processId()), SIGTERM);
            }
        }
        const bool ended = ready && program.waitForFinished(quortest::OutcomeWait(60000));
        if (!ended) {
            program.kill();
            program.waitForFinished(10000);
        }
        said += program.readAllStandardOutput();

        const QStringList logs = QDir(temporary).entryList({QStringLiteral("QuorStop_*.log")}, QDir::Files);
        const QString log = logs.isEmpty() ? QString() : QString::fromUtf8(Bytes(QDir(temporary).filePath(logs.first())));
        const QString account = QString::fromUtf8(said) + QStringLiteral("\n---- log:\n") + log.right(4000);
        // The test's messages are cut short: the whole account goes to the output.
        if (!ended || program.exitCode() != 0)
            qInfo("%s", qUtf8Printable(account));
        QVERIFY2(ready, qPrintable(account));
        if (secondSignal)
            QVERIFY2(asked, qPrintable(account));
        QVERIFY2(ended, qPrintable(account));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(log.contains(QStringLiteral("System: SYSTEM STOPPED")), qPrintable(account));
        QVERIFY2(!log.contains(QStringLiteral("CRITICAL")), qPrintable(account));
        QVERIFY(log.endsWith(QString::fromLatin1(dorvan::kel::utils::FileLogger::StopBanner())));

        // The recovery file, alone of its kind, where the table belongs.
        const QString pattern = QStringLiteral("* (unsaved *)");
        QStringList recovered;
        for (const QString& folder : {home, tables})
            for (const QString& name : QDir(folder).entryList({pattern + QStringLiteral(".*")}, QDir::Files))
                recovered << QDir(folder).filePath(name);
        if (kept.isEmpty()) {
            QVERIFY2(recovered.isEmpty(), qPrintable(recovered.join(QLatin1Char(' '))));
            return;
        }
        QCOMPARE(recovered.size(), 1);
        const QString recovery = recovered.first();
        QCOMPARE(QFileInfo(recovery).absolutePath(), kept == QLatin1String("home") ? home : tables);
        const QString extension = eightHour ? QStringLiteral(".8eq") : QStringLiteral(".quoriso");
        QVERIFY2(QRegularExpression(QStringLiteral("^%1 \\(unsaved \\d{4}-\\d{2}-\\d{2} \\d{2}-\\d{2}-\\d{2}\\)%2$")
                                        .arg(QRegularExpression::escape(stem), QRegularExpression::escape(extension)))
                     .match(QFileInfo(recovery).fileName())
                     .hasMatch(),
                 qPrintable(recovery));
        // The log names it.
        QVERIFY2(log.contains(QDir::toNativeSeparators(recovery)), qPrintable(account));
        if (!eightHour)
            return;
        QCOMPARE(OpenedTasks(handArm, recovery), tasks);
        if (!saved.isEmpty()) {
            QCOMPARE(Bytes(saved), savedBytes);
            QCOMPARE(OpenedTasks(handArm, saved), savedTasks);
        }
    }

private:
    QString m_Recording;
    QString m_Configuration;
};

QUOR_QTEST_MAIN(StopWithDialogTest)

#include "StopWithDialogTest.moc"
