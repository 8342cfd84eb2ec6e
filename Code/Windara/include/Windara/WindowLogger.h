#pragma once

#include <Windara/WindaraExport.h>

#include <Utils/LogHandlerIF.h>

#include <memory>

namespace dorvan {
namespace kel {
namespace windara {

class WindowLoggerImpl;

// A log handler that shows every message as one line of a window of its own, opened
// at construction. Messages logged on other threads reach the window through queued
// calls, so they appear once the GUI thread processes its events. Build it on the GUI thread.
class WINDARA_EXPORT WindowLogger : public utils::LogHandlerIF
{
public:
    WindowLogger();
    WindowLogger(int x, int y, int width, int height);
    ~WindowLogger() override;

    void HandleMessage(QtMsgType type, const QString& message) override;
    void SetWindowGeometry(int x, int y, int width, int height);

private:
    std::unique_ptr<WindowLoggerImpl> m_Impl;
};

} // namespace windara
} // namespace kel
} // namespace dorvan
