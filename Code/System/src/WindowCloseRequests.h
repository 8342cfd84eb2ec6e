#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

class QWidget;

namespace dorvan {
namespace kel {
namespace system {

// The window system's request to close a window (its title bar's close button) while a modal
// window blocks it. Qt drops such a request without a word, as the modal window is to be
// answered first; this filter sees it on its way in and passes it on, so that a close asked
// while long work runs behind a progress dialog is not lost. It knows the X11 request (the
// WM_DELETE_WINDOW message of the WM_PROTOCOLS protocol), which it learns the names of from
// the display when it is made; on other platforms it sees nothing. It filters the events of
// the application for as long as it lives.
class WindowCloseRequests : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit WindowCloseRequests(QObject* parent = nullptr);
    ~WindowCloseRequests() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;

signals:
    // From the event loop: a close was asked of `window`, a top-level window that the modal
    // window on show blocks.
    void BlockedCloseRequested(QWidget* window);

private:
    quint32 m_Protocols = 0;
    quint32 m_DeleteWindow = 0;
};

} // namespace system
} // namespace kel
} // namespace dorvan
