#include "WindowCloseRequests.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace dorvan {
namespace kel {
namespace system {

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Whether `window` takes no input while `modal` is up.
bool IsBlockedBy(const QWidget* window, const QWidget* modal)
{
    if (window == modal || !window->isVisible())
        return false;
    if (modal->windowModality() == Qt::ApplicationModal)
        return true;
    // Modal to its window: it blocks the windows it belongs to.
    for (const QWidget* parent = modal->parentWidget(); parent != nullptr; parent = parent->parentWidget())
        if (parent->window() == window)
            return true;
    return false;
}

} // namespace

WindowCloseRequests::WindowCloseRequests(QObject* parent)
    : QObject(parent)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    // The atoms are the display's: a connection of our own to it names them as Qt's does.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) == 0) {
        m_Protocols = Atom(connection, "WM_PROTOCOLS");
        m_DeleteWindow = Atom(connection, "WM_DELETE_WINDOW");
    }
    xcb_disconnect(connection);
    if (m_Protocols == XCB_ATOM_NONE || m_DeleteWindow == XCB_ATOM_NONE) {
        qWarning("APPLICATION: the display's close requests are not known; a window that a dialog blocks cannot "
                 "be closed meanwhile.");
        return;
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowCloseRequests::~WindowCloseRequests()
{
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool WindowCloseRequests::nativeEventFilter(const QByteArray& eventType, void* message, long*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client, as the window manager sends this one.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* request = static_cast<const xcb_client_message_event_t*>(message);
    if (request->format != 32 || request->type != m_Protocols || request->data.data32[0] != m_DeleteWindow)
        return false;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr)
        return false;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->internalWinId() != WId(request->window) || !IsBlockedBy(window, modal))
            continue;
        // Qt goes on to drop the request; it is told from the event loop, not from within
        // the window system's event.
        QPointer<QWidget> asked(window);
        QMetaObject::invokeMethod(
            this,
            [this, asked] {
                if (asked != nullptr)
                    emit BlockedCloseRequested(asked);
            },
            Qt::QueuedConnection);
        break;
    }
    return false;
}

} // namespace system
} // namespace kel
} // namespace dorvan
