#pragma once

#include <Utils/UtilsExport.h>
#include <Utils/VariantValidatorIF.h>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

struct VectorVariantValidatorImpl;

// Checks QVector3D values for unit length (while normalised), for negative components
// and, for principal moments of inertia, for the triangle inequalities; repairs them by
// the fixing method. Normalised and INERTIAL_FIX exclude each other.
class UTILS_EXPORT VectorVariantValidator : public VariantValidatorIF
{
public:
    // The numbers are passed by other libraries: never renumber.
    enum FixingMethod : int
    {
        NO_FIX = 0,       // components are not checked
        ABSOLUTE_FIX = 1, // no negative component; repair takes absolute values
        CLAMP_FIX = 2,    // no negative component; repair sets negative ones to 0
        INERTIAL_FIX = 3  // no negative component, triangle inequalities; repair gives 0
    };

    explicit VectorVariantValidator(FixingMethod method = NO_FIX);
    ~VectorVariantValidator() override;

    FixingMethod GetFixingMethod() const;
    bool IsFixed() const;
    bool IsNormalized() const;
    // Refuses (with a warning) a value outside the enumeration; INERTIAL_FIX clears the
    // normalised flag.
    bool SetFixingMethod(FixingMethod method);
    // true replaces INERTIAL_FIX by NO_FIX.
    void SetNormalized(bool normalized);

    bool CanValidate(const QVariant& value) const override;
    bool IsValid(const QVariant& value, QString& reason) const override;
    bool CanRepair(const QVariant& value) const override;
    bool Repair(QVariant& value) const override;

private:
    std::unique_ptr<VectorVariantValidatorImpl> m_Impl;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
