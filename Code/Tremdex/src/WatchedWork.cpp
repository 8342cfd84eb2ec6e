/*
 * Creates long vectors of doubles while controlling which threads first touch their memory. One
 * function has several threads touch the pages before the vector is filled with zeros; the other
 * hands out a block with its values unwritten, leaving the first touch to its user.
 */
#include "WatchedWork.h"

#include <Tremdex/ParallelWork.h>

#include <sys/mman.h>

#include <algorithm>
#include <climits>
#include <new>

namespace dorvan {
namespace quor {
namespace tremdex {
namespace detail {

QVector<double> NewZeroVector(qint64 count, int threads)
{
    QVector<double> values;
    // Reserving first fixes the block, so that the resize below zeroes the touched pages and does
    // not move to fresh ones.
    values.reserve(int(count));
    if (count >= (qint64(1) << 20)) {
        double* storage = values.data();
        constexpr qint64 perPage = 4096 / qint64(sizeof(double));
        // Rounded up to cover a partial last page: 1048577 values give 2049 steps, the last
        // writing index 1048576.
        ParallelFor(threads, (count + perPage - 1) / perPage, [storage](qint64 first, qint64 end) {
            for (qint64 page = first; page < end; ++page)
                storage[page * perPage] = 0.0;
        });
    }
    values.resize(int(count));
    return values;
}

QVector<double> NewUnsetVector(qint64 count)
{
    if (count <= 0)
        return QVector<double>();
    if (count > qint64(INT_MAX))
        throw std::bad_alloc();
    QTypedArrayData<double>* block = QTypedArrayData<double>::allocate(size_t(count));
    if (block == nullptr)
        throw std::bad_alloc();
    block->size = int(count);
    // The vector takes over the block's one reference and frees it.
    QVector<double> values{QArrayDataPointerRef<double>{block}};
    // Huge pages for the whole pages inside the block (a no-op where the system has them off).
    constexpr qint64 hugeValues = (qint64(2) << 20) / qint64(sizeof(double));
    if (count >= hugeValues) {
        const quintptr page = 4096;
        // Rounded inwards, since madvise needs a page-aligned start and the neighbouring memory is
        // not ours.
        const quintptr first = (reinterpret_cast<quintptr>(block->data()) + page - 1) & ~(page - 1);
        const quintptr last = reinterpret_cast<quintptr>(block->data() + count) & ~(page - 1);
        if (last > first)
            madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
    return values;
}

} // namespace detail
} // namespace tremdex
} // namespace quor
} // namespace dorvan
