#pragma once

#include <QLayout>

class QTabWidget;
class QWidgetItem;

namespace dorvan {
namespace quor {
namespace sismara {

class NoteArea;

// Lays out a tab widget and a note on what it shows in the tab widget's top row, to the right of
// its tabs: a row that holds only the tabs on its left, where a note above the tabs took the
// height of its lines from the pages. The note shows as many of its lines (NoteArea::NOTE_LINES
// at most, its first always) as leave the pages their least height; taller than the tabs, it
// rises above them, the tabs standing on the pages' frame.
class NoteBesideTabsLayout : public QLayout
{
public:
    NoteBesideTabsLayout(NoteArea* note, QTabWidget* tabs);
    ~NoteBesideTabsLayout() override;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override { return true; }
    // With the note's lines (NOTE_LINES at most).
    int heightForWidth(int width) const override;
    // The pages at their least height, the note on its first line.
    int minimumHeightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    // Where the note starts, from the left of the tab widget: after the tabs and a gap.
    int NoteLeft() const;
    // The height of the note's first `lines` lines at the layout's `width`; 0 without a note.
    int NoteHeight(int lines, int width) const;
    // The height of the tabs' row.
    int TabsRow() const;
    // The tab widget's least height at `width`, its pages' least height within.
    int LeastTabsHeight(int width) const;

    NoteArea* m_Note;
    QTabWidget* m_Tabs;
    QWidgetItem* m_TabsItem;
    QWidgetItem* m_NoteItem;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
