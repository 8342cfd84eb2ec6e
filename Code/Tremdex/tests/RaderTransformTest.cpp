// Transforms of prime lengths: Rader's algorithm for primes one above a length with small
// prime factors, the chirp-z transform for the others, against direct sums in long double.
#include "SpectraReference.h"

#include "RealDft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

using namespace dorvan::quor::tremdex;
using dorvan::kel::utils::ComputationProgress;
using dorvan::kel::utils::ComputationStopped;
using namespace spectratest;
using detail::Complex;

namespace {

using LongComplex = std::complex<long double>;

// e^(-2 pi i t / m), t < m, in long double.
std::vector<LongComplex> Roots(qint64 m)
{
    std::vector<LongComplex> roots(static_cast<std::size_t>(m));
    const long double pi = 3.141592653589793238462643383279502884L;
    for (qint64 t = 0; t < m; ++t) {
        const long double angle = 2.0L * pi * (static_cast<long double>(t) / static_cast<long double>(m));
        roots[std::size_t(t)] = LongComplex(std::cos(angle), -std::sin(angle));
    }
    return roots;
}

// Every index below `count` when it is short, else the first and last three, its middle and
// 40 spread over it.
std::vector<qint64> Checked(qint64 count)
{
    std::vector<qint64> indices;
    if (count <= 2000) {
        for (qint64 i = 0; i < count; ++i)
            indices.push_back(i);
        return indices;
    }
    for (qint64 i : {qint64(0), qint64(1), qint64(2), count / 2, count - 3, count - 2, count - 1})
        indices.push_back(i);
    for (qint64 i = 1; i <= 40; ++i)
        indices.push_back((i * 7919 * 104729) % count);
    return indices;
}

struct Case
{
    qint64 m;
    qint64 n; // samples of the forward transform, zero-padded to m
    bool scaled;
    int threads;
    bool rader; // the path the length takes: Rader's algorithm, else the chirp-z transform
};

// Small and large primes, with m - 1 split (above 2^15) or not, its largest prime factor from
// 2 to 97, and primes whose m - 1 has a large prime factor. A length that appears twice in a
// row is transformed the second time with the work buffers of the first; a length after a
// longer one takes over the longer one's work buffer.
const Case Cases[] = {
    {101, 101, false, 1, true},       // m - 1 = 2^2 5^2
    {103, 60, true, 2, true},         // 2 3 17, zero-padded
    {389, 389, false, 3, true},       // 2^2 97
    {1009, 1009, true, 1, true},      // 2^4 3^2 7
    {1009, 500, false, 4, true},      // again, half of it padding
    {40961, 40000, false, 4, true},   // 2^13 5: the transforms of m - 1 split
    {65537, 65537, true, 1, true},    // 2^16
    {40961, 40961, true, 2, true},    // after a longer length: in its larger work buffer
    {180001, 180001, false, 8, true}, // 2^5 3^2 5^4
    {270001, 269000, true, 3, true},  // 2^4 3^3 5^4: an odd number of rows in the split
    {1019, 1019, false, 1, false},    // 2 509: the chirp-z transform
    {1019, 10, true, 1, false},       // again, mostly padding
    {100003, 99000, false, 3, false}, // 2 3 7 2381
};

TEST(RaderTransform, TakesPrimesOneAboveASmoothLength)
{
    struct Length
    {
        qint64 m;
        bool rader;
    };
    for (const Length& c : {Length{97, false}, Length{101, true}, Length{103, true}, Length{389, true},
                            Length{1019, false}, Length{2 * 1009, false}, Length{101 * 101, false},
                            Length{180000, false}, Length{180001, true}, Length{270001, true}, Length{576001, true},
                            Length{100003, false}}) {
        EXPECT_EQ(c.rader, detail::TakesRader(c.m)) << c.m;
        if (c.rader) {
            EXPECT_TRUE(detail::NeedsChirp(c.m)) << c.m;
        }
    }
}

TEST(RaderTransform, ForwardEqualsDirectSum)
{
    for (const Case& c : Cases) {
        ASSERT_EQ(c.rader, detail::TakesRader(c.m)) << c.m;
        ASSERT_TRUE(detail::NeedsChirp(c.m)) << c.m;
        const QVector<double> x = Noise(int(c.n), std::uint32_t(c.m + c.n), 1.0, 0.002);
        std::vector<Complex> half(std::size_t(c.m / 2 + 1), Complex(1e300, 1e300));
        detail::ForwardLowerHalf(x.constData(), x.size(), c.m, c.scaled, half.data(), c.threads,
                                 detail::SplitTransformFrom, ComputationProgress());

        const std::vector<LongComplex> roots = Roots(c.m);
        const long double scale = c.scaled ? 1.0L / c.m : 1.0L;
        double largest = 0.0;
        double error = 0.0;
        for (qint64 k : Checked(c.m / 2 + 1)) {
            LongComplex sum = 0.0L;
            for (qint64 j = 0; j < c.n; ++j)
                sum += static_cast<long double>(x[int(j)]) * roots[std::size_t((j * k) % c.m)];
            const std::complex<double> expected(double(sum.real() * scale), double(sum.imag() * scale));
            largest = std::max(largest, std::abs(expected));
            error = std::max(error, std::abs(half[std::size_t(k)] - expected));
        }
        EXPECT_LE(error, 1e-12 * largest) << c.m << " from " << c.n;
        EXPECT_EQ(0.0, half[0].imag()) << c.m;
    }
}

TEST(RaderTransform, InverseEqualsDirectSum)
{
    for (const Case& c : Cases) {
        ASSERT_EQ(c.rader, detail::TakesRader(c.m)) << c.m;
        const qint64 bins = c.m / 2 + 1;
        const QVector<double> re = Noise(int(bins), std::uint32_t(c.n));
        const QVector<double> im = Noise(int(bins), std::uint32_t(c.n + 1));
        std::vector<Complex> half(static_cast<std::size_t>(bins));
        for (qint64 k = 0; k < bins; ++k)
            half[std::size_t(k)] = Complex(re[int(k)], im[int(k)]); // the imaginary part of X_0 is not read
        std::vector<double> x(std::size_t(c.m), 1e300);
        detail::InverseFromLowerHalf(half.data(), c.m, x.data(), c.threads, detail::SplitTransformFrom,
                                     ComputationProgress());

        // x_j = Re X_0 + 2 Re sum_(1 <= k <= (m-1)/2) X_k e^(+2 pi i jk/m).
        const std::vector<LongComplex> roots = Roots(c.m);
        double largest = 0.0;
        double error = 0.0;
        for (qint64 j : Checked(c.m)) {
            long double sum = half[0].real();
            for (qint64 k = 1; k < bins; ++k) {
                const LongComplex bin(half[std::size_t(k)].real(), half[std::size_t(k)].imag());
                sum += 2.0L * (bin * std::conj(roots[std::size_t((j * k) % c.m)])).real();
            }
            largest = std::max(largest, std::abs(double(sum)));
            error = std::max(error, std::abs(x[std::size_t(j)] - double(sum)));
        }
        EXPECT_LE(error, 1e-12 * largest) << c.m;
    }
}

// The threads share the work, each value computed as on one thread: the same bits from any
// number of them, in both directions.
TEST(RaderTransform, SameBitsOnAnyNumberOfThreads)
{
    for (qint64 m : {qint64(1009), qint64(65537)}) {
        ASSERT_TRUE(detail::TakesRader(m));
        const QVector<double> x = Noise(int(m), 5);
        std::vector<Complex> one(std::size_t(m / 2 + 1));
        detail::ForwardLowerHalf(x.constData(), m, m, true, one.data(), 1, detail::SplitTransformFrom,
                                 ComputationProgress());
        std::vector<double> backOne(static_cast<std::size_t>(m));
        detail::InverseFromLowerHalf(one.data(), m, backOne.data(), 1, detail::SplitTransformFrom,
                                     ComputationProgress());
        for (int threads : {2, 5}) {
            std::vector<Complex> many(one.size());
            detail::ForwardLowerHalf(x.constData(), m, m, true, many.data(), threads, detail::SplitTransformFrom,
                                     ComputationProgress());
            EXPECT_TRUE(std::equal(one.cbegin(), one.cend(), many.cbegin())) << m << " on " << threads;
            std::vector<double> backMany(backOne.size());
            detail::InverseFromLowerHalf(one.data(), m, backMany.data(), threads, detail::SplitTransformFrom,
                                         ComputationProgress());
            EXPECT_TRUE(std::equal(backOne.cbegin(), backOne.cend(), backMany.cbegin())) << m << " on " << threads;
        }
    }
}

} // namespace
