#pragma once

#include <Utils/PropertyHandlerIF.h>
#include <Utils/UtilsExport.h>

#include <boost/shared_ptr.hpp>

namespace dorvan {
namespace kel {
namespace utils {

class QuaternionRepresentation;

// The framework's handler for QVector3D (X, Y, Z), QQuaternion (as components or Euler
// angles, after the user's angle format) and DoubleVariantValidator (Minimum, Maximum).
//
// The user's settings are read at every call, so a change of preferences shows at the next
// text, value or count asked for: "Properties/General/System/DecimalPlaces" (default 3,
// kept to 0..13), "Properties/Design/AngleRepresentation/Format" (default 1; an index
// outside the list of formats reads as Euler XYZ) and "Properties/General/Measures/Angle"
// (0 degrees, else radians).
class UTILS_EXPORT MathPropertyHandler : public PropertyHandlerIF
{
public:
    MathPropertyHandler();
    ~MathPropertyHandler() override;

    int GetSubPropertyType(int propertyType, int index) const override;
    bool IsPropertyTypeSupported(int propertyType) const override;
    int GetSubPropertyCount(int propertyType) const override;
    bool IsSubPropertyEnabled(int propertyType, int index) const override;
    QString GetText(const QVariant& value) const override;
    QString GetSubPropertyName(int propertyType, int index) const override;
    QVariant GetSubPropertyValue(const QVariant& value, int index) const override;
    // A bound that the validator refuses is logged as the warning "Failed to set double
    // variant validator value: <reason>" and gives an invalid variant.
    QVariant SetSubPropertyValue(const QVariant& value, int index, const QVariant& subValue) const override;

protected:
    // A new representation after the user's angle format, at every call; never empty.
    boost::shared_ptr<QuaternionRepresentation> GetRepresentation() const;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
