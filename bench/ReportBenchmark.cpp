// Reports of a full shift: three axes of 8 hours at 1 kHz (28.8 M samples each).
//
// BM_SelectedSamples is the baseline: one pass over an axis's selected samples (their minimum
// and maximum), which every part that shows the signal must make. The raw part of one direction (statistics and the two
// plots) and its text are measured beside it, then the spectral part's FFT plot of one
// direction beside the FFT itself, and the running-RMS table of a shift at 10-, 1- and
// 0.1-second windows (2,880, 28,800 and 288,000 rows) as HTML, CSV and PDF.
//
// The PDF of the table is printed by the export (ReportPdfPrinter, a piece of rows at a time)
// beside QTextDocument::print of the whole document, the way the export printed it before, in
// the same run; the whole document is too slow for 288,000 rows (minutes; see the note). Each
// reports the peak resident memory it added, and the export the longest time the GUI thread
// went without a progress call (what a Cancel click waits for at most), the longest the window's
// events waited (longest_wait_ms, probed every 10 ms), and how long it took to return after the
// call that cancelled it.
#include <Sismara/spectra/FileAnalysisData.h>
#include <Sismara/weighted/HAISO53491.h>
#include <Sismara/reports/ExportAlgorithmHandler.h>
#include <Sismara/reports/ReportExport.h>
#include <Sismara/reports/RawDataReportPart.h>
#include <Sismara/reports/SpectralDataReportPart.h>
#include <Sismara/reports/WeightedResultsReportPart.h>

#include "HistorySnapshot.h"
#include "PeakMemory.h"
#include "ReportTestSupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMarginsF>
#include <QPageSize>
#include <QTimer>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <boost/make_shared.hpp>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

using namespace dorvan::quor::sismara;
using dorvan::quor::tremdex::AcquisitionData;
using dorvan::quor::tremdex::AcquisitionDataSPtr;

namespace {

constexpr int kShiftSamples = 8 * 3600 * 1000;
constexpr int kSamplingFrequency = 1000;
const int kPageWidth = 583;

QVector<double> Axis(int axis)
{
    QVector<double> x(kShiftSamples);
    std::uint32_t s = axis;
    for (int j = 0; j < kShiftSamples; ++j) {
        s = 1664525u * s + 1013904223u;
        x[j] = (s / 4294967296.0 - 0.5) + std::sin(2.0 * M_PI * (2.0 + axis) * j / kSamplingFrequency);
    }
    return x;
}

FileAnalysisDataSPtr Shift()
{
    static const FileAnalysisDataSPtr file = [] {
        AcquisitionDataSPtr recording = boost::make_shared<AcquisitionData>();
        recording->SetSamplingFrequency(kSamplingFrequency);
        for (int axis = 1; axis <= 3; ++axis)
            recording->AddAccelerationData(axis, Axis(axis), static_cast<AcquisitionData::ChannelDirection>(axis));
        FileAnalysisDataSPtr data = boost::make_shared<FileAnalysisData>();
        data->SetAcquisitionData(recording);
        data->SetRawData(boost::make_shared<RawData>(recording));
        data->SetFFTData(boost::make_shared<FFTData>());
        data->SetPSDData(boost::make_shared<PSDData>());
        const RawViewDataSPtr x = data->GetRawData()->GetRawViewData(1);
        x->ComputeRMS();
        x->UpdateStatistics();
        return data;
    }();
    return file;
}

// The sections of one part with only direction X ticked.
SectionSPtr OnlyX(const SectionSPtr& part)
{
    part->subSections.value(QStringLiteral("Y"))->selected = false;
    part->subSections.value(QStringLiteral("Z"))->selected = false;
    return part;
}

RawDataReportPart::DataSource Source(const FileAnalysisDataSPtr& file)
{
    return [file](int d) { return file->GetRawData()->GetRawViewData(d); };
}

} // namespace

static void BM_SelectedSamples(benchmark::State& state)
{
    const RawViewDataSPtr x = Shift()->GetRawData()->GetRawViewData(1);
    for (auto _ : state) {
        const QVector<double> samples = x->GetSelectedData();
        benchmark::DoNotOptimize(*std::minmax_element(samples.cbegin(), samples.cend()).first);
    }
}
BENCHMARK(BM_SelectedSamples)->Unit(benchmark::kMillisecond);

