/*
 * Lets the user drag a plot by moving a picture of it. A press grabs the parent's contents into a
 * snapshot and lays this widget over them, each move shifts the snapshot within limits taken from
 * the zoom rectangles, and a release hides the widget and reports the shift. All three share the
 * press position, from which the drawn and reported distances are measured. The plot itself is not
 * redrawn by this code; listeners act on the signals.
 */
#include <Windara/PlotPanner.h>

#include <QFrame>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>

#include <algorithm>
#include <cmath>

namespace dorvan {
namespace kel {
namespace windara {

PlotPanner::PlotPanner(QWidget* parent)
    : QwtPanner(parent)
{
}

PlotPanner::~PlotPanner() = default;

// The base and the visible rectangle set the drag limits, which are worked out afresh on each
// move. When the two are equal all four limits are 0 and the snapshot stays put.
void PlotPanner::SetZoomBase(const QRectF& base) { m_ZoomBase = base; }
void PlotPanner::SetZoomRect(const QRectF& rect) { m_ZoomRect = rect; }
// Without a plot the cursor stays as it is and the drag has no limits.
void PlotPanner::SetPlot(QwtPlot* plot) { m_Plot = plot; }

void PlotPanner::SetCanvasCursor(Qt::CursorShape shape)
{
    if (m_Plot != nullptr && m_Plot->canvas() != nullptr)
        m_Plot->canvas()->setCursor(shape);
}

void PlotPanner::widgetMousePressEvent(QMouseEvent* event)
{
    QWidget* parent = parentWidget();
    if (parent == nullptr)
        return;
    SetCanvasCursor(Qt::ClosedHandCursor);
    m_PressPosition = m_LastPosition = m_CurrentPosition = event->pos();
    m_OffsetX = m_OffsetY = 0;
    // A frame's border is left out, so that only its contents slide.
    const QRect area = parent->inherits("QFrame") ? static_cast<QFrame*>(parent)->contentsRect() : parent->rect();
    setGeometry(area);
    // Grabbed before show(), because a visible child would be painted into its parent's picture.
    m_Snapshot = parent->grab(area);
    show();
}

void PlotPanner::widgetMouseMoveEvent(QMouseEvent* event)
{
    if (!geometry().contains(event->pos()))
        return;
    // Offsets add up from move to move; x grows to the right and y upwards, against the widget's
    // y.
    m_OffsetX += event->pos().x() - m_LastPosition.x();
    m_OffsetY += m_LastPosition.y() - event->pos().y();

    if (m_Plot != nullptr) {
        // The snapshot may move as far as the zoom rectangle can move inside the zoom base,
        // in pixels of each axis. A drag to the right (positive x) or upwards (positive y)
        // shows what lies left of or below the rectangle.
        const auto X = [this](double value) { return m_Plot->transform(QwtPlot::xBottom, value); };
        const auto Y = [this](double value) { return m_Plot->transform(QwtPlot::yLeft, value); };
        // With 50 pixels to a unit, a base starting at 0 and a rectangle starting at 2, maxX is
        // 100.
        const int maxX = int(std::fabs(X(0) - X(m_ZoomBase.x() - m_ZoomRect.x())));
        const int minX = int(X(0) - X((m_ZoomBase.x() + m_ZoomBase.width()) - (m_ZoomRect.x() + m_ZoomRect.width())));
        const int maxY = int(std::fabs(Y(0) - Y(m_ZoomBase.y() - m_ZoomRect.y())));
        const int minY = -int(std::fabs(
            Y(0) - Y((m_ZoomBase.y() + m_ZoomBase.height()) - (m_ZoomRect.y() + m_ZoomRect.height()))));
        m_OffsetX = std::max(minX, std::min(m_OffsetX, maxX));
        m_OffsetY = std::max(minY, std::min(m_OffsetY, maxY));
    }

    // Press at (100, 100) with offsets 30 and 20 gives (130, 80), so moved() carries 30 and -20.
    m_CurrentPosition = QPoint(m_PressPosition.x() + m_OffsetX, m_PressPosition.y() - m_OffsetY);
    m_LastPosition = event->pos();
    // Paints at once, before moved() is emitted.
    repaint();
    emit moved(m_CurrentPosition.x() - m_PressPosition.x(), m_CurrentPosition.y() - m_PressPosition.y());
}

void PlotPanner::widgetMouseReleaseEvent(QMouseEvent* event)
{
    SetCanvasCursor(Qt::OpenHandCursor);
    // Not visible means no drag was begun, as when a press found no parent.
    if (!isVisible())
        return;
    hide();
    QPoint position = event->pos();
    // A disabled direction falls back to the press position and so reports 0.
    if (!isOrientationEnabled(Qt::Horizontal))
        position.setX(m_PressPosition.x());
    if (!isOrientationEnabled(Qt::Vertical))
        position.setY(m_PressPosition.y());
    m_Snapshot = QPixmap();
    m_CurrentPosition = position;
    if (m_CurrentPosition != m_PressPosition)
        emit panned(m_CurrentPosition.x() - m_PressPosition.x(), m_CurrentPosition.y() - m_PressPosition.y());
}

void PlotPanner::paintEvent(QPaintEvent* event)
{
    QPixmap pixmap(size());
    QPainter painter(&pixmap);
    const QWidget* parent = parentWidget();
    const QColor background =
        parent != nullptr ? parent->palette().color(QPalette::Active, QPalette::Window) : palette().color(QPalette::Window);
    painter.setPen(Qt::NoPen);
    // The fill covers the strip that the shifted snapshot leaves bare.
    painter.setBrush(background);
    painter.drawRect(pixmap.rect());
    QRect target(QPoint(0, 0), m_Snapshot.size());
    target.moveCenter(target.center() + (m_CurrentPosition - m_PressPosition));
    painter.drawPixmap(target, m_Snapshot);
    painter.end();

    QPainter widgetPainter(this);
    widgetPainter.setClipRegion(event->region());
    widgetPainter.drawPixmap(0, 0, pixmap);
}

} // namespace windara
} // namespace kel
} // namespace dorvan
