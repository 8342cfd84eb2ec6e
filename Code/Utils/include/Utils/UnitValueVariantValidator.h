#pragma once

#include <Utils/Bound.h>
#include <Utils/UnitValue.h>
#include <Utils/UtilsExport.h>
#include <Utils/VariantValidatorIF.h>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

struct UnitValueVariantValidatorImpl;

// Keeps a UnitValue held in a QVariant between bounds of one unit type, whatever the
// units of the value and of the bounds. Like NumericVariantValidator, each side has an
// inner bound and an outer one, and the tighter wins. Where an outer bound was never
// given, the largest double in the type's default unit stands in; on a validator
// without any typed bound that fallback throws "Unit type cannot be invalid.".
//
// Setters and constructors throw DorvanException<std::invalid_argument> without
// changing anything; the checks never throw on a validator that has a unit type.
class UTILS_EXPORT UnitValueVariantValidator : public VariantValidatorIF
{
public:
    typedef types::Bound<types::MinType, UnitValue> Min;
    typedef types::Bound<types::MaxType, UnitValue> Max;

    UnitValueVariantValidator();
    explicit UnitValueVariantValidator(const Max& max);
    explicit UnitValueVariantValidator(const Min& min);
    UnitValueVariantValidator(const Min& min, const Max& max, const Min& noMin, const Max& noMax);
    UnitValueVariantValidator(const Min& min, const Max& max, const Min& noMin);
    UnitValueVariantValidator(const Min& min, const Max& max, const Max& noMax);
    UnitValueVariantValidator(const Min& min, const Max& max);
    UnitValueVariantValidator(const UnitValueVariantValidator&) = delete;
    ~UnitValueVariantValidator() override;

    void SetMaximum(const UnitValue& value);
    void SetMinimum(const UnitValue& value);
    // Also lowers the maximum to `value` (the maximum-set flag is not touched).
    void SetNoMaximum(const UnitValue& value);
    // Also raises the minimum to `value`.
    void SetNoMinimum(const UnitValue& value);
    void SetMinMax(const UnitValue& min, const UnitValue& max);
    void SetNoMinNoMax(const UnitValue& noMin, const UnitValue& noMax);
    void ClearMaximum();
    void ClearMinimum();
    void ClearNoMaximum();
    void ClearNoMinimum();

    // The effective bounds.
    UnitValue GetMaximum() const;
    UnitValue GetMinimum() const;
    UnitValue GetNoMaximum() const;
    UnitValue GetNoMinimum() const;
    // The type of the first typed bound (minimum, maximum, no-minimum, no-maximum).
    UnitValue::UnitType GetUnitType() const;
    bool MaximumBoundIsSet() const;
    bool MinimumBoundIsSet() const;
    bool BoundsAreSet() const;

    // Copies the four bounds and both flags as they are.
    UnitValueVariantValidator& operator=(const UnitValueVariantValidator& other);
    // Compares the four bounds, not the flags.
    bool operator!=(const UnitValueVariantValidator& other) const;

    bool CanValidate(const QVariant& value) const override;
    bool IsValid(const QVariant& value, QString& reason) const override;
    bool CanRepair(const QVariant& value) const override;
    bool Repair(QVariant& value) const override;

private:
    bool ValidateTypes(const UnitValue& a) const;
    bool ValidateTypes(const UnitValue& a, const UnitValue& b) const;
    bool ValidateTypes(const UnitValue& a, const UnitValue& b, const UnitValue& c) const;
    bool ValidateTypes(const UnitValue& a, const UnitValue& b, const UnitValue& c, const UnitValue& d) const;
    bool ValidateUpperOrder(const UnitValue& upper) const;
    bool ValidateLowerOrder(const UnitValue& lower) const;
    bool ValidateOrder(const UnitValue& lower, const UnitValue& upper) const;
    UnitValue InValidatorType(double value) const;

    std::unique_ptr<UnitValueVariantValidatorImpl> m_Impl;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
