/*
 * Holds the last non-null recording it was handed and a guarded pointer to the view manager; the
 * slots for a closed recording or view change neither.
 */
#include "DataController.h"

#include <Windara/ViewManagerWidget.h>

namespace dorvan {
namespace quor {
namespace sismara {

DataController::DataController(QObject* parent)
    : ControllerIF(tr("Data Controller"), parent)
{
}

DataController::~DataController() = default;

bool DataController::Setup(kel::windara::SystemModeIF*) { return true; }

FileAnalysisDataSPtr DataController::GetFile() const { return m_File; }

void DataController::OnFileOpened(FileAnalysisDataSPtr data)
{
    // A null recording leaves the kept one in place rather than clearing it.
    if (data)
        m_File = data;
}

void DataController::OnFileClosed(FileAnalysisDataSPtr) {}

void DataController::SetViewManager(kel::windara::ViewManagerWidget* viewManager) { m_ViewManager = viewManager; }

void DataController::OnViewClosed(kel::windara::ViewWidget*) {}

} // namespace sismara
} // namespace quor
} // namespace dorvan
