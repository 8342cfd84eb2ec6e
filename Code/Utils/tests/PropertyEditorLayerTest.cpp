/*
 * Checks the property managers, which hold typed values and their limits, and the editor widgets
 * that factories make for them. Values travel both ways: a change in a manager shows in the
 * editors of that property, and an edit by the user goes through the editor to the manager, which
 * signals the change. A factory makes editors just for managers added to it, so the linking comes
 * before createEditor. The tests go from managers alone, through simulated typing, clicks and
 * dialogs, to the variant manager, which puts several value types behind one interface.
 */
#include <Utils/QtBoolPropertyManager.h>
#include <Utils/QtCheckBoxFactory.h>
#include <Utils/QtColorEditWidget.h>
#include <Utils/QtColorEditorFactory.h>
#include <Utils/QtColorPropertyManager.h>
#include <Utils/QtDoublePropertyManager.h>
#include <Utils/QtDoubleSpinBoxFactory.h>
#include <Utils/QtEnumEditorFactory.h>
#include <Utils/QtEnumPropertyManager.h>
#include <Utils/QtIntPropertyManager.h>
#include <Utils/QtLineEditFactory.h>
#include <Utils/QtSpinBoxFactory.h>
#include <Utils/QtStringPropertyManager.h>
#include <Utils/QtVariantEditorFactory.h>
#include <Utils/QtVariantProperty.h>
#include <Utils/QtVariantPropertyManager.h>
#include <Utils/TypedNumberBox.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QToolButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include "Evidence.h"
#include "ModalAnswerer.h"
#include "QtPrinters.h"
#include "TypeInto.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>

using namespace dorvan::kel::utils;

