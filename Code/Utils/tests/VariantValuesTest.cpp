/*
 * Exercises reading, writing, counting and naming the components of QVariant values, the neutral
 * initial values, and the conversions between quaternions and Euler angles. Refusals come in two
 * forms: some calls throw, and MessageOf turns the exception into text to compare, while others
 * only log a warning, which a ScopedLogCapture collects. The fixture registers type names before
 * the first test of each suite that uses it. Numbers inside expected messages, such as 19 for
 * QRect and 29 for QEasingCurve, are Qt's meta type ids.
 */
#include <Utils/EulerAngle.h>
#include <Utils/VariantRegistry.h>

#include "LogCapture.h"

#include <QRect>
#include <QVector2D>
#include <QVector4D>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace utils = dorvan::kel::utils;
using utils::EulerAngle;

namespace {

// The fallback text makes a missing exception show up as an ordinary mismatch in the caller's
// EXPECT_EQ. Anything thrown that does not derive from std::exception passes through.
template <class F>
std::string MessageOf(F f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no exception>";
}

// The kernel registers Qt's number types by name; these tests do it themselves.
class VariantValuesTest : public ::testing::Test
{
protected:
    // GoogleTest runs this once per suite, and ComponentNameTest inherits it, so the same ids and
    // names are registered again when both suites run in one process.
    static void SetUpTestSuite()
    {
        utils::RegisterVariantType(QMetaType::Int, utils::VariantTypeName<int>());
        utils::RegisterVariantType(QMetaType::Double, utils::VariantTypeName<double>());
        utils::RegisterVariantType(QMetaType::QString, utils::VariantTypeName<QString>());
    }
};

struct NameCase
{
    int type;
    int index;
    const char* name; // or the exception's message
};

class ComponentNameTest : public VariantValuesTest, public ::testing::WithParamInterface<NameCase>
{
};

TEST_P(ComponentNameTest, NamesOrRefuses)
{
    const NameCase& c = GetParam();
    // A returned name is thrown as an exception itself, so MessageOf yields one string for either
    // outcome: "y" for QVector2D index 1, the refusal's message for index 2.
    EXPECT_EQ(MessageOf([&] {
                  const QString name = utils::GetVariantComponentName(c.type, c.index);
                  throw std::invalid_argument(name.toStdString());
              }),
              c.name);
}

// Quaternions count from the scalar, so z is index 3, whereas index 3 of a QVector4D is w. An Int
// has the single component "value" and is refused with the wording for doubles.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComponentNameTest,
    ::testing::Values(NameCase{QMetaType::QQuaternion, 0, "scalar"}, NameCase{QMetaType::QQuaternion, 3, "z"},
                      NameCase{QMetaType::QQuaternion, 4, "QQuaternion do not have a 4 component."},
                      NameCase{QMetaType::QVector2D, 1, "y"},
                      NameCase{QMetaType::QVector2D, 2, "Vectors do not have a 2 component."},
                      NameCase{QMetaType::QVector3D, 3, "Vectors do not have a 3 component."},
                      NameCase{QMetaType::QVector4D, 3, "w"},
                      NameCase{QMetaType::QVector4D, -1, "Vectors do not have a -1 component."},
                      NameCase{QMetaType::Int, 0, "value"},
                      NameCase{QMetaType::Int, 1, "Doubles do not have a 1 component."},
                      NameCase{QMetaType::QRect, 0, "Invalid or unsupported variant type 19"}));

