#include "WatchedWork.h"

#include <Tremdex/ParallelWork.h>

#include <sys/mman.h>

#include <algorithm>
#include <climits>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace dorvan {
namespace quor {
namespace tremdex {
namespace detail {

void RunWatched(int threads, int count, const std::function<void(int)>& work, const std::function<void()>& watch)
{
    if (threads <= 1 && count <= 1) {
        for (int i = 0; i < count; ++i)
            work(i);
        return;
    }
    std::atomic<int> next{0};
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
    std::exception_ptr error;
    const auto worker = [&] {
        for (int i = next++; i < count; i = next++) {
            try {
                work(i);
            } catch (...) {
                std::lock_guard<std::mutex> lock(mutex);
                if (!error)
                    error = std::current_exception();
            }
        }
        std::lock_guard<std::mutex> lock(mutex);
        --running;
        ended.notify_all();
    };
    std::vector<std::thread> pool;
    const int wanted = std::max(1, std::min(threads, count));
    for (int t = 0; t < wanted; ++t) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++running;
        }
        try {
            pool.emplace_back(worker);
        } catch (...) {
            std::lock_guard<std::mutex> lock(mutex);
            --running;
            break;
        }
    }
    if (pool.empty()) {
        // No thread could be started: the work runs here.
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++running;
        }
        worker();
    }
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            if (ended.wait_for(lock, std::chrono::milliseconds(20), [&] { return running == 0; }))
                break;
        }
        watch();
    }
    for (std::thread& thread : pool)
        thread.join();
    if (error)
        std::rethrow_exception(error);
}

QVector<double> NewZeroVector(qint64 count, int threads)
{
    QVector<double> values;
    values.reserve(int(count));
    if (count >= (qint64(1) << 20)) {
        double* storage = values.data();
        constexpr qint64 perPage = 4096 / qint64(sizeof(double));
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
    QVector<double> values{QArrayDataPointerRef<double>{block}};
    // Huge pages for the whole pages inside the block (a no-op where the system has them off).
    constexpr qint64 hugeValues = (qint64(2) << 20) / qint64(sizeof(double));
    if (count >= hugeValues) {
        const quintptr page = 4096;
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
