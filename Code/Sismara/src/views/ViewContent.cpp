#include "views/ViewContent.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>

#include <algorithm>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

int LeastHeight(const QLayout* layout, int width);

int LeastHeight(QLayoutItem* item, int width);

// The least height of a tab widget at `width`: its tab bar and frame around the page that needs
// the most. Qt's own answer is the height each page prefers (a table at its full size hint).
int LeastTabsHeight(const QTabWidget* tabs, int width)
{
    const auto* stack = tabs->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (stack == nullptr)
        return tabs->minimumSizeHint().height();
    // Around the pages: the tab bar and the frame, as the tab widget lays them out.
    const bool laidOut = stack->width() > 0 && tabs->width() > stack->width();
    const int pageWidth = laidOut ? width - (tabs->width() - stack->width()) : width;
    const int around = tabs->minimumSizeHint().height() - stack->minimumSizeHint().height();
    int pages = 0;
    for (int i = 0; i < tabs->count(); ++i) {
        // Also of the pages not in front, which Qt's layout items count as empty.
        const QWidget* page = tabs->widget(i);
        int least = page->minimumHeight();
        if (least <= 0 && page->sizePolicy().verticalPolicy() != QSizePolicy::Ignored)
            least = page->minimumSizeHint().height();
        const QLayout* own = page->layout();
        if (own != nullptr && own->hasHeightForWidth()) {
            const QMargins margins = page->contentsMargins();
            least = std::max(least, LeastHeight(own, pageWidth - margins.left() - margins.right()) + margins.top() +
                                        margins.bottom());
        }
        pages = std::max(pages, least);
    }
    return std::max(tabs->minimumSizeHint().height(), around + pages);
}

// The least height `item` takes at `width`: its minimum, or, where its height depends on its
// width, the height of its lines at that width.
int LeastHeight(QLayoutItem* item, int width)
{
    if (const QLayout* inner = item->layout())
        return LeastHeight(inner, width);
    const int least = item->minimumSize().height();
    QWidget* widget = item->widget();
    if (const auto* tabs = qobject_cast<const QTabWidget*>(widget))
        return std::max(least, LeastTabsHeight(tabs, width));
    const QLayout* own = widget != nullptr ? widget->layout() : nullptr;
    if (own != nullptr && own->hasHeightForWidth()) {
        // Within the widget's own margins (a group box's title among them).
        const QMargins margins = widget->contentsMargins();
        const int inside = LeastHeight(own, width - margins.left() - margins.right());
        return std::max(least, inside + margins.top() + margins.bottom());
    }
    return item->hasHeightForWidth() ? std::max(least, item->heightForWidth(width)) : least;
}

// The least height of what `layout` lays out at `width`. Box layouts are walked; any other layout
// whose height depends on its width gives its own answer.
int LeastHeight(const QLayout* layout, int width)
{
    if (!layout->hasHeightForWidth())
        return layout->minimumSize().height();
    const auto* box = qobject_cast<const QBoxLayout*>(layout);
    if (box == nullptr)
        return layout->minimumHeightForWidth(width);
    const QMargins margins = layout->contentsMargins();
    const int inner = width - margins.left() - margins.right();
    const bool vertical = box->direction() == QBoxLayout::TopToBottom || box->direction() == QBoxLayout::BottomToTop;
    int height = 0;
    int shown = 0;
    for (int i = 0; i < box->count(); ++i) {
        QLayoutItem* item = box->itemAt(i);
        if (item->isEmpty())
            continue;
        // Across, each item at the width the layout last gave it (its preferred one before the
        // first layout).
        const int across = item->geometry().width() > 0 ? item->geometry().width() : item->sizeHint().width();
        const int least = LeastHeight(item, vertical ? inner : across);
        height = vertical ? height + least : std::max(height, least);
        ++shown;
    }
    if (vertical && shown > 1)
        height += (shown - 1) * std::max(0, box->spacing());
    return height + margins.top() + margins.bottom();
}

} // namespace

int ViewContent::LeastHeight(QLayoutItem* item, int width) { return sismara::LeastHeight(item, width); }

ViewContent::ViewContent(QScrollArea* area)
    : m_Area(area)
{
}

int ViewContent::heightForWidth(int width) const
{
    if (layout() == nullptr)
        return QWidget::heightForWidth(width);
    m_Told = LeastHeightAt(width);
    return m_Told;
}

int ViewContent::LeastHeightAt(int width) const
{
    const QLayout* own = layout();
    if (own == nullptr)
        return minimumSizeHint().height();
    return std::max(minimumSizeHint().height(), sismara::LeastHeight(own, width));
}

void ViewContent::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Laid out at a new width, the lines wrap anew: the scroll area hears the height they take
    // now.
    const int told = m_Told;
    if (layout() != nullptr && layout()->hasHeightForWidth() && heightForWidth(width()) != told)
        QCoreApplication::postEvent(m_Area, new QEvent(QEvent::LayoutRequest));
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
