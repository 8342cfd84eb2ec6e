// The ISO 2631-5:2018 subject inputs: what a stored state shows, the male and severe boxes
// as a user clicks them, the forced severe state, and what is written back.
#include <Sismara/views/ISO263152018PropertiesWidgets.h>

#include <Evidence.h>
#include <QuorTest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <Utils/TypedNumberBox.h>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>

#include <memory>

using dorvan::kel::utils::TypedNumberBox;

using namespace dorvan::quor::sismara;
using dorvan::kel::utils::UnitValue;
using Widgets = ISO263152018PropertiesWidgets;

namespace {

// Expected years are worked out from the clock at run time because the year field's range moves
// with the current year: in 2030 its minimum would be 1930.
int ThisYear() { return QDate::currentDate().year(); }

// The host of the widgets: a window with the grid they are built into.
struct Host
{
    // Builds and shows the inputs in one go, and they take their first values from QSettings on
    // the way. A test that wants a certain stored state must therefore call Store before it
    // creates a Host.
    Host()
    {
        window.resize(900, 220);
        // Installing the grid on the window makes the window the parent of what is placed in it,
        // and the findChildren lookups below depend on that.
        grid = new QGridLayout(&window);
        widgets.CreatePropertiesGroup(grid);
        window.show();
    }

    // Matches the title exactly and gives null when no group has it. The lookups built on it
    // dereference the result unchecked, so a renamed group title must be changed here too.
    QGroupBox* Group(const QString& title) const
    {
        for (QGroupBox* box : window.findChildren<QGroupBox*>())
            if (box->title() == title)
                return box;
        return nullptr;
    }

    // The input beside a label of the "Severe Condition" grid.
    template <typename T>
    T* Beside(const QString& label) const
    {
        auto* layout = qobject_cast<QGridLayout*>(Group("Severe Condition")->layout());
        // Items are scanned in layout order. An item that is no label, or holds no widget at all,
        // casts to null and is skipped.
        for (int i = 0; i < layout->count(); ++i) {
            auto* text = qobject_cast<QLabel*>(layout->itemAt(i)->widget());
            if (text == nullptr || text->text() != label)
                continue;
            int row, column, rows, columns;
            // The position of the label leads to its input: a label at row 2, column 0 has its
            // input at row 2, column 1. This relies on the label taking one column and the input
            // standing directly to its right.
            layout->getItemPosition(i, &row, &column, &rows, &columns);
            // An input of another class than T gives null, just as an unknown label does.
            return qobject_cast<T*>(layout->itemAtPosition(row, column + 1)->widget());
        }
        return nullptr;
    }

    QCheckBox* UseSevere() const { return Beside<QCheckBox>("Use severe condition: "); }
    QCheckBox* Male() const { return Beside<QCheckBox>("Male: "); }
    TypedNumberBox* Percent() const { return Beside<TypedNumberBox>("Percentage of mass to use: "); }
    // The inputs that are enabled and disabled together with the severe box. That box itself is
    // left out, since its own enabled state follows the forced lock instead.
    QList<QWidget*> SevereInputs() const
    {
        return {Male(), Beside<TypedNumberBox>("Additional mass over pelvis: "), Percent(),
                Beside<TypedNumberBox>("Number of seconds to taper from the beginning: "),
                Beside<TypedNumberBox>("Number of seconds to taper from the end: ")};
    }
    TypedNumberBox* Year() const { return Group("Properties")->findChild<TypedNumberBox*>(); }
    // Index 0 is the weight unit and 1 the height unit, in the order the combo boxes are found in
    // the group. An index out of range gives null.
    QComboBox* Combo(int index) const { return Group("Properties")->findChildren<QComboBox*>().value(index); }

    // Declared before the widgets object and so destroyed after it: the boxes, children of the
    // window, still exist while that object is torn down.
    QWidget window;
    QGridLayout* grid = nullptr;
    Widgets widgets;
};

// Replaces the whole store with the given values. A key left out is absent afterwards, so its
// default applies and nothing from an earlier Store call remains.
void Store(const QVariantMap& values)
{
    QSettings settings;
    settings.clear();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        settings.setValue(it.key(), it.value());
}

// Clicks near the left edge, where the indicator is. A check box stretched over a wide cell reacts
// only on its indicator and text, so a click in the middle could miss. A disabled box ignores the
// click.
void ClickBox(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2)); }

