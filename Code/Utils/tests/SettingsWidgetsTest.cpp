/*
 * Operates the settings dialog, its number fields, a menu with tool tips and a file selector
 * through simulated keys and clicks, then checks what was stored and what the user sees. In the
 * dialog tests an editor turns its fields into a map of settings, and OK or Apply hands that map
 * to a settings object, which takes all of it or refuses all of it. Edits reach the dialog through
 * the Modified signal, which is what makes Apply available. A modal box or file dialog holds up
 * the click that opened it, so a ModalAnswerer has to exist before that click.
 */
#include "Eventually.h"
#include "Evidence.h"
#include "ModalAnswerer.h"
#include "TypeInto.h"
#include "ValueTestSupport.h"

#include <Utils/FileSelectorWidget.h>
#include <Utils/MenuWithToolTips.h>
#include <Utils/SettingBasedIF.h>
#include <Utils/SettingsDialog.h>
#include <Utils/SettingsWidgetIF.h>
#include <Utils/TypedNumberBox.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHelpEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include "QtPrinters.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace dorvan::kel::utils;

namespace {

// ---- Settings dialog ---------------------------------------------------------------------

// Refuses an empty text, which no repair can fill.
class NonEmptyText : public VariantValidatorIF
{
public:
    // The editor delivers the name as a QString, so its values pass this test and reach IsValid.
    bool CanValidate(const QVariant& value) const override { return value.userType() == QMetaType::QString; }
    bool IsValid(const QVariant& value, QString& reason) const override
    {
        // Set for valid values too; only the returned bool tells whether the text was refused.
        reason = QStringLiteral("empty");
        return !value.toString().isEmpty();
    }
};

class Sensor : public SettingBasedIF
{
public:
    Sensor()
    {
        DeclareSetting(QStringLiteral("channels"), QMetaType::Int, 3);
        // "name" comes after "channels" in name order. A refused name therefore shows that a valid
        // channels value checked before it is held back as well.
        DeclareSetting(QStringLiteral("name"), QMetaType::QString, QStringLiteral("Seat"),
                       boost::make_shared<NonEmptyText>());
    }
};

// The editor of a Sensor: a spin box and a line edit, announcing each user edit.
class SensorEditor : public SettingsWidgetIF
{
public:
    SensorEditor()
    {
        auto* form = new QFormLayout(this);
        channels->setRange(1, 16);
        form->addRow(QStringLiteral("Channels"), channels);
        form->addRow(QStringLiteral("Name"), name);
        // In Qt 5 valueChanged is overloaded, so the int form is picked explicitly. It also fires
        // on setValue, whereas textEdited below fires only for typing, not for setText or clear.
        connect(channels, QOverload<int>::of(&QSpinBox::valueChanged), this, &SettingsWidgetIF::Modified);
        connect(name, &QLineEdit::textEdited, this, &SettingsWidgetIF::Modified);
    }

