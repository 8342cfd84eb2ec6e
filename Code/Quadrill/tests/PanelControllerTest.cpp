#include "QuadrillTestSupport.h"
#include "QuorTest.h"

#include <Quadrill/PanelController.h>

#include <Windara/MainWindow.h>
#include <Windara/RibbonBarWidget.h>

#include <QAction>
#include <QGridLayout>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

using namespace dorvan::kel::windara;
using quadrilltest::TestMode;
using quadrilltest::WindowFixture;

namespace {

QToolButton* ButtonAt(QWidget* group, int row, int column)
{
    auto* grid = qobject_cast<QGridLayout*>(group->layout());
    QLayoutItem* item = grid != nullptr ? grid->itemAtPosition(row, column) : nullptr;
    return item != nullptr ? qobject_cast<QToolButton*>(item->widget()) : nullptr;
}

// Two overlapping children of one window: the panel first, a cover over it.
struct Panels
{
    Panels()
    {
        panel = new QLineEdit(&window);
        cover = new QLineEdit(&window);
        window.show();
        panel->hide();
    }
    QWidget* Topmost() const { return qobject_cast<QWidget*>(window.children().last()); }

    QWidget window;
    QLineEdit* panel;
    QLineEdit* cover;
};

} // namespace

class PanelControllerTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_Log.reset(new quortest::ScopedLogCapture); }
    void cleanup() { m_Log.reset(); }

    void itRecordsTheHomePageAndThePanelsGroup()
    {
        PanelController controller(nullptr);
        QCOMPARE(controller.GetName(), QString("Panel Controller"));
        QCOMPARE(controller.GetNumRibbonPages(), 1);
        QCOMPARE(controller.GetRibbonPageName(0), QString("Home"));
        QCOMPARE(controller.GetRibbonPageTitle(0), QString("Home"));
        QCOMPARE(controller.GetRibbonPagePriority(0), 0);
        QVERIFY(!controller.GetRibbonPageIcon(0).isNull());
        QCOMPARE(controller.GetNumRibbonGroups(), 1);
        QCOMPARE(controller.GetRibbonGroupPage(0), QString("Home"));
        QCOMPARE(controller.GetRibbonGroupName(0), QString("Panels"));
        QCOMPARE(controller.GetRibbonGroupPriority(0), 50);
        QWidget* group = controller.GetRibbonGroupWidget(0);
        QVERIFY(group != nullptr);
        auto* grid = qobject_cast<QGridLayout*>(group->layout());
        QVERIFY(grid != nullptr);
        QCOMPARE(grid->spacing(), 0);
        QCOMPARE(grid->contentsMargins(), QMargins(0, 0, 0, 0));
        QCOMPARE(controller.GetNumberOfRegisteredWidget(), 0);
        QVERIFY(m_Log->CodeWarnings().isEmpty());
    }

    void buttonsFillRowsOfThree()
    {
        PanelController controller(nullptr);
        QWidget panel;
        const QStringList names{"One", "Two", "Three", "Four"};
        for (const QString& name : names)
            controller.Register(&panel, name, QIcon());
        QCOMPARE(controller.GetNumberOfRegisteredWidget(), 4);
        QWidget* group = controller.GetRibbonGroupWidget(0);
        const QList<QPoint> places{{0, 0}, {0, 1}, {0, 2}, {1, 0}};
        for (int i = 0; i < places.size(); ++i) {
            QToolButton* button = ButtonAt(group, places[i].x(), places[i].y());
            QVERIFY2(button != nullptr, qPrintable(names[i]));
            QCOMPARE(button->defaultAction()->text(), names[i]);
            QCOMPARE(button->defaultAction()->parent(), &controller);
        }
        QCOMPARE(ButtonAt(group, 1, 1), nullptr);
    }

    void pressingAButtonShowsFocusesAndRaisesThePanel()
    {
        PanelController controller(nullptr);
        Panels panels;
        QLineEdit other(&panels.window);
        controller.Register(&other, "Other", QIcon());
        controller.Register(panels.panel, "Panel", QIcon());
        QToolButton* button = ButtonAt(controller.GetRibbonGroupWidget(0), 0, 1);
        QVERIFY(panels.panel->isHidden());
        QCOMPARE(panels.Topmost(), static_cast<QWidget*>(&other));

        button->click();
        QVERIFY(panels.panel->isVisible());
        QCOMPARE(panels.window.focusWidget(), static_cast<QWidget*>(panels.panel));
        QCOMPARE(panels.Topmost(), static_cast<QWidget*>(panels.panel));

        // Pressed again while shown: focused and raised again.
        panels.cover->raise();
        panels.cover->setFocus();
        button->click();
        QVERIFY(panels.panel->isVisible());
        QCOMPARE(panels.window.focusWidget(), static_cast<QWidget*>(panels.panel));
        QCOMPARE(panels.Topmost(), static_cast<QWidget*>(panels.panel));
    }

    void aPanelDeletedElsewhereIsLeftAlone()
    {
        PanelController controller(nullptr);
        auto* panel = new QWidget;
        controller.Register(panel, "Gone", QIcon());
        delete panel;
        ButtonAt(controller.GetRibbonGroupWidget(0), 0, 0)->click();
        QCOMPARE(controller.GetNumberOfRegisteredWidget(), 1);
    }

    void aModeWithoutAHomePageGetsOne()
    {
        WindowFixture fixture;
        TestMode mode("Mode");
        PanelController controller(nullptr);
        QVERIFY(mode.AddController(&controller));
        QVERIFY(mode.Activate());
        RibbonBarWidget* ribbon = fixture.Window()->GetRibbonBarWidget();
        QVERIFY(ribbon->PageExists("Home"));
        QVERIFY(ribbon->GroupExists("Home", "Panels"));
        QVERIFY(mode.Deactivate());
        QVERIFY(m_Log->CodeWarnings().isEmpty());
    }

    void destructionTakesTheButtonsButNotThePanels()
    {
        auto* controller = new PanelController(nullptr);
        QPointer<QWidget> panel = new QWidget;
        controller->Register(panel, "Panel", QIcon());
        QPointer<QWidget> group = controller->GetRibbonGroupWidget(0);
        QPointer<QToolButton> button = ButtonAt(group, 0, 0);
        delete controller;
        QVERIFY(group.isNull());
        QVERIFY(button.isNull());
        QVERIFY(!panel.isNull());
        delete panel.data();
        QVERIFY(m_Log->CodeWarnings().isEmpty());
    }

    void aGroupTakenByItsWindowIsNotDeletedTwice()
    {
        auto* fixture = new WindowFixture;
        TestMode mode("Mode");
        auto* controller = new PanelController(nullptr);
        QVERIFY(mode.AddController(controller));
        QVERIFY(mode.Activate());
        QPointer<QWidget> group = controller->GetRibbonGroupWidget(0);
        QVERIFY(!group.isNull());
        // The window goes first, with the ribbon bar that holds the group.
        delete fixture;
        QVERIFY(group.isNull());
        delete controller;
    }

    void registeringAfterTheGroupWentIsRefused()
    {
        auto* fixture = new WindowFixture;
        TestMode mode("Mode");
        PanelController controller(nullptr);
        QWidget panel;
        controller.Register(&panel, "Before", QIcon());
        QVERIFY(mode.AddController(&controller));
        QVERIFY(mode.Activate());
        delete fixture;
        QVERIFY(controller.GetRibbonGroupWidget(0) == nullptr);
        m_Log->Clear();

        controller.Register(&panel, "After", QIcon());
        QCOMPARE(controller.GetNumberOfRegisteredWidget(), 1);
        QCOMPARE(m_Log->CodeWarnings(), QStringList{"PanelController() - No widget associated with group"});
        QCOMPARE(controller.findChildren<QAction*>().size(), 1);
    }

private:
    std::unique_ptr<quortest::ScopedLogCapture> m_Log;
};

QUOR_QTEST_MAIN(PanelControllerTest)

#include "PanelControllerTest.moc"
