#pragma once

#include <Windara/WindaraExport.h>

#include <QPixmap>
#include <QPoint>
#include <QRectF>

#include <qwt_panner.h>

class QwtPlot;

namespace dorvan {
namespace kel {
namespace windara {

// Pans a zoomed plot by dragging a snapshot of its canvas (the panner's parent). The drag is
// held inside the zoom base: the snapshot cannot be moved further than the zoom rectangle can
// go. Emits moved() while dragging and panned() with the pixel offset at the end.
class WINDARA_EXPORT PlotPanner : public QwtPanner
{
    Q_OBJECT

public:
    explicit PlotPanner(QWidget* parent);
    ~PlotPanner() override;

    void SetZoomBase(const QRectF& base);
    void SetZoomRect(const QRectF& rect);
    void SetPlot(QwtPlot* plot);

protected:
    void paintEvent(QPaintEvent* event) override;
    void widgetMousePressEvent(QMouseEvent* event) override;
    void widgetMouseReleaseEvent(QMouseEvent* event) override;
    void widgetMouseMoveEvent(QMouseEvent* event) override;

private:
    void SetCanvasCursor(Qt::CursorShape shape);

    QwtPlot* m_Plot = nullptr;
    QRectF m_ZoomBase;
    QRectF m_ZoomRect;
    QPoint m_PressPosition;
    QPoint m_LastPosition;
    int m_OffsetX = 0;
    int m_OffsetY = 0;
    QPoint m_CurrentPosition;
    QPixmap m_Snapshot;
};

} // namespace windara
} // namespace kel
} // namespace dorvan
