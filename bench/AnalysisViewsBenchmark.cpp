// A full shift (8 h at 1 kHz on three axes, 28.8 M samples per axis) opened through the four
// views of an ISO 2631-1 analysis, as the vibration mode opens them: raw data, FFT, PSD and
// the ISO 2631-1 result view (the current tab) in a shown main window, the recording handed
// to each, until the result view shows its analysis of the whole shift. Beside it, in the
// same run, the analysis alone with the same window (0.1 s, the result view's default). Then
// what a user waits for in the open window: the FFT and PSD tabs brought to the front, a
// window length typed into the result view and a selection edited on the raw page while the
// three other views are open; and the tabs of a computed shift switched as a user moves between
// them, with the ISO 2631-5:2004 view beside the four; and each view's first showing (the raw
// view's too) at one and at eight threads in one run, with the window's event loop probed every
// 10 ms meanwhile (the views compute off the window's thread); and the raw view opened with its
// axes prepared on the window's thread beside off it.
//
//   build/bench/AnalysisViewsBenchmark [--benchmark_filter=...]
//   QUOR_BENCH_HOURS=1 build/bench/AnalysisViewsBenchmark      (a shorter recording)
//
// Counters "ratio": wall time over the analysis alone's; "cpu_ratio": the same in processor
// time of the process, steadier on a shared machine.
#include "ControllerStandIn.h"
#include "TestEnvironment.h"

#include <Sismara/spectra/FileAnalysisData.h>
#include <Sismara/weighted/WBISO26311.h>
#include <Sismara/views/FFTDataView.h>
#include <Sismara/views/PSDDataView.h>
#include <Sismara/views/RawDataView.h>
#include <Sismara/views/TabInterface.h>
#include <Sismara/views/WBISO26315_2004View.h>
#include <Sismara/views/WBISO2631_1View.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <cstdint>
#include <memory>
#include <utility>

using namespace dorvan::quor::sismara;
using dorvan::quor::tremdex::AcquisitionData;
using dorvan::quor::tremdex::AcquisitionDataSPtr;

namespace {

constexpr int RATE = 1000;

qint64 g_Samples = 0;
double g_AnalysisSeconds = 0.0;

// A seat's accelerations: gravity on Z, two tones and noise from a linear congruential
// sequence per axis.
AcquisitionDataSPtr Shift()
{
    static AcquisitionDataSPtr recording;
    if (recording)
        return recording;
    recording = boost::make_shared<AcquisitionData>();
    recording->SetSamplingFrequency(RATE);
    for (int axis = 1; axis <= 3; ++axis) {
        QVector<double> x(static_cast<int>(g_Samples));
        std::uint32_t s = std::uint32_t(axis);
        for (int j = 0; j < x.size(); ++j) {
            s = 1664525u * s + 1013904223u;
            const double t = double(j) / RATE;
            x[j] = (axis == 3 ? 9.81 : 0.0) + (s / 4294967296.0 - 0.5) + 0.8 * std::sin(2.0 * M_PI * (1.5 + axis) * t) +
                   0.2 * std::sin(2.0 * M_PI * 31.5 * t);
        }
        recording->AddAccelerationData(axis, x, AcquisitionData::ChannelDirection(axis));
    }
    return recording;
}

// Wall and process processor time, summed over laps.
struct Clock
{
    double wall = 0.0;
    double cpu = 0.0;

    static double ProcessSeconds()
    {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return double(now.tv_sec) + now.tv_nsec / 1e9;
    }

    class Lap
    {
    public:
        explicit Lap(Clock& clock)
            : m_Clock(clock)
            , m_Cpu(ProcessSeconds())
        {
            m_Wall.start();
        }
        ~Lap()
        {
            m_Clock.wall += m_Wall.nsecsElapsed() / 1e9;
            m_Clock.cpu += ProcessSeconds() - m_Cpu;
        }

