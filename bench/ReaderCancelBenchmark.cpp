// How soon a Cancel ends the reading of a full-shift recording: 8 h at 1 kHz on three axes,
// as delimited text with a time column (about 1.2 GB) and as a DataLOG file, each read by its
// reader on the calling thread and by its asynchronous loader under an event loop, as the
// recording opener runs it. The Cancel falls once the read's progress reaches the argument (in
// percent): from another thread that the progress wakes, for a reader, and from the event
// loop's thread, for a loader, as the progress dialog's Cancel button does.
//
//   build/bench/ReaderCancelBenchmark [--benchmark_filter=...]
//   QUOR_BENCH_HOURS=1 build/bench/ReaderCancelBenchmark     (a shorter recording)
//   taskset -c 0 build/bench/ReaderCancelBenchmark           (held to one core)
//
// The time of each iteration is the time from the Cancel to the read's end: the reader's
// return, or the loader's Cancelled (its threads have ended then). Counters: cancel_ms, the
// longest of them; full_read_ms, the uncancelled read of the same recording in the same run,
// as the baseline; late, the Cancels that came after the read had ended (none expected).
#include "ShiftRecording.h"

#include <Tremdex/BiometricAsynchronousFileLoader.h>
#include <Tremdex/CSVAsynchronousFileLoader.h>
#include <Tremdex/CSVDataFile.h>
#include <Tremdex/DataLOGFile.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

using namespace dorvan::quor::tremdex;
using dorvan::kel::utils::UnitValue;
using Clock = std::chrono::steady_clock;

namespace {

struct Files
{
    QString csv;
    QString dataLog;
};

Files g_Files;

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// One read of a recording, cancelled once its progress reaches `cancelAt` percent (never
// when it is above 100). `cancelled` is set to the Cancel's time; returns the read's end.
using Read = std::function<Clock::time_point(int cancelAt, Clock::time_point& cancelled)>;

// The recording's reader on this thread, cancelled from another that its progress wakes.
template <class Reader>
Read ReaderRead(std::function<void(Reader&)> prepare, std::function<void(Reader&)> read,
                std::function<void(Reader&)> cancel,
                std::function<void(Reader&, const std::function<void(int)>&)> onProgress)
{
    return [=](int cancelAt, Clock::time_point& cancelled) {
        Reader reader;
        prepare(reader);
        std::mutex mutex;
        std::condition_variable wake;
        bool reached = false;
        bool ended = false;
        onProgress(reader, [&](int percent) {
            if (percent < cancelAt)
                return;
            std::lock_guard<std::mutex> lock(mutex);
            reached = true;
            wake.notify_one();
        });
        std::thread user([&] {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [&] { return reached || ended; });
            if (!reached)
                return;
            cancelled = Clock::now();
            cancel(reader);
        });
        read(reader);
        const Clock::time_point end = Clock::now();
        {
            std::lock_guard<std::mutex> lock(mutex);
            ended = true;
            wake.notify_one();
        }
        user.join();
        return end;
    };
}

// A loader made by `make`, under an event loop on this thread, cancelled from its progress
// as the progress dialog's Cancel button does.
Read LoaderRead(std::function<AsynchronousFileLoader*()> make)
{
    return [=](int cancelAt, Clock::time_point& cancelled) {
        std::unique_ptr<AsynchronousFileLoader> loader(make());
        QEventLoop loop;
        Clock::time_point end;
        const auto ended = [&] {
            end = Clock::now();
            loop.quit();
        };
        QObject::connect(loader.get(), &AsynchronousFileLoader::Done, &loop, ended);
        QObject::connect(loader.get(), &AsynchronousFileLoader::Cancelled, &loop, ended);
        QObject::connect(loader.get(), &AsynchronousFileLoader::Error, &loop, ended);
        QObject::connect(loader.get(), &AsynchronousFileLoader::Progress, &loop, [&](int percent) {
            if (percent < cancelAt || cancelled != Clock::time_point())
                return;
            cancelled = Clock::now();
            loader->Cancel();
        });
        loader->LoadFile();
        loop.exec();
        return end;
    };
}

struct CsvReader
{
    std::unique_ptr<CSVDataFile> file;
};

Read CsvReaderRead()
{
    return ReaderRead<CsvReader>(
        [](CsvReader& r) { r.file.reset(new CSVDataFile(g_Files.csv)); },
        [](CsvReader& r) { r.file->ReadFile(true, 1, 0, UnitValue::METERSECONDSQUARED); },
        [](CsvReader& r) { r.file->Cancel(); },
        [](CsvReader& r, const std::function<void(int)>& progress) {
            QObject::connect(r.file.get(), &CSVDataFile::Progress, progress);
        });
}

