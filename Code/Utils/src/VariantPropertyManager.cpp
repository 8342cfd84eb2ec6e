/*
 * Keeps a property whose value has several components in step with the sub-properties that show
 * them. A PropertyHandlerIF describes the sub-properties of a type; initializeProperty() makes
 * them, and setValue() makes them anew when the description no longer fits. A new value goes down
 * from setValue() through PushDown(); an edited sub-property goes up through OnValueChanged() and
 * Rebuild(), level by level. Impl holds the maps that both directions share, and `pushing` shuts
 * the upward way for a parent while its downward one runs. Types without a handler are left to
 * QtVariantPropertyManager.
 */
#include <Utils/DorvanAssert.h>
#include <Utils/FrameworkConstants.h>
#include <Utils/QtVariantProperty.h>
#include <Utils/VariantPropertyManager.h>
#include <Utils/VariantRegistry.h>

#include <QList>
#include <QMap>
#include <QSet>
#include <QSettings>

#include <algorithm>

namespace dorvan {
namespace kel {
namespace utils {

namespace {

enum class Rebuilt
{
    NotHandled, // no handler, or no value yet
    Stored,
    Refused // the value is kept as it was
};

} // namespace

struct VariantPropertyManager::Impl
{
    // List index i is the handler's sub-property index i: Rebuild() and PushDown() address
    // components by it, so the order of creation must be kept.
    QMap<const QtProperty*, QList<QtVariantProperty*>> subProperties;
    // The reverse of subProperties. A deleted property must leave both maps, or a dead pointer
    // would still be reached through one of them.
    QMap<const QtProperty*, QtProperty*> parents;
    QList<boost::shared_ptr<const PropertyHandlerIF>> handlers; // most recently added first
    // A handled property gets its entry with its first accepted setValue(); until then value()
    // asks the base class and Rebuild() answers NotHandled.
    QMap<const QtProperty*, QVariant> values;
    // Parents whose new value is being pushed into their sub-properties: the changes of the
    // sub-properties are not yet a value of the parent.
    QSet<const QtProperty*> pushing;

    // The sub-properties that the handler describes for `type`, made and attached to `parent`;
    // false when one of them cannot be made (those made so far stay).
    bool CreateSubProperties(VariantPropertyManager& manager, QtProperty* parent, const PropertyHandlerIF& handler,
                             int type)
    {
        // Read at each call, so a changed setting reaches sub-properties made later, not those
        // that exist; 3 places when nothing is stored.
        const int decimals = QSettings().value(KEY_SYSTEM_DECIMALPLACES, 3).toInt();
        for (int i = 0; i < handler.GetSubPropertyCount(type); ++i) {
            const QString name = handler.GetSubPropertyName(type, i);
            QtVariantProperty* sub = manager.AddProperty(handler.GetSubPropertyType(type, i), name);
            if (sub == nullptr) {
                DorvanAssert(false, QStringLiteral("initializeProperty()"),
                             QStringLiteral("Type of %1 property is unsupported").arg(name));
                return false;
            }
            sub->setEnabled(handler.IsSubPropertyEnabled(type, i));
            sub->setAttribute(QStringLiteral("decimals"), decimals);
            parent->addSubProperty(sub);
            subProperties[parent].append(sub);
            parents.insert(sub, parent);
        }
        return true;
    }

    // Deletes the sub-properties made for `parent`: nobody else holds them.
    void DeleteSubProperties(const QtProperty* parent)
    {
        // Both maps are cleared before the delete, because each deletion comes back through
        // OnPropertyDestroyed() and uninitializeProperty(), which change the same maps.
        const QList<QtVariantProperty*> subs = subProperties.take(parent);
        for (QtVariantProperty* sub : subs)
            parents.remove(sub);
        qDeleteAll(subs);
    }

    // The sub-properties are those the handler describes now: same count, names and types.
    bool LayoutMatches(const VariantPropertyManager& manager, const QtProperty* parent,
                       const PropertyHandlerIF& handler, int type) const
    {
        const QList<QtVariantProperty*> subs = subProperties.value(parent);
        if (subs.size() != std::max(handler.GetSubPropertyCount(type), 0))
            return false;
        for (int i = 0; i < subs.size(); ++i) {
            if (subs.at(i)->propertyName() != handler.GetSubPropertyName(type, i) ||
                manager.propertyType(subs.at(i)) != handler.GetSubPropertyType(type, i))
                return false;
        }
        return true;
    }

