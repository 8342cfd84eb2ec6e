// The preferences dialog and its two group boxes, driven as a user would, over a settings
// store that keeps each value's type and records the order in which keys are written.
#include "AwaitOutcome.h"
#include "Evidence.h"
#include "LogCapture.h"
#include "ModalAnswerer.h"
#include "QuorTest.h"

#include <Windara/GridPropertiesGroupBox.h>
#include <Windara/KeyBindingsGroupBox.h>
#include <Windara/PropertiesDialog.h>
#include <Windara/Windara.h>

#include <System/System.h>

#include <Utils/QtColorEditWidget.h>
#include <Utils/TypedNumberBox.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVector3D>

#include <cmath>
#include <memory>

using namespace dorvan::kel::windara;
using dorvan::kel::system::System;
using dorvan::kel::utils::QtColorEditWidget;
using dorvan::kel::utils::TypedNumberBox;

namespace {

// ---- A settings store that keeps types -------------------------------------------------
// The keys each flush of the store added or changed, in order: every preference is written
// through a settings object of its own, so this is the order of writing.
QStringList g_Written;
// The map last handed to a write that was not refused. WriteTyped compares the next map against
// it, and tests read it to see the stored values with their types without opening a settings
// object.
QSettings::SettingsMap g_Stored;
// The store refuses every write, as a file that cannot be written does.
bool g_RefuseWrites = false;

// The reading half of the pair handed to registerFormat. It leaves g_Stored alone, so what a test
// finds there comes from writes and not from reading the file back.
bool ReadTyped(QIODevice& device, QSettings::SettingsMap& map)
{
    // QDataStream puts the type of a QVariant beside its value, so an unsigned 0 comes back
    // unsigned and a QVector3D as a vector. An INI file would hand numbers back as text. The
    // reader and the writer both use the default stream version and have to stay alike in that.
    QDataStream in(&device);
    in >> map;
    // A short or garbled file leaves the stream in another state than Ok, and false makes
    // QSettings report a format error.
    return in.status() == QDataStream::Ok;
}

// QSettings passes the whole map, not the changes, so the order of writing comes from comparing
// maps. With A stored and a map of A and B, B alone is appended. Keys that first appear in one
// flush are listed in the map's sorted order, which is why the recorded order has meaning just for
// values written through separate settings objects.
bool WriteTyped(QIODevice& device, const QSettings::SettingsMap& map)
{
    // Refusing before the comparison leaves g_Written and g_Stored as they were, so a test can
    // tell that nothing got through.
    if (g_RefuseWrites)
        return false;
    // A key rewritten with an equal value is not listed, and neither is a removed one. The
    // contains() test catches a new key that holds an invalid QVariant, which would otherwise
    // equal what value() returns for a missing key.
    for (auto it = map.begin(); it != map.end(); ++it)
        if (!g_Stored.contains(it.key()) || g_Stored.value(it.key()) != it.value())
            g_Written << it.key();
    // This has to follow the loop: with the new map already in place, the comparison would find no
    // difference.
    g_Stored = map;
    QDataStream out(&device);
    out << map;
    return out.status() == QDataStream::Ok;
}

// Puts values in the store as if an earlier session had left them. Keys already stored and not
// named here stay.
void Store(const QMap<QString, QVariant>& values)
{
    // The destructor flushes at the end of the function, so on return the values are in the file
    // and in g_Stored. Their keys are in g_Written too, so tests that check the written order
    // empty that list afterwards.
    QSettings settings;
    for (auto it = values.begin(); it != values.end(); ++it)
        settings.setValue(it.key(), it.value());
}

// Returns the raw file, so that two moments can be compared byte for byte and not just value by
// value.
QByteArray SettingsFileBytes()
{
    // The file name comes from a temporary settings object that uses the default format and the
    // current application name, as the code under test would.
    QFile file(QSettings().fileName());
    // The marker text keeps a file that cannot be opened apart from one that is empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

// ---- Configurations with and without "ImportExport" ----------------------------------
QString WriteConfiguration(const QString& folder, bool importExport)
{
    // Two names let both configurations lie side by side in the same folder for the whole run.
    const QString path = folder + (importExport ? "/WithImportExport.kelcfg" : "/Plain.kelcfg");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("<KELCFG><DEFAULTCONFIG NAME=\"Main\"/>"
               "<MODULE NAME=\"Windara\" TYPE=\"Service\" FILE=\"WindaraService\"/>"
               "<CONFIG NAME=\"Main\"><MODULE_REF NAME=\"Windara\"/></CONFIG>");
    // The default configuration is "Main" either way. The two files differ in this further CONFIG
    // element alone, so a difference in the dialog comes from its being declared.
    if (importExport)
        file.write("<CONFIG NAME=\"ImportExport\"><MODULE_REF NAME=\"Windara\"/></CONFIG>");
    file.write("</KELCFG>");
    // The file object goes out of scope here, which flushes and closes it, so the caller can load
    // the path at once.
    return path;
}

// ---- What the dialog shows -------------------------------------------------------------
QString Describe(QWidget* editor)
{
    // Lists the entries as well as the current one, so a single string checks the choice, the
    // wording and the order. The order matters because choices are stored as indexes.
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        // One arg() call with both texts replaces the markers together, so a percent sign inside
        // an entry cannot be taken for a marker.
        return QStringLiteral("%1 of [%2]").arg(combo->currentText(), items.join(QStringLiteral(", ")));
    }
    // Value and range go into one string because the tests care about how they move together, as
    // in "2 in 0.01..20000".
    if (auto* field = qobject_cast<TypedNumberBox*>(editor)) {
        // At the decimals the field shows.
        const auto shown = [field](double value) {
            // With 3 decimals the scale is 1000: 2 / 249.5 = 0.0080160... becomes 8.016..., rounds
            // to 8 and reads as 0.008. A negative number of decimals means no rounding.
            const double scale = field->decimals() >= 0 ? std::pow(10.0, field->decimals()) : 1.0;
            // Ten significant digits in 'g' form drop trailing zeros but still print 20000000 in
            // full, where the default of six would give 2e+07.
            return QString::number(field->decimals() >= 0 ? std::round(value * scale) / scale : value, 'g', 10);
        };
        return QStringLiteral("%1 in %2..%3")
            .arg(shown(field->value()), shown(field->minimum()), shown(field->maximum()));
    }
    if (auto* check = qobject_cast<QCheckBox*>(editor))
        return check->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
    if (auto* colour = qobject_cast<QtColorEditWidget*>(editor)) {
        const QColor c = colour->value();
        // An invalid QColor has zero for red, green and blue, so without this test it would be
        // described as black.
        if (!c.isValid())
            return QStringLiteral("invalid colour");
        return QStringLiteral("colour %1 %2 %3 %4").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
    }
    // An editor of another kind is named by its class, so it shows up as a readable mismatch in
    // the comparison.
    return QString::fromLatin1(editor->metaObject()->className());
}

// The key-binding rows as "command: text".
QStringList BindingRows(QGroupBox* box)
{
    // Expects a grid whose row 0 is no command, with the label in column 1, the three modifier
    // boxes in columns 2 to 4 and the key in column 5. The items are used without a null check, so
    // a gap in a row would crash the test.
    QStringList rows;
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    for (int row = 1; row < grid->rowCount(); ++row) {
        const QString name = qobject_cast<QLabel*>(grid->itemAtPosition(row, 1)->widget())->text();
        QString text;
        // Indexed by column - 2, so this order has to match the order of the check boxes in the
        // grid.
        const char* modifiers[] = {"ctrl+", "alt+", "shift+"};
        for (int column = 2; column <= 4; ++column)
            if (qobject_cast<QCheckBox*>(grid->itemAtPosition(row, column)->widget())->isChecked())
                text += modifiers[column - 2];
        // The key comes last, after the modifiers in column order. A stored "shift+alt+ctrl+n"
        // therefore reads "ctrl+alt+shift+n", and ticking ctrl without a key gives "ctrl+".
        text += qobject_cast<QLineEdit*>(grid->itemAtPosition(row, 5)->widget())->text();
        rows << name + ": " + text;
    }
    return rows;
}

// Every row of the dialog as "tab / group / label: editor".
QStringList Rows(PropertiesDialog& dialog)
{
    // Walks tabs, then groups, then rows, in layout order, so comparing the result with
    // DefaultRows() checks positions as well as contents.
    QStringList rows;
    auto* tabs = dialog.findChild<QTabWidget*>();
    for (int tab = 0; tab < tabs->count(); ++tab) {
        // Takes the groups from the page's layout and not from findChildren(), because the layout
        // gives the order in which they are shown.
        QLayout* page = tabs->widget(tab)->layout();
        for (int i = 0; i < page->count(); ++i) {
            auto* group = qobject_cast<QGroupBox*>(page->itemAt(i)->widget());
            if (group == nullptr)
                continue; // the stretch below the groups
            const QString prefix = tabs->tabText(tab) + " / " + group->title() + " / ";
            auto* form = qobject_cast<QFormLayout*>(group->layout());
            // A group without a form layout is taken to be the key-binding grid, whose rows have
            // more than one editor and need BindingRows().
            if (form == nullptr) {
                for (const QString& row : BindingRows(group))
                    rows << prefix + row;
                continue;
            }
            for (int row = 0; row < form->rowCount(); ++row) {
                // Both roles are read unchecked, so each form row needs a QLabel and an editor
                // widget. A row that spans the two columns would break this.
                const QString label = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget())->text();
                rows << prefix + label + ": " + Describe(form->itemAt(row, QFormLayout::FieldRole)->widget());
            }
        }
    }
    return rows;
}

