#pragma once

#include <Utils/UtilsExport.h>
#include <Utils/VariantValidatorIF.h>

#include <QSet>
#include <QString>

namespace dorvan {
namespace kel {
namespace utils {

// Accepts only the values of a fixed set. Unlike the other validators, a value of
// another type is invalid here. Nothing can be repaired: Repair only confirms a value
// that is already in the set. Instantiated for int and QString.
template <class T>
class UTILS_EXPORT SetVariantValidator : public VariantValidatorIF
{
public:
    SetVariantValidator();
    explicit SetVariantValidator(QSet<T> possibleValues);
    ~SetVariantValidator() override;

    QSet<T> GetPossibleValues() const;

    bool CanValidate(const QVariant& value) const override;
    // Never writes `reason`.
    bool IsValid(const QVariant& value, QString& reason) const override;
    bool CanRepair(const QVariant& value) const override;
    bool Repair(QVariant& value) const override;

private:
    QSet<T> m_PossibleValues;
};

extern template class UTILS_EXPORT SetVariantValidator<int>;
extern template class UTILS_EXPORT SetVariantValidator<QString>;

} // namespace utils
} // namespace kel
} // namespace dorvan
