#pragma once

#include <Utils/UtilsExport.h>

#include <QString>
#include <QtGlobal>

#include <boost/shared_ptr.hpp>

namespace dorvan {
namespace kel {
namespace utils {

// A receiver of every log message. HandleMessage runs on the logging thread while
// the router's non-recursive mutex is held: it must neither log nor call the router.
class UTILS_EXPORT LogHandlerIF
{
public:
    virtual ~LogHandlerIF() = default;
    virtual void HandleMessage(QtMsgType type, const QString& message) = 0;
};

typedef boost::shared_ptr<LogHandlerIF> LogHandlerIFSPtr;

// The prefix that file and console handlers put before a message of `type`.
UTILS_EXPORT QString LogMessagePrefix(QtMsgType type);

} // namespace utils
} // namespace kel
} // namespace dorvan
