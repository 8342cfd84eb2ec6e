#pragma once

#include <Utils/Singleton.h>
#include <Utils/UtilsExport.h>

#include <QObject>
#include <QString>

namespace dorvan {
namespace kel {
namespace utils {

// Process-wide dispatcher of texts meant for the user: it only emits them; whoever
// wants to show them connects to HasNewMessage.
class UTILS_EXPORT UserMessageDispatcher : public QObject, public Singleton<UserMessageDispatcher>
{
    Q_OBJECT

public:
    enum MessageType : int
    {
        USER_INFO = 0,
        USER_WARNING = 1,
        USER_ERROR = 2
    };
    Q_ENUM(MessageType)

    UserMessageDispatcher();
    ~UserMessageDispatcher() override;

    void UserMessage(utils::UserMessageDispatcher::MessageType type, const QString& text);

signals:
    void HasNewMessage(utils::UserMessageDispatcher::MessageType Type, const QString& Message);
};

// Defined in Utils so that every library shares the one dispatcher.
template <>
UTILS_EXPORT UserMessageDispatcher* Singleton<UserMessageDispatcher>::GetInstance();

} // namespace utils
} // namespace kel
} // namespace dorvan

Q_DECLARE_METATYPE(dorvan::kel::utils::UserMessageDispatcher::MessageType)
