// The band limiting of a weighted-acceleration analysis: a 2nd-order Butterworth band-pass
// (0.01 to 80 Hz at 1 kHz) over an 8-hour axis of 28.8 M samples, through
// CreateButterworthFilter, against a plain two-section biquad loop with the same coefficients
// written inline (the cost floor of any such filter).
#include <Utils/IIRFilters.h>

#include <QVector>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace dorvan::kel::utils;

namespace {

constexpr int ShiftSamples = 8 * 3600 * 1000;

QVector<double> ShiftAxis()
{
    QVector<double> x(ShiftSamples);
    std::uint64_t state = 1;
    for (double& v : x) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        v = 9.81 + static_cast<double>(state >> 11) * 0x1p-53 - 0.5; // gravity plus vibration
    }
    return x;
}

// scipy.signal.butter(2, [0.01, 80], 'bandpass', fs=1000, output='sos')
constexpr double Sos[2][6] = {
    {0.04612185307285196, 0.09224370614570393, 0.04612185307285196, 1.0, -1.3074036520589833, 0.49189926938222484},
    {1.0, -2.0, 1.0, 1.0, -1.9999111423456515, 0.9999111462942839}};

// Transposed direct form II, out of place.
void PlainCascade(const double* in, double* out, std::size_t n)
{
    double s1[2] = {0.0, 0.0};
    double s2[2] = {0.0, 0.0};
    for (std::size_t i = 0; i < n; ++i) {
        double v = in[i];
        for (int k = 0; k < 2; ++k) {
            const double y = Sos[k][0] * v + s1[k];
            s1[k] = Sos[k][1] * v - Sos[k][4] * y + s2[k];
            s2[k] = Sos[k][2] * v - Sos[k][5] * y;
            v = y;
        }
        out[i] = v;
    }
}

void BM_PlainBiquadCascade(benchmark::State& state)
{
    const QVector<double> x = ShiftAxis();
    std::vector<double> y(static_cast<std::size_t>(x.size()));
    for (auto _ : state) {
        PlainCascade(x.constData(), y.data(), y.size());
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * x.size());
}
BENCHMARK(BM_PlainBiquadCascade)->Unit(benchmark::kMillisecond);

// The same loop writing into a result allocated per call, as any filter that returns its result
// while the caller keeps its samples must: the first touch of 230 MB of fresh pages is part of it.
void BM_PlainBiquadCascadeNewResult(benchmark::State& state)
{
    const QVector<double> x = ShiftAxis();
    for (auto _ : state) {
        std::vector<double> y(static_cast<std::size_t>(x.size()));
        PlainCascade(x.constData(), y.data(), y.size());
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * x.size());
}
BENCHMARK(BM_PlainBiquadCascadeNewResult)->Unit(benchmark::kMillisecond);

// The usual call: the caller keeps its samples, so the vector is copied once and filtered in place.
void BM_ButterworthBandPass2(benchmark::State& state)
{
    const QVector<double> x = ShiftAxis();
    for (auto _ : state) {
        QVector<double> y = CreateButterworthFilter(Filter::BAND_PASS, 2, 0.01, 80.0, 1000.0, x);
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * x.size());
}
BENCHMARK(BM_ButterworthBandPass2)->Unit(benchmark::kMillisecond);

// The caller hands its samples over: no copy at all.
void BM_ButterworthBandPass2HandedOver(benchmark::State& state)
{
    QVector<double> x = ShiftAxis();
    for (auto _ : state) {
        x = CreateButterworthFilter(Filter::BAND_PASS, 2, 0.01, 80.0, 1000.0, std::move(x));
        benchmark::DoNotOptimize(x.data());
    }
    state.SetItemsProcessed(state.iterations() * x.size());
}
BENCHMARK(BM_ButterworthBandPass2HandedOver)->Unit(benchmark::kMillisecond);

// The default band limit at the commonest rate: 0.01 to 500 Hz at 1 kHz is the 2nd-order high-pass.
void BM_ButterworthDefaultBandLimit(benchmark::State& state)
{
    const QVector<double> x = ShiftAxis();
    for (auto _ : state) {
        QVector<double> y = CreateButterworthFilter(Filter::BAND_PASS, 2, 0.01, 500.0, 1000.0, x);
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * x.size());
}
BENCHMARK(BM_ButterworthDefaultBandLimit)->Unit(benchmark::kMillisecond);

// Order 10 band-pass: ten sections, the largest design.
void BM_ButterworthBandPass10(benchmark::State& state)
{
    const QVector<double> x = ShiftAxis();
    for (auto _ : state) {
        QVector<double> y = CreateButterworthFilter(Filter::BAND_PASS, 10, 1.0, 80.0, 1000.0, x);
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * x.size());
}
BENCHMARK(BM_ButterworthBandPass10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
