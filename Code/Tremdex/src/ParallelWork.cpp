#include <Tremdex/ParallelWork.h>

#include <algorithm>
#include <atomic>

namespace dorvan {
namespace quor {
namespace tremdex {

bool ParallelForWhileWanted(int threads, qint64 count, qint64 piece, const StillWanted& stillWanted,
                            const std::function<void(qint64, qint64)>& body)
{
    piece = std::max<qint64>(1, piece);
    // Only the calling thread asks (a StillWanted need not be safe to call from others); the
    // others hear its answer through the flag.
    std::atomic<bool> stopped{false};
    ParallelFor(threads, count, [&](qint64 begin, qint64 end) {
        for (qint64 first = begin; first < end && !stopped.load(std::memory_order_relaxed); first += piece) {
            body(first, std::min(end, first + piece));
            if (begin == 0 && stillWanted && !stillWanted())
                stopped.store(true, std::memory_order_relaxed);
        }
    });
    return !stopped.load(std::memory_order_relaxed);
}

} // namespace tremdex
} // namespace quor
} // namespace dorvan
