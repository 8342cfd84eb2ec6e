/*
 * Builds the preferences dialog from tables of rows and writes the edited values back when OK is
 * pressed. The functions that return groups describe each page; CreatePage turns them into forms,
 * and CreateEditor records each row's property and kind under its settings key. Save walks a
 * separate list of keys, finds those records and writes each value in the type its kind calls for.
 * The option bits given to the constructor decide which optional groups, rows and pages are built,
 * and what was not built is not written. On OK, refused numbers and key bindings are checked
 * before anything is stored, and the change is announced last.
 */
#include "PreferenceEditors.h"
#include "PreferenceSettings.h"

#include <Windara/GridPropertiesGroupBox.h>
#include <Windara/KeyBindingsGroupBox.h>
#include <Windara/PropertiesDialog.h>
#include <Windara/Windara.h>

#include <System/System.h>

#include <Utils/DorvanAssert.h>
#include <Utils/DorvanException.h>
#include <Utils/FrameworkConstants.h>
#include <Utils/TypedNumberBox.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMessageBox>
#include <QSettings>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QVector3D>

#include <iterator>

namespace dorvan {
namespace kel {
namespace windara {

using namespace utils;

namespace {

// Taking the array by reference lets the compiler deduce its length, so the whole array is copied
// in order. A choice's place in the list is the index stored for the row, so reordering such an
// array changes the meaning of values already stored.
template <size_t N>
QStringList Choices(const QString (&names)[N])
{
    return QStringList(std::begin(names), std::end(names));
}

// A row's kind picks both the editor that CreateEditor makes and the type in which Save stores the
// value. A new kind needs a case in both switches.
enum class Kind
{
    Bool,
    Colour,
    Enum,
    Int,
    // An int editor whose value is stored as an unsigned int.
    Unsigned,
    Double,
    // The axis kinds are shown as a choice among six directions but stored as a QVector3D.
    ForwardAxis,
    UpAxis
};

// One row of a page: its label, editor and setting.
struct Row
{
    // Source text, translated by tr() only when the page is built, so the tables hold plain
    // literals.
    const char* label;
    Kind kind;
    // Also the name of the property and its key in the maps of built rows, so two rows must not
    // share one: the later would replace the earlier in both maps.
    QString key;
    // A bool, a colour, a choice index, a number or, for axes, a vector.
    QVariant fallback;
    // The limits count only for the number kinds; the integer kinds cut them to int.
    double minimum = 0.0;
    double maximum = 0.0;
    QStringList choices;
    // The option bit that adds the row; 0 for a row that is always there.
    int option = 0;
    // Null for a row without a tip.
    const char* toolTip = nullptr;
};

// A titled box of rows. Its option bit drops the whole box, while a row's own bit drops just that
// row.
struct Group
{
    const char* title;
    // The option bit that adds the group; 0 for one that is always there.
    int option;
    QList<Row> rows;
};

// Bits that a caller combines in the dialog's `options`: 0x12, for instance, adds the line group
// (0x02) and the vision cone rows (0x10) and leaves out the other optional parts. Each must stay a
// separate bit, as Wanted tests them with a mask.
const int ERGOTOOLS_PAGE = 0x01;
const int LINE_GROUP = 0x02;
const int ANGLE_GROUP = 0x04;
const int REACH_VOLUME_ROW = 0x08;
const int VISION_CONE_ROWS = 0x10;
const int CONFIRM_DELETION_ROW = 0x20;

// The axis choices and their vectors, by index.
const QVector3D AXIS_VECTORS[] = {QVector3D(0, 0, -1), QVector3D(0, -1, 0), QVector3D(-1, 0, 0),
                                  QVector3D(0, 0, 1),  QVector3D(0, 1, 0),  QVector3D(1, 0, 0)};
// Runs parallel to AXIS_VECTORS: entry 3, "Z Forward", stands for (0, 0, 1). CreateEditor reads as
// many names as there are vectors, so the three arrays must keep the same length and order.
const char* const FORWARD_CHOICES[] = {
    QT_TRANSLATE_NOOP("PropertiesDialog", "-Z Forward"), QT_TRANSLATE_NOOP("PropertiesDialog", "-Y Forward"),
    QT_TRANSLATE_NOOP("PropertiesDialog", "-X Forward"), QT_TRANSLATE_NOOP("PropertiesDialog", "Z Forward"),
    QT_TRANSLATE_NOOP("PropertiesDialog", "Y Forward"),  QT_TRANSLATE_NOOP("PropertiesDialog", "X Forward")};
// In the same order as the forward choices, so one index means the same vector in both lists.
const char* const UP_CHOICES[] = {
    QT_TRANSLATE_NOOP("PropertiesDialog", "-Z Up"), QT_TRANSLATE_NOOP("PropertiesDialog", "-Y Up"),
    QT_TRANSLATE_NOOP("PropertiesDialog", "-X Up"), QT_TRANSLATE_NOOP("PropertiesDialog", "Z Up"),
    QT_TRANSLATE_NOOP("PropertiesDialog", "Y Up"),  QT_TRANSLATE_NOOP("PropertiesDialog", "X Up")};

// Turns a chosen index into the vector to store, for example 4 into (0, 1, 0).
QVector3D GetImportExportVectorFromComboBoxIndex(unsigned index)
{
    // The parameter is unsigned, so a -1 passed in becomes a huge number and fails this one test
    // as well. The result is then a null vector.
    if (!DorvanAssert(index < std::size(AXIS_VECTORS), "GetImportExportVectorFromComboBoxIndex()", "Unexpected index"))
        return QVector3D();
    return AXIS_VECTORS[index];
}

// The way back from a stored vector to its choice: (0, 0, 1) gives 3. The components are compared
// exactly, so a scaled or slightly tilted vector matches nothing and gives -1.
int GetComboBoxIndexFromImportExportVector(const QVector3D& vector)
{
    for (int index = int(std::size(AXIS_VECTORS)) - 1; index >= 0; --index) {
        const QVector3D& axis = AXIS_VECTORS[index];
        if (vector.x() == axis.x() && vector.y() == axis.y() && vector.z() == axis.z())
            return index;
    }
    qWarning("GetImportExportVectorFromComboBoxIndex() Unexpected vector");
    return -1;
}

// This maker and the ones below fill Row by position, so a member added to Row or moved within it
// has to be matched in each of them.
Row ColourRow(const char* label, const QString& key, const QColor& fallback, int option = 0)
{
    return {label, Kind::Colour, key, fallback, 0.0, 0.0, QStringList(), option, nullptr};
}

// The fallback is an index into `choices`, not the text of a choice.
Row EnumRow(const char* label, const QString& key, const QStringList& choices, int fallback, int option = 0)
{
    return {label, Kind::Enum, key, fallback, 0.0, 0.0, choices, option, nullptr};
}

// Takes no option, so a row made here is present whenever its group is.
Row BoolRow(const char* label, const QString& key, bool fallback)
{
    return {label, Kind::Bool, key, fallback, 0.0, 0.0, QStringList(), 0, nullptr};
}

// Serves Int, Unsigned and Double; the caller names the kind because the literals alone do not
// settle it. A fallback of 0 with limits 0 and 100 could belong to any of the three.
Row NumberRow(const char* label, Kind kind, const QString& key, const QVariant& fallback, double minimum,
              double maximum, const char* toolTip = nullptr)
{
    return {label, kind, key, fallback, minimum, maximum, QStringList(), 0, toolTip};
}

// The choices stay empty here, since CreateEditor fills them in, translated, from the axis tables.
// The label follows from the kind.
Row AxisRow(Kind kind, const QString& key, const QVector3D& fallback)
{
    return {kind == Kind::ForwardAxis ? QT_TRANSLATE_NOOP("PropertiesDialog", "Front Axis")
                                      : QT_TRANSLATE_NOOP("PropertiesDialog", "Up Axis"),
            kind, key, fallback, 0.0, 0.0, QStringList(), 0, nullptr};
}

// ---- The pages' rows, in display order --------------------------------------------------

QList<Group> GeneralGroups()
{
    // The numbers at the end of a NumberRow are the default, the minimum and the maximum: decimal
    // places start at 3 and run from 0 to 13. The number at the end of an EnumRow is the index of
    // its default choice, so 2 for the force unit means the third entry of FORCE_MEASURES.
    return {
        {QT_TRANSLATE_NOOP("PropertiesDialog", "System"), 0,
         {EnumRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Language"), KEY_SYSTEM_LANGUAGE, Choices(LANGUAGES), 0),
          NumberRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Decimal places"), Kind::Int, KEY_SYSTEM_DECIMALPLACES, 3, 0,
                    13),
          NumberRow(QT_TRANSLATE_NOOP("PropertiesDialog",
                                      "Maximum undo/redo actions (0 = no limit)\n(Application restart needed)"),
                    Kind::Unsigned, KEY_SYSTEM_UNDOLIMIT, 0, 0, 100)}},
        {QT_TRANSLATE_NOOP("PropertiesDialog", "Object Management"), 0,
         {EnumRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Confirm object deletion"),
                  KEY_OBJECTMANAGEMENT_CONFIRMOBJECTDELETION, Choices(CONFIRM_OBJECT_DELETION_CHOICES), 0,
                  CONFIRM_DELETION_ROW),
          EnumRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Save on close"), KEY_OBJECTMANAGEMENT_SAVEONCLOSE,
                  Choices(SAVE_ON_CLOSE_CHOICES), 0)}},
        {QT_TRANSLATE_NOOP("PropertiesDialog", "Units"), 0,
         {EnumRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Angle"), KEY_MEASURES_ANGLE, Choices(ANGLE_MEASURES), 0),
          EnumRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Force"), KEY_MEASURES_FORCE, Choices(FORCE_MEASURES), 2),
          EnumRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Moment"), KEY_MEASURES_TORQUE, Choices(TORQUE_MEASURES), 0),
          EnumRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Inertia"), KEY_MEASURES_INETIA, Choices(INERTIA_MEASURES), 0),
          EnumRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Length"), KEY_MEASURES_LENGTH, Choices(LENGTH_MEASURES), 3),
          EnumRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Mass"), KEY_MEASURES_MASS, Choices(MASS_MEASURES), 1),
          EnumRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Duration"), KEY_MEASURES_TIME, Choices(TIME_MEASURES), 3)}},
    };
}

// The grid box is not part of this table; the constructor hands it to CreatePage, which places it
// below these groups.
QList<Group> ViewGroups()
{
    return {
        {QT_TRANSLATE_NOOP("PropertiesDialog", "Sky"), 0,
         {ColourRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Top Color"), KEY_SKY_TOPCOLOR, DEFAULT_SKY_TOPCOLOR),
          ColourRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Horizon Color"), KEY_SKY_HORIZONCOLOR,
                    DEFAULT_SKY_HORIZONCOLOR),
          ColourRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Bottom Color"), KEY_SKY_BOTTOMCOLOR,
                    DEFAULT_SKY_BOTTOMCOLOR),
          NumberRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Gradient"), Kind::Double, KEY_SKY_GRADIENT, 0.75, 0, 1)}},
        {QT_TRANSLATE_NOOP("PropertiesDialog", "Manipulator"), 0,
         {BoolRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Display Ghost Objective"), KEY_MANIPULATOR_DISPLAYGHOST, true),
          ColourRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Ghost Objective Overlay Color"),
                    KEY_MANIPULATOR_GHOSTOVERLAYCOLOR, DEFAULT_MANIPULATOR_GHOSTOVERLAYCOLOR)}},
    };
}

// The one page that has both optional groups and optional rows. With no option bits the line and
// angle groups are gone, while the human modeling group remains with its tolerance and resolution
// rows.
QList<Group> DesignGroups()
{
    // The disc and arc colors of the angle group are stored under KEY_LINE_ keys, next to the line
    // color, although they depend on a different option bit.
    return {
        {QT_TRANSLATE_NOOP("PropertiesDialog", "Human Modeling"), 0,
         {ColourRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Reach volume color"), KEY_HUMANMODELING_REACHVOLUMECOLOR,
                    DEFAULT_HUMANMODELING_REACHVOLUMECOLOR, REACH_VOLUME_ROW),
          ColourRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Optimum vision cone color"),
                    KEY_HUMANMODELING_OPTIMUMVISIONCONECOLOR, DEFAULT_HUMANMODELING_OPTIMUMVISIONCONECOLOR,
                    VISION_CONE_ROWS),
          ColourRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Maximum vision cone color"),
                    KEY_HUMANMODELING_MAXIMUMVISIONCONECOLOR, DEFAULT_HUMANMODELING_MAXIMUMVISIONCONECOLOR,
                    VISION_CONE_ROWS),
          EnumRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Simulation tolerance"), KEY_HUMANMODELING_SIMULATIONTOLERANCE,
                  Choices(SIMULATION_TOLERANCES), 1),
          NumberRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Comfort zones resolution"), Kind::Int,
                    KEY_HUMANMODELING_COMFORTZONESRESOLUTION, 30, 20, 75)}},
        {QT_TRANSLATE_NOOP("PropertiesDialog", "Line"), LINE_GROUP,
         {ColourRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Arrow/Line Color"), KEY_LINE_COLOR, DEFAULT_LINE_COLOR)}},
        {QT_TRANSLATE_NOOP("PropertiesDialog", "Angle"), ANGLE_GROUP,
         {ColourRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Disc Color"), KEY_LINE_DISKCOLOR, DEFAULT_LINE_DISKCOLOR),
          ColourRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Arc Color"), KEY_LINE_ARCCOLOR, DEFAULT_LINE_ARCCOLOR)}},
        {QT_TRANSLATE_NOOP("PropertiesDialog", "Angle Representation"), 0,
         {EnumRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Format"), KEY_ANGLEREPRESENTATION_FORMAT,
                  Choices(ANGLE_FORMATS), 1)}},
        {QT_TRANSLATE_NOOP("PropertiesDialog", "Collision Detection"), 0,
         {NumberRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Collision mesh's simplification ratio"), Kind::Double,
                    KEY_COLLISION_SIMPLIFICATIONRATIO, 0.2, 0.2, 1,
                    QT_TRANSLATE_NOOP("PropertiesDialog",
                                      "Sets the level of simplification of the mesh used for collision detection. A "
                                      "value of 1.0 represents a mesh that is identical to the actual object’s mesh. "
                                      "A smaller value increases performance, but decreases accuracy.")),
          NumberRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Contact surface's thickness ratio X"), Kind::Double,
                    KEY_COLLISION_BOUNDINGBOXTHICKNESSXRATIO, 1.0, 0.1, 2,
                    QT_TRANSLATE_NOOP("PropertiesDialog",
                                      "Sets a X-aligned buffer around the collision mesh’s surface for collision "
                                      "detection, proportional to its bounding box dimensions. Values greater than "
                                      "1.0 make the bounding box bigger than the actual object.")),
          NumberRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Contact surface's thickness ratio Y"), Kind::Double,
                    KEY_COLLISION_BOUNDINGBOXTHICKNESSYRATIO, 1.0, 0.1, 2,
                    QT_TRANSLATE_NOOP("PropertiesDialog",
                                      "Sets a Y-aligned buffer around the collision mesh’s surface for collision "
                                      "detection, proportional to its bounding box dimensions. Values greater than "
                                      "1.0 make the bounding box bigger than the actual object.")),
          NumberRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Contact surface's thickness ratio Z"), Kind::Double,
                    KEY_COLLISION_BOUNDINGBOXTHICKNESSZRATIO, 1.0, 0.1, 2,
                    QT_TRANSLATE_NOOP("PropertiesDialog",
                                      "Sets a Z-aligned buffer around the collision mesh’s surface for collision "
                                      "detection, proportional to its bounding box dimensions. Values greater than "
                                      "1.0 make the bounding box bigger than the actual object.")),
          NumberRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Number of detections while blocking on contact"), Kind::Int,
                    KEY_COLLISION_BLOCKONCONTACTITERATIONS, 7, 1, 20,
                    QT_TRANSLATE_NOOP("PropertiesDialog",
                                      "Used only for the “block on contact” collision detection type. Once a "
                                      "collision is detected, a number of subsequent detections will be executed to "
                                      "determine if there is still a collision. A smaller value increases "
                                      "performance, but decreases accuracy."))}},
    };
}

