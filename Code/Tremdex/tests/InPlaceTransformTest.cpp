// The in-place half-spectrum transforms that full-shift analyses use: against numpy's
// transform (fixtures/spectra/fft_long.json), against the out-of-place lower half, and back.
#include "SpectraReference.h"

#include "RealDft.h"

#include <Tremdex/SpectrumBuffer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

using namespace dorvan::quor::tremdex::detail;
using dorvan::kel::utils::ComputationProgress;
using dorvan::kel::utils::ComputationStopped;
using namespace spectratest;

namespace {

// The buffer the in-place forms work in: m samples, zero-padded, and room for one more bin.
std::vector<double> Buffer(const QVector<double>& x, qint64 m)
{
    std::vector<double> buffer(std::size_t(m + 2), 0.0);
    std::copy(x.cbegin(), x.cend(), buffer.begin());
    return buffer;
}

Complex BinAt(const std::vector<double>& buffer, const HalfSpectrumLayout& layout, qint64 k)
{
    const qint64 p = layout.Position(k);
    return {buffer[std::size_t(2 * p)], buffer[std::size_t(2 * p + 1)]};
}

TEST(InPlaceTransform, EqualsNumpyAndGivesTheSamplesBack)
{
    for (int index : {0, 1}) { // 500,000 samples as they are, 499,001 padded to 500,000
        const QJsonObject c = Reference("fft_long.json")["forward"].toArray()[index].toObject();
        const int n = c["n"].toInt();
        const int m = c["m"].toInt();
        const QVector<double> x = Noise(n, c["seed"].toInt(), 1.0, c["offset"].toDouble());
        for (int threads : {1, 3}) {
            std::vector<double> buffer = Buffer(x, m);
            const HalfSpectrumLayout layout = ForwardHalfInPlace(buffer.data(), m, true, threads, SplitTransformFrom, ComputationProgress());
            EXPECT_GT(layout.l2, 1) << "a length this long is split";
            QVector<double> re;
            QVector<double> im;
            for (int k : Ints(c["bins"])) {
                // The reference holds bins of the upper half too, the mirror images.
                const Complex bin = 2 * k <= m ? BinAt(buffer, layout, k) : std::conj(BinAt(buffer, layout, m - k));
                re.append(bin.real());
                im.append(bin.imag());
            }
            const double tolerance = 1e-13 * std::max(Largest(Doubles(c["re"])), Largest(Doubles(c["im"])));
            EXPECT_TRUE(AllNear(re, Doubles(c["re"]), tolerance)) << n << " " << threads;
            EXPECT_TRUE(AllNear(im, Doubles(c["im"]), tolerance)) << n << " " << threads;

            // Scaled forward and unscaled inverse give the padded samples back.
            InverseHalfInPlace(buffer.data(), layout, threads, ComputationProgress());
            double error = 0.0;
            for (int j = 0; j < m; ++j)
                error = std::max(error, std::abs(buffer[std::size_t(j)] - (j < n ? x[j] : 0.0)));
            EXPECT_LT(error, 1e-13) << n << " " << threads;
        }
    }
}

struct LengthCase
{
    const char* name;
    qint64 m;
    qint64 splitFrom;
};

void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }

class InPlaceLengths : public ::testing::TestWithParam<LengthCase>
{
};