// Selecting all first makes the keys replace the old value instead of adding to it. The Tab at the
// end moves the focus away, which finishes the edit as it would for a user.
void TypeInto(TypedNumberBox* spin, const QString& text)
{
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, text);
    QTest::keyClick(spin, Qt::Key_Tab);
}

} // namespace

namespace {

// The year of birth, the one number field of the "Properties" group.
TypedNumberBox* YearField(const QWidget& window)
{
    // The same search as Host::Year, for a test that builds its own window without a Host.
    for (QGroupBox* group : window.findChildren<QGroupBox*>())
        if (group->title() == QLatin1String("Properties"))
            return group->findChild<TypedNumberBox*>();
    return nullptr;
}

} // namespace

// Qt Test runs each private slot as a test, with init before it and before each data row. A slot
// ending in _data supplies the rows of the test it is named after.
class ISO263152018PropertiesTest : public QObject
{
    Q_OBJECT

private slots:
    // Settings outlive a Host, and some tests leave values behind, so each test and row has to
    // start from an empty store.
    void init() { QSettings().clear(); }

    // Each row pairs a store with what the inputs must show for it. Keys missing from the store
    // give the defaults: the lowest year, kilogram, metre, no severe condition, not male, 45
    // percent and no additional mass.
    void storedStateIsShown_data()
    {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("weightUnit");
        QTest::addColumn<int>("heightUnit");
        QTest::addColumn<bool>("severe");
        QTest::addColumn<bool>("male");
        QTest::addColumn<double>("percent");
        QTest::addColumn<double>("mass");
        const int year = ThisYear();
        // Held as int because a row's values must have exactly the type of their column; the bare
        // enum value would not match.
        const int kg = UnitValue::KILOGRAM;
        const int m = UnitValue::METER;
        QTest::newRow("empty store") << QVariantMap{} << year - 100 << kg << m << false << false << 45.0 << 0.0;
        // The male box sets 52 while loading, then the default percentage replaces it.
        QTest::newRow("male without percentage")
            << QVariantMap{{Widgets::IS_MALE_OR_FEMALE_KEY, true}} << year - 100 << kg << m << false << true << 45.0
            << 0.0;
        // The stored percentage is applied after the male box has set its 52, so 60 is what
        // remains.
        QTest::newRow("severe male with percentage")
            << QVariantMap{{Widgets::USE_SEVERE_CONDITIONS_KEY, true},
                           {Widgets::IS_MALE_OR_FEMALE_KEY, true},
                           {Widgets::PERCENT_OF_MASS_TO_USE_KEY, 60.0},
                           {Widgets::ADDITIONAL_MASS_OVER_PELVIS_KEY, 12.5}}
            << year - 100 << kg << m << true << true << 60.0 << 12.5;
        // A year outside the range is moved to the nearest limit. If this year were 2030, a stored
        // 1880 would show 1930, and in the next row a stored 2330 would show 2130.
        QTest::newRow("year long before") << QVariantMap{{Widgets::YEAR_OF_BIRTH_KEY, year - 150}} << year - 100 << kg
                                          << m << false << false << 45.0 << 0.0;
        QTest::newRow("year far ahead") << QVariantMap{{Widgets::YEAR_OF_BIRTH_KEY, year + 300}} << year + 100 << kg
                                        << m << false << false << 45.0 << 0.0;
        // 1971 is kept as it is while it lies in the range, which holds up to the year 2071, when
        // the minimum reaches it.
        QTest::newRow("year inside") << QVariantMap{{Widgets::YEAR_OF_BIRTH_KEY, 1971}} << 1971 << kg << m << false
                                     << false << 45.0 << 0.0;
        QTest::newRow("pounds and feet")
            << QVariantMap{{Widgets::WEIGHT_UNIT_KEY, int(UnitValue::POUND)},
                           {Widgets::HEIGHT_UNIT_KEY, int(UnitValue::FOOT)}}
            << year - 100 << int(UnitValue::POUND) << int(UnitValue::FOOT) << false << false << 45.0 << 0.0;
        // Numbers that are no unit, and units of the other type, fall back to the defaults.
        QTest::newRow("bogus units") << QVariantMap{{Widgets::WEIGHT_UNIT_KEY, 999},
                                                    {Widgets::HEIGHT_UNIT_KEY, int(UnitValue::INVALID_UNIT)}}
                                     << year - 100 << kg << m << false << false << 45.0 << 0.0;
        QTest::newRow("units of the other type")
            << QVariantMap{{Widgets::WEIGHT_UNIT_KEY, int(UnitValue::METER)},
                           {Widgets::HEIGHT_UNIT_KEY, int(UnitValue::KILOGRAM)}}
            << year - 100 << kg << m << false << false << 45.0 << 0.0;
        // The unit is stored as a number, so a text counts as no unit even when it spells one.
        QTest::newRow("unit stored as text") << QVariantMap{{Widgets::WEIGHT_UNIT_KEY, "pound"}} << year - 100 << kg
                                             << m << false << false << 45.0 << 0.0;
    }
    void storedStateIsShown()
    {
        QFETCH(QVariantMap, stored);
        QFETCH(int, year);
        QFETCH(int, weightUnit);
        QFETCH(int, heightUnit);
        QFETCH(bool, severe);
        QFETCH(bool, male);
        QFETCH(double, percent);
        QFETCH(double, mass);
        Store(stored);
        // Created after Store, because building the inputs is what reads the settings.
        Host host;
        QCOMPARE(host.Year()->value(), year);
        QCOMPARE(host.widgets.GetYearOfBirth(), year);
        QCOMPARE(host.Year()->minimum(), ThisYear() - 100);
        QCOMPARE(int(host.widgets.GetWeightUnit()), weightUnit);
        QCOMPARE(int(host.widgets.GetHeightUnit()), heightUnit);
        QCOMPARE(host.widgets.GetWeightUnitName(), UnitValue::GetSingularName(UnitValue::Unit(weightUnit)));
        QCOMPARE(host.Combo(1)->currentText(), UnitValue::GetSingularName(UnitValue::Unit(heightUnit)));
        QCOMPARE(host.widgets.GetUseSevereConditions(), severe);
        QCOMPARE(host.widgets.IsMale(), male);
        QCOMPARE(host.Percent()->value(), percent);
        // The box shows a percentage while the getter gives a fraction: 45 shown is 0.45 returned.
        QCOMPARE(host.widgets.GetPercentOfMassToUse(), percent / 100.0);
        QCOMPARE(host.widgets.GetAdditionalMassOverPelvis(), mass);
        // Only the severe box decides this. In the row "male without percentage" the male box is
        // ticked and yet disabled, like the other severe inputs.
        for (QWidget* input : host.SevereInputs())
            QCOMPARE(input->isEnabled(), severe);
    }

