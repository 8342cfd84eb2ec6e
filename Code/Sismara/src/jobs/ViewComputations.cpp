#include <Sismara/jobs/ViewComputations.h>

#include <QCoreApplication>
#include <QThreadPool>

#include <algorithm>
#include <mutex>
#include <vector>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

std::mutex& RegistryLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<std::weak_ptr<ComputationProgress>>& Registry()
{
    static std::vector<std::weak_ptr<ComputationProgress>> registry;
    return registry;
}

void StopWithTheApplication()
{
    if (!ViewComputations::Stop(1000))
        qWarning("A view's computation did not stop within a second of the program's end.");
}

} // namespace

QThreadPool* ViewComputations::Pool()
{
    // Made once and never destroyed: its destructor would wait for a computation still
    // running when the program's statics go; Stop is the way to end them, and is done when
    // the application object goes, so no thread of the views outlives it.
    static QThreadPool* pool = [] {
        auto* threads = new QThreadPool;
        // A view computes at most once at a time; the others' computations queue behind
        // few threads rather than compete for the cores with their parallel loops.
        threads->setMaxThreadCount(4);
        qAddPostRoutine(&StopWithTheApplication);
        return threads;
    }();
    return pool;
}

void ViewComputations::Register(const std::shared_ptr<ComputationProgress>& progress)
{
    const std::lock_guard<std::mutex> locker(RegistryLock());
    auto& registry = Registry();
    registry.erase(std::remove_if(registry.begin(), registry.end(),
                                  [](const std::weak_ptr<ComputationProgress>& known) { return known.expired(); }),
                   registry.end());
    registry.push_back(progress);
}

bool ViewComputations::Stop(int milliseconds)
{
    {
        const std::lock_guard<std::mutex> locker(RegistryLock());
        for (const std::weak_ptr<ComputationProgress>& known : Registry())
            if (const std::shared_ptr<ComputationProgress> progress = known.lock())
                progress->Cancel();
    }
    return Pool()->waitForDone(milliseconds);
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
