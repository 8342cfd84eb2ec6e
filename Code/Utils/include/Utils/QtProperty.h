#pragma once

#include <Utils/UtilsExport.h>

#include <QList>
#include <QMetaType>
#include <QString>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

class QtAbstractPropertyManager;

// One named value of a property manager. The manager creates it (addProperty), keeps its
// value and owns it: it is deleted by the manager's clear() or destructor, or by `delete`,
// which tells the manager first. A property can hold other properties of any manager as
// ordered sub-properties; it does not own them.
class UTILS_EXPORT QtProperty
{
public:
    virtual ~QtProperty();

    QtProperty(const QtProperty&) = delete;
    QtProperty& operator=(const QtProperty&) = delete;

    QtAbstractPropertyManager* propertyManager() const;
    QList<QtProperty*> subProperties() const;

    QString propertyName() const;
    void setPropertyName(const QString& name);
    bool isEnabled() const;
    void setEnabled(bool enabled);

    bool hasValue() const;
    // The manager's text of the value.
    QString valueText() const;

    // Appends `property`; refused for the property itself, one already held, and one that
    // holds this property somewhere below it.
    void addSubProperty(QtProperty* property);
    // Inserts after `afterProperty`, or first when it is null or not held.
    void insertSubProperty(QtProperty* property, QtProperty* afterProperty);
    void removeSubProperty(QtProperty* property);

protected:
    explicit QtProperty(QtAbstractPropertyManager* manager);

private:
    friend class QtAbstractPropertyManager;

    bool Holds(const QtProperty* property) const;
    // Before the manager knows the property: nothing to announce.
    void SetInitialName(const QString& name);

    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

} // namespace utils
} // namespace kel
} // namespace dorvan

// So that signals carrying a property can be queued and spied on.
Q_DECLARE_METATYPE(dorvan::kel::utils::QtProperty*)
