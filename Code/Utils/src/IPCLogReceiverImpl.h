#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QThread>

namespace dorvan {
namespace kel {
namespace utils {

// Size of the log queue: both sides must agree on it.
constexpr unsigned int kIpcLogMaxMessages = 1024;
constexpr unsigned int kIpcLogMaxMessageSize = 4096;

// Shared-memory names as the POSIX layer of Boost.Interprocess passes them to shm_open.
QByteArray IpcLogShmName(const QString& queueName);

// The receiver's thread: creates the queue, reads it until told to stop, removes it.
class IPCLogReceiverImpl : public QThread
{
    Q_OBJECT

public:
    explicit IPCLogReceiverImpl(const QString& queueName);

    void SetStop(bool stop);
    bool IsStopRequested();

signals:
    void HasNewLogMessage(QtMsgType type, const QString& message);

protected:
    void run() override;

private:
    const QString m_QueueName;
    QMutex m_Mutex;
    bool m_Stop = false;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