// Returns the titles in tab order, so a list comparison checks where a page is inserted as well as
// whether it is there.
QStringList TabTitles(PropertiesDialog& dialog)
{
    QStringList titles;
    auto* tabs = dialog.findChild<QTabWidget*>();
    for (int tab = 0; tab < tabs->count(); ++tab)
        titles << tabs->tabText(tab);
    return titles;
}

// The editor of the row labelled `label` (the first one, in tab order).
QWidget* Editor(QWidget& dialog, const QString& label)
{
    // Some labels occur twice: "Front Axis" and "Center on Origin" stand in both the import and
    // the export group. The first hit is the import one, and the tests on import keys rely on
    // that. A plain QWidget as parameter lets the grid box be searched without a dialog.
    for (QFormLayout* form : dialog.findChildren<QFormLayout*>())
        for (int row = 0; row < form->rowCount(); ++row) {
            auto* text = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget());
            if (text != nullptr && text->text() == label)
                return form->itemAt(row, QFormLayout::FieldRole)->widget();
        }
    // Callers mostly cast the result and use it directly, so a label that has been reworded in the
    // dialog has to be reworded in the tests too.
    return nullptr;
}

// Compares the whole text with each label below the widget, whether or not it belongs to a form,
// and returns the first match.
QLabel* Label(QWidget& dialog, const QString& label)
{
    for (QLabel* text : dialog.findChildren<QLabel*>())
        if (text->text() == label)
            return text;
    return nullptr;
}

// Opens the combo's list and clicks the entry.
void Choose(QComboBox* combo, const QString& text)
{
    // Selecting through the open list takes the path a user takes, with the signals that belong to
    // it. The list also needs to be shown before its entries have places to click.
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    // The text has to be an entry of the combo: findText() gives -1 for others, and the index made
    // from that is invalid.
    const QModelIndex entry = list->model()->index(combo->findText(text), 0);
    // visualRect() is relative to the viewport, so an entry scrolled out of view would have its
    // centre outside the area that is clicked.
    list->scrollTo(entry);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(entry).center());
}

// Types a number and leaves the box with Tab, which commits it (Enter would also press the
// dialog's default button).
void Type(QAbstractSpinBox* spin, const QString& text)
{
    // Focus needs an active window, so tests call ShowActive() before they type into a number box
    // this way.
    spin->setFocus();
    // With everything selected, the first typed character replaces the old number instead of being
    // inserted into it.
    spin->selectAll();
    QTest::keyClicks(spin, text);
    QTest::keyClick(spin, Qt::Key_Tab);
}

// Returns false if the window does not become active in time, so callers wrap it in QVERIFY and
// stop before they send keys that depend on focus.
bool ShowActive(QWidget& window)
{
    window.show();
    // Asks for activation outright, since showing a window does not by itself make it the active
    // one on every platform.
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

// Finds the key field by its object name, which is the command text shown in the row, such as
// "Open Project". The keys are sent straight to that field, so it needs no focus.
void TypeKey(QWidget& parent, const QString& command, const QString& key)
{
    auto* edit = parent.findChild<QLineEdit*>(command);
    // The field is held to a single character, so without the selection a new key would meet a
    // full field. If the typed key is refused, the selected old one stays.
    edit->selectAll();
    QTest::keyClicks(edit, key);
}

// The three check boxes of a row share the command as object name and are told apart by their
// order. The modifier must be 0, 1 or 2, since at() does not accept an index past the list.
void Click(QWidget& parent, const QString& command, int modifier /* 0 ctrl, 1 alt, 2 shift */)
{
    // On the box's indicator: the box has no text, and a click beside the indicator misses.
    QCheckBox* box = parent.findChildren<QCheckBox*>(command).at(modifier);
    // The style needs the box's own size and state to say where it draws the indicator, and
    // initFrom() supplies them.
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, indicator.center());
}

// Clicks the page's tab.
void ShowPage(PropertiesDialog& dialog, const QString& title)
{
    // Uses a real click on the tab instead of setCurrentIndex(), so focus leaves the old page as
    // it would for a user. A title that matches no tab clicks nothing.
    QTabBar* bar = dialog.findChild<QTabWidget*>()->tabBar();
    for (int tab = 0; tab < bar->count(); ++tab)
        if (bar->tabText(tab) == title)
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
}

// Looks the button up by its standard role, so the tests do not depend on its text or on the order
// the platform's style gives the buttons.
QPushButton* Button(PropertiesDialog& dialog, QDialogButtonBox::StandardButton which)
{
    return dialog.findChild<QDialogButtonBox*>()->button(which);
}

// Answers message boxes with OK, keeping their titles and texts.
struct BoxRecorder
{
    // Entry i here and entry i of texts belong to the same box.
    QStringList titles;
    QStringList texts;
    // The lambda holds this, so a recorder has to stay where it was built: the lambda in a copy
    // would still fill the first one. The lists are declared before the answerer, so they exist
    // before it starts and outlive it.
    quortest::ModalAnswerer answerer{[this](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr)
            return;
        // Title and text are read before the click, because the box may be gone once OK has closed
        // it.
        titles << box->windowTitle();
        texts << box->text();
        // A modal box holds up the test's own click on OK until someone closes it, so the answer
        // has to come from inside this callback.
        box->button(QMessageBox::Ok)->click();
    }};
};

// Lies above the six option bits (0x3F), so both conditions fit in one mask: all options with the
// import and export page give 0x13F.
const int IMPORT_EXPORT = 0x100; // the configuration declares "ImportExport"

struct ExpectedRow
{
    // Zero means the row is shown whatever the options. Otherwise one shared bit with the mask of
    // what is present is enough.
    int requires;
    QString row;
};

// The order is part of what is tested, because a unit is stored as its index: "Meter" is at 3, the
// value DefaultWrites() expects for the length units.
const QString LENGTHS = "Millimeter, Centimeter, Decimeter, Meter, Kilometer, Thou, Inch, Foot, Yard, Mile";
// The axes are stored as vectors and not as indexes. "Y Forward" stands for (0, 1, 0), "-Z
// Forward" for (0, 0, -1), and that first entry is also what a vector along no axis is shown as.
const QString FORWARD = "-Z Forward, -Y Forward, -X Forward, Z Forward, Y Forward, X Forward";
const QString UP = "-Z Up, -Y Up, -X Up, Z Up, Y Up, X Up";