// The constructor calls this only when the ImportExport configuration name is valid; otherwise
// none of these keys gets a property and Save passes over them.
QList<Group> ImportExportGroups()
{
    // Import and export repeat some labels, such as "Center on Origin", but each row has its own
    // key, and the key is what tells the rows apart.
    return {
        {QT_TRANSLATE_NOOP("PropertiesDialog", "Default import settings"), 0,
         {EnumRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Length Unit"), KEY_IMPORT_LENGTHUNIT, Choices(LENGTH_MEASURES), 3),
          BoolRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Merge Meshes"), KEY_IMPORT_MERGE, true),
          BoolRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Recalculate Normals"), KEY_IMPORT_RECALCULATENORMALS, true),
          BoolRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Smooth Edges"), KEY_IMPORT_SMOOTHEDGE, false),
          BoolRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Center on Origin"), KEY_IMPORT_CENTERONORIGIN, false),
          ColourRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Color"), KEY_IMPORT_COLOR, DEFAULT_IMPORT_COLOR),
          AxisRow(Kind::ForwardAxis, KEY_IMPORT_FRONTVECTOR, DEFAULT_IMPORT_FRONTVECTOR),
          AxisRow(Kind::UpAxis, KEY_IMPORT_UPVECTOR, DEFAULT_IMPORT_UPVECTOR)}},
        {QT_TRANSLATE_NOOP("PropertiesDialog", "Default export settings"), 0,
         {BoolRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Export Selection Only"), KEY_EXPORT_SELECTIONONLY, false),
          BoolRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Center on Origin"), KEY_EXPORT_CENTERONORIGIN, false),
          BoolRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Export Helper Objects"), KEY_EXPORT_EXPORTHELPEROBJECTS,
                  false),
          AxisRow(Kind::ForwardAxis, KEY_EXPORT_FRONTVECTOR, DEFAULT_EXPORT_FRONTVECTOR),
          AxisRow(Kind::UpAxis, KEY_EXPORT_UPVECTOR, DEFAULT_EXPORT_UPVECTOR)}},
    };
}

