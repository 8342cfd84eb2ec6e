#include <Sismara/plugin/VibrationMode.h>

#include "VibrationModeImpl.h"
#include "ViewFactories.h"

#include <Sismara/views/FFTDataView.h>
#include <Sismara/views/PSDDataView.h>
#include <Sismara/views/RawDataView.h>

#include <Windara/MainWindow.h>
#include <Windara/ViewManagerWidget.h>
#include <Windara/Windara.h>

#include <Tremdex/AcquisitionData.h>

#include <QMessageBox>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

// The analyses need at least this many samples per direction (a 1024-point spectrum).
const unsigned int MINIMUM_SAMPLES = 1024;

} // namespace

VibrationMode::VibrationMode(QObject* parent)
    : SystemModeIF(tr("Vibration"), parent)
    , m_Impl(new VibrationModeImpl)
{
}

VibrationMode::~VibrationMode() = default;

bool VibrationMode::Setup()
{
    WholeBodyController& wholeBody = m_Impl->m_WholeBodyController;
    UpperBodyController& handArm = m_Impl->m_UpperBodyController;
    ImportExportController& importExport = m_Impl->m_ImportExportController;
    DataController& data = m_Impl->m_DataController;
    // The groups take their places on the page by priority, whatever the order here.
    AddController(&m_Impl->m_SystemController);
    AddController(&wholeBody);
    AddController(&handArm);
    AddController(&importExport);
    AddController(&data);
    data.SetViewManager(GetViewManager());

    if (kel::windara::ViewManagerWidget* views = GetViewManager()) {
        views->RegisterViewType(BaseView::RAW_DATA_VIEW, &CreateRecordingView<RawDataView>);
        views->RegisterViewType(BaseView::FFT_DATA_VIEW, &CreateRecordingView<FFTDataView>);
        views->RegisterViewType(BaseView::PSD_DATA_VIEW, &CreateRecordingView<PSDDataView>);
    }
    wholeBody.SetViewManager(GetViewManager());
    handArm.SetViewManager(GetViewManager());

    // A new recording reaches the size check, and from there the body controllers and then the
    // data controller.
    connect(&importExport, &ImportExportController::NewFileOpened, this, &VibrationMode::OnFileLoaded);
    connect(&wholeBody, &BodyController::PromptImportFile, &importExport, &ImportExportController::OnImport);
    connect(&handArm, &BodyController::PromptImportFile, &importExport, &ImportExportController::OnImport);
    connect(&importExport, &ImportExportController::FileWasNotLoaded, &wholeBody, &BodyController::FileWasNotLoaded);
    connect(&importExport, &ImportExportController::FileWasNotLoaded, &handArm, &BodyController::FileWasNotLoaded);
    connect(&importExport, &ImportExportController::FileClosed, &handArm, &BodyController::OnFileUnloaded);
    connect(&importExport, &ImportExportController::FileClosed, &wholeBody, &BodyController::OnFileUnloaded);
    connect(&importExport, &ImportExportController::FileClosed, &data, &DataController::OnFileClosed);
    connect(&wholeBody, &BodyController::AlgorithmChanged, &importExport, &ImportExportController::SetAlgorithmHandler);
    connect(&handArm, &BodyController::AlgorithmChanged, &importExport, &ImportExportController::SetAlgorithmHandler);
    return true;
}

bool VibrationMode::OnActivate() { return true; }

bool VibrationMode::OnDeactivate() { return true; }

void VibrationMode::OnFileLoaded(const FileAnalysisDataSPtr& data)
{
    if (!data)
        return;
    const tremdex::AcquisitionDataSPtr recording = data->GetAcquisitionData();
    // Compared unsigned: a count past the int range is a long recording, not a negative one.
    const unsigned int samples = recording ? recording->GetDataSize() : 0u;
    if (samples < MINIMUM_SAMPLES) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Error in file"),
                        QStringLiteral("The imported file does not contain the minimum 1024 samples required to use "
                                       "the algorithms. Current file size is %1.")
                            .arg(samples),
                        QMessageBox::Ok);
        box.exec();
        return;
    }
    // A refused recording leaves everything as it was: the views, the recording kept and the
    // window's title. An accepted one takes the selections made on the recording before, into
    // the raw data that every view and report reads, before any view has it: they are the
    // user's, whatever becomes of the views (a raw view closed before its pages were built took
    // them with it).
    const FileAnalysisDataSPtr before = m_Impl->m_DataController.GetFile();
    data->CarrySelectionsFrom(before.get());
    m_Impl->m_UpperBodyController.OnFileLoaded(data);
    m_Impl->m_WholeBodyController.OnFileLoaded(data);
    m_Impl->m_DataController.OnFileOpened(data);
    kel::windara::Windara* windara = kel::windara::Windara::s_Instance;
    if (kel::windara::MainWindow* window = windara != nullptr ? windara->GetMainWindow() : nullptr)
        window->setWindowFilePath(data->GetFilePath());
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
