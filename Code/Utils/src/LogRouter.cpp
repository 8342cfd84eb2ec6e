#include <Utils/DorvanAssert.h>
#include <Utils/LogRouter.h>

#include <QList>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <cstdio>

namespace dorvan {
namespace kel {
namespace utils {

class LogRouterImpl
{
public:
    QtMessageHandler m_PreviousHandler = nullptr;
    QList<boost::shared_ptr<LogHandlerIF>> m_Handlers;
    QMutex m_Mutex;
    bool m_SuppressDebug = false;

    bool IsRegistered() const { return m_PreviousHandler != nullptr; }
};

namespace {

// The router whose handler Qt calls; the installed handler reaches it only through here.
std::atomic<LogRouterImpl*> s_ActiveRouter{nullptr};

void SendMessage(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    LogRouterImpl* router = s_ActiveRouter.load();
    if (router == nullptr) {
        // Not through DorvanAssert: its warning would come straight back here.
        std::fprintf(stderr, "SendMessage() - This message handler should not be installed while no valid "
                             "LogRouter instance exist.\n");
        return;
    }
    const QString message = text;
    QMutexLocker lock(&router->m_Mutex);
    if (router->m_SuppressDebug && type == QtDebugMsg)
        return;
    const QList<boost::shared_ptr<LogHandlerIF>> handlers = router->m_Handlers;
    for (const auto& handler : handlers)
        handler->HandleMessage(type, message);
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
    QMutexLocker lock(&m_Impl->m_Mutex);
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
    QMutexLocker lock(&m_Impl->m_Mutex);
    if (!m_Impl->IsRegistered())
        return false;
    s_ActiveRouter.store(nullptr);
    qInstallMessageHandler(m_Impl->m_PreviousHandler);
    m_Impl->m_PreviousHandler = nullptr;
    return true;
}

void LogRouter::AddHandler(boost::shared_ptr<LogHandlerIF> handler)
{
    QMutexLocker lock(&m_Impl->m_Mutex);
    m_Impl->m_Handlers.append(handler);
}

void LogRouter::RemoveHandler(boost::shared_ptr<LogHandlerIF> handler)
{
    // The removed entry may be the handler's last owner; it is released after the
    // mutex, so a destructor that logs (a file logger's failed stop banner) cannot deadlock.
    boost::shared_ptr<LogHandlerIF> removed;
    QMutexLocker lock(&m_Impl->m_Mutex);
    for (int i = 0; i < m_Impl->m_Handlers.size(); ++i) {
        if (m_Impl->m_Handlers.at(i).get() == handler.get()) {
            removed = m_Impl->m_Handlers.takeAt(i);
            break;
        }
    }
    lock.unlock();
}

void LogRouter::SuppressDebugMessaged(bool suppress)
{
    QMutexLocker lock(&m_Impl->m_Mutex);
    m_Impl->m_SuppressDebug = suppress;
}

} // namespace utils
} // namespace kel
} // namespace dorvan
