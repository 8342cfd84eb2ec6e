#include "ImportExportController.h"

#include "HomeGroupBuilder.h"

#include <Sismara/reports/ExportWizardDialog.h>
#include <Sismara/views/OpenBiometricAnd3rdPartyFile.h>

#include <Tremdex/CSVDataFile.h>
#include <Utils/DorvanAssert.h>
#include <Utils/FileDialogFolder.h>
#include <Utils/FileToRead.h>

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QToolButton>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

// Why a file that opens and holds something is no recording, as far as the user can mend it: a
// delimited text of one or two columns (a single axis, or decimal commas that split one value in
// two) lacks the three acceleration columns.
QString NotARecordingText(const QString& path)
{
    int columns = 0;
    try {
        columns = tremdex::CSVDataFile(path).GetNumberOfColumns();
    } catch (const std::exception&) {
        // Unreadable: nothing more to say than that it is no data file.
    }
    if (columns != 1 && columns != 2)
        return QStringLiteral("The file you selected is not a valid data file.");
    return QString("The file you selected is not a valid data file: its first line holds %1, and a delimited text "
                   "recording needs three columns of accelerations, X, Y and Z.")
        .arg(columns == 1 ? QStringLiteral("1 value") : QStringLiteral("2 values"));
}

const char* const LAST_PATH = "/ImportExport/LastPath";

} // namespace

ImportExportController::ImportExportController(QObject* parent)
    : ControllerIF(tr("Import-Export Controller"), parent)
{
}

ImportExportController::~ImportExportController()
{
    // A report still being written is cancelled: its job ends before the wizard goes.
    delete m_Exporting;
}

bool ImportExportController::Setup(kel::windara::SystemModeIF*)
{
    HomeGroupBuilder group(this, QStringLiteral("ImportExportController()"));
    m_Import = group.AddButton(0, 0, QStringLiteral(":/Actions/Import.png"), tr("Import a file"));
    CheckSetupConnection(connect(m_Import->defaultAction(), &QAction::triggered, this, &ImportExportController::OnImport));
    m_Export = group.AddButton(0, 1, QStringLiteral(":/Actions/Export.png"), tr("Export to file"));
    CheckSetupConnection(connect(m_Export->defaultAction(), &QAction::triggered, this, &ImportExportController::OnExport));
    group.AddGroup(QStringLiteral("Import-Export"), 0);
    SetAlgorithmHandler(ExportAlgorithmHandlerSPtr());
    return true;
}

void ImportExportController::SetAlgorithmHandler(ExportAlgorithmHandlerSPtr handler)
{
    m_Handler = handler;
    if (m_Export != nullptr)
        m_Export->setEnabled(m_Handler != nullptr);
}

void ImportExportController::OnImport()
{
    qInfo("Importing a file");
    // The last import's folder may have gone since, and a system may have no desktop folder.
    const QString folder = kel::utils::FileDialogFolder(QSettings().value(QLatin1String(LAST_PATH)).toString());
    const QString path = QFileDialog::getOpenFileName(nullptr, QStringLiteral("File selection dialog"), folder,
                                                      QStringLiteral("*.log | *.txt | *.csv"));
    if (path.isEmpty()) {
        emit FileWasNotLoaded();
        return;
    }
    qInfo("File path to import \"%s\"", qUtf8Printable(path));
    QSettings().setValue(QLatin1String(LAST_PATH), QFileInfo(path).absoluteDir().path());

    // Told by its name, before anything opens it: a named pipe held the window in open() for
    // ever, deaf to a stop signal, and a device such as /dev/zero never ends. A file the user may
    // not read, or an empty one, is named with the reason, not taken for a file of another kind.
    const QString problem = kel::utils::FileToOpenProblem(path);
    if (!problem.isEmpty() || !OpenBiometricAnd3rdPartyFile::CanOpen(path)) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Error opening file."),
                        problem.isEmpty() ? NotARecordingText(path) : problem, QMessageBox::Ok);
        box.exec();
        emit FileWasNotLoaded();
        return;
    }

    auto* opener = new OpenBiometricAnd3rdPartyFile;
    connect(opener, &OpenBiometricAnd3rdPartyFile::Error, this, &ImportExportController::FileWasNotLoaded);
    connect(opener, &OpenBiometricAnd3rdPartyFile::Cancelled, this, &ImportExportController::FileWasNotLoaded);
    connect(opener, &OpenBiometricAnd3rdPartyFile::FileLoaded, this, &ImportExportController::NewFileOpened);
    // Every ending frees the opener, not only a finished load.
    connect(opener, &OpenBiometricAnd3rdPartyFile::Done, opener, &QObject::deleteLater);
    connect(opener, &OpenBiometricAnd3rdPartyFile::Error, opener, &QObject::deleteLater);
    connect(opener, &OpenBiometricAnd3rdPartyFile::Cancelled, opener, &QObject::deleteLater);
    opener->AsynchronousOpenFile(path);
}

void ImportExportController::OnExport()
{
    qInfo("Exporting a file.");
    if (!kel::utils::DorvanAssert(m_Handler != nullptr, QStringLiteral("OnExport()"),
                                  QStringLiteral("No analysis to export.")))
        return;
    // The progress dialog keeps the user from a second export meanwhile.
    if (m_Exporting != nullptr)
        return;
    auto* wizard = new ExportWizardDialog(m_Handler, nullptr);
    if (wizard->exec() != QDialog::Accepted) {
        delete wizard;
        return;
    }
    qInfo("Dialog was accepted");
    m_Exporting = wizard;
    // The wizard says how the export ended: the file written, or the error.
    connect(wizard, &ExportWizardDialog::ExportFinished, this, [this, wizard](bool) {
        if (m_Exporting == wizard)
            m_Exporting = nullptr;
        wizard->deleteLater();
    });
    wizard->StartExport();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
