// Loading a system-configuration file of 20,000 configurations where each refers to the next
// (and one whose chain closes into a cycle, refused), beside a file of the same 20,000
// configurations each listing its module itself. Resolving the references costs time in
// proportion to the file, so the chain's time is a small multiple of the flat file's; one
// recursion per link with a scan of every configuration at each once took 20 s and 1.2 GB
// for 12,000 (peak memory: run one case with /usr/bin/time -v).
#include <System/SystemConfig.h>

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using dorvan::kel::system::SystemConfig;

namespace {

const int CONFIGURATIONS = 20000;

enum class Shape { FLAT, CHAIN, CYCLE };

QByteArray Configurations(Shape shape)
{
    QByteArray xml = "<KELCFG><DEFAULTCONFIG NAME=\"c0\"/><MODULE NAME=\"A\" TYPE=\"Plugin\" FILE=\"LibA\"/>";
    for (int i = 0; i < CONFIGURATIONS; ++i) {
        const bool last = i + 1 == CONFIGURATIONS;
        const QByteArray next = last ? QByteArray("0") : QByteArray::number(i + 1);
        QByteArray content = "<MODULE_REF NAME=\"A\"/>";
        if (shape == Shape::CHAIN && !last)
            content = "<CONFIG_REF NAME=\"c" + next + "\"/>";
        if (shape == Shape::CYCLE)
            content = "<CONFIG_REF NAME=\"c" + next + "\"/>";
        xml += "<CONFIG NAME=\"c" + QByteArray::number(i) + "\">" + content + "</CONFIG>";
    }
    return xml + "</KELCFG>";
}

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

void BM_LoadConfigurations(benchmark::State& state, Shape shape, bool loads)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Configurations.kelcfg"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    const QByteArray xml = Configurations(shape);
    file.write(xml);
    file.close();
    const QtMessageHandler previous = qInstallMessageHandler(Quiet);
    for (auto _ : state) {
        SystemConfig config;
        if (config.Load(path) != loads) {
            state.SkipWithError("the file was not read as expected");
            break;
        }
    }
    qInstallMessageHandler(previous);
    state.counters["file KB"] = xml.size() / 1024.0;
}

} // namespace

BENCHMARK_CAPTURE(BM_LoadConfigurations, FlatBaseline, Shape::FLAT, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadConfigurations, Chain, Shape::CHAIN, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadConfigurations, ChainClosingIntoACycle, Shape::CYCLE, false)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
