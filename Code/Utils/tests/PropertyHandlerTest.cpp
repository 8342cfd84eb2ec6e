/*
 * Checks how MathPropertyHandler splits vectors, quaternions and intervals into sub-properties,
 * prints them as text and writes single parts back. Most tests first store format, angle unit and
 * decimals in QSettings, then query a handler that was built before those values were written, so
 * the expected answers need the settings to be read at call time. Tables of cases drive the type
 * and text checks, and one round trip runs over the twelve Euler formats. Expected rotations are
 * composed here from plain axis rotations, which keeps them apart from the code under test.
 */
#include "LogCapture.h"
#include "TestEnvironment.h"

#include <Utils/EulerAngle.h>
#include <Utils/FrameworkConstants.h>
#include <Utils/MathPropertyHandler.h>
#include <Utils/NumericVariantValidator.h>

#include <QColor>
#include <QQuaternion>
#include <QSettings>
#include <QVector3D>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using namespace dorvan::kel::utils;

namespace {

const double PI = 3.14159265358979323846;

// The user's display settings for one test, forgotten afterwards.
class HandlerTest : public ::testing::Test
{
protected:
    // Some tests below do not call Use; without this they would run under whatever the previous
    // test had stored.
    void TearDown() override { quortest::TestEnvironment::ClearSettings(); }

    // The angle unit is 0 for degrees and 1 for radians. A test may call this again to switch the
    // unit under the same handler.
    static void Use(int format, int angleUnit, int decimals)
    {
        // QSettings objects on the same store see each other's changes at once within a process,
        // so no sync is needed before the handler reads.
        QSettings settings;
        settings.setValue(KEY_ANGLEREPRESENTATION_FORMAT, format);
        settings.setValue(KEY_MEASURES_ANGLE, angleUnit);
        settings.setValue(KEY_SYSTEM_DECIMALPLACES, decimals);
    }

