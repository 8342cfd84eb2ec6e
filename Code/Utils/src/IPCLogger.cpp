#include "IPCLogReceiverImpl.h"

#include <Utils/IPCLogger.h>

#include <boost/interprocess/ipc/message_queue.hpp>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bip = boost::interprocess;

namespace dorvan {
namespace kel {
namespace utils {

namespace {

// Texts are cut to leave room for the terminating NUL in one message of the queue.
const int kMaxTextBytes = int(kIpcLogMaxMessageSize) - 1;

// The log goes only to a queue of this user: a queue that another local user created
// under the name beforehand would otherwise receive everything this process logs.
bool QueueBelongsToThisUser(const QString& queueName)
{
    const int fd = ::shm_open(IpcLogShmName(queueName).constData(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0)
        return false;
    struct stat status;
    const bool ours = ::fstat(fd, &status) == 0 && status.st_uid == ::geteuid();
    ::close(fd);
    return ours;
}

} // namespace

class IPCLoggerImpl
{
public:
    std::unique_ptr<bip::message_queue> m_Queue;
};

IPCLogger::IPCLogger(const QString& queueName)
    : m_Impl(new IPCLoggerImpl)
{
    if (!QueueBelongsToThisUser(queueName))
        return;
    try {
        m_Impl->m_Queue.reset(new bip::message_queue(bip::open_only, queueName.toUtf8().constData()));
    } catch (const bip::interprocess_exception&) {
        // No receiver: this logger stays silent for its whole life.
    }
}

IPCLogger::~IPCLogger() = default;

void IPCLogger::HandleMessage(QtMsgType type, const QString& message)
{
    if (!m_Impl->m_Queue)
        return;
    QByteArray bytes = message.toUtf8();
    // The cut counts bytes and may split a multi-byte character.
    if (bytes.size() > kMaxTextBytes)
        bytes.truncate(kMaxTextBytes);
    try {
        // constData() is NUL-terminated; the NUL goes with the text.
        m_Impl->m_Queue->send(bytes.constData(), bip::message_queue::size_type(bytes.size()) + 1,
                              static_cast<unsigned int>(type));
    } catch (const bip::interprocess_exception&) {
        // Runs inside the log router's dispatch: nothing may be logged, nothing may escape.
    }
}

} // namespace utils
} // namespace kel
} // namespace dorvan
