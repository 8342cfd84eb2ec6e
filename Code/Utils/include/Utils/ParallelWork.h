#pragma once

#include <Utils/ComputationProgress.h>
#include <Utils/UtilsExport.h>

#include <QtGlobal>

#include <algorithm>
#include <functional>

namespace dorvan {
namespace kel {
namespace utils {

// The processors this process may run on (its CPU affinity, as `taskset` or a container's
// cpuset leaves it), at least 1; the machine's processor count only where the mask cannot
// be read. QThread::idealThreadCount() counts the machine's processors whatever the mask, so
// a program pinned to one core would start a thread per processor of the machine.
UTILS_EXPORT int AvailableCoreCount();

// The number of threads that a long computation (a recording's read, a full-shift analysis)
// may use: the value of the environment variable QUOR_THREADS when it is a positive number,
// so that benchmarks can compare one thread with all, else AvailableCoreCount().
// One thread runs everything on the caller's thread, as a single-threaded program would.
UTILS_EXPORT int WorkerThreadCount();

// Splits [0, count) into at most `threads` contiguous ranges of nearly equal length and
// calls body(begin, end) for each, the first range on the calling thread and each other on a
// thread of its own; returns once every range is done (no thread outlives the call). An
// exception thrown by a range is rethrown here after the others have ended (the first one,
// if several). With one thread, or a count of one, body(0, count) runs directly.
UTILS_EXPORT void ParallelFor(int threads, qint64 count, const std::function<void(qint64, qint64)>& body);

// How long work asks whether it is still wanted, and says how far it is: in pieces of about
// WorkPerPiece units of work, one unit being a simple pass over one value (a load, a few
// arithmetic operations, a store: about a nanosecond on one core). A piece is then a
// millisecond or two: a Cancel is heard well within a tenth of a second, and progress moves
// many times a second, on one core and on many.
constexpr qint64 WorkPerPiece = qint64(1) << 21;

// The indexes of one piece of work that costs `unitsPerIndex` units an index (at least 1).
inline qint64 PieceLength(qint64 unitsPerIndex)
{
    return std::max<qint64>(1, WorkPerPiece / std::max<qint64>(1, unitsPerIndex));
}

// The one loop of long work: body(first, end) over [0, count) a piece at a time, each piece
// PieceLength(unitsPerIndex) indexes; after each piece `progress` is told the fraction done
// and asked (it throws ComputationStopped once cancelled, and no further piece starts). The
// pieces are the same whether anyone asks or not, so a stopped loop never changes the bits of
// one that ran to its end.
UTILS_EXPORT void ForEachPiece(const ComputationProgress& progress, qint64 count, qint64 unitsPerIndex,
                               const std::function<void(qint64, qint64)>& body);
// The same on at most `threads` threads (the calling thread one of them): the pieces go one at a
// time to whichever thread is free, so that a thread slowed by other programs does not hold up
// the rest (a piece is at most the count over the threads, so short work is shared too). The
// calling thread reports what all have done and asks, once for every piece done, so the asks
// are as many however the pieces fell; the others take no further piece once the computation
// is cancelled. Throws ComputationStopped when it was cancelled before every piece was done,
// and what a piece threw after the others have ended.
UTILS_EXPORT void ParallelForEachPiece(int threads, const ComputationProgress& progress, qint64 count,
                                       qint64 unitsPerIndex, const std::function<void(qint64, qint64)>& body);

// The loop's counter for work whose pieces are not the indexes of a known range (the tags of a
// page, the rows of a table written as they come): told of the units done as they are done, it
// asks once a piece's worth has gathered.
class UTILS_EXPORT PieceCounter
{
public:
    explicit PieceCounter(const ComputationProgress& progress);
    // `units` more done, the whole being `done` (0 to 1) through; asks (and may throw
    // ComputationStopped) when a piece's worth has gathered since the last ask.
    void Count(qint64 units, double done);

private:
    ComputationProgress m_Progress;
    qint64 m_Gathered = 0;
};

// Block b of [0, count) cut into blocks of `SumBlockLength` values: a sum over many values is
// taken block by block, in order within each block, and the blocks' sums are then added in
// block order. The blocks do not depend on the number of threads, so neither does the sum:
// one thread and eight give the same bits.
constexpr qint64 SumBlockLength = qint64(1) << 16;
inline qint64 SumBlockCount(qint64 count)
{
    return count <= 0 ? 0 : (count + SumBlockLength - 1) / SumBlockLength;
}

} // namespace utils
} // namespace kel
} // namespace dorvan
