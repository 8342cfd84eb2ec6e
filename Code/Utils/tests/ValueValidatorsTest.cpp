/*
 * Checks the validators for sets, quaternions and vectors through the same pair of calls: IsValid,
 * which may write a reason, and Repair, which works on the variant in place and returns whether
 * the value is usable afterwards. Each check runs Repair on a copy or a fresh variant, so the
 * original stays available for comparison. The quaternion and vector checks are table driven, a
 * row holding the settings, the input and the expected results of both calls. The validators
 * differ in how they treat a reason already present and values of another type.
 */
#include <Utils/QuaternionVariantValidator.h>
#include <Utils/SetVariantValidator.h>
#include <Utils/VectorVariantValidator.h>

#include "LogCapture.h"

#include <QQuaternion>
#include <QVector3D>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace utils = dorvan::kel::utils;
using utils::QuaternionVariantValidator;
using utils::SetVariantValidator;
using utils::VectorVariantValidator;

namespace {

// Compared as a whole with the reason, so the prefix, the punctuation and the spaces at the joins
// between the pieces all count.
const char* const TRIANGLE_TEXT =
    "Triangular inequalities are not valid: The principal moments of a real body satisfy the triangle "
    "inequalities: the sum of any two moments is greater than or equal to the third moment.";

// ---- Set -----------------------------------------------------------------------------

TEST(SetVariantValidatorTest, AcceptsOnlyMembersOfItsType)
{
    const SetVariantValidator<int> validator(QSet<int>{1, 2, 3});
    EXPECT_EQ(validator.GetPossibleValues(), (QSet<int>{1, 2, 3}));
    struct Case
    {
        QVariant value;
        bool valid;
    };
    // Membership needs the exact type: the text "2" and the double 2.0 are refused although both
    // could convert to the member 2. An empty variant is refused too.
    const Case cases[] = {{QVariant(2), true},
                          {QVariant(4), false},
                          {QVariant(QStringLiteral("2")), false},
                          {QVariant(2.0), false},
                          {QVariant(), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        // Starting from a text that is not empty shows both an overwrite and an append; an empty
        // start would hide a reason being cleared.
        QString reason = QStringLiteral("given");
        EXPECT_EQ(validator.IsValid(c.value, reason), c.valid);
        EXPECT_EQ(reason, "given") << "never writes a reason";
        EXPECT_EQ(validator.CanRepair(c.value), c.valid);
        QVariant value = c.value;
        EXPECT_EQ(validator.Repair(value), c.valid);
        EXPECT_EQ(value, c.value) << "nothing is ever changed";
    }

    // With no possible values everything is refused, even an empty string of the right type.
    const SetVariantValidator<QString> empty;
    QString reason;
    EXPECT_FALSE(empty.IsValid(QVariant(QString()), reason));
    EXPECT_FALSE(empty.IsValid(QVariant(QStringLiteral("a")), reason));
    const SetVariantValidator<QString> names(QSet<QString>{QStringLiteral("a")});
    EXPECT_TRUE(names.IsValid(QVariant(QStringLiteral("a")), reason));
    // Strings are matched by case.
    EXPECT_FALSE(names.IsValid(QVariant(QStringLiteral("A")), reason));
}

// ---- Quaternion ----------------------------------------------------------------------

struct QuaternionCase
{
    const char* name;
    bool normalized;
    QVariant value;
    bool valid;
    // Expected text after IsValid, which starts from "given". A failure replaces that text here,
    // unlike the vector validator, which appends to it.
    const char* reason;
    bool repaired;   // Repair's result
    QVariant after;  // the value after Repair
};

class QuaternionValidatorTest : public ::testing::TestWithParam<QuaternionCase>
{
};

TEST_P(QuaternionValidatorTest, ChecksUnitLength)
{
    const QuaternionCase& c = GetParam();
    QuaternionVariantValidator validator;
    EXPECT_TRUE(validator.GetNormalized()) << "normalised by default";
    validator.SetNormalized(c.normalized);
    QString reason = QStringLiteral("given");
    EXPECT_EQ(validator.IsValid(c.value, reason), c.valid);
    EXPECT_EQ(reason, QString::fromLatin1(c.reason));
    QVariant value = c.value;
    EXPECT_EQ(validator.Repair(value), c.repaired);
    // Repair may change the type, as when an empty variant becomes a quaternion, so types are
    // matched before the components are read.
    ASSERT_EQ(value.userType(), c.after.userType());
    if (value.userType() == QMetaType::QQuaternion) {
        const QQuaternion got = value.value<QQuaternion>(), want = c.after.value<QQuaternion>();
        // Normalising rounds in floating point, so components are compared within 1e-6 and not
        // exactly.
        EXPECT_NEAR(got.scalar(), want.scalar(), 1e-6);
        EXPECT_NEAR(got.x(), want.x(), 1e-6);
        EXPECT_NEAR(got.y(), want.y(), 1e-6);
        EXPECT_NEAR(got.z(), want.z(), 1e-6);
    }
}

QVariant Q(float w, float x, float y, float z) { return QVariant::fromValue(QQuaternion(w, x, y, z)); }
// Two components of this size make unit length, as 0.5 + 0.5 = 1. Normalising (1, 1, 0, 0) divides
// by the square root of 2 and gives this value, about 0.7071, twice.
const float H = static_cast<float>(std::sqrt(0.5));

// A length of 1.000001 passes and 1.001 does not, so the tolerance lies between them. With the
// flag on, an empty variant or another type counts as valid, yet Repair returns false and leaves
// it alone. With the flag off, any length passes, and Repair turns an empty variant into the
// identity (1, 0, 0, 0).
INSTANTIATE_TEST_SUITE_P(
    Cases, QuaternionValidatorTest,
    ::testing::Values(
        QuaternionCase{"NotUnit", true, Q(1, 1, 0, 0), false, "Quaternion is not normalized.", true, Q(H, H, 0, 0)},
        QuaternionCase{"Unit", true, Q(H, 0, H, 0), true, "given", true, Q(H, 0, H, 0)},
        QuaternionCase{"LengthWithinTolerance", true, Q(1.000001f, 0, 0, 0), true, "given", true, Q(1, 0, 0, 0)},
        QuaternionCase{"LengthOutsideTolerance", true, Q(1.001f, 0, 0, 0), false, "Quaternion is not normalized.",
                       true, Q(1, 0, 0, 0)},
        QuaternionCase{"EmptyIsNotOurs", true, QVariant(), true, "given", false, QVariant()},
        QuaternionCase{"FlagOffAnything", false, Q(2, 0, 0, 0), true, "given", true, Q(2, 0, 0, 0)},
        QuaternionCase{"FlagOffEmptyBecomesIdentity", false, QVariant(), true, "given", true, Q(1, 0, 0, 0)},
        QuaternionCase{"OtherType", true, QVariant(3), true, "given", false, QVariant(3)}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Vector --------------------------------------------------------------------------

struct VectorCase
{
    const char* name;
    VectorVariantValidator::FixingMethod method;
    bool normalized;
    QVector3D vector;
    bool valid;
    const char* reason; // after IsValid, starting from the empty text
    // What Repair returns. It is false only for the zero vector that should be normalised, which
    // has no direction to keep.
    bool repaired;
    QVector3D after;
};

class VectorValidatorTest : public ::testing::TestWithParam<VectorCase>
{
};

TEST_P(VectorValidatorTest, ChecksAndRepairsByMethod)
{
    const VectorCase& c = GetParam();
    // Covers IsValid as well as Repair, so the comparison at the end also requires that IsValid
    // logs nothing.
    quortest::ScopedLogCapture capture;
    VectorVariantValidator validator(c.method);
    validator.SetNormalized(c.normalized);
    QString reason;
    EXPECT_EQ(validator.IsValid(QVariant::fromValue(c.vector), reason), c.valid);
    EXPECT_EQ(reason, QString::fromLatin1(c.reason));
    QVariant value = QVariant::fromValue(c.vector);
    EXPECT_EQ(validator.Repair(value), c.repaired);
    EXPECT_EQ(value.value<QVector3D>(), c.after);
    // A NaN in any component must give one warning in total, and a vector without NaN none.
    const bool nan = std::isnan(c.vector.x()) || std::isnan(c.vector.y()) || std::isnan(c.vector.z());
    EXPECT_EQ(capture.Warnings(), nan ? QStringList{"Repair() - NaN found in vector."} : QStringList());
}

typedef VectorVariantValidator V;

// For inertia, (1, 1, 3) fails because 1 + 1 < 3, while (1, 1, 2) passes on equality. The inertial
// method resets the whole vector to zero, whereas the absolute method turns (-1, 2, -3) into (1,
// 2, 3) and the clamp into (0, 2, 0). Normalising (3, 0, 4) divides by its length 5. A NaN is
// invalid without a reason; it alone becomes 0, except under the inertial method, where (1, NaN,
// 1) ends as (0, 0, 0) and not (1, 0, 1).
INSTANTIATE_TEST_SUITE_P(
    Cases, VectorValidatorTest,
    ::testing::Values(
        VectorCase{"InertialTriangleBroken", V::INERTIAL_FIX, false, QVector3D(1, 1, 3), false, TRIANGLE_TEXT, true,
                   QVector3D(0, 0, 0)},
        VectorCase{"InertialTriangleEquality", V::INERTIAL_FIX, false, QVector3D(1, 1, 2), true, "", true,
                   QVector3D(1, 1, 2)},
        VectorCase{"InertialNegative", V::INERTIAL_FIX, false, QVector3D(-1, 1, 1), false, "A component is negative.",
                   true, QVector3D(0, 0, 0)},
        VectorCase{"AbsoluteFix", V::ABSOLUTE_FIX, false, QVector3D(-1, 2, -3), false, "A component is negative.",
                   true, QVector3D(1, 2, 3)},
        VectorCase{"ClampFix", V::CLAMP_FIX, false, QVector3D(-1, 2, -3), false, "A component is negative.", true,
                   QVector3D(0, 2, 0)},
        VectorCase{"NoFixAcceptsNegative", V::NO_FIX, false, QVector3D(-1, 2, -3), true, "", true,
                   QVector3D(-1, 2, -3)},
        VectorCase{"NotNormalized", V::NO_FIX, true, QVector3D(3, 0, 4), false, "Vector is not normalized.", true,
                   QVector3D(0.6f, 0, 0.8f)},
        VectorCase{"ZeroCannotBeNormalized", V::NO_FIX, true, QVector3D(0, 0, 0), false, "Vector is not normalized.",
                   false, QVector3D(0, 0, 0)},
        VectorCase{"NaNNoReasonThenZeroed", V::NO_FIX, false, QVector3D(NAN, 2, 3), false, "", true,
                   QVector3D(0, 2, 3)},
        VectorCase{"NaNInertialBecomesZero", V::INERTIAL_FIX, false, QVector3D(1, NAN, 1), false, "", true,
                   QVector3D(0, 0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VectorVariantValidatorTest, ReasonsAreAppended)
{
    VectorVariantValidator validator(V::ABSOLUTE_FIX);
    // A caller can put its own prefix in the text before the call; clearing the text between calls
    // is therefore the caller's task.
    QString reason = QStringLiteral("Force: ");
    EXPECT_FALSE(validator.IsValid(QVariant::fromValue(QVector3D(-1, 0, 0)), reason));
    EXPECT_EQ(reason, "Force: A component is negative.");
}

TEST(VectorVariantValidatorTest, OtherTypesAndEmptyValues)
{
    VectorVariantValidator validator(V::CLAMP_FIX);
    QString reason;
    EXPECT_FALSE(validator.CanValidate(QVariant(1)));
    // IsValid does not refuse what CanValidate says it cannot judge, so a caller who needs a
    // vector has to check the type separately.
    EXPECT_TRUE(validator.IsValid(QVariant(1), reason));
    QVariant other(1);
    EXPECT_TRUE(validator.Repair(other)) << "valid values repair to themselves";
    EXPECT_EQ(other, QVariant(1));
    EXPECT_TRUE(validator.CanRepair(QVariant()));
}

TEST(VectorVariantValidatorTest, NormalisedAndInertialExcludeEachOther)
{
    quortest::ScopedLogCapture capture;
    VectorVariantValidator validator;
    EXPECT_FALSE(validator.IsNormalized());
    EXPECT_FALSE(validator.IsFixed());
    validator.SetNormalized(true);
    // Succeeds although it conflicts with the flag set just before: the later setting wins, and
    // the earlier one is dropped with a warning.
    EXPECT_TRUE(validator.SetFixingMethod(V::INERTIAL_FIX));
    EXPECT_FALSE(validator.IsNormalized());
    EXPECT_TRUE(validator.IsFixed());
    EXPECT_EQ(capture.Warnings(),
              QStringList{"VectorVariantValidator::SetFixingMethod - Setting the fixing method to inertial voids the "
                          "normalized property. The normalized is now false."});
    // The comparisons take the whole list of warnings, so the earlier one must go before the next
    // step.
    capture.Clear();

    // The same conflict from the other side: now the flag wins and the inertial method falls back
    // to NO_FIX.
    validator.SetNormalized(true);
    EXPECT_EQ(validator.GetFixingMethod(), V::NO_FIX);
    EXPECT_EQ(capture.Warnings(),
              QStringList{"VectorVariantValidator::SetNormalized - Setting the normalized property to true void the "
                          "inertial fixing method. The method is now no fix."});
    capture.Clear();

    EXPECT_TRUE(validator.SetFixingMethod(V::ABSOLUTE_FIX));
    // The flag is still on from the SetNormalized(true) above, so this shows that the two settings
    // can hold together.
    EXPECT_TRUE(validator.IsNormalized()) << "only the inertial method clears the flag";
    EXPECT_TRUE(capture.Warnings().isEmpty());

    for (int refused : {4, -1}) {
        capture.Clear();
        // A refused value must leave the method set before it in place, here ABSOLUTE_FIX, and
        // each refusal logs its own warning.
        EXPECT_FALSE(validator.SetFixingMethod(static_cast<V::FixingMethod>(refused)));
        EXPECT_EQ(validator.GetFixingMethod(), V::ABSOLUTE_FIX);
        EXPECT_EQ(capture.Warnings(), QStringList{"SetFixingMethod() - Invalid fixing method."});
    }
}

} // namespace
