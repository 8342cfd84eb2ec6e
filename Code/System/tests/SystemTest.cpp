// The kernel in process, with modules that the test declares itself: start order, the two
// stages of passes, reset and stop in reverse start order, refusals and signals.
#include "QtPrinters.h"
#include "ScriptedModule.h"

#include <System/DRGDocument.h>
#include <System/System.h>

#include <Utils/DorvanAssert.h>
#include <Utils/Profiler.h>
#include <Utils/UserMessageDispatcher.h>
#include <Utils/VariantRegistry.h>

#include <LogCapture.h>

#include <QFile>
#include <QSizeF>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iterator>
#include <utility>
#include <vector>

using dorvan::kel::system::ModuleInfo;
using dorvan::kel::system::System;
using dorvan::kel::utils::UserMessageDispatcher;
using quortest::ModuleScript;

namespace {

// Tests write this in braces as name, required, used, so {"B", {"A"}, {}} is a module B that
// requires A and uses nothing. Declare turns each outline into a scripted declarator.
struct ModuleOutline
{
    QString name;
    // A required module that is not started keeps this one from starting at all. A used one only
    // affects the order: C in LogsEveryStepOfAStartAndAStop uses a name that nothing declares and
    // still starts.
    QStringList required;
    QStringList used;
};

// Writes a configuration file with a MODULE element for every outline (their libraries do not
// exist: the test declares the modules itself) and one configuration per entry.
class KernelFixture
{
public:
    // Returns the path of the new file, which stays valid as long as the fixture. Names go into
    // the XML as they are, so they must not contain markup characters.
    QString WriteConfig(const QStringList& modules, const QList<QPair<QString, QStringList>>& configs,
                        const QString& defaultConfig = QStringLiteral("Main"))
    {
        QString xml = QStringLiteral("<KELCFG><DEFAULTCONFIG NAME=\"%1\"/>").arg(defaultConfig);
        // The one arg() call fills both places of %1: module A gets NAME="A" and
        // FILE="AbsentAPlugin".
        for (const QString& module : modules)
            xml += QStringLiteral("<MODULE NAME=\"%1\" TYPE=\"Plugin\" FILE=\"Absent%1Plugin\"/>").arg(module);
        for (const auto& config : configs) {
            xml += QStringLiteral("<CONFIG NAME=\"%1\">").arg(config.first);
            // The references keep the order of the list, which lets a test list modules against
            // their dependencies and see the kernel reorder them.
            for (const QString& module : config.second)
                xml += QStringLiteral("<MODULE_REF NAME=\"%1\"/>").arg(module);
            xml += QStringLiteral("</CONFIG>");
        }
        xml += QStringLiteral("</KELCFG>");
        // The counter goes up before use, giving Test1.kelcfg, then Test2.kelcfg, so a test can
        // hold several files at once without one overwriting another.
        const QString path = m_Dir.filePath(QStringLiteral("Test%1.kelcfg").arg(++m_Files));
        QFile file(path);
        // EXPECT rather than ASSERT, because the fatal form contains a plain return and does not
        // compile in a function that returns a value.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The data reaches the disk when the local QFile is destroyed on return, so the caller can
        // load the path at once.
        file.write(xml.toUtf8());
        return path;
    }

    // Declares the modules and loads a file whose configuration "Main" lists `order`.
    void Prepare(const std::vector<ModuleOutline>& modules, const QStringList& order)
    {
        QStringList names;
        for (const ModuleOutline& module : modules) {
            Declare(module);
            names.append(module.name);
        }
        // A MODULE_REF without a MODULE of the same name makes the load fail, as the broken file
        // in LoadingConfigurationFiles shows. Names that are only in the order are therefore added
        // here, once each.
        for (const QString& name : order)
            if (!names.contains(name))
                names.append(name);
        ASSERT_TRUE(System::GetInstance()->LoadConfiguration(WriteConfig(names, {{QStringLiteral("Main"), order}})));
    }

    // Returns whether the kernel took the declarator. An accepted one must not be deleted by the
    // test; a refused one still belongs to this function, which frees it.
    static bool Declare(const ModuleOutline& module)
    {
        auto* declarator =
            new quortest::ScriptedDeclarator(quortest::MakeModuleInfo(module.name, module.required, module.used));
        const bool declared = System::GetInstance()->DeclareModule(declarator);
        if (!declared)
            delete declarator;
        return declared;
    }

private:
    // Removes the directory and the files in it when the fixture is destroyed. Googletest builds a
    // new fixture for every test, so neither files nor the counter carry over.
    QTemporaryDir m_Dir;
    int m_Files = 0;
};

// Gives every test a kernel of its own. The kernel and the script's journal and results are shared
// by the whole process, so they have to be reset around each test.
class SystemTest : public ::testing::Test, public KernelFixture
{
protected:
    void SetUp() override
    {
        // The kernel goes first: destroying its modules writes "destroyed" entries to the journal,
        // and clearing before that would leave them for the next test.
        System::DestroyInstance();
        ModuleScript::Clear();
    }
    // Runs before the fixture's members are destroyed, so the configuration directory still exists
    // while the kernel goes down.
    void TearDown() override { System::DestroyInstance(); }

