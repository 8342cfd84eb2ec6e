/*
 * Checks the window calculator against stored reference tables, against values worked by hand and
 * against its own results from equivalent calls. Two paths are kept apart throughout: Calculate
 * weighs samples with a periodic window divided by its mean, while CalculateWindow and ApplyWindow
 * use the symmetric window as it is. The stored window type matters only to Calculate, and only
 * when the call passes NO_WINDOW.
 */
#include "SpectraReference.h"

#include <Tremdex/WindowFilterCalculator.h>

#include <gtest/gtest.h>

#include <cmath>

using dorvan::quor::tremdex::WindowFilterCalculator;
using Type = WindowFilterCalculator::FilterWindowType;
using namespace spectratest;

namespace {

// ---- the six windows against scipy's general_cosine / general_hamming ----

class WindowTable : public ::testing::TestWithParam<int>
{
};

// Periodic and divided by the mean for `Calculate` (Hamming in its 25/46 form); symmetric
// and unnormalised for `CalculateWindow` (Hamming 0.54/0.46; exact Blackman, Blackman-Harris
// and flat top with the same coefficients as their periodic forms).
TEST_P(WindowTable, EqualsScipyWithTheSameCoefficients)
{
    const QJsonArray cases = Reference("windows.json")["cases"].toArray();
    int checked = 0;
    for (const QJsonValue& value : cases) {
        const QJsonObject c = value.toObject();
        // The reference file mixes the window types, so each test instance picks out the cases of
        // its own.
        if (c["type"].toInt() != GetParam())
            continue;
        const int n = c["n"].toInt();
        const Type type = Type(GetParam());
        // The stored results belong to one particular input, so the noise has to be rebuilt from
        // the case's own length and seed.
        const QVector<double> x = Noise(n, c["seed"].toInt());
        WindowFilterCalculator calculator;
        EXPECT_TRUE(AllNear(calculator.Calculate(x, type), Doubles(c["normalised"]), 1e-14)) << "N = " << n;
        EXPECT_TRUE(AllNear(calculator.CalculateWindow(n, type), Doubles(c["symmetric"]), 1e-15)) << "N = " << n;
        ++checked;
    }
    // Without this count, a type missing from the reference file would pass with nothing compared.
    EXPECT_EQ(checked, 4);
}

// Range excludes its end, so the types are 1 to 6. GoogleTest accepts only letters, digits and
// underscores in a test name, hence the removals: "Blackman-Harris" becomes "BlackmanHarris".
INSTANTIATE_TEST_SUITE_P(Types, WindowTable, ::testing::Range(1, 7), [](const auto& info) {
    return WindowFilterCalculator::GetWindowTypeName(Type(info.param)).remove('-').remove(' ').toStdString();
});

// ---- small cases worked by hand ----

struct WindowCase
{
    const char* name;
    int count;
    // A plain int, so that the table can also hold 7, which has no enumerator.
    int type;
    QVector<double> expected;
};

class SymmetricWindow : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P(SymmetricWindow, HasTheExpectedValues)
{
    const WindowCase& c = GetParam();
    EXPECT_TRUE(AllNear(WindowFilterCalculator().CalculateWindow(c.count, Type(c.type)), c.expected, 1e-15));
}

// At either end every cosine is 1 and the coefficients add with alternating signs, which leaves
// about -0.00042: the flat top starts and ends slightly below zero. In the middle the odd cosines
// are -1, so all the terms add up to about 1.
const double kFlatTopEnd = 0.21557895 - 0.41663158 + 0.277263158 - 0.083578947 + 0.006947368;

// The symmetric window spans count - 1 intervals: Hanning5 is 0.5 - 0.5 cos(2 pi i / 4), giving 0,
// 0.5, 1, 0.5, 0. One sample would make that divisor zero, so it has its own cases, and a count of
// zero or less gives an empty window.
INSTANTIATE_TEST_SUITE_P(
    Cases, SymmetricWindow,
    ::testing::Values(WindowCase{"Hanning5", 5, 1, {0.0, 0.5, 1.0, 0.5, 0.0}},
                      WindowCase{"Hamming3", 3, 2, {0.08, 1.0, 0.08}},
                      WindowCase{"Blackman3", 3, 3, {0.0, 1.0, 0.0}},
                      // The flat top peaks at exactly the sum of its coefficients' magnitudes.
                      WindowCase{"FlatTop3",
                                 3,
                                 6,
                                 {kFlatTopEnd, 0.21557895 + 0.41663158 + 0.277263158 + 0.083578947 + 0.006947368,
                                  kFlatTopEnd}},
                      WindowCase{"NoWindowIsRectangular", 4, 0, {1.0, 1.0, 1.0, 1.0}},
                      WindowCase{"UnnamedTypeIsRectangular", 3, 7, {1.0, 1.0, 1.0}},
                      WindowCase{"OneSampleIsOne", 1, 1, {1.0}},
                      WindowCase{"OneSampleFlatTopIsOne", 1, 6, {1.0}},
                      WindowCase{"NoSamples", 0, 1, {}},
                      WindowCase{"NegativeCount", -3, 2, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NormalisedWindow, HanningOnFourSamplesDoublesTheMiddle)
{
    // Window (0, 0.5, 1, 0.5), gain 0.5.
    const QVector<double> x{3.0, 5.0, 7.0, 11.0};
    // The divisor is 4, not 3, so the last weight is 0.5 and not 0. The third sample becomes 7 * 1
    // / 0.5 = 14, the last 11 * 0.5 / 0.5 = 11.
    EXPECT_TRUE(AllNear(WindowFilterCalculator().Calculate(x, WindowFilterCalculator::HANNING),
                        {0.0, 5.0, 14.0, 11.0}, 1e-14));
}

TEST(NormalisedWindow, KeepsASinusoidsAmplitudeOnAverage)
{
    // The mean of the window divided by its gain is 1 for every type.
    const QVector<double> ones(1000, 1.0);
    for (int type = 1; type <= 6; ++type) {
        double sum = 0.0;
        // With ones as input, the output is the normalised window itself.
        for (double v : WindowFilterCalculator().Calculate(ones, Type(type)))
            sum += v;
        EXPECT_NEAR(sum / ones.size(), 1.0, 1e-13) << type;
    }
}

TEST(NormalisedWindow, LeavesOneSampleAndUnnamedTypesAsTheyAre)
{
    // A periodic Hanning window of one sample would be 0 with mean 0, and dividing would give NaN,
    // so the sample has to pass through unweighted.
    EXPECT_EQ(WindowFilterCalculator().Calculate(QVector<double>{4.5}, WindowFilterCalculator::HANNING),
              QVector<double>{4.5});
    const QVector<double> x = Noise(9, 3);
    // 7 names no window; the type holds 0 .. 7 (a value outside would be undefined behaviour).
    EXPECT_EQ(WindowFilterCalculator().Calculate(x, Type(7)), x);
    // NO_WINDOW falls back to the stored type, so this also shows that a default calculator stores
    // none that alters the samples.
    EXPECT_EQ(WindowFilterCalculator().Calculate(x, WindowFilterCalculator::NO_WINDOW), x);
    EXPECT_TRUE(WindowFilterCalculator().Calculate(QVector<double>(), WindowFilterCalculator::FLAT_TOP).isEmpty());
}

TEST(NormalisedWindow, NoWindowArgumentMeansTheStoredType)
{
    const QVector<double> x = Noise(64, 8);
    WindowFilterCalculator flatTop(WindowFilterCalculator::FLAT_TOP);
    EXPECT_EQ(flatTop.Calculate(x, WindowFilterCalculator::NO_WINDOW),
              WindowFilterCalculator().Calculate(x, WindowFilterCalculator::FLAT_TOP));
    // An explicit type wins over the stored one.
    EXPECT_EQ(flatTop.Calculate(x, WindowFilterCalculator::HANNING),
              WindowFilterCalculator().Calculate(x, WindowFilterCalculator::HANNING));

    flatTop.SetWindowType(WindowFilterCalculator::HAMMING);
    EXPECT_EQ(flatTop.Calculate(x, WindowFilterCalculator::NO_WINDOW),
              WindowFilterCalculator().Calculate(x, WindowFilterCalculator::HAMMING));
}

TEST(NormalisedWindow, AppliesToEachChannel)
{
    // Unequal lengths, one of them zero, show that each channel gets a window of its own length.
    const QVector<QVector<double>> channels{Noise(16, 1), Noise(5, 2), {}};
    WindowFilterCalculator blackman(WindowFilterCalculator::BLACKMAN);
    const QVector<QVector<double>> result = blackman.Calculate(channels, WindowFilterCalculator::NO_WINDOW);
    // Fatal, because the loop indexes three results.
    ASSERT_EQ(result.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(result[i], WindowFilterCalculator().Calculate(channels[i], WindowFilterCalculator::BLACKMAN));
}

TEST(AppliedWindow, MultipliesAndKeepsTheSymmetricWindow)
{
    WindowFilterCalculator calculator(WindowFilterCalculator::FLAT_TOP); // the stored type plays no part
    EXPECT_TRUE(calculator.GetWindow().isEmpty());

    const QVector<double> x{2.0, 4.0, 6.0, 8.0, 10.0};
    // The products are not divided by the window's mean of 0.4, which would turn the middle 6 into
    // 15.
    EXPECT_TRUE(AllNear(calculator.ApplyWindow(x, WindowFilterCalculator::HANNING), {0.0, 2.0, 6.0, 4.0, 0.0}, 1e-15));
    EXPECT_TRUE(AllNear(calculator.GetWindow(), {0.0, 0.5, 1.0, 0.5, 0.0}, 1e-15));

    // Unlike Calculate, NO_WINDOW here does not fall back to the stored flat top: the samples come
    // back unchanged, and the kept Hanning window is replaced by ones.
    EXPECT_EQ(calculator.ApplyWindow(x, WindowFilterCalculator::NO_WINDOW), x);
    EXPECT_EQ(calculator.GetWindow(), QVector<double>(5, 1.0));
}

TEST(WindowNames, AreTheDisplayedTexts)
{
    const struct
    {
        int type;
        const char* name;
    } cases[] = {{0, ""},         {1, "Hanning"},         {2, "Hamming"}, {3, "Blackman"},
                 {4, "Exact Blackman"}, {5, "Blackman-Harris"}, {6, "Flattop"}, {7, ""}, {-1, ""}};
    // The WindowTable instance names are built from these texts without hyphens and spaces, so
    // types 1 to 6 must stay distinct and non-empty after that removal.
    for (const auto& c : cases)
        EXPECT_EQ(WindowFilterCalculator::GetWindowTypeName(Type(c.type)), QString(c.name)) << c.type;
}

} // namespace
