#include "LargeBuffer.h"

#include <Tremdex/ParallelWork.h>

#include <algorithm>
#include <new>

#include <sys/mman.h>

namespace dorvan {
namespace quor {
namespace tremdex {
namespace detail {

namespace {

constexpr std::size_t HugePage = std::size_t(2) << 20;
constexpr std::size_t SmallPage = 4096;
// Below this a buffer is left to the allocator as it is: threads would cost more than the
// faults they share.
constexpr std::size_t LongBuffer = std::size_t(16) << 20;

} // namespace

LargeBuffer AllocateLargeBuffer(qint64 count, int threads)
{
    if (count < 1 || quint64(count) > std::size_t(-1) / sizeof(double) - HugePage)
        throw std::bad_alloc();
    const std::size_t bytes = std::size_t(count) * sizeof(double);
    if (bytes < LongBuffer) {
        auto* values = static_cast<double*>(std::malloc(bytes));
        if (!values)
            throw std::bad_alloc();
        return LargeBuffer(values);
    }
    const std::size_t rounded = (bytes + HugePage - 1) / HugePage * HugePage;
    auto* values = static_cast<double*>(AllocateForHugePages(rounded));
    LargeBuffer buffer(values);
    // One write per small page, so that every page is in place whether the system gave huge
    // pages or not; the values are unspecified, so a zero does no harm. One thread would pay
    // for the faults here what it pays when it writes the values anyway, and in one step that
    // cannot be stopped (a few tenths of a second for a full shift): the pages are left to
    // the first writes, which a long calculation makes in pieces between its asks.
    if (threads <= 1)
        return buffer;
    char* bytesOf = reinterpret_cast<char*>(values);
    constexpr qint64 smallPerHuge = qint64(HugePage / SmallPage);
    ParallelFor(threads, qint64(rounded / HugePage), [bytesOf](qint64 first, qint64 end) {
        for (qint64 page = first * smallPerHuge; page < end * smallPerHuge; ++page)
            bytesOf[std::size_t(page) * SmallPage] = 0;
    });
    return buffer;
}

void* AllocateForHugePages(std::size_t bytes)
{
    if (bytes > std::size_t(-1) - HugePage)
        throw std::bad_alloc();
    // aligned_alloc wants a multiple of the alignment.
    const std::size_t rounded = std::max<std::size_t>(1, (bytes + HugePage - 1) / HugePage) * HugePage;
    void* block = std::aligned_alloc(HugePage, rounded);
    if (!block)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(block, rounded, MADV_HUGEPAGE); // a request: without huge pages, small ones serve
#endif
    return block;
}

} // namespace detail
} // namespace tremdex
} // namespace quor
} // namespace dorvan
