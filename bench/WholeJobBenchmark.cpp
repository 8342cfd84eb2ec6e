// Quor's whole job on a full shift, driven offscreen as a user drives it, beside the library
// stages alone in the same run:
//
//   BM_LibraryStages  the delimited-text reader and the ISO 2631-1 analysis, called directly;
//   BM_WholeJob       in a started program: "Import a file" with its file and options dialogs
//                     answered, "ISO 2631-1 (1997)" with its four tabs shown one after the
//                     other until each has drawn, and "Export to file" writing the PDF report.
//
// The recording is 8 h at 1 kHz on three axes (28.8 M samples per axis, about 0.9 GB of
// tab-separated text), written into a temporary folder at start and deleted at the end.
//
//   build/bench/WholeJobBenchmark
//   QUOR_BENCH_HOURS=0.5 build/bench/WholeJobBenchmark   (a shorter recording)
//
// Counters: each stage's seconds (the whole job's tabs also one by one: opening them, then
// showing each); peak_MB, the highest resident memory above the memory in use before the
// stage (for the whole job the highest over the import, the tabs and the reports; per tab,
// peak_raw_MB .. peak_result_MB, the mark once that tab has shown; import_kept_MB and
// tabs_kept_MB, the memory still in use after the import and after the tabs); whole_over_stages, the whole job's time over the library stages', and
// import_and_tabs_over_stages the same without the report (the whole job's report is the first
// one, first_pdf_s). The PDF report is then written twice more with every result already
// computed (pdf_s, their mean; pdf_peak_MB). Then the CSV and text reports are
// written; with QUOR_EVIDENCE_DIR set, the three reports are kept there
// (whole-job-report.pdf, .csv, .txt) to be compared with those of another build.
// longest_wait_ms, the longest the window went without handling its events over the whole job,
// from the import's first click through every tab's first showing (each computing off the
// window's thread) until the first report was written, probed by a timer every 10 ms: what a
// click, a tab switch, a close or the export's Cancel wait for at most; longest_wait_import_ms,
// longest_wait_tabs_ms and longest_wait_export_ms the same within each phase.
#include "IsolatedProgram.h"
#include "ModalAnswerer.h"
#include "PeakMemory.h"
#include "PluginTestSupport.h"
#include "ShiftRecording.h"

#include <Sismara/FileAnalysisData.h>
#include <Sismara/WBISO26311.h>
#include <Sismara/reports/ExportWizardDialog.h>
#include <Sismara/views/BaseView.h>
#include <Sismara/views/WeightedAccelerometerBasedView.h>

#include <Tremdex/CSVDataFile.h>

#include <Windara/ViewManagerWidget.h>

#include <System/System.h>

#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QWizard>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

using namespace dorvan::quor::sismara;
using dorvan::kel::utils::UnitValue;
using dorvan::quor::tremdex::CSVDataFile;

namespace {

constexpr int RATE = quorbench::SHIFT_RATE;

QString g_Recording;
QString g_Report;
QString g_Csv;
QString g_Text;
// The report the next export writes.
QString g_Target;

// The report is written after the click has returned, while the window goes on with its
// events: until the export's wizard says it has ended.
void WaitForTheExport()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* wizard = qobject_cast<dorvan::quor::sismara::ExportWizardDialog*>(widget)) {
            QSignalSpy finished(wizard, &dorvan::quor::sismara::ExportWizardDialog::ExportFinished);
            finished.wait(4 * 3600 * 1000);
            return;
        }
}
qint64 g_Samples = 0;
double g_StagesSeconds = 0.0;

