/*
 * Checks a Butterworth band-pass: the settings it refuses and the warning it logs, its output
 * against scipy's, its step response against ordinary filtering, and a list of channels against
 * single ones. Order and cut-offs are stored in the calculator or passed with the call, where a
 * zero falls back to the stored value. The scipy and step response suites take their settings by
 * index from the same reference file, and their input is seeded noise, so runs repeat.
 */
#include "SpectraReference.h"

#include "LogCapture.h"

#include <Tremdex/ButterworthFilterCalculator.h>

#include <Utils/IIRFilters.h>

#include <gtest/gtest.h>

#include <vector>

using dorvan::quor::tremdex::ButterworthFilterCalculator;
using namespace spectratest;

namespace {

// ---- the five checks, in order ----

struct CheckCase
{
    const char* name;
    // Given to the constructor, and used where the matching argument below is zero.
    int defaultOrder;
    double defaultLow, defaultHigh;
    // Passed to Calculate. Only a zero falls back to the default: an order of -1 is refused even
    // with a default of 2.
    int order;
    double low, high;
    const char* warning; // nullptr: accepted
};

class ButterworthChecks : public ::testing::TestWithParam<CheckCase>
{
};

TEST_P(ButterworthChecks, LogTheFirstFailureOnlyAndReturnNothing)
{
    const CheckCase& c = GetParam();
    // Has to exist before the call, or the warning would be missed.
    quortest::ScopedLogCapture capture;
    const QVector<double> x = Noise(64, 2);
    const QVector<double> y =
        ButterworthFilterCalculator(c.defaultOrder, c.defaultLow, c.defaultHigh).Calculate(x, 1000, c.order, c.low, c.high);
    if (c.warning) {
        EXPECT_TRUE(y.isEmpty());
        // Compares the whole list, so a second warning from a later check would fail too.
        EXPECT_EQ(capture.Warnings(),
                  QStringList{QStringLiteral("ButterworthFilterCalculator::Calculate - ") + QString::fromUtf8(c.warning)});
    } else {
        EXPECT_EQ(y.size(), x.size());
        EXPECT_TRUE(capture.Warnings().isEmpty()) << capture.Warnings().join('\n').toStdString();
    }
}

// Orders 9 and 10 mark the two sides of the limit. Equal cut-offs (400 and 400) are refused, so
// the upper one must be strictly higher. In the last case the arguments 3, 5 and 50 are accepted
// although the stored 11, -1 and -1 would not be.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButterworthChecks,
    ::testing::Values(CheckCase{"NoOrderAnywhere", 0, 1.0, 100.0, 0, 0.0, 0.0, "The _order is invalid"},
                      CheckCase{"NegativeOrder", 2, 1.0, 100.0, -1, 1.0, 100.0, "The _order is invalid"},
                      CheckCase{"OrderTen", 0, 0.0, 0.0, 10, 1.0, 100.0, "The _order is invalid (greater than 9)."},
                      CheckCase{"OrderTenFromTheDefault", 10, 1.0, 100.0, 0, 0.0, 0.0,
                                "The _order is invalid (greater than 9)."},
                      CheckCase{"OrderNineIsAccepted", 0, 0.0, 0.0, 9, 1.0, 100.0, nullptr},
                      // Only the first failed check is logged: the order, not the cut-offs.
                      CheckCase{"OrderBeforeCutOffs", 0, 0.0, 0.0, 12, -1.0, -2.0,
                                "The _order is invalid (greater than 9)."},
                      CheckCase{"NoLowCutOffAnywhere", 2, 0.0, 100.0, 0, 0.0, 0.0, "The _lf is invalid"},
                      CheckCase{"NegativeLowCutOff", 2, 1.0, 100.0, 0, -1.0, 0.0, "The _lf is invalid"},
                      CheckCase{"NoHighCutOffAnywhere", 2, 1.0, 0.0, 0, 0.0, 0.0, "The _lh is invalid"},
                      CheckCase{"EqualCutOffs", 0, 0.0, 0.0, 2, 400.0, 400.0, "The _lh > lf"},
                      CheckCase{"CrossedCutOffs", 2, 300.0, 100.0, 0, 0.0, 0.0, "The _lh > lf"},
                      CheckCase{"ArgumentsWinOverDefaults", 11, -1.0, -1.0, 3, 5.0, 50.0, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the filtered samples against scipy: sosfilt(butter(order, [low, high], 'bandpass')) ----

class ButterworthBandPass : public ::testing::TestWithParam<int>
{
};

// The same settings are given in three ways, as arguments, through the constructor and through
// SetParameters, and each must give the reference samples.
TEST_P(ButterworthBandPass, EqualsScipy)
{
    const QJsonObject c = Reference("butterworth.json")["cases"].toArray()[GetParam()].toObject();
    const QVector<double> x = Noise(c["n"].toInt(), c["seed"].toInt());
    const int order = c["order"].toInt();
    const double low = c["lower"].toDouble();
    const double high = c["upper"].toDouble();
    const int fs = int(c["fs"].toDouble());
    const QVector<double> expected = Doubles(c["y"]);
    // Scaled to the largest expected sample, so the check is as strict for weak output as for
    // strong.
    const double tolerance = 1e-9 * Largest(expected);

    EXPECT_TRUE(AllNear(ButterworthFilterCalculator().Calculate(x, fs, order, low, high), expected, tolerance));
    // Zeros for order and cut-offs stand for the defaults.
    ButterworthFilterCalculator withDefaults(order, low, high);
    EXPECT_TRUE(AllNear(withDefaults.Calculate(x, fs, 0, 0.0, 0.0), expected, tolerance));
    // Starts from quite different settings, so a SetParameters that kept any of them would show.
    ButterworthFilterCalculator replaced(1, 2.0, 3.0);
    replaced.SetParameters(order, low, high);
    EXPECT_TRUE(AllNear(replaced.Calculate(x, fs, 0, 0.0, 0.0), expected, tolerance));
}

// Order 2 at 1-80 Hz, order 4 at 0.4-10 Hz, order 9 at 20-200 Hz, and order 2 at
// 0.01-500 Hz at 1 kHz, where the upper edge on half the rate leaves the high-pass.
INSTANTIATE_TEST_SUITE_P(Cases, ButterworthBandPass, ::testing::Range(0, 4));

// The step response is what a constant added to the samples adds to the output (the filter
// is linear and starts from rest), for each reference setting; it is not counted among the
// band-limited samples.
class ButterworthStepResponse : public ::testing::TestWithParam<int>
{
};

TEST_P(ButterworthStepResponse, IsWhatAConstantAddsToTheOutput)
{
    const QJsonObject c = Reference("butterworth.json")["cases"].toArray()[GetParam()].toObject();
    const QVector<double> x = Noise(c["n"].toInt(), c["seed"].toInt());
    const int fs = int(c["fs"].toDouble());
    const ButterworthFilterCalculator filter(c["order"].toInt(), c["lower"].toDouble(), c["upper"].toDouble());
    // Filtering x + 9.81 and taking away the filtered x leaves 9.81 times the step response; the
    // noise cancels.
    const double constant = 9.81;
    QVector<double> shifted = x;
    for (double& value : shifted)
        value += constant;
    const QVector<double> plain = filter.Calculate(x, fs, 0, 0.0, 0.0);
    const QVector<double> withConstant = filter.Calculate(shifted, fs, 0, 0.0, 0.0);

    // Read after both filterings, so that only the step response lies between the two counts.
    const qint64 counted = ButterworthFilterCalculator::FilteredSampleCount();
    QVector<double> response(x.size());
    ASSERT_TRUE(filter.StepResponse(response.data(), response.size(), fs));
    EXPECT_EQ(counted, ButterworthFilterCalculator::FilteredSampleCount());
    QVector<double> added(x.size());
    for (int i = 0; i < x.size(); ++i)
        added[i] = withConstant[i] - plain[i];
    // The response is to a step of 1, so it is scaled to the constant before the comparison.
    for (double& value : response)
        value *= constant;
    EXPECT_TRUE(AllNear(response, added, 1e-9 * constant));
}

// The same indices as the scipy suite, so both cover the same settings.
INSTANTIATE_TEST_SUITE_P(Cases, ButterworthStepResponse, ::testing::Range(0, 4));

// Worked out a stretch at a time, the step response is the one worked out whole, to the bit,
// for every stretch length, handed over in order until the taker has enough.
TEST(ButterworthStepResponse, InStretchesIsTheWholeResponse)
{
    const int count = 5000;
    const ButterworthFilterCalculator filter(2, 0.01, 200.0);
    std::vector<double> whole(count);
    ASSERT_TRUE(filter.StepResponse(whole.data(), count, 1000));
    // One value at a time, a length that does not divide 5000, one that needs a second stretch,
    // the exact count, and one longer than the whole.
    for (const qint64 stretch : {qint64(1), qint64(7), qint64(4096), qint64(count), qint64(3 * count)}) {
        std::vector<double> taken;
        qint64 next = 0;
        ASSERT_TRUE(filter.StepResponseInStretches(1000, stretch, [&](const double* values, qint64 first, qint64 n) {
            // Each stretch must begin where the last one ended, with no gap or overlap.
            EXPECT_EQ(next, first);
            next = first + n;
            taken.insert(taken.end(), values, values + n);
            // False ends the work. With full stretches of 4096 the taker asks for more at 4096
            // values and stops at 8192.
            return qint64(taken.size()) < count;
        }));
        // The last stretch may run past the end: 715 stretches of 7 make 5005 values, of which
        // 5000 are compared.
        taken.resize(count);
        EXPECT_EQ(whole, taken) << "stretch " << stretch;
    }
}

TEST(ButterworthStepResponse, IsRefusedLikeTheFiltering)
{
    quortest::ScopedLogCapture capture;
    // A recognisable filling, to show that a refused call leaves the caller's buffer alone.
    double response[4] = {5.0, 5.0, 5.0, 5.0};
    EXPECT_FALSE(ButterworthFilterCalculator(10, 1.0, 50.0).StepResponse(response, 4, 500));
    EXPECT_EQ(response[0], 5.0);
    EXPECT_EQ(capture.Warnings().size(), 1);
    int taken = 0;
    EXPECT_FALSE(ButterworthFilterCalculator(10, 1.0, 50.0).StepResponseInStretches(500, 4, [&taken](const double*, qint64, qint64) {
        ++taken;
        return false;
    }));
    // The taker must not be called at all when the settings are refused.
    EXPECT_EQ(0, taken);
    // Counts both refusals under the one capture: each call logs its own warning.
    EXPECT_EQ(capture.Warnings().size(), 2);
}

TEST(ButterworthChannels, AreFilteredOneByOne)
{
    // Different lengths, one of them empty. Each result must equal filtering that channel alone,
    // so nothing may carry over from the channel before.
    const QVector<QVector<double>> channels{Noise(100, 1), Noise(37, 2), {}};
    ButterworthFilterCalculator calculator(2, 1.0, 50.0);
    const QVector<QVector<double>> result = calculator.Calculate(channels, 500, 0, 0.0, 0.0);
    ASSERT_EQ(result.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(result[i], calculator.Calculate(channels[i], 500, 0, 0.0, 0.0));
    EXPECT_EQ(result[0].size(), 100);

    quortest::ScopedLogCapture capture;
    // Order 10 is refused for each channel on its own: three empty results in place and three
    // warnings, the empty channel's included.
    EXPECT_EQ(calculator.Calculate(channels, 500, 10, 0.0, 0.0), QVector<QVector<double>>(3));
    EXPECT_EQ(capture.Warnings().size(), 3);
}

} // namespace