static void BM_RawPartHtml(benchmark::State& state)
{
    const RawDataReportPart part(OnlyX(RawDataReportPart::CreateSections()), Source(Shift()));
    for (auto _ : state)
        benchmark::DoNotOptimize(part.GetHTML(kPageWidth).size());
}
BENCHMARK(BM_RawPartHtml)->Unit(benchmark::kMillisecond);

static void BM_RawPartText(benchmark::State& state)
{
    const RawDataReportPart part(OnlyX(RawDataReportPart::CreateSections()), Source(Shift()));
    for (auto _ : state)
        benchmark::DoNotOptimize(part.GetText([](const RawViewDataSPtr&) { return QString(); }, QStringLiteral(";")).size());
}
BENCHMARK(BM_RawPartText)->Unit(benchmark::kMillisecond);

// The spectrum the FFT plot draws, as the baseline of the plot.
static void BM_FFTSpectrum(benchmark::State& state)
{
    const FFTDataSPtr fft = Shift()->GetFFTData();
    for (auto _ : state)
        benchmark::DoNotOptimize(fft->GetSpectrum(1).size());
}
BENCHMARK(BM_FFTSpectrum)->Unit(benchmark::kMillisecond);

static void BM_SpectralPartHtml(benchmark::State& state)
{
    const FileAnalysisDataSPtr file = Shift();
    const SpectralDataReportPart part(OnlyX(SpectralDataReportPart::CreateSections()), [file] { return file; });
    for (auto _ : state)
        benchmark::DoNotOptimize(part.GetHTML(kPageWidth, [](int) { return QString(); }).size());
}
BENCHMARK(BM_SpectralPartHtml)->Unit(benchmark::kMillisecond);

namespace {

// The running-RMS table of the shift in 1-second windows, alone in a report.
class HistoryReport : public ExportAlgorithmHandler
{
public:
    explicit HistoryReport(double window)
        : analysis(Shift())
        , part(WeightedResultsReportPart::CreateSections(QStringLiteral("Hand-arm")), &analysis, QStringList(),
               [](int) { return nullptr; })
    {
        analysis.SetWindowLength(window);
        analysis.Calculate();
    }
    QString GetHTML(QPrinter*) override
    {
        return part.GetHTML(kPageWidth, [] { return QString(); }, [] { return QString(); });
    }
    QString GetText(const QString& separator) override
    {
        return part.GetText(separator, [] { return QString(); }, [] { return QString(); });
    }
    // The values taken on the window's thread, the rows written off it with the export's
    // progress between them, as the weighted-acceleration writers do.
    ReportSnapshotSPtr TakeSnapshot(QPrinter* printer, const QString& separator, SnapshotPictures&) override
    {
        return std::make_shared<quorbench::HistorySnapshot>(part.Take(0), printer != nullptr, separator);
    }
    HAISO53491 analysis;
    WeightedResultsReportPart part;
};

// The analysis of the shift in windows of `window` seconds, computed once.
HistoryReport& History(double window)
{
    static std::map<double, std::unique_ptr<HistoryReport>> reports;
    std::unique_ptr<HistoryReport>& report = reports[window];
    if (!report)
        report.reset(new HistoryReport(window));
    return *report;
}

} // namespace

// A new high-water mark of the resident memory, from which freed heap has been handed back
// first: memory that an earlier benchmark freed would otherwise hide a new allocation.
static quorbench::PeakMemory FreshPeak()
{
    malloc_trim(0);
    return quorbench::PeakMemory();
}

