// The application radio buttons of ISO 2631-1 and BS 6841 and the duration lists of the two
// ACGIH assessments, driven by clicks and keys: which id and caption a choice gives (the id
// is what the analysis is handed), what is loaded and what SaveSettings keeps.
#include "QuorTest.h"
#include "Evidence.h"

#include <Sismara/weighted/WBBS6841.h>
#include <Sismara/weighted/WBISO26311.h>
#include <Sismara/views/BS6841PropertiesWidgets.h>
#include <Sismara/views/HAACGIHPropertiesWidgets.h>
#include <Sismara/views/ISO263111997PropertiesWidgets.h>
#include <Sismara/views/WBACGIHPropertiesWidgets.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>

#include <memory>

using namespace dorvan::quor::sismara;

namespace {

// The three groups of a radio-button object side by side, shown.
template <class Widgets>
struct ApplicationHost
{
    // Declared before layout: members are initialised in this order, so the window exists when the
    // layout is installed on it. The window also owns the layout and the groups added to it, and
    // deletes them.
    QWidget window;
    QHBoxLayout* layout = new QHBoxLayout(&window);

    // Takes the groups from the object under test and hands them to the window, so the object only
    // has to outlive the host. A QVERIFY that fails here records the failure and leaves the
    // constructor alone; the caller carries on.
    explicit ApplicationHost(Widgets& widgets)
    {
        for (QGroupBox* group :
             {widgets.CreateSeatedGroup(), widgets.CreateStandingGroup(), widgets.CreateRecumbentGroup()})
            layout->addWidget(group);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // The radio button with this caption inside the group titled `group`.
    QRadioButton* Button(const QString& group, const QString& caption)
    {
        // Searching by title first means that a button with the right caption under the wrong
        // posture is not found and gives nullptr, which fails the test that asks for it.
        for (QGroupBox* box : window.findChildren<QGroupBox*>()) {
            if (box->title() != group)
                continue;
            for (QRadioButton* button : box->findChildren<QRadioButton*>())
                if (button->text() == caption)
                    return button;
        }
        return nullptr;
    }

    // findChildren searches recursively, so this is the total over the three groups.
    int ButtonCount() { return window.findChildren<QRadioButton*>().size(); }
};

void Click(QAbstractButton* button)
{
    // Without a position mouseClick aims at the centre of the widget. The layout can stretch a
    // radio button well beyond its caption, and a click out there does not hit it. Five pixels
    // from the left edge, at half height, lies on the indicator.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, button->height() / 2));
}

struct Application
{
    int id;
    QString caption;
    QString group;
    QString toolTip;
};

// The selector as the standards define it (ISO 2631-1:1997 clauses 7 to 9, BS 6841:1987):
// posture, assessment and the weightings with their multiplying factors.
void AddApplicationRows()
{
    // The columns must keep the order and the types in which the lambda below streams its values.
    // QFETCH looks them up by these names.
    QTest::addColumn<QString>("standard");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("toolTip");
    const QString seated = QStringLiteral("Seated Person");
    const QString standing = QStringLiteral("Standing Person");
    const QString recumbent = QStringLiteral("Recumbent Person");
    // Standard and id form the row name, such as "BS 10", so a failure points to one application.
    // The tips are compared as whole strings, line breaks included.
    auto row = [](const char* standard, int id, const char* caption, const QString& group, const char* tip) {
        QTest::addRow("%s %d", standard, id) << QString::fromLatin1(standard) << id << QString::fromUtf8(caption)
                                             << group << QString::fromUtf8(tip);
    };
    using ISO = WBISO26311;
    // One row for each of the nine ISO buttons; the test compares that number with the buttons on
    // show, so an application added to the widgets needs a row here and a new count in
    // WithApplicationWidgets.
    row("ISO", ISO::HealthSeatSurface, "Health (Seat Surface)", seated, "X-axis 1.4-Wd\nY-axis 1.4-Wd\nZ-axis 1.0-Wk");
    row("ISO", ISO::ComfortSeatSurface, "Comfort (Seat Surface)", seated, "X-axis 1.0-Wd\nY-axis 1.0-Wd\nZ-axis 1.0-Wk");
    row("ISO", ISO::ComfortSeatBack, "Comfort (Seat Back)", seated, "X-axis 0.8-Wc\nY-axis 0.5-Wd\nZ-axis 0.4-Wd");
    row("ISO", ISO::ComfortAtTheFeet, "Comfort (At The Feet)", seated,
        "X-axis 0.25-Wk\nY-axis 0.25-Wk\nZ-axis 0.4-Wk");
    row("ISO", ISO::PerceptionSeatSurface, "Perception (Seat Surface)", seated,
        "X-axis 1.0-Wd\nY-axis 1.0-Wd\nZ-axis 1.0-Wk");
    row("ISO", ISO::ComfortFloorVibration, "Comfort (Floor Vibration)", standing,
        "X-axis 1.0-Wd\nY-axis 1.0-Wd\nZ-axis 1.0-Wk");
    row("ISO", ISO::PerceptionFloorVibration, "Perception (Floor Vibration)", standing,
        "X-axis 1.0-Wd\nY-axis 1.0-Wd\nZ-axis 1.0-Wk");
    // A tip has a line only for the axes that are weighted: this one goes from X to Z.
    row("ISO", ISO::ComfortUnderPelvis, "Comfort (Under Pelvis)", recumbent, "X-axis 1.0-Wd\nZ-axis 1.0-Wk");
    row("ISO", ISO::PerceptionOnTheFloor, "Perception (On The Floor)", recumbent,
        "X-axis 1.0-Wd\nY-axis 1.0-Wd\nZ-axis 1.0-Wk");
    using BS = WBBS6841;
    // In the twelve BS rows only the discomfort applications carry a factor, as in "0.8-Wc"; the
    // others name the bare weighting, "Wd" and not "1.0-Wd".
    row("BS", BS::HealthSeatSurface, "Health (Seat Surface)", seated, "X-axis Wd\nY-axis Wd\nZ-axis Wb");
    row("BS", BS::HealthSeatBack, "Health (Seat Back)", seated, "X-axis Wc");
    row("BS", BS::HandControlSeatSurface, "Hand Control (Seat Surface)", seated, "X-axis Wd\nY-axis Wd\nZ-axis Wg");
    row("BS", BS::Vision, "Vision", seated, "Z-axis Wg");
    row("BS", BS::DiscomfortSeatSurface, "Discomfort (Seat Surface)", seated,
        "X-axis 1.0-Wd\nY-axis 1.0-Wd\nZ-axis 1.0-Wc");
    row("BS", BS::DiscomfortSeatBack, "Discomfort (Seat Back)", seated, "X-axis 0.8-Wc\nY-axis 0.5-Wd\nZ-axis 0.4-Wd");
    row("BS", BS::DiscomfortAtTheFeet, "Discomfort (At The Feet)", seated,
        "X-axis 0.25-Wb\nY-axis 0.25-Wb\nZ-axis 0.4-Wb");
    row("BS", BS::PerceptionSeatSurface, "Perception (Seat Surface)", seated, "X-axis Wd\nY-axis Wd\nZ-axis Wc");
    row("BS", BS::DiscomfortFloorVibration, "Discomfort (Floor Vibration)", standing,
        "X-axis 1.0-Wd\nY-axis 1.0-Wd\nZ-axis 1.0-Wb");
    row("BS", BS::PerceptionFloorVibration, "Perception (Floor Vibration)", standing,
        "X-axis Wd\nY-axis Wd\nZ-axis Wc");
    row("BS", BS::DiscomfortUnderPelvis, "Discomfort (Under Pelvis)", recumbent, "X-axis 1.0-Wd\nZ-axis 1.0-Wc");
    row("BS", BS::PerceptionOnTheFloor, "Perception (On The Floor)", recumbent, "X-axis Wd\nY-axis Wd\nZ-axis Wc");
}

// Runs `check` on a fresh object of the standard named by the row, with its shown groups.
template <class Check>
void WithApplicationWidgets(const QString& standard, Check check)
{
    // Any name other than "ISO" runs the BS 6841 object. `check` is instantiated for both classes,
    // so it may use only what they have in common.
    if (standard == QLatin1String("ISO")) {
        // The object comes before its host in both branches: locals are destroyed in reverse
        // order, so the window and its groups go while the object still exists.
        ISO263111997PropertiesWidgets widgets(nullptr);
        ApplicationHost<ISO263111997PropertiesWidgets> host(widgets);
        check(widgets, host, ISO263111997PropertiesWidgets::APPLICATION_KEY, 9);
    } else {
        BS6841PropertiesWidgets widgets;
        ApplicationHost<BS6841PropertiesWidgets> host(widgets);
        check(widgets, host, BS6841PropertiesWidgets::APPLICATION_KEY, 12);
    }
}

} // namespace

class ApplicationPropertiesTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row. Without it an id stored by
    // one row would be loaded by the next, and the rows for nothing stored would depend on the
    // order of the run.
    void init() { quortest::TestEnvironment::ClearSettings(); }

