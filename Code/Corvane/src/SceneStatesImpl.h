#pragma once

#include <Corvane/CorvaneTypes.h>

#include <QObject>
#include <QString>
#include <QVariant>

#include <boost/smart_ptr/owner_less.hpp>

#include <map>

namespace dorvan {
namespace kel {
namespace corvane {

// The private part of SceneStates, a QObject of its own for the slots its scene and
// element states reach.
class SceneStatesImpl : public QObject
{
    Q_OBJECT

public:
    SceneStatesImpl(SceneStates* owner, SceneSPtr scene, double frequency)
        : QObject(nullptr)
        , scene(scene)
        , frequency(frequency)
        , owner(owner)
    {
    }

    // Creates, files and connects the element states of an element.
    ElementStatesSPtr AddElement(ElementSPtr element, const QString& where, const QString& addedMessage,
                                 const QString& changedMessage, bool* connected = nullptr);

    SceneSPtr scene;
    double frequency;
    // Keyed by the element object (ownership order).
    std::map<ElementSConstPtr, ElementStatesSPtr, boost::owner_less<ElementSConstPtr>> states;
    SceneStates* owner;
    bool enabledForMonitors = true;

public slots:
    void OnElementCreated(kel::corvane::ElementSPtr _element);
    void OnElementDeleted(kel::corvane::ElementSPtr _element);
    void OnStateValueAdded(const QString& _name, int _index, const QVariant& _value);
    void OnStateValueChanged(const QString& _name, int _index, const QVariant& _value);
    void OnMonitorAdded(TypeMonitorSPtr _monitor);
};

} // namespace corvane
} // namespace kel
} // namespace dorvan
