#pragma once

#include <Utils/QtProperty.h>
#include <Utils/UtilsExport.h>

#include <QVariant>

namespace dorvan {
namespace kel {
namespace utils {

class QtVariantPropertyManager;

// A property of a QtVariantPropertyManager; its value and attributes go through the manager.
class UTILS_EXPORT QtVariantProperty : public QtProperty
{
public:
    ~QtVariantProperty() override;

    QVariant value() const;
    QVariant attributeValue(const QString& attribute) const;
    int valueType() const;
    int propertyType() const;

    void setValue(const QVariant& value);
    void setAttribute(const QString& attribute, const QVariant& value);

protected:
    explicit QtVariantProperty(QtVariantPropertyManager* manager);

private:
    friend class QtVariantPropertyManager;

    QtVariantPropertyManager* m_Manager;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
