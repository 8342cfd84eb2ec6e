#pragma once

#include <QString>
#include <QVariant>

#include <boost/shared_ptr.hpp>

namespace dorvan {
namespace kel {
namespace utils {
class VariantValidatorIF;
}
namespace corvane {

// The checks that a property or a state type makes of its default value. `kind` names the
// holder in the messages ("property", "state"). Each throws
// DorvanException<std::invalid_argument>.

// The value converts to `type`; returns the converted value.
QVariant ConvertedDefault(const QVariant& value, int type, const QString& kind);

// The validator handles and accepts the default value (a null validator passes).
void CheckValidatorAcceptsDefault(const boost::shared_ptr<utils::VariantValidatorIF>& validator,
                                  const QVariant& defaultValue, int type);

} // namespace corvane
} // namespace kel
} // namespace dorvan
