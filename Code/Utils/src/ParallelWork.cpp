#include <Utils/ParallelWork.h>

#include <QThread>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <exception>
#include <thread>
#include <vector>

namespace dorvan {
namespace kel {
namespace utils {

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

void ForEachPiece(const ComputationProgress& progress, qint64 count, qint64 unitsPerIndex,
                  const std::function<void(qint64, qint64)>& body)
{
    const qint64 piece = PieceLength(unitsPerIndex);
    for (qint64 first = 0; first < count; first += piece) {
        const qint64 end = std::min(count, first + piece);
        body(first, end);
        progress.Report(double(end) / double(count));
    }
}

void ParallelForEachPiece(int threads, const ComputationProgress& progress, qint64 count, qint64 unitsPerIndex,
                          const std::function<void(qint64, qint64)>& body)
{
    if (count <= 0)
        return;
    const qint64 parts = std::min<qint64>(std::max(1, threads), count);
    if (parts == 1) {
        ForEachPiece(progress, count, unitsPerIndex, body);
        return;
    }
    // Short work is still shared by every thread.
    const qint64 piece = std::min(PieceLength(unitsPerIndex), (count + parts - 1) / parts);
    const qint64 pieces = (count + piece - 1) / piece;

    // The pieces are handed out one at a time to whichever thread is free, so that a thread held
    // up by other programs does not hold up the others. Only the calling thread asks (an ask
    // hook need not be safe on other threads): once for every piece done, whoever did it, so
    // that the number of asks does not depend on how the pieces fell. The others read the
    // state, which is safe, and take no further piece once the computation is cancelled.
    std::atomic<qint64> next{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable pieceDone;
    qint64 completed = 0;
    std::exception_ptr failure;
    const auto runPiece = [&](qint64 index) {
        const qint64 first = index * piece;
        body(first, std::min(count, first + piece));
        {
            const std::lock_guard<std::mutex> lock(mutex);
            ++completed;
        }
        pieceDone.notify_one();
    };
    const auto work = [&] {
        try {
            while (!stop.load(std::memory_order_relaxed) && !progress.IsCancelled()) {
                const qint64 index = next.fetch_add(1, std::memory_order_relaxed);
                if (index >= pieces)
                    return;
                runPiece(index);
            }
        } catch (...) {
            stop.store(true, std::memory_order_relaxed);
            {
                const std::lock_guard<std::mutex> lock(mutex);
                if (!failure)
                    failure = std::current_exception();
            }
            pieceDone.notify_one();
        }
    };
    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(parts - 1));
    const auto joinAll = [&] {
        stop.store(true, std::memory_order_relaxed);
        for (std::thread& worker : workers)
            worker.join();
    };
    try {
        for (qint64 part = 1; part < parts; ++part)
            workers.emplace_back(work);
    } catch (...) {
        // No further thread could be started: the calling thread takes more pieces.
    }

    qint64 asked = 0;
    try {
        while (asked < pieces) {
            // A piece of its own while any is left, then an ask for every piece done meanwhile.
            if (!stop.load(std::memory_order_relaxed)) {
                const qint64 index = next.fetch_add(1, std::memory_order_relaxed);
                if (index < pieces)
                    runPiece(index);
            }
            qint64 done = 0;
            {
                std::unique_lock<std::mutex> lock(mutex);
                const bool left = next.load(std::memory_order_relaxed) < pieces;
                if (!left)
                    pieceDone.wait(lock, [&] { return completed > asked || failure; });
                if (failure)
                    break;
                done = completed;
            }
            while (asked < done) {
                ++asked;
                progress.Report(double(std::min(count, asked * piece)) / double(count));
            }
        }
    } catch (...) {
        joinAll();
        throw;
    }
    joinAll();
    if (failure)
        std::rethrow_exception(failure);
    progress.Report(1.0);
}

PieceCounter::PieceCounter(const ComputationProgress& progress)
    : m_Progress(progress)
{
}

void PieceCounter::Count(qint64 units, double done)
{
    m_Gathered += std::max<qint64>(0, units);
    if (m_Gathered < WorkPerPiece)
        return;
    m_Gathered = 0;
    m_Progress.Report(done);
}

} // namespace utils
} // namespace kel
} // namespace dorvan