// Used only when the options contain ERGOTOOLS_PAGE, so the group itself needs no bit.
QList<Group> ErgoToolsGroups()
{
    return {{QT_TRANSLATE_NOOP("PropertiesDialog", "3DSSPP"), 0,
             {EnumRow(QT_TRANSLATE_NOOP("PropertiesDialog", "Version"), KEY_3DSSPP_VERSION,
                      Choices(ERGOTOOLS_3DSSPP_VERSIONS), 0)}}};
}

// The order in which OK writes the rows that were built. The inertia row, which has a single
// choice, is shown and never written.
QStringList WritingOrder()
{
    // A row added to a page must have its key added here too, or its editor will work while its
    // value is not stored. Keys of rows that were not built may stay in the list, because Save
    // skips them.
    return {KEY_ANGLEREPRESENTATION_FORMAT,
            KEY_LINE_COLOR,
            KEY_LINE_ARCCOLOR,
            KEY_LINE_DISKCOLOR,
            KEY_HUMANMODELING_OPTIMUMVISIONCONECOLOR,
            KEY_HUMANMODELING_REACHVOLUMECOLOR,
            KEY_HUMANMODELING_MAXIMUMVISIONCONECOLOR,
            KEY_HUMANMODELING_SIMULATIONTOLERANCE,
            KEY_HUMANMODELING_COMFORTZONESRESOLUTION,
            KEY_COLLISION_SIMPLIFICATIONRATIO,
            KEY_COLLISION_BOUNDINGBOXTHICKNESSXRATIO,
            KEY_COLLISION_BOUNDINGBOXTHICKNESSYRATIO,
            KEY_COLLISION_BOUNDINGBOXTHICKNESSZRATIO,
            KEY_COLLISION_BLOCKONCONTACTITERATIONS,
            KEY_SYSTEM_DECIMALPLACES,
            KEY_SYSTEM_LANGUAGE,
            KEY_SYSTEM_UNDOLIMIT,
            KEY_MEASURES_MASS,
            KEY_MEASURES_TIME,
            KEY_MEASURES_LENGTH,
            KEY_MEASURES_ANGLE,
            KEY_MEASURES_FORCE,
            KEY_MEASURES_TORQUE,
            KEY_OBJECTMANAGEMENT_CONFIRMOBJECTDELETION,
            KEY_OBJECTMANAGEMENT_SAVEONCLOSE,
            KEY_SKY_BOTTOMCOLOR,
            KEY_SKY_HORIZONCOLOR,
            KEY_SKY_TOPCOLOR,
            KEY_SKY_GRADIENT,
            KEY_MANIPULATOR_DISPLAYGHOST,
            KEY_MANIPULATOR_GHOSTOVERLAYCOLOR,
            KEY_IMPORT_LENGTHUNIT,
            KEY_IMPORT_MERGE,
            KEY_IMPORT_RECALCULATENORMALS,
            KEY_IMPORT_SMOOTHEDGE,
            KEY_IMPORT_CENTERONORIGIN,
            KEY_IMPORT_COLOR,
            KEY_IMPORT_FRONTVECTOR,
            KEY_IMPORT_UPVECTOR,
            KEY_EXPORT_SELECTIONONLY,
            KEY_EXPORT_CENTERONORIGIN,
            KEY_EXPORT_EXPORTHELPEROBJECTS,
            KEY_EXPORT_FRONTVECTOR,
            KEY_EXPORT_UPVECTOR,
            KEY_3DSSPP_VERSION};
}

