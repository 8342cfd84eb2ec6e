// Band spectra as bars: the edges the spectrum views, the weighted views and the threshold
// curves draw, checked against midpoints worked out by hand and the ISO 266 centre table.
#include <Sismara/views/BandBars.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace dorvan::quor::sismara;

namespace {

// ISO 266 nominal one-third-octave centres, 0.02 Hz to 400 Hz (index 17 is 1 Hz).
const QVector<double> CENTRES = {0.02, 0.025, 0.032, 0.04, 0.05, 0.063, 0.08, 0.1,  0.125, 0.16, 0.2,
                                 0.25, 0.315, 0.4,   0.5,  0.63, 0.8,   1.0,  1.25, 1.6,   2.0,  2.5,
                                 3.15, 4.0,   5.0,   6.3,  8.0,  10,    12.5, 16,   20,    25,   31.5,
                                 40,   50,    63,    80,   100,  125,   160,  200,  250,   315,  400};

struct Bar
{
    double lower;
    double upper;
    double value;
};

void ExpectBars(const QVector<QwtIntervalSample>& bars, const std::vector<Bar>& expected)
{
    ASSERT_EQ(bars.size(), int(expected.size()));
    for (int i = 0; i < bars.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(bars[i].interval.minValue(), expected[i].lower, 1e-12);
        EXPECT_NEAR(bars[i].interval.maxValue(), expected[i].upper, 1e-12);
        EXPECT_DOUBLE_EQ(bars[i].value, expected[i].value);
    }
}

struct SpectrumCase
{
    const char* name;
    QVector<QPointF> points;
    std::vector<Bar> bands; // FromBandSpectrum
    std::vector<Bar> inner; // FromInnerPoints
};

class BandBarsSpectrum : public ::testing::TestWithParam<SpectrumCase>
{
};

TEST_P(BandBarsSpectrum, EdgesAreMidpoints)
{
    const SpectrumCase& c = GetParam();
    ExpectBars(BandBars::FromBandSpectrum(c.points), c.bands);
    ExpectBars(BandBars::FromInnerPoints(c.points), c.inner);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BandBarsSpectrum,
    ::testing::Values(
        // 0.5 x 1.6 = 0.8 and 2 x 1 = 2 stand in for the centres beyond the ends.
        SpectrumCase{"ThreeBands",
                     {{1, 4}, {1.25, 5}, {1.6, 6}},
                     {{0.9, 1.125, 4}, {1.125, 1.425, 5}, {1.425, 1.8, 6}},
                     {{1.125, 1.425, 5}}},
        SpectrumCase{"FourBands",
                     {{1, 1}, {1.25, 2}, {1.6, 3}, {2, 4}},
                     {{0.9, 1.125, 1}, {1.125, 1.425, 2}, {1.425, 1.8, 3}, {1.8, 2.25, 4}},
                     {{1.125, 1.425, 2}, {1.425, 1.8, 3}}},
        // A lower edge of exactly 0 would not show on a logarithmic axis.
        SpectrumCase{"ZeroLowerEdge", {{-1, 1}, {1, 2}, {2, 3}}, {{0.01, 0, 1}, {0.01, 1.5, 2}, {1.5, 0, 3}},
                     {{0.01, 1.5, 2}}},
        SpectrumCase{"TwoBands", {{1, 1}, {1.25, 2}}, {}, {}}, SpectrumCase{"OneBand", {{1, 1}}, {}, {}},
        SpectrumCase{"NoBand", {}, {}, {}}),
    [](const ::testing::TestParamInfo<SpectrumCase>& info) { return std::string(info.param.name); });

// Exact one-third-octave centres: the outer edges are midpoints too, about 0.897 and 1.13
// times the end centres.
TEST(BandBars, OuterEdgesOfExactCentres)
{
    QVector<QPointF> points;
    for (int k = 0; k < 10; ++k)
        points.append(QPointF(std::pow(2.0, k / 3.0), 1.0));
    const QVector<QwtIntervalSample> bars = BandBars::FromBandSpectrum(points);
    ASSERT_EQ(bars.size(), 10);
    EXPECT_NEAR(bars.first().interval.minValue(), (1.0 + std::pow(2.0, -1.0 / 3.0)) / 2.0, 1e-12);
    EXPECT_NEAR(bars.last().interval.maxValue(), (std::pow(2.0, 3.0) + std::pow(2.0, 10.0 / 3.0)) / 2.0, 1e-12);
}

TEST(BandBars, TwentyValuesFromOneHertzCoverOneTo80Hertz)
{
    QVector<double> values;
    for (int j = 0; j < 20; ++j)
        values.append(j + 1.0);
    const QVector<QwtIntervalSample> bars = BandBars::OverCentres(values, CENTRES, 17);
    ASSERT_EQ(bars.size(), 20);
    EXPECT_DOUBLE_EQ(bars.first().interval.minValue(), 0.9);
    EXPECT_DOUBLE_EQ(bars.first().interval.maxValue(), 1.125);
    EXPECT_DOUBLE_EQ(bars.first().value, 1.0);
    EXPECT_DOUBLE_EQ(bars.last().interval.minValue(), 71.5);
    EXPECT_DOUBLE_EQ(bars.last().interval.maxValue(), 90.0);
    EXPECT_DOUBLE_EQ(bars.last().value, 20.0);
}

// Bands without both neighbours in the table (from index 43, 400 Hz) and bands without a
// value give no bar; the others keep their band.
TEST(BandBars, OverCentresSkipsWhatHasNoBand)
{
    QVector<double> values(30, 1.0);
    values[2] = std::numeric_limits<double>::quiet_NaN();
    const QVector<QwtIntervalSample> bars = BandBars::OverCentres(values, CENTRES, 17);
    // Bands 17 .. 42 hold 26 values; one of them is NaN.
    ASSERT_EQ(bars.size(), 25);
    EXPECT_DOUBLE_EQ(bars[2].interval.minValue(), 1.8); // 2 Hz: 1.6 Hz has no value
    EXPECT_DOUBLE_EQ(bars.last().interval.maxValue(), 357.5); // 315 Hz, the last with an upper neighbour
    EXPECT_TRUE(BandBars::OverCentres({}, CENTRES, 17).isEmpty());
    EXPECT_TRUE(BandBars::OverCentres({1.0}, CENTRES, 0).isEmpty()); // 0.02 Hz has no lower neighbour
}


// The bars of a recording's bands: those that start below half its sampling rate, each with the
// edges it has among all the bands. Over the centres 0.02 Hz to 400 Hz: at 500 samples/s the
// last is the 250 Hz band [225, 282.5), which holds 250 Hz; the 315 Hz band, from 282.5 Hz,
// comes in just above 565 samples/s, not at 565; without a rate every bar stays.
struct RateCase
{
    const char* name;
    double rate;
    int bars;
    double lastUpper;
};

void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }

class BandBarsOfARecording : public ::testing::TestWithParam<RateCase>
{
};

TEST_P(BandBarsOfARecording, StartBelowHalfTheRate)
{
    const RateCase& c = GetParam();
    QVector<QPointF> points;
    for (double centre : CENTRES)
        points.append(QPointF(centre, 1.0));
    const QVector<QwtIntervalSample> all = BandBars::FromBandSpectrum(points);
    const QVector<QwtIntervalSample> bars = BandBars::FromBandSpectrum(points, c.rate);
    ASSERT_EQ(bars.size(), c.bars);
    EXPECT_DOUBLE_EQ(bars.last().interval.maxValue(), c.lastUpper);
    for (int i = 0; i < bars.size(); ++i) {
        EXPECT_EQ(bars[i].interval, all[i].interval) << i;
        EXPECT_LT(bars[i].interval.minValue(), c.rate > 0.0 ? c.rate / 2.0 : 1e300) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, BandBarsOfARecording,
                         ::testing::Values(RateCase{"FiveHundred", 500.0, 42, 282.5},
                                           RateCase{"JustAboveTheNextBandsLowerEdge", 566.0, 43, 357.5},
                                           RateCase{"AtTheNextBandsLowerEdgeTwice", 565.0, 42, 282.5},
                                           RateCase{"NotKnown", 0.0, 44, 450.0}),
                         [](const ::testing::TestParamInfo<RateCase>& info) { return std::string(info.param.name); });

} // namespace
