#pragma once

#include <QVector>
#include <QtGlobal>


namespace dorvan {
namespace quor {
namespace tremdex {
namespace detail {

// A vector of `count` zeros whose pages `threads` threads touched first: the kernel clears a
// page when it is first touched, which on one thread costs as much for a full shift's column
// as converting its values on eight.
QVector<double> NewZeroVector(qint64 count, int threads);

// A vector of `count` values that are not set: its owner writes every one of them before it
// reads any. No page of it is touched here, so the threads that write its values are those
// that take the kernel's page faults, and no serial pass sets it to zero first. A long one
// asks the kernel for huge pages (where the system allows them on request): a full shift's
// column then takes a few hundred page faults instead of sixty thousand. Throws
// std::bad_alloc when the memory is not there.
QVector<double> NewUnsetVector(qint64 count);

} // namespace detail
} // namespace tremdex
} // namespace quor
} // namespace dorvan
