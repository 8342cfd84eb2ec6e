// Transforms of lengths whose largest prime factor is large, beside their 2-3-5 neighbours
// (the ISO 2631-5:2018 band limiting inverts spectra of 1 + ceil(high M / fs) bins, one more
// than a 2-3-5 length and often a prime): the forward transform of a length as it is
// (PSDSpectrumCalculator::CalculateComplex) and the inverse of a spectrum of that length
// (FFTSpectrumCalculator::IFFT).
//
// BM_PrimeBesideNeighbour/<prime> times both lengths in each iteration; its counter "ratio"
// is the prime's time over its neighbour's (goal: at most 3). BM_CvDft/<length> is the
// single cv::dft that served every length before, quadratic in a large prime factor: the
// primes take minutes there (run them with --benchmark_filter=BM_CvDft).
#include <Tremdex/FFTSpectrumCalculator.h>
#include <Tremdex/PSDSpectrumCalculator.h>

#include <opencv2/core.hpp>

#include <benchmark/benchmark.h>

#include <chrono>
#include <complex>
#include <cstdint>
#include <vector>

using namespace dorvan::quor::tremdex;
using Complex = std::complex<double>;

namespace {

QVector<double> Noise(int n)
{
    QVector<double> x(n);
    std::uint32_t s = 7;
    for (double& value : x) {
        s = 1664525u * s + 1013904223u;
        value = s / 4294967296.0 - 0.5;
    }
    return x;
}

QVector<Complex> Spectrum(int n)
{
    const QVector<double> re = Noise(n);
    QVector<Complex> spectrum(n);
    for (int k = 0; k < n; ++k)
        spectrum[k] = Complex(re[k], re[n - 1 - k]);
    return spectrum;
}

double Seconds(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Forward and inverse of one length; the seconds each took.
void ForwardAndInverse(const QVector<double>& x, const QVector<Complex>& spectrum, double& forward, double& inverse)
{
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(PSDSpectrumCalculator().CalculateComplex(x));
    forward = Seconds(start);
    start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(FFTSpectrumCalculator().IFFT(spectrum));
    inverse = Seconds(start);
}

} // namespace

static void BM_PrimeBesideNeighbour(benchmark::State& state)
{
    const int prime = int(state.range(0));
    const int neighbour = prime - 1; // 180,000, 270,000 and 576,000 have no prime factor above 5
    const QVector<double> x = Noise(prime);
    const QVector<double> xNeighbour = Noise(neighbour);
    const QVector<Complex> spectrum = Spectrum(prime);
    const QVector<Complex> spectrumNeighbour = Spectrum(neighbour);
    double sums[4] = {0.0, 0.0, 0.0, 0.0};
    for (auto _ : state) {
        double times[4];
        ForwardAndInverse(x, spectrum, times[0], times[1]);
        ForwardAndInverse(xNeighbour, spectrumNeighbour, times[2], times[3]);
        for (int i = 0; i < 4; ++i)
            sums[i] += times[i];
    }
    const double n = double(state.iterations());
    state.counters["forward_ms"] = 1e3 * sums[0] / n;
    state.counters["inverse_ms"] = 1e3 * sums[1] / n;
    state.counters["neighbour_forward_ms"] = 1e3 * sums[2] / n;
    state.counters["neighbour_inverse_ms"] = 1e3 * sums[3] / n;
    state.counters["forward_ratio"] = sums[0] / sums[2];
    state.counters["inverse_ratio"] = sums[1] / sums[3];
}
BENCHMARK(BM_PrimeBesideNeighbour)->Arg(180001)->Arg(270001)->Arg(576001)->Unit(benchmark::kMillisecond)->Iterations(10);

// The earlier path: one cv::dft of the real row, as every length was transformed before.
static void BM_CvDft(benchmark::State& state)
{
    const int n = int(state.range(0));
    std::vector<double> row(static_cast<std::size_t>(n));
    for (auto _ : state) {
        const QVector<double> x = Noise(n);
        std::copy(x.cbegin(), x.cend(), row.begin());
        cv::Mat packed(1, n, CV_64F, row.data());
        cv::dft(packed, packed, 0);
        benchmark::DoNotOptimize(row.data());
    }
}
BENCHMARK(BM_CvDft)->Arg(180000)->Arg(270000)->Arg(576000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CvDft)->Arg(180001)->Arg(270001)->Arg(576001)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