// The recording read and analysed without the program around them.
void BM_LibraryStages(benchmark::State& state)
{
    for (auto _ : state) {
        quorbench::PeakMemory peak;
        QElapsedTimer timer;
        timer.start();
        CSVDataFile reader(g_Recording);
        if (reader.ReadFile(false, 0, RATE, UnitValue::METERSECONDSQUARED) != CSVDataFile::OPENING_SUCCESS ||
            reader.GetData()->GetDataSize() != g_Samples) {
            state.SkipWithError("the read failed");
            break;
        }
        const double read = timer.nsecsElapsed() / 1e9;

        FileAnalysisDataSPtr file = boost::make_shared<FileAnalysisData>();
        file->SetAcquisitionData(reader.GetData());
        file->SetRawData(boost::make_shared<RawData>(reader.GetData()));
        file->SetFFTData(boost::make_shared<FFTData>());
        file->SetPSDData(boost::make_shared<PSDData>());
        WBISO26311 analysis(file);
        analysis.Calculate();
        const double total = timer.nsecsElapsed() / 1e9;
        if (analysis.GetRMS().value(WeightedAccelerationSummaries::SumDirection) <= 0.0)
            state.SkipWithError("no result");
        state.counters["read_s"] = read;
        state.counters["analysis_s"] = total - read;
        state.counters["peak_MB"] = peak.Megabytes();
        g_StagesSeconds = total;
    }
}
BENCHMARK(BM_LibraryStages)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// Waits, running the event loop, until `done` holds; false after `seconds`.
template <class Condition>
bool WaitFor(Condition done, int seconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > seconds * 1000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

void BM_WholeJob(benchmark::State& state)
{
    for (auto _ : state) {
        if (!plugintest::StartProgram()) {
            state.SkipWithError("the program did not start");
            break;
        }
        plugintest::Window()->resize(1280, 860);
        QStringList seen;
        plugintest::ImportAnswers answers{g_Recording};
        answers.frequency = RATE;
        quortest::ModalAnswerer importAnswerer([&](QWidget* modal) { plugintest::AnswerImport(answers, &seen)(modal); });
        quortest::ModalAnswerer wizardAnswerer([](QWidget* modal) {
            auto* wizard = qobject_cast<QWizard*>(modal);
            if (wizard == nullptr)
                return;
            wizard->next();
            auto* path = wizard->page(1)->findChild<QLineEdit*>();
            path->setText(g_Target);
            wizard->next();
            wizard->button(QWizard::FinishButton)->click();
        });

        // A timer that fires whenever the window handles its events: the longest gap between
        // two of its calls over the whole job, up to the end of the first export.
        // Also per phase (0 import, 1 tabs, 2 export), to tell where the window waited.
        QElapsedTimer sinceEvents;
        double longestWait = 0.0;
        double phaseWait[3] = {0.0, 0.0, 0.0};
        int phase = 0;
        QTimer beat;
        beat.setInterval(10);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            const double waited = sinceEvents.nsecsElapsed() / 1e6;
            longestWait = std::max(longestWait, waited);
            phaseWait[phase] = std::max(phaseWait[phase], waited);
            sinceEvents.restart();
        });
        sinceEvents.start();
        beat.start();

        quorbench::PeakMemory peak;
        QElapsedTimer timer;
        timer.start();
        QSignalSpy opened(plugintest::Controller(QStringLiteral("Import-Export Controller")),
                          SIGNAL(NewFileOpened(FileAnalysisDataSPtr)));
        plugintest::Button(QStringLiteral("Import-Export"), QStringLiteral("Import a file"))->click();
        if (!WaitFor([&] { return opened.count() == 1; }, 3600)) {
            state.SkipWithError("the import did not end");
            break;
        }
        const double imported = timer.nsecsElapsed() / 1e9;
        phase = 1;
        // Where the memory goes: the resident set kept after the import, then the high-water
        // mark after each tab, both above the memory in use before the import.
        const double importKeptMB = peak.ResidentMegabytes();

        plugintest::Button(QStringLiteral("Whole Body"), QStringLiteral("ISO 2631-1 (1997)"))->click();
        const double opened4 = timer.nsecsElapsed() / 1e9;
        dorvan::kel::windara::ViewManagerWidget* views = plugintest::VibrationMode()->GetViewManager();
        // A view computes off the window's thread when its tab becomes current: each tab's time
        // runs until its results are on show.
        double tabTimes[4] = {0, 0, 0, 0};
        double tabPeaks[4] = {0, 0, 0, 0};
        for (int i = 0; i < 4 && views->count() == 4; ++i) {
            const double before = timer.nsecsElapsed() / 1e9;
            views->setCurrentIndex(i);
            QCoreApplication::processEvents();
            auto* view = qobject_cast<BaseView*>(views->widget(i));
            if (view != nullptr && !WaitFor([view] { return !view->IsComputing() && view->IsCurrent(); }, 3600)) {
                state.SkipWithError("a view did not compute");
                break;
            }
            tabTimes[i] = timer.nsecsElapsed() / 1e9 - before;
            tabPeaks[i] = peak.Megabytes();
        }
        state.counters["open_s"] = opened4 - imported;
        state.counters["raw_s"] = tabTimes[0];
        state.counters["fft_s"] = tabTimes[1];
        state.counters["psd_s"] = tabTimes[2];
        state.counters["result_s"] = tabTimes[3];
        state.counters["import_kept_MB"] = importKeptMB;
        state.counters["peak_raw_MB"] = tabPeaks[0];
        state.counters["peak_fft_MB"] = tabPeaks[1];
        state.counters["peak_psd_MB"] = tabPeaks[2];
        state.counters["peak_result_MB"] = tabPeaks[3];
        state.counters["tabs_kept_MB"] = peak.ResidentMegabytes();
        auto* result = qobject_cast<WeightedAccelerometerBasedView*>(views->widget(3));
        const auto analysed = [result] {
            return result != nullptr &&
                   result->GetWeightedAccelerationSummaries()->GetRMS().value(WeightedAccelerationSummaries::SumDirection) > 0.0;
        };
        if (views->count() != 4 || !WaitFor(analysed, 3600)) {
            state.SkipWithError("the analysis did not show");
            break;
        }
        const double shown = timer.nsecsElapsed() / 1e9;
        phase = 2;

        // The PDF report, first once as the export writes it (its first run computes what the
        // report reads for the first time), then twice more; the time is their mean.
        double pdfSeconds = 0.0;
        double pdfPeak = 0.0;
        // Each round's PeakMemory starts a new high-water mark: the whole job's is the highest
        // of the tabs' and the rounds'.
        double wholePeak = peak.Megabytes();
        double firstPdf = 0.0;
        for (int round = -1; round < 2; ++round) {
            QFile::remove(g_Report);
            g_Target = g_Report;
            quorbench::PeakMemory pdfMemory;
            const double before = timer.nsecsElapsed() / 1e9;
            plugintest::Button(QStringLiteral("Import-Export"), QStringLiteral("Export to file"))->click();
            WaitForTheExport();
            if (round < 0) {
                beat.stop();
                longestWait = std::max(longestWait, sinceEvents.nsecsElapsed() / 1e6);
                phaseWait[2] = std::max(phaseWait[2], sinceEvents.nsecsElapsed() / 1e6);
                state.counters["longest_wait_ms"] = longestWait;
                state.counters["longest_wait_import_ms"] = phaseWait[0];
                state.counters["longest_wait_tabs_ms"] = phaseWait[1];
                state.counters["longest_wait_export_ms"] = phaseWait[2];
            }
            const double seconds = timer.nsecsElapsed() / 1e9 - before;
            wholePeak = std::max(wholePeak, peak.MegabytesWith(pdfMemory));
            if (round < 0) {
                firstPdf = seconds;
            } else {
                pdfSeconds += seconds / 2;
                pdfPeak = std::max(pdfPeak, pdfMemory.Megabytes());
            }
            if (QFileInfo(g_Report).size() == 0)
                state.SkipWithError("no report");
        }
        const double total = shown + firstPdf;
        // The text reports, to compare with those of another build.
        for (const QString& text : {g_Csv, g_Text}) {
            g_Target = text;
            plugintest::Button(QStringLiteral("Import-Export"), QStringLiteral("Export to file"))->click();
            WaitForTheExport();
            if (QFileInfo(text).size() == 0)
                state.SkipWithError("no text report");
        }
        state.counters["import_s"] = imported;
        state.counters["tabs_s"] = shown - imported;
        state.counters["first_pdf_s"] = firstPdf;
        state.counters["pdf_s"] = pdfSeconds;
        state.counters["pdf_peak_MB"] = pdfPeak;
        state.counters["peak_MB"] = wholePeak;
        if (g_StagesSeconds > 0.0) {
            state.counters["whole_over_stages"] = total / g_StagesSeconds;
            state.counters["import_and_tabs_over_stages"] = shown / g_StagesSeconds;
        }
        dorvan::kel::system::System::GetInstance()->Stop();
    }
}
BENCHMARK(BM_WholeJob)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    quorbench::IsolatedProgram program(argc, argv);

    const double hours = qEnvironmentVariableIsSet("QUOR_BENCH_HOURS") ? qgetenv("QUOR_BENCH_HOURS").toDouble() : 8.0;
    g_Samples = qint64(hours * 3600 * RATE);
    g_Recording = program.FilePath(QStringLiteral("shift.txt"));
    g_Report = program.FilePath(QStringLiteral("report.pdf"));
    g_Csv = program.FilePath(QStringLiteral("report.csv"));
    g_Text = program.FilePath(QStringLiteral("report.txt"));
    if (!quorbench::WriteThreeAxes(g_Recording, g_Samples))
        return 1;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The reports of the shift, kept to be looked at and compared.
    const QString evidence = qEnvironmentVariable("QUOR_EVIDENCE_DIR");
    if (!evidence.isEmpty() && QDir().mkpath(evidence)) {
        for (const QString& report : {g_Report, g_Csv, g_Text}) {
            if (!QFileInfo::exists(report))
                continue;
            const QString kept = QDir(evidence).filePath(QStringLiteral("whole-job-") + QFileInfo(report).fileName());
            QFile::remove(kept);
            QFile::copy(report, kept);
        }
    }
    return 0;
}
