// The ISO 2631-5:2004 response models and dose over a full shift: 8 h at 1 kHz per axis
// (28.8 M samples, every sixth one modelled), and the resampling to 160 Hz that a rate other
// than a whole multiple of 160 takes first (4.6 M values per axis).
#include <Sismara/LumbarSpineModel2004.h>

#include <benchmark/benchmark.h>

#include <QVector>

#include <cmath>

using namespace dorvan::quor::sismara::lumbarspine2004;

namespace {

constexpr int SHIFT_SAMPLES = 8 * 3600 * 1000;

const QVector<double>& Shift()
{
    static const QVector<double> samples = [] {
        QVector<double> values(SHIFT_SAMPLES);
        for (int i = 0; i < SHIFT_SAMPLES; ++i)
            values[i] = 3.0 * std::sin(2 * M_PI * 4.0 * i / 1000.0) + 0.5 * std::sin(2 * M_PI * 37.0 * i / 1000.0);
        return values;
    }();
    return samples;
}

void BM_HorizontalShift(benchmark::State& state)
{
    const QVector<double>& samples = Shift();
    for (auto _ : state)
        benchmark::DoNotOptimize(HorizontalResponse(samples, samples.size(), 6));
}
BENCHMARK(BM_HorizontalShift)->Unit(benchmark::kMillisecond);

void BM_VerticalShift(benchmark::State& state)
{
    const QVector<double>& samples = Shift();
    for (auto _ : state)
        benchmark::DoNotOptimize(VerticalResponse(samples, samples.size(), 6));
}
BENCHMARK(BM_VerticalShift)->Unit(benchmark::kMillisecond);

void BM_ResampleShift(benchmark::State& state)
{
    const QVector<double>& samples = Shift();
    for (auto _ : state)
        benchmark::DoNotOptimize(ResampleToModelRate(samples, samples.size(), 1000.0));
}
BENCHMARK(BM_ResampleShift)->Unit(benchmark::kMillisecond);

void BM_HorizontalResampledShift(benchmark::State& state)
{
    const QVector<double> series = ResampleToModelRate(Shift(), Shift().size(), 1000.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(HorizontalResponse(series, series.size(), 1));
}
BENCHMARK(BM_HorizontalResampledShift)->Unit(benchmark::kMillisecond);

void BM_SummaryShift(benchmark::State& state)
{
    const QVector<double> response = VerticalResponse(Shift(), Shift().size(), 6);
    for (auto _ : state)
        benchmark::DoNotOptimize(Summarise(response));
}
BENCHMARK(BM_SummaryShift)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
