// Quor's whole job on a full shift, driven offscreen as a user drives it, beside the library
// stages alone in the same run:
//
//   BM_LibraryStages  the delimited-text reader and the ISO 2631-1 analysis, called directly;
//   BM_WholeJob       in a started program: "Import a file" with its file and options dialogs
//                     answered, "ISO 2631-1 (1997)" with its four tabs shown one after the
//                     other until each has drawn, and "Export to file" writing the PDF report.
//   BM_RibbonSwitches in the program the whole job leaves (the modules start once in a
//                     process), the shift imported again and ISO 2631-1 computed: ACGIH,
//                     BS 6841 and ISO 2631-1 again chosen in the ribbon, the window's longest
//                     wait after each click (see the benchmark). Alone:
//                     build/bench/WholeJobBenchmark --benchmark_filter=BM_RibbonSwitches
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

#include <Sismara/spectra/FileAnalysisData.h>
#include <Sismara/weighted/WBISO26311.h>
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
#include <QEventLoop>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QWizard>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <utility>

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

// Quor's modules start once in a process: the first benchmark that needs the program starts it,
// and main stops it once every benchmark has run.
bool g_Started = false;

// Starts the program (see above), its window at 1280 x 860, and answers the import's dialogs as
// a user importing the shift does, and any box that comes later as such a user would, for as
// long as the answerer returned lives; null when the program did not start.
std::unique_ptr<quortest::ModalAnswerer> StartTheProgram()
{
    if (!g_Started && !plugintest::StartProgram())
        return nullptr;
    g_Started = true;
    plugintest::Window()->resize(1280, 860);
    plugintest::ImportAnswers answers{g_Recording};
    answers.frequency = RATE;
    return std::make_unique<quortest::ModalAnswerer>([answers](QWidget* modal) {
        QStringList seen;
        plugintest::AnswerImport(answers, &seen)(modal);
    });
}

// "Import a file", until the shift is opened; false when it is not within an hour.
bool ImportTheShift()
{
    QSignalSpy opened(plugintest::Controller(QStringLiteral("Import-Export Controller")),
                      SIGNAL(NewFileOpened(FileAnalysisDataSPtr)));
    plugintest::Button(QStringLiteral("Import-Export"), QStringLiteral("Import a file"))->click();
    return WaitFor([&] { return opened.count() == 1; }, 3600);
}

void BM_WholeJob(benchmark::State& state)
{
    for (auto _ : state) {
        const std::unique_ptr<quortest::ModalAnswerer> importAnswerer = StartTheProgram();
        if (!importAnswerer) {
            state.SkipWithError("the program did not start");
            break;
        }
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
        if (!ImportTheShift()) {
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
    }
}
BENCHMARK(BM_WholeJob)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The window's longest gap between two calls of a 10 ms timer since the last Restart: what a
// click waits for at most, as the whole job measures it; with the processor time the window's
// thread spent within it (on a busy machine much of a wait can be the thread ready and not
// running) and how long after Restart it ended.
class WindowWaits
{
public:
    WindowWaits()
    {
        m_Beat.setInterval(10);
        QObject::connect(&m_Beat, &QTimer::timeout, [this] { Note(); });
        m_Since.start();
        m_CpuAtBeat = ThreadCpuMs();
        m_Beat.start();
    }

    void Restart()
    {
        Note();
        m_Longest = 0.0;
        m_LongestCpu = 0.0;
        m_LongestAt = 0.0;
        m_Clock.restart();
    }
    // In ms.
    double Longest()
    {
        Note();
        return m_Longest;
    }
    double LongestCpu() const { return m_LongestCpu; }
    // In s after Restart.
    double LongestAt() const { return m_LongestAt; }

private:
    static double ThreadCpuMs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
    }

    void Note()
    {
        const double waited = m_Since.nsecsElapsed() / 1e6;
        const double cpu = ThreadCpuMs();
        if (waited > m_Longest) {
            m_Longest = waited;
            m_LongestCpu = cpu - m_CpuAtBeat;
            m_LongestAt = m_Clock.nsecsElapsed() / 1e9;
        }
        m_Since.restart();
        m_CpuAtBeat = cpu;
    }

    QTimer m_Beat;
    QElapsedTimer m_Since;
    QElapsedTimer m_Clock;
    double m_CpuAtBeat = 0.0;
    double m_Longest = 0.0;
    double m_LongestCpu = 0.0;
    double m_LongestAt = 0.0;
};

// Runs the window's event loop, which sleeps between events as in the program, until `done`
// holds (asked every 20 ms); false after `seconds`.
template <class Condition>
bool Await(Condition done, double seconds)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer ask;
    ask.setInterval(20);
    QElapsedTimer timer;
    timer.start();
    bool met = false;
    QObject::connect(&ask, &QTimer::timeout, [&] {
        met = done();
        if (met || timer.elapsed() > seconds * 1000)
            loop.quit();
    });
    ask.start();
    loop.exec();
    return met;
}