// Option 0 means always. Otherwise one shared bit is enough: 0x10 against options 0x14 is wanted,
// 0x08 against 0x14 is not.
bool Wanted(int option, int options) { return option == 0 || (options & option) != 0; }

} // namespace

// Holds the rows' properties, their managers and factories, and the two group boxes; the
// pages, groups, editors and boxes are the dialog's children.
class PropertiesDialogImpl : public QObject
{
public:
    // Makes the editor for one row and records what Save will need. The editor comes back without
    // a parent, and CreatePage places it in a form.
    QWidget* CreateEditor(const Row& row)
    {
        m_Kinds.insert(row.key, row.kind);
        // A reference into the map: operator[] adds an empty entry, and the maker's assignment to
        // `slot` fills it, so the property is filed under its key without a further step.
        QtProperty*& slot = m_Properties[row.key];
        switch (row.kind) {
        case Kind::Bool:
            return m_Editors.CreateBoolEditor(row.key, slot, row.fallback.toBool());
        case Kind::Colour:
            return m_Editors.CreateColorEditor(row.key, slot, row.fallback.value<QColor>());
        case Kind::Enum:
            return m_Editors.CreateEnumEditor(row.key, row.choices, slot, row.fallback.toInt());
        // Both kinds use the same spin box and the same manager; they part only in Save, where the
        // stored type differs.
        case Kind::Int:
        case Kind::Unsigned:
            return m_Editors.CreateIntEditor(row.key, slot, row.fallback.toInt(), int(row.minimum), int(row.maximum));
        case Kind::Double:
            return m_Editors.CreateDoubleEditor(row.key, slot, row.fallback.toDouble(), row.minimum, row.maximum);
        case Kind::ForwardAxis:
        case Kind::UpAxis: {
            // Both name arrays are indexed like AXIS_VECTORS, so the loop below can take its
            // length from the vectors.
            const char* const* names = row.kind == Kind::ForwardAxis ? FORWARD_CHOICES : UP_CHOICES;
            QStringList choices;
            for (size_t i = 0; i < std::size(AXIS_VECTORS); ++i)
                choices << PropertiesDialog::tr(names[i]);
            const QVector3D fallback = row.fallback.value<QVector3D>();
            // The stored vector is no index (it reads as the first choice); it is read
            // again as a vector, and a vector that is none of the axes leaves that choice.
            QWidget* editor =
                m_Editors.CreateEnumEditor(row.key, choices, slot, GetComboBoxIndexFromImportExportVector(fallback));
            // Corrects the choice made on creation. If (0, 1, 0) is stored, CreateEnumEditor could
            // only show index 0, and this line moves it to 4. With nothing stored, both calls
            // arrive at the index of the fallback.
            m_Editors.m_Enums->setValue(slot, GetComboBoxIndexFromImportExportVector(ReadPreference(row.key, fallback)));
            return editor;
        }
        }
        // Reached only by a value that is none of the enumerators, since each case above returns.
        return nullptr;
    }

