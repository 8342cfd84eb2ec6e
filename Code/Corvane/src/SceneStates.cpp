/*
 * Keeps one ElementStates object for each element of a scene and follows the scene as elements
 * come and go. The constructor files the elements already there, and the SceneStatesImpl slots
 * then add an entry on ElementCreated and drop it on ElementDeleted. Value signals of the single
 * ElementStates are sent on as signals of SceneStates, with the ElementStates they came from. The
 * scene is held by a shared pointer and so lives at least as long as its states. Monitors are
 * handed This(), so the object has to be owned by a shared pointer before they are told.
 */
#include <Corvane/CorvaneConstants.h>
#include <Corvane/Element.h>
#include <Corvane/ElementStates.h>
#include <Corvane/ElementType.h>
#include <Corvane/Scene.h>
#include <Corvane/SceneStates.h>
#include <Corvane/TypeMonitorIF.h>

#include "SceneStatesImpl.h"

#include <Utils/DorvanAssert.h>

namespace dorvan {
namespace kel {
namespace corvane {

using utils::DorvanAssert;

// The entry is filed first and replaces one the element already had. It stays filed and is
// returned even if a connection fails, which a caller learns only through connected. The second
// connection is tried only when the first succeeded.
ElementStatesSPtr SceneStatesImpl::AddElement(ElementSPtr element, const QString& where, const QString& addedMessage,
                                              const QString& changedMessage, bool* connected)
{
    const ElementStatesSPtr elementStates(new ElementStates(element, owner));
    states[element] = elementStates;
    const bool ok =
        DorvanAssert(bool(connect(elementStates.get(), SIGNAL(StateValueAdded(const QString&, int, const QVariant&)),
                                  this, SLOT(OnStateValueAdded(const QString&, int, const QVariant&)))),
                     where, addedMessage) &&
        DorvanAssert(bool(connect(elementStates.get(), SIGNAL(StateValueChanged(const QString&, int, const QVariant&)),
                                  this, SLOT(OnStateValueChanged(const QString&, int, const QVariant&)))),
                     where, changedMessage);
    if (connected != nullptr)
        *connected = ok;
    return elementStates;
}

// The scene must not be null. No monitor is told from here, since no shared pointer to this object
// exists yet; Scene::CreateSceneStates does that once it has one.
SceneStates::SceneStates(SceneSPtr scene, double frequency)
    : QObject(nullptr)
    , m_Impl(new SceneStatesImpl(this, scene, frequency))
{
    const QString where = QStringLiteral("SceneStates()");
    // The slot takes only the first argument of the signal; Qt drops the id.
    DorvanAssert(bool(connect(scene.get(), SIGNAL(ElementCreated(kel::corvane::ElementSPtr, const QUuid&)),
                              m_Impl.get(), SLOT(OnElementCreated(kel::corvane::ElementSPtr)))),
                 where, QStringLiteral("Failed to connect to scene (ElementCreated)"));
    DorvanAssert(bool(connect(scene.get(), SIGNAL(ElementDeleted(kel::corvane::ElementSPtr)), m_Impl.get(),
                              SLOT(OnElementDeleted(kel::corvane::ElementSPtr)))),
                 where, QStringLiteral("Failed to connect to scene (ElementDeleted)"));
    const QString message = QStringLiteral("Failed to connect to newly created elementStates to monitor");
    for (const ElementSPtr& element : scene->GetElements()) {
        // Lets a monitor added to the element later on receive these scene states through
        // OnMonitorAdded.
        DorvanAssert(bool(connect(element.get(), SIGNAL(HasNewMonitor(TypeMonitorSPtr)), m_Impl.get(),
                                  SLOT(OnMonitorAdded(TypeMonitorSPtr)))),
                     where, QStringLiteral("Failed to connect to element"));
        m_Impl->AddElement(element, QStringLiteral("GetElementStates()"), message, message);
    }
}

SceneStates::~SceneStates()
{
    // The copy keeps the loop valid, and the element states alive, if a monitor's reaction changes
    // the map.
    const auto entries = m_Impl->states;
    for (const auto& entry : entries) {
        const ElementSPtr element = entry.second->GetElement();
        if (!element)
            continue;
        // Monitors get the plain pointer here, because a shared one can no longer be made during
        // destruction.
        for (const TypeMonitorSPtr& monitor : element->GetMonitors())
            monitor->OnSceneStateDeleted(this);
    }
    m_Impl->states.clear();
}

// Copies values into the element states already held here and adds or removes no entry. With A and
// B here and B and C in the other, only B is taken over: A keeps its values and C is skipped.
// Frequency and the monitor flag are left alone.
SceneStates& SceneStates::operator=(const SceneStates& other)
{
    if (this == &other)
        return *this;
    // The element states follow this object's scene; another scene's elements have none here.
    if (!DorvanAssert(other.m_Impl->scene == m_Impl->scene, QStringLiteral("SceneStates::operator=()"),
                      QStringLiteral("Cannot take the states of another scene's scene states.")))
        return *this;
    const auto entries = other.m_Impl->states;
    for (const auto& entry : entries) {
        // HasStatesFor comes first because GetElementStates would raise an assert and return null
        // for an element not filed here, and that null would be dereferenced.
        if (!entry.first->IsDeleted() && HasStatesFor(entry.first))
            *GetElementStates(entry.first) = *entry.second;
    }
    return *this;
}

SceneSPtr SceneStates::GetScene()
{
    return m_Impl->scene;
}

SceneSConstPtr SceneStates::GetScene() const
{
    return m_Impl->scene;
}

double SceneStates::GetFrequency() const
{
    return m_Impl->frequency;
}

// A lookup only: a null or unknown element raises an assert and gives null, and nothing is created
// for it.
ElementStatesSPtr SceneStates::GetElementStates(ElementSConstPtr element)
{
    const QString where = QStringLiteral("GetElementStates()");
    if (!DorvanAssert(bool(element), where, QStringLiteral("The element cannot be NULL")))
        return ElementStatesSPtr();
    // Keys compare by ownership, so any shared pointer from the same owner finds the entry,
    // whether to a const element or not.
    const auto found = m_Impl->states.find(element);
    if (!DorvanAssert(found != m_Impl->states.end(), where,
                      QStringLiteral("No element states found for element(%1)!")
                          .arg(element->Get(QLatin1String(PROPERTY_NAME)).toString())))
        return ElementStatesSPtr();
    return found->second;
}

ElementStatesSConstPtr SceneStates::GetElementStates(ElementSConstPtr element) const
{
    // The cast is sound because the other overload changes nothing in this object.
    return const_cast<SceneStates*>(this)->GetElementStates(element);
}

// The quiet way to ask, without the assert GetElementStates raises for an unknown element.
bool SceneStates::HasStatesFor(ElementSConstPtr element) const
{
    return m_Impl->states.count(element) != 0;
}

// Copies the values into the object already filed instead of swapping the pointer. Pointers handed
// out earlier thus stay current and the signal connections made in AddElement stay in place.
bool SceneStates::SetElementStates(ElementSConstPtr element, ElementStatesSPtr states)
{
    const QString where = QStringLiteral("GetElementStates()");
    if (!DorvanAssert(bool(element), where, QStringLiteral("The element cannot be NULL")) ||
        !DorvanAssert(!element->IsDeleted(), where, QStringLiteral("Cannot return elementStates of a deleted element.")) ||
        !DorvanAssert(bool(states), where, QStringLiteral("The element states cannot be NULL")))
        return false;
    const ElementStatesSPtr own = GetElementStates(element);
    if (!own)
        return false;
    *own = *states;
    return true;
}

bool SceneStates::IsEnabledForMonitors() const
{
    return m_Impl->enabledForMonitors;
}

void SceneStates::SetEnableForMonitors(bool enabled)
{
    m_Impl->enabledForMonitors = enabled;
}

void SceneStatesImpl::OnElementCreated(kel::corvane::ElementSPtr _element)
{
    // An element already filed is left alone; adding it again would replace its states with fresh
    // ones.
    if (!_element || states.count(_element) != 0)
        return;
    bool connected = false;
    AddElement(_element, QStringLiteral("GetElementStates()"),
               QStringLiteral("Failed to newlyCreated to element elementStates monitor"),
               QStringLiteral("Failed to newlyCreated to internal elementStates monitor"), &connected);
    // The element keeps its entry in both cases, but its monitors are not told of these scene
    // states.
    if (!connected || !_element->GetType().IsMonitored())
        return;
    for (const TypeMonitorSPtr& monitor : _element->GetMonitors())
        monitor->OnSceneStateCreated(owner->This());
}

void SceneStatesImpl::OnElementDeleted(kel::corvane::ElementSPtr _element)
{
    // Releases only the map's reference: element states that others still hold live on. Erasing an
    // element not filed here does nothing.
    states.erase(_element);
}

void SceneStatesImpl::OnStateValueAdded(const QString& _name, int _index, const QVariant& _value)
{
    // One slot serves all element states, so sender() tells which of them emitted. If it is no
    // ElementStates, nothing is sent on.
    ElementStates* elementStates = qobject_cast<ElementStates*>(sender());
    if (elementStates != nullptr)
        emit owner->StateValueAdded(elementStates->This(), _name, _index, _value);
}

void SceneStatesImpl::OnStateValueChanged(const QString& _name, int _index, const QVariant& _value)
{
    ElementStates* elementStates = qobject_cast<ElementStates*>(sender());
    if (elementStates != nullptr)
        emit owner->StateValueChanged(elementStates->This(), _name, _index, _value);
}

void SceneStatesImpl::OnMonitorAdded(TypeMonitorSPtr _monitor)
{
    if (_monitor)
        _monitor->OnSceneStateCreated(owner->This());
}

} // namespace corvane
} // namespace kel
} // namespace dorvan
