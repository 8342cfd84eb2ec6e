#pragma once

#include <Utils/UtilsExport.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace dorvan {
namespace kel {
namespace utils {

// Teaches the variant property manager to show a value type as a row with sub-rows: how
// many components a property of the type has, their names, types and enabled states, the
// one-line text of a whole value, how to read one component out of a value and how to
// build a new value with one component replaced. Handlers hold no state between calls and
// every operation is const; the manager shares them as pointers to const.
class UTILS_EXPORT PropertyHandlerIF
{
public:
    virtual ~PropertyHandlerIF();

    // The variant type id of sub-property `index`.
    virtual int GetSubPropertyType(int propertyType, int index) const = 0;
    virtual bool IsPropertyTypeSupported(int propertyType) const = 0;
    virtual int GetSubPropertyCount(int propertyType) const = 0;
    virtual bool IsSubPropertyEnabled(int propertyType, int index) const = 0;
    // The one-line text of the whole value.
    virtual QString GetText(const QVariant& value) const = 0;
    virtual QString GetSubPropertyName(int propertyType, int index) const = 0;
    // One component of `value`.
    virtual QVariant GetSubPropertyValue(const QVariant& value, int index) const = 0;
    // A copy of `value` with component `index` replaced by `subValue`; an invalid variant
    // when the handler refuses the component.
    virtual QVariant SetSubPropertyValue(const QVariant& value, int index, const QVariant& subValue) const = 0;
    // A type shown as a choice among names (see GetAttributes); false by default.
    virtual bool IsEnumeration(int propertyType) const;
    // The attributes of an enumeration property, as parallel lists of names and values.
    // The default clears both lists and answers false.
    virtual bool GetAttributes(int propertyType, QStringList& names, QList<QVariant>& values) const;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