    private:
        Clock& m_Clock;
        QElapsedTimer m_Wall;
        double m_Cpu;
    };
};

// The mean wall time of a step over the analysis alone's (measured by the first benchmark).
double Ratio(double seconds)
{
    return g_AnalysisSeconds > 0.0 ? seconds / g_AnalysisSeconds : 0.0;
}

// Runs the event loop until `view` has computed what it shows; the longest the loop went
// without handling a 10 ms timer meanwhile, in ms, goes to `longestWait`.
void WaitUntilComputed(BaseView* view, double* longestWait = nullptr)
{
    QElapsedTimer sinceBeat;
    sinceBeat.start();
    double longest = 0.0;
    QTimer beat;
    beat.setInterval(10);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceBeat.nsecsElapsed() / 1e6);
        sinceBeat.restart();
    });
    beat.start();
    while (view->IsComputing() || !view->IsCurrent())
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    longest = std::max(longest, sinceBeat.nsecsElapsed() / 1e6);
    if (longestWait != nullptr)
        *longestWait = std::max(*longestWait, longest);
}

// The four tabs of an ISO 2631-1 analysis in a shown main window.
struct FourTabs
{
    viewstest::ControllerStandIn host;
    FileAnalysisDataSPtr file = boost::make_shared<FileAnalysisData>();
    RawDataView* raw = nullptr;
    FFTDataView* fft = nullptr;
    PSDDataView* psd = nullptr;
    WBISO2631_1View* iso = nullptr;

    // Opens the views, hands them the recording and waits until the result tab, the current
    // one, has run its analysis and is drawn.
    void Open()
    {
        file->SetAcquisitionData(Shift());
        raw = host.Open(new RawDataView(QStringLiteral("Raw Data View"), file, nullptr));
        fft = host.Open(new FFTDataView(QStringLiteral("FFT Data View"), file, nullptr));
        psd = host.Open(new PSDDataView(QStringLiteral("PSD Data View"), file, nullptr));
        iso = host.Open(new WBISO2631_1View(QStringLiteral("Whole Body ISO 2631 - 1 Data View"), file, nullptr));
        host.NewFileOpened(file);
        WaitUntilComputed(iso);
        benchmark::DoNotOptimize(iso->grab());
    }
};

// The four tabs (wall time) and the analysis alone, interleaved round by round so that both
// meet the same load of a shared machine. Counters: "ratio" of the mean wall times, and
// "cpu_ratio" of the mean processor times of the process (all threads), which a busy machine
// disturbs less.
void BM_ShiftThroughTheFourIsoTabs(benchmark::State& state)
{
    Clock views;
    Clock alone;
    for (auto _ : state) {
        auto tabs = std::make_unique<FourTabs>();
        {
            const Clock::Lap lap(views);
            tabs->Open();
        }
        state.PauseTiming();
        tabs.reset();
        QApplication::processEvents();
        {
            auto file = boost::make_shared<FileAnalysisData>();
            file->SetAcquisitionData(Shift());
            file->SetRawData(boost::make_shared<RawData>(Shift()));
            file->SetFFTData(boost::make_shared<FFTData>());
            file->SetPSDData(boost::make_shared<PSDData>());
            const Clock::Lap lap(alone);
            WBISO26311 analysis(file);
            analysis.SetWindowLength(0.1);
            analysis.Calculate();
            benchmark::DoNotOptimize(analysis.GetRMS());
        }
        state.ResumeTiming();
    }
    g_AnalysisSeconds = alone.wall / double(state.iterations());
    state.counters["alone_ms"] = 1000.0 * g_AnalysisSeconds;
    state.counters["ratio"] = views.wall / alone.wall;
    state.counters["cpu_ratio"] = views.cpu / alone.cpu;
}
BENCHMARK(BM_ShiftThroughTheFourIsoTabs)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// When QUOR_EVIDENCE_DIR names a folder, the four tabs of a full shift as a person would see
// them, once per run, as "full-shift-<tab>.png".
void SaveFirstRoundPictures(FourTabs& tabs)
{
    static bool saved = false;
    const QString folder = qEnvironmentVariable("QUOR_EVIDENCE_DIR");
    if (saved || folder.isEmpty() || !QDir().mkpath(folder))
        return;
    saved = true;
    const std::pair<const char*, dorvan::kel::windara::ViewWidget*> views[] = {
        {"raw", tabs.raw}, {"fft", tabs.fft}, {"psd", tabs.psd}, {"iso-2631-1", tabs.iso}};
    for (const auto& view : views) {
        tabs.host.Show(view.second);
        view.second->grab().save(QStringLiteral("%1/full-shift-%2.png").arg(folder, view.first));
    }
}

