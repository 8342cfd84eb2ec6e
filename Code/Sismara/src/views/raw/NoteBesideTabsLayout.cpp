#include "views/raw/NoteBesideTabsLayout.h"

#include "views/NoteArea.h"
#include "views/ViewContent.h"

#include <QTabBar>
#include <QTabWidget>
#include <QWidgetItem>

#include <algorithm>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

// Between the last tab and the note.
const int GAP = 12;

} // namespace

NoteBesideTabsLayout::NoteBesideTabsLayout(NoteArea* note, QTabWidget* tabs)
    : m_Note(note)
    , m_Tabs(tabs)
    , m_TabsItem(new QWidgetItem(tabs))
    , m_NoteItem(new QWidgetItem(note))
{
    setContentsMargins(0, 0, 0, 0);
}

NoteBesideTabsLayout::~NoteBesideTabsLayout()
{
    delete m_TabsItem;
    delete m_NoteItem;
}

void NoteBesideTabsLayout::addItem(QLayoutItem* item)
{
    // Its two widgets are given at construction; nothing else is laid out here.
    delete item;
}

QLayoutItem* NoteBesideTabsLayout::itemAt(int index) const
{
    return index == 0 ? m_TabsItem : index == 1 ? m_NoteItem : nullptr;
}

QLayoutItem* NoteBesideTabsLayout::takeAt(int) { return nullptr; }

int NoteBesideTabsLayout::count() const { return 2; }

int NoteBesideTabsLayout::NoteLeft() const { return m_Tabs->tabBar()->sizeHint().width() + GAP; }

int NoteBesideTabsLayout::NoteHeight(int lines, int width) const
{
    if (m_NoteItem->isEmpty())
        return 0;
    return m_Note->HeightOfLines(lines, std::max(1, width - NoteLeft()));
}

int NoteBesideTabsLayout::TabsRow() const { return m_Tabs->tabBar()->sizeHint().height(); }

int NoteBesideTabsLayout::LeastTabsHeight(int width) const { return ViewContent::LeastHeight(m_TabsItem, width); }

QSize NoteBesideTabsLayout::sizeHint() const
{
    const QSize tabs = m_TabsItem->sizeHint();
    return QSize(tabs.width(), tabs.height() + std::max(0, NoteHeight(NoteArea::NOTE_LINES, tabs.width()) - TabsRow()));
}

QSize NoteBesideTabsLayout::minimumSize() const
{
    // The note's first line is never taller than the tabs' row.
    return m_TabsItem->minimumSize();
}

Qt::Orientations NoteBesideTabsLayout::expandingDirections() const { return m_TabsItem->expandingDirections(); }

int NoteBesideTabsLayout::heightForWidth(int width) const
{
    const int tabs =
        m_TabsItem->hasHeightForWidth() ? m_TabsItem->heightForWidth(width) : m_TabsItem->sizeHint().height();
    return tabs + std::max(0, NoteHeight(NoteArea::NOTE_LINES, width) - TabsRow());
}

int NoteBesideTabsLayout::minimumHeightForWidth(int width) const
{
    return LeastTabsHeight(width) + std::max(0, NoteHeight(1, width) - TabsRow());
}

void NoteBesideTabsLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const int row = TabsRow();
    // The note's lines, as many as leave the pages their least height below the tabs.
    int lines = NoteArea::NOTE_LINES;
    int note = NoteHeight(lines, rect.width());
    const int room = rect.height() - LeastTabsHeight(rect.width());
    while (lines > 1 && note - row > room)
        note = NoteHeight(--lines, rect.width());
    const int above = std::max(0, note - row);
    m_TabsItem->setGeometry(QRect(rect.left(), rect.top() + above, rect.width(), rect.height() - above));
    if (!m_NoteItem->isEmpty()) {
        // Level with the tabs' row: its middle when the note is lower, its foot when higher.
        const int top = rect.top() + above + std::min(0, row - note) + std::max(0, row - note) / 2;
        const int left = rect.left() + NoteLeft();
        m_Note->setGeometry(QRect(left, top, std::max(0, rect.right() + 1 - left), note));
    }
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
