#pragma once

#include <Quadrill/ControllerIF.h>

class QToolButton;

namespace dorvan {
namespace quor {
namespace sismara {

// The "System" group of the "Home" page, last on the page: the user manual (a PDF beside the
// program, opened with the desktop's handler), the About box and the analyses' properties.
class SystemController : public kel::windara::ControllerIF
{
    Q_OBJECT

public:
    explicit SystemController(QObject* parent);
    ~SystemController() override;

    bool Setup(kel::windara::SystemModeIF* mode) override;

protected slots:
    // Windara's About dialog, modal over the main window.
    void OnAboutBox();
    // "<application folder>/../data/Manuals/Quor_Manual.pdf" with the desktop's handler; a
    // missing, unreadable or unopenable file is told in a critical box.
    void OnUserManual();
    // No button leads here.
    void OnReleaseNotes();
    void OnProperties();

private:
    QToolButton* m_UserManual = nullptr;
    QToolButton* m_AboutBox = nullptr;
    QToolButton* m_Properties = nullptr;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
