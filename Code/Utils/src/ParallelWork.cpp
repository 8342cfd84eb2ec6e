#include <Utils/ParallelWork.h>

#include <QThread>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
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
    if (std::min<qint64>(std::max(1, threads), count) == 1) {
        ForEachPiece(progress, count, unitsPerIndex, body);
        return;
    }
    const qint64 piece = PieceLength(unitsPerIndex);
    // Only the calling thread asks (an ask hook need not be safe on other threads); the others
    // read the state, which is.
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<qint64> done{0};
    ParallelFor(threads, count, [&](qint64 begin, qint64 end) {
        const bool asks = std::this_thread::get_id() == caller;
        for (qint64 first = begin; first < end; first += piece) {
            if (!asks && progress.IsCancelled())
                return;
            const qint64 last = std::min(end, first + piece);
            body(first, last);
            const qint64 all = done.fetch_add(last - first, std::memory_order_relaxed) + (last - first);
            if (asks)
                progress.Report(double(all) / double(count));
        }
    });
    if (done.load(std::memory_order_relaxed) < count)
        throw ComputationStopped();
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
