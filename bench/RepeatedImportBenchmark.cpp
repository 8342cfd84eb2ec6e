// One recording imported again and again in one started program, as a user opens recording
// after recording: "Import a file" with its file and options dialogs answered, then
// "ISO 2631-1 (1997)" opened with its four tabs shown one after the other until each has
// drawn; the analysis is closed again before the next import. What a replaced recording, its
// views and their jobs freed should go back to the system, so the resident memory after the
// last import should stay near that after the first.
//
// The recording is 1 h at 1 kHz on three axes (3.6 M samples per axis, 29 MB each), written
// into a temporary folder at start and deleted at the end.
//
//   build/bench/RepeatedImportBenchmark
//   QUOR_BENCH_HOURS=8 QUOR_BENCH_IMPORTS=5 build/bench/RepeatedImportBenchmark
//
// Counters: first_MB and last_MB, the resident memory after the first and after the last
// import (each with its analysis on show), and last_over_first; after_5_MB and after_10_MB
// between them; in_use_first_MB and in_use_last_MB, what the program held of that memory
// (the allocator's blocks in use), which tells memory kept by the program from memory the
// allocator kept after the program freed it; first_round_s and round_s, the first import with
// its tabs and the mean of the others. One line per import on standard error gives the whole
// course.
#include "IsolatedProgram.h"
#include "ModalAnswerer.h"
#include "PeakMemory.h"
#include "PluginTestSupport.h"
#include "ShiftRecording.h"

#include <Sismara/weighted/WeightedAccelerationSummaries.h>
#include <Sismara/views/BaseView.h>
#include <Sismara/views/WeightedAccelerometerBasedView.h>

#include <Windara/ViewManagerWidget.h>

#include <System/System.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace dorvan::quor::sismara;

namespace {

QString g_Recording;
int g_Imports = 20;

double ResidentMegabytes() { return quorbench::StatusKilobytes("VmRSS:") / 1024.0; }

// The allocator's blocks the program holds: in its pools and mapped apart.
double InUseMegabytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

QToolButton* AnalysisButton() { return plugintest::Button(QStringLiteral("Whole Body"), QStringLiteral("ISO 2631-1 (1997)")); }

// Imports the recording with its dialogs answered; false when the import did not end.
bool Import()
{
    plugintest::ImportAnswers answers{g_Recording};
    answers.frequency = quorbench::SHIFT_RATE;
    QStringList seen;
    quortest::ModalAnswerer answerer([&](QWidget* modal) { plugintest::AnswerImport(answers, &seen)(modal); });
    QSignalSpy opened(plugintest::Controller(QStringLiteral("Import-Export Controller")),
                      SIGNAL(NewFileOpened(FileAnalysisDataSPtr)));
    plugintest::Button(QStringLiteral("Import-Export"), QStringLiteral("Import a file"))->click();
    return QTest::qWaitFor([&] { return opened.count() == 1; }, 3600 * 1000);
}

// Opens ISO 2631-1 (1997) and shows its tabs one after the other until each has computed and
// the results are on show; false when one did not.
bool ShowAnalysis()
{
    AnalysisButton()->click();
    dorvan::kel::windara::ViewManagerWidget* views = plugintest::VibrationMode()->GetViewManager();
    if (views->count() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        views->setCurrentIndex(i);
        QCoreApplication::processEvents();
        auto* view = qobject_cast<BaseView*>(views->widget(i));
        if (view != nullptr &&
            !QTest::qWaitFor([view] { return !view->IsComputing() && view->IsCurrent(); }, 3600 * 1000))
            return false;
    }
    auto* result = qobject_cast<WeightedAccelerometerBasedView*>(views->widget(3));
    return result != nullptr && QTest::qWaitFor(
                                    [result] {
                                        return result->GetWeightedAccelerationSummaries()->GetRMS().value(
                                                   WeightedAccelerationSummaries::SumDirection) > 0.0;
                                    },
                                    3600 * 1000);
}

void BM_RepeatedImports(benchmark::State& state)
{
    for (auto _ : state) {
        if (!plugintest::StartProgram()) {
            state.SkipWithError("the program did not start");
            break;
        }
        plugintest::Window()->resize(1280, 860);
        std::vector<double> resident;
        std::vector<double> inUse;
        std::vector<double> seconds;
        for (int round = 1; round <= g_Imports; ++round) {
            QElapsedTimer timer;
            timer.start();
            if (!Import()) {
                state.SkipWithError("an import did not end");
                break;
            }
            if (!ShowAnalysis()) {
                state.SkipWithError("the analysis did not show");
                break;
            }
            seconds.push_back(timer.nsecsElapsed() / 1e9);
            plugintest::FlushDeletions();
            resident.push_back(ResidentMegabytes());
            inUse.push_back(InUseMegabytes());
            std::fprintf(stderr, "import %2d: resident %7.1f MB, in use %7.1f MB, %6.2f s\n", round, resident.back(),
                         inUse.back(), seconds.back());
            // Closed again, so that the next import opens it anew.
            AnalysisButton()->click();
            plugintest::FlushDeletions();
        }
        if (int(resident.size()) != g_Imports)
            break;
        const auto after = [&resident](int round) { return resident[std::size_t(std::min(round, g_Imports) - 1)]; };
        state.counters["first_MB"] = resident.front();
        state.counters["after_5_MB"] = after(5);
        state.counters["after_10_MB"] = after(10);
        state.counters["last_MB"] = resident.back();
        state.counters["last_over_first"] = resident.back() / resident.front();
        state.counters["in_use_first_MB"] = inUse.front();
        state.counters["in_use_last_MB"] = inUse.back();
        state.counters["first_round_s"] = seconds.front();
        double rest = 0.0;
        for (std::size_t i = 1; i < seconds.size(); ++i)
            rest += seconds[i] / double(seconds.size() - 1);
        state.counters["round_s"] = rest;
        dorvan::kel::system::System::GetInstance()->Stop();
    }
}
BENCHMARK(BM_RepeatedImports)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    quorbench::IsolatedProgram program(argc, argv);

    const double hours = qEnvironmentVariableIsSet("QUOR_BENCH_HOURS") ? qgetenv("QUOR_BENCH_HOURS").toDouble() : 1.0;
    if (qEnvironmentVariableIntValue("QUOR_BENCH_IMPORTS") > 1)
        g_Imports = qEnvironmentVariableIntValue("QUOR_BENCH_IMPORTS");
    g_Recording = program.FilePath(QStringLiteral("hour.txt"));
    if (!quorbench::WriteThreeAxes(g_Recording, qint64(hours * 3600 * quorbench::SHIFT_RATE)))
        return 1;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
