#pragma once

#include <Utils/LogHandlerIF.h>
#include <Utils/UtilsExport.h>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

class IPCLoggerImpl;

// Sends every log message to another process through the named message queue that an
// IPCLogReceiver there has created: the text in UTF-8, cut to 4095 bytes, NUL-terminated,
// with the message type as priority. The queue is opened once, at construction; without
// one (no receiver yet, or a queue that belongs to another user) every message is dropped.
class UTILS_EXPORT IPCLogger : public LogHandlerIF
{
public:
    explicit IPCLogger(const QString& queueName);
    ~IPCLogger() override;

    IPCLogger(const IPCLogger&) = delete;
    IPCLogger& operator=(const IPCLogger&) = delete;

    // Blocks while the queue is full, until the receiver has made room.
    void HandleMessage(QtMsgType type, const QString& message) override;

private:
    std::unique_ptr<IPCLoggerImpl> m_Impl;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
