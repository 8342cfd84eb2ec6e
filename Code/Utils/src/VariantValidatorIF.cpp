/*
 * Gives the validator interface neutral defaults: a validator that overrides nothing claims no
 * value, finds no fault in what it is asked about and repairs nothing.
 */
#include <Utils/VariantValidatorIF.h>

namespace dorvan {
namespace kel {
namespace utils {

VariantValidatorIF::~VariantValidatorIF() = default;

bool VariantValidatorIF::CanValidate(const QVariant&) const { return false; }

bool VariantValidatorIF::IsValid(const QVariant&, QString&) const { return true; }

bool VariantValidatorIF::CanRepair(const QVariant&) const { return false; }

bool VariantValidatorIF::Repair(QVariant&) const { return false; }

} // namespace utils
} // namespace kel
} // namespace dorvan
