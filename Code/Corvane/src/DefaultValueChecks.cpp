/*
 * Two throwing checks for a default value: one converts it to the declared type, the other tests
 * it against a validator. ConvertedDefault separates a pair of types with no registered converter
 * from a value that its converter refused, so the two messages tell which happened.
 */
#include "DefaultValueChecks.h"

#include "CorvaneErrors.h"

#include <Utils/VariantRegistry.h>
#include <Utils/VariantValidatorIF.h>

#include <stdexcept>

namespace dorvan {
namespace kel {
namespace corvane {

QVariant ConvertedDefault(const QVariant& value, int type, const QString& kind)
{
    // The arguments go in together but are placed by number: the value's type, the target type,
    // then the kind, which the text shows before the target type.
    if (!utils::IsVariantConverterRegistered(value.userType(), type))
        Throw<std::invalid_argument>(QStringLiteral("Default value (%1) is incompatible with %3 type (%2)")
                                         .arg(utils::GetVariantTypeName(value.userType()),
                                              utils::GetVariantTypeName(type), kind));
    QVariant converted;
    if (!utils::ConvertVariant(value, type, converted))
        Throw<std::invalid_argument>(QStringLiteral("Failed to convert default value to %1 type.").arg(kind));
    return converted;
}

void CheckValidatorAcceptsDefault(const boost::shared_ptr<utils::VariantValidatorIF>& validator,
                                  const QVariant& defaultValue, int type)
{
    if (!validator)
        return;
    // Asked before IsValid, so a validator for other types gets its own message.
    if (!validator->CanValidate(defaultValue))
        Throw<std::invalid_argument>(QStringLiteral("Incompatible validator specified: cannot validate %1 variants.")
                                         .arg(utils::GetVariantTypeName(type)));
    QString reason;
    if (!validator->IsValid(defaultValue, reason))
        Throw<std::invalid_argument>(QStringLiteral("Validator is too restrictive: default value is invalid."));
}

} // namespace corvane
} // namespace kel
} // namespace dorvan
