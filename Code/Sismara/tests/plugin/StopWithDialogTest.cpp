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
#include <Sismara/views/ISO263152018InputFile.h>
#include <Sismara/views/WBV8HourExposureDialog.h>

#include <Utils/FileLogger.h>

#include <ModalAnswerer.h>
#include <NotAFile.h>
#include <OutcomeWait.h>

#include <QElapsedTimer>
#include <QGroupBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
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

// Starts the program in folders of its own under `run` ("home", "tmp", "config", "tables",
// "runtime") on `scenario` (see StopWithDialogProgram, "<tables>" standing for the tables'
// folder), a stop waiting `delay` ms for answers; the evidence named after `tag`.
bool StartProgram(QProcess& program, const QTemporaryDir& run, const QStringList& scenario, int delay,
                  const QString& recording, const QString& configuration, const QString& tag)
{
    for (const char* folder : {"home", "tmp", "config", "tables", "runtime"})
        if (!QDir(run.path()).mkpath(QLatin1String(folder)))
            return false;
    // Qt takes a runtime folder only when its owner alone may use it.
    if (!QFile::setPermissions(run.filePath(QStringLiteral("runtime")),
                               QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), run.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("TMPDIR"), run.filePath(QStringLiteral("tmp")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), run.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), run.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QUOR_TEST_RECORDING"), recording);
    environment.insert(QStringLiteral("QUOR_TEST_RATE"), QStringLiteral("200"));
    environment.insert(QStringLiteral("QUOR_TEST_EVIDENCE_NAME"),
                       QString(tag).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-")));
    environment.insert(QStringLiteral("QUOR_TEST_UNATTENDED_STOP_DELAY"), QString::number(delay));
    for (QString setting : scenario) {
        setting.replace(QStringLiteral("<tables>"), run.filePath(QStringLiteral("tables")));
        environment.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    }
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(STOP_WITH_DIALOG_PROGRAM), {QStringLiteral("-f"), configuration});
    return program.waitForStarted(30000);
}

// Reads what the program says into `said` until it has said `what` `times` times, it has
// ended, or `milliseconds` have passed; whether it has.
bool AwaitSaying(QProcess& program, QByteArray& said, const QByteArray& what, int milliseconds, int times = 1)
{
    QElapsedTimer waited;
    waited.start();
    while (said.count(what) < times && program.state() == QProcess::Running &&
           !waited.hasExpired(quortest::OutcomeWait(milliseconds))) {
        program.waitForReadyRead(100);
        said += program.readAllStandardOutput();
    }
    said += program.readAllStandardOutput();
    return said.count(what) >= times;
}

// The run's log in its temporary folder.
QString LogOf(const QString& temporary)
{
    const QStringList logs = QDir(temporary).entryList({QStringLiteral("QuorStop_*.log")}, QDir::Files);
    return logs.isEmpty() ? QString() : QString::fromUtf8(Bytes(QDir(temporary).filePath(logs.first())));
}

// The recovery files in `folders`.
QStringList RecoveryFiles(const QStringList& folders)
{
    QStringList recovered;
    for (const QString& folder : folders)
        for (const QString& name : QDir(folder).entryList({QStringLiteral("* (unsaved *).*")}, QDir::Files))
            recovered << QDir(folder).filePath(name);
    return recovered;
}

// A run of the program stopped by SIGTERM once it was ready, as a logout stops it.
struct Stopped
{
    bool ready = false;
    // The first signal's close came to a question, where a second signal was to follow.
    bool asked = true;
    // The first answer was given, where there was one.
    bool answered = true;
    // After the first answer, the program ran on past the unattended delay.
    bool stillRunning = false;
    bool ended = false;
    // From the first signal to the end, in milliseconds.
    qint64 endedAfter = -1;
    QByteArray said;
    QString log;
    // What the program said, then the end of its log: the test's messages are cut short.
    QString account;
};

