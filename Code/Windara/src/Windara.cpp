#include <Windara/MainWindow.h>
#include <Windara/Windara.h>
#include <Windara/WindowLogger.h>

#include <System/ModuleDeclaration.h>

#include <Utils/LogRouter.h>

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QUndoGroup>

#include <boost/shared_ptr.hpp>

namespace dorvan {
namespace kel {
namespace windara {

namespace {
const char* const LOG_WINDOW_SWITCH = "-wlog";
} // namespace

Windara* Windara::s_Instance = nullptr;

class WindaraImpl
{
public:
    // Not owned: the module that creates the window deletes it, before this module stops.
    // Guarded, so that from then on the window reads as null instead of dangling.
    QPointer<MainWindow> m_MainWindow;
    // The log router holds a second reference while the handler is registered.
    boost::shared_ptr<WindowLogger> m_LogWindow;
    // A child of the main window it was created with, which deletes it. Guarded: once
    // that window is gone the group reads as null, and the next call that finds a main
    // window creates a new one instead of handing out a deleted group.
    mutable QPointer<QUndoGroup> m_UndoGroup;
};

Windara::Windara(const system::ModuleInfo& info)
    : ModuleIF(info)
    , m_Impl(new WindaraImpl)
{
    // Modules are created while the system starts, so the Qt application object exists.
    if (QCoreApplication::arguments().contains(QString::fromLatin1(LOG_WINDOW_SWITCH), Qt::CaseSensitive)) {
        m_Impl->m_LogWindow.reset(new WindowLogger(50, 50, 1024, 768));
        utils::Singleton<utils::LogRouter>::GetInstance()->AddHandler(m_Impl->m_LogWindow);
    }
}

Windara::~Windara()
{
    // Out of the router first, so that no message reaches the window while it goes.
    utils::Singleton<utils::LogRouter>::GetInstance()->RemoveHandler(m_Impl->m_LogWindow);
    m_Impl.reset();
}

MainWindow* Windara::GetMainWindow() const { return m_Impl->m_MainWindow.data(); }

void Windara::SetMainWindow(MainWindow* window)
{
    m_Impl->m_MainWindow = window;
    QApplication::setActiveWindow(window);
}

QUndoGroup* Windara::GetUndoGroup() const
{
    if (m_Impl->m_UndoGroup.isNull() && m_Impl->m_MainWindow != nullptr)
        m_Impl->m_UndoGroup = new QUndoGroup(m_Impl->m_MainWindow.data());
    return m_Impl->m_UndoGroup.data();
}

void Windara::EmitPreferencesChanged() { emit PreferencesChanged(); }

void Windara::ForgetMainWindow()
{
    m_Impl->m_MainWindow = nullptr;
    QApplication::setActiveWindow(nullptr);
}

bool Windara::OnStart()
{
    ForgetMainWindow();
    return true;
}

bool Windara::OnStop()
{
    ForgetMainWindow();
    return true;
}

bool Windara::OnReset()
{
    ForgetMainWindow();
    return true;
}

namespace {

class ClassDeclarator : public system::ModuleDeclarator
{
public:
    ~ClassDeclarator() override
    {
        delete m_Module;
        Windara::s_Instance = nullptr;
    }

    void GetModuleInfo(system::ModuleInfo& info) override
    {
        info.type = system::types::SERVICE_MODULE;
        info.name = QStringLiteral("Windara");
        info.feature = QStringLiteral("Windara");
        info.description = QStringLiteral("Windara");
        info.version.FromString(QStringLiteral("1.0.21336"));
        info.required.clear();
        info.used.clear();
    }

    QPointer<system::ModuleIF> GetModuleInstance() override
    {
        if (m_Module == nullptr) {
            system::ModuleInfo info;
            GetModuleInfo(info);
            m_Module = new Windara(info);
            Windara::s_Instance = m_Module;
        }
        return m_Module;
    }

private:
    Windara* m_Module = nullptr;
};

} // namespace

} // namespace windara
} // namespace kel
} // namespace dorvan

KEL_DECLARE_MODULE(dorvan::kel::windara::ClassDeclarator)