namespace {

// ---- Ranges ------------------------------------------------------------------------------

// One step on a property of range [0, 100] holding 50, and what it holds afterwards.
struct RangeCase
{
    // Becomes part of the test's name, so it must be unique within the suite and hold just
    // letters, digits and underscores.
    const char* name;
    std::function<void(QtIntPropertyManager&, QtProperty*)> intStep;
    std::function<void(QtDoublePropertyManager&, QtProperty*)> doubleStep;
    // The expected numbers serve both managers. They are whole numbers, so the cast to int for the
    // int manager loses nothing.
    double value;
    double minimum;
    double maximum;
};

class RangeTest : public ::testing::TestWithParam<RangeCase>
{
};

TEST_P(RangeTest, IntAndDoubleManagersClamp)
{
    const RangeCase& c = GetParam();
    QtIntPropertyManager ints;
    QtProperty* i = ints.addProperty(QStringLiteral("int"));
    // The range is set before the value, so that 50 is already inside [0, 100] when the step runs
    // and a changed value can come from the step alone.
    ints.setRange(i, 0, 100);
    ints.setValue(i, 50);
    c.intStep(ints, i);
    EXPECT_EQ(ints.value(i), int(c.value));
    EXPECT_EQ(ints.minimum(i), int(c.minimum));
    EXPECT_EQ(ints.maximum(i), int(c.maximum));

    QtDoublePropertyManager doubles;
    QtProperty* d = doubles.addProperty(QStringLiteral("double"));
    doubles.setRange(d, 0.0, 100.0);
    doubles.setValue(d, 50.0);
    c.doubleStep(doubles, d);
    EXPECT_EQ(doubles.value(d), c.value);
    EXPECT_EQ(doubles.minimum(d), c.minimum);
    EXPECT_EQ(doubles.maximum(d), c.maximum);
}

// Expands to two lambdas with a comma between them, which fill intStep and doubleStep in turn. The
// call is pasted into both and may use the parameter `p`; its own commas do no harm because they
// stand inside its parentheses.
#define BOTH(call)                                                                                                     \
    [](QtIntPropertyManager& m, QtProperty* p) { m.call; }, [](QtDoublePropertyManager& m, QtProperty* p) { m.call; }

// The last three rows show which end gives way when the limits cross: the one just set wins and
// the other moves to it. setMinimum(120) on [0, 100] gives [120, 120] and lifts 50 to 120, and
// setMaximum(-10) gives [-10, -10]. An upside-down setRange(30, 10) keeps 30 as both ends, so 50
// drops to 30.
INSTANTIATE_TEST_SUITE_P(
    Cases, RangeTest,
    ::testing::Values(RangeCase{"InsideIsKept", BOTH(setValue(p, 70)), 70, 0, 100},
                      RangeCase{"AboveIsClampedToMaximum", BOTH(setValue(p, 150)), 100, 0, 100},
                      RangeCase{"BelowIsClampedToMinimum", BOTH(setValue(p, -5)), 0, 0, 100},
                      RangeCase{"NarrowerRangeClampsTheValue", BOTH(setRange(p, 60, 80)), 60, 60, 80},
                      RangeCase{"UpsideDownRangeKeepsItsMinimum", BOTH(setRange(p, 30, 10)), 30, 30, 30},
                      RangeCase{"MinimumAboveMaximumRaisesIt", BOTH(setMinimum(p, 120)), 120, 120, 120},
                      RangeCase{"MaximumBelowMinimumLowersIt", BOTH(setMaximum(p, -10)), -10, -10, -10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DoubleManager, NaNIsIgnoredAndDecimalsAreKeptToThirteen)
{
    QtDoublePropertyManager m;
    QtProperty* p = m.addProperty();
    // A new property is unbounded in practice: the lowest double is -DBL_MAX, since DBL_MIN is the
    // smallest positive normal number.
    EXPECT_EQ(m.minimum(p), -DBL_MAX);
    EXPECT_EQ(m.decimals(p), 2);
    m.setValue(p, 1.25);
    m.setValue(p, std::nan(""));
    // One NaN end rejects the whole call. Were the valid 1.0 still taken as maximum, the value
    // 1.25 would be clamped to 1.0 and both checks below would fail.
    m.setRange(p, std::nan(""), 1.0);
    m.setMaximum(p, std::nan(""));
    EXPECT_EQ(m.value(p), 1.25);
    EXPECT_EQ(m.maximum(p), DBL_MAX);
    // Decimals are clamped to 0 to 13 rather than refused: 20 becomes 13 and -1 becomes 0.
    m.setDecimals(p, 20);
    EXPECT_EQ(m.decimals(p), 13);
    m.setDecimals(p, -1);
    EXPECT_EQ(m.decimals(p), 0);
    // The text follows the decimals, so 1.25 with none reads "1".
    EXPECT_EQ(p->valueText(), QStringLiteral("1"));
}

TEST(IntManager, AnnouncesTheRangeBeforeTheClampedValueAndNothingWhenUnchanged)
{
    QtIntPropertyManager m;
    QtProperty* p = m.addProperty();
    // The default range is symmetric, so its lower end is -INT_MAX and not INT_MIN, which is one
    // less.
    EXPECT_EQ(m.minimum(p), -INT_MAX);
    m.setValue(p, 40);
    // The signals are connected after the value was set to 40, so the list records just what the
    // four calls below announce.
    QStringList order;
    QObject::connect(&m, &QtIntPropertyManager::rangeChanged, [&](QtProperty*, int low, int high) {
        order << QStringLiteral("range %1 %2").arg(low).arg(high);
    });
    QObject::connect(&m, &QtIntPropertyManager::valueChanged,
                     [&](QtProperty*, int v) { order << QStringLiteral("value %1").arg(v); });
    // The new range pushes 40 down to 10. Listeners hear of the range first, so an editor can
    // widen or narrow its limits before it is given the value.
    m.setRange(p, 0, 10);
    m.setValue(p, 10);
    m.setRange(p, 0, 10);
    // 99 is clamped to 10, which is already the value, so nothing is announced. The comparison is
    // made with the clamped number, not the one passed in.
    m.setValue(p, 99);
    EXPECT_EQ(order, (QStringList{"range 0 10", "value 10"}));
}

TEST(EnumManager, IndexOutsideTheChoicesLeavesTheChoice)
{
    QtEnumPropertyManager m;
    QtProperty* p = m.addProperty(QStringLiteral("Angle"));
    // -1 means no choice. While the list of names is empty even index 0 lies outside it and is
    // refused.
    EXPECT_EQ(m.value(p), -1);
    m.setValue(p, 0);
    EXPECT_EQ(m.value(p), -1);

    m.setEnumNames(p, {"Degree", "Radian"});
    EXPECT_EQ(m.value(p), 0);
    // Unlike a number, an index is not clamped. With two names, 2 is the first index past the end,
    // and -1 cannot be used to clear the choice while there are names.
    for (int outside : {9, 2, -1, INT_MIN}) {
        m.setValue(p, outside);
        EXPECT_EQ(m.value(p), 0) << outside;
    }
    m.setValue(p, 1);
    EXPECT_EQ(p->valueText(), QStringLiteral("Radian"));

    // A new list starts at its first choice; an empty one has none.
    m.setEnumNames(p, {"A", "B", "C"});
    // The index was 1, which would also be valid among three names, so 0 shows that the choice is
    // reset and not merely kept in range.
    EXPECT_EQ(m.value(p), 0);
    m.setEnumNames(p, {});
    EXPECT_EQ(m.value(p), -1);
    EXPECT_EQ(p->valueText(), QString());
}

TEST(SimpleManagers, ValuesAndTexts)
{
    QtBoolPropertyManager bools;
    QtProperty* b = bools.addProperty();
    EXPECT_EQ(b->valueText(), QStringLiteral("False"));
    bools.setValue(b, true);
    EXPECT_EQ(b->valueText(), QStringLiteral("True"));

    QtColorPropertyManager colors;
    QtProperty* c = colors.addProperty();
    colors.setValue(c, QColor(89, 89, 89, 255));
    // The text lists red, green and blue in brackets and the alpha value after them in
    // parentheses.
    EXPECT_EQ(c->valueText(), QStringLiteral("[89, 89, 89] (255)"));
    // An invalid QColor is a value like the others here: it is stored and read back as invalid,
    // not replaced by black.
    colors.setValue(c, QColor());
    EXPECT_FALSE(colors.value(c).isValid());

    // A property of another manager is not touched.
    QtBoolPropertyManager other;
    // `c` belongs to the colour manager. A manager that does not know a property ignores the write
    // and answers a read with its default, here false.
    other.setValue(c, true);
    EXPECT_FALSE(other.value(c));
}

// ---- Properties and their deletion -------------------------------------------------------

TEST(Properties, DeletionIsAnnouncedAndUnlinksParentsAndChildren)
{
    // Nesting links properties without owning them. Deleting the middle one of three takes it out
    // of its parent's list, while the grandchild stays with the manager and keeps working.
    QtIntPropertyManager m;
    QtProperty* parent = m.addProperty(QStringLiteral("parent"));
    QtProperty* child = m.addProperty(QStringLiteral("child"));
    QtProperty* grandChild = m.addProperty(QStringLiteral("grandChild"));
    parent->addSubProperty(child);
    child->addSubProperty(grandChild);
    // Refused: itself, a second time, and a cycle.
    parent->addSubProperty(parent);
    parent->addSubProperty(child);
    // The grandchild is already below the parent, so this link would close a loop in which a walk
    // through the tree would never end.
    grandChild->addSubProperty(parent);
    EXPECT_EQ(parent->subProperties(), QList<QtProperty*>{child});
    EXPECT_TRUE(grandChild->subProperties().isEmpty());

    QSignalSpy destroyed(&m, &QtAbstractPropertyManager::propertyDestroyed);
    QSignalSpy removed(&m, &QtAbstractPropertyManager::propertyRemoved);
    delete child;
    EXPECT_EQ(destroyed.count(), 1);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_TRUE(parent->subProperties().isEmpty());
    // Three properties less the deleted child leaves the parent and the grandchild.
    EXPECT_EQ(m.properties().size(), 2);
    m.setValue(grandChild, 7);
    EXPECT_EQ(m.value(grandChild), 7);
    m.clear();
    EXPECT_TRUE(m.properties().isEmpty());
    // One announcement came from the deletion above and two from clear(), which announces the
    // properties it removes just as a single deletion does.
    EXPECT_EQ(destroyed.count(), 3);
}

// ---- Editors: a user's edit reaches the manager ------------------------------------------

// Managers and factories of every kind, each factory serving its manager.
struct Kit
{
    // Managers are declared before the factories. Members are destroyed in reverse order, so the
    // factories go first and find their managers still alive.
    QtBoolPropertyManager bools;
    QtIntPropertyManager ints;
    QtDoublePropertyManager doubles;
    QtEnumPropertyManager enums;
    QtStringPropertyManager strings;
    QtColorPropertyManager colors;
    QtCheckBoxFactory checkBoxes;
    QtSpinBoxFactory spinBoxes;
    QtDoubleSpinBoxFactory doubleSpinBoxes;
    QtEnumEditorFactory enumEditors;
    QtLineEditFactory lineEdits;
    QtColorEditorFactory colorEditors;

    // Without these links createEditor returns null, because a factory serves just the managers it
    // was given.
    Kit()
    {
        checkBoxes.addPropertyManager(&bools);
        spinBoxes.addPropertyManager(&ints);
        doubleSpinBoxes.addPropertyManager(&doubles);
        enumEditors.addPropertyManager(&enums);
        lineEdits.addPropertyManager(&strings);
        colorEditors.addPropertyManager(&colors);
    }
};

struct EditCase
{
    // Names the test, so it must be unique in the suite.
    const char* name;
    // Makes the property and its editor; returns the editor.
    std::function<QWidget*(Kit&, QtProperty*&)> make;
    // What the user does to the editor.
    std::function<void(QWidget*)> edit;
    // The manager's value afterwards, as text.
    std::function<QString(Kit&, QtProperty*)> read;
    // Values are compared as text so that one table can cover numbers, switches, choices and
    // strings. A bool reads as "1" or "0".
    const char* expected;
};

class EditorTest : public ::testing::TestWithParam<EditCase>
{
};

TEST_P(EditorTest, TypedEditSetsTheManagersValue)
{
    const EditCase& c = GetParam();
    Kit kit;
    QtProperty* property = nullptr;
    // `make` also fills in `property`, through the reference. The editor has no parent, so this
    // pointer owns it, and as it is declared after the kit it is destroyed before the manager it
    // edits.
    std::unique_ptr<QWidget> editor(c.make(kit, property));
    ASSERT_NE(editor, nullptr);
    editor->show();
    // The simulated keys and clicks below need a window that is really on screen, so the test
    // waits for it and stops if it does not appear.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    c.edit(editor.get());
    EXPECT_EQ(c.read(kit, property), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditorTest,
    ::testing::Values(
        EditCase{"SpinBoxTyped",
                 [](Kit& k, QtProperty*& p) {
                     p = k.ints.addProperty(QStringLiteral("Decimal places"));
                     k.ints.setRange(p, 0, 13);
                     k.ints.setValue(p, 3);
                     return k.spinBoxes.createEditor(p, nullptr);
                 },
                 [](QWidget* e) { quortest::TypeInto(e, QStringLiteral("11")); },
                 [](Kit& k, QtProperty* p) { return QString::number(k.ints.value(p)); }, "11"},
        // Past the maximum is refused on the field, not cut to the "25" that fits.
        EditCase{"SpinBoxTypedPastTheMaximumIsRefused",
                 [](Kit& k, QtProperty*& p) {
                     p = k.ints.addProperty(QStringLiteral("Undo limit"));
                     k.ints.setRange(p, 0, 100);
                     // The value before the edit is 7, so reading 7 afterwards shows that 250 was
                     // neither clamped to 100 nor cut to its first digits.
                     k.ints.setValue(p, 7);
                     return k.spinBoxes.createEditor(p, nullptr);
                 },
                 [](QWidget* e) { quortest::TypeInto(e, QStringLiteral("250")); },
                 [](Kit& k, QtProperty* p) { return QString::number(k.ints.value(p)); }, "7"},
        EditCase{"SpinBoxArrowKeySteps",
                 [](Kit& k, QtProperty*& p) {
                     p = k.ints.addProperty(QStringLiteral("Resolution"));
                     k.ints.setRange(p, 20, 75);
                     k.ints.setValue(p, 30);
                     // The arrow key moves by the property's step, not by 1: 30 becomes 35, well
                     // inside [20, 75].
                     k.ints.setSingleStep(p, 5);
                     return k.spinBoxes.createEditor(p, nullptr);
                 },
                 [](QWidget* e) { QTest::keyClick(e, Qt::Key_Up); },
                 [](Kit& k, QtProperty* p) { return QString::number(k.ints.value(p)); }, "35"},
        EditCase{"DoubleSpinBoxTyped",
                 [](Kit& k, QtProperty*& p) {
                     p = k.doubles.addProperty(QStringLiteral("Gradient"));
                     k.doubles.setRange(p, 0.0, 1.0);
                     k.doubles.setValue(p, 0.75);
                     return k.doubleSpinBoxes.createEditor(p, nullptr);
                 },
                 [](QWidget* e) { quortest::TypeInto(e, QStringLiteral("0.25")); },
                 [](Kit& k, QtProperty* p) { return QString::number(k.doubles.value(p)); }, "0.25"},
        EditCase{"DoubleSpinBoxTypedWithThreeDecimals",
                 [](Kit& k, QtProperty*& p) {
                     p = k.doubles.addProperty(QStringLiteral("Grid Size Value"));
                     k.doubles.setDecimals(p, 3);
                     k.doubles.setRange(p, 0.01, 20000.0);
                     k.doubles.setValue(p, 2.0);
                     return k.doubleSpinBoxes.createEditor(p, nullptr);
                 },
                 [](QWidget* e) { quortest::TypeInto(e, QStringLiteral("12.375")); },
                 [](Kit& k, QtProperty* p) { return QString::number(k.doubles.value(p)); }, "12.375"},
        EditCase{"CheckBoxClicked",
                 [](Kit& k, QtProperty*& p) {
                     // A new bool property is false, so one click must turn it to "1". The click
                     // lands near the left edge at half height, where the box itself is drawn.
                     p = k.bools.addProperty(QStringLiteral("Display Grid"));
                     return k.checkBoxes.createEditor(p, nullptr);
                 },
                 [](QWidget* e) { QTest::mouseClick(e, Qt::LeftButton, Qt::NoModifier, QPoint(8, e->height() / 2)); },
                 [](Kit& k, QtProperty* p) { return QString::number(k.bools.value(p)); }, "1"},
        EditCase{"CheckBoxSpaceKey",
                 [](Kit& k, QtProperty*& p) {
                     p = k.bools.addProperty(QStringLiteral("Merge"));
                     // Starting from true shows that the key toggles the value: the result must be
                     // "0", which a key that merely switched the box on would not give.
                     k.bools.setValue(p, true);
                     return k.checkBoxes.createEditor(p, nullptr);
                 },
                 [](QWidget* e) { QTest::keyClick(e, Qt::Key_Space); },
                 [](Kit& k, QtProperty* p) { return QString::number(k.bools.value(p)); }, "0"},
        EditCase{"ComboBoxKeyDown",
                 [](Kit& k, QtProperty*& p) {
                     p = k.enums.addProperty(QStringLiteral("Angle"));
                     // Setting the names selects the first one, so a single Down key moves from
                     // "Degree" to "Radian". The result is read back as a name through the
                     // manager's index.
                     k.enums.setEnumNames(p, {"Degree", "Radian"});
                     return k.enumEditors.createEditor(p, nullptr);
                 },
                 [](QWidget* e) { QTest::keyClick(e, Qt::Key_Down); },
                 [](Kit& k, QtProperty* p) { return k.enums.enumNames(p).value(k.enums.value(p)); }, "Radian"},
        EditCase{"LineEditTyped",
                 [](Kit& k, QtProperty*& p) {
                     // A new text property is empty, so the keys can be typed straight in with
                     // nothing to select or clear first.
                     p = k.strings.addProperty(QStringLiteral("Name"));
                     return k.lineEdits.createEditor(p, nullptr);
                 },
                 [](QWidget* e) { QTest::keyClicks(e, QStringLiteral("Pelvis")); },
                 [](Kit& k, QtProperty* p) { return k.strings.value(p); }, "Pelvis"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Editors: numbers typed as a user types them --------------------------------------------

struct TypedEditorCase
{
    const char* name;
    // Chooses the locale the number is typed under: German, with a decimal comma and a point
    // between thousands, or the C locale, with a decimal point.
    bool german;
    // An int property (0 to 100, holding 7), else a double one (0 to 500, two decimals, 2.5).
    bool whole;
    // The text is given as UTF-8 and may be empty, in which case the field is just cleared and
    // left.
    const char* typed;
    // Tab to the next field, else Return.
    bool tab;
    // The manager's value afterwards: the typed one, or the one before when the field refuses
    // the text.
    double value;
    // True when the field must reject the text. The test then expects the manager's earlier value
    // and does not look at `value`.
    bool refused;
};

// Makes a failing case print its name instead of the raw bytes of the struct. GoogleTest finds the
// function through the argument's type, so it must stay in the same namespace as the struct.
void PrintTo(const TypedEditorCase& c, std::ostream* out) { *out << c.name; }

class TypedEditorTest : public ::testing::TestWithParam<TypedEditorCase>
{
};

TEST_P(TypedEditorTest, TheManagerGetsWhatWasTypedOrKeepsItsValue)
{
    const TypedEditorCase& c = GetParam();
    // The default locale reaches just the objects created after it is set, so it is chosen before
    // the kit and the editor are made.
    QLocale::setDefault(c.german ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
    // Puts the C locale back on every way out, including the early return of a failed ASSERT, so
    // that a German case cannot change how later tests read numbers. Being declared first, it runs
    // after the widgets are gone.
    struct Restore
    {
        ~Restore() { QLocale::setDefault(QLocale::c()); }
    } restore;
    Kit kit;
    QtProperty* property = nullptr;
    QWidget form;
    // Adding the editor to this layout makes the form its owner. The form is declared after the
    // kit, so the editor is destroyed before its manager.
    auto* layout = new QFormLayout(&form);
    QWidget* editor = nullptr;
    if (c.whole) {
        property = kit.ints.addProperty(QStringLiteral("number of channels"));
        kit.ints.setRange(property, 0, 100);
        kit.ints.setValue(property, 7);
        editor = kit.spinBoxes.createEditor(property, nullptr);
    } else {
        property = kit.doubles.addProperty(QStringLiteral("gain"));
        kit.doubles.setRange(property, 0.0, 500.0);
        kit.doubles.setValue(property, 2.5);
        editor = kit.doubleSpinBoxes.createEditor(property, nullptr);
    }
    layout->addRow(property->propertyName(), editor);
    // A second field gives the Tab key somewhere to move the focus to, and losing the focus is
    // what ends the edit in those cases.
    layout->addRow(QStringLiteral("next"), new QLineEdit);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Reads whichever manager the case uses as a double, so that one comparison covers whole and
    // decimal properties.
    const auto managers = [&] { return c.whole ? double(kit.ints.value(property)) : kit.doubles.value(property); };
    const double before = managers();

    editor->setFocus();
    // Select all and Backspace empty the field first. The typed text then stands alone, and a case
    // with no text leaves the field empty.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, QString::fromUtf8(c.typed));
    QTest::keyClick(editor, c.tab ? Qt::Key_Tab : Qt::Key_Return);

    // Return and Tab must have the same effect. On refusal the manager holds what it held before
    // the edit, not a clamped or partly read number.
    EXPECT_EQ(managers(), c.refused ? before : c.value);
    auto* field = qobject_cast<TypedNumberBox*>(editor);
    ASSERT_NE(field, nullptr);
    if (c.refused) {
        EXPECT_EQ(field->text(), QString::fromUtf8(c.typed)) << "what was typed stays";
        // The message names the property, for example "The gain", and the tooltip carries the same
        // words, so the user can see why the entry was not taken.
        EXPECT_TRUE(field->Problem().contains(QStringLiteral("The ") + property->propertyName()))
            << field->Problem().toStdString();
        EXPECT_EQ(field->toolTip(), field->Problem());
    } else {
        EXPECT_EQ(field->Problem(), QString());
    }
}

INSTANTIATE_TEST_SUITE_P(
    CAndGerman, TypedEditorTest,
    ::testing::Values(TypedEditorCase{"C_DoubleComma", false, false, "1,5", true, 2.5, true},
                      TypedEditorCase{"C_DoublePoint", false, false, "1.5", false, 1.5, false},
                      TypedEditorCase{"C_DoubleHalf", false, false, "0.5", true, 0.5, false},
                      TypedEditorCase{"C_DoublePastTheRange", false, false, "600", false, 2.5, true},
                      TypedEditorCase{"C_DoubleNegative", false, false, "-1", true, 2.5, true},
                      TypedEditorCase{"C_DoubleExponent", false, false, "1e2", false, 100.0, false},
                      TypedEditorCase{"C_DoubleLetters", false, false, "abc", true, 2.5, true},
                      TypedEditorCase{"C_DoubleEmpty", false, false, "", false, 2.5, true},
                      TypedEditorCase{"C_DoubleMoreDecimalsThanShown", false, false, "0.125", true, 0.125, false},
                      TypedEditorCase{"De_DoubleComma", true, false, "1,5", false, 1.5, false},
                      TypedEditorCase{"De_DoublePoint", true, false, "1.5", true, 1.5, false},
                      TypedEditorCase{"De_DoubleHalf", true, false, "0.5", false, 0.5, false},
                      TypedEditorCase{"De_DoublePastTheRange", true, false, "600", true, 2.5, true},
                      TypedEditorCase{"De_DoubleGrouped", true, false, "1.000,5", false, 2.5, true},
                      // Under German "1.000" could be 1 or 1000: the manager keeps its value.
                      TypedEditorCase{"De_DoubleAThousand", true, false, "1.000", true, 2.5, true},
                      TypedEditorCase{"De_DoubleAHalfWithThreeDecimals", true, false, "0.500", false, 0.5, false},
                      TypedEditorCase{"C_DoubleAThousandWithAPointIsOne", false, false, "1.000", true, 1.0, false},
                      TypedEditorCase{"De_IntAThousand", true, true, "1.000", false, 7, true},
                      TypedEditorCase{"De_DoubleLetters", true, false, "abc", true, 2.5, true},
                      TypedEditorCase{"C_IntWithDecimals", false, true, "1000.5", false, 7, true},
                      TypedEditorCase{"C_IntHalf", false, true, "1.5", true, 7, true},
                      TypedEditorCase{"C_IntPastTheRange", false, true, "600", false, 7, true},
                      TypedEditorCase{"C_IntNegative", false, true, "-1", true, 7, true},
                      TypedEditorCase{"C_IntExponent", false, true, "1e1", false, 10, false},
                      TypedEditorCase{"C_IntExponentPastTheRange", false, true, "1e3", true, 7, true},
                      TypedEditorCase{"C_IntLetters", false, true, "abc", false, 7, true},
                      TypedEditorCase{"C_IntEmpty", false, true, "", true, 7, true},
                      TypedEditorCase{"C_Int", false, true, "42", true, 42, false},
                      TypedEditorCase{"De_IntComma", true, true, "1,5", false, 7, true},
                      TypedEditorCase{"De_IntPoint", true, true, "1.5", true, 7, true},
                      TypedEditorCase{"De_IntWholeWithComma", true, true, "12,0", false, 12, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Editors follow the manager ----------------------------------------------------------

TEST(EditorFollowing, EveryEditorOfAPropertyShowsTheManagersValueRangeAndEnabledState)
{
    Kit kit;
    QtProperty* p = kit.doubles.addProperty(QStringLiteral("Step"));
    kit.doubles.setDecimals(p, 3);
    kit.doubles.setRange(p, 0.001, 100.0);
    kit.doubles.setValue(p, 0.1);
    // Two editors are made for one property, because a change must reach both, whether it comes
    // from the manager or from the other editor.
    std::unique_ptr<QWidget> first(kit.doubleSpinBoxes.createEditor(p, nullptr));
    std::unique_ptr<QWidget> second(kit.doubleSpinBoxes.createEditor(p, nullptr));
    auto* a = qobject_cast<TypedNumberBox*>(first.get());
    auto* b = qobject_cast<TypedNumberBox*>(second.get());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->decimals(), 3);
    EXPECT_EQ(a->value(), 0.1);

    // Counts the manager's announcements from here on, so that an editor writing a value back
    // would show up as an extra one.
    QSignalSpy changes(&kit.doubles, &QtDoublePropertyManager::valueChanged);
    // The old value 0.1 lies inside the new range, so this call does not change it. The one
    // announcement counted below comes from setting 0.5.
    kit.doubles.setRange(p, 0.008, 1.0);
    kit.doubles.setValue(p, 0.5);
    for (TypedNumberBox* box : {a, b}) {
        EXPECT_EQ(box->minimum(), 0.008);
        EXPECT_EQ(box->maximum(), 1.0);
        EXPECT_EQ(box->value(), 0.5);
    }
    // Following never writes back: one change each, and a value finer than the editors'
    // decimals is not rounded by them.
    EXPECT_EQ(changes.count(), 1);
    // The editor can show just three decimals, 0.123. If it passed that back, the manager would
    // lose the rest of 0.12345 and a third change would be counted.
    kit.doubles.setValue(p, 0.12345);
    EXPECT_EQ(kit.doubles.value(p), 0.12345);
    EXPECT_EQ(a->text(), QStringLiteral("0.123"));
    EXPECT_EQ(changes.count(), 2);

    // An edit in one editor shows in the other.
    quortest::TypeInto(a, QStringLiteral("0.75"));
    // The typed number goes from the first editor to the manager and from there to the second
    // editor; the two are not linked to each other.
    EXPECT_EQ(kit.doubles.value(p), 0.75);
    EXPECT_EQ(b->value(), 0.75);

    p->setEnabled(false);
    EXPECT_FALSE(a->isEnabled());
    EXPECT_FALSE(b->isEnabled());
}

TEST(EditorFollowing, ComboBoxTakesNewChoices)
{
    Kit kit;
    QtProperty* p = kit.enums.addProperty();
    kit.enums.setEnumNames(p, {"Ask every time", "Don't ask"});
    // The second choice is selected before the editor is made, so the box must take its starting
    // index from the manager and not simply show its first entry.
    kit.enums.setValue(p, 1);
    std::unique_ptr<QWidget> editor(kit.enumEditors.createEditor(p, nullptr));
    auto* combo = qobject_cast<QComboBox*>(editor.get());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Don't ask"));
    // Index 1 also exists in the new list, as "Save". The box must still go to 0, because the
    // manager resets the choice with the names and the box follows.
    kit.enums.setEnumNames(p, {"Ask every time", "Save", "Discard"});
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentIndex(), 0);
    kit.enums.setValue(p, 2);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Discard"));
}

TEST(EditorFollowing, ColourEditorShowsAndWritesTheColour)
{
    Kit kit;
    QtProperty* p = kit.colors.addProperty();
    kit.colors.setValue(p, QColor(89, 89, 89, 255));
    std::unique_ptr<QWidget> editor(kit.colorEditors.createEditor(p, nullptr));
    auto* colour = qobject_cast<QtColorEditWidget*>(editor.get());
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->value(), QColor(89, 89, 89, 255));
    // The two colours differ in alpha as well, so the check covers transparency along with red,
    // green and blue.
    kit.colors.setValue(p, QColor(255, 255, 255, 127));
    EXPECT_EQ(colour->value(), QColor(255, 255, 255, 127));
    EXPECT_NE(editor->findChild<QWidget*>(), nullptr);
}

TEST(EditorFollowing, ColourChosenInTheDialogReachesTheManagerAndACancelChangesNothing)
{
    Kit kit;
    QtProperty* p = kit.colors.addProperty(QStringLiteral("Main Color"));
    kit.colors.setValue(p, QColor(89, 89, 89, 255));
    std::unique_ptr<QWidget> editor(kit.colorEditors.createEditor(p, nullptr));
    auto* colour = qobject_cast<QtColorEditWidget*>(editor.get());
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));

    // The answering lambda captures this flag by reference, so changing it later makes the same
    // answerer cancel the second dialog.
    bool accept = true;
    // The answerer is set up before the click, since a modal dialog holds the click until
    // something closes it. An ASSERT in the lambda leaves just the lambda, not the test.
    quortest::ModalAnswerer answerer([&](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The dialog starts from the property's colour.
        EXPECT_EQ(dialog->currentColor(), kit.colors.value(p));
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        if (!accept) {
            QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
            return;
        }
        // The "HTML" field and the alpha channel, the last of the channel boxes.
        for (QLineEdit* field : dialog->findChildren<QLineEdit*>()) {
            // The colour field is recognised by its content, a text that begins with '#', and the
            // loop stops at the first match so that no other field is typed into.
            if (field->text().startsWith(QLatin1Char('#'))) {
                quortest::TypeInto(field, QStringLiteral("#102030"));
                break;
            }
        }
        // The alpha box is picked by its place as the last spin box of the dialog, so this line
        // depends on the order in which the dialog creates them.
        quortest::TypeInto(dialog->findChildren<QSpinBox*>().last(), QStringLiteral("128"));
        quortest::GrabEvidence(dialog, QStringLiteral("colour-editor-dialog"));
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QTest::mouseClick(colour->button(), Qt::LeftButton);
    // Hexadecimal 10, 20 and 30 are 16, 32 and 48, and the 128 typed for alpha must come through
    // with them.
    EXPECT_EQ(kit.colors.value(p), QColor(16, 32, 48, 128));
    EXPECT_EQ(p->valueText(), QStringLiteral("[16, 32, 48] (128)"));

    accept = false;
    QTest::mouseClick(colour->button(), Qt::LeftButton);
    // Two answered dialogs prove that the second one did open, so the unchanged colour is the
    // result of Cancel and not of a click that did nothing.
    EXPECT_EQ(answerer.Count(), 2);
    EXPECT_EQ(kit.colors.value(p), QColor(16, 32, 48, 128));
}

// Lays out one editor of each kind, with a second, half-transparent colour, in a single form and
// takes a picture of it.
TEST(EditorEvidence, EveryEditorInAForm)
{
    Kit kit;
    QWidget form;
    // The form owns the editors through this layout and is declared after the kit, so they are
    // gone before the managers are destroyed.
    auto* layout = new QFormLayout(&form);
    QtProperty* colour = kit.colors.addProperty();
    kit.colors.setValue(colour, QColor(89, 89, 89, 255));
    layout->addRow(QStringLiteral("Main Color"), kit.colorEditors.createEditor(colour, nullptr));
    QtProperty* size = kit.doubles.addProperty();
    kit.doubles.setDecimals(size, 3);
    kit.doubles.setRange(size, 0.01, 20000.0);
    kit.doubles.setValue(size, 2.0);
    layout->addRow(QStringLiteral("Grid Size Value"), kit.doubleSpinBoxes.createEditor(size, nullptr));
    QtProperty* unit = kit.enums.addProperty();
    kit.enums.setEnumNames(unit, {"Millimeter", "Centimeter", "Decimeter", "Meter"});
    kit.enums.setValue(unit, 3);
    layout->addRow(QStringLiteral("Grid Size Unit"), kit.enumEditors.createEditor(unit, nullptr));
    QtProperty* decimals = kit.ints.addProperty();
    kit.ints.setRange(decimals, 0, 13);
    kit.ints.setValue(decimals, 3);
    layout->addRow(QStringLiteral("Decimal places"), kit.spinBoxes.createEditor(decimals, nullptr));
    QtProperty* display = kit.bools.addProperty();
    kit.bools.setValue(display, true);
    layout->addRow(QStringLiteral("Display Grid"), kit.checkBoxes.createEditor(display, nullptr));
    QtProperty* name = kit.strings.addProperty();
    kit.strings.setValue(name, QStringLiteral("Pelvis"));
    layout->addRow(QStringLiteral("Name"), kit.lineEdits.createEditor(name, nullptr));
    QtProperty* ghost = kit.colors.addProperty();
    kit.colors.setValue(ghost, QColor(255, 255, 255, 127));
    layout->addRow(QStringLiteral("Ghost Overlay Color"), kit.colorEditors.createEditor(ghost, nullptr));
    form.resize(380, 230);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QImage image = quortest::GrabEvidence(&form, QStringLiteral("property-editors"));
    // A form that was not painted would show very few colours. The limit is a rough sign that the
    // editors were drawn, not a check of how they look.
    EXPECT_GT(quortest::DistinctColours(image), 20);
}

TEST(EditorLifetime, EditorsOutliveTheirPropertyManagerAndFactory)
{
    // The kit is on the heap so that the test can destroy managers and factories while an editor
    // is still alive.
    auto kit = std::make_unique<Kit>();
    QtProperty* p = kit->ints.addProperty();
    std::unique_ptr<QWidget> editor(kit->spinBoxes.createEditor(p, nullptr));
    std::unique_ptr<QWidget> gone(kit->spinBoxes.createEditor(p, nullptr));
    // One of two editors is deleted by its owner, and the factory must forget it; the survivor
    // still has to receive the 4 set next.
    gone.reset();
    kit->ints.setValue(p, 4); // the deleted editor is not touched
    auto* spin = qobject_cast<TypedNumberBox*>(editor.get());
    EXPECT_EQ(spin->value(), 4);
    // Destruction goes in steps, first the property and then its manager and factory. The editor
    // is used after each, so both kinds of lost link are covered.
    delete p;
    spin->setValue(9); // no property any more: nothing to write
    kit.reset();
    spin->setValue(10);
    // With nothing left to edit, the widget goes on as a plain number box and keeps what it is
    // given.
    EXPECT_EQ(spin->value(), 10);

    // A property of a manager the factory does not serve gets no editor.
    QtIntPropertyManager unserved;
    // This factory was never given a manager, so the null result depends on the missing link and
    // not on the property's type.
    QtSpinBoxFactory factory;
    EXPECT_EQ(factory.createEditor(unserved.addProperty(), nullptr), nullptr);
}

// ---- The variant manager -----------------------------------------------------------------

TEST(VariantManager, KeepsEachTypeWithItsTypedRules)
{
    QtVariantPropertyManager m;
    // A type the manager does not handle yields null instead of a property, so callers that pass a
    // type chosen at run time must check the result.
    EXPECT_EQ(m.addProperty(QMetaType::QVector3D, QStringLiteral("unsupported")), nullptr);
    // The cast reaches the base overload that takes a name alone. A variant property cannot exist
    // without a type, so the result is null.
    EXPECT_EQ(static_cast<QtAbstractPropertyManager&>(m).addProperty(QStringLiteral("untyped")), nullptr);

    QtVariantProperty* i = m.addProperty(QMetaType::Int, QStringLiteral("int"));
    i->setAttribute(QStringLiteral("minimum"), 0);
    i->setAttribute(QStringLiteral("maximum"), 10);
    // The text is converted to 12 first and then clamped to the maximum of 10. A text that cannot
    // be converted, as in the next step, leaves the 10 in place.
    i->setValue(QStringLiteral("12"));
    EXPECT_EQ(i->value(), QVariant(10));
    i->setValue(QStringLiteral("not a number"));
    EXPECT_EQ(i->value(), QVariant(10));
    EXPECT_EQ(i->attributeValue(QStringLiteral("maximum")), QVariant(10));

    QtVariantProperty* d = m.addProperty(QMetaType::Double, QStringLiteral("double"));
    // The decimals shape the text and not the value: 1.5 stays 1.5 but reads "1.500". The float
    // compares equal because 1.5 is exact in both types.
    d->setAttribute(QStringLiteral("decimals"), 3);
    d->setValue(QVariant::fromValue(1.5f)); // a float converts
    EXPECT_EQ(d->value(), QVariant(1.5));
    EXPECT_EQ(d->valueText(), QStringLiteral("1.500"));

    QtVariantProperty* e = m.addProperty(QtVariantPropertyManager::enumTypeId(), QStringLiteral("enum"));
    e->setAttribute(QStringLiteral("enumNames"), QStringList{"a", "b"});
    // Two names allow the indexes 0 and 1, so 5 is refused and the first choice stays, as in the
    // enum manager itself.
    e->setValue(5);
    EXPECT_EQ(e->value(), QVariant(0));
    // The type used to create the property marks it as an enum, while the value it holds is a
    // plain int, the index of the choice.
    EXPECT_EQ(e->valueType(), int(QMetaType::Int));

    QtVariantProperty* s = m.addProperty(QMetaType::QString, QStringLiteral("text"));
    QSignalSpy changed(&m, &QtVariantPropertyManager::valueChanged);
    s->setValue(QStringLiteral("Pelvis"));
    // This must stop the test on failure, because the lines below read the first recorded signal
    // and there would be none.
    ASSERT_EQ(changed.count(), 1);
    // The signal carries the variant property that was created here, together with the new value,
    // so a listener can tell which property changed.
    EXPECT_EQ(changed.at(0).at(0).value<QtProperty*>(), s);
    EXPECT_EQ(changed.at(0).at(1).value<QVariant>(), QVariant(QStringLiteral("Pelvis")));
    EXPECT_EQ(m.variantProperty(s), s);
    EXPECT_EQ(m.propertyType(s), int(QMetaType::QString));
}

TEST(VariantManager, EditorsFromTheVariantFactoryWriteThroughTheVariantManager)
{
    QtVariantPropertyManager m;
    QtVariantEditorFactory factory;
    factory.addPropertyManager(&m);
    QtVariantProperty* d = m.addProperty(QMetaType::Double, QStringLiteral("X"));
    d->setAttribute(QStringLiteral("decimals"), 3);
    // The spy starts after the decimals were set, so the single change counted below is the typed
    // 4.125. An edit that was announced twice would be noticed here.
    QSignalSpy changed(&m, &QtVariantPropertyManager::valueChanged);
    std::unique_ptr<QWidget> editor(factory.createEditor(d, nullptr));
    auto* box = qobject_cast<TypedNumberBox*>(editor.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->decimals(), 3);
    editor->show();
    quortest::TypeInto(box, QStringLiteral("4.125"));
    EXPECT_EQ(d->value(), QVariant(4.125));
    EXPECT_EQ(changed.count(), 1);

    // The same factory picks the widget by the property's type: a check box for a bool and a
    // colour editor for a colour.
    QtVariantProperty* b = m.addProperty(QMetaType::Bool, QStringLiteral("b"));
    std::unique_ptr<QWidget> check(factory.createEditor(b, nullptr));
    EXPECT_NE(qobject_cast<QCheckBox*>(check.get()), nullptr);
    QtVariantProperty* c = m.addProperty(QMetaType::QColor, QStringLiteral("c"));
    std::unique_ptr<QWidget> colour(factory.createEditor(c, nullptr));
    EXPECT_NE(qobject_cast<QtColorEditWidget*>(colour.get()), nullptr);

    QtVariantPropertyManager unserved;
    // The type is one the manager supports, so the null result comes from the missing link between
    // this manager and the factory.
    EXPECT_EQ(factory.createEditor(unserved.addProperty(QMetaType::Int), nullptr), nullptr);
}

} // namespace
