/*
 * Decides when a view's update runs: at once, after a pause in typing, or when the view is next
 * shown. All paths end in Request, which either calls the update or sets the flag that the event
 * filter looks at on a show event.
 */
#include "ShownViewUpdater.h"

#include <QEvent>
#include <QWidget>

namespace dorvan {
namespace quor {
namespace sismara {

const int ShownViewUpdater::TYPING_PAUSE_MS;

ShownViewUpdater::ShownViewUpdater(QWidget* view, std::function<void()> update)
    : QObject(view)
    , m_View(view)
    , m_Update(std::move(update))
{
    m_Pause.setSingleShot(true);
    m_Pause.setInterval(TYPING_PAUSE_MS);
    connect(&m_Pause, &QTimer::timeout, this, &ShownViewUpdater::Request);
    m_View->installEventFilter(this);
}

ShownViewUpdater::~ShownViewUpdater() = default;

void ShownViewUpdater::Request()
{
    // A direct request replaces a pending one, which would otherwise run the update twice.
    m_Pause.stop();
    if (!m_View->isVisible()) {
        m_WaitingForShow = true;
        return;
    }
    m_WaitingForShow = false;
    m_Update();
}

void ShownViewUpdater::RequestAfterPause()
{
    // Starting a running timer begins its interval anew: calls at 0, 200 and 400 ms give one
    // request at 700 ms.
    m_Pause.start();
}

void ShownViewUpdater::MarkUpdated()
{
    m_WaitingForShow = false;
}

bool ShownViewUpdater::eventFilter(QObject* watched, QEvent* event)
{
    // After the show event, so the view is drawn (with its former content) before the work.
    if (watched == m_View && event->type() == QEvent::Show && m_WaitingForShow)
        QTimer::singleShot(0, this, [this] {
            // Tested again, as the update may have run between the show event and this call.
            if (m_WaitingForShow)
                Request();
        });
    return QObject::eventFilter(watched, event);
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
