/*
 * Checks variants that hold an element pointer against a list of accepted element types. The
 * setters admit only registered type names, and IsValid() then accepts an element whose type is
 * one of them or derives from one. Empty values are governed by a separate flag, and Repair() can
 * turn an invalid variant into a typed null pointer when that flag allows null.
 */
#include <Corvane/Corvane.h>
#include <Corvane/Element.h>
#include <Corvane/ElementType.h>
#include <Corvane/ElementVariantValidator.h>

#include "ElementPointers.h"

#include <Utils/DorvanAssert.h>

#include <QObject>

namespace dorvan {
namespace kel {
namespace corvane {

using utils::DorvanAssert;

struct ElementVariantValidatorImpl
{
    // An empty list means no restriction: IsValid() then accepts an element of whatever type.
    QStringList validTypes;
    bool acceptNull = true;
    ElementVariantValidator::DefaultPtrType defaultPtrType = ElementVariantValidator::QPOINTER_TYPE;
};

namespace {

bool CheckRegistered(const QStringList& types, const QString& where)
{
    for (const QString& type : types) {
        const bool registered = Corvane::s_Instance != nullptr && Corvane::s_Instance->IsValidElementType(type);
        if (!DorvanAssert(registered, where, QStringLiteral("Invalid element type(%1) specified").arg(type)))
            return false;
    }
    return true;
}

} // namespace

ElementVariantValidator::ElementVariantValidator()
    : m_Impl(new ElementVariantValidatorImpl)
{
}

ElementVariantValidator::ElementVariantValidator(const QString& type)
    : m_Impl(new ElementVariantValidatorImpl)
{
    // The setter runs as an argument of DorvanAssert, which is a function and not a macro, so the
    // call is made in every build.
    DorvanAssert(SetValidType(type), QStringLiteral("ElementVariantValidator()"), QStringLiteral("Could not set valid type."));
}

ElementVariantValidator::ElementVariantValidator(const QStringList& types)
    : m_Impl(new ElementVariantValidatorImpl)
{
    DorvanAssert(SetValidTypes(types), QStringLiteral("ElementVariantValidator()"),
                 QStringLiteral("Could not set valid types"));
}

ElementVariantValidator::~ElementVariantValidator() = default;

bool ElementVariantValidator::SetValidType(const QString& type)
{
    if (!CheckRegistered(QStringList{type}, QStringLiteral("SetValidType()")))
        return false;
    m_Impl->validTypes = QStringList{type};
    return true;
}

// All or nothing: one unregistered name leaves the former list in place. An empty list passes the
// check and lifts the restriction.
bool ElementVariantValidator::SetValidTypes(const QStringList& types)
{
    if (!CheckRegistered(types, QStringLiteral("SetValidTypes()")))
        return false;
    m_Impl->validTypes = types;
    return true;
}

QStringList ElementVariantValidator::GetValidTypes() const
{
    return m_Impl->validTypes;
}

void ElementVariantValidator::SetAcceptNull(bool accept)
{
    m_Impl->acceptNull = accept;
}

bool ElementVariantValidator::AcceptsNull() const
{
    return m_Impl->acceptNull;
}

void ElementVariantValidator::SetDefaultPtrType(DefaultPtrType type)
{
    m_Impl->defaultPtrType = type;
}

ElementVariantValidator::DefaultPtrType ElementVariantValidator::GetDefaultPtrType() const
{
    return m_Impl->defaultPtrType;
}

// An invalid variant counts as checkable because it stands for a missing element.
bool ElementVariantValidator::CanValidate(const QVariant& value) const
{
    const int type = value.userType();
    return type == qMetaTypeId<ElementSPtr>() || type == qMetaTypeId<ElementQPtr>() || !value.isValid();
}

bool ElementVariantValidator::IsValid(const QVariant& value, QString& reason) const
{
    // Values of other types are not this validator's concern and pass without a reason.
    if (!CanValidate(value))
        return true;
    const ElementSPtr element = ToElement(value);
    if (!element) {
        if (m_Impl->acceptNull)
            return true;
        reason = QObject::tr("Element cannot be empty");
        return false;
    }
    if (m_Impl->validTypes.isEmpty())
        return true;
    for (const QString& type : m_Impl->validTypes) {
        // One match is enough, and a derived type matches its ancestor's name.
        if (element->GetType().IsDerivedFrom(type))
            return true;
    }
    reason = QObject::tr("Invalid element type.");
    return false;
}

// Covers the invalid variant only. A typed null pointer is not repaired: it already passes when
// null is accepted, and no replacement exists when it is not.
bool ElementVariantValidator::CanRepair(const QVariant& value) const
{
    return !value.isValid() && m_Impl->acceptNull;
}

bool ElementVariantValidator::Repair(QVariant& value) const
{
    if (!CanRepair(value))
        return false;
    // The result is still null, but now has a pointer type that CanValidate() recognises.
    value = m_Impl->defaultPtrType == SHARED_POINTER_TYPE ? QVariant::fromValue(ElementSPtr())
                                                          : QVariant::fromValue(ElementQPtr());
    return true;
}

} // namespace corvane
} // namespace kel
} // namespace dorvan