TEST_F(VariantValuesTest, EulerAngleComponents)
{
    // Qt assigns the id of a custom type at run time, so it has to be asked for; there is no
    // QMetaType enumerator for it.
    const int euler = qMetaTypeId<EulerAngle>();
    EXPECT_EQ(utils::GetVariantComponentCount(euler), 3);
    EXPECT_EQ(utils::GetVariantComponentName(euler, 2), "bank");
    EXPECT_EQ(MessageOf([&] { utils::GetVariantComponentName(euler, 3); }), "EulerAngles do not have a 3 component.");
    QVariant value = QVariant::fromValue(EulerAngle(0.25, 0.5, 0.75, EulerAngle::EC_XYZ));
    EXPECT_EQ(utils::GetVariantComponentValue(value, 1), 0.5);
    // This number has more digits than a float can hold, so the exact comparison below fails if
    // the value passes through float on the way.
    utils::SetVariantComponentValue(value, 1, 0.123456789012);
    EXPECT_EQ(utils::GetVariantComponentValue(value, 1), 0.123456789012) << "Euler angles keep double precision";
    // Writing one component must not reset the convention the angle was built with.
    EXPECT_EQ(value.value<EulerAngle>().GetConvention(), EulerAngle::EC_XYZ);
}

TEST_F(VariantValuesTest, CountsValuesAndSetters)
{
    EXPECT_EQ(utils::GetVariantComponentCount(QMetaType::QQuaternion), 4);
    EXPECT_EQ(utils::GetVariantComponentCount(QMetaType::QVector2D), 2);
    EXPECT_EQ(utils::GetVariantComponentCount(QMetaType::Int), 1);

    QVariant vector = QVariant::fromValue(QVector4D(1, 2, 3, 4));
    // 9.5 is exactly representable as a float, so it can be compared without tolerance even though
    // QVector4D stores floats.
    utils::SetVariantComponentValue(vector, 0, 9.5);
    EXPECT_EQ(vector.value<QVector4D>(), QVector4D(9.5f, 2, 3, 4));
    EXPECT_EQ(utils::GetVariantComponentValue(vector, 0), 9.5);
    utils::SetVariantComponentValue(vector, 3, -1);
    EXPECT_EQ(utils::GetVariantComponentValue(vector, 3), -1.0) << "index 3 is w";

    QVariant quaternion = QVariant::fromValue(QQuaternion(1, 0, 0, 0));
    // 0.1 has no exact float form, so what comes back is 0.1f widened to double, which differs
    // from the double 0.1.
    utils::SetVariantComponentValue(quaternion, 2, 0.1);
    EXPECT_EQ(utils::GetVariantComponentValue(quaternion, 2), static_cast<double>(0.1f)) << "narrowed to float";
    EXPECT_EQ(utils::GetVariantComponentValue(quaternion, 0), 1.0);

    QVariant number(5);
    EXPECT_EQ(utils::GetVariantComponentValue(number, 0), 5.0);
    EXPECT_EQ(MessageOf([&] { utils::GetVariantComponentValue(number, 1); }), "Doubles do not have a 1 component.");
    // The setter replaces the stored type as well: the int 5 becomes a Double holding 2.5, so the
    // fraction survives.
    utils::SetVariantComponentValue(number, 0, 2.5);
    EXPECT_EQ(number.userType(), int(QMetaType::Double));
    EXPECT_EQ(number.toDouble(), 2.5);

    EXPECT_EQ(MessageOf([] { utils::GetVariantComponentValue(QVariant(QRect()), 0); }),
              "Invalid or unsupported variant type 19");
}

TEST_F(VariantValuesTest, RefusedSettersChangeNothing)
{
    // The capture has to exist before the calls whose warnings it is to collect.
    quortest::ScopedLogCapture capture;
    QVariant invalid;
    utils::SetVariantComponentValue(invalid, 0, 1.0);
    EXPECT_FALSE(invalid.isValid());
    QVariant quaternion = QVariant::fromValue(QQuaternion(1, 2, 3, 4));
    // Index 4 is one past the last of the four components.
    utils::SetVariantComponentValue(quaternion, 4, 1.0);
    EXPECT_EQ(quaternion.value<QQuaternion>(), QQuaternion(1, 2, 3, 4));
    // The whole list is compared, so an extra warning or a different order fails too.
    EXPECT_EQ(capture.Warnings(),
              (QStringList{"SetVariantComponentValue - Target variant must be valid",
                           "SetVariantComponentValue - Component index cannot exceed component count, or cannot be "
                           "less than 0"}));
    capture.Clear();
    // An unsupported type gives a count of 0 and a warning here, while asking for its component
    // name or value throws.
    EXPECT_EQ(utils::GetVariantComponentCount(QMetaType::QRect), 0);
    EXPECT_EQ(capture.Warnings(), QStringList{"GetVariantComponentCount - The component type 19 is not supported"});
}

