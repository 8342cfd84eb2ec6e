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
        bool handled = false;
        if (CrashGuard::Run([&] { handled = QApplication::notify(receiver, event); }, false) == CrashGuard::FAULTED)
            throw CrashGuard::FaultInFlight();
        return handled;
    } catch (const std::exception& exception) {
        qWarning("Error occured: %s", exception.what());
        qCritical("Exception thrown: %s", exception.what());
        return false;
    }
}

} // namespace system
} // namespace kel
} // namespace dorvan