    // Asks for the instance on each call instead of keeping a pointer, which would dangle after
    // DestroyInstance.
    static System* Kernel() { return System::GetInstance(); }
};

// One row describes a whole start and stop: what is declared and listed, which hooks fail, and the
// results, hooks and warnings expected from both calls.
struct StartCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores.
    const char* name;
    // May hold more than the configuration lists: RequiredModuleMissingFromTheStart declares A but
    // starts only B, and B is refused because A is not part of the start.
    std::vector<ModuleOutline> modules;
    // The modules of the started configuration, in the file's order.
    QStringList order;
    // Hooks that fail, as "OnStart A".
    QStringList failing;
    // Second argument of Start. With false the first failing OnStart ends the start; with true the
    // kernel passes over that module and tries the others.
    bool goOn;
    // Expected result of Start. It is true even if some modules stayed behind, as with E and F in
    // MutualRequirementNeverStarts, and false if none started or a failure ended the start.
    bool started;
    // Every hook of the start, then every hook of the stop.
    QStringList startJournal;
    // Expected result of Stop. One hook that fails in the reset or the stop makes it false, while
    // having nothing to stop gives true.
    bool stopped;
    // Every reset comes before the first stop, both in reverse start order. A failing hook is
    // listed too, since the journal records the call and not its success.
    QStringList stopJournal;
    // Warnings that must appear, in this order.
    QStringList warnings;
};

// Googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// StartCase. Failures then show the case's name instead of the raw bytes of the struct.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

// Checks that the expected lines occur in this order, with any others allowed between them. An
// empty list passes whatever was logged. It returns void because ASSERT_GE needs that.
void ExpectInOrder(const QStringList& lines, const QStringList& expected)
{
    int position = 0;
    for (const QString& line : expected) {
        // Compares whole lines, searching from just after the last match, and gives -1 if there is
        // none. The assertion must then leave the function: going on would raise -1 to 0 and
        // restart the search at the top.
        position = lines.indexOf(line, position);
        ASSERT_GE(position, 0) << "missing or out of order: " << qPrintable(line) << "\nin:\n"
                               << qPrintable(lines.join(QLatin1Char('\n')));
        // Steps past the match so that a line expected twice must occur twice: for X, X in the log
        // X, Y, X the matches are 0 and 2.
        ++position;
    }
}

// In FailedStartIsPassedWithGoOn, A starts and B fails, then C, which requires B, is never tried:
// the journal has no "OnStart C" and the warning names B as not started. Start still returns true
// because A runs, and the stop visits A alone.
const StartCase START_CASES[] = {
    {"RequiredModuleStartsFirst",
     {{"B", {"A"}, {}}, {"A", {}, {}}},
     {"B", "A"},
     {},
     true,
     true,
     {"OnStart A", "OnStart B"},
     true,
     {"OnReset B", "OnReset A", "OnStop B", "OnStop A"},
     {}},
    {"UsedModuleOfTheSameStartStartsFirst",
     {{"C", {}, {"D"}}, {"D", {}, {}}},
     {"C", "D"},
     {},
     true,
     true,
     {"OnStart D", "OnStart C"},
     true,
     {"OnReset C", "OnReset D", "OnStop C", "OnStop D"},
     {}},
    {"ChainListedBackwards",
     {{"C", {"B"}, {}}, {"B", {"A"}, {}}, {"A", {}, {}}},
     {"C", "B", "A"},
     {},
     true,
     true,
     {"OnStart A", "OnStart B", "OnStart C"},
     true,
     {"OnReset C", "OnReset B", "OnReset A", "OnStop C", "OnStop B", "OnStop A"},
     {}},
    {"MutualRequirementNeverStarts",
     {{"E", {"F"}, {}}, {"F", {"E"}, {}}, {"A", {}, {}}},
     {"E", "F", "A"},
     {},
     true,
     true,
     {"OnStart A"},
     true,
     {"OnReset A", "OnStop A"},
     {"Failed to start module E: not all dependencies could be met.", "\tNot started: F",
      "Failed to start module F: not all dependencies could be met.", "\tNot started: E"}},
    {"RequiredModuleMissingFromTheStart",
     {{"B", {"A", "X"}, {}}, {"A", {}, {}}},
     {"B"},
     {},
     true,
     false,
     {},
     true,
     {},
     {"Failed to start module B: not all dependencies could be met.", "\tNot started: A", "\tNot started: X",
      "StartModules() - System: All modules failed to load"}},
    {"EmptyStartList", {}, {}, {}, true, false, {}, true, {}, {"StartModules() - System: All modules failed to load"}},
    {"FailedStartEndsTheStartWithoutGoOn",
     {{"A", {}, {}}, {"B", {}, {}}, {"C", {}, {}}},
     {"A", "B", "C"},
     {"OnStart B"},
     false,
     false,
     {"OnStart A", "OnStart B"},
     true,
     // A keeps running and is in the start order, so the stop ends it.
     {"OnReset A", "OnStop A"},
     {"StartModule() - Failed to start module"}},
    {"FailedStartIsPassedWithGoOn",
     {{"A", {}, {}}, {"B", {}, {}}, {"C", {"B"}, {}}},
     {"A", "B", "C"},
     {"OnStart B"},
     true,
     true,
     {"OnStart A", "OnStart B"},
     true,
     {"OnReset A", "OnStop A"},
     {"StartModule() - Failed to start module", "Failed to start module C: not all dependencies could be met.",
      "\tNot started: B"}},
    {"FailedResetStillStopsEveryModule",
     {{"A", {}, {}}, {"B", {"A"}, {}}, {"C", {"B"}, {}}},
     {"A", "B", "C"},
     {"OnReset B"},
     true,
     true,
     {"OnStart A", "OnStart B", "OnStart C"},
     false,
     {"OnReset C", "OnReset B", "OnReset A", "OnStop C", "OnStop B", "OnStop A"},
     {"System: Failed to reset B", "System: System partially stopped. Some modules refused to stop."}},
    {"FailedStopLeavesThatModuleRunning",
     {{"A", {}, {}}, {"B", {"A"}, {}}},
     {"A", "B"},
     {"OnStop B"},
     true,
     true,
     {"OnStart A", "OnStart B"},
     false,
     {"OnReset B", "OnReset A", "OnStop B", "OnStop A"},
     {"System: Failed to stop B", "System: System partially stopped. Some modules refused to stop."}},
};

