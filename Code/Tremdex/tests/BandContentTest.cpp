// What the one-third-octave bands hold: the RMS of the content between their exact base-ten
// edges, whatever the recording's length, the zero padding, the window or where a tone falls.
// Reference values from tools/band_rms_reference.py (numpy), and against them the closed forms:
// a tone of RMS 1 alone in its band reads 1, white noise reads sqrt(PSD x bandwidth), the bands
// add up to the selection's mean square, and the density bands to the density's.
#include "SpectraReference.h"

#include <Tremdex/ButterworthFilterCalculator.h>
#include <Tremdex/ThirdOctaveBand.h>

#include <QJsonArray>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using dorvan::quor::tremdex::ButterworthFilterCalculator;
using dorvan::quor::tremdex::ThirdOctaveBand;
using dorvan::quor::tremdex::WindowFilterCalculator;
using Type = WindowFilterCalculator::FilterWindowType;
using namespace spectratest;

namespace {

const double kCentres[] = {0.02, 0.025, 0.032, 0.04, 0.05, 0.063, 0.08, 0.1,  0.125, 0.16,
                           0.2,  0.25,  0.315, 0.4,  0.5,  0.63,  0.8,  1,    1.25,  1.6,
                           2,    2.5,   3.15,  4,    5,    6.3,   8,    10,   12.5,  16,
                           20,   25,    31.5,  40,   50,   63,    80,   100,  125,   160,
                           200,  250,   315,   400,  500,  630,   800,  1000, 1250,  1600};

// Band b spans [Edge(b), Edge(b + 1)): IEC 61260-1 base-ten edges of band number b - 17.
double Edge(int b) { return std::pow(10.0, (b - 17 - 0.5) / 10.0); }

int BandOf(double centre)
{
    for (int b = 0; b < 50; ++b)
        if (std::abs(kCentres[b] - centre) < 1e-9)
            return b;
    return -1;
}

const char* WindowName(int type)
{
    switch (type) {
    case 0:
        return "none";
    case 1:
        return "hanning";
    default:
        return "flattop";
    }
}

// The samples of a reference case: sqrt(2) sin(2 pi f j / fs) (RMS 1), or the LCG noise scaled
// to RMS 1.
QVector<double> CaseSignal(const QJsonObject& c)
{
    const int n = c["n"].toInt();
    if (c.contains("frequency"))
        return Tones(n, c["fs"].toDouble(), {{c["frequency"].toDouble(), std::sqrt(2.0)}});
    return Noise(n, std::uint32_t(c["seed"].toInt()), c["scale"].toDouble());
}

QVector<QPointF> BandsOf(const QVector<double>& x, double fs, int type)
{
    // No band limit, and every band kept.
    return ThirdOctaveBand(x, unsigned(fs), 0, 0.0, 1e9, Type(type)).Calculate();
}

std::string CaseName(const QJsonObject& c)
{
    const double fs = c["fs"].toDouble();
    const int n = c["n"].toInt();
    std::string length = n % int(fs) == 0 ? std::to_string(n / int(fs)) + "s" : std::to_string(n) + "samples";
    std::string name = c.contains("frequency") ? "tone_" + QString::number(c["frequency"].toDouble()).replace('.', '_').toStdString() + "Hz"
                                               : std::string("noise");
    return name + "_at_" + std::to_string(int(fs)) + "Hz_" + length + "_" + WindowName(c["type"].toInt());
}

class ToneBands : public ::testing::TestWithParam<int>
{
};

// Each tone reads its RMS in its band (within 1 %) and leaves the other bands under 5 % of
// it; the 7.1 Hz tone, just above the 6.3/8 Hz edge, is found whole in the two bands beside the
// edge. Through the three windows, at 160 Hz, 1 kHz and 5 kHz, for a power of two, 60 s and 1 h.
TEST_P(ToneBands, ReadTheToneInItsBandWhateverTheLengthRateAndWindow)
{
    const QJsonObject c = Reference("band_rms.json")["tones"].toArray()[GetParam()].toObject();
    const double fs = c["fs"].toDouble();
    const double frequency = c["frequency"].toDouble();
    const QVector<QPointF> bands = BandsOf(CaseSignal(c), fs, c["type"].toInt());
    const QVector<double> values = Values(bands);
    const QVector<double> expected = Doubles(c["bands"]);
    EXPECT_TRUE(AllNear(values, expected, 1e-9));

    int first = 0;
    int last = 0;
    if (frequency == 7.1) {
        first = BandOf(6.3);
        last = BandOf(8.0);
        ASSERT_GE(frequency, Edge(last)); // just above the edge the bands share
        EXPECT_NEAR(1.0, std::hypot(values[first], values[last]), 0.01);
    } else {
        first = last = BandOf(frequency);
        // At least 6/T from either edge.
        const double t = c["n"].toDouble() / fs;
        ASSERT_GE(std::min(frequency - Edge(first), Edge(first + 1) - frequency), 6.0 / t);
        EXPECT_NEAR(1.0, values[first], 0.01);
    }
    for (int b = 0; b < 50; ++b)
        if (b < first || b > last) {
            EXPECT_LT(values[b], 0.05) << kCentres[b] << " Hz";
        }
}

INSTANTIATE_TEST_SUITE_P(Cases, ToneBands, ::testing::Range(0, 57), [](const auto& info) {
    return CaseName(Reference("band_rms.json")["tones"].toArray()[info.param].toObject());
});

TEST(ToneBandsTable, HoldsEveryCase)
{
    EXPECT_EQ(57, Reference("band_rms.json")["tones"].toArray().size());
}

// The noise's bandwidth per independent estimate, in bins of 1/T: the window's equivalent noise
// bandwidth.
double NoiseBandwidth(int type)
{
    switch (type) {
    case 0:
        return 1.0;
    case 1:
        return 1.5;
    default:
        return 3.77;
    }
}

class NoiseBands : public ::testing::TestWithParam<int>
{
};

// White noise of RMS 1 at 1 kHz has the one-sided density 1/500 per Hz: a band of width B holds
// sqrt(B / 500). Bands of at least 100 independent estimates (B T over the window's noise
// bandwidth) are within 10 % of it: 2 standard deviations.
TEST_P(NoiseBands, ReadTheDensityTimesTheBandwidth)
{
    const QJsonObject c = Reference("band_rms.json")["noise"].toArray()[GetParam()].toObject();
    const double fs = c["fs"].toDouble();
    const double seconds = c["n"].toDouble() / fs;
    const QVector<double> x = CaseSignal(c);
    const QVector<double> values = Values(BandsOf(x, fs, c["type"].toInt()));
    EXPECT_TRUE(AllNear(values, Doubles(c["bands"]), 1e-9));

    int checked = 0;
    for (int b = 0; b < 50 && Edge(b + 1) <= fs / 2; ++b) {
        const double width = Edge(b + 1) - Edge(b);
        if (width * seconds / NoiseBandwidth(c["type"].toInt()) < 100.0)
            continue;
        ++checked;
        const double expected = std::sqrt(width * 2.0 / fs);
        EXPECT_NEAR(1.0, values[b] / expected, 0.10) << kCentres[b] << " Hz";
    }
    EXPECT_GE(checked, 10);
}

INSTANTIATE_TEST_SUITE_P(Cases, NoiseBands, ::testing::Range(0, 6), [](const auto& info) {
    return CaseName(Reference("band_rms.json")["noise"].toArray()[info.param].toObject());
});

// A band's value does not shrink as the recording grows: the 8 Hz band of 60 s and of 1 h of
// the same noise agree within 10 %, through each window.
TEST(NoiseBandsLength, TheEightHertzBandOfAMinuteAndAnHourAgree)
{
    const QJsonArray cases = Reference("band_rms.json")["noise"].toArray();
    for (const QJsonValue& minuteValue : cases) {
        const QJsonObject minute = minuteValue.toObject();
        if (minute["n"].toInt() != 60000)
            continue;
        for (const QJsonValue& hourValue : cases) {
            const QJsonObject hour = hourValue.toObject();
            if (hour["n"].toInt() != 3600000 || hour["type"] != minute["type"])
                continue;
            const int type = minute["type"].toInt();
            const double short8 = BandsOf(CaseSignal(minute), 1000.0, type)[BandOf(8.0)].y();
            const double long8 = BandsOf(CaseSignal(hour), 1000.0, type)[BandOf(8.0)].y();
            EXPECT_NEAR(1.0, short8 / long8, 0.10) << WindowName(type);
        }
    }
}

// ---- Parseval: the bands add up to the selection's mean square ----

struct ParsevalCase
{
    const char* name;
    int type;
    int order; // 0: no band limit
};

void PrintTo(const ParsevalCase& c, std::ostream* os) { *os << c.name; }

class BandsParseval : public ::testing::TestWithParam<ParsevalCase>
{
};

// Broadband noise with tones at 1.5 Hz and 120 Hz, at 1 kHz for 100 s: everything but its
// lowest 0.018 Hz lies in the bands, so the root-sum-square of the 50 bands is the RMS of the
// (band-limited) samples within 2 %.
TEST_P(BandsParseval, RootSumSquareOfTheBandsIsTheRmsOfTheSelection)
{
    const ParsevalCase& c = GetParam();
    const double fs = 1000.0;
    QVector<double> x = Add(Noise(100000, 91, std::sqrt(12.0)), Tones(100000, fs, {{1.5, 2.0}, {120.0, 0.5}}));
    const QVector<QPointF> bands = ThirdOctaveBand(x, unsigned(fs), c.order, 0.1, 500.0, Type(c.type)).Calculate();
    if (c.order > 0)
        x = ButterworthFilterCalculator(c.order, 0.1, 500.0).Calculate(x, int(fs), 0, 0.0, 0.0);
    double squares = 0.0;
    for (double v : x)
        squares += v * v;
    const double rms = std::sqrt(squares / x.size());
    double bandSquares = 0.0;
    for (const QPointF& band : bands)
        bandSquares += band.y() * band.y();
    EXPECT_NEAR(1.0, std::sqrt(bandSquares) / rms, 0.02) << "RMS " << rms;
}

INSTANTIATE_TEST_SUITE_P(Cases, BandsParseval,
                         ::testing::Values(ParsevalCase{"none", 0, 0}, ParsevalCase{"hanning", 1, 0},
                                           ParsevalCase{"flattop", 6, 0}, ParsevalCase{"hamming", 2, 0},
                                           ParsevalCase{"hanning_band_limited", 1, 2},
                                           ParsevalCase{"none_band_limited", 0, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The density bands hold every point of the range once ----

struct DensityCase
{
    const char* name;
    int type;
    int segment; // 0: periodogram
    double fs;
    int n;
};

void PrintTo(const DensityCase& c, std::ostream* os) { *os << c.name; }

class DensityBandsParseval : public ::testing::TestWithParam<DensityCase>
{
};

// The 43 density bands add up to the density's mean square between the lower edge of the
// 0.1 Hz band and the upper edge of the 1600 Hz band (or half the rate): no point is counted
// twice or missed, wherever the resolution puts the points.
TEST_P(DensityBandsParseval, BandsAddUpToTheDensityOverTheRangeTheyCover)
{
    const DensityCase& c = GetParam();
    const QVector<double> x = Add(Noise(c.n, 93), Tones(c.n, c.fs, {{7.1, 1.0}, {1.12, 0.5}}));
    ThirdOctaveBand spectrum(x, unsigned(c.fs), 0, 0.0, 0.0, Type(c.type));
    const QVector<QPointF> points = c.segment > 0 ? spectrum.ApplyWelchPSD(c.segment, c.segment / 2, 0, false, 1)
                                                  : spectrum.CalculatePSD(false, 1);
    const QVector<QPointF> bands = c.segment > 0 ? spectrum.ApplyWelchPSD(c.segment, c.segment / 2, 0, false, 0)
                                                 : spectrum.CalculatePSD(false, 0);
    ASSERT_GE(points.size(), 2);
    ASSERT_EQ(bands.size(), 43);
    const double resolution = points[1].x() - points[0].x();
    double covered = 0.0;
    for (const QPointF& point : points)
        if (point.x() >= Edge(7) && point.x() < Edge(50))
            covered += point.y() * resolution;
    double summed = 0.0;
    for (const QPointF& band : bands)
        summed += band.y();
    EXPECT_NEAR(covered, summed, 1e-12 * covered);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DensityBandsParseval,
    ::testing::Values(DensityCase{"periodogram_hanning", 1, 0, 1000.0, 60000},
                      DensityCase{"periodogram_none_5kHz", 0, 0, 5000.0, 100000},
                      DensityCase{"periodogram_blackman_160Hz", 3, 0, 160.0, 9600},
                      DensityCase{"welch_hanning", 1, 4096, 1000.0, 60000},
                      DensityCase{"welch_hamming_long_segments", 2, 32768, 1000.0, 200000}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
