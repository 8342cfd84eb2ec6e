/*
 * Makes the main window when the module starts, shows it when the kernel signals that the system
 * has started, and deletes it on stop. OnStart hands the window to Windara, and showing and hiding
 * fetch it from there again, while a QPointer in FramletImpl serves the deletion. Windara
 * therefore has to be there first, which the declarator states in its required list.
 */
#include <Framlet/Framlet.h>

#include "FramletImpl.h"

#include <Windara/MainWindow.h>
#include <Windara/Windara.h>

#include <System/ModuleDeclaration.h>
#include <System/System.h>

#include <Utils/DorvanAssert.h>

#include <QStatusBar>

namespace dorvan {
namespace kel {
namespace windara {

using utils::DorvanAssert;

namespace {

const char* const WHERE = "Framlet()";
const char* const CONNECTION_FAILED = "Failed to connect to SYSTEM signal";

MainWindow* WindaraMainWindow()
{
    return Windara::s_Instance != nullptr ? Windara::s_Instance->GetMainWindow() : nullptr;
}

} // namespace

Framlet* Framlet::s_Instance = nullptr;

void FramletImpl::OnSystemStarted()
{
    if (MainWindow* window = WindaraMainWindow())
        window->show();
}

Framlet::Framlet(const system::ModuleInfo& info)
    : ModuleIF(info)
    , m_Impl(new FramletImpl)
{
    // SIGNAL and SLOT are matched as text at run time, so a renamed slot would still compile; the
    // assertion on the result reports it.
    DorvanAssert(static_cast<bool>(connect(system::System::GetInstance(), SIGNAL(SystemStarted()), m_Impl.get(),
                                           SLOT(OnSystemStarted()))),
                 WHERE, CONNECTION_FAILED);
}

Framlet::~Framlet()
{
    DorvanAssert(disconnect(system::System::GetInstance(), SIGNAL(SystemStarted()), m_Impl.get(),
                            SLOT(OnSystemStarted())),
                 WHERE, CONNECTION_FAILED);
    m_Impl.reset();
}

bool Framlet::OnStart()
{
    auto* window = new MainWindow(nullptr, Qt::WindowFlags());
    // This QPointer turns null if the window is destroyed elsewhere, and the delete in OnStop then
    // does nothing.
    m_Impl->m_MainWindow = window;
    if (Windara::s_Instance != nullptr)
        Windara::s_Instance->SetMainWindow(window);
    window->ShowRibbonBar();
    window->statusBar()->show();
    // The window itself stays hidden until the system has started.
    return true;
}

bool Framlet::OnStop()
{
    if (MainWindow* window = WindaraMainWindow())
        window->hide();
    // Windara forgets its pointer when it stops, after this module.
    delete m_Impl->m_MainWindow.data();
    return true;
}

bool Framlet::OnReset() { return true; }

namespace {

class ClassDeclarator : public system::ModuleClassDeclarator<Framlet>
{
public:
    void GetModuleInfo(system::ModuleInfo& info) override
    {
        info.type = system::types::PLUGIN_MODULE;
        info.name = QStringLiteral("Framlet");
        info.feature = QStringLiteral("Framlet");
        info.description = QStringLiteral("Framlet");
        info.version.FromString(QStringLiteral("1.0.21186"));
        info.required = QStringList{QStringLiteral("Windara")};
        info.used.clear();
    }
};

} // namespace

} // namespace windara
} // namespace kel
} // namespace dorvan

KEL_DECLARE_MODULE(dorvan::kel::windara::ClassDeclarator)
