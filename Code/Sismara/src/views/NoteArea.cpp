#include "views/NoteArea.h"

#include "views/WrappedLabel.h"

#include <QFontMetrics>
#include <QScrollBar>

#include <algorithm>

namespace dorvan {
namespace quor {
namespace sismara {

NoteArea::NoteArea(WrappedLabel* note, QWidget* parent)
    : QScrollArea(parent)
    , m_Note(note)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setWidget(note);
    // Drawn over what lies behind it (the row of the pages' tabs), as a label is.
    viewport()->setAutoFillBackground(false);
    note->setAutoFillBackground(false);
    // As wide as its place, whatever the note's lines; as high as they are, within the bound.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int NoteArea::LineHeight() const
{
    const QFontMetrics metrics = m_Note->fontMetrics();
    return std::max(metrics.lineSpacing(), metrics.height());
}

int NoteArea::HeightOfLines(int lines, int width) const
{
    const QMargins margins = contentsMargins();
    const int inner = width - margins.left() - margins.right();
    return std::min(m_Note->heightForWidth(inner), std::max(1, lines) * LineHeight()) + margins.top() +
           margins.bottom();
}

int NoteArea::heightForWidth(int width) const { return HeightOfLines(m_MostLines, width); }

void NoteArea::SetMostLines(int lines)
{
    if (lines == m_MostLines)
        return;
    m_MostLines = lines;
    // The layouts ask again: they keep a widget's height for a width.
    updateGeometry();
}

QSize NoteArea::sizeHint() const
{
    const int width = this->width() > 0 ? this->width() : m_Note->sizeHint().width();
    return QSize(m_Note->sizeHint().width(), heightForWidth(width));
}

QSize NoteArea::minimumSizeHint() const { return QSize(m_Note->minimumSizeHint().width(), HeightOfLines(1, width())); }

void NoteArea::resizeEvent(QResizeEvent* event)
{
    // A scroll bar one line high is all arrows and no bar, and hides the end of the line: a note
    // cut to its first line is scrolled with the wheel alone.
    const int lines = height() / std::max(1, LineHeight());
    setVerticalScrollBarPolicy(lines >= 2 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    QScrollArea::resizeEvent(event);
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
