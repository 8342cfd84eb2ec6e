#pragma once

#include <QWidget>

class QLayoutItem;
class QScrollArea;

namespace dorvan {
namespace quor {
namespace sismara {

// What a view's widgets are laid out on, inside the scroll area that fills the view
// (BaseView::Content). A scroll area gives a widget whose height depends on its width (through a
// label that wraps its lines) the height its layout takes at that width, and Qt's layouts
// answer with the height each nested widget prefers: every table at its full size hint, every
// plot that ignores its hint at none. This one answers with its least height at that width:
// each widget at its minimum, a wrapped label with all its lines. The plots give way before
// anything scrolls, and below that height the view scrolls rather than squeeze a line out.
class ViewContent : public QWidget
{
public:
    explicit ViewContent(QScrollArea* area);

    int heightForWidth(int width) const override;
    // The same, without telling the scroll area: what room the content needs at a width the view
    // might give it.
    int LeastHeightAt(int width) const;

    // The least height `item` (a widget, or a layout of them) takes at `width`, as this content
    // counts it: each widget at its minimum, a wrapped label with all its lines, a tab widget
    // with its pages at their least.
    static int LeastHeight(QLayoutItem* item, int width);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QScrollArea* m_Area;
    // The height last given to the scroll area.
    mutable int m_Told = -1;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
