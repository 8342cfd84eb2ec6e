// Whole runs of a program on the application object: the phases, their results and the
// crash handling of each phase. Each case starts the scenario program (named "Scenario", its
// dumps "ScenarioDump") with its own temporary folder and reads the run's log file and dump.
#include "QtPrinters.h"
#include "UploadServer.h"

#include <System/MiniDump.h>
#include <System/MiniDumpExtraData.h>
#include <Utils/FileLogger.h>
#include <System/SupportSettings.h>

#include <LogCapture.h>
#include <OutcomeWait.h>
#include <TestEnvironment.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <iostream>

using dorvan::kel::system::MiniDump;
using dorvan::kel::system::MiniDumpExtraData;

namespace {

const QUuid kSuppliedId(QStringLiteral("{6D1F4A2B-0C3E-4B5A-9F8E-7D6C5B4A3921}"));

struct ScenarioRun
{
    int exitCode = 0;
    QProcess::ExitStatus exitStatus = QProcess::NormalExit;
    QString logFile;
    QByteArray log;
    // The text of each log line (after the time stamp and tab), banners left out.
    QStringList lines;
    QStringList dumps;
    QString tempDir;
    // From the start of the process to its end.
    qint64 elapsedMs = 0;
    // What the process wrote to its standard error (a sanitizer's report, for one).
    QByteArray errors;
};

// The exit code, and with a wrong one what the process said on its standard error: a run that
// a sanitizer ended has its report there, not in the log.
void ExpectExitCode(const ScenarioRun& run, int code)
{
    EXPECT_EQ(run.exitCode, code) << "standard error of the run:\n" << run.errors.toStdString();
}

// With `fileSizeBlocks`, no file of the run may grow beyond that many 512-byte blocks (a
// write past it fails as on a full disk, instead of ending the process). `whileRunning` is
// called once the program has started, with the process and its temporary folder.
ScenarioRun RunScenario(const QStringList& arguments, bool alone = false, const QString& answer = QString(),
                bool noCoreFile = false, int fileSizeBlocks = 0,
                const std::function<void(QProcess&, const QString&)>& whileRunning = {})
{
    static int counter = 0;
    ScenarioRun run;
    run.tempDir = QDir::tempPath() + QStringLiteral("/scenario-%1").arg(++counter);
    QDir().mkpath(run.tempDir);

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), run.tempDir);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!answer.isEmpty())
        environment.insert(QStringLiteral("QUOR_TEST_CRASH_REPORT"), answer);
#ifdef __SANITIZE_ADDRESS__
    // A fault inside the crash handling jumps out of it for good: what its frames held is
    // never freed, by design of that last-resort path.
    if (arguments.contains(QStringLiteral("FaultySupplier")))
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    // The sanitizer's jump out of a signal handler allocates, and its allocator walks the stack
    // by the unwind tables when told to (as the tests' options do): from inside the second
    // fault that walk meets the broken stack once more. Frame pointers stop at its end.
    if (arguments.contains(QStringLiteral("BrokenStack"))) {
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        environment.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("fast_unwind_on_malloc=1"));
    }
#endif
    process.setProcessEnvironment(environment);
    const QString program = QString::fromLocal8Bit(alone ? APPLICATION_SCENARIO_ALONE : APPLICATION_SCENARIO);
    if (fileSizeBlocks > 0) {
        process.start(QStringLiteral("/bin/sh"),
                      QStringList{QStringLiteral("-c"),
                                  QStringLiteral("trap '' XFSZ; ulimit -f %1; exec \"$0\" \"$@\"").arg(fileSizeBlocks), program} +
                          arguments);
    } else if (noCoreFile) {
        // A process that the system ends for a fault would otherwise leave a core file.
        process.start(QStringLiteral("/bin/sh"),
                      QStringList{QStringLiteral("-c"), QStringLiteral("ulimit -c 0; exec \"$0\" \"$@\""), program} + arguments);
    } else {
        process.start(program, arguments);
    }
    QElapsedTimer clock;
    clock.start();
    if (whileRunning)
        whileRunning(process, run.tempDir);
    if (process.state() != QProcess::NotRunning) {
        EXPECT_TRUE(process.waitForFinished(quortest::OutcomeWait(120000))) << "the scenario did not finish";
    }
    run.elapsedMs = clock.elapsed();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(10000);
    }
    run.exitStatus = process.exitStatus();
    run.exitCode = process.exitCode();
    run.errors = process.readAllStandardError();

    const QDir folder(run.tempDir);
    const QStringList logs = folder.entryList({QStringLiteral("Scenario_*.log")}, QDir::Files);
    EXPECT_EQ(logs.size(), 1) << qPrintable(logs.join(QLatin1Char(' ')));
    if (!logs.isEmpty()) {
        run.logFile = folder.filePath(logs.first());
        QFile file(run.logFile);
        if (file.open(QIODevice::ReadOnly))
            run.log = file.readAll();
    }
    for (const QString& line : QString::fromLocal8Bit(run.log).split(QLatin1Char('\n'))) {
        const int tab = line.indexOf(QLatin1Char('\t'));
        if (tab >= 0)
            run.lines << line.mid(tab + 1);
    }
    run.dumps = folder.entryList({QStringLiteral("*.dmp")}, QDir::Files);
    return run;
}

QRegularExpression Pattern(const QString& wildcard)
{
    QString expression = QRegularExpression::escape(wildcard);
    expression.replace(QStringLiteral("\\*"), QStringLiteral(".*"));
    return QRegularExpression(QRegularExpression::anchoredPattern(expression));
}

// The lines in this order, others between them allowed.
void ExpectLinesInOrder(const ScenarioRun& run, const QStringList& expected)
{
    int position = 0;
    for (const QString& wanted : expected) {
        const QRegularExpression pattern = Pattern(wanted);
        while (position < run.lines.size() && !pattern.match(run.lines[position]).hasMatch())
            ++position;
        EXPECT_LT(position, run.lines.size()) << "missing or out of order: " << qPrintable(wanted) << "\n"
                                              << qPrintable(run.lines.join(QLatin1Char('\n')));
        ++position;
    }
}

void ExpectAbsent(const ScenarioRun& run, const QStringList& patterns)
{
    for (const QString& wildcard : patterns) {
        const QRegularExpression pattern = Pattern(wildcard);
        for (const QString& line : run.lines)
            EXPECT_FALSE(pattern.match(line).hasMatch()) << "unexpected: " << qPrintable(line);
    }
}

QMap<quint32, QByteArray> Streams(const QString& path, quint32* dumpType)
{
    QMap<quint32, QByteArray> streams;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return streams;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 24)
        return streams;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    *dumpType = qFromLittleEndian<quint32>(data + 12);
    const quint32 count = qFromLittleEndian<quint32>(data + 16);
    for (quint32 i = 0; i < count && 24 + 24 * (i + 1) <= quint32(bytes.size()); ++i) {
        const uchar* entry = data + 24 + 24 * i;
        streams.insert(qFromLittleEndian<quint32>(entry),
                       bytes.mid(int(qFromLittleEndian<quint64>(entry + 8)), int(qFromLittleEndian<quint64>(entry + 16))));
    }
    return streams;
}

struct ScenarioCase
{
    const char* name;
    QStringList arguments;
    bool alone;
    // For the crash-report dialog: "send:<comments>", "dontsend", "close", or empty.
    QString answer;
    int exitCode;
    QStringList lines;
    QStringList absent;
    // "start", "run", or empty for no dump at all.
    QString dumpPhase;
    // The dump's records in order: "comments", "log", "supplied".
    QStringList records;
    quint32 dumpType;
    QStringList context;
};

void PrintTo(const ScenarioCase& c, std::ostream* os) { *os << c.name; }

class ApplicationScenarioTest : public ::testing::TestWithParam<ScenarioCase>
{
};

