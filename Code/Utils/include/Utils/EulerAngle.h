#pragma once

#include <Utils/UtilsExport.h>

#include <QMetaType>
#include <QObject>
#include <QQuaternion>
#include <QString>
#include <QVector3D>
#include <QVector4D>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

struct EulerAngleData;

// An orientation as three angles in radians (heading, attitude, bank) applied about
// moving axes, heading first, in the axis order of its convention. Copyable value type.
class UTILS_EXPORT EulerAngle : public QObject
{
    Q_OBJECT

public:
    // The axis of each angle in a 4-bit field (X = 1, Y = 2, Z = 4): heading in bits 8-11,
    // attitude in bits 4-7, bank in bits 0-3. The values are stored: never renumber.
    enum Convention : int
    {
        EC_XYZ = 0x124,
        EC_YZX = 0x241,
        EC_ZXY = 0x412,
        EC_XYX = 0x121,
        EC_YZY = 0x242,
        EC_ZXZ = 0x414,
        EC_XZY = 0x142,
        EC_YXZ = 0x214,
        EC_ZYX = 0x421,
        EC_XZX = 0x141,
        EC_YXY = 0x212,
        EC_ZYZ = 0x424,
        // The user's choice ("Properties/Design/AngleRepresentation/Format"), resolved
        // when set: an object never holds it.
        EC_USER = 0,
        ROLL_PITCH_YAW = 0x414
    };
    Q_ENUM(Convention)

    // Setting EC_USER while the user's format is the quaternion throws
    // DorvanException<std::logic_error>.
    EulerAngle(Convention convention = ROLL_PITCH_YAW);
    EulerAngle(double heading, double attitude, double bank, Convention convention);
    EulerAngle(const QQuaternion& rotation, Convention convention);
    EulerAngle(const EulerAngle& other);
    EulerAngle& operator=(const EulerAngle& other);
    ~EulerAngle() override;

    double GetHeading() const;
    double GetAttitude() const;
    double GetBank() const;
    bool SetHeading(double heading);
    bool SetAttitude(double attitude);
    bool SetBank(double bank);
    Convention GetConvention() const;

    // "X", "Y" or "Z"; empty (with a warning) for a convention that is no axis order.
    QString GetHeadingText() const;
    QString GetAttitudeText() const;
    QString GetBankText() const;

    // The conversions throw DorvanException<std::logic_error> "The convention is not
    // valid" for a convention that is none of the twelve axis orders.
    QQuaternion ToQuaternion() const;
    bool FromQuaternion(const QQuaternion& rotation);
    // Keeps the orientation.
    bool ToConvention(Convention convention);

    QVector3D ToVector3D() const;
    // (heading, attitude, bank, convention value).
    QVector4D ToVector4D() const;

private:
    void SetConvention(Convention convention);

    std::unique_ptr<EulerAngleData> m_Data;
};

} // namespace utils
} // namespace kel
} // namespace dorvan

Q_DECLARE_METATYPE(dorvan::kel::utils::EulerAngle)
