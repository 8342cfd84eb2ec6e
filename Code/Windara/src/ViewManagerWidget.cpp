/*
 * Shows views as tabs and mirrors each one as a checkable menu entry, with m_Views tying view and
 * action together under an id. AddViewWidget() makes the tab, the action and the entry; a close
 * runs through OnViewClosing(), which calls RemoveViewWidget() and then deletes the view, while a
 * view destroyed elsewhere reaches DropView() by signal. Tab changes arrive in SelectionChanged(),
 * which moves m_ActiveView and checks the action; a menu choice goes the other way through
 * ViewMenuItemChecked().
 */
#include <Windara/ViewManagerWidget.h>
#include <Windara/ViewWidget.h>

#include "ViewManagerWidgetImpl.h"

#include <Utils/DorvanAssert.h>
#include <Utils/DorvanException.h>

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <stdexcept>

namespace dorvan {
namespace kel {
namespace windara {

using utils::DorvanAssert;

namespace {
// Shared by every view manager of the process; ids are never reused.
int s_ViewCounter = 0;
} // namespace

ViewManagerWidgetImpl::ViewManagerWidgetImpl(ViewManagerWidget* owner)
    : m_Owner(owner)
{
}

ViewManagerWidgetImpl::~ViewManagerWidgetImpl() = default;

// Works by id because the view pointer can no longer be compared at this point. An id that is
// already gone is ignored.
void ViewManagerWidgetImpl::DropView(int id)
{
    const auto entry = m_Views.find(id);
    if (entry == m_Views.end())
        return;
    // The guarded pointer already reads null: the view is past its own destructor, so it
    // must be neither deactivated nor asked for its tab any more.
    m_Views.erase(entry);
    RestorePlaceholderWhenEmpty();
}

void ViewManagerWidgetImpl::RestorePlaceholderWhenEmpty()
{
    // The check for an existing placeholder keeps a second call from adding another "None" entry.
    if (!m_Views.isEmpty() || m_Placeholder != nullptr)
        return;
    m_Placeholder = m_Menu->addAction(ViewManagerWidget::tr("None"));
    m_Placeholder->setEnabled(false);
    m_Owner->hide();
}

// The order matters: the view leaves the tabs and the table first, then gets its close event, and
// is deleted last, when nothing in the manager refers to it. A tab that holds no ViewWidget is
// left alone.
void ViewManagerWidgetImpl::OnViewClosing(int index)
{
    auto* view = qobject_cast<ViewWidget*>(m_Owner->widget(index));
    if (view == nullptr)
        return;
    // Listeners get the view while it still has its tab and its table entry.
    emit m_Owner->ViewClosed(view);
    m_Owner->RemoveViewWidget(view);
    view->close();
    if (m_Owner->currentIndex() == -1)
        m_ActiveView = nullptr;
    delete view;
}

void ViewManagerWidgetImpl::ViewMenuItemChecked(QAction* action)
{
    // value() returns a default entry for an unknown id; its view reads null and the call ends
    // below.
    const ViewEntry entry = m_Views.value(action->data().toInt());
    if (entry.view.isNull())
        return;
    const int index = m_Owner->indexOf(entry.view.data());
    // Choosing the tab that is already current emits no currentChanged, which ends the round trip
    // when SelectionChanged() triggered the action.
    if (index != -1)
        m_Owner->setCurrentIndex(index);
}

void ViewManagerWidgetImpl::SelectionChanged(int index)
{
    // The old view is told first, so no two views count as active while the handlers run. The
    // pointer is guarded and reads null if that view has been deleted.
    if (m_ActiveView != nullptr)
        m_ActiveView->OnDeactivated();
    if (index == -1) {
        m_ActiveView = nullptr;
    } else {
        // The walk runs over a copy of the table, so a handler called from OnActivated() may add
        // or remove views without invalidating it.
        const QList<ViewEntry> entries = m_Views.values();
        for (const ViewEntry& entry : entries) {
            if (!entry.view.isNull() && m_Owner->indexOf(entry.view.data()) == index) {
                // Keeps the menu's check mark on the current view.
                entry.action->activate(QAction::Trigger);
                m_ActiveView = entry.view;
                entry.view->OnActivated();
            }
        }
    }
    emit m_Owner->CurrentViewChanged(m_ActiveView.data());
}

void ViewManagerWidgetImpl::OnViewTitleChanged(const QString& title)
{
    // The view is found through sender() and its index is looked up each time, because tabs can be
    // moved and a stored index would go stale.
    auto* view = qobject_cast<ViewWidget*>(sender());
    const int index = view != nullptr ? m_Owner->indexOf(view) : -1;
    if (index != -1)
        m_Owner->setTabText(index, title);
}

ViewManagerWidget::ViewManagerWidget(QWidget* parent)
    : QTabWidget(parent)
    , m_Impl(new ViewManagerWidgetImpl(this))
{
    m_Impl->m_Menu = new QMenu(tr("Views"), this);
    m_Impl->m_Placeholder = m_Impl->m_Menu->addAction(tr("None"));
    m_Impl->m_Placeholder->setEnabled(false);
    m_Impl->m_ActionGroup = new QActionGroup(this);
    connect(m_Impl->m_ActionGroup, &QActionGroup::triggered, m_Impl.get(),
            &ViewManagerWidgetImpl::ViewMenuItemChecked);
    setDocumentMode(true);
    setTabsClosable(true);
    setMovable(true);
    // From here on a click on a tab's close button and the signal emitted by CloseViewWidget()
    // both end in OnViewClosing().
    const bool connected = static_cast<bool>(
        connect(this, &QTabWidget::tabCloseRequested, m_Impl.get(), &ViewManagerWidgetImpl::OnViewClosing));
    DorvanAssert(connected, "ViewManagerWidget()", "Fail to connect tabCloseRequested");
    // Nothing to show yet: AddViewWidget() makes the manager visible with the first view.
    hide();
}

ViewManagerWidget::~ViewManagerWidget() = default;

// Refuses an empty name and a name already in use; the factory registered first then stays in
// place.
bool ViewManagerWidget::RegisterViewType(const QString& type, ViewFactory factory)
{
    const QString where = QStringLiteral("RegisterViewType()");
    if (!DorvanAssert(!type.isEmpty(), where, "Cannot register a view type without a name."))
        return false;
    if (!DorvanAssert(!m_Impl->m_Factories.contains(type), where, "Cannot register view type twice."))
        return false;
    m_Impl->m_Factories.insert(type, factory);
    return true;
}

bool ViewManagerWidget::UnregisterViewType(const QString& type)
{
    const QString where = QStringLiteral("UnregisterViewType()");
    if (!DorvanAssert(!type.isEmpty(), where, "Cannot unregister a view type without a name."))
        return false;
    if (!DorvanAssert(m_Impl->m_Factories.contains(type), where,
                      "Cannot unregister a view type which was not registered."))
        return false;
    m_Impl->m_Factories.remove(type);
    return true;
}

ViewWidget* ViewManagerWidget::CreateView(const QString& type, const QString& title, QObject* context,
                                          float aspectRatio, bool flag1, bool flag2, bool flag3)
{
    const QString where = QStringLiteral("CreateView()");
    if (!DorvanAssert(!type.isEmpty(), where, "Cannot create a view without a name."))
        return nullptr;
    auto factory = m_Impl->m_Factories.constFind(type);
    if (!DorvanAssert(factory != m_Impl->m_Factories.constEnd(), where,
                      "Cannot create a view which is not registered."))
        return nullptr;

    // The factory gets the manager as parent and may add the view itself or leave that to the code
    // below.
    ViewWidget* view = (*factory)(title, this, context, aspectRatio, flag1, flag2, flag3);
    if (!DorvanAssert(view != nullptr, where, "Failed to create view: factory returned NULL."))
        return nullptr;

    if (indexOf(view) == -1) {
        if (!DorvanAssert(AddViewWidget(view), where, "Failed to add view to view manager.")) {
            // A view that could not be added has no tab to own it, so it is deleted here and the
            // caller gets null.
            delete view;
            return nullptr;
        }
    } else {
        qWarning("viewDescriptor added to ViewManager twice: when created using a factory, the view is "
                 "automatically added.");
    }

    // Emitted once the view has its tab and its menu entry. When it is the only tab,
    // CurrentViewChanged follows, in that order.
    emit ViewCreated(view);
    if (count() == 1)
        emit CurrentViewChanged(view);
    return view;
}

bool ViewManagerWidget::AddViewWidget(ViewWidget* view)
{
    if (indexOf(view) != -1) {
        qWarning("You are trying to add a view which was already added.");
        return false;
    }
    if (view->parentWidget() != this) {
        qWarning("ViewWidget widget must have view manager widget has parent. Re-parenting.");
        view->setParent(this);
    }
    addTab(view, view->GetIcon(), view->GetTitle());

    // The table is still empty here, so this holds for the first view and again for the first one
    // after all were removed.
    if (m_Impl->m_Views.isEmpty()) {
        delete m_Impl->m_Placeholder;
        m_Impl->m_Placeholder = nullptr;
        show();
    }

    const int id = ++s_ViewCounter;
    // As a child of the view the action is deleted with it, which takes it out of the menu and the
    // group as well.
    auto* action = new QAction(view->GetIcon(), view->GetTitle(), view);
    action->setCheckable(true);
    // The id travels in the action's data, and ViewMenuItemChecked() uses it to find the view
    // again.
    action->setData(id);
    ViewManagerWidgetImpl* impl = m_Impl.get();
    // Connected to the private part, which dies before the manager's children: views that
    // go down with the manager find nothing to tell.
    const QMetaObject::Connection destroyed =
        connect(view, &QObject::destroyed, impl, [impl, id] { impl->DropView(id); });
    m_Impl->m_Views.insert(id, ViewEntry{id, action, view, destroyed});

    // Connected once for the life of the manager: a connection per added view would run
    // the activation handler once per view on every tab change.
    if (!m_Impl->m_SelectionConnected) {
        if (!connect(this, &QTabWidget::currentChanged, m_Impl.get(), &ViewManagerWidgetImpl::SelectionChanged,
                     Qt::UniqueConnection))
            throw utils::DorvanException<std::runtime_error>("Failed to connect signal");
        m_Impl->m_SelectionConnected = true;
    }

    m_Impl->m_ActionGroup->addAction(action);
    m_Impl->m_Menu->addAction(action);
    // Triggering checks the action and, through the group's signal, makes the new tab current. The
    // id, the table entry and the group must be in place before this, or ViewMenuItemChecked()
    // would not find the view.
    action->activate(QAction::Trigger);

    m_Impl->m_ActiveView = view;
    connect(view, &ViewWidget::TitleChanged, m_Impl.get(), &ViewManagerWidgetImpl::OnViewTitleChanged);

    // The very first tab becomes current inside addTab(), before currentChanged is connected, so
    // SelectionChanged() does not announce it; this line does.
    if (m_Impl->m_Views.size() == 1)
        emit CurrentViewChanged(m_Impl->m_ActiveView.data());
    return true;
}

// Takes the view out of tabs, table and menu but does not delete it; for a close, OnViewClosing()
// does that afterwards. A null or unknown view gives a warning and false.
bool ViewManagerWidget::RemoveViewWidget(ViewWidget* view)
{
    const int index = indexOf(view);
    if (index == -1) {
        qWarning("%s", qPrintable(QStringLiteral("You are trying to remove a view which was never added. ")
                                  + (view != nullptr ? view->GetTitle() : QString())));
        return false;
    }
    if (!disconnect(view, &ViewWidget::TitleChanged, m_Impl.get(), &ViewManagerWidgetImpl::OnViewTitleChanged))
        throw utils::DorvanException<std::runtime_error>("Failed to disconnect signal");

    // Removing the current tab emits currentChanged at once, so SelectionChanged() runs while the
    // removed view still has its entry. Its indexOf() is -1 by then, so it cannot be picked as the
    // new active view.
    removeTab(index);

    for (auto entry = m_Impl->m_Views.begin(); entry != m_Impl->m_Views.end(); ++entry) {
        if (entry->view == view) {
            // Without this cut, deleting the view later would call DropView() for an entry that no
            // longer exists.
            disconnect(entry->destroyedConnection);
            delete entry->action.data();
            // Erasing invalidates the iterator, so the loop has to end here instead of advancing.
            m_Impl->m_Views.erase(entry);
            break;
        }
    }

    m_Impl->RestorePlaceholderWhenEmpty();
    return true;
}

bool ViewManagerWidget::CloseViewWidget(ViewWidget* view)
{
    const int index = indexOf(view);
    if (!DorvanAssert(index != -1, "CloseViewWidget()", "Could not find view in tab widget"))
        return false;
    // Clearing the pointer first keeps SelectionChanged() from calling OnDeactivated() on the view
    // that is about to close.
    if (index == currentIndex())
        m_Impl->m_ActiveView = nullptr;
    // The connected OnViewClosing() runs within this emit, so the view is deleted and count() is
    // up to date on the next line. Callers must not use their pointer afterwards.
    emit tabCloseRequested(index);
    if (count() == 0)
        emit CurrentViewChanged(nullptr);
    return true;
}

bool ViewManagerWidget::CloseAllViews()
{
    while (count() > 0) {
        const int before = count();
        // Index 0 each time, since the remaining tabs move down after every removal.
        m_Impl->OnViewClosing(0);
        // A tab that is not a view cannot be closed here; stop rather than spin.
        if (count() == before)
            break;
    }
    return true;
}

bool ViewManagerWidget::SetActiveView(ViewWidget* view)
{
    if (!DorvanAssert(indexOf(view) != -1, "SetActiveView()", "Could not find view in tab widget"))
        return false;
    // Read before the switch, because currentWidget() names the new view afterwards. If the view
    // was current already, the signal still goes out with the same view twice.
    ViewWidget* previous = qobject_cast<ViewWidget*>(currentWidget());
    setCurrentIndex(indexOf(view));
    emit ActiveViewChanged(view, previous);
    return true;
}

bool ViewManagerWidget::SetActiveViewByTitle(const QString& title)
{
    const QList<ViewEntry> entries = m_Impl->m_Views.values();
    // Ids rise with each addition, so of two views with the same title the one added first is
    // chosen.
    for (const ViewEntry& entry : entries)
        if (entry.view->GetTitle() == title)
            return SetActiveView(entry.view.data());
    return false;
}

ViewWidget* ViewManagerWidget::GetActiveView() const { return m_Impl->m_ActiveView.data(); }

QMenu* ViewManagerWidget::GetMenu() const { return m_Impl->m_Menu; }

void ViewManagerWidget::SetMenu(QMenu* menu) { m_Impl->m_Menu = menu; }

} // namespace windara
} // namespace kel
} // namespace dorvan
