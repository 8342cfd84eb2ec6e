/*
 * Implements an element of a scene: a typed bag of property values that also records which other
 * elements point at it. Set is the central path: it converts, validates and stores a value, then
 * moves the back reference from the old target element to the new one and emits HasChanged. The
 * targets keep these references as shared pointers to the source, and drop them when the source's
 * SetDeleted emits IsBeingDeleted. Monitors and custom actions are made from the type's factories
 * during construction, so the Corvane instance and the registered type must exist first.
 */
#include <Corvane/Corvane.h>
#include <Corvane/CorvaneConstants.h>
#include <Corvane/Element.h>
#include <Corvane/Scene.h>
#include <Corvane/SelectionManager.h>
#include <Corvane/TypeMonitorIF.h>

#include "CorvaneErrors.h"
#include "ElementImpl.h"
#include "ElementPointers.h"

#include <Utils/DorvanAssert.h>
#include <Utils/VariantRegistry.h>
#include <Utils/VariantValidatorIF.h>

#include <QDebug>

#include <stdexcept>

namespace dorvan {
namespace kel {
namespace corvane {

using utils::DorvanAssert;

// Hashes the address, so all shared pointers to one element land on the same hash, whatever its
// properties are.
uint qHash(const ElementSConstPtr& element, uint seed)
{
    return ::qHash(element.get(), seed);
}

namespace {

const char* const STACK_BEHAVIOUR_PROPERTY = "StackBehaviour";

QString DebugText(const QVariant& value)
{
    QString text;
    // The QDebug is a temporary that is gone at the end of this statement, so its output has
    // reached the string before it is returned.
    QDebug(&text).nospace() << value;
    return text;
}

} // namespace

// Resolves the type first, since the monitors and actions below come from its factories. No shared
// pointer owns the element yet while this runs, so code called from here cannot obtain one from
// it.
Element::Element(SceneSPtr scene, const QString& typeName, const QUuid& id)
    : QObject(nullptr)
    , m_Impl(new ElementImpl(this))
{
    if (Corvane::s_Instance == nullptr)
        Throw<std::invalid_argument>(QStringLiteral("Invalid element type name %1.").arg(typeName));
    // Throws for an empty or unregistered name.
    Corvane::s_Instance->GetElementTypeByName(typeName);
    m_Impl->type = Corvane::s_Instance->SharedElementType(typeName);

    DorvanAssert(bool(scene), QStringLiteral("Element()"), QStringLiteral("Null scene specified"));
    // A null id asks for a fresh one; any other id is kept as given, with no check here that it is
    // unique.
    m_Impl->id = id.isNull() ? QUuid::createUuid() : id;
    m_Impl->scene = scene;

    // An empty factory or a null monitor is skipped. OnElementCreated is not called here, unlike
    // for monitors that arrive later through OnMonitorRegistered.
    for (const ElementType::TypeMonitorFactory& factory : GetType().GetMonitorFactories()) {
        const TypeMonitorSPtr monitor = factory ? factory() : TypeMonitorSPtr();
        if (!monitor)
            continue;
        m_Impl->monitors.append(monitor);
        DorvanAssert(bool(connect(this, &Element::HasChanged, monitor.get(), &TypeMonitorIF::OnElementChanged)),
                     QStringLiteral("Element()"), QStringLiteral("Failed to connect HasChanged signal to monitor"));
        DorvanAssert(bool(connect(this, &Element::IsBeingDeleted, monitor.get(), &TypeMonitorIF::OnElementDeleted)),
                     QStringLiteral("Element()"), QStringLiteral("Failed to connect IsBeingDeleted signal to monitor"));
    }

    // Only the element's own type: a monitor registered later on an ancestor does not reach
    // existing elements.
    DorvanAssert(bool(connect(m_Impl->type.get(), &ElementType::MonitorRegistered, m_Impl.get(),
                              &ElementImpl::OnMonitorRegistered)),
                 QStringLiteral("Element()"), QStringLiteral("Failed to connect to element type monitor registered signal"));

    for (const ElementType::CustomAction& record : GetType().GetCustomActionFactories()) {
        if (!record.factory) {
            qWarning().noquote() << QStringLiteral("Element(): the custom action %1 of type %2 has no factory; the "
                                                   "element offers no such action.")
                                        .arg(record.name, GetType().GetName());
            continue;
        }
        QAction* action = record.factory(this);
        if (action == nullptr)
            continue;
        // The action carries a guarded pointer to its element, not an owning one, so it does not
        // keep the element alive. The object name set next is what GetCustomActionByName searches
        // for.
        action->setData(QVariant::fromValue(ElementQPtr(this)));
        action->setObjectName(record.name);
        action->setProperty(STACK_BEHAVIOUR_PROPERTY, QVariant::fromValue(record.stackBehaviour));
        m_Impl->actions.append(action);
    }
}

Element::~Element() = default;

QUuid Element::GetID() const
{
    return m_Impl->id;
}

const ElementType& Element::GetType() const
{
    return *m_Impl->type;
}

// The element holds its scene weakly, so this gives a null pointer once the scene is gone.
SceneSPtr Element::GetScene()
{
    return m_Impl->scene.lock();
}

SceneSConstPtr Element::GetScene() const
{
    return m_Impl->scene.lock();
}

bool Element::IsDeleted() const
{
    return m_Impl->deleted;
}

// Only values that were set are stored; for the others the type's default is read on each call. A
// property with default 5 that was never set gives 5 and true. After SetDeleted the stored values
// are gone, so defaults come back here too.
bool Element::Get(const QString& name, QVariant& value) const
{
    const auto stored = m_Impl->values.constFind(name);
    value = stored != m_Impl->values.cend() ? stored.value() : GetType().GetProperty(name).GetDefaultValue();
    return value.isValid();
}

QVariant Element::Get(const QString& name) const
{
    QVariant value;
    Get(name, value);
    return value;
}

bool Element::IsProperty(const QString& name) const
{
    DorvanAssert(GetType().IsValid(), QStringLiteral("Get()"),
                 QStringLiteral("Invalid element type: cannot get property."));
    return GetType().IsProperty(name);
}

// Nothing is stored until the value has passed conversion and validation, so a refusal leaves the
// old value, the back references and the listeners alone. The references change after the value is
// stored, and HasChanged comes last, when both are up to date.
bool Element::Set(const QString& name, const QVariant& value)
{
    const QString where = QStringLiteral("Set()");
    if (!DorvanAssert(GetType().IsValid(), where, QStringLiteral("Invalid element type. Cannot set propperty %1.").arg(name)))
        return false;
    if (!DorvanAssert(GetType().IsProperty(name), where,
                      QStringLiteral("Cannot set property %1: to the element(%2) of type(%3) it does not exist.")
                          .arg(name, Get(QLatin1String(PROPERTY_NAME)).toString(), GetType().GetName()))) {
        qWarning().noquote().nospace() << "The value: " << DebugText(value) << " coudl not be set.";
        return false;
    }
    if (name == QLatin1String(PROPERTY_HUMAN_ASSOCIATED)) {
        // Filed before the value is checked: it stands even when the value is refused below.
        const ElementSPtr human = ToElement(value);
        const SceneSPtr scene = GetScene();
        if (human && scene)
            scene->RegisterElementByHuman(human, This());
    }

    const ElementProperty property = GetType().GetProperty(name);
    // An invalid variant resets the property: the default is stored as an explicit value and
    // passes through the same steps as any other.
    QVariant newValue = value.isValid() ? value : property.GetDefaultValue();
    // From here on the value has exactly the property's type, which is what the validator sees and
    // what readers of the stored value get.
    if (newValue.userType() != property.GetType()) {
        QVariant converted;
        if (!DorvanAssert(utils::ConvertVariant(newValue, property.GetType(), converted), where,
                          QStringLiteral("Failed to convert value from %1 to %2")
                              .arg(newValue.userType())
                              .arg(property.GetType())))
            return false;
        newValue = converted;
    }

    const boost::shared_ptr<const utils::VariantValidatorIF> validator = property.GetValidator();
    // A validator that cannot handle this type is passed over and the value is stored unchecked.
    // Otherwise an invalid value gets one attempt at repair, which changes newValue in place.
    if (validator && validator->CanValidate(newValue)) {
        QString reason;
        if (!validator->IsValid(newValue, reason)) {
            if (!DorvanAssert(validator->CanRepair(newValue), where,
                              QStringLiteral("New value for (%1) is invalid and cannot be repaired.").arg(name)))
                return false;
            if (!DorvanAssert(validator->Repair(newValue), where,
                              QStringLiteral("Value is invalid and could not be repaired")))
                return false;
        }
        // Tested again after the repair, so a repair that reports success but leaves an invalid
        // value still ends in a refusal.
        const bool valid = validator->IsValid(newValue, reason);
        if (!DorvanAssert(valid, where, QStringLiteral("Property value %1 should be valid by now: %2").arg(name, reason)))
            return false;
    }

    // Must be read before the insert below, which overwrites it. For a property never set before,
    // this is the default.
    const QVariant oldValue = Get(name);
    m_Impl->values.insert(name, newValue);

    // Both are null for values that hold no element, so ordinary properties skip the reference
    // work. Changing a property from A to B removes this element from A's references and adds it
    // to B's; going from none to B only adds; setting B again does neither.
    const ElementQPtr oldElement = oldValue.value<ElementQPtr>();
    const ElementQPtr newElement = newValue.value<ElementQPtr>();
    if (oldElement != newElement) {
        if (oldElement && !oldElement->IsDeleted())
            DorvanAssert(oldElement->RemoveReference(name, This()), where,
                         QStringLiteral("Failed to remove reference to element"));
        if (newElement)
            DorvanAssert(newElement->AddReference(name, This()), where, QStringLiteral("Failed to add reference to element"));
    }

    // Sent even when the new value equals the old one. It carries the value as stored, after
    // conversion and repair, not the one passed in.
    emit HasChanged(name, newValue, oldValue);
    return true;
}

QList<TypeMonitorSPtr> Element::GetMonitors()
{
    return m_Impl->monitors;
}

QList<TypeMonitorSConstPtr> Element::GetMonitors() const
{
    QList<TypeMonitorSConstPtr> monitors;
    for (const TypeMonitorSPtr& monitor : m_Impl->monitors)
        monitors.append(monitor);
    return monitors;
}

// The entries are guarded pointers, so an action destroyed elsewhere stays in the list as a null;
// callers must test each one.
QList<QPointer<QAction>> Element::GetCustomActions() const
{
    return m_Impl->actions;
}

QStringList Element::GetCustomActionNames() const
{
    QStringList names;
    for (const QPointer<QAction>& action : m_Impl->actions) {
        if (action)
            names.append(action->objectName());
    }
    return names;
}

QAction* Element::GetCustomActionByName(const QString& name)
{
    // Destroyed actions are passed over, and of several with the same name the first one made is
    // returned.
    for (const QPointer<QAction>& action : m_Impl->actions) {
        if (action && action->objectName() == name)
            return action;
    }
    return nullptr;
}

const QAction* Element::GetCustomActionByName(const QString& name) const
{
    return const_cast<Element*>(this)->GetCustomActionByName(name);
}

// An empty name asks for the sources under every name. A source that holds this element in two
// properties is then listed twice, but once when either name is given.
ElementSList Element::GetReferences(const QString& name)
{
    return name.isEmpty() ? m_Impl->references.values() : m_Impl->references.values(name);
}

ElementSConstList Element::GetReferences(const QString& name) const
{
    ElementSConstList sources;
    for (const ElementSPtr& source : const_cast<Element*>(this)->GetReferences(name))
        sources.append(source);
    return sources;
}

// The names come out sorted, as the map is ordered by key.
QStringList Element::GetReferenceNames(ElementSPtr source) const
{
    QStringList names;
    for (auto it = m_Impl->references.cbegin(); it != m_Impl->references.cend(); ++it) {
        if (it.value() == source && !names.contains(it.key()))
            names.append(it.key());
    }
    return names;
}

bool Element::IsReferencedBy(ElementSPtr source) const
{
    for (const ElementSPtr& held : m_Impl->references) {
        if (held == source)
            return true;
    }
    return false;
}

// Called on the target by the source's Set. The stored shared pointer keeps the source alive until
// the reference is removed. One source may refer under several names, but the same pair of name
// and source is refused.
bool Element::AddReference(const QString& name, ElementSPtr source)
{
    const QString where = QStringLiteral("AddReference()");
    if (!DorvanAssert(!name.isEmpty(), where, QStringLiteral("Reference name cannot be empty")) ||
        !DorvanAssert(bool(source), where, QStringLiteral("Source cannot be NULL")))
        return false;
    if (!DorvanAssert(!m_Impl->references.contains(name, source), where,
                      QStringLiteral("Cannot add a reference %1 twice.").arg(name)))
        return false;
    // One connection per source, whatever the number of names it refers to this one by.
    if (!IsReferencedBy(source) &&
        !DorvanAssert(bool(connect(source.get(), &Element::IsBeingDeleted, m_Impl.get(),
                                   &ElementImpl::OnReferencedElementDeleted)),
                      where, QStringLiteral("Failed to monitor referenced element")))
        return false;
    // Inserted only after the connection test above: once the pair is in the map, IsReferencedBy
    // is true and the connection would be skipped.
    m_Impl->references.insert(name, source);
    emit IsReferenced(name, source);
    return true;
}

bool Element::RemoveReference(const QString& name, ElementSPtr source)
{
    const QString where = QStringLiteral("RemoveReference()");
    if (!DorvanAssert(!name.isEmpty(), where, QStringLiteral("Reference name cannot be empty")) ||
        !DorvanAssert(bool(source), where, QStringLiteral("Source cannot be NULL")))
        return false;
    if (!DorvanAssert(IsReferencedBy(source), where,
                      QStringLiteral("Cannot remove reference %1: reference missing").arg(name)))
        return false;
    m_Impl->references.remove(name, source);
    // The connection goes with the source's last name. With references under two names, removing
    // the first keeps it and removing the second disconnects it; cutting it earlier would leave
    // the remaining entry behind when the source is deleted.
    if (!IsReferencedBy(source) &&
        !DorvanAssert(disconnect(source.get(), &Element::IsBeingDeleted, m_Impl.get(),
                                 &ElementImpl::OnReferencedElementDeleted),
                      where, QStringLiteral("Failed to stop monitoring referenced element")))
        return false;
    // During a source's deletion its flag is already set, so the clean-up in
    // OnReferencedElementDeleted emits no IsUnreferenced.
    if (!source->IsDeleted())
        emit IsUnreferenced(name, source);
    return true;
}

// Marks the element as deleted and tells the others; the object itself goes when its last shared
// pointer does. Later calls do nothing, so IsBeingDeleted is emitted once.
void Element::SetDeleted()
{
    if (m_Impl->deleted)
        return;
    // The receivers of IsBeingDeleted drop their pointers to the element, the scene's
    // last among them: it lives until this call is over.
    const ElementSPtr keepAlive = Shared(this);
    DorvanAssert(disconnect(m_Impl->type.get(), &ElementType::MonitorRegistered, m_Impl.get(),
                            &ElementImpl::OnMonitorRegistered),
                 QStringLiteral("SetDeleted()"),
                 QStringLiteral("Failed to disconnect to element type monitor registered signal"));
    if (Corvane::s_Instance != nullptr) {
        const SelectionManagerSPtr selection = Corvane::s_Instance->GetSelectionManager();
        if (selection && selection->IsSelected(This()))
            selection->RemoveFromSelection(This());
    }
    m_Impl->monitors.clear();
    m_Impl->values.clear();
    // Set before the signal, so receivers already see IsDeleted() as true, and RemoveReference on
    // the targets depends on that to stay silent. The values are cleared by then, so receivers can
    // read only defaults.
    m_Impl->deleted = true;
    emit IsBeingDeleted();
}

// Serves a factory registered while the element already exists. The monitor joins the list before
// it is told of the element and before HasNewMonitor, so receivers of that signal find it in
// GetMonitors.
void ElementImpl::OnMonitorRegistered(ElementType::TypeMonitorFactory _factory)
{
    const TypeMonitorSPtr monitor = _factory ? _factory() : TypeMonitorSPtr();
    if (!monitor)
        return;
    monitors.append(monitor);
    monitor->OnElementCreated(owner->This());
    emit owner->HasNewMonitor(monitor);
}

void ElementImpl::OnReferencedElementDeleted()
{
    // The source is known only as the signal's sender, so a direct call of this slot finds none
    // and stops at the assertion.
    Element* source = qobject_cast<Element*>(sender());
    if (!DorvanAssert(source != nullptr, QStringLiteral("OnReferencedElementDeleted()"),
                      QStringLiteral("Invalid sender type")))
        return;
    // Under every name it held this element by, so that no entry keeps the deleted source.
    ElementSPtr held;
    // The names are gathered first because RemoveReference erases from the map being walked. The
    // copy in held keeps the source alive while its entries go.
    QStringList names;
    for (auto it = references.cbegin(); it != references.cend(); ++it) {
        if (it.value().get() == source) {
            held = it.value();
            if (!names.contains(it.key()))
                names.append(it.key());
        }
    }
    for (const QString& name : names)
        DorvanAssert(owner->RemoveReference(name, held), QStringLiteral("OnReferencedElementDeleted()"),
                     QStringLiteral("Failed to remove deleted item's reference"));
}

} // namespace corvane
} // namespace kel
} // namespace dorvan
