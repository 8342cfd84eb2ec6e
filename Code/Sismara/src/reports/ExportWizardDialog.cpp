#include <Sismara/reports/ExportWizardDialog.h>

#include <Sismara/reports/ExportDataSelectionPage.h>
#include <Sismara/reports/ExportFileSelectionPage.h>
#include <Sismara/reports/ReportExport.h>

#include "views/progress/ModalProgressBar.h"

#include <QApplication>
#include <QDir>
#include <limits>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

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

    // While a report is written.
    std::unique_ptr<ReportExport> m_run;
    std::unique_ptr<QProgressDialog> m_progress;
    // The dialog's bar, set directly: QProgressDialog::setValue of a modal dialog handles the
    // window's events from within the call.
    QProgressBar* m_bar = nullptr;
    QTimer m_show;
    bool m_cursor = false;
    QString m_path;
    // The next export's.
    ComputationProgress m_exportProgress;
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

ExportWizardDialog::~ExportWizardDialog()
{
    // An export still running ends here: its job is cancelled.
    if (d->m_cursor)
        QApplication::restoreOverrideCursor();
}

void ExportWizardDialog::StartExport()
{
    if (d->m_run)
        return;
    const QString separator = d->m_fileSelectionPage->GetSeparator();
    d->m_path = d->m_fileSelectionPage->GetFilePath();
    const ExportAlgorithmHandlerSPtr handler = d->m_dataSelectionPage->GetHandler();
    if (!handler) {
        ShowExportError(d->m_path, QStringLiteral("There is no report to write."));
        QMetaObject::invokeMethod(
            this, [this] { emit ExportFinished(false); }, Qt::QueuedConnection);
        return;
    }
    d->m_handler = handler;
    d->m_run.reset(new ReportExport(handler.get(), d->m_path, separator, d->m_exportProgress));
    // One progress per export.
    d->m_exportProgress = ComputationProgress();

    // A long report (a shift's running RMS in a PDF) takes a while: the dialog comes up when it
    // does, and its Cancel button stops the export. It is up at once while the export reads the
    // views between the window's events (their computations, the pictures of their plots): the
    // user cannot change them under it meanwhile.
    d->m_progress.reset(new QProgressDialog(tr("Writing the report..."), tr("Cancel"), 0, 100));
    d->m_bar = ModalProgressBar(d->m_progress.get());
    d->m_progress->setWindowTitle(tr("Export"));
    d->m_progress->setWindowModality(Qt::ApplicationModal);
    d->m_progress->setAutoClose(false);
    d->m_progress->setAutoReset(false);
    // setValue would show it after its minimum duration: it is shown by the timer below instead.
    d->m_progress->setMinimumDuration(std::numeric_limits<int>::max());
    d->m_progress->reset();
    d->m_progress->hide();
    connect(d->m_progress.get(), &QProgressDialog::canceled, d->m_run.get(), &ReportExport::Cancel);
    connect(d->m_run.get(), &ReportExport::PercentChanged, d->m_bar, &QProgressBar::setValue);
    d->m_show.setSingleShot(true);
    const auto showNow = [this] {
        if (d->m_run && !d->m_run->IsFinished() && !d->m_progress->wasCanceled() && !d->m_progress->isVisible()) {
            d->m_bar->setValue(d->m_run->Percent());
            d->m_progress->show();
        }
    };
    connect(&d->m_show, &QTimer::timeout, this, showNow, Qt::UniqueConnection);
    connect(d->m_run.get(), &ReportExport::TakingPictures, this, showNow);
    // Views that compute first keep the export busy from the start: the dialog is up at once.
    if (handler->HasViewsToUpdate())
        d->m_progress->show();
    else
        d->m_show.start(500);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    d->m_cursor = true;
    connect(d->m_run.get(), &ReportExport::Finished, this, [this] {
        d->m_show.stop();
        if (d->m_cursor)
            QApplication::restoreOverrideCursor();
        d->m_cursor = false;
        const ReportExport::Outcome outcome = d->m_run->GetOutcome();
        const QString error = d->m_run->GetError();
        d->m_progress->hide();
        // Later: this runs in the progress dialog's own signal when it is cancelled.
        d->m_progress.release()->deleteLater();
        d->m_bar = nullptr;
        d->m_run.release()->deleteLater();
        if (outcome == ReportExport::Outcome::Failed)
            ShowExportError(d->m_path, error);
        // Named: a name typed without its folder went into the folder the page showed.
        if (outcome == ReportExport::Outcome::Written) {
            qInfo("File creation done: \"%s\".", qUtf8Printable(QDir::toNativeSeparators(d->m_path)));
            ExportFileSelectionPage::RememberFolderOf(d->m_path);
        }
        emit ExportFinished(outcome == ReportExport::Outcome::Written);
    });
    d->m_run->Start();
}

void ExportWizardDialog::SetExportProgress(const ComputationProgress& progress) { d->m_exportProgress = progress; }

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
