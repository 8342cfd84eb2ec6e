/*
 * Turns a joint's rotation into three angles in degrees and supplies the labels for those three
 * positions. The quaternion is split into heading, attitude and bank, and a per-joint switch then
 * reorders and negates them so that each value lines up with its label. Labels are found by joint
 * name and values by joint number, so a new order for a joint must be made in both functions.
 */
#include <Utils/IsbJointAngles.h>

#include <Utils/EulerAngle.h>
#include <Utils/FrameworkConstants.h>

namespace dorvan {
namespace kel {
namespace utils {
namespace isb {

namespace {

const double PI = 3.14159265358979323846;

// The component that has no clinical meaning for the joint is kept, scaled down.
constexpr double MINOR_COMPONENT_SCALE = 0.02;

struct Degrees
{
    float heading, attitude, bank;
};

Degrees Decompose(const QQuaternion& rotation, EulerAngle::Convention convention)
{
    const EulerAngle angle(rotation, convention);
    return {static_cast<float>(angle.GetHeading() * 180.0 / PI), static_cast<float>(angle.GetAttitude() * 180.0 / PI),
            static_cast<float>(angle.GetBank() * 180.0 / PI)};
}

float Scaled(float angle) { return static_cast<float>(static_cast<double>(angle) * MINOR_COMPONENT_SCALE); }

} // namespace

QVector<QString> GetISBNameForJoint(const QString& jointName)
{
    const QString flexion = QStringLiteral("Flexion+/Extension-");
    const QString abduction = QStringLiteral("Abduction+/Adduction-");
    // Marks the position whose value is scaled down below: the second for elbows and knees, the
    // third for wrists.
    const QString none = QStringLiteral(" ");
    if (jointName == JOINT_T1C7 || jointName == JOINT_S1L5)
        return {QStringLiteral("Z"), QStringLiteral("X"), QStringLiteral("Y")};
    if (jointName == JOINT_RIGHT_SHOULDER || jointName == JOINT_LEFT_SHOULDER || jointName == JOINT_RIGHT_HIP ||
        jointName == JOINT_LEFT_HIP)
        return {flexion, abduction, QStringLiteral("Internal Rot+/External Rot-")};
    if (jointName == JOINT_RIGHT_ELBOW || jointName == JOINT_LEFT_ELBOW || jointName == JOINT_RIGHT_KNEE ||
        jointName == JOINT_LEFT_KNEE)
        return {flexion, none, QStringLiteral("Pronation+/Supination-")};
    if (jointName == JOINT_RIGHT_WRIST || jointName == JOINT_LEFT_WRIST)
        return {flexion, abduction, none};
    if (jointName == JOINT_RIGHT_ANKLE || jointName == JOINT_LEFT_ANKLE)
        return {QStringLiteral("Dorsal Flexion+/Plantar Flexion-"), QStringLiteral("Abduction+/Adduction- "),
                QStringLiteral("Supination+/Pronation-")};
    // An unknown name gives an empty vector, so check the size before indexing.
    return {};
}

QVector3D GetISBValuesFromRotation(const QQuaternion& rotation, JointNumber joint)
{
    const Degrees d = Decompose(rotation, EulerAngle::ROLL_PITCH_YAW);
    const float h = d.heading, a = d.attitude, b = d.bank;
    switch (joint) {
    case T1C7:
    case S1L5:
    case RIGHT_SHOULDER:
    case RIGHT_HIP:
    case RIGHT_ANKLE: return QVector3D(-b, h, a);
    case LEFT_SHOULDER:
    case LEFT_HIP:
    // Left joints keep the first value and mirror the other two: heading 10, attitude 20, bank 30
    // gives (-30, 10, 20) on the right and (-30, -10, -20) here.
    case LEFT_ANKLE: return QVector3D(-b, -h, -a);
    case RIGHT_ELBOW: {
        // Elbows need another rotation order, so the first decomposition is not used. The offset
        // puts zero at a heading of -90 here and of +90 on the left; the sum is not wrapped.
        const Degrees e = Decompose(rotation, EulerAngle::EC_ZXY);
        return QVector3D(-e.bank, Scaled(-e.attitude), e.heading + 90.0f);
    }
    case LEFT_ELBOW: {
        const Degrees e = Decompose(rotation, EulerAngle::EC_ZXY);
        return QVector3D(e.bank, Scaled(-e.attitude), 90.0f - e.heading);
    }
    case RIGHT_WRIST: return QVector3D(-h, -b, Scaled(a));
    case LEFT_WRIST: return QVector3D(h, -b, Scaled(-a));
    case RIGHT_KNEE: return QVector3D(b, Scaled(h), a);
    case LEFT_KNEE: return QVector3D(b, Scaled(-h), -a);
    }
    // A number without a case yields zeros, which a caller cannot tell from a measured zero.
    return QVector3D(0.0f, 0.0f, 0.0f);
}

} // namespace isb
} // namespace utils
} // namespace kel
} // namespace dorvan
