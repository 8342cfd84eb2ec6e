#pragma once

#include <Utils/UtilsExport.h>

#include <QObject>
#include <QString>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

class IPCLogReceiverImpl;

// Owns the named message queue that IPCLogger instances of other processes write to.
// A thread of its own creates the queue (readable and writable by this user only), reads
// it, and relays every message as HasNewLogMessage, emitted in the receiver's own thread.
// Waiting messages are handed out highest type first (info, fatal, critical, warning,
// debug) and, within a type, oldest first.
class UTILS_EXPORT IPCLogReceiver : public QObject
{
    Q_OBJECT

public:
    explicit IPCLogReceiver(const QString& queueName);
    // Stops the thread first when it still runs.
    ~IPCLogReceiver() override;

signals:
    void HasNewLogMessage(QtMsgType Type, const QString& LogMessage);

public slots:
    // Starts the thread, which removes any queue left under the name and creates a new one.
    bool Start();
    // Ends the thread (within about 250 ms) and removes the queue; true when it has ended.
    bool Stop();

private:
    std::unique_ptr<IPCLogReceiverImpl> m_Impl;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
