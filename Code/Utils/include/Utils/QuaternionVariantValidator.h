#pragma once

#include <Utils/UtilsExport.h>
#include <Utils/VariantValidatorIF.h>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

struct QuaternionVariantValidatorImpl;

// Requires rotation quaternions of unit length (within 1e-5) while the normalised flag
// is on (the default); repairs by normalising. With the flag off every quaternion is
// valid and an empty value repairs to the identity.
class UTILS_EXPORT QuaternionVariantValidator : public VariantValidatorIF
{
public:
    QuaternionVariantValidator();
    ~QuaternionVariantValidator() override;

    bool GetNormalized() const;
    void SetNormalized(bool normalized);

    bool CanValidate(const QVariant& value) const override;
    bool IsValid(const QVariant& value, QString& reason) const override;
    bool CanRepair(const QVariant& value) const override;
    bool Repair(QVariant& value) const override;

private:
    std::unique_ptr<QuaternionVariantValidatorImpl> m_Impl;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
