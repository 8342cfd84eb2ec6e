#pragma once

#include <Corvane/CorvaneTypes.h>
#include <Corvane/StateType.h>

#include <Utils/SharedFromThis.h>

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

namespace dorvan {
namespace kel {
namespace corvane {

class ElementStatesImpl;

// The named state arrays of one element within one scene states object, one per state type,
// all at the frequency of the scene states. Relays the values added to and changed in its
// arrays under the state's name. Created by SceneStates, which owns it; holds its element.
// Refusals are reported through DorvanAssert and answered with false or null.
class CORVANE_EXPORT ElementStates : public QObject, public utils::SharedFromThis<ElementStates>
{
    Q_OBJECT

public:
    ~ElementStates() override;

    // Makes the set of arrays and their frames equal to the other's: arrays the other lacks
    // are removed silently, arrays it adds are announced with StateTypeAdded.
    ElementStates& operator=(const ElementStates& other);

    // A new array of that type, at the frequency of the scene states.
    bool AddStateType(const StateType& type);
    bool RemoveStateType(const QString& name);
    bool IsValidStateType(const QString& name) const;
    StateArraySPtr GetStateArray(const QString& name);
    StateArraySConstPtr GetStateArray(const QString& name) const;
    // Invalid, with a warning, for a name without state.
    StateType GetStateType(const QString& name) const;
    QList<StateType> GetStateTypes() const;

    ElementSPtr GetElement();
    ElementSConstPtr GetElement() const;
    SceneStatesSPtr GetSceneStates();
    SceneStatesSConstPtr GetSceneStates() const;

signals:
    void StateTypeAdded(const QString& _stateName);
    void StateTypeRemoved(const QString& _stateName);
    void StateValueAdded(const QString& _name, int _index, const QVariant& _value);
    void StateValueChanged(const QString& _name, int _index, const QVariant& _newValue);

private:
    friend class SceneStatesImpl;
    friend class ElementStatesImpl;
    ElementStates(ElementSPtr element, SceneStates* sceneStates);
    ElementStates(const ElementStates&) = delete;

    std::unique_ptr<ElementStatesImpl> m_Impl;
};

} // namespace corvane
} // namespace kel
} // namespace dorvan

Q_DECLARE_METATYPE(dorvan::kel::corvane::ElementStatesSPtr)
Q_DECLARE_METATYPE(dorvan::kel::corvane::ElementStatesSConstPtr)
