#include "BodyController.h"

#include "AlgorithmFileLoaderProxy.h"
#include "AnalysisActionGroup.h"

#include <Sismara/views/BaseView.h>

#include <Windara/ViewManagerWidget.h>
#include <Windara/ViewWidget.h>

#include <Utils/DorvanAssert.h>

#include <QAction>
#include <QActionGroup>
#include <QMessageBox>
#include <QTabBar>
#include <QToolButton>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::windara::ViewManagerWidget;
using kel::windara::ViewWidget;

BodyController::BodyController(const QString& name, QObject* parent)
    : ControllerIF(name, parent)
{
}

BodyController::~BodyController() = default;

void BodyController::AttachProxy(QToolButton* button, AlgorithmFileLoaderProxy* proxy)
{
    m_Proxies.emplace_back(proxy);
    QAction* action = button->defaultAction();
    action->setCheckable(true);
    AnalysisActionGroup()->addAction(action);
    CheckSetupConnection(connect(action, &QAction::toggled, proxy, &AlgorithmFileLoaderProxy::Toggle));
}

FileAnalysisDataSPtr BodyController::GetFile() const { return m_File; }

QVector<BaseView*> BodyController::GetOpenViews() const
{
    QVector<BaseView*> views;
    views.reserve(m_OpenViews.size());
    for (const QPointer<BaseView>& view : m_OpenViews)
        views.append(view.data());
    return views;
}

ViewManagerWidget* BodyController::GetViewManager() const { return m_ViewManager.data(); }

bool BodyController::IsDataGood() const
{
    const tremdex::AcquisitionDataSPtr recording = m_File ? m_File->GetAcquisitionData() : tremdex::AcquisitionDataSPtr();
    return !m_File || (recording && recording->GetDataSize() > 1023);
}

void BodyController::SetButtonEnabled(QAbstractButton* button, bool enabled)
{
    if (button == nullptr)
        return;
    if (!enabled && button->isChecked()) {
        auto* tool = qobject_cast<QToolButton*>(button);
        if (tool != nullptr && tool->defaultAction() != nullptr)
            tool->defaultAction()->toggle();
        else
            button->toggle();
    }
    button->setEnabled(enabled);
}

bool BodyController::HoldsOpenViews(const QString& viewType) const
{
    if (viewType != m_OpenViewType)
        return false;
    for (const QPointer<BaseView>& view : m_OpenViews)
        if (view)
            return true;
    return false;
}

bool BodyController::ViewsMayClose() const
{
    if (!m_ViewManager)
        return true;
    // Both controllers' views share the view manager, and opening an analysis closes them all.
    QList<QPointer<BaseView>> shown;
    for (int i = 0; i < m_ViewManager->count(); ++i)
        if (auto* view = qobject_cast<BaseView*>(m_ViewManager->widget(i)))
            shown.append(view);
    for (const QPointer<BaseView>& view : qAsConst(shown))
        if (view && !view->MayClose())
            return false;
    return true;
}

void BodyController::CloseOpenViews()
{
    for (const QPointer<BaseView>& view : qAsConst(m_OpenViews))
        if (view)
            view->SetClosing();
    if (m_ViewManager)
        m_ViewManager->CloseAllViews();
    m_OpenViews.clear();
}

void BodyController::OnCloseViews(QString viewName)
{
    if (viewName != m_OpenViewType)
        return;
    CloseOpenViews();
    // The writer of the closed analysis points at the views just deleted: nothing is left to
    // export until an analysis opens again.
    emit AlgorithmChanged(ExportAlgorithmHandlerSPtr());
}

void BodyController::OnOpenViews(QStringList widgetNames, QStringList viewNames)
{
    CloseOpenViews();
    if (!m_ViewManager)
        return;
    BaseView* raw = nullptr;
    const int count = qMin(widgetNames.size(), viewNames.size());
    // The view manager makes each view it adds its current tab, and shows itself with the first:
    // it stays hidden until every view is in, so that the views that only pass through the front
    // on their way in compute nothing; only the view in front computes, once the manager shows
    // it. (Four computations of a full shift started at once left the window's thread a fraction
    // of the processor while the raw view's pages were built and drawn.)
    bool added = false;
    for (int i = 0; i < count; ++i) {
        auto* view = qobject_cast<BaseView*>(
            m_ViewManager->CreateView(widgetNames[i], viewNames[i], m_File.get(), -1.0f, false, true, true));
        if (view == nullptr) {
            const QString message = QStringLiteral("The view %1 could not be created.").arg(viewNames[i]);
            kel::utils::DorvanAssert(false, QStringLiteral("BodyController::OnOpenViews"), message);
            QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), message, QMessageBox::Ok);
            box.exec();
            m_ViewManager->CloseAllViews();
            m_OpenViews.clear();
            return;
        }
        m_ViewManager->hide();
        added = true;
        m_OpenViews.append(view);
        if (widgetNames[i] == BaseView::RAW_DATA_VIEW)
            raw = view;
        // The analysis' tabs are closed by choosing another analysis, not one by one.
        if (auto* tabs = m_ViewManager->findChild<QTabBar*>()) {
            tabs->setTabButton(i, QTabBar::LeftSide, nullptr);
            tabs->setTabButton(i, QTabBar::RightSide, nullptr);
        }
    }
    if (!widgetNames.isEmpty())
        m_OpenViewType = widgetNames.last();
    if (raw != nullptr) {
        m_ViewManager->SetActiveView(raw);
        OnFileLoaded(m_File);
    }
    if (added)
        m_ViewManager->show();
}

void BodyController::OnViewChanged(ViewWidget* view)
{
    // A view computes when it comes to the front on show; one that becomes current out of sight
    // computes when it is shown (BaseView::showEvent).
    auto* base = qobject_cast<BaseView*>(view);
    if (base != nullptr && base->isVisible())
        base->UpdateInterface();
}

void BodyController::OnViewClosed(ViewWidget* view)
{
    if (auto* base = qobject_cast<BaseView*>(view))
        base->SetClosing();
}

bool BodyController::UpdateButtonStatus() { return UpdateButtonStatus(IsDataGood()); }

void BodyController::OnFileLoaded(FileAnalysisDataSPtr data)
{
    m_File = data;
    emit FileChanged();
    // A copy: a proxy that was waiting for this recording replaces the views inside the
    // signal above, and a view may go while another one takes the recording.
    const QVector<QPointer<BaseView>> views = m_OpenViews;
    for (const QPointer<BaseView>& view : views)
        if (view)
            view->OnNewFileOpened(data);
}

void BodyController::OnFileUnloaded(FileAnalysisDataSPtr data)
{
    if (data == m_File)
        m_File.reset();
    UpdateButtonStatus(IsDataGood());
}

void BodyController::SetViewManager(ViewManagerWidget* viewManager)
{
    if (m_ViewManager)
        disconnect(m_ViewManager, &ViewManagerWidget::ViewClosed, this, &BodyController::OnViewClosed);
    m_ViewManager = viewManager;
    if (m_ViewManager)
        connect(m_ViewManager, &ViewManagerWidget::ViewClosed, this, &BodyController::OnViewClosed);
    RegisterViewTypes();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
