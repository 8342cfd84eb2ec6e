/*
 * Replaces a widget's own tooltip display with one wrapped for the screen under the pointer. The
 * object filters its widget's events, catches the tooltip request, reads the text at that moment
 * and shows it at the pointer, so a tip changed later needs no call here.
 */
#include "views/WrappedToolTip.h"

#include "views/WrappedText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QScreen>
#include <QToolTip>
#include <QWidget>

namespace dorvan {
namespace quor {
namespace sismara {

WrappedToolTip::WrappedToolTip(QWidget* widget)
    : QObject(widget)
    , m_Widget(widget)
{
    widget->installEventFilter(this);
}

bool WrappedToolTip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_Widget || event->type() != QEvent::ToolTip)
        return QObject::eventFilter(watched, event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = m_Widget->toolTip();
    // Without a text there is nothing to wrap, and the widget handles the event as usual.
    if (tip.isEmpty())
        return QObject::eventFilter(watched, event);
    // The screen the tooltip shows on is the one under the pointer, wherever the window stands.
    QScreen* screen = QGuiApplication::screenAt(help->globalPos());
    // screenAt() gives null for a point that lies on no screen.
    if (screen == nullptr)
        screen = m_Widget->screen();
    const QFontMetrics metrics(QToolTip::font());
    QToolTip::showText(help->globalPos(),
                       wrappedtext::Wrapped(tip, metrics, wrappedtext::LineWidth(metrics, screen->geometry().width())),
                       m_Widget);
    // The event ends here; passed on, the widget would show its unwrapped tip over this one.
    return true;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