    void unitListsHoldTheUnitsOfTheirType()
    {
        Host host;
        // Both lists must hold exactly the units of their type, in the order GetUnits gives them,
        // with the unit itself as the item's data next to the name shown.
        for (int index : {0, 1}) {
            const UnitValue::UnitType type = index == 0 ? UnitValue::MASS : UnitValue::LENGTH;
            QComboBox* combo = host.Combo(index);
            const UnitValue::Units units = UnitValue::GetUnits(type);
            QCOMPARE(combo->count(), units.size());
            for (int i = 0; i < units.size(); ++i) {
                QCOMPARE(combo->itemText(i), UnitValue::GetSingularName(units[i]));
                QCOMPARE(combo->itemData(i).value<UnitValue::Unit>(), units[i]);
            }
        }
        // Selected by the unit; a unit the list does not hold selects the default.
        host.widgets.SetWeightUnit(UnitValue::OUNCE);
        QCOMPARE(host.widgets.GetWeightUnit(), UnitValue::OUNCE);
        // Ounce was selected just before, so reading kilogram shows that an unknown unit resets
        // the choice rather than leaving it alone.
        host.widgets.SetWeightUnit(UnitValue::INVALID_UNIT);
        QCOMPARE(host.widgets.GetWeightUnit(), UnitValue::KILOGRAM);
        host.widgets.SetHeightUnit(UnitValue::INCH);
        QCOMPARE(host.widgets.GetHeightUnitName(), UnitValue::GetSingularName(UnitValue::INCH));
        host.widgets.SetHeightUnit(UnitValue::Unit(4242));
        QCOMPARE(host.widgets.GetHeightUnit(), UnitValue::METER);
    }

