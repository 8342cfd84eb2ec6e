/*
 * Checks `CPFilter`, which blends sensor readings step by step into two estimates, g and e, and
 * derives an orientation from them. Short sequences are compared with values worked out by hand
 * from the update law. Longer runs hold the readings steady until the estimates settle, then
 * compare the resulting frame or quaternion with reference rotations loaded once from a text file.
 * Further tables cover degenerate frames, poses with gravity near the x axis, and inputs that are
 * not finite, after which the filter must log and start again from zero.
 */
#include "LogCapture.h"

#include <Utils/CPFilter.h>

#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace dorvan::kel::utils;

namespace {

using Matrix = CPFilter::Matrix;
using Vector = CPFilter::Vector;
using Quaternion = CPFilter::Quaternion;

const double kPi = 3.14159265358979323846;

// One rotation of the scipy reference table (tools/rotation_reference.py).
struct Rotation
{
    Matrix matrix;
    Quaternion quaternion; // w >= 0
    Vector axis;
    Vector yawPitchRoll; // matrix = Ry(yaw) Rz(pitch) Rx(roll)
};

const std::vector<Rotation>& References()
{
    // Loaded on the first call and shared by the tests afterwards. If the file cannot be opened
    // the table stays empty, and the loops over it would then pass without checking anything;
    // `TableIsThere` turns that into a failure.
    static const std::vector<Rotation> rotations = [] {
        std::vector<Rotation> result;
        QFile file(QStringLiteral(UTILS_TEST_DATA_DIR "/rotations.txt"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return result;
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            const QStringList fields = line.split(' ', Qt::SkipEmptyParts);
            // 9 matrix entries, 4 of the quaternion, 3 of the axis and 3 angles make 19. Lines of
            // another length are dropped silently, which the minimum size in `TableIsThere`
            // limits.
            if (fields.size() != 19)
                continue;
            std::vector<float> v;
            for (const QString& field : fields)
                v.push_back(field.toFloat());
            Rotation r;
            // The matrix is stored row by row: field 5 goes to row 1, column 2.
            for (int i = 0; i < 9; ++i)
                r.matrix(i / 3, i % 3) = v[i];
            // The file has the order x, y, z, w, while the constructor takes w first, hence index
            // 12 before 9 to 11.
            r.quaternion = Quaternion(v[12], v[9], v[10], v[11]);
            r.axis = Vector(v[13], v[14], v[15]);
            r.yawPitchRoll = Vector(v[16], v[17], v[18]);
            result.push_back(r);
        }
        return result;
    }();
    return rotations;
}

TEST(CPFilterReferences, TableIsThere)
{
    EXPECT_GE(References().size(), 40u);
}

// Builds the input layout used by the variants tested here except `OnlineProcess2`, which gets its
// readings as rows.
Matrix Columns(const Vector& a, const Vector& m, const Vector& w)
{
    Matrix sensors;
    sensors.col(0) = a;
    sensors.col(1) = m;
    sensors.col(2) = w;
    return sensors;
}

void ExpectNear(const Vector& actual, const Vector& expected, float tolerance, const char* what)
{
    // A NaN in `actual` makes the norm NaN, and the less-than check then fails, so broken
    // estimates cannot slip through.
    EXPECT_LT((actual - expected).norm(), tolerance) << what << ": got (" << actual.transpose() << "), expected ("
                                                    << expected.transpose() << ")";
}

// Equal as rotations: q and -q are the same one.
void ExpectSameRotation(const Quaternion& actual, const Quaternion& expected, float tolerance)
{
    // Measures the distance to both signs and keeps the smaller, since either sign is a correct
    // answer.
    const float distance = std::min((actual.coeffs() - expected.coeffs()).norm(),
                                    (actual.coeffs() + expected.coeffs()).norm());
    EXPECT_LT(distance, tolerance) << "got " << actual.coeffs().transpose() << ", expected (x y z w) "
                                   << expected.coeffs().transpose();
}

struct Step
{
    Vector a, m, w;
};

// A sequence of readings fed to one new filter, with the two estimates expected after the last
// step.
struct StepCase
{
    const char* name;
    float frequency; // 0: the default
    std::vector<Step> steps;
    Vector g, e; // estimates after the steps, derived by hand from the update law
};

class CPFilterStepTest : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(CPFilterStepTest, EstimatesFollowTheUpdateLaw)
{
    const StepCase& c = GetParam();
    CPFilter filter;
    // Left alone, the filter must behave as at 128 Hz; the expected values of the rows with
    // frequency 0 rely on that.
    if (c.frequency > 0)
        filter.UseFrequency(c.frequency);
    for (const Step& step : c.steps)
        filter.OnlineProcess(Columns(step.a, step.m, step.w));
    ExpectNear(filter.GetEstimatedG(), c.g, 1e-7f, "g");
    ExpectNear(filter.GetEstimatedE(), c.e, 1e-7f, "e");
}

const Vector kZ(0, 0, 1), kY(0, 1, 0), kX(1, 0, 0), kNone(0, 0, 0);

// Traced for `TurnAboutX`: the first step leaves gz = 1/64. The second subtracts gz / 128, about
// 0.000122, from y and moves z on by 2 * (63/64) / 128 to about 0.0310. In `TurnAboutZ` the second
// readings are zero, so x decays from 1/64 to 1/64 * 63/64 while the turn at 2 rad/s carries 2 *
// (1/64) / 128 into y. Both products use the estimate from before the step.
INSTANTIATE_TEST_SUITE_P(
    Cases, CPFilterStepTest,
    ::testing::Values(
        // kA dt = 2/128 and kM dt = 8/128 of the way towards the readings.
        StepCase{"OneStepFromRest", 0, {{kZ, kY, kNone}}, Vector(0, 0, 2.0f / 128), Vector(0, 8.0f / 128, 0)},
        StepCase{"OneStepAt100Hz", 100, {{kZ, kY, kNone}}, Vector(0, 0, 0.02f), Vector(0, 0.08f, 0)},
        // Second step turning about x at 1 rad/s: w x g = (0, -gz, gy), w x e = (0, -ez, ey).
        StepCase{"TurnAboutX",
                 0,
                 {{kZ, kY, kNone}, {kZ, kY, kX}},
                 Vector(0, -1.0f / 64 / 128, 1.0f / 64 + 2 * (1 - 1.0f / 64) / 128),
                 Vector(0, 1.0f / 16 + 8 * (1 - 1.0f / 16) / 128, 1.0f / 16 / 128)},
        // About z: w x g = (-gy, gx, 0).
        StepCase{"TurnAboutZ",
                 0,
                 {{kX, kX, kNone}, {kNone, kNone, Vector(0, 0, 2)}},
                 Vector(1.0f / 64 * (1 - 1.0f / 64), 2 * (1.0f / 64) / 128, 0),
                 Vector(1.0f / 16 * (1 - 1.0f / 16), 2 * (1.0f / 16) / 128, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CPFilter, ConstantReadingsApproachGeometrically)
{
    // With no turn, g_n = a (1 - (1 - kA dt)^n) and e_n = m (1 - (1 - kM dt)^n).
    CPFilter filter;
    const Vector a(0.3f, -9.7f, 1.2f), m(0.21f, 0.05f, -0.43f);
    for (int n = 1; n <= 60; ++n) {
        filter.OnlineProcess(Columns(a, m, kNone));
        // Compares at steps 20, 40 and 60. At step 20 g has covered about 27% of the way and e
        // about 73%, so a swap of the two gains would be noticed.
        if (n % 20 != 0)
            continue;
        const float gFactor = 1.0f - float(std::pow(1.0 - 2.0 / 128, n));
        const float eFactor = 1.0f - float(std::pow(1.0 - 8.0 / 128, n));
        // The tolerance for g is wider because its readings are about 9.8 long, against about 0.48
        // for e, and rounding grows with the size.
        ExpectNear(filter.GetEstimatedG(), a * gFactor, 2e-5f, "g");
        ExpectNear(filter.GetEstimatedE(), m * eFactor, 2e-6f, "e");
    }
}

TEST(CPFilter, InitKeepsTheFrequencyAndResetKeepsThePublishedEstimates)
{
    CPFilter filter;
    filter.UseFrequency(100);
    // Five turning steps leave a state that is clearly not zero, so a reset that did nothing would
    // show in the next estimate.
    for (int i = 0; i < 5; ++i)
        filter.OnlineProcess(Columns(kZ, kY, kX));
    const Vector published = filter.GetEstimatedG();

    filter.Reset();
    // `Reset` clears the working state but not the estimates already handed out, which stay
    // readable until the next step replaces them.
    EXPECT_EQ(filter.GetEstimatedG(), published);
    filter.OnlineProcess(Columns(kZ, kY, kNone));
    // 0.02 is 2/100: the step starts from rest and still uses 100 Hz. At the default rate it would
    // be 2/128, about 0.0156.
    ExpectNear(filter.GetEstimatedG(), Vector(0, 0, 0.02f), 1e-7f, "after Reset");

    filter.Init();
    filter.OnlineProcess(Columns(kZ, kY, kNone));
    ExpectNear(filter.GetEstimatedG(), Vector(0, 0, 0.02f), 1e-7f, "after Init");
    ExpectNear(filter.GetEstimatedE(), Vector(0, 0.08f, 0), 1e-7f, "after Init");
}

TEST(CPFilter, OneStepFromRestGivesTheFrameOfTheReadings)
{
    CPFilter filter;
    // With g along z and e along y, g x e points along -x, and crossing that with g gives +y. The
    // estimates are just 1/64 and 1/16 long after one step, yet the rows must have unit length.
    const Matrix frame = filter.OnlineProcess(Columns(kZ, kY, kNone));
    Matrix expected;
    // Rows (g x e) x g, g x e, g normalised, for g along z and e along y.
    expected << 0, 1, 0, -1, 0, 0, 0, 0, 1;
    EXPECT_LT((frame - expected).norm(), 1e-6f) << frame;
}

struct FrameCase
{
    const char* name;
    Vector g, e;
    Matrix expected;
};

class CPFilterFrameTest : public ::testing::TestWithParam<FrameCase>
{
};

TEST_P(CPFilterFrameTest, RowsAreUnitOrZero)
{
    const FrameCase& c = GetParam();
    CPFilter filter;
    // Local copies, because `data()` on the const case would give pointers to const floats.
    Vector g = c.g, e = c.e;
    const Matrix frame = filter.EstimateROnline(g.data(), e.data());
    EXPECT_LT((frame - c.expected).norm(), 1e-6f) << frame;
}

// Fills the matrix row by row and reads nine values whatever the length of the list, so callers
// must pass at least nine.
Matrix Rows(std::initializer_list<float> values)
{
    Matrix m;
    auto it = values.begin();
    for (int i = 0; i < 9; ++i, ++it)
        m(i / 3, i % 3) = *it;
    return m;
}

// For `LengthsDoNotMatter`, g x e = (0, 29.43, 0), which normalises to y, and y x z gives x, hence
// the identity. Parallel vectors have a zero cross product; the two rows built from it must stay
// zero instead of becoming NaN through a division by zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, CPFilterFrameTest,
    ::testing::Values(FrameCase{"Identity", kZ, kX, Matrix::Identity()},
                      FrameCase{"LengthsDoNotMatter", Vector(0, 0, 9.81f), Vector(3, 0, -4), Matrix::Identity()},
                      FrameCase{"ParallelLeavesTwoZeroRows", Vector(0, 0, 2), Vector(0, 0, 5),
                                Rows({0, 0, 0, 0, 0, 0, 0, 0, 1})},
                      FrameCase{"NothingIsZero", kNone, kNone, Matrix::Zero()}),
    [](const auto& info) { return std::string(info.param.name); });

// Readings of a sensor turned by `rotation` (sensor to world): gravity along world z,
// the Earth's field in the world x-z plane with a dip.
void SensorReadings(const Matrix& rotation, float gravity, float field, float dip, Vector* a, Vector* m)
{
    *a = rotation.transpose() * Vector(0, 0, gravity);
    *m = rotation.transpose() * Vector(field * std::cos(dip), 0, -field * std::sin(dip));
}

// Enough steps with steady readings for the estimates to settle to single precision.
const int kSettle = 1500;

// After 1500 steps the slower estimate, g, still lacks (126/128)^1500 of its reading, around
// 1e-10, so only rounding remains. The last row of the frame is world z seen from the sensor,
// which is the last row of the rotation. The dip of the field does not matter, because the double
// cross product removes the part of e along g.
TEST(CPFilter, SettledFrameIsTheSensorRotation)
{
    for (const Rotation& r : References()) {
        CPFilter filter;
        Vector a, m;
        SensorReadings(r.matrix, 9.81f, 0.48f, 1.1f, &a, &m);
        Matrix frame;
        for (int i = 0; i < kSettle; ++i)
            frame = filter.OnlineProcess(Columns(a, m, kNone));
        EXPECT_LT((frame - r.matrix).norm(), 1e-4f) << frame << "\nexpected\n" << r.matrix;
    }
}

TEST(CPFilter, SecondVariantGivesTheQuaternionOfTheSensorRotation)
{
    for (const Rotation& r : References()) {
        CPFilter filter;
        Vector a, m;
        // Unit readings at right angles make its unnormalised frame a rotation.
        SensorReadings(r.matrix, 1.0f, 1.0f, 0.0f, &a, &m);
        // This variant expects the readings in rows, so `Columns` cannot be used here.
        Matrix rows;
        rows.row(0) = a.transpose();
        rows.row(1) = m.transpose();
        rows.row(2) = kNone.transpose();
        Quaternion q;
        for (int i = 0; i < kSettle; ++i)
            q = filter.OnlineProcess2(rows);
        ExpectSameRotation(q, r.quaternion, 1e-4f);
    }
}

TEST(CPFilter, QuaternionFromMatrixMatchesScipy)
{
    CPFilter filter;
    const Quaternion identity = filter.GetQuaternionFromMatrix(Matrix::Identity());
    // The identity must come out exactly, without rounding and with a positive w.
    EXPECT_EQ(identity.coeffs(), Quaternion::Identity().coeffs());
    for (const Rotation& r : References())
        // Small components come from square roots of small differences: single precision
        // leaves a few millionths.
        ExpectSameRotation(filter.GetQuaternionFromMatrix(r.matrix), r.quaternion, 1e-5f);
}

TEST(CPFilter, MatrixToEulerAnglesGivesTheAxisInHundredEightiethsOfPi)
{
    CPFilter filter;
    // The table's axis is scaled by pi / 180 before the comparison, so the result is expected to
    // carry that factor.
    for (const Rotation& r : References())
        ExpectNear(filter.MatrixToEulerAngles(r.matrix), r.axis * float(kPi / 180), 1e-6f, "axis");
}

// Compares angles around the circle. The remainder falls between -pi and pi, so 3.14 and -3.14 are
// about 0.003 apart and not 6.28.
float AngleDistance(float a, float b)
{
    return float(std::fabs(std::remainder(double(a) - double(b), 2 * kPi)));
}

TEST(CPFilter, MatrixToEulerAngles2IsYawPitchRollAboutYZX)
{
    CPFilter filter;
    for (const Rotation& r : References()) {
        const Vector angles = filter.MatrixToEulerAngles2(r.matrix);
        for (int i = 0; i < 3; ++i)
            EXPECT_LT(AngleDistance(angles[i], r.yawPitchRoll[i]), 1e-5f)
                << i << ": " << angles.transpose() << " vs " << r.yawPitchRoll.transpose();
    }
}

TEST(CPFilter, MatrixToEulerAngles2HoldsPitchNearTheVertical)
{
    CPFilter filter;
    for (float sign : {1.0f, -1.0f}) {
        Matrix m = Matrix::Identity();
        m(1, 0) = sign * 0.999f;
        m(0, 2) = 0.5f;
        m(2, 2) = -0.5f;
        const Vector angles = filter.MatrixToEulerAngles2(m);
        EXPECT_FLOAT_EQ(angles[0], std::atan2(0.5f, -0.5f));
        EXPECT_FLOAT_EQ(angles[1], sign * float(kPi / 2));
        EXPECT_EQ(angles[2], 0.0f);
    }
}

Vector Rotate(const Quaternion& q, const Vector& v)
{
    return q * v;
}

TEST(CPFilter, ThirdVariantTakesDownOntoGravityAndTheReferenceOntoTheField)
{
    // Has no z component, so it is perpendicular to down. A rotation can thus map down onto
    // gravity and this vector onto the horizontal field at the same time.
    const Vector reference = Vector(-0.22f, 0.07f, 0).normalized();
    for (const Rotation& r : References()) {
        CPFilter filter;
        Vector a, m;
        SensorReadings(r.matrix, 9.81f, 0.48f, 1.1f, &a, &m);
        Quaternion q;
        for (int i = 0; i < kSettle; ++i)
            q = filter.OnlineProcess3(Columns(a, m, kNone));
        const Vector g = filter.GetEstimatedG().normalized();
        const Vector e = filter.GetEstimatedE();
        // Removes the part of e along g. What is left is the field's direction at right angles to
        // gravity, which does not depend on the dip.
        const Vector horizontal = (e - e.dot(g) * g).normalized();
        ExpectNear(Rotate(q, Vector(0, 0, -1)), g, 1e-4f, "down");
        // Looser: one pose of the table brings the reference within 0.06 degrees of the
        // opposite of the field, where the single-precision shortest arc loses digits.
        ExpectNear(Rotate(q, reference), horizontal, 5e-3f, "reference");
        // Of the two quaternions for a rotation, the one with the non-negative w is expected.
        EXPECT_GE(q.w(), 0.0f);
        EXPECT_NEAR(q.norm(), 1.0f, 1e-6f);
    }
}

using Variant = Quaternion (CPFilter::*)(const Matrix&);

// Names the variant through a member pointer, so one test body serves both. With `a` zero, `m` is
// not used, as the readings then come from the reference table.
struct LevelCase
{
    const char* name;
    Variant variant;
    Vector a; // zero: every reference rotation in turn
    Vector m;
};

class CPFilterLevelTest : public ::testing::TestWithParam<LevelCase>
{
};

// The fourth and fifth variants take gravity onto (0, 0, -1), whatever the pose; near the
// x axis they go through a tilted frame, which must level just as well.
TEST_P(CPFilterLevelTest, TakesGravityOntoDown)
{
    const LevelCase& c = GetParam();
    std::vector<std::pair<Vector, Vector>> readings;
    if (c.a.isZero()) {
        for (const Rotation& r : References()) {
            Vector a, m;
            SensorReadings(r.matrix, 9.81f, 0.48f, 1.1f, &a, &m);
            readings.emplace_back(a, m);
        }
    } else {
        readings.emplace_back(c.a, c.m);
    }
    // Covers all the readings: a single debug line from any run, such as the report of an abnormal
    // step, fails the check at the end.
    quortest::ScopedLogCapture capture;
    for (const auto& reading : readings) {
        CPFilter filter;
        Quaternion q;
        for (int i = 0; i < kSettle; ++i)
            q = (filter.*c.variant)(Columns(reading.first, reading.second, kNone));
        // Stops at the first quaternion that is not finite, before the checks below report the
        // same problem in a less obvious way.
        ASSERT_TRUE(q.coeffs().allFinite()) << q.coeffs().transpose();
        EXPECT_NEAR(q.norm(), 1.0f, 1e-5f);
        // The half-angle square roots lose digits where gravity has no y component
        // (a rounding of 1e-7 there turns into 3e-4); a wrong turn is off by far more.
        ExpectNear(Rotate(q, filter.GetEstimatedG().normalized()), Vector(0, 0, -1), 1e-3f, "gravity");
    }
    EXPECT_TRUE(capture.Texts(QtDebugMsg).isEmpty()) << capture.Texts(QtDebugMsg).join('\n').toStdString();
}

// The x rows put nearly all of gravity on one axis, 9.8 out of about 9.81. The rows without a y
// component tilt it by 10 degrees from the z axis, since 1.70349 / 9.81 = 0.1736. Lying flat is
// the opposite of the target direction, so the answer has to be a half turn, whose axis is not
// determined by gravity.
INSTANTIATE_TEST_SUITE_P(
    Cases, CPFilterLevelTest,
    ::testing::Values(
        LevelCase{"FourthAnyPose", &CPFilter::OnlineProcess4, kNone, kNone},
        LevelCase{"FifthAnyPose", &CPFilter::OnlineProcess5, kNone, kNone},
        LevelCase{"FourthGravityAlongX", &CPFilter::OnlineProcess4, Vector(9.8f, 0.2f, 0.5f), Vector(0.1f, 0.4f, -0.3f)},
        LevelCase{"FourthGravityAgainstX", &CPFilter::OnlineProcess4, Vector(-9.8f, -0.3f, 0.1f),
                  Vector(0.2f, -0.3f, 0.4f)},
        LevelCase{"FifthGravityAlongX", &CPFilter::OnlineProcess5, Vector(9.8f, 0.2f, 0.5f), Vector(0.1f, 0.4f, -0.3f)},
        LevelCase{"FourthNoGravityAlongY", &CPFilter::OnlineProcess4, Vector(-1.70349f, 0, -9.66096f),
                  Vector(0.2f, -0.3f, 0.4f)},
        LevelCase{"FifthNoGravityAlongY", &CPFilter::OnlineProcess5, Vector(1.70349f, 0, -9.66096f),
                  Vector(0.2f, -0.3f, 0.4f)},
        LevelCase{"FifthLyingFlat", &CPFilter::OnlineProcess5, Vector(0, 0, 9.81f), Vector(0.2f, 0, -0.4f)},
        LevelCase{"FifthUnitGravityAgainstX", &CPFilter::OnlineProcess5, Vector(-1.0f, 0.01f, -0.03f),
                  Vector(0.2f, -0.3f, 0.4f)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CPFilter, FifthVariantPublishesGravityAtStandardLength)
{
    CPFilter filter;
    // The reading is about 1.02 long, and a single step from rest would leave roughly 0.016 of it.
    // The published vector must nevertheless be 9.81 long and keep the reading's direction.
    filter.OnlineProcess5(Columns(Vector(0.1f, 0.2f, 1.0f), kY, kNone));
    EXPECT_NEAR(filter.GetEstimatedG().norm(), 9.81f, 1e-5f);
    EXPECT_NEAR(filter.GetEstimatedG().normalized().dot(Vector(0.1f, 0.2f, 1.0f).normalized()), 1.0f, 1e-6f);
}

struct AbnormalCase
{
    const char* name;
    // Wraps the call because the variants differ in return type, a matrix for the first and a
    // quaternion for the others; the lambda discards it.
    std::function<void(CPFilter&, const Matrix&)> process;
    const char* value;  // as %f prints it
    const char* mirror; // nullptr: no mirror line
    float gravity;      // length of the published gravity estimate after one step from rest
};

class CPFilterAbnormalTest : public ::testing::TestWithParam<AbnormalCase>
{
};

TEST_P(CPFilterAbnormalTest, IsLoggedAndStartsAgainFromZero)
{
    const AbnormalCase& c = GetParam();
    const float inf = std::numeric_limits<float>::infinity();
    CPFilter filter;
    // Ordinary steps first, so the state is not zero when the broken reading arrives. Otherwise
    // the check after it could not tell a cleared state from one left untouched.
    for (int i = 0; i < 3; ++i)
        c.process(filter, Columns(kZ, kY, kNone));

    quortest::ScopedLogCapture capture;
    // The infinity sits in the second column. The diagonal holds 1.5, 2 and 0.25, which are the
    // three numbers of the mirror line, so that line can be checked although another entry is not
    // finite.
    Matrix broken = Columns(Vector(1.5f, 0, 0), Vector(inf, 2, 0), Vector(0, 0, 0.25f));
    c.process(filter, broken);
    QStringList expected{QStringLiteral("Abnormal situation encountered in CPFilter because of: %1").arg(c.value)};
    if (c.mirror)
        expected << QString::fromUtf8(c.mirror);
    const QStringList logged = capture.Texts(QtDebugMsg);
    // Stops here on a wrong count, as the entries are read by index below.
    ASSERT_EQ(logged.size(), expected.size()) << logged.join('\n').toStdString();
    // NaN may print with a sign.
    EXPECT_EQ(QString(logged.at(0)).replace("-nan", "nan"), expected.at(0));
    if (c.mirror) {
        EXPECT_EQ(logged.at(1), expected.at(1));
    }

    // The working state is zero again: the next step is that of a new filter.
    c.process(filter, Columns(kZ, kY, kNone));
    ExpectNear(filter.GetEstimatedG(), Vector(0, 0, c.gravity), 1e-6f, "g");
    // The same for the four variants: 8/128 of the unit reading. Any remainder of the infinity or
    // of the three earlier steps would change it.
    ExpectNear(filter.GetEstimatedE(), Vector(0, 8.0f / 128, 0), 1e-7f, "e");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CPFilterAbnormalTest,
    ::testing::Values(
        AbnormalCase{"First", [](CPFilter& f, const Matrix& s) { f.OnlineProcess(s); }, "inf", nullptr, 2.0f / 128},
        AbnormalCase{"Third", [](CPFilter& f, const Matrix& s) { f.OnlineProcess3(s); }, "inf", nullptr, 2.0f / 128},
        AbnormalCase{"Fourth", [](CPFilter& f, const Matrix& s) { f.OnlineProcess4(s); }, "nan",
                     "Input Mirror: 1.500000,2.000000,0.250000", 2.0f / 128},
        AbnormalCase{"Fifth", [](CPFilter& f, const Matrix& s) { f.OnlineProcess5(s); }, "nan",
                     "Input Mirror: 1.500000,2.000000,0.250000", 9.81f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CPFilter, FirstVariantReturnsZeroAfterAnAbnormalStep)
{
    quortest::ScopedLogCapture capture;
    CPFilter filter;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Matrix frame = filter.OnlineProcess(Columns(kZ, Vector(nan, 1, 0), kNone));
    // Exact comparison is intended: a NaN left in any entry is unequal to zero and fails.
    EXPECT_EQ(frame, Matrix::Zero());
    EXPECT_EQ(capture.Texts(QtDebugMsg).size(), 1);
}

} // namespace
