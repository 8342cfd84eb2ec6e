#include "views/WrappedToolTip.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QScreen>
#include <QStringList>
#include <QToolTip>
#include <QWidget>

#include <algorithm>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

// The characters after which a long word (a path, a file's name) breaks best.
bool BreaksAfter(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('-') ||
           c == QLatin1Char('.');
}

// The length of the longest start of `word` that fits `width` (at least one character, so a
// line too narrow for any still moves on), not splitting a character written in two units.
int FittingLength(const QString& word, const QFontMetrics& metrics, int width)
{
    int low = 1;
    int high = word.size();
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(word.left(middle)) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    if (low < word.size() && low > 1 && word.at(low - 1).isHighSurrogate())
        --low;
    return low;
}

QStringList WrappedParagraph(const QString& paragraph, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    QString line;
    for (QString word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (metrics.horizontalAdvance(joined) <= width) {
            line = joined;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        while (metrics.horizontalAdvance(word) > width) {
            int length = FittingLength(word, metrics, width);
            for (int at = length - 1; at >= length / 2 && at > 0; --at)
                if (BreaksAfter(word.at(at))) {
                    length = at + 1;
                    break;
                }
            lines << word.left(length);
            word = word.mid(length);
        }
        line = word;
    }
    lines << line;
    return lines;
}

} // namespace

WrappedToolTip::WrappedToolTip(QWidget* widget)
    : QObject(widget)
    , m_Widget(widget)
{
    widget->installEventFilter(this);
}

QString WrappedToolTip::Wrapped(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n')))
        lines << WrappedParagraph(paragraph, metrics, width);
    return lines.join(QLatin1Char('\n'));
}

int WrappedToolTip::LineWidth(const QFontMetrics& metrics, int screenWidth)
{
    // The tooltip's frame, margins and indent take a few pixels on each side; two average
    // characters leave room for them and for a glyph reaching past its advance.
    const int room = screenWidth - 2 * metrics.averageCharWidth() - 8;
    return std::max(metrics.averageCharWidth(), std::min(80 * metrics.averageCharWidth(), room));
}

bool WrappedToolTip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_Widget || event->type() != QEvent::ToolTip)
        return QObject::eventFilter(watched, event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = m_Widget->toolTip();
    if (tip.isEmpty())
        return QObject::eventFilter(watched, event);
    // The screen the tooltip shows on is the one under the pointer, wherever the window stands.
    QScreen* screen = QGuiApplication::screenAt(help->globalPos());
    if (screen == nullptr)
        screen = m_Widget->screen();
    const QFontMetrics metrics(QToolTip::font());
    QToolTip::showText(help->globalPos(), Wrapped(tip, metrics, LineWidth(metrics, screen->geometry().width())),
                       m_Widget);
    return true;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