    MathPropertyHandler handler;
};

// Qt hands out this id when the type is registered at run time, unlike built-in ids such as
// QMetaType::QQuaternion. The case table therefore writes -1 and the test puts the real id in its
// place.
int ValidatorType()
{
    return qMetaTypeId<DoubleVariantValidator>();
}

QVariant Interval(double minimum, double maximum)
{
    return QVariant::fromValue(DoubleVariantValidator(DoubleVariantValidator::Min(minimum),
                                                      DoubleVariantValidator::Max(maximum)));
}

// ---- Types: count, sub-types, names, enabled -------------------------------------------

struct TypeCase
{
    const char* name;
    int format;
    // -1 stands for the interval type; other values are passed on unchanged.
    int type;
    // Also the expected enabled state of sub-property 0.
    bool supported;
    // -1, not 0, for a type the handler does not support.
    int count;
    int subType;
    QStringList names; // of indexes 0 .. count, the last one past the end
};

class HandlerTypeTest : public HandlerTest, public ::testing::WithParamInterface<TypeCase>
{
};

TEST_P(HandlerTypeTest, DescribesSubProperties)
{
    const TypeCase& c = GetParam();
    Use(c.format, 0, 3);
    const int type = c.type == -1 ? ValidatorType() : c.type;
    EXPECT_EQ(handler.IsPropertyTypeSupported(type), c.supported);
    EXPECT_EQ(handler.GetSubPropertyCount(type), c.count);
    EXPECT_EQ(handler.GetSubPropertyType(type, 0), c.subType);
    EXPECT_EQ(handler.IsSubPropertyEnabled(type, 0), c.supported);
    QStringList names;
    // The inclusive bound asks for one name past the end, which must be empty: count 3 asks for 0
    // to 3 and expects X, Y, Z and "". For count -1 the max still leaves index 0 to be asked once.
    for (int i = 0; i <= std::max(c.count, 0); ++i)
        names << handler.GetSubPropertyName(type, i);
    EXPECT_EQ(names, c.names);
    EXPECT_FALSE(handler.IsEnumeration(type));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HandlerTypeTest,
    ::testing::Values(
        TypeCase{"Vector", 1, QMetaType::QVector3D, true, 3, QMetaType::Double, {"X", "Y", "Z", ""}},
        TypeCase{"QuaternionAsComponents", 0, QMetaType::QQuaternion, true, 4, QMetaType::Double,
                 {"Scalar", "X", "Y", "Z", ""}},
        TypeCase{"QuaternionAsEulerZYX", 4, QMetaType::QQuaternion, true, 3, QMetaType::Double, {"Z", "Y", "X", ""}},
        TypeCase{"QuaternionAsEulerZXZ", 11, QMetaType::QQuaternion, true, 3, QMetaType::Double, {"Z", "X", "Z", ""}},
        TypeCase{"FormatPastTheListReadsAsEulerXYZ", 13, QMetaType::QQuaternion, true, 3, QMetaType::Double,
                 {"X", "Y", "Z", ""}},
        TypeCase{"NegativeFormatReadsAsEulerXYZ", -1, QMetaType::QQuaternion, true, 3, QMetaType::Double,
                 {"X", "Y", "Z", ""}},
        TypeCase{"Interval", 1, -1, true, 2, QMetaType::Double, {"Minimum", "Maximum", ""}},
        TypeCase{"Unsupported", 1, QMetaType::QColor, false, -1, 0, {""}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Texts over formats, angle units and decimals --------------------------------------

// A rotation by three angles (degrees) about moving axes, composed from axis rotations:
// the oracle for the Euler decompositions, independent of EulerAngle.
QQuaternion Intrinsic(EulerAngle::Convention convention, double heading, double attitude, double bank)
{
    // One bit per axis: 1 is X, 2 is Y and 4 is Z.
    auto axis = [](int nibble) {
        return QVector3D(nibble == 1 ? 1.0f : 0.0f, nibble == 2 ? 1.0f : 0.0f, nibble == 4 ? 1.0f : 0.0f);
    };
    // The convention holds one axis in each of its low three nibbles, the first rotation in the
    // highest. Low bits 0x421 thus mean Z, then Y, then X.
    const int c = int(convention);
    // The order of the factors matters: with the heading leftmost, each later turn is about an
    // axis already carried along by the earlier ones. Reversed factors would describe turns about
    // fixed axes instead.
    return QQuaternion::fromAxisAndAngle(axis((c >> 8) & 0xF), float(heading)) *
           QQuaternion::fromAxisAndAngle(axis((c >> 4) & 0xF), float(attitude)) *
           QQuaternion::fromAxisAndAngle(axis(c & 0xF), float(bank));
}

struct TextCase
{
    const char* name;
    int format;
    int angleUnit;
    int decimals;
    QVariant value;
    // Empty for a type the handler has no text for.
    const char* text;
};

class HandlerTextTest : public HandlerTest, public ::testing::WithParamInterface<TextCase>
{
};

TEST_P(HandlerTextTest, FollowsTheSettingsOfTheMoment)
{
    const TextCase& c = GetParam();
    Use(c.format, c.angleUnit, c.decimals);
    EXPECT_EQ(handler.GetText(c.value), QString::fromLatin1(c.text));
}

// Interval sets both bounds, so a validator with an unset minimum needs its own helper. The unset
// side prints as "Inf" without a sign, even though it is the lower one.
DoubleVariantValidator MaximumOnly(double maximum)
{
    DoubleVariantValidator v;
    v.SetMaximum(maximum);
    return v;
}

// The same rotation appears in both units: 30 degrees is 30 * PI / 180 = 0.5236 radians. The case
// with thirteen decimals uses 0.5, 0 and 1, which a float holds exactly, so no rounding noise
// shows up in the long text.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandlerTextTest,
    ::testing::Values(
        TextCase{"VectorThreeDecimals", 1, 0, 3, QVariant::fromValue(QVector3D(1, 2, 3)), "[1.000, 2.000, 3.000]"},
        TextCase{"VectorOneDecimal", 1, 0, 1, QVariant::fromValue(QVector3D(1, 2, 3)), "[1.0, 2.0, 3.0]"},
        TextCase{"VectorNegativeDecimalsReadAsNone", 1, 0, -4, QVariant::fromValue(QVector3D(1.5f, -2, 3)),
                 "[2, -2, 3]"},
        TextCase{"VectorDecimalsAboveThirteenKeptToThirteen", 1, 0, 40, QVariant::fromValue(QVector3D(0.5f, 0, 1)),
                 "[0.5000000000000, 0.0000000000000, 1.0000000000000]"},
        TextCase{"QuaternionComponents", 0, 0, 3, QVariant::fromValue(QQuaternion()), "[1.000, 0.000, 0.000, 0.000]"},
        TextCase{"QuaternionEulerZYXDegrees", 4, 0, 2,
                 QVariant::fromValue(Intrinsic(EulerAngle::EC_ZYX, 30, 20, 10)), "[30.00, 20.00, 10.00]"},
        TextCase{"QuaternionEulerZYXRadians", 4, 1, 4,
                 QVariant::fromValue(Intrinsic(EulerAngle::EC_ZYX, 30, 20, 10)), "[0.5236, 0.3491, 0.1745]"},
        TextCase{"QuaternionPastTheListAsEulerXYZ", 99, 0, 1,
                 QVariant::fromValue(Intrinsic(EulerAngle::EC_XYZ, -45, 10, 120)), "[-45.0, 10.0, 120.0]"},
        TextCase{"IntervalWithoutBounds", 1, 0, 3, QVariant::fromValue(DoubleVariantValidator()), "[Inf, Inf]"},
        TextCase{"IntervalBothBounds", 1, 0, 2, Interval(-1.5, 2.25), "[-1.50, 2.25]"},
        TextCase{"IntervalMaximumOnly", 1, 0, 3, QVariant::fromValue(MaximumOnly(5)), "[Inf, 5.000]"},
        TextCase{"OtherTypeHasNoText", 1, 0, 3, QVariant(42.0), ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Euler angles in every format ------------------------------------------------------

const EulerAngle::Convention FORMATS[] = {EulerAngle::EC_XYZ, EulerAngle::EC_ZXY, EulerAngle::EC_YZX,
                                          EulerAngle::EC_ZYX, EulerAngle::EC_YXZ, EulerAngle::EC_XZY,
                                          EulerAngle::EC_XYX, EulerAngle::EC_XZX, EulerAngle::EC_YXY,
                                          EulerAngle::EC_YZY, EulerAngle::EC_ZXZ, EulerAngle::EC_ZYZ};

class HandlerEulerTest : public HandlerTest, public ::testing::WithParamInterface<int>
{
};

// Angles inside the range of a three-axis order: (-180, 180] for the outer angles, (-90, 90)
// for the middle one.
const double HEADING = 40, ATTITUDE = 60, BANK = -35;

// Reads the three angles in degrees, checks them against the rotation they came from, reads them
// again in radians, then writes a halved attitude and compares with a freshly composed rotation.
// The angles read in the first pass are the baseline for the later steps, because they may differ
// from the constants.
TEST_P(HandlerEulerTest, ReadsAnglesInDegreesAndRadiansAndWritesOneBack)
{
    const int format = GetParam();
    // Format 0 means plain components, so Euler format 1 sits at index 0 of the list and format 12
    // at index 11.
    const EulerAngle::Convention convention = FORMATS[format - 1];
    const QQuaternion rotation = Intrinsic(convention, HEADING, ATTITUDE, BANK);
    const QVariant value = QVariant::fromValue(rotation);
    // Indexed by the axis bit, so 1, 2 and 4 hold letters; a '?' in a failure message would mean a
    // nibble that names no axis.
    const char axes[] = {'?', 'X', 'Y', '?', 'Z'};
    const int c = int(convention);
    const int nibbles[] = {(c >> 8) & 0xF, (c >> 4) & 0xF, c & 0xF};

    Use(format, 0, 3);
    ASSERT_EQ(handler.GetSubPropertyCount(QMetaType::QQuaternion), 3);
    double degrees[3];
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(handler.GetSubPropertyName(QMetaType::QQuaternion, i), QString(QLatin1Char(axes[nibbles[i]])));
        const QVariant angle = handler.GetSubPropertyValue(value, i);
        EXPECT_EQ(angle.userType(), int(QMetaType::Double));
        degrees[i] = angle.toDouble();
    }
    // A repeated-axis order has two decompositions of one rotation, (h, a, b) and
    // (h + 180, -a, b + 180): the angles shown must compose to the rotation.
    EXPECT_NEAR(std::fabs(QQuaternion::dotProduct(Intrinsic(convention, degrees[0], degrees[1], degrees[2]), rotation)),
                1.0, 1e-6);
    // With equal outer axes the handler may return the other solution: (40, 60, -35) is the same
    // rotation as (-140, -60, 145) once 220 is wrapped. Comparing angle by angle is therefore
    // limited to orders with three different axes. The absolute dot product above is needed
    // because a quaternion and its negative are one rotation.
    const bool repeated = nibbles[0] == nibbles[2];
    if (!repeated) {
        EXPECT_NEAR(degrees[0], HEADING, 1e-3);
        EXPECT_NEAR(degrees[1], ATTITUDE, 1e-3);
        EXPECT_NEAR(degrees[2], BANK, 1e-3);
    }

    // Same handler, new unit: an attitude of 60 degrees must now read as about 1.0472.
    Use(format, 1, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(handler.GetSubPropertyValue(value, i).toDouble(), degrees[i] * PI / 180.0, 1e-5);

    // The attitude written back in radians: the other two angles stay.
    const QQuaternion written =
        handler.SetSubPropertyValue(value, 1, degrees[1] / 2 * PI / 180.0).value<QQuaternion>();
    // Built in degrees, since Intrinsic takes degrees, while the value written was in radians: 60
    // is halved to 30 and passed as 0.5236. Halving keeps the middle angle in range and away from
    // zero, where a repeated-axis order could no longer tell its outer angles apart.
    const QQuaternion oracle = Intrinsic(convention, degrees[0], degrees[1] / 2, degrees[2]);
    EXPECT_NEAR(std::fabs(QQuaternion::dotProduct(written, oracle)), 1.0, 1e-6);
}

// The end of Range is exclusive, so this gives formats 1 to 12, one for each entry of FORMATS.
INSTANTIATE_TEST_SUITE_P(AllEulerFormats, HandlerEulerTest, ::testing::Range(1, 13));

// ---- Components --------------------------------------------------------------------------

TEST_F(HandlerTest, VectorComponentsAreFloatsAndWriteBackOneAtATime)
{
    const QVariant v = QVariant::fromValue(QVector3D(1, 2, 3));
    const QVariant y = handler.GetSubPropertyValue(v, 1);
    // The value read is a Float although the declared sub-property type is Double, and a double is
    // accepted when writing.
    EXPECT_EQ(y.userType(), int(QMetaType::Float));
    EXPECT_EQ(y.toFloat(), 2.0f);
    // Past the end, reading and writing differ: a read gives an invalid QVariant, while a write
    // returns the vector unchanged.
    EXPECT_FALSE(handler.GetSubPropertyValue(v, 3).isValid());
    EXPECT_EQ(handler.SetSubPropertyValue(v, 1, 5.0).value<QVector3D>(), QVector3D(1, 5, 3));
    EXPECT_EQ(handler.SetSubPropertyValue(v, 7, 5.0).value<QVector3D>(), QVector3D(1, 2, 3));
}

TEST_F(HandlerTest, QuaternionComponentsAreWrittenWithoutNormalising)
{
    Use(0, 0, 3);
    const QVariant q = QVariant::fromValue(QQuaternion());
    EXPECT_EQ(handler.GetSubPropertyValue(q, 0).toDouble(), 1.0);
    // Index 0 is the scalar, so index 2 is Y and (1, 0, 0, 0) becomes (1, 0, 2, 0). Normalising
    // would also change the scalar, a part the user did not edit.
    EXPECT_EQ(handler.SetSubPropertyValue(q, 2, 2.0).value<QQuaternion>(), QQuaternion(1, 0, 2, 0));
}

TEST_F(HandlerTest, IntervalBoundsAreTheEffectiveOnesAndARefusedBoundIsInvalid)
{
    const QVariant open = QVariant::fromValue(DoubleVariantValidator());
    // An unset bound prints as "Inf" but reads as the largest finite double with the matching
    // sign.
    EXPECT_EQ(handler.GetSubPropertyValue(open, 0).toDouble(), -DBL_MAX);
    EXPECT_EQ(handler.GetSubPropertyValue(open, 1).toDouble(), DBL_MAX);

    const QVariant interval = Interval(0, 10);
    const DoubleVariantValidator lowered = handler.SetSubPropertyValue(interval, 1, 4.0).value<DoubleVariantValidator>();
    EXPECT_EQ(lowered.GetMinimum(), 0.0);
    EXPECT_EQ(lowered.GetMaximum(), 4.0);

    // Must exist before the refused write below, so that its warning is collected.
    quortest::ScopedLogCapture capture;
    // A minimum of 11 would pass the maximum of 10. The result is an invalid QVariant, not the old
    // interval, so a caller has to check it before storing it.
    EXPECT_FALSE(handler.SetSubPropertyValue(interval, 0, 11.0).isValid());
    EXPECT_EQ(capture.Warnings(), QStringList{"Failed to set double variant validator value: Order is invalid."});
}

TEST_F(HandlerTest, UnsupportedValuesGiveNothing)
{
    EXPECT_FALSE(handler.GetSubPropertyValue(QVariant(QColor(Qt::red)), 0).isValid());
    EXPECT_FALSE(handler.SetSubPropertyValue(QVariant(1.0), 0, 2.0).isValid());
    // Both lists start with an entry to prove that GetAttributes empties them even when it returns
    // false.
    QStringList names{"stale"};
    QList<QVariant> values{1};
    EXPECT_FALSE(handler.GetAttributes(QMetaType::QVector3D, names, values));
    EXPECT_TRUE(names.isEmpty());
    EXPECT_TRUE(values.isEmpty());
}

} // namespace
