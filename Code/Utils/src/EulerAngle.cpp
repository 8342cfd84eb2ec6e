/*
 * Holds a rotation as three angles in radians about axes named by a convention, and converts it to
 * and from a quaternion. The convention packs three axis codes, which the helpers unpack into
 * indices for the quaternion product and the matrix formulas. ToConvention re-expresses the same
 * rotation by going through a quaternion, whereas SetConvention changes the axes and leaves the
 * angles alone. EC_USER is resolved from the settings when it is set, so the stored convention is
 * a concrete one and later settings changes do not reach existing objects.
 */
#include <Utils/EulerAngle.h>

#include <Utils/DorvanAssert.h>
#include <Utils/DorvanException.h>
#include <Utils/FrameworkConstants.h>

#include <QSettings>

#include <cmath>
#include <stdexcept>

namespace dorvan {
namespace kel {
namespace utils {

struct EulerAngleData
{
    double heading = 0.0;
    double attitude = 0.0;
    double bank = 0.0;
    qint32 convention = EulerAngle::ROLL_PITCH_YAW;
};

namespace {

// Below this the middle angle is at its gimbal lock and the outer two angles share one
// degree of freedom.
constexpr double GIMBAL_EPSILON = 1.9073486328125e-6; // 2^-19

// Each axis code takes four bits, heading highest: 0x124 gives 1, 2 and 4, which AxisIndex turns
// into 0, 1 and 2.
int HeadingAxis(qint32 convention) { return (convention >> 8) & 0xF; }
int AttitudeAxis(qint32 convention) { return (convention >> 4) & 0xF; }
int BankAxis(qint32 convention) { return convention & 0xF; }

// 0, 1, 2 for X, Y, Z; -1 for anything else.
int AxisIndex(int code)
{
    switch (code) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    default: return -1;
    }
}

// The accepted orders never repeat an axis in neighbouring places; six use three different axes
// and six have the same axis first and last.
bool IsAxisOrder(qint32 convention)
{
    switch (convention) {
    case EulerAngle::EC_XYZ:
    case EulerAngle::EC_YZX:
    case EulerAngle::EC_ZXY:
    case EulerAngle::EC_XYX:
    case EulerAngle::EC_YZY:
    case EulerAngle::EC_ZXZ:
    case EulerAngle::EC_XZY:
    case EulerAngle::EC_YXZ:
    case EulerAngle::EC_ZYX:
    case EulerAngle::EC_XZX:
    case EulerAngle::EC_YXY:
    case EulerAngle::EC_ZYZ: return true;
    default: return false;
    }
}

// Both conversions call this before using the axes, because AxisIndex gives -1 for an unknown code
// and FromQuaternion indexes its matrix with the result. SetConvention itself does not check.
void CheckConvention(qint32 convention)
{
    if (!IsAxisOrder(convention))
        throw DorvanException<std::logic_error>("The convention is not valid");
}

// The user's angle format, in the order of its choice list ("Quaternion" first).
EulerAngle::Convention UserConvention()
{
    // The position is the stored setting: 4 gives EC_ZYX. Entry 0 only keeps the positions
    // aligned, as format 0 throws before the lookup.
    static const EulerAngle::Convention formats[] = {
        EulerAngle::EC_USER, EulerAngle::EC_XYZ, EulerAngle::EC_ZXY, EulerAngle::EC_YZX, EulerAngle::EC_ZYX,
        EulerAngle::EC_YXZ,  EulerAngle::EC_XZY, EulerAngle::EC_XYX, EulerAngle::EC_XZX, EulerAngle::EC_YXY,
        EulerAngle::EC_YZY,  EulerAngle::EC_ZXZ, EulerAngle::EC_ZYZ};
    const int format = QSettings().value(KEY_ANGLEREPRESENTATION_FORMAT, 1).toInt();
    if (format == 0)
        throw DorvanException<std::logic_error>(
            "The angle representation format is set to Quaternion not Euler angle. No format specified.");
    // A format outside the list (a hand-edited settings file) means the default, XYZ.
    if (format < 0 || format > 12)
        return EulerAngle::EC_XYZ;
    return formats[format];
}

QString AxisName(int code)
{
    switch (code) {
    case 1: return QStringLiteral("X");
    case 2: return QStringLiteral("Y");
    case 4: return QStringLiteral("Z");
    default:
        DorvanAssert(false, QStringLiteral("GetNameForAxis"), QStringLiteral("The axis is not valid"));
        return QString();
    }
}

struct Quaternion
{
    double w, x, y, z;
};

// The product does not commute: p * q turns by q about the axes already moved by p.
Quaternion Multiply(const Quaternion& p, const Quaternion& q)
{
    return {p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z, p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y,
            p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x, p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w};
}

Quaternion AboutAxis(int axisIndex, double angle)
{
    // A quaternion holds half the angle: 90 degrees about X gives w = x = 0.7071.
    Quaternion q{std::cos(angle / 2.0), 0.0, 0.0, 0.0};
    const double s = std::sin(angle / 2.0);
    (axisIndex == 0 ? q.x : axisIndex == 1 ? q.y : q.z) = s;
    return q;
}

} // namespace

EulerAngle::EulerAngle(Convention convention)
    : QObject()
    , m_Data(new EulerAngleData)
{
    SetConvention(convention);
}

EulerAngle::EulerAngle(double heading, double attitude, double bank, Convention convention)
    : EulerAngle(convention)
{
    m_Data->heading = heading;
    m_Data->attitude = attitude;
    m_Data->bank = bank;
}

EulerAngle::EulerAngle(const QQuaternion& rotation, Convention convention)
    : EulerAngle(convention)
{
    FromQuaternion(rotation);
}

// Copies only the convention and angles, not the QObject side such as a parent. The stored
// convention is already resolved, so the settings are not read again.
EulerAngle::EulerAngle(const EulerAngle& other)
    : EulerAngle(static_cast<Convention>(other.m_Data->convention))
{
    m_Data->heading = other.m_Data->heading;
    m_Data->attitude = other.m_Data->attitude;
    m_Data->bank = other.m_Data->bank;
}

EulerAngle& EulerAngle::operator=(const EulerAngle& other)
{
    if (&other != this) {
        SetConvention(static_cast<Convention>(other.m_Data->convention));
        m_Data->heading = other.m_Data->heading;
        m_Data->attitude = other.m_Data->attitude;
        m_Data->bank = other.m_Data->bank;
    }
    return *this;
}

EulerAngle::~EulerAngle() = default;

void EulerAngle::SetConvention(Convention convention)
{
    // Resolve first: a refusal leaves the object as it was.
    m_Data->convention = convention == EC_USER ? UserConvention() : convention;
}

double EulerAngle::GetHeading() const { return m_Data->heading; }
double EulerAngle::GetAttitude() const { return m_Data->attitude; }
double EulerAngle::GetBank() const { return m_Data->bank; }

// The three setters store the angle as given, without wrapping it into a range, and always return
// true.
bool EulerAngle::SetHeading(double heading)
{
    m_Data->heading = heading;
    return true;
}

bool EulerAngle::SetAttitude(double attitude)
{
    m_Data->attitude = attitude;
    return true;
}

bool EulerAngle::SetBank(double bank)
{
    m_Data->bank = bank;
    return true;
}

EulerAngle::Convention EulerAngle::GetConvention() const { return static_cast<Convention>(m_Data->convention); }

QString EulerAngle::GetHeadingText() const { return AxisName(HeadingAxis(m_Data->convention)); }
QString EulerAngle::GetAttitudeText() const { return AxisName(AttitudeAxis(m_Data->convention)); }
QString EulerAngle::GetBankText() const { return AxisName(BankAxis(m_Data->convention)); }

QQuaternion EulerAngle::ToQuaternion() const
{
    const qint32 c = m_Data->convention;
    CheckConvention(c);
    // Moving axes: heading about the body axis, then attitude about the once-rotated
    // axis, then bank, which is the product q(heading) * q(attitude) * q(bank).
    const Quaternion q = Multiply(Multiply(AboutAxis(AxisIndex(HeadingAxis(c)), m_Data->heading),
                                           AboutAxis(AxisIndex(AttitudeAxis(c)), m_Data->attitude)),
                                  AboutAxis(AxisIndex(BankAxis(c)), m_Data->bank));
    return QQuaternion(static_cast<float>(q.w), static_cast<float>(q.x), static_cast<float>(q.y),
                       static_cast<float>(q.z));
}

bool EulerAngle::FromQuaternion(const QQuaternion& rotation)
{
    const qint32 c = m_Data->convention;
    CheckConvention(c);
    // Shoemake's Euler angle conversion ("Graphics Gems IV"), rotating-axis orders.
    const int i = AxisIndex(BankAxis(c));
    const int j = AxisIndex(AttitudeAxis(c));
    // The indices 0, 1 and 2 add up to 3, so this is the remaining axis: the heading axis when all
    // three differ, otherwise the one the convention does not use.
    const int k = 3 - i - j;
    // Positive when the attitude axis follows the bank axis in the cycle X, Y, Z, X. Heading X,
    // attitude Y, bank Z gives i = 2, j = 1, k = 0 and so -1.
    const double sigma = j == (i + 1) % 3 ? 1.0 : -1.0;

    const double w = rotation.scalar(), x = rotation.x(), y = rotation.y(), z = rotation.z();
    const double n = w * w + x * x + y * y + z * z;
    // Dividing by the squared length makes quaternions of other lengths work too. A zero
    // quaternion gives s = 0, hence the identity matrix and zero angles.
    const double s = n > 0.0 ? 2.0 / n : 0.0;
    double m[3][3];
    m[0][0] = 1.0 - s * (y * y + z * z);
    m[0][1] = s * (x * y - w * z);
    m[0][2] = s * (x * z + w * y);
    m[1][0] = s * (x * y + w * z);
    m[1][1] = 1.0 - s * (x * x + z * z);
    m[1][2] = s * (y * z - w * x);
    m[2][0] = s * (x * z - w * y);
    m[2][1] = s * (y * z + w * x);
    m[2][2] = 1.0 - s * (x * x + y * y);

    double heading, attitude, bank;
    if (HeadingAxis(c) != BankAxis(c)) {
        // This is the size of the attitude's cosine. Being non-negative, it keeps the attitude
        // within -90 to 90 degrees.
        const double cy = std::sqrt(m[i][i] * m[i][i] + m[j][i] * m[j][i]);
        attitude = sigma * std::atan2(-m[k][i], cy);
        if (cy > GIMBAL_EPSILON) {
            heading = sigma * std::atan2(m[j][i], m[i][i]);
            bank = sigma * std::atan2(m[k][j], m[k][k]);
        } else {
            // Both arguments of the usual formulas are near zero here, so heading is fixed at 0
            // and bank takes the whole remaining turn. With axes X, Y, Z, the angles 30, 90, 0
            // degrees come back as 0, 90, 30, the same rotation.
            heading = 0.0;
            bank = sigma * std::atan2(-m[j][k], m[j][j]);
        }
    } else {
        // With the first axis repeated, the lock is at an attitude of 0 or 180 degrees, where this
        // sine vanishes. The attitude comes out between 0 and 180 degrees, or between -180 and 0
        // when sigma is negative.
        const double sy = std::sqrt(m[i][j] * m[i][j] + m[i][k] * m[i][k]);
        attitude = sigma * std::atan2(sy, m[i][i]);
        if (sy > GIMBAL_EPSILON) {
            heading = sigma * std::atan2(m[j][i], -m[k][i]);
            bank = sigma * std::atan2(m[i][j], m[i][k]);
        } else {
            heading = 0.0;
            bank = sigma * std::atan2(-m[j][k], m[j][j]);
        }
    }
    m_Data->heading = heading;
    m_Data->attitude = attitude;
    m_Data->bank = bank;
    return true;
}

bool EulerAngle::ToConvention(Convention convention)
{
    // Returning early keeps the angles exactly; the way through the quaternion rounds to float and
    // may pick another equivalent triple.
    if (convention == m_Data->convention)
        return true;
    const QQuaternion rotation = ToQuaternion();
    const qint32 resolved = convention == EC_USER ? UserConvention() : convention;
    // Refuse before changing anything.
    CheckConvention(resolved);
    // Must come before FromQuaternion, which reads the convention from m_Data.
    m_Data->convention = resolved;
    FromQuaternion(rotation);
    return true;
}

QVector3D EulerAngle::ToVector3D() const
{
    return QVector3D(static_cast<float>(m_Data->heading), static_cast<float>(m_Data->attitude),
                     static_cast<float>(m_Data->bank));
}

// The fourth component carries the convention, without which the three angles do not define a
// rotation.
QVector4D EulerAngle::ToVector4D() const
{
    return QVector4D(static_cast<float>(m_Data->heading), static_cast<float>(m_Data->attitude),
                     static_cast<float>(m_Data->bank), static_cast<float>(m_Data->convention));
}

} // namespace utils
} // namespace kel
} // namespace dorvan