    // Clicking an application's button under its posture selects exactly that application id
    // (the value the analysis takes) and caption, and announces it.
    void eachApplicationSelectsItsId_data() { AddApplicationRows(); }
    void eachApplicationSelectsItsId()
    {
        QFETCH(QString, standard);
        QFETCH(int, id);
        QFETCH(QString, caption);
        QFETCH(QString, group);
        QFETCH(QString, toolTip);
        // A QVERIFY or QCOMPARE that fails inside the lambda returns from the lambda only, so
        // nothing that relies on its checks should follow this call.
        WithApplicationWidgets(standard, [&](auto& widgets, auto& host, const QString&, int count) {
            QCOMPARE(host.ButtonCount(), count);
            QRadioButton* button = host.Button(group, caption);
            QVERIFY(button);
            QCOMPARE(button->toolTip(), toolTip);
            // The string form of the signal works for both classes, since the type of `widgets`
            // differs from one call to the other.
            QSignalSpy changed(&widgets, SIGNAL(PropertyChanged()));
            Click(button);
            // One announcement per click, although a new choice changes two buttons, the old one
            // and the new. The rows with id 0 click the button that is checked from the start and
            // expect one as well.
            QCOMPARE(changed.count(), 1);
            QCOMPARE(widgets.GetApplication(), id);
            QCOMPARE(widgets.GetApplicationName(), caption);
            // One application across the three groups.
            int checked = 0;
            // `template` is needed because the type of `host` depends on the lambda's auto
            // parameter.
            for (QRadioButton* other : host.window.template findChildren<QRadioButton*>())
                checked += other->isChecked() ? 1 : 0;
            // Radio buttons exclude each other by themselves only under the same parent. These lie
            // in three group boxes, so it takes a common button group to keep the total at one.
            QCOMPARE(checked, 1);
        });
    }

