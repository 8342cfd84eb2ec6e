#pragma once

#include <Utils/EulerAngle.h>
#include <Utils/QuaternionRepresentation.h>
#include <Utils/UtilsExport.h>

namespace dorvan {
namespace kel {
namespace utils {

// Shows a quaternion property as three Euler angles of one axis convention, named after
// their axes ("Z", "Y", "X" under ZYX). Angles are shown in degrees while the user's
// "Properties/General/Measures/Angle" is 0, else in radians, read at every call.
//
// Writing one angle decomposes the current quaternion, replaces that angle and composes
// the quaternion again, so the other two angles are those of the current rotation.
class UTILS_EXPORT EulerRepresentation : public QuaternionRepresentation
{
public:
    explicit EulerRepresentation(const EulerAngle::Convention& convention);
    EulerRepresentation(const EulerRepresentation& other);
    EulerRepresentation& operator=(const EulerRepresentation& other);
    ~EulerRepresentation() override;

    EulerAngle::Convention GetConvention() const;

    int GetSubPropertyCount() const override;
    QString GetText(const QQuaternion& value) const override;
    QVariant GetSubPropertyValue(const QQuaternion& value, int index) const override;
    QString GetSubPropertyName(int index) const override;
    int GetSubPropertyType(int index) const override;
    QVariant SetSubPropertyValue(const QQuaternion& value, int index, const QVariant& subValue) const override;

private:
    EulerAngle::Convention m_Convention;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
