/*
 * Presents element pointers and lists of them as text for a property display. A single element has
 * two sub-properties, its name and its type, while a list has just a summary text. Nothing can be
 * edited through this handler: sub-properties are disabled, and setting one hands back the value
 * unchanged.
 */
#include <Corvane/CorvaneConstants.h>
#include <Corvane/Element.h>
#include <Corvane/ElementType.h>
#include <Corvane/ModelingPropertyHandler.h>

#include <QObject>

namespace dorvan {
namespace kel {
namespace corvane {

namespace {

bool IsElement(int type)
{
    return type == qMetaTypeId<ElementQPtr>();
}

bool IsElementList(int type)
{
    return type == qMetaTypeId<ElementQList>();
}

} // namespace

ModelingPropertyHandler::ModelingPropertyHandler() = default;

ModelingPropertyHandler::~ModelingPropertyHandler() = default;

int ModelingPropertyHandler::GetSubPropertyType(int propertyType, int) const
{
    return IsElement(propertyType) ? int(QMetaType::QString) : 0;
}

bool ModelingPropertyHandler::IsPropertyTypeSupported(int propertyType) const
{
    return IsElement(propertyType) || IsElementList(propertyType);
}

// Tells three cases apart: 2 for an element, 0 for a list, which is supported but has no parts,
// and -1 for an unsupported type.
int ModelingPropertyHandler::GetSubPropertyCount(int propertyType) const
{
    if (IsElement(propertyType))
        return 2;
    return IsElementList(propertyType) ? 0 : -1;
}

bool ModelingPropertyHandler::IsSubPropertyEnabled(int, int) const
{
    return false;
}

// An unsupported type gives a null string, whereas an empty element pointer gives a visible
// placeholder.
QString ModelingPropertyHandler::GetText(const QVariant& value) const
{
    if (IsElement(value.userType())) {
        const ElementQPtr element = value.value<ElementQPtr>();
        return element ? element->Get(QLatin1String(PROPERTY_NAME)).toString() : QStringLiteral("[EMPTY]");
    }
    if (IsElementList(value.userType()))
        return QStringLiteral("Group of %1 elements").arg(value.value<ElementQList>().size());
    return QString();
}

QString ModelingPropertyHandler::GetSubPropertyName(int propertyType, int index) const
{
    if (!IsElement(propertyType))
        return QString();
    switch (index) {
    case 0: return QObject::tr("Name");
    case 1: return QObject::tr("Type");
    default: return QString();
    }
}

QVariant ModelingPropertyHandler::GetSubPropertyValue(const QVariant& value, int index) const
{
    if (!IsElement(value.userType()))
        return QVariant();
    const ElementQPtr element = value.value<ElementQPtr>();
    // Tested before the index, so a null element yields the placeholder for whichever index is
    // asked.
    if (!element)
        return QObject::tr("[EMPTY]");
    switch (index) {
    case 0: return element->Get(QLatin1String(PROPERTY_NAME));
    case 1: return element->GetType().GetName();
    default: return QVariant();
    }
}

// The index and the new value are ignored, in keeping with IsSubPropertyEnabled().
QVariant ModelingPropertyHandler::SetSubPropertyValue(const QVariant& value, int, const QVariant&) const
{
    if (IsElement(value.userType()))
        return QVariant::fromValue(value.value<ElementQPtr>());
    if (IsElementList(value.userType()))
        return QVariant::fromValue(value.value<ElementQList>());
    return QVariant();
}

} // namespace corvane
} // namespace kel
} // namespace dorvan
