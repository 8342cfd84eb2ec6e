/*
 * Turns a caught exception into two texts: a cause worded for the user, and a detail with the
 * exception's type and message for the log. Both functions that take an exception_ptr go through
 * OfThrown, which rethrows the exception to reach the object. The cause then depends on the
 * object's dynamic type, and types outside a short list get one general sentence.
 */
#include <Utils/DorvanException.h>
#include <Utils/FailureCause.h>

#include <new>
#include <stdexcept>
#include <typeinfo>

namespace dorvan {
namespace kel {
namespace utils {

namespace {

const char* const UNEXPECTED = "an unexpected error (the log tells what it was)";

// What `describe` says of the exception `error` holds, or `otherwise` of anything else thrown.
template <class Describe>
QString OfThrown(const std::exception_ptr& error, const Describe& describe, const QString& otherwise)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& thrown) {
        return describe(thrown);
    } catch (...) {
    }
    return otherwise;
}

} // namespace

DorvanExceptionText::~DorvanExceptionText() = default;

QString FailureCause(const std::exception& error)
{
    // Only a type that also derives from DorvanExceptionText has its own what() shown; the words
    // of other exceptions are left to FailureDetail.
    if (dynamic_cast<const DorvanExceptionText*>(&error) != nullptr)
        return QString::fromLocal8Bit(error.what());
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr)
        return QStringLiteral("not enough memory");
    if (dynamic_cast<const std::length_error*>(&error) != nullptr)
        return QStringLiteral("the recording is too long for this calculation");
    return QLatin1String(UNEXPECTED);
}

QString FailureCause(const std::exception_ptr& error)
{
    return OfThrown(
        error, [](const std::exception& thrown) { return FailureCause(thrown); }, QLatin1String(UNEXPECTED));
}

QString FailureDetail(const std::exception_ptr& error)
{
    // A null pointer gives an empty detail here, whereas FailureCause answers it with UNEXPECTED.
    return OfThrown(
        error,
        [](const std::exception& thrown) {
            return QStringLiteral("%1: %2").arg(QLatin1String(typeid(thrown).name()),
                                                QString::fromLocal8Bit(thrown.what()));
        },
        error ? QStringLiteral("an exception of unknown type") : QString());
}

} // namespace utils
} // namespace kel
} // namespace dorvan
