/*
 * Evaluates cosine-sum windows and applies them to samples on several threads. A window type
 * selects a coefficient table, from which a window value is computed for each index; the array
 * functions store, average or apply these values. Indices in the upper half are replaced by their
 * mirror index, so both halves match exactly. Means are summed in fixed blocks, which makes them
 * independent of the thread count.
 */
#include "WindowFunctions.h"

#include <Tremdex/ParallelWork.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace dorvan {
namespace quor {
namespace tremdex {
namespace detail {

const CosineSum* PeriodicCoefficients(WindowFilterCalculator::FilterWindowType type)
{
    // The tables are static, so the returned pointers stay valid and are not to be freed.
    // Coefficients are stored positive; CosineValue supplies the alternating signs.
    static const CosineSum hanning = {{0.5, 0.5}, 2};
    static const CosineSum hamming = {{0.5434782608695652, 0.4565217391304348}, 2};
    static const CosineSum blackman = {{0.42, 0.5, 0.08}, 3};
    static const CosineSum exactBlackman = {{0.4265907136715391, 0.4965606190885641, 0.07684866723989682}, 3};
    static const CosineSum blackmanHarris = {{0.35875, 0.48829, 0.14128, 0.01168}, 4};
    static const CosineSum flatTop = {{0.21557895, 0.41663158, 0.277263158, 0.083578947, 0.006947368}, 5};
    switch (type) {
    case WindowFilterCalculator::HANNING: return &hanning;
    case WindowFilterCalculator::HAMMING: return &hamming;
    case WindowFilterCalculator::BLACKMAN: return &blackman;
    case WindowFilterCalculator::EXACT_BLACKMAN: return &exactBlackman;
    case WindowFilterCalculator::BLACKMAN_HARRIS: return &blackmanHarris;
    case WindowFilterCalculator::FLAT_TOP: return &flatTop;
    default: return nullptr;
    }
}

const CosineSum* SymmetricCoefficients(WindowFilterCalculator::FilterWindowType type)
{
    static const CosineSum hamming = {{0.54, 0.46}, 2};
    if (type == WindowFilterCalculator::HAMMING)
        return &hamming;
    return PeriodicCoefficients(type);
}

double CosineValue(const CosineSum& c, qint64 i, qint64 period)
{
    // The period must not be 0. Blackman at i = 1 of period 4 has x = pi / 2: 0.42 - 0.5 * 0 +
    // 0.08 * (-1) = 0.34.
    const double step = 2.0 * M_PI / period;
    const double c1 = std::cos(step * i);
    double before = 1.0; // cos((m - 2) x)
    double last = c1;    // cos((m - 1) x)
    double value = c.a[0] - c.a[1] * c1;
    for (int m = 2; m < c.terms; ++m) {
        // cos(m x) = 2 cos x cos((m - 1) x) - cos((m - 2) x), so the two previous cosines must be
        // carried along.
        const double cosMx = 2.0 * c1 * last - before;
        before = last;
        last = cosMx;
        value += (m % 2 == 0 ? c.a[m] : -c.a[m]) * cosMx;
    }
    return value;
}

double PeriodicValue(WindowFilterCalculator::FilterWindowType type, const CosineSum& c, qint64 i, qint64 n)
{
    if (type == WindowFilterCalculator::HANNING) {
        // For small i, 0.5 - 0.5 cos x would subtract nearly equal numbers and lose digits; the
        // squared sine does not.
        const double s = std::sin(M_PI * i / n);
        return s * s;
    }
    return CosineValue(c, i, n);
}

void SymmetricWindow(WindowFilterCalculator::FilterWindowType type, qint64 n, double* window, int threads)
{
    const CosineSum* coefficients = SymmetricCoefficients(type);
    // A single sample would make the period 0, by which CosineValue divides.
    if (!coefficients || n == 1) {
        ParallelFor(threads, n, [window](qint64 first, qint64 end) { std::fill(window + first, window + end, 1.0); });
        return;
    }
    const qint64 period = n - 1;
    ParallelFor(threads, n, [&](qint64 first, qint64 end) {
        // For n = 5 the period is 4, so i = 3 takes the value of i = 1 and i = 4 that of i = 0.
        for (qint64 i = first; i < end; ++i)
            window[i] = CosineValue(*coefficients, i <= period / 2 ? i : period - i, period);
    });
}

double PeriodicWindow(WindowFilterCalculator::FilterWindowType type, qint64 n, double* window, int threads)
{
    const CosineSum* coefficients = PeriodicCoefficients(type);
    // This 0 is no usable gain: ApplyWindowInPlace would divide by it.
    if (!coefficients || n <= 1)
        return 0.0;
    ParallelFor(threads, n, [&](qint64 first, qint64 end) {
        // For n = 8, i = 6 takes the value of i = 2. Index 0 has no partner, as its mirror would
        // be n itself.
        for (qint64 i = first; i < end; ++i)
            window[i] = PeriodicValue(type, *coefficients, i <= n / 2 ? i : n - i, n);
    });
    // One slot per block, each written by a single thread, so no lock is needed.
    std::vector<double> sums(std::size_t(SumBlockCount(n)), 0.0);
    ParallelFor(threads, qint64(sums.size()), [&](qint64 firstBlock, qint64 endBlock) {
        for (qint64 block = firstBlock; block < endBlock; ++block) {
            double sum = 0.0;
            for (qint64 i = block * SumBlockLength; i < std::min(n, (block + 1) * SumBlockLength); ++i)
                sum += window[i];
            sums[std::size_t(block)] = sum;
        }
    });
    // Floating-point sums depend on their order, so the parts are added in block order, not as
    // threads finish.
    double sum = 0.0;
    for (double part : sums)
        sum += part;
    return sum / n;
}

void ApplyWindowInPlace(double* samples, const double* window, double gain, qint64 n, int threads)
{
    ParallelFor(threads, n, [&](qint64 first, qint64 end) {
        // Multiply first, then divide, as ApplyPeriodicWindowInPlace does; dividing the window by
        // the gain beforehand could change the last bit.
        for (qint64 i = first; i < end; ++i)
            samples[i] = samples[i] * window[i] / gain;
    });
}

void ApplyPeriodicWindowInPlace(double* samples, qint64 n, WindowFilterCalculator::FilterWindowType type,
                                int threads)
{
    const CosineSum* coefficients = PeriodicCoefficients(type);
    if (!coefficients || n <= 1)
        return;
    // Each value is computed twice, once for the mean and once for the product, which spares a
    // second array of n doubles.
    const auto value = [&](qint64 i) { return PeriodicValue(type, *coefficients, i <= n / 2 ? i : n - i, n); };

    // The window's sum block by block; the blocks' sums added in order.
    std::vector<double> sums(std::size_t(SumBlockCount(n)), 0.0);
    ParallelFor(threads, qint64(sums.size()), [&](qint64 firstBlock, qint64 endBlock) {
        for (qint64 block = firstBlock; block < endBlock; ++block) {
            double sum = 0.0;
            for (qint64 i = block * SumBlockLength; i < std::min(n, (block + 1) * SumBlockLength); ++i)
                sum += value(i);
            sums[std::size_t(block)] = sum;
        }
    });
    double sum = 0.0;
    for (double part : sums)
        sum += part;
    // Hanning over 4 samples is 0, 0.5, 1, 0.5: the sum is 2 and the gain 0.5, so the sample at
    // the peak is doubled.
    const double gain = sum / n;

    // A separate pass, because every sample needs the gain of the whole window.
    ParallelFor(threads, n, [&](qint64 first, qint64 end) {
        for (qint64 i = first; i < end; ++i)
            samples[i] = samples[i] * value(i) / gain;
    });
}

} // namespace detail
} // namespace tremdex
} // namespace quor
} // namespace dorvan
