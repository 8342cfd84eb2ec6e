/*
 * Captures what code under test reports, by two routes. One is a handler added to the LogRouter
 * for the life of a scoped object, with its messages kept under a mutex; the other points the
 * standard error descriptor at a temporary file and restores it on destruction.
 */
#include "LogCapture.h"

#include <Utils/LogRouter.h>

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

using dorvan::kel::utils::LogRouter;
using dorvan::kel::utils::Singleton;

namespace quortest {

void CapturingLogHandler::HandleMessage(QtMsgType type, const QString& message)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Messages.append(qMakePair(type, message));
}

QList<QPair<QtMsgType, QString>> CapturingLogHandler::Messages() const
{
    // The copy is made under the lock, so a caller can walk it while other threads log.
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Messages;
}

QStringList CapturingLogHandler::Texts(QtMsgType type) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    QStringList texts;
    for (const auto& message : m_Messages)
        if (message.first == type)
            texts << message.second;
    return texts;
}

void CapturingLogHandler::Clear()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Messages.clear();
}

ScopedLogCapture::ScopedLogCapture()
    : m_Handler(new CapturingLogHandler)
    , m_Registered(Singleton<LogRouter>::GetInstance()->Register())
{
    Singleton<LogRouter>::GetInstance()->AddHandler(m_Handler);
}

ScopedLogCapture::~ScopedLogCapture()
{
    Singleton<LogRouter>::GetInstance()->RemoveHandler(m_Handler);
    // Undone only if this object's own Register() call returned true.
    if (m_Registered)
        Singleton<LogRouter>::GetInstance()->Unregister();
}

QStringList ScopedLogCapture::CodeWarnings() const
{
    QStringList warnings;
    for (const QString& warning : Warnings())
        if (!warning.startsWith(QStringLiteral("This plugin does not support")))
            warnings << warning;
    return warnings;
}

StandardErrorCapture::StandardErrorCapture()
{
    // mkstemp writes the final name over the X's, so it needs a buffer it can change. The file is
    // unlinked while open and lasts until its descriptors close.
    QByteArray name = QFile::encodeName(QDir::tempPath() + QStringLiteral("/stderr-XXXXXX"));
    m_Capture = ::mkstemp(name.data());
    if (m_Capture < 0)
        return;
    ::unlink(name.constData());
    // Text buffered earlier must still go to the old standard error.
    std::fflush(stderr);
    m_Saved = ::dup(STDERR_FILENO);
    ::dup2(m_Capture, STDERR_FILENO);
}

StandardErrorCapture::~StandardErrorCapture()
{
    if (m_Capture < 0)
        return;
    std::fflush(stderr);
    ::dup2(m_Saved, STDERR_FILENO);
    ::close(m_Saved);
    ::close(m_Capture);
}

QByteArray StandardErrorCapture::Text() const
{
    std::fflush(stderr);
    QByteArray text;
    char buffer[4096];
    for (off_t offset = 0;;) {
        // pread leaves the file offset alone; standard error shares it, so moving it would make
        // later writes land in the wrong place. 5000 bytes come as 4096, then 904, then 0 ends the
        // loop.
        const ssize_t count = ::pread(m_Capture, buffer, sizeof(buffer), offset);
        if (count <= 0)
            break;
        text.append(buffer, int(count));
        offset += count;
    }
    return text;
}

} // namespace quortest
