#pragma once

#include <Sismara/SismaraExport.h>

#include <Quadrill/ControllerIF.h>

#include <functional>

class QToolButton;
class QUrl;

namespace dorvan {
namespace quor {
namespace sismara {

// The "System" group of the "Home" page, last on the page: the user manual (a PDF beside the
// program, opened with the desktop's handler), the About box and the analyses' properties.
class SISMARA_EXPORT SystemController : public kel::windara::ControllerIF
{
    Q_OBJECT

public:
    // Hands a file to the desktop; false when nothing can open it.
    using UrlOpener = std::function<bool(const QUrl&)>;

    explicit SystemController(QObject* parent);
    ~SystemController() override;

    bool Setup(kel::windara::SystemModeIF* mode) override;

    // What opens the user manual: the desktop's application for PDF files (through xdg-open
    // where there is one, else QDesktopServices::openUrl), or `opener` (a desktop without
    // any application for the manual, in a test); an empty one puts the desktop's back.
    void SetManualOpener(UrlOpener opener);

protected slots:
    // Windara's About dialog, modal over the main window.
    void OnAboutBox();
    // "<application folder>/../data/Manuals/Quor_Manual.pdf" with the desktop's handler; a
    // missing, unreadable or unopenable file is told in a critical box that names the file,
    // so that the user can open it by hand.
    void OnUserManual();
    // No button leads here.
    void OnReleaseNotes();
    void OnProperties();

private:
    // "<application folder>/../data/Manuals/Quor_Manual.pdf".
    static QString ManualPath();
    // False when the file could not be handed to the desktop; a desktop that takes it and then
    // finds no application for it is told later, in the same box.
    bool OpenWithDesktop(const QUrl& url);
    void ShowManualNotOpened();
    void ShowManualFailure(const QString& title, const QString& failure);

    QToolButton* m_UserManual = nullptr;
    QToolButton* m_AboutBox = nullptr;
    QToolButton* m_Properties = nullptr;
    UrlOpener m_OpenManual;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
