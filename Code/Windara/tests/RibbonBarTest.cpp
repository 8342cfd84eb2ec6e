/*
 * Drives a RibbonBarWidget through its public calls and checks the outcome from outside: tab
 * texts, the items in a page's layout, the selected page and the warnings logged on the way. Small
 * helpers turn strings such as "Beta:200,Alpha:100" into calls and turn the widget tree back into
 * string lists. A new log capture starts before each test and data row, so comparing the whole
 * warning list also shows that no further warning was logged. Each test has its own ribbon on the
 * stack, which takes its pages and groups with it at the end.
 */
#include "QuorTest.h"
#include "WindaraTestSupport.h"

#include <Windara/RibbonBarWidget.h>

#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>

using namespace dorvan::kel::windara;

namespace {

// Searches the ribbon's children on each call, so the tests need no access to its private members.
// The helpers use the result unchecked and rely on the tab widget being there from construction.
QTabWidget* Tabs(RibbonBarWidget& ribbon) { return ribbon.findChild<QTabWidget*>(); }

QStringList TabTexts(RibbonBarWidget& ribbon)
{
    QStringList texts;
    for (int i = 0; i < Tabs(ribbon)->count(); ++i)
        texts << Tabs(ribbon)->tabText(i);
    return texts;
}

// The page's layout, item by item: a group shows as its title, the stretch as "|".
QStringList PageItems(RibbonBarWidget& ribbon, int tab)
{
    QStringList items;
    QLayout* layout = Tabs(ribbon)->widget(tab)->layout();
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        // A layout item holds either a spacer or a widget here, and widget() is null for a spacer,
        // so the stretch is recognised first.
        if (item->spacerItem() != nullptr) {
            items << QStringLiteral("|");
        } else if (item->widget() != nullptr) {
            // Looks at direct children only. A recursive search could pick up a label inside the
            // group's content and report it as the title.
            auto* title = item->widget()->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
            // A widget without a title label still gets an entry, so it upsets the comparison
            // instead of going unnoticed.
            items << (title != nullptr ? title->text() : QStringLiteral("?"));
        }
    }
    return items;
}

// "Name:priority,..." into pages added in that order.
bool AddPages(RibbonBarWidget& ribbon, const QString& pages)
{
    bool all = true;
    for (const QString& page : pages.split(',', Qt::SkipEmptyParts)) {
        const QStringList parts = page.split(':');
        // AddPage() stands to the left of && so that it runs for each page. With "all" first, one
        // refusal would skip the pages after it. The part before the colon serves as both name and
        // title.
        all = ribbon.AddPage(parts[0], parts[0], QIcon(), parts[1].toInt()) && all;
    }
    return all;
}

} // namespace

class RibbonBarTest : public QObject
{
    Q_OBJECT

private slots:
    // The capture lives from here to cleanup(), which also runs after a failed test, so two
    // captures never overlap.
    void init() { m_Log.reset(new quortest::ScopedLogCapture); }
    void cleanup() { m_Log.reset(); }

