#include <Utils/UserMessageDispatcher.h>

#include <QMetaType>

namespace dorvan {
namespace kel {
namespace utils {

template <>
UserMessageDispatcher* Singleton<UserMessageDispatcher>::GetInstance()
{
    static UserMessageDispatcher s_Instance;
    return &s_Instance;
}

UserMessageDispatcher::UserMessageDispatcher()
{
    // Both names: the full one, and the one the signal and slot signatures use,
    // so queued connections across threads can copy the argument.
    qRegisterMetaType<MessageType>("dorvan::kel::utils::UserMessageDispatcher::MessageType");
    qRegisterMetaType<MessageType>("utils::UserMessageDispatcher::MessageType");
}

UserMessageDispatcher::~UserMessageDispatcher() = default;

void UserMessageDispatcher::UserMessage(utils::UserMessageDispatcher::MessageType type, const QString& text)
{
    emit HasNewMessage(type, text);
}

} // namespace utils
} // namespace kel
} // namespace dorvan