// Whether the open views have done what the analysis opened last asks: none computes, and the
// view in front shows the results of its inputs now.
bool ViewsIdle(dorvan::kel::windara::ViewManagerWidget* views, int count)
{
    if (views->count() != count)
        return false;
    for (int i = 0; i < views->count(); ++i) {
        auto* view = qobject_cast<BaseView*>(views->widget(i));
        if (view == nullptr || view->IsComputing())
            return false;
    }
    auto* current = qobject_cast<BaseView*>(views->currentWidget());
    return current != nullptr && current->IsCurrent();
}

// Brings each tab of the open analysis to the front, one after the other, each until it shows
// its results; false when one does not.
bool ShowEveryTab(dorvan::kel::windara::ViewManagerWidget* views)
{
    for (int i = 0; i < views->count(); ++i) {
        views->setCurrentIndex(i);
        QCoreApplication::processEvents();
        auto* view = qobject_cast<BaseView*>(views->widget(i));
        if (view == nullptr || !Await([view] { return !view->IsComputing() && view->IsCurrent(); }, 3600))
            return false;
    }
    return true;
}

// Another analysis chosen in the ribbon with a full shift loaded and ISO 2631-1 idle, its four
// tabs computed: ACGIH, then BS 6841, then ISO 2631-1 again, each click in "Whole Body". A
// switch closes the four views of the analysis before and opens the four of the new one, the
// raw data view in front, which prepares its pages off the window's thread. Each switch is
// followed from the click until every view is idle and then two seconds more, the window's
// waits probed as in BM_WholeJob; then the new analysis' tabs are each shown until they have
// computed, so that the next switch leaves an analysis with its results, as the first one did.
//
// Counters: longest_wait_ms, the longest over the three switches; per switch
// (to_acgih, to_bs6841, back_to_iso2631_1) <switch>_longest_wait_ms, <switch>_cpu_ms the
// processor time the window's thread spent within it, and <switch>_at_s, how long after the
// click that wait ended; tabs_longest_wait_ms, the longest while each new analysis'
// tabs were shown and computed (tab switches inside an analysis), and
// switches_over_tabs, the switches' longest over it.
void BM_RibbonSwitches(benchmark::State& state)
{
    for (auto _ : state) {
        const std::unique_ptr<quortest::ModalAnswerer> importAnswerer = StartTheProgram();
        if (!importAnswerer) {
            state.SkipWithError("the program did not start");
            break;
        }
        if (!ImportTheShift()) {
            state.SkipWithError("the import did not end");
            break;
        }
        dorvan::kel::windara::ViewManagerWidget* views = plugintest::VibrationMode()->GetViewManager();
        plugintest::Button(QStringLiteral("Whole Body"), QStringLiteral("ISO 2631-1 (1997)"))->click();
        if (!Await([views] { return ViewsIdle(views, 4); }, 3600) || !ShowEveryTab(views)) {
            state.SkipWithError("ISO 2631-1 did not compute");
            break;
        }

        WindowWaits waits;
        double longest = 0.0;
        double tabsLongest = 0.0;
        const std::pair<const char*, const char*> switches[] = {
            {"to_acgih", "ACGIH (2001)"}, {"to_bs6841", "BS 6841 (1987)"}, {"back_to_iso2631_1", "ISO 2631-1 (1997)"}};
        for (const auto& step : switches) {
            QCoreApplication::processEvents();
            waits.Restart();
            plugintest::Button(QStringLiteral("Whole Body"), QLatin1String(step.second))->click();
            if (!Await([views] { return ViewsIdle(views, 4); }, 3600)) {
                state.SkipWithError("the views of a switch did not open");
                break;
            }
            Await([] { return false; }, 2);
            const std::string name = step.first;
            state.counters[name + "_longest_wait_ms"] = waits.Longest();
            state.counters[name + "_cpu_ms"] = waits.LongestCpu();
            state.counters[name + "_at_s"] = waits.LongestAt();
            longest = std::max(longest, waits.Longest());

            waits.Restart();
            if (!ShowEveryTab(views)) {
                state.SkipWithError("a view did not compute");
                break;
            }
            tabsLongest = std::max(tabsLongest, waits.Longest());
        }
        state.counters["longest_wait_ms"] = longest;
        state.counters["tabs_longest_wait_ms"] = tabsLongest;
        if (tabsLongest > 0.0)
            state.counters["switches_over_tabs"] = longest / tabsLongest;
    }
}
BENCHMARK(BM_RibbonSwitches)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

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
    if (g_Started)
        dorvan::kel::system::System::GetInstance()->Stop();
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