    void heightIsFixedAndMinusOneMeansDefault_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("expected");
        // -1 isn't taken as a height but selects the default of 100.
        QTest::newRow("default") << -1 << 100;
        QTest::newRow("lower") << 80 << 80;
        QTest::newRow("higher") << 140 << 140;
    }
    void heightIsFixedAndMinusOneMeansDefault()
    {
        QFETCH(int, height);
        QFETCH(int, expected);
        RibbonBarWidget ribbon;
        QCOMPARE(ribbon.minimumHeight(), 100);
        QCOMPARE(ribbon.GetRibbonHeight(), 100);
        ribbon.SetRibbonHeight(height);
        QCOMPARE(ribbon.GetRibbonHeight(), expected);
        QCOMPARE(ribbon.minimumHeight(), expected);
        // Reading by name goes through Qt's property system, so this also checks that the property
        // is declared and agrees with the getter.
        QCOMPARE(ribbon.property("RibbonHeight").toInt(), expected);
    }

    void pagesAreOrderedByPriorityAndLowestIsCurrent_data()
    {
        QTest::addColumn<QString>("pages");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<QString>("current");
        // Beta gets tab 0 first. Alpha has the lower priority, 100 against 200, so it is inserted
        // before Beta and becomes the current page.
        QTest::newRow("later name first") << "Beta:200,Alpha:100" << QStringList{"Alpha", "Beta"} << "Alpha";
        // 150 lies between 100 and 200, so Mid goes in at index 1 and pushes Beta to 2, while
        // Alpha stays current.
        QTest::newRow("inserted between")
            << "Beta:200,Alpha:100,Mid:150" << QStringList{"Alpha", "Mid", "Beta"} << "Alpha";
        // -1 puts the tab at the end, yet the page becomes current: as a number, -1 is still the
        // lowest priority in this row.
        QTest::newRow("minus one appended")
            << "Beta:200,Alpha:100,Last:-1" << QStringList{"Alpha", "Beta", "Last"} << "Last";
        QTest::newRow("lowest first whatever the order")
            << "Gamma:300,Beta:200,Home:0" << QStringList{"Home", "Beta", "Gamma"} << "Home";
        QTest::newRow("highest appended") << "Home:0,Zeta:900" << QStringList{"Home", "Zeta"} << "Home";
    }
    void pagesAreOrderedByPriorityAndLowestIsCurrent()
    {
        QFETCH(QString, pages);
        QFETCH(QStringList, tabs);
        QFETCH(QString, current);
        RibbonBarWidget ribbon;
        QVERIFY(AddPages(ribbon, pages));
        QCOMPARE(TabTexts(ribbon), tabs);
        QCOMPARE(ribbon.GetSelectedPage(), current);
        QVERIFY(Warnings().isEmpty());
    }

    void aSecondPageOfTheSamePriorityIsRefused()
    {
        RibbonBarWidget ribbon;
        QVERIFY(ribbon.AddPage("Alpha", "Alpha", QIcon(), 100));
        // Counted before the refused call and compared after it, to catch a page widget that was
        // created and then left under the ribbon.
        const int children = ribbon.findChildren<QWidget*>().size();
        QVERIFY(!ribbon.AddPage("Gamma", "Gamma", QIcon(), 100));
        QCOMPARE(TabTexts(ribbon), QStringList{"Alpha"});
        QVERIFY(!ribbon.PageExists("Gamma"));
        // The message names the page that already holds the priority first, then the refused one,
        // then the priority.
        QCOMPARE(Warnings(),
                 QStringList{"AddPage() - No two ribbon pages can have the same priority. Alpha - Gamma (100)"});
        // No page widget is left behind where no tab shows it.
        QCOMPARE(ribbon.findChildren<QWidget*>().size(), children);
    }

    void addingARecordedPageAgainOnlyReselects_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("priority");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("warning");
        // Title and priority both match the record, so the call succeeds without adding a second
        // tab.
        QTest::newRow("same") << "Analysis" << 50 << true << QString();
        QTest::newRow("other title") << "Other" << 50 << false
                                     << "AddPage() - Newly added page's title does not match previously added "
                                        "page with same name.";
        QTest::newRow("other priority") << "Analysis" << 60 << false
                                        << "AddPage() - Newly added page's order priority does not match "
                                           "previously added page with same name.";
    }
    void addingARecordedPageAgainOnlyReselects()
    {
        QFETCH(QString, title);
        QFETCH(int, priority);
        QFETCH(bool, result);
        QFETCH(QString, warning);
        RibbonBarWidget ribbon;
        QVERIFY(ribbon.AddPage("Home", "Home", QIcon(), 0));
        QVERIFY(ribbon.AddPage("Analysis", "Analysis", QIcon(), 50));
        // Moves the selection off Home, so that a reselection by the next AddPage() can be seen.
        QVERIFY(ribbon.SelectPage("Analysis"));
        QCOMPARE(ribbon.AddPage("Analysis", title, QIcon(), priority), result);
        QCOMPARE(TabTexts(ribbon), (QStringList{"Home", "Analysis"}));
        // A successful repeat selects the page with the lowest priority, Home with 0, not the page
        // named in the call. A refused one leaves Analysis selected.
        QCOMPARE(ribbon.GetSelectedPage(), result ? QString("Home") : QString("Analysis"));
        QCOMPARE(Warnings(), warning.isEmpty() ? QStringList() : QStringList{warning});
    }

    void changePageNameRetitlesNowAndLater()
    {
        RibbonBarWidget ribbon;
        QVERIFY(ribbon.AddPage("Home", "Home", QIcon(), 0));
        // The first argument is the page's name, which stays the key: the page is still removed as
        // "Home" below. GetSelectedPage() returns the title, hence "Start".
        QVERIFY(ribbon.ChangePageName("Home", "Start"));
        QCOMPARE(TabTexts(ribbon), QStringList{"Start"});
        QCOMPARE(ribbon.GetSelectedPage(), QString("Start"));
        QVERIFY(ribbon.RemovePage("Home"));
        QVERIFY(!ribbon.PageExists("Home"));
        // The new title outlives the page. Adding "Home" again with the title "Home" still gives a
        // tab that reads "Start".
        QVERIFY(ribbon.AddPage("Home", "Home", QIcon(), 0));
        QCOMPARE(TabTexts(ribbon), QStringList{"Start"});
    }

    void changePageNameRenamesThePageThatMoved()
    {
        RibbonBarWidget ribbon;
        QVERIFY(ribbon.AddPage("Beta", "Beta", QIcon(), 200));
        // Beta's tab moves from 0 to 1.
        QVERIFY(ribbon.AddPage("Alpha", "Alpha", QIcon(), 100));
        // The page has to be found where it is now. Using the index Beta had when it was added, 0,
        // would rename Alpha instead.
        QVERIFY(ribbon.ChangePageName("Beta", "Second"));
        QCOMPARE(TabTexts(ribbon), (QStringList{"Alpha", "Second"}));
    }

    void currentPageChangedCarriesTheTitle()
    {
        RibbonBarWidget ribbon;
        // Connected before the first page is added, because that page becoming current already
        // emits the signal.
        QSignalSpy spy(&ribbon, &RibbonBarWidget::CurrentPageChanged);
        QVERIFY(ribbon.AddPage("Home", "Home", QIcon(), 0));
        QVERIFY(ribbon.AddPage("Tools", "Tools", QIcon(), 10));
        QVERIFY(ribbon.SelectPage("Tools"));
        QVERIFY(!ribbon.SelectPage("Missing"));
        // Two signals from four calls: adding Home and selecting Tools. Adding Tools doesn't
        // change the current page, since 10 is above Home's 0, and the failed selection emits
        // nothing.
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.at(0).at(0).toString(), QString("Home"));
        QCOMPARE(spy.at(1).at(0).toString(), QString("Tools"));
        QCOMPARE(Warnings(), QStringList{"SelectPage() - Cannot select a page that does not exist."});
    }

    void groupsAreOrderedByPriorityWithOneStretchLast_data()
    {
        QTest::addColumn<QString>("groups");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("lower last added goes first")
            << "g200:200,g300:300,g100:100" << QStringList{"g100", "g200", "g300", "|"};
        // h200 has the same priority as g200 but was added later, so it goes behind g200 and still
        // ahead of g300.
        QTest::newRow("equal priorities keep their order")
            << "g200:200,g300:300,g100:100,h200:200" << QStringList{"g100", "g200", "h200", "g300", "|"};
        // -1 means the end at the moment of adding, not for good: "any" lands after g200, and g300
        // is then placed behind it. The stretch stays last throughout.
        QTest::newRow("minus one at the end when added")
            << "g200:200,any:-1,g300:300" << QStringList{"g200", "any", "g300", "|"};
        QTest::newRow("one group") << "only:0" << QStringList{"only", "|"};
    }
    void groupsAreOrderedByPriorityWithOneStretchLast()
    {
        QFETCH(QString, groups);
        QFETCH(QStringList, items);
        RibbonBarWidget ribbon;
        QVERIFY(ribbon.AddPage("Home", "Home", QIcon(), 0));
        for (const QString& group : groups.split(',')) {
            const QStringList parts = group.split(':');
            // The button has no parent when handed over. An accepted group takes it into the page,
            // and it is deleted together with that page.
            QVERIFY(ribbon.AddGroup("Home", parts[0], new QToolButton, parts[1].toInt()));
        }
        QCOMPARE(PageItems(ribbon, 0), items);
        QVERIFY(Warnings().isEmpty());
    }

    void groupChecksReportAndRefuse()
    {
        RibbonBarWidget ribbon;
        QVERIFY(ribbon.AddPage("Home", "Home", QIcon(), 0));
        QVERIFY(ribbon.AddGroup("Home", "System", new QToolButton, 1000));
        // Buttons for calls that will be refused get the ribbon as parent, so they are deleted
        // with it even though no group takes them.
        QVERIFY(!ribbon.AddGroup("Home", "System", new QToolButton(&ribbon), 10));
        QVERIFY(!ribbon.AddGroup("Nowhere", "System", new QToolButton(&ribbon), 10));
        QVERIFY(!ribbon.GroupExists("Nowhere", "System"));
        QVERIFY(!ribbon.RemoveGroup("Nowhere", "System"));
        // Neither refused group left anything in the layout. With priority 10, it would have stood
        // before System.
        QCOMPARE(PageItems(ribbon, 0), (QStringList{"System", "|"}));
        QCOMPARE(Warnings(),
                 (QStringList{"AddGroup() - You are trying to add a ribbon group which already exist.",
                              "AddGroup() - Cannot add a group to a page that does not exist.",
                              "GroupExists() - Page does not exist.",
                              "RemoveGroup() - Cannot remove a group from a page that does not exist."}));
    }

    void removedGroupsLeaveTheLayoutAndStopShowing()
    {
        RibbonBarWidget ribbon;
        ribbon.resize(600, 100);
        // isVisible() is true only if all ancestors are shown as well, so the visibility checks
        // below need the ribbon on screen.
        ribbon.show();
        QVERIFY(ribbon.AddPage("Home", "Home", QIcon(), 0));
        auto* importButton = new QToolButton;
        auto* systemButton = new QToolButton;
        QVERIFY(ribbon.AddGroup("Home", "Import-Export", importButton, 0));
        QVERIFY(ribbon.AddGroup("Home", "System", systemButton, 1000));
        QVERIFY(importButton->isVisible());

        // Groups can be removed by title, as here, or by their content widget, as with
        // systemButton below. A failed removal logs a different warning for each way.
        QVERIFY(ribbon.RemoveGroup("Home", "Import-Export"));
        QVERIFY(!ribbon.GroupExists("Home", "Import-Export"));
        // The button is out of sight but still alive: the same pointer is added again at the end
        // of the test.
        QVERIFY(!importButton->isVisible());
        QVERIFY(!ribbon.RemoveGroup("Home", "Import-Export"));
        QVERIFY(ribbon.RemoveGroup("Home", systemButton));
        QVERIFY(!ribbon.RemoveGroup("Home", systemButton));
        // The stretch remains when the last group has gone, so a group added later is again placed
        // in front of it.
        QCOMPARE(PageItems(ribbon, 0), QStringList{"|"});
        QCOMPARE(Warnings(),
                 (QStringList{"RemoveGroup() - You are trying to remove a group that doesn't exist.",
                              "RemoveGroup() - Failed to find group in page."}));

        // The controller puts its content back in a new group of the same title.
        QVERIFY(ribbon.AddGroup("Home", "Import-Export", importButton, 0));
        QVERIFY(importButton->isVisible());
        QCOMPARE(PageItems(ribbon, 0), (QStringList{"Import-Export", "|"}));
    }

    void removePageDeletesItsGroupsAndContent()
    {
        RibbonBarWidget ribbon;
        QVERIFY(ribbon.AddPage("Home", "Home", QIcon(), 0));
        QVERIFY(ribbon.AddPage("Extra", "Extra", QIcon(), 5));
        // A QPointer becomes null when its object is deleted. It is checked right after
        // RemovePage(), so the content must be gone by the time that call returns.
        QPointer<QToolButton> content = new QToolButton;
        QVERIFY(ribbon.AddGroup("Extra", "Group", content, 0));
        QVERIFY(ribbon.RemovePage("Extra"));
        QVERIFY(content.isNull());
        QCOMPARE(TabTexts(ribbon), QStringList{"Home"});
        QVERIFY(!ribbon.RemovePage("Extra"));
        QCOMPARE(Warnings(), QStringList{"RemovePage() - Cannot remove a page that does not exist."});
    }

private:
    QStringList Warnings() const { return m_Log->CodeWarnings(); }

    // Null outside a running test, so Warnings() may be called only between init() and cleanup().
    std::unique_ptr<quortest::ScopedLogCapture> m_Log;
};

QUOR_QTEST_MAIN(RibbonBarTest)
#include "RibbonBarTest.moc"