TEST_F(VariantValuesTest, NeutralValues)
{
    EXPECT_EQ(utils::InitVariantValue(QMetaType::QQuaternion), QVariant::fromValue(QQuaternion()));
    const QVariant euler = utils::InitVariantValue(qMetaTypeId<EulerAngle>());
    // Stops the test on a wrong type, because value<EulerAngle>() would otherwise return a
    // default-constructed angle and the checks below would say nothing about the result.
    ASSERT_EQ(euler.userType(), qMetaTypeId<EulerAngle>());
    EXPECT_EQ(euler.value<EulerAngle>().GetConvention(), EulerAngle::ROLL_PITCH_YAW);
    EXPECT_EQ(euler.value<EulerAngle>().GetHeading(), 0.0);
    EXPECT_EQ(utils::InitVariantValue(QMetaType::QVector3D), QVariant::fromValue(QVector3D()));
    EXPECT_EQ(utils::InitVariantValue(QMetaType::QVector2D), QVariant::fromValue(QVector2D()));
    const QVariant number = utils::InitVariantValue(QMetaType::Int);
    // Integers start out as Double, the same type the component setter leaves behind.
    EXPECT_EQ(number.userType(), int(QMetaType::Double));
    EXPECT_EQ(number.toDouble(), 0.0);
    EXPECT_EQ(utils::InitVariantValue(QMetaType::QString), QVariant(0.0)) << "Qt converts text to double";

    quortest::ScopedLogCapture capture;
    // This must run before the registration below: without a name the message has a gap before the
    // comma, and the name lookup logs a warning.
    EXPECT_EQ(MessageOf([] { utils::InitVariantValue(QMetaType::QEasingCurve); }),
              "Cannot initialize type , not yet supported");
    EXPECT_EQ(capture.Warnings(), QStringList{"GetVariantTypeName() - Invalid variant type specified 29"});
    utils::RegisterVariantType(QMetaType::QEasingCurve, QStringLiteral("test.EasingCurve"));
    EXPECT_EQ(MessageOf([] { utils::InitVariantValue(QMetaType::QEasingCurve); }),
              "Cannot initialize type test.EasingCurve, not yet supported");
}

TEST_F(VariantValuesTest, OrientationConverters)
{
    quortest::ScopedLogCapture capture;
    // A recognisable starting value shows that a refused conversion leaves the target alone.
    QVariant target(7);
    EXPECT_FALSE(utils::QuaternionToEuler(QVariant(1.0), target));
    EXPECT_FALSE(utils::EulerToQuaternion(QVariant::fromValue(QQuaternion()), target));
    EXPECT_EQ(target, QVariant(7));
    EXPECT_EQ(capture.Warnings(), (QStringList{"QuaternionToEuler() - Source value is not a QQuaternion.",
                                               "EulerToQuaternion() - Source value is not a EulerAngle."}));

    const QQuaternion quarterTurn = QQuaternion::fromAxisAndAngle(0, 0, 1, 90);
    ASSERT_TRUE(utils::QuaternionToEuler(QVariant::fromValue(quarterTurn), target));
    const EulerAngle angle = target.value<EulerAngle>();
    EXPECT_EQ(angle.GetConvention(), EulerAngle::ROLL_PITCH_YAW);
    QVariant back;
    ASSERT_TRUE(utils::EulerToQuaternion(target, back));
    const QQuaternion q = back.value<QQuaternion>();
    // q and -q describe the same rotation, so the sign of the dot product is dropped: two equal
    // unit quaternions give 1, opposite ones -1. The tolerance absorbs float rounding.
    EXPECT_NEAR(std::fabs(QQuaternion::dotProduct(q, quarterTurn)), 1.0, 1e-6);
}

} // namespace
