/*
 * Receives dispatcher messages through a slot and keeps them in order of arrival until
 * UserMessageHandler prints and clears them; it is a QObject so that it can be connected.
 */
#pragma once

#include <Utils/UserMessageDispatcher.h>

#include <QList>
#include <QObject>
#include <QPair>

namespace dorvan {
namespace kel {
namespace utils {

class UserMessageHandlerImpl : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    QList<QPair<UserMessageDispatcher::MessageType, QString>> m_Queue;

public slots:
    void OnNewMessage(utils::UserMessageDispatcher::MessageType type, const QString& message)
    {
        m_Queue.append(qMakePair(type, message));
    }
};

} // namespace utils
} // namespace kel
} // namespace dorvan
