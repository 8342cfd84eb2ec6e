// What the transfer-function data file costs at start: a 300 MB data file made with rcc from
// 3,000 tables of 100 kB (the supplied data set is 441 MB in 4,861 tables), checked and
// registered as Lumbara does at start, beside the start without a data file, in one run.
//
//   BM_StartWithoutDataFile   the look for a file that is not there;
//   BM_StartWithDataFile      the layout check (header, tree and names in two reads) and the
//                             registration with Qt;
//   BM_WholeFileWalk          the check as it was: a walk through a mapping that read each
//                             table's length word, touching every page of the file.
//
// Each iteration first drops the file from the page cache (posix_fadvise), as after a reboot:
// a warm cache hides what the walk reads. `with_minus_without_ms` is the cost of the file.
#include "ResourceFileCheck.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QResource>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <random>

using dorvan::quor::lumbara::ResourceFileCheck;

namespace {

QTemporaryDir* g_Folder = nullptr;
QString g_DataFile;
double g_WithoutMs = 0.0;

QString MakeDataFile(QTemporaryDir& folder)
{
    constexpr int TABLES = 3000;
    constexpr int TABLE_BYTES = 100 * 1000;
    QDir().mkpath(folder.filePath(QStringLiteral("Transferfunctions/group1")));
    QByteArray listing = "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource>\n";
    std::mt19937 random(7);
    QByteArray line;
    for (int table = 0; table < TABLES; ++table) {
        const QString name = QStringLiteral("Transferfunctions/group1/BSKUefuM_%1.txt").arg(table);
        QByteArray text;
        text.reserve(TABLE_BYTES + 64);
        while (text.size() < TABLE_BYTES)
            text += QByteArray::number(double(random()) / random.max(), 'g', 12) + "+0.01i,";
        QFile file(folder.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(text);
        listing += "<file>" + name.toUtf8() + "</file>\n";
    }
    listing += "</qresource>\n</RCC>\n";
    QFile qrc(folder.filePath(QStringLiteral("data.qrc")));
    qrc.open(QIODevice::WriteOnly);
    qrc.write(listing);
    qrc.close();
    QProcess rcc;
    rcc.setWorkingDirectory(folder.path());
    rcc.start(QStringLiteral(QUOR_RCC_EXECUTABLE), {QStringLiteral("--binary"), QStringLiteral("--no-compress"),
                                                     QStringLiteral("-o"), QStringLiteral("data.rcc"),
                                                     QStringLiteral("data.qrc")});
    if (!rcc.waitForFinished(600000) || rcc.exitCode() != 0)
        return QString();
    QDir(folder.filePath(QStringLiteral("Transferfunctions"))).removeRecursively();
    return folder.filePath(QStringLiteral("data.rcc"));
}

void DropFromCache(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return;
    fdatasync(fd);
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

void BM_StartWithoutDataFile(benchmark::State& state)
{
    const QString missing = g_Folder->filePath(QStringLiteral("absent.rcc"));
    QElapsedTimer timer;
    double total = 0.0;
    for (auto _ : state) {
        timer.start();
        benchmark::DoNotOptimize(QFileInfo(missing).isFile());
        total += timer.nsecsElapsed() / 1e6;
    }
    g_WithoutMs = total / double(state.iterations());
}
BENCHMARK(BM_StartWithoutDataFile)->Unit(benchmark::kMillisecond);

void BM_StartWithDataFile(benchmark::State& state)
{
    double total = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        DropFromCache(g_DataFile);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        const ResourceFileCheck::Layout layout = ResourceFileCheck::FileLayout(g_DataFile);
        if (!layout.fault.isEmpty() || !QResource::registerResource(g_DataFile)) {
            state.SkipWithError("the data file was refused");
            break;
        }
        benchmark::DoNotOptimize(QFileInfo(QStringLiteral(":/Transferfunctions")).isDir());
        total += timer.nsecsElapsed() / 1e6;
        state.PauseTiming();
        QResource::unregisterResource(g_DataFile);
        state.ResumeTiming();
    }
    const double with = total / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["with_ms"] = with;
    state.counters["with_minus_without_ms"] = with - g_WithoutMs;
}
BENCHMARK(BM_StartWithDataFile)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WholeFileWalk(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        DropFromCache(g_DataFile);
        state.ResumeTiming();
        QFile file(g_DataFile);
        file.open(QIODevice::ReadOnly);
        const uchar* mapped = file.map(0, file.size());
        if (mapped == nullptr || !ResourceFileCheck::Fault(mapped, file.size()).isEmpty()) {
            state.SkipWithError("the data file was refused");
            break;
        }
    }
}
BENCHMARK(BM_WholeFileWalk)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    g_Folder = &folder;
    g_DataFile = MakeDataFile(folder);
    if (g_DataFile.isEmpty()) {
        fprintf(stderr, "rcc could not make the data file\n");
        return 1;
    }
    fprintf(stderr, "data file: %lld MB\n", QFileInfo(g_DataFile).size() / 1000000);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
