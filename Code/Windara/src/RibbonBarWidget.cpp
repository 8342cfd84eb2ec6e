/*
 * Runs a tabbed ribbon: pages are tabs kept in m_Pages by name, and each page holds groups in a
 * box layout, placed by priority. Calls that add, remove or select look the page up by name,
 * return false when a DorvanAssert check fails, and then act on the tab widget or, through the
 * static helpers, on the page's layout. A change of current tab comes back through
 * OnCurrentChanged and leaves as CurrentPageChanged with the page's title. Tab positions are
 * looked up by widget when needed, since pages that come and go shift them.
 */
#include <Windara/RibbonBarWidget.h>

#include "RibbonBarWidgetImpl.h"
#include "RibbonGroupWidget.h"
#include "RibbonPageWidget.h"

#include <Utils/DorvanAssert.h>

#include <QHBoxLayout>

#include <climits>

namespace dorvan {
namespace kel {
namespace windara {

using utils::DorvanAssert;

namespace {
const int DEFAULT_RIBBON_HEIGHT = 100;
}

RibbonBarWidgetImpl::RibbonBarWidgetImpl(RibbonBarWidget* owner)
    : m_Owner(owner)
{
    connect(this, &QTabWidget::currentChanged, this, &RibbonBarWidgetImpl::OnCurrentChanged);
}

RibbonBarWidgetImpl::~RibbonBarWidgetImpl() = default;

void RibbonBarWidgetImpl::OnCurrentChanged(int index)
{
    // Qt reports -1 when the last tab goes, and then there is no page whose title could be sent.
    if (index == -1)
        return;
    if (auto* page = qobject_cast<RibbonPageWidget*>(widget(index)))
        emit m_Owner->CurrentPageChanged(page->GetTitle());
}

QList<RibbonGroupWidget*> RibbonBarWidgetImpl::Groups(const RibbonPageWidget* page)
{
    QList<RibbonGroupWidget*> groups;
    QLayout* layout = page->layout();
    // Stops one short of the count to leave out the stretch: three groups give four items, so i
    // runs from 0 to 2. An empty layout gives an upper bound of -1 and so an empty list. An item
    // with another kind of widget would come out as null, hence the null checks in the callers.
    for (int i = 0; i < layout->count() - 1; ++i)
        groups << qobject_cast<RibbonGroupWidget*>(layout->itemAt(i)->widget());
    return groups;
}

// Titles are compared exactly, letter case included, and the first match in display order wins.
// AddGroup relies on this to keep titles unique within a page.
RibbonGroupWidget* RibbonBarWidgetImpl::FindGroup(const RibbonPageWidget* page, const QString& title)
{
    const QList<RibbonGroupWidget*> groups = Groups(page);
    for (RibbonGroupWidget* group : groups)
        if (group != nullptr && group->GetTitle() == title)
            return group;
    return nullptr;
}

bool RibbonBarWidgetImpl::PlaceGroup(RibbonPageWidget* page, RibbonGroupWidget* group)
{
    // The cast holds because each RibbonPageWidget constructor installs a QHBoxLayout.
    auto* layout = static_cast<QBoxLayout*>(page->layout());
    if (layout->indexOf(group) != -1) {
        qWarning("you are trying to add a ribbon group that was already added.");
        return false;
    }
    // The trailing stretch comes off and goes back on after the groups.
    if (layout->count() > 0)
        delete layout->takeAt(layout->count() - 1);

    // The group goes before the first one of greater priority: with 10 and 30 on the page, 20
    // lands at index 1. An equal priority does not stop the search, so a second 10 goes after the
    // first. Priority -1 skips the search and goes to the end.
    if (group->GetPriority() != -1) {
        for (int i = 0; i < layout->count(); ++i) {
            auto* other = qobject_cast<RibbonGroupWidget*>(layout->itemAt(i)->widget());
            if (other != nullptr && other->GetPriority() > group->GetPriority()) {
                layout->insertWidget(i, group);
                layout->addStretch(1);
                return true;
            }
        }
    }
    layout->addWidget(group);
    layout->addStretch(1);
    return true;
}

bool RibbonBarWidgetImpl::TakeOutGroup(RibbonPageWidget* page, RibbonGroupWidget* group)
{
    QLayout* layout = page->layout();
    if (layout->indexOf(group) == -1) {
        qWarning("You are trying to remove a ribbon group which was never added.");
        return false;
    }
    // removeWidget only ends the layout's hold; the group stays a child of the page and is deleted
    // with it. As Groups walks the layout, the title is free for a new group at once.
    layout->removeWidget(group);
    // Out of the layout the group would still paint at its last place.
    group->hide();
    return true;
}

RibbonBarWidget::RibbonBarWidget(QWidget* parent)
    : QWidget(parent)
    , m_Impl(new RibbonBarWidgetImpl(this))
{
    setMaximumHeight(DEFAULT_RIBBON_HEIGHT);
    setMinimumHeight(DEFAULT_RIBBON_HEIGHT);
    m_Impl->setDocumentMode(false);
    auto* layout = new QHBoxLayout;
    layout->addWidget(m_Impl.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setLayout(layout);
}

RibbonBarWidget::~RibbonBarWidget() = default;

// The name is the key: a repeat whose priority and title match the stored ones adds nothing but
// still runs the selection at the end, while one that differs is refused.
bool RibbonBarWidget::AddPage(const QString& name, const QString& title, const QIcon& icon, int priority)
{
    const QString where = QStringLiteral("AddPage()");
    auto existing = m_Impl->m_Pages.constFind(name);
    if (existing != m_Impl->m_Pages.constEnd()) {
        if (!DorvanAssert(existing->priority == priority, where,
                          "Newly added page's order priority does not match previously added page with same name."))
            return false;
        if (!DorvanAssert(existing->title == title, where,
                          "Newly added page's title does not match previously added page with same name."))
            return false;
    } else {
        const QString shownTitle = m_Impl->m_TitleReplacements.value(title, title);
        // Created only once the place is known, so a refused page leaves no stray widget behind.
        int insertAt = -1;
        if (priority != -1) {
            // Among numbered pages this looks for the smallest priority above the new one, whose
            // tab index the new page takes: with 10, 30 and 40 present, 20 goes in where 30 was.
            // If no page qualifies, the index stays -1, for which insertTab appends.
            const RibbonPageInfo* candidate = nullptr;
            int best = -1;
            for (const RibbonPageInfo& page : qAsConst(m_Impl->m_Pages)) {
                if (page.priority == -1) {
                    candidate = &page;
                    best = -1;
                    continue;
                }
                if (!DorvanAssert(page.priority != priority, where,
                                  QStringLiteral("No two ribbon pages can have the same priority. %1 - %2 (%3)")
                                      .arg(page.name, name)
                                      .arg(priority)))
                    return false;
                if (page.priority > priority && (best == -1 || best > page.priority)) {
                    candidate = &page;
                    best = page.priority;
                }
            }
            insertAt = candidate != nullptr ? m_Impl->indexOf(candidate->widget) : -1;
        }

        auto* pageWidget = new RibbonPageWidget(shownTitle, icon, m_Impl.get());
        // The first tab of an empty tab widget becomes current inside this call, so
        // CurrentPageChanged goes out before the page is in m_Pages.
        const int tabIndex = priority == -1 ? m_Impl->addTab(pageWidget, icon, shownTitle)
                                            : m_Impl->insertTab(insertAt, pageWidget, icon, shownTitle);
        if (!DorvanAssert(tabIndex >= 0, where, "Failed to add page to TabWidget.")) {
            delete pageWidget;
            return false;
        }

        RibbonPageInfo info;
        info.name = name;
        info.title = shownTitle;
        info.icon = icon;
        info.priority = priority;
        info.widget = pageWidget;
        info.tabIndex = tabIndex;
        m_Impl->m_Pages.insert(name, info);
    }

    // The page of lowest priority becomes current again; -1 pages count as lowest and
    // among equal priorities the first name wins.
    int lowest = INT_MAX;
    QString lowestName;
    for (const RibbonPageInfo& page : qAsConst(m_Impl->m_Pages)) {
        if (page.priority < lowest) {
            lowest = page.priority;
            lowestName = page.name;
        }
    }
    if (!lowestName.isEmpty())
        SelectPage(lowestName);
    return true;
}

bool RibbonBarWidget::RemovePage(const QString& name)
{
    const QString where = QStringLiteral("RemovePage()");
    auto page = m_Impl->m_Pages.find(name);
    if (!DorvanAssert(page != m_Impl->m_Pages.end(), where, "Cannot remove a page that does not exist."))
        return false;
    const int index = m_Impl->indexOf(page->widget);
    if (!DorvanAssert(index != -1, where, "Failed to remove page from TagWidget."))
        return false;
    // removeTab only detaches the page, so the widget is deleted here, and with it the groups and
    // the content widgets they took over. The map entry goes last because the iterator is still
    // needed to reach the widget.
    m_Impl->removeTab(index);
    delete page->widget;
    m_Impl->m_Pages.erase(page);
    return true;
}

bool RibbonBarWidget::SelectPage(const QString& name)
{
    const QString where = QStringLiteral("SelectPage()");
    auto page = m_Impl->m_Pages.constFind(name);
    if (!DorvanAssert(page != m_Impl->m_Pages.constEnd(), where, "Cannot select a page that does not exist."))
        return false;
    const int index = m_Impl->indexOf(page->widget);
    if (!DorvanAssert(index != -1, where, "Failed to find page in TagWidget."))
        return false;
    m_Impl->setCurrentIndex(index);
    return true;
}

// Finds the entry whose widget sits at the current tab and returns its title, not the name that
// SelectPage takes. Without tabs the map is empty and so is the result.
QString RibbonBarWidget::GetSelectedPage() const
{
    const int current = m_Impl->currentIndex();
    for (const RibbonPageInfo& page : qAsConst(m_Impl->m_Pages))
        if (m_Impl->indexOf(page.widget) == current)
            return page.widget->GetTitle();
    return QString();
}

bool RibbonBarWidget::PageExists(const QString& name) const { return m_Impl->m_Pages.contains(name); }

bool RibbonBarWidget::ChangePageName(const QString& name, const QString& title)
{
    m_Impl->m_TitleReplacements.insert(name, title);
    auto page = m_Impl->m_Pages.constFind(name);
    if (page != m_Impl->m_Pages.constEnd()) {
        // Tab and page widget keep separate copies of the title: the tab's is displayed, the
        // widget's feeds GetSelectedPage and CurrentPageChanged, so both are set.
        page->widget->SetTitle(title);
        // The tab's index at the time it was added may since have moved; ask for its place now.
        m_Impl->setTabText(m_Impl->indexOf(page->widget), title);
    }
    return true;
}

bool RibbonBarWidget::AddGroup(const QString& page, const QString& group, QWidget* widget, int priority)
{
    const QString where = QStringLiteral("AddGroup()");
    auto info = m_Impl->m_Pages.constFind(page);
    if (!DorvanAssert(info != m_Impl->m_Pages.constEnd(), where, "Cannot add a group to a page that does not exist."))
        return false;
    if (!DorvanAssert(!GroupExists(page, group), where, "You are trying to add a ribbon group which already exist."))
        return false;
    if (!DorvanAssert(info->widget != nullptr, where, "Page does not exist."))
        return false;
    // The group starts as a child of the page; SetWidget then hands it the content and shows it.
    // With a null widget the group is still placed but stays hidden.
    auto* groupWidget = new RibbonGroupWidget(group, priority, info->widget);
    groupWidget->SetWidget(widget);
    const bool placed = RibbonBarWidgetImpl::PlaceGroup(info->widget, groupWidget);
    DorvanAssert(placed, where, "Failed to add ribbon group");
    return placed;
}

bool RibbonBarWidget::GroupExists(const QString& page, const QString& group)
{
    auto info = m_Impl->m_Pages.constFind(page);
    if (!DorvanAssert(info != m_Impl->m_Pages.constEnd(), "GroupExists()", "Page does not exist."))
        return false;
    return RibbonBarWidgetImpl::FindGroup(info->widget, group) != nullptr;
}

bool RibbonBarWidget::RemoveGroup(const QString& page, const QString& group)
{
    const QString where = QStringLiteral("RemoveGroup()");
    auto info = m_Impl->m_Pages.constFind(page);
    if (!DorvanAssert(info != m_Impl->m_Pages.constEnd(), where,
                      "Cannot remove a group from a page that does not exist."))
        return false;
    RibbonGroupWidget* found = RibbonBarWidgetImpl::FindGroup(info->widget, group);
    if (!DorvanAssert(found != nullptr, where, "You are trying to remove a group that doesn't exist."))
        return false;
    return RibbonBarWidgetImpl::TakeOutGroup(info->widget, found);
}

bool RibbonBarWidget::RemoveGroup(const QString& page, QWidget* widget)
{
    const QString where = QStringLiteral("RemoveGroup()");
    auto info = m_Impl->m_Pages.constFind(page);
    if (!DorvanAssert(info != m_Impl->m_Pages.constEnd(), where,
                      "Cannot remove a group from a page that does not exist."))
        return false;
    const QList<RibbonGroupWidget*> groups = RibbonBarWidgetImpl::Groups(info->widget);
    // Matches by pointer, so passing null finds the first group without content.
    for (RibbonGroupWidget* group : groups)
        if (group != nullptr && group->GetWidget() == widget)
            return RibbonBarWidgetImpl::TakeOutGroup(info->widget, group);
    return DorvanAssert(false, where, "Failed to find group in page.");
}

int RibbonBarWidget::GetRibbonHeight() const { return maximumHeight(); }

void RibbonBarWidget::SetRibbonHeight(int height)
{
    // -1 brings back the default height of 100. Setting maximum and minimum to the same value
    // fixes the height, which is why GetRibbonHeight can read just one of them.
    if (height == -1)
        height = DEFAULT_RIBBON_HEIGHT;
    setMaximumHeight(height);
    setMinimumHeight(height);
}

} // namespace windara
} // namespace kel
} // namespace dorvan
