#pragma once

#include <Utils/UtilsExport.h>

#include <functional>

namespace dorvan {
namespace kel {
namespace utils {

// Watches the log handlers while the router calls them (the crash layer does, on the thread
// whose crashes it catches). A handler that faults is taken out of the router's list and the
// dispatch still ends normally, its mutex released and Qt's own dispatch finished, instead of
// being abandoned half way by the crash guard's jump, which would leave both held for good.
class UTILS_EXPORT LogHandlerGuardIF
{
public:
    virtual ~LogHandlerGuardIF() = default;
    // Runs `call`, one handler's HandleMessage; false when it faulted and was cut short.
    virtual bool Run(const std::function<void()>& call) = 0;
    // After a dispatch in which a handler faulted, with the router's mutex free again; may
    // throw, to carry the fault on to the guard of the code that logged.
    virtual void OnHandlerFaulted() = 0;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
