#include "AlgorithmFileLoaderProxy.h"

#include "BodyController.h"

#include <Windara/ViewManagerWidget.h>
#include <Windara/ViewWidget.h>

#include <QAction>
#include <QMessageBox>
#include <QToolButton>

#include <exception>

namespace dorvan {
namespace quor {
namespace sismara {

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
        if (kel::windara::ViewManagerWidget* views = m_Controller->GetViewManager())
            disconnect(views, &kel::windara::ViewManagerWidget::CurrentViewChanged, m_Controller,
                       &BodyController::OnViewChanged);
        m_Controller->OnCloseViews(m_ViewType);
        return;
    }
    if (m_Controller->GetFile() || !IsFileRequired()) {
        LoadViews();
        return;
    }
    connect(m_Controller, &BodyController::FileChanged, this, &AlgorithmFileLoaderProxy::LoadViewsAfterFileSelection);
    connect(m_Controller, &BodyController::FileWasNotLoaded, this, &AlgorithmFileLoaderProxy::OnFileWasNotLoaded);
    // The import runs inside this emission (the mode connects it to the import dialog).
    emit m_Controller->PromptImportFile();
}

void AlgorithmFileLoaderProxy::LoadViewsAfterFileSelection()
{
    DisconnectSignals();
    LoadViews();
}

void AlgorithmFileLoaderProxy::OnFileWasNotLoaded()
{
    DisconnectSignals();
    if (m_Button != nullptr && m_Button->defaultAction() != nullptr)
        m_Button->defaultAction()->toggle();
}

void AlgorithmFileLoaderProxy::DisconnectSignals()
{
    disconnect(m_Controller, &BodyController::FileWasNotLoaded, this, &AlgorithmFileLoaderProxy::OnFileWasNotLoaded);
    disconnect(m_Controller, &BodyController::FileChanged, this,
               &AlgorithmFileLoaderProxy::LoadViewsAfterFileSelection);
}

void AlgorithmFileLoaderProxy::LoadViews()
{
    if (kel::windara::ViewManagerWidget* views = m_Controller->GetViewManager())
        connect(views, &kel::windara::ViewManagerWidget::CurrentViewChanged, m_Controller,
                &BodyController::OnViewChanged);
    const QStringList titles = GetViewTitles();
    const QStringList types = GetViewTypeNames();
    m_Controller->OnOpenViews(types, titles);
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
