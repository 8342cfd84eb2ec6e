/*
 * Drives a real MainWindow through its docks, tool menu, status bar, layout storage and file
 * drops, and checks both the widgets and the log lines they produce. A test builds its own window
 * after init() has emptied the settings and begun a new log capture, so nothing stored by an
 * earlier close is loaded. The default layout folder on disk is shared too, but init() leaves it
 * alone: a test whose result depends on it calls InstallDefaults() first. Layout tests follow a
 * fixed order: install files, build the window, add tools, show it, emit SystemStarted, and close
 * it where saving is under test.
 */
#include "QuorTest.h"
#include "WindaraTestSupport.h"

#include <FileSizeLimit.h>

#include <Windara/MainWindow.h>
#include <Windara/RibbonBarWidget.h>
#include <Windara/StatusBarWidget.h>
#include <Windara/ToolWidget.h>
#include <Windara/ViewManagerWidget.h>
#include <Windara/ViewWidget.h>

#include <System/Application.h>
#include <System/System.h>

#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QDropEvent>
#include <QLayout>
#include <QMap>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QVector3D>
#include <QSignalSpy>
#include <QStatusBar>

using namespace dorvan::kel::windara;

// The drag and drop tests take the path list out of a QSignalSpy, which keeps arguments as
// QVariant, so the list has to be known to Qt's meta-type system.
Q_DECLARE_METATYPE(QVector<QString>)

namespace {

// A disabled action is marked with "(off)", so one comparison covers both text and state: the
// placeholder of an empty Tools menu reads "None(off)", a usable entry just "First".
QStringList MenuTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text() + (action->isEnabled() ? "" : "(off)");
    return texts;
}

