#pragma once

#include <Corvane/CorvaneExport.h>

#include <Utils/VariantValidatorIF.h>

#include <QStringList>

#include <memory>

namespace dorvan {
namespace kel {
namespace corvane {

struct ElementVariantValidatorImpl;

// Validates element-valued properties: an element whose type derives from one of the valid
// type names (any type while the list is empty), and, when accepted, no element at all.
// An element of a wrong type cannot be repaired; a missing value repairs to an empty
// pointer of the default pointer type. Configuration errors are reported through
// DorvanAssert. Needs the module instance.
class CORVANE_EXPORT ElementVariantValidator : public utils::VariantValidatorIF
{
public:
    enum DefaultPtrType : int
    {
        QPOINTER_TYPE = 0,
        SHARED_POINTER_TYPE = 1
    };

    ElementVariantValidator();
    explicit ElementVariantValidator(const QString& type);
    explicit ElementVariantValidator(const QStringList& types);
    ~ElementVariantValidator() override;

    // Every name must be registered; otherwise false and the list stays.
    bool SetValidType(const QString& type);
    bool SetValidTypes(const QStringList& types);
    QStringList GetValidTypes() const;
    void SetAcceptNull(bool accept);
    bool AcceptsNull() const;
    void SetDefaultPtrType(DefaultPtrType type);
    DefaultPtrType GetDefaultPtrType() const;

    // An ElementSPtr, an ElementQPtr or nothing at all.
    bool CanValidate(const QVariant& value) const override;
    bool IsValid(const QVariant& value, QString& reason) const override;
    bool CanRepair(const QVariant& value) const override;
    bool Repair(QVariant& value) const override;

private:
    std::unique_ptr<ElementVariantValidatorImpl> m_Impl;
};

} // namespace corvane
} // namespace kel
} // namespace dorvan
