#pragma once

#include "LogCapture.h"

#include <Quadrill/ControllerIF.h>
#include <Quadrill/SystemModeIF.h>

#include <Windara/MainWindow.h>
#include <Windara/Windara.h>

#include <System/System.h>

#include <QStringList>

#include <memory>

namespace quadrilltest {

// The Windara module of the process (its library declared it when it was loaded).
inline dorvan::kel::windara::Windara* WindaraModule()
{
    dorvan::kel::system::System::GetInstance()->GetModuleByName(QStringLiteral("Windara"));
    return dorvan::kel::windara::Windara::s_Instance;
}

// A main window that Windara hands out for the life of the object.
class WindowFixture
{
public:
    WindowFixture()
        : m_Window(new dorvan::kel::windara::MainWindow)
    {
        WindaraModule()->SetMainWindow(m_Window.get());
    }
    ~WindowFixture() { WindaraModule()->SetMainWindow(nullptr); }

    dorvan::kel::windara::MainWindow* Window() const { return m_Window.get(); }

private:
    std::unique_ptr<dorvan::kel::windara::MainWindow> m_Window;
};

// A controller whose hooks answer as told and count their calls.
class TestController : public dorvan::kel::windara::ControllerIF
{
public:
    explicit TestController(const QString& name = QStringLiteral("Test"), QObject* parent = nullptr)
        : ControllerIF(name, parent)
    {
    }

    bool Setup(dorvan::kel::windara::SystemModeIF* mode) override
    {
        ++setups;
        setupModes << (mode != nullptr ? mode->GetName() : QString());
        for (const QStringList& page : pagesInSetup)
            AddRibbonPage(page.at(0), page.at(1), QIcon(), page.at(2).toInt());
        return setupResult;
    }

    bool setupResult = true;
    bool activatedResult = true;
    bool deactivatedResult = true;
    int setups = 0;
    int activations = 0;
    int deactivations = 0;
    QStringList setupModes;
    // Pages recorded by Setup: name, title, priority.
    QList<QStringList> pagesInSetup;
    // The number of controllers the mode still held when OnDeactivated ran.
    int controllersAtDeactivation = -1;

protected:
    bool OnActivated(dorvan::kel::windara::SystemModeIF*) override
    {
        ++activations;
        return activatedResult;
    }
    bool OnDeactivated(dorvan::kel::windara::SystemModeIF* mode) override
    {
        ++deactivations;
        controllersAtDeactivation = mode != nullptr ? mode->GetNumControllers() : -1;
        return deactivatedResult;
    }
};

// A mode whose hooks answer as told and count their calls; Setup adds the given controllers.
class TestMode : public dorvan::kel::windara::SystemModeIF
{
public:
    explicit TestMode(const QString& name, QObject* parent = nullptr)
        : SystemModeIF(name, parent)
    {
    }

    bool Setup() override
    {
        ++setups;
        for (dorvan::kel::windara::ControllerIF* controller : controllersInSetup)
            AddController(controller);
        return setupResult;
    }

    using SystemModeIF::ChangePageName;

    bool setupResult = true;
    bool activateResult = true;
    bool deactivateResult = true;
    int setups = 0;
    int activations = 0;
    int deactivations = 0;
    QList<dorvan::kel::windara::ControllerIF*> controllersInSetup;

protected:
    bool OnActivate() override
    {
        ++activations;
        return activateResult;
    }
    bool OnDeactivate() override
    {
        ++deactivations;
        return deactivateResult;
    }
};

} // namespace quadrilltest
