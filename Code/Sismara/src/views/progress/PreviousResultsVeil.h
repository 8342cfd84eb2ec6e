#pragma once

#include <QPointer>
#include <QWidget>

namespace dorvan {
namespace quor {
namespace sismara {

// What dims a widget whose results are not those of the settings on show: a widget laid over it,
// just above it among its siblings, that paints the window's colour partly transparent over
// what the widget draws. The widget itself is left alone: it paints and scrolls as always, and
// whatever it shows comes through the veil, dimmed, and nothing else does.
//
// A graphics effect on the widget drew it through a copy, faded over whatever the window held
// beneath, which Qt does not repaint under a widget it takes for opaque (a plot's canvas, a
// table's viewport): another tab's picture and the former bars showed through, and a table that
// scrolls by moving its pixels kept them at full black.
//
// The veil belongs to the widget's parent, not to the widget, so that a picture taken of the
// widget or of anything inside it (a report's plot) never carries it. It follows the widget's
// geometry and visibility, lets the mouse through (read-outs, tabs and scrolling work as before)
// and goes with the widget.
class PreviousResultsVeil : public QWidget
{
    Q_OBJECT

public:
    // Lays a veil over `covered`, unless one lies there already.
    static void Cover(QWidget* covered);
    // Takes the veil off `covered`, if one lies there.
    static void Uncover(QWidget* covered);
    // The veil over `covered`; null when it has none.
    static PreviousResultsVeil* Of(const QWidget* covered);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    explicit PreviousResultsVeil(QWidget* covered);
    // The covered widget's place, visibility and stacking, taken again.
    void Follow();

    QPointer<QWidget> m_Covered;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