    // A page of titled groups, each a form of its rows, then `last`, if any; the groups keep
    // their heights and stand at the top.
    QWidget* CreatePage(const QList<Group>& groups, QGroupBox* last = nullptr)
    {
        // Created without a parent; the tab widget takes it over when the constructor adds it as a
        // tab.
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        for (const Group& group : groups) {
            // A skipped group creates no properties at all, which is how Save later knows to leave
            // its stored values alone.
            if (!Wanted(group.option, m_Options))
                continue;
            auto* box = new QGroupBox(PropertiesDialog::tr(group.title));
            auto* form = new QFormLayout(box);
            for (const Row& row : group.rows) {
                if (!Wanted(row.option, m_Options))
                    continue;
                auto* label = new QLabel(PropertiesDialog::tr(row.label));
                // The property and its kind are recorded in this call, so a row filtered out above
                // leaves no trace in the maps.
                QWidget* editor = CreateEditor(row);
                // A number field's messages name it as its label does, from its first line.
                if (auto* number = qobject_cast<TypedNumberBox*>(editor)) {
                    // The undo row's label has two lines; only "Maximum undo/redo actions (0 = no
                    // limit)" is kept, and it becomes "maximum undo/redo actions (0 = no limit)".
                    // The check for an empty name guards the access to its first letter.
                    QString name = label->text().section(QLatin1Char('\n'), 0, 0);
                    if (!name.isEmpty())
                        name[0] = name[0].toLower();
                    number->SetName(name);
                }
                if (row.toolTip != nullptr) {
                    const QString toolTip = PropertiesDialog::tr(row.toolTip);
                    // Set on both widgets, so the tip appears over the label as well as over the
                    // field.
                    label->setToolTip(toolTip);
                    editor->setToolTip(toolTip);
                }
                form->addRow(label, editor);
            }
            layout->addWidget(box);
        }
        // Adding the box to the page's layout also makes the page its parent. The pages with the
        // grid and the key bindings rely on this.
        if (last != nullptr)
            layout->addWidget(last);
        // The stretch takes up the spare height, which would otherwise be shared out among the
        // boxes.
        layout->addStretch(1);
        return page;
    }