    void storedApplicationIsChecked_data()
    {
        QTest::addColumn<QString>("standard");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("application");
        QTest::addColumn<QString>("name");
        // An invalid QVariant stands for a key that is absent, which is not the same as a stored
        // 0.
        QTest::newRow("ISO nothing stored") << "ISO" << QVariant() << 0 << "Health (Seat Surface)";
        // Ids are plain numbers here because that is the form in which settings keep them:
        // renumbering the enumerators would change what existing settings mean, and this row would
        // fail.
        QTest::newRow("ISO recumbent") << "ISO" << QVariant(7) << 7 << "Comfort (Under Pelvis)";
        // An id no application has (another installation's settings, or edited by hand) is the
        // default application: with no button checked the weighting was all zero.
        QTest::newRow("ISO unknown id") << "ISO" << QVariant(42) << 0 << "Health (Seat Surface)";
        QTest::newRow("ISO not a number") << "ISO" << QVariant(QStringLiteral("abc")) << 0 << "Health (Seat Surface)";
        QTest::newRow("BS nothing stored") << "BS" << QVariant() << 0 << "Health (Seat Surface)";
        QTest::newRow("BS standing") << "BS" << QVariant(9) << 9 << "Perception (Floor Vibration)";
        // A negative id covers the lower side of the range, as 42 does the upper one.
        QTest::newRow("BS unknown id") << "BS" << QVariant(-3) << 0 << "Health (Seat Surface)";
    }
    void storedApplicationIsChecked()
    {
        QFETCH(QString, standard);
        QFETCH(QVariant, stored);
        QFETCH(int, application);
        QFETCH(QString, name);
        const QString key = standard == QLatin1String("ISO") ? ISO263111997PropertiesWidgets::APPLICATION_KEY
                                                             : BS6841PropertiesWidgets::APPLICATION_KEY;
        // Has to happen before WithApplicationWidgets, which creates the object and its groups.
        if (stored.isValid())
            QSettings().setValue(key, stored);
        WithApplicationWidgets(standard, [&](auto& widgets, auto& host, const QString&, int) {
            QCOMPARE(widgets.GetApplication(), application);
            QCOMPARE(widgets.GetApplicationName(), name);
            // The picture's name holds only the standard, so just the one row per standard with
            // nothing stored takes it.
            if (!stored.isValid())
                quortest::GrabEvidence(&host.window, standard + QStringLiteral("-application-properties"));
        });
    }

