#pragma once

#include <Utils/DorvanException.h>

#include <QString>

namespace dorvan {
namespace kel {
namespace corvane {

// Throws the framework's exception over the standard class E with the message.
template <class E>
[[noreturn]] void Throw(const QString& message)
{
    throw utils::DorvanException<E>(message.toStdString());
}

// The text of a caught exception, for log lines and messages.
inline QString Text(const std::exception& e)
{
    return QString::fromLocal8Bit(e.what());
}

} // namespace corvane
} // namespace kel
} // namespace dorvan