    // The value of a handled property rebuilt from its sub-properties over its stored value.
    Rebuilt Rebuild(const VariantPropertyManager& manager, const QtProperty* property)
    {
        const auto it = values.constFind(property);
        const boost::shared_ptr<const PropertyHandlerIF> handler = manager.GetPropertyHandlerForProperty(property);
        if (it == values.cend() || !handler)
            return Rebuilt::NotHandled;
        const int type = manager.propertyType(property);
        // Sub-properties of another layout hold components of another meaning.
        if (!LayoutMatches(manager, property, *handler, type))
            return Rebuilt::Refused;
        // A copy: PushDown() below may run setValue() for a handled sub-property, which inserts
        // into `values` while the iterator points into it.
        const QVariant stored = it.value();
        QVariant current = stored;
        const QList<QtVariantProperty*> subs = subProperties.value(property);
        // Each component is laid over the result of the one before. If a handler's sub-properties
        // are x, y and z, a stored (1,2,3) with 1, 5, 3 shown becomes (1,2,3), then (1,5,3), and
        // stays (1,5,3). Without sub-properties the stored value passes through unchanged.
        for (int i = 0; i < subs.size(); ++i) {
            const QVariant next = handler->SetSubPropertyValue(current, i, subs.at(i)->value());
            if (!next.isValid()) {
                // Refused: the sub-properties show the kept value again.
                PushDown(property, *handler, type, stored);
                return Rebuilt::Refused;
            }
            current = next;
        }
        values.insert(property, current);
        return Rebuilt::Stored;
    }

