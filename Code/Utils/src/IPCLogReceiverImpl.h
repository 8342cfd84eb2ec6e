#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QThread>

#include <atomic>
#include <mutex>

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
    // Whether run() has returned, read with the thread's last writes: QThread::wait() says it
    // through Qt's own locks, which a thread checker does not see.
    bool HasEnded() const;
    // The messages received since the last call, oldest first; from the owner's thread.
    QList<QPair<QtMsgType, QString>> TakeMessages();

signals:
    // Messages have been received: the owner takes them (TakeMessages).
    void HasNewLogMessages();

protected:
    void run() override;

private:
    const QString m_QueueName;
    // Set by the owner's thread, read by this one between two waits for a message.
    std::atomic<bool> m_Stop{false};
    std::atomic<bool> m_Ended{false};
    // The messages go to the owner's thread under a lock of the standard library, not as the
    // arguments of a queued signal: Qt hands those over under locks that a thread checker does
    // not see.
    std::mutex m_MessagesMutex;
    QList<QPair<QtMsgType, QString>> m_Messages;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
