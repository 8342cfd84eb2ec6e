/*
 * Forwards its reads and writes to the variant manager with itself as the key, and stores no value
 * or attribute of its own.
 */
#include <Utils/QtVariantProperty.h>
#include <Utils/QtVariantPropertyManager.h>

namespace dorvan {
namespace kel {
namespace utils {

// The manager is passed to the base and also kept under its own type, which saves a cast in the
// forwarding methods.
QtVariantProperty::QtVariantProperty(QtVariantPropertyManager* manager)
    : QtProperty(manager)
    , m_Manager(manager)
{
}

QtVariantProperty::~QtVariantProperty() = default;

QVariant QtVariantProperty::value() const
{
    return m_Manager->value(this);
}

QVariant QtVariantProperty::attributeValue(const QString& attribute) const
{
    return m_Manager->attributeValue(this, attribute);
}

int QtVariantProperty::valueType() const
{
    return m_Manager->valueType(this);
}

int QtVariantProperty::propertyType() const
{
    return m_Manager->propertyType(this);
}

void QtVariantProperty::setValue(const QVariant& value)
{
    // A value that cannot be converted to the property's type is dropped by the manager without
    // notice.
    m_Manager->setValue(this, value);
}

void QtVariantProperty::setAttribute(const QString& attribute, const QVariant& value)
{
    m_Manager->setAttribute(this, attribute, value);
}

} // namespace utils
} // namespace kel
} // namespace dorvan
