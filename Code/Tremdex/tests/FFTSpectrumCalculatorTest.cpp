/*
 * Checks the spectrum calculator's forward, inverse and amplitude transforms against three kinds
 * of truth: numpy results stored in JSON, closed forms for tones and constants, and a direct
 * OpenCV call. The numpy tests take an index into a JSON array and rebuild the input from the
 * stored seed with Noise, so input and stored result belong together only while Noise yields the
 * same numbers. They then compare the listed bins within a rounding tolerance. Exact equality is
 * kept for what must not differ at all: mirrored bins, the lower-half variants against the full
 * transform, and empty input.
 */
#include "SpectraReference.h"

#include <Tremdex/FFTSpectrumCalculator.h>

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

#include <cmath>

using dorvan::kel::utils::ComputationProgress;
using dorvan::quor::tremdex::FFTSpectrumCalculator;
using namespace spectratest;

namespace {

using Complex = std::complex<double>;

// Picks values in the order of bins, so the result lines up with the reference list. The indices
// are not checked here, which is why callers assert the spectrum's size first.
QVector<double> RealParts(const QVector<Complex>& values, const QVector<int>& bins)
{
    QVector<double> out;
    for (int k : bins)
        out.append(values[k].real());
    return out;
}

QVector<double> ImaginaryParts(const QVector<Complex>& values, const QVector<int>& bins)
{
    QVector<double> out;
    for (int k : bins)
        out.append(values[k].imag());
    return out;
}

// ---- forward transform against numpy: fft(x, M) / M, M the next 2-3-5-smooth length ----

class ForwardTransform : public ::testing::TestWithParam<int>
{
};

// The parameter is a position in the "forward" array of the reference file, not a length.
TEST_P(ForwardTransform, EqualsNumpyScaledByThePaddedLength)
{
    const QJsonObject c = Reference("fft.json")["forward"].toArray()[GetParam()].toObject();
    const int n = c["n"].toInt();
    const int m = c["m"].toInt();
    const QVector<double> x = Noise(n, c["seed"].toInt(), 1.0, c["offset"].toDouble());
    const double fs = 1000.0;

    // An impossible value, so a resolution that is never written shows up in the comparison below.
    double resolution = -1.0;
    QVector<double> frequencies(3, 7.0); // replaced, not appended to
    const QVector<Complex> spectrum = FFTSpectrumCalculator().FFT(x, fs, resolution, frequencies);

    // ASSERT rather than EXPECT: the bins are indexed below, and a shorter spectrum would be read
    // out of range.
    ASSERT_EQ(spectrum.size(), m);
    EXPECT_DOUBLE_EQ(resolution, fs / m);
    ASSERT_EQ(frequencies.size(), m / 2 + 1);
    EXPECT_EQ(frequencies.first(), 0.0);
    // m / 2 is an integer division, so this is the last bin at or below half the sampling rate:
    // for m = 1000, 500 * 1000 / 1000 = 500.
    EXPECT_DOUBLE_EQ(frequencies.last(), (m / 2) * fs / m);

    // cv::dft's rounding error grows about linearly with the length (its twiddle factors come
    // from a recurrence): tolerances are eps * M times the largest value.
    const QVector<int> bins = Ints(c["bins"]);
    // One tolerance serves both parts, scaled by the larger of them, so a part that is nearly zero
    // throughout is not held to an unreachable relative error. For m = 1000 it is 2e-13 times the
    // largest value.
    const double tolerance = 2e-16 * m * std::max(Largest(Doubles(c["re"])), Largest(Doubles(c["im"])));
    EXPECT_TRUE(AllNear(RealParts(spectrum, bins), Doubles(c["re"]), tolerance));
    EXPECT_TRUE(AllNear(ImaginaryParts(spectrum, bins), Doubles(c["im"]), tolerance));

    // The pairing the frequency weighting relies on: x back, then the padding zeros.
    const QVector<double> back = FFTSpectrumCalculator().IFFT(spectrum);
    // Growing the vector keeps the samples and appends zeros: for n = 1021 and m = 1024, three of
    // them.
    QVector<double> expected = x;
    expected.resize(m);
    EXPECT_TRUE(AllNear(back, expected, 2e-16 * m));
}

// 1000 is already 2-3-5-smooth; 1021 (prime) pads to 1024, 1025 to 1080, 70001 to 72000.
INSTANTIATE_TEST_SUITE_P(Lengths, ForwardTransform, ::testing::Values(0, 1, 2, 3),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them unique, so two cases of the same length in the
                             // array would clash.
                             return "N" + std::to_string(Reference("fft.json")["forward"]
                                                             .toArray()[info.param]
                                                             .toObject()["n"]
                                                             .toInt());
                         });