    // A number field that refuses its text, on any page; its page comes to the front, and a
    // box says which field and why.
    bool RefusesANumber(QWidget* dialog)
    {
        // Pages are searched in tab order and the search ends at the first refusal, so a user with
        // two bad fields hears of them one OK at a time.
        for (int page = 0; page < m_Tabs->count(); ++page) {
            TypedNumberBox* refused = TypedNumberBox::FirstRefused(m_Tabs->widget(page));
            if (refused == nullptr)
                continue;
            // The page is brought forward before the box opens, so the field is in view while the
            // message is read.
            m_Tabs->setCurrentIndex(page);
            QMessageBox::warning(dialog, PropertiesDialog::tr("Preferences"), refused->Problem());
            // Focus is set after the box has closed, as an open modal box would hold it. Selecting
            // the text lets the user type straight over it.
            refused->setFocus();
            refused->selectAll();
            return true;
        }
        return false;
    }

    // Covers the key bindings only; refused numbers are looked for separately, by RefusesANumber,
    // which accept() calls first.
    bool IsValid() { return GetKeyBindingsGroupBox()->IsValid(); }

    // Writes every row built and both boxes; false when anything could not be written.
    bool Save()
    {
        // Each write stands to the left of `&& saved`, so it runs even after an earlier one has
        // failed. One failure makes the result false for good but does not keep the remaining
        // values from being tried.
        bool saved = true;
        for (const QString& key : WritingOrder()) {
            // Null for a key whose row was not built. Rows that were built are written whether or
            // not they were edited, so a default that was merely shown becomes a stored value.
            QtProperty* property = m_Properties.value(key);
            if (property == nullptr)
                continue;
            // The kind tells which manager holds the property; asking another manager would not
            // give the row's value.
            switch (m_Kinds.value(key)) {
            case Kind::Bool:
                saved = WritePreference(key, m_Editors.m_Bools->value(property)) && saved;
                break;
            case Kind::Colour:
                saved = WritePreference(key, m_Editors.m_Colours->value(property)) && saved;
                break;
            case Kind::Enum:
                saved = WritePreference(key, m_Editors.m_Enums->value(property)) && saved;
                break;
            case Kind::Int:
                saved = WritePreference(key, m_Editors.m_Ints->value(property)) && saved;
                break;
            case Kind::Unsigned:
                // The cast makes the QVariant hold an unsigned int. It loses nothing, because the
                // one row of this kind is limited to 0 to 100.
                saved = WritePreference(key, static_cast<unsigned int>(m_Editors.m_Ints->value(property))) && saved;
                break;
            case Kind::Double:
                saved = WritePreference(key, m_Editors.m_Doubles->value(property)) && saved;
                break;
            case Kind::ForwardAxis:
            case Kind::UpAxis:
                // The editor holds an index, but the setting is a vector: choice 5 is written as
                // (1, 0, 0). CreateEditor makes the opposite conversion when the dialog is next
                // opened.
                saved = WritePreference(key, GetImportExportVectorFromComboBoxIndex(
                                                 unsigned(m_Editors.m_Enums->value(property)))) &&
                        saved;
                break;
            }
        }
        // The boxes store their own settings, and each Save() is called first in its expression
        // for the same reason as the writes above.
        saved = GetKeyBindingsGroupBox()->Save() && saved;
        return GetGridPropertiesGroupBox()->Save() && saved;
    }