// Awaits "ready" from the started `program`, runs `atReady`, and sends SIGTERM; with
// `secondSignal`, another once the close has come to a question that nobody answers. Awaits the
// first of `answers`; with `runsOn`, awaits "still running", signals again and awaits the last
// answer. Then awaits the end (the program is killed if it does not end); its log is in
// `temporary`.
Stopped StopWhenReady(QProcess& program, const QString& temporary, bool secondSignal, const QStringList& answers,
                      bool runsOn, const std::function<void()>& atReady = {})
{
    Stopped run;
    run.ready = AwaitSaying(program, run.said, "ready\n", 120000);
    QElapsedTimer sinceSignal;
    if (run.ready) {
        if (atReady)
            atReady();
        const int shownBefore = run.said.count("shown ");
        ::kill(pid_t(program.processId()), SIGTERM);
        sinceSignal.start();
        if (secondSignal) {
            run.asked = AwaitSaying(program, run.said, "shown ", 60000, shownBefore + 1) &&
                        program.state() == QProcess::Running;
            ::kill(pid_t(program.processId()), SIGTERM);
        }
        if (!answers.isEmpty())
            run.answered = AwaitSaying(program, run.said, "answered " + answers.first().toUtf8(), 60000);
        if (runsOn) {
            run.stillRunning =
                AwaitSaying(program, run.said, "still running", 60000) && program.state() == QProcess::Running;
            if (run.stillRunning) {
                ::kill(pid_t(program.processId()), SIGTERM);
                AwaitSaying(program, run.said, "answered " + answers.last().toUtf8(), 60000);
            }
        }
    }
    run.ended = run.ready && program.waitForFinished(quortest::OutcomeWait(60000));
    run.endedAfter = sinceSignal.isValid() ? sinceSignal.elapsed() : -1;
    if (!run.ended) {
        program.kill();
        program.waitForFinished(10000);
    }
    run.said += program.readAllStandardOutput();
    run.log = LogOf(temporary);
    run.account = QString::fromUtf8(run.said) + QStringLiteral("\n---- log:\n") + run.log.right(6000);
    return run;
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
        // Where the stop waited for the delay: what the log says was left unanswered.
        QTest::addColumn<QString>("unanswered");

        const QStringList wholeBody{QStringLiteral("QUOR_TEST_SCENARIO=eight-hour"), QStringLiteral("QUOR_TEST_BODY=whole")};
        const QStringList handArm{QStringLiteral("QUOR_TEST_SCENARIO=eight-hour"), QStringLiteral("QUOR_TEST_BODY=hand")};
        const QString loader = QStringLiteral("QUOR_TEST_TASKS=Loader,,,0.5,240");
        const QString grinder = QStringLiteral("QUOR_TEST_TASKS=Grinder,4,120");
        const QStringList loaderTask{QStringLiteral("Loader,0,0,0.5,240")};
        const QStringList grinderTask{QStringLiteral("Grinder,4,120")};
        const QString untitled = QStringLiteral("Untitled");
        const QString saveUntitled = QStringLiteral("the question \"Do you want to save changes to Untitled?\"");
        const QString saveTables =
            QStringLiteral("the question \"The exposures, patterns and years have changes that are not saved. Do you "
                           "want to save them?\"");

        QTest::newRow("whole body, unsaved, unanswered") << wholeBody + QStringList{loader} << false << "home" << untitled
                                                         << loaderTask << QStringList() << saveUntitled;
        QTest::newRow("whole body, unsaved, second signal") << wholeBody + QStringList{loader} << true << "home"
                                                            << untitled << loaderTask << QStringList() << QString();
        QTest::newRow("hand-arm, unsaved, unanswered") << handArm + QStringList{grinder} << false << "home" << untitled
                                                       << grinderTask << QStringList() << saveUntitled;
        QTest::newRow("hand-arm, unsaved, second signal") << handArm + QStringList{grinder} << true << "home" << untitled
                                                          << grinderTask << QStringList() << QString();
        QTest::newRow("whole body, saved then changed")
            << wholeBody + QStringList{loader, QStringLiteral("QUOR_TEST_SAVE_AS=<tables>/shift.8eq"),
                                       QStringLiteral("QUOR_TEST_MORE_TASKS=Crane,1.2,60,0.3,120")}
            << false << "tables" << QStringLiteral("shift")
            << loaderTask + QStringList{QStringLiteral("Crane,1.2,60,0.3,120")} << loaderTask
            << QStringLiteral("the question \"Do you want to save changes to shift?\"");
        QTest::newRow("hand-arm, saved then changed, second signal")
            << handArm + QStringList{grinder, QStringLiteral("QUOR_TEST_SAVE_AS=<tables>/bench.8eq"),
                                     QStringLiteral("QUOR_TEST_MORE_TASKS=Drill,2.5,30")}
            << true << "tables" << QStringLiteral("bench") << grinderTask + QStringList{QStringLiteral("Drill,2.5,30")}
            << grinderTask << QString();
        // Yes answered late opens the Save File dialog, which gets the whole delay of its own.
        QTest::newRow("whole body, unsaved, Yes late, its Save File dialog unanswered")
            << wholeBody + QStringList{loader, QStringLiteral("QUOR_TEST_ANSWERS=Yes-late")} << false << "home"
            << untitled << loaderTask << QStringList() << QStringLiteral("\"Save File\"");
        QTest::newRow("whole body, untouched") << wholeBody << false << "" << "" << QStringList() << QStringList()
                                               << QString();
        QTest::newRow("hand-arm, untouched") << handArm << false << "" << "" << QStringList() << QStringList()
                                             << QString();
        QTest::newRow("whole body, New asking about the tasks")
            << wholeBody + QStringList{loader, QStringLiteral("QUOR_TEST_THEN=new")} << false << "home" << untitled
            << loaderTask << QStringList() << saveUntitled;
        QTest::newRow("hand-arm, New asking about the tasks, second signal")
            << handArm + QStringList{grinder, QStringLiteral("QUOR_TEST_THEN=new")} << true << "home" << untitled
            << grinderTask << QStringList() << QString();
        QTest::newRow("hand-arm, Open's file dialog")
            << handArm + QStringList{grinder, QStringLiteral("QUOR_TEST_THEN=open")} << false << "home" << untitled
            << grinderTask << QStringList() << saveUntitled;
        QTest::newRow("ISO 2631-5:2018, its year dialog")
            << QStringList{QStringLiteral("QUOR_TEST_SCENARIO=iso2018-copy")} << false << "home"
            << QStringLiteral("ISO 2631-5 2018 tables") << QStringList() << QStringList() << saveTables;
        QTest::newRow("ISO 2631-5:2018, its question about the tables, second signal")
            << QStringList{QStringLiteral("QUOR_TEST_SCENARIO=iso2018-open")} << true << "home"
            << QStringLiteral("ISO 2631-5 2018 tables") << QStringList() << QStringList() << QString();
        QTest::newRow("export wizard") << QStringList{QStringLiteral("QUOR_TEST_SCENARIO=export-wizard")} << false << ""
                                       << "" << QStringList() << QStringList() << QString();
        QTest::newRow("text import options") << QStringList{QStringLiteral("QUOR_TEST_SCENARIO=import-options")} << false
                                             << "" << "" << QStringList() << QStringList() << QString();
        QTest::newRow("import file dialog") << QStringList{QStringLiteral("QUOR_TEST_SCENARIO=import-file")} << false
                                            << "" << "" << QStringList() << QStringList() << QString();
    }
    void aStopEndsTheProgramAndKeepsWhatIsUnsaved()
    {
        QFETCH(QStringList, scenario);
        QFETCH(bool, secondSignal);
        QFETCH(QString, kept);
        QFETCH(QString, stem);
        QFETCH(QStringList, tasks);
        QFETCH(QStringList, savedTasks);
        QFETCH(QString, unanswered);
        const bool eightHour = scenario.contains(QStringLiteral("QUOR_TEST_SCENARIO=eight-hour"));
        const bool handArm = scenario.contains(QStringLiteral("QUOR_TEST_BODY=hand"));

        QTemporaryDir run;
        const QString home = run.filePath(QStringLiteral("home"));
        const QString tables = run.filePath(QStringLiteral("tables"));
        const QString temporary = run.filePath(QStringLiteral("tmp"));
        // Where nothing waits for an answer, or a second signal comes, the stop must not wait
        // for the delay: ten minutes would outlast the wait below.
        const bool waits = !kept.isEmpty() && !secondSignal;
        QString saved;
        for (const QString& setting : scenario)
            if (setting.startsWith(QLatin1String("QUOR_TEST_SAVE_AS=")))
                saved = setting.section(QLatin1Char('='), 1).replace(QStringLiteral("<tables>"), tables);
        QProcess program;
        QVERIFY(StartProgram(program, run, scenario, waits ? 2000 : 600000, m_Recording, m_Configuration,
                             QString::fromUtf8(QTest::currentDataTag())));

        QByteArray savedBytes;
        const Stopped stopped = StopWhenReady(program, temporary, secondSignal, {}, false, [&] {
            savedBytes = saved.isEmpty() ? QByteArray() : Bytes(saved);
        });
        const QString& log = stopped.log;
        const QString& account = stopped.account;
        // The test's messages are cut short: the whole account goes to the output.
        if (!stopped.ended || program.exitCode() != 0)
            qInfo("%s", qUtf8Printable(account));
        QVERIFY2(stopped.ready, qPrintable(account));
        QVERIFY2(stopped.asked, qPrintable(account));
        QVERIFY2(stopped.ended, qPrintable(account));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(log.contains(QStringLiteral("System: SYSTEM STOPPED")), qPrintable(account));
        QVERIFY2(!log.contains(QStringLiteral("CRITICAL")), qPrintable(account));
        QVERIFY(log.endsWith(QString::fromLatin1(dorvan::kel::utils::FileLogger::StopBanner())));
        if (!unanswered.isEmpty())
            QVERIFY2(log.contains(unanswered + QStringLiteral(" was not answered within 2 s: closing unattended")),
                     qPrintable(account));

        // The recovery file, alone of its kind, where the table belongs.
        const QStringList recovered = RecoveryFiles({home, tables});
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

    // A name chosen in an opener's file dialog that is no regular file (a named pipe, the device
    // /dev/zero) is refused at once with a box that names it, the window answering; a stop signal
    // that comes while the box is up ends the program in order with exit code 0, keeping unsaved
    // work in its recovery file (the eight-hour tasks typed, the ISO 2631-5:2018 row added) once
    // its question has gone unanswered for the delay. The window was held in open() of the named
    // pipe: no box, no painting, and the first two signals unanswered (the third ended it with
    // 143, the unsaved work lost).
    void aStopAfterANameThatIsNoFileEndsTheProgram_data()
    {
        // The opener (see StopWithDialogProgram's chosen-file).
        QTest::addColumn<QString>("opener");
        // A named pipe in the run's folder, else /dev/zero.
        QTest::addColumn<bool>("pipe");
        QTest::addColumn<QString>("extension");
        // The title of the box that refuses it.
        QTest::addColumn<QString>("title");
        // The stem of the recovery file in the home folder; none when empty.
        QTest::addColumn<QString>("stem");

        QTest::newRow("import, a named pipe") << "import" << true << ".csv" << "Error opening file." << "";
        QTest::newRow("import, /dev/zero") << "import" << false << ".csv" << "Error opening file." << "";
        QTest::newRow("selection open, a named pipe") << "selection" << true << ".quor_sel" << "Error" << "";
        QTest::newRow("eight-hour open, a named pipe, a task unsaved")
            << "eight-hour" << true << ".8eq" << "Quor" << "Untitled";
        QTest::newRow("ISO 2631-5:2018 open, a named pipe") << "iso2018-open" << true << ".quoriso"
                                                            << "Error opening file" << "";
        QTest::newRow("ISO 2631-5:2018 recording, a named pipe, a row unsaved")
            << "iso2018-browse" << true << ".txt" << "Invalid File" << "ISO 2631-5 2018 tables";
    }
    void aStopAfterANameThatIsNoFileEndsTheProgram()
    {
        QFETCH(QString, opener);
        QFETCH(bool, pipe);
        QFETCH(QString, extension);
        QFETCH(QString, title);
        QFETCH(QString, stem);

        QTemporaryDir run;
        const QString home = run.filePath(QStringLiteral("home"));
        QString chosen = QStringLiteral("/dev/zero");
        if (pipe) {
            chosen = quortest::MakeNotAFile(quortest::NotAFile::NAMED_PIPE, run.path(), QStringLiteral("chosen") + extension);
            QVERIFY(!chosen.isEmpty());
        }
        // Where unsaved work waits for its question's answer, a short delay; else ten minutes,
        // which the wait below would not outlast: the program must end without waiting for it.
        const bool waits = !stem.isEmpty();
        QProcess program;
        QVERIFY(StartProgram(program, run,
                             {QStringLiteral("QUOR_TEST_SCENARIO=chosen-file"), QStringLiteral("QUOR_TEST_OPENER=") + opener,
                              QStringLiteral("QUOR_TEST_CHOSEN=") + chosen},
                             waits ? 2000 : 600000, m_Recording, m_Configuration,
                             QString::fromUtf8(QTest::currentDataTag())));
        const Stopped stopped = StopWhenReady(program, run.filePath(QStringLiteral("tmp")), false, {}, false);
        const QString& log = stopped.log;
        const QString& account = stopped.account;
        if (!stopped.ended || program.exitCode() != 0)
            qInfo("%s", qUtf8Printable(account));
        // Refused at once, named: the box came up, and the window went on to say so.
        QVERIFY2(stopped.ready, qPrintable(account));
        const QString refused = QStringLiteral("refused %1|\"%2\" is not a file QuorStop can read: %3\n")
                                    .arg(title, chosen, pipe ? QStringLiteral("it is a named pipe.")
                                                             : QStringLiteral("it is a device."));
        QVERIFY2(QString::fromUtf8(stopped.said).contains(refused), qPrintable(refused + QLatin1Char('\n') + account));
        QVERIFY2(stopped.ended, qPrintable(account));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(log.contains(QStringLiteral("System: SYSTEM STOPPED")), qPrintable(account));
        QVERIFY2(!log.contains(QStringLiteral("CRITICAL")), qPrintable(account));
        QCOMPARE(log.contains(QStringLiteral("was not answered within 2 s: closing unattended")), waits);

        const QStringList recovered = RecoveryFiles({home});
        if (!waits) {
            QVERIFY2(recovered.isEmpty(), qPrintable(recovered.join(QLatin1Char(' '))));
            return;
        }
        QCOMPARE(recovered.size(), 1);
        QVERIFY2(QFileInfo(recovered.first()).fileName().startsWith(stem + QStringLiteral(" (unsaved ")) &&
                     recovered.first().endsWith(opener == QLatin1String("eight-hour") ? QStringLiteral(".8eq")
                                                                                      : QStringLiteral(".quoriso")),
                 qPrintable(recovered.first()));
        if (opener == QLatin1String("eight-hour"))
            QCOMPARE(OpenedTasks(false, recovered.first()), QStringList{QStringLiteral("Loader,0,0,0.5,240")});
    }

    // A question that a stop asks is the user's to answer. Cancel, Escape or the box's close
    // button keep the program running, past the unattended delay, as a close the user cancels
    // does; a later signal asks again, and No (the 2018 view's Discard) then lets the work go.
    // Yes saves the tasks and No lets them go: the program ends at once, without waiting for the
    // delay. An answer given late in the delay gives the Save File dialog that it opens the whole
    // delay again: a name typed there after the first delay is where the tables go. No recovery
    // file is written: the user answered.
    void aStopsQuestionIsTheUsersToAnswer_data()
    {
        // The scenario (see StopWithDialogProgram, "<tables>" standing for the tables' folder).
        QTest::addColumn<QStringList>("scenario");
        // The answers to the questions asked after the first signal, then after a second.
        QTest::addColumn<QStringList>("answers");
        // The first answer keeps the program running: a second signal comes once the
        // unattended delay is over.
        QTest::addColumn<bool>("runsOn");
        // The tasks of the saved table at the end, when there is one.
        QTest::addColumn<QStringList>("savedTasks");
        // The name the user types into the Save File dialog that the answer opens (in the tables'
        // folder); none when empty.
        QTest::addColumn<QString>("named");

        const QStringList wholeBody{QStringLiteral("QUOR_TEST_SCENARIO=eight-hour"), QStringLiteral("QUOR_TEST_BODY=whole"),
                                    QStringLiteral("QUOR_TEST_TASKS=Loader,,,0.5,240")};
        const QStringList handArm{QStringLiteral("QUOR_TEST_SCENARIO=eight-hour"), QStringLiteral("QUOR_TEST_BODY=hand"),
                                  QStringLiteral("QUOR_TEST_TASKS=Grinder,4,120")};
        const QStringList cancelThenNo{QStringLiteral("Cancel"), QStringLiteral("No")};

        QTest::newRow("whole body, Cancel") << wholeBody << cancelThenNo << true << QStringList() << QString();
        QTest::newRow("hand-arm, Cancel") << handArm << cancelThenNo << true << QStringList() << QString();
        QTest::newRow("whole body, Escape") << wholeBody << QStringList{QStringLiteral("Escape"), QStringLiteral("No")}
                                            << true << QStringList() << QString();
        QTest::newRow("hand-arm, the box closed")
            << handArm << QStringList{QStringLiteral("Close"), QStringLiteral("No")} << true << QStringList()
            << QString();
        QTest::newRow("whole body, New asking, Cancel")
            << wholeBody + QStringList{QStringLiteral("QUOR_TEST_THEN=new")} << cancelThenNo << true << QStringList()
            << QString();
        QTest::newRow("hand-arm, Open's file dialog, Cancel")
            << handArm + QStringList{QStringLiteral("QUOR_TEST_THEN=open")} << cancelThenNo << true << QStringList()
            << QString();
        QTest::newRow("ISO 2631-5:2018, its question about the tables, Cancel")
            << QStringList{QStringLiteral("QUOR_TEST_SCENARIO=iso2018-open")}
            << QStringList{QStringLiteral("Cancel"), QStringLiteral("Discard")} << true << QStringList() << QString();
        QTest::newRow("whole body, saved then changed, Yes")
            << wholeBody + QStringList{QStringLiteral("QUOR_TEST_SAVE_AS=<tables>/shift.8eq"),
                                       QStringLiteral("QUOR_TEST_MORE_TASKS=Crane,1.2,60,0.3,120")}
            << QStringList{QStringLiteral("Yes")} << false
            << QStringList{QStringLiteral("Loader,0,0,0.5,240"), QStringLiteral("Crane,1.2,60,0.3,120")} << QString();
        QTest::newRow("hand-arm, No") << handArm << QStringList{QStringLiteral("No")} << false << QStringList()
                                      << QString();
        QTest::newRow("whole body, unsaved, Yes late, named in its Save File dialog")
            << wholeBody << QStringList{QStringLiteral("Yes-late")} << false
            << QStringList{QStringLiteral("Loader,0,0,0.5,240")} << QStringLiteral("named.8eq");
        QTest::newRow("ISO 2631-5:2018, Save late, named in its Save File dialog")
            << QStringList{QStringLiteral("QUOR_TEST_SCENARIO=iso2018-open")}
            << QStringList{QStringLiteral("Save-late")} << false << QStringList() << QStringLiteral("named.quoriso");
    }
    void aStopsQuestionIsTheUsersToAnswer()
    {
        QFETCH(QStringList, scenario);
        QFETCH(QStringList, answers);
        QFETCH(bool, runsOn);
        QFETCH(QStringList, savedTasks);
        QFETCH(QString, named);

        QTemporaryDir run;
        const QString tables = run.filePath(QStringLiteral("tables"));
        const QString temporary = run.filePath(QStringLiteral("tmp"));
        const QString namedPath = named.isEmpty() ? QString() : QDir(tables).filePath(named);
        QStringList settings = scenario + QStringList{QStringLiteral("QUOR_TEST_ANSWERS=") + answers.join(',')};
        if (!named.isEmpty())
            settings << QStringLiteral("QUOR_TEST_SAVE_NAME=") + namedPath;
        // Where the program ends at once, ten minutes: the wait below would end first. Where the
        // user takes their time, long enough for a loaded machine (and a sanitizer's build) to
        // show the question well within it.
        const int delay = runsOn ? 2000 : !named.isEmpty() ? quortest::OutcomeWait(6000) : 600000;
        QProcess program;
        QVERIFY(StartProgram(program, run, settings, delay, m_Recording, m_Configuration,
                             QString::fromUtf8(QTest::currentDataTag())));
        const Stopped stopped = StopWhenReady(program, temporary, false, answers, runsOn);
        const QByteArray& said = stopped.said;
        const QString& log = stopped.log;
        const QString& account = stopped.account;
        if (!stopped.ended || program.exitCode() != 0 || (runsOn && !stopped.stillRunning))
            qInfo("%s", qUtf8Printable(account));
        QVERIFY2(stopped.ready, qPrintable(account));
        QVERIFY2(stopped.answered, qPrintable(account));
        if (runsOn) {
            QVERIFY2(stopped.stillRunning, qPrintable(account));
            QVERIFY2(log.contains(QStringLiteral("the close was cancelled")), qPrintable(account));
            QVERIFY2(!log.contains(QStringLiteral("closing unattended")), qPrintable(account));
            QCOMPARE(said.count("answered "), answers.size());
        }
        QVERIFY2(stopped.ended, qPrintable(account));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(log.contains(QStringLiteral("System: SYSTEM STOPPED")), qPrintable(account));
        QVERIFY2(!log.contains(QStringLiteral("CRITICAL")), qPrintable(account));
        QVERIFY2(!log.contains(QStringLiteral("closing unattended")), qPrintable(account));
        const QStringList recovered = RecoveryFiles({run.filePath(QStringLiteral("home")), tables});
        QVERIFY2(recovered.isEmpty(), qPrintable(recovered.join(QLatin1Char(' '))));
        if (!named.isEmpty()) {
            // Named after the first delay had passed, into a dialog still open.
            const int past = said.indexOf("past the first delay");
            QVERIFY2(past >= 0 && past < said.indexOf("typed " + namedPath.toUtf8()), qPrintable(account));
            QVERIFY2(QFileInfo::exists(namedPath), qPrintable(account));
        }
        const QString savedFile = namedPath.isEmpty() ? QDir(tables).filePath(QStringLiteral("shift.8eq")) : namedPath;
        if (!savedTasks.isEmpty())
            QCOMPARE(OpenedTasks(scenario.contains(QStringLiteral("QUOR_TEST_BODY=hand")), savedFile), savedTasks);
        if (savedFile.endsWith(QLatin1String(".quoriso"))) {
            // The tables as the view held them: the year the user added, and the row that adds
            // the next (the file keeps the add rows).
            ISO263152018InputFile::Content content;
            QString error;
            QVERIFY2(ISO263152018InputFile::Read(savedFile, &content, &error), qPrintable(error));
            QCOMPARE(content.years.size(), 2);
        }
    }

    // A text that a cell or field refuses when the stop comes is asked about as the close's
    // other questions are, never a reason to end the close by itself: left unanswered for the
    // delay (or a second signal), the stop goes on, the tables are kept in the recovery file with
    // the cell's or field's value from before, and the log says which cell or field held what.
    // Mended, the close goes on with the mended value (the table's question answered Yes saves
    // it); discarded, with the value from before; Cancel keeps the program, as for the others.
    void aRefusedTextIsAQuestionOfTheStop_data()
    {
        // The scenario (see StopWithDialogProgram, "<tables>" standing for the tables' folder).
        QTest::addColumn<QStringList>("scenario");
        // The answers to the questions asked after the first signal, then after a second.
        QTest::addColumn<QStringList>("answers");
        // A second signal once the first has brought up a question nobody answers.
        QTest::addColumn<bool>("secondSignal");
        // The first answer keeps the program running; a second signal comes once the delay is over.
        QTest::addColumn<bool>("runsOn");
        // The name typed into the Save File dialog that an answer opens (in the tables' folder),
        // once the delay has passed since the first question came up: the answer that opens the
        // dialog comes late in the delay, and the dialog has the whole delay of its own.
        QTest::addColumn<QString>("named");
        // The file the tables end in: "recovery" (the recovery file in the home folder), "named",
        // or none.
        QTest::addColumn<QString>("endsIn");
        // Its eight-hour tasks, or its year of birth and the first year's weight.
        QTest::addColumn<QStringList>("tasks");
        QTest::addColumn<int>("yearOfBirth");
        QTest::addColumn<double>("weight");
        // What the log must hold.
        QTest::addColumn<QStringList>("logged");

        const QStringList wholeBody{QStringLiteral("QUOR_TEST_SCENARIO=eight-hour"), QStringLiteral("QUOR_TEST_BODY=whole"),
                                    QStringLiteral("QUOR_TEST_TASKS=Loader,,,0.5,240;Crane,,,0.3,60"),
                                    QStringLiteral("QUOR_TEST_LEFT_IN_CELL=1|3|1,5")};
        const QString loader = QStringLiteral("Loader,0,0,0.5,240");
        const QString cell = QStringLiteral("Row 2, \"Vibration Magnitude (m/s^2)\": \"1,5\" is not a number from 0 to "
                                            "999999.");
        const QStringList cellKept{QStringLiteral("the question \"%1\" was not answered within 2 s").arg(cell),
                                   cell + QStringLiteral(" Nobody answered: it keeps the cell's value from before, "
                                                         "0.3, which ")};
        const QStringList years{QStringLiteral("QUOR_TEST_SCENARIO=iso2018-edit"), QStringLiteral("QUOR_TEST_WEIGHT=72"),
                                QStringLiteral("QUOR_TEST_LEFT_IN_CELL=7o")};
        const QString weight = QStringLiteral("Row 1, \"Weight\": \"7o\" is not a number from 0 to 999999.");
        const QStringList yearOfBirth{QStringLiteral("QUOR_TEST_SCENARIO=iso2018-edit"),
                                      QStringLiteral("QUOR_TEST_YEAR_OF_BIRTH=1980|1,990")};
        const QString field = QStringLiteral("The year of birth \"1,990\"");

        QTest::newRow("eight-hour cell, unanswered")
            << wholeBody << QStringList() << false << false << QString() << "recovery"
            << QStringList{loader, QStringLiteral("Crane,0,0,0.3,60")} << 0 << 0.0 << cellKept;
        QTest::newRow("eight-hour cell, second signal")
            << wholeBody << QStringList() << true << false << QString() << "recovery"
            << QStringList{loader, QStringLiteral("Crane,0,0,0.3,60")} << 0 << 0.0
            << QStringList{cellKept.last()};
        QTest::newRow("eight-hour cell, mended, then Yes")
            << wholeBody << QStringList{QStringLiteral("Mend:1.5"), QStringLiteral("Yes-late")} << false << false
            << "named.8eq" << "named" << QStringList{loader, QStringLiteral("Crane,0,0,1.5,60")} << 0 << 0.0
            << QStringList();
        QTest::newRow("eight-hour cell, Discard, then Yes")
            << wholeBody << QStringList{QStringLiteral("Discard"), QStringLiteral("Yes-late")} << false << false
            << "named.8eq" << "named" << QStringList{loader, QStringLiteral("Crane,0,0,0.3,60")} << 0 << 0.0
            << QStringList();
        QTest::newRow("eight-hour cell, Cancel")
            << wholeBody << QStringList{QStringLiteral("Cancel"), QStringLiteral("No")} << false << true << QString()
            << QString() << QStringList() << 0 << 0.0
            << QStringList{QStringLiteral(
                   "the close was cancelled (8-Hour Whole Body Vibration Exposure stayed open)")};
        QTest::newRow("ISO 2631-5:2018 Weight cell, unanswered")
            << years << QStringList() << false << false << QString() << "recovery" << QStringList() << 0 << 72.0
            << QStringList{QStringLiteral("the question \"%1\" was not answered within 2 s").arg(weight),
                           weight + QStringLiteral(" Nobody answered: it keeps the cell's value from before, 72, "
                                                   "which ")};
        QTest::newRow("ISO 2631-5:2018 Weight cell, mended, then Save")
            << years << QStringList{QStringLiteral("Mend:75"), QStringLiteral("Save-late")} << false << false
            << "named.quoriso" << "named" << QStringList() << 0 << 75.0 << QStringList();
        QTest::newRow("ISO 2631-5:2018 Weight cell, Cancel")
            << years << QStringList{QStringLiteral("Cancel"), QStringLiteral("Discard")} << false << true << QString()
            << QString() << QStringList() << 0 << 0.0
            << QStringList{QStringLiteral("the close was cancelled (QuorStop stayed open)")};
        QTest::newRow("ISO 2631-5:2018 year of birth, unanswered")
            << yearOfBirth << QStringList() << false << false << QString() << "recovery" << QStringList() << 1980
            << 0.0
            << QStringList{QStringLiteral("the question \"%1").arg(field),
                           QStringLiteral(" holds the value from before in its place.")};
        QTest::newRow("ISO 2631-5:2018 year of birth, mended, then Save")
            << yearOfBirth << QStringList{QStringLiteral("Mend:1990"), QStringLiteral("Save-late")} << false << false
            << "named.quoriso" << "named" << QStringList() << 1990 << 0.0 << QStringList();
        QTest::newRow("ISO 2631-5:2018 year of birth, Discard, then Discard")
            << yearOfBirth << QStringList{QStringLiteral("Discard"), QStringLiteral("Discard")} << false << false
            << QString() << QString() << QStringList() << 0 << 0.0 << QStringList();
        QTest::newRow("Properties, a refused field")
            << QStringList{QStringLiteral("QUOR_TEST_SCENARIO=properties"), QStringLiteral("QUOR_TEST_LEFT_IN_FIELD=1,5,")}
            << QStringList() << false << false << QString() << QString() << QStringList() << 0 << 0.0
            << QStringList();
    }
    void aRefusedTextIsAQuestionOfTheStop()
    {
        QFETCH(QStringList, scenario);
        QFETCH(QStringList, answers);
        QFETCH(bool, secondSignal);
        QFETCH(bool, runsOn);
        QFETCH(QString, named);
        QFETCH(QString, endsIn);
        QFETCH(QStringList, tasks);
        QFETCH(int, yearOfBirth);
        QFETCH(double, weight);
        QFETCH(QStringList, logged);

        QTemporaryDir run;
        const QString home = run.filePath(QStringLiteral("home"));
        const QString tables = run.filePath(QStringLiteral("tables"));
        const QString namedPath = named.isEmpty() ? QString() : QDir(tables).filePath(named);
        QStringList settings = scenario;
        if (!answers.isEmpty())
            settings << QStringLiteral("QUOR_TEST_ANSWERS=") + answers.join(',');
        if (!named.isEmpty())
            settings << QStringLiteral("QUOR_TEST_SAVE_NAME=") + namedPath;
        // The stop waits for answers: briefly where nobody answers or the user cancels; where the
        // user answers and names a file, long enough for a loaded machine to show the questions
        // well within it; ten minutes where a second signal, an answer or nothing at all must end
        // it.
        const bool unattended = endsIn == QLatin1String("recovery");
        const bool unanswered = unattended && !secondSignal;
        const int delay = unanswered || runsOn ? 2000 : !named.isEmpty() ? quortest::OutcomeWait(6000) : 600000;
        QProcess program;
        QVERIFY(StartProgram(program, run, settings, delay, m_Recording, m_Configuration,
                             QString::fromUtf8(QTest::currentDataTag())));
        const Stopped stopped = StopWhenReady(program, run.filePath(QStringLiteral("tmp")), secondSignal, answers, runsOn);
        const QByteArray& said = stopped.said;
        const QString& log = stopped.log;
        const QString& account = stopped.account;
        if (!stopped.ended || program.exitCode() != 0)
            qInfo("%s", qUtf8Printable(account));
        QVERIFY2(stopped.ready, qPrintable(account));
        QVERIFY2(stopped.asked, qPrintable(account));
        QVERIFY2(stopped.answered, qPrintable(account));
        if (runsOn)
            QVERIFY2(stopped.stillRunning, qPrintable(account));
        // Within the delay and a margin for a loaded machine, where nobody answers: the stop is
        // never left waiting without a limit.
        QVERIFY2(stopped.ended, qPrintable(account));
        if (unanswered)
            QVERIFY2(stopped.endedAfter < quortest::OutcomeWait(2000 + 30000), qPrintable(account));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(log.contains(QStringLiteral("System: SYSTEM STOPPED")), qPrintable(account));
        QVERIFY2(!log.contains(QStringLiteral("CRITICAL")), qPrintable(account));
        for (const QString& line : logged)
            QVERIFY2(log.contains(line), qPrintable(QStringLiteral("not logged: ") + line + QLatin1Char('\n') + account));
        // Each answer went to a question of its own: the refused text's, then the next.
        QCOMPARE(said.count("answered "), answers.size());
        // Only the user's Cancel cancels the close.
        QCOMPARE(log.contains(QStringLiteral("cancelled")), runsOn);
        // Where the user answered, or nothing asked, nothing goes unattended.
        QCOMPARE(log.contains(QStringLiteral("closing unattended")), unattended);
        // No box of a refused text comes up once its question was asked.
        QVERIFY2(!said.contains("shown QMessageBox Quor|Row"), qPrintable(account));

        const QStringList recovered = RecoveryFiles({home, tables});
        QCOMPARE(recovered.size(), endsIn == QLatin1String("recovery") ? 1 : 0);
        if (endsIn.isEmpty()) {
            QCOMPARE(QDir(tables).entryList(QDir::Files), QStringList());
            return;
        }
        const QString file = endsIn == QLatin1String("recovery") ? recovered.first() : namedPath;
        if (endsIn == QLatin1String("recovery")) {
            QCOMPARE(QFileInfo(file).absolutePath(), home);
            QVERIFY2(log.contains(QDir::toNativeSeparators(file)), qPrintable(account));
        }
        if (file.endsWith(QLatin1String(".8eq"))) {
            QCOMPARE(OpenedTasks(false, file), tasks);
            return;
        }
        ISO263152018InputFile::Content content;
        QString error;
        QVERIFY2(ISO263152018InputFile::Read(file, &content, &error), qPrintable(error));
        if (yearOfBirth != 0)
            QCOMPARE(content.yearOfBirth, yearOfBirth);
        if (weight != 0.0) {
            QVERIFY(!content.years.isEmpty());
            QCOMPARE(content.years.first().weight, weight);
        }
    }

    // OK with a text that the cell or field still refuses answers the question as much as any
    // other answer: the stop waits the whole delay again from that answer, so the question is
    // still there past the delay from the signal. Left unanswered then, the log quotes the last
    // text the question was about, and only that one, in each of its lines.
    void aTextStillRefusedIsAnAnswer_data()
    {
        // The scenario (see StopWithDialogProgram); the user offers "x24" in the question at two
        // thirds of the delay, still refused.
        QTest::addColumn<QStringList>("scenario");
        // What the log must hold.
        QTest::addColumn<QStringList>("logged");
        // The text the question came with, which the log no longer quotes.
        QTest::addColumn<QString>("before");

        const QString cell = QStringLiteral("Row 2, \"Vibration Magnitude (m/s^2)\": \"x24\" is not a number from 0 "
                                            "to 999999.");
        const QString weight = QStringLiteral("Row 1, \"Weight\": \"x24\" is not a number from 0 to 999999.");
        const QString year = QStringLiteral("The year of birth \"x24\"");
        const QString notAnswered = QStringLiteral("the question \"%1\" was not answered within 2 s");
        QTest::newRow("eight-hour cell")
            << QStringList{QStringLiteral("QUOR_TEST_SCENARIO=eight-hour"), QStringLiteral("QUOR_TEST_BODY=whole"),
                           QStringLiteral("QUOR_TEST_TASKS=Loader,,,0.5,240;Crane,,,0.3,60"),
                           QStringLiteral("QUOR_TEST_LEFT_IN_CELL=1|3|1,5")}
            << QStringList{notAnswered.arg(cell),
                           cell + QStringLiteral(" Nobody answered: it keeps the cell's value from before, 0.3, which ")}
            << QStringLiteral("\"1,5\"");
        QTest::newRow("ISO 2631-5:2018 Weight cell")
            << QStringList{QStringLiteral("QUOR_TEST_SCENARIO=iso2018-edit"), QStringLiteral("QUOR_TEST_WEIGHT=72"),
                           QStringLiteral("QUOR_TEST_LEFT_IN_CELL=7o")}
            << QStringList{notAnswered.arg(weight),
                           weight + QStringLiteral(" Nobody answered: it keeps the cell's value from before, 72, which ")}
            << QStringLiteral("\"7o\"");
        QTest::newRow("ISO 2631-5:2018 year of birth")
            << QStringList{QStringLiteral("QUOR_TEST_SCENARIO=iso2018-edit"),
                           QStringLiteral("QUOR_TEST_YEAR_OF_BIRTH=1980|1,990")}
            << QStringList{QStringLiteral("the question \"%1").arg(year),
                           QStringLiteral(" holds the value from before in its place.")}
            << QStringLiteral("\"1,990\"");
    }
    void aTextStillRefusedIsAnAnswer()
    {
        QFETCH(QStringList, scenario);
        QFETCH(QStringList, logged);
        QFETCH(QString, before);

        QTemporaryDir run;
        const QString answer = QStringLiteral("Mend:x24-later");
        QProcess program;
        QVERIFY(StartProgram(program, run, scenario + QStringList{QStringLiteral("QUOR_TEST_ANSWERS=") + answer}, 2000,
                             m_Recording, m_Configuration, QString::fromUtf8(QTest::currentDataTag())));
        const Stopped stopped =
            StopWhenReady(program, run.filePath(QStringLiteral("tmp")), false, {answer}, false);
        const QString& log = stopped.log;
        const QString& account = stopped.account;
        if (!stopped.ended || program.exitCode() != 0)
            qInfo("%s", qUtf8Printable(account));
        QVERIFY2(stopped.ready, qPrintable(account));
        QVERIFY2(stopped.answered, qPrintable(account));
        QVERIFY2(stopped.said.contains("still asked past the delay"), qPrintable(account));
        QVERIFY2(stopped.ended, qPrintable(account));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(log.contains(QStringLiteral("was answered: the close waits 2 s again")), qPrintable(account));
        QVERIFY2(log.contains(QStringLiteral("closing unattended")), qPrintable(account));
        for (const QString& line : logged)
            QVERIFY2(log.contains(line), qPrintable(QStringLiteral("not logged: ") + line + QLatin1Char('\n') + account));
        // From the question's withdrawal on (the answer's own line names the question it answered).
        const QStringList quotingBefore =
            log.mid(log.indexOf(QStringLiteral("was not answered"))).split(QLatin1Char('\n')).filter(before);
        QVERIFY2(quotingBefore.isEmpty(), qPrintable(quotingBefore.join(QLatin1Char('\n'))));
        // The tables are kept as they were, with the value from before.
        QCOMPARE(RecoveryFiles({run.filePath(QStringLiteral("home")), run.filePath(QStringLiteral("tables"))}).size(), 1);
    }

private:
    QString m_Recording;
    QString m_Configuration;
};

QUOR_QTEST_MAIN(StopWithDialogTest)

#include "StopWithDialogTest.moc"
