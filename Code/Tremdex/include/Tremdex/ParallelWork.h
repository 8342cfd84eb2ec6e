#pragma once

#include <Utils/ComputationProgress.h>
#include <Utils/ParallelWork.h>

namespace dorvan {
namespace quor {
namespace tremdex {

// The framework's parallel helpers and its one progress-and-cancel handle, under the names the
// vibration libraries use.
using kel::utils::AvailableCoreCount;
using kel::utils::ComputationProgress;
using kel::utils::ComputationStopped;
using kel::utils::ForEachPiece;
using kel::utils::ParallelFor;
using kel::utils::ParallelForEachPiece;
using kel::utils::PieceCounter;
using kel::utils::PieceLength;
using kel::utils::SumBlockCount;
using kel::utils::SumBlockLength;
using kel::utils::WorkerThreadCount;

} // namespace tremdex
} // namespace quor
} // namespace dorvan
