/*
 * Describes one property of an element type: its name, value type, class, default and display
 * data, kept in a private struct that each object owns alone. The full constructor throws rather
 * than build an inconsistent property, and SetValidator tests a new validator against the default,
 * so the default fits both the type and the validator at the time each is set. Element::Set later
 * reads the type, default and validator from here.
 */
#include <Corvane/ElementProperty.h>

#include "CorvaneErrors.h"
#include "DefaultValueChecks.h"


#include <QObject>

#include <stdexcept>

namespace dorvan {
namespace kel {
namespace corvane {

// The initial values describe an invalid property: type 0 is what IsValid tests for.
struct ElementPropertyImpl
{
    QString name;
    int type = 0;
    ElementProperty::PropertyClass cls = ElementProperty::INVALID_CLASS;
    QVariant defaultValue;
    boost::shared_ptr<utils::VariantValidatorIF> validator;
    bool serialized = false;
    QString category;
    QString description;
    int priority = 0;
    QString displayName;
};

ElementProperty::ElementProperty()
    : m_Impl(new ElementPropertyImpl)
{
}

ElementProperty::ElementProperty(PropertyClass cls, const QString& name, int type, const QVariant& defaultValue,
                                 int priority, const QString& displayName)
    : m_Impl(new ElementPropertyImpl)
{
    if (cls == INVALID_CLASS)
        Throw<std::invalid_argument>(QStringLiteral("Property class cannot be INVALID_CLASS"));
    if (name.isEmpty())
        Throw<std::invalid_argument>(QStringLiteral("_property name cannot be empty."));
    if (type == 0)
        Throw<std::invalid_argument>(QStringLiteral("Property type cannot be Invalid."));
    if (!defaultValue.isValid())
        Throw<std::invalid_argument>(QStringLiteral("Default value must be valid."));
    // The default is kept in the property's own type, not the caller's: an int 3 given for a
    // double property is stored as the double 3. All checks are over before the first field is
    // filled.
    const QVariant converted = ConvertedDefault(defaultValue, type, QStringLiteral("property"));
    m_Impl->name = name;
    m_Impl->type = type;
    m_Impl->cls = cls;
    m_Impl->defaultValue = converted;
    m_Impl->serialized = true;
    m_Impl->priority = priority;
    m_Impl->displayName = displayName;
}

// Copies the fields into a new private struct, so later setters on one object do not touch the
// other. The validator is the exception: both copies point to the same one.
ElementProperty::ElementProperty(const ElementProperty& other)
    : m_Impl(new ElementPropertyImpl(*other.m_Impl))
{
}

ElementProperty& ElementProperty::operator=(const ElementProperty& other)
{
    *m_Impl = *other.m_Impl;
    return *this;
}

ElementProperty::~ElementProperty() = default;

QString ElementProperty::GetName() const
{
    return m_Impl->name;
}

int ElementProperty::GetType() const
{
    return m_Impl->type;
}

ElementProperty::PropertyClass ElementProperty::GetClass() const
{
    return m_Impl->cls;
}

QVariant ElementProperty::GetDefaultValue() const
{
    return m_Impl->defaultValue;
}

int ElementProperty::GetPriority() const
{
    return m_Impl->priority;
}

QString ElementProperty::GetDisplayName() const
{
    return m_Impl->displayName;
}

QString ElementProperty::GetCategory() const
{
    return m_Impl->category;
}

QString ElementProperty::GetDescription() const
{
    return m_Impl->description;
}

bool ElementProperty::IsSerialized() const
{
    return m_Impl->serialized;
}

bool ElementProperty::IsValid() const
{
    return m_Impl->type != 0;
}

boost::shared_ptr<const utils::VariantValidatorIF> ElementProperty::GetValidator() const
{
    return m_Impl->validator;
}

boost::shared_ptr<utils::VariantValidatorIF> ElementProperty::GetValidator()
{
    return m_Impl->validator;
}

void ElementProperty::SetCategory(const QString& category)
{
    m_Impl->category = category;
}

void ElementProperty::SetDescription(const QString& description)
{
    m_Impl->description = description;
}

void ElementProperty::SetSerialized(bool serialized)
{
    m_Impl->serialized = serialized;
}

// The check throws before the assignment, so a refused validator leaves the earlier one in place.
// A null pointer passes and removes the validator.
void ElementProperty::SetValidator(boost::shared_ptr<utils::VariantValidatorIF> validator)
{
    CheckValidatorAcceptsDefault(validator, m_Impl->defaultValue, m_Impl->type);
    m_Impl->validator = validator;
}

// Compares the category with the translated names, so it has to be given in the language now in
// use. Untranslated, "Geometry" gives 75. A category outside the table, or an empty one, gives 0
// and so ranks below "Others" with 30.
int ElementProperty::GetCategoryPriority() const
{
    static const struct
    {
        const char* category;
        int priority;
    } ranks[] = {{QT_TR_NOOP("General"), 100},       {QT_TR_NOOP("Internal"), 95},
                 {QT_TR_NOOP("States"), 90},         {QT_TR_NOOP("Dynamics"), 85},
                 {QT_TR_NOOP("Appearance"), 80},     {QT_TR_NOOP("Geometry"), 75},
                 {QT_TR_NOOP("Statistical Values"), 50}, {QT_TR_NOOP("Joints"), 45},
                 {QT_TR_NOOP("Human Segments"), 40}, {QT_TR_NOOP("Human Joints"), 35},
                 {QT_TR_NOOP("Others"), 30}};
    for (const auto& rank : ranks) {
        if (m_Impl->category == QObject::tr(rank.category))
            return rank.priority;
    }
    return 0;
}

} // namespace corvane
} // namespace kel
} // namespace dorvan
