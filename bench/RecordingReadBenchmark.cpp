// Reading full-shift recordings: 8 h at 1 kHz on three axes with a time column
// (28.8 M lines, about 1.2 GB of delimited text), and the same samples as a DataLOG file.
// The files are generated into a temporary folder at start and deleted at the end.
//
//   build/bench/RecordingReadBenchmark [--benchmark_filter=...]
//   QUOR_BENCH_HOURS=1 build/bench/RecordingReadBenchmark     (a shorter recording)
//
// Counters: MB/s of file read end to end; peak_MB, the highest resident memory during the
// read above the memory in use before it; peak_ratio, that peak over the size of the X, Y
// and Z samples as doubles.
#include "PeakMemory.h"
#include "ShiftRecording.h"

#include <Tremdex/CSVDataFile.h>
#include <Tremdex/DataLOGFile.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

using namespace dorvan::quor::tremdex;
using dorvan::kel::utils::UnitValue;

namespace {

constexpr int RATE = quorbench::SHIFT_RATE;

struct Files
{
    QString csv;
    QString csvHalfHour;
    QString dataLog;
    qint64 samplesPerAxis = 0;
};

Files g_Files;

// What the read added to the process at its peak (the libraries' own share excluded), from the
// high-water mark started before the read.
void ReportMemory(benchmark::State& state, const quorbench::PeakMemory& read, qint64 samplesPerAxis)
{
    const double samplesMB = 3.0 * double(samplesPerAxis) * sizeof(double) / (1024.0 * 1024.0);
    const double peak = read.Megabytes();
    state.counters["peak_MB"] = peak;
    state.counters["peak_ratio"] = peak / samplesMB;
}

void BM_DelimitedShift(benchmark::State& state)
{
    const qint64 bytes = QFile(g_Files.csv).size();
    for (auto _ : state)
    {
        const quorbench::PeakMemory read;
        CSVDataFile file(g_Files.csv);
        if (file.ReadFile(true, 1, 0, UnitValue::METERSECONDSQUARED) != CSVDataFile::OPENING_SUCCESS
            || file.GetData()->GetDataSize() != g_Files.samplesPerAxis)
            state.SkipWithError("the read failed");
        ReportMemory(state, read, g_Files.samplesPerAxis);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_DelimitedShift)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

// What a reader that makes a QString of every line and cell manages, on half an hour.
void BM_TextStreamBaselineHalfHour(benchmark::State& state)
{
    const qint64 bytes = QFile(g_Files.csvHalfHour).size();
    for (auto _ : state)
    {
        QFile file(g_Files.csvHalfHour);
        file.open(QIODevice::ReadOnly);
        QTextStream stream(&file);
        QVector<QVector<double>> columns(4);
        bool ok = true;
        while (!stream.atEnd() && ok)
        {
            const QStringList cells = stream.readLine().split(',', Qt::SkipEmptyParts);
            for (int i = 0; i < cells.size() && i < 4; ++i)
                columns[i].append(cells[i].toDouble(&ok));
        }
        benchmark::DoNotOptimize(columns);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_TextStreamBaselineHalfHour)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_DataLOGShift(benchmark::State& state)
{
    const qint64 bytes = QFile(g_Files.dataLog).size();
    for (auto _ : state)
    {
        const quorbench::PeakMemory read;
        DataLOGFile file;
        const QVector<DataLOGFileChannelDescriptorSPtr> header = file.ReadHeader(g_Files.dataLog);
        if (header.size() != 3)
        {
            state.SkipWithError("no header");
            break;
        }
        header[0]->direction = AcquisitionData::X_DIRECTION;
        header[1]->direction = AcquisitionData::Y_DIRECTION;
        header[2]->direction = AcquisitionData::Z_DIRECTION;
        if (file.ReadData() != DataLOGFile::OPENING_SUCCESS || file.GetData()->GetDataSize() != g_Files.samplesPerAxis)
            state.SkipWithError("the read failed");
        ReportMemory(state, read, g_Files.samplesPerAxis);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_DataLOGShift)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    const double hours = quorbench::ShiftHours();
    g_Files.samplesPerAxis = static_cast<qint64>(hours * 3600 * RATE);

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    g_Files.csv = dir.filePath("shift.csv");
    g_Files.csvHalfHour = dir.filePath("half-hour.csv");
    g_Files.dataLog = dir.filePath("shift.log");
    std::fprintf(stderr, "Writing %.1f h at %d Hz into %s ...\n", hours, RATE, qPrintable(dir.path()));
    const qint64 csvBytes = quorbench::WriteDelimitedShift(g_Files.csv, g_Files.samplesPerAxis);
    quorbench::WriteDelimitedShift(g_Files.csvHalfHour, std::min<qint64>(g_Files.samplesPerAxis, 1800 * RATE));
    const qint64 logBytes = quorbench::WriteDataLOGShift(g_Files.dataLog, g_Files.samplesPerAxis);
    std::fprintf(stderr, "delimited text %.1f MB, DataLOG %.1f MB\n", csvBytes / 1e6, logBytes / 1e6);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
