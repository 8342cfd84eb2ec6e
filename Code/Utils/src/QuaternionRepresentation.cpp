/*
 * Presents a quaternion as four double sub-properties, with index 0 for the scalar and 1 to 3 for
 * x, y and z. The text, the values, the names and the setter follow this same order, so a change
 * in one place has to be made in the others.
 */
#include "PropertyDisplay.h"

#include <Utils/QuaternionRepresentation.h>

#include <QMetaType>

namespace dorvan {
namespace kel {
namespace utils {

namespace {
const int COMPONENTS = 4;
}

QuaternionRepresentation::~QuaternionRepresentation() = default;

int QuaternionRepresentation::GetSubPropertyCount() const
{
    return COMPONENTS;
}

QString QuaternionRepresentation::GetText(const QQuaternion& value) const
{
    return propertydisplay::Bracketed({value.scalar(), value.x(), value.y(), value.z()},
                                      propertydisplay::Decimals());
}

QVariant QuaternionRepresentation::GetSubPropertyValue(const QQuaternion& value, int index) const
{
    switch (index) {
    case 0:
        // QQuaternion keeps floats; the cast gives the type that GetSubPropertyType announces.
        return double(value.scalar());
    case 1:
        return double(value.x());
    case 2:
        return double(value.y());
    case 3:
        return double(value.z());
    default:
        return QVariant();
    }
}

QString QuaternionRepresentation::GetSubPropertyName(int index) const
{
    switch (index) {
    case 0:
        return QStringLiteral("Scalar");
    case 1:
        return QStringLiteral("X");
    case 2:
        return QStringLiteral("Y");
    case 3:
        return QStringLiteral("Z");
    default:
        return QString();
    }
}

int QuaternionRepresentation::GetSubPropertyType(int) const
{
    return QMetaType::Double;
}

QVariant QuaternionRepresentation::SetSubPropertyValue(const QQuaternion& value, int index,
                                                       const QVariant& subValue) const
{
    QQuaternion result = value;
    const float component = float(subValue.toDouble());
    switch (index) {
    case 0:
        result.setScalar(component);
        break;
    case 1:
        result.setX(component);
        break;
    case 2:
        result.setY(component);
        break;
    case 3:
        result.setZ(component);
        break;
    // An unknown index returns the quaternion unchanged.
    default:
        break;
    }
    // The result is not normalized: setting x to 1 in (1, 0, 0, 0) gives (1, 1, 0, 0), with a
    // length of about 1.41.
    return QVariant::fromValue(result);
}

} // namespace utils
} // namespace kel
} // namespace dorvan
