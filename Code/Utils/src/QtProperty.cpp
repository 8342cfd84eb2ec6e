/*
 * Forms a graph of named properties in which a property can have several parents. Each link is
 * stored twice, in the parent's subProperties and in the child's parents, so inserting, removing
 * and destroying must change both sides. Values are left to the manager, whose signals also
 * announce the changes made here.
 */
#include <Utils/QtAbstractPropertyManager.h>
#include <Utils/QtProperty.h>

namespace dorvan {
namespace kel {
namespace utils {

struct QtProperty::Impl
{
    // Used without a null test, also in the destructor, so it must be set and must outlive the
    // property.
    QtAbstractPropertyManager* manager;
    QString name;
    bool enabled = true;
    QList<QtProperty*> subProperties;
    QList<QtProperty*> parents;
};

QtProperty::QtProperty(QtAbstractPropertyManager* manager)
    : m_Impl(new Impl{manager, QString(), true, {}, {}})
{
}

QtProperty::~QtProperty()
{
    // The manager forgets the property while it is still whole.
    m_Impl->manager->PropertyDestroyed(this);
    // A parent drops its link before the signal, so a slot that reads its subProperties() no
    // longer finds this property.
    for (QtProperty* parent : m_Impl->parents) {
        parent->m_Impl->subProperties.removeAll(this);
        emit parent->m_Impl->manager->propertyRemoved(this, parent);
    }
    // Children are unlinked, not deleted.
    for (QtProperty* child : m_Impl->subProperties)
        child->m_Impl->parents.removeAll(this);
}

QtAbstractPropertyManager* QtProperty::propertyManager() const
{
    return m_Impl->manager;
}

QList<QtProperty*> QtProperty::subProperties() const
{
    return m_Impl->subProperties;
}

QString QtProperty::propertyName() const
{
    return m_Impl->name;
}

void QtProperty::setPropertyName(const QString& name)
{
    if (m_Impl->name == name)
        return;
    m_Impl->name = name;
    emit m_Impl->manager->propertyChanged(this);
}

void QtProperty::SetInitialName(const QString& name)
{
    // No propertyChanged here, unlike in setPropertyName.
    m_Impl->name = name;
}

bool QtProperty::isEnabled() const
{
    return m_Impl->enabled;
}

void QtProperty::setEnabled(bool enabled)
{
    if (m_Impl->enabled == enabled)
        return;
    m_Impl->enabled = enabled;
    emit m_Impl->manager->propertyChanged(this);
}

bool QtProperty::hasValue() const
{
    return m_Impl->manager->hasValue(this);
}

QString QtProperty::valueText() const
{
    return m_Impl->manager->valueText(this);
}

bool QtProperty::Holds(const QtProperty* property) const
{
    // Walks depth first; it ends because insertSubProperty refuses a link that would close a loop.
    for (const QtProperty* child : m_Impl->subProperties) {
        if (child == property || child->Holds(property))
            return true;
    }
    return false;
}

void QtProperty::addSubProperty(QtProperty* property)
{
    insertSubProperty(property, m_Impl->subProperties.isEmpty() ? nullptr : m_Impl->subProperties.last());
}

void QtProperty::insertSubProperty(QtProperty* property, QtProperty* afterProperty)
{
    // The Holds test stops loops: if A holds B, A cannot be put under B.
    if (property == nullptr || property == this || m_Impl->subProperties.contains(property) || property->Holds(this))
        return;
    // An afterProperty that is null or not a child gives -1, so the insertion is at 0 and the
    // signal reports null. In [a, b], inserting after a means index 1.
    const int after = m_Impl->subProperties.indexOf(afterProperty);
    QtProperty* const previous = after < 0 ? nullptr : afterProperty;
    m_Impl->subProperties.insert(after + 1, property);
    property->m_Impl->parents.append(this);
    emit m_Impl->manager->propertyInserted(property, this, previous);
}

void QtProperty::removeSubProperty(QtProperty* property)
{
    if (!m_Impl->subProperties.removeOne(property))
        return;
    property->m_Impl->parents.removeAll(this);
    emit m_Impl->manager->propertyRemoved(property, this);
}

} // namespace utils
} // namespace kel
} // namespace dorvan
