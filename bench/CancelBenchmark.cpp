// How long a Cancel takes on a full shift (8 h at 1 kHz on three axes, 28.8 M samples per
// axis), for each long computation as the user meets it: the weighted-acceleration views
// (ISO 2631-1, BS 6841, ACGIH whole-body, ISO 5349-1, ACGIH hand-arm), the FFT view, the PSD
// view (periodogram and Welch), the ISO 2631-5:2004 view, the ISO 2631-5:2018 run and the
// export of an ISO 2631-1 report as a PDF, an HTML page, a CSV file and a text file.
//
// The shift's seat is DC-coupled: its z axis, gravity and noise, crosses the severe threshold
// (9.81 m/s²) every few samples, and the 2018 run cuts it into some two million runs between
// shocks. BM_Iso2631_5_2018_Plain runs the same severe path on the shift with its z axis
// without gravity, one run over the whole shift, for the time of a plain one beside it.
//
// Each computation runs once to its end (its duration, "<computation>_s"), then again and again
// with Cancel pressed at 5, 25, 50, 75 and 95 % of that duration: the views' with the strip's
// "Cancel" button, the export with the Cancel its dialog calls (ReportExport::Cancel), the
// 2018 run with the Cancel its progress dialog gives the calculation. "<computation>_cancel_ms"
// is the longest time from the Cancel to the job's end with the view or the export saying so
// (the strip no longer "Calculating...", the export's outcome told, the run's Cancelled).
// "<computation>_missed" counts the presses that came after the computation had ended.
// "<computation>_cpu_s" and "<computation>_faults" are the processor time (every thread's, user
// and system) and the page faults of the process during the run to its end: on a machine that
// other programs keep busy the duration grows with them, the processor time does not, so a run
// slowed by what ran before it in the process shows there.
//
//   taskset -c 0 build/bench/CancelBenchmark [--benchmark_filter=...]
//   QUOR_BENCH_HOURS=1 build/bench/CancelBenchmark        (a shorter recording)
#include "ComputationStrip.h"
#include "ControllerStandIn.h"
#include "Iso2018ModelData.h"
#include "PanelDriver.h"
#include "TestEnvironment.h"

#include <Sismara/lumbar2018/ExposureData.h>
#include <Sismara/lumbar2018/PatternData.h>
#include <Sismara/lumbar2018/WBISO26315_2018.h>
#include <Sismara/lumbar2018/YearData.h>
#include <Sismara/reports/ExportAlgorithmHandlerWBISO26311.h>
#include <Sismara/reports/ReportExport.h>
#include <Sismara/views/FFTDataView.h>
#include <Sismara/views/HAACGIHView.h>
#include <Sismara/views/HAISO53491View.h>
#include <Sismara/views/PSDDataView.h>
#include <Sismara/views/PSDSpectrumPropertiesWidgets.h>
#include <Sismara/views/RawDataView.h>
#include <Sismara/views/WBACGIHView.h>
#include <Sismara/views/WBBS6841View.h>
#include <Sismara/views/WBISO26315_2004View.h>
#include <Sismara/views/WBISO2631_1View.h>

#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

using namespace dorvan::quor::sismara;
using dorvan::quor::tremdex::AcquisitionData;
using dorvan::quor::tremdex::AcquisitionDataSPtr;