    // Clicking the button that is already checked announces it again (the views recompute).
    void clickingTheCheckedButtonAnnouncesAgain()
    {
        ISO263111997PropertiesWidgets widgets(nullptr);
        ApplicationHost<ISO263111997PropertiesWidgets> host(widgets);
        QSignalSpy changed(&widgets, &ISO263111997PropertiesWidgets::PropertyChanged);
        QRadioButton* health = host.Button(QStringLiteral("Seated Person"), QStringLiteral("Health (Seat Surface)"));
        // The premise of the test: the clicks below change no checked state, so a signal tied to a
        // change of state would stay silent and the count would be 0 instead of 2.
        QVERIFY(health->isChecked());
        Click(health);
        Click(health);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(widgets.GetApplication(), 0);
    }

    // Choices are stored only by SaveSettings.
    void saveSettingsStoresTheChoice()
    {
        WithApplicationWidgets(QStringLiteral("BS"), [&](auto& widgets, auto& host, const QString& key, int) {
            Click(host.Button(QStringLiteral("Recumbent Person"), QStringLiteral("Discomfort (Under Pelvis)")));
            // Checked between the click and the save, to show that the click alone leaves the
            // settings untouched.
            QVERIFY(!QSettings().contains(key));
            widgets.SaveSettings();
            QCOMPARE(QSettings().value(key).toInt(), 10);
        });
        // The first object is gone by now, so the second can know the choice only from the stored
        // 10.
        WithApplicationWidgets(QStringLiteral("BS"), [&](auto& widgets, auto&, const QString&, int) {
            QCOMPARE(widgets.GetApplicationName(), QStringLiteral("Discomfort (Under Pelvis)"));
        });
    }

    // The button group goes with the object, also when it was given a parent.
    void buttonGroupGoesWithTheObject()
    {
        // Outlives the inner scope on purpose: a button group left to its parent would still be
        // counted after the object has gone.
        QObject parent;
        {
            ISO263111997PropertiesWidgets widgets(&parent);
            // The group box comes without a parent, so the test owns it; declared after the
            // object, it is deleted first.
            std::unique_ptr<QGroupBox> seated(widgets.CreateSeatedGroup());
            QCOMPARE(parent.findChildren<QButtonGroup*>().size(), 1);
        }
        QCOMPARE(parent.findChildren<QButtonGroup*>().size(), 0);
    }

