#include <Sismara/reports/ExportWizardDialog.h>

#include <Sismara/reports/ExportDataSelectionPage.h>
#include <Sismara/reports/ExportFileSelectionPage.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

namespace dorvan {
namespace quor {
namespace sismara {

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
    QString error = QStringLiteral("There is no report to write.");
    // A long report (a shift's running RMS in a PDF) takes a while on this thread.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = handler && handler->Export(path, separator, &error);
    QApplication::restoreOverrideCursor();
    if (written)
        return true;
    QMessageBox::critical(nullptr, QStringLiteral("Error"),
                          QStringLiteral("The report could not be written to \"%1\".\n%2").arg(path, error));
    return false;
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
