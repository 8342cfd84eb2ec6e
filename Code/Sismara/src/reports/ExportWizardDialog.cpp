#include <Sismara/reports/ExportWizardDialog.h>

#include <Sismara/reports/ExportDataSelectionPage.h>
#include <Sismara/reports/ExportFileSelectionPage.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QVBoxLayout>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

// The box and the log say the same: the log is what a support call has to go on.
void ShowExportError(const QString& path, const QString& reason)
{
    qWarning("The report could not be written to \"%s\": %s", qUtf8Printable(path), qUtf8Printable(reason));
    QMessageBox::critical(nullptr, QStringLiteral("Error"),
                          QStringLiteral("The report could not be written to \"%1\".\n%2").arg(path, reason));
}

} // namespace

class ExportWizardDialogImpl
{
public:
    ExportAlgorithmHandlerSPtr m_handler;
    ExportFileSelectionPage* m_fileSelectionPage = nullptr;
    ExportDataSelectionPage* m_dataSelectionPage = nullptr;
};

ExportWizardDialog::ExportWizardDialog(ExportAlgorithmHandlerSPtr handler, QWidget*)
    : QWizard(nullptr)
    , d(new ExportWizardDialogImpl)
{
    d->m_handler = handler;
    QWizardPage* instructions =
        CreateInstructionsPage(tr("Data Export Instructions"), QString(),
                               tr("The wizard will guide you through export options in Quor. "));
    d->m_fileSelectionPage = new ExportFileSelectionPage;
    d->m_dataSelectionPage = new ExportDataSelectionPage(handler);
    // Every change of the typed path rebuilds the section tree, with or without the graphs.
    connect(d->m_fileSelectionPage, SIGNAL(EnableImagesChanged(bool)), d->m_dataSelectionPage,
            SLOT(EnableImages(bool)));
    addPage(instructions);
    addPage(d->m_fileSelectionPage);
    addPage(d->m_dataSelectionPage);
}

ExportWizardDialog::~ExportWizardDialog() = default;

bool ExportWizardDialog::Export()
{
    const QString separator = d->m_fileSelectionPage->GetSeparator();
    const QString path = d->m_fileSelectionPage->GetFilePath();
    const ExportAlgorithmHandlerSPtr handler = d->m_dataSelectionPage->GetHandler();
    if (!handler) {
        ShowExportError(path, QStringLiteral("There is no report to write."));
        return false;
    }
    // A long report (a shift's running RMS in a PDF) takes a while: the dialog comes up when it
    // does, and its Cancel button stops the export.
    QProgressDialog progress(tr("Writing the report..."), tr("Cancel"), 0, 100);
    progress.setWindowTitle(tr("Export"));
    progress.setWindowModality(Qt::ApplicationModal);
    // Views that compute first keep the window busy from the start: the dialog is up at once.
    progress.setMinimumDuration(handler->HasViewsToUpdate() ? 0 : 500);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    QString error;
    const ExportAlgorithmHandler::Outcome outcome =
        handler->ExportWithProgress(path, separator, [&progress](int percent) {
            progress.setValue(percent);
            // Until the modal dialog is up, the user's clicks wait: the window must not change
            // under the export.
            QCoreApplication::processEvents(progress.isVisible() ? QEventLoop::AllEvents
                                                                 : QEventLoop::ExcludeUserInputEvents);
            return !progress.wasCanceled();
        }, &error);
    QApplication::restoreOverrideCursor();
    progress.reset();
    if (outcome == ExportAlgorithmHandler::Outcome::Failed)
        ShowExportError(path, error);
    return outcome == ExportAlgorithmHandler::Outcome::Written;
}

QWizardPage* ExportWizardDialog::CreateInstructionsPage(const QString& title, const QString& subtitle,
                                                        const QString& text)
{
    auto* page = new QWizardPage;
    page->setTitle(title);
    page->setSubTitle(subtitle);
    auto* label = new QLabel(text, page);
    label->setWordWrap(true);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(label);
    return page;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
