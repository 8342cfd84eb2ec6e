#include "QuadrillTestSupport.h"
#include "QuorTest.h"

#include <Quadrill/ControllerIF.h>
#include <Quadrill/SystemModeIF.h>

#include <Windara/MainWindow.h>
#include <Windara/RibbonBarWidget.h>
#include <Windara/ToolWidget.h>

#include <QLabel>
#include <QPointer>
#include <QToolBar>

#include <functional>

using namespace dorvan::kel::windara;
using quadrilltest::TestController;
using quadrilltest::TestMode;
using quadrilltest::WindowFixture;

namespace {

// A controller with one record of each kind: page "Home", group "Tools" on "Home", a tool
// bar and a tool widget. The widgets that a row hands in are kept alive by `owner`.
struct Recorded
{
    Recorded()
        : controller("Recorded")
    {
        groupWidget = new QLabel("tools");
        toolBar = new QToolBar("bar");
        toolWidget = new ToolWidget("Tool");
        controller.AddRibbonPage("Home", "Home", QIcon(), 0);
        controller.AddRibbonGroup("Home", "Tools", groupWidget, 10);
        controller.AddToolBar(toolBar);
        controller.AddToolWidget(Qt::LeftDockWidgetArea, toolWidget, false, Qt::Vertical);
    }

    QString Counts() const
    {
        return QString("%1 %2 %3 %4")
            .arg(controller.GetNumRibbonPages())
            .arg(controller.GetNumRibbonGroups())
            .arg(controller.GetNumToolBars())
            .arg(controller.GetNumToolWidget());
    }

    TestController controller;
    QWidget owner;
    QLabel* groupWidget;
    QToolBar* toolBar;
    ToolWidget* toolWidget;
};

typedef std::function<bool(Recorded&)> Call;
// The text form of a getter's answer.
typedef std::function<QString(ControllerIF&)> Getter;

QString Text(QWidget* widget) { return widget == nullptr ? QString("null") : QString("widget"); }

} // namespace

Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Getter)

class ControllerTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_Log.reset(new quortest::ScopedLogCapture); }
    void cleanup() { m_Log.reset(); }

    void refusalsWarnAndRecordNothing_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("warning");

        QTest::newRow("page without name") << Call([](Recorded& r) {
            return r.controller.AddRibbonPage("", "Title", QIcon(), 1);
        }) << "AddRibbonPage() - Page name cannot be empty";
        QTest::newRow("page without title") << Call([](Recorded& r) {
            return r.controller.AddRibbonPage("Analysis", "", QIcon(), 1);
        }) << "AddRibbonPage() - Page title cannot be emtpy";
        QTest::newRow("page priority -2") << Call([](Recorded& r) {
            return r.controller.AddRibbonPage("Analysis", "Analysis", QIcon(), -2);
        }) << "AddRibbonPage() - Priority cannot be less than -1";
        QTest::newRow("page twice") << Call([](Recorded& r) {
            return r.controller.AddRibbonPage("Home", "Start", QIcon(), 5);
        }) << "AddRibbonPage() - Cant add a ribbon page twice.";

        QTest::newRow("group without widget") << Call([](Recorded& r) {
            return r.controller.AddRibbonGroup("Home", "Other", nullptr, 1);
        }) << "AddRibbonGroup() - Group Widget cannot be NULL";
        QTest::newRow("group without page") << Call([](Recorded& r) {
            return r.controller.AddRibbonGroup("", "Other", new QLabel(&r.owner), 1);
        }) << "AddRibbonGroup() - Page name cannot be empty";
        QTest::newRow("group without name") << Call([](Recorded& r) {
            return r.controller.AddRibbonGroup("Home", "", new QLabel(&r.owner), 1);
        }) << "AddRibbonGroup() - Group cannot be empty";
        QTest::newRow("group priority -2") << Call([](Recorded& r) {
            return r.controller.AddRibbonGroup("Home", "Other", new QLabel(&r.owner), -2);
        }) << "AddRibbonGroup() - Priority cannot be less than -1";
        QTest::newRow("same group widget on another page") << Call([](Recorded& r) {
            return r.controller.AddRibbonGroup("Analysis", "Other", r.groupWidget, 1);
        }) << "AddRibbonGroup() - Cannot add twice the same group widget to the same controller.";
        QTest::newRow("same group name on the same page") << Call([](Recorded& r) {
            return r.controller.AddRibbonGroup("Home", "Tools", new QLabel(&r.owner), 1);
        }) << "AddRibbonGroup() - Cannot have two groups of the same name on the same page.";

        QTest::newRow("no tool bar") << Call([](Recorded& r) { return r.controller.AddToolBar(nullptr); })
                                     << "AddToolBar() - Toolbar cannot be NULL";
        QTest::newRow("tool bar twice") << Call([](Recorded& r) { return r.controller.AddToolBar(r.toolBar); })
                                        << "AddToolBar() - Cannot add the same tool bar twice.";
        QTest::newRow("no tool widget") << Call([](Recorded& r) {
            return r.controller.AddToolWidget(Qt::RightDockWidgetArea, nullptr, true, Qt::Horizontal);
        }) << "AddToolWidget() - Widget cannot be NULL";
        QTest::newRow("tool widget twice") << Call([](Recorded& r) {
            return r.controller.AddToolWidget(Qt::RightDockWidgetArea, r.toolWidget, true, Qt::Horizontal);
        }) << "AddToolWidget() - Tool widget already added!";

        QTest::newRow("remove page without name") << Call([](Recorded& r) {
            return r.controller.RemoveRibbonPage("");
        }) << "RemoveRibbonPage() - Cannot remve a ribbon without a name";
        QTest::newRow("remove unknown page") << Call([](Recorded& r) {
            return r.controller.RemoveRibbonPage("Analysis");
        }) << "RemoveRibbonPage() - Page could not be found";

        QTest::newRow("tool widget area at -1") << Call([](Recorded& r) {
            return r.controller.SetToolWidgetArea(-1, Qt::RightDockWidgetArea);
        }) << "SetToolWidgetArea() - Index cannot be negative";
        QTest::newRow("tool widget area past the end") << Call([](Recorded& r) {
            return r.controller.SetToolWidgetArea(1, Qt::RightDockWidgetArea);
        }) << "SetToolWidgetArea() - Invalid tool widget index specified.";
    }
    void refusalsWarnAndRecordNothing()
    {
        QFETCH(Call, call);
        QFETCH(QString, warning);
        Recorded recorded;
        m_Log->Clear();
        QVERIFY(!call(recorded));
        QCOMPARE(m_Log->CodeWarnings(), QStringList{warning});
        QCOMPARE(recorded.Counts(), QString("1 1 1 1"));
        QCOMPARE(recorded.controller.GetToolWidgetArea(0), Qt::LeftDockWidgetArea);
    }

    void acceptedNeighboursOfTheRefusals()
    {
        Recorded recorded;
        ControllerIF& controller = recorded.controller;
        m_Log->Clear();
        QVERIFY(controller.AddRibbonPage("Analysis", "Analysis", QIcon(), -1));
        QVERIFY(controller.AddRibbonGroup("Analysis", "Tools", new QLabel(&recorded.owner), -1));
        QVERIFY(controller.SetToolWidgetArea(0, Qt::BottomDockWidgetArea));
        QVERIFY(m_Log->CodeWarnings().isEmpty());
        QCOMPARE(recorded.Counts(), QString("2 2 1 1"));
        QCOMPARE(controller.GetRibbonPagePriority(1), -1);
        QCOMPARE(controller.GetRibbonGroupPriority(1), -1);
        QCOMPARE(controller.GetToolWidgetArea(0), Qt::BottomDockWidgetArea);
        QVERIFY(controller.IsValidPageName("Analysis"));
        QVERIFY(controller.RemoveRibbonPage("Analysis"));
        QVERIFY(!controller.IsValidPageName("Analysis"));
        QCOMPARE(controller.GetRibbonPageName(0), QString("Home"));
        // A page removed from the records may be recorded again.
        QVERIFY(controller.AddRibbonPage("Analysis", "Analysis", QIcon(), 3));
    }

    void gettersRefuseIndicesOutsideTheRecords_data()
    {
        QTest::addColumn<Getter>("getter");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("warning");
        const QString negative = "Index cannot be negative";
        const QString page = "Invalid ribbon page index.";
        const QString tool = "Invalid tool widget index specified.";
        // One record of each kind: index 1 is past the end.
        QTest::newRow("page name -1") << Getter([](ControllerIF& c) { return c.GetRibbonPageName(-1); }) << ""
                                      << "GetRibbonPageName() - " + negative;
        QTest::newRow("page title 1") << Getter([](ControllerIF& c) { return c.GetRibbonPageTitle(1); }) << ""
                                      << "GetRibbonPageTitle() - " + page;
        QTest::newRow("page icon 1") << Getter([](ControllerIF& c) {
            return QString::number(c.GetRibbonPageIcon(1).isNull());
        }) << "1" << "GetRibbonPageIcon() - " + page;
        QTest::newRow("page priority at the count") << Getter([](ControllerIF& c) {
            return QString::number(c.GetRibbonPagePriority(c.GetNumRibbonPages()));
        }) << "-1" << "GetRibbonPagePriority() - " + page;
        QTest::newRow("group name -1") << Getter([](ControllerIF& c) { return c.GetRibbonGroupName(-1); }) << ""
                                       << "GetRibbonGroupName() - " + negative;
        QTest::newRow("group page 1") << Getter([](ControllerIF& c) { return c.GetRibbonGroupPage(1); }) << ""
                                      << "GetRibbonGroupPage() - " + page;
        QTest::newRow("group widget 1") << Getter([](ControllerIF& c) { return Text(c.GetRibbonGroupWidget(1)); })
                                        << "null" << "GetRibbonGroupWidget() - " + page;
        QTest::newRow("group priority -1") << Getter([](ControllerIF& c) {
            return QString::number(c.GetRibbonGroupPriority(-1));
        }) << "-1" << "GetRibbonGroupPriority() - " + negative;
        QTest::newRow("tool bar 1") << Getter([](ControllerIF& c) { return Text(c.GetToolBar(1)); }) << "null"
                                    << "GetToolBar() - Invalid tool bar index.";
        QTest::newRow("tool bar -1") << Getter([](ControllerIF& c) { return Text(c.GetToolBar(-1)); }) << "null"
                                     << "GetToolBar() - " + negative;
        QTest::newRow("tool widget 1") << Getter([](ControllerIF& c) { return Text(c.GetToolWidget(1)); }) << "null"
                                       << "GetToolWidget() - " + tool;
        QTest::newRow("tool widget area 1") << Getter([](ControllerIF& c) {
            return QString::number(c.GetToolWidgetArea(1));
        }) << "0" << "GetToolWidgetArea() - " + tool;
        QTest::newRow("tool widget orientation -1") << Getter([](ControllerIF& c) {
            return QString::number(c.GetToolWidgetOrientation(-1));
        }) << "0" << "GetToolWidgetOrientation() - " + negative;
        QTest::newRow("tool widget stacked 1") << Getter([](ControllerIF& c) {
            return QString::number(c.IsToolWidgetStacked(1));
        }) << "0" << "IsToolWidgetStacked() - " + tool;
    }
    void gettersRefuseIndicesOutsideTheRecords()
    {
        QFETCH(Getter, getter);
        QFETCH(QString, result);
        QFETCH(QString, warning);
        Recorded recorded;
        m_Log->Clear();
        QCOMPARE(getter(recorded.controller), result);
        QCOMPARE(m_Log->CodeWarnings(), QStringList{warning});
    }

    void aGroupIsPlacedAtOnceWhenItsPageIsShown()
    {
        WindowFixture fixture;
        RibbonBarWidget* ribbon = fixture.Window()->GetRibbonBarWidget();
        QVERIFY(ribbon->AddPage("Home", "Home", QIcon(), 0));
        TestController controller;
        auto* shown = new QLabel("shown");
        auto* later = new QLabel("later");
        QVERIFY(controller.AddRibbonGroup("Home", "Shown", shown, 0));
        QVERIFY(ribbon->GroupExists("Home", "Shown"));
        QVERIFY(controller.AddRibbonGroup("Analysis", "Later", later, 0));
        QVERIFY(!ribbon->PageExists("Analysis"));
        // The ribbon bar refuses a second group of that title; the record stays.
        auto* clash = new QLabel("clash");
        TestController other("Other");
        QVERIFY(!other.AddRibbonGroup("Home", "Shown", clash, 0));
        QCOMPARE(other.GetNumRibbonGroups(), 1);
        QCOMPARE(m_Log->CodeWarnings(),
                 QStringList{"AddGroup() - You are trying to add a ribbon group which already exist."});
    }

    void activationPlacesAndDeactivationRemoves()
    {
        WindowFixture fixture;
        MainWindow* window = fixture.Window();
        window->ShowRibbonBar();
        window->show();
        RibbonBarWidget* ribbon = window->GetRibbonBarWidget();
        QVERIFY(ribbon->AddPage("Home", "Home", QIcon(), 0));
        TestMode mode("Mode");
        Recorded recorded;
        TestController& controller = recorded.controller;
        QVERIFY(!controller.IsActivated());

        QVERIFY(controller.Activate(&mode));
        QVERIFY(controller.IsActivated());
        QCOMPARE(controller.GetActiveMode(), static_cast<SystemModeIF*>(&mode));
        QCOMPARE(controller.activations, 1);
        QCOMPARE(recorded.toolBar->parentWidget(), window);
        QCOMPARE(window->toolBarArea(recorded.toolBar), Qt::TopToolBarArea);
        QVERIFY(recorded.toolBar->isVisible());
        QCOMPARE(window->dockWidgetArea(recorded.toolWidget), Qt::LeftDockWidgetArea);
        QVERIFY(recorded.toolWidget->isVisible());
        QVERIFY(ribbon->GroupExists("Home", "Tools"));
        QVERIFY(recorded.groupWidget->isVisible());

        QVERIFY(controller.Deactivate(&mode));
        QVERIFY(!controller.IsActivated());
        QCOMPARE(controller.GetActiveMode(), nullptr);
        QCOMPARE(controller.deactivations, 1);
        QCOMPARE(window->toolBarArea(recorded.toolBar), Qt::NoToolBarArea);
        QVERIFY(recorded.toolBar->isHidden());
        QVERIFY(recorded.toolWidget->isHidden());
        QVERIFY(!window->RemoveToolWidget(recorded.toolWidget));
        QVERIFY(!ribbon->GroupExists("Home", "Tools"));
        QVERIFY(recorded.groupWidget->isHidden());
        QCOMPARE(m_Log->CodeWarnings(),
                 QStringList{"You are trying to remove an non existent tool widget."});
    }

    void theHooksAnswerForActivateAndDeactivate()
    {
        WindowFixture fixture;
        TestMode mode("Mode");
        TestController controller;
        controller.activatedResult = false;
        controller.deactivatedResult = false;
        QVERIFY(!controller.Activate(&mode));
        // The mode is set first and stays set.
        QCOMPARE(controller.GetActiveMode(), static_cast<SystemModeIF*>(&mode));
        QVERIFY(!controller.Deactivate(&mode));
        QVERIFY(!controller.IsActivated());
        QVERIFY(m_Log->CodeWarnings().isEmpty());
    }

    void aGroupWhosePageIsMissingFailsTheActivation()
    {
        WindowFixture fixture;
        TestMode mode("Mode");
        TestController controller;
        auto* widget = new QLabel("group");
        QVERIFY(controller.AddRibbonGroup("Analysis", "Group", widget, 0));
        m_Log->Clear();
        QVERIFY(!controller.Activate(&mode));
        QCOMPARE(controller.GetActiveMode(), static_cast<SystemModeIF*>(&mode));
        QCOMPARE(controller.activations, 0);
        QCOMPARE(m_Log->CodeWarnings(),
                 (QStringList{"GroupExists() - Page does not exist.",
                              "AddGroup() - Cannot add a group to a page that does not exist.",
                              "Activate() - Failed to add ribbon group."}));
    }

    void aGroupWhoseWidgetIsGoneFailsTheActivation()
    {
        WindowFixture fixture;
        QVERIFY(fixture.Window()->GetRibbonBarWidget()->AddPage("Home", "Home", QIcon(), 0));
        TestMode mode("Mode");
        TestController controller;
        auto* widget = new QLabel("group");
        QVERIFY(controller.AddRibbonGroup("Analysis", "Group", widget, 0));
        delete widget;
        QCOMPARE(controller.GetRibbonGroupWidget(0), nullptr);
        QVERIFY(!controller.Activate(&mode));
        QCOMPARE(m_Log->CodeWarnings(), QStringList{"Activate() - No widget associated with group"});
    }

    void aRemovedGroupComesBackAtTheNextActivation()
    {
        WindowFixture fixture;
        RibbonBarWidget* ribbon = fixture.Window()->GetRibbonBarWidget();
        QVERIFY(ribbon->AddPage("Home", "Home", QIcon(), 0));
        TestMode mode("Mode");
        TestController controller;
        auto* widget = new QLabel("group");
        QVERIFY(controller.AddRibbonGroup("Home", "Group", widget, 0));
        QVERIFY(controller.Activate(&mode));
        QVERIFY(controller.RemoveRibbonGroup("Home", "Group"));
        QVERIFY(!ribbon->GroupExists("Home", "Group"));
        QCOMPARE(controller.GetNumRibbonGroups(), 1);
        // Deactivation finds the group gone from the ribbon bar and says so.
        QVERIFY(!controller.Deactivate(&mode));
        QCOMPARE(m_Log->CodeWarnings(),
                 (QStringList{"RemoveGroup() - You are trying to remove a group that doesn't exist.",
                              "Deactivate() - Failed to remove ribbon group"}));
        QVERIFY(controller.Activate(&mode));
        QVERIFY(ribbon->GroupExists("Home", "Group"));
        QVERIFY(controller.Deactivate(&mode));
        QVERIFY(!controller.RemoveRibbonGroup("Home", "Group"));
    }

    void aMovedToolWidgetReturnsToItsArea()
    {
        WindowFixture fixture;
        MainWindow* window = fixture.Window();
        window->show();
        TestMode mode("Mode");
        TestController controller;
        auto* tool = new ToolWidget("Tool");
        QVERIFY(controller.AddToolWidget(Qt::LeftDockWidgetArea, tool, false, Qt::Vertical));
        QVERIFY(controller.Activate(&mode));
        QCOMPARE(window->dockWidgetArea(tool), Qt::LeftDockWidgetArea);
        // As the user's drag does it.
        window->addDockWidget(Qt::RightDockWidgetArea, tool);
        QVERIFY(controller.Deactivate(&mode));
        QCOMPARE(controller.GetToolWidgetArea(0), Qt::RightDockWidgetArea);
        QVERIFY(controller.Activate(&mode));
        QCOMPARE(window->dockWidgetArea(tool), Qt::RightDockWidgetArea);
        QVERIFY(tool->isVisible());
        QVERIFY(controller.Deactivate(&mode));
    }

    void widgetsDeletedElsewhereAreSkipped()
    {
        WindowFixture fixture;
        MainWindow* window = fixture.Window();
        window->show();
        QVERIFY(window->GetRibbonBarWidget()->AddPage("Home", "Home", QIcon(), 0));
        TestMode mode("Mode");
        TestController controller;
        auto* goneBar = new QToolBar("gone");
        auto* keptBar = new QToolBar("kept");
        auto* goneTool = new ToolWidget("Gone");
        auto* keptTool = new ToolWidget("Kept");
        QVERIFY(controller.AddToolBar(goneBar));
        QVERIFY(controller.AddToolBar(keptBar));
        QVERIFY(controller.AddToolWidget(Qt::LeftDockWidgetArea, goneTool, false, Qt::Vertical));
        QVERIFY(controller.AddToolWidget(Qt::LeftDockWidgetArea, keptTool, false, Qt::Vertical));
        delete goneBar;
        delete goneTool;

        QVERIFY(controller.Activate(&mode));
        QVERIFY(keptBar->isVisible());
        QCOMPARE(window->dockWidgetArea(keptTool), Qt::LeftDockWidgetArea);
        QVERIFY(controller.Deactivate(&mode));
        QVERIFY(keptTool->isHidden());
        QCOMPARE(controller.GetToolBar(0), nullptr);
        QCOMPARE(controller.GetToolWidget(0), nullptr);
        // A record that no longer has its tool bar never blocks a new one.
        auto* newBar = new QToolBar("new");
        QVERIFY(controller.AddToolBar(newBar));
        QVERIFY(m_Log->CodeWarnings().isEmpty());
    }

    void withoutAMainWindowNothingIsPlaced()
    {
        quadrilltest::WindaraModule()->SetMainWindow(nullptr);
        TestController controller;
        auto* tool = new ToolWidget("Tool");
        QVERIFY(controller.AddToolWidget(Qt::LeftDockWidgetArea, tool, false, Qt::Vertical));
        QVERIFY(!controller.Activate(nullptr));
        QVERIFY(!controller.Deactivate(nullptr));
        QVERIFY(!controller.RemoveRibbonGroup("Home", "Group"));
        QCOMPARE(m_Log->CodeWarnings(),
                 (QStringList{"Activate() - No main window.", "Deactivate() - No main window.",
                              "RemoveRibbonGroup() - No ribbon bar."}));
        QCOMPARE(controller.activations, 0);
    }

    void destructionDeletesTheWidgetsThatStillExist()
    {
        auto* controller = new TestController;
        QPointer<QToolBar> bars[] = {new QToolBar, new QToolBar};
        QPointer<QWidget> groups[] = {new QLabel, new QLabel};
        QPointer<ToolWidget> tools[] = {new ToolWidget("A"), new ToolWidget("B")};
        for (int i = 0; i < 2; ++i) {
            QVERIFY(controller->AddToolBar(bars[i]));
            QVERIFY(controller->AddRibbonGroup("Home", QString("Group %1").arg(i), groups[i], i));
            QVERIFY(controller->AddToolWidget(Qt::LeftDockWidgetArea, tools[i], true, Qt::Vertical));
        }
        delete bars[0].data();
        delete groups[1].data();
        delete tools[0].data();
        delete controller;
        for (int i = 0; i < 2; ++i) {
            QVERIFY(bars[i].isNull());
            QVERIFY(groups[i].isNull());
            QVERIFY(tools[i].isNull());
        }
    }

private:
    std::unique_ptr<quortest::ScopedLogCapture> m_Log;
};

QUOR_QTEST_MAIN(ControllerTest)

#include "ControllerTest.moc"
