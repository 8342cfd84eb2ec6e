#include <Sismara/plugin/VibrationMode.h>

#include "VibrationModeImpl.h"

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
    ImportExportController& importExport = m_Impl->m_ImportExportController;
    DataController& data = m_Impl->m_DataController;
    AddController(&m_Impl->m_SystemController);
    AddController(&importExport);
    AddController(&data);
    data.SetViewManager(GetViewManager());

    // The mode hears of a new recording before the data controller does.
    connect(&importExport, &ImportExportController::NewFileOpened, this, &VibrationMode::OnFileLoaded);
    connect(&importExport, &ImportExportController::NewFileOpened, &data, &DataController::OnFileOpened);
    connect(&importExport, &ImportExportController::FileClosed, &data, &DataController::OnFileClosed);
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
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
