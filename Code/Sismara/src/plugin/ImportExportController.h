#pragma once

#include <Sismara/spectra/FileAnalysisData.h>
#include <Sismara/reports/ExportAlgorithmHandler.h>

#include <Quadrill/ControllerIF.h>

class QToolButton;

namespace dorvan {
namespace quor {
namespace sismara {

class ExportWizardDialog;

// The "Import-Export" group of the "Home" page. "Import a file" asks for a recording and hands
// it to a recording opener, which asks for its options and loads it in the background; the
// outcome is relayed as NewFileOpened or, for every failure and cancellation, FileWasNotLoaded.
// "Export to file" runs the export wizard over the report writer of the open analysis and is
// enabled only while there is one; the report is then written while the window goes on.
class ImportExportController : public kel::windara::ControllerIF
{
    Q_OBJECT

public:
    explicit ImportExportController(QObject* parent);
    ~ImportExportController() override;

    bool Setup(kel::windara::SystemModeIF* mode) override;

signals:
    void NewFileOpened(FileAnalysisDataSPtr data);
    // Nothing emits it: a recording stays open until the next one replaces it.
    void FileClosed(FileAnalysisDataSPtr data);
    void FileWasNotLoaded();

public slots:
    // Keeps the writer (null too) and enables "Export to file" exactly when there is one.
    void SetAlgorithmHandler(ExportAlgorithmHandlerSPtr handler);
    // Returns once the load has started; the rest happens in the event loop.
    void OnImport();
    // Returns once the wizard is answered and the report's writing has started; the rest
    // happens in the event loop.
    void OnExport();

private:
    QToolButton* m_Import = nullptr;
    QToolButton* m_Export = nullptr;
    ExportAlgorithmHandlerSPtr m_Handler;
    // The wizard whose report is being written, until it is.
    ExportWizardDialog* m_Exporting = nullptr;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