// What the dump of a fault through a null pointer says of it.
const QStringList kSignal = {QStringLiteral("Kind: signal"), QStringLiteral("Signal: 11 SIGSEGV"), QStringLiteral("Address: 0x0000000000000000")};

// Whether the run is a thread's crash handed to the window's thread that the thread
// sanitizer's runtime stopped. The crash layer hands the crash over with SIGSEGV, which that
// runtime delivers at once wherever the thread is, also inside the runtime itself (a thread
// busy with events is there often); the jump to the guard then leaves the runtime's own lock
// held, and the handling waits on it at its next memory access. The program does then what it
// does for every handling stuck on a lock: the dump written on the faulting thread stays, and
// the watchdog ends the process. The other builds have no such lock, and always hand over.
bool HandOverStoppedInTheSanitizer(const ScenarioCase& c, const ScenarioRun& run)
{
#if defined(__SANITIZE_THREAD__)
    return QLatin1String(c.name).contains(QLatin1String("AmidEvents")) && run.exitCode == 70 &&
           run.errors.contains("the crash handling made no progress");
#else
    (void)c;
    (void)run;
    return false;
#endif
}

TEST_P(ApplicationScenarioTest, Runs)
{
    const ScenarioCase& c = GetParam();
    const ScenarioRun run = RunScenario(c.arguments, c.alone, c.answer);
    std::cout << "[          ] " << c.name << " ended after " << run.elapsedMs << " ms with exit code " << run.exitCode
              << std::endl;
    EXPECT_EQ(run.exitStatus, QProcess::NormalExit) << run.errors.toStdString();
    if (HandOverStoppedInTheSanitizer(c, run)) {
        std::cout << "[          ] the hand-over stopped inside the thread sanitizer's runtime" << std::endl;
        ExpectLinesInOrder(run, {c.lines.first()});
        ASSERT_EQ(run.dumps.size(), 1) << qPrintable(run.dumps.join(QLatin1Char(' ')));
        EXPECT_TRUE(Pattern(QStringLiteral("ScenarioDump_") + c.dumpPhase + QStringLiteral("_*.dmp"))
                        .match(run.dumps.first())
                        .hasMatch());
        MiniDump dump;
        ASSERT_TRUE(dump.Load(QDir(run.tempDir).filePath(run.dumps.first())));
        for (const QString& text : kSignal) {
            EXPECT_TRUE(dump.GetContext().contains(text)) << qPrintable(text) << "\n" << qPrintable(dump.GetContext());
        }
        return;
    }
    ExpectExitCode(run, c.exitCode);
    ExpectLinesInOrder(run, c.lines);
    ExpectAbsent(run, c.absent);

    if (c.dumpPhase.isEmpty()) {
        EXPECT_TRUE(run.dumps.isEmpty()) << qPrintable(run.dumps.join(QLatin1Char(' ')));
        return;
    }
    ASSERT_EQ(run.dumps.size(), 1) << qPrintable(run.dumps.join(QLatin1Char(' ')));
    const QString dumpName = run.dumps.first();
    EXPECT_TRUE(Pattern(QStringLiteral("ScenarioDump_") + c.dumpPhase + QStringLiteral("_*.dmp")).match(dumpName).hasMatch());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^ScenarioDump_[a-z]+_\\d{17}\\.dmp$")).match(dumpName).hasMatch())
        << qPrintable(dumpName);
    const QString dumpPath = QDir(run.tempDir).filePath(dumpName);

    MiniDump dump;
    ASSERT_TRUE(dump.Load(dumpPath));
    const auto records = dump.GetExtraDatas();
    QStringList kinds;
    for (const auto& record : records) {
        const QUuid id = record->GetId();
        kinds << (id == MiniDumpExtraData::LogFileId()        ? QStringLiteral("log")
                  : id == MiniDumpExtraData::UserCommentsId() ? QStringLiteral("comments")
                  : id == kSuppliedId                         ? QStringLiteral("supplied")
                                                              : id.toString());
        if (id == MiniDumpExtraData::LogFileId()) {
            // The log as it was when the crash was handled: the start of the final log.
            EXPECT_FALSE(record->GetExtraData().isEmpty());
            EXPECT_TRUE(run.log.startsWith(record->GetExtraData()));
            EXPECT_TRUE(record->GetExtraData().contains("APPLICATION: STARTING SYSTEM"));
        }
        if (id == kSuppliedId) {
            EXPECT_EQ(record->GetExtraData(), QByteArray("supplied"));
        }
        if (id == MiniDumpExtraData::UserCommentsId()) {
            EXPECT_EQ(record->GetDataType(), MiniDumpExtraData::DATA_TYPE_UTF8);
            EXPECT_EQ(QString::fromUtf8(record->GetExtraData()), c.answer.mid(5).replace(QStringLiteral("\\n"), QStringLiteral("\n")));
        }
    }
    EXPECT_EQ(kinds, c.records);

    quint32 type = 0;
    const auto streams = Streams(dumpPath, &type);
    EXPECT_EQ(type, c.dumpType);
    EXPECT_EQ(streams.contains(MiniDump::STACK_STREAM), c.dumpType == MiniDump::FULL_MEMORY_DUMP);
    if (c.dumpType == MiniDump::FULL_MEMORY_DUMP) {
        EXPECT_GT(streams.value(MiniDump::STACK_STREAM).size(), 8);
    }
    for (const QString& text : c.context) {
        EXPECT_TRUE(dump.GetContext().contains(text)) << qPrintable(text) << "\n" << qPrintable(dump.GetContext());
    }
}

// The exit code of a run whose start or run phase crashed: -1, as the system sees it.
const int kCrashed = 255;
const QStringList kStop = {QStringLiteral("INFO: APPLICATION: STOPPING SYSTEM"), QStringLiteral("INFO: System: SYSTEM STOPPED")};
// A fault jumped out of inside an event handler: the handler's frames are kept as they were,
// so the modules, whose objects they use, are not stopped.
const QString kKeptFrames =
    QStringLiteral("WARNING: APPLICATION: SYSTEM NOT STOPPED after the crash: the interrupted event handler still uses the "
                   "modules' objects.");
const QString kStoppedThread = QStringLiteral(
    "WARNING: APPLICATION: SYSTEM NOT STOPPED after the crash: the thread that crashed is stopped, and the modules would "
    "wait for it.");
const QStringList kNoStop = {QStringLiteral("*STOPPING SYSTEM*"), QStringLiteral("*FAILED TO STOP*"),
                             QStringLiteral("*UNRECOVERABLE*")};
// The dump of the crash handling, not only the one written at the fault: its return addresses
// come with the names of their libraries and symbols.
const QString kSymbols = QStringLiteral("libc.so.6(");

