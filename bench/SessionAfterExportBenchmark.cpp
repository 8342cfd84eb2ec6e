// The session after a report export, beside the same session before any export, in one run.
//
// glibc maps blocks over 128 kB apart and raises that size whenever such a block is freed, so
// that buffers used again and again soon come from the heap. An export that set the
// allocator's thresholds, even back to their defaults, ended that for the rest of the session:
// every later buffer over 128 kB was a fresh mapping, faulted in page by page. The benchmark
// runs rounds of large work buffers (what a view's computation and a tab switch allocate),
// exports a PDF report, and runs the same rounds again: `after_over_before` near 1 and as many
// page faults after as before say the export left the allocator as it found it.
#include <Sismara/reports/ExportAlgorithmHandler.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPrinter>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdlib>
#include <cstring>

using dorvan::quor::sismara::ExportAlgorithmHandler;

namespace {

// A report of one long table, as the running-RMS part writes it.
class TableReport : public ExportAlgorithmHandler
{
public:
    QString GetHTML(QPrinter*) override
    {
        QString html = QStringLiteral("<h1>Report</h1><table><tr><th>Time</th><th>RMS</th></tr>");
        for (int i = 0; i < 20000; ++i)
            html += QStringLiteral("<tr><td>%1</td><td>0.%2</td></tr>").arg(i).arg(i % 100, 2, 10, QLatin1Char('0'));
        return html + QStringLiteral("</table>");
    }
    QString GetText(const QString&) override { return QString(); }
};

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

struct Rounds
{
    double ms = 0.0;
    long faults = 0;
};

// 200 rounds of a buffer of each size, written whole and freed.
Rounds Buffers()
{
    const long faults = MinorFaults();
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round < 200; ++round) {
        for (std::size_t bytes : {std::size_t(2) << 20, std::size_t(8) << 20}) {
            char* buffer = static_cast<char*>(std::malloc(bytes));
            std::memset(buffer, round, bytes);
            benchmark::DoNotOptimize(buffer);
            benchmark::DoNotOptimize(buffer[bytes - 1]);
            std::free(buffer);
        }
    }
    return Rounds{timer.nsecsElapsed() / 1e6, MinorFaults() - faults};
}

void BM_BuffersBeforeAndAfterAnExport(benchmark::State& state)
{
    for (auto _ : state) {
        Buffers(); // the allocator's first raising, as any session has made it by then
        const Rounds before = Buffers();
        QTemporaryDir folder;
        TableReport report;
        QString error;
        if (!report.Export(folder.filePath(QStringLiteral("report.pdf")), QStringLiteral(";"), &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        const Rounds after = Buffers();
        state.counters["before_ms"] = before.ms;
        state.counters["after_ms"] = after.ms;
        state.counters["after_over_before"] = after.ms / before.ms;
        state.counters["before_faults"] = double(before.faults);
        state.counters["after_faults"] = double(after.faults);
    }
}
BENCHMARK(BM_BuffersBeforeAndAfterAnExport)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
