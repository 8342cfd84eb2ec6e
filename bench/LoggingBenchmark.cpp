// Cost of one logged line through the router into a file logger, which opens, writes,
// flushes and closes the file for every message.
#include <Utils/FileLogger.h>
#include <Utils/LogRouter.h>

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace dorvan::kel::utils;

static void BM_FileLoggerLine(benchmark::State& state)
{
    QTemporaryDir dir;
    LogRouter* router = Singleton<LogRouter>::GetInstance();
    router->Register();
    boost::shared_ptr<FileLogger> logger(new FileLogger(dir.filePath("bench.log"), true));
    router->AddHandler(logger);
    for (auto _ : state)
        qWarning("a typical log line of moderate length, number %d", 42);
    router->RemoveHandler(logger);
    router->Unregister();
}
BENCHMARK(BM_FileLoggerLine);

BENCHMARK_MAIN();
