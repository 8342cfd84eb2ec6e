/*
 * Checks what Utils sets up by being loaded: metatype names with their shorter aliases, and
 * converters between variant types. Most tests run in this process and go through ConvertVariant,
 * which takes its target as an id or as a type name; the round trips turn a value into text and
 * back before comparing. The last test starts the UtilsLoadProbe program instead and reads its
 * error stream after it has ended, because the log of loading and unloading falls outside main().
 */
#include <Utils/EulerAngle.h>
#include <Utils/NumericVariantValidator.h>
#include <Utils/UnitValue.h>
#include <Utils/VariantRegistry.h>
#include <Utils/VariantTextForms.h>
#include <Utils/VersionNumber.h>

#include "LogCapture.h"
#include "OutcomeWait.h"
#include "QtPrinters.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>

namespace utils = dorvan::kel::utils;
using utils::ConvertVariant;
using utils::DoubleVariantValidator;
using utils::EulerAngle;
using utils::UnitValue;
using utils::VariantTypeName;

namespace {

// Passed where ConvertVariant is to find its target by type name; the calls with
// int(QMetaType::QString) name the same target by id.
const QString STRING_NAME = VariantTypeName<QString>();

TEST(UtilsLoadHookTest, MetaTypeAliasesShareTheirIds)
{
    const char* names[][2] = {
        {"dorvan::kel::utils::EulerAngle", "kel::utils::EulerAngle"},
        {"dorvan::kel::utils::DoubleVariantValidator", "kel::utils::DoubleVariantValidator"},
        {"dorvan::kel::utils::UnitValue", "kel::utils::UnitValue"},
        {"dorvan::kel::utils::VersionNumber", "kel::utils::VersionNumber"},
    };
    for (const auto& pair : names) {
        const int full = QMetaType::type(pair[0]);
        // type() returns 0 for an unknown name, and custom types get ids from QMetaType::User
        // upwards, so this fails both for a missing registration and for a name bound to a
        // built-in type.
        EXPECT_GE(full, int(QMetaType::User)) << pair[0];
        EXPECT_EQ(QMetaType::type(pair[1]), full) << pair[1];
    }
    EXPECT_EQ(QMetaType::type("dorvan::kel::utils::EulerAngle"), qMetaTypeId<EulerAngle>());
    EXPECT_EQ(QMetaType::type("dorvan::kel::utils::UnitValue::Units"), qMetaTypeId<UnitValue::Units>());
    EXPECT_EQ(QMetaType::type("QVariantList"), int(QMetaType::QVariantList));
    // Frame timestamps travel in signals under both spellings of their typedef.
    EXPECT_EQ(QMetaType::type("dorvan::kel::utils::types::TimeStamp"), int(QMetaType::ULongLong));
    // The alias leads to the id of the built-in type, which lies below QMetaType::User, so these
    // two names would fail the check in the table loop above.
    EXPECT_EQ(QMetaType::type("kel::utils::types::TimeStamp"), int(QMetaType::ULongLong));
}

TEST(UtilsLoadHookTest, OrientationConvertersBothWays)
{
    const int euler = qMetaTypeId<EulerAngle>();
    EXPECT_TRUE(utils::IsVariantConverterRegistered(QMetaType::QQuaternion, euler));
    EXPECT_TRUE(utils::IsVariantConverterRegistered(euler, QMetaType::QQuaternion));
    QVariant target;
    ASSERT_TRUE(ConvertVariant(QVariant::fromValue(QQuaternion()), VariantTypeName<EulerAngle>(), target));
    ASSERT_EQ(target.userType(), euler);
    // A quaternion carries no angle convention, so the converter has to choose one. Code that
    // reads the three angles depends on it being this one.
    EXPECT_EQ(target.value<EulerAngle>().GetConvention(), EulerAngle::ROLL_PITCH_YAW);
}

TEST(UtilsLoadHookTest, NumbersAsTextThroughTheRegistry)
{
    QVariant text;
    ASSERT_TRUE(ConvertVariant(QVariant(1.5), STRING_NAME, text));
    // 1.5 is exact in binary, so all of the 20 decimals after the 5 are zeros; Qt's own conversion
    // would give "1.5".
    EXPECT_EQ(text, QVariant(QStringLiteral("1.50000000000000000000"))) << "the registered form, not Qt's";
    ASSERT_TRUE(ConvertVariant(QVariant::fromValue(QVector3D(0.1f, 2, 3)), int(QMetaType::QString), text));
    // The components are floats: 0.1f is really 0.100000001490116..., and the 20 decimals show
    // that instead of rounding it to 0.1. This is what lets the exact comparison below succeed
    // after reading the text back.
    EXPECT_EQ(text.toString(),
              "(0.10000000149011611938,2.00000000000000000000,3.00000000000000000000)");
    QVariant back;
    ASSERT_TRUE(ConvertVariant(text, int(QMetaType::QVector3D), back));
    EXPECT_EQ(back.value<QVector3D>(), QVector3D(0.1f, 2, 3));
}

TEST(UtilsLoadHookTest, TheMapFormsAreNotRegistered)
{
    quortest::ScopedLogCapture capture;
    QVariant target;
    EXPECT_FALSE(ConvertVariant(QVariant::fromValue(QMap<int, float>{{1, 2.0f}}), STRING_NAME, target));
    // A missing converter is reported as well as refused: exactly one warning for the one failed
    // call.
    EXPECT_EQ(capture.Warnings().size(), 1);
}

// ---- Every registered text form, there and back through ConvertVariant -------------

struct RoundTripCase
{
    // Becomes the suffix of the test's name, so it must be unique in the list and hold only
    // letters, digits or underscores.
    const char* name;
    QVariant value;
    // Called with the value read back first and the original second. Types held in a variant as
    // custom types get a function that unwraps them before comparing.
    std::function<bool(const QVariant&, const QVariant&)> same;
};

class RegisteredRoundTripTest : public ::testing::TestWithParam<RoundTripCase>
{
};

TEST_P(RegisteredRoundTripTest, ThereAndBack)
{
    const RoundTripCase& c = GetParam();
    // The way back is asked for by this name, so an empty one would make the second conversion
    // meaningless; hence the assertion before going on.
    const QString typeName = utils::GetVariantTypeName(c.value.userType());
    ASSERT_FALSE(typeName.isEmpty());
    QVariant text;
    ASSERT_TRUE(ConvertVariant(c.value, STRING_NAME, text));
    // The image list's text is Base64 in a QByteArray; read it as the text it is.
    const QVariant asText(text.toString());
    QVariant back;
    ASSERT_TRUE(ConvertVariant(asText, typeName, back));
    EXPECT_EQ(back.userType(), c.value.userType());
    // The failure message shows at most 200 characters, since the text of an image list can be
    // very long.
    EXPECT_TRUE(c.same(back, c.value)) << text.toString().left(200).toStdString();
}

bool Equal(const QVariant& a, const QVariant& b) { return a == b; }

bool SameRange(const QVariant& a, const QVariant& b)
{
    const auto x = a.value<DoubleVariantValidator>(), y = b.value<DoubleVariantValidator>();
    // The bounds' presence is compared apart from the ranges themselves, so a range with only a
    // minimum must not come back with a maximum set.
    return !(x != y) && x.MinimumBoundIsSet() == y.MinimumBoundIsSet() &&
           x.MaximumBoundIsSet() == y.MaximumBoundIsSet();
}

bool SameImages(const QVariant& a, const QVariant& b) { return a.value<QList<QImage>>() == b.value<QList<QImage>>(); }

QImage Image()
{
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(qRgba(10, 20, 30, 255));
    // One pixel differs from the fill, so a text form that kept the colour but lost the pixel's
    // position would not compare equal.
    image.setPixel(1, 1, qRgba(200, 100, 50, 255));
    return image;
}

DoubleVariantValidator MinOnly()
{
    DoubleVariantValidator validator;
    // Leaves the maximum unset; SameRange then expects it to be unset after the round trip too.
    validator.SetMinimum(-0.25);
    return validator;
}

INSTANTIATE_TEST_SUITE_P(
    Types, RegisteredRoundTripTest,
    ::testing::Values(
        RoundTripCase{"Double", QVariant(-1234.0625), &Equal},
        RoundTripCase{"Vector2D", QVariant::fromValue(QVector2D(0.1f, -7.25f)), &Equal},
        RoundTripCase{"Vector3D", QVariant::fromValue(QVector3D(1e-3f, 1e6f, -0.3f)), &Equal},
        RoundTripCase{"Quaternion", QVariant::fromValue(QQuaternion(0.5f, -0.5f, 0.5f, 0.5f)), &Equal},
        RoundTripCase{"Range", QVariant::fromValue(DoubleVariantValidator(DoubleVariantValidator::Min(0.5),
                                                                         DoubleVariantValidator::Max(9.75))),
                      &SameRange},
        RoundTripCase{"RangeMinOnly", QVariant::fromValue(MinOnly()), &SameRange},
        RoundTripCase{"Polygon", QVariant::fromValue(QPolygonF(QVector<QPointF>{{0.5, 1.25}, {-3, 4}})), &Equal},
        RoundTripCase{"Colour", QVariant(QColor(12, 34, 56, 78)), &Equal},
        RoundTripCase{"Uuid", QVariant(QUuid::createUuid()), &Equal},
        RoundTripCase{"StringList", QVariant(QStringList{QStringLiteral("x"), QString(), QStringLiteral("y z")}),
                      &Equal},
        RoundTripCase{"Images", QVariant::fromValue(QList<QImage>{Image(), Image().mirrored()}), &SameImages},
        RoundTripCase{"Size", QVariant(QSize(640, 480)), &Equal}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UtilsLoadHookTest, EulerAnglesThroughQuaternions)
{
    // Uses the convention the quaternion converter produces, so the three angles can be compared
    // one by one after the way back.
    const EulerAngle angle(0.3, 0.4, -0.5, EulerAngle::ROLL_PITCH_YAW);
    QVariant quaternion, back;
    ASSERT_TRUE(ConvertVariant(QVariant::fromValue(angle), int(QMetaType::QQuaternion), quaternion));
    ASSERT_TRUE(ConvertVariant(quaternion, qMetaTypeId<EulerAngle>(), back));
    const EulerAngle read = back.value<EulerAngle>();
    // QQuaternion stores floats, so the angles return only approximately; 1e-6 allows for that
    // loss.
    EXPECT_NEAR(read.GetHeading(), 0.3, 1e-6);
    EXPECT_NEAR(read.GetAttitude(), 0.4, 1e-6);
    EXPECT_NEAR(read.GetBank(), -0.5, 1e-6);
}

// A program that links only Utils sees the registrations before its main() and logs
// the unregistrations after it, in the same order.
TEST(UtilsLoadHookTest, RegisteredBeforeMainAndRemovedAtUnload)
{
    QProcess probe;
    probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/UtilsLoadProbe"), QStringList());
    // The unregistrations are logged while the probe unloads, so the output is complete only once
    // the process has ended.
    ASSERT_TRUE(probe.waitForFinished(quortest::OutcomeWait(30000)));
    // The probe returns 0 only if it found both orientation converters.
    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_EQ(QString::fromLatin1(probe.readAllStandardOutput()).trimmed(),
              "quaternion->euler 1\neuler->quaternion 1");

    QStringList registered, unregistered;
    const QStringList lines = QString::fromLocal8Bit(probe.readAllStandardError()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("Variant converter REGISTERED: ")))
            registered << line.section(QLatin1String(": "), 1);
        else if (line.startsWith(QLatin1String("Variant converter UNREGISTERED: ")))
            unregistered << line.section(QLatin1String(": "), 1);
    }
    // Must stop the test on a mismatch, because the fixed indexes below would otherwise reach past
    // the end of a shorter list.
    ASSERT_EQ(registered.size(), 23);
    EXPECT_EQ(unregistered, registered);
    const QString text = STRING_NAME;
    EXPECT_EQ(registered.first(), VariantTypeName<double>() + " -> " + text);
    // Indexes count from 0, so fifteen converters come before the orientation pair. A registration
    // added ahead of it shifts both indexes and the total of 23.
    EXPECT_EQ(registered[15], VariantTypeName<QQuaternion>() + " -> " + VariantTypeName<EulerAngle>());
    EXPECT_EQ(registered[16], VariantTypeName<EulerAngle>() + " -> " + VariantTypeName<QQuaternion>());
    EXPECT_EQ(registered.last(), text + " -> " + VariantTypeName<QSize>());
}

} // namespace
