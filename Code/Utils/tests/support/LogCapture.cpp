#include "LogCapture.h"

#include <Utils/LogRouter.h>

#include <QMutexLocker>

using dorvan::kel::utils::LogRouter;
using dorvan::kel::utils::Singleton;

namespace quortest {

void CapturingLogHandler::HandleMessage(QtMsgType type, const QString& message)
{
    QMutexLocker lock(&m_Mutex);
    m_Messages.append(qMakePair(type, message));
}

QList<QPair<QtMsgType, QString>> CapturingLogHandler::Messages() const
{
    QMutexLocker lock(&m_Mutex);
    return m_Messages;
}

QStringList CapturingLogHandler::Texts(QtMsgType type) const
{
    QMutexLocker lock(&m_Mutex);
    QStringList texts;
    for (const auto& message : m_Messages)
        if (message.first == type)
            texts << message.second;
    return texts;
}

void CapturingLogHandler::Clear()
{
    QMutexLocker lock(&m_Mutex);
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

} // namespace quortest
