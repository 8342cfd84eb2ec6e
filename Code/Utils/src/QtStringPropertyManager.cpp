/*
 * Holds the text of string properties in a PropertyValues<QString> table and announces changes. A
 * write goes through Set, whose result decides whether propertyChanged and then valueChanged are
 * emitted.
 */
#include "PropertyValues.h"

#include <Utils/QtStringPropertyManager.h>

namespace dorvan {
namespace kel {
namespace utils {

struct QtStringPropertyManager::Impl : PropertyValues<QString>
{
    Impl()
        : PropertyValues<QString>(QString())
    {
    }
};

QtStringPropertyManager::QtStringPropertyManager(QObject* parent)
    : QtAbstractPropertyManager(parent)
    , m_Impl(new Impl)
{
}

QtStringPropertyManager::~QtStringPropertyManager()
{
    // Done while m_Impl and this class's overrides still exist for the calls that clear may make.
    clear();
}

QString QtStringPropertyManager::value(const QtProperty* property) const
{
    return m_Impl->Value(property);
}

void QtStringPropertyManager::setValue(QtProperty* property, const QString& value)
{
    if (!m_Impl->Set(property, value))
        return;
    emit propertyChanged(property);
    emit valueChanged(property, value);
}

QString QtStringPropertyManager::valueText(const QtProperty* property) const
{
    // The text shown is the stored string itself.
    return m_Impl->Value(property);
}

void QtStringPropertyManager::initializeProperty(QtProperty* property)
{
    m_Impl->Add(property);
}

void QtStringPropertyManager::uninitializeProperty(QtProperty* property)
{
    m_Impl->Remove(property);
}

} // namespace utils
} // namespace kel
} // namespace dorvan
