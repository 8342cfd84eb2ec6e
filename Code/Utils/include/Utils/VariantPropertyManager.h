#pragma once

#include <Utils/PropertyHandlerIF.h>
#include <Utils/QtVariantPropertyManager.h>
#include <Utils/UtilsExport.h>

#include <boost/shared_ptr.hpp>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

class QtVariantProperty;

// A variant property manager that shows value types it does not know itself through
// property handlers: a property of a handled type gets one sub-property per component, a new
// value is pushed down into them, and an edit of a sub-property rebuilds the value, climbing
// through nested handled types up to the top property. A handler added later serves its
// types before those added earlier.
//
// A handled property has no value of its own until its first setValue. A value given in
// another type is converted to the property's type through the variant converter registry,
// and ignored when it does not convert.
//
// An edit that the handler refuses (an interval bound past the other one) leaves the value
// and the sub-properties as they were. When the handler describes other sub-properties than
// the property has (the user changed the angle format), an edit of a sub-property is refused
// the same way, and the next setValue lays the sub-properties out again. A property's value
// and its sub-properties go with it.
class UTILS_EXPORT VariantPropertyManager : public QtVariantPropertyManager
{
    Q_OBJECT

public:
    explicit VariantPropertyManager(QObject* parent = nullptr);
    ~VariantPropertyManager() override;

    // The way to create properties: an enumeration for a type that its handler calls one,
    // with the handler's attributes; otherwise a property of the type. Null for a type that
    // neither a handler nor this manager supports.
    QtVariantProperty* AddProperty(int propertyType, const QString& name);

    void AddPropertyHandler(boost::shared_ptr<const PropertyHandlerIF> handler);
    // Properties built with the handler keep their sub-properties.
    void RemovePropertyHandler(boost::shared_ptr<const PropertyHandlerIF> handler);

    QVariant value(const QtProperty* property) const override;
    bool isPropertyTypeSupported(int propertyType) const override;

public slots:
    void setValue(QtProperty* _property, const QVariant& _value) override;

protected:
    QString valueText(const QtProperty* property) const override;
    void initializeProperty(QtProperty* property) override;
    void uninitializeProperty(QtProperty* property) override;

    boost::shared_ptr<const PropertyHandlerIF> GetPropertyHandlerForPropertyType(int propertyType) const;
    boost::shared_ptr<const PropertyHandlerIF> GetPropertyHandlerForProperty(const QtProperty* property) const;
    // Rebuilds a handled property's value from its sub-properties.
    void UpdatePropertyValue(const QtProperty* property);

private slots:
    void OnValueChanged(QtProperty* _property, const QVariant& _value);
    void OnPropertyDestroyed(QtProperty* _property);

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
