/*
 * Checks the Windara module from three sides: the instance that the loaded library provides,
 * modules built locally inside a test, and whole runs of this same program started as child
 * processes. Command-line switches and the end of the event loop need a fresh process, so main
 * looks at two environment variables and either plays a child or runs the tests. A child prints
 * its findings to standard output, and the parent test parses them together with the exit code.
 * Tests on the shared instance lend it a window of their own and set it back to null at the end.
 */
#include "OutcomeWait.h"
#include "QuorTest.h"
#include "WindaraTestSupport.h"

#include <Windara/MainWindow.h>
#include <Windara/RibbonBarWidget.h>
#include <Windara/RibbonViewLink.h>
#include <Windara/ViewManagerWidget.h>
#include <Windara/ViewWidget.h>
#include <Windara/Windara.h>
#include <Windara/WindowLogger.h>

#include <System/System.h>
#include <System/SystemConfig.h>

#include <Utils/LogRouter.h>

#include <QFileInfo>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <QUndoGroup>

#include <cstdio>

using namespace dorvan::kel;
using namespace dorvan::kel::windara;

using windaratest::LogWindows;

namespace {

// main asks only whether these are set, so their value is irrelevant. Choosing the child's role
// through the environment keeps its command line equal to the arguments under test.
const char* const CHILD_VARIABLE = "WINDARA_MODULE_TEST_CHILD";
const char* const CLOSING_CHILD_VARIABLE = "WINDARA_MODULE_TEST_CLOSING_CHILD";
// What a closing child returns when its event loop is still running long after the main
// window was closed.
const int STILL_RUNNING = 3;

system::ModuleInfo WindaraInfo()
{
    system::ModuleInfo info;
    info.type = system::types::SERVICE_MODULE;
    info.name = "Windara";
    return info;
}

// Run as a child process with the arguments under test: builds the module, reports what
// it opened and what the window shows, destroys it and reports again.
int RunChild()
{
    // The router has to be registered before the first qWarning below, because the window's text
    // is part of the report. It stays registered past the module's deletion for the second
    // warning.
    utils::LogRouter* router = utils::Singleton<utils::LogRouter>::GetInstance();
    router->Register();
    auto* module = new Windara(WindaraInfo());
    QStringList report;
    // Fields are joined with '|'. Without a log window the output is "0|0"; with one it is
    // "1|50,50,1024,768|WARNING: logged while the window is open|0".
    report << QString::number(LogWindows().size());
    for (QFrame* window : LogWindows()) {
        qWarning("logged while the window is open");
        QCoreApplication::processEvents();
        const QRect g = window->geometry();
        report << QString("%1,%2,%3,%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())
               << window->findChild<QPlainTextEdit*>()->toPlainText();
    }
    delete module;
    // Logged while the router is still registered: if the deleted module's logger were still
    // reached and crashed the child, the report would never be printed, since that happens further
    // down.
    qWarning("logged after the module is gone");
    report << QString::number(LogWindows().size());
    router->Unregister();
    std::printf("%s\n", qPrintable(report.join('|')));
    return 0;
}

// Run as a child process with the arguments under test: the module with a shown main
// window, whose closing by the user must end the event loop as the last window does.
int RunClosingChild()
{
    utils::LogRouter* router = utils::Singleton<utils::LogRouter>::GetInstance();
    router->Register();
    auto* module = new Windara(WindaraInfo());
    auto* window = new MainWindow;
    window->show();
    // A zero timer fires once exec() is running. Closing the window before that would leave no
    // loop for the last-window rule to end.
    QTimer::singleShot(0, window, &QWidget::close);
    // Upper bound for the run: if the close does not end the loop, this does, with a code the
    // parent can tell from the normal 0.
    QTimer::singleShot(quortest::OutcomeWait(20000), [] { QCoreApplication::exit(STILL_RUNNING); });
    const int code = QApplication::exec();
    // Counted before the module is deleted, so a log window that was open when the loop ended
    // still shows up as 1.
    std::printf("%d\n", LogWindows().size());
    delete window;
    delete module;
    router->Unregister();
    return code;
}

// Runs this test program again, as the child that `variable` names, with the arguments under
// test; false when it did not end in time.
bool RunAsChild(QProcess& child, const char* variable, const QStringList& arguments)
{
    // Starts from the parent's environment, so that settings such as the display to use carry
    // over, and adds just the role variable.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(variable, "1");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    // The base wait of 60000 is longer than the 20000 inside RunClosingChild, so a loop that does
    // not end is reported by the child as STILL_RUNNING before the parent gives up.
    return child.waitForFinished(quortest::OutcomeWait(60000));
}

} // namespace

class WindaraModuleTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each data row, so the warnings a test reads are those
    // of its own row. cleanup has to drop the old capture, because reset() here would construct
    // the new one before destroying the old.
    void init() { m_Log.reset(new quortest::ScopedLogCapture); }
    void cleanup() { m_Log.reset(); }