    void maleBoxSwitchesThePercentage()
    {
        Host host;
        // The male box is disabled until the severe condition is ticked, and a click on it before
        // that would do nothing.
        ClickBox(host.UseSevere());
        QVERIFY(host.Male()->isEnabled());
        ClickBox(host.Male());
        QCOMPARE(host.Percent()->value(), 52.0);
        QCOMPARE(host.widgets.GetPercentOfMassToUse(), 0.52);
        TypeInto(host.Percent(), "70");
        QCOMPARE(host.widgets.GetPercentOfMassToUse(), 0.70);
        // Unchecking discards what was typed.
        ClickBox(host.Male());
        QCOMPARE(host.Percent()->value(), 45.0);
        // Ticking again gives 52, not the 70 typed earlier: each switch of the box sets the
        // percentage anew.
        ClickBox(host.Male());
        QCOMPARE(host.Percent()->value(), 52.0);
        quortest::GrabEvidence(&host.window, "iso2018-subject-properties");
        // The percentage never goes below 45 nor above 100.
        TypeInto(host.Percent(), "30");
        // Only the lower limit is checked, not which allowed value the field settles on after the
        // 30.
        QVERIFY(host.Percent()->value() >= 45.0);
        QCOMPARE(host.Percent()->maximum(), 100.0);
    }

    void forcedSevereConditionLocksTheBox()
    {
        Host host;
        // Forcing ticks the severe box and disables it, while the inputs that depend on it become
        // enabled.
        host.widgets.SetSevereConditionsForced(true);
        QVERIFY(host.widgets.GetUseSevereConditions());
        QVERIFY(!host.UseSevere()->isEnabled());
        for (QWidget* input : host.SevereInputs())
            QVERIFY(input->isEnabled());
        // A click on the locked box changes nothing.
        ClickBox(host.UseSevere());
        QVERIFY(host.widgets.GetUseSevereConditions());

        // The user had not ticked the box before it was forced, so the release takes the tick away
        // again and disables the dependent inputs.
        host.widgets.SetSevereConditionsForced(false);
        QVERIFY(!host.widgets.GetUseSevereConditions());
        QVERIFY(host.UseSevere()->isEnabled());
        for (QWidget* input : host.SevereInputs())
            QVERIFY(!input->isEnabled());

        // Checked by the user while free, it stays checked when released again.
        ClickBox(host.UseSevere());
        // A release without a force before it must leave the user's own tick alone.
        host.widgets.SetSevereConditionsForced(false);
        QVERIFY(host.widgets.GetUseSevereConditions());
        QVERIFY(host.UseSevere()->isEnabled());

        // ... and when it was forced meanwhile: the user's choice outlives the lock.
        host.widgets.SetSevereConditionsForced(true);
        // Forcing does not nest: after two calls with true, a single call with false unlocks the
        // box.
        host.widgets.SetSevereConditionsForced(true);
        host.widgets.SetSevereConditionsForced(false);
        QVERIFY(host.widgets.GetUseSevereConditions());
        QVERIFY(host.UseSevere()->isEnabled());
        for (QWidget* input : host.SevereInputs())
            QVERIFY(input->isEnabled());
    }

    void propertyChangedFollowsYearAndUnitsOnly()
    {
        // No Host here, because its constructor builds the inputs before a spy could be attached,
        // and the signals sent during building are counted too.
        QWidget window;
        auto* grid = new QGridLayout(&window);
        Widgets widgets;
        QSignalSpy spy(&widgets, &Widgets::PropertyChanged);
        widgets.CreatePropertiesGroup(grid);
        // Filling the two lists selects their first entries.
        QVERIFY(spy.count() >= 2);
        // Drops the signals of the building phase, so that the counts below come only from the
        // changes made here.
        spy.clear();
        // Covers the severe and the male box. click() also works in a window that was never shown,
        // unlike a simulated user who needs a visible box.
        const QList<QCheckBox*> severe = window.findChildren<QCheckBox*>();
        for (QCheckBox* box : severe)
            box->click();
        // The fields of the severe condition, not the year of birth.
        for (TypedNumberBox* spin : window.findChildren<TypedNumberBox*>())
            if (spin != YearField(window))
                spin->setValue(spin->value() + 1);
        QCOMPARE(spy.count(), 0);
        // The empty store shows this year less 100, so 1980 is a real change. It brings exactly
        // one signal, and the change of unit after it one more.
        widgets.SetYearOfBirth(1980);
        QCOMPARE(spy.count(), 1);
        widgets.SetWeightUnit(UnitValue::POUND);
        QCOMPARE(spy.count(), 2);
    }