    // Shows `value` in the sub-properties that exist, without rebuilding the parent meanwhile.
    void PushDown(const QtProperty* parent, const PropertyHandlerIF& handler, int type, const QVariant& value)
    {
        // A listener may call setValue() for the same parent during the push. The inner call then
        // finds the mark set and leaves its removal to the outer one, which still has
        // sub-properties to fill.
        const bool outer = !pushing.contains(parent);
        pushing.insert(parent);
        const QList<QtVariantProperty*> subs = subProperties.value(parent);
        // Creation may have stopped early, so the handler can describe more than was made: 4
        // described and 2 made gives 2.
        const int count = std::min(handler.GetSubPropertyCount(type), int(subs.size()));
        for (int i = 0; i < count; ++i)
            subs.at(i)->setValue(handler.GetSubPropertyValue(value, i));
        if (outer)
            pushing.remove(parent);
    }
};

VariantPropertyManager::VariantPropertyManager(QObject* parent)
    : QtVariantPropertyManager(parent)
    , m_Impl(new Impl)
{
    connect(this, &QtVariantPropertyManager::valueChanged, this, &VariantPropertyManager::OnValueChanged);
    connect(this, &QtAbstractPropertyManager::propertyDestroyed, this, &VariantPropertyManager::OnPropertyDestroyed);
}

VariantPropertyManager::~VariantPropertyManager()
{
    // Deletes the properties while this class is still whole; from the base destructor, the
    // virtual uninitializeProperty() would no longer lead here.
    clear();
}

QtVariantProperty* VariantPropertyManager::AddProperty(int propertyType, const QString& name)
{
    // A type that its handler calls an enumeration is made as enumTypeId() with the handler's
    // attributes, so propertyType() of the result is not the type asked for.
    const boost::shared_ptr<const PropertyHandlerIF> handler = GetPropertyHandlerForPropertyType(propertyType);
    if (!handler || !handler->IsEnumeration(propertyType))
        return addProperty(propertyType, name);

    QtVariantProperty* property = addProperty(enumTypeId(), name);
    QStringList names;
    QList<QVariant> values;
    if (property != nullptr && handler->GetAttributes(propertyType, names, values)) {
        if (names.size() != values.size()) {
            DorvanAssert(false, QStringLiteral("AddProperty()"),
                         QStringLiteral("Size(%1) of att Names property is different than size of attValues(%2) for "
                                        "property:%3")
                             .arg(names.size())
                             .arg(values.size())
                             .arg(name));
            // The enumeration is handed to nobody: it goes, and a plain property takes its place.
            delete property;
            return addProperty(propertyType, name);
        }
        for (int i = 0; i < names.size(); ++i)
            property->setAttribute(names.at(i), values.at(i));
    }
    return property;
}

void VariantPropertyManager::AddPropertyHandler(boost::shared_ptr<const PropertyHandlerIF> handler)
{
    // Null is kept out, so the lookup may dereference what it finds; a handler already present
    // keeps its place in the order.
    if (handler && !m_Impl->handlers.contains(handler))
        m_Impl->handlers.prepend(handler);
}

void VariantPropertyManager::RemovePropertyHandler(boost::shared_ptr<const PropertyHandlerIF> handler)
{
    m_Impl->handlers.removeAll(handler);
}

boost::shared_ptr<const PropertyHandlerIF> VariantPropertyManager::GetPropertyHandlerForPropertyType(
    int propertyType) const
{
    // A copy of the list, so that changes to the handlers during the walk do not disturb it. The
    // first match wins, which lets a later handler take a type over from an earlier one.
    const QList<boost::shared_ptr<const PropertyHandlerIF>> handlers = m_Impl->handlers;
    for (const boost::shared_ptr<const PropertyHandlerIF>& handler : handlers) {
        if (handler->IsPropertyTypeSupported(propertyType))
            return handler;
    }
    return boost::shared_ptr<const PropertyHandlerIF>();
}

boost::shared_ptr<const PropertyHandlerIF> VariantPropertyManager::GetPropertyHandlerForProperty(
    const QtProperty* property) const
{
    return GetPropertyHandlerForPropertyType(propertyType(property));
}

bool VariantPropertyManager::isPropertyTypeSupported(int propertyType) const
{
    // Without the handlers' types, the base addProperty() would refuse them and return null.
    return GetPropertyHandlerForPropertyType(propertyType) || QtVariantPropertyManager::isPropertyTypeSupported(propertyType);
}

QVariant VariantPropertyManager::value(const QtProperty* property) const
{
    const auto it = m_Impl->values.constFind(property);
    if (it != m_Impl->values.cend() && GetPropertyHandlerForProperty(property))
        return it.value();
    return QtVariantPropertyManager::value(property);
}

QString VariantPropertyManager::valueText(const QtProperty* property) const
{
    if (const boost::shared_ptr<const PropertyHandlerIF> handler = GetPropertyHandlerForProperty(property))
        return handler->GetText(value(property));
    return QtVariantPropertyManager::valueText(property);
}

void VariantPropertyManager::setValue(QtProperty* _property, const QVariant& _value)
{
    const int type = propertyType(_property);
    const boost::shared_ptr<const PropertyHandlerIF> handler = GetPropertyHandlerForPropertyType(type);
    if (!handler) {
        QtVariantPropertyManager::setValue(_property, _value);
        return;
    }
    QVariant value = _value;
    // The stored value must have exactly the property's type. The registry is asked first because
    // ConvertVariant() reports a missing converter through DorvanAssert(). The result's type is
    // checked because conversion by id goes through the type's name, which another id may share. A
    // value that fails is dropped without a signal.
    if (value.userType() != type) {
        QVariant converted;
        if (!value.isValid() || !IsVariantConverterRegistered(value.userType(), type) ||
            !ConvertVariant(value, type, converted) || converted.userType() != type)
            return;
        value = converted;
    }
    // The description can differ from what was made, for instance after another handler was added
    // for the type or a sub-property was deleted.
    if (!m_Impl->LayoutMatches(*this, _property, *handler, type)) {
        m_Impl->DeleteSubProperties(_property);
        m_Impl->CreateSubProperties(*this, _property, *handler, type);
    }
    // Must come before the signal: OnValueChanged() rebuilds the stored value from the
    // sub-properties, so with (1,2) still shown there a new (3,4) would turn back into (1,2).
    m_Impl->PushDown(_property, *handler, type, value);
    m_Impl->values.insert(_property, value);
    emit propertyChanged(_property);
    emit valueChanged(_property, value);
}

void VariantPropertyManager::UpdatePropertyValue(const QtProperty* property)
{
    m_Impl->Rebuild(*this, property);
}

void VariantPropertyManager::OnValueChanged(QtProperty* _property, const QVariant&)
{
    // For a handled property, takes in what its sub-properties now hold before the parent reads
    // it; without a handler nothing happens.
    m_Impl->Rebuild(*this, _property);
    QtProperty* parent = m_Impl->parents.value(_property, nullptr);
    // During a push the first components are new and the later ones still old; a rebuild now would
    // store that mixture.
    if (parent == nullptr || m_Impl->pushing.contains(parent))
        return;
    // A parent without a value answers NotHandled, so edits below it are not gathered before its
    // first setValue().
    if (m_Impl->Rebuild(*this, parent) != Rebuilt::Stored)
        return;
    // Comes back here for the parent, so the change climbs to the top property.
    emit propertyChanged(parent);
    emit valueChanged(parent, value(parent));
}

void VariantPropertyManager::OnPropertyDestroyed(QtProperty* _property)
{
    // The base class sends this signal before it calls uninitializeProperty(), which drops the
    // list; after that the sub-properties could not be found to delete them.
    m_Impl->DeleteSubProperties(_property);
}

void VariantPropertyManager::initializeProperty(QtProperty* property)
{
    const int type = propertyType(property);
    const boost::shared_ptr<const PropertyHandlerIF> handler = GetPropertyHandlerForPropertyType(type);
    if (handler && handler->GetSubPropertyCount(type) >= 1 &&
        !m_Impl->CreateSubProperties(*this, property, *handler, type))
        return;
    QtVariantPropertyManager::initializeProperty(property);
}

void VariantPropertyManager::uninitializeProperty(QtProperty* property)
{
    m_Impl->values.remove(property);
    m_Impl->subProperties.remove(property);
    // There is a parent here when a sub-property is deleted on its own. It must leave the parent's
    // list, or LayoutMatches() would read a dead pointer. The shorter list no longer matches, so
    // Rebuild() refuses until setValue() has made a new set.
    if (QtProperty* parent = m_Impl->parents.take(property)) {
        // Compared as plain properties: this one is no longer a whole variant property.
        const auto siblings = m_Impl->subProperties.find(parent);
        // Backwards, so a removal does not shift items still to be visited; without a list, i
        // starts at -1 and the loop is skipped.
        for (int i = siblings == m_Impl->subProperties.end() ? -1 : siblings->size() - 1; i >= 0; --i) {
            if (static_cast<QtProperty*>(siblings->at(i)) == property)
                siblings->removeAt(i);
        }
    }
    QtVariantPropertyManager::uninitializeProperty(property);
}

} // namespace utils
} // namespace kel
} // namespace dorvan