    // Creates the box on first use and returns the same one afterwards, so the page, the validity
    // check and the saving all work on the same edits. CreateLayout() runs once, with the
    // creation.
    KeyBindingsGroupBox* GetKeyBindingsGroupBox()
    {
        if (m_KeyBindings == nullptr) {
            m_KeyBindings = new KeyBindingsGroupBox(nullptr);
            m_KeyBindings->CreateLayout();
        }
        return m_KeyBindings;
    }

    // Also created on first use; unlike the key-binding box it gets no separate layout call.
    GridPropertiesGroupBox* GetGridPropertiesGroupBox()
    {
        if (m_Grid == nullptr)
            m_Grid = new GridPropertiesGroupBox(nullptr);
        return m_Grid;
    }

    // Must be set before the first CreatePage call, because the filtering of groups and rows reads
    // it while the pages are built. At 0 only the unconditional parts appear.
    int m_Options = 0;
    // Needed for as long as the dialog can be accepted: Save reads the edited values from these
    // managers, not from the widgets.
    PreferenceEditors m_Editors;
    // The rows built, by settings key.
    QMap<QString, QtProperty*> m_Properties;
    // Filled together with m_Properties, so the two hold the same keys.
    QMap<QString, Kind> m_Kinds;
    // Children of their pages once placed there.
    KeyBindingsGroupBox* m_KeyBindings = nullptr;
    GridPropertiesGroupBox* m_Grid = nullptr;
    // Set by the constructor and used by RefusesANumber to reach the pages.
    QTabWidget* m_Tabs = nullptr;
};