// Every row with empty settings, and what adds it.
QList<ExpectedRow> DefaultRows()
{
    // Listed in the order Rows() walks the dialog, since the comparison goes by position: a row
    // added to the dialog has to be added at the same place here. With options 0x0A, bits 0x02 and
    // 0x08 bring in the line colour and the reach volume colour and none of the other conditional
    // rows.
    return {
        {0, "General / System / Language: English of [English]"},
        {0, "General / System / Decimal places: 3 in 0..13"},
        {0, "General / System / Maximum undo/redo actions (0 = no limit)\n(Application restart needed): 0 in 0..100"},
        {0x20, "General / Object Management / Confirm object deletion: Ask every time of [Ask every time, Don't ask]"},
        {0, "General / Object Management / Save on close: Ask every time of [Ask every time, Save, Discard]"},
        {0, "General / Units / Angle: Degree of [Degree, Radian]"},
        {0, "General / Units / Force: Newton of [Pound-Force, Kilogram-Force, Newton, Dyne, Poundal]"},
        {0, "General / Units / Moment: Newton-Meter of [Newton-Meter, Kilogram-Force Meter, Pound-Foot, Dyne Centimetre]"},
        {0, "General / Units / Inertia: Kilogram-Square-Meters of [Kilogram-Square-Meters]"},
        {0, "General / Units / Length: Meter of [" + LENGTHS + "]"},
        {0, "General / Units / Mass: Kilogram of [Gram, Kilogram, Metric Ton, Ounce, Pound, Ton]"},
        {0, "General / Units / Duration: Minute of [Microsecond, Millisecond, Second, Minute, Hour, Day, Week, Month, "
            "Year]"},
        {0, "View / Sky / Top Color: colour 65 65 65 255"},
        {0, "View / Sky / Horizon Color: colour 85 85 85 255"},
        {0, "View / Sky / Bottom Color: colour 55 55 55 255"},
        {0, "View / Sky / Gradient: 0.75 in 0..1"},
        {0, "View / Manipulator / Display Ghost Objective: checked"},
        {0, "View / Manipulator / Ghost Objective Overlay Color: colour 255 255 255 127"},
        {0, "View / Grid / Main Color: colour 89 89 89 255"},
        {0, "View / Grid / Grid Size Value: 2 in 0.01..20000"},
        {0, "View / Grid / Grid Size Unit: Meter of [" + LENGTHS + "]"},
        {0, "View / Grid / Grid Density Value: 0.1 in 0.008..1"},
        {0, "View / Grid / Grid Density Unit: Meter of [" + LENGTHS + "]"},
        {0, "View / Grid / Display Grid: checked"},
        {0x08, "Design / Human Modeling / Reach volume color: colour 204 204 0 51"},
        {0x10, "Design / Human Modeling / Optimum vision cone color: colour 215 155 155 50"},
        {0x10, "Design / Human Modeling / Maximum vision cone color: colour 110 110 160 50"},
        {0, "Design / Human Modeling / Simulation tolerance: 0.000001 of [0.00001, 0.000001, 0.0000001]"},
        {0, "Design / Human Modeling / Comfort zones resolution: 30 in 20..75"},
        {0x02, "Design / Line / Arrow/Line Color: colour 26 51 76 217"},
        {0x04, "Design / Angle / Disc Color: colour 0 0 64 64"},
        {0x04, "Design / Angle / Arc Color: colour 0 0 128 255"},
        {0, "Design / Angle Representation / Format: Euler XYZ of [Quaternion, Euler XYZ, Euler ZXY, Euler YZX, Euler "
            "ZYX, Euler YXZ, Euler XZY, Euler XYX, Euler XZX, Euler YXY, Euler YZY, Euler ZXZ, Euler ZYZ]"},
        {0, "Design / Collision Detection / Collision mesh's simplification ratio: 0.2 in 0.2..1"},
        {0, "Design / Collision Detection / Contact surface's thickness ratio X: 1 in 0.1..2"},
        {0, "Design / Collision Detection / Contact surface's thickness ratio Y: 1 in 0.1..2"},
        {0, "Design / Collision Detection / Contact surface's thickness ratio Z: 1 in 0.1..2"},
        {0, "Design / Collision Detection / Number of detections while blocking on contact: 7 in 1..20"},
        {IMPORT_EXPORT, "Import/Export / Default import settings / Length Unit: Meter of [" + LENGTHS + "]"},
        {IMPORT_EXPORT, "Import/Export / Default import settings / Merge Meshes: checked"},
        {IMPORT_EXPORT, "Import/Export / Default import settings / Recalculate Normals: checked"},
        {IMPORT_EXPORT, "Import/Export / Default import settings / Smooth Edges: unchecked"},
        {IMPORT_EXPORT, "Import/Export / Default import settings / Center on Origin: unchecked"},
        {IMPORT_EXPORT, "Import/Export / Default import settings / Color: colour 128 128 128 255"},
        {IMPORT_EXPORT, "Import/Export / Default import settings / Front Axis: Y Forward of [" + FORWARD + "]"},
        {IMPORT_EXPORT, "Import/Export / Default import settings / Up Axis: Z Up of [" + UP + "]"},
        {IMPORT_EXPORT, "Import/Export / Default export settings / Export Selection Only: unchecked"},
        {IMPORT_EXPORT, "Import/Export / Default export settings / Center on Origin: unchecked"},
        {IMPORT_EXPORT, "Import/Export / Default export settings / Export Helper Objects: unchecked"},
        {IMPORT_EXPORT, "Import/Export / Default export settings / Front Axis: Y Forward of [" + FORWARD + "]"},
        {IMPORT_EXPORT, "Import/Export / Default export settings / Up Axis: Z Up of [" + UP + "]"},
        {0, "Keyboard Shortcuts / Keyboard Shortcuts / New Project: ctrl+n"},
        {0, "Keyboard Shortcuts / Keyboard Shortcuts / Open Project: ctrl+o"},
        {0, "Keyboard Shortcuts / Keyboard Shortcuts / Close Project: ctrl+l"},
        {0, "Keyboard Shortcuts / Keyboard Shortcuts / Save Project: ctrl+s"},
        {0, "Keyboard Shortcuts / Keyboard Shortcuts / Save Project As: ctrl+a"},
        {0, "Keyboard Shortcuts / Keyboard Shortcuts / Undo Action: ctrl+z"},
        {0, "Keyboard Shortcuts / Keyboard Shortcuts / Redo Action: ctrl+y"},
        {0, "Keyboard Shortcuts / Keyboard Shortcuts / Selection Mode: alt+s"},
        {0, "Keyboard Shortcuts / Keyboard Shortcuts / IK/FK Operation: alt+i"},
        {0, "Keyboard Shortcuts / Keyboard Shortcuts / Reach Point Operation: alt+r"},
        {0, "Keyboard Shortcuts / Keyboard Shortcuts / Create Force: shift+f"},
        {0, "Keyboard Shortcuts / Keyboard Shortcuts / Aim At Move Operation: alt+a"},
        {0, "Keyboard Shortcuts / Keyboard Shortcuts / See Point Operation: alt+p"},
        {0, "Keyboard Shortcuts / Keyboard Shortcuts / Orthographic View: v"},
        {0x01, "ErgoTools / 3DSSPP / Version: Unset version of [Unset version, 5.0.9, 6.0.6, 7.0.1]"},
    };
}

using Written = QList<QPair<QString, QVariant>>;

// Gives a QVariant that holds a QColor and not its text, so the type check in
// okWritesTheDefaults() can tell the two apart.
QVariant Colour(int r, int g, int b, int a) { return QColor(r, g, b, a); }

// What OK writes with empty settings, in order, with its types; and what adds each key.
QList<QPair<int, QPair<QString, QVariant>>> DefaultWrites()
{
    // The order is that of writing, which differs from the order of the rows: the design values
    // come first and the grid last. The literals fix the types: 0u for the undo limit is unsigned,
    // 1.0 is a double, 7 is an int. Choices appear as indexes, so "Newton", third in its list, is
    // 2. The two angle colours are stored under Design/Line.
    const QString p = "Properties/";
    return {
        {0, {p + "Design/AngleRepresentation/Format", 1}},
        {0x02, {p + "Design/Line/Color", Colour(26, 51, 76, 217)}},
        {0x04, {p + "Design/Line/ArcColor", Colour(0, 0, 128, 255)}},
        {0x04, {p + "Design/Line/DiskColor", Colour(0, 0, 64, 64)}},
        {0x10, {p + "Design/HumanModeling/OptimumVisionConeColor", Colour(215, 155, 155, 50)}},
        {0x08, {p + "Design/HumanModeling/ReachVolumeColor", Colour(204, 204, 0, 51)}},
        {0x10, {p + "Design/HumanModeling/MaximumVisionConeColor", Colour(110, 110, 160, 50)}},
        {0, {p + "Design/HumanModeling/SimulationTolerance", 1}},
        {0, {p + "Design/HumanModeling/ComfortZonesResolution", 30}},
        {0, {p + "Collision/SimplificationRatio", 0.2}},
        {0, {p + "Collision/BoundingBoxThicknessXRatio", 1.0}},
        {0, {p + "Collision/BoundingBoxThicknessYRatio", 1.0}},
        {0, {p + "Collision/BoundingBoxThicknessZRatio", 1.0}},
        {0, {p + "Collision/BlockOnContactIterations", 7}},
        {0, {p + "General/System/DecimalPlaces", 3}},
        {0, {p + "General/System/Language", 0}},
        {0, {p + "General/System/UndoLimit", 0u}},
        {0, {p + "General/Measures/Mass", 1}},
        {0, {p + "General/Measures/Time", 3}},
        {0, {p + "General/Measures/Length", 3}},
        {0, {p + "General/Measures/Angle", 0}},
        {0, {p + "General/Measures/Force", 2}},
        {0, {p + "General/Measures/Torque", 0}},
        {0x20, {p + "General/ObjectManagement/ConfirmObjectDeletion", 0}},
        {0, {p + "General/ObjectManagement/SaveOnClose", 0}},
        {0, {p + "View/Sky/BottomColor", Colour(55, 55, 55, 255)}},
        {0, {p + "View/Sky/HorizonColor", Colour(85, 85, 85, 255)}},
        {0, {p + "View/Sky/TopColor", Colour(65, 65, 65, 255)}},
        {0, {p + "View/Sky/Gradient", 0.75}},
        {0, {p + "View/Manipulator/DisplayGhost", true}},
        {0, {p + "View/Manipulator/GhostOverlayColor", Colour(255, 255, 255, 127)}},
        {IMPORT_EXPORT, {p + "ImportExport/Import/LengthUnit", 3}},
        {IMPORT_EXPORT, {p + "ImportExport/Import/Merge", true}},
        {IMPORT_EXPORT, {p + "ImportExport/Import/RecalculateNormals", true}},
        {IMPORT_EXPORT, {p + "ImportExport/Import/SmoothEdge", false}},
        {IMPORT_EXPORT, {p + "ImportExport/Import/CenterOnOrigin", false}},
        {IMPORT_EXPORT, {p + "ImportExport/Import/Color", Colour(128, 128, 128, 255)}},
        {IMPORT_EXPORT, {p + "ImportExport/Import/FrontVector", QVector3D(0, 1, 0)}},
        {IMPORT_EXPORT, {p + "ImportExport/Import/UpVector", QVector3D(0, 0, 1)}},
        {IMPORT_EXPORT, {p + "ImportExport/Export/SelectionOnly", false}},
        {IMPORT_EXPORT, {p + "ImportExport/Export/CenterOnOrigin", false}},
        {IMPORT_EXPORT, {p + "ImportExport/Export/ExportHelperObjects", false}},
        {IMPORT_EXPORT, {p + "ImportExport/Export/FrontVector", QVector3D(0, 1, 0)}},
        {IMPORT_EXPORT, {p + "ImportExport/Export/UpVector", QVector3D(0, 0, 1)}},
        {0x01, {p + "ErgoTools/3DSSPP/Version", 0}},
        // Key bindings by command name.
        {0, {p + "General/KeyBindings/AimAtMoveOperation", QString("alt+a")}},
        {0, {p + "General/KeyBindings/CloseProject", QString("ctrl+l")}},
        {0, {p + "General/KeyBindings/CreateForce", QString("shift+f")}},
        {0, {p + "General/KeyBindings/IKFKOperation", QString("alt+i")}},
        {0, {p + "General/KeyBindings/NewProject", QString("ctrl+n")}},
        {0, {p + "General/KeyBindings/OpenProject", QString("ctrl+o")}},
        {0, {p + "General/KeyBindings/OrthoView", QString("v")}},
        {0, {p + "General/KeyBindings/ReachPointOperation", QString("alt+r")}},
        {0, {p + "General/KeyBindings/RedoAction", QString("ctrl+y")}},
        {0, {p + "General/KeyBindings/SaveProject", QString("ctrl+s")}},
        {0, {p + "General/KeyBindings/SaveProjectAs", QString("ctrl+a")}},
        {0, {p + "General/KeyBindings/SeePointOperation", QString("alt+p")}},
        {0, {p + "General/KeyBindings/SelectManipulator", QString("alt+s")}},
        {0, {p + "General/KeyBindings/UndoAction", QString("ctrl+z")}},
        {0, {p + "View/Grid/Color", Colour(89, 89, 89, 255)}},
        {0, {p + "View/Grid/SizeValue", 2.0}},
        {0, {p + "View/Grid/SizeUnit", 3}},
        {0, {p + "View/Grid/StepValue", 0.1}},
        {0, {p + "View/Grid/StepUnit", 3}},
        {0, {p + "View/Grid/Display", true}},
    };
}

} // namespace

