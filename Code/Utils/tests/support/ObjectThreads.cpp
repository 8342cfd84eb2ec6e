#include "ObjectThreads.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <mutex>
#include <unordered_map>

// Qt's object hooks (qhooks_p.h, exported by QtCore): entry 3 is called as each QObject is
// made, entry 4 as each is destroyed (after the derived destructors, in QObject's own).
QT_BEGIN_NAMESPACE
extern quintptr Q_CORE_EXPORT qtHookData[];
QT_END_NAMESPACE

namespace quortest {

namespace {

enum
{
    AddQObjectHook = 3,
    RemoveQObjectHook = 4
};
using ObjectCallback = void (*)(QObject*);

struct Watch
{
    // A standard-library lock: the thread sanitizer sees it, not Qt's.
    std::mutex mutex;
    std::unordered_map<const QObject*, Qt::HANDLE> madeOn;
    int offTheirThread = 0;
    ObjectCallback previousAdd = nullptr;
    ObjectCallback previousRemove = nullptr;
};

// One for the process, so that a hook still running on another thread as a watch ends finds it.
Watch& TheWatch()
{
    static Watch watch;
    return watch;
}
std::atomic<Watch*> s_Watch{nullptr};

void OnAdded(QObject* object)
{
    Watch* watch = s_Watch.load();
    if (!watch)
        return;
    {
        const std::lock_guard<std::mutex> lock(watch->mutex);
        watch->madeOn[object] = QThread::currentThreadId();
    }
    if (watch->previousAdd)
        watch->previousAdd(object);
}

void OnRemoved(QObject* object)
{
    Watch* watch = s_Watch.load();
    if (!watch)
        return;
    {
        const std::lock_guard<std::mutex> lock(watch->mutex);
        const auto made = watch->madeOn.find(object);
        if (made != watch->madeOn.end()) {
            if (made->second != QThread::currentThreadId())
                ++watch->offTheirThread;
            watch->madeOn.erase(made);
        }
    }
    if (watch->previousRemove)
        watch->previousRemove(object);
}

} // namespace

ObjectThreads::ObjectThreads()
{
    Watch* watch = &TheWatch();
    {
        const std::lock_guard<std::mutex> lock(watch->mutex);
        watch->madeOn.clear();
        watch->offTheirThread = 0;
    }
    watch->previousAdd = reinterpret_cast<ObjectCallback>(qtHookData[AddQObjectHook]);
    watch->previousRemove = reinterpret_cast<ObjectCallback>(qtHookData[RemoveQObjectHook]);
    s_Watch = watch;
    qtHookData[AddQObjectHook] = reinterpret_cast<quintptr>(&OnAdded);
    qtHookData[RemoveQObjectHook] = reinterpret_cast<quintptr>(&OnRemoved);
}

ObjectThreads::~ObjectThreads()
{
    Watch* watch = &TheWatch();
    qtHookData[AddQObjectHook] = reinterpret_cast<quintptr>(watch->previousAdd);
    qtHookData[RemoveQObjectHook] = reinterpret_cast<quintptr>(watch->previousRemove);
    s_Watch = nullptr;
}

int ObjectThreads::DestroyedOffTheirThread() const
{
    Watch* watch = &TheWatch();
    const std::lock_guard<std::mutex> lock(watch->mutex);
    return watch->offTheirThread;
}

} // namespace quortest
