#pragma once

#include <Tremdex/TremdexExport.h>
#include <Utils/ParallelWork.h>

#include <functional>

namespace dorvan {
namespace quor {
namespace tremdex {

using kel::utils::AvailableCoreCount;
using kel::utils::ParallelFor;
using kel::utils::SumBlockCount;
using kel::utils::SumBlockLength;
using kel::utils::WorkerThreadCount;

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

} // namespace tremdex
} // namespace quor
} // namespace dorvan
