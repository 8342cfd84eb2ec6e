#pragma once

#include <Corvane/CorvaneExport.h>

#include <QString>
#include <QVariant>

#include <boost/shared_ptr.hpp>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {
class VariantValidatorIF;
}
namespace corvane {

struct ElementPropertyImpl;

// The description of one property of an element type: its name, the meta type of its
// values, its class, its default value (held in that type), an optional validator and its
// display data. A value class.
class CORVANE_EXPORT ElementProperty
{
public:
    enum PropertyClass : int
    {
        INVALID_CLASS = 0,
        PUBLIC_CLASS = 1,
        INTERNAL_CLASS = 2
    };

    // Invalid: type 0, INVALID_CLASS, not serialized.
    ElementProperty();
    // Throws DorvanException<std::invalid_argument>, with the first check that fails: the
    // class, the name, the type, the default value's validity, and its conversion to the
    // type. The default value is stored converted; the property is serialized.
    ElementProperty(PropertyClass cls, const QString& name, int type, const QVariant& defaultValue, int priority,
                    const QString& displayName);
    ElementProperty(const ElementProperty& other);
    ElementProperty& operator=(const ElementProperty& other);
    ~ElementProperty();

    QString GetName() const;
    int GetType() const;
    PropertyClass GetClass() const;
    QVariant GetDefaultValue() const;
    int GetPriority() const;
    QString GetDisplayName() const;
    QString GetCategory() const;
    QString GetDescription() const;
    bool IsSerialized() const;
    bool IsValid() const;
    boost::shared_ptr<const utils::VariantValidatorIF> GetValidator() const;
    boost::shared_ptr<utils::VariantValidatorIF> GetValidator();

    void SetCategory(const QString& category);
    void SetDescription(const QString& description);
    void SetSerialized(bool serialized);
    // The validator must handle and accept the default value, else
    // DorvanException<std::invalid_argument> and the old validator stays; null removes it.
    void SetValidator(boost::shared_ptr<utils::VariantValidatorIF> validator);

    // The display rank of the property's category ("General" 100 ... "Others" 30, else 0).
    int GetCategoryPriority() const;

private:
    std::unique_ptr<ElementPropertyImpl> m_Impl;
};

} // namespace corvane
} // namespace kel
} // namespace dorvan
