#pragma once

// Drives Qwt plots the way a user's mouse does, at positions given in plot coordinates
// (the values of the bottom and left axes). The events are sent to the plot's canvas through
// QApplication, so the canvas's event filters (pickers, zoomers, read-outs) see them in the
// order Qt gives them. The plot must be laid out (shown, or resized and replotted) so that
// its axes map values to canvas pixels.
#include <QPoint>
#include <QPointF>
#include <Qt>

class QwtPlot;
class QWidget;

namespace quortest {

// The canvas pixel of a point given on the bottom (x) and left (y) axes.
QPoint CanvasPoint(const QwtPlot* plot, const QPointF& value);
// The plot coordinates of a canvas pixel.
QPointF PlotValue(const QwtPlot* plot, const QPoint& pixel);

// A mouse move without a pressed button, as a hovering cursor makes.
void HoverOnPlot(QwtPlot* plot, const QPointF& at);
// Press and release of one button at one place.
void PressOnPlot(QwtPlot* plot, const QPointF& at, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void ClickOnPlot(QwtPlot* plot, const QPointF& at, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Press at `from`, moves in `steps` equal steps with the button held, release at `to`.
void DragOnPlot(QwtPlot* plot, const QPointF& from, const QPointF& to, Qt::MouseButton button = Qt::LeftButton,
                int steps = 5);
// A right click's context-menu request at `at`, with the mouse cursor moved there first (a
// menu opens where QCursor::pos() is). A menu run with exec needs a ModalAnswerer with POPUPS.
void ContextMenuOnPlot(QwtPlot* plot, const QPointF& at);
// One wheel notch (angle delta 120, or -120 with `away` false: towards the user) with the
// cursor at `at`.
void WheelOnPlot(QwtPlot* plot, const QPointF& at, bool away, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

} // namespace quortest
