#pragma once

#include <Sismara/SismaraExport.h>
#include <Sismara/reports/ExportAlgorithmHandler.h>
#include <Utils/ComputationProgress.h>

#include <QWizard>

#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

class ExportWizardDialogImpl;

// The three-page export wizard: instructions, report file and delimiter, report sections.
// The caller runs it modally and calls StartExport after an accepted run.
class SISMARA_EXPORT ExportWizardDialog : public QWizard
{
    Q_OBJECT

public:
    // The wizard is a window of its own: `parent` is not used.
    explicit ExportWizardDialog(ExportAlgorithmHandlerSPtr handler, QWidget* parent = nullptr);
    ~ExportWizardDialog() override;

    // Starts writing the report with the chosen file, delimiter and sections (a ReportExport)
    // and returns: the window goes on with its events while the report is written. Meanwhile
    // a busy cursor and, when it takes a while, an application-modal progress dialog whose
    // Cancel button stops the export keep the user from changing what the report describes.
    // ExportFinished follows, true when written; a written report is logged with its whole path
    // ("File creation done: "<path>"."), a failure is shown in a critical message box and
    // logged, a cancelled export writes nothing and shows none. The wizard must live until then.
    void StartExport();
    // The progress the next StartExport reports on, instead of a new one: made with an ask hook,
    // it counts the export's asks, cancels at one or holds the export there (ReportExport).
    void SetExportProgress(const kel::utils::ComputationProgress& progress);

signals:
    void ExportFinished(bool written);

public:

    static QWizardPage* CreateInstructionsPage(const QString& title, const QString& subtitle, const QString& text);

private:
    std::unique_ptr<ExportWizardDialogImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
