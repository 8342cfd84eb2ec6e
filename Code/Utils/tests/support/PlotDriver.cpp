/*
 * Turns positions in axis values into canvas pixels and hands synthetic Qt events straight to the
 * plot's canvas. Mouse moves, presses and releases go through one sender, while the wheel and
 * context menu build their own events. Delivery is synchronous, so a call returns once the canvas
 * and its event filters have handled the event. Nothing is remembered between calls.
 */
#include "PlotDriver.h"

#include <qwt_plot.h>
#include <qwt_scale_map.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <cmath>

namespace quortest {

namespace {

QWidget* Canvas(QwtPlot* plot) { return plot->canvas(); }

void SendMouse(QwtPlot* plot, QEvent::Type type, const QPoint& pixel, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    QWidget* canvas = Canvas(plot);
    // `button` is the one that caused the event, `buttons` those held just after it: a press names
    // its button in both, a move only in `buttons`, a release only in `button`.
    QMouseEvent event(type, QPointF(pixel), QPointF(canvas->mapToGlobal(pixel)), button, buttons, modifiers);
    QApplication::sendEvent(canvas, &event);
}

} // namespace

QPoint CanvasPoint(const QwtPlot* plot, const QPointF& value)
{
    const QwtScaleMap x = plot->canvasMap(QwtPlot::xBottom);
    const QwtScaleMap y = plot->canvasMap(QwtPlot::yLeft);
    // Rounds to the nearest pixel, so PlotValue of the result can differ from `value` by up to
    // half a pixel.
    return QPoint(int(std::lround(x.transform(value.x()))), int(std::lround(y.transform(value.y()))));
}

QPointF PlotValue(const QwtPlot* plot, const QPoint& pixel)
{
    return QPointF(plot->canvasMap(QwtPlot::xBottom).invTransform(pixel.x()),
                   plot->canvasMap(QwtPlot::yLeft).invTransform(pixel.y()));
}

void HoverOnPlot(QwtPlot* plot, const QPointF& at)
{
    SendMouse(plot, QEvent::MouseMove, CanvasPoint(plot, at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
}

// No release follows, so the canvas is left in the middle of a press.
void PressOnPlot(QwtPlot* plot, const QPointF& at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    SendMouse(plot, QEvent::MouseButtonPress, CanvasPoint(plot, at), button, button, modifiers);
}

void ClickOnPlot(QwtPlot* plot, const QPointF& at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    const QPoint pixel = CanvasPoint(plot, at);
    SendMouse(plot, QEvent::MouseButtonPress, pixel, button, button, modifiers);
    SendMouse(plot, QEvent::MouseButtonRelease, pixel, button, Qt::NoButton, modifiers);
}

void DragOnPlot(QwtPlot* plot, const QPointF& from, const QPointF& to, Qt::MouseButton button, int steps)
{
    const QPoint start = CanvasPoint(plot, from);
    const QPoint end = CanvasPoint(plot, to);
    SendMouse(plot, QEvent::MouseButtonPress, start, button, button, Qt::NoModifier);
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing keeps the last move exactly on `end`: 12 pixels in 5 steps
        // give offsets 2, 5, 7, 10 and 12. With `steps` 0 there is only the press and the release.
        const QPoint step = start + (end - start) * i / steps;
        SendMouse(plot, QEvent::MouseMove, step, Qt::NoButton, button, Qt::NoModifier);
    }
    SendMouse(plot, QEvent::MouseButtonRelease, end, button, Qt::NoButton, Qt::NoModifier);
}

void ContextMenuOnPlot(QwtPlot* plot, const QPointF& at)
{
    QWidget* canvas = Canvas(plot);
    const QPoint pixel = CanvasPoint(plot, at);
    const QPoint global = canvas->mapToGlobal(pixel);
    QCursor::setPos(global);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pixel, global);
    QApplication::sendEvent(canvas, &event);
}

void WheelOnPlot(QwtPlot* plot, const QPointF& at, bool away, Qt::KeyboardModifiers modifiers)
{
    QWidget* canvas = Canvas(plot);
    const QPoint pixel = CanvasPoint(plot, at);
    // The angle delta is in eighths of a degree, so 120 is a 15 degree notch.
    QWheelEvent event(QPointF(pixel), QPointF(canvas->mapToGlobal(pixel)), QPoint(), QPoint(0, away ? 120 : -120),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &event);
}

} // namespace quortest
