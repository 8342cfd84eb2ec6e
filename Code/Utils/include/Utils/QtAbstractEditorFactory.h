#pragma once

#include <Utils/QtAbstractEditorFactoryBase.h>
#include <Utils/QtAbstractPropertyManager.h>
#include <Utils/QtProperty.h>

#include <QSet>

namespace dorvan {
namespace kel {
namespace utils {

// An editor factory for the properties of managers of type PropertyManager. A manager is
// served once it is added; the factory then follows its signals to keep the editors it made
// up to date. Neither owns the other: a destroyed manager is forgotten, and a destroyed
// factory leaves its editors showing their last values.
template <class PropertyManager>
class QtAbstractEditorFactory : public QtAbstractEditorFactoryBase
{
public:
    explicit QtAbstractEditorFactory(QObject* parent = nullptr)
        : QtAbstractEditorFactoryBase(parent)
    {
    }

    QWidget* createEditor(QtProperty* property, QWidget* parent) override
    {
        PropertyManager* manager = property == nullptr ? nullptr : propertyManager(property);
        return manager == nullptr ? nullptr : createEditor(manager, property, parent);
    }

    void addPropertyManager(PropertyManager* manager)
    {
        if (manager == nullptr || m_Managers.contains(manager))
            return;
        m_Managers.insert(manager);
        connectPropertyManager(manager);
        connect(manager, &QObject::destroyed, this, &QtAbstractEditorFactory::managerDestroyed);
    }

    void removePropertyManager(PropertyManager* manager)
    {
        if (!m_Managers.remove(manager))
            return;
        disconnect(manager, &QObject::destroyed, this, &QtAbstractEditorFactory::managerDestroyed);
        disconnectPropertyManager(manager);
    }

    QSet<PropertyManager*> propertyManagers() const { return m_Managers; }

    // The served manager that owns the property, or null.
    PropertyManager* propertyManager(QtProperty* property) const
    {
        QtAbstractPropertyManager* owner = property->propertyManager();
        for (PropertyManager* manager : m_Managers) {
            if (manager == owner)
                return manager;
        }
        return nullptr;
    }

protected:
    virtual void connectPropertyManager(PropertyManager* manager) = 0;
    virtual QWidget* createEditor(PropertyManager* manager, QtProperty* property, QWidget* parent) = 0;
    virtual void disconnectPropertyManager(PropertyManager* manager) = 0;

private:
    void managerDestroyed(QObject* manager)
    {
        // Compared as QObject addresses only: the manager is no longer whole.
        for (PropertyManager* served : m_Managers) {
            if (static_cast<QObject*>(served) == manager) {
                m_Managers.remove(served);
                return;
            }
        }
    }

    QSet<PropertyManager*> m_Managers;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