struct DataLogReader
{
    DataLOGFile file;
};

void GiveAxes(const QVector<DataLOGFileChannelDescriptorSPtr>& header)
{
    for (int c = 0; c < header.size() && c < 3; ++c)
        header[c]->direction = AcquisitionData::ChannelDirection(c + 1);
}

Read DataLogReaderRead()
{
    return ReaderRead<DataLogReader>(
        [](DataLogReader& r) { GiveAxes(r.file.ReadHeader(g_Files.dataLog)); },
        [](DataLogReader& r) { r.file.ReadData(); },
        [](DataLogReader& r) { r.file.CancelReadFile(); },
        [](DataLogReader& r, const std::function<void(int)>& progress) {
            QObject::connect(&r.file, &DataLOGFile::Progress, progress);
        });
}

Read CsvLoaderRead()
{
    return LoaderRead([]() -> AsynchronousFileLoader* {
        auto* loader = new CSVAsynchronousFileLoader(g_Files.csv);
        loader->SetFirstColumnIsFrequency(true);
        loader->SetXColumn(1);
        loader->SetUnit(UnitValue::METERSECONDSQUARED);
        return loader;
    });
}

Read DataLogLoaderRead()
{
    return LoaderRead([]() -> AsynchronousFileLoader* {
        auto* loader = new BiometricAsynchronousFileLoader(g_Files.dataLog);
        GiveAxes(loader->GetHeader());
        return loader;
    });
}

// The uncancelled read's time of each kind, measured once in the run.
double FullReadMilliseconds(const char* kind, const Read& read)
{
    static std::map<std::string, double> measured;
    auto found = measured.find(kind);
    if (found == measured.end()) {
        Clock::time_point unused;
        const Clock::time_point start = Clock::now();
        const Clock::time_point end = read(101, unused);
        found = measured.emplace(kind, Milliseconds(end - start)).first;
    }
    return found->second;
}

void CancelAt(benchmark::State& state, const char* kind, const Read& read)
{
    const double full = FullReadMilliseconds(kind, read);
    double longest = 0.0;
    int late = 0;
    for (auto _ : state) {
        Clock::time_point cancelled;
        const Clock::time_point end = read(int(state.range(0)), cancelled);
        if (cancelled == Clock::time_point() || cancelled > end) {
            ++late;
            state.SetIterationTime(0.0);
            continue;
        }
        const double ms = Milliseconds(end - cancelled);
        longest = std::max(longest, ms);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["cancel_ms"] = longest;
    state.counters["full_read_ms"] = full;
    state.counters["late"] = late;
}

void BM_DelimitedReaderCancel(benchmark::State& state) { CancelAt(state, "csv reader", CsvReaderRead()); }
void BM_DataLOGReaderCancel(benchmark::State& state) { CancelAt(state, "datalog reader", DataLogReaderRead()); }
void BM_DelimitedLoaderCancel(benchmark::State& state) { CancelAt(state, "csv loader", CsvLoaderRead()); }
void BM_DataLOGLoaderCancel(benchmark::State& state) { CancelAt(state, "datalog loader", DataLogLoaderRead()); }

// Cancels at 0 % to 85 % of the read's progress: its first report (before the first channel
// of a DataLOG file is read), its start, the count of lines or the first channel, the
// conversions, and the end where the recording is put together.
void CancelPoints(benchmark::internal::Benchmark* b)
{
    for (int percent : {0, 5, 25, 50, 75, 85})
        b->Arg(percent);
    b->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
}

BENCHMARK(BM_DelimitedReaderCancel)->Apply(CancelPoints);
BENCHMARK(BM_DelimitedLoaderCancel)->Apply(CancelPoints);
BENCHMARK(BM_DataLOGReaderCancel)->Apply(CancelPoints);
BENCHMARK(BM_DataLOGLoaderCancel)->Apply(CancelPoints);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    const double hours = quorbench::ShiftHours();
    const qint64 samplesPerAxis = static_cast<qint64>(hours * 3600 * quorbench::SHIFT_RATE);

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    g_Files.csv = dir.filePath("shift.csv");
    g_Files.dataLog = dir.filePath("shift.log");
    std::fprintf(stderr, "Writing %.1f h at %d Hz into %s ...\n", hours, quorbench::SHIFT_RATE, qPrintable(dir.path()));
    const qint64 csvBytes = quorbench::WriteDelimitedShift(g_Files.csv, samplesPerAxis);
    const qint64 logBytes = quorbench::WriteDataLOGShift(g_Files.dataLog, samplesPerAxis);
    std::fprintf(stderr, "delimited text %.1f MB, DataLOG %.1f MB\n", csvBytes / 1e6, logBytes / 1e6);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
