#pragma once

#include <Corvane/CorvaneTypes.h>

#include <Utils/SharedFromThis.h>

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

namespace dorvan {
namespace kel {
namespace corvane {

class SceneStatesImpl;

// One set of time-sampled states for a whole scene, at one frequency: the element states
// of every live element of the scene, created with the element and dropped when it is
// deleted. Relays every state value added or changed as one signal naming the element
// states. Created by Scene::CreateSceneStates; holds its scene, so the scene lives at least
// as long as its scene states.
class CORVANE_EXPORT SceneStates : public QObject, public utils::SharedFromThis<SceneStates>
{
    Q_OBJECT

public:
    ~SceneStates() override;

    // Copies the state values of the other scene states of the same scene, element by
    // element; those of another scene are refused with a warning.
    SceneStates& operator=(const SceneStates& other);

    SceneSPtr GetScene();
    SceneSConstPtr GetScene() const;
    double GetFrequency() const;

    // Empty, with a warning, for an empty element or one without states here.
    ElementStatesSPtr GetElementStates(ElementSConstPtr element);
    ElementStatesSConstPtr GetElementStates(ElementSConstPtr element) const;
    bool HasStatesFor(ElementSConstPtr element) const;
    // Copies `states` into the element's own states object. False, with a warning, for an
    // empty element, a deleted one, one without states here, or empty states.
    bool SetElementStates(ElementSConstPtr element, ElementStatesSPtr states);

    // Only stored: type monitors leave out the scene states that are not enabled.
    bool IsEnabledForMonitors() const;
    void SetEnableForMonitors(bool enabled);

signals:
    void StateValueAdded(kel::corvane::ElementStatesSPtr _element, const QString& _name, int _index,
                         const QVariant& _value);
    void StateValueChanged(kel::corvane::ElementStatesSPtr _element, const QString& _name, int _index,
                           const QVariant& _value);

private:
    friend class Scene;
    friend class SceneStatesImpl;
    SceneStates(SceneSPtr scene, double frequency);

    std::unique_ptr<SceneStatesImpl> m_Impl;
};

} // namespace corvane
} // namespace kel
} // namespace dorvan

Q_DECLARE_METATYPE(dorvan::kel::corvane::SceneStatesSPtr)
