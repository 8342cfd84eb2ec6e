#pragma once

#include <Utils/UtilsExport.h>

#include <stdexcept>
#include <string>

namespace dorvan {
namespace kel {
namespace utils {

// The framework's exception: a standard exception class carrying a message.
// Default visibility, so that an exception thrown in one library is caught by
// its type in another (the type information must be shared, not per library).
template <class T>
class UTILS_EXPORT DorvanException : public T
{
public:
    explicit DorvanException(const std::string& message)
        : T(message)
    {
    }
};

} // namespace utils
} // namespace kel
} // namespace dorvan
