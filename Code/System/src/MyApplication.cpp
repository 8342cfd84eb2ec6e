#include "MyApplication.h"

#include "CrashGuard.h"

#include <exception>

namespace dorvan {
namespace kel {
namespace system {

namespace {

bool s_HandlingCrash = false;
std::function<void(int)> s_EventCrashHandler;
// The phase of the fault that the crash stack's handling is for.
int s_FaultedPhase = 0;

void HandleTheFaultOnTheCrashStack(void*) { s_EventCrashHandler(s_FaultedPhase); }

void LogEscapedException(const std::exception& exception)
{
    qWarning("Error occured: %s", exception.what());
    qCritical("Exception thrown: %s", exception.what());
}

} // namespace

void MyApplication::SetHandlingCrash(bool handling) { s_HandlingCrash = handling; }

void MyApplication::SetEventCrashHandler(const std::function<void(int)>& handler) { s_EventCrashHandler = handler; }

MyApplication::MyApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool MyApplication::notify(QObject* receiver, QEvent* event)
{
    if (!CrashGuard::IsActive()) {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& exception) {
            LogEscapedException(exception);
            return false;
        }
    }
    if (s_HandlingCrash && event->type() == QEvent::DeferredDelete)
        return true;
    // One pointer in the capture: the guard's std::function then needs no allocation per event.
    struct Delivery
    {
        MyApplication* application;
        QObject* receiver;
        QEvent* event;
        bool handled;
    } delivery{this, receiver, event, false};
    Delivery* const d = &delivery;
    const CrashGuard::Outcome outcome = CrashGuard::Run(
        [d] {
            try {
                d->handled = d->application->QApplication::notify(d->receiver, d->event);
            } catch (const std::exception& exception) {
                LogEscapedException(exception);
                d->handled = false;
            }
        },
        true);
    if (outcome == CrashGuard::COMPLETED)
        return delivery.handled;
    if (s_HandlingCrash) {
        qWarning("APPLICATION: an event handler faulted while a crash was handled; its event was dropped.");
        return false;
    }
    // Unwinding out of a nested event loop is not possible: QDialog::exec, left by an
    // exception, keeps a pointer to its finished loop, and the dialog's destructor then
    // faults on it. So the crash is handled here, at the fault's own depth, and the run ends
    // from here.
    const int phase = CrashGuard::EnclosingPhase();
    if (s_EventCrashHandler && phase != 0) {
        if (outcome == CrashGuard::FAULTED) {
            // The jump left the handler's frames without unwinding them, and they may hold what
            // Qt and other threads still use: a dialog and its event loop, a progress dialog on
            // the stack, the data of workers that go on running. The handling runs beside them.
            s_FaultedPhase = phase;
            CrashGuard::ContinueOnCrashStack(&HandleTheFaultOnTheCrashStack, nullptr);
        }
        s_EventCrashHandler(phase);
    }
    throw CrashGuard::FaultInFlight();
}

} // namespace system
} // namespace kel
} // namespace dorvan