    // Created without a parent; adding them to the form layout makes the editor their parent, and
    // Qt deletes them with it.
    QSpinBox* channels = new QSpinBox;
    QLineEdit* name = new QLineEdit;

protected:
    QVariantMap OnGetSettings() const override
    {
        // The keys must match the names Sensor declares, since a change set with an undeclared
        // name is refused as a whole.
        return {{QStringLiteral("channels"), channels->value()}, {QStringLiteral("name"), name->text()}};
    }
    void OnSetSettings(const QVariantMap& settings) override
    {
        // Loading values is not a user edit. Without the blocker, setValue would emit Modified and
        // Apply would be offered before anything was typed. Both blockers last until the end of
        // the function.
        const QSignalBlocker a(channels), b(name);
        channels->setValue(settings.value(QStringLiteral("channels")).toInt());
        name->setText(settings.value(QStringLiteral("name")).toString());
    }
};

// Types into an editor of the dialog and moves on with Tab: Return would press OK.
void TypeAndLeave(QWidget* editor, const QString& text)
{
    editor->setFocus();
    // Selects the old text so that typing replaces it; otherwise an 8 typed next to the present 3
    // would make a two-digit number outside the range of 1 to 16.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Tab);
}

class SettingsDialogTest : public ::testing::Test
{
protected:
    SettingsDialogTest()
        : sensor(boost::make_shared<Sensor>())
        , editor(new SensorEditor)
        , dialog(sensor, editor)
    {
        // The editor is filled here, before the dialog is shown. Without this the spin box would
        // start at 1, the bottom of its range, instead of the sensor's 3.
        editor->SetSettings(sensor->GetSettings());
        dialog.show();
        // Keys and focus need a window that is really on screen. A constructor cannot use
        // ASSERT_TRUE, which returns from the function it stands in, so a failure is only
        // recorded.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    QPushButton* Button(QDialogButtonBox::StandardButton which) const
    {
        // Finds the button box by its type. The result of findChild is used unchecked, so the
        // dialog must contain one.
        return dialog.findChild<QDialogButtonBox*>()->button(which);
    }

    // Members are initialized in the order they are declared, whatever the initializer list says.
    // The dialog takes the other two as arguments and has to stay last.
    boost::shared_ptr<Sensor> sensor;
    SensorEditor* editor;
    SettingsDialog dialog;
};

TEST(SettingsDialogConstruction, RefusesAMissingObjectFirstThenAMissingEditor)
{
    // Both arguments are null here, so the message shows that the object is checked before the
    // editor.
    EXPECT_EQ(valuestest::MessageOf([] { SettingsDialog(boost::shared_ptr<SettingBasedIF>(), nullptr); }),
              "Settings based object cannot be NULL");
    EXPECT_EQ(valuestest::MessageOf([] { SettingsDialog(boost::make_shared<Sensor>(), nullptr); }),
              "Settings widget cannot be NULL");
}

TEST_F(SettingsDialogTest, ApplyIsOfferedAfterAnEditAndWithdrawnAfterApplying)
{
    quortest::GrabEvidence(&dialog, QStringLiteral("settings-dialog"));
    EXPECT_FALSE(Button(QDialogButtonBox::Apply)->isEnabled());
    // Typing changes only the editor: Apply becomes available while the sensor still holds 3. The
    // 8 is written by the click further down.
    TypeAndLeave(editor->channels, QStringLiteral("8"));
    EXPECT_TRUE(Button(QDialogButtonBox::Apply)->isEnabled());
    EXPECT_EQ(sensor->GetSetting(QStringLiteral("channels")), QVariant(3));

    QTest::mouseClick(Button(QDialogButtonBox::Apply), Qt::LeftButton);
    EXPECT_EQ(sensor->GetSetting(QStringLiteral("channels")), QVariant(8));
    EXPECT_FALSE(Button(QDialogButtonBox::Apply)->isEnabled());

    // Cancel keeps what Apply wrote.
    TypeAndLeave(editor->channels, QStringLiteral("9"));
    // Drops the 9, which never left the editor, and keeps the 8 written by Apply.
    QTest::mouseClick(Button(QDialogButtonBox::Cancel), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    EXPECT_EQ(sensor->GetSetting(QStringLiteral("channels")), QVariant(8));
}

TEST_F(SettingsDialogTest, ARefusedOkShowsWhyAndStaysOpen)
{
    QStringList boxes;
    // Runs while the click on OK is still waiting for the message box. It has to close the box
    // itself, or that click would never return.
    quortest::ModalAnswerer answerer([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        // Inside a lambda ASSERT_NE leaves only the lambda; the test itself goes on.
        ASSERT_NE(box, nullptr);
        quortest::GrabEvidence(box, QStringLiteral("settings-dialog-refused"));
        boxes << box->windowTitle() + QStringLiteral(" | ") + box->text();
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    TypeAndLeave(editor->channels, QStringLiteral("5"));
    // clear() sends no textEdited, so it does not count as an edit. Apply is available in this
    // test because of the 5 typed into the channels.
    editor->name->clear();
    QTest::mouseClick(Button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(boxes, QStringList{"Invalid setting value | Failed to apply setting: Setting name value is not valid and "
                                 "cannot be repaired"});
    EXPECT_TRUE(dialog.isVisible());
    // The 5 is valid and comes first in name order, but it went in the same change set as the
    // empty name, so the sensor keeps its 3.
    EXPECT_EQ(sensor->GetSetting(QStringLiteral("channels")), QVariant(3));

    // A refused Apply leaves Apply offered.
    QTest::mouseClick(Button(QDialogButtonBox::Apply), Qt::LeftButton);
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_TRUE(Button(QDialogButtonBox::Apply)->isEnabled());

    // The dialog is still usable after two refusals. The 5 is still in the editor, so once the
    // name is filled in, OK writes both values.
    TypeAndLeave(editor->name, QStringLiteral("Backrest"));
    QTest::mouseClick(Button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(sensor->GetSetting(QStringLiteral("channels")), QVariant(5));
    EXPECT_EQ(sensor->GetSetting(QStringLiteral("name")), QVariant(QStringLiteral("Backrest")));
}

// ---- Settings dialog with number fields ---------------------------------------------------

class Amplifier : public SettingBasedIF
{
public:
    Amplifier()
    {
        DeclareSetting(QStringLiteral("gain"), QMetaType::Double, 2.5);
        DeclareSetting(QStringLiteral("channels"), QMetaType::Int, 3);
    }
};

// The editor of an Amplifier: a gain from 0 to 500 and a whole number of channels from 1 to 16,
// each on a tab of its own.
class AmplifierEditor : public SettingsWidgetIF
{
public:
    AmplifierEditor()
    {
        // The name appears in the refusal texts, such as "The gain is empty", and serves as row
        // label and tab title.
        gain->SetName(QStringLiteral("gain"));
        gain->setRange(0.0, 500.0);
        gain->setDecimals(2);
        channels->SetName(QStringLiteral("number of channels"));
        channels->SetWholeNumber(true);
        channels->setRange(1, 16);
        auto* tabs = new QTabWidget;
        // One page for each field, so that a field can be hidden behind the other tab when OK or
        // Apply is pressed. The test uses this to check that a hidden field is still examined.
        for (TypedNumberBox* field : {gain, channels}) {
            auto* page = new QWidget;
            auto* form = new QFormLayout(page);
            form->addRow(field->Name(), field);
            tabs->addTab(page, field->Name());
            connect(field, &TypedNumberBox::valueChanged, this, &SettingsWidgetIF::Modified);
        }
        (new QVBoxLayout(this))->addWidget(tabs);
    }

    TypedNumberBox* gain = new TypedNumberBox;
    TypedNumberBox* channels = new TypedNumberBox;

protected:
    QVariantMap OnGetSettings() const override
    {
        // The box gives its value as a double; the cast matches the Int type that Amplifier
        // declares for the channels.
        return {{QStringLiteral("gain"), gain->value()}, {QStringLiteral("channels"), int(channels->value())}};
    }
    void OnSetSettings(const QVariantMap& settings) override
    {
        // As in the sensor's editor, loading must not pass for an edit, and valueChanged would
        // report one.
        const QSignalBlocker a(gain), b(channels);
        gain->setValue(settings.value(QStringLiteral("gain")).toDouble());
        channels->setValue(settings.value(QStringLiteral("channels")).toInt());
    }
};

struct AmplifierCase
{
    const char* name;
    bool german;
    bool channels; // typed into the channels, else into the gain
    const char* typed;
    // Enter (which presses OK), or Tab then OK or Apply clicked.
    enum Ending
    {
        ENTER,
        TAB_OK,
        TAB_APPLY
    } ending;
    // The object's value afterwards: the typed one, or the one before (2.5 or 3).
    double value;
    // Part of the refusal, empty when taken.
    const char* says;
};

// GoogleTest finds this function by argument lookup and prints the case name with a failure, where
// it would otherwise dump the bytes of the struct.
void PrintTo(const AmplifierCase& c, std::ostream* out) { *out << c.name; }

class SettingsDialogNumbers : public ::testing::TestWithParam<AmplifierCase>
{
};

// What a number field's text reads is what OK and Apply write; a text the field refuses stops
// them, says which field and why, and nothing is written.
TEST_P(SettingsDialogNumbers, OkAndApplyWriteWhatWasTypedOrNothing)
{
    const AmplifierCase& c = GetParam();
    // Set before any widget exists, because a widget takes over the default locale when it is
    // created. Changing it later would leave the fields reading the old decimal separator.
    QLocale::setDefault(c.german ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
    struct Restore
    {
        // The default locale belongs to the whole process. Putting it back in a destructor also
        // covers the early returns of the ASSERT macros, so a German case cannot affect the tests
        // after it.
        ~Restore() { QLocale::setDefault(QLocale::c()); }
    } restore;
    auto amplifier = boost::make_shared<Amplifier>();
    auto* editor = new AmplifierEditor;
    SettingsDialog dialog(amplifier, editor);
    editor->SetSettings(amplifier->GetSettings());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QString setting = c.channels ? QStringLiteral("channels") : QStringLiteral("gain");
    // Holds both settings, so a refusal in one field is also checked against a write to the other.
    const QVariantMap before = amplifier->GetSettings();
    TypedNumberBox* field = c.channels ? editor->channels : editor->gain;
    // The field's tab in front.
    editor->findChild<QTabWidget*>()->setCurrentIndex(c.channels ? 1 : 0);

    // Works only now that the field's page is in front: a widget on a hidden page does not get the
    // focus.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    // The old text is deleted, not just typed over, because the empty cases type nothing and would
    // otherwise leave the default in the field.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, QString::fromUtf8(c.typed));
    QStringList boxes;
    {
        // Lives only for this block, which covers every key or click that can open a refusal box.
        quortest::ModalAnswerer answerer([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            boxes << box->windowTitle() + QStringLiteral(" | ") + box->text();
            box->button(QMessageBox::Ok)->click();
        });
        if (c.ending == AmplifierCase::ENTER) {
            // Return travels from the field to the dialog and presses OK while the field still has
            // the focus, so the text is judged without the field having been left first.
            QTest::keyClick(field, Qt::Key_Return);
        } else {
            // Tab takes the focus away first, so whatever the field does on being left has
            // happened before the button is clicked.
            QTest::keyClick(field, Qt::Key_Tab);
            // The other tab in front: the refused field must still stop OK and Apply.
            editor->findChild<QTabWidget*>()->setCurrentIndex(c.channels ? 0 : 1);
            const auto which = c.ending == AmplifierCase::TAB_OK ? QDialogButtonBox::Ok : QDialogButtonBox::Apply;
            QPushButton* button = dialog.findChild<QDialogButtonBox*>()->button(which);
            // Apply is offered once an edit was taken; a refused text is none, but Apply stays
            // reachable after an earlier edit, as here.
            button->setEnabled(true);
            QTest::mouseClick(button, Qt::LeftButton);
        }
    }
    if (QString::fromUtf8(c.says).isEmpty()) {
        EXPECT_EQ(boxes, QStringList());
        EXPECT_EQ(amplifier->GetSetting(setting).toDouble(), c.value);
        // Once a value is taken, OK and Enter close the dialog; only Apply leaves it open.
        EXPECT_EQ(dialog.isVisible(), c.ending == AmplifierCase::TAB_APPLY);
        return;
    }
    // Fatal on purpose, since boxes[0] is read next. The exact count also rules out a second box
    // for the same refusal.
    ASSERT_EQ(boxes.size(), 1);
    // The quoted text follows the field's name only when there is something to quote. An empty
    // field gets the wording "The gain is empty", so this comparison is waived for it and the text
    // in says decides.
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Invalid setting value | The %1 \"%2\"")
                                        .arg(field->Name(), QString::fromUtf8(c.typed))) ||
                QString::fromUtf8(c.typed).isEmpty())
        << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(QString::fromUtf8(c.says))) << boxes[0].toStdString();
    EXPECT_TRUE(dialog.isVisible());
    // The whole map is compared: the untouched field must not be written either while the other
    // one is refused.
    EXPECT_EQ(amplifier->GetSettings(), before) << "nothing is written";
    EXPECT_EQ(amplifier->GetSetting(setting).toDouble(), c.value);
    // The refused field is brought to the front, marked, with what was typed.
    EXPECT_TRUE(field->isVisible());
    // The text stays as typed: 600 is neither clamped to 500 nor put back to 2.5, so the user can
    // correct it.
    EXPECT_EQ(field->text(), QString::fromUtf8(c.typed));
    EXPECT_EQ(field->toolTip(), field->Problem());
    if (QString::fromUtf8(c.name) == QStringLiteral("C_GainPastTheRange_Ok"))
        quortest::GrabEvidence(&dialog, QStringLiteral("settings-dialog-refused-number"));
}

// A refused row expects the default, 2.5 or 3. Under German a point may group thousands: "1.5" has
// too few digits after it and reads as 1.5, "0.500" cannot be a group after a leading zero and
// reads as 0.5, but "2.500" fits both readings and is refused. Under C the point is just the
// decimal sign, so "100.000" is 100. Exponents count by their value: 1e1 gives 10 channels, while
// 1e3 exceeds a gain of 500. Ranges are written in the current locale, hence "0,00 to 500,00".
INSTANTIATE_TEST_SUITE_P(
    CAndGerman, SettingsDialogNumbers,
    ::testing::Values(
        AmplifierCase{"C_GainComma_Ok", false, false, "1,5", AmplifierCase::TAB_OK, 2.5, "is not a number."},
        AmplifierCase{"C_GainPoint_Enter", false, false, "1.5", AmplifierCase::ENTER, 1.5, ""},
        AmplifierCase{"C_GainHalf_Apply", false, false, "0.5", AmplifierCase::TAB_APPLY, 0.5, ""},
        AmplifierCase{"C_GainPastTheRange_Ok", false, false, "600", AmplifierCase::TAB_OK, 2.5,
                      "is outside the range 0.00 to 500.00."},
        AmplifierCase{"C_GainNegative_Apply", false, false, "-1", AmplifierCase::TAB_APPLY, 2.5,
                      "is outside the range"},
        AmplifierCase{"C_GainExponentPastTheRange_Enter", false, false, "1e3", AmplifierCase::ENTER, 2.5,
                      "is outside the range"},
        AmplifierCase{"C_GainLetters_Enter", false, false, "abc", AmplifierCase::ENTER, 2.5, "is not a number."},
        AmplifierCase{"C_GainEmpty_Apply", false, false, "", AmplifierCase::TAB_APPLY, 2.5,
                      "The gain is empty: type a number from 0.00 to 500.00."},
        AmplifierCase{"De_GainComma_Enter", true, false, "1,5", AmplifierCase::ENTER, 1.5, ""},
        AmplifierCase{"De_GainPoint_Ok", true, false, "1.5", AmplifierCase::TAB_OK, 1.5, ""},
        AmplifierCase{"De_GainHalf_Enter", true, false, "0.5", AmplifierCase::ENTER, 0.5, ""},
        AmplifierCase{"De_GainPastTheRange_Apply", true, false, "600", AmplifierCase::TAB_APPLY, 2.5,
                      "is outside the range 0,00 to 500,00."},
        AmplifierCase{"De_GainGrouped_Ok", true, false, "1.500,5", AmplifierCase::TAB_OK, 2.5,
                      "\"1.500,5\" groups its digits with points: type a number from 0 to 500."},
        // Under German "2.500" could be 2,5 or 2500: neither is kept, both are named, and only
        // the one the gain takes is offered.
        AmplifierCase{"De_GainGroupedThousands_Apply", true, false, "2.500", AmplifierCase::TAB_APPLY, 2.5,
                      "\"2.500\" could be 2,5 or 2500, and only 2,5 is a number from 0 to 500: type 2,5."},
        AmplifierCase{"De_GainPointGroupingNothing_Ok", true, false, "0.500", AmplifierCase::TAB_OK, 0.5, ""},
        AmplifierCase{"C_GainAHundredWithAPoint_Ok", false, false, "100.000", AmplifierCase::TAB_OK, 100.0, ""},
        AmplifierCase{"De_GainLetters_Ok", true, false, "abc", AmplifierCase::TAB_OK, 2.5, "is not a number."},
        AmplifierCase{"C_ChannelsWithDecimals_Ok", false, true, "1000.5", AmplifierCase::TAB_OK, 3,
                      "is not a whole number from 1 to 16."},
        AmplifierCase{"C_ChannelsHalf_Apply", false, true, "1.5", AmplifierCase::TAB_APPLY, 3,
                      "is not a whole number from 1 to 16."},
        AmplifierCase{"C_ChannelsExponent_Enter", false, true, "1e1", AmplifierCase::ENTER, 10, ""},
        AmplifierCase{"C_ChannelsPastTheRange_Enter", false, true, "600", AmplifierCase::ENTER, 3,
                      "is not a whole number from 1 to 16."},
        AmplifierCase{"De_ChannelsComma_Ok", true, true, "1,5", AmplifierCase::TAB_OK, 3,
                      "is not a whole number from 1 to 16."},
        AmplifierCase{"De_ChannelsEmpty_Enter", true, true, "", AmplifierCase::ENTER, 3,
                      "is empty: type a whole number from 1 to 16."},
        AmplifierCase{"De_Channels_Apply", true, true, "12", AmplifierCase::TAB_APPLY, 12, ""}),
    [](const ::testing::TestParamInfo<AmplifierCase>& info) { return std::string(info.param.name); });

// ---- Menu with tool tips -------------------------------------------------------------------

TEST(MenuWithToolTipsTest, ShowsTheToolTipOfTheActionUnderTheMouseOnly)
{
    // Opened further down with popup(), which returns at once; exec() would hold the test until
    // the menu closes.
    MenuWithToolTips menu;
    QAction* import = menu.addAction(QStringLiteral("Import"));
    import->setToolTip(QStringLiteral("Open a recording"));
    menu.addAction(QStringLiteral("Export"));
    menu.popup(QPoint(100, 100));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));

    const QPoint onImport = menu.actionGeometry(import).center();
    QTest::mouseMove(&menu, onImport);
    // Makes the action active explicitly, so the test does not depend on the simulated mouse move
    // having highlighted it.
    menu.setActiveAction(import);
    QHelpEvent help(QEvent::ToolTip, onImport, menu.mapToGlobal(onImport));
    // sendEvent delivers the event before it returns, so the tip can be checked on the next line
    // without waiting.
    QApplication::sendEvent(&menu, &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Open a recording"));

    // Qt lets a tip fade out after a moment.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&menu, &leave);
    // The first tip must be gone before the second round, or the visibility check there could be
    // met by a leftover.
    EXPECT_TRUE(QUOR_EVENTUALLY(!QToolTip::isVisible(), QToolTip::text(), 30000));

    menu.setActiveAction(import); // leaving the menu dropped it
    QApplication::sendEvent(&menu, &help);
    ASSERT_TRUE(QToolTip::isVisible());
    // The event sent next still points at Import, but with no active action the tip has to go: the
    // active action decides, not the position in the event.
    menu.setActiveAction(nullptr);
    QApplication::sendEvent(&menu, &help);
    EXPECT_TRUE(QUOR_EVENTUALLY(!QToolTip::isVisible(), QToolTip::text(), 30000));
}

// ---- File selector -------------------------------------------------------------------------

struct PathCase
{
    const char* name;
    const char* typed; // typed after the path of a temporary folder holding "existing.csv"
    bool usable;
    // Counts every usable path on the way, so it can be above zero for a case that ends on an
    // unusable one.
    int announcements; // one for each typed character that left a usable path
};

class FileSelectorTest : public ::testing::TestWithParam<PathCase>
{
};

TEST_P(FileSelectorTest, BackgroundAndAnnouncementFollowTheTypedPath)
{
    const PathCase& c = GetParam();
    QTemporaryDir folder;
    QFile existing(folder.filePath(QStringLiteral("existing.csv")));
    // Opening for writing creates the file, empty; only its existence matters here.
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();

    FileSelectorWidget selector(QString(), QStringLiteral("Recordings (*.csv)"));
    auto* edit = selector.findChild<QLineEdit*>();
    selector.show();
    // Set before the spy is attached, so the announcements counted come only from the characters
    // typed after the folder's path.
    edit->setText(folder.path() + QLatin1Char('/'));
    QSignalSpy announced(&selector, &FileSelectorWidget::PathChanged);
    const QString tail = QString::fromLatin1(c.typed);
    // With nothing to type, the field is emptied completely, folder path included, and an empty
    // path must be marked unusable without being announced.
    if (tail.isEmpty()) {
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
    } else {
        QTest::keyClicks(edit, tail);
    }
    quortest::GrabEvidence(&selector, QStringLiteral("file-selector-") + QString::fromLatin1(c.name));

    // Compares the exact style sheet text, so a change of spacing or colour in the widget has to
    // be repeated here.
    EXPECT_EQ(edit->styleSheet(), c.usable ? QStringLiteral("QLineEdit{background: white;}")
                                           : QStringLiteral("QLineEdit{background: pink;}"));
    EXPECT_EQ(announced.size(), c.announcements);
    // Reading the last announcement needs a list that is not empty. In an unusable case the last
    // one belongs to an earlier, shorter path.
    if (c.usable) {
        EXPECT_EQ(announced.last().at(0).toString(), QFileInfo(folder.filePath(tail)).absoluteFilePath());
    }
}

// Each beginning of "existing.csv" from "e" on names a possible new file in the folder, so all 12
// characters announce a path, and "new.csv" gives 7 in the same way.
INSTANTIATE_TEST_SUITE_P(Cases, FileSelectorTest,
                         ::testing::Values(PathCase{"Existing", "existing.csv", true, 12},
                                           PathCase{"NewFileInExistingFolder", "new.csv", true, 7},
                                           // "m" .. "missing" are new files in the folder; then
                                           // "missing/" has no name and "missing/n" no folder.
                                           PathCase{"InMissingFolder", "missing/new.csv", false, 7},
                                           PathCase{"Empty", "", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileSelectorBrowse, ACancelledBrowseKeepsTheTypedPathAndAChosenFileReplacesIt)
{
    QTemporaryDir folder;
    const QString chosen = folder.filePath(QStringLiteral("chosen.csv"));
    QFile file(chosen);
    // The chosen file has to exist, because the dialog would answer an unknown name with a box of
    // its own. The name typed into the selector itself needs no file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    FileSelectorWidget selector(folder.path(), QStringLiteral("Recordings (*.csv)"));
    auto* edit = selector.findChild<QLineEdit*>();
    auto* browse = selector.findChild<QPushButton*>();
    EXPECT_EQ(browse->text(), QStringLiteral("Browse"));
    EXPECT_EQ(edit->styleSheet(), QString()); // the initial path is not examined
    selector.show();
    quortest::TypeInto(edit, folder.filePath(QStringLiteral("typed.csv")));

    // Captured by reference, so the same answerer cancels the first dialog and accepts in the
    // second, after the test has switched this over.
    bool accept = false;
    QStringList titles;
    quortest::ModalAnswerer answerer([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr) {
            // Anything else (a "file not found" box) would wait for ever: close it and fail.
            ADD_FAILURE() << "unexpected dialog " << modal->windowTitle().toStdString();
            modal->close();
            return;
        }
        titles << dialog->windowTitle();
        if (!accept) {
            dialog->reject();
            return;
        }
        // As a user would: the file's path typed into the name field, then Return.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // The object name belongs to Qt's own file dialog; a native dialog of the platform has no
        // such child, and the check would fail here.
        ASSERT_NE(name, nullptr);
        quortest::TypeInto(name, chosen);
    });
    QTest::mouseClick(browse, Qt::LeftButton);
    // Cancelling must neither clear the field nor bring back the folder the selector was created
    // with.
    EXPECT_EQ(edit->text(), folder.filePath(QStringLiteral("typed.csv")));
    accept = true;
    QTest::mouseClick(browse, Qt::LeftButton);
    EXPECT_EQ(edit->text(), chosen);
    EXPECT_EQ(titles, (QStringList{"Select File", "Select File"}));

    // Disabling the selector has to reach both its parts, so that no path can be typed or browsed
    // for.
    selector.setEnabled(false);
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(browse->isEnabled());
    selector.setEnabled(true);
    EXPECT_TRUE(browse->isEnabled());
}

} // namespace
