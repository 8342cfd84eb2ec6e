#pragma once

#include <Utils/UtilsExport.h>

#include <QObject>

namespace dorvan {
namespace kel {
namespace utils {

class UserMessageHandlerImpl;

// Collects the dispatcher's user messages and, on Show() or destruction, writes them
// to the log by level: info as debug, warning as warning, error as critical.
class UTILS_EXPORT UserMessageHandler : public QObject
{
    Q_OBJECT

public:
    explicit UserMessageHandler(QObject* parent = nullptr);
    ~UserMessageHandler() override;

    void Show();

private:
    UserMessageHandlerImpl* m_Impl; // a QObject child, so queued messages land in its thread
};

} // namespace utils
} // namespace kel
} // namespace dorvan