// Builds all pages at once, so the editors show the preferences as they were stored when the
// dialog was made. The options are handed over first, then the tabs are filled, and only then is
// the width worked out.
PropertiesDialog::PropertiesDialog(int options, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_Impl(new PropertiesDialogImpl)
{
    m_Impl->m_Options = options;

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal);
    // A failed connection would leave a button that does nothing, so it ends the construction with
    // an exception instead.
    if (!connect(buttons, &QDialogButtonBox::accepted, this, &PropertiesDialog::accept))
        throw DorvanException<std::logic_error>("Failed to monitor accepted signal.");
    if (!connect(buttons, &QDialogButtonBox::rejected, this, &PropertiesDialog::reject))
        throw DorvanException<std::logic_error>("Failed to monitor rejected signal.");

    auto* tabs = new QTabWidget;
    m_Impl->m_Tabs = tabs;
    tabs->addTab(m_Impl->CreatePage(GeneralGroups()), tr("General"));
    // The argument creates the grid box, and CreatePage puts it under the sky and manipulator
    // groups.
    tabs->addTab(m_Impl->CreatePage(ViewGroups(), m_Impl->GetGridPropertiesGroupBox()), tr("View"));
    tabs->addTab(m_Impl->CreatePage(DesignGroups()), tr("Design"));
    // Depends on the application's configuration and not on an option bit, unlike the ErgoTools
    // page below.
    if (system::System::GetInstance()->IsValidConfigName(QStringLiteral("ImportExport")))
        tabs->addTab(m_Impl->CreatePage(ImportExportGroups()), tr("Import/Export"));
    // An empty list of groups gives a page that holds just the key-binding box.
    tabs->addTab(m_Impl->CreatePage(QList<Group>(), m_Impl->GetKeyBindingsGroupBox()), tr("Keyboard Shortcuts"));
    if ((options & ERGOTOOLS_PAGE) != 0)
        tabs->addTab(m_Impl->CreatePage(ErgoToolsGroups()), tr("ErgoTools"));
    // Every tab title shows whole: the tab bar neither scrolls nor shortens titles, and the
    // dialog is at least as wide as its tabs.
    tabs->setUsesScrollButtons(false);
    tabs->setElideMode(Qt::ElideNone);
    // Asked for after all tabs are in and scrolling and shortening are off, since those affect the
    // hint. A hint of 520 gives 520, while one of 300 gives 375.
    tabs->setMinimumWidth(qMax(375, tabs->minimumSizeHint().width()));

    // Being the dialog's own layout, it makes the dialog the parent of the tabs and the buttons.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
}

PropertiesDialog::~PropertiesDialog() = default;

// Runs on OK. Each step may return early and leave the dialog open, so the order matters: both
// checks come before the first write, closing follows a complete save, and the announcement comes
// after that.
void PropertiesDialog::accept()
{
    // A number refused where it was typed is not written as the value from before it: the
    // dialog stays open with every edit.
    if (m_Impl->RefusesANumber(this))
        return;
    // The key-binding box has told the user what is wrong; every edit stays.
    if (!m_Impl->IsValid())
        return;
    // Settings that could not be written are not announced as changed: the dialog stays open
    // with every edit, to be tried again or cancelled.
    if (!m_Impl->Save()) {
        // A default QSettings opens the same store that WritePreference uses, so the name shown is
        // that of the place the rows are written to.
        QMessageBox::critical(this, tr("Preferences"),
                              tr("The preferences could not be saved to %1. Check that the file can be written, "
                                 "then press OK again.")
                                  .arg(QDir::toNativeSeparators(QSettings().fileName())));
        return;
    }
    // Calls the base version, which closes the dialog with the accepted result. It comes before
    // the signal, so listeners react once the new values are stored and the dialog is done.
    QDialog::accept();
    // Without the module (a dialog shown outside the application) there is no one to tell.
    if (Windara::s_Instance != nullptr)
        Windara::s_Instance->EmitPreferencesChanged();
}

} // namespace windara
} // namespace kel
} // namespace dorvan