// Argument: the window length in tenths of a second (288,000 rows at 1, 28,800 at 10, 2,880
// at 100).
static void BM_HistoryHtml(benchmark::State& state)
{
    HistoryReport& report = History(state.range(0) / 10.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(report.GetHTML(nullptr).size());
}
BENCHMARK(BM_HistoryHtml)->Arg(100)->Arg(10)->Arg(1)->Unit(benchmark::kMillisecond);

// What the PDF costs before printing: the HTML parsed into a text document.
static void BM_HistoryDocument(benchmark::State& state)
{
    const QString html = History(state.range(0) / 10.0).GetHTML(nullptr);
    for (auto _ : state) {
        QTextDocument document;
        document.setHtml(html);
        benchmark::DoNotOptimize(document.blockCount());
    }
}
BENCHMARK(BM_HistoryDocument)->Arg(100)->Arg(10)->Unit(benchmark::kMillisecond);

// The baseline: the whole document printed by QTextDocument::print on the export's printer.
static void BM_HistoryPdfWholeDocument(benchmark::State& state)
{
    const QString html = History(state.range(0) / 10.0).GetHTML(nullptr);
    QTemporaryDir dir;
    double megabytes = 0;
    for (auto _ : state) {
        const quorbench::PeakMemory peak = FreshPeak();
        QPrinter printer(QPrinter::PrinterResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setOutputFileName(dir.filePath(QStringLiteral("history.pdf")));
        printer.setPageMargins(QMarginsF(6, 6, 6, 6));
        QTextDocument document;
        document.setHtml(html);
        document.print(&printer);
        megabytes = peak.Megabytes();
    }
    state.counters["peak_MB"] = megabytes;
}
BENCHMARK(BM_HistoryPdfWholeDocument)->Arg(100)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);

// The export's PDF, from the report's HTML to the file.
static void BM_HistoryPdf(benchmark::State& state)
{
    HistoryReport& report = History(state.range(0) / 10.0);
    QTemporaryDir dir;
    double megabytes = 0;
    qint64 longestGap = 0;
    qint64 longestWait = 0;
    for (auto _ : state) {
        const quorbench::PeakMemory peak = FreshPeak();
        QElapsedTimer sinceLast;
        sinceLast.start();
        // The window's events, handled at each progress call as the export's dialog does and
        // wherever else the export lets the window's thread handle them: a timer every 10 ms
        // notes the longest it waited.
        QElapsedTimer sinceEvents;
        sinceEvents.start();
        QTimer beat;
        beat.setInterval(10);
        QObject::connect(&beat, &QTimer::timeout, [&] { longestWait = qMax(longestWait, sinceEvents.restart()); });
        beat.start();
        // longest_gap_ms: the longest the bar stood still, as the dialog polls it.
        int lastPercent = -1;
        const auto progress = [&](ReportExport& run) {
            if (run.Percent() != lastPercent) {
                lastPercent = run.Percent();
                longestGap = qMax(longestGap, sinceLast.restart());
            }
        };
        benchmark::DoNotOptimize(reporttest::ExportWatching(report, dir.filePath(QStringLiteral("history.pdf")), QString(), progress));
        longestWait = qMax(longestWait, sinceEvents.elapsed());
        megabytes = peak.Megabytes();
    }
    state.counters["peak_MB"] = megabytes;
    state.counters["longest_gap_ms"] = double(longestGap);
    state.counters["longest_wait_ms"] = double(longestWait);
}
BENCHMARK(BM_HistoryPdf)->Arg(100)->Arg(10)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// A PDF export of 288,000 rows cancelled after `state.range(0)` seconds: how long the export
// takes to end after its Cancel.
static void BM_HistoryPdfCancel(benchmark::State& state)
{
    HistoryReport& report = History(0.1);
    QTemporaryDir dir;
    qint64 afterCancel = 0;
    for (auto _ : state) {
        QElapsedTimer running;
        QElapsedTimer cancelled;
        running.start();
        const auto progress = [&](ReportExport& run) {
            if (running.elapsed() < state.range(0) * 1000 || cancelled.isValid())
                return;
            cancelled.start();
            run.Cancel();
        };
        benchmark::DoNotOptimize(reporttest::ExportWatching(report, dir.filePath(QStringLiteral("history.pdf")), QString(), progress));
        afterCancel = cancelled.elapsed();
    }
    state.counters["return_after_cancel_ms"] = double(afterCancel);
}
BENCHMARK(BM_HistoryPdfCancel)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(1);

static void BM_HistoryCsv(benchmark::State& state)
{
    HistoryReport& report = History(state.range(0) / 10.0);
    QTemporaryDir dir;
    for (auto _ : state)
        benchmark::DoNotOptimize(report.Export(dir.filePath(QStringLiteral("history.csv")), QStringLiteral(";")));
}
BENCHMARK(BM_HistoryCsv)->Arg(100)->Arg(10)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