INSTANTIATE_TEST_SUITE_P(
    Runs, ApplicationScenarioTest,
    ::testing::Values(
        ScenarioCase{"NoStartStartsNothing", {"-nostart"}, false, {}, 255, {},
                     {"*STARTING SYSTEM*", "*Declared*", "*TestModule*", "*STOPPING*"}, {}, {}, 0, {}},
        ScenarioCase{"MissingConfigurationFailsTheStartAndStops",
                     {}, true, {}, 0,
                     QStringList{"INFO: APPLICATION: STARTING SYSTEM", "INFO: Version: 2.5.7",
                                 "WARNING: Run() - Failed to load Scenario.kelcfg."} + kStop,
                     {"*EXECUTING*", "CRITICAL: *"}, {}, {}, 0, {}},
        ScenarioCase{"DefaultConfigurationRunsAllThreePhases",
                     {}, false, {}, 0,
                     QStringList{"INFO: APPLICATION: STARTING SYSTEM", "INFO: Declared: Quit (Version 1.2.3)",
                                 "INFO: TestModule: OnStart Quit", "INFO: System: Started Quit",
                                 "INFO: APPLICATION: EXECUTING SYSTEM", "INFO: TestModule: ApplicationStarted Quit",
                                 "INFO: APPLICATION: STOPPING SYSTEM", "INFO: TestModule: OnReset Quit",
                                 "INFO: TestModule: OnStop Quit", "INFO: System: SYSTEM STOPPED",
                                 "INFO: TestModule: destroyed Quit"},
                     {"CRITICAL: *", "*Unknown command line option*"}, {}, {}, 0, {}},
        ScenarioCase{"AnyArgumentStartsThroughTheCommandLine",
                     {"-bogus"}, false, {}, 0,
                     QStringList{"WARNING: System: Unknown command line option specified '-bogus'. Skipped.",
                                 "INFO: TestModule: ApplicationStarted Quit"} + kStop,
                     {"CRITICAL: *"}, {}, {}, 0, {}},
        ScenarioCase{"TheApplicationsOwnSwitchesAreNotCalledUnknown",
                     {"-nosplash", "-nocrashreport", "-nosenddump", "-nodump", "-fulldump", "-localdump"}, false, {}, 0,
                     QStringList{"INFO: TestModule: ApplicationStarted Quit"} + kStop,
                     {"*Unknown command line option*", "CRITICAL: *"}, {}, {}, 0, {}},
        ScenarioCase{"TheEventLoopsExitCodeIsIgnored",
                     {"-c", "Exit3"}, false, {}, 0,
                     QStringList{"INFO: TestModule: ApplicationStarted Exit3"} + kStop, {"CRITICAL: *"}, {}, {}, 0, {}},
        ScenarioCase{"FaultInStartWritesADumpWithoutAsking",
                     {"-c", "StartFault", "-nocrashreport", "-nosenddump"}, false, {}, kCrashed,
                     QStringList{"INFO: TestModule: OnStart StartFault", "INFO: MINIDUMP: Writing...",
                                 "INFO: MINIDUMP: Done...", "CRITICAL: APPLICATION FAILED TO START CLEANLY"} + kStop,
                     {"*EXECUTING*", "*SUPPORT*", "*FAILED TO STOP*", "*answering*"}, "start", {"log"}, 0x50,
                     kSignal},
        ScenarioCase{"FaultInStartWithNoDumpWritesNothing",
                     {"-c", "StartFault", "-nocrashreport", "-nodump"}, false, {}, kCrashed,
                     QStringList{"CRITICAL: APPLICATION FAILED TO START CLEANLY"} + kStop, {"*MINIDUMP*", "*SUPPORT*"},
                     {}, {}, 0, {}},
        ScenarioCase{"LocalDumpSwitch",
                     {"-c", "StartFault", "-nocrashreport", "-nosenddump", "-localdump"}, false, {}, kCrashed,
                     {"CRITICAL: APPLICATION FAILED TO START CLEANLY"}, {}, "start", {"log"}, 0x1, {}},
        ScenarioCase{"FullDumpWinsOverLocalDump",
                     {"-c", "StartFault", "-nocrashreport", "-nosenddump", "-localdump", "-fulldump"}, false, {}, kCrashed,
                     {"CRITICAL: APPLICATION FAILED TO START CLEANLY"}, {}, "start", {"log"}, 0x2, kSignal},
        // No switches at all: the stop phase silences the crash handling by itself.
        ScenarioCase{"FaultInStopIsHandledSilently",
                     {"-c", "StopFault"}, false, "send:never asked", 0,
                     {"INFO: TestModule: ApplicationStarted StopFault", "INFO: APPLICATION: STOPPING SYSTEM",
                      "INFO: TestModule: OnStop StopFault", "CRITICAL: APPLICATION FAILED TO STOP CLEANLY"},
                     {"*MINIDUMP*", "*answering*", "*SYSTEM STOPPED*", "*SUPPORT*"}, {}, {}, 0, {}},
        ScenarioCase{"StdExceptionInAnEventIsLoggedAndTheLoopGoesOn",
                     {"-c", "RunStd"}, false, {}, 0,
                     QStringList{"WARNING: Error occured: boom", "CRITICAL: Exception thrown: boom",
                                 "INFO: TestModule: still running RunStd"} + kStop,
                     {"*TERMINATED*", "*MINIDUMP*"}, {}, {}, 0, {}},
        ScenarioCase{"OtherExceptionInAnEventEndsTheRunPhase",
                     {"-c", "RunThrow", "-nocrashreport", "-nosenddump"}, false, {}, kCrashed,
                     QStringList{"INFO: APPLICATION: EXECUTING SYSTEM", "CRITICAL: APPLICATION TERMINATED ABNORMALLY"} + kStop,
                     {"*Error occured*", "*FAILED TO STOP*"}, "run", {"log"}, 0x50,
                     {"Kind: exception", "Exception: int"}},
        ScenarioCase{"FaultInAnEventEndsTheRunPhase",
                     {"-c", "RunFault", "-nocrashreport", "-nosenddump"}, false, {}, kCrashed,
                     QStringList{"INFO: APPLICATION: EXECUTING SYSTEM", "CRITICAL: APPLICATION TERMINATED ABNORMALLY", kKeptFrames},
                     kNoStop, "run", {"log"}, 0x50, kSignal},
        // The dialog after a fault in the event loop: Qt's loops must still work for it.
        ScenarioCase{"AcceptedReportAfterAFaultInTheEventLoop",
                     {"-c", "RunFault", "-nosenddump"}, false, "send:clicked Import", kCrashed,
                     QStringList{"INFO: TestModule: answering the crash report with send", "INFO: MINIDUMP: Done...",
                                 "CRITICAL: APPLICATION TERMINATED ABNORMALLY", kKeptFrames},
                     kNoStop + QStringList{"*SUPPORT*"}, "run", {"comments", "log"}, 0x50, kSignal},
        ScenarioCase{"AcceptedReportPutsCommentsFirstThenLogThenSuppliers",
                     {"-c", "SupplierStartFault", "-nosenddump"}, false, "send:first line\\nsecond line", kCrashed,
                     QStringList{"INFO: TestModule: answering the crash report with send",
                                 "CRITICAL: APPLICATION FAILED TO START CLEANLY"} + kStop,
                     {"*SUPPORT*"}, "start", {"comments", "log", "supplied"}, 0x50, {}},
        ScenarioCase{"RejectedReportStillWritesTheDump",
                     {"-c", "SupplierStartFault", "-nosenddump"}, false, "dontsend", kCrashed,
                     {"INFO: TestModule: answering the crash report with dontsend",
                      "CRITICAL: APPLICATION FAILED TO START CLEANLY"},
                     {"*SUPPORT*"}, "start", {"log", "supplied"}, 0x50, {}},
        ScenarioCase{"ClosedReportCountsAsRejected",
                     {"-c", "SupplierStartFault", "-nosenddump"}, false, "close", kCrashed,
                     {"INFO: TestModule: answering the crash report with close",
                      "CRITICAL: APPLICATION FAILED TO START CLEANLY"},
                     {"*SUPPORT*"}, "start", {"log", "supplied"}, 0x50, {}},
        ScenarioCase{"NoDumpStillAsksTheUser",
                     {"-c", "StartFault", "-nodump"}, false, "send:asked anyway", kCrashed,
                     {"INFO: TestModule: answering the crash report with send",
                      "CRITICAL: APPLICATION FAILED TO START CLEANLY"},
                     {"*MINIDUMP*", "*SUPPORT*"}, {}, {}, 0, {}},
        // The supplier faults while the start phase's crash is handled, and again while the
        // stop guard handles that: the outermost guard ends it. The dump written at the first
        // fault stays, with the log as it was then.
        ScenarioCase{"FaultInTheCrashHandlingEndsInTheOutermostGuard",
                     {"-c", "FaultySupplier", "-nocrashreport", "-nosenddump"}, false, {}, kCrashed,
                     {"INFO: TestModule: OnStart FaultySupplier", "INFO: APPLICATION: STOPPING SYSTEM",
                      "INFO: System: SYSTEM STOPPED", "CRITICAL: UNRECOVERABLE ERROR: COMPLETE SHUTDOWN."},
                     {"*FAILED TO START CLEANLY*", "*FAILED TO STOP CLEANLY*", "*MINIDUMP*"}, "start", {"log"}, 0x50,
                     kSignal},
        // The handler faults while the router dispatches to it: the router's lock is given
        // back, so the crash handling, the stop phase and the end of the run still log.
        ScenarioCase{"FaultInALogHandlerIsHandledAndTheRunEnds",
                     {"-c", "LogHandlerFault", "-nocrashreport", "-nosenddump"}, false, {}, kCrashed,
                     QStringList{"INFO: TestModule: OnStart LogHandlerFault",
                                 "INFO: TestModule: logging into the faulting handler", "INFO: MINIDUMP: Done...",
                                 "CRITICAL: APPLICATION FAILED TO START CLEANLY"} +
                         kStop + QStringList{"INFO: TestModule: destroyed LogHandlerFault"},
                     {"*FAILED TO STOP*"}, "start", {"log"}, 0x50, kSignal},
        // Walking the broken stack faults again inside the signal handler: the dump is
        // already written by then, and the handling goes on without the return addresses.
        ScenarioCase{"ASecondFaultInTheSignalHandlerStillEndsWithADump",
                     {"-c", "BrokenStack", "-nocrashreport", "-nosenddump"}, false, {}, kCrashed,
                     QStringList{"INFO: TestModule: OnStart BrokenStack", "INFO: MINIDUMP: Done...",
                                 "CRITICAL: APPLICATION FAILED TO START CLEANLY"} + kStop,
                     {"*FAILED TO STOP*"}, "start", {"log"}, 0x50, kSignal},
        // A link put in place of the log: the file it leads to stays out of the dump.
        ScenarioCase{"ALinkInPlaceOfTheLogIsNotFollowedIntoTheDump",
                     {"-c", "LinkedLog", "-nocrashreport", "-nosenddump"}, false, {}, kCrashed,
                     {}, {}, "start", {}, 0x50, kSignal},
        // The fault comes inside the event loop of a message box that an event handler runs.
        ScenarioCase{"FaultInANestedEventLoopEndsTheRunPhase",
                     {"-c", "NestedRunFault", "-nocrashreport", "-nosenddump"}, false, {}, kCrashed,
                     QStringList{"INFO: APPLICATION: EXECUTING SYSTEM", "INFO: MINIDUMP: Done...",
                                 "CRITICAL: APPLICATION TERMINATED ABNORMALLY", kKeptFrames},
                     kNoStop + QStringList{"*nested box returned*"}, "run", {"log"}, 0x50, kSignal},
        ScenarioCase{"AcceptedReportAfterAFaultInANestedEventLoop",
                     {"-c", "NestedRunFault", "-nosenddump"}, false, "send:the box was open", kCrashed,
                     QStringList{"INFO: TestModule: answering the crash report with send", "INFO: MINIDUMP: Done...",
                                 "CRITICAL: APPLICATION TERMINATED ABNORMALLY", kKeptFrames},
                     kNoStop + QStringList{"*nested box returned*"}, "run", {"comments", "log"}, 0x50, kSignal},
        // What the program had posted before the fault faults again in the report dialog's
        // event loop: the handling still asks, writes and ends as for any crash.
        ScenarioCase{"FaultsWhileTheCrashIsHandledDoNotEndTheHandling",
                     {"-c", "PoisonedRunFault", "-nosenddump"}, false, "send:after the fault", kCrashed,
                     QStringList{"INFO: TestModule: answering the crash report with send", "INFO: MINIDUMP: Done...",
                                 "CRITICAL: APPLICATION TERMINATED ABNORMALLY", kKeptFrames},
                     kNoStop, "run", {"comments", "log"}, 0x50, kSignal},
        // kill -SEGV while a modal dialog (on the stack of the handler that opened it, its
        // parent the main window) waits for input: the report is asked for above the dialog.
        ScenarioCase{"ASignalWithADialogOpenEndsWithTheReport",
                     {"-c", "KillInDialog", "-nosenddump"}, false, "send:the about box was open", kCrashed,
                     {"INFO: TestModule: sending SIGSEGV with the dialog open",
                      "INFO: TestModule: answering the crash report with send", "INFO: MINIDUMP: Done...",
                      "CRITICAL: APPLICATION TERMINATED ABNORMALLY", kKeptFrames},
                     kNoStop + QStringList{"*the dialog returned*"}, "run", {"comments", "log"}, 0x50,
                     {"Kind: signal", "Signal: 11 SIGSEGV", kSymbols}},
        // The fault comes while a report prints: a wizard and its progress dialog, both on the
        // stack of the frames that the fault interrupted, are the active windows.
        ScenarioCase{"AFaultDuringAnExportEndsWithTheReport",
                     {"-c", "ExportFault", "-nosenddump"}, false, "send:while printing", kCrashed,
                     {"INFO: TestModule: printing the report", "INFO: TestModule: answering the crash report with send",
                      "INFO: MINIDUMP: Done...", "CRITICAL: APPLICATION TERMINATED ABNORMALLY", kKeptFrames},
                     kNoStop + QStringList{"*the wizard returned*"}, "run", {"comments", "log"}, 0x50,
                     kSignal + QStringList{kSymbols}},
        // Workers go on writing into the interrupted frame's data while the crash is handled:
        // the handling's own frames stay clear of it.
        ScenarioCase{"AFaultWhileWorkersRunEndsWithTheReport",
                     {"-c", "WorkersFault", "-nosenddump"}, false, "send:computing", kCrashed,
                     {"INFO: TestModule: workers started", "INFO: TestModule: answering the crash report with send",
                      "INFO: MINIDUMP: Done...", "CRITICAL: APPLICATION TERMINATED ABNORMALLY", kKeptFrames},
                     kNoStop + QStringList{"*data overwritten*"}, "run", {"comments", "log"}, 0x50,
                     kSignal + QStringList{kSymbols}},
        // A thread of its own faults while the window is idle.
        ScenarioCase{"AFaultOnAnotherThreadEndsWithTheReport",
                     {"-c", "ThreadFault", "-nosenddump"}, false, "send:in the background", kCrashed,
                     {"INFO: APPLICATION: EXECUTING SYSTEM", "INFO: TestModule: answering the crash report with send",
                      "INFO: MINIDUMP: Done...", "CRITICAL: APPLICATION TERMINATED ABNORMALLY", kStoppedThread},
                     kNoStop, "run", {"comments", "log"}, 0x50, kSignal + QStringList{kSymbols}},
        ScenarioCase{"AFaultOnAnotherThreadWithoutTheDialogWritesTheDump",
                     {"-c", "ThreadFault", "-nocrashreport", "-nosenddump"}, false, {}, kCrashed,
                     {"CRITICAL: APPLICATION TERMINATED ABNORMALLY", kStoppedThread}, kNoStop + QStringList{"*answering*"},
                     "run", {"log"}, 0x50, kSignal + QStringList{kSymbols}},
        // The window's thread waits for the thread that faults, as for a loader or workers.
        ScenarioCase{"AFaultOfAThreadThatTheWindowWaitsForEndsWithTheReport",
                     {"-c", "JoinedThreadFault", "-nosenddump"}, false, "send:waiting", kCrashed,
                     {"INFO: TestModule: waiting for the worker", "INFO: TestModule: answering the crash report with send",
                      "INFO: MINIDUMP: Done...", "CRITICAL: APPLICATION TERMINATED ABNORMALLY", kKeptFrames},
                     kNoStop, "run", {"comments", "log"}, 0x50, kSignal + QStringList{kSymbols}},
        // A thread faults while the window's thread delivers events, each under a guard that it
        // pushes and pops: the dump, written on the faulting thread and again by the handling,
        // is named after the phase the window's thread was in.
        ScenarioCase{"AThreadFaultAmidEventsOfTheStartPhaseIsAStartCrash",
                     {"-c", "StartThreadFaultAmidEvents", "-nocrashreport", "-nosenddump"}, false, {}, kCrashed,
                     {"INFO: TestModule: delivering events while a thread faults", "INFO: MINIDUMP: Done...",
                      "CRITICAL: APPLICATION FAILED TO START CLEANLY"},
                     kNoStop + QStringList{"*never reached*", "*EXECUTING*"}, "start", {"log"}, 0x50,
                     kSignal + QStringList{kSymbols}},
        ScenarioCase{"AThreadFaultAmidEventsOfTheRunPhaseIsARunCrash",
                     {"-c", "ThreadFaultAmidEvents", "-nocrashreport", "-nosenddump"}, false, {}, kCrashed,
                     {"INFO: APPLICATION: EXECUTING SYSTEM", "INFO: TestModule: delivering events while a thread faults",
                      "INFO: MINIDUMP: Done...", "CRITICAL: APPLICATION TERMINATED ABNORMALLY"},
                     kNoStop + QStringList{"*never reached*"}, "run", {"log"}, 0x50, kSignal + QStringList{kSymbols}}),
    [](const ::testing::TestParamInfo<ScenarioCase>& info) { return info.param.name; });