// The caller owns the result. A QDropEvent only borrows its mime data, so the tests keep it in a
// unique_ptr that outlives the event.
QMimeData* Files(const QStringList& paths)
{
    QList<QUrl> urls;
    // A path beginning with "http" stays a remote URL; any other becomes a file URL, which is what
    // a file manager delivers.
    for (const QString& path : paths)
        urls << (path.startsWith("http") ? QUrl(path) : QUrl::fromLocalFile(path));
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

// This test runs from a folder of its own; the window's default layout files live beside it.
QString DefaultsFolder() { return QCoreApplication::applicationDirPath() + "/../data/DefaultWindowSettings"; }

// The committed default layout files, or none.
void InstallDefaults(bool present)
{
    // The folder is emptied even when the files are wanted: QFile::copy refuses to overwrite, and
    // files renamed by another test would otherwise stay behind.
    QDir(DefaultsFolder()).removeRecursively();
    if (!present)
        return;
    // QVERIFY returns from the function it stands in, so a failure here marks the running test as
    // failed but the caller still goes on.
    QVERIFY(QDir().mkpath(DefaultsFolder()));
    for (const char* name : {".geometry", ".state"})
        QVERIFY(QFile::copy(quortest::SourceDir() + "/data/DefaultWindowSettings/" + name,
                            DefaultsFolder() + "/" + name));
}

// Stands in for the program's own start. The tests emit it after show(), with the tools already
// added, and then look for the layout and its log lines.
void SystemStarted() { emit dorvan::kel::system::System::GetInstance()->SystemStarted(); }

// The drag handlers, called as Qt's drag machinery would call them.
class DropWindow : public MainWindow
{
public:
    using MainWindow::dragEnterEvent;
    using MainWindow::dragLeaveEvent;
    using MainWindow::dropEvent;
};

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row, with init() and cleanup()
// around each row.
class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Declaring the type is not enough for QSignalSpy: it looks argument types up at run time, so
    // the registration has to come before the first spy is made.
    void initTestCase() { qRegisterMetaType<QVector<QString>>(); }
    void init()
    {
        // A window that closes stores its layout, and a leftover one would replace the default
        // layout in the tests that follow.
        quortest::TestEnvironment::ClearSettings();
        m_Log.reset(new quortest::ScopedLogCapture);
    }
    // The windows are locals of the tests, so they are destroyed before the capture ends and what
    // their destructors log is still caught by it.
    void cleanup() { m_Log.reset(); }

    void aNewWindowHoldsRibbonViewsAndAnEmptyToolsMenu()
    {
        MainWindow window;
        QCOMPARE(QString(window.metaObject()->className()), QString("dorvan::kel::windara::MainWindow"));
        QVERIFY(window.acceptDrops());
        QCOMPARE(MenuTexts(window.GetToolMenu()), QStringList{"None(off)"});
        QCOMPARE(window.GetToolMenu()->title(), QString("Tools"));

        auto* dock = window.findChild<QDockWidget*>("Ribbon");
        QVERIFY(dock != nullptr);
        // The ribbon dock starts hidden; it is the default layout, loaded later, that shows it. A
        // window without the layout files therefore has no visible ribbon.
        QVERIFY(dock->isHidden());
        QCOMPARE(dock->allowedAreas(), Qt::TopDockWidgetArea);
        // Without dock features the user can neither close, move nor float the ribbon.
        QCOMPARE(dock->features(), QDockWidget::NoDockWidgetFeatures);
        QCOMPARE(window.dockWidgetArea(dock), Qt::TopDockWidgetArea);
        QCOMPARE(dock->widget(), window.GetRibbonBarWidget());
        QVERIFY(window.GetRibbonBarWidget() != nullptr);

        QVERIFY(window.GetViewManagerWidget() != nullptr);
        // The view manager lies inside the central widget instead of being it, so another one can
        // be swapped in through the layout while the central widget stays.
        QVERIFY(window.centralWidget()->isAncestorOf(window.GetViewManagerWidget()));
        QVERIFY(window.GetStatusBarWidget() != nullptr);
    }

    void swappingRibbonBarsAndViewManagers()
    {
        MainWindow window;
        RibbonBarWidget* own = window.GetRibbonBarWidget();
        auto* ribbon = new RibbonBarWidget;
        QVERIFY(window.SetRibbonBarWidget(ribbon));
        QCOMPARE(window.GetRibbonBarWidget(), ribbon);
        QCOMPARE(window.findChild<QDockWidget*>("Ribbon")->widget(), ribbon);
        // The replaced ribbon bar remains a descendant of the window. It is neither deleted nor
        // handed to the caller, which is why the next line can put it back.
        QVERIFY(window.isAncestorOf(own));
        QVERIFY(window.SetRibbonBarWidget(own));
        QCOMPARE(window.findChild<QDockWidget*>("Ribbon")->widget(), own);

        ViewManagerWidget* first = window.GetViewManagerWidget();
        auto* second = new ViewManagerWidget;
        QVERIFY(window.SetViewManagerWidget(second));
        QCOMPARE(window.GetViewManagerWidget(), second);
        QCOMPARE(window.centralWidget()->layout()->indexOf(second), 0);
        QCOMPARE(window.centralWidget()->layout()->indexOf(first), -1);
        // The old view manager must leave the layout when the new one enters, or both would share
        // the central area. A count of 1 with index -1 for the old one shows a true exchange.
        QCOMPARE(window.centralWidget()->layout()->count(), 1);
        // As with the ribbon, the window keeps the manager it no longer shows, and the same
        // pointer can be set again.
        QVERIFY(window.isAncestorOf(first));
        QVERIFY(window.SetViewManagerWidget(first));
        QCOMPARE(window.centralWidget()->layout()->indexOf(first), 0);
        QCOMPARE(window.centralWidget()->layout()->count(), 1);
    }

    void toolWidgetsComeAndGoWithTheirMenuEntries()
    {
        MainWindow window;
        window.show();
        // Adding a dock makes it a child of the window. These tools live on the stack and are
        // declared after the window, so they are destroyed first and drop out of its child list;
        // declared before it, they would be deleted twice.
        ToolWidget first("First");
        ToolWidget second("Second");
        ToolWidget stranger("Stranger");
        QVERIFY(window.AddToolWidget(Qt::LeftDockWidgetArea, &first, Qt::Vertical, false));
        QCOMPARE(MenuTexts(window.GetToolMenu()), QStringList{"First"});
        // The menu entry is checked while its tool is shown.
        QVERIFY(window.GetToolMenu()->actions().at(0)->isChecked());
        QVERIFY(first.isVisible());
        // Whatever area is asked for, a tool may not be docked at the top, where the ribbon is.
        QVERIFY(!(first.allowedAreas() & Qt::TopDockWidgetArea));
        QCOMPARE(window.dockWidgetArea(&first), Qt::LeftDockWidgetArea);

        // Adding the same tool again is refused even for another area, and the menu keeps a single
        // entry for it.
        QVERIFY(!window.AddToolWidget(Qt::RightDockWidgetArea, &first, Qt::Vertical, false));
        // Zero is neither Qt::Horizontal nor Qt::Vertical; the tool must still be added.
        QVERIFY(window.AddToolWidget(Qt::RightDockWidgetArea, &second, Qt::Orientation(0), false));
        QCOMPARE(MenuTexts(window.GetToolMenu()), (QStringList{"First", "Second"}));
        // Menu entries carry consecutive numbers as their data, in the order the tools were added.
        QCOMPARE(window.GetToolMenu()->actions().at(1)->data().toInt(),
                 window.GetToolMenu()->actions().at(0)->data().toInt() + 1);

        QVERIFY(!window.RemoveToolWidget(&stranger));
        QVERIFY(window.RemoveToolWidget(&first));
        // Removing a tool hides it but does not delete it, so the object on the stack stays valid.
        QVERIFY(!first.isVisible());
        QCOMPARE(MenuTexts(window.GetToolMenu()), QStringList{"Second"});
        QVERIFY(window.RemoveToolWidget(&second));
        QCOMPARE(MenuTexts(window.GetToolMenu()), QStringList{"None(off)"});
        // Exactly two warnings, one for the second add of "First" and one for removing the
        // stranger. The calls that succeeded must log none.
        QCOMPARE(m_Log->CodeWarnings(),
                 (QStringList{"You are adding a tool widget that was already added.",
                              "You are trying to remove an non existent tool widget."}));
    }

    void stackedToolWidgetsTabWithTheLatestStackedOfTheirArea()
    {
        MainWindow window;
        window.show();
        // On the left, A comes first, B joins A, Loose is docked on its own and C must join B and
        // not Loose, though Loose was added last. Right is the first stacked tool of its own area,
        // so it finds no partner.
        ToolWidget a("A"), b("B"), c("C"), right("Right"), loose("Loose");
        QVERIFY(window.AddToolWidget(Qt::LeftDockWidgetArea, &a, Qt::Vertical, true));
        QVERIFY(window.AddToolWidget(Qt::RightDockWidgetArea, &right, Qt::Vertical, true));
        QVERIFY(window.AddToolWidget(Qt::LeftDockWidgetArea, &b, Qt::Vertical, true));
        QVERIFY(window.AddToolWidget(Qt::LeftDockWidgetArea, &loose, Qt::Vertical, false));
        QVERIFY(window.AddToolWidget(Qt::LeftDockWidgetArea, &c, Qt::Vertical, true));

        // tabifiedDockWidgets() leaves out the dock it is asked about, so each member of a group
        // of three reports the other two. The names are sorted because the order of the tabs is
        // not what is tested.
        auto names = [&](ToolWidget* tool) {
            QStringList list;
            for (QDockWidget* dock : window.tabifiedDockWidgets(tool))
                list << dock->objectName();
            list.sort();
            return list;
        };
        // One tab group of the three, whichever of them is asked.
        QCOMPARE(names(&a), (QStringList{"B", "C"}));
        QCOMPARE(names(&b), (QStringList{"A", "C"}));
        QCOMPARE(names(&c), (QStringList{"A", "B"}));
        QVERIFY(names(&right).isEmpty());
        QVERIFY(names(&loose).isEmpty());
        // The log names the earlier tool first. Two lines for three tabbed tools show that the
        // first stacked tool of an area is not tabbed with anything.
        QCOMPARE(m_Log->Texts(QtDebugMsg).filter("Tabifying"),
                 (QStringList{"Tabifying A over B", "Tabifying B over C"}));
    }

    // A tool widget deleted elsewhere (its controller destroyed while active) leaves the
    // window's table: the next stacked tool of that area never meets the deleted one.
    void aToolWidgetDeletedElsewhereLeavesTheTable_data()
    {
        QTest::addColumn<QStringList>("tools");
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QStringList>("menu");
        QTest::newRow("the only one") << QStringList{"A"} << "A" << QStringList{"None(off)"};
        // Here the deleted tool is the one the next stacked tool would join, so the window has to
        // fall back to A.
        QTest::newRow("the latest of two") << QStringList{"A", "B"} << "B" << QStringList{"A"};
        QTest::newRow("the first of two") << QStringList{"A", "B"} << "A" << QStringList{"B"};
    }
    void aToolWidgetDeletedElsewhereLeavesTheTable()
    {
        QFETCH(QStringList, tools);
        QFETCH(QString, deleted);
        QFETCH(QStringList, menu);
        MainWindow window;
        window.show();
        // A QMap returns its keys sorted, which lets the surviving names be compared directly with
        // the sorted tab names below.
        QMap<QString, ToolWidget*> widgets;
        for (const QString& name : tools) {
            widgets.insert(name, new ToolWidget(name));
            QVERIFY(window.AddToolWidget(Qt::LeftDockWidgetArea, widgets.value(name), Qt::Vertical, true));
        }
        // take() also removes the pointer from the map, so the loops further down do not touch the
        // deleted widget.
        delete widgets.take(deleted);
        // The menu is checked straight after the delete: the entry must go without any call to
        // RemoveToolWidget().
        QCOMPARE(MenuTexts(window.GetToolMenu()), menu);

        ToolWidget next("Next");
        QVERIFY(window.AddToolWidget(Qt::LeftDockWidgetArea, &next, Qt::Vertical, true));
        QStringList tabbed;
        for (QDockWidget* dock : window.tabifiedDockWidgets(&next))
            tabbed << dock->objectName();
        tabbed.sort();
        QStringList survivors = widgets.keys();
        // The next tool shares its tabs with exactly the survivors: nobody in the first row, A in
        // the second, B in the third.
        QCOMPARE(tabbed, survivors);

        QVERIFY(window.RemoveToolWidget(&next));
        for (ToolWidget* widget : qAsConst(widgets))
            QVERIFY(window.RemoveToolWidget(widget));
        QCOMPARE(MenuTexts(window.GetToolMenu()), QStringList{"None(off)"});
        qDeleteAll(widgets);
        // A stale entry would show up here, since removing a tool the window does not know logs a
        // warning.
        QVERIFY(m_Log->CodeWarnings().isEmpty());
    }

    void statusBarShowsTheTopMessageAndTheLocationLine()
    {
        MainWindow window;
        StatusBarWidget* bar = window.GetStatusBarWidget();
        bar->PushMessage("first");
        bar->PushMessage("second");
        // The text has two lines: the top message, then the location line. Until the mouse has
        // moved the second is empty, which leaves the bare line break at the end.
        QCOMPARE(window.statusBar()->currentMessage(), QString("second\n"));
        bar->PopMessage(1);
        QCOMPARE(window.statusBar()->currentMessage(), QString("first\n"));
        // Only one message is left, and popping five just empties the stack.
        bar->PopMessage(5);
        QCOMPARE(window.statusBar()->currentMessage(), QString("\n"));
        // The last message of the list ends on top. The reverse form below pushes "two" before
        // "one", so the first of its list is shown.
        bar->PushMessages({"one", "two"});
        QCOMPARE(window.statusBar()->currentMessage(), QString("two\n"));
        bar->PushMessagesReverse({"one", "two"});
        QCOMPARE(window.statusBar()->currentMessage(), QString("one\n"));
        // Popping none leaves the text as it is.
        bar->PopMessage(0);
        QCOMPARE(window.statusBar()->currentMessage(), QString("one\n"));
        bar->PopMessage(10);
        // On an empty stack, switching acts like a push.
        bar->SwitchMessage("switched");
        QCOMPARE(window.statusBar()->currentMessage(), QString("switched\n"));
        bar->SwitchMessage("again");
        // One pop empties the stack, which shows that "again" had replaced "switched" and was not
        // laid on top of it.
        bar->PopMessage(1);
        QCOMPARE(window.statusBar()->currentMessage(), QString("\n"));
    }

    void theLayoutComesFromTheDefaultFilesUntilOneIsSaved_data()
    {
        QTest::addColumn<bool>("files");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<QString>("loaded");
        const QString defaults = "Main window default settings loaded.";
        QTest::newRow("first start") << true << QStringList{} << QStringList{} << defaults;
        // Each of the two missing files gives an open warning, and each restore then fails. The
        // window still starts and logs the defaults as loaded.
        QTest::newRow("first start without the files")
            << false << QStringList{}
            << QStringList{"LoadDefaultSetting - Unable to open file", "LoadDefaultSetting - Unable to open file",
                           "MainWindow() - Failed to restore window geometry",
                           "MainWindow() - Failed to restore window state"}
            << defaults;
        // Geometry and state count as a saved layout only together. With one of them missing, the
        // defaults are used for both.
        QTest::newRow("geometry saved without state") << true << QStringList{"Geometry"} << QStringList{} << defaults;
        QTest::newRow("state saved without geometry") << true << QStringList{"State"} << QStringList{} << defaults;
    }
    void theLayoutComesFromTheDefaultFilesUntilOneIsSaved()
    {
        QFETCH(bool, files);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, warnings);
        QFETCH(QString, loaded);
        InstallDefaults(files);
        QSettings settings;
        // The stored value is deliberately no layout. Were the window to restore it, the restore
        // would fail, while these rows expect no warning at all.
        for (const QString& key : stored)
            settings.setValue("MainWindow/" + key, QByteArray("not a layout"));

        MainWindow window;
        window.show();
        SystemStarted();
        QCOMPARE(m_Log->CodeWarnings(), warnings);
        QCOMPARE(m_Log->Texts(QtDebugMsg).filter("Main window"), QStringList{loaded});
        // The default layout shows the ribbon dock.
        QCOMPARE(window.findChild<QDockWidget*>("Ribbon")->isVisible(), files);
    }

    // The window closes whatever happens to its settings, but the log does not claim a layout
    // saved that the next start will not find.
    void aLayoutThatCannotBeSavedIsLogged_data()
    {
        QTest::addColumn<bool>("diskFull");
        // A file in the settings folder's place: writing fails even for root.
        QTest::newRow("settings folder unusable") << false;
        // The disk full; here a file-size limit, which holds for root too.
        QTest::newRow("disk full") << true;
    }
    void aLayoutThatCannotBeSavedIsLogged()
    {
        QFETCH(bool, diskFull);
        InstallDefaults(true);
        // The path is asked from QSettings itself, so the test follows the platform's choice of
        // place and can expect the same path in the warning.
        const QString file = QSettings().fileName();
        const QString folder = QFileInfo(file).absolutePath();
        MainWindow window;
        window.show();
        SystemStarted();
        // Drops the lines logged while starting, so that only what close() logs is compared below.
        m_Log->Clear();
        if (diskFull) {
            // The limit ends with this block, so it holds for the write made by close() but not
            // for what the test does afterwards.
            quortest::ScopedFileSizeLimit limit(16);
            QVERIFY(limit.IsSet());
            QVERIFY(window.close());
        } else {
            QVERIFY(QDir(folder).removeRecursively());
            // With a plain file under the folder's name, the settings file inside it cannot be
            // created.
            QFile stand(folder);
            QVERIFY(stand.open(QIODevice::WriteOnly));
            stand.close();
            // The result is kept and checked last: a failing QVERIFY returns at once and would
            // leave the plain file in place of the settings folder for the tests that follow.
            const bool closed = window.close();
            QVERIFY(QFile::remove(folder));
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(closed);
        }
        // No "Main window settings saved." may appear next to the warning.
        QCOMPARE(m_Log->Texts(QtDebugMsg).filter("Main window"), QStringList{});
        QCOMPARE(m_Log->CodeWarnings(), QStringList{"Main window settings could not be saved to " + file + "."});
    }

    void aClosedWindowIsRestoredAtTheNextStart()
    {
        InstallDefaults(true);
        {
            MainWindow window;
            // The window becomes the parent of the tool and deletes it, so there is no delete in
            // this test.
            auto* tool = new ToolWidget("Selections");
            QVERIFY(window.AddToolWidget(Qt::RightDockWidgetArea, tool, Qt::Vertical, false));
            window.show();
            SystemStarted();
            window.setGeometry(30, 40, 600, 420);
            QVERIFY(window.close());
            QCOMPARE(m_Log->Texts(QtDebugMsg).filter("Main window"),
                     (QStringList{"Main window default settings loaded.", "Main window settings saved."}));
        }
        // By now the first window is gone; what the second one restores can only come from the
        // stored settings.
        QSettings settings;
        QVERIFY(!settings.value("MainWindow/Geometry").toByteArray().isEmpty());
        QVERIFY(!settings.value("MainWindow/State").toByteArray().isEmpty());

        m_Log->Clear();
        MainWindow window;
        auto* tool = new ToolWidget("Selections");
        // Added on the left on purpose: it ends up on the right only if the saved state is
        // applied. QMainWindow finds docks by object name when restoring, so the tool must have
        // the same name and be added before SystemStarted is emitted.
        QVERIFY(window.AddToolWidget(Qt::LeftDockWidgetArea, tool, Qt::Vertical, false));
        window.show();
        SystemStarted();
        QCOMPARE(m_Log->Texts(QtDebugMsg).filter("Main window"), QStringList{"Main window settings loaded."});
        QVERIFY(m_Log->CodeWarnings().isEmpty());
        // Only the size is compared. The position may be changed by the window system.
        QCOMPARE(window.geometry().size(), QSize(600, 420));
        QCOMPARE(window.dockWidgetArea(tool), Qt::RightDockWidgetArea);
    }

    void aRefusingCloseHandlerKeepsTheWindowAndSavesNothing()
    {
        MainWindow window;
        int asked = 0;
        // The handler decides whether the window may close; false refuses it.
        window.SetCloseHandler([&asked] {
            ++asked;
            return false;
        });
        window.show();
        QVERIFY(!window.close());
        QCOMPARE(asked, 1);
        QVERIFY(window.isVisible());
        // A refused close must not write any key, not merely leave out the layout.
        QVERIFY(QSettings().allKeys().isEmpty());
        // An empty function takes the handler away, and the window then closes unasked.
        window.SetCloseHandler(boost::function<bool()>());
        QVERIFY(window.close());
        // The layout is saved even though SystemStarted was never emitted for this window.
        QVERIFY(QSettings().contains("MainWindow/State"));
    }

    void cursorLineUsesTheUsersUnitAndDecimals_data()
    {
        QTest::addColumn<QVariant>("decimals");
        QTest::addColumn<QVariant>("lengthUnit");
        QTest::addColumn<QString>("line");
        // The length measure is stored as an index: 0 millimetre, 3 metre, 6 inch.
        QTest::newRow("2 decimals in millimetres") << QVariant(2) << QVariant(0) << "Cursor: (500.00, 0.00, -250.00)";
        // An invalid QVariant means the key is not written, so this row shows the built-in values.
        QTest::newRow("defaults: 3 decimals in metres") << QVariant() << QVariant() << "Cursor: (0.500, 0.000, -0.250)";
        QTest::newRow("metres") << QVariant(3) << QVariant(3) << "Cursor: (0.500, 0.000, -0.250)";
        // 0.5 m is 19.685 in and 0.25 m is 9.843 in, rounded here to one decimal.
        QTest::newRow("inches") << QVariant(1) << QVariant(6) << "Cursor: (19.7, 0.0, -9.8)";
        // A negative count gives no decimals.
        QTest::newRow("negative decimals") << QVariant(-2) << QVariant(0) << "Cursor: (500, 0, -250)";
        // Text that is no number also counts as 0 decimals; it does not fall back to the default
        // of 3.
        QTest::newRow("decimals not a number") << QVariant("many") << QVariant(0) << "Cursor: (500, 0, -250)";
    }
    void cursorLineUsesTheUsersUnitAndDecimals()
    {
        QFETCH(QVariant, decimals);
        QFETCH(QVariant, lengthUnit);
        QFETCH(QString, line);
        QSettings settings;
        if (decimals.isValid())
            settings.setValue("Properties/General/System/DecimalPlaces", decimals);
        if (lengthUnit.isValid())
            settings.setValue("Properties/General/Measures/Length", lengthUnit);
        // The settings are written before the window is built, so the test does not depend on
        // whether they are read then or at the mouse move.
        MainWindow window;
        window.GetStatusBarWidget()->PushMessage("Rotate");
        // The position is in metres: x = 0.5 shows as 500.00 with millimetres and two decimals.
        window.GetStatusBarWidget()->OnMouseMoved(QVector3D(0.5f, 0.0f, -0.25f));
        QCOMPARE(window.statusBar()->currentMessage(), "Rotate\n" + line);
    }

    void hoverAndMeasurementTextsWaitForTheNextMove()
    {
        MainWindow window;
        StatusBarWidget* bar = window.GetStatusBarWidget();
        bar->OnMouseMoved(QVector3D(0, 0, 0));
        const QString cursor = "Cursor: (0.000, 0.000, 0.000)";
        QCOMPARE(window.statusBar()->currentMessage(), "\n" + cursor);
        bar->SetHoverMessage("Seat");
        bar->SetMeasurementMessage("1.2 m");
        // Setting the hover or measurement text does not redraw anything. Both appear with the
        // next mouse move, in front of the cursor position.
        QCOMPARE(window.statusBar()->currentMessage(), "\n" + cursor);
        bar->OnMouseMoved(QVector3D(0, 0, 0));
        QCOMPARE(window.statusBar()->currentMessage(), "\nObject: Seat Measurement: 1.2 m " + cursor);
        bar->PushMessage("Select");
        // A new message redraws the first line and repeats the location line as it was last built.
        QCOMPARE(window.statusBar()->currentMessage(), "Select\nObject: Seat Measurement: 1.2 m " + cursor);
        bar->SetHoverMessage("");
        // The cleared hover text likewise stays visible until the mouse moves; then its "Object:"
        // label disappears with it.
        QCOMPARE(window.statusBar()->currentMessage(), "Select\nObject: Seat Measurement: 1.2 m " + cursor);
        bar->OnMouseMoved(QVector3D(0, 0, 0));
        QCOMPARE(window.statusBar()->currentMessage(), "Select\nMeasurement: 1.2 m " + cursor);

        // A copy shows in the same window and carries the texts along.
        StatusBarWidget copy(*bar);
        copy.PopMessage(1);
        QCOMPARE(window.statusBar()->currentMessage(), "\nMeasurement: 1.2 m " + cursor);
    }

    void droppedFilesAreFilteredAndAnnounced_data()
    {
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<bool>("activeView");
        QTest::addColumn<QStringList>("announced");
        QTest::addColumn<bool>("noActiveView");
        // Once a .dmp file is among those dropped, only the first one is announced: b.dmp is
        // taken, a.txt and c.dmp are ignored.
        QTest::newRow("first dump alone")
            << QStringList{"/data/a.txt", "/data/b.dmp", "/data/c.dmp"} << false << QStringList{"/data/b.dmp"} << true;
        QTest::newRow("every other file in order")
            << QStringList{"/data/a.txt", "/data/b.csv"} << false << QStringList{"/data/a.txt", "/data/b.csv"} << true;
        QTest::newRow("dump with a view active") << QStringList{"/data/b.dmp"} << true << QStringList{"/data/b.dmp"}
                                                 << false;
        // The extension is compared with its case, so B.DMP counts as an ordinary file and is
        // announced together with c.txt.
        QTest::newRow("upper-case extension is no dump")
            << QStringList{"/data/B.DMP", "/data/c.txt"} << false << QStringList{"/data/B.DMP", "/data/c.txt"} << true;
    }
    void droppedFilesAreFilteredAndAnnounced()
    {
        QFETCH(QStringList, dropped);
        QFETCH(bool, activeView);
        QFETCH(QStringList, announced);
        QFETCH(bool, noActiveView);
        DropWindow window;
        if (activeView)
            window.GetViewManagerWidget()->AddViewWidget(new ViewWidget("View", window.GetViewManagerWidget()));
        QSignalSpy dropSpy(&window, &MainWindow::FilesDropped);
        QSignalSpy noViewSpy(&window, &MainWindow::FilesDroppedNoActiveView);
        // The two spies count their signals but cannot tell which came first; the shared list can.
        QStringList order;
        connect(&window, &MainWindow::FilesDroppedNoActiveView, [&] { order << "NoActiveView"; });
        connect(&window, &MainWindow::FilesDropped, [&] { order << "Dropped"; });

        std::unique_ptr<QMimeData> data(Files(dropped));
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        window.dropEvent(&drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(dropSpy.size(), 1);
        QCOMPARE(dropSpy.at(0).at(0).value<QVector<QString>>().toList(), announced);
        // The second argument is (0, 0) although the drop is at (5, 5), so a receiver cannot take
        // it for the event's own position.
        QCOMPARE(dropSpy.at(0).at(1).toPoint(), QPoint(0, 0));
        QCOMPARE(noViewSpy.size(), noActiveView ? 1 : 0);
        // With no active view, FilesDroppedNoActiveView must come before FilesDropped, so that a
        // listener can react before the files arrive.
        QCOMPARE(order.first(), noActiveView ? QString("NoActiveView") : QString("Dropped"));
    }

    void aProjectFileIsAcceptedBesideDumps_data()
    {
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<QStringList>("announced");
        QTest::addColumn<bool>("noActiveView");
        // a.txt is passed over and b.qpr comes before c.dmp, so the project file is the one
        // announced. No view is active, yet no signal says so, unlike for a dump.
        QTest::newRow("project file first of the accepted")
            << QStringList{"/data/a.txt", "/data/b.qpr", "/data/c.dmp"} << QStringList{"/data/b.qpr"} << false;
        QTest::newRow("dump first of the accepted")
            << QStringList{"/data/c.dmp", "/data/b.qpr"} << QStringList{"/data/c.dmp"} << true;
    }
    void aProjectFileIsAcceptedBesideDumps()
    {
        QFETCH(QStringList, dropped);
        QFETCH(QStringList, announced);
        QFETCH(bool, noActiveView);
        // A program with project files names their extension to its application object.
        dorvan::kel::system::Application application("Projects", "Projects", dorvan::kel::utils::VersionNumber(1, 0, 0),
                                                     QString(), QString(), "qpr");
        // Built after the application object, so the extension is already set when the window is
        // constructed, and destroyed before it.
        DropWindow window;
        QSignalSpy dropSpy(&window, &MainWindow::FilesDropped);
        QSignalSpy noViewSpy(&window, &MainWindow::FilesDroppedNoActiveView);
        std::unique_ptr<QMimeData> data(Files(dropped));
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        window.dropEvent(&drop);
        QCOMPARE(dropSpy.size(), 1);
        QCOMPARE(dropSpy.at(0).at(0).value<QVector<QString>>().toList(), announced);
        QCOMPARE(noViewSpy.size(), noActiveView ? 1 : 0);
    }

    void theDefaultFilesCarryTheProjectExtension()
    {
        InstallDefaults(true);
        // After the renaming only qpr.geometry and qpr.state exist. The ribbon can become visible
        // only if the window puts the project extension in front of the names.
        QVERIFY(QFile::rename(DefaultsFolder() + "/.geometry", DefaultsFolder() + "/qpr.geometry"));
        QVERIFY(QFile::rename(DefaultsFolder() + "/.state", DefaultsFolder() + "/qpr.state"));
        {
            dorvan::kel::system::Application application("Projects", "Projects",
                                                         dorvan::kel::utils::VersionNumber(1, 0, 0), QString(),
                                                         QString(), "qpr");
            MainWindow window;
            window.show();
            SystemStarted();
            QVERIFY(window.findChild<QDockWidget*>("Ribbon")->isVisible());
        }
    }

    void dragEnterIsAcceptedOnlyWhereADropWouldBeUsed_data()
    {
        QTest::addColumn<QStringList>("dragged");
        QTest::addColumn<bool>("activeView");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("text without a view") << QStringList{"/data/a.txt"} << false << true;
        // With a view active a plain text file is refused, while the same file is accepted when
        // there is none.
        QTest::newRow("text over a view") << QStringList{"/data/a.txt"} << true << false;
        QTest::newRow("dump over a view") << QStringList{"/data/a.txt", "/data/b.dmp"} << true << true;
        QTest::newRow("nothing local") << QStringList{} << false << false;
    }
    void dragEnterIsAcceptedOnlyWhereADropWouldBeUsed()
    {
        QFETCH(QStringList, dragged);
        QFETCH(bool, activeView);
        QFETCH(bool, accepted);
        DropWindow window;
        if (activeView)
            window.GetViewManagerWidget()->AddViewWidget(new ViewWidget("View", window.GetViewManagerWidget()));
        QSignalSpy spy(&window, &MainWindow::DragStarted);
        std::unique_ptr<QMimeData> data(Files(dragged));
        QDragEnterEvent enter(QPoint(7, 9), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        window.dragEnterEvent(&enter);
        QCOMPARE(enter.isAccepted(), accepted);
        QCOMPARE(spy.size(), accepted ? 1 : 0);
        if (accepted) {
            // In each accepted row the file to be announced stands last; a new row has to keep to
            // that.
            QCOMPARE(spy.at(0).at(0).value<QVector<QString>>().first(), dragged.last());
            QCOMPARE(spy.at(0).at(1).toPoint(), QPoint(0, 0));
        }

        QSignalSpy ended(&window, &MainWindow::DragEnded);
        QDragLeaveEvent leave;
        window.dragLeaveEvent(&leave);
        // DragEnded is emitted on leaving even if the drag was refused on entering.
        QCOMPARE(ended.size(), 1);
    }

private:
    // Set only between init() and cleanup(), and new for each data row.
    std::unique_ptr<quortest::ScopedLogCapture> m_Log;
};

QUOR_QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
