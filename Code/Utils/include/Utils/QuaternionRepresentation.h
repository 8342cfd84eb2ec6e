#pragma once

#include <Utils/UtilsExport.h>

#include <QQuaternion>
#include <QString>
#include <QVariant>

namespace dorvan {
namespace kel {
namespace utils {

// Shows a quaternion property as its four components, scalar first. The decimals of the
// text follow the user's "Properties/General/System/DecimalPlaces" at every call.
// Components are written back as they are given: nothing is normalised.
class UTILS_EXPORT QuaternionRepresentation
{
public:
    virtual ~QuaternionRepresentation();

    virtual int GetSubPropertyCount() const;
    virtual QString GetText(const QQuaternion& value) const;
    // An invalid variant for an index the representation does not have.
    virtual QVariant GetSubPropertyValue(const QQuaternion& value, int index) const;
    virtual QString GetSubPropertyName(int index) const;
    virtual int GetSubPropertyType(int index) const;
    // The quaternion unchanged for an index the representation does not have.
    virtual QVariant SetSubPropertyValue(const QQuaternion& value, int index, const QVariant& subValue) const;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
