/*
 * Stores one colour per property, black at the start, and gives its text through ColorText. A
 * changed colour is stored first, then announced by propertyChanged and valueChanged; an equal one
 * is dropped silently.
 */
#include "ColorText.h"
#include "PropertyValues.h"

#include <Utils/QtColorPropertyManager.h>

namespace dorvan {
namespace kel {
namespace utils {

struct QtColorPropertyManager::Impl : PropertyValues<QColor>
{
    Impl()
        : PropertyValues<QColor>(QColor(Qt::black))
    {
    }
};

QtColorPropertyManager::QtColorPropertyManager(QObject* parent)
    : QtAbstractPropertyManager(parent)
    , m_Impl(new Impl)
{
}

QtColorPropertyManager::~QtColorPropertyManager()
{
    // Deletes the properties while the table and this class's uninitializeProperty still exist.
    clear();
}

QColor QtColorPropertyManager::value(const QtProperty* property) const
{
    // A property of another manager gives a default QColor, which is invalid, not black.
    return m_Impl->Value(property);
}

void QtColorPropertyManager::setValue(QtProperty* property, const QColor& value)
{
    if (!m_Impl->Set(property, value))
        return;
    emit propertyChanged(property);
    emit valueChanged(property, value);
}

QString QtColorPropertyManager::valueText(const QtProperty* property) const
{
    return m_Impl->Contains(property) ? ColorText(m_Impl->Value(property)) : QString();
}

void QtColorPropertyManager::initializeProperty(QtProperty* property)
{
    m_Impl->Add(property);
}

void QtColorPropertyManager::uninitializeProperty(QtProperty* property)
{
    m_Impl->Remove(property);
}

} // namespace utils
} // namespace kel
} // namespace dorvan
