#include "SystemController.h"

#include "HomeGroupBuilder.h"

#include <Sismara/views/SystemPropertiesDialog.h>

#include <Windara/AboutDialog.h>
#include <Windara/MainWindow.h>
#include <Windara/Windara.h>

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QToolButton>
#include <QUrl>

namespace dorvan {
namespace quor {
namespace sismara {

SystemController::SystemController(QObject* parent)
    : ControllerIF(tr("System Controller"), parent)
{
    SetManualOpener(nullptr);
}

void SystemController::SetManualOpener(UrlOpener opener)
{
    m_OpenManual = opener ? std::move(opener) : [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

SystemController::~SystemController() = default;

bool SystemController::Setup(kel::windara::SystemModeIF*)
{
    HomeGroupBuilder group(this, QStringLiteral("SystemController()"));
    m_UserManual = group.AddButton(0, 0, QStringLiteral(":/Actions/Manuals.png"), tr("View User Manual"));
    CheckSetupConnection(connect(m_UserManual->defaultAction(), &QAction::triggered, this, &SystemController::OnUserManual));
    m_UserManual->setPopupMode(QToolButton::InstantPopup);
    m_AboutBox = group.AddButton(0, 1, QStringLiteral(":/Actions/quor.png"), tr("View About Box"));
    CheckSetupConnection(connect(m_AboutBox->defaultAction(), &QAction::triggered, this, &SystemController::OnAboutBox));
    m_Properties = group.AddButton(0, 2, QStringLiteral(":/Actions/Settings.png"), tr("Properties"));
    CheckSetupConnection(connect(m_Properties->defaultAction(), &QAction::triggered, this, &SystemController::OnProperties));
    group.AddGroup(QStringLiteral("System"), 1000);
    return true;
}

void SystemController::OnAboutBox()
{
    kel::windara::MainWindow* window =
        kel::windara::Windara::s_Instance != nullptr ? kel::windara::Windara::s_Instance->GetMainWindow() : nullptr;
    kel::windara::AboutDialog dialog(window, Qt::WindowFlags());
    dialog.setModal(true);
    dialog.exec();
}

void SystemController::OnUserManual()
{
    const QFileInfo file(QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../data") +
                                         QStringLiteral("/Manuals/Quor_Manual.pdf")));
    const QString path = QDir::toNativeSeparators(file.absoluteFilePath());
    qDebug("%s", qUtf8Printable(path));
    // Each failure names the file: the user can still open it by hand, or put it there.
    QString title = tr("User manual not found.");
    QString failure;
    if (!file.exists()) {
        failure = tr("File does not exist.\nQuor looks for it at:\n%1").arg(path);
    } else if (!file.isReadable()) {
        failure = tr("File not readable.\nCheck the permissions of:\n%1").arg(path);
    } else if (!m_OpenManual(QUrl::fromLocalFile(file.absoluteFilePath()))) {
        // fromLocalFile, not "file:///" + path: a Linux path begins with "/" (four slashes),
        // and "#" or "%" in a folder name must not be read as URL syntax.
        title = tr("User manual not opened.");
        failure = tr("Failed to open file.\nNo application on this desktop opens it. Open it with a PDF viewer:\n%1")
                      .arg(path);
    }
    if (failure.isEmpty())
        return;
    qInfo("User manual is unavailable: %s", qUtf8Printable(QString(failure).replace(QLatin1Char('\n'), ' ')));
    QMessageBox box(QMessageBox::Critical, title, tr("User manual is unavailable: %1").arg(failure), QMessageBox::Ok);
    // The path is shown as it is ("<" in a folder name is no markup) and can be copied.
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}

void SystemController::OnReleaseNotes()
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Release Notes"),
                    QStringLiteral("The release notes are not available at this time."), QMessageBox::Ok);
    box.exec();
}

void SystemController::OnProperties()
{
    SystemPropertiesDialog dialog(nullptr, Qt::WindowFlags());
    dialog.exec();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
