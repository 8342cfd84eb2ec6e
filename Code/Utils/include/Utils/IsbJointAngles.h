#pragma once

// Clinical joint angles in degrees, after the joint coordinate systems of the
// International Society of Biomechanics (ISB), for the fourteen joints of the
// framework's body model (joint names among the framework constants).

#include <Utils/UtilsExport.h>

#include <QQuaternion>
#include <QString>
#include <QVector3D>
#include <QVector>

namespace dorvan {
namespace kel {
namespace utils {
namespace isb {

// In the order of the joint names. Passed by value between libraries: never renumber.
enum JointNumber : int
{
    T1C7 = 0,
    S1L5 = 1,
    RIGHT_SHOULDER = 2,
    RIGHT_ELBOW = 3,
    RIGHT_WRIST = 4,
    LEFT_SHOULDER = 5,
    LEFT_ELBOW = 6,
    LEFT_WRIST = 7,
    RIGHT_HIP = 8,
    RIGHT_KNEE = 9,
    RIGHT_ANKLE = 10,
    LEFT_HIP = 11,
    LEFT_KNEE = 12,
    LEFT_ANKLE = 13
};

// The labels of the joint's three angles ("Flexion+/Extension-", ...); a single blank
// marks a component without clinical meaning. Empty for an unknown name (the
// comparison is exact).
UTILS_EXPORT QVector<QString> GetISBNameForJoint(const QString& jointName);

// The joint's three angles in degrees, in the order of its labels; the zero vector for
// a number outside the fourteen joints.
UTILS_EXPORT QVector3D GetISBValuesFromRotation(const QQuaternion& rotation, JointNumber joint);

} // namespace isb
} // namespace utils
} // namespace kel
} // namespace dorvan
