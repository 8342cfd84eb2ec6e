/*
 * Checks the life of the main window as the module runs it: made hidden at the start, shown at
 * SystemStarted, deleted at the stop. Several tests build a Framlet by hand and raise the signal
 * themselves, while the last lets the kernel start the declared module from a configuration. The
 * tests share one kernel and one Windara, so init and cleanup reset settings, log capture and
 * window around each, and the order of the slots matters, as Qt Test runs them in order of
 * declaration.
 */
#include "LogCapture.h"
#include "QuorTest.h"

#include <Framlet/Framlet.h>

#include <Quadrill/Quadrill.h>
#include <Quadrill/SystemModeIF.h>

#include <Windara/MainWindow.h>
#include <Windara/RibbonBarWidget.h>
#include <Windara/ViewManagerWidget.h>
#include <Windara/Windara.h>

#include <System/System.h>
#include <System/SystemConfig.h>

#include <Utils/LogHandlerIF.h>
#include <Utils/LogRouter.h>

#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>
#include <QStatusBar>

#include <boost/make_shared.hpp>

using namespace dorvan::kel;
using namespace dorvan::kel::windara;

namespace {

// For modules built by hand, which do not pass through the library's declarator; only type and
// name are filled in.
system::ModuleInfo FramletInfo()
{
    system::ModuleInfo info;
    info.type = system::types::PLUGIN_MODULE;
    info.name = "Framlet";
    return info;
}

Windara* WindaraModule()
{
    // The result is dropped on purpose: the lookup goes first so that the module exists when its
    // static instance is read.
    system::System::GetInstance()->GetModuleByName("Windara");
    return Windara::s_Instance;
}

QDockWidget* RibbonArea(MainWindow* window)
{
    // Searches direct children only, so a dock of that name deeper in the window is not taken for
    // it. The result is null when there is none.
    return window->findChild<QDockWidget*>(QStringLiteral("Ribbon"), Qt::FindDirectChildrenOnly);
}

// Reaches every receiver connected to the kernel, the declared module's as well as a hand-built
// one's, without a kernel start.
void EmitSystemStarted() { emit system::System::GetInstance()->SystemStarted(); }

// Notes whether Windara's main window was visible when the window announced that it had
// restored its layout.
class RestoreWitness : public utils::LogHandlerIF
{
public:
    void HandleMessage(QtMsgType, const QString& message) override
    {
        if (!message.startsWith(QStringLiteral("Main window")) || !message.contains(QStringLiteral("loaded")))
            return;
        MainWindow* window = Windara::s_Instance->GetMainWindow();
        seen << (window != nullptr && window->isVisible() ? QStringLiteral("visible") : QStringLiteral("hidden"));
    }
    // One entry for each announced restore, so comparing with a single "visible" also proves that
    // it happened just once.
    QStringList seen;
};

// The window's saved layout, as a window of that size leaves it when it closes.
void SaveLayout(const QSize& size)
{
    MainWindow window;
    window.resize(size);
    window.show();
    QSettings settings;
    settings.setValue("MainWindow/Geometry", window.saveGeometry());
    // Qt's restoreState rejects a state saved under another version number, so the 0 has to agree
    // with the window's own.
    settings.setValue("MainWindow/State", window.saveState(0));
}

class NamedMode : public SystemModeIF
{
public:
    explicit NamedMode(const QString& name)
        : SystemModeIF(name, nullptr)
    {
    }
};

} // namespace

class FramletModuleTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Keeps a layout saved by one test from being restored in the next.
        quortest::TestEnvironment::ClearSettings();
        m_Log.reset(new quortest::ScopedLogCapture);
    }
    void cleanup()
    {
        // Windara outlives each test, but the first one gives it a window on the test's own stack.
        // Clearing the pointer here keeps the next test from reaching a destroyed window.
        WindaraModule()->SetMainWindow(nullptr);
        m_Log.reset();
    }

    // These two come first: once the declared module exists, its own connection shows
    // the window at every SystemStarted, whatever the module under test does.
    void aDeletedModuleNoLongerShowsTheWindow()
    {
        auto* module = new Framlet(FramletInfo());
        // The module goes before the window is handed over, so only a connection left behind by
        // its destructor could show the window.
        delete module;
        MainWindow window;
        WindaraModule()->SetMainWindow(&window);
        EmitSystemStarted();
        QVERIFY(!window.isVisible());
        QVERIFY(m_Log->CodeWarnings().isEmpty());
    }

    void theWindowIsShownBeforeItRestoresItsLayout()
    {
        // Has to come before the module starts, so that the new window finds a layout to restore.
        SaveLayout(QSize(820, 610));
        auto witness = boost::make_shared<RestoreWitness>();
        // Added only after SaveLayout has shown and closed its own window, and removed right after
        // the signal, so that the witness hears of the module's window alone.
        utils::Singleton<utils::LogRouter>::GetInstance()->AddHandler(witness);
        Framlet module(FramletInfo());
        QVERIFY(module.Start());
        QPointer<MainWindow> window = WindaraModule()->GetMainWindow();
        EmitSystemStarted();
        utils::Singleton<utils::LogRouter>::GetInstance()->RemoveHandler(witness);
        QVERIFY(window->isVisible());
        QCOMPARE(witness->seen, QStringList{"visible"});
        // The size saved above has come back, so the restore took effect and was not merely
        // announced.
        QCOMPARE(window->size(), QSize(820, 610));
        QVERIFY(module.Stop());
        QVERIFY(m_Log->CodeWarnings().isEmpty());
    }

    void theLibraryDeclaresTheModule()
    {
        QPointer<system::ModuleIF> module = system::System::GetInstance()->GetModuleByName("Framlet");
        QVERIFY(!module.isNull());
        // The kernel's module and the static instance must be the same object, not two modules of
        // one name.
        QCOMPARE(module.data(), static_cast<system::ModuleIF*>(Framlet::s_Instance));
        QCOMPARE(module->GetName(), QString("Framlet"));
        QCOMPARE(module->GetFeature(), QString("Framlet"));
        QCOMPARE(module->GetDescription(), QString("Framlet"));
        QCOMPARE(module->GetVersion().ToString(), QString("1.0.21186"));
        // Compares the number behind PLUGIN_MODULE, so a renumbering of the types would show here.
        QCOMPARE(int(module->GetType()), 2);
        QCOMPARE(module->GetRequiredList(), QStringList{"Windara"});
        QVERIFY(module->GetUsedList().isEmpty());
    }

    void theStartMakesAHiddenWindowWithItsRibbonAreaAndStatusBar()
    {
        Framlet module(FramletInfo());
        QVERIFY(module.Start());
        MainWindow* window = WindaraModule()->GetMainWindow();
        QVERIFY(window != nullptr);
        QCOMPARE(window->parent(), nullptr);
        QVERIFY(!window->isVisible());
        // Set to shown: they appear with the window.
        QVERIFY(!RibbonArea(window)->isHidden());
        // isHidden reads the widget's own flag, while isVisible also needs every ancestor up to
        // the window to be shown and would be false here.
        QVERIFY(!window->statusBar()->isHidden());
        QVERIFY(module.Stop());
        QVERIFY(m_Log->CodeWarnings().isEmpty());
    }

    void resetChangesNothingAndStopDeletesTheWindow()
    {
        Framlet module(FramletInfo());
        QVERIFY(module.Start());
        // The QPointer turns null when the window is destroyed, which is how the deletion by Stop
        // is seen below.
        QPointer<MainWindow> window = WindaraModule()->GetMainWindow();
        EmitSystemStarted();
        QVERIFY(window->isVisible());
        QVERIFY(module.Reset());
        QVERIFY(!window.isNull());
        QVERIFY(window->isVisible());
        QCOMPARE(WindaraModule()->GetMainWindow(), window.data());
        QVERIFY(module.Stop());
        QVERIFY(window.isNull());
        QVERIFY(m_Log->CodeWarnings().isEmpty());
    }

    void aWindowGoneBeforeTheStopIsNotDeletedAgain()
    {
        Framlet module(FramletInfo());
        QVERIFY(module.Start());
        // The module's own QPointer clears itself, but OnStop also asks Windara for the window to
        // hide, so Windara's pointer is cleared by hand.
        delete WindaraModule()->GetMainWindow();
        WindaraModule()->SetMainWindow(nullptr);
        QVERIFY(module.Stop());
        QVERIFY(m_Log->CodeWarnings().isEmpty());
    }

    void theProgramsConfigurationsNameTheModules()
    {
        system::SystemConfig configuration;
        QVERIFY(configuration.Load(quortest::SourceDir() + "/data/cfg/Quor.kelcfg"));
        QCOMPARE(configuration.GetModuleFile("Quadrill"), QString("QuadrillExt"));
        QCOMPARE(configuration.GetModuleFile("Framlet"), QString("FramletExt"));
        // The configuration holds bare names such as FramletExt; the library on disk adds the lib
        // prefix and the .so suffix.
        for (const char* file : {"/libQuadrillExt.so", "/libFramletExt.so"})
            QVERIFY2(QFileInfo(quortest::BinDir() + file).isFile(), file);
        // A plain start, and "-safemode"'s configuration.
        for (const char* name : {"Quor", "SafeMode"}) {
            const QStringList modules = configuration.GetConfigModules(name);
            for (const char* module : {"Windara", "Quadrill", "Framlet"})
                QVERIFY2(modules.contains(module), qPrintable(QString("%1: %2").arg(name, module)));
        }
        QVERIFY2(m_Log->CodeWarnings().isEmpty(), qPrintable(m_Log->CodeWarnings().join("\n")));
    }

    void aStartAndStopOfTheWindowsModulesOpenAndCloseIt()
    {
        // The modules this test links, as the program's configuration names them; the
        // other module libraries of the program are not beside the test.
        const QString path = QDir::tempPath() + "/Window.kelcfg";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Framlet is referenced before Windara, which it requires, so the order in the
        // configuration is not already the one the modules need.
        file.write("<KELCFG>\n"
                   "  <DEFAULTCONFIG NAME=\"Window\"/>\n"
                   "  <MODULE NAME=\"Windara\" TYPE=\"Service\" FILE=\"WindaraService\"/>\n"
                   "  <MODULE NAME=\"Quadrill\" TYPE=\"Ext\" FILE=\"QuadrillExt\"/>\n"
                   "  <MODULE NAME=\"Framlet\" TYPE=\"Ext\" FILE=\"FramletExt\"/>\n"
                   "  <CONFIG NAME=\"Window\">\n"
                   "    <MODULE_REF NAME=\"Framlet\"/>\n"
                   "    <MODULE_REF NAME=\"Quadrill\"/>\n"
                   "    <MODULE_REF NAME=\"Windara\"/>\n"
                   "  </CONFIG>\n"
                   "</KELCFG>\n");
        // Closing writes out the buffered text before the kernel reads the file.
        file.close();
        system::System* kernel = system::System::GetInstance();
        QVERIFY(kernel->LoadConfiguration(path));
        // Twice: the second start finds no trace of the first.
        for (int run = 0; run < 2; ++run) {
            // Each run is judged by its own messages; otherwise the first run's SYSTEM STOPPED
            // would satisfy the second.
            m_Log->Clear();
            QVERIFY(kernel->Start({}, false));
            for (const char* name : {"Windara", "Quadrill", "Framlet"})
                QVERIFY2(kernel->IsStarted(name), name);
            QPointer<MainWindow> window = WindaraModule()->GetMainWindow();
            QVERIFY(!window.isNull());
            // No signal is raised by hand here: the window is visible because the kernel's start
            // emits SystemStarted itself.
            QVERIFY(window->isVisible());
            QVERIFY(RibbonArea(window)->isVisible());
            QVERIFY(window->GetRibbonBarWidget()->isVisible());

            // A product's mode fills the window; its owner takes it out again when it stops.
            NamedMode mode("Vibration");
            QVERIFY(Quadrill::s_Instance->AddSystemMode(&mode, true));
            QCOMPARE(window->GetViewManagerWidget(), mode.GetViewManager());
            QVERIFY(window->GetRibbonBarWidget()->isVisible());
            QWidget panel;
            Quadrill::s_Instance->RegisterPanelAndTool(&panel, "Panel", QIcon());
            QVERIFY(window->GetRibbonBarWidget()->GroupExists("Home", "Panels"));
            // The mode is a local object, so it is taken out before its scope ends.
            QVERIFY(Quadrill::s_Instance->RemoveSystemMode(&mode));

            QVERIFY(kernel->Stop());
            QVERIFY(window.isNull());
            // The view manager went with the window while the mode lives on, so the mode must not
            // keep a pointer to it.
            QCOMPARE(mode.GetViewManager(), nullptr);
            QVERIFY(m_Log->Texts(QtDebugMsg).contains("System: SYSTEM STOPPED"));
            QVERIFY2(m_Log->CodeWarnings().isEmpty(), qPrintable(m_Log->CodeWarnings().join("\n")));
        }
    }

private:
    std::unique_ptr<quortest::ScopedLogCapture> m_Log;
};

QUOR_QTEST_MAIN(FramletModuleTest)

#include "FramletModuleTest.moc"
