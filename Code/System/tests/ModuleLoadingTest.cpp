// Real module libraries loaded by the kernel. Each case runs the scenario program (a folder
// laid out like an installation, with the test module libraries A, B, C, E, F and G beside
// it) with a command line and reads what it logged: B requires A, C uses D which nothing
// declares, E and F require each other.
#include "OutcomeWait.h"
#include "QtPrinters.h"
#include <TestEnvironment.h>

#include <QProcess>
#include <QRegularExpression>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

// Runs the kernel in a separate process for each command line and judges it by the text it
// printed. A row supplies the arguments, the expected start order, lines that must appear in
// sequence and patterns that must not appear. The test stores one setting, runs the program,
// checks the captured lines, and last looks whether the setting survived, so the settings store is
// a second channel between the two processes besides the output.
struct LoadingCase
{
    const char* name;
    QStringList arguments;
    // The scenario program alone in its folder, without libraries or configuration files.
    bool alone;
    // Whether the log must hold the start succeeded line. Even when false, the program has to
    // print its done line and exit with code 0.
    bool started;
    // The modules whose OnStart ran, in that order.
    QStringList startOrder;
    // Lines that must appear in this order (others may come between); "*" matches any text.
    QStringList lines;
    // Patterns that no line may match.
    QStringList absent;
    // True when the UndoLimit setting stored before the run must be gone afterwards. The two rows
    // with -safemode set it, including the one whose start fails.
    bool erasesSettings;
};

// Keeps failure messages readable: a row holds several string lists, and GoogleTest would
// otherwise show the struct as raw bytes.
void PrintTo(const LoadingCase& c, std::ostream* os) { *os << c.name; }

// Builds an expression that must match a whole line, with the asterisk as the one special
// character. Dots, brackets and parentheses, as in "INFO: Declared: A (Version 1.2.3)", stay
// literal.
QRegularExpression Pattern(const QString& wildcard)
{
    QString expression = QRegularExpression::escape(wildcard);
    // Relies on escape having put a backslash before each asterisk. Done before escaping, the
    // inserted dot and star would be escaped too and match only themselves.
    expression.replace(QStringLiteral("\\*"), QStringLiteral(".*"));
    // The anchors at both ends are needed because match accepts a hit anywhere in the text. With
    // them "INFO: Module E uses*" has to begin the line, while "*Stopped E*" may sit anywhere in
    // it.
    return QRegularExpression(QStringLiteral("\\A") + expression + QStringLiteral("\\z"));
}

