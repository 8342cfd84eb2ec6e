#include "QuadrillTestSupport.h"
#include "QuorTest.h"

#include <Quadrill/ControllerIF.h>
#include <Quadrill/PanelController.h>
#include <Quadrill/Quadrill.h>
#include <Quadrill/SystemModeIF.h>

#include <Windara/MainWindow.h>
#include <Windara/RibbonBarWidget.h>
#include <Windara/ViewManagerWidget.h>

#include <System/System.h>

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QUndoCommand>
#include <QUndoGroup>
#include <QUndoStack>

#include <functional>

using namespace dorvan::kel;
using namespace dorvan::kel::windara;
using quadrilltest::TestController;
using quadrilltest::TestMode;
using quadrilltest::WindowFixture;

namespace {

system::ModuleInfo QuadrillInfo()
{
    system::ModuleInfo info;
    info.type = system::types::MULTIMODE_MODULE;
    info.name = "Quadrill";
    return info;
}

// Every signal of the module, in the order emitted: "changed new old", "added name",
// "removed name".
class SignalLog : public QObject
{
public:
    explicit SignalLog(Quadrill& module)
    {
        connect(&module, &Quadrill::ActiveModeChanged, this,
                [this](const QString& now, const QString& old) { events << "changed " + now + " " + old; });
        connect(&module, &Quadrill::ModeAdded, this, [this](const QString& name) { events << "added " + name; });
        connect(&module, &Quadrill::ModeRemoved, this, [this](const QString& name) { events << "removed " + name; });
    }
    QStringList events;
};

// A command that counts how often it was done.
class CountingCommand : public QUndoCommand
{
public:
    explicit CountingCommand(int* count)
        : m_Count(count)
    {
    }
    void redo() override { ++*m_Count; }
    void undo() override { --*m_Count; }

private:
    int* m_Count;
};

typedef std::function<QString(Quadrill&, SystemModeIF&)> Operation;

} // namespace

Q_DECLARE_METATYPE(Operation)

class QuadrillModuleTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_Log.reset(new quortest::ScopedLogCapture);
        m_Window.reset(new WindowFixture);
        m_Module.reset(new Quadrill(QuadrillInfo()));
    }
    void cleanup()
    {
        // The modes of a test are gone by now: the module is deleted without a reset.
        m_Module.reset();
        m_Window.reset();
        m_Log.reset();
    }

    void theLibraryDeclaresTheModule()
    {
        QPointer<system::ModuleIF> module = system::System::GetInstance()->GetModuleByName("Quadrill");
        QVERIFY(!module.isNull());
        QCOMPARE(module.data(), static_cast<system::ModuleIF*>(Quadrill::s_Instance));
        QCOMPARE(module->GetName(), QString("Quadrill"));
        QCOMPARE(module->GetFeature(), QString("Quadrill"));
        QCOMPARE(module->GetDescription(), QString("Quadrill"));
        QCOMPARE(module->GetVersion().ToString(), QString("1.0.21186"));
        QCOMPARE(int(module->GetType()), 3);
        QCOMPARE(module->GetRequiredList(), QStringList{"Windara"});
        QVERIFY(module->GetUsedList().isEmpty());
        QCOMPARE(system::System::GetInstance()->GetModuleByName("Quadrill").data(), module.data());
    }

    void nothingWorksBeforeTheStart_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QStringList>("warnings");
        const QString notStarted = "Cannot add a system mode before module is started.";
        QTest::newRow("add a mode") << Operation([](Quadrill& q, SystemModeIF& m) {
            return QString::number(q.AddSystemMode(&m, true));
        }) << "0" << QStringList{"AddSystemMode() - " + notStarted};
        QTest::newRow("remove a mode") << Operation([](Quadrill& q, SystemModeIF& m) {
            return QString::number(q.RemoveSystemMode(&m));
        }) << "0" << QStringList{"RemoveSystemMode() - " + notStarted};
        QTest::newRow("switch modes") << Operation([](Quadrill& q, SystemModeIF&) {
            return QString::number(q.SetActiveMode(QString()));
        }) << "0" << QStringList{"SetActiveMode() - " + notStarted};
        QTest::newRow("active mode") << Operation([](Quadrill& q, SystemModeIF&) {
            const QString active = q.GetActiveMode();
            return active.isNull() ? QString("null") : active;
        }) << "null" << QStringList{"GetActiveMode() - " + notStarted};
        QTest::newRow("mode by name") << Operation([](Quadrill& q, SystemModeIF&) {
            return QString::number(q.GetModeByName("Mode") == nullptr);
        }) << "1" << QStringList{"GetModeByName() - " + notStarted};
        QTest::newRow("default controller") << Operation([](Quadrill& q, SystemModeIF&) {
            TestController controller;
            return QString::number(q.AddDefaultController(&controller));
        }) << "0" << QStringList{"AddDefaultController() - " + notStarted};
        QTest::newRow("number of default controllers") << Operation([](Quadrill& q, SystemModeIF&) {
            return QString::number(q.GetNumDefaultControllers());
        }) << "0" << QStringList{"GetNumDefaultControllers() - " + notStarted};
        QTest::newRow("push a command") << Operation([](Quadrill& q, SystemModeIF&) {
            int done = 0;
            CountingCommand command(&done);
            return QString("%1 %2").arg(q.PushCommand(&command)).arg(done);
        }) << "0 0"
           << QStringList{"GetActiveMode() - " + notStarted,
                          "PushCommand() - Cannot clear active undo stack because it is null."};
        QTest::newRow("register a panel") << Operation([](Quadrill& q, SystemModeIF&) {
            QWidget panel;
            q.RegisterPanelAndTool(&panel, "Panel", QIcon());
            return QString();
        }) << "" << QStringList{"RegisterPanelAndTool() - Cannot register a panel before module is started."};
    }
    void nothingWorksBeforeTheStart()
    {
        QFETCH(Operation, operation);
        QFETCH(QString, result);
        QFETCH(QStringList, warnings);
        TestMode mode("Mode");
        QCOMPARE(operation(*m_Module, mode), result);
        QCOMPARE(m_Log->CodeWarnings(), warnings);
        QCOMPARE(m_Module->GetNumModes(), 0);
        QCOMPARE(mode.setups, 0);
    }

    void theFirstModeBecomesActive()
    {
        QVERIFY(m_Module->Start());
        SignalLog signalLog(*m_Module);
        TestMode first("First");
        TestMode second("Second");
        QVERIFY(m_Module->AddSystemMode(&first, false));
        QVERIFY(m_Module->AddSystemMode(&second, false));
        QCOMPARE(signalLog.events, (QStringList{"added First", "changed First ", "added Second"}));
        QCOMPARE(m_Module->GetActiveMode(), QString("First"));
        QVERIFY(first.IsActivated());
        QVERIFY(!second.IsActivated());
        QCOMPARE(first.setups, 1);
        QCOMPARE(second.setups, 1);
        QCOMPARE(m_Module->GetNumModes(), 2);
        QCOMPARE(m_Module->GetMode(1), static_cast<SystemModeIF*>(&second));
        QCOMPARE(m_Module->GetModeByName("Second"), static_cast<SystemModeIF*>(&second));
        QCOMPARE(m_Window->Window()->GetViewManagerWidget(), first.GetViewManager());
        QVERIFY(m_Log->Texts(QtDebugMsg).contains("Quadrill: Added First system mode"));
        QVERIFY(m_Log->Texts(QtDebugMsg).contains("Quadrill: Activating First system mode."));
        QVERIFY(m_Log->CodeWarnings().isEmpty());
    }

    void switchingPutsBackWhatTheWindowHadBefore()
    {
        QVERIFY(m_Module->Start());
        MainWindow* window = m_Window->Window();
        RibbonBarWidget* ownRibbon = window->GetRibbonBarWidget();
        ViewManagerWidget* ownManager = window->GetViewManagerWidget();
        TestMode first("First");
        TestMode second("Second");
        QVERIFY(m_Module->AddSystemMode(&first, false));
        RibbonBarWidget* firstRibbon = window->GetRibbonBarWidget();
        QVERIFY(firstRibbon != ownRibbon);
        SignalLog signalLog(*m_Module);
        QVERIFY(m_Module->AddSystemMode(&second, true));
        QCOMPARE(signalLog.events, (QStringList{"added Second", "changed Second First"}));
        QVERIFY(!first.IsActivated());
        QVERIFY(second.IsActivated());
        QCOMPARE(window->GetViewManagerWidget(), second.GetViewManager());
        QVERIFY(window->GetRibbonBarWidget() != firstRibbon);
        QVERIFY(m_Log->Texts(QtDebugMsg).contains("Quadrill: Deactivated First system mode."));

        QVERIFY(m_Module->SetActiveMode(QString()));
        QCOMPARE(signalLog.events.last(), QString("changed  Second"));
        QCOMPARE(m_Module->GetActiveMode(), QString());
        QCOMPARE(window->GetRibbonBarWidget(), ownRibbon);
        QCOMPARE(window->GetViewManagerWidget(), ownManager);
        QCOMPARE(m_Module->GetActiveUndoStack(), nullptr);
    }

    void settingTheActiveNameAgainReactivatesWithoutASignal()
    {
        QVERIFY(m_Module->Start());
        TestMode mode("Mode");
        QVERIFY(m_Module->AddSystemMode(&mode, true));
        SignalLog signalLog(*m_Module);
        QVERIFY(m_Module->SetActiveMode("Mode"));
        QCOMPARE(mode.deactivations, 1);
        QCOMPARE(mode.activations, 2);
        QVERIFY(mode.IsActivated());
        QVERIFY(signalLog.events.isEmpty());
    }

    void anUnknownNameChangesNothing()
    {
        QVERIFY(m_Module->Start());
        TestMode mode("Mode");
        QVERIFY(m_Module->AddSystemMode(&mode, true));
        m_Log->Clear();
        SignalLog signalLog(*m_Module);
        QVERIFY(!m_Module->SetActiveMode("Other"));
        QCOMPARE(m_Log->CodeWarnings(), QStringList{"SetActiveMode() - Invalid mode name specified."});
        QCOMPARE(m_Module->GetActiveMode(), QString("Mode"));
        QVERIFY(mode.IsActivated());
        QCOMPARE(mode.deactivations, 0);
        QVERIFY(signalLog.events.isEmpty());
    }

    void aModeThatFailsToActivateBringsBackThePreviousOne()
    {
        QVERIFY(m_Module->Start());
        TestMode first("First");
        TestMode failing("Failing");
        failing.activateResult = false;
        QVERIFY(m_Module->AddSystemMode(&first, true));
        QVERIFY(m_Module->AddSystemMode(&failing, false));
        m_Log->Clear();
        SignalLog signalLog(*m_Module);
        QVERIFY(!m_Module->SetActiveMode("Failing"));
        QCOMPARE(m_Log->CodeWarnings(),
                 (QStringList{"Activate() - Failed to activate system mode.", "SetActiveMode() - Failed to activate mode"}));
        QCOMPARE(signalLog.events, QStringList{"changed First "});
        QCOMPARE(m_Module->GetActiveMode(), QString("First"));
        QVERIFY(first.IsActivated());
        QCOMPARE(first.activations, 2);
        QVERIFY(!failing.IsActivated());
        QCOMPARE(m_Window->Window()->GetViewManagerWidget(), first.GetViewManager());
    }

    // Its owner, told of the failure, may delete it at once: nothing of it stays behind.
    void aModeThatFailsToActivateWhenAddedIsNotLeftListed()
    {
        QVERIFY(m_Module->Start());
        TestController controller("Default");
        QVERIFY(m_Module->AddDefaultController(&controller));
        auto* failing = new TestMode("Failing");
        failing->activateResult = false;
        SignalLog signalLog(*m_Module);
        QVERIFY(!m_Module->AddSystemMode(failing, false));
        QCOMPARE(m_Log->CodeWarnings(),
                 (QStringList{"Activate() - Failed to activate system mode.", "SetActiveMode() - Failed to activate mode",
                              "AddSystemMode() - Failed to set active mode."}));
        QCOMPARE(signalLog.events, (QStringList{"added Failing", "removed Failing"}));
        QCOMPARE(m_Module->GetNumModes(), 0);
        QCOMPARE(m_Module->GetActiveMode(), QString());
        QCOMPARE(failing->GetNumControllers(), 0);
        delete failing;
        TestMode next("Next");
        QVERIFY(m_Module->AddSystemMode(&next, true));
        QCOMPARE(m_Module->GetNumModes(), 1);
        QCOMPARE(m_Module->GetActiveMode(), QString("Next"));
    }

    // What goes away without being removed first is dropped from every list that held it,
    // and nothing reaches it afterwards (the sanitizer build reports any access).
    void aDeletedModeOrControllerIsNotReached_data()
    {
        QTest::addColumn<QString>("deleted");
        QTest::newRow("controller of the active mode") << "controller";
        QTest::newRow("default controller") << "default";
        QTest::newRow("active mode") << "mode";
    }
    void aDeletedModeOrControllerIsNotReached()
    {
        QFETCH(QString, deleted);
        QVERIFY(m_Module->Start());
        auto* controller = new TestController("Own");
        auto* byDefault = new TestController("Default");
        auto* mode = new TestMode("Mode");
        mode->controllersInSetup << controller;
        TestMode other("Other");
        QVERIFY(m_Module->AddDefaultController(byDefault));
        QVERIFY(m_Module->AddSystemMode(mode, true));
        QVERIFY(m_Module->AddSystemMode(&other, false));
        QVERIFY(controller->IsActivated());
        QCOMPARE(controller->GetActiveMode(), static_cast<SystemModeIF*>(mode));
        SignalLog signalLog(*m_Module);

        if (deleted == "controller") {
            delete controller;
            controller = nullptr;
            QCOMPARE(mode->GetNumControllers(), 1);
        } else if (deleted == "default") {
            delete byDefault;
            byDefault = nullptr;
            QCOMPARE(m_Module->GetNumDefaultControllers(), 0);
            QCOMPARE(mode->GetNumControllers(), 1);
            QCOMPARE(other.GetNumControllers(), 0);
        } else {
            delete mode;
            mode = nullptr;
            QCOMPARE(m_Module->GetNumModes(), 1);
            QCOMPARE(m_Module->GetActiveMode(), QString());
            QCOMPARE(signalLog.events, (QStringList{"changed  Mode", "removed Mode"}));
            QCOMPARE(controller->GetActiveMode(), static_cast<SystemModeIF*>(nullptr));
        }
        // Deactivating the mode, activating another, adding and removing a default controller
        // walk every list.
        QVERIFY(m_Module->SetActiveMode("Other"));
        TestController late("Late");
        QVERIFY(m_Module->AddDefaultController(&late));
        QVERIFY(m_Module->RemoveDefaultController(&late));
        QVERIFY(m_Module->SetActiveMode(QString()));
        delete controller;
        delete byDefault;
        delete mode;
    }

    void aModeThatFailsToDeactivateStaysActive()
    {
        QVERIFY(m_Module->Start());
        TestMode stubborn("Stubborn");
        TestMode other("Other");
        stubborn.deactivateResult = false;
        QVERIFY(m_Module->AddSystemMode(&stubborn, true));
        QVERIFY(m_Module->AddSystemMode(&other, false));
        m_Log->Clear();
        QVERIFY(!m_Module->SetActiveMode("Other"));
        QCOMPARE(m_Log->CodeWarnings(),
                 (QStringList{"Deactivate() - Failed to deactivate system mode.", "SetActiveMode() - Failed to deactivate mode"}));
        QCOMPARE(m_Module->GetActiveMode(), QString("Stubborn"));
        QCOMPARE(other.activations, 0);
        stubborn.deactivateResult = true;
    }

    void addingAndRemovingModesIsChecked()
    {
        QVERIFY(m_Module->Start());
        TestMode mode("Mode");
        TestMode twin("Mode");
        TestMode nameless("");
        TestMode refusing("Refusing");
        refusing.setupResult = false;
        TestMode stranger("Stranger");
        QVERIFY(m_Module->AddSystemMode(&mode, false));
        m_Log->Clear();
        QVERIFY(!m_Module->AddSystemMode(nullptr, false));
        QVERIFY(!m_Module->AddSystemMode(&twin, false));
        QVERIFY(!m_Module->AddSystemMode(&nameless, false));
        QVERIFY(!m_Module->AddSystemMode(&refusing, true));
        QVERIFY(!m_Module->RemoveSystemMode(nullptr));
        QVERIFY(!m_Module->RemoveSystemMode(&stranger));
        QCOMPARE(m_Module->GetMode(1), nullptr);
        QCOMPARE(m_Module->GetMode(-1), nullptr);
        QCOMPARE(m_Module->GetModeByName(QString()), nullptr);
        QCOMPARE(m_Module->GetModeByName("Stranger"), nullptr);
        QCOMPARE(m_Log->CodeWarnings(),
                 (QStringList{"AddSystemMode() - Cannot add a NULL mode.",
                              "AddSystemMode() - _mode with same name already declared.",
                              "AddSystemMode() - Cannot add a mode without a name.",
                              "Quadrill::AddSystemMode - Couldn't initialize the system mode.",
                              "RemoveSystemMode() - Cannot removed a NULL mode.",
                              "RemoveSystemMode() - Cannot remove a mode which was not added.",
                              "GetMode() - Invalid mode index.", "GetMode() - Invalid mode index.",
                              "GetModeByName() - Cannot get a mode without a name.",
                              "GetModeByName() - Invalid mode name specified."}));
        // Setup ran (and refused) for the refusing mode only.
        QCOMPARE(twin.setups, 0);
        QCOMPARE(refusing.setups, 1);
        QCOMPARE(m_Module->GetNumModes(), 1);
        QCOMPARE(m_Module->GetActiveMode(), QString("Mode"));
    }

    void removingTheActiveModeDeactivatesItFirst()
    {
        QVERIFY(m_Module->Start());
        TestMode mode("Mode");
        TestController controller;
        QVERIFY(m_Module->AddDefaultController(&controller));
        QVERIFY(m_Module->AddSystemMode(&mode, true));
        SignalLog signalLog(*m_Module);
        QVERIFY(m_Module->RemoveSystemMode(&mode));
        QCOMPARE(signalLog.events, (QStringList{"changed  Mode", "removed Mode"}));
        QVERIFY(!mode.IsActivated());
        QCOMPARE(mode.GetNumControllers(), 0);
        QCOMPARE(m_Module->GetActiveMode(), QString());
        QCOMPARE(m_Module->GetNumModes(), 0);
        QVERIFY(m_Log->CodeWarnings().isEmpty());
    }

    void defaultControllersReachEveryModeInOrder()
    {
        QVERIFY(m_Module->Start());
        TestMode first("First");
        TestMode second("Second");
        TestController inSetup("In setup");
        first.controllersInSetup << &inSetup;
        QVERIFY(m_Module->AddSystemMode(&first, false));
        QVERIFY(m_Module->AddSystemMode(&second, false));
        TestController controller;
        QVERIFY(m_Module->AddDefaultController(&controller));
        QCOMPARE(controller.setupModes, (QStringList{"First", "Second"}));
        // The active mode activates it at once.
        QVERIFY(controller.IsActivated());
        QCOMPARE(m_Module->GetNumDefaultControllers(), 1);
        QCOMPARE(m_Module->GetDefaultController(0), static_cast<ControllerIF*>(&controller));

        // A mode added later gets it after the controllers of its own Setup.
        TestMode third("Third");
        TestController ownOfThird("Own");
        third.controllersInSetup << &ownOfThird;
        QVERIFY(m_Module->AddSystemMode(&third, false));
        QCOMPARE(third.GetNumControllers(), 2);
        QCOMPARE(third.GetController(0), static_cast<ControllerIF*>(&ownOfThird));
        QCOMPARE(third.GetController(1), static_cast<ControllerIF*>(&controller));
        QCOMPARE(first.GetController(1), static_cast<ControllerIF*>(&controller));

        m_Log->Clear();
        QVERIFY(!m_Module->AddDefaultController(&controller));
        QVERIFY(!m_Module->RemoveDefaultController(&inSetup));
        QCOMPARE(m_Module->GetDefaultController(1), nullptr);
        QCOMPARE(m_Log->CodeWarnings(),
                 (QStringList{"AddDefaultController() - Cannot add the same default controller twice.",
                              "RemoveDefaultController() - Invalid controller",
                              "GetDefaultController() - Invalid controller index."}));

        QVERIFY(m_Module->RemoveDefaultController(&controller));
        QVERIFY(!controller.IsActivated());
        QCOMPARE(first.GetNumControllers(), 1);
        QCOMPARE(second.GetNumControllers(), 0);
        QCOMPARE(third.GetNumControllers(), 1);
        QCOMPARE(m_Module->GetNumDefaultControllers(), 0);
    }

    void commandsGoToTheActiveModesStack()
    {
        QVERIFY(m_Module->Start());
        int done = 0;
        auto* refused = new CountingCommand(&done);
        QVERIFY(!m_Module->PushCommand(refused));
        QVERIFY(!m_Module->ClearActiveUndoStack());
        QCOMPARE(m_Log->CodeWarnings(),
                 (QStringList{"PushCommand() - Cannot clear active undo stack because it is null.",
                              "ClearActiveUndoStack() - Cannot clear active undo stack because it is null."}));
        QCOMPARE(done, 0);
        delete refused;

        TestMode first("First");
        TestMode second("Second");
        QVERIFY(m_Module->AddSystemMode(&first, false));
        QVERIFY(m_Module->AddSystemMode(&second, false));
        QCOMPARE(m_Module->GetActiveUndoStack(), first.GetUndoStack());
        QVERIFY(m_Module->PushCommand(new CountingCommand(&done)));
        QCOMPARE(done, 1);
        QCOMPARE(first.GetUndoStack()->count(), 1);
        QVERIFY(m_Module->SetActiveMode("Second"));
        QVERIFY(m_Module->PushCommand(new CountingCommand(&done)));
        QVERIFY(m_Module->PushCommand(new CountingCommand(&done)));
        QCOMPARE(second.GetUndoStack()->count(), 2);
        QCOMPARE(first.GetUndoStack()->count(), 1);
        QVERIFY(m_Module->ClearActiveUndoStack());
        QCOMPARE(second.GetUndoStack()->count(), 0);
        QCOMPARE(first.GetUndoStack()->count(), 1);
        QCOMPARE(quadrilltest::WindaraModule()->GetUndoGroup()->activeStack(), second.GetUndoStack());
    }

    void theFirstPanelMakesThePanelControllerADefault()
    {
        QVERIFY(m_Module->Start());
        TestMode first("First");
        TestMode second("Second");
        QVERIFY(m_Module->AddSystemMode(&first, false));
        QVERIFY(m_Module->AddSystemMode(&second, false));
        QCOMPARE(m_Module->GetNumDefaultControllers(), 0);
        QWidget panel;
        QWidget other;
        m_Module->RegisterPanelAndTool(&panel, "Panel", QIcon());
        m_Module->RegisterPanelAndTool(&other, "Other", QIcon());
        QCOMPARE(m_Module->GetNumDefaultControllers(), 1);
        auto* panels = qobject_cast<PanelController*>(m_Module->GetDefaultController(0));
        QVERIFY(panels != nullptr);
        QCOMPARE(panels->GetNumberOfRegisteredWidget(), 2);
        QCOMPARE(second.GetController(0), static_cast<ControllerIF*>(panels));
        RibbonBarWidget* ribbon = m_Window->Window()->GetRibbonBarWidget();
        QVERIFY(ribbon->GroupExists("Home", "Panels"));
        QVERIFY(m_Module->SetActiveMode("Second"));
        QVERIFY(m_Window->Window()->GetRibbonBarWidget()->GroupExists("Home", "Panels"));
        QVERIFY(m_Log->CodeWarnings().isEmpty());
    }

    void resetDeactivatesAndStopLetsGoOfThePanelController()
    {
        QVERIFY(m_Module->Start());
        TestMode mode("Mode");
        QVERIFY(m_Module->AddSystemMode(&mode, true));
        QWidget panel;
        m_Module->RegisterPanelAndTool(&panel, "Panel", QIcon());
        QPointer<ControllerIF> panels = m_Module->GetDefaultController(0);
        SignalLog signalLog(*m_Module);
        QVERIFY(m_Module->Reset());
        QVERIFY(!mode.IsActivated());
        QCOMPARE(signalLog.events, QStringList{"changed  Mode"});
        QVERIFY(m_Module->Stop());
        QVERIFY(panels.isNull());
        QCOMPARE(mode.GetNumControllers(), 0);

        // Started again, the module hands no deleted controller to a new mode.
        QVERIFY(m_Module->Start());
        QCOMPARE(m_Module->GetNumDefaultControllers(), 0);
        TestMode later("Later");
        QVERIFY(m_Module->RemoveSystemMode(&mode));
        QVERIFY(m_Module->AddSystemMode(&later, true));
        QCOMPARE(later.GetNumControllers(), 0);
        m_Module->RegisterPanelAndTool(&panel, "Panel", QIcon());
        QCOMPARE(later.GetNumControllers(), 1);
        QVERIFY(m_Log->CodeWarnings().isEmpty());
    }

private:
    std::unique_ptr<quortest::ScopedLogCapture> m_Log;
    std::unique_ptr<WindowFixture> m_Window;
    std::unique_ptr<Quadrill> m_Module;
};

QUOR_QTEST_MAIN(QuadrillModuleTest)

#include "QuadrillModuleTest.moc"
