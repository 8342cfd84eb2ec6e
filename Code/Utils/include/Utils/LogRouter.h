#pragma once

#include <Utils/LogHandlerIF.h>
#include <Utils/Singleton.h>
#include <Utils/UtilsExport.h>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

class LogHandlerGuardIF;
class LogRouterImpl;

// Installs itself as Qt's message handler and hands every message to its handlers,
// in the order they were added. One router per process, reached through
// Singleton<LogRouter>::GetInstance() from every library.
class UTILS_EXPORT LogRouter : public Singleton<LogRouter>
{
    friend class Singleton<LogRouter>;

public:
    ~LogRouter() override;

    bool Register();
    bool Unregister();
    void AddHandler(boost::shared_ptr<LogHandlerIF> handler);
    void RemoveHandler(boost::shared_ptr<LogHandlerIF> handler);
    void SuppressDebugMessaged(bool suppress);

    // Every handler call runs through `guard` from now on (not owned; null for none).
    void SetHandlerGuard(LogHandlerGuardIF* guard);

private:
    LogRouter();
    LogRouter(const LogRouter&) = delete;
    LogRouter& operator=(const LogRouter&) = delete;

    std::unique_ptr<LogRouterImpl> m_Impl;
};

// Defined in Utils so that every library shares the one instance.
template <>
UTILS_EXPORT LogRouter* Singleton<LogRouter>::GetInstance();

} // namespace utils
} // namespace kel
} // namespace dorvan
