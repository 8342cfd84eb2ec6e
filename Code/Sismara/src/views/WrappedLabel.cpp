#include "views/WrappedLabel.h"

#include "views/WrappedText.h"

#include <QAction>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

// A line as wide as reads well, when the text has room to spare.
const int READABLE_CHARACTERS = 80;
// The least width it lays its lines out in.
const int LEAST_CHARACTERS = 10;

} // namespace

WrappedLabel::WrappedLabel(QWidget* parent)
    : QLabel(parent)
{
    // QLabel keeps its policy's height-for-width only while it wraps its words.
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Its lines are drawn here, not selected by the mouse: the text is copied whole instead.
    auto* copy = new QAction(tr("Copy"), this);
    connect(copy, &QAction::triggered, this, [this] { QGuiApplication::clipboard()->setText(text()); });
    addAction(copy);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

int WrappedLabel::LineHeight() const
{
    // A font's leading may be below zero: its lines never stand closer than their height.
    return std::max(fontMetrics().lineSpacing(), fontMetrics().height());
}

int WrappedLabel::Around() const
{
    const QMargins margins = contentsMargins();
    return margins.left() + margins.right() + 2 * margin();
}

QStringList WrappedLabel::Lines(int width) const
{
    return wrappedtext::Wrapped(text(), fontMetrics(), std::max(1, width - Around())).split(QLatin1Char('\n'));
}

bool WrappedLabel::hasHeightForWidth() const { return true; }

int WrappedLabel::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    return int(Lines(width).size()) * LineHeight() + margins.top() + margins.bottom() + 2 * margin();
}

QSize WrappedLabel::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    int widest = 0;
    for (const QString& paragraph : text().split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(paragraph));
    const int width = std::min(widest, READABLE_CHARACTERS * metrics.averageCharWidth()) + Around();
    return QSize(width, heightForWidth(width));
}

QSize WrappedLabel::minimumSizeHint() const
{
    // As narrow as a few characters: the lines wrap, the layout asks their height at the width.
    const QMargins margins = contentsMargins();
    return QSize(LEAST_CHARACTERS * fontMetrics().averageCharWidth() + Around(),
                 LineHeight() + margins.top() + margins.bottom() + 2 * margin());
}

void WrappedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect inside = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const int lineSpacing = LineHeight();
    int top = inside.top();
    for (const QString& line : Lines(width())) {
        style()->drawItemText(&painter, QRect(inside.left(), top, inside.width(), lineSpacing),
                              Qt::AlignLeft | Qt::AlignTop, palette(), isEnabled(), line, foregroundRole());
        top += lineSpacing;
    }
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