// Each test starts from the emptied store that init() leaves, puts in what it needs with Store(),
// and then builds the box or dialog, so that the stored values are there when the widgets are
// made. It drives the widgets with mouse and keys and judges the outcome by g_Stored, g_Written
// and the widgets themselves.
class PreferencesTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first init(), which already opens a settings object and so needs the
    // format in place.
    void initTestCase()
    {
        const QSettings::Format typed = QSettings::registerFormat("typed", ReadTyped, WriteTyped);
        // Sends user settings of this format to the folder in XDG_CONFIG_HOME. It has to come
        // before the first settings object, because setPath() does not affect objects that already
        // exist.
        QSettings::setPath(typed, QSettings::UserScope, QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")));
        QSettings::setDefaultFormat(typed);
        // Checks the folder, the two names and the extension together before a test writes. A
        // settings object made without arguments then lands in the test's own store.
        QVERIFY(QSettings().fileName().endsWith("/Dorvan/Quor.typed"));
        QVERIFY(m_Folder.isValid());
        // Both files are written once and just read afterwards, so the tests can share them.
        m_WithImportExport = WriteConfiguration(m_Folder.path(), true);
        m_Plain = WriteConfiguration(m_Folder.path(), false);
    }

    // Runs before each test function, and also before each row of a data-driven one, so rows do
    // not see one another's settings.
    void init()
    {
        // Comes before the clear: with writes still refused after a test that stopped early, the
        // old values would stay in the store.
        g_RefuseWrites = false;
        // The temporary object flushes at the end of the statement, which empties the file and,
        // through WriteTyped, g_Stored.
        QSettings().clear();
        g_Written.clear();
        // A kernel of its own for each test, with no configuration: configurations loaded
        // add up.
        System::DestroyInstance();
        // The module whose signal announces the change.
        Windara::s_Instance = &m_Module;
        // Starts last, so messages logged by the steps above do not count against the test.
        m_Log.reset(new quortest::ScopedLogCapture);
    }

    void cleanup()
    {
        // Ends the capture of this test before the next init() starts another.
        m_Log.reset();
        // m_Module lives as a member of this object, so the global pointer must not be left aimed
        // at it after the last test.
        Windara::s_Instance = nullptr;
    }

    // ---- Grid box --------------------------------------------------------------------

    void gridRangesFollowTheUnits_data()
    {
        QTest::addColumn<QString>("sizeUnit");
        QTest::addColumn<QString>("stepUnit");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("step");
        // The two strings hold what the fields show at 3 decimals, while this is the unrounded
        // number expected in the store. In the last row the field shows 8.016 and the store gets
        // 2000 / 249.5 = 8.01603...
        QTest::addColumn<double>("writtenStep");
        // 2 m holds steps from 2 / 249.5 m to 1 m; the spin boxes show 3 decimals.
        QTest::newRow("metres") << "Meter" << "Meter" << "2 in 0.01..20000" << "0.1 in 0.008..1" << 0.1;
        // The number stays (now 2 cm): steps from 0.0000802 m to 0.01 m, so 0.1 m becomes 0.01.
        QTest::newRow("size in centimetres") << "Centimeter" << "Meter" << "2 in 1..2000000" << "0.01 in 0..0.01"
                                             << 0.01;
        // The step in millimetres: 8.016 to 1000, so 0.1 mm rises to 8.016 mm.
        QTest::newRow("step in millimetres") << "Meter" << "Millimeter" << "2 in 0.01..20000"
                                             << "8.016 in 8.016..1000" << 2000 / 249.5;
    }

    void gridRangesFollowTheUnits()
    {
        QFETCH(QString, sizeUnit);
        QFETCH(QString, stepUnit);
        QFETCH(QString, size);
        QFETCH(QString, step);
        QFETCH(double, writtenStep);
        // The box works without a dialog around it, which keeps the other preferences out of the
        // written order.
        GridPropertiesGroupBox box(nullptr);
        box.show();
        QCOMPARE(box.title(), QString("Grid"));
        // Both units are picked by hand, also where the row keeps "Meter", so choosing the current
        // entry again is covered as well.
        Choose(qobject_cast<QComboBox*>(Editor(box, "Grid Size Unit")), sizeUnit);
        Choose(qobject_cast<QComboBox*>(Editor(box, "Grid Density Unit")), stepUnit);
        QCOMPARE(Describe(Editor(box, "Grid Size Value")), size);
        QCOMPARE(Describe(Editor(box, "Grid Density Value")), step);
        // Changing units moves ranges and values in the widgets, but the store stays untouched
        // until Save().
        QVERIFY(g_Written.isEmpty());

        box.Save();
        // The store was empty, so each of the six values counts as a change and the list shows the
        // full order of writing.
        QCOMPARE(g_Written, (QStringList{"Properties/View/Grid/Color", "Properties/View/Grid/SizeValue",
                                         "Properties/View/Grid/SizeUnit", "Properties/View/Grid/StepValue",
                                         "Properties/View/Grid/StepUnit", "Properties/View/Grid/Display"}));
        // The unit is stored as the index of the chosen entry, not as its name.
        QCOMPARE(g_Stored.value("Properties/View/Grid/SizeUnit"), QVariant(qobject_cast<QComboBox*>(
                                                                               Editor(box, "Grid Size Unit"))
                                                                               ->currentIndex()));
        // A new unit leaves the number alone: the size is still 2, now counted in the chosen unit.
        QCOMPARE(g_Stored.value("Properties/View/Grid/SizeValue"), QVariant(2.0));
        // Allows for rounding in the division, yet stays far below the 0.001 the field shows, so a
        // step stored as displayed would fail in the last row.
        QVERIFY(std::fabs(g_Stored.value("Properties/View/Grid/StepValue").toDouble() - writtenStep) < 1e-9);
        QCOMPARE(g_Stored.value("Properties/View/Grid/StepValue").userType(), int(QMetaType::Double));
    }

    // The step can go down to 1/249.5 of the size, to the full precision the box keeps.
    void gridStepAtItsSmallest()
    {
        // Works on the default grid of 2 m, whose smallest step is 2 / 249.5 = 0.00801603... m.
        GridPropertiesGroupBox box(nullptr);
        QVERIFY(ShowActive(box));
        // This is the minimum as the field shows it, slightly below the true bound. It has to be
        // accepted, or a user could not type the number shown as the limit.
        Type(qobject_cast<TypedNumberBox*>(Editor(box, "Grid Density Value")), "0.008");
        box.Save();
        // The true bound is stored and not the typed 0.008. The two are about 0.000016 apart, far
        // more than the tolerance.
        QVERIFY(std::fabs(g_Stored.value("Properties/View/Grid/StepValue").toDouble() - 2 / 249.5) < 1e-12);
        // A smaller grid takes the step down with its upper bound.
        Type(qobject_cast<TypedNumberBox*>(Editor(box, "Grid Size Value")), "1");
        // For a size of 1 m the step runs from 1 / 249.5 = 0.004008... to 0.5. The step in use,
        // 0.008016..., lies inside and so does not move.
        QCOMPARE(Describe(Editor(box, "Grid Density Value")), QString("0.008 in 0.004..0.5"));
    }

    void gridShowsStoredValues()
    {
        // A unit index outside the ten lengths shows the first; a value that is no number
        // reads as 0 and is clamped into the range.
        Store({{"Properties/View/Grid/SizeUnit", 15},
               {"Properties/View/Grid/StepUnit", -2},
               {"Properties/View/Grid/SizeValue", "lots"},
               {"Properties/View/Grid/Color", QColor(1, 2, 3, 4)},
               {"Properties/View/Grid/Display", false}});
        g_Written.clear();
        GridPropertiesGroupBox box(nullptr);
        // Index 15 lies past the end of the list and -2 before its start, and both fall back to
        // entry 0.
        QCOMPARE(qobject_cast<QComboBox*>(Editor(box, "Grid Size Unit"))->currentText(), QString("Millimeter"));
        QCOMPARE(qobject_cast<QComboBox*>(Editor(box, "Grid Density Unit"))->currentText(), QString("Millimeter"));
        // The lower bound of 0.01 m is 10 in millimetres, so the 0 read from the text rises to 10.
        // The range is worked out in the unit shown after the fallback.
        QCOMPARE(Describe(Editor(box, "Grid Size Value")), QString("10 in 10..20000000"));
        QCOMPARE(Describe(Editor(box, "Main Color")), QString("colour 1 2 3 4"));
        QCOMPARE(Describe(Editor(box, "Display Grid")), QString("unchecked"));
        // Saving puts the corrected values in place of the stored ones that did not fit.
        box.Save();
        QCOMPARE(g_Stored.value("Properties/View/Grid/SizeUnit"), QVariant(0));
        QCOMPARE(g_Stored.value("Properties/View/Grid/StepUnit"), QVariant(0));
        QCOMPARE(g_Stored.value("Properties/View/Grid/SizeValue"), QVariant(10.0));
        // Correcting such values happens without a warning in the log. Joining the list makes a
        // failure print the messages themselves.
        QCOMPARE(m_Log->CodeWarnings().join("\n"), QString());
    }

    // ---- Numbers typed as a user types them -------------------------------------------

    // The grid's size and density and a whole-number row typed into the dialog under the C and
    // the German locale, then OK: the store gets what was typed, or a box names the field and
    // why, the dialog stays open (also when another page is in front) and nothing is written.
    void typedNumbersAreWrittenAsTypedOrRefused_data()
    {
        // The locale decides which character separates decimals and which groups thousands, so the
        // same typed text can have another outcome in each.
        QTest::addColumn<bool>("german");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("typed");
        // Enter (which presses OK), else Tab, another page brought to the front, and OK clicked.
        QTest::addColumn<bool>("enter");
        // The full name of the one setting whose stored value the row checks.
        QTest::addColumn<QString>("key");
        // What the store holds afterwards; invalid: refused, with `said` in the box.
        QTest::addColumn<QVariant>("written");
        // The message without the title in front. The tooltip of the field has to hold the same
        // text.
        QTest::addColumn<QString>("said");
        const QString size = "Properties/View/Grid/SizeValue";
        const QString step = "Properties/View/Grid/StepValue";
        const QString places = "Properties/General/System/DecimalPlaces";
        // The marker takes the text exactly as typed, because the message quotes the user's input
        // and not a number read from it.
        const QString sizeSaid = "The grid size value \"%1\" ";
        const QString stepSaid = "The grid density value \"%1\" ";
        const QString placesSaid = "The decimal places \"%1\" ";
        // Left invalid on purpose, as the mark for a refused row. A real expected value is a valid
        // QVariant, zero included.
        const QVariant refused;
        // The rows inside run under both locales. Those that depend on one way of writing numbers
        // follow after the loop.
        for (const bool german : {false, true}) {
            const QString locale = german ? "German, " : "C, ";
            // Returns a byte array whose constData() is used in the same statement. The temporary
            // lives until that statement ends, and newRow() keeps a copy of the name.
            const auto row = [&](const char* name) { return (locale + name).toUtf8(); };
            // The message writes numbers as the locale does, with the field's 3 decimals and
            // without grouping: "20000,000" and not "20.000,000".
            const QString sizeRange =
                german ? "is outside the range 0,010 to 20000,000." : "is outside the range 0.010 to 20000.000.";
            // The comma is the decimal separator in German and means nothing in a number under C.
            // The message is filled in for both, but an accepted row does not look at it.
            QTest::newRow(row("size 1,5").constData())
                << german << "View" << "Grid Size Value" << "1,5" << false << size
                << (german ? QVariant(1.5) : refused) << sizeSaid.arg("1,5") + "is not a number.";
            // Accepted under German too: a point followed by a single digit cannot be grouping
            // thousands, so it can just be a decimal point.
            QTest::newRow(row("size 1.5").constData())
                << german << "View" << "Grid Size Value" << "1.5" << true << size << QVariant(1.5) << QString();
            QTest::newRow(row("size 0.5").constData())
                << german << "View" << "Grid Size Value" << "0.5" << false << size << QVariant(0.5) << QString();
            QTest::newRow(row("size 600").constData())
                << german << "View" << "Grid Size Value" << "600" << true << size << QVariant(600.0) << QString();
            // Above the 20000 m limit. The entry is refused and not lowered to the limit, unlike a
            // stored value that is out of range.
            QTest::newRow(row("size past the range").constData())
                << german << "View" << "Grid Size Value" << "30000" << false << size << refused
                << sizeSaid.arg("30000") + sizeRange;
            // A minus sign can be typed although the range starts above zero, so the refusal names
            // the range and does not call the text something other than a number.
            QTest::newRow(row("size -1").constData())
                << german << "View" << "Grid Size Value" << "-1" << true << size << refused
                << sizeSaid.arg("-1") + sizeRange;
            // Exponents are read: 1e3 is stored as 1000.
            QTest::newRow(row("size 1e3").constData())
                << german << "View" << "Grid Size Value" << "1e3" << false << size << QVariant(1000.0) << QString();
            // Letters do get into the field, so it is OK that has to turn them down, with the text
            // still there to be quoted.
            QTest::newRow(row("size abc").constData())
                << german << "View" << "Grid Size Value" << "abc" << true << size << refused
                << sizeSaid.arg("abc") + "is not a number.";
            // An empty field has a message of its own, since there is no text to quote. It names
            // the range to type from.
            QTest::newRow(row("size empty").constData())
                << german << "View" << "Grid Size Value" << "" << false << size << refused
                << QString("The grid size value is empty: type a number from %1.")
                       .arg(german ? "0,010 to 20000,000" : "0.010 to 20000.000");
            // Half the 2 m grid at most.
            QTest::newRow(row("density past the range").constData())
                << german << "View" << "Grid Density Value" << "600" << true << step << refused
                << stepSaid.arg("600") +
                       (german ? "is outside the range 0,008 to 1,000." : "is outside the range 0.008 to 1.000.") +
                       " The density follows the grid size: from 1/249.5 of it to half of it.";
            // Allowed because the default grid of 2 m takes steps up to 1 m.
            QTest::newRow(row("density 0.5").constData())
                << german << "View" << "Grid Density Value" << "0.5" << false << step << QVariant(0.5) << QString();
            // Both too large and not whole. One message covers the two, so the box does not have
            // to choose between them.
            QTest::newRow(row("places 1000.5").constData())
                << german << "General" << "Decimal places" << "1000.5" << false << places << refused
                << placesSaid.arg("1000.5") + "is not a whole number from 0 to 13.";
            QTest::newRow(row("places 600").constData())
                << german << "General" << "Decimal places" << "600" << true << places << refused
                << placesSaid.arg("600") + "is not a whole number from 0 to 13.";
            // 1e1 is 10, a whole number within 0 to 13, so it passes and is stored as an int.
            QTest::newRow(row("places 1e1").constData())
                << german << "General" << "Decimal places" << "1e1" << false << places << QVariant(10) << QString();
        }
        // The point groups and the comma separates decimals, so the number is clear, yet grouping
        // is refused and the message gives the form to type.
        QTest::newRow("German, size 1.000,5")
            << true << "View" << "Grid Size Value" << "1.000,5" << true << size << refused
            << sizeSaid.arg("1.000,5") + "groups its digits with points: type 1000,5.";
        // Under German, where the point groups thousands, "10.000" could be 10 or 10000: neither
        // is written, both are named; under C it is 10.
        QTest::newRow("German, size 10.000") << true << "View" << "Grid Size Value" << "10.000" << false << size
                                             << refused
                                             << sizeSaid.arg("10.000") +
                                                    "could be 10 or 10000: type 10000, or 10,0 for 10.";
        // The plain form that the message of the row before recommends, shown to be accepted.
        QTest::newRow("German, size 10000") << true << "View" << "Grid Size Value" << "10000" << true << size
                                            << QVariant(10000.0) << QString();
        QTest::newRow("C, size 10.000") << false << "View" << "Grid Size Value" << "10.000" << true << size
                                        << QVariant(10.0) << QString();
        // Both readings are possible, but 1000 is outside 0 to 13, so the message offers 1 alone.
        // It is still refused and not taken as 1.
        QTest::newRow("German, places 1.000")
            << true << "General" << "Decimal places" << "1.000" << true << places << refused
            << placesSaid.arg("1.000") + "could be 1 or 1000, and only 1 is a whole number from 0 to 13: type 1.";
    }

    // Types into the real dialog, presses OK in one of two ways and then follows the accepted or
    // the refused branch. The rows expect the German and the C locale to differ in reading and in
    // wording alone.
    void typedNumbersAreWrittenAsTypedOrRefused()
    {
        QFETCH(bool, german);
        QFETCH(QString, page);
        QFETCH(QString, label);
        QFETCH(QString, typed);
        QFETCH(bool, enter);
        QFETCH(QString, key);
        QFETCH(QVariant, written);
        QFETCH(QString, said);
        // Set before the dialog is built, because a widget takes the default locale when it is
        // created.
        QLocale::setDefault(german ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
        struct Restore
        {
            // A failed check returns from the function at once, so the locale is restored by a
            // destructor. It is declared before the dialog and therefore runs after the dialog is
            // gone.
            ~Restore() { QLocale::setDefault(QLocale::c()); }
        } restore;
        PropertiesDialog dialog;
        QVERIFY(ShowActive(dialog));
        ShowPage(dialog, page);
        // Found as any spin box, so that the test drives the field whatever its class.
        auto* field = qobject_cast<QAbstractSpinBox*>(Editor(dialog, label));
        QVERIFY(field != nullptr);
        // Emptied after the dialog is built, so the list holds just what OK writes.
        g_Written.clear();
        field->setFocus();
        // Select and delete, where Type() relies on typing over a selection: the row with empty
        // text types nothing, and the old number would stay.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, typed);
        QStringList boxes;
        {
            quortest::ModalAnswerer answerer{[&boxes](QWidget* modal) {
                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    boxes << box->windowTitle() + ": " + box->text();
                    box->button(QMessageBox::Ok)->click();
                }
            }};
            if (enter) {
                // Return commits the text and presses the default button in one stroke, so the
                // field still has the focus when OK runs.
                QTest::keyClick(field, Qt::Key_Return);
            } else {
                // Here Tab commits the text first. By the time OK is clicked another page is in
                // front, so a refusal has to bring the field's page back.
                QTest::keyClick(field, Qt::Key_Tab);
                ShowPage(dialog, "Keyboard Shortcuts");
                QTest::mouseClick(Button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
            }
            // For a refusal, waits for the box while the answerer still exists. A box that came
            // after this block would have nobody to press its OK.
            if (!written.isValid())
                QUOR_COMPARE_EVENTUALLY(boxes.size(), 1, 30000);
        }
        // Accepted: no box, the dialog is closed and the value is stored. The remaining checks are
        // for refusals.
        if (written.isValid()) {
            QCOMPARE(boxes, QStringList());
            QVERIFY(!dialog.isVisible());
            QCOMPARE(g_Stored.value(key), written);
            return;
        }
        // One box exactly, with title and text together, so a second complaint about the same
        // entry would fail as well.
        QCOMPARE(boxes, QStringList{"Preferences: " + said});
        QVERIFY(dialog.isVisible());
        QVERIFY(g_Written.isEmpty());
        // True just when the field's page is the current one, which proves that the page was
        // brought to the front after another had covered it.
        QVERIFY(field->isVisible());
        // The text is neither corrected nor set back, so the user can mend what was typed.
        QCOMPARE(field->text(), typed);
        QCOMPARE(field->toolTip(), said);
        // Among the rows that get this far, one matches: density 600 under the C locale. The
        // density row with 0.5 is accepted and has returned by now, so the picture is taken once.
        if (label == "Grid Density Value" && !german)
            quortest::GrabEvidence(&dialog, "preferences-refused-grid-density");
    }

    // ---- Dialog pages ----------------------------------------------------------------

    void pagesFollowTheOptions_data()
    {
        // The options are a bit mask. The configuration is a second, separate condition, so the
        // two vary independently in the rows.
        QTest::addColumn<int>("options");
        QTest::addColumn<bool>("importExport");
        QTest::addColumn<QStringList>("tabs");
        QTest::newRow("0, no ImportExport") << 0 << false
                                           << QStringList{"General", "View", "Design", "Keyboard Shortcuts"};
        // The extra page goes in before the shortcuts and not at the end.
        QTest::newRow("0, ImportExport") << 0 << true
                                         << QStringList{"General", "View", "Design", "Import/Export",
                                                        "Keyboard Shortcuts"};
        // The last tab depends on bit 0x01. The other five bits add rows to pages that exist
        // anyway.
        QTest::newRow("0x3F, ImportExport") << 0x3F << true
                                            << QStringList{"General", "View", "Design", "Import/Export",
                                                           "Keyboard Shortcuts", "ErgoTools"};
        // 0x0A is 0x08 and 0x02, which add rows but no tab, so the titles equal those for 0.
        QTest::newRow("0x0A, no ImportExport") << 0x0A << false
                                               << QStringList{"General", "View", "Design", "Keyboard Shortcuts"};
        // Bits beyond the six are ignored.
        QTest::newRow("0xFF40") << 0xFF40 << false
                                << QStringList{"General", "View", "Design", "Keyboard Shortcuts"};
    }

    void pagesFollowTheOptions()
    {
        QFETCH(int, options);
        QFETCH(bool, importExport);
        QFETCH(QStringList, tabs);
        // The configuration has to be loaded before the dialog is built, because the page depends
        // on what the kernel has loaded by then.
        QVERIFY(System::GetInstance()->LoadConfiguration(importExport ? m_WithImportExport : m_Plain));
        // Drops what loading the configuration logged, so the check at the end is about the
        // dialog.
        m_Log->Clear();
        PropertiesDialog dialog(options);
        QCOMPARE(TabTitles(dialog), tabs);
        // The options are cut to six bits before the import and export bit is added. 0xFF40
        // contains 0x100, and without the cut the test would expect a page that this configuration
        // does not bring.
        const int present = (options & 0x3F) | (importExport ? IMPORT_EXPORT : 0);
        QStringList expected;
        for (const ExpectedRow& row : DefaultRows())
            if (row.requires == 0 || (present & row.requires) != 0)
                expected << row.row;
        const QStringList rows = Rows(dialog);
        // Runs to the end of the longer list. value() gives an empty string past the end, so a
        // missing or extra row fails with its text and not just with a count.
        for (int i = 0; i < std::max(rows.size(), expected.size()); ++i)
            QCOMPARE(rows.value(i), expected.value(i));
        QVERIFY(dialog.findChild<QTabWidget*>()->minimumWidth() >= 375);
        QCOMPARE(m_Log->CodeWarnings().join("\n"), QString());
    }

    void collisionRowsExplainThemselves()
    {
        PropertiesDialog dialog;
        // The three axis rows share this text and differ in the letter put in for the marker.
        const QString thickness = "Sets a %1-aligned buffer around the collision mesh’s surface for collision "
                                  "detection, proportional to its bounding box dimensions. Values greater than 1.0 "
                                  "make the bounding box bigger than the actual object.";
        // The first text of each pair has to equal the row label to the letter, since both lookups
        // compare whole texts.
        const QList<QPair<QString, QString>> tips{
            {"Collision mesh's simplification ratio",
             "Sets the level of simplification of the mesh used for collision detection. A value of 1.0 represents a "
             "mesh that is identical to the actual object’s mesh. A smaller value increases performance, but "
             "decreases accuracy."},
            {"Contact surface's thickness ratio X", thickness.arg("X")},
            {"Contact surface's thickness ratio Y", thickness.arg("Y")},
            {"Contact surface's thickness ratio Z", thickness.arg("Z")},
            {"Number of detections while blocking on contact",
             "Used only for the “block on contact” collision detection type. Once a collision is detected, a number "
             "of subsequent detections will be executed to determine if there is still a collision. A smaller value "
             "increases performance, but decreases accuracy."}};
        for (const auto& tip : tips) {
            // The explanation hangs on the editor and on its label, so it appears wherever in the
            // row the pointer rests.
            QCOMPARE(Editor(dialog, tip.first)->toolTip(), tip.second);
            QCOMPARE(Label(dialog, tip.first)->toolTip(), tip.second);
        }
        // A row of another group serves as the counter-example: the explanations have not spread
        // to rows without one.
        QVERIFY(Editor(dialog, "Gradient")->toolTip().isEmpty());
    }

    // ---- OK and Cancel ---------------------------------------------------------------

    void okWritesTheDefaults_data()
    {
        QTest::addColumn<int>("options");
        QTest::addColumn<bool>("importExport");
        // Shows each conditional row, so the full list from DefaultWrites() is expected. The
        // second row shows none, and their keys must survive.
        QTest::newRow("every page") << 0x3F << true;
        QTest::newRow("options 0, no ImportExport") << 0 << false;
    }

    // With nothing stored OK writes every default shown (the inertia row excepted), in the
    // order of writing and with its type, then announces the change once. The keys of rows
    // not shown keep their stored values.
    void okWritesTheDefaults()
    {
        QFETCH(int, options);
        QFETCH(bool, importExport);
        QVERIFY(System::GetInstance()->LoadConfiguration(importExport ? m_WithImportExport : m_Plain));
        m_Log->Clear();
        // Used unmasked, which is fine for the two options given: 0x3F and 0.
        const int present = options | (importExport ? IMPORT_EXPORT : 0);
        // The keys of rows not shown, and of the inertia row, which is never written.
        QMap<QString, QVariant> untouched{{"Properties/General/Measures/Inetia", "kept"}};
        // A key is left alone if it has a condition and none of its bits is present. The stored
        // text "kept" is unlike any default, so overwriting it would be noticed.
        for (const auto& write : DefaultWrites())
            if (write.first != 0 && (present & write.first) == 0)
                untouched.insert(write.second.first, "kept");
        Store(untouched);

        PropertiesDialog dialog(options);
        dialog.show();
        int announced = 0;
        // Stays at -1 if the signal does not come, which no number of written keys can equal.
        int writtenWhenAnnounced = -1;
        // The lambda refers to local variables while the sender lives on after the test, so the
        // connection is cut right after the click.
        QMetaObject::Connection connection =
            connect(Windara::s_Instance, &Windara::PreferencesChanged, [&] {
                ++announced;
                writtenWhenAnnounced = g_Written.size();
            });
        // Store() and building the dialog are over, so what follows in the list comes from OK.
        g_Written.clear();
        QTest::mouseClick(Button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
        disconnect(connection);

        QStringList order;
        for (const auto& write : DefaultWrites()) {
            if (write.first != 0 && (present & write.first) == 0)
                continue;
            order << write.second.first;
            const QVariant stored = g_Stored.value(write.second.first);
            // Checked before the value, because QVariant equality can hold across number types: an
            // int 0 equals an unsigned 0.
            QCOMPARE(stored.userType(), write.second.second.userType());
            QCOMPARE(stored, write.second.second);
        }
        // Works as a full list because none of these keys was stored before, so each write counts
        // as a change.
        QCOMPARE(g_Written, order);
        for (auto it = untouched.begin(); it != untouched.end(); ++it)
            QCOMPARE(g_Stored.value(it.key()), it.value());
        QCOMPARE(announced, 1);
        // The signal comes after the last key, so a listener that reads the settings finds them
        // complete.
        QCOMPARE(writtenWhenAnnounced, order.size());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
    }

    // The two halves of a row are what a stored value looks like in the dialog and what OK then
    // writes in its place.
    void storedValuesShowAsTheyConvert_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<QStringList>("warnings");
        const QString p = "Properties/";
        // 20 is cut to the upper limit of 13, and OK makes that permanent.
        QTest::newRow("too many decimal places") << p + "General/System/DecimalPlaces" << QVariant(20)
                                                 << "Decimal places" << "13 in 0..13" << QVariant(13) << QStringList();
        // Text that is no number converts to 0, which lies inside the range and so stays 0. The
        // stored type changes from text to int.
        QTest::newRow("decimal places as text") << p + "General/System/DecimalPlaces" << QVariant("five")
                                                << "Decimal places" << "0 in 0..13" << QVariant(0) << QStringList();
        // The limit is stored as an unsigned number, so an int of 250 comes back as an unsigned
        // 100.
        QTest::newRow("undo limit above 100") << p + "General/System/UndoLimit" << QVariant(250)
                                              << "Maximum undo/redo actions (0 = no limit)\n(Application restart needed)"
                                              << "100 in 0..100" << QVariant(100u) << QStringList();
        QTest::newRow("gradient above 1") << p + "View/Sky/Gradient" << QVariant(1.5) << "Gradient" << "1 in 0..1"
                                          << QVariant(1.0) << QStringList();
        // The list has the indexes 0 and 1, so 9 falls back to the first entry and not to the
        // last.
        QTest::newRow("angle index 9") << p + "General/Measures/Angle" << QVariant(9) << "Angle"
                                       << "Degree of [Degree, Radian]" << QVariant(0) << QStringList();
        QTest::newRow("stored choice") << p + "General/Measures/Force" << QVariant(4) << "Force"
                                       << "Poundal of [Pound-Force, Kilogram-Force, Newton, Dyne, Poundal]"
                                       << QVariant(4) << QStringList();
        // Shown as invalid and not as some default colour. OK writes an invalid colour, so the
        // type becomes colour although no colour was chosen.
        QTest::newRow("colour that is no colour") << p + "View/Sky/TopColor" << QVariant("sky") << "Top Color"
                                                  << "invalid colour" << QVariant(QColor()) << QStringList();
        QTest::newRow("a front axis") << p + "ImportExport/Import/FrontVector" << QVariant(QVector3D(0, 0, 1))
                                      << "Front Axis" << "Z Forward of [" + FORWARD + "]"
                                      << QVariant(QVector3D(0, 0, 1)) << QStringList();
        // A vector along no axis falls back to the first entry and is the one case here that logs
        // a warning. OK then replaces (0.5, 0.5, 0) by the vector of that entry.
        QTest::newRow("a vector that is no axis")
            << p + "ImportExport/Import/FrontVector" << QVariant(QVector3D(0.5, 0.5, 0)) << "Front Axis"
            << "-Z Forward of [" + FORWARD + "]" << QVariant(QVector3D(0, 0, -1))
            << QStringList{"GetImportExportVectorFromComboBoxIndex() Unexpected vector"};
    }

    void storedValuesShowAsTheyConvert()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QString, label);
        QFETCH(QString, shown);
        QFETCH(QVariant, written);
        QFETCH(QStringList, warnings);
        // The configuration with the extra page is loaded for all the rows, because the axis rows
        // need it and the others are not affected.
        QVERIFY(System::GetInstance()->LoadConfiguration(m_WithImportExport));
        m_Log->Clear();
        Store({{key, stored}});
        PropertiesDialog dialog;
        QCOMPARE(Describe(Editor(dialog, label)), shown);
        // Looked at before OK is pressed, so the warnings counted are those from reading the
        // settings.
        QCOMPARE(m_Log->CodeWarnings().join("\n"), warnings.join("\n"));
        dialog.show();
        QTest::mouseClick(Button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
        // The type is compared as well, since an equal value of another type could pass the check
        // below.
        QCOMPARE(g_Stored.value(key).userType(), written.userType());
        QCOMPARE(g_Stored.value(key), written);
    }

    // A binding given to two commands: OK tells the user, writes nothing and stays open with
    // every edit; Cancel then leaves the settings file as it was.
    void duplicateBindingKeepsTheDialogOpen()
    {
        // Values other than the defaults make sure there is a file to compare and that an
        // accidental save would change it.
        Store({{"Properties/General/System/DecimalPlaces", 5}, {"Properties/View/Sky/Gradient", 0.5}});
        const QByteArray before = SettingsFileBytes();
        g_Written.clear();

        PropertiesDialog dialog;
        QVERIFY(ShowActive(dialog));
        // Edits on two pages besides the faulty one, to show that a refusal holds back valid
        // changes too.
        Type(qobject_cast<TypedNumberBox*>(Editor(dialog, "Decimal places")), "7");
        Choose(qobject_cast<QComboBox*>(Editor(dialog, "Mass")), "Pound");
        ShowPage(dialog, "Keyboard Shortcuts");
        // With ctrl still ticked this makes "ctrl+n", the binding of New Project.
        TypeKey(dialog, "Open Project", "n");
        QCOMPARE(dialog.findChild<QLineEdit*>("Open Project")->text(), QString("n"));

        BoxRecorder boxes;
        QTest::mouseClick(Button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
        QCOMPARE(boxes.titles, QStringList{"Key Bindings Validation"});
        QCOMPARE(boxes.texts, QStringList{"- A key sequence is set to more than one command. Each command must have "
                                          "its unique key sequence."});
        QVERIFY(dialog.isVisible());
        // The bindings are checked before the first value is written, so there is no half-saved
        // state to undo.
        QVERIFY(g_Written.isEmpty());
        QCOMPARE(Describe(Editor(dialog, "Decimal places")), QString("7 in 0..13"));

        QTest::mouseClick(Button(dialog, QDialogButtonBox::Cancel), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(g_Written.isEmpty());
        // Compared as bytes: even a write that left the values equal could show here.
        QCOMPARE(SettingsFileBytes(), before);
    }

    // The same edits after the refusal, mended: OK writes them all.
    void mendedBindingIsWrittenWithTheOtherEdits()
    {
        PropertiesDialog dialog;
        QVERIFY(ShowActive(dialog));
        Type(qobject_cast<TypedNumberBox*>(Editor(dialog, "Decimal places")), "7");
        ShowPage(dialog, "Keyboard Shortcuts");
        TypeKey(dialog, "Open Project", "n");
        {
            // The recorder lives for the refusal alone. No box is expected from the OK further
            // down.
            BoxRecorder boxes;
            QTest::mouseClick(Button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
            QCOMPARE(boxes.titles.size(), 1);
        }
        // Typing is held to one lower-case letter or digit.
        TypeKey(dialog, "Open Project", "Q");
        // The capital is turned down and the selected "n" stays, so a refused key does not empty
        // the field.
        QCOMPARE(dialog.findChild<QLineEdit*>("Open Project")->text(), QString("n"));
        TypeKey(dialog, "Open Project", "qx");
        // "q" replaces the selection and then fills the field, so "x" is turned down.
        QCOMPARE(dialog.findChild<QLineEdit*>("Open Project")->text(), QString("q"));
        // Ctrl was ticked from the start, so adding shift gives "ctrl+shift+q", with the modifiers
        // in the order of the columns and not of clicking.
        Click(dialog, "Open Project", 2);
        Click(dialog, "Orthographic View", 1);
        QTest::mouseClick(Button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        // The valid edit made before the refusal was kept and goes out with the mended binding.
        QCOMPARE(g_Stored.value("Properties/General/System/DecimalPlaces"), QVariant(7));
        QCOMPARE(g_Stored.value("Properties/General/KeyBindings/OpenProject"), QVariant("ctrl+shift+q"));
        QCOMPARE(g_Stored.value("Properties/General/KeyBindings/OrthoView"), QVariant("alt+v"));
    }

    // OK with a store that cannot be written: the user is told, the dialog stays open with the
    // edits, nothing is announced; once the store takes them, OK goes through.
    void okThatCannotWriteKeepsTheDialogOpen()
    {
        Store({{"Properties/General/System/DecimalPlaces", 5}});
        PropertiesDialog dialog;
        QVERIFY(ShowActive(dialog));
        Type(qobject_cast<TypedNumberBox*>(Editor(dialog, "Decimal places")), "7");
        int announced = 0;
        QMetaObject::Connection connection =
            connect(Windara::s_Instance, &Windara::PreferencesChanged, [&] { ++announced; });

        // Switched on after Store() has put 5 in place, so there is an old value that must survive
        // the failed save.
        g_RefuseWrites = true;
        QStringList titles;
        QStringList texts;
        {
            // Does the work of BoxRecorder and takes a picture of the box while it is still open.
            quortest::ModalAnswerer answerer{[&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                if (box == nullptr)
                    return;
                titles << box->windowTitle();
                texts << box->text();
                quortest::GrabEvidence(box, QStringLiteral("preferences-not-written"));
                box->button(QMessageBox::Ok)->click();
            }};
            QTest::mouseClick(Button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
        }
        // Looked at before the store takes writes again: any settings object, even one only
        // asked for its file name, writes what is pending when it goes.
        const QVariant stored = g_Stored.value("Properties/General/System/DecimalPlaces");
        // Read once for the expected message, which names the file so that the user knows what to
        // check.
        const QString file = QSettings().fileName();
        g_RefuseWrites = false;
        QCOMPARE(stored, QVariant(5));
        QCOMPARE(titles, QStringList{"Preferences"});
        QCOMPARE(texts, QStringList{QStringLiteral("The preferences could not be saved to %1. Check that the file can "
                                                   "be written, then press OK again.")
                                        .arg(file)});
        QVERIFY(dialog.isVisible());
        // A dialog that has not been closed has the result 0, the same value as Rejected, so this
        // says that it was not accepted.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(announced, 0);
        QCOMPARE(Describe(Editor(dialog, "Decimal places")), QString("7 in 0..13"));

        // The same dialog and the same edits, with no box expected now that writes are taken.
        QTest::mouseClick(Button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
        disconnect(connection);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(announced, 1);
        QCOMPARE(g_Stored.value("Properties/General/System/DecimalPlaces"), QVariant(7));
    }

    // Without the module, OK still writes; there is no one to tell.
    void okWithoutTheModuleWrites()
    {
        // Cleared before the dialog is built, so neither building it nor OK can reach a module.
        // The next init() sets the pointer again.
        Windara::s_Instance = nullptr;
        PropertiesDialog dialog;
        dialog.show();
        QTest::mouseClick(Button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
        QCOMPARE(g_Stored.value("Properties/General/System/DecimalPlaces"), QVariant(3));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // ---- Key bindings ----------------------------------------------------------------

    void bindingValidation_data()
    {
        QTest::addColumn<QStringList>("stored"); // "SettingsName=text"
        QTest::addColumn<QString>("message");    // empty: valid
        // The message does not name the commands, so one text serves for any pair.
        const QString duplicate =
            "- A key sequence is set to more than one command. Each command must have its unique key sequence.";
        const QString noKey = "- A key sequence has no assigned key.";
        QTest::newRow("defaults") << QStringList() << QString();
        // New Project has "ctrl+n" by default and is not stored here, so defaults take part in the
        // comparison.
        QTest::newRow("two commands, one binding") << QStringList{"OpenProject=ctrl+n"} << duplicate;
        QTest::newRow("three commands, one binding, told once")
            << QStringList{"OpenProject=ctrl+n", "CloseProject=ctrl+n"} << duplicate;
        // Two commands without a binding count as sharing one, while a single one without a
        // binding, as in the next row, is valid.
        QTest::newRow("two empty bindings") << QStringList{"OpenProject=", "NewProject="} << duplicate;
        QTest::newRow("one empty binding") << QStringList{"OpenProject="} << QString();
        // "ctrl+" differs from an empty binding: a modifier is set and the key is missing, which
        // has its own message.
        QTest::newRow("modifier without key") << QStringList{"OpenProject=ctrl+"} << noKey;
        // Messages in the order met, by command name: "Aim At Move Operation" comes first.
        QTest::newRow("missing key met first")
            << QStringList{"AimAtMoveOperation=ctrl+", "OpenProject=ctrl+n"} << noKey + "\n\n" + duplicate;
        // Close Project precedes Undo Action by name, so the duplicate is reported first. With the
        // row before it, this shows that neither message has a fixed place.
        QTest::newRow("duplicate met first")
            << QStringList{"CloseProject=ctrl+n", "UndoAction=alt+"} << duplicate + "\n\n" + noKey;
        // The commands the application does not show keep their bindings and count.
        QTest::newRow("conflict with a command not shown") << QStringList{"OrthoView=alt+m"} << duplicate;
        // The order of the modifiers in the stored text makes no difference, and the three
        // together clash with no default.
        QTest::newRow("stored in another order") << QStringList{"NewProject=shift+alt+ctrl+n"} << QString();
    }

    void bindingValidation()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, message);
        for (const QString& entry : stored) {
            // For "OpenProject=" the second part is an empty string, so the key is stored with an
            // empty value and is not left out.
            const QStringList parts = entry.split('=');
            Store({{"Properties/General/KeyBindings/" + parts[0], parts[1]}});
        }
        KeyBindingsGroupBox box(nullptr);
        // Comes after the bindings are stored and before the box is asked anything, as the rows
        // are built here.
        box.CreateLayout();
        BoxRecorder boxes;
        QCOMPARE(box.IsValid(), message.isEmpty());
        // Both complaints share one box, separated by an empty line, so the list has at most one
        // entry.
        QCOMPARE(boxes.texts, message.isEmpty() ? QStringList() : QStringList{message});
    }

    void bindingRowsShowTheStoredTexts()
    {
        // Three forms that need care: modifiers in another order, a modifier without a key, and a
        // capital letter.
        Store({{"Properties/General/KeyBindings/NewProject", "shift+alt+ctrl+n"},
               {"Properties/General/KeyBindings/UndoAction", "ctrl+"},
               {"Properties/General/KeyBindings/RedoAction", "Y"}});
        KeyBindingsGroupBox box(nullptr);
        QCOMPARE(box.title(), QString("Keyboard Shortcuts"));
        box.CreateLayout();
        const QStringList rows = BindingRows(&box);
        // The fourteen commands of this application. The further four are covered by
        // fullApplicationHasEighteenCommands().
        QCOMPARE(rows.size(), 14);
        QCOMPARE(rows[0], QString("New Project: ctrl+alt+shift+n"));
        QCOMPARE(rows[5], QString("Undo Action: ctrl+"));
        // Shown as stored, though it could not be typed.
        QCOMPARE(rows[6], QString("Redo Action: Y"));
        g_Written.clear();
        box.Save();
        // Saving writes the order of the columns, so the stored text changes although the binding
        // stays the same.
        QCOMPARE(g_Stored.value("Properties/General/KeyBindings/NewProject"), QVariant("ctrl+alt+shift+n"));
        QCOMPARE(g_Stored.value("Properties/General/KeyBindings/RedoAction"), QVariant("Y"));
        // A command without a row is not written either, so its key does not appear in the store.
        QVERIFY(!g_Stored.contains("Properties/General/KeyBindings/MoveOperation"));
    }

    // The full application shows and writes its four extra commands.
    void fullApplicationHasEighteenCommands()
    {
        // The name decides which commands the box has. It is also part of the settings path, so
        // from here on settings go to another file.
        QCoreApplication::setApplicationName("Pelmoryx");
        g_RefuseWrites = false;
        // init() emptied the store of the other name, so this one needs its own clearing for the
        // written keys to be counted from nothing.
        QSettings().clear();
        g_Written.clear();
        {
            KeyBindingsGroupBox box(nullptr);
            box.CreateLayout();
            const QStringList rows = BindingRows(&box);
            // The first fourteen rows come before these, so the extra commands are added at the
            // end.
            QCOMPARE(rows.mid(14), (QStringList{"Move Operation: alt+m", "Move To Operation: alt+t",
                                                "IK To Operation: alt+u", "Attach Operation: alt+l"}));
            box.Save();
        }
        // Kept in a variable, so that the name is put back before a check that might end the
        // function.
        const int written = g_Written.size();
        // Empties this file and with it g_Stored, which is shared by both names. Bindings left
        // there would count as already stored in later tests and be missing from g_Written.
        QSettings().clear();
        QCoreApplication::setApplicationName("Quor");
        QCOMPARE(written, 18);
    }

    // ---- Pictures --------------------------------------------------------------------

    void everyPageAsShown()
    {
        // The extra page and all six options are both needed to reach the six tabs checked below.
        QVERIFY(System::GetInstance()->LoadConfiguration(m_WithImportExport));
        PropertiesDialog dialog(0x3F);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* tabs = dialog.findChild<QTabWidget*>();
        QCOMPARE(tabs->count(), 6);
        // Every tab title shows whole, without scrolling the tab bar.
        const auto everyTabShows = [&](const char* when) {
            QTabBar* bar = tabs->tabBar();
            // Works in dialog coordinates and cuts the bar to the dialog, since a bar wider than
            // its window would otherwise count as fully shown.
            const QRect shown = QRect(bar->mapTo(&dialog, QPoint()), bar->size()).intersected(dialog.rect());
            for (int tab = 0; tab < tabs->count(); ++tab) {
                const QRect rect(bar->mapTo(&dialog, bar->tabRect(tab).topLeft()), bar->tabRect(tab).size());
                if (!shown.contains(rect))
                    return QStringLiteral("%1: tab \"%2\" at %3..%4 outside the shown bar %5..%6")
                        .arg(QLatin1String(when), tabs->tabText(tab))
                        .arg(rect.left()).arg(rect.right()).arg(shown.left()).arg(shown.right());
            }
            // The bar shows its arrow buttons when the tabs do not fit. They may exist while
            // hidden, so visibility is what counts.
            for (const QToolButton* arrow : bar->findChildren<QToolButton*>())
                if (arrow->isVisible())
                    return QStringLiteral("%1: the tab bar shows scroll arrows").arg(QLatin1String(when));
            return QString();
        };
        QCOMPARE(everyTabShows("as shown"), QString());
        // The offscreen screen is 800 pixels wide, and a window is opened at most 2/3 of it.
        dialog.resize(dialog.sizeHint());
        // The second check is at the size the dialog asks for, which the limit on first opening
        // may have kept from it.
        QCOMPARE(everyTabShows("at the size hint"), QString());
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            // "Import/Export" becomes "import-export": the slash would be read as a folder in a
            // file name.
            const QString name = tabs->tabText(tab).toLower().replace('/', '-').replace(' ', '-');
            const QImage image = quortest::GrabEvidence(&dialog, "preferences-" + name);
            // A blank or unpainted page would have just a few colours, so this makes sure that the
            // picture shows something.
            QVERIFY(quortest::DistinctColours(image) > 8);
        }
    }

private:
    // One module serves all the tests. init() points the global instance at it each time, so
    // connections made by a test have to be cut before it ends.
    Windara m_Module{dorvan::kel::system::ModuleInfo()};
    // Holds the two configuration files and removes them when the test object goes.
    QTemporaryDir m_Folder;
    QString m_WithImportExport;
    QString m_Plain;
    // Held by pointer, so that each test gets a new capture and cleanup() can end it at a chosen
    // moment.
    std::unique_ptr<quortest::ScopedLogCapture> m_Log;
};

// The include after this line brings in the meta-object code. The class has Q_OBJECT and is
// defined in a source file, so without it the private slots would not be found as tests.
QUOR_QTEST_MAIN(PreferencesTest)
#include "PreferencesTest.moc"
