// The ISO 2631-5:2004 response models and dose over a full shift: 8 h at 1 kHz per axis
// (28.8 M samples, every sixth one modelled), and the resampling to 160 Hz that a rate other
// than a whole multiple of 160 takes first (4.6 M values per axis); then the whole analysis
// on one thread and on all (BM_CalculateShift/1 and /0).
#include <Sismara/lumbar2004/LumbarSpineModel2004.h>
#include <Sismara/lumbar2004/WBISO26315_2004.h>

#include <Tremdex/AcquisitionData.h>
#include <Tremdex/ParallelWork.h>

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QVector>

#include <boost/make_shared.hpp>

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

// The whole analysis of a full shift at 1 kHz (every axis resampled to 160 Hz, then modelled)
// on 1 thread and on all, beside its critical path on all: resampling the z axis across the
// workers, then the vertical model, a recurrence that no thread count shortens. floor_s is
// that path, measured in the same run; over_floor the analysis's time over it.
void BM_CalculateShift(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0)) > 0 ? static_cast<int>(state.range(0))
                                                               : dorvan::quor::tremdex::AvailableCoreCount();
    qputenv("QUOR_THREADS", QByteArray::number(threads));
    const QVector<double>& samples = Shift();
    auto recording = boost::make_shared<dorvan::quor::tremdex::AcquisitionData>();
    recording->SetSamplingFrequency(1000);
    for (int axis = 1; axis <= 3; ++axis)
        recording->AddAccelerationData(axis, samples,
                                       static_cast<dorvan::quor::tremdex::AcquisitionData::ChannelDirection>(axis));
    dorvan::quor::sismara::WBISO26315_2004 analysis(recording);
    analysis.SetHourOfDailyExposure(8);
    QElapsedTimer timer;
    double seconds = 0.0;
    for (auto _ : state) {
        timer.start();
        benchmark::DoNotOptimize(analysis.Calculate());
        seconds += timer.nsecsElapsed() / 1e9;
    }
    timer.start();
    QVector<double> series;
    ResampleToModelRate(samples, samples.size(), 1000.0, series, threads, dorvan::kel::utils::ComputationProgress());
    benchmark::DoNotOptimize(VerticalResponse(series, series.size(), 1));
    const double floor = timer.nsecsElapsed() / 1e9;
    qunsetenv("QUOR_THREADS");
    state.counters["threads"] = threads;
    state.counters["floor_s"] = floor;
    state.counters["over_floor"] = seconds / double(state.iterations()) / floor;
}
BENCHMARK(BM_CalculateShift)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
