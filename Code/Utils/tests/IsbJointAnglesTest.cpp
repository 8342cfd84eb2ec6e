/*
 * Checks how a joint rotation is turned into three ISB angles and which labels go with them. A
 * table of rotations, built from known turns about Z, X and Y, is run through one parameterised
 * test that compares the result component by component. A second test looks up the labels by joint
 * name and expects three for each of fourteen joints.
 */
#include <Utils/IsbJointAngles.h>

#include "QtPrinters.h"

#include <Utils/FrameworkConstants.h>

#include <gtest/gtest.h>

namespace utils = dorvan::kel::utils;
namespace isb = dorvan::kel::utils::isb;

namespace {

struct RotationCase
{
    const char* name;
    QQuaternion rotation;
    // Plain int rather than the enum, so that the table can also hold -1 and 14, which lie outside
    // the joints 0 to 13.
    int joint;
    QVector3D expected; // degrees
};

class IsbValuesTest : public ::testing::TestWithParam<RotationCase>
{
};

TEST_P(IsbValuesTest, SignsAndScalingPerJoint)
{
    const RotationCase& c = GetParam();
    const QVector3D v = isb::GetISBValuesFromRotation(c.rotation, static_cast<isb::JointNumber>(c.joint));
    // The vector holds floats, so exact equality would be too strict; 1e-4 still tells a damped
    // 0.2 from 0.
    EXPECT_NEAR(v.x(), c.expected.x(), 1e-4);
    EXPECT_NEAR(v.y(), c.expected.y(), 1e-4);
    EXPECT_NEAR(v.z(), c.expected.z(), 1e-4);
}

// Angles are in degrees. In a product of quaternions the right-hand factor turns the vector first.
const QQuaternion Z30 = QQuaternion::fromAxisAndAngle(0, 0, 1, 30);
const QQuaternion X20 = QQuaternion::fromAxisAndAngle(1, 0, 0, 20);
// Heading 10, attitude 20, bank 30 degrees about Z, X, Z.
const QQuaternion ZXZ = QQuaternion::fromAxisAndAngle(0, 0, 1, 10) * QQuaternion::fromAxisAndAngle(1, 0, 0, 20) *
                        QQuaternion::fromAxisAndAngle(0, 0, 1, 30);
// Heading 10, attitude 20, bank 30 degrees about Z, X, Y.
const QQuaternion ZXY = QQuaternion::fromAxisAndAngle(0, 0, 1, 10) * QQuaternion::fromAxisAndAngle(1, 0, 0, 20) *
                        QQuaternion::fromAxisAndAngle(0, 1, 0, 30);

// The expected vectors show order, sign, offset and scale per joint. For ZXZ (10, 20, 30) the
// right hip gives -30, 10, 20 and the left hip flips the last two. An elbow is offset by 90: 90 +
// 10 = 100 on the right, 90 - 10 = 80 on the left. One angle of an elbow, wrist or knee is cut to
// a fiftieth, so 20 becomes 0.4 and 10 becomes 0.2. Numbers outside the known joints give a zero
// vector.
INSTANTIATE_TEST_SUITE_P(
    Joints, IsbValuesTest,
    ::testing::Values(
        RotationCase{"IdentitySpine", QQuaternion(), 0, QVector3D(0, 0, 0)},
        RotationCase{"IdentityLeftAnkle", QQuaternion(), 13, QVector3D(0, 0, 0)},
        RotationCase{"IdentityRightElbow", QQuaternion(), 3, QVector3D(0, 0, 90)},
        RotationCase{"IdentityLeftElbow", QQuaternion(), 6, QVector3D(0, 0, 90)},
        // Attitude 0 about Z, X, Z: the whole turn goes into the bank.
        RotationCase{"Z30RightShoulder", Z30, 2, QVector3D(-30, 0, 0)},
        RotationCase{"Z30LeftShoulder", Z30, 5, QVector3D(-30, 0, 0)},
        RotationCase{"X20RightShoulder", X20, 2, QVector3D(0, 0, 20)},
        RotationCase{"X20RightElbow", X20, 3, QVector3D(0, -0.4f, 90)},
        RotationCase{"X20RightKnee", X20, 9, QVector3D(0, 0, 20)},
        RotationCase{"ZXZRightHip", ZXZ, 8, QVector3D(-30, 10, 20)},
        RotationCase{"ZXZLeftHip", ZXZ, 11, QVector3D(-30, -10, -20)},
        RotationCase{"ZXZRightWrist", ZXZ, 4, QVector3D(-10, -30, 0.4f)},
        RotationCase{"ZXZLeftWrist", ZXZ, 7, QVector3D(10, -30, -0.4f)},
        RotationCase{"ZXZRightKnee", ZXZ, 9, QVector3D(30, 0.2f, 20)},
        RotationCase{"ZXZLeftKnee", ZXZ, 12, QVector3D(30, -0.2f, -20)},
        RotationCase{"ZXZRightAnkle", ZXZ, 10, QVector3D(-30, 10, 20)},
        RotationCase{"ZXYRightElbow", ZXY, 3, QVector3D(-30, -0.4f, 100)},
        RotationCase{"ZXYLeftElbow", ZXY, 6, QVector3D(30, -0.4f, 80)},
        RotationCase{"UnknownJoint", ZXZ, 14, QVector3D(0, 0, 0)},
        RotationCase{"NegativeJoint", ZXZ, -1, QVector3D(0, 0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IsbNamesTest, LabelsPerJoint)
{
    const QString flexion = "Flexion+/Extension-", abduction = "Abduction+/Adduction-";
    EXPECT_EQ(isb::GetISBNameForJoint(utils::JOINT_T1C7), (QVector<QString>{"Z", "X", "Y"}));
    EXPECT_EQ(isb::GetISBNameForJoint(utils::JOINT_LEFT_HIP),
              (QVector<QString>{flexion, abduction, "Internal Rot+/External Rot-"}));
    // The blank label keeps the list at three entries. It stands where the value table expects the
    // damped angle: second for the knee, third for the wrist.
    EXPECT_EQ(isb::GetISBNameForJoint(utils::JOINT_RIGHT_KNEE),
              (QVector<QString>{flexion, " ", "Pronation+/Supination-"}));
    EXPECT_EQ(isb::GetISBNameForJoint(utils::JOINT_LEFT_WRIST), (QVector<QString>{flexion, abduction, " "}));
    EXPECT_EQ(isb::GetISBNameForJoint(utils::JOINT_RIGHT_ANKLE),
              (QVector<QString>{"Dorsal Flexion+/Plantar Flexion-", "Abduction+/Adduction- ", "Supination+/Pronation-"}));
    // An unknown text and a null name both give an empty list.
    EXPECT_TRUE(isb::GetISBNameForJoint(QStringLiteral("right shoulder")).isEmpty());
    EXPECT_TRUE(isb::GetISBNameForJoint(QString()).isEmpty());

    // Every joint number has labels under its name.
    const QString names[] = {utils::JOINT_T1C7,          utils::JOINT_S1L5,        utils::JOINT_RIGHT_SHOULDER,
                             utils::JOINT_RIGHT_ELBOW,   utils::JOINT_RIGHT_WRIST, utils::JOINT_LEFT_SHOULDER,
                             utils::JOINT_LEFT_ELBOW,    utils::JOINT_LEFT_WRIST,  utils::JOINT_RIGHT_HIP,
                             utils::JOINT_RIGHT_KNEE,    utils::JOINT_RIGHT_ANKLE, utils::JOINT_LEFT_HIP,
                             utils::JOINT_LEFT_KNEE,     utils::JOINT_LEFT_ANKLE};
    for (const QString& name : names)
        EXPECT_EQ(isb::GetISBNameForJoint(name).size(), 3) << name.toStdString();
}

} // namespace
