#include <Utils/DorvanException.h>
#include <Utils/FailureCause.h>

#include <new>
#include <stdexcept>
#include <typeinfo>

namespace dorvan {
namespace kel {
namespace utils {

DorvanExceptionText::~DorvanExceptionText() = default;

QString FailureCause(const std::exception& error)
{
    if (dynamic_cast<const DorvanExceptionText*>(&error) != nullptr)
        return QString::fromLocal8Bit(error.what());
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr)
        return QStringLiteral("not enough memory");
    if (dynamic_cast<const std::length_error*>(&error) != nullptr)
        return QStringLiteral("the recording is too long for this calculation");
    return QStringLiteral("an unexpected error (the log tells what it was)");
}

QString FailureCause(const std::exception_ptr& error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& thrown) {
        return FailureCause(thrown);
    } catch (...) {
    }
    return QStringLiteral("an unexpected error (the log tells what it was)");
}

QString FailureDetail(const std::exception_ptr& error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& thrown) {
        return QStringLiteral("%1: %2").arg(QLatin1String(typeid(thrown).name()), QString::fromLocal8Bit(thrown.what()));
    } catch (...) {
        return QStringLiteral("an exception of unknown type");
    }
    return QString();
}

} // namespace utils
} // namespace kel
} // namespace dorvan
