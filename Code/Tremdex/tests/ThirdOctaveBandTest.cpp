#include "SpectraReference.h"

#include "LogCapture.h"

#include <Tremdex/SpectrumBuffer.h>
#include <Tremdex/SpectrumWorkspace.h>
#include <Tremdex/ThirdOctaveBand.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numeric>
#include <vector>

using dorvan::kel::utils::ComputationProgress;
using dorvan::kel::utils::ComputationStopped;
using dorvan::quor::tremdex::SpectrumBuffer;
using dorvan::quor::tremdex::SpectrumWorkspace;
using dorvan::quor::tremdex::ThirdOctaveBand;
using dorvan::quor::tremdex::WindowFilterCalculator;
using Type = WindowFilterCalculator::FilterWindowType;
using namespace spectratest;

namespace {

const QVector<double> kCentres = {0.02, 0.025, 0.032, 0.04, 0.05, 0.063, 0.08, 0.1,  0.125, 0.16,
                                  0.2,  0.25,  0.315, 0.4,  0.5,  0.63,  0.8,  1,    1.25,  1.6,
                                  2,    2.5,   3.15,  4,    5,    6.3,   8,    10,   12.5,  16,
                                  20,   25,    31.5,  40,   50,   63,    80,   100,  125,   160,
                                  200,  250,   315,   400,  500,  630,   800,  1000, 1250,  1600};
const QVector<double> kDensityCentres = kCentres.mid(7);

enum GraphStyle
{
    BANDS = 0,
    NARROW_BAND = 1,
    WATERFALL = 2
};

QVector<double> FixtureSignal(const QJsonObject& c)
{
    QVector<std::pair<double, double>> parts;
    for (const QJsonValue& tone : c["tones"].toArray())
        parts.append({tone.toArray()[0].toDouble(), tone.toArray()[1].toDouble()});
    const int n = c["n"].toInt();
    return Add(Tones(n, c["fs"].toDouble(), parts), Noise(n, c["seed"].toInt(), c["noise"].toDouble()));
}

// The density fixtures: noise plus tones at 500 Hz (0.3) and 1203 Hz (0.1), fs 4000 Hz.
QVector<double> DensitySignal(const QJsonObject& c)
{
    const int n = c["n"].toInt();
    const double fs = c["fs"].toDouble();
    return Add(Noise(n, c["seed"].toInt()), Tones(n, fs, {{500.0, 0.3}, {1203.0, 0.1}}));
}

// ---- amplitude bands ----

class AmplitudeBands : public ::testing::TestWithParam<int>
{
};

TEST_P(AmplitudeBands, MatchANumpyRecomputation)
{
    const QJsonObject c = Reference("bands.json")["cases"].toArray()[GetParam()].toObject();
    ThirdOctaveBand bands(FixtureSignal(c), unsigned(c["fs"].toDouble()), c["order"].toInt(), c["lower"].toDouble(),
                          c["upper"].toDouble(), Type(c["type"].toInt()));
    EXPECT_TRUE(bands.GetThirdOctaveBand().isEmpty());

    const QVector<QPointF> result = bands.Calculate();
    EXPECT_EQ(Frequencies(result), kCentres);
    const QVector<double> expected = Doubles(c["bands"]);
    // The filter's recursion rounds differently from scipy's: 1e-9 with a filter.
    const double tolerance = (c["order"].toInt() > 0 ? 1e-9 : 1e-12) * Largest(expected);
    EXPECT_TRUE(AllNear(Values(result), expected, tolerance));
    EXPECT_EQ(bands.GetThirdOctaveBand(), result);

    // Outside [lower, upper] every band is 0, whatever the signal.
    for (int b = 0; b < result.size(); ++b) {
        if (kCentres[b] < c["lower"].toDouble() || kCentres[b] > c["upper"].toDouble()) {
            EXPECT_EQ(result[b].y(), 0.0) << kCentres[b];
        }
    }
}

// 0: no window, limits 0.01-500 Hz; 1: limits 1-100 Hz; 2: Hanning; 3: flat top; 4: Hamming
// on 10,000 samples padded to 16,384; 5: band-pass of order 2 at 1-100 Hz with Hanning;
// 6: order 4 from 0.5 Hz up to half the rate, where the band-pass leaves the high-pass;
// 7 and 8: 100,000 samples, whose transform of 2^17 is split into columns and rows (flat
// top; Hanning with a band-pass of order 2 at 0.5-400 Hz).
INSTANTIATE_TEST_SUITE_P(Cases, AmplitudeBands, ::testing::Range(0, 9));

// Samples written by a function into the work buffer give the bands of the same samples in
// a vector, and the densities too.
TEST(AmplitudeBandsSource, SamplesWrittenOnDemandEqualSamplesGiven)
{
    const QJsonObject c = Reference("bands.json")["cases"].toArray()[5].toObject();
    const QVector<double> x = FixtureSignal(c);
    ThirdOctaveBand given(x, 1024, 2, 1.0, 100.0, WindowFilterCalculator::HANNING);
    int reads = 0;
    ThirdOctaveBand written(
        x.size(),
        [&x, &reads](double* destination) {
            ++reads;
            std::copy(x.cbegin(), x.cend(), destination);
        },
        1024, 2, 1.0, 100.0, WindowFilterCalculator::HANNING);
    EXPECT_EQ(given.Calculate(), written.Calculate());
    EXPECT_EQ(1, reads);
    EXPECT_EQ(given.ApplyWelchPSD(1024, 512, 0, false, BANDS), written.ApplyWelchPSD(1024, 512, 0, false, BANDS));
}

TEST(AmplitudeBandsSetting, AFilterOrderAboveNineLeavesFiftyZeroBands)
{
    quortest::ScopedLogCapture capture;
    const QVector<QPointF> result =
        ThirdOctaveBand(Noise(1024, 3), 1000, 10, 1.0, 100.0, WindowFilterCalculator::HANNING).Calculate();
    EXPECT_EQ(Frequencies(result), kCentres);
    EXPECT_EQ(Values(result), QVector<double>(50, 0.0));
    EXPECT_EQ(capture.Warnings(), QStringList{"ButterworthFilterCalculator::Calculate - The _order is invalid (greater than 9)."});
}

TEST(AmplitudeBandsSetting, AnIncompleteFilterSettingLeavesTheSamplesUnfiltered)
{
    // Without a lower edge the band-pass is skipped, not refused: nothing is logged.
    quortest::ScopedLogCapture capture;
    const QVector<double> x = Noise(2048, 9);
    const QVector<QPointF> skipped = ThirdOctaveBand(x, 1000, 2, 0.0, 500.0, WindowFilterCalculator::NO_WINDOW).Calculate();
    const QVector<QPointF> plain = ThirdOctaveBand(x, 1000, 0, 0.0, 500.0, WindowFilterCalculator::NO_WINDOW).Calculate();
    EXPECT_EQ(skipped, plain);
    EXPECT_TRUE(capture.Warnings().isEmpty());
}

TEST(AmplitudeBandsClosedForm, ASinusoidOnABinReadsItsRmsValue)
{
    // 4096 samples at 512 Hz: 0.125 Hz bins; 10 Hz is bin 80.
    const double amplitude = 1.7;
    QVector<double> x(4096);
    for (int j = 0; j < x.size(); ++j)
        x[j] = amplitude * std::sin(2.0 * M_PI * 10.0 * j / 512.0);
    const QVector<QPointF> result = ThirdOctaveBand(x, 512, 0, 1.0, 100.0, WindowFilterCalculator::NO_WINDOW).Calculate();
    ASSERT_EQ(result.size(), 50);
    EXPECT_EQ(result[27].x(), 10.0);
    EXPECT_NEAR(result[27].y(), amplitude / std::sqrt(2.0), 1e-12);
    for (int b = 0; b < 50; ++b) {
        if (b != 27) {
            EXPECT_NEAR(result[b].y(), 0.0, 1e-12) << kCentres[b];
        }
    }

    // With a Hanning window the tone keeps its amplitude: the window is divided by its gain.
    const QVector<QPointF> windowed = ThirdOctaveBand(x, 512, 0, 1.0, 100.0, WindowFilterCalculator::HANNING).Calculate();
    EXPECT_NEAR(windowed[27].y(), amplitude / std::sqrt(2.0), 1e-12);
}

TEST(AmplitudeBandsClosedForm, ABinBetweenTheNominalEdgesCountsForTheBandItsExactEdgesGiveIt)
{
    // The nominal centres' edges (6.3 Hz up to 7.0715 Hz, 8 Hz from 7.1272 Hz) leave a gap; the
    // exact edge between the two bands is 10^0.85 = 7.0795 Hz. 65536 samples at 1024 Hz give
    // 1/64 Hz bins: bin 455 (7.109375 Hz) lies in the 8 Hz band, bin 452 (7.0625 Hz) in the 6.3 Hz
    // band.
    for (const int bin : {455, 452}) {
        QVector<double> x(65536);
        for (int j = 0; j < x.size(); ++j)
            x[j] = std::sin(2.0 * M_PI * (bin / 64.0) * j / 1024.0);
        const QVector<QPointF> result = ThirdOctaveBand(x, 1024, 0, 0.01, 500.0, WindowFilterCalculator::NO_WINDOW).Calculate();
        const int band = bin == 455 ? 26 : 25; // 8 Hz, 6.3 Hz
        EXPECT_NEAR(result[band].y(), std::sqrt(0.5), 1e-12) << bin;
        EXPECT_LT(result[51 - band].y(), 1e-12) << bin;
    }
}

TEST(AmplitudeBandsSetting, UpperFrequencyZeroBecomesHalfTheSamplingFrequency)
{
    const QVector<double> x = Noise(256, 4);
    ThirdOctaveBand filtered(x, 1001, 2, 0.5, 0.0, WindowFilterCalculator::FLAT_TOP);
    EXPECT_EQ(filtered.GetUpperFrequency(), 500);
    EXPECT_EQ(filtered.GetLowerFrequency(), 0);
    EXPECT_EQ(filtered.GetOrder(), 2);
    EXPECT_EQ(filtered.GetWindowType(), WindowFilterCalculator::FLAT_TOP);

    // Without a filter order it stays 0, and every centre lies above it.
    ThirdOctaveBand unfiltered(x, 1001, 0, 0.5, 0.0, WindowFilterCalculator::NO_WINDOW);
    EXPECT_EQ(unfiltered.GetUpperFrequency(), 0);
    const QVector<QPointF> result = unfiltered.Calculate();
    EXPECT_EQ(Frequencies(result), kCentres);
    EXPECT_EQ(Values(result), QVector<double>(50, 0.0));

    EXPECT_EQ(ThirdOctaveBand(x, 100, 2, 12.9, 31.99, WindowFilterCalculator::NO_WINDOW).GetUpperFrequency(), 31);
    EXPECT_EQ(ThirdOctaveBand(x, 100, 2, 12.9, 31.99, WindowFilterCalculator::NO_WINDOW).GetLowerFrequency(), 12);
}

TEST(AmplitudeBandsSetting, NoSamplesGiveFiftyZeroBands)
{
    const QVector<QPointF> result = ThirdOctaveBand({}, 1000, 0, 0.01, 500.0, WindowFilterCalculator::HANNING).Calculate();
    EXPECT_EQ(Frequencies(result), kCentres);
    EXPECT_EQ(Values(result), QVector<double>(50, 0.0));
}

// ---- power spectral densities against scipy ----

class Periodogram : public ::testing::TestWithParam<int>
{
};

TEST_P(Periodogram, EqualsScipyPeriodogram)
{
    const QJsonObject c = Reference("density.json")["periodogram"].toArray()[GetParam()].toObject();
    const QVector<double> x = DensitySignal(c);
    const double fs = c["fs"].toDouble();
    ThirdOctaveBand bands(x, unsigned(fs), 0, 0.0, 0.0, Type(c["type"].toInt()));

    const QVector<QPointF> points = bands.CalculatePSD(false, NARROW_BAND);
    const QVector<double> expected = Doubles(c["points"]);
    const int padded = (expected.size() - 1) * 2;
    ASSERT_EQ(points.size(), expected.size());
    EXPECT_TRUE(AllNear(Values(points), expected, 1e-12 * Largest(expected)));
    for (int k = 0; k < points.size(); ++k)
        ASSERT_DOUBLE_EQ(points[k].x(), k * fs / padded);

    const QVector<QPointF> integrated = bands.CalculatePSD(true, BANDS);
    EXPECT_EQ(Frequencies(integrated), kDensityCentres);
    const QVector<double> expectedBands = Doubles(c["bands"]);
    EXPECT_TRUE(AllNear(Values(integrated), expectedBands, 1e-12 * Largest(expectedBands)));

    EXPECT_TRUE(bands.CalculatePSD(false, WATERFALL).isEmpty());
}

// Two lengths (250 padded to 256, and 256) times the seven window settings.
INSTANTIATE_TEST_SUITE_P(Cases, Periodogram, ::testing::Range(0, 14), [](const auto& info) {
    const QJsonObject c = Reference("density.json")["periodogram"].toArray()[info.param].toObject();
    return "N" + std::to_string(c["n"].toInt()) + "Type" + std::to_string(c["type"].toInt());
});

class Welch : public ::testing::TestWithParam<int>
{
};

TEST_P(Welch, EqualsScipyWelch)
{
    const QJsonObject c = Reference("density.json")["welch"].toArray()[GetParam()].toObject();
    const QVector<double> x = DensitySignal(c);
    const double fs = c["fs"].toDouble();
    ThirdOctaveBand bands(x, unsigned(fs), 4, 10.0, 100.0, Type(c["type"].toInt())); // the filter plays no part
    const int length = c["length"].toInt();
    const int overlap = c["overlap"].toInt();
    const int averages = c["averages"].toInt();

    const QVector<QPointF> points = bands.ApplyWelchPSD(length, overlap, averages, false, NARROW_BAND);
    const QVector<double> expected = Doubles(c["points"]);
    EXPECT_TRUE(AllNear(Values(points), expected, 1e-12 * Largest(expected)));
    EXPECT_EQ(points.last().x(), fs / 2);

    const QVector<QPointF> integrated = bands.ApplyWelchPSD(length, overlap, averages, true, BANDS);
    EXPECT_EQ(Frequencies(integrated), kDensityCentres);
    const QVector<double> expectedBands = Doubles(c["bands"]);
    EXPECT_TRUE(AllNear(Values(integrated), expectedBands, 1e-12 * Largest(expectedBands)));

    EXPECT_TRUE(bands.ApplyWelchPSD(length, overlap, averages, false, WATERFALL).isEmpty());
}

// L 250 (padded to 256), overlap 125, all 39 segments, per window setting; then 7 averages,
// L 256 without overlap, and overlap L - 1 (4751 segments).
INSTANTIATE_TEST_SUITE_P(Cases, Welch, ::testing::Range(0, 10), [](const auto& info) {
    const QJsonObject c = Reference("density.json")["welch"].toArray()[info.param].toObject();
    return "L" + std::to_string(c["length"].toInt()) + "O" + std::to_string(c["overlap"].toInt()) + "A" +
           std::to_string(c["averages"].toInt()) + "Type" + std::to_string(c["type"].toInt());
});

TEST(DensityBands, FillTheLowBandsOfALongRecording)
{
    for (const QJsonValue& value : Reference("density.json")["lowBands"].toArray()) {
        const QJsonObject c = value.toObject();
        const QVector<double> x = Add(Noise(c["n"].toInt(), c["seed"].toInt()),
                                      Tones(c["n"].toInt(), c["fs"].toDouble(), {{0.5, 1.0}, {2.0, 0.5}, {12.5, 0.2}}));
        ThirdOctaveBand bands(x, unsigned(c["fs"].toDouble()), 0, 0.0, 0.0, Type(c["type"].toInt()));
        const QVector<QPointF> result = c["method"].toString() == "welch"
                                            ? bands.ApplyWelchPSD(c["length"].toInt(), c["overlap"].toInt(), 0, false, BANDS)
                                            : bands.CalculatePSD(false, BANDS);
        const QVector<double> expected = Doubles(c["bands"]);
        EXPECT_TRUE(AllNear(Values(result), expected, 1e-12 * Largest(expected))) << c["method"].toString().toStdString();
        EXPECT_GT(result[0].y(), 0.0); // 0.1 Hz
    }
}

// ---- densities worked by hand ----

TEST(DensityClosedForm, FourOnesPutTheirMeanSquareAtZeroHertz)
{
    ThirdOctaveBand bands({}, 1, 0, 0.0, 0.0, WindowFilterCalculator::NO_WINDOW);
    const QVector<QPointF> points = bands.CalculatePSD3(QVector<double>(4, 1.0), QVector<double>(4, 1.0), 1.0, NARROW_BAND);
    EXPECT_EQ(points, (QVector<QPointF>{{0.0, 4.0}, {0.25, 0.0}, {0.5, 0.0}}));
    // The area p * df is the mean square, 1.
    EXPECT_EQ(points[0].y() * (points[1].x() - points[0].x()), 1.0);
}

TEST(DensityClosedForm, WelchAveragesThePeriodogramsOfItsSegmentsWithoutTheirMeans)
{
    // N 2048, L 1024, overlap 512: segments start at 0, 512 and 1024. A zero drifting by 1
    // over the samples gives each segment a mean of its own.
    QVector<double> x = Noise(2048, 77);
    for (int i = 0; i < x.size(); ++i)
        x[i] += double(i) / x.size();
    const QVector<double> window = WindowFilterCalculator().CalculateWindow(1024, WindowFilterCalculator::HANNING);
    ThirdOctaveBand bands(x, 1000, 0, 0.0, 0.0, WindowFilterCalculator::HANNING);

    auto averageOf = [&](QVector<int> starts) {
        QVector<double> sum(513, 0.0);
        for (int start : starts) {
            QVector<double> segment = x.mid(start, 1024);
            const double mean = std::accumulate(segment.cbegin(), segment.cend(), 0.0) / segment.size();
            for (double& value : segment)
                value -= mean;
            const QVector<double> p = Values(bands.CalculatePSD3(segment, window, 1000.0, NARROW_BAND));
            for (int k = 0; k < sum.size(); ++k)
                sum[k] += p[k] / starts.size();
        }
        return sum;
    };
    const QVector<double> all = averageOf({0, 512, 1024});
    EXPECT_TRUE(AllNear(Values(bands.ApplyWelchPSD(1024, 512, 0, false, NARROW_BAND)), all, 1e-12 * Largest(all)));
    EXPECT_TRUE(AllNear(Values(bands.ApplyWelchPSD(1024, 512, 5, false, NARROW_BAND)), all, 1e-12 * Largest(all)));
    const QVector<double> two = averageOf({0, 512});
    EXPECT_TRUE(AllNear(Values(bands.ApplyWelchPSD(1024, 512, 2, false, NARROW_BAND)), two, 1e-12 * Largest(two)));
}

struct InvalidDensityCase
{
    const char* name;
    int samples;
    int windowSize;
    double fs;
    int length;  // 0: the periodogram
    int overlap;
    int graphStyle;
};

class InvalidDensity : public ::testing::TestWithParam<InvalidDensityCase>
{
};

TEST_P(InvalidDensity, GivesAnEmptyList)
{
    const InvalidDensityCase& c = GetParam();
    const QVector<double> x = Noise(c.samples, 5);
    const QVector<double> window(c.windowSize, 1.0);
    ThirdOctaveBand bands(x, 1000, 0, 0.0, 0.0, WindowFilterCalculator::NO_WINDOW);
    if (c.length == 0)
        EXPECT_TRUE(bands.CalculatePSD3(x, window, c.fs, c.graphStyle).isEmpty());
    else
        EXPECT_TRUE(bands.CalculateWelchPSD(x, window, c.fs, c.length, c.overlap, 0, c.graphStyle).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InvalidDensity,
    ::testing::Values(InvalidDensityCase{"PeriodogramOfNothing", 0, 0, 100.0, 0, 0, NARROW_BAND},
                      InvalidDensityCase{"PeriodogramAtZeroHertz", 16, 16, 0.0, 0, 0, NARROW_BAND},
                      InvalidDensityCase{"PeriodogramWaterfall", 16, 16, 100.0, 0, 0, WATERFALL},
                      InvalidDensityCase{"PeriodogramUnknownStyle", 16, 16, 100.0, 0, 0, -1},
                      InvalidDensityCase{"PeriodogramShortWindow", 16, 15, 100.0, 0, 0, BANDS},
                      InvalidDensityCase{"WelchOfNothing", 0, 8, 100.0, 8, 0, NARROW_BAND},
                      InvalidDensityCase{"WelchAtNegativeHertz", 64, 8, -1.0, 8, 0, NARROW_BAND},
                      InvalidDensityCase{"WelchSegmentZero", 64, 8, 100.0, -0, 0, NARROW_BAND},
                      InvalidDensityCase{"WelchSegmentLongerThanSignal", 64, 128, 100.0, 128, 0, NARROW_BAND},
                      InvalidDensityCase{"WelchOverlapEqualsSegment", 2048, 1024, 100.0, 1024, 1024, NARROW_BAND},
                      InvalidDensityCase{"WelchOverlapAboveSegment", 64, 8, 100.0, 8, 9, BANDS},
                      InvalidDensityCase{"WelchShortWindow", 64, 7, 100.0, 8, 0, NARROW_BAND},
                      InvalidDensityCase{"WelchWaterfall", 64, 8, 100.0, 8, 4, WATERFALL}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InvalidDensity, AWindowWithoutEnergyGivesNoEstimate)
{
    // The symmetric Hanning window of two samples is (0, 0): no estimate, rather than NaN.
    ThirdOctaveBand bands(QVector<double>{1.0, 2.0}, 10, 0, 0.0, 0.0, WindowFilterCalculator::HANNING);
    EXPECT_TRUE(bands.CalculatePSD(false, NARROW_BAND).isEmpty());
    ThirdOctaveBand segments(Noise(8, 1), 10, 0, 0.0, 0.0, WindowFilterCalculator::HANNING);
    EXPECT_TRUE(segments.ApplyWelchPSD(2, 1, 0, false, BANDS).isEmpty());
}

TEST(DensityBandsShape, AreFortyThreeEvenWhenTheSpectrumCoversFew)
{
    // 100 Hz sampling: nothing above 50 Hz, nothing below the 1.5625 Hz resolution.
    ThirdOctaveBand bands(Noise(64, 3), 100, 0, 0.0, 0.0, WindowFilterCalculator::NO_WINDOW);
    const QVector<QPointF> result = bands.CalculatePSD(false, BANDS);
    EXPECT_EQ(Frequencies(result), kDensityCentres);
    for (int b = 0; b < result.size(); ++b) {
        if (kDensityCentres[b] > 60.0) {
            EXPECT_EQ(result[b].y(), 0.0) << kDensityCentres[b];
        }
    }
}

// ---- the same results from the views' paths, bit for bit ----

// Sets QUOR_THREADS for the life of the object.
class ThreadCount
{
public:
    explicit ThreadCount(int threads) { qputenv("QUOR_THREADS", QByteArray::number(threads)); }
    ~ThreadCount() { qunsetenv("QUOR_THREADS"); }
};

const Type kAllWindows[] = {WindowFilterCalculator::NO_WINDOW,       WindowFilterCalculator::HANNING,
                            WindowFilterCalculator::HAMMING,         WindowFilterCalculator::BLACKMAN,
                            WindowFilterCalculator::EXACT_BLACKMAN,  WindowFilterCalculator::BLACKMAN_HARRIS,
                            WindowFilterCalculator::FLAT_TOP};

// The periodogram computes its window where it applies it, not as a vector: for every window,
// at lengths from one sample up to one whose transform is split and whose window is shared
// among threads, it is the periodogram of the samples through WindowFilterCalculator's window,
// to the bit, on one thread and on eight. The Hanning window of two samples has no energy:
// both are empty.
TEST(DensityWithoutAWindowVector, IsThePeriodogramThroughTheCalculatorsWindow)
{
    for (const int n : {1, 2, 3, 250, 256, 1001, 70001}) {
        const QVector<double> x = Add(Noise(n, 11), Tones(n, 1000.0, {{31.5, 0.8}}));
        for (const Type type : kAllWindows) {
            const QVector<double> window = WindowFilterCalculator().CalculateWindow(n, type);
            for (const int style : {BANDS, NARROW_BAND}) {
                const QVector<QPointF> expected = ThirdOctaveBand(x, 1000, 0, 0.0, 0.0, type).CalculatePSD3(x, window, 1000.0, style);
                for (const int threads : {1, 8}) {
                    const ThreadCount count(threads);
                    EXPECT_EQ(ThirdOctaveBand(x, 1000, 0, 0.0, 0.0, type).CalculatePSD(false, style), expected)
                        << "n " << n << " window " << type << " style " << style << " threads " << threads;
                }
            }
        }
    }
}

// Welch sums its segments' powers in blocks of rows that do not depend on the threads: on
// signals of several blocks and a part of one, at segment lengths that pad or not, the density
// on two, three and eight threads is that of one thread, to the bit.
struct WelchThreadsCase
{
    int length;
    int overlap;
    int segments;
};

TEST(WelchDensityOnThreads, IsThatOfOneThread)
{
    const WelchThreadsCase cases[] = {{64, 0, 2 * 16384 + 37}, {1024, 512, 3 * 1024 + 100}, {3000, 1000, 3 * 256 + 5}};
    for (const WelchThreadsCase& c : cases) {
        const int n = (c.length - c.overlap) * c.segments + c.overlap;
        const QVector<double> x = Add(Noise(n, 5), Tones(n, 1000.0, {{31.5, 0.8}}));
        const QVector<double> window = WindowFilterCalculator().CalculateWindow(c.length, WindowFilterCalculator::HANNING);
        const auto welch = [&] {
            return ThirdOctaveBand(x, 1000, 0, 0.0, 0.0, WindowFilterCalculator::HANNING)
                .CalculateWelchPSD(x, window, 1000.0, c.length, c.overlap, 0, NARROW_BAND);
        };
        QVector<QPointF> one;
        {
            const ThreadCount count(1);
            one = welch();
        }
        ASSERT_FALSE(one.isEmpty()) << "length " << c.length;
        for (const int threads : {2, 3, 8}) {
            const ThreadCount count(threads);
            EXPECT_EQ(welch(), one) << "length " << c.length << " threads " << threads;
        }
    }
}

// One workspace through a run of calculations, as a spectrum view's three axes and then other
// recordings use it: each result is that of the calculation on its own buffers, to the bit,
// whether the workspace still holds the window of the same length and type (computed by the
// call before, or by the axis before) or not. A shorter input after a longer one finds the
// longer one's values in the buffers (its samples, window and bins); a longer one needs new
// buffers; the last is long enough for the buffers that are aligned for huge pages and touched
// by several threads.
struct WorkspaceRun
{
    const char* name;
    int samples;
    bool written; // samples written on demand into the buffers, as a selection's are
    int order;    // band-pass of order `order` from 1 Hz to 100 Hz; 0: none
    Type window;
    bool ranged = false; // written a stretch at a time, by several threads
};

TEST(SpectrumWorkspaceRun, GivesEachCalculationItsOwnResults)
{
    const WorkspaceRun runs[] = {
        {"first axis", 40000, false, 2, WindowFilterCalculator::HANNING},
        {"second axis", 40000, false, 2, WindowFilterCalculator::HANNING},
        {"third axis, written", 40000, true, 2, WindowFilterCalculator::HANNING},
        {"shorter, another window", 9000, false, 0, WindowFilterCalculator::FLAT_TOP},
        {"shorter still, written", 3000, true, 4, WindowFilterCalculator::NO_WINDOW},
        {"a power of two", 16384, false, 2, WindowFilterCalculator::BLACKMAN_HARRIS},
        {"longer, huge-page buffers", 1100000, true, 2, WindowFilterCalculator::HAMMING},
        {"short after it", 5000, false, 2, WindowFilterCalculator::HANNING},
        {"written in stretches", 40000, true, 2, WindowFilterCalculator::HANNING, true},
        {"longer than a stretch, written in stretches", 2200000, true, 2, WindowFilterCalculator::BLACKMAN, true},
    };
    SpectrumWorkspace workspace;
    int seed = 1;
    for (const WorkspaceRun& run : runs) {
        const QVector<double> x = Add(Noise(run.samples, std::uint32_t(seed++)), Tones(run.samples, 1024.0, {{7.0, 1.2}}));
        const auto make = [&x, &run]() {
            if (!run.written)
                return std::make_unique<ThirdOctaveBand>(x, 1024, run.order, 1.0, 100.0, run.window);
            if (run.ranged)
                return std::make_unique<ThirdOctaveBand>(
                    x.size(),
                    std::function<void(double*, qint64, qint64)>(
                        [&x](double* destination, qint64 first, qint64 count) {
                            std::copy(x.cbegin() + first, x.cbegin() + first + count, destination);
                        }),
                    1024, run.order, 1.0, 100.0, run.window);
            return std::make_unique<ThirdOctaveBand>(
                x.size(), [&x](double* destination) { std::copy(x.cbegin(), x.cend(), destination); }, 1024, run.order,
                1.0, 100.0, run.window);
        };
        const std::unique_ptr<ThirdOctaveBand> alone = make();
        const std::unique_ptr<ThirdOctaveBand> shared = make();
        const std::unique_ptr<ThirdOctaveBand> again = make();
        shared->SetWorkspace(&workspace);
        again->SetWorkspace(&workspace);
        const QVector<QPointF> bands = alone->Calculate();
        EXPECT_EQ(shared->Calculate(), bands) << run.name;
        EXPECT_EQ(again->Calculate(), bands) << run.name << ", the window kept";
        EXPECT_EQ(shared->CalculatePSD(false, NARROW_BAND), alone->CalculatePSD(false, NARROW_BAND)) << run.name;
        EXPECT_EQ(again->CalculatePSD(false, BANDS), alone->CalculatePSD(false, BANDS)) << run.name << ", the window kept";
        EXPECT_GT(Largest(Values(shared->GetThirdOctaveBand())), 0.0) << run.name;
    }
}

// ---- stopping a calculation ----

// A calculation tells its progress how far it is between its steps and within its long loops,
// and asks there: a cancel ends it at the ask that finds it (ComputationStopped), and it asks
// nothing more. Never cancelled, it gives the bits of the form without a progress.
struct StopCase
{
    const char* name;
    int samples;
    int order;
    Type window;
    std::function<QVector<QPointF>(ThirdOctaveBand&, const ComputationProgress&)> run;
    std::function<QVector<QPointF>(ThirdOctaveBand&)> runAlone; // the form without a progress
    int leastCalls; // at least this many asks when never cancelled
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class StoppedCalculation : public ::testing::TestWithParam<StopCase>
{
};

TEST_P(StoppedCalculation, StopsAtTheAskThatFindsTheCancelAndGoesNoFurther)
{
    const StopCase& c = GetParam();
    const QVector<double> x = Add(Noise(c.samples, 5), Tones(c.samples, 1024.0, {{7.0, 1.2}}));
    const auto make = [&x, &c]() {
        return std::make_unique<ThirdOctaveBand>(
            x.size(),
            std::function<void(double*, qint64, qint64)>([&x](double* destination, qint64 first, qint64 count) {
                std::copy(x.cbegin() + first, x.cbegin() + first + count, destination);
            }),
            1024, c.order, 1.0, 100.0, c.window);
    };
    const QVector<QPointF> untold = c.runAlone(*make());
    ASSERT_FALSE(untold.isEmpty());

    std::vector<double> fractions;
    const std::unique_ptr<ThirdOctaveBand> told = make();
    ComputationProgress watched;
    watched = ComputationProgress([&fractions, &watched] { fractions.push_back(watched.Fraction()); });
    EXPECT_EQ(untold, c.run(*told, watched));
    ASSERT_GE(int(fractions.size()), c.leastCalls);
    EXPECT_TRUE(std::is_sorted(fractions.cbegin(), fractions.cend()));
    EXPECT_GE(fractions.front(), 0.0);
    EXPECT_EQ(1.0, fractions.back());

    const int calls = int(fractions.size());
    for (int stop = 1; stop <= calls; ++stop) {
        int asked = 0;
        const std::unique_ptr<ThirdOctaveBand> stopped = make();
        ComputationProgress progress;
        progress = ComputationProgress([&asked, &progress, stop] {
            if (++asked == stop)
                progress.Cancel();
        });
        EXPECT_THROW(c.run(*stopped, progress), ComputationStopped) << "cancelled at ask " << stop;
        EXPECT_EQ(stop, asked) << "cancelled at ask " << stop;
    }
    // A cancel ends that calculation only.
    EXPECT_EQ(untold, c.run(*told, ComputationProgress()));
}

const auto Bands = [](ThirdOctaveBand& b, const ComputationProgress& p) { return b.Calculate(p); };
const auto BandsAlone = [](ThirdOctaveBand& b) { return b.Calculate(); };

// The transform of 2,200,000 samples zero-padded to 2^22, as a weighted analysis has it when it
// reads its band spectrum from the transform it weights: 2^21 bins to read. Made once.
const SpectrumBuffer& LongTransform()
{
    static std::unique_ptr<SpectrumBuffer> buffer;
    if (!buffer) {
        const int n = 2200000;
        const QVector<double> x = Add(Noise(n, 5), Tones(n, 1024.0, {{7.0, 1.2}}));
        buffer.reset(new SpectrumBuffer(ThirdOctaveBand::PaddedLength(n)));
        std::copy(x.cbegin(), x.cend(), buffer->Samples());
        buffer->ZeroFrom(n, 1, ComputationProgress());
        buffer->Forward(false, 1, ComputationProgress());
    }
    return *buffer;
}
const auto GivenTransformBands = [](ThirdOctaveBand&, const ComputationProgress& p) {
    return ThirdOctaveBand::AmplitudeBands(&LongTransform(), 2200000, 1.0, 1024, 1.0, 100.0, 1, p);
};

INSTANTIATE_TEST_SUITE_P(
    Cases, StoppedCalculation,
    ::testing::Values(
        StopCase{"bands", 5000, 2, WindowFilterCalculator::HANNING, Bands, BandsAlone, 7},
        StopCase{"bands_unfiltered_unwindowed", 5000, 0, WindowFilterCalculator::NO_WINDOW, Bands, BandsAlone, 4},
        // Longer than a piece: read, windowed and their bins read in two or three asks each.
        StopCase{"bands_longer_than_a_stretch", 2200000, 0, WindowFilterCalculator::FLAT_TOP, Bands, BandsAlone, 10},
        // Band-limited a piece at a time.
        StopCase{"bands_band_limited_longer_than_a_stretch", 2200000, 2, WindowFilterCalculator::HANNING, Bands,
                 BandsAlone, 13},
        // The bands of a given transform: its 2^21 bins read in pieces of 2^18, some 8 units of
        // work each.
        StopCase{"bands_of_a_given_transform", 5000, 0, WindowFilterCalculator::NO_WINDOW, GivenTransformBands,
                 [](ThirdOctaveBand& b) { return GivenTransformBands(b, ComputationProgress()); }, 8},
        StopCase{"periodogram", 5000, 0, WindowFilterCalculator::HAMMING,
                 [](ThirdOctaveBand& b, const ComputationProgress& p) { return b.CalculatePSD(false, BANDS, p); },
                 [](ThirdOctaveBand& b) { return b.CalculatePSD(false, BANDS); }, 4},
        StopCase{"periodogram_longer_than_a_stretch", 2200000, 0, WindowFilterCalculator::HANNING,
                 [](ThirdOctaveBand& b, const ComputationProgress& p) { return b.CalculatePSD(false, NARROW_BAND, p); },
                 [](ThirdOctaveBand& b) { return b.CalculatePSD(false, NARROW_BAND); }, 9},
        StopCase{"welch", 5000, 0, WindowFilterCalculator::HANNING,
                 [](ThirdOctaveBand& b, const ComputationProgress& p) {
                     return b.ApplyWelchPSD(512, 256, 0, false, BANDS, p);
                 },
                 [](ThirdOctaveBand& b) { return b.ApplyWelchPSD(512, 256, 0, false, BANDS); }, 2}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

} // namespace