// The FFT and PSD tabs brought to the front for the first time, each until it has computed
// and drawn the spectra of its three axes with the panel's defaults (one-third-octave bands;
// the PSD by periodogram): what the window's thread spends on each. Counters "fft_ms" and
// "psd_ms", the means of the two tabs; the time is their sum.
void BM_SpectrumTabsFirstShown(benchmark::State& state)
{
    double fft = 0.0;
    double psd = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto tabs = std::make_unique<FourTabs>();
        tabs->Open();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        tabs->host.Show(tabs->fft);
        WaitUntilComputed(tabs->fft);
        fft += timer.nsecsElapsed() / 1e6;
        timer.restart();
        tabs->host.Show(tabs->psd);
        WaitUntilComputed(tabs->psd);
        psd += timer.nsecsElapsed() / 1e6;
        state.PauseTiming();
        SaveFirstRoundPictures(*tabs);
        tabs.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["fft_ms"] = fft / double(state.iterations());
    state.counters["psd_ms"] = psd / double(state.iterations());
}
BENCHMARK(BM_SpectrumTabsFirstShown)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// "2.5" typed into the window-length field of the open result view: each keystroke returns at
// once (counter "keystroke_ms", the slowest), the analysis runs once the typing pauses.
void BM_WindowLengthTyped(benchmark::State& state)
{
    FourTabs tabs;
    tabs.Open();
    QLineEdit* field = tabs.iso->findChild<QLineEdit*>();
    double slowestKey = 0.0;
    double total = 0.0;
    int round = 0;
    for (auto _ : state) {
        field->clear();
        QApplication::processEvents();
        QSignalSpy done(tabs.iso->GetWeightedAccelerationSummaries(),
                        &WeightedAccelerationSummaries::DoneCalculatingWeightedValues);
        QElapsedTimer timer;
        timer.start();
        for (QChar key : (round++ % 2 ? QStringLiteral("2.5") : QStringLiteral("0.5"))) {
            QElapsedTimer keyTimer;
            keyTimer.start();
            QTest::keyClick(field, key.toLatin1());
            QApplication::processEvents();
            slowestKey = std::max(slowestKey, keyTimer.nsecsElapsed() / 1e6);
        }
        while (done.isEmpty())
            done.wait(600000);
        total += timer.nsecsElapsed() / 1e9;
    }
    state.counters["keystroke_ms"] = slowestKey;
    state.counters["ratio"] = Ratio(total / double(state.iterations()));
}
BENCHMARK(BM_WindowLengthTyped)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// An hour added to the selection on the raw page while the FFT, PSD and result tabs are
// open behind it: what the edit costs until the window answers again.
void BM_SelectionEditedWithTheOtherTabsOpen(benchmark::State& state)
{
    FourTabs tabs;
    tabs.Open();
    tabs.host.Show(tabs.raw);
    WaitUntilComputed(tabs.raw);
    TabInterface* page = tabs.raw->GetPage(1);
    page->OnRemoveAllSelection();
    QApplication::processEvents();
    const double duration = double(g_Samples) / RATE;
    const QRectF hour = duration >= 3 * 3600.0 ? QRectF(7200.0, -1.0, 3600.0, 2.0)
                                                : QRectF(duration / 4, -1.0, duration / 2, 2.0);
    double total = 0.0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        page->RawDataWasPicked(hour);
        QApplication::processEvents();
        total += timer.nsecsElapsed() / 1e9;
        state.PauseTiming();
        page->OnRemoveAllSelection();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["ratio"] = Ratio(total / double(state.iterations()));
}
BENCHMARK(BM_SelectionEditedWithTheOtherTabsOpen)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The tabs of a shift as a user moves between them: raw, FFT, PSD and ISO 2631-1 opened as the
// vibration mode opens them (the result view in front), then the ISO 2631-5:2004 view beside
// them. Each is shown a first time (counters "first_<tab>_ms", the time until it has computed
// and is drawn), then five switches, to the raw, FFT, PSD, ISO 2631-1 and 2004 tabs in turn
// ("switch_<n>_<tab>_ms", until the tab is drawn): nothing changed, so none computes again.
void BM_TabSwitches(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto tabs = std::make_unique<FourTabs>();
        tabs->Open();
        state.ResumeTiming();
        const auto shown = [&tabs](dorvan::kel::windara::ViewWidget* view) {
            QElapsedTimer timer;
            timer.start();
            tabs->host.Show(view);
            // The view computes (when it must) once its show has been handled.
            QApplication::processEvents();
            if (auto* data = qobject_cast<BaseView*>(view))
                WaitUntilComputed(data);
            benchmark::DoNotOptimize(view->grab());
            return timer.nsecsElapsed() / 1e6;
        };
        QElapsedTimer opening;
        opening.start();
        auto* iso2004 = tabs->host.Open(
            new WBISO26315_2004View(QStringLiteral("Whole Body ISO 2631 - 5 - 2004 View"), tabs->file, nullptr));
        iso2004->OnNewFileOpened(tabs->file);
        QApplication::processEvents();
        WaitUntilComputed(iso2004);
        benchmark::DoNotOptimize(iso2004->grab());
        state.counters["first_iso2004_ms"] = opening.nsecsElapsed() / 1e6;
        state.counters["first_raw_ms"] = shown(tabs->raw);
        state.counters["first_fft_ms"] = shown(tabs->fft);
        state.counters["first_psd_ms"] = shown(tabs->psd);
        state.counters["first_iso2631_1_ms"] = shown(tabs->iso);
        const std::pair<const char*, dorvan::kel::windara::ViewWidget*> order[] = {
            {"raw", tabs->raw}, {"fft", tabs->fft}, {"psd", tabs->psd}, {"iso2631_1", tabs->iso}, {"iso2004", iso2004}};
        int n = 0;
        for (const auto& tab : order)
            state.counters[QStringLiteral("switch_%1_%2_ms").arg(++n).arg(tab.first).toStdString()] = shown(tab.second);
        state.PauseTiming();
        tabs.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TabSwitches)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Each view's first showing, at one thread and at eight (QUOR_THREADS) in the same run: the raw
