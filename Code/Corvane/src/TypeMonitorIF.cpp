/*
 * Follows one element and its states across scene states. OnElementCreated stores the element;
 * OnSceneStateCreated then finds the matching ElementStates and connects their signals to slots of
 * the private object. Those slots identify the sender and pass it on to OnStateValueAdded and
 * OnStateValueChanged of the monitor, whose bodies here are empty. Scene states are held by
 * QPointer, so being listed does not keep them alive.
 */
#include <Corvane/Element.h>
#include <Corvane/ElementStates.h>
#include <Corvane/SceneStates.h>
#include <Corvane/TypeMonitorIF.h>

#include "CorvaneErrors.h"
#include "ElementPointers.h"
#include "TypeMonitorIFImpl.h"

#include <Utils/DorvanAssert.h>

#include <stdexcept>

namespace dorvan {
namespace kel {
namespace corvane {

using utils::DorvanAssert;

TypeMonitorIF::TypeMonitorIF()
    : QObject(nullptr)
    , m_Impl(new TypeMonitorIFImpl(this))
{
}

TypeMonitorIF::~TypeMonitorIF() = default;

ElementSPtr TypeMonitorIF::GetElement()
{
    return Shared(m_Impl->element.data());
}

ElementSConstPtr TypeMonitorIF::GetElement() const
{
    return Shared(m_Impl->element.data());
}

SceneSPtr TypeMonitorIF::GetScene()
{
    const ElementSPtr element = GetElement();
    // Without an element there is no scene either, and the result is null.
    return element ? element->GetScene() : SceneSPtr();
}

SceneSConstPtr TypeMonitorIF::GetScene() const
{
    return const_cast<TypeMonitorIF*>(this)->GetScene();
}

void TypeMonitorIF::OnElementCreated(ElementSPtr _element)
{
    if (!_element)
        Throw<std::invalid_argument>(QStringLiteral("Element monitored cannot be NULL."));
    m_Impl->element = _element.get();
}

void TypeMonitorIF::OnElementDeleted()
{
}

void TypeMonitorIF::OnElementChanged(const QString&, const QVariant&, const QVariant&)
{
}

void TypeMonitorIF::OnSceneStateCreated(SceneStatesSPtr _states)
{
    // With connections disabled the scene states are not listed either; AddToSceneStates can still
    // add them.
    if (m_Impl->connectionDisabled || !_states)
        return;
    // Looks up the stored element, so OnElementCreated has to run first.
    const ElementStatesSPtr elementStates = _states->GetElementStates(GetElement());
    const QString where = QStringLiteral("GetElementStates()");
    // The && keeps connect from being reached with null element states. The private object is the
    // receiver, so Qt drops the connection when that object is destroyed.
    DorvanAssert(elementStates && connect(elementStates.get(), &ElementStates::StateValueAdded, m_Impl.get(),
                                          &TypeMonitorIFImpl::OnStateValueAdded),
                 where, QStringLiteral("Failed to newlyCreated to element eStates monitor"));
    DorvanAssert(elementStates && connect(elementStates.get(), &ElementStates::StateValueChanged, m_Impl.get(),
                                          &TypeMonitorIFImpl::OnStateValueChanged),
                 where, QStringLiteral("Failed to newlyCreated to internal eStates monitor"));
    m_Impl->sceneStates.append(_states.get());
}

void TypeMonitorIF::OnSceneStateDeleted(SceneStates* _states)
{
    m_Impl->sceneStates.removeAll(QPointer<SceneStates>(_states));
    // A QPointer turns null once its object is destroyed, so the first removal can miss it; this
    // one clears such leftovers.
    m_Impl->sceneStates.removeAll(QPointer<SceneStates>());
}

void TypeMonitorIF::OnStateValueChanged(ElementStatesSPtr, const QString&, int, const QVariant&)
{
}

void TypeMonitorIF::OnStateValueAdded(ElementStatesSPtr, const QString&, int, const QVariant&)
{
}

QList<SceneStatesSPtr> TypeMonitorIF::GetSceneStates()
{
    QList<SceneStatesSPtr> listed;
    for (const QPointer<SceneStates>& states : m_Impl->sceneStates) {
        // An object that no shared pointer owns any more is on its way out.
        const SceneStatesSPtr shared = states ? states->weak_from_this().lock() : SceneStatesSPtr();
        // Disabled scene states are left out of the result but stay in the stored list, and show
        // up again once enabled.
        if (shared && shared->IsEnabledForMonitors())
            listed.append(shared);
    }
    return listed;
}

QList<SceneStatesSConstPtr> TypeMonitorIF::GetSceneStates() const
{
    QList<SceneStatesSConstPtr> listed;
    for (const SceneStatesSPtr& states : const_cast<TypeMonitorIF*>(this)->GetSceneStates())
        listed.append(states);
    return listed;
}

void TypeMonitorIF::AddToSceneStates(SceneStatesSPtr states)
{
    // Prevents a duplicate, which GetSceneStates would return twice. No signals are connected on
    // this path.
    if (states && !m_Impl->sceneStates.contains(states.get()))
        m_Impl->sceneStates.append(states.get());
}

void TypeMonitorIF::DisableConnectionToElementStates()
{
    // Affects later calls of OnSceneStateCreated; connections already made stay.
    m_Impl->connectionDisabled = true;
}

void TypeMonitorIFImpl::OnStateValueChanged(const QString& _stateType, int _index, const QVariant& _value)
{
    // sender() is set while a signal is being delivered; on a direct call it is null and nothing
    // is forwarded.
    ElementStates* elementStates = qobject_cast<ElementStates*>(sender());
    if (elementStates != nullptr)
        owner->OnStateValueChanged(elementStates->This(), _stateType, _index, _value);
}

void TypeMonitorIFImpl::OnStateValueAdded(const QString& _stateType, int _index, const QVariant& _value)
{
    ElementStates* elementStates = qobject_cast<ElementStates*>(sender());
    if (elementStates != nullptr)
        owner->OnStateValueAdded(elementStates->This(), _stateType, _index, _value);
}

} // namespace corvane
} // namespace kel
} // namespace dorvan
