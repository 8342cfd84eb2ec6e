/*
 * Checks that EulerAngle turns three angles and an axis order into a quaternion and back without
 * changing the rotation. Reference rows from a data file cover every order first; hand-worked
 * cases then pin the exact angles chosen where several triples describe one rotation. The rest
 * covers refused axis orders, the order taken from the user's settings, and copying. Rotations are
 * compared through ExpectSameRotation, with tolerances that allow for QQuaternion holding floats.
 */
#include <Utils/EulerAngle.h>

#include "LogCapture.h"
#include "TestEnvironment.h"

#include <Utils/FrameworkConstants.h>

#include <QFile>
#include <QSettings>
#include <QStringList>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace utils = dorvan::kel::utils;
using utils::EulerAngle;
typedef EulerAngle E;

namespace {

const double PI = 3.14159265358979323846;

// Equal as rotations: q and -q are the same one.
void ExpectSameRotation(const QQuaternion& got, double w, double x, double y, double z, double tolerance)
{
    // A negative dot product means the two quaternions lie on opposite sides, so got is flipped
    // before comparing: (-1, 0, 0, 0) against (1, 0, 0, 0) gives -1 and then matches.
    const double sign = (got.scalar() * w + got.x() * x + got.y() * y + got.z() * z) < 0 ? -1.0 : 1.0;
    EXPECT_NEAR(sign * got.scalar(), w, tolerance);
    EXPECT_NEAR(sign * got.x(), x, tolerance);
    EXPECT_NEAR(sign * got.y(), y, tolerance);
    EXPECT_NEAR(sign * got.z(), z, tolerance);
}

// Quaternions of random angle triples in every axis order, computed by scipy's
// Rotation.from_euler with the intrinsic sequence (tools/euler_oracle.py).
TEST(EulerAngleOracleTest, ToQuaternionMatchesScipyAndFromQuaternionRoundTrips)
{
    QFile file(QStringLiteral(UTILS_TEST_DATA_DIR "/euler_quaternions.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    // The first line is not a data row; it is skipped so that the row count below comes out right.
    file.readLine();
    int rows = 0;
    QSet<int> conventions;
    while (!file.atEnd()) {
        const QStringList f = QString::fromLatin1(file.readLine()).trimmed().split(QLatin1Char(','));
        ASSERT_EQ(f.size(), 8);
        const E::Convention convention = static_cast<E::Convention>(f[0].toInt());
        SCOPED_TRACE(f.join(QLatin1Char(',')).toStdString());
        const double w = f[4].toDouble(), x = f[5].toDouble(), y = f[6].toDouble(), z = f[7].toDouble();
        const EulerAngle angle(f[1].toDouble(), f[2].toDouble(), f[3].toDouble(), convention);
        ExpectSameRotation(angle.ToQuaternion(), w, x, y, z, 1e-6);

        // The way back starts from the file's quaternion, not from the angle built above, so an
        // error in ToQuaternion cannot hide one in the decomposition.
        const EulerAngle back(QQuaternion(float(w), float(x), float(y), float(z)), convention);
        EXPECT_EQ(back.GetConvention(), convention);
        ExpectSameRotation(back.ToQuaternion(), w, x, y, z, 1e-6);
        // The decomposition keeps to its ranges.
        EXPECT_LE(std::fabs(back.GetHeading()), PI);
        EXPECT_LE(std::fabs(back.GetBank()), PI);
        // A convention holds one axis per four bits, first axis highest, with X = 1, Y = 2, Z = 4.
        // ZXZ is 0x414: first and last are both 4, so the order repeats an axis and its attitude
        // may exceed a quarter turn.
        const bool repeated = ((convention >> 8) & 0xF) == (convention & 0xF);
        if (!repeated) {
            EXPECT_LE(std::fabs(back.GetAttitude()), PI / 2 + 1e-12);
        }
        ++rows;
        conventions.insert(convention);
    }
    // Without these totals an empty or shortened data file would pass, as the loop would simply
    // check fewer rows.
    EXPECT_EQ(rows, 144);
    EXPECT_EQ(conventions.size(), 12);
}

TEST(EulerAngleTest, DefaultsAndAxisTexts)
{
    const EulerAngle angle;
    // 1044 is 0x414, the Z, X, Z order.
    EXPECT_EQ(angle.GetConvention(), 1044);
    EXPECT_EQ(E::ROLL_PITCH_YAW, E::EC_ZXZ);
    EXPECT_EQ(angle.ToQuaternion(), QQuaternion());

    const EulerAngle zyx(0, 0, 0, E::EC_ZYX);
    EXPECT_EQ(zyx.GetHeadingText(), "Z");
    EXPECT_EQ(zyx.GetAttitudeText(), "Y");
    EXPECT_EQ(zyx.GetBankText(), "X");

    const EulerAngle a(0.1, 0.2, 0.3, E::EC_YXZ);
    EXPECT_EQ(a.ToVector3D(), QVector3D(0.1f, 0.2f, 0.3f));
    // The fourth component carries the convention itself, 0x214 for Y, X, Z, small enough for a
    // float to hold exactly.
    EXPECT_EQ(a.ToVector4D(), QVector4D(0.1f, 0.2f, 0.3f, float(0x214)));
}

TEST(EulerAngleTest, HalfTurnAboutXInXYZ)
{
    // A heading of PI / 2 about X gives w = cos(PI / 4) and x = sin(PI / 4), both sqrt(0.5).
    const EulerAngle angle(PI / 2, 0, 0, E::EC_XYZ);
    ExpectSameRotation(angle.ToQuaternion(), std::sqrt(0.5), std::sqrt(0.5), 0, 0, 1e-7);
}

struct GimbalCase
{
    const char* name;
    E::Convention convention;
    double heading, attitude, bank;         // given
    double heading2, attitude2, bank2;      // read back from the quaternion
};

// Compares the angles themselves, not just the rotation, since these cases fix which of several
// equivalent triples FromQuaternion picks. It decomposes in the convention the object already has.
class EulerGimbalTest : public ::testing::TestWithParam<GimbalCase>
{
};

TEST_P(EulerGimbalTest, DecomposesAsDocumented)
{
    const GimbalCase& c = GetParam();
    const EulerAngle given(c.heading, c.attitude, c.bank, c.convention);
    EulerAngle back(c.convention);
    back.FromQuaternion(given.ToQuaternion());
    EXPECT_NEAR(back.GetHeading(), c.heading2, 1e-6);
    EXPECT_NEAR(back.GetAttitude(), c.attitude2, 1e-6);
    EXPECT_NEAR(back.GetBank(), c.bank2, 1e-6);
}

// With the middle angle at its limit only a sum survives: 0.3 + 0.5 = 0.8 and 0.25 + 0.5 = 0.75,
// all in the bank. In the ZYZ case, turning both Z angles by PI and negating the attitude leaves
// the rotation unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, EulerGimbalTest,
    ::testing::Values(
        // At attitude 90 degrees the whole rotation about the shared axis goes into the bank.
        GimbalCase{"XYZGimbalLock", E::EC_XYZ, 0.3, PI / 2, 0.5, 0.0, PI / 2, 0.8},
        // Repeated-axis orders with the last axis Z..Y..Z read attitude negative.
        GimbalCase{"ZYZNegativeAttitude", E::EC_ZYZ, 0.5, 1.0, 0.2, 0.5 - PI, -1.0, 0.2 - PI},
        GimbalCase{"ZXZPlain", E::EC_ZXZ, 0.5, 1.0, 0.2, 0.5, 1.0, 0.2},
        // Attitude 0 in a repeated-axis order: heading and bank share the one axis.
        GimbalCase{"ZXZAttitudeZero", E::EC_ZXZ, 0.25, 0.0, 0.5, 0.0, 0.0, 0.75},
        GimbalCase{"IdentityQuaternion", E::EC_YZX, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EulerAngleTest, AnyLengthOfQuaternionIsNormalised)
{
    // Length is sqrt(8), so 2 / sqrt(8) = sqrt(0.5) for both w and z.
    EulerAngle fromLong(QQuaternion(2, 0, 0, 2), E::EC_XYZ);
    ExpectSameRotation(fromLong.ToQuaternion(), std::sqrt(0.5), 0, 0, std::sqrt(0.5), 1e-6);
    EulerAngle fromZero(QQuaternion(0, 0, 0, 0), E::EC_XYZ);
    EXPECT_EQ(fromZero.ToQuaternion(), QQuaternion()) << "the zero quaternion reads as the identity";
}

TEST(EulerAngleTest, ToConventionKeepsTheOrientation)
{
    EulerAngle angle(0.4, -0.7, 1.1, E::EC_XYZ);
    const EulerAngle before(angle);
    // Converting to the convention already held must leave the angles exactly equal, which a trip
    // through a float quaternion would not.
    EXPECT_TRUE(angle.ToConvention(E::EC_XYZ));
    EXPECT_EQ(angle.GetHeading(), 0.4);
    EXPECT_EQ(angle.GetAttitude(), -0.7);
    EXPECT_EQ(angle.GetBank(), 1.1);

    const QQuaternion q = before.ToQuaternion();
    for (E::Convention c : {E::EC_YZX, E::EC_ZXY, E::EC_XYX, E::EC_YZY, E::EC_ZXZ, E::EC_XZY, E::EC_YXZ, E::EC_ZYX,
                            E::EC_XZX, E::EC_YXY, E::EC_ZYZ}) {
        // Each conversion starts from a fresh copy, so rounding does not build up from one
        // convention to the next.
        EulerAngle converted(before);
        EXPECT_TRUE(converted.ToConvention(c));
        EXPECT_EQ(converted.GetConvention(), c);
        ExpectSameRotation(converted.ToQuaternion(), q.scalar(), q.x(), q.y(), q.z(), 2e-6);
    }
}

TEST(EulerAngleTest, InvalidConventions)
{
    quortest::ScopedLogCapture capture;
    // 0x111 names X three times: each axis is valid but the order is not, so only the conversions
    // throw.
    EulerAngle odd(0.1, 0.2, 0.3, static_cast<E::Convention>(0x111));
    EXPECT_EQ(odd.GetConvention(), 0x111) << "stored without complaint";
    EXPECT_THROW(odd.ToQuaternion(), std::logic_error);
    EXPECT_THROW(odd.FromQuaternion(QQuaternion()), std::logic_error);

    EulerAngle broken(0.1, 0.2, 0.3, static_cast<E::Convention>(0x893));
    EXPECT_EQ(broken.GetHeadingText(), "");
    // The first digit of 0x893 is 8, which is no axis. The list must match whole, so the refused
    // conversions above may not log a warning either.
    EXPECT_EQ(capture.Warnings(), QStringList{"GetNameForAxis - The axis is not valid"});

    EulerAngle good(0.1, 0.2, 0.3, E::EC_XYZ);
    try {
        good.ToConvention(static_cast<E::Convention>(0x111));
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "The convention is not valid");
    }
    EXPECT_EQ(good.GetConvention(), E::EC_XYZ) << "a refused conversion changes nothing";
    EXPECT_EQ(good.GetHeading(), 0.1);
}

// ---- The user's convention --------------------------------------------------------------

class EulerUserConventionTest : public ::testing::Test
{
protected:
    // The format lives in QSettings, which outlasts a test; clearing on both sides keeps a value
    // from leaking in or out.
    void SetUp() override { quortest::TestEnvironment::ClearSettings(); }
    void TearDown() override { quortest::TestEnvironment::ClearSettings(); }
};

TEST_F(EulerUserConventionTest, ResolvedFromTheAngleFormat)
{
    EXPECT_EQ(EulerAngle(E::EC_USER).GetConvention(), E::EC_XYZ) << "default format 1";
    // Indexed by format - 1, so format 4 is expected[3], EC_ZYX.
    const E::Convention expected[] = {E::EC_XYZ, E::EC_ZXY, E::EC_YZX, E::EC_ZYX, E::EC_YXZ, E::EC_XZY,
                                      E::EC_XYX, E::EC_XZX, E::EC_YXY, E::EC_YZY, E::EC_ZXZ, E::EC_ZYZ};
    for (int format = 1; format <= 12; ++format) {
        QSettings().setValue(utils::KEY_ANGLEREPRESENTATION_FORMAT, format);
        EXPECT_EQ(EulerAngle(E::EC_USER).GetConvention(), expected[format - 1]) << format;
    }
    QSettings().setValue(utils::KEY_ANGLEREPRESENTATION_FORMAT, 13);
    EXPECT_EQ(EulerAngle(E::EC_USER).GetConvention(), E::EC_XYZ) << "outside the list: the default";

    QSettings().setValue(utils::KEY_ANGLEREPRESENTATION_FORMAT, 4);
    EulerAngle angle(0.2, 0.3, 0.4, E::EC_XYZ);
    const QQuaternion q = angle.ToQuaternion();
    angle.ToConvention(E::EC_USER);
    // The object keeps the resolved order, not EC_USER, so a later change of the setting does not
    // alter what its angles mean.
    EXPECT_EQ(angle.GetConvention(), E::EC_ZYX);
    ExpectSameRotation(angle.ToQuaternion(), q.scalar(), q.x(), q.y(), q.z(), 2e-6);
}

TEST_F(EulerUserConventionTest, QuaternionFormatIsRefused)
{
    // Format 0 stands for quaternions and names no axis order, so EC_USER cannot be resolved and
    // both the constructor and ToConvention throw.
    QSettings().setValue(utils::KEY_ANGLEREPRESENTATION_FORMAT, 0);
    try {
        EulerAngle angle(E::EC_USER);
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(),
                     "The angle representation format is set to Quaternion not Euler angle. No format specified.");
    }
    EulerAngle angle(0.1, 0.2, 0.3, E::EC_YXY);
    EXPECT_THROW(angle.ToConvention(E::EC_USER), std::logic_error);
    EXPECT_EQ(angle.GetConvention(), E::EC_YXY);
    EXPECT_EQ(angle.GetBank(), 0.3);
}

TEST(EulerAngleTest, CopiesAreFreshObjects)
{
    EulerAngle source(0.1, 0.2, 0.3, E::EC_XZY);
    source.setObjectName(QStringLiteral("named"));
    EulerAngle target;
    target = source;
    EXPECT_EQ(target.GetConvention(), E::EC_XZY);
    EXPECT_EQ(target.GetAttitude(), 0.2);
    // Assignment carries the angles and convention but not the QObject name.
    EXPECT_TRUE(target.objectName().isEmpty());
    // Holding the angle in a QVariant relies on EulerAngle being copyable, which a plain QObject
    // is not.
    const QVariant held = QVariant::fromValue(source);
    EXPECT_EQ(held.value<EulerAngle>().GetBank(), 0.3);
}

} // namespace