// A crash that leaves a lock held: the dump is on the disk before the crash handling takes
// any lock or allocates, and a handling that can no longer make progress ends the process
// within the watchdog's bound instead of hanging with no dump, no dialog and no exit.
struct StuckCrashCase
{
    const char* name;
    const char* configuration;
    QStringList context;
};

void PrintTo(const StuckCrashCase& c, std::ostream* os) { *os << c.name; }

class ApplicationStuckCrashTest : public ::testing::TestWithParam<StuckCrashCase>
{
};

TEST_P(ApplicationStuckCrashTest, LeavesADumpAndEndsInTime)
{
    const StuckCrashCase& c = GetParam();
    // With the report dialog: it is the handling's first window, and needs the heap.
    const ScenarioRun run =
        RunScenario({QStringLiteral("-c"), QLatin1String(c.configuration), QStringLiteral("-nosenddump")}, false,
                    QStringLiteral("send:after the crash"));
    std::cout << "[          ] " << c.name << " ended after " << run.elapsedMs << " ms with exit code "
              << run.exitCode << std::endl;
    EXPECT_EQ(run.exitStatus, QProcess::NormalExit) << run.errors.toStdString();
    // The bound without progress, and time enough to start and stop the program.
    EXPECT_LT(run.elapsedMs, 1000 * (10 + 30));

    ASSERT_EQ(run.dumps.size(), 1) << qPrintable(run.dumps.join(QLatin1Char(' ')));
    EXPECT_TRUE(Pattern(QStringLiteral("ScenarioDump_start_*.dmp")).match(run.dumps.first()).hasMatch());
    MiniDump dump;
    ASSERT_TRUE(dump.Load(QDir(run.tempDir).filePath(run.dumps.first())));
    bool hasLog = false;
    for (const auto& record : dump.GetExtraDatas()) {
        if (record->GetId() == MiniDumpExtraData::LogFileId()) {
            hasLog = true;
            EXPECT_TRUE(run.log.startsWith(record->GetExtraData()));
            EXPECT_TRUE(record->GetExtraData().contains("TestModule: OnStart"));
        }
    }
    EXPECT_TRUE(hasLog);
    for (const QString& text : c.context) {
        EXPECT_TRUE(dump.GetContext().contains(text)) << qPrintable(text) << "\n" << qPrintable(dump.GetContext());
    }

    [[maybe_unused]] const bool heapLockHeld = QLatin1String(c.configuration) == QLatin1String("DoubleFree");
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizer's allocator is not the C library's: its heap stays usable.
    const bool stuck = false;
#else
    const bool stuck = heapLockHeld;
#endif
    if (stuck) {
        // Nothing could be allocated after the fault: no dialog, no further log line.
        ExpectExitCode(run, 70);
        EXPECT_GE(run.elapsedMs, 1000 * 10);
        ExpectAbsent(run, {QStringLiteral("*answering*"), QStringLiteral("*MINIDUMP*")});
    } else {
        ExpectExitCode(run, kCrashed);
        ExpectLinesInOrder(run, {QStringLiteral("INFO: TestModule: answering the crash report with send"),
                                 QStringLiteral("INFO: MINIDUMP: Done..."),
                                 QStringLiteral("CRITICAL: APPLICATION FAILED TO START CLEANLY"),
                                 QStringLiteral("INFO: System: SYSTEM STOPPED")});
        EXPECT_TRUE(run.log.endsWith(dorvan::kel::utils::FileLogger::StopBanner()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Crashes, ApplicationStuckCrashTest,
    ::testing::Values(StuckCrashCase{"DoubleFree", "DoubleFree", {"Kind: signal", "Signal: 6 SIGABRT"}},
                      StuckCrashCase{"FaultInALogHandler", "LogHandlerFault", kSignal}),
    [](const ::testing::TestParamInfo<StuckCrashCase>& info) { return info.param.name; });

// The temporary folder takes no more than the log: a dump that cannot be written whole,
// neither at the fault nor by the crash handling, leaves no file behind.
class ApplicationDumpSpaceTest : public ::testing::TestWithParam<const char*>
{
};

TEST_P(ApplicationDumpSpaceTest, ADumpThatCannotBeWrittenIsRemoved)
{
    // 12 kB: room for the run's log (about 8 kB), not for a dump that carries it.
    const ScenarioRun run = RunScenario(
        {QStringLiteral("-c"), QLatin1String(GetParam()), QStringLiteral("-nocrashreport"), QStringLiteral("-nosenddump")},
        false, QString(), false, 24);
    ExpectExitCode(run, kCrashed);
    ExpectLinesInOrder(run, {QStringLiteral("INFO: MINIDUMP: Writing..."),
                             QStringLiteral("WARNING: Write() - Failed to write minidump file"),
                             QStringLiteral("WARNING: WriteMiniDump() - Failed to write mini dump")});
    EXPECT_TRUE(run.dumps.isEmpty()) << qPrintable(run.dumps.join(QLatin1Char(' ')));
}

INSTANTIATE_TEST_SUITE_P(Crashes, ApplicationDumpSpaceTest, ::testing::Values("StartFault", "RunFault", "ThreadFault"));

// The lines of the run's log so far, read while it runs.
QByteArray LogSoFar(const QString& tempDir)
{
    const QDir folder(tempDir);
    const QStringList logs = folder.entryList({QStringLiteral("Scenario_*.log")}, QDir::Files);
    if (logs.isEmpty())
        return QByteArray();
    QFile file(folder.filePath(logs.first()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// SIGTERM, SIGINT and SIGHUP, sent to a run that waits in its event loop or does long work
// behind a modal progress dialog, end it as the user's own close does: the work is cancelled
// and its output gone, the modules stop, and the log ends with its STOP banner; exit code 0.
struct CloseSignalCase
{
    const char* name;
    const char* configuration;
    int signal;
    // The log line after which the signal is sent.
    const char* when;
    QStringList lines;
};

void PrintTo(const CloseSignalCase& c, std::ostream* os) { *os << c.name; }

class ApplicationCloseSignalTest : public ::testing::TestWithParam<CloseSignalCase>
{
};

TEST_P(ApplicationCloseSignalTest, EndsTheRunAsAnOrdinaryClose)
{
    const CloseSignalCase& c = GetParam();
    qint64 signalToEnd = -1;
    const ScenarioRun run = RunScenario(
        {QStringLiteral("-c"), QLatin1String(c.configuration)}, false, QString(), false, 0,
        [&c, &signalToEnd](QProcess& process, const QString& tempDir) {
            QElapsedTimer waited;
            waited.start();
            while (!LogSoFar(tempDir).contains(c.when) && !waited.hasExpired(quortest::OutcomeWait(30000)))
                process.waitForFinished(20);
            ASSERT_TRUE(LogSoFar(tempDir).contains(c.when)) << c.when;
            process.waitForFinished(200);
            QElapsedTimer clock;
            clock.start();
            ::kill(pid_t(process.processId()), c.signal);
            process.waitForFinished(30000);
            signalToEnd = clock.elapsed();
        });
    std::cout << "[          ] " << c.name << ": ended " << signalToEnd << " ms after the signal with exit code "
              << run.exitCode << std::endl;
    EXPECT_EQ(run.exitStatus, QProcess::NormalExit) << run.errors.toStdString();
    ExpectExitCode(run, 0);
    ExpectLinesInOrder(run, c.lines + QStringList{QStringLiteral("INFO: APPLICATION: STOPPING SYSTEM"),
                                                  QStringLiteral("INFO: TestModule: OnStop *"),
                                                  QStringLiteral("INFO: System: SYSTEM STOPPED")});
    ExpectAbsent(run, {QStringLiteral("CRITICAL: *"), QStringLiteral("*the work ran to its end*")});
    EXPECT_TRUE(run.log.endsWith(dorvan::kel::utils::FileLogger::StopBanner()));
    EXPECT_FALSE(QFileInfo::exists(QDir(run.tempDir).filePath(QStringLiteral("work-output.txt"))));
    EXPECT_TRUE(run.dumps.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Signals, ApplicationCloseSignalTest,
    ::testing::Values(
        CloseSignalCase{"TermWhileIdle", "StayRunning", SIGTERM, "waiting to be closed",
                        {"INFO: APPLICATION: SIGTERM received: closing."}},
        CloseSignalCase{"IntWhileIdle", "StayRunning", SIGINT, "waiting to be closed",
                        {"INFO: APPLICATION: SIGINT received: closing."}},
        CloseSignalCase{"HupWhileIdle", "StayRunning", SIGHUP, "waiting to be closed",
                        {"INFO: APPLICATION: SIGHUP received: closing."}},
        CloseSignalCase{"TermDuringModalWork", "ModalWork", SIGTERM, "the work is under way",
                        {"INFO: APPLICATION: SIGTERM received: closing.",
                         "INFO: TestModule: the work was cancelled and its output discarded"}}),
    [](const ::testing::TestParamInfo<CloseSignalCase>& info) { return info.param.name; });

// A crash signal that another process sent (kill -SEGV) is no fault: the dump names the
// sender where a fault's address would be, whichever thread of the run the system handed
// the signal to.
struct SentSignalCase
{
    const char* name;
    const char* configuration;
    // The log line after which the signal is sent.
    const char* when;
};

void PrintTo(const SentSignalCase& c, std::ostream* os) { *os << c.name; }

class ApplicationSentSignalTest : public ::testing::TestWithParam<SentSignalCase>
{
};

TEST_P(ApplicationSentSignalTest, TheDumpNamesTheSenderInsteadOfAnAddress)
{
    const SentSignalCase& c = GetParam();
    const ScenarioRun run = RunScenario(
        {QStringLiteral("-c"), QLatin1String(c.configuration), QStringLiteral("-nocrashreport"), QStringLiteral("-nosenddump")},
        false, QString(), false, 0, [&c](QProcess& process, const QString& tempDir) {
            QElapsedTimer waited;
            waited.start();
            while (!LogSoFar(tempDir).contains(c.when) && !waited.hasExpired(quortest::OutcomeWait(30000)))
                process.waitForFinished(20);
            ASSERT_TRUE(LogSoFar(tempDir).contains(c.when)) << c.when;
            ::kill(pid_t(process.processId()), SIGSEGV);
        });
    EXPECT_EQ(run.exitStatus, QProcess::NormalExit) << run.errors.toStdString();
    ExpectExitCode(run, kCrashed);
    ExpectLinesInOrder(run, {QStringLiteral("INFO: MINIDUMP: Done..."), QStringLiteral("CRITICAL: APPLICATION TERMINATED ABNORMALLY")});
    ASSERT_EQ(run.dumps.size(), 1) << qPrintable(run.dumps.join(QLatin1Char(' ')));
    EXPECT_TRUE(Pattern(QStringLiteral("ScenarioDump_run_*.dmp")).match(run.dumps.first()).hasMatch());

    MiniDump dump;
    ASSERT_TRUE(dump.Load(QDir(run.tempDir).filePath(run.dumps.first())));
    const QString sender = QStringLiteral("Sent by: process %1").arg(::getpid());
    const QString context = dump.GetContext();
    EXPECT_TRUE(context.contains(QStringLiteral("Signal: 11 SIGSEGV"))) << qPrintable(context);
    // As kill() sent it (SI_USER), also when passed on from thread to thread.
    EXPECT_TRUE(context.contains(QStringLiteral("\nCode: 0\n"))) << qPrintable(context);
    EXPECT_TRUE(context.contains(sender + QLatin1Char('\n'))) << qPrintable(context);
    EXPECT_FALSE(context.contains(QStringLiteral("Address:"))) << qPrintable(context);
    quortest::ScopedLogCapture capture;
    dump.Print();
    EXPECT_TRUE(capture.Texts(QtDebugMsg).contains(sender)) << qPrintable(capture.Texts(QtDebugMsg).join('\n'));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, ApplicationSentSignalTest,
    ::testing::Values(SentSignalCase{"ToTheWindowsThread", "StayRunning", "waiting to be closed"},
                      // The window's thread blocks the crash signals: another thread takes the
                      // signal and passes it on.
                      SentSignalCase{"ToAnotherThread", "CrashSignalsBlocked", "crash signals blocked on the window's thread"}),
    [](const ::testing::TestParamInfo<SentSignalCase>& info) { return info.param.name; });

// A stop signal closes the windows as the user's close does, questions about unsaved work
// included. Cancel keeps the program running with the work; each other answer gives what
// follows it the whole delay; with nobody to answer (a second signal, or no answer in time) the
// work goes to a recovery file, the log names the question left, and the program ends in
// order; a third signal ends a stop that hangs.
struct StopStep
{
    // The log line to wait for; none when empty.
    const char* waitFor;
    // How long the program must still run, after that line, before the signal is sent.
    int stillRunningMs;
    int signal;
};

struct StopQuestionCase
{
    const char* name;
    const char* configuration;
    // QUOR_TEST_UNSAVED_ANSWERS and QUOR_TEST_UNATTENDED_STOP_DELAY.
    const char* answers;
    const char* delay;
    QList<StopStep> steps;
    // Exit code 0 after the stop phase; otherwise ended by the last signal.
    bool endsInOrder;
    QStringList lines;
    QStringList absent;
    // Files of the temporary folder that the run leaves, and that it does not.
    QStringList files;
    QStringList noFiles;
};

void PrintTo(const StopQuestionCase& c, std::ostream* os) { *os << c.name; }

class ApplicationStopQuestionTest : public ::testing::TestWithParam<StopQuestionCase>
{
};

TEST_P(ApplicationStopQuestionTest, HonoursTheAnswerAndLosesNothing)
{
    const StopQuestionCase& c = GetParam();
    qputenv("QUOR_TEST_UNSAVED_ANSWERS", c.answers);
    qputenv("QUOR_TEST_UNATTENDED_STOP_DELAY", c.delay);
    const ScenarioRun run = RunScenario(
        {QStringLiteral("-c"), QLatin1String(c.configuration)}, false, QString(), true, 0,
        [&c](QProcess& process, const QString& tempDir) {
            // How often each line was waited for already: a step waits for one more.
            QMap<QByteArray, int> seen;
            for (const StopStep& step : c.steps) {
                const QByteArray line(step.waitFor);
                if (!line.isEmpty()) {
                    const int wanted = seen.value(line) + 1;
                    QElapsedTimer waited;
                    waited.start();
                    while (LogSoFar(tempDir).count(line) < wanted && !waited.hasExpired(quortest::OutcomeWait(30000)))
                        process.waitForFinished(20);
                    ASSERT_GE(LogSoFar(tempDir).count(line), wanted) << step.waitFor << "\n" << LogSoFar(tempDir).constData();
                    seen[line] = wanted;
                }
                if (step.stillRunningMs > 0) {
                    process.waitForFinished(step.stillRunningMs);
                    ASSERT_EQ(process.state(), QProcess::Running) << "ended before " << step.waitFor;
                }
                ::kill(pid_t(process.processId()), step.signal);
            }
        });
    qunsetenv("QUOR_TEST_UNSAVED_ANSWERS");
    qunsetenv("QUOR_TEST_UNATTENDED_STOP_DELAY");
    std::cout << "[          ] " << c.name << ": ended after " << run.elapsedMs << " ms" << std::endl;
    if (c.endsInOrder) {
        EXPECT_EQ(run.exitStatus, QProcess::NormalExit) << run.errors.toStdString();
        ExpectExitCode(run, 0);
        ExpectLinesInOrder(run, c.lines + QStringList{QStringLiteral("INFO: APPLICATION: STOPPING SYSTEM"),
                                                      QStringLiteral("INFO: System: SYSTEM STOPPED")});
        EXPECT_TRUE(run.log.endsWith(dorvan::kel::utils::FileLogger::StopBanner()));
    } else {
        EXPECT_EQ(run.exitStatus, QProcess::CrashExit);
        ExpectLinesInOrder(run, c.lines);
    }
    ExpectAbsent(run, c.absent + QStringList{QStringLiteral("CRITICAL: *")});
    for (const QString& file : c.files)
        EXPECT_TRUE(QFileInfo::exists(QDir(run.tempDir).filePath(file))) << qPrintable(file);
    for (const QString& file : c.noFiles)
        EXPECT_FALSE(QFileInfo::exists(QDir(run.tempDir).filePath(file))) << qPrintable(file);
    EXPECT_TRUE(run.dumps.isEmpty());
}

const char* const kHolds = "the editor holds unsaved work";
const char* const kAsked = "answering the unsaved work question";

INSTANTIATE_TEST_SUITE_P(
    Signals, ApplicationStopQuestionTest,
    ::testing::Values(
        StopQuestionCase{"CancelKeepsTheProgramWithItsWork", "UnsavedWork", "cancel,discard", "",
                         {{kHolds, 0, SIGTERM}, {"the close was cancelled", 1000, SIGTERM}}, true,
                         {"INFO: APPLICATION: SIGTERM received: closing.", "INFO: TestModule: asking about unsaved work",
                          "INFO: TestModule: answering the unsaved work question with cancel",
                          "INFO: TestModule: the window stays open with its work",
                          "INFO: APPLICATION: the close was cancelled (Editor stayed open); the program goes on.",
                          "INFO: APPLICATION: SIGTERM received: closing.",
                          "INFO: TestModule: answering the unsaved work question with discard",
                          "INFO: TestModule: the window closed and kept its settings"},
                         {"*unattended*"}, {"window-settings.txt"}, {"saved-work.txt", "recovered-work.txt"}},
        StopQuestionCase{"SaveSavesAndEnds", "UnsavedWork", "save", "", {{kHolds, 0, SIGINT}}, true,
                         {"INFO: APPLICATION: SIGINT received: closing.",
                          "INFO: TestModule: answering the unsaved work question with save",
                          "INFO: TestModule: the window closed and kept its settings"},
                         {"*unattended*"}, {"saved-work.txt", "window-settings.txt"}, {"recovered-work.txt"}},
        StopQuestionCase{"ASecondSignalKeepsTheWorkAndEndsInOrder", "UnsavedWork", "none", "",
                         {{kHolds, 0, SIGTERM}, {kAsked, 0, SIGTERM}}, true,
                         {"INFO: TestModule: answering the unsaved work question with none",
                          "WARNING: APPLICATION: SIGTERM received again: closing unattended; windows keep unsaved work in "
                          "recovery files.",
                          "INFO: TestModule: the unsaved work was kept in recovered-work.txt",
                          "INFO: TestModule: the window closed and kept its settings"},
                         {}, {"recovered-work.txt", "window-settings.txt"}, {"saved-work.txt"}},
        StopQuestionCase{"AnUnansweredQuestionKeepsTheWorkAndEndsInOrder", "UnsavedWork", "none", "1500",
                         {{kHolds, 0, SIGHUP}}, true,
                         {"INFO: TestModule: answering the unsaved work question with none",
                          "WARNING: APPLICATION: the question \"Save the work?\" was not answered within 1.5 s: closing "
                          "unattended; windows keep unsaved work in recovery files.",
                          "INFO: TestModule: the unsaved work was kept in recovered-work.txt",
                          "INFO: TestModule: the window closed and kept its settings"},
                         {}, {"recovered-work.txt", "window-settings.txt"}, {"saved-work.txt"}},
        // Each answer gives what follows it the whole delay: the second window's question,
        // answered late in a delay of its own, long after the first delay has run out.
        StopQuestionCase{"EachAnswerGivesTheNextQuestionTheWholeDelay", "TwoEditors", "discard-late,save-late", "5000",
                         {{kHolds, 0, SIGTERM}}, true,
                         {"INFO: APPLICATION: SIGTERM received: closing.",
                          "INFO: TestModule: answering the unsaved work question with discard-late",
                          "INFO: APPLICATION: the question \"Save the work?\" was answered: the close waits 5 s again for "
                          "the answers to come.",
                          "INFO: TestModule: answering the unsaved work question with save-late",
                          "INFO: APPLICATION: the question \"Save the work?\" was answered*",
                          "INFO: TestModule: the window closed and kept its settings"},
                         {"*unattended*"}, {"saved-work.txt", "window-settings.txt"}, {"recovered-work.txt"}},
        // The stop itself hangs (in a module's OnStop): the second signal is only a request
        // for an unattended close, which nothing can read; the third ends the program.
        StopQuestionCase{"AThirdSignalEndsAStopThatHangs", "HungStop", "", "",
                         {{"waiting to be closed", 0, SIGTERM}, {"hanging in OnStop", 0, SIGTERM}, {"", 1000, SIGTERM}},
                         false, {"INFO: APPLICATION: SIGTERM received: closing.", "INFO: TestModule: hanging in OnStop"},
                         {"*SYSTEM STOPPED*"}, {}, {}}),
    [](const ::testing::TestParamInfo<StopQuestionCase>& info) { return info.param.name; });

// The crash reports go to a local server named by the setting.
class ApplicationUploadTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_Server.IsRunning()); }
    void TearDown() override
    {
        QSettings settings(QStringLiteral("Dorvan"), QStringLiteral("Scenario"));
        settings.clear();
    }

    void PointTheScenarioAtTheServer()
    {
        // The scenario reads the settings of its own application name.
        QSettings settings(QStringLiteral("Dorvan"), QStringLiteral("Scenario"));
        settings.setValue(QLatin1String(dorvan::kel::system::KEY_SUPPORT_CRASH_REPORT_ADDRESS), m_Server.Address().toString());
        settings.setValue(QLatin1String(dorvan::kel::system::KEY_SUPPORT_CUSTOMER_COMPANY), QStringLiteral("Test Mill"));
        settings.sync();
    }

    quortest::UploadServer m_Server{3};
};

TEST_F(ApplicationUploadTest, AnAcceptedReportSendsTheDump)
{
    PointTheScenarioAtTheServer();
    const ScenarioRun run = RunScenario({QStringLiteral("-c"), QStringLiteral("StartFault")}, false, QStringLiteral("send:it crashed"));
    ExpectExitCode(run, kCrashed);
    ExpectLinesInOrder(run, {QStringLiteral("INFO: TestModule: answering the crash report with send"),
                             QStringLiteral("INFO: MINIDUMP: Done..."),
                             QStringLiteral("INFO: SUPPORT: Support file upload started..."),
                             QStringLiteral("INFO: SUPPORT: Done."),
                             QStringLiteral("CRITICAL: APPLICATION FAILED TO START CLEANLY")});
    ExpectAbsent(run, {QStringLiteral("*answering the box*")});
    ASSERT_EQ(run.dumps.size(), 1);
    QFile dump(QDir(run.tempDir).filePath(run.dumps.first()));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));

    const QList<QJsonObject> requests = m_Server.Requests(3);
    ASSERT_EQ(requests.size(), 3);
    QJsonObject file;
    for (const QJsonValue& part : requests[2].value(QStringLiteral("parts")).toArray()) {
        if (part.toObject().value(QStringLiteral("name")).toString() == QLatin1String("CrashReportFile"))
            file = part.toObject();
        if (part.toObject().value(QStringLiteral("name")).toString() == QLatin1String("Application")) {
            EXPECT_EQ(quortest::PartPayload(part.toObject()), QByteArray("Scenario 2.5.7"));
        }
        if (part.toObject().value(QStringLiteral("name")).toString() == QLatin1String("CustomerCompany")) {
            EXPECT_EQ(quortest::PartPayload(part.toObject()), QByteArray("Test Mill"));
        }
    }
    EXPECT_EQ(file.value(QStringLiteral("filename")).toString(), run.dumps.first());
    EXPECT_EQ(quortest::PartPayload(file), dump.readAll());
}

TEST_F(ApplicationUploadTest, NoCrashReportSendsWithoutAsking)
{
    PointTheScenarioAtTheServer();
    const ScenarioRun run = RunScenario({QStringLiteral("-c"), QStringLiteral("RunFault"), QStringLiteral("-nocrashreport")},
                                false, QStringLiteral("send:never asked"));
    ExpectAbsent(run, {QStringLiteral("*answering*")});
    ExpectLinesInOrder(run, {QStringLiteral("INFO: SUPPORT: Done."), QStringLiteral("CRITICAL: APPLICATION TERMINATED ABNORMALLY")});
    EXPECT_EQ(m_Server.Requests(3).size(), 3);
}

// The dump's name is made a link to another file after the dump was written: what is sent is
// still the dump.
TEST_F(ApplicationUploadTest, TheDumpIsSentAsWrittenWhateverItsNameLeadsTo)
{
    PointTheScenarioAtTheServer();
    const ScenarioRun run = RunScenario({QStringLiteral("-c"), QStringLiteral("SwappedDump"), QStringLiteral("-nocrashreport")});
    ExpectLinesInOrder(run, {QStringLiteral("INFO: MINIDUMP: Done..."),
                             QStringLiteral("INFO: TestModule: the dump's name now leads to the secret"),
                             QStringLiteral("INFO: SUPPORT: Done.")});
    const QList<QJsonObject> requests = m_Server.Requests(3);
    ASSERT_EQ(requests.size(), 3);
    QByteArray sent;
    for (const QJsonValue& part : requests[2].value(QStringLiteral("parts")).toArray())
        if (part.toObject().value(QStringLiteral("name")).toString() == QLatin1String("CrashReportFile"))
            sent = quortest::PartPayload(part.toObject());
    EXPECT_FALSE(sent.contains("TOP SECRET"));
    EXPECT_TRUE(sent.contains("supplied"));
    QTemporaryDir folder;
    QFile copy(folder.filePath(QStringLiteral("sent.dmp")));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(sent);
    copy.close();
    MiniDump dump;
    EXPECT_TRUE(dump.Load(copy.fileName()));
    EXPECT_EQ(dump.GetNumExtraData(), 2);
}

// A port that was free a moment ago: nothing listens there now, and a post is refused.
void PointTheScenarioAtARefusingPort()
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    QSettings settings(QStringLiteral("Dorvan"), QStringLiteral("Scenario"));
    settings.setValue(QLatin1String(dorvan::kel::system::KEY_SUPPORT_CRASH_REPORT_ADDRESS),
                      QStringLiteral("http://127.0.0.1:%1/Support/UploadCrashReport.php").arg(port));
    settings.sync();
}

// With "-nocrashreport" nobody is asked, so nobody answers a box: an upload that cannot reach
// the server logs its failures, each with what the box would say (how it failed and where the
// dump is kept), and the run ends.
TEST_F(ApplicationUploadTest, AnUnattendedUploadThatFailsLogsInsteadOfWaitingOnABox)
{
    PointTheScenarioAtARefusingPort();
    // Boxes would be answered (and logged), so that a run that shows them still ends.
    const ScenarioRun run = RunScenario({QStringLiteral("-c"), QStringLiteral("RunFault"), QStringLiteral("-nocrashreport")},
                                        false, QStringLiteral("send:never asked"));
    std::cout << "[          ] unattended failing upload: run ended after " << run.elapsedMs << " ms" << std::endl;
    ExpectExitCode(run, kCrashed);
    ExpectAbsent(run, {QStringLiteral("*answering*")});
    ASSERT_EQ(run.dumps.size(), 1);
    const QString failure = QStringLiteral("WARNING: SUPPORT: The file upload has failed (error 1). * The network said: "
                                           "Connection refused. The file is kept at ") +
                            QDir(run.tempDir).filePath(run.dumps.first());
    ExpectLinesInOrder(run, {QStringLiteral("INFO: SUPPORT: Support file upload started..."), failure, failure, failure,
                             QStringLiteral("INFO: SUPPORT: Done."),
                             QStringLiteral("CRITICAL: APPLICATION TERMINATED ABNORMALLY")});
}

// The user who sent the report is told in one box, which names the folder the dump is in.
TEST_F(ApplicationUploadTest, AFailedUploadOfAnAcceptedReportSaysWhereTheDumpIsKept)
{
    PointTheScenarioAtARefusingPort();
    const ScenarioRun run = RunScenario({QStringLiteral("-c"), QStringLiteral("RunFault")}, false,
                                        QStringLiteral("send:the upload fails"));
    ExpectExitCode(run, kCrashed);
    ASSERT_EQ(run.dumps.size(), 1);
    ExpectLinesInOrder(run, {QStringLiteral("INFO: TestModule: answering the crash report with send"),
                             QStringLiteral("INFO: TestModule: answering the box Upload failed: The file upload has failed "
                                            "(error 1). * The network said: Connection refused  The file is kept at ") +
                                 QDir(run.tempDir).filePath(run.dumps.first()),
                             QStringLiteral("INFO: SUPPORT: Done.")});
}

TEST_F(ApplicationUploadTest, ARejectedReportSendsNothing)
{
    PointTheScenarioAtTheServer();
    const ScenarioRun run = RunScenario({QStringLiteral("-c"), QStringLiteral("StartFault")}, false, QStringLiteral("dontsend"));
    EXPECT_EQ(run.dumps.size(), 1);
    ExpectAbsent(run, {QStringLiteral("*SUPPORT*")});
    EXPECT_TRUE(m_Server.Requests(1, 1000).isEmpty());
}

} // namespace
