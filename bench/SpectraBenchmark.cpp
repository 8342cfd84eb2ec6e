// Spectra of a full shift: one axis of 8 hours at 1 kHz (28.8 M samples). The Welch density
// uses the PSD view's defaults (segments of 1024 samples, 50 % overlap, Hanning);
// tools/welch_benchmark.py times scipy.signal.welch on the same samples for comparison, and
// tools/transform_benchmark.py numpy's rfft and irfft for the transforms.
//
// BM_WelchDensity runs on 1, 2, 4 and 8 threads and compares each with one thread.
//
// Counter "peak_axes": the resident memory a call adds at its peak (its result included, its
// input not), in units of the input's samples (28.8 M doubles).
#include "PeakMemory.h"

#include <Tremdex/FFTSpectrumCalculator.h>
#include <Tremdex/ThirdOctaveBand.h>

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>

using namespace dorvan::quor::tremdex;

namespace {

constexpr int kShiftSamples = 8 * 3600 * 1000;
constexpr unsigned kSamplingFrequency = 1000;

// The generator of tools/welch_benchmark.py: noise s / 2^32 - 0.5 from a 32-bit linear
// congruential sequence, plus tones at 4 Hz (1.0) and 31.5 Hz (0.25).
const QVector<double>& Shift()
{
    static const QVector<double> samples = [] {
        QVector<double> x(kShiftSamples);
        std::uint32_t s = 1;
        for (int j = 0; j < kShiftSamples; ++j) {
            s = 1664525u * s + 1013904223u;
            const double t = double(j) / kSamplingFrequency;
            x[j] = (s / 4294967296.0 - 0.5) + std::sin(2.0 * M_PI * 4.0 * t) + 0.25 * std::sin(2.0 * M_PI * 31.5 * t);
        }
        return x;
    }();
    return samples;
}

void SetSamples(benchmark::State& state)
{
    state.SetItemsProcessed(int64_t(state.iterations()) * kShiftSamples);
}

// Runs `call` under a peak-memory measure and keeps the largest peak in axes.
template <class Call>
void Measured(double& peakAxes, Call call)
{
    const quorbench::PeakMemory memory;
    call();
    peakAxes = std::max(peakAxes, memory.Megabytes() / (kShiftSamples * sizeof(double) / 1048576.0));
}

} // namespace

static void BM_AmplitudeSpectrum(benchmark::State& state)
{
    const QVector<double>& x = Shift();
    double peak = 0.0;
    for (auto _ : state) {
        Measured(peak, [&x] {
            double resolution = 0.0;
            QVector<double> frequencies;
            benchmark::DoNotOptimize(
                FFTSpectrumCalculator().CalculateAmplitude(x, kSamplingFrequency, resolution, frequencies));
        });
    }
    state.counters["peak_axes"] = peak;
    SetSamples(state);
}
BENCHMARK(BM_AmplitudeSpectrum)->Unit(benchmark::kMillisecond)->Iterations(3);

// The Welch density on 1 thread, then on 2, 4 and 8 (QUOR_THREADS, set for the run and
// restored); counter "over_one_thread": the wall time over that of one thread in the same run,
// which more threads must keep at or below 1.
double g_WelchOneThreadSeconds = 0.0;

