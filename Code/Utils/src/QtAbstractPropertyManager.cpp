/*
 * Keeps the set of properties a manager has made and runs their life. addProperty creates, names,
 * registers and initializes a property; PropertyDestroyed undoes this when the property goes.
 * Derived managers hook in through initializeProperty and uninitializeProperty, where they add and
 * drop their own data.
 */
#include <Utils/QtAbstractPropertyManager.h>
#include <Utils/QtProperty.h>

namespace dorvan {
namespace kel {
namespace utils {

struct QtAbstractPropertyManager::Impl
{
    QSet<QtProperty*> properties;
};

QtAbstractPropertyManager::QtAbstractPropertyManager(QObject* parent)
    : QObject(parent)
    , m_Impl(new Impl)
{
    // The signals name the type as written inside the namespace; queued connections and
    // signal spies look it up by that name.
    static const int registered = qRegisterMetaType<QtProperty*>("QtProperty*");
    Q_UNUSED(registered)
}

QtAbstractPropertyManager::~QtAbstractPropertyManager()
{
    clear();
}

QSet<QtProperty*> QtAbstractPropertyManager::properties() const
{
    return m_Impl->properties;
}

void QtAbstractPropertyManager::clear() const
{
    // The set has to shrink through PropertyDestroyed for the loop to end. begin() is fetched anew
    // each round, because an iterator kept across the delete would be stale.
    while (!m_Impl->properties.isEmpty())
        delete *m_Impl->properties.begin();
}

QtProperty* QtAbstractPropertyManager::addProperty(const QString& name)
{
    QtProperty* property = createProperty();
    if (property == nullptr)
        return nullptr;
    property->SetInitialName(name);
    m_Impl->properties.insert(property);
    initializeProperty(property);
    return property;
}

bool QtAbstractPropertyManager::hasValue(const QtProperty*) const
{
    return true;
}

QString QtAbstractPropertyManager::valueText(const QtProperty*) const
{
    return QString();
}

void QtAbstractPropertyManager::uninitializeProperty(QtProperty*)
{
}

QtProperty* QtAbstractPropertyManager::createProperty()
{
    return new QtProperty(this);
}

void QtAbstractPropertyManager::PropertyDestroyed(QtProperty* property)
{
    if (!m_Impl->properties.contains(property))
        return;
    // Listeners hear of the end first, while the manager's data for the property can still be
    // read.
    emit propertyDestroyed(property);
    uninitializeProperty(property);
    m_Impl->properties.remove(property);
}

} // namespace utils
} // namespace kel
} // namespace dorvan
