#pragma once

#include <Corvane/CorvaneTypes.h>

#include <Utils/SharedFromThis.h>

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>

#include <boost/noncopyable.hpp>

#include <memory>

class QAction;

namespace dorvan {
namespace kel {
namespace corvane {

class ElementImpl;

// One typed object of a scene: an id, the values of the properties its type declares, the
// monitors its type's factories made for it, its custom actions, and the elements that
// refer to it through element-valued properties (its references).
//
// Property writes go through Set, which converts, validates, repairs, keeps the references
// up to date and announces the change. Broken preconditions are reported through
// DorvanAssert and answered with false. An element refers to its scene weakly; the scene
// owns it by shared pointer, which it must be owned by before Set, SetDeleted or a monitor
// registration runs.
class CORVANE_EXPORT Element : public QObject, public utils::SharedFromThis<Element>, private boost::noncopyable
{
    Q_OBJECT

public:
    // Throws DorvanException<std::invalid_argument> for an empty or unregistered type
    // name. A null id is replaced by a fresh one. A custom-action record without factory is
    // skipped with a warning.
    Element(SceneSPtr scene, const QString& typeName, const QUuid& id);
    ~Element() override;

    QUuid GetID() const;
    const ElementType& GetType() const;
    // Empty once the scene is gone.
    SceneSPtr GetScene();
    SceneSConstPtr GetScene() const;
    bool IsDeleted() const;

    // The stored value, else the property's default; invalid (and false) for a property the
    // type does not have.
    bool Get(const QString& name, QVariant& value) const;
    QVariant Get(const QString& name) const;
    bool IsProperty(const QString& name) const;
    // An invalid value stands for the property's default.
    bool Set(const QString& name, const QVariant& value);

    QList<TypeMonitorSPtr> GetMonitors();
    QList<TypeMonitorSConstPtr> GetMonitors() const;

    QList<QPointer<QAction>> GetCustomActions() const;
    QStringList GetCustomActionNames() const;
    QAction* GetCustomActionByName(const QString& name);
    const QAction* GetCustomActionByName(const QString& name) const;

    // With an empty name every element that refers to this one, by reference name.
    ElementSList GetReferences(const QString& name = QString());
    ElementSConstList GetReferences(const QString& name = QString()) const;
    QStringList GetReferenceNames(ElementSPtr source) const;
    bool IsReferencedBy(ElementSPtr source) const;

public slots:
    // Once: takes the element out of the selection, drops its monitors and values, marks
    // it deleted and emits IsBeingDeleted. Its references and actions stay.
    void SetDeleted();

signals:
    void HasChanged(const QString& _propertyName, const QVariant& _newValue, const QVariant& _oldValue);
    void HasNewMonitor(TypeMonitorSPtr _monitor);
    void IsBeingDeleted();
    void IsReferenced(const QString& _referenceName, ElementSPtr _srcElement);
    void IsUnreferenced(const QString& _referenceName, ElementSPtr _srcElement);

protected:
    // `source` holds this element in its property `name`.
    bool AddReference(const QString& name, ElementSPtr source);
    bool RemoveReference(const QString& name, ElementSPtr source);

private:
    friend class ElementImpl;
    // A scene being destroyed tells its own elements from those it only shares.
    friend class Scene;

    std::unique_ptr<ElementImpl> m_Impl;
};

} // namespace corvane
} // namespace kel
} // namespace dorvan

Q_DECLARE_METATYPE(dorvan::kel::corvane::ElementSPtr)
Q_DECLARE_METATYPE(dorvan::kel::corvane::ElementSConstPtr)
Q_DECLARE_METATYPE(dorvan::kel::corvane::ElementQPtr)
Q_DECLARE_METATYPE(dorvan::kel::corvane::ElementSList)
Q_DECLARE_METATYPE(dorvan::kel::corvane::ElementSConstList)
Q_DECLARE_METATYPE(dorvan::kel::corvane::ElementQList)