class SystemStartTest : public SystemTest, public ::testing::WithParamInterface<StartCase>
{
};

TEST_P(SystemStartTest, StartsInDependencyOrderAndStopsInReverse)
{
    const StartCase& c = GetParam();
    Prepare(c.modules, c.order);
    // Results are keyed by hook and module, as in "OnStop B". Hooks without an entry succeed, so a
    // case names only its failures.
    for (const QString& hook : c.failing)
        ModuleScript::Results().insert(hook, false);

    // The capture begins after Prepare, so declaring and loading add nothing to the warnings
    // compared below.
    quortest::ScopedLogCapture log;
    // Both spies must be connected before Start, for a QSignalSpy records only what is emitted
    // after its construction.
    QSignalSpy systemStarted(Kernel(), &System::SystemStarted);
    QSignalSpy systemStopped(Kernel(), &System::SystemStopped);
    EXPECT_EQ(Kernel()->Start(QStringList(), c.goOn), c.started);
    EXPECT_EQ(ModuleScript::Journal(), c.startJournal);
    EXPECT_EQ(systemStarted.count(), c.started ? 1 : 0);

    // Drops the hooks of the start so that the next comparison sees those of the stop alone.
    ModuleScript::Journal().clear();
    // Stop is called after a failed start as well: modules that started before the failure are
    // still running and have to be ended.
    EXPECT_EQ(Kernel()->Stop(), c.stopped);
    EXPECT_EQ(ModuleScript::Journal(), c.stopJournal);
    EXPECT_EQ(systemStopped.count(), c.stopped ? 1 : 0);
    ExpectInOrder(log.Warnings(), c.warnings);
    // After a partial stop a module may still be started, so the empty list is required only where
    // Stop returns true.
    if (c.stopped) {
        EXPECT_TRUE(Kernel()->GetStartedModules().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Kernel, SystemStartTest, ::testing::ValuesIn(START_CASES),
                         [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST_F(SystemTest, LogsEveryStepOfAStartAndAStop)
{
    Prepare({{"B", {"A"}, {}}, {"A", {}, {}}, {"C", {}, {"Nowhere"}}}, {"B", "A", "C"});
    quortest::ScopedLogCapture log;
    QSignalSpy moduleStarted(Kernel(), &System::ModuleStarted);
    ASSERT_TRUE(Kernel()->Start(QStringList(), true));
    ASSERT_TRUE(Kernel()->Stop());

    ExpectInOrder(log.Texts(QtDebugMsg),
                  {"System: STARTING", "System: Configurations:", "System:  - Main", "System: Configuration Main applied.",
                   "System: Started A", "System: Started B",
                   // C uses a module that nothing declares: it starts in the second stage.
                   "System: Started C", "Module C uses one or more module that are not available.",
                   "System: 3 module(s) started.", "System: STARTED.", "System: PROFILING DISABLE.",
                   "System: Reseted C", "System: Reseted B", "System: Reseted A", "System: Stopped C",
                   "System: Stopped B", "System: Stopped A", "System: SYSTEM STOPPED"});
    // The message about the unavailable used module is a debug line; as a warning it would fail
    // here.
    EXPECT_TRUE(log.Warnings().isEmpty()) << qPrintable(log.Warnings().join(QLatin1Char('\n')));
    QStringList started;
    // The first argument of ModuleStarted is the module's name. The signals follow the real start
    // order A, B, C, not the file's B, A, C.
    for (const QList<QVariant>& arguments : moduleStarted)
        started.append(arguments.at(0).toString());
    EXPECT_EQ(started, (QStringList{"A", "B", "C"}));
}

TEST_F(SystemTest, StartBeforeAConfigurationIsLoaded)
{
    quortest::ScopedLogCapture log;
    EXPECT_FALSE(Kernel()->Start(QStringList(), true));
    EXPECT_EQ(log.Warnings(), QStringList{"Start() - Cannot start system: configuration not loaded."});
    // The box types are registered all the same.
    EXPECT_EQ(Kernel()->GetDRGDocument()->GetRegisteredList(), (QList<QString>{"ConstBox", "DebugBox", "DemuxBox", "MuxBox"}));
}

TEST_F(SystemTest, SecondStartIsRefusedUntilAFullStop)
{
    Prepare({{"A", {}, {}}}, {"A"});
    ASSERT_TRUE(Kernel()->Start(QStringList(), true));
    quortest::ScopedLogCapture log;
    EXPECT_FALSE(Kernel()->Start(QStringList(), true));
    EXPECT_EQ(log.Warnings(), QStringList{"Start() - Cannot start system: system already started."});
    ASSERT_TRUE(Kernel()->Stop());
    EXPECT_TRUE(Kernel()->Start(QStringList(), true));
    // The journal is not cleared in this test, so it shows that the refused start ran no hook:
    // there is a single "OnStart A" before the stop and one after it.
    EXPECT_EQ(ModuleScript::Journal(), (QStringList{"OnStart A", "OnReset A", "OnStop A", "OnStart A"}));
}

TEST_F(SystemTest, RestartAfterAFailedStartResetsEachModuleOnce)
{
    Prepare({{"A", {}, {}}, {"B", {"A"}, {}}}, {"A", "B"});
    ModuleScript::Results().insert(QStringLiteral("OnStart B"), false);
    ASSERT_FALSE(Kernel()->Start(QStringList(), false));
    // Without its entry "OnStart B" succeeds again, so the second start can complete. A is still
    // running from the first one.
    ModuleScript::Results().clear();
    ASSERT_TRUE(Kernel()->Start(QStringList(), false));
    ModuleScript::Journal().clear();

    ASSERT_TRUE(Kernel()->Stop());
    // A took part in both starts, yet is reset and stopped once: the start order must not hold a
    // name twice.
    EXPECT_EQ(ModuleScript::Journal(), (QStringList{"OnReset B", "OnReset A", "OnStop B", "OnStop A"}));
}

TEST_F(SystemTest, SecondStopVisitsTheModulesStillStarted)
{
    Prepare({{"A", {}, {}}, {"B", {"A"}, {}}}, {"A", "B"});
    ASSERT_TRUE(Kernel()->Start(QStringList(), true));
    ModuleScript::Results().insert(QStringLiteral("OnStop B"), false);
    ASSERT_FALSE(Kernel()->Stop());
    EXPECT_EQ(Kernel()->GetStartedModules(), QStringList{"B"});

    ModuleScript::Results().clear();
    ModuleScript::Journal().clear();
    QSignalSpy systemStopped(Kernel(), &System::SystemStopped);
    EXPECT_TRUE(Kernel()->Stop());
    // A was stopped by the first call and is passed over now, so only B sees its hooks again.
    EXPECT_EQ(ModuleScript::Journal(), (QStringList{"OnReset B", "OnStop B"}));
    EXPECT_EQ(systemStopped.count(), 1);
}

TEST_F(SystemTest, ConfigurationsMergeWithoutDuplicates)
{
    for (const char* name : {"A", "B", "C"})
        Declare({name, {}, {}});
    ASSERT_TRUE(Kernel()->LoadConfiguration(
        WriteConfig({"A", "B", "C"}, {{"First", {"B", "A"}}, {"Second", {"C", "A"}}, {"Main", {"C"}}})));
    quortest::ScopedLogCapture log;
    ASSERT_TRUE(Kernel()->Start({"First", "Second"}, true));
    // First gives B, A and Second gives C, A. The second A is dropped, leaving B, A, C. Main is
    // not requested and adds nothing.
    EXPECT_EQ(ModuleScript::Journal(), (QStringList{"OnStart B", "OnStart A", "OnStart C"}));
    ExpectInOrder(log.Texts(QtDebugMsg), {"System:  - First", "System:  - Second", "System: Configuration First applied.",
                                          "System: Configuration Second applied."});
}

TEST_F(SystemTest, UnknownConfigurationIsRefusedBeforeAnyStart)
{
    Declare({"A", {}, {}});
    ASSERT_TRUE(Kernel()->LoadConfiguration(WriteConfig({"A"}, {{"Main", {"A"}}})));
    quortest::ScopedLogCapture log;
    EXPECT_FALSE(Kernel()->Start({"Main", "Missing"}, true));
    // Main is valid and comes first in the request, but A has not started: the names are checked
    // before any hook runs.
    EXPECT_TRUE(ModuleScript::Journal().isEmpty());
    EXPECT_EQ(log.Warnings(), QStringList{"Start() - Invalid configuration name requested Missing."});
}

TEST_F(SystemTest, DefaultConfigurationNamingNothingFailsTheStart)
{
    Declare({"A", {}, {}});
    // The file loads although its default names no configuration. The name is looked up only when
    // Start gets an empty list and falls back on the default.
    ASSERT_TRUE(Kernel()->LoadConfiguration(WriteConfig({"A"}, {{"Main", {"A"}}}, QStringLiteral("Nowhere"))));
    quortest::ScopedLogCapture log;
    EXPECT_FALSE(Kernel()->Start(QStringList(), true));
    EXPECT_EQ(log.Warnings(), QStringList{"Start() - Invalid configuration name requested Nowhere."});
}

TEST_F(SystemTest, SecondDeclarationOfANameIsRefused)
{
    quortest::ScopedLogCapture log;
    auto* first = new quortest::ScriptedDeclarator(quortest::MakeModuleInfo(QStringLiteral("A")));
    ModuleInfo other = quortest::MakeModuleInfo(QStringLiteral("A"));
    other.description = QStringLiteral("Impostor");
    // On the stack, because a refused declarator stays with the caller. The first one is accepted
    // and so must be on the heap.
    quortest::ScriptedDeclarator second(other);
    EXPECT_TRUE(Kernel()->DeclareModule(first));
    EXPECT_FALSE(Kernel()->DeclareModule(&second));
    EXPECT_EQ(log.Warnings(), QStringList{"DeclareModule() - Module declared twice: A"});
    EXPECT_EQ(Kernel()->GetLoadedModules(), QStringList{"A"});
    // Only the description tells the two declarations apart: the first must survive, not
    // "Impostor".
    EXPECT_EQ(Kernel()->GetModuleByName(QStringLiteral("A"))->GetDescription(), QStringLiteral("Scripted module A"));
}

TEST_F(SystemTest, StartModuleOfAStartedModule)
{
    Prepare({{"A", {}, {}}}, {"A"});
    QSignalSpy moduleStarted(Kernel(), &System::ModuleStarted);
    EXPECT_TRUE(Kernel()->StartModule(QStringLiteral("A")));
    EXPECT_TRUE(Kernel()->StartModule(QStringLiteral("A")));
    // The second call succeeds and emits the signal again, but does not run OnStart a second time,
    // as the journal shows.
    EXPECT_EQ(moduleStarted.count(), 2);
    EXPECT_EQ(ModuleScript::Journal(), QStringList{"OnStart A"});
}

TEST_F(SystemTest, ModuleStartedDirectlyIsNotInTheStartOrder)
{
    // Both modules are declared and have a MODULE element, but Main lists only A, so Start leaves
    // C alone.
    Prepare({{"A", {}, {}}, {"C", {}, {}}}, {"A"});
    ASSERT_TRUE(Kernel()->Start(QStringList(), true));
    ASSERT_TRUE(Kernel()->StartModule(QStringLiteral("C")));
    EXPECT_EQ(Kernel()->GetStartedModules(), (QStringList{"A", "C"}));
    ModuleScript::Journal().clear();
    ASSERT_TRUE(Kernel()->Stop());
    // Stop follows the start order recorded by Start. C is not in it, so it gets no hook and keeps
    // running while Stop still returns true.
    EXPECT_EQ(ModuleScript::Journal(), (QStringList{"OnReset A", "OnStop A"}));
    EXPECT_TRUE(Kernel()->IsStarted(QStringLiteral("C")));
}

TEST_F(SystemTest, FailedModuleStartIsToldToTheUser)
{
    Prepare({{"A", {}, {}}}, {"A"});
    ModuleScript::Results().insert(QStringLiteral("OnStart A"), false);
    QSignalSpy userMessages(UserMessageDispatcher::GetInstance(), &UserMessageDispatcher::HasNewMessage);
    quortest::ScopedLogCapture log;
    EXPECT_FALSE(Kernel()->StartModule(QStringLiteral("A")));
    ASSERT_EQ(userMessages.count(), 1);
    EXPECT_EQ(userMessages.at(0).at(0).value<UserMessageDispatcher::MessageType>(), UserMessageDispatcher::USER_ERROR);
    EXPECT_EQ(userMessages.at(0).at(1).toString(), QStringLiteral("Failed to start module A"));
    EXPECT_EQ(log.Warnings(), QStringList{"StartModule() - Failed to start module"});
}

TEST_F(SystemTest, SingleModuleRefusals)
{
    // B is declared by a "library" but named by no MODULE of the loaded file.
    Declare({"A", {}, {}});
    Declare({"B", {}, {}});
    ASSERT_TRUE(Kernel()->LoadConfiguration(WriteConfig({"A", "Z"}, {{"Main", {"A"}}})));

    struct Refusal
    {
        // Wrapped in a function so that each call runs inside its own log capture and not while
        // the table is built.
        std::function<bool()> call;
        const char* warning;
    };
    System* kernel = Kernel();
    // B fails the check of the name, A passes it but is not started. IsModulePaused returns false
    // in both cases, so only the warning tells a refusal from a plain "not paused".
    const std::vector<Refusal> refusals = {
        {[kernel] { return kernel->StartModule(QStringLiteral("B")); }, "StartModule() - Invalid module name specified"},
        {[kernel] { return kernel->PauseModule(QStringLiteral("B"), true); }, "PauseModule() - Module name if invalid"},
        {[kernel] { return kernel->PauseModule(QStringLiteral("A"), true); },
         "PauseModule() - Cannot pause a module that is not started"},
        {[kernel] { return kernel->IsModulePaused(QStringLiteral("B")); }, "IsModulePaused() - Module name if invalid"},
        {[kernel] { return kernel->IsModulePaused(QStringLiteral("A")); },
         "IsModulePaused() - not started module cannot be paused"},
        {[kernel] { return kernel->StopModule(QStringLiteral("B")); }, "StopModule() - Module name if invalid"},
        {[kernel] { return kernel->StopModule(QStringLiteral("A")); },
         "StopModule() - Cannot stop a module that is not started"},
    };
    for (const Refusal& refusal : refusals) {
        quortest::ScopedLogCapture log;
        EXPECT_FALSE(refusal.call());
        EXPECT_EQ(log.Warnings(), QStringList{refusal.warning});
    }
    // Z is named by the file, but no library declares it and its library does not exist.
    quortest::ScopedLogCapture log;
    QSignalSpy userMessages(UserMessageDispatcher::GetInstance(), &UserMessageDispatcher::HasNewMessage);
    EXPECT_FALSE(Kernel()->StartModule(QStringLiteral("Z")));
    ASSERT_EQ(log.Warnings().size(), 2);
    // The rest of this warning is a path that depends on the machine, so only its beginning is
    // compared.
    EXPECT_TRUE(log.Warnings().at(0).startsWith(QStringLiteral("GetModuleFullPath() - Returned module full path is invalid: ")));
    EXPECT_EQ(log.Warnings().at(1), QStringLiteral("Start() - Could not find module file on disk: skipping module AbsentZPlugin"));
    ASSERT_EQ(userMessages.count(), 1);
    EXPECT_EQ(userMessages.at(0).at(1).toString(),
              QStringLiteral("A module's DLL could not be found and will not be loaded. You might need to reinstall the "
                             "application."));
}

TEST_F(SystemTest, PauseAndStopOfOneModule)
{
    Prepare({{"A", {}, {}}}, {"A"});
    ASSERT_TRUE(Kernel()->Start(QStringList(), true));
    EXPECT_TRUE(Kernel()->PauseModule(QStringLiteral("A"), true));
    EXPECT_TRUE(Kernel()->IsModulePaused(QStringLiteral("A")));

    QSignalSpy moduleStopped(Kernel(), &System::ModuleStopped);
    EXPECT_TRUE(Kernel()->StopModule(QStringLiteral("A")));
    ASSERT_EQ(moduleStopped.count(), 1);
    EXPECT_EQ(moduleStopped.at(0).at(0).toString(), QStringLiteral("A"));
    // The name stays in the start order; the stop skips it while it is not started.
    ModuleScript::Journal().clear();
    EXPECT_TRUE(Kernel()->Stop());
    EXPECT_TRUE(ModuleScript::Journal().isEmpty());
}

TEST_F(SystemTest, StartedModulesAreListedByName)
{
    // The modules start as Zeta, Alpha, Mid, which differs from the alphabetical order and so
    // shows that the lists are sorted by name.
    Prepare({{"Zeta", {}, {}}, {"Alpha", {"Zeta"}, {}}, {"Mid", {"Alpha"}, {}}}, {"Zeta", "Alpha", "Mid"});
    ASSERT_TRUE(Kernel()->Start(QStringList(), true));
    EXPECT_EQ(Kernel()->GetStartedModules(), (QStringList{"Alpha", "Mid", "Zeta"}));
    EXPECT_EQ(Kernel()->GetLoadedModules(), (QStringList{"Alpha", "Mid", "Zeta"}));
}

TEST_F(SystemTest, ModulesAreDestroyedInNameOrderWithTheKernelStillReachable)
{
    Prepare({{"B", {}, {}}, {"A", {}, {}}}, {"B", "A"});
    ASSERT_TRUE(Kernel()->Start(QStringList(), true));
    ASSERT_TRUE(Kernel()->Stop());
    // Kept for comparison only and taken before the destruction; the pointer must not be followed
    // afterwards.
    const void* kernel = Kernel();
    ModuleScript::Journal().clear();
    System::DestroyInstance();
    EXPECT_EQ(ModuleScript::Journal(), (QStringList{"destroyed A", "destroyed B"}));
    // Each module's destructor must still get the old kernel from its lookup, so the instance may
    // be given up only after its modules are gone.
    EXPECT_EQ(ModuleScript::KernelsSeenAtDestruction(), (QList<const void*>{kernel, kernel}));
}

TEST_F(SystemTest, StopDisablesTheProfiler)
{
    dorvan::kel::utils::Profiler::GetProfiler()->Enable();
    // Nothing is loaded or started here: Stop returns true and still turns the profiler off.
    EXPECT_TRUE(Kernel()->Stop());
    EXPECT_FALSE(dorvan::kel::utils::Profiler::GetProfiler()->IsEnabled());
}

TEST_F(SystemTest, LoadingConfigurationFiles)
{
    quortest::ScopedLogCapture log;
    EXPECT_TRUE(Kernel()->GetConfigDirectory().endsWith(QStringLiteral("/../data/cfg/")));
    EXPECT_EQ(Kernel()->GetDefaultConfiguration(), QStringLiteral("Default.kelcfg"));
    EXPECT_FALSE(Kernel()->SetDefaultConfiguration(QStringLiteral("Absent.kelcfg")));
    EXPECT_EQ(Kernel()->GetDefaultConfiguration(), QStringLiteral("Default.kelcfg"));

    const QString good = WriteConfig({"A"}, {{"Main", {"A"}}});
    const QString absent = good + QStringLiteral(".absent");
    // Main refers to Z, for which the file has no MODULE element, so this file can be read but is
    // refused.
    const QString broken = WriteConfig({"A"}, {{"Main", {"Z"}}});
    EXPECT_FALSE(Kernel()->LoadConfiguration(absent));
    EXPECT_FALSE(Kernel()->LoadConfiguration(broken));
    // Neither failed load may leave a configuration behind, even though the broken file also names
    // one Main.
    EXPECT_FALSE(Kernel()->IsValidConfigName(QStringLiteral("Main")));
    EXPECT_TRUE(Kernel()->LoadConfiguration(good));
    EXPECT_TRUE(Kernel()->IsValidConfigName(QStringLiteral("Main")));
    EXPECT_TRUE(Kernel()->IsValidModuleName(QStringLiteral("A")));
    // A later failing load leaves the kernel ready to start.
    EXPECT_FALSE(Kernel()->LoadConfiguration(absent));
    Declare({"A", {}, {}});
    EXPECT_TRUE(Kernel()->Start(QStringList(), true));

    const QStringList warnings = log.Warnings();
    // The refused file may log more than one warning, so the fixed positions are the first two and
    // the last; its own message is looked for anywhere.
    EXPECT_EQ(warnings.at(0), QStringLiteral("SetDefaultConfiguration() - Default configuration file specified does not exist"));
    EXPECT_EQ(warnings.at(1), QStringLiteral("LoadConfiguration() - Could not read configuration file %1.").arg(absent));
    EXPECT_EQ(warnings.last(), QStringLiteral("LoadConfiguration() - Could not read configuration file %1.").arg(absent));
    EXPECT_TRUE(warnings.contains(QStringLiteral("LoadConfiguration() - Failed to load configuration file.")));
}

struct ArgumentsCase
{
    const char* name;
    QStringList arguments;
    // Given without the dot. An empty extension turns project files off, and such a path is then
    // reported as an unknown option.
    QString extension;
    bool started;
    QStringList debug;
    // Compared as the complete list, unlike the debug lines, which only have to appear in order.
    QStringList warnings;
};

void PrintTo(const ArgumentsCase& c, std::ostream* os) { *os << c.name; }

// With "quorproj", "/home/me/study.quorproj" is taken as a project while "studyquorproj" has no
// dot before the ending and is skipped. An unknown option only warns; "-c" without a name makes
// the start fail.
const ArgumentsCase ARGUMENTS_CASES[] = {
    {"ProjectFile",
     {"/home/me/study.quorproj"},
     "quorproj",
     true,
     {"System: Loading project located in: /home/me/study.quorproj", "System: STARTED."},
     {}},
    {"ProjectFileWithoutAnExtension",
     {"/home/me/study.quorproj"},
     "",
     true,
     {"System: STARTED."},
     {"System: Unknown command line option specified '/home/me/study.quorproj'. Skipped."}},
    {"ExtensionMatchesOnlyAfterADot", {"studyquorproj"}, "quorproj", true, {}, {"System: Unknown command line option specified 'studyquorproj'. Skipped."}},
    {"SwitchesCompareExactly",
     {"-F", "-safeMode", "-c", "Main"},
     "",
     true,
     {"System: Starting using configuration Main"},
     {"System: Unknown command line option specified '-F'. Skipped.",
      "System: Unknown command line option specified '-safeMode'. Skipped."}},
    // Read by the application object for itself: not unknown, so nothing is said about them.
    {"TheApplicationsOwnSwitchesPassUnremarked",
     {"-nostart", "-nosplash", "-nocrashreport", "-nodump", "-nosenddump", "-fulldump", "-localdump", "-nosplashes"},
     "",
     true,
     {"System: STARTED."},
     {"System: Unknown command line option specified '-nosplashes'. Skipped."}},
    {"ConfigurationSwitchAtTheEnd",
     {"-c"},
     "",
     false,
     {},
     {"StartUsingCommandLine() - -c requires a configuration name"}},
};

class SystemArgumentsTest : public SystemTest, public ::testing::WithParamInterface<ArgumentsCase>
{
};

TEST_P(SystemArgumentsTest, ScansTheArguments)
{
    const ArgumentsCase& c = GetParam();
    Declare({"A", {}, {}});
    const QString file = WriteConfig({"A"}, {{"Main", {"A"}}});
    // The first entry stands for the program's name and is not scanned: no case expects a warning
    // about it. "-f" takes the next entry as the configuration file.
    QStringList arguments = {QStringLiteral("Quor"), QStringLiteral("-f"), file};
    arguments += c.arguments;

    quortest::ScopedLogCapture log;
    EXPECT_EQ(Kernel()->StartUsingCommandLine(arguments, c.extension), c.started);
    ExpectInOrder(log.Texts(QtDebugMsg), c.debug);
    EXPECT_EQ(log.Warnings(), c.warnings);
    // Checked for every case, but aimed at "-safeMode": a switch in the wrong case must not turn
    // safe mode on.
    EXPECT_FALSE(dorvan::kel::utils::IsDorvanSafeMode());
}

INSTANTIATE_TEST_SUITE_P(CommandLine, SystemArgumentsTest, ::testing::ValuesIn(ARGUMENTS_CASES),
                         [](const ::testing::TestParamInfo<ArgumentsCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

namespace {

// Qt's meta-type ids and the run-time type names (Itanium ABI) of its built-in value types.
const std::pair<int, const char*> BUILT_IN_TYPES[] = {
    {1, "b"}, {2, "i"}, {3, "j"}, {4, "x"}, {5, "y"}, {6, "d"}, {38, "f"}, {7, "5QChar"},
    {8, "4QMapI7QString8QVariantE"}, {9, "5QListI8QVariantE"}, {10, "7QString"}, {11, "11QStringList"},
    {12, "10QByteArray"}, {13, "9QBitArray"}, {14, "5QDate"}, {15, "5QTime"}, {16, "9QDateTime"}, {17, "4QUrl"},
    {18, "7QLocale"}, {19, "5QRect"}, {20, "6QRectF"}, {21, "5QSize"}, {22, "6QSizeF"}, {23, "5QLine"},
    {24, "6QLineF"}, {25, "6QPoint"}, {26, "7QPointF"}, {27, "7QRegExp"}, {28, "5QHashI7QString8QVariantE"},
    {64, "5QFont"}, {65, "7QPixmap"}, {66, "6QBrush"}, {67, "6QColor"}, {68, "8QPalette"}, {69, "5QIcon"},
    {70, "6QImage"}, {71, "8QPolygon"}, {72, "7QRegion"}, {73, "7QBitmap"}, {74, "7QCursor"}, {121, "11QSizePolicy"},
    {75, "12QKeySequence"}, {76, "4QPen"}, {77, "11QTextLength"}, {78, "11QTextFormat"}, {79, "7QMatrix"},
    {80, "10QTransform"}, {81, "10QMatrix4x4"}, {82, "9QVector2D"}, {83, "9QVector3D"}, {84, "9QVector4D"},
    {85, "11QQuaternion"},
};

TEST_F(SystemTest, RegistersQtBuiltInVariantTypes)
{
    // Called for its effect: SetUp destroyed the old instance, so this creates the kernel before
    // the type names are looked up.
    Kernel();
    quortest::ScopedLogCapture log;
    // Fixes the size of the table so that an entry lost in an edit fails the test instead of going
    // unchecked.
    ASSERT_EQ(std::size(BUILT_IN_TYPES), 52u);
    for (const auto& type : BUILT_IN_TYPES) {
        // Each pair is checked both ways, from id to name and from name to id, so two types
        // sharing a name would show up.
        EXPECT_EQ(dorvan::kel::utils::GetVariantTypeName(type.first), QLatin1String(type.second)) << type.first;
        EXPECT_EQ(dorvan::kel::utils::GetVariantType(QLatin1String(type.second)), type.first) << type.second;
    }
    EXPECT_TRUE(log.Warnings().isEmpty()) << qPrintable(log.Warnings().join(QLatin1Char('\n')));

    // With the names registered, values convert by name through Qt's own conversions.
    QVariant converted;
    // The target is given by its registered name: "d" is the double of the table, so the int 3
    // becomes 3.0.
    EXPECT_TRUE(dorvan::kel::utils::ConvertVariant(QVariant(3), QStringLiteral("d"), converted));
    EXPECT_EQ(converted, QVariant(3.0));
    EXPECT_TRUE(dorvan::kel::utils::ConvertVariant(QVariant(QSize(2, 3)), QStringLiteral("6QSizeF"), converted));
    EXPECT_EQ(converted.value<QSizeF>(), QSizeF(2.0, 3.0));
}

} // namespace