// A length that is already smooth stays as it is; otherwise the next one up is taken. 7 is prime
// and becomes 8; 1025 = 5^2 * 41 becomes 1080 = 2^3 * 3^3 * 5.
TEST(ForwardTransformLengths, PadToTheNextSmoothLength)
{
    const struct
    {
        int n, m;
    } cases[] = {{1, 1}, {7, 8}, {1000, 1000}, {1021, 1024}, {1025, 1080}, {70001, 72000}};
    for (const auto& c : cases) {
        double resolution = 0.0;
        QVector<double> frequencies;
        // The spectrum has all m bins, while the frequencies cover only the lower half: for m = 8,
        // 8 bins and 5 frequencies. A single sample gives one of each.
        EXPECT_EQ(FFTSpectrumCalculator().FFT(Noise(c.n, 9), 10.0, resolution, frequencies).size(), c.m) << c.n;
        EXPECT_EQ(frequencies.size(), c.m / 2 + 1) << c.n;
    }
}

// ---- inverse transform: the real inverse of a conjugate-symmetric spectrum ----

class InverseTransform : public ::testing::TestWithParam<int>
{
};

// A spectrum that is not conjugate-symmetric pins what cv::dft makes of it: only bins
// 0 .. n/2 count, the upper half is taken as their mirror image.
TEST_P(InverseTransform, ReadsTheLowerHalfOfANonSymmetricSpectrumAsCvDftDoes)
{
    const QJsonObject c = Reference("fft.json")["inverse"].toArray()[GetParam()].toObject();
    const int n = c["n"].toInt();
    // Real and imaginary parts come from neighbouring seeds, so they differ from each other and
    // the upper half is no mirror of the lower.
    const QVector<double> re = Noise(n, c["seed"].toInt());
    const QVector<double> im = Noise(n, c["seed"].toInt() + 1);
    QVector<Complex> spectrum(n);
    for (int k = 0; k < n; ++k)
        spectrum[k] = Complex(re[k], im[k]);

    const QVector<double> x = FFTSpectrumCalculator().IFFT(spectrum);
    // Absolute, not relative to the values, and looser than the comparison with OpenCV further
    // down, which allows 1e-15 * n.
    const double tolerance = 1e-12 * n;
    EXPECT_TRUE(AllNear(x, Doubles(c["x"]), tolerance)); // values of about sqrt(n)

    // The plain OpenCV recipe: a column of real parts and one of imaginary parts merged,
    // inverted with DFT_INVERSE | DFT_REAL_OUTPUT and no scaling.
    cv::Mat planes[] = {cv::Mat(n, 1, CV_64F, const_cast<double*>(re.constData())).clone(),
                        cv::Mat(n, 1, CV_64F, const_cast<double*>(im.constData())).clone()};
    // The planes are clones that own their data, so nothing here can write to re or im through the
    // cast pointers.
    cv::Mat merged, inverse;
    // Gives one column of n two-channel elements, the form in which cv::dft takes complex input.
    cv::merge(planes, 2, merged);
    cv::dft(merged, inverse, cv::DFT_INVERSE | cv::DFT_REAL_OUTPUT);
    // With DFT_REAL_OUTPUT the result has one channel of n values. A two-channel result would have
    // the same total, but at<double>(j) would not step through it correctly.
    ASSERT_EQ(inverse.total(), size_t(n));
    QVector<double> viaOpenCv(n);
    for (int j = 0; j < n; ++j)
        viaOpenCv[j] = inverse.at<double>(j);
    EXPECT_TRUE(AllNear(x, viaOpenCv, 1e-15 * n));

    // Changing the upper half changes nothing.
    for (int k = n / 2 + 1; k < n; ++k)
        spectrum[k] = Complex(100.0 * k, -3.0);
    // No tolerance: the upper bins must not enter the result even as rounding. For n = 8, bins 5
    // to 7 were overwritten and 0 to 4 kept; for n = 9, bins 5 to 8.
    EXPECT_EQ(FFTSpectrumCalculator().IFFT(spectrum), x);
}

