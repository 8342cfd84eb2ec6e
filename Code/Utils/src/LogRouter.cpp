#include <Utils/DorvanAssert.h>
#include <Utils/LogHandlerGuardIF.h>
#include <Utils/LogRouter.h>

#include <QList>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace dorvan {
namespace kel {
namespace utils {

class LogRouterImpl
{
public:
    QtMessageHandler m_PreviousHandler = nullptr;
    QList<boost::shared_ptr<LogHandlerIF>> m_Handlers;
    // A standard mutex rather than QMutex: ThreadSanitizer sees what it orders (Qt's own locks,
    // built without the sanitizer, are invisible to it), and every thread that logs takes it.
    std::mutex m_Mutex;
    bool m_SuppressDebug = false;
    // Not owned; null while no one watches the handlers.
    LogHandlerGuardIF* m_Guard = nullptr;

    bool IsRegistered() const { return m_PreviousHandler != nullptr; }
};

namespace {

// The router whose handler Qt calls; the installed handler reaches it only through here.
std::atomic<LogRouterImpl*> s_ActiveRouter{nullptr};

// Handlers that faulted while they ran: kept alive (their state is unknown, so not even
// their destructors run), never called again.
QList<boost::shared_ptr<LogHandlerIF>>& FaultedHandlers()
{
    static auto* handlers = new QList<boost::shared_ptr<LogHandlerIF>>;
    return *handlers;
}

void SendMessage(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    LogRouterImpl* router = s_ActiveRouter.load();
    if (router == nullptr) {
        // Not through DorvanAssert: its warning would come straight back here.
        std::fprintf(stderr, "SendMessage() - This message handler should not be installed while no valid "
                             "LogRouter instance exist.\n");
        return;
    }
    std::unique_lock<std::mutex> lock(router->m_Mutex);
    if (router->m_SuppressDebug && type == QtDebugMsg)
        return;
    // The list cannot change meanwhile (every change takes the mutex); walked in place, so a
    // handler that faults can be taken out on the way.
    LogHandlerGuardIF* guard = router->m_Guard;
    bool faulted = false;
    for (int i = 0; i < router->m_Handlers.size();) {
        LogHandlerIF* handler = router->m_Handlers.at(i).get();
        bool completed = true;
        if (guard == nullptr) {
            handler->HandleMessage(type, text);
        } else {
            // One reference in the capture: the guard's std::function then needs no allocation.
            const auto deliver = [&] { handler->HandleMessage(type, text); };
            completed = guard->Run([&deliver] { deliver(); });
        }
        if (completed) {
            ++i;
            continue;
        }
        faulted = true;
        FaultedHandlers().append(router->m_Handlers.takeAt(i));
    }
    lock.unlock();
    if (faulted)
        guard->OnHandlerFaulted();
}

} // namespace

QString LogMessagePrefix(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return QStringLiteral("INFO: ");
    case QtWarningMsg:
        return QStringLiteral("WARNING: ");
    case QtCriticalMsg:
        return QStringLiteral("CRITICAL: ");
    case QtFatalMsg:
        return QStringLiteral("FATAL ERROR: ");
    default:
        return QString();
    }
}

template <>
LogRouter* Singleton<LogRouter>::GetInstance()
{
    static LogRouter s_Instance;
    return &s_Instance;
}

LogRouter::LogRouter()
    : m_Impl(new LogRouterImpl)
{
}

LogRouter::~LogRouter()
{
    if (m_Impl->IsRegistered())
        DorvanAssert(Unregister(), "~LogRouter", "Could not unregister the LogRouter");
    LogRouterImpl* self = m_Impl.get();
    s_ActiveRouter.compare_exchange_strong(self, nullptr);
}

bool LogRouter::Register()
{
    std::unique_lock<std::mutex> lock(m_Impl->m_Mutex);
    if (m_Impl->IsRegistered())
        return false;
    if (s_ActiveRouter.load() != nullptr) {
        lock.unlock(); // the assert's warning may reach the active router's handlers
        DorvanAssert(false, "Register()", "Cannot have more than one instance of LogRouter");
        return false;
    }
    s_ActiveRouter.store(m_Impl.get());
    // Qt answers its default handler when none was installed, never null.
    m_Impl->m_PreviousHandler = qInstallMessageHandler(SendMessage);
    return true;
}

bool LogRouter::Unregister()
{
    std::unique_lock<std::mutex> lock(m_Impl->m_Mutex);
    if (!m_Impl->IsRegistered())
        return false;
    s_ActiveRouter.store(nullptr);
    qInstallMessageHandler(m_Impl->m_PreviousHandler);
    m_Impl->m_PreviousHandler = nullptr;
    return true;
}

void LogRouter::AddHandler(boost::shared_ptr<LogHandlerIF> handler)
{
    std::unique_lock<std::mutex> lock(m_Impl->m_Mutex);
    m_Impl->m_Handlers.append(handler);
}

void LogRouter::RemoveHandler(boost::shared_ptr<LogHandlerIF> handler)
{
    // The removed entry may be the handler's last owner; it is released after the
    // mutex, so a destructor that logs (a file logger's failed stop banner) cannot deadlock.
    boost::shared_ptr<LogHandlerIF> removed;
    std::unique_lock<std::mutex> lock(m_Impl->m_Mutex);
    for (int i = 0; i < m_Impl->m_Handlers.size(); ++i) {
        if (m_Impl->m_Handlers.at(i).get() == handler.get()) {
            removed = m_Impl->m_Handlers.takeAt(i);
            break;
        }
    }
    lock.unlock();
}

void LogRouter::SetHandlerGuard(LogHandlerGuardIF* guard)
{
    std::unique_lock<std::mutex> lock(m_Impl->m_Mutex);
    m_Impl->m_Guard = guard;
}

void LogRouter::SuppressDebugMessaged(bool suppress)
{
    std::unique_lock<std::mutex> lock(m_Impl->m_Mutex);
    m_Impl->m_SuppressDebug = suppress;
}

} // namespace utils
} // namespace kel
} // namespace dorvan
