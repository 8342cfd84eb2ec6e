#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

namespace dorvan {
namespace quor {
namespace sismara {

// Runs a view's update when the view can be seen. A recording of a full shift takes seconds
// to analyse: a view that is not shown (a tab behind another) keeps the request and updates
// when it is next shown, and requests made while the user types are held until the typing
// pauses, so many edits cost one update whose result is the one the last edit asks for.
class ShownViewUpdater : public QObject
{
    Q_OBJECT

public:
    // Pause that ends a burst of keystrokes, in milliseconds.
    static const int TYPING_PAUSE_MS = 300;

    // `view` (not owned) becomes this object's parent; `update` runs the update.
    ShownViewUpdater(QWidget* view, std::function<void()> update);
    ~ShownViewUpdater() override;

    // Updates now when the view is shown, otherwise once it is shown.
    void Request();
    // Request() once no further call came for TYPING_PAUSE_MS.
    void RequestAfterPause();
    // The update ran by other means (the view was asked directly): nothing waits for a show.
    void MarkUpdated();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_View;
    std::function<void()> m_Update;
    bool m_WaitingForShow = false;
    QTimer m_Pause;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
