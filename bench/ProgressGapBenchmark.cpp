// How often the progress of each long computation moves on a full shift (8 h at 1 kHz on three
// axes), as its strip or dialog shows it: the FFT view's bands and lines, the PSD view's
// periodogram and Welch density, the weighted-acceleration analyses (ISO 2631-1, BS 6841, ACGIH
// whole-body, ISO 5349-1, ACGIH hand-arm), ISO 2631-5:2004 and the export of a shift's running-RMS
// report as a PDF, an HTML page, a CSV file and a text file. Each runs once, on one thread, on a
// progress whose ask hook records the time and the fraction done at every ask.
//
// Counters: "longest_gap_ms", the longest stretch of work between two changes of the fraction
// (from the start to the first change and from the last to the end included), in time the
// computing thread ran (on one thread, its work: a machine shared with other programs makes the
// time on the clock longer, not the work); "longest_bar_gap_ms" the same for the bar's
// thousandths (the strip's bar); "longest_gap_at" and "longest_bar_gap_at", the fraction shown
// during the longest gap;
// "longest_wall_gap_ms" the longest gap on the clock; "asks", "seconds" (on the clock),
// "work_s" (the thread's time).
//
//   QUOR_THREADS=1 taskset -c 2 build/bench/ProgressGapBenchmark [--benchmark_filter=...]
//   QUOR_BENCH_HOURS=1 ...                                         (a shorter recording)
#include "AnalysisFile.h"
#include "HistorySnapshot.h"
#include "ShiftRecording.h"

#include <Sismara/spectra/FFTData.h>
#include <Sismara/weighted/HAACGIH.h>
#include <Sismara/weighted/HAISO53491.h>
#include <Sismara/spectra/PSDData.h>
#include <Sismara/weighted/WBACGIH.h>
#include <Sismara/weighted/WBBS6841.h>
#include <Sismara/weighted/WBISO26311.h>
#include <Sismara/lumbar2004/WBISO26315_2004.h>
#include <Sismara/reports/ExportAlgorithmHandler.h>
#include <Sismara/reports/ReportExport.h>
#include <Sismara/reports/WeightedResultsReportPart.h>
#include <Tremdex/WindowFilterCalculator.h>
#include <Utils/ComputationProgress.h>

#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <QApplication>
#include <QElapsedTimer>
#include <QPrinter>
#include <QTemporaryDir>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace dorvan::quor::sismara;
using dorvan::kel::utils::ComputationProgress;
using dorvan::quor::tremdex::AcquisitionData;
using dorvan::quor::tremdex::AcquisitionDataSPtr;
using dorvan::quor::tremdex::WindowFilterCalculator;

