/*
 * Collects the messages the dispatcher emits and writes them to Qt's debug, warning or critical
 * output, by type, when Show is called or the handler is destroyed.
 */
#include "UserMessageHandlerImpl.h"

#include <Utils/DorvanAssert.h>
#include <Utils/UserMessageHandler.h>

#include <QDebug>

namespace dorvan {
namespace kel {
namespace utils {

UserMessageHandler::UserMessageHandler(QObject* parent)
    : QObject(parent)
    , m_Impl(new UserMessageHandlerImpl(this))
{
    // The signatures are matched as text at run time, so a misspelt type shows up only as a false
    // result.
    const bool connected = connect(Singleton<UserMessageDispatcher>::GetInstance(),
                                   SIGNAL(HasNewMessage(utils::UserMessageDispatcher::MessageType, const QString&)),
                                   m_Impl,
                                   SLOT(OnNewMessage(utils::UserMessageDispatcher::MessageType, const QString&)));
    DorvanAssert(connected, "UserMessageHandler::UserMessageHandler", "Could not connect OnNewMessage");
}

UserMessageHandler::~UserMessageHandler()
{
    // Prints what is still queued before the queue goes away with m_Impl.
    Show();
    delete m_Impl;
}

void UserMessageHandler::Show()
{
    // Looping over a copy keeps the iterators valid if output leads to another append.
    const auto queue = m_Impl->m_Queue;
    for (const auto& entry : queue) {
        switch (entry.first) {
        case UserMessageDispatcher::USER_INFO:
            qDebug() << entry.second;
            break;
        case UserMessageDispatcher::USER_WARNING:
            qWarning() << entry.second;
            break;
        case UserMessageDispatcher::USER_ERROR:
            qCritical() << entry.second;
            break;
        default:
            break;
        }
    }
    m_Impl->m_Queue.clear();
}

} // namespace utils
} // namespace kel
} // namespace dorvan
