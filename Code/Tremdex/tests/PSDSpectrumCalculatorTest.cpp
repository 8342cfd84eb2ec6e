/*
 * Checks the spectrum calculators against stored reference values and small cases worked by hand.
 * Seeded noise is rebuilt from the parameters in fft.json, transformed, and compared at the bins
 * listed there, so the noise generator and the JSON must stay in step. The tests cover the
 * scalings in turn: peak amplitude, squared modulus, raw complex transform and one-sided density.
 * The last two tests tie the forward and inverse transforms to FFTSpectrumCalculator and pin what
 * PSDMethodCalculator returns.
 */
#include "SpectraReference.h"

#include <Tremdex/FFTSpectrumCalculator.h>
#include <Tremdex/PSDMethodCalculator.h>
#include <Tremdex/PSDSpectrumCalculator.h>

#include <gtest/gtest.h>

#include <cmath>

using dorvan::quor::tremdex::FFTSpectrumCalculator;
using dorvan::quor::tremdex::PSDMethodCalculator;
using dorvan::quor::tremdex::PSDSpectrumCalculator;
using namespace spectratest;

namespace {

using Complex = std::complex<double>;

TEST(PeakAmplitude, IsSqrtTwoTimesTheRmsAmplitude)
{
    const QJsonObject c = Reference("fft.json")["amplitude"].toArray()[0].toObject();
    const QVector<double> x = Noise(c["n"].toInt(), c["seed"].toInt(), c["scale"].toDouble());
    double resolution = 0.0;
    QVector<double> frequencies;
    const QVector<double> peak = PSDSpectrumCalculator().CalculateAmplitude(x, 1000.0, resolution, frequencies);
    // The amplitudes span all P bins of the padded transform, while the frequencies stop at the
    // middle one: P = 1024 gives 1024 amplitudes but 513 frequencies.
    ASSERT_EQ(peak.size(), c["p"].toInt());
    EXPECT_EQ(frequencies.size(), c["p"].toInt() / 2 + 1);
    EXPECT_EQ(resolution, 1000.0 / c["p"].toInt());

    QVector<double> expected;
    QVector<double> atBins;
    // The reference lists are parallel: entry i of "rms" belongs to the bin numbered by entry i of
    // "bins".
    for (int i = 0; i < Ints(c["bins"]).size(); ++i) {
        atBins.append(peak[Ints(c["bins"])[i]]);
        expected.append(std::sqrt(2.0) * Doubles(c["rms"])[i]);
    }
    EXPECT_TRUE(AllNear(atBins, expected, 1e-14));

    // A sinusoid of amplitude 3 on bin 10 of 128 reads 3.
    QVector<double> tone(128);
    // 128 samples at 128 Hz hold exactly ten periods, so nothing leaks into neighbouring bins and
    // bin 10 carries the whole amplitude.
    for (int j = 0; j < 128; ++j)
        tone[j] = 3.0 * std::sin(2.0 * M_PI * 10 * j / 128);
    EXPECT_NEAR(PSDSpectrumCalculator().CalculateAmplitude(tone, 128.0, resolution, frequencies)[10], 3.0, 1e-12);
}

TEST(PowerSpectrum, IsTheSquaredModulusOfTheLowerHalf)
{
    const QJsonObject c = Reference("fft.json")["amplitude"].toArray()[0].toObject(); // N = 1000, P = 1024
    const QVector<double> x = Noise(c["n"].toInt(), c["seed"].toInt(), c["scale"].toDouble());
    const int p = c["p"].toInt();
    double resolution = 0.0;
    QVector<double> frequencies;
    QVector<double> window{0.5, 0.25}; // neither read nor written
    const QVector<double> power = PSDSpectrumCalculator().CalculateAmplitude2(x, 250.0, resolution, frequencies, window);

    ASSERT_EQ(power.size(), p / 2 + 1);
    ASSERT_EQ(frequencies.size(), p / 2 + 1);
    EXPECT_EQ(resolution, 250.0 / p);
    // The last bin is P / 2, half the sampling frequency: 512 * 250 / 1024 = 125.
    EXPECT_EQ(frequencies.last(), 125.0);
    EXPECT_EQ(window, (QVector<double>{0.5, 0.25}));

    // |X_k| = P rms_k / sqrt(2)
    const QVector<int> bins = Ints(c["bins"]);
    const QVector<double> rms = Doubles(c["rms"]);
    for (int i = 0; i < bins.size(); ++i) {
        // The reference may list bins of the upper half, which would index past the end of the P /
        // 2 + 1 powers.
        if (bins[i] > p / 2)
            continue;
        const double modulus = p * rms[i] / std::sqrt(2.0);
        // The tolerance is relative for powers above 1 and absolute below, so that bins near zero
        // do not demand impossible precision.
        EXPECT_NEAR(power[bins[i]], modulus * modulus, 1e-12 * std::max(1.0, modulus * modulus)) << bins[i];
    }

    // Fewer than two samples pad to one.
    EXPECT_EQ(PSDSpectrumCalculator().CalculateAmplitude2({3.0}, 10.0, resolution, frequencies, window),
              QVector<double>{9.0});
    // With one sample P is 1: the only bin lies at 0 Hz and the resolution is the whole sampling
    // frequency, 10 / 1.
    EXPECT_EQ(frequencies, QVector<double>{0.0});
    EXPECT_EQ(resolution, 10.0);
}

TEST(ComplexTransform, IsUnnormalisedOverExactlyTheGivenSamples)
{
    // A constant c of 8 samples: 8c at bin 0, 0 elsewhere.
    const QVector<Complex> constant = PSDSpectrumCalculator().CalculateComplex(QVector<double>(8, 1.5));
    ASSERT_EQ(constant.size(), 8);
    EXPECT_EQ(constant[0], Complex(12.0));
    for (int k = 1; k < 8; ++k)
        EXPECT_NEAR(std::abs(constant[k]), 0.0, 1e-15) << k;

    // 1000 samples, no padding: numpy's fft(x) (the scaled reference times 1000).
    const QJsonObject c = Reference("fft.json")["forward"].toArray()[0].toObject();
    ASSERT_EQ(c["n"].toInt(), 1000);
    // Equal n and m mean the reference was not padded either; otherwise its bins would not match
    // those of a 1000-point transform.
    ASSERT_EQ(c["m"].toInt(), 1000);
    const QVector<Complex> spectrum =
        PSDSpectrumCalculator().CalculateComplex(Noise(1000, c["seed"].toInt(), 1.0, c["offset"].toDouble()));
    ASSERT_EQ(spectrum.size(), 1000);
    const QVector<int> bins = Ints(c["bins"]);
    for (int i = 0; i < bins.size(); ++i) {
        EXPECT_NEAR(spectrum[bins[i]].real(), 1000.0 * Doubles(c["re"])[i], 1e-11) << bins[i];
        EXPECT_NEAR(spectrum[bins[i]].imag(), 1000.0 * Doubles(c["im"])[i], 1e-11) << bins[i];
    }
    EXPECT_TRUE(PSDSpectrumCalculator().CalculateComplex({}).isEmpty());
}

// One call of CalculatePSD with its expected outputs. The cases are brace-initialised by position,
// so the order of the fields matters.
struct DensityCase
{
    const char* name;
    QVector<double> spectrum;
    QVector<double> window;
    double fs;
    double resolution;
    QVector<double> frequencies;
    QVector<double> psd;
};

class OneSidedDensity : public ::testing::TestWithParam<DensityCase>
{
};

TEST_P(OneSidedDensity, ScalesBySamplingFrequencyAndWindowEnergy)
{
    const DensityCase& c = GetParam();
    double resolution = -1.0;
    // The outputs start with stale values, so a rejected input passes only if the call resets all
    // three.
    QVector<double> frequencies{9.0, 9.0, 9.0};
    QVector<double> psd{9.0};
    PSDSpectrumCalculator().CalculatePSD(c.spectrum, c.window, c.fs, resolution, frequencies, psd);
    EXPECT_DOUBLE_EQ(resolution, c.resolution);
    EXPECT_TRUE(AllNear(frequencies, c.frequencies, 1e-15));
    EXPECT_TRUE(AllNear(psd, c.psd, 1e-15));
}

// The expected density is 2 s^2 / (fs * sum w^2), with bin 0 doubled too, and the resolution is fs
// over the window's length. FourOnes: 2 * 2^2 / (10 * 4) = 0.2 and 10 / 4 = 2.5. Hanning: 2 * 3^2
// / (3 * 1.5) = 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, OneSidedDensity,
    ::testing::Values(DensityCase{"FourOnes", {1.0, 2.0}, {1.0, 1.0, 1.0, 1.0}, 10.0, 2.5, {0.0, 2.5}, {0.05, 0.2}},
                      // sum w^2 = 0.25 + 1 + 0.25 = 1.5
                      DensityCase{"Hanning", {3.0}, {0.5, 1.0, 0.5}, 3.0, 1.0, {0.0}, {4.0}},
                      DensityCase{"NoSamplingFrequency", {1.0, 2.0}, {1.0, 1.0}, 0.0, 0.0, {}, {}},
                      DensityCase{"NegativeSamplingFrequency", {1.0}, {1.0}, -5.0, 0.0, {}, {}},
                      DensityCase{"NoWindow", {1.0, 2.0}, {}, 10.0, 0.0, {}, {}},
                      DensityCase{"NoSpectrum", {}, {1.0}, 10.0, 0.0, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TransformPair, IsTheSpectrumCalculatorsOwn)
{
    const QVector<double> x = Noise(1021, 17);
    double r1 = 0.0, r2 = 0.0;
    QVector<double> f1, f2;
    const QVector<Complex> a = PSDSpectrumCalculator().FFT(x, 200.0, r1, f1);
    // Compared exactly, without a tolerance: even a difference in rounding between the two classes
    // fails here.
    EXPECT_EQ(a, FFTSpectrumCalculator().FFT(x, 200.0, r2, f2));
    EXPECT_EQ(r1, r2);
    EXPECT_EQ(f1, f2);
    EXPECT_EQ(PSDSpectrumCalculator().IFFT(a), FFTSpectrumCalculator().IFFT(a));
}

TEST(PSDMethods, AreNamedAndComputeNothing)
{
    const struct
    {
        int type;
        const char* name;
    } names[] = {{0, ""}, {1, "Periodogram"}, {2, "Welsh"}, {3, ""}};
    for (const auto& n : names)
        EXPECT_EQ(PSDMethodCalculator::GetPSDMethodName(PSDMethodCalculator::PSDMethodType(n.type)),
                  QString(n.name));

    PSDMethodCalculator calculator(PSDMethodCalculator::WELCH);
    calculator.SetPSDMethodType(PSDMethodCalculator::PERIODOGRAM);
    // The type is passed to each call, so both methods are tried whatever the calculator was last
    // set to.
    for (auto type : {PSDMethodCalculator::PERIODOGRAM, PSDMethodCalculator::WELCH}) {
        EXPECT_TRUE(calculator.Calculate(Noise(64, 1), type).isEmpty());
        // The vector type is spelled out to select the overload that takes several series.
        EXPECT_TRUE(calculator.Calculate(QVector<QVector<double>>{Noise(8, 1)}, type).isEmpty());
    }
}

} // namespace