static void BM_WelchDensity(benchmark::State& state)
{
    const QVector<double>& x = Shift();
    const int threads = int(state.range(0));
    const QByteArray former = qgetenv("QUOR_THREADS");
    qputenv("QUOR_THREADS", QByteArray::number(threads));
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ThirdOctaveBand bands(x, kSamplingFrequency, 0, 0.0, 0.0, WindowFilterCalculator::HANNING);
        benchmark::DoNotOptimize(bands.ApplyWelchPSD(1024, 512, 0, false, 1));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (former.isNull())
        qunsetenv("QUOR_THREADS");
    else
        qputenv("QUOR_THREADS", former);
    seconds /= double(state.iterations());
    if (threads == 1)
        g_WelchOneThreadSeconds = seconds;
    if (g_WelchOneThreadSeconds > 0.0)
        state.counters["over_one_thread"] = seconds / g_WelchOneThreadSeconds;
    SetSamples(state);
}
BENCHMARK(BM_WelchDensity)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The periodogram and the amplitude bands (the FFT view's, without and with its default band
// limit of order 2 from 0.01 Hz to 500 Hz) on the threads given (QUOR_THREADS, set for the run
// and restored). Counters: "longest_step_ms", the longest time the calculation went without
// asking whether to go on (from its start to its first question, between two, and from its last
// to its end): what a Cancel waits for at most; "peak_axes" as above.
template <class Call>
void Stepped(benchmark::State& state, Call call)
{
    const QVector<double>& x = Shift();
    const QByteArray former = qgetenv("QUOR_THREADS");
    qputenv("QUOR_THREADS", QByteArray::number(int(state.range(0))));
    double longest = 0.0;
    double peak = 0.0;
    for (auto _ : state) {
        auto last = std::chrono::steady_clock::now();
        const auto step = [&longest, &last] {
            const auto now = std::chrono::steady_clock::now();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
        };
        Measured(peak, [&] {
            benchmark::DoNotOptimize(call(x, dorvan::kel::utils::ComputationProgress(step)));
        });
        step();
    }
    if (former.isNull())
        qunsetenv("QUOR_THREADS");
    else
        qputenv("QUOR_THREADS", former);
    state.counters["longest_step_ms"] = longest;
    state.counters["peak_axes"] = peak;
    SetSamples(state);
}

static void BM_Periodogram(benchmark::State& state)
{
    Stepped(state, [](const QVector<double>& x, const dorvan::kel::utils::ComputationProgress& progress) {
        ThirdOctaveBand bands(x, kSamplingFrequency, 0, 0.0, 0.0, WindowFilterCalculator::HANNING);
        return bands.CalculatePSD(false, 0, progress);
    });
}
BENCHMARK(BM_Periodogram)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

static void BM_AmplitudeBands(benchmark::State& state)
{
    Stepped(state, [](const QVector<double>& x, const dorvan::kel::utils::ComputationProgress& progress) {
        ThirdOctaveBand bands(x, kSamplingFrequency, 0, 0.01, 500.0, WindowFilterCalculator::HANNING);
        return bands.Calculate(progress);
    });
}
BENCHMARK(BM_AmplitudeBands)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

static void BM_AmplitudeBandsBandLimited(benchmark::State& state)
{
    Stepped(state, [](const QVector<double>& x, const dorvan::kel::utils::ComputationProgress& progress) {
        ThirdOctaveBand bands(x, kSamplingFrequency, 2, 0.01, 500.0, WindowFilterCalculator::HANNING);
        return bands.Calculate(progress);
    });
}
BENCHMARK(BM_AmplitudeBandsBandLimited)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The frequency-weighting round trip: forward (padded to 28.8 M, already 2-3-5-smooth) and back.
static void BM_ForwardInverse(benchmark::State& state)
{
    const QVector<double>& x = Shift();
    double peak = 0.0;
    for (auto _ : state) {
        Measured(peak, [&x] {
            double resolution = 0.0;
            QVector<double> frequencies;
            FFTSpectrumCalculator calculator;
            benchmark::DoNotOptimize(calculator.IFFT(calculator.FFT(x, kSamplingFrequency, resolution, frequencies)));
        });
    }
    state.counters["peak_axes"] = peak;
    SetSamples(state);
}
BENCHMARK(BM_ForwardInverse)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_Forward(benchmark::State& state)
{
    const QVector<double>& x = Shift();
    double peak = 0.0;
    for (auto _ : state) {
        Measured(peak, [&x] {
            double resolution = 0.0;
            QVector<double> frequencies;
            benchmark::DoNotOptimize(FFTSpectrumCalculator().FFT(x, kSamplingFrequency, resolution, frequencies));
        });
    }
    state.counters["peak_axes"] = peak;
    SetSamples(state);
}
BENCHMARK(BM_Forward)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_Inverse(benchmark::State& state)
{
    double resolution = 0.0;
    QVector<double> frequencies;
    const QVector<std::complex<double>> spectrum =
        FFTSpectrumCalculator().FFT(Shift(), kSamplingFrequency, resolution, frequencies);
    frequencies = QVector<double>();
    double peak = 0.0;
    for (auto _ : state)
        Measured(peak, [&spectrum] { benchmark::DoNotOptimize(FFTSpectrumCalculator().IFFT(spectrum)); });
    state.counters["peak_axes"] = peak;
    SetSamples(state);
}
BENCHMARK(BM_Inverse)->Unit(benchmark::kMillisecond)->Iterations(3);

// The round trip of the weighted analyses: lower half forward, input released, lower half back.
static void BM_LowerHalfForwardInverse(benchmark::State& state)
{
    double peak = 0.0;
    for (auto _ : state) {
        QVector<double> x = Shift();
        x.detach(); // the analysis's own band-limited copy
        Measured(peak, [&x] {
            double resolution = 0.0;
            int padded = 0;
            FFTSpectrumCalculator calculator;
            QVector<std::complex<double>> half = calculator.FFTLowerHalf(x, kSamplingFrequency, resolution, padded,
                                                                                    dorvan::kel::utils::ComputationProgress());
            x = QVector<double>();
            benchmark::DoNotOptimize(
                calculator.IFFTFromLowerHalf(half, padded, dorvan::kel::utils::ComputationProgress()));
        });
    }
    state.counters["peak_axes"] = peak;
    SetSamples(state);
}
BENCHMARK(BM_LowerHalfForwardInverse)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
