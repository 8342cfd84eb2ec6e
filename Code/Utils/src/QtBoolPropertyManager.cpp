/*
 * Stores one bool per property, false at the start, in a PropertyValues table. The base's
 * addProperty fills the table through initializeProperty, and setValue announces a change only
 * after storing it. Setting the same value again stays silent.
 */
#include "PropertyValues.h"

#include <Utils/QtBoolPropertyManager.h>

namespace dorvan {
namespace kel {
namespace utils {

struct QtBoolPropertyManager::Impl : PropertyValues<bool>
{
    Impl()
        : PropertyValues<bool>(false)
    {
    }
};

QtBoolPropertyManager::QtBoolPropertyManager(QObject* parent)
    : QtAbstractPropertyManager(parent)
    , m_Impl(new Impl)
{
}

QtBoolPropertyManager::~QtBoolPropertyManager()
{
    // Must run here: once this destructor is done, the table is gone and uninitializeProperty no
    // longer resolves to this class.
    clear();
}

bool QtBoolPropertyManager::value(const QtProperty* property) const
{
    return m_Impl->Value(property);
}

void QtBoolPropertyManager::setValue(QtProperty* property, bool value)
{
    if (!m_Impl->Set(property, value))
        return;
    emit propertyChanged(property);
    emit valueChanged(property, value);
}

QString QtBoolPropertyManager::valueText(const QtProperty* property) const
{
    if (!m_Impl->Contains(property))
        return QString();
    return m_Impl->Value(property) ? tr("True") : tr("False");
}

void QtBoolPropertyManager::initializeProperty(QtProperty* property)
{
    m_Impl->Add(property);
}

void QtBoolPropertyManager::uninitializeProperty(QtProperty* property)
{
    m_Impl->Remove(property);
}

} // namespace utils
} // namespace kel
} // namespace dorvan
