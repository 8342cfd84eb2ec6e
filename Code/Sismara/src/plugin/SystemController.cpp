#include "SystemController.h"

#include "HomeGroupBuilder.h"

#include <Sismara/views/SystemPropertiesDialog.h>

#include <Windara/AboutDialog.h>
#include <Windara/MainWindow.h>
#include <Windara/Windara.h>

#include <Utils/DorvanException.h>

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QToolButton>
#include <QUrl>

#include <stdexcept>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::DorvanException;

SystemController::SystemController(QObject* parent)
    : ControllerIF(tr("System Controller"), parent)
{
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
    try {
        const QFileInfo file(QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../data") +
                                             QStringLiteral("/Manuals/Quor_Manual.pdf")));
        qDebug("%s", qUtf8Printable(file.absoluteFilePath()));
        if (!file.exists())
            throw DorvanException<std::runtime_error>("File does not exist.");
        if (!file.isReadable())
            throw DorvanException<std::runtime_error>("File not readable.");
        // fromLocalFile, not "file:///" + path: a Linux path begins with "/" (four slashes),
        // and "#" or "%" in a folder name must not be read as URL syntax.
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath())))
            throw DorvanException<std::runtime_error>("Failed to open file.");
    } catch (const std::exception& e) {
        QMessageBox box(QMessageBox::Critical, tr("User manual not found."),
                        tr("User manual is unavailable: %1").arg(QString::fromLocal8Bit(e.what())), QMessageBox::Ok);
        box.exec();
    }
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
