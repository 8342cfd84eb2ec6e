#include "AlgorithmFileLoaderProxy.h"

#include "AnalysisActionGroup.h"
#include "BodyController.h"

#include <Windara/ViewManagerWidget.h>
#include <Windara/ViewWidget.h>

#include <QAction>
#include <QActionGroup>
#include <QMessageBox>
#include <QToolButton>

#include <exception>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

// The analysis whose views are on show: one at a time in the whole ribbon, as its analyses'
// buttons are one exclusive group. It stays on show while the analysis chosen after it waits
// for its recording, and is chosen again when that one cannot open.
QPointer<AlgorithmFileLoaderProxy> s_OnShow;

// Whether an analysis other than the one of `own` is checked: `own` was unchecked because that
// one was chosen (the group unchecks the analysis before it checks the next).
bool AnotherIsChecked(const QAction* own)
{
    for (const QAction* action : AnalysisActionGroup()->actions())
        if (action != own && action->isChecked())
            return true;
    return false;
}

} // namespace

AlgorithmFileLoaderProxy::AlgorithmFileLoaderProxy(BodyController* controller, QToolButton* button,
                                                   const QString& viewType, const QString& viewTitle)
    : QObject(nullptr)
    , m_ViewType(viewType)
    , m_ViewTitle(viewTitle)
    , m_Controller(controller)
    , m_Button(button)
{
}

AlgorithmFileLoaderProxy::~AlgorithmFileLoaderProxy() = default;

bool AlgorithmFileLoaderProxy::IsFileRequired() { return true; }

void AlgorithmFileLoaderProxy::Toggle(bool toggle)
{
    if (!toggle) {
        // A proxy still waiting for a recording stops waiting: the next recording must open
        // only the analysis checked then.
        DisconnectSignals();
        // Another analysis was chosen: these views stay on show until it opens.
        if (AnotherIsChecked(m_Button != nullptr ? m_Button->defaultAction() : nullptr))
            return;
        CloseViews();
        return;
    }
    // Chosen again while its views are on show: the analysis chosen after it did not open.
    if (s_OnShow == this && m_Controller->HoldsOpenViews(m_ViewType))
        return;
    // The views on show are asked first whether they may go, before any recording is: the user
    // who keeps them stays where they were.
    if (!m_Controller->ViewsMayClose()) {
        BackToTheAnalysisOnShow();
        return;
    }
    if (m_Controller->GetFile() || !IsFileRequired()) {
        LoadViews();
        return;
    }
    connect(m_Controller, &BodyController::FileChanged, this, &AlgorithmFileLoaderProxy::LoadViewsAfterFileSelection);
    connect(m_Controller, &BodyController::FileWasNotLoaded, this, &AlgorithmFileLoaderProxy::OnFileWasNotLoaded);
    // The import runs inside this emission (the mode connects it to the import dialog). The
    // views on show stay until the recording is there.
    emit m_Controller->PromptImportFile();
}

void AlgorithmFileLoaderProxy::CloseViews()
{
    if (s_OnShow == this)
        s_OnShow = nullptr;
    if (kel::windara::ViewManagerWidget* views = m_Controller->GetViewManager())
        disconnect(views, &kel::windara::ViewManagerWidget::CurrentViewChanged, m_Controller,
                   &BodyController::OnViewChanged);
    m_Controller->OnCloseViews(m_ViewType);
}

void AlgorithmFileLoaderProxy::BackToTheAnalysisOnShow()
{
    AlgorithmFileLoaderProxy* onShow = s_OnShow;
    QAction* back = onShow != nullptr && onShow != this && onShow->m_Button != nullptr
                        ? onShow->m_Button->defaultAction()
                        : nullptr;
    if (back != nullptr && onShow->m_Controller->HoldsOpenViews(onShow->m_ViewType)) {
        // The exclusive group unchecks this one; the views on show stay as they are.
        back->setChecked(true);
        return;
    }
    if (m_Button != nullptr && m_Button->defaultAction() != nullptr && m_Button->defaultAction()->isChecked())
        m_Button->defaultAction()->toggle();
}

void AlgorithmFileLoaderProxy::LoadViewsAfterFileSelection()
{
    DisconnectSignals();
    LoadViews();
}

void AlgorithmFileLoaderProxy::OnFileWasNotLoaded()
{
    DisconnectSignals();
    BackToTheAnalysisOnShow();
}

void AlgorithmFileLoaderProxy::DisconnectSignals()
{
    disconnect(m_Controller, &BodyController::FileWasNotLoaded, this, &AlgorithmFileLoaderProxy::OnFileWasNotLoaded);
    disconnect(m_Controller, &BodyController::FileChanged, this,
               &AlgorithmFileLoaderProxy::LoadViewsAfterFileSelection);
}

void AlgorithmFileLoaderProxy::LoadViews()
{
    // The analysis on show goes now, as it would have gone when it was unchecked; the user said
    // already whether it may.
    if (s_OnShow != nullptr)
        s_OnShow->CloseViews();
    if (kel::windara::ViewManagerWidget* views = m_Controller->GetViewManager())
        connect(views, &kel::windara::ViewManagerWidget::CurrentViewChanged, m_Controller,
                &BodyController::OnViewChanged, Qt::UniqueConnection);
    const QStringList titles = GetViewTitles();
    const QStringList types = GetViewTypeNames();
    m_Controller->OnOpenViews(types, titles);
    s_OnShow = m_Controller->HoldsOpenViews(m_ViewType) ? this : nullptr;
    emit m_Controller->AlgorithmChanged(MakeHandler());
}

ExportAlgorithmHandlerSPtr AlgorithmFileLoaderProxy::MakeHandler()
{
    try {
        return CreateExportAlgorithmHandler();
    } catch (const std::exception& e) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Algorithm Setup Error"),
                        QStringLiteral("There was an error during the loading of the algorithm. \nYou will not be able "
                                       "to export the results.\nYou can try to select another algorithm and this one "
                                       "back to fix the problem."),
                        QMessageBox::Ok);
        box.exec();
        qCritical("Error while setting up the export algorithm: %s", e.what());
        return ExportAlgorithmHandlerSPtr();
    }
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
