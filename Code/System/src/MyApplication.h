#pragma once

#include <QApplication>

#include <functional>

namespace dorvan {
namespace kel {
namespace system {

// The Qt application object of a run. A std::exception that escapes an event handler is
// logged and the event counts as not handled; the event loop goes on. A processor fault in
// an event handler, or another exception, is handled where it happened by the handler that
// SetEventCrashHandler gives (within a phase of the run); outside the phases it leaves the
// event loop by unwinding (see CrashGuard::FaultInFlight).
class MyApplication : public QApplication
{
    Q_OBJECT

public:
    MyApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // While a crash is handled, the event loops of its dialogs deliver what the program had
    // posted before the fault, to objects the fault may have left broken. Then a deferred
    // deletion is not carried out (what it would free goes with the process), and an event
    // handler that faults loses its event instead of ending the crash handling, which goes on
    // to show its dialog, write the dump and send it.
    static void SetHandlingCrash(bool handling);

    // Called with the phase (1 start, 3 run) when an event handler of that phase crashed; it
    // does not return. After a fault it runs on the crash layer's own stack, with the frames
    // of the interrupted handler left in place.
    static void SetEventCrashHandler(const std::function<void(int)>& handler);
};

} // namespace system
} // namespace kel
} // namespace dorvan