    void theLibraryDeclaresTheModule()
    {
        QVERIFY(system::System::GetInstance()->GetLoadedModules().contains("Windara"));
        QPointer<system::ModuleIF> module = system::System::GetInstance()->GetModuleByName("Windara");
        QVERIFY(!module.isNull());
        // Compared as ModuleIF pointers, since converting to a base class can change the address.
        QCOMPARE(module.data(), static_cast<system::ModuleIF*>(Windara::s_Instance));
        QCOMPARE(module->GetName(), QString("Windara"));
        QCOMPARE(module->GetFeature(), QString("Windara"));
        QCOMPARE(module->GetDescription(), QString("Windara"));
        QCOMPARE(module->GetVersion().ToString(), QString("1.0.21336"));
        QCOMPARE(int(module->GetType()), 1);
        QVERIFY(module->GetRequiredList().isEmpty());
        QVERIFY(module->GetUsedList().isEmpty());
    }

    // The switch must match as a whole argument and in lower case, and giving it twice still opens
    // one window.
    void theLogWindowOpensForTheExactSwitchOnly_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("windows");
        QTest::newRow("no switch") << QStringList{} << 0;
        QTest::newRow("switch") << QStringList{"-wlog"} << 1;
        QTest::newRow("twice") << QStringList{"-wlog", "-nosplash", "-wlog"} << 1;
        QTest::newRow("upper case") << QStringList{"-WLOG"} << 0;
        QTest::newRow("appended") << QStringList{"-wlogx"} << 0;
    }
    void theLogWindowOpensForTheExactSwitchOnly()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, windows);
        QProcess child;
        QVERIFY(RunAsChild(child, CHILD_VARIABLE, arguments));
        QCOMPARE(child.exitCode(), 0);
        // The first field is the count while the module lives, the last the count after its
        // deletion. They are separate fields even when no window opened.
        const QStringList report = QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed().split('|');
        QCOMPARE(report.first().toInt(), windows);
        QCOMPARE(report.last().toInt(), 0);
        if (windows == 1) {
            QCOMPARE(report.at(1), QString("50,50,1024,768"));
            // The whole text is compared, so any further message in the window would fail the test
            // too.
            QCOMPARE(report.at(2), QString("WARNING: logged while the window is open"));
        }
    }

    // The log window is a side window: closing the main window ends the run with it open.
    void closingTheMainWindowEndsTheRun_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("windows");
        QTest::newRow("without log window") << QStringList{} << 0;
        QTest::newRow("with log window") << QStringList{"-wlog"} << 1;
    }
    void closingTheMainWindowEndsTheRun()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, windows);
        QProcess child;
        QVERIFY(RunAsChild(child, CLOSING_CHILD_VARIABLE, arguments));
        // Checked first because an exit code has a meaning only after a normal exit. Code 0 then
        // means that the close ended the loop; 3 would come from the timer.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        // The value 1 shows that the log window was still open when the loop ended, so it did not
        // hold the run back.
        QCOMPARE(QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed().toInt(), windows);
    }

    // The group is created on request, as a child of the main window set at that time. Without a
    // window the answer is null, also on a repeated call, and a later window does not replace an
    // existing group.
    void theUndoGroupBelongsToTheFirstMainWindow()
    {
        Windara module(WindaraInfo());
        QCOMPARE(module.GetUndoGroup(), nullptr);
        QCOMPARE(module.GetUndoGroup(), nullptr);
        MainWindow first;
        module.SetMainWindow(&first);
        QUndoGroup* group = module.GetUndoGroup();
        QVERIFY(group != nullptr);
        QCOMPARE(group->parent(), &first);
        QCOMPARE(module.GetUndoGroup(), group);
        MainWindow second;
        module.SetMainWindow(&second);
        QCOMPARE(module.GetUndoGroup(), group);
    }

    void theHooksForgetTheMainWindowOnly_data()
    {
        QTest::addColumn<QString>("hook");
        QTest::newRow("start") << "start";
        QTest::newRow("reset") << "reset";
        QTest::newRow("stop") << "stop";
    }
    void theHooksForgetTheMainWindowOnly()
    {
        QFETCH(QString, hook);
        Windara module(WindaraInfo());
        // Reset and Stop are tried on a started module, while for "start" the call under test is
        // the first one.
        if (hook != "start")
            QVERIFY(module.Start());
        QPointer<MainWindow> window = new MainWindow;
        window->show();
        module.SetMainWindow(window);
        QCOMPARE(module.GetMainWindow(), window.data());
        // SetMainWindow also makes the window the application's active one, which the hook must
        // undo along with the pointer.
        QCOMPARE(QApplication::activeWindow(), window.data());
        const bool result = hook == "start" ? module.Start() : hook == "reset" ? module.Reset() : module.Stop();
        QVERIFY(result);
        QCOMPARE(module.GetMainWindow(), nullptr);
        QCOMPARE(QApplication::activeWindow(), nullptr);
        // The module lets go of the window without deleting or hiding it, so the test still owns
        // it and deletes it below.
        QVERIFY(!window.isNull());
        QVERIFY(window->isVisible());
        delete window;
    }

    void theUndoGroupGoesWithItsWindow()
    {
        Windara module(WindaraInfo());
        auto* first = new MainWindow;
        module.SetMainWindow(first);
        QPointer<QUndoGroup> group = module.GetUndoGroup();
        QVERIFY(!group.isNull());
        // The module is told before the window dies. The group, a child of that window, is then
        // destroyed with it, and the next window gets a new one.
        module.SetMainWindow(nullptr);
        delete first;
        QVERIFY(group.isNull());
        // No window, no group: never the deleted one.
        QCOMPARE(module.GetUndoGroup(), nullptr);
        MainWindow second;
        module.SetMainWindow(&second);
        QUndoGroup* renewed = module.GetUndoGroup();
        QVERIFY(renewed != nullptr);
        QCOMPARE(renewed->parent(), &second);
        QCOMPARE(module.GetUndoGroup(), renewed);
        module.SetMainWindow(nullptr);
    }

    // The module that owns the window deletes it before this module stops: from then on
    // the window reads as null, and no undo group is built on it.
    void aDeletedMainWindowReadsAsNull()
    {
        // Unlike the test above, nobody calls SetMainWindow(nullptr) here: the module has to
        // notice the deletion by itself.
        Windara module(WindaraInfo());
        auto* window = new MainWindow;
        module.SetMainWindow(window);
        QVERIFY(module.GetUndoGroup() != nullptr);
        delete window;
        QCOMPARE(module.GetMainWindow(), nullptr);
        QCOMPARE(module.GetUndoGroup(), nullptr);
    }

    void preferencesChangedIsEmittedOnce()
    {
        Windara module(WindaraInfo());
        QSignalSpy spy(&module, &Windara::PreferencesChanged);
        module.EmitPreferencesChanged();
        QCOMPARE(spy.size(), 1);
    }

    void ribbonLinkKeepsItsPages()
    {
        MainWindow window;
        // The link is given no ribbon, so the window with the pages is set on the shared module
        // instance first.
        Windara::s_Instance->SetMainWindow(&window);
        RibbonBarWidget* ribbon = window.GetRibbonBarWidget();
        QVERIFY(ribbon->AddPage("Home", "Home", QIcon(), 0));
        QVERIFY(ribbon->AddPage("Analysis", "Analysis", QIcon(), 10));

        RibbonViewLink link;
        // The first page added becomes the default. A page already listed is accepted without a
        // second entry, and one the ribbon does not have is refused.
        QVERIFY(link.AddPage("Analysis"));
        QCOMPARE(link.GetDefaultPage(), QString("Analysis"));
        QVERIFY(link.AddPage("Home"));
        QVERIFY(link.AddPage("Home"));
        QCOMPARE(link.GetDefaultPage(), QString("Analysis"));
        QCOMPARE(link.GetPages(), (QStringList{"Analysis", "Home"}));
        QVERIFY(!link.AddPage("Missing"));
        QCOMPARE(link.GetPages(), (QStringList{"Analysis", "Home"}));

        // Removing the default hands that role to the page that is left; removing the last one
        // leaves an empty default.
        QVERIFY(link.RemovePage("Analysis"));
        QCOMPARE(link.GetDefaultPage(), QString("Home"));
        QVERIFY(!link.RemovePage("Analysis"));
        QVERIFY(link.RemovePage("Home"));
        QCOMPARE(link.GetDefaultPage(), QString());

        RibbonViewLink other("Analysis", nullptr);
        // Making an unlisted page the default also adds it to the list.
        QVERIFY(other.SetDefaultPage("Home"));
        QCOMPARE(other.GetPages(), (QStringList{"Analysis", "Home"}));
        // Exactly two warnings for the whole test: the unknown page and the second removal of
        // "Analysis". The duplicate add stays silent.
        QCOMPARE(m_Log->CodeWarnings(),
                 (QStringList{"AddPage() - Ribbon page specified is invalid.",
                              "RemovePage() - Trying to remove a page that is not in the list."}));
        // The shared instance outlives this local window, so it is cleared before the window goes
        // out of scope.
        Windara::s_Instance->SetMainWindow(nullptr);
    }

    void activatingALinkBringsItsPageForward_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("force");
        QTest::addColumn<QString>("shown");
        // The link lists Home and Analysis, with Analysis as its default page.
        QTest::newRow("current page is one of the view's") << "Home" << false << "Home";
        QTest::newRow("forced to the default") << "Home" << true << "Analysis";
        // "Extra" is on the ribbon but not in the link, so the default comes forward even without
        // force. "Home" is listed and stays unless forced.
        QTest::newRow("current page is not the view's") << "Extra" << false << "Analysis";
        QTest::newRow("default already shown, forced") << "Analysis" << true << "Analysis";
    }
    void activatingALinkBringsItsPageForward()
    {
        QFETCH(QString, current);
        QFETCH(bool, force);
        QFETCH(QString, shown);
        MainWindow window;
        Windara::s_Instance->SetMainWindow(&window);
        RibbonBarWidget* ribbon = window.GetRibbonBarWidget();
        QVERIFY(ribbon->AddPage("Home", "Home", QIcon(), 0));
        QVERIFY(ribbon->AddPage("Analysis", "Analysis", QIcon(), 10));
        QVERIFY(ribbon->AddPage("Extra", "Extra", QIcon(), 20));
        RibbonViewLink link;
        QVERIFY(link.AddPage("Analysis"));
        QVERIFY(link.AddPage("Home"));
        QVERIFY(ribbon->SelectPage(current));
        link.Activate(force);
        QCOMPARE(ribbon->GetSelectedPage(), shown);
        Windara::s_Instance->SetMainWindow(nullptr);
    }

    void aViewActivatesItsLinkAndOwnsIt()
    {
        MainWindow window;
        Windara::s_Instance->SetMainWindow(&window);
        RibbonBarWidget* ribbon = window.GetRibbonBarWidget();
        QVERIFY(ribbon->AddPage("Home", "Home", QIcon(), 0));
        QVERIFY(ribbon->AddPage("Analysis", "Analysis", QIcon(), 10));
        ViewManagerWidget* manager = window.GetViewManagerWidget();
        auto* first = new ViewWidget("First", manager);
        auto* second = new ViewWidget("Second", manager);
        QPointer<RibbonViewLink> replaced = new RibbonViewLink("Home", nullptr);
        // The view takes ownership of the link: setting another one deletes the first at once.
        second->SetRibbonLink(replaced);
        QPointer<RibbonViewLink> link = new RibbonViewLink("Analysis", nullptr);
        second->SetRibbonLink(link);
        QVERIFY(replaced.isNull());
        QCOMPARE(second->GetRibbonLink(), link.data());

        QVERIFY(manager->AddViewWidget(first));
        QVERIFY(manager->AddViewWidget(second));
        QCOMPARE(ribbon->GetSelectedPage(), QString("Analysis"));
        // Moves the ribbon away from "Analysis", so that finding it selected again proves that
        // activating the second view did it.
        QVERIFY(ribbon->SelectPage("Home"));
        QVERIFY(manager->SetActiveView(first));
        QVERIFY(manager->SetActiveView(second));
        QCOMPARE(ribbon->GetSelectedPage(), QString("Analysis"));
        // Closing deletes the view and its link before the call returns; no events are processed
        // before the check.
        QVERIFY(manager->CloseViewWidget(second));
        QVERIFY(link.isNull());
        Windara::s_Instance->SetMainWindow(nullptr);
    }

    void theProgramsConfigurationsNameTheModule()
    {
        // Read on its own: starting the program's configurations would need every module
        // library of the program beside this test.
        system::SystemConfig configuration;
        QVERIFY(configuration.Load(quortest::SourceDir() + "/data/cfg/Quor.kelcfg"));
        QCOMPARE(configuration.GetDefaultConfig(), QString("Quor"));
        // The configuration holds the bare library name; the "lib" prefix and ".so" suffix belong
        // to the file looked up next.
        QCOMPARE(configuration.GetModuleFile("Windara"), QString("WindaraService"));
        QVERIFY(QFileInfo(quortest::BinDir() + "/libWindaraService.so").isFile());
        // A plain start, and "-safemode"'s configuration.
        QVERIFY(configuration.GetConfigModules("Quor").contains("Windara"));
        QVERIFY(configuration.GetConfigModules("SafeMode").contains("Windara"));
        QVERIFY2(m_Log->CodeWarnings().isEmpty(), qPrintable(m_Log->CodeWarnings().join("\n")));
    }

private:
    std::unique_ptr<quortest::ScopedLogCapture> m_Log;
};

int main(int argc, char** argv)
{
    quortest::TestEnvironment environment;
    QApplication app(argc, argv);
    // Decided before qExec sees the arguments, since Qt Test rejects options it does not know,
    // such as "-wlog". The QApplication already exists because the children open windows as well.
    if (qEnvironmentVariableIsSet(CHILD_VARIABLE))
        return RunChild();
    if (qEnvironmentVariableIsSet(CLOSING_CHILD_VARIABLE))
        return RunClosingChild();
    WindaraModuleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "WindaraModuleTest.moc"
