#pragma once

#include <Utils/QtAbstractPropertyManager.h>
#include <Utils/UtilsExport.h>

#include <QMetaType>
#include <QVariant>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

class QtVariantProperty;

// The type id of enumeration properties (an int index into the "enumNames" attribute).
struct QtEnumPropertyType
{
};

// Properties of several value types behind one QVariant interface, each type kept by its
// typed manager with that manager's rules (ranges clamp, an enum index outside the choices is
// ignored):
//
//   type                      value type     attributes
//   QMetaType::Bool           bool           -
//   QMetaType::Int            int            "minimum", "maximum", "singleStep"
//   QMetaType::Double         double         "minimum", "maximum", "singleStep", "decimals"
//   QMetaType::QString        QString        -
//   QMetaType::QColor         QColor         -
//   enumTypeId()              int            "enumNames" (QStringList)
//
// A derived manager may declare more types supported (isPropertyTypeSupported) and keep
// their values itself: such properties are created with their type and no value here.
class UTILS_EXPORT QtVariantPropertyManager : public QtAbstractPropertyManager
{
    Q_OBJECT

public:
    explicit QtVariantPropertyManager(QObject* parent = nullptr);
    ~QtVariantPropertyManager() override;

    static int enumTypeId();

    // Null for a type that is not supported.
    virtual QtVariantProperty* addProperty(int propertyType, const QString& name = QString());

    // The property as a variant property of this manager, or null.
    QtVariantProperty* variantProperty(const QtProperty* property) const;

    // An invalid variant for a property without a value of its own here.
    virtual QVariant value(const QtProperty* property) const;
    // 0 for a property of another manager.
    int propertyType(const QtProperty* property) const;
    int valueType(const QtProperty* property) const;
    virtual int valueType(int propertyType) const;
    virtual bool isPropertyTypeSupported(int propertyType) const;

    QVariant attributeValue(const QtProperty* property, const QString& attribute) const;
    // The attribute names of a type, and the value type of one attribute (0 when unknown).
    virtual QStringList attributes(int propertyType) const;
    virtual int attributeType(int propertyType, const QString& attribute) const;

public slots:
    // A value that does not convert to the property's value type is ignored.
    virtual void setValue(QtProperty* property, const QVariant& value);
    // An unknown attribute, or a value that does not convert to its type, is ignored.
    virtual void setAttribute(QtProperty* property, const QString& attribute, const QVariant& value);

signals:
    void valueChanged(QtProperty* property, const QVariant& value);
    void attributeChanged(QtProperty* property, const QString& attribute, const QVariant& value);

protected:
    bool hasValue(const QtProperty* property) const override;
    QString valueText(const QtProperty* property) const override;
    void initializeProperty(QtProperty* property) override;
    void uninitializeProperty(QtProperty* property) override;
    QtProperty* createProperty() override;

private:
    friend class QtVariantEditorFactory;

    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

} // namespace utils
} // namespace kel
} // namespace dorvan

Q_DECLARE_METATYPE(dorvan::kel::utils::QtEnumPropertyType)
