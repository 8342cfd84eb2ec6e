#pragma once

#include <Utils/UtilsExport.h>

#include <QString>

#include <exception>
#include <new>
#include <stdexcept>

namespace dorvan {
namespace kel {
namespace utils {

// Why work failed, in words a user reads, from what it threw; the one translation of an
// exception into a cause that a message shows after the part or analysis it names
// ("<analysis>: <cause>"):
// - a DorvanException: its text as it stands, worded where it was thrown;
// - a failed allocation (std::bad_alloc): "not enough memory";
// - a length beyond what a container holds (std::length_error): "the recording is too long for
//   this calculation";
// - anything else: that an unexpected error happened, and nothing technical (a type name or a
//   library's own words tell the user nothing); FailureDetail says what it was, for the log.
// Never a ComputationStopped: a cancel is not a failure.
UTILS_EXPORT QString FailureCause(const std::exception& error);
// The same for whatever a `catch (...)` caught (std::current_exception()).
UTILS_EXPORT QString FailureCause(const std::exception_ptr& error);
// What was thrown as the log keeps it: the exception's type and its text.
UTILS_EXPORT QString FailureDetail(const std::exception_ptr& error);

// For the older forms of a calculation, which give an empty result when they cannot compute
// one: `calculate` (a form that fails instead, and logs why) run, and its failure for want of
// memory (std::bad_alloc) or of a container that holds its length (std::length_error) taken as
// the empty result. Whoever must tell a failure from an empty result calls the form that fails.
template <class Calculate>
auto EmptyWhenItFails(Calculate&& calculate) -> decltype(calculate())
{
    try {
        return calculate();
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    return {};
}

} // namespace utils
} // namespace kel
} // namespace dorvan