// Every bin equals the out-of-place lower half's (itself checked against numpy) to rounding,
// whatever the split and however many threads share it, and the unscaled inverse gives m
// times the samples back.
TEST_P(InPlaceLengths, MatchTheLowerHalfAndGoBack)
{
    const LengthCase& c = GetParam();
    const QVector<double> x = Noise(int(std::max<qint64>(1, c.m - 3)), 41, 1.0, 0.5);
    std::vector<Complex> half(std::size_t(c.m / 2 + 1));
    ForwardLowerHalf(x.constData(), x.size(), c.m, false, half.data(), 1, SplitTransformFrom, ComputationProgress());
    double largest = 0.0;
    for (const Complex& bin : half)
        largest = std::max(largest, std::abs(bin));

    for (int threads : {1, 2, 5}) {
        std::vector<double> buffer = Buffer(x, c.m);
        const HalfSpectrumLayout layout = ForwardHalfInPlace(buffer.data(), c.m, false, threads, c.splitFrom, ComputationProgress());
        double error = 0.0;
        for (qint64 k = 0; k <= c.m / 2; ++k) {
            ASSERT_EQ(k, layout.Bin(layout.Position(k)));
            error = std::max(error, std::abs(BinAt(buffer, layout, k) - half[std::size_t(k)]));
        }
        EXPECT_LE(error, 1e-13 * largest) << threads;
        // The imaginary parts of bins 0 and m/2 are not read: set them so they would show.
        buffer[1] = 1e6;
        buffer[std::size_t(c.m + 1)] = -1e6;
        InverseHalfInPlace(buffer.data(), layout, threads, ComputationProgress());
        double backError = 0.0;
        double backLargest = 0.0;
        for (qint64 j = 0; j < c.m; ++j) {
            const double expected = j < x.size() ? double(c.m) * x[int(j)] : 0.0;
            backError = std::max(backError, std::abs(buffer[std::size_t(j)] - expected));
            backLargest = std::max(backLargest, std::abs(expected));
        }
        EXPECT_LE(backError, 1e-13 * backLargest) << threads;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InPlaceLengths,
    ::testing::Values(LengthCase{"short_single_dft", 1000, SplitTransformFrom},
                      LengthCase{"two_values", 2, SplitTransformFrom},
                      // Split: l2 odd and even, so a row pairs with itself or not.
                      LengthCase{"split_l2_odd", 2 * 48 * 75, 256},
                      LengthCase{"split_l2_even", 2 * 64 * 80, 256},
                      LengthCase{"split_power_of_two", 1 << 17, 256},
                      LengthCase{"split_full_default", 3 * 5 * (1 << 16), SplitTransformFrom}),
    [](const ::testing::TestParamInfo<LengthCase>& info) { return std::string(info.param.name); });

// A buffer cut to fewer samples keeps them and transforms as one made of that length: the
// same bins, bit for bit, in the layout of the new length (split or not, even or odd), and
// the same samples back. The evaluations cut a power-of-two buffer to the length they weight.
TEST_P(InPlaceLengths, AShrunkBufferTransformsAsANewOne)
{
    const LengthCase& c = GetParam();
    if (c.splitFrom != SplitTransformFrom)
        return; // the buffer splits at the default length only
    const QVector<double> x = Noise(int(std::max<qint64>(1, c.m - 3)), 43, 1.0, 0.5);
    for (const qint64 larger : {c.m + 1, 2 * c.m + 6}) {
        dorvan::quor::tremdex::SpectrumBuffer fresh(c.m);
        dorvan::quor::tremdex::SpectrumBuffer shrunk(larger);
        std::fill(shrunk.Samples(), shrunk.Samples() + larger + 2, 99.0);
        std::copy(x.cbegin(), x.cend(), fresh.Samples());
        std::copy(x.cbegin(), x.cend(), shrunk.Samples());
        shrunk.Shrink(c.m);
        ASSERT_EQ(c.m, shrunk.Length());
        ASSERT_EQ(c.m / 2 + 1, shrunk.BinCount());
        EXPECT_TRUE(std::equal(x.cbegin(), x.cend(), shrunk.Samples()));
        fresh.ZeroFrom(x.size(), 1, ComputationProgress());
        shrunk.ZeroFrom(x.size(), 3, ComputationProgress());
        fresh.Forward(true, 1, ComputationProgress());
        shrunk.Forward(true, 3, ComputationProgress());
        for (qint64 k = 0; k < fresh.BinCount(); ++k) {
            ASSERT_EQ(fresh.Position(k), shrunk.Position(k)) << k;
            ASSERT_EQ(fresh.Bins()[fresh.Position(k)], shrunk.Bins()[shrunk.Position(k)]) << k;
        }
        fresh.Inverse(1, ComputationProgress());
        shrunk.Inverse(3, ComputationProgress());
        EXPECT_TRUE(std::equal(fresh.Samples(), fresh.Samples() + c.m, shrunk.Samples())) << larger;
    }
}

} // namespace
