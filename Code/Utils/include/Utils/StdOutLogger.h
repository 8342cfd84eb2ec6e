#pragma once

#include <Utils/LogHandlerIF.h>
#include <Utils/UtilsExport.h>

namespace dorvan {
namespace kel {
namespace utils {

// Writes the prefix and the message of every log message to standard output.
class UTILS_EXPORT StdOutLogger : public LogHandlerIF
{
public:
    void HandleMessage(QtMsgType type, const QString& message) override;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
