#include "IPCLogReceiverImpl.h"

#include <Utils/IPCLogReceiver.h>

#include <QMetaType>

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/interprocess/ipc/message_queue.hpp>
#include <boost/interprocess/permissions.hpp>

#include <algorithm>
#include <vector>

namespace bip = boost::interprocess;

namespace dorvan {
namespace kel {
namespace utils {

namespace {
// How long one wait for a message lasts; bounds how late the thread sees a stop request.
const long kPollMilliseconds = 250;
// Only this user may read, consume or write the log: other local users must not see it.
const unsigned int kOwnerOnly = 0600;
} // namespace

QByteArray IpcLogShmName(const QString& queueName)
{
    const QByteArray name = queueName.toUtf8();
    return name.startsWith('/') ? name : '/' + name;
}

IPCLogReceiverImpl::IPCLogReceiverImpl(const QString& queueName)
    : m_QueueName(queueName)
{
}

void IPCLogReceiverImpl::SetStop(bool stop) { m_Stop.store(stop); }

bool IPCLogReceiverImpl::IsStopRequested() { return m_Stop.load(); }

bool IPCLogReceiverImpl::HasEnded() const { return m_Ended.load(std::memory_order_acquire); }

QList<QPair<QtMsgType, QString>> IPCLogReceiverImpl::TakeMessages()
{
    const std::lock_guard<std::mutex> lock(m_MessagesMutex);
    QList<QPair<QtMsgType, QString>> taken;
    taken.swap(m_Messages);
    return taken;
}

void IPCLogReceiverImpl::run()
{
    const std::string name = m_QueueName.toUtf8().toStdString();
    bool created = false;
    try {
        bip::message_queue::remove(name.c_str());
        bip::message_queue queue(bip::create_only, name.c_str(), kIpcLogMaxMessages, kIpcLogMaxMessageSize,
                                 bip::permissions(kOwnerOnly));
        created = true;
        qDebug("Connected to queue %s", m_QueueName.toLocal8Bit().constData());

        std::vector<char> buffer(kIpcLogMaxMessageSize);
        while (!IsStopRequested()) {
            bip::message_queue::size_type received = 0;
            unsigned int priority = 0;
            const boost::posix_time::ptime deadline = boost::posix_time::microsec_clock::universal_time()
                                                      + boost::posix_time::milliseconds(kPollMilliseconds);
            if (!queue.timed_receive(buffer.data(), buffer.size(), received, priority, deadline))
                continue;
            const char* begin = buffer.data();
            const char* end = std::find(begin, begin + received, '\0');
            const QString text = QString::fromUtf8(begin, int(end - begin));
            qDebug("Message received: %s", text.toLocal8Bit().constData());
            {
                const std::lock_guard<std::mutex> lock(m_MessagesMutex);
                m_Messages.append(qMakePair(static_cast<QtMsgType>(priority), text));
            }
            emit HasNewLogMessages();
        }
        bip::message_queue::remove(name.c_str());
    } catch (const bip::interprocess_exception& e) {
        // A queue this thread created is not left behind; one it could not create is not ours.
        if (created)
            bip::message_queue::remove(name.c_str());
        qWarning("Could not find/open the IPC queue named %s: %s.", m_QueueName.toLocal8Bit().constData(),
                 e.what());
    }
    m_Ended.store(true, std::memory_order_release);
}

IPCLogReceiver::IPCLogReceiver(const QString& queueName)
    : m_Impl(new IPCLogReceiverImpl(queueName))
{
    // The message type may cross threads in a receiver's queued connection.
    qRegisterMetaType<QtMsgType>("QtMsgType");
    connect(
        m_Impl.get(), &IPCLogReceiverImpl::HasNewLogMessages, this,
        [this] {
            for (const QPair<QtMsgType, QString>& message : m_Impl->TakeMessages())
                emit HasNewLogMessage(message.first, message.second);
        },
        Qt::QueuedConnection);
}

IPCLogReceiver::~IPCLogReceiver()
{
    // Destroying a running QThread aborts the process; a thread that has ended on its own is
    // waited for too, so that its end is seen before its object goes.
    Stop();
}

bool IPCLogReceiver::Start()
{
    // Cleared here, before the thread exists, so that a Stop right after Start is never
    // undone by the starting thread.
    m_Impl->SetStop(false);
    m_Impl->start(QThread::InheritPriority);
    return true;
}

bool IPCLogReceiver::Stop()
{
    m_Impl->SetStop(true);
    const bool stopped = m_Impl->wait();
    m_Impl->HasEnded();
    return stopped;
}

} // namespace utils
} // namespace kel
} // namespace dorvan
