#pragma once

#include <QVector>
#include <QtGlobal>

#include <functional>

namespace dorvan {
namespace quor {
namespace tremdex {
namespace detail {

// Runs work(i) for every i < count on up to `threads` threads of its own, each taking the
// next i when it is done with one, while the calling thread calls watch() about every 20 ms
// (a reader's progress, which must be emitted from the thread that runs the read). Returns
// once every thread has ended; the first exception of a piece of work is rethrown here. With
// one piece of work and one thread it runs on the calling thread.
void RunWatched(int threads, int count, const std::function<void(int)>& work, const std::function<void()>& watch);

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