INSTANTIATE_TEST_SUITE_P(Lengths, InverseTransform, ::testing::Values(0, 1, 2), [](const auto& info) {
    return "N" + std::to_string(Reference("fft.json")["inverse"].toArray()[info.param].toObject()["n"].toInt());
});

// ---- amplitude spectrum: sqrt(2)|X_k|/P on a power-of-two length ----

class AmplitudeSpectrum : public ::testing::TestWithParam<int>
{
};

TEST_P(AmplitudeSpectrum, EqualsNumpyRmsAmplitudes)
{
    const QJsonObject c = Reference("fft.json")["amplitude"].toArray()[GetParam()].toObject();
    const int n = c["n"].toInt();
    const int p = c["p"].toInt();
    // The scale is part of the reference input too; the stored amplitudes hold only for noise of
    // that size.
    const QVector<double> x = Noise(n, c["seed"].toInt(), c["scale"].toDouble());
    const double fs = 512.0;

    double resolution = -1.0;
    QVector<double> frequencies(2, 1.0);
    const QVector<double> a = FFTSpectrumCalculator().CalculateAmplitude(x, fs, resolution, frequencies);

    ASSERT_EQ(a.size(), p);
    // Exact comparison works because p is a power of two: dividing by it changes only the exponent
    // and rounds nothing.
    EXPECT_EQ(resolution, fs / p);
    ASSERT_EQ(frequencies.size(), p / 2 + 1);
    EXPECT_EQ(frequencies[1], fs / p);
    EXPECT_EQ(frequencies.last(), fs / 2);

    QVector<double> atBins;
    for (int k : Ints(c["bins"]))
        atBins.append(a[k]);
    EXPECT_TRUE(AllNear(atBins, Doubles(c["rms"]), 2e-16 * p * Largest(Doubles(c["rms"]))));
    // Bins 0 and p / 2 are their own mirrors and are left out. For p = 8, bins 7, 6 and 5 are
    // compared with 1, 2 and 3.
    for (int k = 1; k < p / 2; ++k)
        ASSERT_EQ(a[p - k], a[k]) << "mirror of bin " << k;
}

INSTANTIATE_TEST_SUITE_P(Lengths, AmplitudeSpectrum, ::testing::Values(0, 1), [](const auto& info) {
    return "N" + std::to_string(Reference("fft.json")["amplitude"].toArray()[info.param].toObject()["n"].toInt());
});

// Closed forms: a sinusoid of amplitude A on bin k reads A/sqrt(2) in the amplitude spectrum
// and A/2 in each of the two mirrored bins of the forward transform; a constant c reads
// sqrt(2) c at bin 0 only.
struct ToneCase
{
    // Becomes the test's name, so letters, digits and underscores only, and unique among the
    // cases.
    const char* name;
    // A power of two, so neither transform pads and the tone falls exactly on its bin.
    int n;
    // Must stay below n / 2. There the two mirrored bins would fall together and the closed forms
    // below would no longer hold.
    int bin;        // 0: a constant
    double amplitude;
    double fs;
};

class PureTone : public ::testing::TestWithParam<ToneCase>
{
};

