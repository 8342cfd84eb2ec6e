/*
 * Writes each log message, prefixed according to its type, to stdout in the local 8-bit encoding
 * and flushes it at once.
 */
#include <Utils/StdOutLogger.h>

#include <cstdio>

namespace dorvan {
namespace kel {
namespace utils {

void StdOutLogger::HandleMessage(QtMsgType type, const QString& message)
{
    std::fprintf(stdout, "%s%s\n", LogMessagePrefix(type).toLocal8Bit().constData(),
                 message.toLocal8Bit().constData());
    std::fflush(stdout);
}

} // namespace utils
} // namespace kel
} // namespace dorvan
