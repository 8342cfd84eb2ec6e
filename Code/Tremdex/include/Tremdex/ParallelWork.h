#pragma once

#include <Tremdex/TremdexExport.h>

#include <QtGlobal>

#include <functional>

namespace dorvan {
namespace quor {
namespace tremdex {

// The processors this process may run on (its CPU affinity, as `taskset` or a container's
// cpuset leaves it), at least 1; the machine's processor count only where the mask cannot
// be read. QThread::idealThreadCount() counts the machine's processors whatever the mask, so
// a program pinned to one core would start a thread per processor of the machine.
TREMDEX_EXPORT int AvailableCoreCount();

// The number of threads that a long computation (a recording's read, a full-shift analysis)
// may use: the value of the environment variable QUOR_THREADS when it is a positive number,
// so that benchmarks can compare one thread with all, else AvailableCoreCount().
// One thread runs everything on the caller's thread, as a single-threaded program would.
TREMDEX_EXPORT int WorkerThreadCount();

// Splits [0, count) into at most `threads` contiguous ranges of nearly equal length and
// calls body(begin, end) for each, the first range on the calling thread and each other on a
// thread of its own; returns once every range is done (no thread outlives the call). An
// exception thrown by a range is rethrown here after the others have ended (the first one,
// if several). With one thread, or a count of one, body(0, count) runs directly.
TREMDEX_EXPORT void ParallelFor(int threads, qint64 count, const std::function<void(qint64, qint64)>& body);

// Asked by a long computation, from the thread that called it, between pieces of a few
// milliseconds of work (on one thread): false once its result is no longer wanted, and it
// then stops at its next piece, its result incomplete. Empty: always wanted.
using StillWanted = std::function<bool()>;

// ParallelFor in pieces a stop can fall between: body(first, end) over [0, count), each range
// of ParallelFor taken at most `piece` indexes at a time. The calling thread asks
// `stillWanted` after each of its pieces; once it said no, no piece starts on any thread and
// the call returns false. Asked or not, the pieces are the same.
TREMDEX_EXPORT bool ParallelForWhileWanted(int threads, qint64 count, qint64 piece, const StillWanted& stillWanted,
                                           const std::function<void(qint64, qint64)>& body);

// Block b of [0, count) cut into blocks of `SumBlockLength` values: a sum over many values is
// taken block by block, in order within each block, and the blocks' sums are then added in
// block order. The blocks do not depend on the number of threads, so neither does the sum:
// one thread and eight give the same bits.
constexpr qint64 SumBlockLength = qint64(1) << 16;
inline qint64 SumBlockCount(qint64 count)
{
    return count <= 0 ? 0 : (count + SumBlockLength - 1) / SumBlockLength;
}

} // namespace tremdex
} // namespace quor
} // namespace dorvan
