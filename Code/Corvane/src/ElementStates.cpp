/*
 * Keeps the state arrays of one element in a hash keyed by state type name. Construction fills the
 * hash from the element type's default state types; later changes go through AddStateType() and
 * RemoveStateType(), which also make or cut the signal connections of an array. An array's value
 * signals arrive at slots of the private object, which finds the array through sender() and emits
 * the signal again from ElementStates with the state name added. A rename arrives the same way and
 * moves the array to its new key, so that lookups by name follow the type.
 */
#include <Corvane/CorvaneConstants.h>
#include <Corvane/Element.h>
#include <Corvane/ElementStates.h>
#include <Corvane/ElementType.h>
#include <Corvane/SceneStates.h>
#include <Corvane/StateArray.h>

#include "CorvaneErrors.h"
#include "ElementStatesImpl.h"

#include <Utils/DorvanAssert.h>
#include <Utils/UserMessageDispatcher.h>

#include <QDebug>

#include <boost/make_shared.hpp>

namespace dorvan {
namespace kel {
namespace corvane {

using utils::DorvanAssert;

namespace {

QString ElementName(const ElementSConstPtr& element)
{
    return element ? element->Get(QLatin1String(PROPERTY_NAME)).toString() : QStringLiteral("Element is null");
}

QString ElementTypeName(const ElementSConstPtr& element)
{
    return element ? element->GetType().GetName() : QStringLiteral("Element is null");
}

} // namespace

// Makes the arrays in the order GetDefaultStateTypes() lists them, ancestors' types first. A null
// element leaves the object without arrays, and AddStateType() refuses later additions to it. A
// type that fails is reported, and the loop goes on with the next one.
ElementStates::ElementStates(ElementSPtr element, SceneStates* sceneStates)
    : QObject(nullptr)
    , m_Impl(new ElementStatesImpl(this, element, sceneStates))
{
    if (!element)
        return;
    for (const StateType& type : element->GetType().GetDefaultStateTypes()) {
        // Holds back StateTypeAdded while a default array is made. The earlier blocking state is
        // put back at the end of the pass, which an exception from AddStateType() would skip if it
        // were not caught here.
        const bool wasBlocked = blockSignals(true);
        bool added = false;
        // A default state the arrays cannot be made of is this element's failure alone: it
        // must not leave through the scene's announcement of the element.
        try {
            added = AddStateType(type);
        } catch (const std::exception& e) {
            qWarning().noquote() << QStringLiteral("State %1: %2").arg(type.GetName(), Text(e));
        }
        if (!DorvanAssert(added, QStringLiteral("GetElementStates()"),
                          QStringLiteral("Failed to create default state type for element")))
            utils::Singleton<utils::UserMessageDispatcher>::GetInstance()->UserMessage(
                utils::UserMessageDispatcher::USER_WARNING,
                tr("Failed to create default state for element. There might be a problem with the application or "
                   "model."));
        blockSignals(wasBlocked);
    }
}

ElementStates::~ElementStates() = default;

// Makes the set of names match the other object's, then assigns array by array; the element and
// the scene states stay as they are. With A and B here and B and C there, A is released, C is
// added, and B and C are assigned. StateTypeAdded goes out for C, but no StateTypeRemoved for A,
// because Release() is called directly.
ElementStates& ElementStates::operator=(const ElementStates& other)
{
    if (this == &other)
        return *this;
    // keys() returns a separate list, so taking entries out of the hash does not disturb this
    // loop.
    for (const QString& name : m_Impl->arrays.keys()) {
        if (!other.m_Impl->arrays.contains(name))
            m_Impl->Release(name);
    }
    for (auto it = other.m_Impl->arrays.cbegin(); it != other.m_Impl->arrays.cend(); ++it) {
        if (!m_Impl->arrays.contains(it.key()))
            AddStateType(it.value()->GetStateType());
        // Null when AddStateType() refused the type, as it does when this object has no element.
        const StateArraySPtr own = m_Impl->arrays.value(it.key());
        if (own)
            *own = *it.value();
    }
    return *this;
}

// The conditions are tested in order and the first that fails ends the call with false, before the
// hash is touched. An existing array is therefore not replaced by a second type of the same name.
bool ElementStates::AddStateType(const StateType& type)
{
    const QString where = QStringLiteral("AddStateType()");
    if (!DorvanAssert(bool(m_Impl->element), where, QStringLiteral("States must be associated to an element!")) ||
        !DorvanAssert(!type.GetName().isEmpty(), where, QStringLiteral("State name cannot be empty")) ||
        !DorvanAssert(!m_Impl->arrays.contains(type.GetName()), where, QStringLiteral("State type name must be unique")))
        return false;
    const StateArraySPtr array = boost::make_shared<StateArray>(type);
    m_Impl->arrays.insert(type.GetName(), array);
    // Every array runs at its scene states' frequency.
    StateType atSceneFrequency = type;
    if (m_Impl->sceneStates)
        atSceneFrequency.SetFrequency(m_Impl->sceneStates->GetFrequency());
    // Done before the connections below, so nothing emitted by this call reaches the slots.
    // Without scene states the type keeps the frequency it came with.
    array->SetStateType(atSceneFrequency);
    connect(array.get(), &StateArray::StateValueAdded, m_Impl.get(), &ElementStatesImpl::OnStateValueAdded);
    connect(array.get(), &StateArray::StateValueChanged, m_Impl.get(), &ElementStatesImpl::OnStateValueChanged);
    connect(array.get(), &StateArray::StateTypeNameChanged, m_Impl.get(), &ElementStatesImpl::OnStateNameChanged);
    emit StateTypeAdded(type.GetName());
    return true;
}

bool ElementStates::RemoveStateType(const QString& name)
{
    if (!DorvanAssert(m_Impl->arrays.contains(name), QStringLiteral("RemoveStateType()"),
                      QStringLiteral("State does not exist")))
        return false;
    // This pointer keeps the array alive until the signal has been delivered, although the name is
    // already gone from the hash by then.
    const StateArraySPtr removed = m_Impl->Release(name);
    emit StateTypeRemoved(name);
    return true;
}

bool ElementStates::IsValidStateType(const QString& name) const
{
    return m_Impl->arrays.contains(name);
}

StateArraySPtr ElementStates::GetStateArray(const QString& name)
{
    // value() yields a null pointer for an unknown name and, unlike operator[], adds no entry. The
    // caller gets that null back after the report.
    const StateArraySPtr array = m_Impl->arrays.value(name);
    if (!DorvanAssert(bool(array), QStringLiteral("GetStateArray()"), QStringLiteral("Invalid state"))) {
        qWarning().noquote() << "\t-type:" << name;
        qWarning().noquote() << "\t-Element Name: " << ElementName(m_Impl->element);
        qWarning().noquote() << "\t-Element Type: " << ElementTypeName(m_Impl->element);
    }
    return array;
}

StateArraySConstPtr ElementStates::GetStateArray(const QString& name) const
{
    const StateArraySPtr array = m_Impl->arrays.value(name);
    DorvanAssert(bool(array), QStringLiteral("GetStateArray()"),
                 QStringLiteral("Invalid state type(%1) requested for element(%2) of type(%3).")
                     .arg(name, ElementName(m_Impl->element), ElementTypeName(m_Impl->element)));
    return array;
}

StateType ElementStates::GetStateType(const QString& name) const
{
    const StateArraySPtr array = m_Impl->arrays.value(name);
    if (!DorvanAssert(bool(array), QStringLiteral("GetStateType()"), QStringLiteral("Invalid state name specified")))
        return StateType();
    return array->GetStateType();
}

// The order is that of the hash, which is unspecified; callers must not rely on it matching the
// order of addition.
QList<StateType> ElementStates::GetStateTypes() const
{
    QList<StateType> types;
    for (const StateArraySPtr& array : m_Impl->arrays)
        types.append(array->GetStateType());
    return types;
}

ElementSPtr ElementStates::GetElement()
{
    return m_Impl->element;
}

ElementSConstPtr ElementStates::GetElement() const
{
    return m_Impl->element;
}

// Null when there are no scene states, when they have been destroyed, or when no shared pointer
// owns them any more.
SceneStatesSPtr ElementStates::GetSceneStates()
{
    return m_Impl->sceneStates ? m_Impl->sceneStates->weak_from_this().lock() : SceneStatesSPtr();
}

SceneStatesSConstPtr ElementStates::GetSceneStates() const
{
    // The cast only reaches the other overload, which changes nothing.
    return const_cast<ElementStates*>(this)->GetSceneStates();
}

StateArraySPtr ElementStatesImpl::Release(const QString& name)
{
    // take() gives a null pointer for an unknown name, and that null is returned.
    const StateArraySPtr array = arrays.take(name);
    // A removed array may live on with whoever holds it: its values and a later rename of its
    // state type are not this element's any more.
    if (array)
        disconnect(array.get(), nullptr, this, nullptr);
    return array;
}

void ElementStatesImpl::OnStateValueAdded(int _index, const QVariant& _value)
{
    // The name is read when the signal arrives, so after a rename listeners receive the current
    // one. A direct call has no sender and emits nothing.
    const StateArray* array = qobject_cast<StateArray*>(sender());
    if (array != nullptr)
        emit owner->StateValueAdded(array->GetStateType().GetName(), _index, _value);
}

void ElementStatesImpl::OnStateValueChanged(int _index, const QVariant& _value)
{
    const StateArray* array = qobject_cast<StateArray*>(sender());
    if (array != nullptr)
        emit owner->StateValueChanged(array->GetStateType().GetName(), _index, _value);
}

void ElementStatesImpl::OnStateNameChanged(const QString& _newName, const QString& _oldName)
{
    // Only an array held under its old name moves.
    const StateArraySPtr array = arrays.value(_oldName);
    if (_newName == _oldName || !array || array.get() != sender())
        return;
    DorvanAssert(!arrays.contains(_newName), QStringLiteral("OnStateNameChanged()"),
                 QStringLiteral("State array name conflict."));
    // The local shared pointer keeps the array alive while it stands under neither key.
    arrays.remove(_oldName);
    arrays.insert(_newName, array);
}

} // namespace corvane
} // namespace kel
} // namespace dorvan
