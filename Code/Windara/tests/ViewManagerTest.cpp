/*
 * Checks that ViewManagerWidget keeps its tabs, its menu, the active view and its own visibility
 * in step while views are created, activated, closed, removed or deleted. The main tool is a
 * journal: hooks of the test views and signals of the manager append to the same list, so one
 * comparison fixes the order between the two. init() builds a new manager with a registered
 * "Journal" view type and connects its signals. Tests usually clear the journal after their setup,
 * so that it holds just the action under test. The last tests need no manager and check how a
 * single view takes its content widget.
 */
#include "QuorTest.h"
#include "WindaraTestSupport.h"

#include <Windara/ViewManagerWidget.h>
#include <Windara/ViewWidget.h>

#include <QAction>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

using namespace dorvan::kel::windara;

namespace {

// Accepts null because the manager reports "no view" that way, for example in CurrentViewChanged
// when the last view closes.
QString Name(ViewWidget* view) { return view != nullptr ? view->GetTitle() : QStringLiteral("null"); }

// A view that writes its hooks into a journal shared with the manager's signals.
class JournalView : public ViewWidget
{
public:
    // The journal is borrowed, not owned, and has to outlive the view, since the view may still
    // write to it while it is being closed.
    JournalView(const QString& title, QWidget* parent, QStringList* journal)
        : ViewWidget(title, QIcon(), parent)
        , m_Journal(journal)
    {
        // IsClosing is a signal, not a virtual hook like the three below, so it needs a connection
        // to reach the journal.
        connect(this, &ViewWidget::IsClosing, [this] { m_Journal->append(GetTitle() + ".IsClosing"); });
    }

protected:
    void OnActivatedChild() override { m_Journal->append(GetTitle() + ".activated"); }
    void OnDeactivatedChild() override { m_Journal->append(GetTitle() + ".deactivated"); }
    void OnCloseEvent() override { m_Journal->append(GetTitle() + ".closeEvent"); }

private:
    QStringList* m_Journal;
};

// Puts an action's state into its text: "A*" is checked, "None(off)" is disabled. One list
// comparison thus covers order, text, check mark and enabling.
QStringList MenuTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text() + (action->isChecked() ? "*" : "") + (action->isEnabled() ? "" : "(off)");
    return texts;
}

} // namespace

class ViewManagerTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The capture starts before the manager is built, so warnings from its construction are
        // caught too.
        m_Log.reset(new quortest::ScopedLogCapture);
        m_Journal.clear();
        m_Manager.reset(new ViewManagerWidget);
        // This factory uses only the title and the parent. The context, ratio and flags that tests
        // pass to CreateView() therefore make no difference to how a JournalView is built.
        QVERIFY(m_Manager->RegisterViewType("Journal", [this](const QString& title, QWidget* parent, QObject*,
                                                              float, bool, bool, bool) -> ViewWidget* {
            return new JournalView(title, parent, &m_Journal);
        }));
        connect(m_Manager.get(), &ViewManagerWidget::ViewCreated,
                [this](ViewWidget* view) { m_Journal << "ViewCreated(" + Name(view) + ")"; });
        connect(m_Manager.get(), &ViewManagerWidget::CurrentViewChanged,
                [this](ViewWidget* view) { m_Journal << "CurrentViewChanged(" + Name(view) + ")"; });
        connect(m_Manager.get(), &ViewManagerWidget::ViewClosed,
                [this](ViewWidget* view) { m_Journal << "ViewClosed(" + Name(view) + ")"; });
        // The newly active view comes first and the previous one second, so "(A,B)" reads as A
        // taking over from B.
        connect(m_Manager.get(), &ViewManagerWidget::ActiveViewChanged, [this](ViewWidget* view, ViewWidget* old) {
            m_Journal << "ActiveViewChanged(" + Name(view) + "," + Name(old) + ")";
        });
    }
    void cleanup()
    {
        // The manager goes first, while the log capture and the journal that its views and
        // connections write to still exist.
        m_Manager.reset();
        m_Log.reset();
    }

    void aNewManagerIsHiddenWithOnlyNone()
    {
        QVERIFY(m_Manager->isHidden());
        // With no views the menu isn't empty: it holds one disabled "None" entry, which disappears
        // when the first view is added.
        QCOMPARE(MenuTexts(m_Manager->GetMenu()), QStringList{"None(off)"});
        QCOMPARE(m_Manager->GetMenu()->title(), QString("Views"));
        QCOMPARE(m_Manager->GetActiveView(), nullptr);
    }

    void createViewAnnouncesAndActivatesInOrder()
    {
        ViewWidget* a = m_Manager->CreateView("Journal", "A", nullptr, -1, false, true, true);
        QVERIFY(a != nullptr);
        // The first view is a special case: CurrentViewChanged comes both before and after
        // ViewCreated, and the activated hook isn't called. Later views follow the pattern checked
        // for B below.
        QCOMPARE(m_Journal, (QStringList{"CurrentViewChanged(A)", "ViewCreated(A)", "CurrentViewChanged(A)"}));
        QVERIFY(!m_Manager->isHidden());
        QCOMPARE(MenuTexts(m_Manager->GetMenu()), QStringList{"A*"});
        // A tab widget keeps its pages in an inner stacked widget, so the manager is the view's
        // grandparent, although the factory was given the manager as parent.
        QCOMPARE(a->parentWidget()->parentWidget(), m_Manager.get());
        QCOMPARE(m_Manager->GetActiveView(), a);

        m_Journal.clear();
        ViewWidget* b = m_Manager->CreateView("Journal", "B", nullptr, -1, false, true, true);
        // With a view already active, the old one is deactivated before the new one is activated.
        // CurrentViewChanged follows once, and ViewCreated comes last.
        QCOMPARE(m_Journal, (QStringList{"A.deactivated", "B.activated", "CurrentViewChanged(B)", "ViewCreated(B)"}));
        QCOMPARE(m_Manager->currentWidget(), b);
        QCOMPARE(MenuTexts(m_Manager->GetMenu()), (QStringList{"A", "B*"}));

        m_Manager->CreateView("Journal", "C", nullptr, -1, false, true, true);
        m_Journal.clear();
        // One tab change runs the activation once, however many views were added.
        m_Manager->setCurrentIndex(0);
        QCOMPARE(m_Journal, (QStringList{"C.deactivated", "A.activated", "CurrentViewChanged(A)"}));
        QCOMPARE(MenuTexts(m_Manager->GetMenu()), (QStringList{"A*", "B", "C"}));
        QVERIFY(m_Log->CodeWarnings().isEmpty());
    }

    void theFactoryGetsWhatCreateViewReceived()
    {
        QObject context;
        QVariantList received;
        // The lambda holds references to locals of this test but stays registered until cleanup(),
        // so "Probe" views may be created only inside this function.
        QVERIFY(m_Manager->RegisterViewType("Probe", [&](const QString& title, QWidget* parent, QObject* ctx,
                                                         float ratio, bool f1, bool f2, bool f3) -> ViewWidget* {
            // Pointers are stored as void* so that QVariant compares them by address.
            received << title << QVariant::fromValue<void*>(parent) << QVariant::fromValue<void*>(ctx) << ratio << f1
                     << f2 << f3;
            return new ViewWidget(title, parent);
        }));
        QVERIFY(m_Manager->CreateView("Probe", "P", &context, 1.25f, true, false, true) != nullptr);
        // The parent passed on is the manager itself. 1.25 has an exact binary form, so the ratio
        // can be compared without a tolerance, and the alternating flags reveal a swap of
        // neighbours.
        QCOMPARE(received, (QVariantList{"P", QVariant::fromValue<void*>(m_Manager.get()),
                                         QVariant::fromValue<void*>(&context), 1.25f, true, false, true}));
    }

    void createViewRefusals_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("warning");
        QTest::newRow("no name") << "" << "CreateView() - Cannot create a view without a name.";
        QTest::newRow("not registered") << "Other" << "CreateView() - Cannot create a view which is not registered.";
        // This type is registered, so it passes the earlier checks and fails only once the factory
        // has been called.
        QTest::newRow("factory gives null") << "Null" << "CreateView() - Failed to create view: factory returned NULL.";
    }
    void createViewRefusals()
    {
        QFETCH(QString, type);
        QFETCH(QString, warning);
        QVERIFY(m_Manager->RegisterViewType("Null", [](const QString&, QWidget*, QObject*, float, bool, bool,
                                                       bool) -> ViewWidget* { return nullptr; }));
        QCOMPARE(m_Manager->CreateView(type, "X", nullptr, -1, false, true, true), nullptr);
        // A refused creation leaves no trace besides its warning: no signal is sent and the
        // manager stays hidden.
        QVERIFY(m_Journal.isEmpty());
        QCOMPARE(m_Log->CodeWarnings(), QStringList{warning});
        QVERIFY(m_Manager->isHidden());
    }

    void registeringTwiceKeepsTheFirstFactory()
    {
        QVERIFY(!m_Manager->RegisterViewType("Journal", [](const QString& title, QWidget* parent, QObject*, float,
                                                           bool, bool, bool) -> ViewWidget* {
            return new ViewWidget("second " + title, parent);
        }));
        QVERIFY(!m_Manager->RegisterViewType("", ViewFactory()));
        // If the second factory had replaced the first, the title would be "second A".
        QCOMPARE(Name(m_Manager->CreateView("Journal", "A", nullptr, -1, false, true, true)), QString("A"));
        QVERIFY(m_Manager->UnregisterViewType("Journal"));
        QVERIFY(!m_Manager->UnregisterViewType("Journal"));
        QCOMPARE(m_Log->CodeWarnings(),
                 (QStringList{"RegisterViewType() - Cannot register view type twice.",
                              "RegisterViewType() - Cannot register a view type without a name.",
                              "UnregisterViewType() - Cannot unregister a view type which was not registered."}));
    }

    void closingTheCurrentOfTwoViews()
    {
        m_Manager->CreateView("Journal", "A", nullptr, -1, false, true, true);
        QPointer<ViewWidget> b = m_Manager->CreateView("Journal", "B", nullptr, -1, false, true, true);
        m_Journal.clear();
        // The tab's close button.
        emit m_Manager->tabCloseRequested(m_Manager->indexOf(b));
        // ViewClosed comes first, while B is still intact enough for Name() to read its title.
        // Then the activation moves to A, and only after that do B's own close hook and signal
        // run.
        QCOMPARE(m_Journal, (QStringList{"ViewClosed(B)", "B.deactivated", "A.activated", "CurrentViewChanged(A)",
                                         "B.closeEvent", "B.IsClosing"}));
        // The view is already deleted when the signal returns, so callers must not keep using a
        // plain pointer to it.
        QVERIFY(b.isNull());
        QCOMPARE(Name(m_Manager->GetActiveView()), QString("A"));
        QCOMPARE(MenuTexts(m_Manager->GetMenu()), QStringList{"A*"});
    }

    void closingTheFirstOfTwoViewsActivatesTheOther()
    {
        QPointer<ViewWidget> a = m_Manager->CreateView("Journal", "A", nullptr, -1, false, true, true);
        m_Manager->CreateView("Journal", "B", nullptr, -1, false, true, true);
        // Makes A current, so that closing it forces a change. B then moves from index 1 to 0: the
        // current index is 0 before and after, yet the view behind it differs, and the manager
        // must still notice.
        m_Manager->setCurrentIndex(0);
        m_Journal.clear();
        emit m_Manager->tabCloseRequested(0);
        QCOMPARE(m_Journal, (QStringList{"ViewClosed(A)", "A.deactivated", "B.activated", "CurrentViewChanged(B)",
                                         "A.closeEvent", "A.IsClosing"}));
        QVERIFY(a.isNull());
        QCOMPARE(Name(m_Manager->GetActiveView()), QString("B"));
    }

    void closeViewWidgetOfTheLastView()
    {
        ViewWidget* a = m_Manager->CreateView("Journal", "A", nullptr, -1, false, true, true);
        m_Journal.clear();
        QVERIFY(m_Manager->CloseViewWidget(a));
        // With no view left to take over, A gets no deactivated hook. CurrentViewChanged(null) is
        // sent twice, once before the close hook and once after IsClosing.
        QCOMPARE(m_Journal, (QStringList{"ViewClosed(A)", "CurrentViewChanged(null)", "A.closeEvent", "A.IsClosing",
                                         "CurrentViewChanged(null)"}));
        QCOMPARE(m_Manager->GetActiveView(), nullptr);
        QVERIFY(m_Manager->isHidden());
        QCOMPARE(MenuTexts(m_Manager->GetMenu()), QStringList{"None(off)"});
    }

    void closeAllViewsClosesEveryOne()
    {
        // Closing all views of an empty manager counts as success and sends no signals.
        QVERIFY(m_Manager->CloseAllViews());
        QVERIFY(m_Journal.isEmpty());
        QList<QPointer<ViewWidget>> views;
        for (const char* title : {"A", "B", "C"})
            views << QPointer<ViewWidget>(m_Manager->CreateView("Journal", title, nullptr, -1, false, true, true));
        m_Journal.clear();
        QVERIFY(m_Manager->CloseAllViews());
        // Only the ViewClosed entries are compared: views close in the order they were created,
        // while the activations in between are left open.
        QCOMPARE(m_Journal.filter("ViewClosed"), (QStringList{"ViewClosed(A)", "ViewClosed(B)", "ViewClosed(C)"}));
        for (const auto& view : views)
            QVERIFY(view.isNull());
        QCOMPARE(m_Manager->count(), 0);
        QVERIFY(m_Manager->isHidden());
        QCOMPARE(m_Manager->GetActiveView(), nullptr);
        QCOMPARE(MenuTexts(m_Manager->GetMenu()), QStringList{"None(off)"});
    }

    void setActiveViewTellsNewAndPrevious()
    {
        ViewWidget* a = m_Manager->CreateView("Journal", "A", nullptr, -1, false, true, true);
        m_Manager->CreateView("Journal", "B", nullptr, -1, false, true, true);
        ViewWidget stranger("Stranger");
        m_Journal.clear();
        // Refused before anything changes: the journal checked below holds no entry from this
        // call.
        QVERIFY(!m_Manager->SetActiveView(&stranger));
        QVERIFY(m_Manager->SetActiveView(a));
        // ActiveViewChanged comes last, after the hooks and CurrentViewChanged, so its receivers
        // find the switch already made.
        QCOMPARE(m_Journal,
                 (QStringList{"B.deactivated", "A.activated", "CurrentViewChanged(A)", "ActiveViewChanged(A,B)"}));
        m_Journal.clear();
        QVERIFY(m_Manager->SetActiveViewByTitle("B"));
        // An unknown title just returns false. The single warning expected below comes from the
        // attempt with the stranger.
        QVERIFY(!m_Manager->SetActiveViewByTitle("Nobody"));
        QCOMPARE(m_Journal.last(), QString("ActiveViewChanged(B,A)"));
        QCOMPARE(m_Log->CodeWarnings(), QStringList{"SetActiveView() - Could not find view in tab widget"});
    }

    void renamingAViewRenamesItsTabOnly()
    {
        ViewWidget* a = m_Manager->CreateView("Journal", "A", nullptr, -1, false, true, true);
        a->SetTitle("Renamed");
        QCOMPARE(m_Manager->tabText(0), QString("Renamed"));
        // The menu entry keeps the title the view had when it was added, while the tab text
        // follows the rename.
        QCOMPARE(MenuTexts(m_Manager->GetMenu()), QStringList{"A*"});
    }

    void removingAViewThatIsNoTab()
    {
        // Lives on the stack and was never added, so the manager must refuse it without deleting
        // it.
        ViewWidget stranger("Stranger");
        QVERIFY(!m_Manager->RemoveViewWidget(&stranger));
        QVERIFY(!m_Manager->CloseViewWidget(&stranger));
        QCOMPARE(m_Log->CodeWarnings(),
                 (QStringList{"You are trying to remove a view which was never added. Stranger",
                              "CloseViewWidget() - Could not find view in tab widget"}));
    }

    void removedViewsSurviveAndCanComeBack()
    {
        // Created without a parent on purpose: AddViewWidget() accepts it but warns and makes the
        // manager its parent.
        auto* view = new ViewWidget("Loose");
        QVERIFY(m_Manager->AddViewWidget(view));
        QCOMPARE(m_Log->CodeWarnings(),
                 QStringList{"ViewWidget widget must have view manager widget has parent. Re-parenting."});
        QVERIFY(!m_Manager->AddViewWidget(view));
        // Removing only takes the view out of the tabs. Unlike closing, it doesn't delete it, so
        // the same pointer can be added again below.
        QVERIFY(m_Manager->RemoveViewWidget(view));
        QCOMPARE(m_Manager->count(), 0);
        QVERIFY(m_Manager->AddViewWidget(view));
        QCOMPARE(m_Manager->count(), 1);
        QCOMPARE(MenuTexts(m_Manager->GetMenu()), QStringList{"Loose*"});
    }

    // A view deleted by its owner, not closed through the manager: its entry goes with it,
    // so nothing later reaches the deleted view through the table or as the active view.
    void aViewDeletedElsewhereLeavesNoEntry_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QString>("active");
        QTest::addColumn<QStringList>("menu");
        // B was created last and is therefore current. Deleting it has to pass the activation to
        // A, whereas deleting A in the next row must leave B active.
        QTest::newRow("the current of two") << QStringList{"A", "B"} << "B" << "A" << QStringList{"A*"};
        QTest::newRow("the other of two") << QStringList{"A", "B"} << "A" << "B" << QStringList{"B*"};
        QTest::newRow("the only one") << QStringList{"A"} << "A" << "null" << QStringList{"None(off)"};
    }
    void aViewDeletedElsewhereLeavesNoEntry()
    {
        QFETCH(QStringList, titles);
        QFETCH(QString, deleted);
        QFETCH(QString, active);
        QFETCH(QStringList, menu);
        QMap<QString, ViewWidget*> views;
        for (const QString& title : titles)
            views.insert(title, m_Manager->CreateView("Journal", title, nullptr, -1, false, true, true));
        m_Journal.clear();

        // From here on the map holds a dangling pointer for this title. The test uses only the
        // title and never reads that entry again.
        delete views.value(deleted);

        QCOMPARE(Name(m_Manager->GetActiveView()), active);
        QCOMPARE(MenuTexts(m_Manager->GetMenu()), menu);
        QCOMPARE(m_Manager->count(), titles.size() - 1);
        // Hidden only if the deleted view was the sole one. With two titles one tab remains and
        // the manager stays on screen.
        QCOMPARE(m_Manager->isHidden(), titles.size() == 1);
        // The deleted view's hooks are never called: it is past its own destructor.
        QVERIFY(m_Journal.filter(deleted + ".").isEmpty());
        // The title lookup must miss the deleted view. A leftover entry would make the manager
        // read the title of an object that no longer exists.
        QVERIFY(!m_Manager->SetActiveViewByTitle(deleted));
        for (const QString& title : titles) {
            if (title == deleted)
                continue;
            QVERIFY(m_Manager->SetActiveViewByTitle(title));
            QCOMPARE(Name(m_Manager->GetActiveView()), title);
        }
        // The manager still works as before: a new view is added, shown and made active.
        QVERIFY(m_Manager->CreateView("Journal", "New", nullptr, -1, false, true, true) != nullptr);
        QCOMPARE(Name(m_Manager->GetActiveView()), QString("New"));
        QVERIFY(!m_Manager->isHidden());
        QVERIFY(m_Manager->CloseAllViews());
        QCOMPARE(MenuTexts(m_Manager->GetMenu()), QStringList{"None(off)"});
        // Neither the deletion nor the failed title lookup logs a warning.
        QVERIFY(m_Log->CodeWarnings().isEmpty());
    }

    void viewIdsAreSharedByEveryManager()
    {
        ViewManagerWidget other;
        // The views get their manager as parent up front, so no re-parenting is needed.
        m_Manager->AddViewWidget(new ViewWidget("first", m_Manager.get()));
        other.AddViewWidget(new ViewWidget("second", &other));
        m_Manager->AddViewWidget(new ViewWidget("third", m_Manager.get()));
        // Each menu action carries its view's id as data. The first id is read, not assumed,
        // because earlier tests in the same run have already used some.
        const int first = m_Manager->GetMenu()->actions().at(0)->data().toInt();
        // Views are added to the two managers in turn. Counting per manager would give "third" the
        // id first + 1, but the shared count has gone to "second" by then.
        QCOMPARE(other.GetMenu()->actions().at(0)->data().toInt(), first + 1);
        QCOMPARE(m_Manager->GetMenu()->actions().at(1)->data().toInt(), first + 2);
    }

    void setWidgetChoosesTheLayoutByRatio_data()
    {
        QTest::addColumn<float>("ratio");
        QTest::addColumn<QString>("layout");
        QTest::newRow("fixed ratio") << 1.5f << "dorvan::kel::windara::FixedAspectRatioLayout";
        // The limit itself belongs to the fixed ratio: 0.001 gets the aspect layout, while 0.0005
        // and the negative -1 get a plain box.
        QTest::newRow("just at the limit") << 0.001f << "dorvan::kel::windara::FixedAspectRatioLayout";
        QTest::newRow("below the limit") << 0.0005f << "QVBoxLayout";
        QTest::newRow("none") << -1.0f << "QVBoxLayout";
    }
    void setWidgetChoosesTheLayoutByRatio()
    {
        QFETCH(float, ratio);
        QFETCH(QString, layout);
        ViewWidget view("V");
        // The content already has the view as parent, so SetWidget() has no reason to log a
        // re-parenting warning.
        auto* content = new QLabel("content", &view);
        view.SetWidget(content, ratio);
        QVERIFY(view.layout() != nullptr);
        // The layout is identified by its class name, which includes the namespace.
        QCOMPARE(QString(view.layout()->metaObject()->className()), layout);
        QCOMPARE(view.layout()->indexOf(content), 0);
        QCOMPARE(view.GetWidget(), content);

        // A view takes one content widget. The second call changes nothing but the log, and the
        // extra label is deleted with the view, its parent.
        view.SetWidget(new QLabel("second", &view), ratio);
        QCOMPARE(view.GetWidget(), content);
        QCOMPARE(m_Log->CodeWarnings(),
                 QStringList{"SetWidget -  Attempting to set a on the RenderingViewWidget, which already has a layout"});
    }

    void theWidgetPropertyUsesAPlainLayout()
    {
        ViewWidget view("V");
        auto* content = new QLabel("content");
        // setProperty() returns true only for a declared property. Such a write carries the widget
        // but no ratio, which leads to the plain layout.
        QVERIFY(view.setProperty("Widget", QVariant::fromValue<QWidget*>(content)));
        QCOMPARE(QString(view.layout()->metaObject()->className()), QString("QVBoxLayout"));
        // The content came without a parent. Now the view owns it and deletes it when the view
        // goes out of scope.
        QCOMPARE(content->parentWidget(), &view);
        QCOMPARE(view.GetType(), QString("Custom"));
        QCOMPARE(m_Log->CodeWarnings(),
                 QStringList{"View widgets`s content widget must have the view widget as parent. Re-parenting."});
    }

private:
    std::unique_ptr<quortest::ScopedLogCapture> m_Log;
    std::unique_ptr<ViewManagerWidget> m_Manager;
    // Filled through the pointer in each JournalView and through the lambdas connected in init().
    // It is declared after m_Manager and would be destroyed before it, so cleanup() has to drop
    // the manager first.
    QStringList m_Journal;
};

QUOR_QTEST_MAIN(ViewManagerTest)
#include "ViewManagerTest.moc"
