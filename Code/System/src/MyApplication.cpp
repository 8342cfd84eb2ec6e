#include "MyApplication.h"

#include "CrashGuard.h"

#include <exception>

namespace dorvan {
namespace kel {
namespace system {

MyApplication::MyApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool MyApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        if (!CrashGuard::IsActive())
            return QApplication::notify(receiver, event);
        // One pointer in the capture: the guard's std::function then needs no allocation per event.
        struct Delivery
        {
            MyApplication* application;
            QObject* receiver;
            QEvent* event;
            bool handled;
        } delivery{this, receiver, event, false};
        Delivery* const d = &delivery;
        if (CrashGuard::Run([d] { d->handled = d->application->QApplication::notify(d->receiver, d->event); }, false) ==
            CrashGuard::FAULTED)
            throw CrashGuard::FaultInFlight();
        return delivery.handled;
    } catch (const std::exception& exception) {
        qWarning("Error occured: %s", exception.what());
        qCritical("Exception thrown: %s", exception.what());
        return false;
    }
}

} // namespace system
} // namespace kel
} // namespace dorvan
