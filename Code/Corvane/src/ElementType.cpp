/*
 * Describes element types that inherit from one another by name. A type stores its own properties,
 * default state types, monitor factories, actions and icon, plus the name of its parent;
 * GetParent() looks that name up in the Corvane registry at the time of the call. The getters
 * recurse through GetParent() until a type without a parent ends the chain. Changes to a
 * registered parent are thus seen by its descendants at once, but a parent must be registered
 * before inherited data is asked for. An empty name marks an invalid type.
 */
#include <Corvane/Corvane.h>
#include <Corvane/ElementType.h>

#include "CorvaneErrors.h"

#include <QMap>

#include <stdexcept>

namespace dorvan {
namespace kel {
namespace corvane {

// Holds what belongs to this type alone; inherited data is not copied in. The map keeps properties
// sorted by name, while the lists keep the order of registration.
struct ElementTypeImpl
{
    QString name;
    QString parentName;
    QMap<QString, ElementProperty> properties;
    QList<ElementType::TypeMonitorFactory> monitorFactories;
    QList<StateType> defaultStateTypes;
    QIcon icon;
    QVector<ElementType::CustomAction> customActions;
};

namespace {

// Without a Corvane instance nothing counts as registered, so types can be constructed before one
// exists.
bool IsRegistered(const QString& name)
{
    return Corvane::s_Instance != nullptr && Corvane::s_Instance->IsValidElementType(name);
}

// The registered type of that name; throws like the registry when there is none.
const ElementType& Registered(const QString& name)
{
    if (Corvane::s_Instance == nullptr)
        Throw<std::invalid_argument>(QStringLiteral("Invalid element type name %1.").arg(name));
    return Corvane::s_Instance->GetElementTypeByName(name);
}

// Shared by the two constructors that take a name. The copy constructor does not call it, since a
// copy carries the name of a type that may already be registered.
void CheckNewName(const QString& name)
{
    if (name.isEmpty())
        Throw<std::invalid_argument>(QStringLiteral("Element type name cannot be empty."));
    if (IsRegistered(name))
        Throw<std::invalid_argument>(QStringLiteral("An element type named %1 already exists.").arg(name));
}

} // namespace

// Default constructed, so its name is empty. GetParent() returns a reference to it for types
// without a parent.
const ElementType ElementType::Invalid;

ElementType::ElementType()
    : QObject(nullptr)
    , m_Impl(new ElementTypeImpl)
{
}

ElementType::ElementType(const QString& name)
    : QObject(nullptr)
    , m_Impl(new ElementTypeImpl)
{
    CheckNewName(name);
    m_Impl->name = name;
}

ElementType::ElementType(const QString& name, const ElementType& parent)
    : QObject(nullptr)
    , m_Impl(new ElementTypeImpl)
{
    CheckNewName(name);
    if (!parent.IsValid())
        Throw<std::invalid_argument>(QStringLiteral("Parent of element type cannot be invalid."));
    m_Impl->name = name;
    // The parent is remembered by name, not by address, so the object passed in need not outlive
    // this call. Whether that name is registered is not checked until GetParent() looks it up.
    m_Impl->parentName = parent.GetName();
}

ElementType::ElementType(const ElementType& other)
    : QObject(nullptr)
    , m_Impl(new ElementTypeImpl(*other.m_Impl))
{
}

// Copies the description only. The QObject part stays as it was, so connections to this object are
// kept and those of the other are not taken over.
ElementType& ElementType::operator=(const ElementType& other)
{
    *m_Impl = *other.m_Impl;
    return *this;
}

ElementType::~ElementType() = default;

QString ElementType::GetName() const
{
    return m_Impl->name;
}

bool ElementType::IsValid() const
{
    return !m_Impl->name.isEmpty();
}

bool ElementType::HasParent() const
{
    return !m_Impl->parentName.isEmpty();
}

// The reference is to the registry's own object or to Invalid. Throws std::invalid_argument when a
// parent is named but no Corvane instance exists.
const ElementType& ElementType::GetParent() const
{
    if (!HasParent())
        return Invalid;
    return Registered(m_Impl->parentName);
}

// The nearest definition wins: a type's own property hides one of the same name in an ancestor.
// The check of IsProperty() comes first, so an unknown name gives a default constructed property.
ElementProperty ElementType::GetProperty(const QString& name) const
{
    if (name.isEmpty() || !IsProperty(name))
        return ElementProperty();
    const auto own = m_Impl->properties.constFind(name);
    if (own != m_Impl->properties.cend())
        return own.value();
    return GetParent().GetProperty(name);
}

QList<ElementProperty> ElementType::GetPropertyList() const
{
    QList<ElementProperty> list;
    GetPropertyList(list);
    return list;
}

void ElementType::GetPropertyList(QList<ElementProperty>& list) const
{
    // The recursion reaches the root before anything is appended, and the root clears the caller's
    // list. With b and a in the root and c in the child, the result is a, b, c: ancestors first,
    // sorted by name within a type.
    if (HasParent())
        GetParent().GetPropertyList(list);
    else
        list.clear();
    list.append(m_Impl->properties.values());
}

bool ElementType::IsProperty(const QString& name) const
{
    if (name.isEmpty())
        return false;
    if (m_Impl->properties.contains(name))
        return true;
    return HasParent() && GetParent().IsProperty(name);
}

// Ancestors come first, and the types of one level stand in the order they were added.
QList<StateType> ElementType::GetDefaultStateTypes() const
{
    QList<StateType> types;
    if (HasParent())
        types = GetParent().GetDefaultStateTypes();
    types.append(m_Impl->defaultStateTypes);
    return types;
}

bool ElementType::HasDefaultStateType(const QString& name) const
{
    if (name.isEmpty())
        return false;
    for (const StateType& type : GetDefaultStateTypes()) {
        if (type.GetName() == name)
            return true;
    }
    return false;
}

// Own factories come before the parent's, the reverse of the order used for properties and state
// types.
QList<ElementType::TypeMonitorFactory> ElementType::GetMonitorFactories() const
{
    QList<TypeMonitorFactory> factories = m_Impl->monitorFactories;
    if (HasParent())
        factories.append(GetParent().GetMonitorFactories());
    return factories;
}

bool ElementType::IsMonitored() const
{
    return !m_Impl->monitorFactories.isEmpty() || (HasParent() && GetParent().IsMonitored());
}

QVector<ElementType::CustomAction> ElementType::GetCustomActionFactories() const
{
    if (!IsValid())
        return QVector<CustomAction>();
    QVector<CustomAction> actions = m_Impl->customActions;
    if (HasParent())
        actions += GetParent().GetCustomActionFactories();
    return actions;
}

// The first icon that is not null on the way up is used, so a type without one shows its nearest
// ancestor's.
QIcon ElementType::GetIcon() const
{
    if (!IsValid())
        return QIcon();
    if (!m_Impl->icon.isNull())
        return m_Impl->icon;
    return HasParent() ? GetParent().GetIcon() : QIcon();
}

// A type counts as derived from itself. Types are matched by name along the chain, so a copy of a
// type gives the same answer as the registered one.
bool ElementType::IsDerivedFrom(const ElementType& other) const
{
    if (!IsValid() || !other.IsValid())
        return false;
    if (m_Impl->name == other.GetName())
        return true;
    return HasParent() && GetParent().IsDerivedFrom(other);
}

bool ElementType::IsDerivedFrom(const QString& name) const
{
    // An unregistered name is answered with false here; without this test Registered() would
    // throw.
    if (!IsValid() || name.isEmpty() || !IsRegistered(name))
        return false;
    return IsDerivedFrom(Registered(name));
}

bool ElementType::IsMeshPropertyExportable() const
{
    static const QStringList helpers = {QStringLiteral("TEXTLABEL"), QStringLiteral("DISTANCE_MEASURE"),
                                        QStringLiteral("DISTANCE_TO_FLOOR"), QStringLiteral("ANGLE_MEASURE"),
                                        QStringLiteral("EYENODE")};
    // Compares the type's own name only: a type derived from one of these is still exportable.
    return !helpers.contains(m_Impl->name);
}

void ElementType::AddProperty(const ElementProperty& property)
{
    if (!IsValid())
        Throw<std::logic_error>(QStringLiteral("Cannot add a property to an invalid element type."));
    if (!property.IsValid())
        Throw<std::invalid_argument>(QStringLiteral("Cannot add an invalid property (%1) to element type %2.")
                                         .arg(property.GetName(), m_Impl->name));
    // Looks at this type's own map only, so a name used by an ancestor can be defined again here.
    if (m_Impl->properties.contains(property.GetName()))
        Throw<std::invalid_argument>(
            QStringLiteral("Cannot add property %1: a property with that name already exists.").arg(property.GetName()));
    m_Impl->properties.insert(property.GetName(), property);
}

// Changes this type's own map only. A name that just an ancestor defines passes the check, but
// remove() finds no entry and the property stays visible through inheritance.
void ElementType::RemoveProperty(const QString& name)
{
    if (IsProperty(name))
        m_Impl->properties.remove(name);
}

void ElementType::AddDefaultStateType(const StateType& stateType)
{
    if (!IsValid())
        Throw<std::logic_error>(QStringLiteral("Cannot add default state type to invalid element type."));
    if (!stateType.IsValid())
        Throw<std::invalid_argument>(QStringLiteral("Cannot add an invalid state type."));
    // Inherited names are refused as well, because ElementStates builds its arrays from the
    // combined list and needs unique names.
    if (HasDefaultStateType(stateType.GetName()))
        Throw<std::invalid_argument>(
            QStringLiteral("Element type already has a state type named %1").arg(stateType.GetName()));
    m_Impl->defaultStateTypes.append(stateType);
}

void ElementType::RegisterMonitor(TypeMonitorFactory factory)
{
    if (!IsValid())
        Throw<std::logic_error>(QStringLiteral("Cannot monitor and invalid element type."));
    // Appended before the signal, so a listener that asks for the factories finds the new one
    // among them.
    m_Impl->monitorFactories.append(factory);
    emit MonitorRegistered(factory);
}

void ElementType::RegisterCustomActionFactory(const CustomAction& action)
{
    m_Impl->customActions.append(action);
}

void ElementType::UnregisterCustomActionFactory(const CustomAction& action)
{
    // Takes out the first equal entry. An action registered twice has to be unregistered twice,
    // and an unknown one is ignored.
    const int index = m_Impl->customActions.indexOf(action);
    if (index >= 0)
        m_Impl->customActions.remove(index);
}

void ElementType::SetIcon(const QIcon& icon)
{
    if (!IsValid())
        Throw<std::logic_error>(QStringLiteral("Cannot set icon on an invalid element type."));
    m_Impl->icon = icon;
}

// Equality is by name alone; two invalid types are equal whatever else they hold.
bool ElementType::operator==(const ElementType& other) const
{
    return m_Impl->name == other.m_Impl->name;
}

bool ElementType::operator!=(const ElementType& other) const
{
    return !(*this == other);
}

} // namespace corvane
} // namespace kel
} // namespace dorvan