// Blocks until the program ends and returns its standard output as lines. The checks use EXPECT,
// which records a failure and carries on, so the caller still receives whatever was printed.
QStringList RunScenario(const QString& program, const QStringList& arguments)
{
    QProcess process;
    // Keeps standard error out of the lines that are compared; it serves only as the message of
    // the two exit checks.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    // Also gives false when the program could not be launched, not only when the time limit runs
    // out.
    EXPECT_TRUE(process.waitForFinished(quortest::OutcomeWait(60000))) << "the scenario program did not finish";
    // Reading empties the channel, so the text is kept in a variable for both checks below.
    const QByteArray errors = process.readAllStandardError();
    // Checked before the exit code, which means something only after a normal exit.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << errors.constData();
    EXPECT_EQ(process.exitCode(), 0) << errors.constData();
    // Skipping empty parts drops the piece after the final newline, so positions in the list count
    // only lines with text.
    return QString::fromLocal8Bit(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Adds nothing to the base class but the parameter type, giving the suite its own name and one
// LoadingCase for each test.
class ModuleLoadingTest : public ::testing::TestWithParam<LoadingCase>
{
};

TEST_P(ModuleLoadingTest, RunsTheCommandLine)
{
    const LoadingCase& c = GetParam();
    quortest::TestEnvironment::ClearSettings();
    {
        // The value must be in storage before the child process starts, hence the sync and the
        // block that ends this object first. The number 7 is not read back; only the presence of
        // the key is checked later.
        QSettings settings;
        settings.setValue(QStringLiteral("Properties/General/System/UndoLimit"), 7);
        settings.sync();
    }

    const QStringList log =
        RunScenario(QString::fromLocal8Bit(c.alone ? KERNEL_SCENARIO_ALONE : KERNEL_SCENARIO), c.arguments);
    // Added to the failure messages, since one missing line is hard to explain without the lines
    // around it.
    const QString whole = log.join(QLatin1Char('\n'));

    // Required for failing starts too, so a start that was refused can be told from a scenario
    // that broke off halfway.
    EXPECT_TRUE(log.contains(QStringLiteral("INFO: Scenario: done"))) << qPrintable(whole);
    EXPECT_EQ(log.contains(QStringLiteral("INFO: Scenario: start succeeded")), c.started) << qPrintable(whole);

    // Takes the names from the modules' own hook lines rather than the kernel's Started lines:
    // "INFO: TestModule: OnStart B" gives "B". The exact comparison also fails on a module that
    // started twice or should not have started.
    QStringList startOrder;
    for (const QString& line : log)
        if (line.startsWith(QLatin1String("INFO: TestModule: OnStart ")))
            startOrder.append(line.mid(int(qstrlen("INFO: TestModule: OnStart "))));
    EXPECT_EQ(startOrder, c.startOrder) << qPrintable(whole);

    // Index of the first log line not yet used; it only moves forward. For a log X, Y, Z and the
    // expected lines X, Z it goes 0, 1, 2, 3: X matches at 0, Y is passed over, Z matches at 2.
    int position = 0;
    for (const QString& expected : c.lines) {
        const QRegularExpression pattern = Pattern(expected);
        while (position < log.size() && !pattern.match(log.at(position)).hasMatch())
            ++position;
        EXPECT_LT(position, log.size()) << "missing, or out of order: " << qPrintable(expected) << "\n"
                                        << qPrintable(whole);
        // After a miss the index stands at the end of the log, so each later expectation would
        // fail as well; stopping reports only the first.
        if (position >= log.size())
            break;
        // Uses up the matched line, so two equal expectations need two separate log lines.
        ++position;
    }
    // Searches the whole log from its start, independent of where the ordered search ended.
    for (const QString& unexpected : c.absent) {
        const QRegularExpression pattern = Pattern(unexpected);
        for (const QString& line : log)
            EXPECT_FALSE(pattern.match(line).hasMatch()) << "unexpected line: " << qPrintable(line);
    }

    // A new object with a sync picks up what the child process changed in the store while it ran.
    QSettings settings;
    settings.sync();
    EXPECT_EQ(settings.contains(QStringLiteral("Properties/General/System/UndoLimit")), !c.erasesSettings);
}

// Loading follows the configuration, B then A, but starting puts A first because B requires it;
// reset and stop then run in reverse, B before A. Keep this list above LOADING_CASES: both are set
// up at run time in the order of their definitions, and the first row copies it.
const QStringList FULL_RUN_OF_A_AND_B = {
    QStringLiteral("INFO: System: STARTING"),
    QStringLiteral("INFO: System: Configurations:"),
    QStringLiteral("INFO: System:  - AB"),
    // The configuration lists B first: its library loads first, then A's.
    QStringLiteral("INFO: Declared: B (Version 1.2.3)"),
    QStringLiteral("INFO:    - Requires A"),
    QStringLiteral("INFO: System: Loaded */bin/libTestBPlugin.so"),
    QStringLiteral("INFO: Declared: A (Version 1.2.3)"),
    QStringLiteral("INFO: System: Loaded */bin/libTestAPlugin.so"),
    QStringLiteral("INFO: System: Configuration AB applied."),
    QStringLiteral("INFO: Signal: ModuleStarted A"),
    QStringLiteral("INFO: TestModule: OnStart A"),
    QStringLiteral("INFO: System: Started A"),
    QStringLiteral("INFO: Signal: ModuleStarted B"),
    QStringLiteral("INFO: TestModule: OnStart B"),
    QStringLiteral("INFO: System: Started B"),
    QStringLiteral("INFO: System: 2 module(s) started."),
    QStringLiteral("INFO: System: STARTED."),
    QStringLiteral("INFO: Signal: SystemStarted"),
    QStringLiteral("INFO: Scenario: started modules [A,B]"),
    QStringLiteral("INFO: System: PROFILING DISABLE."),
    QStringLiteral("INFO: TestModule: OnReset B"),
    QStringLiteral("INFO: System: Reseted B"),
    QStringLiteral("INFO: TestModule: OnReset A"),
    QStringLiteral("INFO: System: Reseted A"),
    QStringLiteral("INFO: TestModule: OnStop B"),
    QStringLiteral("INFO: System: Stopped B"),
    QStringLiteral("INFO: TestModule: OnStop A"),
    QStringLiteral("INFO: System: Stopped A"),
    QStringLiteral("INFO: System: SYSTEM STOPPED"),
    QStringLiteral("INFO: Signal: SystemStopped"),
    QStringLiteral("INFO: Scenario: stop succeeded"),
    // The modules go with their declarators, in name order.
    QStringLiteral("INFO: TestModule: destroyed A"),
    QStringLiteral("INFO: TestModule: destroyed B"),
};

// Values follow the field order, so the two bools after the arguments are alone and started.
// ConfigurationsMergeInOrder names AB twice around C, yet three modules start, A, B, C, and stop
// as C, B, A. MutualRequirementsNeverStart still expects a successful start, because A and B run
// although E and F each report the other as not started. UnreadableFileAutoConfigures loads the
// libraries of A, B, C, E and F but must not touch G, which the "-c G" row loads by naming its
// configuration.
const LoadingCase LOADING_CASES[] = {
    {"NoArgumentsStartTheDefaultConfiguration", {}, false, true, {"A", "B"}, FULL_RUN_OF_A_AND_B, {}, false},
    {"ConfigurationsMergeInOrder",
     {"-c", "AB", "-c", "C", "-c", "AB"},
     false,
     true,
     {"A", "B", "C"},
     {"INFO: System: Starting using configuration AB", "INFO: System: Starting using configuration C",
      "INFO: System:  - AB", "INFO: System:  - C", "INFO: System: Started A", "INFO: System: Started B",
      // C waits for D, which nothing declares, through the first stage.
      "INFO: System: Started C", "INFO: Module C uses one or more module that are not available.",
      "INFO: System: 3 module(s) started.", "INFO: TestModule: OnReset C", "INFO: TestModule: OnReset B",
      "INFO: TestModule: OnReset A", "INFO: TestModule: OnStop C", "INFO: TestModule: OnStop B",
      "INFO: TestModule: OnStop A", "INFO: System: SYSTEM STOPPED"},
     {},
     false},
    {"MutualRequirementsNeverStart",
     {"-c", "EF"},
     false,
     true,
     {"A", "B"},
     {"WARNING: Failed to start module E: not all dependencies could be met.", "WARNING: \tNot started: F",
      "WARNING: Failed to start module F: not all dependencies could be met.", "WARNING: \tNot started: E",
      "INFO: System: 2 module(s) started.", "INFO: Signal: SystemStarted", "INFO: System: SYSTEM STOPPED"},
     {"INFO: TestModule: OnStart E", "INFO: Module E uses*", "*Stopped E*"},
     false},
    {"FileSwitchWithoutName",
     {"-f"},
     false,
     false,
     {},
     {"WARNING: StartUsingCommandLine() - -f requires filename", "INFO: Scenario: start failed"},
     {"*KELCFG: Reading*", "*attempting auto-configure*", "*System: Loaded*"},
     false},
    {"ConfigurationSwitchWithoutName",
     {"-c", "AB", "-c"},
     false,
     false,
     {},
     {"WARNING: StartUsingCommandLine() - -c requires a configuration name", "INFO: Scenario: start failed"},
     {"*KELCFG: Reading*", "*attempting auto-configure*", "*System: Loaded*"},
     false},
    {"SecondFileWins",
     {"-f", "Default.kelcfg", "-f", "Other.kelcfg"},
     false,
     true,
     {"C"},
     {"INFO: KELCFG: Reading *Other.kelcfg*", "INFO: System:  - OnlyC", "INFO: Scenario: start succeeded"},
     {"*Default.kelcfg*"},
     false},
    {"SafeModeWithoutItsConfiguration",
     {"-f", "Other.kelcfg", "-safemode"},
     false,
     false,
     {},
     {"INFO: Enabled safe mode.", "INFO: System:  - SafeMode",
      "WARNING: Start() - Invalid configuration name requested SafeMode.",
      "WARNING: StartUsingCommandLine() - Failed to start system.", "INFO: Scenario: start failed"},
     {"*System: Loaded*"},
     true},
    {"SafeModeComesBeforeLaterConfigurations",
     {"-safemode", "-c", "C"},
     false,
     true,
     {"A", "C"},
     {"INFO: Enabled safe mode.", "INFO: System: Starting using configuration SafeMode",
      "INFO: System: Starting using configuration C", "INFO: System:  - SafeMode", "INFO: System:  - C"},
     {},
     true},
    {"UnknownSwitchIsSkipped",
     {"-bogus"},
     false,
     true,
     {"A", "B"},
     {"WARNING: System: Unknown command line option specified '-bogus'. Skipped.", "INFO: System: Started B"},
     {},
     false},
    {"ProfilerSwitch",
     {"-profiler"},
     false,
     true,
     {"A", "B"},
     {"INFO: System: PROFILING ENABLED.", "INFO: System: STARTED.", "INFO: System: PROFILING DISABLE."},
     {},
     false},
    {"UnknownConfigurationStopsBeforeLoading",
     {"-c", "Missing", "-c", "AB"},
     false,
     false,
     {},
     {"WARNING: Start() - Invalid configuration name requested Missing.", "INFO: Scenario: start failed"},
     {"*System: Loaded*", "*Declared:*", "*Signal: SystemStarted*"},
     false},
    {"LibraryOutsideThePatternsLoadsByConfiguration",
     {"-c", "G"},
     false,
     true,
     {"G"},
     {"INFO: Declared: G (Version 1.2.3)", "INFO: System: Loaded */bin/libTestGLibrary.so",
      "INFO: System: Started G"},
     {},
     false},
    {"MissingLibraryIsReportedToTheUser",
     {"-c", "Ghost"},
     false,
     false,
     {},
     {"WARNING: GetModuleFullPath() - Returned module full path is invalid: */bin/libTestGhostPlugin.so",
      "WARNING: LoadModule() - Could not load module *: file is not readable.",
      "WARNING: Start() - Failed to load module Ghost",
      "INFO: User: 2 A module (Ghost) failed to load. It might be corrupted or missing. You might need to reinstall "
      "application.",
      "WARNING: StartModules() - Could not start Ghost: module not loaded.",
      "WARNING: StartModules() - System: All modules failed to load", "INFO: Scenario: start failed"},
     {"*Signal: SystemStarted*"},
     false},
    {"UnreadableFileAutoConfigures",
     {"-f", "Missing.kelcfg"},
     false,
     true,
     {"A", "B", "C"},
     {"WARNING: LoadConfiguration() - Could not read configuration file */data/cfg/Missing.kelcfg.",
      "WARNING: StartUsingCommandLine() - Failed loading configuration file: attempting auto-configure.",
      "INFO: System: Loaded */bin/libTestAPlugin.so", "INFO: System: Loaded */bin/libTestBPlugin.so",
      "INFO: System: Loaded */bin/libTestCExt.so", "INFO: System: Loaded */bin/libTestEService.so",
      "INFO: System: Loaded */bin/libTestFService.so", "INFO: System: Started A", "INFO: System: Started B",
      "INFO: System: Started C", "INFO: Module C uses one or more module that are not available.",
      "WARNING: Failed to start module E: not all dependencies could be met.", "WARNING: \tNot started: F",
      "WARNING: Failed to start module F: not all dependencies could be met.", "WARNING: \tNot started: E",
      "INFO: Signal: SystemStarted", "INFO: Scenario: start succeeded", "INFO: TestModule: OnReset C",
      "INFO: TestModule: OnReset B", "INFO: TestModule: OnReset A", "INFO: TestModule: OnStop C",
      "INFO: TestModule: OnStop B", "INFO: TestModule: OnStop A", "INFO: System: SYSTEM STOPPED"},
     {"*TestGLibrary*", "*Declared: G*", "*Invalid module name specified*"},
     false},
    {"AutoConfigurationWithoutLibraries",
     {"-f", "Missing.kelcfg"},
     true,
     false,
     {},
     {"WARNING: StartUsingCommandLine() - Failed loading configuration file: attempting auto-configure.",
      "WARNING: StartModules() - System: All modules failed to load",
      "WARNING: AutoConfigure() - Auto-configure failed: could not start modules",
      "WARNING: StartUsingCommandLine() - Failed to auto-configure: could not start system.",
      "INFO: Scenario: start failed", "INFO: System: SYSTEM STOPPED"},
     {"*Signal: SystemStarted*", "*System: Loaded*"},
     false},
};

// Row names end up in the full test name, as in
// CommandLine/ModuleLoadingTest.RunsTheCommandLine/ProfilerSwitch, so a single command line can be
// picked with a filter. A repeated name or one with spaces or dashes is rejected by GoogleTest.
INSTANTIATE_TEST_SUITE_P(CommandLine, ModuleLoadingTest, ::testing::ValuesIn(LOADING_CASES),
                         [](const ::testing::TestParamInfo<LoadingCase>& info) { return std::string(info.param.name); });

} // namespace
