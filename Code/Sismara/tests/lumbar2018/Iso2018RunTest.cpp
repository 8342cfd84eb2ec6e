// The ISO 2631-5:2018 calculator on a thread of its own, as the view's job runs it: every run
// ends with exactly one final signal, cancellation reaches a busy run through the atomic flag,
// and the calculator is gone with its thread.
//
// This executable never starts the Lumbara module: the normal path must report that.
#include "Iso2018TestSupport.h"
#include "Semaphore.h"

#include <OutcomeWait.h>

#include <Sismara/lumbar2018/WBISO26315_2018.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

using namespace dorvan::quor::sismara;
using namespace iso2018test;
using dorvan::quor::tremdex::AcquisitionDataSPtr;

namespace {

struct RunOptions
{
    bool useSevereConditions = false;
    bool cancelBeforeStart = false;
    // Called on the run's thread at every Progress, before the run goes on.
    std::function<void(WBISO26315_2018*, int)> onProgress;
    // Called on the test's thread once the run has started, while its calculator exists.
    std::function<void(WBISO26315_2018*)> afterStart;
};

// Runs the calculator as the view's job runs it, on a thread of its own where it is made, run
// and destroyed, and returns what its signals said once that thread has ended.
QStringList RunOnWorkerThread(const Scenario& scenario, const RunOptions& options)
{
    std::mutex mutex;
    QStringList entries;
    const auto say = [&](const QString& entry) {
        const std::lock_guard<std::mutex> lock(mutex);
        entries.append(entry);
    };
    std::promise<WBISO26315_2018*> started;
    std::promise<void> released;
    std::atomic<bool> destroyed{false};
    std::thread run([&] {
        {
            WBISO26315_2018 calculator{AcquisitionDataSPtr()};
            QObject::connect(&calculator, &QObject::destroyed, [&destroyed] { destroyed = true; });
            calculator.SetYearOfBirth(1975);
            calculator.SetUseSevereConditions(options.useSevereConditions);
            calculator.SetInputs(scenario.exposures, scenario.patterns, scenario.years);
            QObject::connect(&calculator, &WBISO26315_2018::Progress, [&](int value) {
                say(QStringLiteral("Progress %1").arg(value));
                if (options.onProgress)
                    options.onProgress(&calculator, value);
            });
            QObject::connect(&calculator, &WBISO26315_2018::Done,
                             [&](QString riskFactor, QString, QString, QString, QString, QString, QString, QString) {
                                 say(QStringLiteral("Done ") + riskFactor);
                             });
            QObject::connect(&calculator, &WBISO26315_2018::Cancelled, [&] { say(QStringLiteral("Cancelled")); });
            QObject::connect(&calculator, &WBISO26315_2018::Error,
                             [&](QString text) { say(QStringLiteral("Error ") + text); });
            if (options.cancelBeforeStart)
                calculator.CancelCalculation();
            started.set_value(&calculator);
            calculator.CalculateLumbarSpine();
            // The calculator stays until the test's thread is done with it.
            released.get_future().wait();
        }
    });
    WBISO26315_2018* calculator = started.get_future().get();
    if (options.afterStart)
        options.afterStart(calculator);
    released.set_value();
    run.join();
    EXPECT_TRUE(destroyed) << "the calculator is left behind";
    return entries;
}

QStringList Finals(const QStringList& entries)
{
    QStringList finals;
    for (const QString& entry : entries) {
        if (!entry.startsWith(QStringLiteral("Progress ")))
            finals.append(entry);
    }
    return finals;
}

// One mild exposure at 1000 samples per second, one pattern, one year.
void BuildScenario(Scenario& scenario, bool withZ = true)
{
    const QVector<double> x = Tones(4000, 1000, {{0.5, 3.0, 0.0}, {0.3, 8.0, 0.2}});
    scenario.AddExposure(QStringLiteral("Loader"), QStringLiteral("group2"),
                         Raw(Recording(1000, x, x, withZ ? Scaled(x, 2.0) : QVector<double>())));
    scenario.AddPattern(QStringLiteral("Day"), {{QStringLiteral("Loader"), 3600.0}});
    scenario.AddYear(2010, 75.0, 1.8, {{QStringLiteral("Day"), 200}});
}

struct RunCase
{
    const char* name;
    bool useSevereConditions;
    bool cancelBeforeStart;
    // 0 as built, 1 without patterns, 2 without the seat's z axis.
    int inputs;
    const char* final;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class WorkerThreadTest : public ::testing::TestWithParam<RunCase>
{
};

TEST_P(WorkerThreadTest, EndsWithOneFinalSignalAndLeavesNothingBehind)
{
    const RunCase& c = GetParam();
    Scenario scenario;
    BuildScenario(scenario, c.inputs != 2);
    if (c.inputs == 1)
        scenario.patterns.clear();
    RunOptions options;
    options.useSevereConditions = c.useSevereConditions;
    options.cancelBeforeStart = c.cancelBeforeStart;
    const QStringList entries = RunOnWorkerThread(scenario, options);
    EXPECT_EQ(QStringList{QLatin1String(c.final)}, Finals(entries)) << entries.join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, WorkerThreadTest,
    ::testing::Values(
        RunCase{"severe_done", true, false, 0, "Done 0 %"},
        RunCase{"normal_cancel_before_start", false, true, 0, "Cancelled"},
        RunCase{"severe_cancel_before_start", true, true, 0, "Cancelled"},
        RunCase{"normal_without_patterns", false, false, 1,
                "Error The exposure, patter or year doesn't contain any data."},
        RunCase{"severe_without_patterns", true, false, 1,
                "Error The exposure, patter or year doesn't contain any data."},
        RunCase{"missing_z", false, false, 2,
                "Error The exposure Loader doesn't contain a Z direction for the seat/ground exposure."},
        RunCase{"normal_without_the_model_module", false, false, 0,
                "Error The static forces of the lumbar spine cannot be read: the Lumbara module is not started."}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

class CancelWhileRunningTest : public ::testing::TestWithParam<bool>
{
};

TEST_P(CancelWhileRunningTest, FlagSetFromTheGuiThreadStopsTheBusyRun)
{
    // The worker waits at Progress(5) until the GUI thread has pressed Cancel, so the flag is
    // set while the run is busy and its event loop blocked.
    quortest::Semaphore reached;
    quortest::Semaphore resume;
    RunOptions options;
    options.useSevereConditions = GetParam();
    options.onProgress = [&](WBISO26315_2018*, int value) {
        if (value == 5) {
            reached.Release();
            resume.Acquire();
        }
    };
    options.afterStart = [&](WBISO26315_2018* calculator) {
        ASSERT_TRUE(reached.TryAcquire(1, quortest::OutcomeWait(60000))) << "the run did not report 5 %";
        calculator->CancelCalculation();
        resume.Release();
    };
    Scenario scenario;
    BuildScenario(scenario);
    const QStringList entries = RunOnWorkerThread(scenario, options);
    EXPECT_EQ(QStringList{QStringLiteral("Cancelled")}, Finals(entries));
    EXPECT_TRUE(entries.contains(QStringLiteral("Progress 5")));
    EXPECT_FALSE(entries.contains(QStringLiteral("Progress 100")));
}

INSTANTIATE_TEST_SUITE_P(Paths, CancelWhileRunningTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "severe" : "normal");
                         });

TEST(CalculationResultsTest, RegisteredUnderBothNames)
{
    const int id = qMetaTypeId<WBISO26315_2018::CalculationResults>();
    EXPECT_EQ(id, QMetaType::type("WBISO26315_2018::CalculationResults"));
    EXPECT_EQ(id, QMetaType::type("dorvan::quor::sismara::WBISO26315_2018::CalculationResults"));
}

} // namespace