namespace {

// The shift, made once.
FileAnalysisDataSPtr Shift()
{
    static FileAnalysisDataSPtr file;
    if (!file) {
        const qint64 samples = qint64(quorbench::ShiftHours() * 3600.0 * quorbench::SHIFT_RATE);
        AcquisitionDataSPtr recording = boost::make_shared<AcquisitionData>();
        recording->SetSamplingFrequency(quorbench::SHIFT_RATE);
        for (int axis = 1; axis <= 3; ++axis) {
            QVector<double> values(static_cast<int>(samples));
            for (int i = 0; i < values.size(); ++i)
                values[i] = quorbench::SeatSample(axis - 1, i);
            recording->AddAccelerationData(axis, values, static_cast<AcquisitionData::ChannelDirection>(axis));
        }
        file = quorbench::FileOf(recording);
    }
    return file;
}

// Runs `work` on a progress that records every ask, and sets the counters.
void Measure(benchmark::State& state, const std::function<void(const ComputationProgress&)>& work)
{
    for (auto _ : state) {
        // Time the computing thread ran since the start, ms.
        const auto worked = [] {
            timespec now{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
            return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
        };
        std::vector<std::pair<double, double>> seen; // ms worked since the start, fraction
        std::vector<double> clock;                   // ms on the clock since the start
        seen.reserve(1 << 16);
        clock.reserve(1 << 16);
        QElapsedTimer timer;
        double start = 0.0;
        ComputationProgress progress;
        progress = ComputationProgress([&] {
            seen.emplace_back(worked() - start, progress.Fraction());
            clock.push_back(timer.nsecsElapsed() / 1e6);
        });
        start = worked();
        timer.start();
        work(progress);
        const double end = worked() - start;
        const double endOnClock = timer.nsecsElapsed() / 1e6;
        // The longest time the shown value stood still, the value being `shown(fraction)`.
        // `at` the fraction where it stood still.
        const auto longest = [&seen, end](const std::function<double(double)>& shown, double* at = nullptr) {
            double since = 0.0;
            double value = shown(0.0);
            double gap = 0.0;
            double where = 0.0;
            double fraction = 0.0;
            for (const auto& ask : seen) {
                const double now = shown(ask.second);
                if (now == value)
                    continue;
                if (ask.first - since > gap) {
                    gap = ask.first - since;
                    where = fraction;
                }
                since = ask.first;
                value = now;
                fraction = ask.second;
            }
            if (end - since > gap) {
                gap = end - since;
                where = fraction;
            }
            if (at != nullptr)
                *at = where;
            return gap;
        };
        if (qEnvironmentVariableIsSet("QUOR_GAPS"))
            for (std::size_t i = 1; i < seen.size(); ++i)
                if (seen[i].first - seen[i - 1].first > 50.0)
                    fprintf(stderr, "gap %.1f ms from %.6f to %.6f\n", seen[i].first - seen[i - 1].first,
                            seen[i - 1].second, seen[i].second);
        double at = 0.0;
        state.counters["longest_gap_ms"] = longest([](double f) { return f; }, &at);
        state.counters["longest_gap_at"] = at;
        double barAt = 0.0;
        state.counters["longest_bar_gap_ms"] = longest([](double f) { return std::floor(f * 1000.0); }, &barAt);
        state.counters["longest_bar_gap_at"] = barAt;
        double wallGap = 0.0;
        double since = 0.0;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            if (i > 0 && seen[i].second == seen[i - 1].second)
                continue;
            wallGap = std::max(wallGap, clock[i] - since);
            since = clock[i];
        }
        state.counters["longest_wall_gap_ms"] = std::max(wallGap, endOnClock - since);
        state.counters["asks"] = double(seen.size());
        state.counters["seconds"] = endOnClock / 1000.0;
        state.counters["work_s"] = end / 1000.0;
    }
}

void Spectra(benchmark::State& state, int style)
{
    FFTData fft;
    fft.SetRawData(Shift()->GetRawData());
    fft.SetGraphStyle(style);
    fft.SetWindowType(WindowFilterCalculator::HANNING);
    Measure(state, [&fft](const ComputationProgress& progress) { benchmark::DoNotOptimize(fft.GetSpectra(progress)); });
}

void Density(benchmark::State& state, int method)
{
    PSDData psd;
    psd.SetRawData(Shift()->GetRawData());
    psd.SetPSDMethod(method);
    psd.SetWindowType(WindowFilterCalculator::HANNING);
    const int segment = method == PSDData::WELCH ? 4096 : 0;
    Measure(state, [&psd, segment](const ComputationProgress& progress) {
        benchmark::DoNotOptimize(psd.GetSpectra(segment, segment / 2, 0, false, progress));
    });
}

template <class Analysis>
void Weighted(benchmark::State& state)
{
    Analysis analysis(Shift());
    Measure(state, [&analysis](const ComputationProgress& progress) { analysis.Calculate(progress); });
}

// The shift's ISO 2631-1 running RMS in 1-second windows (28,800 rows), alone in a report.
WeightedResultsReportPart::Values HistoryValues()
{
    static std::unique_ptr<WBISO26311> analysis;
    static std::unique_ptr<WeightedResultsReportPart> part;
    if (!part) {
        analysis.reset(new WBISO26311(Shift()));
        analysis->Calculate();
        part.reset(new WeightedResultsReportPart(WeightedResultsReportPart::CreateSections(QStringLiteral("Whole body")),
                                                 analysis.get(), QStringList(), [](int) { return nullptr; }));
    }
    return part->Take(0);
}

void Export(benchmark::State& state, const QString& name)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    const bool pdf = name.endsWith(QLatin1String(".pdf"));
    const bool html = pdf || name.endsWith(QLatin1String(".html"));
    const quorbench::HistorySnapshot snapshot(HistoryValues(), html, QStringLiteral(";"));
    QPrinter printer(QPrinter::PrinterResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(6, 6, 6, 6));
    Measure(state, [&](const ComputationProgress& progress) {
        QString error;
        benchmark::DoNotOptimize(
            ReportExport::Write(snapshot, path, pdf ? &printer : nullptr, progress, 0, 10, &error));
    });
}

} // namespace

static void BM_FftBands(benchmark::State& state) { Spectra(state, 0); }
BENCHMARK(BM_FftBands)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
static void BM_FftLines(benchmark::State& state) { Spectra(state, 1); }
BENCHMARK(BM_FftLines)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
static void BM_PsdPeriodogram(benchmark::State& state) { Density(state, PSDData::PERIODOGRAM); }
BENCHMARK(BM_PsdPeriodogram)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
static void BM_PsdWelch(benchmark::State& state) { Density(state, PSDData::WELCH); }
BENCHMARK(BM_PsdWelch)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
static void BM_Iso2631_1(benchmark::State& state) { Weighted<WBISO26311>(state); }
BENCHMARK(BM_Iso2631_1)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
static void BM_Bs6841(benchmark::State& state) { Weighted<WBBS6841>(state); }
BENCHMARK(BM_Bs6841)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
static void BM_AcgihWholeBody(benchmark::State& state) { Weighted<WBACGIH>(state); }
BENCHMARK(BM_AcgihWholeBody)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
static void BM_Iso5349_1(benchmark::State& state) { Weighted<HAISO53491>(state); }
BENCHMARK(BM_Iso5349_1)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
static void BM_AcgihHandArm(benchmark::State& state) { Weighted<HAACGIH>(state); }
BENCHMARK(BM_AcgihHandArm)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

static void BM_Iso2631_5_2004(benchmark::State& state)
{
    WBISO26315_2004 analysis(Shift()->GetAcquisitionData());
    Measure(state, [&analysis](const ComputationProgress& progress) { analysis.Calculate(progress); });
}
BENCHMARK(BM_Iso2631_5_2004)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

static void BM_ExportPdf(benchmark::State& state) { Export(state, QStringLiteral("report.pdf")); }
BENCHMARK(BM_ExportPdf)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
static void BM_ExportHtml(benchmark::State& state) { Export(state, QStringLiteral("report.html")); }
BENCHMARK(BM_ExportHtml)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
static void BM_ExportCsv(benchmark::State& state) { Export(state, QStringLiteral("report.csv")); }
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
static void BM_ExportText(benchmark::State& state) { Export(state, QStringLiteral("report.txt")); }
BENCHMARK(BM_ExportText)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
