/*
 * Frames one content widget as a view with a title, an icon, a type and an optional ribbon link.
 * SetWidget() installs the content in a layout without margins, either filling the view or at a
 * fixed aspect ratio. Activation, deactivation and closing each call an overridable hook first and
 * emit the matching signal after it, so listeners, among them the ribbon link, find the subclass's
 * own work done.
 */
#include <Windara/RibbonViewLink.h>
#include <Windara/ViewWidget.h>

#include "FixedAspectRatioLayout.h"

#include <Utils/DorvanAssert.h>

#include <QCloseEvent>
#include <QVBoxLayout>

namespace dorvan {
namespace kel {
namespace windara {

const QString ViewWidget::CUSTOM_TYPE = QStringLiteral("Custom");

class ViewWidgetImpl
{
public:
    QString m_Title;
    QIcon m_Icon;
    QWidget* m_Widget = nullptr;
    // Owned by the view: deleted in its destructor or when SetRibbonLink() puts another in its
    // place.
    RibbonViewLink* m_RibbonLink = nullptr;
    QString m_Type;
    bool m_ViewManipulationButtonsDisabled = false;
};

ViewWidget::ViewWidget(const QString& type, const QString& title, QIcon& icon, QWidget* parent,
                       Qt::WindowFlags flags, bool viewManipulationButtonsDisabled)
    : QWidget(parent, flags)
    , m_Impl(new ViewWidgetImpl)
{
    m_Impl->m_Title = title;
    m_Impl->m_Icon = icon;
    m_Impl->m_Type = type;
    m_Impl->m_ViewManipulationButtonsDisabled = viewManipulationButtonsDisabled;
}

ViewWidget::ViewWidget(const QString& title, const QIcon& icon, QWidget* parent, Qt::WindowFlags flags,
                       bool viewManipulationButtonsDisabled)
    : QWidget(parent, flags)
    , m_Impl(new ViewWidgetImpl)
{
    m_Impl->m_Title = title;
    m_Impl->m_Icon = icon;
    m_Impl->m_Type = CUSTOM_TYPE;
    m_Impl->m_ViewManipulationButtonsDisabled = viewManipulationButtonsDisabled;
}

ViewWidget::ViewWidget(const QString& title, QWidget* parent, Qt::WindowFlags flags,
                       bool viewManipulationButtonsDisabled)
    : ViewWidget(title, QIcon(), parent, flags, viewManipulationButtonsDisabled)
{
}

ViewWidget::~ViewWidget()
{
    // Deleted before the QWidget base destroys its children. If the link is a child of the view,
    // deleting it here also removes it from that list, so it is not deleted twice.
    delete m_Impl->m_RibbonLink;
    m_Impl->m_RibbonLink = nullptr;
}

QString ViewWidget::GetTitle() const { return m_Impl->m_Title; }

void ViewWidget::SetTitle(const QString& title)
{
    m_Impl->m_Title = title;
    // Emitted even when the title is unchanged; a manager holding the view sets the tab's text
    // from it.
    emit TitleChanged(title);
}

QIcon ViewWidget::GetIcon() const { return m_Impl->m_Icon; }
void ViewWidget::SetIcon(const QIcon& icon) { m_Impl->m_Icon = icon; }
QString ViewWidget::GetType() const { return m_Impl->m_Type; }
QWidget* ViewWidget::GetWidget() const { return m_Impl->m_Widget; }

// The ratio of -1 lies below the limit in SetWidget() and so selects the layout that fills the
// view.
void ViewWidget::SetContentWidget(QWidget* widget) { SetWidget(widget, -1.0f); }

// Content can be installed only once: the layout set at the end makes a later call with a widget
// stop at the check. Null just clears the stored pointer and leaves the layout alone.
void ViewWidget::SetWidget(QWidget* widget, float aspectRatio)
{
    if (widget == nullptr) {
        m_Impl->m_Widget = nullptr;
        return;
    }
    if (!utils::DorvanAssert(layout() == nullptr, "SetWidget",
                             " Attempting to set a on the RenderingViewWidget, which already has a layout"))
        return;
    if (widget->parentWidget() != this) {
        qWarning("View widgets`s content widget must have the view widget as parent. Re-parenting.");
        widget->setParent(this);
    }
    m_Impl->m_Widget = widget;

    QLayout* contentLayout = nullptr;
    // Zero, negative and tiny ratios mean no fixed ratio: -1 or 0.0005 fills the view, 1.5 keeps
    // that proportion.
    if (static_cast<double>(aspectRatio) < 0.001)
        contentLayout = new QVBoxLayout;
    else
        contentLayout = new FixedAspectRatioLayout(aspectRatio, 0);
    contentLayout->addWidget(widget);
    contentLayout->setSpacing(0);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    setLayout(contentLayout);
}

bool ViewWidget::IsViewManipulationButtonsDisabled() const { return m_Impl->m_ViewManipulationButtonsDisabled; }

RibbonViewLink* ViewWidget::GetRibbonLink() const { return m_Impl->m_RibbonLink; }

void ViewWidget::SetRibbonLink(RibbonViewLink* link)
{
    // Without this check, setting the same link again would delete it and then store the dead
    // pointer.
    if (link == m_Impl->m_RibbonLink)
        return;
    // Deleting the old link also ends its connection to IsActivated().
    delete m_Impl->m_RibbonLink;
    m_Impl->m_RibbonLink = link;
    if (link != nullptr)
        connect(this, SIGNAL(IsActivated()), link, SLOT(Activate()));
}

void ViewWidget::OnActivated()
{
    OnActivatedChild();
    emit IsActivated();
}

void ViewWidget::OnDeactivated()
{
    OnDeactivatedChild();
    emit IsDeactivated();
}

// The hook and the signal run before the base class handles the event. When a manager closes the
// view, its tab is already gone by now, but the view still exists.
void ViewWidget::closeEvent(QCloseEvent* event)
{
    OnCloseEvent();
    emit IsClosing();
    QWidget::closeEvent(event);
}

void ViewWidget::OnActivatedChild() {}
void ViewWidget::OnDeactivatedChild() {}
void ViewWidget::OnCloseEvent() {}

} // namespace windara
} // namespace kel
} // namespace dorvan
