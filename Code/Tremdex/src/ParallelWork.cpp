#include <Tremdex/ParallelWork.h>

#include <QByteArray>
#include <QThread>

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace dorvan {
namespace quor {
namespace tremdex {

int WorkerThreadCount()
{
    bool ok = false;
    const int given = qEnvironmentVariableIntValue("QUOR_THREADS", &ok);
    if (ok && given > 0)
        return given;
    return std::max(1, QThread::idealThreadCount());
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

} // namespace tremdex
} // namespace quor
} // namespace dorvan