// view opened with the recording in front until its pages are drawn, then the FFT, PSD,
// ISO 2631-1 and ISO 2631-5:2004 tabs brought to the front one after the other, each until its
// results are on show ("<tab>_<n>t_ms"); the longest the window's event loop went without
// handling a 10 ms timer during each ("longest_wait_<tab>_<n>t_ms") and during them all
// ("longest_wait_<n>t_ms"); "<tab>_8t_over_1t" the ratio of the two times.
void BM_FirstShowingsAtOneAndEightThreads(benchmark::State& state)
{
    const QByteArray threadsBefore = qgetenv("QUOR_THREADS");
    for (auto _ : state) {
        QMap<QString, double> times[2];
        for (int t = 0; t < 2; ++t) {
            const int threads = t == 0 ? 1 : 8;
            qputenv("QUOR_THREADS", QByteArray::number(threads));
            const auto counter = [threads](const QString& name) {
                return QStringLiteral("%1_%2t_ms").arg(name).arg(threads).toStdString();
            };
            viewstest::ControllerStandIn host;
            FileAnalysisDataSPtr file = boost::make_shared<FileAnalysisData>();
            file->SetAcquisitionData(Shift());
            double longestWait = 0.0;
            QElapsedTimer rawTimer;
            rawTimer.start();
            auto* raw = host.Open(new RawDataView(QStringLiteral("Raw Data View"), file, nullptr));
            {
                double rawWait = 0.0;
                WaitUntilComputed(raw, &rawWait);
                benchmark::DoNotOptimize(raw->grab());
                times[t][QStringLiteral("raw")] = rawTimer.nsecsElapsed() / 1e6;
                state.counters[counter(QStringLiteral("raw"))] = rawTimer.nsecsElapsed() / 1e6;
                state.counters[counter(QStringLiteral("longest_wait_raw"))] = rawWait;
                longestWait = std::max(longestWait, rawWait);
            }
            auto* fft = host.Open(new FFTDataView(QStringLiteral("FFT Data View"), file, nullptr));
            auto* psd = host.Open(new PSDDataView(QStringLiteral("PSD Data View"), file, nullptr));
            auto* iso = host.Open(new WBISO2631_1View(QStringLiteral("Whole Body ISO 2631 - 1 Data View"), file, nullptr));
            auto* iso2004 = host.Open(
                new WBISO26315_2004View(QStringLiteral("Whole Body ISO 2631 - 5 - 2004 View"), file, nullptr));
            // The recording arrives while the raw page is in front; a view that began to compute
            // when it was opened in front is stopped, so that each first showing computes.
            host.Show(raw);
            host.NewFileOpened(file);
            const std::pair<const char*, BaseView*> order[] = {
                {"fft", fft}, {"psd", psd}, {"iso2631_1", iso}, {"iso2004", iso2004}};
            for (const auto& tab : order) {
                tab.second->CancelComputation();
                while (tab.second->IsComputing())
                    QApplication::processEvents(QEventLoop::AllEvents, 50);
            }
            for (const auto& tab : order) {
                QElapsedTimer timer;
                timer.start();
                double tabWait = 0.0;
                host.Show(tab.second);
                WaitUntilComputed(tab.second, &tabWait);
                benchmark::DoNotOptimize(tab.second->grab());
                times[t][QLatin1String(tab.first)] = timer.nsecsElapsed() / 1e6;
                state.counters[counter(QLatin1String(tab.first))] = timer.nsecsElapsed() / 1e6;
                state.counters[counter(QStringLiteral("longest_wait_%1").arg(QLatin1String(tab.first)))] = tabWait;
                longestWait = std::max(longestWait, tabWait);
            }
            state.counters[counter(QStringLiteral("longest_wait"))] = longestWait;
        }
        for (auto time = times[0].cbegin(); time != times[0].cend(); ++time)
            if (time.value() > 0.0)
                state.counters[QStringLiteral("%1_8t_over_1t").arg(time.key()).toStdString()] =
                    times[1].value(time.key()) / time.value();
        QApplication::processEvents();
    }
    if (threadsBefore.isEmpty())
        qunsetenv("QUOR_THREADS");
    else
        qputenv("QUOR_THREADS", threadsBefore);
}
BENCHMARK(BM_FirstShowingsAtOneAndEightThreads)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The raw view opened with a full shift, as it was (each axis's RMS series, statistics and
// plot envelope made on the window's thread: "on_thread_*") beside as it is (made off it while
// the window answers: "off_thread_*"), in the same run: the time until its pages are drawn
// ("*_ms") and the longest the window's event loop went without handling a 10 ms timer
// meanwhile ("*_longest_wait_ms").
void BM_RawViewOpenedOnAndOffTheWindowsThread(benchmark::State& state)
{
    const qint64 threshold = BaseView::BackgroundFromSamples();
    for (auto _ : state) {
        for (const bool onThread : {true, false}) {
            BaseView::SetBackgroundFromSamples(onThread ? std::numeric_limits<qint64>::max() : threshold);
            viewstest::ControllerStandIn host;
            FileAnalysisDataSPtr file = boost::make_shared<FileAnalysisData>();
            file->SetAcquisitionData(Shift());
            double longestWait = 0.0;
            QElapsedTimer sinceBeat;
            QTimer beat;
            beat.setInterval(10);
            QObject::connect(&beat, &QTimer::timeout, [&] {
                longestWait = std::max(longestWait, sinceBeat.nsecsElapsed() / 1e6);
                sinceBeat.restart();
            });
            QElapsedTimer timer;
            timer.start();
            sinceBeat.start();
            beat.start();
            auto* raw = host.Open(new RawDataView(QStringLiteral("Raw Data View"), file, nullptr));
            WaitUntilComputed(raw, &longestWait);
            benchmark::DoNotOptimize(raw->grab());
            longestWait = std::max(longestWait, sinceBeat.nsecsElapsed() / 1e6);
            const std::string name = onThread ? "on_thread" : "off_thread";
            state.counters[name + "_ms"] = timer.nsecsElapsed() / 1e6;
            state.counters[name + "_longest_wait_ms"] = longestWait;
        }
    }
    BaseView::SetBackgroundFromSamples(threshold);
}
BENCHMARK(BM_RawViewOpenedOnAndOffTheWindowsThread)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The views read the settings: an isolated store, as in the tests.
    quortest::TestEnvironment environment;
    QApplication app(argc, argv);
    const double hours =
        qEnvironmentVariableIsSet("QUOR_BENCH_HOURS") ? qEnvironmentVariable("QUOR_BENCH_HOURS").toDouble() : 8.0;
    g_Samples = qint64(hours * 3600.0 * RATE);
    Shift(); // made before any lap
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
