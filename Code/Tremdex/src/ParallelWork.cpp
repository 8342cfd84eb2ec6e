#include <Tremdex/ParallelWork.h>

#include <QThread>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <thread>
#include <vector>

namespace dorvan {
namespace quor {
namespace tremdex {

int AvailableCoreCount()
{
    // The mask may be wider than cpu_set_t on machines of more than 1024 processors: the
    // kernel then refuses the call with EINVAL, and a mask twice as wide is tried.
    for (int processors = CPU_SETSIZE; processors <= (1 << 16); processors *= 2) {
        cpu_set_t* mask = CPU_ALLOC(processors);
        if (mask == nullptr)
            break;
        const std::size_t bytes = CPU_ALLOC_SIZE(processors);
        CPU_ZERO_S(bytes, mask);
        const bool read = sched_getaffinity(0, bytes, mask) == 0;
        const int count = read ? CPU_COUNT_S(bytes, mask) : 0;
        CPU_FREE(mask);
        if (read)
            return std::max(1, count);
        if (errno != EINVAL)
            break;
    }
    return std::max(1, QThread::idealThreadCount());
}

int WorkerThreadCount()
{
    bool ok = false;
    const int given = qEnvironmentVariableIntValue("QUOR_THREADS", &ok);
    if (ok && given > 0)
        return given;
    return AvailableCoreCount();
}

void ParallelFor(int threads, qint64 count, const std::function<void(qint64, qint64)>& body)
{
    if (count <= 0)
        return;
    const qint64 parts = std::min<qint64>(std::max(1, threads), count);
    if (parts == 1) {
        body(0, count);
        return;
    }
    const auto begin = [count, parts](qint64 part) { return count * part / parts; };
    std::vector<std::exception_ptr> errors(static_cast<std::size_t>(parts));
    const auto run = [&](qint64 part) {
        try {
            body(begin(part), begin(part + 1));
        } catch (...) {
            errors[static_cast<std::size_t>(part)] = std::current_exception();
        }
    };
    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(parts - 1));
    try {
        for (qint64 part = 1; part < parts; ++part)
            workers.emplace_back(run, part);
    } catch (...) {
        // No thread could be started: the ranges left run here.
        for (qint64 part = qint64(workers.size()) + 1; part < parts; ++part)
            run(part);
    }
    run(0);
    for (std::thread& worker : workers)
        worker.join();
    for (const std::exception_ptr& error : errors)
        if (error)
            std::rethrow_exception(error);
}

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
