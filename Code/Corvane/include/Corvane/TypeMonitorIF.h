#pragma once

#include <Corvane/CorvaneTypes.h>

#include <Utils/SharedFromThis.h>

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>

#include <boost/noncopyable.hpp>

#include <memory>

namespace dorvan {
namespace kel {
namespace corvane {

class TypeMonitorIFImpl;

// The base of the monitors that element types attach to their elements: one monitor
// follows one element, its property changes, its deletion, the scene states that hold its
// states and every state value added or changed in them. A subclass overrides what it
// needs; the defaults keep the element and hook the element's states of each scene states
// object it is told of.
class CORVANE_EXPORT TypeMonitorIF : public QObject,
                                     public utils::SharedFromThis<TypeMonitorIF>,
                                     private boost::noncopyable
{
    Q_OBJECT

public:
    TypeMonitorIF();
    ~TypeMonitorIF() override;

    // Null once the element object is gone (and before it was told of).
    ElementSPtr GetElement();
    ElementSConstPtr GetElement() const;
    SceneSPtr GetScene();
    SceneSConstPtr GetScene() const;

public slots:
    // Throws DorvanException<std::invalid_argument> for a null element.
    virtual void OnElementCreated(ElementSPtr _element);
    virtual void OnElementDeleted();
    virtual void OnElementChanged(const QString& _propertyName, const QVariant& _newValue, const QVariant& _oldValue);
    // Hooks the element's states in that object and lists it, unless connections to element
    // states are disabled.
    virtual void OnSceneStateCreated(SceneStatesSPtr _states);
    virtual void OnSceneStateDeleted(SceneStates* _states);
    virtual void OnStateValueChanged(ElementStatesSPtr _elementStates, const QString& _stateType, int _index,
                                     const QVariant& _stateValue);
    virtual void OnStateValueAdded(ElementStatesSPtr _elementStates, const QString& _stateType, int _index,
                                   const QVariant& _stateValue);

protected:
    // The listed scene states that still exist and are enabled for monitors, in the order
    // they were announced.
    QList<SceneStatesSPtr> GetSceneStates();
    QList<SceneStatesSConstPtr> GetSceneStates() const;
    // Lists the object without hooking anything; nothing for null or one listed already.
    void AddToSceneStates(SceneStatesSPtr states);
    // From now on, announced scene states are neither hooked nor listed.
    void DisableConnectionToElementStates();

private:
    friend class TypeMonitorIFImpl;
    std::unique_ptr<TypeMonitorIFImpl> m_Impl;
};

} // namespace corvane
} // namespace kel
} // namespace dorvan

Q_DECLARE_METATYPE(dorvan::kel::corvane::TypeMonitorSPtr)
