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
#include <QProcess>
#include <QStandardPaths>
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
    m_OpenManual = opener ? std::move(opener) : [this](const QUrl& url) { return OpenWithDesktop(url); };
}

bool SystemController::OpenWithDesktop(const QUrl& url)
{
    // QDesktopServices::openUrl starts xdg-open and returns true, whether or not anything on
    // the desktop takes the file: xdg-open tells that only by its exit status, after the fact
    // (3 when no application opens PDF files). So xdg-open is started here and watched.
    const QString launcher = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (launcher.isEmpty())
        return QDesktopServices::openUrl(url);
    auto* process = new QProcess(this);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [this, process](int code, QProcess::ExitStatus status) {
                process->deleteLater();
                if (status != QProcess::NormalExit || code != 0)
                    ShowManualNotOpened();
            });
    process->start(launcher, QStringList{url.toLocalFile()});
    if (process->waitForStarted())
        return true;
    delete process;
    return false;
}

QString SystemController::ManualPath()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../data") +
                           QStringLiteral("/Manuals/Quor_Manual.pdf"));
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
    const QFileInfo file(ManualPath());
    const QString path = QDir::toNativeSeparators(file.absoluteFilePath());
    qDebug("%s", qUtf8Printable(path));
    // Each failure names the file: the user can still open it by hand, or put it there.
    if (!file.exists())
        ShowManualFailure(tr("User manual not found."), tr("File does not exist.\nQuor looks for it at:\n%1").arg(path));
    else if (!file.isReadable())
        ShowManualFailure(tr("User manual not found."), tr("File not readable.\nCheck the permissions of:\n%1").arg(path));
    // fromLocalFile, not "file:///" + path: a Linux path begins with "/" (four slashes),
    // and "#" or "%" in a folder name must not be read as URL syntax.
    else if (!m_OpenManual(QUrl::fromLocalFile(file.absoluteFilePath())))
        ShowManualNotOpened();
}

void SystemController::ShowManualNotOpened()
{
    ShowManualFailure(tr("User manual not opened."),
                      tr("Failed to open file.\nNo application on this desktop opens it. Open it with a PDF viewer:\n%1")
                          .arg(QDir::toNativeSeparators(ManualPath())));
}

void SystemController::ShowManualFailure(const QString& title, const QString& failure)
{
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
