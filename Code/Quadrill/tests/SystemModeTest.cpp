/*
 * Checks how a system mode swaps its ribbon bar, view manager and undo stack into the main window,
 * and how controllers follow it. Each test builds a window fixture before its modes, because a
 * mode takes its widgets from the window that Windara hands out, and locals die in reverse order,
 * so the window goes last. The test controllers and modes return preset answers and count their
 * hook calls, which shows both the results and which hooks were reached. Warnings are compared
 * through a log capture that is renewed for each test.
 */
#include "QuadrillTestSupport.h"
#include "QuorTest.h"

#include <Quadrill/ControllerIF.h>
#include <Quadrill/SystemModeIF.h>

#include <Windara/MainWindow.h>
#include <Windara/RibbonBarWidget.h>
#include <Windara/ToolWidget.h>
#include <Windara/ViewManagerWidget.h>
#include <Windara/Windara.h>

#include <Utils/FrameworkConstants.h>

#include <QDockWidget>
#include <QLabel>
#include <QSettings>
#include <QTabWidget>
#include <QUndoGroup>
#include <QUndoStack>

using namespace dorvan::kel;
using namespace dorvan::kel::windara;
using quadrilltest::TestController;
using quadrilltest::TestMode;
using quadrilltest::WindowFixture;

namespace {

// The dock at the top of the window that holds the ribbon bar.
QDockWidget* RibbonArea(MainWindow* window)
{
    // Only direct children are searched, so a dock of the same name deeper in the window cannot
    // match.
    return window->findChild<QDockWidget*>(QStringLiteral("Ribbon"), Qt::FindDirectChildrenOnly);
}

// Reads the visible titles from left to right, not the page names that PageExists takes. The
// ribbon must contain a QTabWidget, since the search result is used without a check.
QStringList TabTexts(RibbonBarWidget* ribbon)
{
    QStringList texts;
    auto* tabs = ribbon->findChild<QTabWidget*>();
    for (int i = 0; i < tabs->count(); ++i)
        texts << tabs->tabText(i);
    return texts;
}

// A controller that records the pages "Home" (0) and "Analysis" (10) with one group each.
class PagesController : public TestController
{
public:
    // Everything is recorded in the constructor, before any mode knows the controller. Setup adds
    // nothing more here, as pagesInSetup stays empty.
    PagesController()
    {
        AddRibbonPage("Home", "Home", QIcon(), 0);
        AddRibbonPage("Analysis", "Analysis", QIcon(), 10);
        home = new QLabel("home");
        analysis = new QLabel("analysis");
        AddRibbonGroup("Home", "Files", home, 0);
        AddRibbonGroup("Analysis", "Spectra", analysis, 0);
    }
    QLabel* home;
    QLabel* analysis;
};

} // namespace

class SystemModeTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test and each data row, so a setting stored by one row is not
    // there for the next.
    void init()
    {
        quortest::TestEnvironment::ClearSettings();
        m_Log.reset(new quortest::ScopedLogCapture);
    }
    // QtTest calls this even when a check has failed and left the test early. Emptying the pointer
    // here means init never creates a second capture while the first still lives.
    void cleanup() { m_Log.reset(); }

    // The mode is on the heap so that it can be deleted in mid-test. Its undo stack is its own
    // child and goes with it, while the view manager is a child of the window and survives.
    void aNewModeOwnsHiddenWidgetsOfTheMainWindow()
    {
        WindowFixture fixture;
        auto* mode = new TestMode("Vibration");
        QCOMPARE(mode->GetName(), QString("Vibration"));
        QVERIFY(!mode->IsActivated());
        ViewManagerWidget* manager = mode->GetViewManager();
        QCOMPARE(manager->parent(), fixture.Window());
        QVERIFY(manager->isHidden());
        QVERIFY(manager != fixture.Window()->GetViewManagerWidget());
        QCOMPARE(mode->GetUndoStack()->parent(), mode);
        // A QPointer turns null when its object is destroyed, so it can tell after the delete
        // whether the widget is still there.
        QPointer<ViewManagerWidget> guarded = manager;
        delete mode;
        // The window's widgets stay with the window.
        QVERIFY(!guarded.isNull());
    }

    // Each row gives a stored value and the limit that a new mode must end up with. For
    // QUndoStack, 0 means no limit, so a missing, unreadable or negative value leaves the stack
    // unlimited: "7" gives 7, but "many" and "-3" both give 0.
    void theUndoLimitComesFromTheSettings_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("limit");
        QTest::newRow("absent") << QVariant() << 0;
        QTest::newRow("a number") << QVariant(25) << 25;
        QTest::newRow("a text of a number") << QVariant("7") << 7;
        QTest::newRow("not a number") << QVariant("many") << 0;
        QTest::newRow("negative") << QVariant("-3") << 0;
    }
    void theUndoLimitComesFromTheSettings()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, limit);
        // The invalid QVariant of the "absent" row writes nothing, so the key is really missing.
        // The value has to be stored before the mode is built, because the limit is checked right
        // after construction.
        if (stored.isValid())
            QSettings().setValue(utils::KEY_SYSTEM_UNDOLIMIT, stored);
        WindowFixture fixture;
        TestMode mode("Mode");
        QCOMPARE(mode.GetUndoStack()->undoLimit(), limit);
    }

    void activationSwapsTheModesWidgetsInAndOut()
    {
        WindowFixture fixture;
        MainWindow* window = fixture.Window();
        // The window must be shown for the checks below: isVisible is true only if all ancestors
        // are visible too, while isHidden looks at the widget's own state.
        window->ShowRibbonBar();
        window->show();
        // The window's own widgets are fetched before activation, since the same getters return
        // the mode's widgets while it is active.
        RibbonBarWidget* ownRibbon = window->GetRibbonBarWidget();
        ViewManagerWidget* ownManager = window->GetViewManagerWidget();
        TestMode mode("Mode");
        PagesController controller;
        QVERIFY(mode.AddController(&controller));
        // Adding to an idle mode runs Setup at once, but OnActivated waits until the mode itself
        // is activated.
        QCOMPARE(controller.setups, 1);
        QCOMPARE(controller.activations, 0);

        QVERIFY(mode.Activate());
        QVERIFY(mode.IsActivated());
        QCOMPARE(mode.activations, 1);
        QCOMPARE(controller.activations, 1);
        // Fetched while the mode is active and kept, because after Deactivate the window returns
        // its own ribbon bar again.
        RibbonBarWidget* modeRibbon = window->GetRibbonBarWidget();
        QVERIFY(modeRibbon != ownRibbon);
        QCOMPARE(TabTexts(modeRibbon), (QStringList{"Home", "Analysis"}));
        QVERIFY(modeRibbon->GroupExists("Home", "Files"));
        QVERIFY(modeRibbon->GroupExists("Analysis", "Spectra"));
        QVERIFY(modeRibbon->isVisible());
        QVERIFY(ownRibbon->isHidden());
        QVERIFY(RibbonArea(window)->isVisible());
        QCOMPARE(window->GetViewManagerWidget(), mode.GetViewManager());
        QVERIFY(mode.GetViewManager()->isVisible());
        QVERIFY(ownManager->isHidden());

        QVERIFY(mode.Deactivate());
        QVERIFY(!mode.IsActivated());
        QCOMPARE(mode.deactivations, 1);
        QCOMPARE(controller.deactivations, 1);
        // The very same objects come back, not new ones, and the mode's widgets are hidden rather
        // than deleted.
        QCOMPARE(window->GetRibbonBarWidget(), ownRibbon);
        QVERIFY(ownRibbon->isVisible());
        QVERIFY(modeRibbon->isHidden());
        QVERIFY(RibbonArea(window)->isVisible());
        QCOMPARE(window->GetViewManagerWidget(), ownManager);
        QVERIFY(ownManager->isVisible());
        QVERIFY(mode.GetViewManager()->isHidden());
        // The pages stay on the mode's ribbon bar; the groups are taken off.
        QVERIFY(modeRibbon->PageExists("Analysis"));
        QVERIFY(!modeRibbon->GroupExists("Home", "Files"));
        QVERIFY(m_Log->CodeWarnings().isEmpty());
    }

    // Both calls succeed without running a hook when the mode is already in the wanted state, so
    // the counters stay at 0 and later at 1.
    void activatingTwiceOrDeactivatingAnIdleModeChangesNothing()
    {
        WindowFixture fixture;
        TestMode mode("Mode");
        TestController controller;
        QVERIFY(mode.AddController(&controller));
        QVERIFY(mode.Deactivate());
        QCOMPARE(mode.deactivations, 0);
        QCOMPARE(controller.deactivations, 0);
        QVERIFY(mode.Activate());
        RibbonBarWidget* ribbon = fixture.Window()->GetRibbonBarWidget();
        QVERIFY(mode.Activate());
        QCOMPARE(mode.activations, 1);
        QCOMPARE(controller.activations, 1);
        QCOMPARE(fixture.Window()->GetRibbonBarWidget(), ribbon);
        QVERIFY(mode.Deactivate());
        QVERIFY(mode.Deactivate());
        QCOMPARE(mode.deactivations, 1);
        QCOMPARE(controller.deactivations, 1);
    }

    void theSelectedPageIsRestoredAtTheNextActivation()
    {
        WindowFixture fixture;
        TestMode mode("Mode");
        PagesController controller;
        QVERIFY(mode.AddController(&controller));
        QVERIFY(mode.Activate());
        RibbonBarWidget* ribbon = fixture.Window()->GetRibbonBarWidget();
        QCOMPARE(ribbon->GetSelectedPage(), QString("Home"));
        QVERIFY(ribbon->SelectPage("Analysis"));
        QVERIFY(mode.Deactivate());
        // Moves the idle ribbon away from "Analysis". Without this step the last check would pass
        // merely because the tab had never changed; now the page must come from what the mode
        // remembered at Deactivate.
        QVERIFY(ribbon->SelectPage("Home"));
        QVERIFY(mode.Activate());
        QCOMPARE(ribbon->GetSelectedPage(), QString("Analysis"));
    }

    // A controller added to an active mode is set up and activated within AddController, and one
    // that is removed is deactivated within RemoveController.
    void controllersJoiningOrLeavingAnActiveModeFollowIt()
    {
        WindowFixture fixture;
        TestMode mode("Mode");
        QVERIFY(mode.Activate());
        TestController controller;
        // The entries are name, title and priority, the last as text that Setup turns into a
        // number.
        controller.pagesInSetup << QStringList{"Home", "Home", "0"};
        auto* widget = new QLabel("group");
        // The group is accepted although its page "Home" is not recorded until Setup runs inside
        // AddController.
        QVERIFY(controller.AddRibbonGroup("Home", "Group", widget, 0));
        QVERIFY(mode.AddController(&controller));
        // Setup ran before the pages were read: the page it recorded is on the ribbon bar.
        QCOMPARE(controller.setupModes, QStringList{"Mode"});
        QVERIFY(fixture.Window()->GetRibbonBarWidget()->PageExists("Home"));
        QCOMPARE(controller.activations, 1);
        QVERIFY(controller.IsActivated());
        QVERIFY(fixture.Window()->GetRibbonBarWidget()->GroupExists("Home", "Group"));
        QCOMPARE(mode.GetNumControllers(), 1);
        QCOMPARE(mode.GetController(0), static_cast<ControllerIF*>(&controller));

        QVERIFY(mode.RemoveController(&controller));
        // The controller count read in the hook starts at -1, so the 0 expected below also proves
        // that the hook was given a mode.
        QCOMPARE(controller.deactivations, 1);
        // Deactivated after it left the list.
        QCOMPARE(controller.controllersAtDeactivation, 0);
        QVERIFY(!fixture.Window()->GetRibbonBarWidget()->GroupExists("Home", "Group"));
        QVERIFY(fixture.Window()->GetRibbonBarWidget()->PageExists("Home"));
        QVERIFY(m_Log->CodeWarnings().isEmpty());
    }

    // The return value of Setup does not decide whether the controller joins: AddController
    // returns true, and the page recorded before the failure reaches the ribbon bar.
    void aFailedSetupStillAddsTheController()
    {
        WindowFixture fixture;
        TestMode mode("Mode");
        TestController controller;
        controller.setupResult = false;
        controller.pagesInSetup << QStringList{"Home", "Home", "0"};
        QVERIFY(mode.AddController(&controller));
        QCOMPARE(mode.GetNumControllers(), 1);
        QVERIFY(mode.Activate());
        QVERIFY(fixture.Window()->GetRibbonBarWidget()->PageExists("Home"));
    }

    void controllerRefusals()
    {
        WindowFixture fixture;
        TestMode mode("Mode");
        TestController first("First");
        first.AddRibbonPage("Home", "Home", QIcon(), 0);
        first.AddRibbonPage("Analysis", "Analysis", QIcon(), 10);
        TestController clashing("Clashing");
        clashing.AddRibbonPage("Home", "Start", QIcon(), 0);
        clashing.AddRibbonPage("Extra", "Extra", QIcon(), 20);
        TestController stranger("Stranger");
        // Drops whatever was logged while recording, so that the list below holds only the
        // warnings of the calls that follow.
        m_Log->Clear();

        QVERIFY(!mode.AddController(nullptr));
        QVERIFY(mode.AddController(&first));
        // A duplicate is refused before Setup, which is why the setup count stays at 1.
        QVERIFY(!mode.AddController(&first));
        QCOMPARE(first.setups, 1);
        // Same page name, another title: the ribbon bar refuses it and the later pages
        // of that controller are not added, but the controller is.
        QVERIFY(!mode.AddController(&clashing));
        // The refused controller counts as well, so false from AddController does not mean that
        // the controller stayed out.
        QCOMPARE(mode.GetNumControllers(), 2);
        QVERIFY(!mode.RemoveController(&stranger));
        QVERIFY(!mode.RemoveController(nullptr));
        // With two controllers the valid indexes are 0 and 1; an index outside them gives null and
        // a warning.
        QCOMPARE(mode.GetController(2), nullptr);
        QCOMPARE(mode.GetController(-1), nullptr);
        // The warnings come in call order. The title clash accounts for two of them, one from the
        // ribbon bar and one from the mode.
        QCOMPARE(m_Log->CodeWarnings(),
                 (QStringList{"AddController() - Cannot add a NULL controller",
                              "AddController() - Cannot add the same controller twice.",
                              "AddPage() - Newly added page's title does not match previously added page with same name.",
                              "AddController() - Failed to add ribbon page.",
                              "RemoveController() - Invalid controller.",
                              "RemoveController() - Invalid controller.",
                              "GetController() - Index controller index.",
                              "GetController() - Index controller index."}));
        // Activation puts the mode's ribbon bar into the window, where its pages can be looked up.
        QVERIFY(mode.Activate());
        QVERIFY(!fixture.Window()->GetRibbonBarWidget()->PageExists("Extra"));
    }

    // The last column says whether the first controller ends up activated: 0 when the mode's own
    // hook fails, 1 when the second controller does.
    void failedActivationsLeaveTheModeIdle_data()
    {
        QTest::addColumn<bool>("modeFails");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<int>("activatedControllers");
        QTest::newRow("the mode's hook") << true << QStringList{"Activate() - Failed to activate system mode."} << 0;
        QTest::newRow("the second controller")
            << false << QStringList{"Activate() - Failed to activate controller"} << 1;
    }
    void failedActivationsLeaveTheModeIdle()
    {
        QFETCH(bool, modeFails);
        QFETCH(QStringList, warnings);
        QFETCH(int, activatedControllers);
        WindowFixture fixture;
        MainWindow* window = fixture.Window();
        window->ShowRibbonBar();
        window->show();
        TestMode mode("Mode");
        mode.activateResult = !modeFails;
        TestController first("First");
        TestController second("Second");
        // The second controller refuses in both rows. In the first row only the mode's warning
        // appears, which shows that the mode's hook is asked first and that its failure ends the
        // activation.
        second.activatedResult = false;
        TestController third("Third");
        QVERIFY(mode.AddController(&first));
        QVERIFY(mode.AddController(&second));
        QVERIFY(mode.AddController(&third));
        m_Log->Clear();
        QVERIFY(!mode.Activate());
        QCOMPARE(m_Log->CodeWarnings(), warnings);
        QVERIFY(!mode.IsActivated());
        QCOMPARE(int(first.IsActivated()), activatedControllers);
        // The loop stops at the first refusal, so the third controller is never asked. The first
        // one stays activated although the mode is idle.
        QCOMPARE(third.activations, 0);
        // The mode's widgets stay in the window, with the ribbon area hidden.
        QCOMPARE(window->GetViewManagerWidget(), mode.GetViewManager());
        // This check means something only because the window was shown above; in a hidden window
        // no dock is visible.
        QVERIFY(!RibbonArea(window)->isVisible());
        // Not activated: deactivation has nothing to do.
        QVERIFY(mode.Deactivate());
        QCOMPARE(mode.deactivations, 0);
    }

    void failedDeactivationsKeepTheModeActive_data()
    {
        QTest::addColumn<bool>("modeFails");
        QTest::addColumn<QString>("warning");
        QTest::newRow("a controller") << false << "Deactivate() - Failed to deactivate controller";
        QTest::newRow("the mode's hook") << true << "Deactivate() - Failed to deactivate system mode.";
    }
    void failedDeactivationsKeepTheModeActive()
    {
        QFETCH(bool, modeFails);
        QFETCH(QString, warning);
        WindowFixture fixture;
        TestMode mode("Mode");
        mode.deactivateResult = !modeFails;
        TestController controller;
        // Exactly one side fails per row: with modeFails false the controller refuses and the mode
        // would agree, with true it is the other way round.
        controller.deactivatedResult = modeFails;
        QVERIFY(mode.AddController(&controller));
        QVERIFY(mode.Activate());
        m_Log->Clear();
        QVERIFY(!mode.Deactivate());
        QCOMPARE(m_Log->CodeWarnings(), QStringList{warning});
        QVERIFY(mode.IsActivated());
        QCOMPARE(fixture.Window()->GetViewManagerWidget(), mode.GetViewManager());
    }

    // Activation puts the mode's stack into the group and makes it the active one, and it stays
    // active until another mode takes over.
    void theActiveModesUndoStackIsTheGroupsActiveStack()
    {
        WindowFixture fixture;
        QUndoGroup* group = quadrilltest::WindaraModule()->GetUndoGroup();
        TestMode first("First");
        TestMode second("Second");
        QVERIFY(first.Activate());
        QVERIFY(group->stacks().contains(first.GetUndoStack()));
        QCOMPARE(group->activeStack(), first.GetUndoStack());
        QVERIFY(first.Deactivate());
        // Deactivation leaves the stack alone.
        QCOMPARE(group->activeStack(), first.GetUndoStack());
        QVERIFY(second.Activate());
        QCOMPARE(group->activeStack(), second.GetUndoStack());
        QVERIFY(second.Deactivate());
        QVERIFY(first.Activate());
        // Activating the first mode again does not add its stack twice. A destroyed QUndoStack
        // leaves its group, so modes of earlier tests do not count here.
        QCOMPARE(group->stacks().size(), 2);
        QCOMPARE(group->activeStack(), first.GetUndoStack());
    }

    void aSubclassRetitlesItsOwnPages()
    {
        WindowFixture fixture;
        TestMode mode("Mode");
        PagesController controller;
        QVERIFY(mode.AddController(&controller));
        // The page is found by its name and only the title changes, so the tab of "Analysis" reads
        // "Vibration". TestMode makes this method public for the test.
        QVERIFY(mode.ChangePageName("Analysis", "Vibration"));
        QVERIFY(mode.Activate());
        QCOMPARE(TabTexts(fixture.Window()->GetRibbonBarWidget()), (QStringList{"Home", "Vibration"}));
    }

    void aToolWidgetOfAControllerFollowsTheMode()
    {
        WindowFixture fixture;
        MainWindow* window = fixture.Window();
        window->show();
        TestMode mode("Mode");
        TestController controller;
        auto* tool = new ToolWidget("Tool");
        QVERIFY(controller.AddToolWidget(Qt::RightDockWidgetArea, tool, false, Qt::Vertical));
        QVERIFY(mode.AddController(&controller));
        QVERIFY(mode.Activate());
        QCOMPARE(window->dockWidgetArea(tool), Qt::RightDockWidgetArea);
        // Moves the dock as a user would. The next activation must bring it back at the bottom,
        // not at the right where the controller recorded it.
        window->addDockWidget(Qt::BottomDockWidgetArea, tool);
        QVERIFY(mode.Deactivate());
        QVERIFY(tool->isHidden());
        QVERIFY(mode.Activate());
        QCOMPARE(window->dockWidgetArea(tool), Qt::BottomDockWidgetArea);
        QVERIFY(tool->isVisible());
    }

private:
    std::unique_ptr<quortest::ScopedLogCapture> m_Log;
};

// The moc include after this line is needed because the Q_OBJECT class is defined in a source file
// and not in a header.
QUOR_QTEST_MAIN(SystemModeTest)

#include "SystemModeTest.moc"
