#pragma once

#include <QApplication>

namespace dorvan {
namespace kel {
namespace system {

// The Qt application object of a run. A std::exception that escapes an event handler is
// logged and the event counts as not handled; the event loop goes on. A processor fault in
// an event handler leaves the event loop by unwinding (see CrashGuard::FaultInFlight), so the
// crash handling finds Qt's loops in order.
class MyApplication : public QApplication
{
    Q_OBJECT

public:
    MyApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace system
} // namespace kel
} // namespace dorvan