    void settingsAreWrittenOnlyBySaveSettings()
    {
        {
            // The inner scope destroys the first host before the store is read, so the second one
            // can get its values from the settings alone.
            Host host;
            host.widgets.SetYearOfBirth(1965);
            host.widgets.SetWeightUnit(UnitValue::POUND);
            host.widgets.SetHeightUnit(UnitValue::INCH);
            // Must come before the male box and the typed fields, which are disabled until this
            // box is ticked.
            ClickBox(host.UseSevere());
            ClickBox(host.Male());
            TypeInto(host.Beside<TypedNumberBox>("Additional mass over pelvis: "), "7.5");
            TypeInto(host.Beside<TypedNumberBox>("Number of seconds to taper from the beginning: "), "2");
            TypeInto(host.Beside<TypedNumberBox>("Number of seconds to taper from the end: "), "3.25");
            // Seven inputs have been changed by now, and none of it may reach the store before
            // SaveSettings.
            QVERIFY(QSettings().allKeys().isEmpty());
            host.widgets.SaveSettings();
        }
        QSettings settings;
        QCOMPARE(settings.value(Widgets::YEAR_OF_BIRTH_KEY).toInt(), 1965);
        QCOMPARE(settings.value(Widgets::WEIGHT_UNIT_KEY).toInt(), int(UnitValue::POUND));
        QCOMPARE(settings.value(Widgets::HEIGHT_UNIT_KEY).toInt(), int(UnitValue::INCH));
        QCOMPARE(settings.value(Widgets::USE_SEVERE_CONDITIONS_KEY).toBool(), true);
        QCOMPARE(settings.value(Widgets::IS_MALE_OR_FEMALE_KEY).toBool(), true);
        QCOMPARE(settings.value(Widgets::ADDITIONAL_MASS_OVER_PELVIS_KEY).toDouble(), 7.5);
        // Never typed here: ticking the male box set it. It is stored as shown, 52, and becomes
        // 0.52 only in the getter.
        QCOMPARE(settings.value(Widgets::PERCENT_OF_MASS_TO_USE_KEY).toDouble(), 52.0);
        QCOMPARE(settings.value(Widgets::TAPERING_IN_SECONDS_BEGINNING_KEY).toDouble(), 2.0);
        QCOMPARE(settings.value(Widgets::TAPERING_IN_SECONDS_END_KEY).toDouble(), 3.25);

        // The next instance starts from them.
        Host again;
        QCOMPARE(again.widgets.GetYearOfBirth(), 1965);
        QCOMPARE(again.widgets.GetHeightUnit(), UnitValue::INCH);
        QVERIFY(again.widgets.IsMale());
        QCOMPARE(again.widgets.GetPercentOfMassToUse(), 0.52);
        QCOMPARE(again.widgets.GetTaperingInSecondsEnd(), 3.25);
    }

    void loadSettingsReadsYearAndUnitsAgain()
    {
        Host host;
        // Changes the store behind a host that already shows the defaults; the inputs follow only
        // when LoadSettings is called.
        Store({{Widgets::YEAR_OF_BIRTH_KEY, 1990},
               {Widgets::WEIGHT_UNIT_KEY, int(UnitValue::GRAM)},
               {Widgets::HEIGHT_UNIT_KEY, int(UnitValue::CENTIMETER)},
               {Widgets::USE_SEVERE_CONDITIONS_KEY, true}});
        host.widgets.LoadSettings();
        QCOMPARE(host.widgets.GetYearOfBirth(), 1990);
        QCOMPARE(host.widgets.GetWeightUnit(), UnitValue::GRAM);
        QCOMPARE(host.widgets.GetHeightUnit(), UnitValue::CENTIMETER);
        // The store says true, but LoadSettings reads just the year and the units again. The
        // severe box keeps the state it had when the inputs were built.
        QVERIFY(!host.widgets.GetUseSevereConditions());
        // A bogus stored unit again selects the default.
        Store({{Widgets::WEIGHT_UNIT_KEY, -3}});
        // Gram was selected until now, so kilogram shows that the reload really replaced the unit.
        host.widgets.LoadSettings();
        QCOMPARE(host.widgets.GetWeightUnit(), UnitValue::KILOGRAM);
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is declared in this .cpp;
// without it the class's meta-object code would be missing at link time.
QUOR_QTEST_MAIN(ISO263152018PropertiesTest)
#include "ISO263152018PropertiesTest.moc"