namespace {

constexpr int RATE = 1000;
qint64 g_Samples = 0;

// A seat's accelerations: gravity on Z (unless `gravity` is false), two tones and noise from
// a linear congruential sequence per axis.
QVector<double> Axis(int axis, bool gravity = true)
{
    QVector<double> x(static_cast<int>(g_Samples));
    std::uint32_t s = std::uint32_t(axis);
    for (int j = 0; j < x.size(); ++j) {
        s = 1664525u * s + 1013904223u;
        const double t = double(j) / RATE;
        x[j] = (axis == 3 && gravity ? 9.81 : 0.0) + (s / 4294967296.0 - 0.5) +
               0.8 * std::sin(2.0 * M_PI * (1.5 + axis) * t) + 0.2 * std::sin(2.0 * M_PI * 31.5 * t);
    }
    return x;
}

// The shift's recording, each time a new one (a view computes a recording it has not computed)
// sharing the same samples; with `plain`, its z axis without gravity, which never reaches the
// severe threshold.
AcquisitionDataSPtr Shift(bool plain = false)
{
    static const QVector<double> axes[3] = {Axis(1), Axis(2), Axis(3)};
    AcquisitionDataSPtr recording = boost::make_shared<AcquisitionData>();
    recording->SetSamplingFrequency(RATE);
    for (int axis = 1; axis <= 3; ++axis) {
        if (plain && axis == 3) {
            static const QVector<double> withoutGravity = Axis(3, false);
            recording->AddAccelerationData(axis, withoutGravity, AcquisitionData::ChannelDirection(axis));
        } else {
            recording->AddAccelerationData(axis, axes[axis - 1], AcquisitionData::ChannelDirection(axis));
        }
    }
    return recording;
}

// One long computation as the benchmark drives it.
struct Computation
{
    // Starts it; the window's events are handled between the calls below.
    std::function<void()> start;
    // Whether it has not yet ended, as the user sees it.
    std::function<bool()> running;
    // The user's Cancel.
    std::function<void()> cancel;
};

// Handles the window's events until `done` holds or `deadline` has passed, asleep between them
// as the window's own loop is (waiting in a loop that returns at once would take a core from
// the workers on one): `done` is looked at after each event, so what it waits for comes with
// one (a job's end is a queued call), and a timer wakes the wait at the deadline.
void Until(const std::function<bool()>& done, const QDeadlineTimer& deadline = QDeadlineTimer(QDeadlineTimer::Forever))
{
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    while (!done() && !deadline.hasExpired()) {
        if (!deadline.isForever() && !wake.isActive())
            wake.start(int(std::max<qint64>(1, deadline.remainingTime())));
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// The process's processor time so far (every thread's, user and system), in seconds, and its
// page faults.
struct Usage
{
    double seconds;
    long faults;
};
Usage UsageNow()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return {seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_minflt + usage.ru_majflt};
}

// Runs `computation` once to its end, then with a Cancel at each point of its duration; the
// counters "<name>_s", "<name>_cpu_s", "<name>_faults", "<name>_cancel_ms" (the longest) and
// "<name>_missed".
void MeasureCancels(benchmark::State& state, const std::string& name, const Computation& computation)
{
    QElapsedTimer timer;
    timer.start();
    const Usage before = UsageNow();
    computation.start();
    Until([&] { return !computation.running(); });
    const double duration = timer.nsecsElapsed() / 1e9;
    const Usage after = UsageNow();
    double longest = 0.0;
    int missed = 0;
    for (const double at : {0.05, 0.25, 0.5, 0.75, 0.95}) {
        const QDeadlineTimer cancelAt(qint64(std::ceil(at * duration * 1000.0)), Qt::PreciseTimer);
        computation.start();
        Until([&] { return !computation.running(); }, cancelAt);
        if (!computation.running()) {
            ++missed;
            continue;
        }
        QElapsedTimer sinceCancel;
        sinceCancel.start();
        computation.cancel();
        Until([&] { return !computation.running(); });
        const double ms = sinceCancel.nsecsElapsed() / 1e6;
        longest = std::max(longest, ms);
        state.counters[name + "_cancel_at_" + std::to_string(int(at * 100)) + "_ms"] = ms;
    }
    state.counters[name + "_s"] = duration;
    state.counters[name + "_cpu_s"] = after.seconds - before.seconds;
    state.counters[name + "_faults"] = double(after.faults - before.faults);
    state.counters[name + "_cancel_ms"] = longest;
    state.counters[name + "_missed"] = missed;
}

// The views of one analysis opened as the vibration mode opens them (raw, FFT, PSD, then the
// result view), the recording handed to each; the view measured is shown.
struct Views
{
    viewstest::ControllerStandIn host;
    RawDataView* raw = host.Open(new RawDataView(QStringLiteral("Raw Data View"), FileOf(), nullptr));
    FFTDataView* fft = host.Open(new FFTDataView(QStringLiteral("FFT Data View"), FileOf(), nullptr));
    PSDDataView* psd = host.Open(new PSDDataView(QStringLiteral("PSD Data View"), FileOf(), nullptr));

    static FileAnalysisDataSPtr FileOf()
    {
        FileAnalysisDataSPtr file = boost::make_shared<FileAnalysisData>();
        file->SetAcquisitionData(Shift());
        return file;
    }

    // The recording opened anew, so that the shown view computes all of it again (nothing kept
    // of the last computation).
    void Reopen() { host.NewFileOpened(FileOf()); }

    // A computation of `view`, started by a recording opened while it is shown, cancelled with
    // its strip's button.
    Computation Of(BaseView* view)
    {
        host.Show(view);
        return Computation{[this] { Reopen(); },
                           [view] {
                               return view->IsComputing() ||
                                      viewstest::StripOf(view).text.rfind("Calculating", 0) == 0;
                           },
                           [view] { viewstest::StripButton(view, QStringLiteral("Cancel"))->click(); }};
    }
};

template <class View>
void ResultView(benchmark::State& state, const char* name)
{
    for (auto _ : state) {
        Views views;
        auto* view = views.host.Open(new View(QStringLiteral("Result View"), Views::FileOf(), nullptr));
        MeasureCancels(state, name, views.Of(view));
    }
}
void BM_Iso2631_1(benchmark::State& state) { ResultView<WBISO2631_1View>(state, "iso2631_1"); }
BENCHMARK(BM_Iso2631_1)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
void BM_Bs6841(benchmark::State& state) { ResultView<WBBS6841View>(state, "bs6841"); }
BENCHMARK(BM_Bs6841)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
void BM_AcgihWholeBody(benchmark::State& state) { ResultView<WBACGIHView>(state, "acgih_wb"); }
BENCHMARK(BM_AcgihWholeBody)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
void BM_Iso5349_1(benchmark::State& state) { ResultView<HAISO53491View>(state, "iso5349_1"); }
BENCHMARK(BM_Iso5349_1)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
void BM_AcgihHandArm(benchmark::State& state) { ResultView<HAACGIHView>(state, "acgih_ha"); }
BENCHMARK(BM_AcgihHandArm)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
void BM_Iso2631_5_2004(benchmark::State& state) { ResultView<WBISO26315_2004View>(state, "iso2631_5_2004"); }
BENCHMARK(BM_Iso2631_5_2004)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_Fft(benchmark::State& state)
{
    for (auto _ : state) {
        Views views;
        MeasureCancels(state, "fft", views.Of(views.fft));
    }
}
BENCHMARK(BM_Fft)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// Argument: the PSD method's index in the panel's list (0 periodogram, 1 Welch).
void BM_Psd(benchmark::State& state)
{
    for (auto _ : state) {
        Views views;
        const Computation psd = views.Of(views.psd);
        if (state.range(0) == 1) {
            viewstest::Choose(views.psd, PSDSpectrumPropertiesWidgets::PSD_METHOD_KEY, 1);
            viewstest::Calculate(views.psd);
            Until([&] { return !psd.running(); });
        }
        MeasureCancels(state, state.range(0) == 1 ? "psd_welch" : "psd_periodogram", psd);
    }
}
BENCHMARK(BM_Psd)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The report of an ISO 2631-1 analysis whose four views have computed, written to a file of
// `extension` (".pdf", ".html", ".csv", ".txt"): its exports, each cancelled as its dialog's
// Cancel does.
void Export(benchmark::State& state, const char* extension, const std::string& name)
{
    for (auto _ : state) {
        Views views;
        auto* iso = views.host.Open(
            new WBISO2631_1View(QStringLiteral("Whole Body ISO 2631 - 1 Data View"), Views::FileOf(), nullptr));
        views.Reopen();
        for (BaseView* view : std::initializer_list<BaseView*>{views.raw, views.fft, views.psd, iso}) {
            views.host.Show(view);
            Until([view] { return !view->IsComputing() && view->IsCurrent(); });
        }
        ExportAlgorithmHandlerWBISO26311 handler(views.raw, views.fft, views.psd, iso);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("report") + QLatin1String(extension));
        std::unique_ptr<ReportExport> run;
        MeasureCancels(state, name,
                       Computation{[&] {
                                       run.reset(new ReportExport(&handler, path, QStringLiteral(";"), ComputationProgress()));
                                       run->Start();
                                   },
                                   [&] { return !run->IsFinished(); }, [&] { run->Cancel(); }});
        run.reset();
    }
}
void BM_ExportPdf(benchmark::State& state) { Export(state, ".pdf", "export_pdf"); }
BENCHMARK(BM_ExportPdf)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
void BM_ExportHtml(benchmark::State& state) { Export(state, ".html", "export_html"); }
BENCHMARK(BM_ExportHtml)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
void BM_ExportCsv(benchmark::State& state) { Export(state, ".csv", "export_csv"); }
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
void BM_ExportText(benchmark::State& state) { Export(state, ".txt", "export_text"); }
BENCHMARK(BM_ExportText)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The ISO 2631-5:2018 run of one exposure of the shift (seat, three axes), one daily pattern and
// one year, on a thread of its own as the view runs it, against the tests' synthetic model data;
// the shift as Shift(plain) gives it, and with `plain` the severe conditions chosen, as the view's
// check box does, so that the run takes the severe path too.
void Iso2631_5_2018(benchmark::State& state, bool plain, const std::string& name)
{
    struct Records
    {
        ExposureData exposure;
        PatternData pattern;
        YearData year;
    };
    for (auto _ : state) {
        std::unique_ptr<Records> records;
        std::unique_ptr<WBISO26315_2018> calculator;
        std::thread worker;
        std::atomic<bool> ended{true};
        const auto join = [&] {
            if (worker.joinable())
                worker.join();
        };
        MeasureCancels(state, name,
                       Computation{[&] {
                                       join();
                                       calculator.reset();
                                       records.reset(new Records);
                                       records->exposure.name = QStringLiteral("Seat");
                                       records->exposure.postureGroup = QStringLiteral("group2");
                                       records->exposure.duration = double(g_Samples) / RATE;
                                       records->exposure.seat = boost::make_shared<RawData>(Shift(plain));
                                       records->pattern.name = QStringLiteral("Day");
                                       records->pattern.entries.append(qMakePair(&records->exposure, 8.0 * 3600.0));
                                       records->year.year = 2010;
                                       records->year.SetHeightAndWeight(1.75, 70.0);
                                       records->year.AddPattern(&records->pattern, 220);
                                       calculator.reset(new WBISO26315_2018(AcquisitionDataSPtr()));
                                       calculator->SetYearOfBirth(1975);
                                       calculator->SetUseSevereConditions(plain);
                                       calculator->SetInputs({{QStringLiteral("Seat"), &records->exposure}},
                                                             {{QStringLiteral("Day"), &records->pattern}},
                                                             {&records->year});
                                       ended = false;
                                       worker = std::thread([&] {
                                           calculator->CalculateLumbarSpine();
                                           ended = true;
                                           // Told to the window's thread as the view is, by a
                                           // queued call that wakes its wait.
                                           QMetaObject::invokeMethod(qApp, [] {}, Qt::QueuedConnection);
                                       });
                                   },
                                   [&] { return !ended.load(); }, [&] { calculator->CancelCalculation(); }});
        join();
    }
}
void BM_Iso2631_5_2018(benchmark::State& state) { Iso2631_5_2018(state, false, "iso2631_5_2018"); }
BENCHMARK(BM_Iso2631_5_2018)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
void BM_Iso2631_5_2018_Plain(benchmark::State& state) { Iso2631_5_2018(state, true, "iso2631_5_2018_plain"); }
BENCHMARK(BM_Iso2631_5_2018_Plain)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The views read the settings: an isolated store, as in the tests.
    quortest::TestEnvironment environment;
    QApplication app(argc, argv);
    iso2018test::RegisterModelData();
    const double hours =
        qEnvironmentVariableIsSet("QUOR_BENCH_HOURS") ? qEnvironmentVariable("QUOR_BENCH_HOURS").toDouble() : 8.0;
    g_Samples = qint64(hours * 3600.0 * RATE);
    // Made before any measure.
    Shift();
    Shift(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
