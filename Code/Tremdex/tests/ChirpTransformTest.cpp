// Transforms of lengths with a large prime factor, which go through the chirp-z transform:
// against numpy (fixtures/spectra/fft_prime.json), and against cv::dft itself at lengths
// where cv::dft is still quick.
#include "SpectraReference.h"

#include "RealDft.h"

#include <Tremdex/FFTSpectrumCalculator.h>
#include <Tremdex/PSDSpectrumCalculator.h>

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace dorvan::quor::tremdex;
using dorvan::kel::utils::ComputationProgress;
using dorvan::kel::utils::ComputationStopped;
using namespace spectratest;
using detail::Complex;

namespace {

// Checks the choice and accuracy of the transform for lengths with a large prime factor. The first
// test pins down which lengths select the chirp path. The next two rebuild seeded noise from a
// fixture, run it through the public calculators and compare chosen bins or samples with stored
// values. The last calls the detail functions directly, comparing the lower half spectrum with
// cv::dft and then feeding that same half to the inverse, so its round trip depends on the forward
// result.
TEST(LargestPrimeFactor, OfLengthsAroundTheThreshold)
{
    struct Case
    {
        qint64 m;
        qint64 factor;
        bool chirp;
    };
    // 97 and 101 are consecutive primes, so these cases fix the switch exactly between them. Size
    // alone does not decide: 180000 is 2^5 * 3^2 * 5^4 and stays off the chirp path, while 101
    // takes it. 103 * 103 checks that a repeated factor gives 103, not 1 or the whole product.
    for (const Case& c : {Case{1, 1, false}, Case{2, 2, false}, Case{97 * 64, 97, false}, Case{101, 101, true},
                          Case{180000, 5, false}, Case{180001, 180001, true}, Case{2 * 3 * 5 * 1009, 1009, true},
                          Case{49 * 97, 97, false}, Case{103 * 103, 103, true}}) {
        EXPECT_EQ(c.factor, detail::LargestPrimeFactor(c.m)) << c.m;
        EXPECT_EQ(c.chirp, detail::NeedsChirp(c.m)) << c.m;
    }
}

TEST(ChirpTransform, ForwardEqualsNumpy)
{
    for (const QJsonValue& value : Reference("fft_prime.json")["forward"].toArray()) {
        const QJsonObject c = value.toObject();
        const int n = c["n"].toInt();
        const QVector<double> x = Noise(n, c["seed"].toInt(), 1.0, c["offset"].toDouble());
        // The public entry point that transforms a length as it is.
        const QVector<Complex> spectrum = PSDSpectrumCalculator().CalculateComplex(x);
        // Stops the test here on a wrong size, because the fixture's bins index into the result
        // below.
        ASSERT_EQ(spectrum.size(), n);
        QVector<double> re;
        QVector<double> im;
        for (int k : Ints(c["bins"])) {
            re.append(spectrum[k].real());
            im.append(spectrum[k].imag());
        }
        // One absolute bound serves all bins, scaled by the largest stored part, so a bin close to
        // zero is not held to 1e-12 of its own value.
        const double tolerance = 1e-12 * std::max(Largest(Doubles(c["re"])), Largest(Doubles(c["im"])));
        EXPECT_TRUE(AllNear(re, Doubles(c["re"]), tolerance)) << n;
        EXPECT_TRUE(AllNear(im, Doubles(c["im"]), tolerance)) << n;
    }
}

TEST(ChirpTransform, InverseEqualsNumpy)
{
    for (const QJsonValue& value : Reference("fft_prime.json")["inverse"].toArray()) {
        const QJsonObject c = value.toObject();
        const int n = c["n"].toInt();
        const QVector<double> re = Noise(n, c["seed"].toInt());
        // A different seed keeps the imaginary parts from repeating the real ones. Nothing here
        // makes the spectrum conjugate symmetric.
        const QVector<double> im = Noise(n, c["seed"].toInt() + 1);
        QVector<Complex> spectrum(n);
        for (int k = 0; k < n; ++k)
            spectrum[k] = Complex(re[k], im[k]);
        const QVector<double> x = FFTSpectrumCalculator().IFFT(spectrum);
        ASSERT_EQ(x.size(), n);
        QVector<double> atIndices;
        for (int j : Ints(c["indices"]))
            atIndices.append(x[j]);
        EXPECT_TRUE(AllNear(atIndices, Doubles(c["x"]), 1e-12 * Largest(Doubles(c["x"])))) << n;
    }
}

// Where cv::dft is quick, the chirp transform keeps its results to 1e-12 of the largest value.
TEST(ChirpTransform, AgreesWithCvDftWhereThatIsQuick)
{
    for (qint64 m : {101, 1009, 2 * 1021, 3 * 5 * 2003, 4 * 4099}) {
        ASSERT_TRUE(detail::NeedsChirp(m)) << m;
        // Two samples short of m, so zero padding is covered too: for m = 101 there are 99 samples
        // and row ends in two zeros.
        const QVector<double> x = Noise(int(m) - 2, 77, 1.0, 0.1);
        std::vector<double> row(std::size_t(m), 0.0);
        std::copy(x.cbegin(), x.cend(), row.begin());
        // The Mat wraps row without copying, and the in-place transform keeps size and type, so
        // the packed result lands in row, where PackedBin reads it.
        cv::Mat packed(1, int(m), CV_64F, row.data());
        cv::dft(packed, packed, 0);

        // Real input needs only bins 0 to m / 2, as the others are their conjugates: 51 bins for m
        // = 101, 1022 for m = 2042.
        std::vector<Complex> half(std::size_t(m / 2 + 1));
        detail::ForwardLowerHalf(x.constData(), x.size(), m, false, half.data(), 1, detail::SplitTransformFrom,
                                 ComputationProgress());
        double largest = 0.0;
        double error = 0.0;
        for (qint64 k = 0; k <= m / 2; ++k) {
            const Complex expected = detail::PackedBin(row.data(), int(m), int(k));
            largest = std::max(largest, std::abs(expected));
            error = std::max(error, std::abs(half[std::size_t(k)] - expected));
        }
        EXPECT_LE(error, 1e-12 * largest) << m;

        // And back: the inverse of that half is m times the padded samples.
        std::vector<double> back(static_cast<std::size_t>(m));
        detail::InverseFromLowerHalf(half.data(), m, back.data(), 1, detail::SplitTransformFrom, ComputationProgress());
        double backError = 0.0;
        for (qint64 j = 0; j < m; ++j)
            backError = std::max(backError, std::abs(back[std::size_t(j)] - m * (j < x.size() ? x[int(j)] : 0.0)));
        // The inverse is not divided by m, so the bound carries the same factor m as the values.
        EXPECT_LE(backError, 1e-12 * m * Largest(x)) << m;
    }
}

} // namespace
