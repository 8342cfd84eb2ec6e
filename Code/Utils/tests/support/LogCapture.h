#pragma once

#include <Utils/LogHandlerIF.h>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QStringList>

#include <mutex>

namespace quortest {

// A log handler that keeps every message it is handed.
class CapturingLogHandler : public dorvan::kel::utils::LogHandlerIF
{
public:
    void HandleMessage(QtMsgType type, const QString& message) override;

    QList<QPair<QtMsgType, QString>> Messages() const;
    QStringList Texts(QtMsgType type) const;
    QStringList Warnings() const { return Texts(QtWarningMsg); }
    void Clear();

private:
    // A standard mutex: the thread-sanitizer build sees its hand-overs, not Qt's (futexes).
    mutable std::mutex m_Mutex;
    QList<QPair<QtMsgType, QString>> m_Messages;
};

// For the life of the object, registers the process's log router and captures what it routes.
class ScopedLogCapture
{
public:
    ScopedLogCapture();
    ~ScopedLogCapture();

    CapturingLogHandler& Handler() { return *m_Handler; }
    QStringList Warnings() const { return m_Handler->Warnings(); }
    // The warnings of the code under test: the offscreen platform's own remarks about what it
    // cannot do (size hints, window positions) are left out.
    QStringList CodeWarnings() const;
    QStringList Texts(QtMsgType type) const { return m_Handler->Texts(type); }
    void Clear() { m_Handler->Clear(); }

private:
    boost::shared_ptr<CapturingLogHandler> m_Handler;
    bool m_Registered;
};

// For the life of the object, whatever the process writes to its standard error goes to a
// file of its own, which Text reads back.
class StandardErrorCapture
{
public:
    StandardErrorCapture();
    ~StandardErrorCapture();
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    QByteArray Text() const;

private:
    int m_Saved = -1;
    int m_Capture = -1;
};

} // namespace quortest
