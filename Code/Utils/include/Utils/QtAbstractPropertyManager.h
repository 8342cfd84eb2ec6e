#pragma once

#include <Utils/UtilsExport.h>

#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

class QtProperty;

// The base of property managers: creates and owns properties, keeps their values in the
// concrete manager and announces changes. Properties are deleted with the manager, by
// clear(), or one by one with `delete`; each deletion emits propertyDestroyed and then
// lets the concrete manager forget the property (uninitializeProperty).
//
// A concrete manager calls clear() in its own destructor, so that its own bookkeeping sees
// its properties go.
class UTILS_EXPORT QtAbstractPropertyManager : public QObject
{
    Q_OBJECT

public:
    explicit QtAbstractPropertyManager(QObject* parent = nullptr);
    ~QtAbstractPropertyManager() override;

    QSet<QtProperty*> properties() const;
    // Deletes every property of this manager.
    void clear() const;
    // Creates a property and lets the concrete manager give it its default value; null when
    // the manager cannot create one.
    QtProperty* addProperty(const QString& name = QString());

signals:
    void propertyInserted(QtProperty* property, QtProperty* parent, QtProperty* after);
    void propertyChanged(QtProperty* property);
    void propertyRemoved(QtProperty* property, QtProperty* parent);
    void propertyDestroyed(QtProperty* property);

protected:
    virtual bool hasValue(const QtProperty* property) const;
    virtual QString valueText(const QtProperty* property) const;
    virtual void initializeProperty(QtProperty* property) = 0;
    virtual void uninitializeProperty(QtProperty* property);
    virtual QtProperty* createProperty();

private:
    friend class QtProperty;

    // From the property's destructor.
    void PropertyDestroyed(QtProperty* property);

    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