    void thresholdLists_data()
    {
        QTest::addColumn<QString>("standard");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("label");
        // The order matters as much as the texts, since the threshold is the index in this list: 2
        // is "2 hours and less than 4" here and "8 Hours" for the whole body.
        QTest::newRow("hand-arm") << "HA"
                                  << QStringList{"Less than 1", "1 hour and less than 2", "2 hours and less than 4",
                                                 "4 hours and less than 8"}
                                  << "Total Daily Exposure Duration:";
        QTest::newRow("whole body") << "WB"
                                    << QStringList{"24 Hours", "16 Hours", "8 Hours", "4 Hours", "2.5 Hours",
                                                   "1 Hours", "25 minutes", "16 minutes", "1 minutes"}
                                    << "Threshold Limit Value:";
    }
    // Nothing stored: the first entry, announced once; a stored entry other than the first:
    // announced twice; a stored index outside the list: no entry; SaveSettings before the
    // list exists writes nothing, afterwards the chosen index.
    void thresholdLists()
    {
        QFETCH(QString, standard);
        QFETCH(QStringList, entries);
        QFETCH(QString, label);
        auto run = [&](auto& widgets, const QString& key) {
            widgets.SaveSettings();
            QVERIFY(!QSettings().contains(key));
            QCOMPARE(widgets.GetThreshold(), -1);

            // The spy must exist before the row is created, as filling the list already announces:
            // the first entry added to an empty combo box moves its index from -1 to 0.
            QSignalSpy changed(&widgets, SIGNAL(PropertyChanged()));
            std::unique_ptr<QWidget> row(widgets.CreateThresholdWidget());
            QCOMPARE(changed.count(), 1);
            QCOMPARE(row->template findChild<QLabel*>()->text(), label);
            auto* list = row->template findChild<QComboBox*>();
            QStringList shown;
            for (int i = 0; i < list->count(); ++i)
                shown << list->itemText(i);
            QCOMPARE(shown, entries);
            QCOMPARE(widgets.GetThreshold(), 0);
            QCOMPARE(widgets.GetThresholdText(), entries.first());
            row->show();
            QVERIFY(QTest::qWaitForWindowExposed(row.get()));
            quortest::GrabEvidence(row.get(), standard + QStringLiteral("-threshold-properties"));

            list->setFocus();
            // Each key press moves one entry down, 0 to 1 to 2, which adds two announcements to
            // the one from filling.
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Down);
            QCOMPARE(changed.count(), 3);
            QCOMPARE(widgets.GetThresholdText(), entries[2]);
            widgets.SaveSettings();
            QCOMPARE(QSettings().value(key).toInt(), 2);

            changed.clear();
            // Filling the new list selects entry 0, then the stored index selects entry 2: two
            // announcements. The first row is still alive, so two lists exist at this point.
            std::unique_ptr<QWidget> again(widgets.CreateThresholdWidget());
            QCOMPARE(changed.count(), 2);
            QCOMPARE(widgets.GetThreshold(), 2);

            // A combo box has no entry 99 and falls back to -1, so the index goes from 0 to -1,
            // again two announcements. The older lists still stand at 2, so the -1 shows that the
            // object follows the newest one.
            QSettings().setValue(key, 99);
            changed.clear();
            std::unique_ptr<QWidget> outside(widgets.CreateThresholdWidget());
            QCOMPARE(changed.count(), 2);
            QCOMPARE(widgets.GetThreshold(), -1);
            QCOMPARE(widgets.GetThresholdText(), QString());
        };
        if (standard == QLatin1String("HA")) {
            // Created outside `run`, so the rows made there are deleted before the object.
            HAACGIHPropertiesWidgets widgets;
            run(widgets, HAACGIHPropertiesWidgets::THRESHOLD_KEY);
        } else {
            WBACGIHPropertiesWidgets widgets;
            run(widgets, WBACGIHPropertiesWidgets::THRESHOLD_KEY);
        }
    }

    // The list may go with its row before the object does: the object then has no list.
    void thresholdRowDeletedFirst()
    {
        WBACGIHPropertiesWidgets widgets;
        // Deletes the combo box along with its row. GetThreshold and SaveSettings must then notice
        // that the list is gone, not reach through a stale pointer, and behave as they do before a
        // list is created.
        delete widgets.CreateThresholdWidget();
        QCOMPARE(widgets.GetThreshold(), -1);
        widgets.SaveSettings();
        QVERIFY(!QSettings().contains(WBACGIHPropertiesWidgets::THRESHOLD_KEY));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file and
// not in a header.
QUOR_QTEST_MAIN(ApplicationPropertiesTest)
#include "ApplicationPropertiesTest.moc"
