#pragma once

#include <Utils/UtilsExport.h>

#include <stdexcept>
#include <string>

namespace dorvan {
namespace kel {
namespace utils {

// What every DorvanException is besides its standard class: a text worded where it is thrown,
// for whoever reads it, so that a failure's cause shows it as it stands (FailureCause).
class UTILS_EXPORT DorvanExceptionText
{
public:
    virtual ~DorvanExceptionText();
};

// The framework's exception: a standard exception class carrying a message.
// Default visibility, so that an exception thrown in one library is caught by
// its type in another (the type information must be shared, not per library).
template <class T>
class UTILS_EXPORT DorvanException : public T, public DorvanExceptionText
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
