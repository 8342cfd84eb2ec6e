/*
 * Checks the comparison helpers of the `approximation` namespace for doubles, quaternions and 3D
 * vectors. Tables of cases feed three parameterised suites, each handing both operands and a
 * tolerance to `AreEqual` and comparing the verdict with the one stored in the row. A separate
 * test replays reference pairs from a CSV file, so the scalar rule is also held against results
 * computed elsewhere. The remaining tests pin down the default tolerances, the rounding of
 * `DotProduct` and the way a vector tolerance is applied.
 */
#include <Utils/Approximation.h>

#include <QFile>
#include <QString>
#include <QStringList>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace approximation = dorvan::kel::utils::approximation;

namespace {

// NaN compares unequal even to itself, so the rows using it expect false, including the one with
// the wide tolerance of 0.5.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// One row of the scalar table. `name` becomes the suffix of the generated test's name, so it must
// be unique within the table and made of letters and digits.
struct ScalarCase
{
    const char* name;
    double a;
    double b;
    double tolerance;
    bool equal;
};

class ScalarRuleTest : public ::testing::TestWithParam<ScalarCase>
{
};

TEST_P(ScalarRuleTest, DecidesAndIsSymmetric)
{
    const ScalarCase& c = GetParam();
    EXPECT_EQ(approximation::AreEqual(c.a, c.b, c.tolerance), c.equal);
    // The swapped call catches a rule that divides by its first argument instead of the larger
    // magnitude.
    EXPECT_EQ(approximation::AreEqual(c.b, c.a, c.tolerance), c.equal);
    EXPECT_EQ(approximation::AreEqual(c.a, c.b, static_cast<float>(c.tolerance)), c.equal)
        << "a float tolerance is widened, not a different rule";
}

// The large pairs show that the limit scales: 5e6 / 1e12 = 5e-6 lies within 1e-5, while 2e7 / 1e12
// = 2e-5 does not. Near zero a ratio would be useless: 0.000004 and -0.000003 are equal because
// both lie below the tolerance, whereas 0 and 0.00002 are not, as the second exceeds it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScalarRuleTest,
    ::testing::Values(ScalarCase{"RelativeWithin", 1.0, 1.000001, 1e-5, true},
                      ScalarCase{"RelativeOutside", 1.0, 1.0001, 1e-5, false},
                      ScalarCase{"BothNearZero", 0.000004, -0.000003, 1e-5, true},
                      ScalarCase{"OneNearZero", 0.000004, 0.5, 1e-5, false},
                      ScalarCase{"ZeroAndSmall", 0.0, 0.00002, 1e-5, false},
                      ScalarCase{"LargeRelative", 1e12, 1e12 + 5e6, 1e-5, true},
                      ScalarCase{"LargeOutside", 1e12, 1e12 + 2e7, 1e-5, false},
                      ScalarCase{"OppositeSigns", 1.0, -1.0, 1e-5, false},
                      ScalarCase{"ZeroToleranceExact", 0.5, 0.5, 0.0, true},
                      ScalarCase{"ZeroToleranceDiffers", 0.5, std::nextafter(0.5, 1.0), 0.0, false},
                      ScalarCase{"ZeroToleranceZeroes", 0.0, -0.0, 0.0, true},
                      ScalarCase{"NaNItself", NaN, NaN, 1e-5, false},
                      ScalarCase{"NaNAndZero", NaN, 0.0, 1e-5, false},
                      ScalarCase{"NaNAndOne", NaN, 1.0, 0.5, false},
                      ScalarCase{"HugeTinyNoOverflow", std::numeric_limits<double>::max(), 1e-3, 1e-5, false},
                      ScalarCase{"Infinities", INFINITY, INFINITY, 1e-5, true},
                      ScalarCase{"InfinityAndLarge", INFINITY, 1e300, 1e-5, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Away from zero the rule is "difference relative to the larger magnitude", Python's
// math.isclose(a, b, rel_tol=t, abs_tol=0); the reference pairs were drawn by
// tools/approximation_oracle.py.
TEST(ApproximationOracleTest, AgreesWithIsCloseAwayFromZero)
{
    // `UTILS_TEST_DATA_DIR` has to be a string literal supplied by the build, because it is joined
    // to the file name at compile time.
    QFile file(QStringLiteral(UTILS_TEST_DATA_DIR "/approximation_isclose.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    file.readLine(); // header
    int rows = 0, equalRows = 0;
    while (!file.atEnd()) {
        const QStringList fields = QString::fromLatin1(file.readLine()).trimmed().split(QLatin1Char(','));
        // Stops before the indexing below, which would run past the end of a short list. An empty
        // line in the data fails here too, since it splits into a single field.
        ASSERT_EQ(fields.size(), 4);
        const double a = fields[0].toDouble(), b = fields[1].toDouble(), t = fields[2].toDouble();
        const bool expected = fields[3] == QLatin1String("1");
        EXPECT_EQ(approximation::AreEqual(a, b, t), expected) << fields.join(QLatin1Char(',')).toStdString();
        ++rows;
        equalRows += expected ? 1 : 0;
    }
    // A truncated file would otherwise pass with fewer comparisons. The two bounds keep both
    // verdicts well represented: at least 51 rows expect true and at least 51 expect false, so a
    // rule giving one constant answer cannot pass.
    EXPECT_EQ(rows, 300);
    EXPECT_GT(equalRows, 50);
    EXPECT_LT(equalRows, 250);
}

TEST(ApproximationTest, DefaultTolerances)
{
    EXPECT_EQ(approximation::GetDefaultTolerance<double>(), 1e-5);
    // The quaternion and vector defaults are stored in single precision, so the expected numbers
    // are the floats nearest 0.001 and 0.00001 written out as doubles; comparing with 0.001 itself
    // would fail.
    EXPECT_EQ(static_cast<double>(approximation::GetDefaultTolerance<QQuaternion>().scalar()),
              0.0010000000474974513);
    const QVector3D v = approximation::GetDefaultTolerance<QVector3D>();
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(static_cast<double>(v[c]), 9.999999747378752e-06);
}

struct QuaternionCase
{
    const char* name;
    QQuaternion p;
    QQuaternion q;
    double tolerance;
    bool equal;
};

class QuaternionRuleTest : public ::testing::TestWithParam<QuaternionCase>
{
};

TEST_P(QuaternionRuleTest, ComparesRotations)
{
    const QuaternionCase& c = GetParam();
    EXPECT_EQ(approximation::AreEqual(c.p, c.q, c.tolerance), c.equal);
    // The three sevens would make nearly any pair equal if they were used, so the rows expecting
    // false expose a rule that reads them.
    EXPECT_EQ(approximation::AreEqual(c.p, c.q, QQuaternion(static_cast<float>(c.tolerance), 7, 7, 7)), c.equal)
        << "only the scalar part of a tolerance quaternion counts";
}

// Cosine and sine of 45 degrees, so `(h, h, 0, 0)` is a quarter turn about x.
const float h = static_cast<float>(std::sqrt(0.5));

// The dot products explain the verdicts: `SlightlyOff` gives 0.9999, which is 0.0001 short of 1
// and within 0.001, while `OtherRotation` gives about 0.707. A negated quaternion gives -1 and
// still counts as the same rotation, except at zero tolerance, where the components themselves
// must match. Quaternions of length 2 give 2 or 4, so not even identical ones are equal.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuaternionRuleTest,
    ::testing::Values(
        QuaternionCase{"Same", QQuaternion(h, h, 0, 0), QQuaternion(h, h, 0, 0), 0.001, true},
        QuaternionCase{"NegatedSameRotation", QQuaternion(h, h, 0, 0), QQuaternion(-h, -h, 0, 0), 0.001, true},
        QuaternionCase{"NegatedExact", QQuaternion(h, h, 0, 0), QQuaternion(-h, -h, 0, 0), 0.0, false},
        QuaternionCase{"SameExact", QQuaternion(h, 0, h, 0), QQuaternion(h, 0, h, 0), 0.0, true},
        QuaternionCase{"OtherRotation", QQuaternion(1, 0, 0, 0), QQuaternion(h, 0, 0, h), 0.001, false},
        QuaternionCase{"SlightlyOff", QQuaternion(1, 0, 0, 0), QQuaternion(0.9999f, 0.0141f, 0, 0), 0.001, true},
        QuaternionCase{"LengthsDiffer", QQuaternion(1, 0, 0, 0), QQuaternion(2, 0, 0, 0), 0.001, false},
        QuaternionCase{"NotUnitNotEvenItself", QQuaternion(2, 0, 0, 0), QQuaternion(2, 0, 0, 0), 0.001, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ApproximationTest, DotProductInSinglePrecision)
{
    // 1*5 + 2*6 + 3*7 + 4*8 = 70, exact in single precision.
    EXPECT_EQ(approximation::DotProduct(QQuaternion(1, 2, 3, 4), QQuaternion(5, 6, 7, 8)), 70.0);
    const QQuaternion p(0.1f, 0.2f, 0.3f, 0.4f);
    // Float addition is not associative, so the grouping matters: x and scalar first, then y, then
    // z. Another order may differ in the last bit and fail the exact comparison.
    const float expected = ((p.x() * p.x() + p.scalar() * p.scalar()) + p.y() * p.y()) + p.z() * p.z();
    EXPECT_EQ(approximation::DotProduct(p, p), static_cast<double>(expected));
}

struct VectorCase
{
    const char* name;
    QVector3D u;
    QVector3D v;
    double tolerance;
    bool equal;
};

class VectorRuleTest : public ::testing::TestWithParam<VectorCase>
{
};

TEST_P(VectorRuleTest, ComparesComponentsRelativeToTheLargest)
{
    const VectorCase& c = GetParam();
    EXPECT_EQ(approximation::AreEqual(c.u, c.v, c.tolerance), c.equal);
}

// In `SmallComponentTooFar` the same widened y tolerance of 0.002 applies, but 0.005 / 0.505 is
// about 0.0099. With components of similar size nothing is widened, so a difference of 0.0001 at 1
// fails against 1e-5.
INSTANTIATE_TEST_SUITE_P(
    Cases, VectorRuleTest,
    ::testing::Values(
        // The y tolerance grows to 100 * 1e-5 / 0.5 = 0.002; 0.0004 / 0.5004 passes.
        VectorCase{"SmallComponentScaled", QVector3D(100, 0.5f, 0), QVector3D(100, 0.5004f, 0), 1e-5, true},
        VectorCase{"SmallComponentTooFar", QVector3D(100, 0.5f, 0), QVector3D(100, 0.505f, 0), 1e-5, false},
        VectorCase{"AllSimilarMagnitudes", QVector3D(1, 1, 1), QVector3D(1, 1.0001f, 1), 1e-5, false},
        VectorCase{"Within", QVector3D(1, 2, 3), QVector3D(1.000001f, 2, 3), 1e-5, true},
        VectorCase{"ZeroToleranceExact", QVector3D(1, 2, 3), QVector3D(1, 2, 3), 0.0, true},
        VectorCase{"ZeroToleranceDiffers", QVector3D(1, 2, 3), QVector3D(1, 2, std::nextafter(3.0f, 4.0f)), 0.0,
                   false},
        VectorCase{"NaNComponent", QVector3D(NAN, 0, 0), QVector3D(NAN, 0, 0), 1e-5, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ApproximationTest, VectorToleranceIsPerComponent)
{
    // The x components differ by 0.01, which the x tolerance of 0.1 allows. Moving the same
    // difference to y meets a tolerance of 0, so the pair is no longer equal.
    EXPECT_TRUE(approximation::AreEqual(QVector3D(1, 1, 1), QVector3D(1.01f, 1, 1), QVector3D(0.1f, 0, 0)));
    EXPECT_FALSE(approximation::AreEqual(QVector3D(1, 1, 1), QVector3D(1, 1.01f, 1), QVector3D(0.1f, 0, 0)));
}

} // namespace
