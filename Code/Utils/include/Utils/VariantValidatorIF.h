#pragma once

#include <Utils/SharedFromThis.h>
#include <Utils/UtilsExport.h>

#include <QString>
#include <QVariant>

#include <boost/noncopyable.hpp>

namespace dorvan {
namespace kel {
namespace utils {

// Tells whether a value held in a QVariant is acceptable, says why not, and can bring
// it into range in place. Owned through boost::shared_ptr<VariantValidatorIF>.
// Checking or repairing never changes the validator and never throws.
class UTILS_EXPORT VariantValidatorIF : public SharedFromThis<VariantValidatorIF>, private boost::noncopyable
{
public:
    virtual ~VariantValidatorIF();

    // The validator handles values of this type.
    virtual bool CanValidate(const QVariant& value) const;
    // When the value is not acceptable, `reason` receives the text that says why.
    virtual bool IsValid(const QVariant& value, QString& reason) const;
    virtual bool CanRepair(const QVariant& value) const;
    // Brings the value into the acceptable range in place; true when it did.
    virtual bool Repair(QVariant& value) const;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
