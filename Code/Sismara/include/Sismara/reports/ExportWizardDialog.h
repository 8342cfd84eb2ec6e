#pragma once

#include <Sismara/SismaraExport.h>
#include <Sismara/reports/ExportAlgorithmHandler.h>

#include <QWizard>

#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

class ExportWizardDialogImpl;

// The three-page export wizard: instructions, report file and delimiter, report sections.
// The caller runs it modally and calls Export after an accepted run.
class SISMARA_EXPORT ExportWizardDialog : public QWizard
{
    Q_OBJECT

public:
    // The wizard is a window of its own: `parent` is not used.
    explicit ExportWizardDialog(ExportAlgorithmHandlerSPtr handler, QWidget* parent = nullptr);
    ~ExportWizardDialog() override;

    // Writes the report with the chosen file, delimiter and sections, under a busy cursor and,
    // when it takes a while, a modal progress dialog whose Cancel button stops it. Returns true
    // when written; a failure is shown in a critical message box, a cancelled export writes
    // nothing and shows none.
    bool Export();

    static QWizardPage* CreateInstructionsPage(const QString& title, const QString& subtitle, const QString& text);

private:
    std::unique_ptr<ExportWizardDialogImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
