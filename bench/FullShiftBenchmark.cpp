// A full shift end to end, on one thread and on all (QUOR_THREADS), beside the same path done
// with numpy and scipy (tools/full_shift_reference.py) in the same run: 8 hours at 1 kHz on
// three axes with a time column (28.8 M lines, about 1.2 GB of delimited text, written to a
// temporary folder at start and deleted at the end; QUOR_BENCH_HOURS for a shorter one).
//
//   BM_Read/<threads>         the delimited text read into a recording
//   BM_Evaluate/<threads>     ISO 2631-1 (health, seat surface) of the recording
//   BM_Welch/<threads>        the Welch density of the three axes (1024, 512 overlap, Hanning)
//   BM_WholePath/<threads>    the three in a row, from the file
//   BM_NumpyScipy             the script's read, evaluation and Welch, with their seconds
// <threads> 0 is QThread::idealThreadCount(). Counter "peak_MB": the resident memory a step
// added at its peak; "peak_axes": that over one axis of samples (230 MB).
#include "AnalysisFile.h"
#include "PeakMemory.h"
#include "ShiftRecording.h"

#include <Sismara/spectra/FileAnalysisData.h>
#include <Sismara/weighted/WBISO26311.h>
#include <Tremdex/CSVDataFile.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>

using namespace dorvan::quor::sismara;
using namespace dorvan::quor::tremdex;
using dorvan::kel::utils::UnitValue;

namespace {

QString g_File;
qint64 g_Samples = 0;

// QUOR_THREADS for a benchmark's argument: 0 means all.
void UseThreads(benchmark::State& state)
{
    const int threads = state.range(0) > 0 ? int(state.range(0)) : QThread::idealThreadCount();
    qputenv("QUOR_THREADS", QByteArray::number(threads));
    state.counters["threads"] = threads;
}

void ReportPeak(benchmark::State& state, double peakMB)
{
    state.counters["peak_MB"] = peakMB;
    state.counters["peak_axes"] = peakMB / (double(g_Samples) * sizeof(double) / 1048576.0);
}

AcquisitionDataSPtr Read()
{
    CSVDataFile file(g_File);
    if (file.ReadFile(true, 1, 0, UnitValue::METERSECONDSQUARED) != CSVDataFile::OPENING_SUCCESS)
        return AcquisitionDataSPtr();
    return file.GetData();
}

FileAnalysisDataSPtr FileOf(const AcquisitionDataSPtr& recording)
{
    FileAnalysisDataSPtr data = quorbench::FileOf(recording);
    data->GetPSDData()->SetPSDMethod(PSDData::WELCH);
    data->GetPSDData()->SetWindowType(WindowFilterCalculator::HANNING);
    data->GetPSDData()->SetGraphStyle(1);
    return data;
}

double Evaluate(const FileAnalysisDataSPtr& file)
{
    WBISO26311 analysis(file);
    analysis.SetApplication(WBISO26311::HealthSeatSurface);
    analysis.Calculate();
    return analysis.GetRMS().value(4);
}

void Welch(const FileAnalysisDataSPtr& file)
{
    for (int axis = 1; axis <= 3; ++axis)
        benchmark::DoNotOptimize(file->GetPSDData()->GetSpectrum(axis, 1024, 512, 0, false));
}

const AcquisitionDataSPtr& Recording()
{
    static const AcquisitionDataSPtr recording = Read();
    return recording;
}

} // namespace

static void BM_Read(benchmark::State& state)
{
    UseThreads(state);
    double peak = 0.0;
    for (auto _ : state) {
        const quorbench::PeakMemory memory;
        if (!Read())
            state.SkipWithError("the read failed");
        peak = std::max(peak, memory.Megabytes());
    }
    ReportPeak(state, peak);
    state.SetBytesProcessed(state.iterations() * QFile(g_File).size());
}
BENCHMARK(BM_Read)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

static void BM_Evaluate(benchmark::State& state)
{
    UseThreads(state);
    const FileAnalysisDataSPtr file = FileOf(Recording());
    double peak = 0.0;
    double rms4 = 0.0;
    for (auto _ : state) {
        const quorbench::PeakMemory memory;
        rms4 = Evaluate(file);
        peak = std::max(peak, memory.Megabytes());
    }
    ReportPeak(state, peak);
    state.counters["rms4"] = rms4;
}
BENCHMARK(BM_Evaluate)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

static void BM_Welch(benchmark::State& state)
{
    UseThreads(state);
    const FileAnalysisDataSPtr file = FileOf(Recording());
    double peak = 0.0;
    for (auto _ : state) {
        const quorbench::PeakMemory memory;
        Welch(file);
        peak = std::max(peak, memory.Megabytes());
    }
    ReportPeak(state, peak);
}
BENCHMARK(BM_Welch)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

static void BM_WholePath(benchmark::State& state)
{
    UseThreads(state);
    double peak = 0.0;
    for (auto _ : state) {
        const quorbench::PeakMemory memory;
        const AcquisitionDataSPtr recording = Read();
        if (!recording) {
            state.SkipWithError("the read failed");
            break;
        }
        const FileAnalysisDataSPtr file = FileOf(recording);
        Evaluate(file);
        Welch(file);
        peak = std::max(peak, memory.Megabytes());
    }
    ReportPeak(state, peak);
}
BENCHMARK(BM_WholePath)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

static void BM_NumpyScipy(benchmark::State& state)
{
    QJsonObject result;
    for (auto _ : state) {
        QProcess script;
        script.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(QUOR_SOURCE_DIR "/tools/full_shift_reference.py"), g_File});
        if (!script.waitForFinished(-1) || script.exitCode() != 0) {
            state.SkipWithError("the script failed");
            break;
        }
        result = QJsonDocument::fromJson(script.readAllStandardOutput()).object();
    }
    for (const char* key : {"read_s", "evaluate_s", "welch_s", "total_s", "peak_MB", "rms4"})
        state.counters[key] = result.value(QLatin1String(key)).toDouble();
}
BENCHMARK(BM_NumpyScipy)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bool ok = false;
    const double hours = qEnvironmentVariable("QUOR_BENCH_HOURS").toDouble(&ok);
    g_Samples = qint64((ok && hours > 0.0 ? hours : 8.0) * 3600.0 * quorbench::SHIFT_RATE);
    QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("quor-full-shift-XXXXXX")));
    g_File = folder.filePath(QStringLiteral("shift.csv"));
    if (!folder.isValid() || quorbench::WriteDelimitedShift(g_File, g_Samples) == 0)
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
