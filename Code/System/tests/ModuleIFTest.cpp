// The module protocol: Start, Stop, Reset and Pause against the started flag and the hooks.
#include "QtPrinters.h"
#include "ScriptedModule.h"

#include <LogCapture.h>

#include <gtest/gtest.h>

#include <vector>

using dorvan::kel::system::ModuleInfo;
using quortest::ModuleScript;
using quortest::ScriptedModule;

namespace {

// Drives a scripted module through rows of lifecycle calls and checks after each call the returned
// result, the hook that ran, the warning logged and the started flag. The steps of a row share one
// module, so the state one step leaves is where the next begins, while the journal and the log
// capture start fresh for each step. Separate tests cover pausing, the description kept from
// construction, and the lifetime of an instance obtained from a declarator.
enum class Call
{
    Start,
    Stop,
    Reset
};

struct Step
{
    Call call;
    // The result the hook gives when it is called.
    bool hookResult;
    // Differs from hookResult when the call is refused before the hook: a second Start has
    // hookResult true and expects false.
    bool expectedResult;
    // The hook that must have run ("" for none).
    const char* expectedHook;
    // The warning the call must log ("" for none).
    const char* expectedWarning;
    bool startedAfter;
};

struct ProtocolCase
{
    const char* name;
    std::vector<Step> steps;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the object's bytes.
void PrintTo(const ProtocolCase& c, std::ostream* os) { *os << c.name; }

// Compared as whole strings with the captured warnings, so a change of wording in the module
// breaks the cases that use them.
const char* const ALREADY_STARTED = "Start() - Module was already started";
const char* const NEVER_STARTED = "Stop() - Cannot stop a module that was never started";

// In FailedStopKeepsModuleStartedAndCanBeRetried the flag goes true, true, false: the Stop whose
// hook gives false leaves the module started, so the next Stop reaches the hook again instead of
// logging NEVER_STARTED.
const ProtocolCase PROTOCOL_CASES[] = {
    {"StartThenStop",
     {{Call::Start, true, true, "OnStart M", "", true}, {Call::Stop, true, true, "OnStop M", "", false}}},
    {"SecondStartIsRefusedWithoutHook",
     {{Call::Start, true, true, "OnStart M", "", true}, {Call::Start, true, false, "", ALREADY_STARTED, true}}},
    {"StopOfNeverStartedModule", {{Call::Stop, true, false, "", NEVER_STARTED, false}}},
    {"StopAfterStop",
     {{Call::Start, true, true, "OnStart M", "", true},
      {Call::Stop, true, true, "OnStop M", "", false},
      {Call::Stop, true, false, "", NEVER_STARTED, false}}},
    {"FailedStopKeepsModuleStartedAndCanBeRetried",
     {{Call::Start, true, true, "OnStart M", "", true},
      {Call::Stop, false, false, "OnStop M", "", true},
      {Call::Stop, true, true, "OnStop M", "", false}}},
    {"FailedStartLeavesModuleStoppedAndCanBeRetried",
     {{Call::Start, false, false, "OnStart M", "", false}, {Call::Start, true, true, "OnStart M", "", true}}},
    {"ResetOfStoppedModuleCallsTheHook", {{Call::Reset, true, true, "OnReset M", "", false}}},
    {"ResetPassesTheHookResultAndKeepsTheState",
     {{Call::Start, true, true, "OnStart M", "", true}, {Call::Reset, false, false, "OnReset M", "", true}}},
    {"RestartAfterStop",
     {{Call::Start, true, true, "OnStart M", "", true},
      {Call::Stop, true, true, "OnStop M", "", false},
      {Call::Start, true, true, "OnStart M", "", true}}},
};

class ModuleProtocolTest : public ::testing::TestWithParam<ProtocolCase>
{
};

TEST_P(ModuleProtocolTest, FollowsTheStartedFlag)
{
    ModuleScript::Clear();
    ScriptedModule module(quortest::MakeModuleInfo(QStringLiteral("M")));
    int number = 0;
    for (const Step& step : GetParam().steps) {
        SCOPED_TRACE(::testing::Message() << "step " << ++number);
        // Without this, the Stop step of StartThenStop would still find OnStart M in the journal.
        ModuleScript::Journal().clear();
        // Chosen from the call, not from expectedHook, so a result is scripted even where the hook
        // must not run. A refused second Start then returns false although its hook would give
        // true.
        const char* hook = step.call == Call::Start ? "OnStart M" : step.call == Call::Stop ? "OnStop M" : "OnReset M";
        ModuleScript::Results().insert(QLatin1String(hook), step.hookResult);

        quortest::ScopedLogCapture log;
        bool result = false;
        switch (step.call) {
        case Call::Start:
            result = module.Start();
            break;
        case Call::Stop:
            result = module.Stop();
            break;
        case Call::Reset:
            result = module.Reset();
            break;
        }

        EXPECT_EQ(result, step.expectedResult);
        // Comparing whole lists also catches a hook that ran twice or an additional one.
        EXPECT_EQ(ModuleScript::Journal(), *step.expectedHook ? QStringList{step.expectedHook} : QStringList());
        EXPECT_EQ(log.Warnings(), *step.expectedWarning ? QStringList{step.expectedWarning} : QStringList());
        EXPECT_EQ(module.IsStarted(), step.startedAfter);
    }
}

// The returned string becomes the test name suffix, so case names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Module, ModuleProtocolTest, ::testing::ValuesIn(PROTOCOL_CASES),
                         [](const ::testing::TestParamInfo<ProtocolCase>& info) { return std::string(info.param.name); });

TEST(ModuleIFTest, PauseIgnoresTheStartedFlag)
{
    ScriptedModule module(quortest::MakeModuleInfo(QStringLiteral("M")));
    EXPECT_TRUE(module.Pause(true));
    EXPECT_TRUE(module.IsPaused());
    EXPECT_FALSE(module.IsStarted());
    EXPECT_TRUE(module.Pause(false));
    EXPECT_FALSE(module.IsPaused());
}

TEST(ModuleIFTest, KeepsTheDescriptionGivenAtConstruction)
{
    quortest::ScriptedDeclarator declarator(
        quortest::MakeModuleInfo(QStringLiteral("Sensor Service"), {QStringLiteral("A")}, {QStringLiteral("B")}));
    const QPointer<dorvan::kel::system::ModuleIF> module = declarator.GetModuleInstance();
    // The instance already exists here, so the new info must not reach it, nor make the next
    // GetModuleInstance call return another one.
    declarator.SetModuleInfo(quortest::MakeModuleInfo(QStringLiteral("Other")));

    ASSERT_FALSE(module.isNull());
    EXPECT_EQ(declarator.GetModuleInstance(), module);
    EXPECT_EQ(module->GetName(), QStringLiteral("Sensor Service"));
    EXPECT_EQ(module->GetFeature(), QStringLiteral("Sensor Service"));
    EXPECT_EQ(module->GetDescription(), QStringLiteral("Scripted module Sensor Service"));
    EXPECT_EQ(module->GetVersion().ToString(), QStringLiteral("2.0.1"));
    EXPECT_EQ(module->GetType(), dorvan::kel::system::types::PLUGIN_MODULE);
    EXPECT_EQ(module->GetRequiredList(), QStringList{QStringLiteral("A")});
    EXPECT_EQ(module->GetUsedList(), QStringList{QStringLiteral("B")});
}

TEST(ModuleIFTest, GuardedPointerClearsWithTheDeclarator)
{
    QPointer<dorvan::kel::system::ModuleIF> module;
    {
        quortest::ScriptedDeclarator declarator(quortest::MakeModuleInfo(QStringLiteral("M")));
        module = declarator.GetModuleInstance();
        ASSERT_FALSE(module.isNull());
    }
    // QPointer turns null when its QObject is destroyed, so this shows that the instance went with
    // the declarator.
    EXPECT_TRUE(module.isNull());
}

} // namespace
