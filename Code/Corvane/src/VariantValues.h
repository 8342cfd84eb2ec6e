#pragma once

#include <QQuaternion>
#include <QVariant>
#include <QVector3D>

namespace dorvan {
namespace kel {
namespace corvane {

// A vector value: the variant's own, else its conversion, else the zero vector.
inline QVector3D ToVector3D(const QVariant& value)
{
    if (value.userType() == QMetaType::QVector3D)
        return value.value<QVector3D>();
    QVariant converted = value;
    return converted.convert(QMetaType::QVector3D) ? converted.value<QVector3D>() : QVector3D();
}

// A rotation value: the variant's own, else its conversion, else the identity.
inline QQuaternion ToQuaternion(const QVariant& value)
{
    if (value.userType() == QMetaType::QQuaternion)
        return value.value<QQuaternion>();
    QVariant converted = value;
    return converted.convert(QMetaType::QQuaternion) ? converted.value<QQuaternion>() : QQuaternion();
}

} // namespace corvane
} // namespace kel
} // namespace dorvan
