#pragma once

#include <QString>

#include <exception>

namespace dorvan {
namespace quor {
namespace tremdex {
namespace detail {

// Why a read of a recording failed, as a sentence the readers' Error messages add after their
// own: the readers' own causes as they are worded where they were thrown (a DorvanException:
// the file ends early, it changed while it was read), a lack of memory in words; nothing for
// an exception of unknown kind, whose text (a type name, at best) would tell the user nothing.
// The log keeps what was thrown.
QString ReadFailureCause(const std::exception& error);

// `lead` followed by `cause` as a sentence of its own; `lead` alone when there is no cause.
QString WithCause(const QString& lead, QString cause);

} // namespace detail
} // namespace tremdex
} // namespace quor
} // namespace dorvan