TEST_P(PureTone, ReadsItsClosedFormAmplitude)
{
    const ToneCase c = GetParam();
    // The phase of 0.3 spreads the tone over real and imaginary parts, while the expected
    // magnitudes do not depend on it.
    QVector<double> x(c.n);
    for (int j = 0; j < c.n; ++j)
        x[j] = c.bin == 0 ? c.amplitude : c.amplitude * std::cos(2.0 * M_PI * c.bin * j / c.n + 0.3);

    double resolution = 0.0;
    QVector<double> frequencies;
    const QVector<double> a = FFTSpectrumCalculator().CalculateAmplitude(x, c.fs, resolution, frequencies);
    ASSERT_EQ(a.size(), c.n);
    EXPECT_DOUBLE_EQ(frequencies[c.bin], c.bin * c.fs / c.n);
    // For amplitude 2 on bin 5 of 64, bins 5 and 59 read 2 / sqrt(2) = 1.414 here and 1 in the
    // forward transform below.
    const double rms = c.bin == 0 ? std::sqrt(2.0) * c.amplitude : c.amplitude / std::sqrt(2.0);
    for (int k = 0; k < c.n; ++k) {
        // The remainder maps the mirror of bin 0 back to 0; without it a constant would look for
        // its mirror at index n. Unlit bins must read zero, which catches leakage.
        const bool lit = k == c.bin || k == (c.n - c.bin) % c.n;
        ASSERT_NEAR(a[k], lit ? rms : 0.0, 1e-12 * c.amplitude) << "bin " << k;
    }

    const QVector<Complex> spectrum = FFTSpectrumCalculator().FFT(x, c.fs, resolution, frequencies);
    ASSERT_EQ(spectrum.size(), c.n);
    // A constant has no second bin to share with, so bin 0 holds the whole amplitude.
    const double half = c.bin == 0 ? c.amplitude : c.amplitude / 2.0;
    EXPECT_NEAR(std::abs(spectrum[c.bin]), half, 1e-12 * c.amplitude);
    EXPECT_NEAR(std::abs(spectrum[(c.n - c.bin) % c.n]), half, 1e-12 * c.amplitude);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PureTone,
    ::testing::Values(ToneCase{"Bin5Of64", 64, 5, 2.0, 64.0}, ToneCase{"Bin100Of1024", 1024, 100, 0.7, 1000.0},
                      ToneCase{"NyquistNeighbourOf256", 256, 127, 3.0, 256.0},
                      ToneCase{"Constant", 128, 0, 1.5, 100.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpectrumOfNothing, IsEmptyWithResolutionZero)
{
    // Starts with leftovers from an imagined earlier call: empty input must clear both outputs,
    // not leave them untouched.
    double resolution = 5.0;
    QVector<double> frequencies{1.0, 2.0};
    EXPECT_TRUE(FFTSpectrumCalculator().CalculateAmplitude({}, 100.0, resolution, frequencies).isEmpty());
    EXPECT_EQ(resolution, 0.0);
    EXPECT_TRUE(frequencies.isEmpty());

    resolution = 5.0;
    frequencies = {1.0};
    EXPECT_TRUE(FFTSpectrumCalculator().FFT({}, 100.0, resolution, frequencies).isEmpty());
    EXPECT_EQ(resolution, 0.0);
    EXPECT_TRUE(frequencies.isEmpty());

    EXPECT_TRUE(FFTSpectrumCalculator().IFFT({}).isEmpty());
}

TEST(SpectrumOfOneSample, IsThatSample)
{
    double resolution = 0.0;
    QVector<double> frequencies;
    // The amplitude is a magnitude, so the sign is lost: -2 reads 2 * sqrt(2). The forward
    // transform below keeps -2, and the resolution is the whole sampling rate, 10 / 1.
    EXPECT_EQ(FFTSpectrumCalculator().CalculateAmplitude({-2.0}, 10.0, resolution, frequencies),
              QVector<double>{2.0 * std::sqrt(2.0)});
    EXPECT_EQ(frequencies, QVector<double>{0.0});
    EXPECT_EQ(resolution, 10.0);
    EXPECT_EQ(FFTSpectrumCalculator().FFT({-2.0}, 10.0, resolution, frequencies), QVector<Complex>{Complex(-2.0)});
}

// ---- long transforms: split into many short ones ----

// Split transforms use directly computed twiddles, so their error stays near rounding at any
// length (one cv::dft's grows with the length: its twiddles come from a recurrence).
double LongTolerance(double largest)
{
    // No factor for the length: at 500,000 samples the 2e-16 * m used for the short transforms
    // would allow 1e-10, a thousand times more.
    return 1e-13 * largest;
}

class LongForwardTransform : public ::testing::TestWithParam<int>
{
};

TEST_P(LongForwardTransform, EqualsNumpyAndItsLowerHalfBitForBit)
{
    const QJsonObject c = Reference("fft_long.json")["forward"].toArray()[GetParam()].toObject();
    const int n = c["n"].toInt();
    const int m = c["m"].toInt();
    const QVector<double> x = Noise(n, c["seed"].toInt(), 1.0, c["offset"].toDouble());

    double resolution = 0.0;
    QVector<double> frequencies;
    const QVector<Complex> spectrum = FFTSpectrumCalculator().FFT(x, 500.0, resolution, frequencies);
    ASSERT_EQ(spectrum.size(), m);
    const QVector<int> bins = Ints(c["bins"]);
    const double tolerance = LongTolerance(std::max(Largest(Doubles(c["re"])), Largest(Doubles(c["im"]))));
    EXPECT_TRUE(AllNear(RealParts(spectrum, bins), Doubles(c["re"]), tolerance));
    EXPECT_TRUE(AllNear(ImaginaryParts(spectrum, bins), Doubles(c["im"]), tolerance));
    // For even m the loop also meets k = m / 2, where a bin is compared with its own conjugate, so
    // its imaginary part has to be zero.
    for (int k = 1; k < m; ++k)
        ASSERT_EQ(spectrum[k], std::conj(spectrum[m - k])) << "mirror of bin " << k;

    // The lower half alone: the same bins, and the same inverse.
    double halfResolution = 0.0;
    // The padded length must be handed back separately, because the bin count does not determine
    // it: m = 253,124 and m = 253,125 both give 126,563 bins. The inverse below needs the exact m.
    int padded = 0;
    const QVector<Complex> half = FFTSpectrumCalculator().FFTLowerHalf(x, 500.0, halfResolution, padded, ComputationProgress());
    EXPECT_EQ(padded, m);
    EXPECT_EQ(halfResolution, resolution);
    ASSERT_EQ(half.size(), m / 2 + 1);
    for (int k = 0; k <= m / 2; ++k)
        ASSERT_EQ(half[k], spectrum[k]) << "bin " << k;
    const QVector<double> back = FFTSpectrumCalculator().IFFT(spectrum);
    // Exact equality: both inverses must do the same arithmetic, whether they start from the full
    // spectrum or from its lower half.
    EXPECT_EQ(FFTSpectrumCalculator().IFFTFromLowerHalf(half, m, ComputationProgress()), back);

    QVector<double> expected = x;
    expected.resize(m);
    EXPECT_TRUE(AllNear(back, expected, 1e-13));
}

// 500,000 samples are split as they are, 499,001 after padding to 500,000; 253,125 = 3^4 5^5
// is odd, its rows are real.
INSTANTIATE_TEST_SUITE_P(Lengths, LongForwardTransform, ::testing::Values(0, 1, 2), [](const auto& info) {
    return "N" + std::to_string(Reference("fft_long.json")["forward"].toArray()[info.param].toObject()["n"].toInt());
});

class LongInverseTransform : public ::testing::TestWithParam<int>
{
};

TEST_P(LongInverseTransform, ReadsTheLowerHalfOfANonSymmetricSpectrumAsNumpysIrfft)
{
    const QJsonObject c = Reference("fft_long.json")["inverse"].toArray()[GetParam()].toObject();
    const int n = c["n"].toInt();
    const QVector<double> re = Noise(n, c["seed"].toInt());
    const QVector<double> im = Noise(n, c["seed"].toInt() + 1);
    QVector<Complex> spectrum(n);
    for (int k = 0; k < n; ++k)
        spectrum[k] = Complex(re[k], im[k]);

    const QVector<double> x = FFTSpectrumCalculator().IFFT(spectrum);
    ASSERT_EQ(x.size(), n);
    // The reference stores only chosen samples of the long result, so the rest is covered here by
    // the size check alone.
    QVector<double> atIndices;
    for (int j : Ints(c["indices"]))
        atIndices.append(x[j]);
    EXPECT_TRUE(AllNear(atIndices, Doubles(c["x"]), LongTolerance(Largest(Doubles(c["x"])))));
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongInverseTransform, ::testing::Values(0, 1), [](const auto& info) {
    return "N" + std::to_string(Reference("fft_long.json")["inverse"].toArray()[info.param].toObject()["n"].toInt());
});

TEST(LongAmplitudeSpectrum, EqualsNumpyRmsAmplitudes)
{
    // Not parameterised: only the first entry of the array is read.
    const QJsonObject c = Reference("fft_long.json")["amplitude"].toArray()[0].toObject();
    const int p = c["p"].toInt();
    const QVector<double> x = Noise(c["n"].toInt(), c["seed"].toInt(), c["scale"].toDouble());
    double resolution = 0.0;
    QVector<double> frequencies;
    const QVector<double> a = FFTSpectrumCalculator().CalculateAmplitude(x, 512.0, resolution, frequencies);
    ASSERT_EQ(a.size(), p);
    QVector<double> atBins;
    for (int k : Ints(c["bins"]))
        atBins.append(a[k]);
    EXPECT_TRUE(AllNear(atBins, Doubles(c["rms"]), LongTolerance(Largest(Doubles(c["rms"])))));
}

// Short lengths take the single cv::dft; the lower half is still FFT's own, bit for bit.
TEST(LowerHalf, IsTheLowerHalfOfTheTransformAtShortLengths)
{
    // 7, 1021 and 1025 are padded and the others are not. 1125 = 3^2 * 5^3 keeps an odd m, whose
    // lower half is 563 bins with no bin at half the sampling rate.
    for (int n : {1, 2, 7, 1000, 1021, 1025, 1125}) {
        const QVector<double> x = Noise(n, 31);
        double resolution = 0.0;
        QVector<double> frequencies;
        const QVector<Complex> spectrum = FFTSpectrumCalculator().FFT(x, 100.0, resolution, frequencies);
        const int m = spectrum.size();
        int padded = 0;
        const QVector<Complex> half = FFTSpectrumCalculator().FFTLowerHalf(x, 100.0, resolution, padded, ComputationProgress());
        ASSERT_EQ(padded, m) << n;
        // Compares size and values at once, exactly, so one bin too many or too few fails as well.
        ASSERT_EQ(half, spectrum.mid(0, m / 2 + 1)) << n;
        EXPECT_EQ(FFTSpectrumCalculator().IFFTFromLowerHalf(half, m, ComputationProgress()), FFTSpectrumCalculator().IFFT(spectrum)) << n;
    }
    // Starts at impossible values, so the zeros expected for empty input must have been written by
    // the call.
    int padded = -1;
    double resolution = -1.0;
    EXPECT_TRUE(FFTSpectrumCalculator().FFTLowerHalf({}, 100.0, resolution, padded, ComputationProgress()).isEmpty());
    EXPECT_EQ(padded, 0);
    EXPECT_EQ(resolution, 0.0);
    EXPECT_TRUE(FFTSpectrumCalculator().IFFTFromLowerHalf({}, 0, ComputationProgress()).isEmpty());
}

} // namespace
