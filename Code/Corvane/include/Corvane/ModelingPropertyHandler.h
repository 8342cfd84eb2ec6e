#pragma once

#include <Corvane/CorvaneExport.h>

#include <Utils/PropertyHandlerIF.h>

namespace dorvan {
namespace kel {
namespace corvane {

// Lets the variant property manager show element-valued properties: an ElementQPtr as the
// element's name with two read-only rows (its name and its type), an ElementQList as the
// number of its entries. The rows cannot change the value.
class CORVANE_EXPORT ModelingPropertyHandler : public utils::PropertyHandlerIF
{
public:
    ModelingPropertyHandler();
    ~ModelingPropertyHandler() override;

    int GetSubPropertyType(int propertyType, int index) const override;
    bool IsPropertyTypeSupported(int propertyType) const override;
    int GetSubPropertyCount(int propertyType) const override;
    bool IsSubPropertyEnabled(int propertyType, int index) const override;
    QString GetText(const QVariant& value) const override;
    QString GetSubPropertyName(int propertyType, int index) const override;
    QVariant GetSubPropertyValue(const QVariant& value, int index) const override;
    QVariant SetSubPropertyValue(const QVariant& value, int index, const QVariant& subValue) const override;
};

} // namespace corvane
} // namespace kel
} // namespace dorvan
