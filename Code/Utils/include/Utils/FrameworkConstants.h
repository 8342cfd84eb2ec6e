/*
 * Gives code that writes a setting and code that reads it the same text, number order and default
 * to work from. A key leads to its companions by its suffix: KEY_KEYBINDINGS_UNDOACTION goes with
 * DEFAULT_KEYBINDING_UNDOACTION and LABEL_KEYBINDING_UNDOACTION. For a choice setting, the number
 * stored under the key is an index into the matching array, so a reader has to check it against
 * the array's length before using it. Within one source file the constants are ready before the
 * ordinary globals defined after the include. Copies in different source files have different
 * addresses, so compare values, not pointers.
 */
#pragma once

// The framework-wide settings keys of the per-user settings store, the choice lists of the
// keys whose value is one entry of a list, the default key bindings and their labels,
// default colours and vectors, and the names of sensor channels and body joints.
//
// Constants only. They have internal linkage: every source file that includes this header
// gets its own copy, all with the same values.
//
// A choice-list setting stores the position of the chosen entry (0 for the first), so the
// order of every list below is part of the stored settings format.

#include <QColor>
#include <QString>
#include <QVector3D>

namespace dorvan {
namespace kel {
namespace utils {

// The closing slash belongs to the prefix, since the name is appended directly after it. Only
// KEY_OBJECTMANAGEMENT_SAVEONCLOSE is built from this; the two confirmation keys of the same group
// spell the path out, so moving the group means changing all three.
constexpr char OBJECT_MANAGEMENT_PREFIX[] = "Properties/General/ObjectManagement/";
// The last part of the composed key: with the prefix it gives
// "Properties/General/ObjectManagement/SaveOnClose". It holds no slash, so it names an entry of
// the group and not a group of its own.
constexpr char SAVE_ON_CLOSE_NAME[] = "SaveOnClose";
// The bare name as a QString, without the path. It is a literal of its own and does not follow
// SAVE_ON_CLOSE_NAME, so a change to one has to be made in the other to keep them equal.
static const QString SAVE_ON_CLOSE = QStringLiteral("SaveOnClose");

// ---- Settings keys ---------------------------------------------------------------------
// General/Measures
static const QString KEY_MEASURES_ACCELERATION = QStringLiteral("Properties/General/Measures/Acceleration");
// Position in ANGLE_MEASURES. EulerRepresentation reads this key at every call: 0 shows degrees,
// any other value radians.
static const QString KEY_MEASURES_ANGLE = QStringLiteral("Properties/General/Measures/Angle");
// Position in FORCE_MEASURES, so a stored 2 means newtons and a stored 0 pound-force.
static const QString KEY_MEASURES_FORCE = QStringLiteral("Properties/General/Measures/Force");
// INERTIA_MEASURES has a single entry, so 0 is the one position this setting can hold. The
// spelling of the text is what finds the stored value: any other spelling is a different key.
static const QString KEY_MEASURES_INETIA = QStringLiteral("Properties/General/Measures/Inetia");
// Position in LENGTH_MEASURES, where 3 is the meter. The import length unit and the grid units
// have keys of their own, so changing this setting leaves those stored values alone.
static const QString KEY_MEASURES_LENGTH = QStringLiteral("Properties/General/Measures/Length");
// Position in MASS_MEASURES; the kilogram is 1, not 0.
static const QString KEY_MEASURES_MASS = QStringLiteral("Properties/General/Measures/Mass");
// Position in TIME_MEASURES; the second is 2.
static const QString KEY_MEASURES_TIME = QStringLiteral("Properties/General/Measures/Time");
// Position in TORQUE_MEASURES; the newton-meter is 0.
static const QString KEY_MEASURES_TORQUE = QStringLiteral("Properties/General/Measures/Torque");

// General/KeyBindings
static const QString KEY_KEYBINDINGS_AIMATMOVEOPERATION = QStringLiteral("Properties/General/KeyBindings/AimAtMoveOperation");
// Like the other bindings, this key has a default sequence and a label further down under the same
// suffix. A new binding needs all three constants.
static const QString KEY_KEYBINDINGS_ATTACHOPERATION = QStringLiteral("Properties/General/KeyBindings/AttachOperation");
static const QString KEY_KEYBINDINGS_CLOSEPROJECT = QStringLiteral("Properties/General/KeyBindings/CloseProject");
static const QString KEY_KEYBINDINGS_CREATEFORCE = QStringLiteral("Properties/General/KeyBindings/CreateForce");
static const QString KEY_KEYBINDINGS_IKFKOPERATION = QStringLiteral("Properties/General/KeyBindings/IKFKOperation");
static const QString KEY_KEYBINDINGS_IKTOOPERATION = QStringLiteral("Properties/General/KeyBindings/IKToOperation");
static const QString KEY_KEYBINDINGS_MOVEOPERATION = QStringLiteral("Properties/General/KeyBindings/MoveOperation");
static const QString KEY_KEYBINDINGS_MOVETOOPERATION = QStringLiteral("Properties/General/KeyBindings/MoveToOperation");
static const QString KEY_KEYBINDINGS_NEWPROJECT = QStringLiteral("Properties/General/KeyBindings/NewProject");
static const QString KEY_KEYBINDINGS_OPENPROJECT = QStringLiteral("Properties/General/KeyBindings/OpenProject");
static const QString KEY_KEYBINDINGS_ORTHOVIEW = QStringLiteral("Properties/General/KeyBindings/OrthoView");
static const QString KEY_KEYBINDINGS_REACHPOINTOPERATION = QStringLiteral("Properties/General/KeyBindings/ReachPointOperation");
static const QString KEY_KEYBINDINGS_REDOACTION = QStringLiteral("Properties/General/KeyBindings/RedoAction");
static const QString KEY_KEYBINDINGS_SAVEPROJECT = QStringLiteral("Properties/General/KeyBindings/SaveProject");
static const QString KEY_KEYBINDINGS_SAVEPROJECTAS = QStringLiteral("Properties/General/KeyBindings/SaveProjectAs");
static const QString KEY_KEYBINDINGS_SEEPOINTOPERATION = QStringLiteral("Properties/General/KeyBindings/SeePointOperation");
static const QString KEY_KEYBINDINGS_SELECTMANIPULATOR = QStringLiteral("Properties/General/KeyBindings/SelectManipulator");
static const QString KEY_KEYBINDINGS_UNDOACTION = QStringLiteral("Properties/General/KeyBindings/UndoAction");

// General/ObjectManagement
static const QString KEY_OBJECTMANAGEMENT_CONFIRMOBJECTDELETION = QStringLiteral("Properties/General/ObjectManagement/ConfirmObjectDeletion");
static const QString KEY_OBJECTMANAGEMENT_CONFIRMOBJECTGROUPING = QStringLiteral("Properties/General/ObjectManagement/ConfirmObjectGrouping");
// Composed from two character constants, which are ready before any dynamic
// initialisation, so the key is right whatever order the statics are built in.
static const QString KEY_OBJECTMANAGEMENT_SAVEONCLOSE = QLatin1String(OBJECT_MANAGEMENT_PREFIX) + QLatin1String(SAVE_ON_CLOSE_NAME);

// General/System
static const QString KEY_SYSTEM_DECIMALPLACES = QStringLiteral("Properties/General/System/DecimalPlaces");
// Stores a position in LANGUAGES and not a language name or code, so English is 0.
static const QString KEY_SYSTEM_LANGUAGE = QStringLiteral("Properties/General/System/Language");
static const QString KEY_SYSTEM_UNDOLIMIT = QStringLiteral("Properties/General/System/UndoLimit");

// View/Grid
static const QString KEY_GRID_COLOR = QStringLiteral("Properties/View/Grid/Color");
// A separate switch from the color, size and step keys: hiding the grid by this key leaves their
// stored values in place.
static const QString KEY_GRID_DISPLAY = QStringLiteral("Properties/View/Grid/Display");
// Position in LENGTH_MEASURES that gives SizeValue its meaning: a value of 10 with unit 3 is ten
// meters, with unit 1 ten centimeters. Read and write the two together.
static const QString KEY_GRID_SIZEUNIT = QStringLiteral("Properties/View/Grid/SizeUnit");
static const QString KEY_GRID_SIZEVALUE = QStringLiteral("Properties/View/Grid/SizeValue");
// The step has its own unit, independent of SizeUnit, so size and step must be brought to one unit
// before they are compared or divided.
static const QString KEY_GRID_STEPUNIT = QStringLiteral("Properties/View/Grid/StepUnit");
static const QString KEY_GRID_STEPVALUE = QStringLiteral("Properties/View/Grid/StepValue");

// View/Sky
static const QString KEY_SKY_BOTTOMCOLOR = QStringLiteral("Properties/View/Sky/BottomColor");
static const QString KEY_SKY_GRADIENT = QStringLiteral("Properties/View/Sky/Gradient");
static const QString KEY_SKY_HORIZONCOLOR = QStringLiteral("Properties/View/Sky/HorizonColor");
static const QString KEY_SKY_TOPCOLOR = QStringLiteral("Properties/View/Sky/TopColor");

// View/Manipulator
static const QString KEY_MANIPULATOR_DISPLAYGHOST = QStringLiteral("Properties/View/Manipulator/DisplayGhost");
static const QString KEY_MANIPULATOR_GHOSTOVERLAYCOLOR = QStringLiteral("Properties/View/Manipulator/GhostOverlayColor");
// Position in TRANSFORM_ORIENTATIONS: 0 is local, 1 is global.
static const QString KEY_MANIPULATOR_TRANSFORMORIENTATION = QStringLiteral("Properties/View/Manipulator/TransformOrientation");

// View/Projection
static const QString KEY_PROJECTION_PROJECTIONTYPE = QStringLiteral("Properties/View/Projection/ProjectionType");

// Design/Line
static const QString KEY_LINE_ARCCOLOR = QStringLiteral("Properties/Design/Line/ArcColor");
static const QString KEY_LINE_COLOR = QStringLiteral("Properties/Design/Line/Color");
static const QString KEY_LINE_DISKCOLOR = QStringLiteral("Properties/Design/Line/DiskColor");

// Design/HumanModeling
static const QString KEY_HUMANMODELING_COMFORTZONESRESOLUTION = QStringLiteral("Properties/Design/HumanModeling/ComfortZonesResolution");
static const QString KEY_HUMANMODELING_MAXIMUMVISIONCONECOLOR = QStringLiteral("Properties/Design/HumanModeling/MaximumVisionConeColor");
static const QString KEY_HUMANMODELING_OPTIMUMVISIONCONECOLOR = QStringLiteral("Properties/Design/HumanModeling/OptimumVisionConeColor");
static const QString KEY_HUMANMODELING_REACHVOLUMECOLOR = QStringLiteral("Properties/Design/HumanModeling/ReachVolumeColor");
// Stores a position in SIMULATION_TOLERANCES, not the tolerance itself: a stored 1 stands for
// 0.000001. Using the stored number as the tolerance would be wrong by many orders of magnitude.
static const QString KEY_HUMANMODELING_SIMULATIONTOLERANCE = QStringLiteral("Properties/Design/HumanModeling/SimulationTolerance");

// Design/AngleRepresentation
static const QString KEY_ANGLEREPRESENTATION_FORMAT = QStringLiteral("Properties/Design/AngleRepresentation/Format");

// Design/CustomAnthropometriesModes
static const QString KEY_CUSTOMANTHROPOMETRIESMODES_MODES = QStringLiteral("Properties/Design/CustomAnthropometriesModes/Modes");

// Design/MannequinMorphology
static const QString KEY_MANNEQUINMORPHOLOGY_MORPHOLOGY = QStringLiteral("Properties/Design/MannequinMorphology/Morphology");

// Design/MannequinSymetries
static const QString KEY_MANNEQUINSYMETRIES_SYMETRIES = QStringLiteral("Properties/Design/MannequinSymetries/Symetries");

// Collision (no group)
static const QString KEY_COLLISION_BLOCKONCONTACTITERATIONS = QStringLiteral("Properties/Collision/BlockOnContactIterations");
// One ratio for each axis under three separate keys. Collision keys have three path parts instead
// of four, so code that splits a key into page, group and name must allow for a missing group.
static const QString KEY_COLLISION_BOUNDINGBOXTHICKNESSXRATIO = QStringLiteral("Properties/Collision/BoundingBoxThicknessXRatio");
static const QString KEY_COLLISION_BOUNDINGBOXTHICKNESSYRATIO = QStringLiteral("Properties/Collision/BoundingBoxThicknessYRatio");
static const QString KEY_COLLISION_BOUNDINGBOXTHICKNESSZRATIO = QStringLiteral("Properties/Collision/BoundingBoxThicknessZRatio");
static const QString KEY_COLLISION_ENABLEDFORALLMESH = QStringLiteral("Properties/Collision/EnabledForAllMesh");
static const QString KEY_COLLISION_SIMPLIFICATIONRATIO = QStringLiteral("Properties/Collision/SimplificationRatio");

// ImportExport/Export
static const QString KEY_EXPORT_CENTERONORIGIN = QStringLiteral("Properties/ImportExport/Export/CenterOnOrigin");
static const QString KEY_EXPORT_EXPORTHELPEROBJECTS = QStringLiteral("Properties/ImportExport/Export/ExportHelperObjects");
// A vector, not a position in a list; its default is DEFAULT_EXPORT_FRONTVECTOR. Front and up are
// stored under separate keys, so nothing in the store itself keeps them perpendicular.
static const QString KEY_EXPORT_FRONTVECTOR = QStringLiteral("Properties/ImportExport/Export/FrontVector");
static const QString KEY_EXPORT_SELECTIONONLY = QStringLiteral("Properties/ImportExport/Export/SelectionOnly");
static const QString KEY_EXPORT_UPVECTOR = QStringLiteral("Properties/ImportExport/Export/UpVector");

// ImportExport/Import
static const QString KEY_IMPORT_CENTERONORIGIN = QStringLiteral("Properties/ImportExport/Import/CenterOnOrigin");
static const QString KEY_IMPORT_COLOR = QStringLiteral("Properties/ImportExport/Import/Color");
// Kept apart from the color key, so the chosen import color can stay stored whether or not this
// setting is on.
static const QString KEY_IMPORT_FORCECOLOR = QStringLiteral("Properties/ImportExport/Import/ForceColor");
static const QString KEY_IMPORT_FRONTVECTOR = QStringLiteral("Properties/ImportExport/Import/FrontVector");
// Position in LENGTH_MEASURES, as for the general length measure but stored separately: a file's
// unit can be millimeters (0) while lengths are shown in meters (3).
static const QString KEY_IMPORT_LENGTHUNIT = QStringLiteral("Properties/ImportExport/Import/LengthUnit");
static const QString KEY_IMPORT_MERGE = QStringLiteral("Properties/ImportExport/Import/Merge");
static const QString KEY_IMPORT_RECALCULATENORMALS = QStringLiteral("Properties/ImportExport/Import/RecalculateNormals");
static const QString KEY_IMPORT_SMOOTHEDGE = QStringLiteral("Properties/ImportExport/Import/SmoothEdge");
static const QString KEY_IMPORT_UPVECTOR = QStringLiteral("Properties/ImportExport/Import/UpVector");

// ErgoTools/3DSSPP
static const QString KEY_3DSSPP_VERSION = QStringLiteral("Properties/ErgoTools/3DSSPP/Version");

// ---- Choice lists, in stored order -----------------------------------------------------
static const QString ACCELERATION_MEASURES[] = {QStringLiteral("Meters-Second-Squared"), QStringLiteral("Gravity")};
// "Degree" has to stay first, because EulerRepresentation tests the stored value against 0 and
// takes everything else as radians. A third unit added here would be shown as radians there until
// that test is extended.
static const QString ANGLE_MEASURES[] = {QStringLiteral("Degree"), QStringLiteral("Radian")};
// Append new units at the end. Inserting one before "Newton", for example, would make a stored 2
// select the new unit, and settings saved as newtons would change meaning without any error.
static const QString FORCE_MEASURES[] = {QStringLiteral("Pound-Force"), QStringLiteral("Kilogram-Force"),
                                         QStringLiteral("Newton"), QStringLiteral("Dyne"), QStringLiteral("Poundal")};
static const QString INERTIA_MEASURES[] = {QStringLiteral("Kilogram-Square-Meters")};
// Shared by the length measure, the import length unit and the grid's size and step units.
static const QString LENGTH_MEASURES[] = {
    QStringLiteral("Millimeter"), QStringLiteral("Centimeter"), QStringLiteral("Decimeter"), QStringLiteral("Meter"),
    QStringLiteral("Kilometer"),  QStringLiteral("Thou"),       QStringLiteral("Inch"),      QStringLiteral("Foot"),
    QStringLiteral("Yard"),       QStringLiteral("Mile")};
// "Metric Ton" (2) and "Ton" (5) are different units, so match the whole text or use the position;
// a search for text containing "Ton" finds both.
static const QString MASS_MEASURES[] = {QStringLiteral("Gram"),  QStringLiteral("Kilogram"), QStringLiteral("Metric Ton"),
                                        QStringLiteral("Ounce"), QStringLiteral("Pound"),    QStringLiteral("Ton")};
// Ordered from the shortest unit to the longest, positions 0 to 8. Months and years vary in length
// on the calendar, so a conversion for positions 7 and 8 has to settle on a length, unlike one for
// the fixed units before them.
static const QString TIME_MEASURES[] = {QStringLiteral("Microsecond"), QStringLiteral("Millisecond"),
                                        QStringLiteral("Second"),      QStringLiteral("Minute"),
                                        QStringLiteral("Hour"),        QStringLiteral("Day"),
                                        QStringLiteral("Week"),        QStringLiteral("Month"),
                                        QStringLiteral("Year")};
// These are display texts as well as entries, and their wording varies ("Newton-Meter",
// "Kilogram-Force Meter"), so select by position and do not build the names from the force and
// length lists.
static const QString TORQUE_MEASURES[] = {QStringLiteral("Newton-Meter"), QStringLiteral("Kilogram-Force Meter"),
                                          QStringLiteral("Pound-Foot"), QStringLiteral("Dyne Centimetre")};
static const QString LANGUAGES[] = {QStringLiteral("English")};
// Position 0 is the quaternion, the case in which setting EulerAngle::EC_USER throws; 1 to 12 are
// the twelve axis orders. The position is neither the Convention value nor its place in that enum:
// "Euler ZYX" is position 4 while EC_ZYX is 0x421 (1057), and ZXY comes before YZX here but after
// it there. Converting between the two therefore needs an explicit mapping, never a cast.
static const QString ANGLE_FORMATS[] = {
    QStringLiteral("Quaternion"), QStringLiteral("Euler XYZ"), QStringLiteral("Euler ZXY"), QStringLiteral("Euler YZX"),
    QStringLiteral("Euler ZYX"),  QStringLiteral("Euler YXZ"), QStringLiteral("Euler XZY"), QStringLiteral("Euler XYX"),
    QStringLiteral("Euler XZX"),  QStringLiteral("Euler YXY"), QStringLiteral("Euler YZY"), QStringLiteral("Euler ZXZ"),
    QStringLiteral("Euler ZYZ")};
// Position 0 asks and 1 does not, so the stored number read as a boolean means "skip the
// question", not "confirm".
static const QString CONFIRM_OBJECT_DELETION_CHOICES[] = {QStringLiteral("Ask every time"), QStringLiteral("Don't ask")};
// Three outcomes, so this cannot be handled as a yes or no: 1 saves and 2 discards. Treating every
// nonzero value alike would confuse saving with losing the changes.
static const QString SAVE_ON_CLOSE_CHOICES[] = {QStringLiteral("Ask every time"), QStringLiteral("Save"),
                                                QStringLiteral("Discard")};
// Stored under KEY_CUSTOMANTHROPOMETRIESMODES_MODES. The modes go from changing everything (0) to
// changing one variable (2).
static const QString ANTHROPOMETRY_MODES[] = {QStringLiteral("Change all variables"),
                                              QStringLiteral("Keep the height fixed"),
                                              QStringLiteral("Change only the selected variable")};
// Stored under KEY_MANNEQUINMORPHOLOGY_MORPHOLOGY; 0 is variable and 1 is fixed.
static const QString MANNEQUIN_MORPHOLOGIES[] = {QStringLiteral("Variable"), QStringLiteral("Fixed")};
// "Activated" is position 0, the reverse of the usual boolean: a stored 0 means symmetry is on and
// 1 means off. Compare with the position instead of converting to bool.
static const QString MANNEQUIN_SYMMETRIES[] = {QStringLiteral("Activated"), QStringLiteral("Deactivated")};
static const QString TRANSFORM_ORIENTATIONS[] = {QStringLiteral("Local"), QStringLiteral("Global")};
// Kept as text, so a calculation must convert the chosen entry to a number first. Each entry is a
// tenth of the one before it, so a higher position is a stricter tolerance.
static const QString SIMULATION_TOLERANCES[] = {QStringLiteral("0.00001"), QStringLiteral("0.000001"),
                                                QStringLiteral("0.0000001")};
// Position 0 means that no version has been chosen and is not a version string; the real versions
// start at 1. Check for 0 before using the text as a version.
static const QString ERGOTOOLS_3DSSPP_VERSIONS[] = {QStringLiteral("Unset version"), QStringLiteral("5.0.9"),
                                                    QStringLiteral("6.0.6"), QStringLiteral("7.0.1")};

// ---- Key bindings: default sequence and label ------------------------------------------
static const QString DEFAULT_KEYBINDING_NEWPROJECT = QStringLiteral("ctrl+n");
// Text for the user, separate from the key: rewording it leaves stored bindings untouched, whereas
// changing the key's text would lose them.
static const QString LABEL_KEYBINDING_NEWPROJECT = QStringLiteral("New Project");
static const QString DEFAULT_KEYBINDING_OPENPROJECT = QStringLiteral("ctrl+o");
static const QString LABEL_KEYBINDING_OPENPROJECT = QStringLiteral("Open Project");
static const QString DEFAULT_KEYBINDING_CLOSEPROJECT = QStringLiteral("ctrl+l");
static const QString LABEL_KEYBINDING_CLOSEPROJECT = QStringLiteral("Close Project");
static const QString DEFAULT_KEYBINDING_SAVEPROJECT = QStringLiteral("ctrl+s");
static const QString LABEL_KEYBINDING_SAVEPROJECT = QStringLiteral("Save Project");
// No two default sequences in this block are equal. The letter alone does not tell them apart:
// "ctrl+a" is this one and "alt+a" is Aim At Move, just as "s" and "l" each occur with both ctrl
// and alt. Compare a new default with the whole list.
static const QString DEFAULT_KEYBINDING_SAVEPROJECTAS = QStringLiteral("ctrl+a");
static const QString LABEL_KEYBINDING_SAVEPROJECTAS = QStringLiteral("Save Project As");
static const QString DEFAULT_KEYBINDING_UNDOACTION = QStringLiteral("ctrl+z");
static const QString LABEL_KEYBINDING_UNDOACTION = QStringLiteral("Undo Action");
static const QString DEFAULT_KEYBINDING_REDOACTION = QStringLiteral("ctrl+y");
static const QString LABEL_KEYBINDING_REDOACTION = QStringLiteral("Redo Action");
static const QString DEFAULT_KEYBINDING_SELECTMANIPULATOR = QStringLiteral("alt+s");
// The label's wording differs from the key's last part, "SelectManipulator", so labels cannot be
// derived from key names.
static const QString LABEL_KEYBINDING_SELECTMANIPULATOR = QStringLiteral("Selection Mode");
static const QString DEFAULT_KEYBINDING_IKFKOPERATION = QStringLiteral("alt+i");
static const QString LABEL_KEYBINDING_IKFKOPERATION = QStringLiteral("IK/FK Operation");
static const QString DEFAULT_KEYBINDING_REACHPOINTOPERATION = QStringLiteral("alt+r");
static const QString LABEL_KEYBINDING_REACHPOINTOPERATION = QStringLiteral("Reach Point Operation");
// The only default that uses shift, and so the same key press as typing a capital F.
static const QString DEFAULT_KEYBINDING_CREATEFORCE = QStringLiteral("shift+f");
static const QString LABEL_KEYBINDING_CREATEFORCE = QStringLiteral("Create Force");
static const QString DEFAULT_KEYBINDING_MOVEOPERATION = QStringLiteral("alt+m");
static const QString LABEL_KEYBINDING_MOVEOPERATION = QStringLiteral("Move Operation");
static const QString DEFAULT_KEYBINDING_AIMATMOVEOPERATION = QStringLiteral("alt+a");
static const QString LABEL_KEYBINDING_AIMATMOVEOPERATION = QStringLiteral("Aim At Move Operation");
static const QString DEFAULT_KEYBINDING_SEEPOINTOPERATION = QStringLiteral("alt+p");
static const QString LABEL_KEYBINDING_SEEPOINTOPERATION = QStringLiteral("See Point Operation");
static const QString DEFAULT_KEYBINDING_MOVETOOPERATION = QStringLiteral("alt+t");
static const QString LABEL_KEYBINDING_MOVETOOPERATION = QStringLiteral("Move To Operation");
static const QString DEFAULT_KEYBINDING_IKTOOPERATION = QStringLiteral("alt+u");
static const QString LABEL_KEYBINDING_IKTOOPERATION = QStringLiteral("IK To Operation");
// The only default without a modifier: pressing the plain letter is the whole sequence.
static const QString DEFAULT_KEYBINDING_ORTHOVIEW = QStringLiteral("v");
static const QString LABEL_KEYBINDING_ORTHOVIEW = QStringLiteral("Orthographic View");
static const QString DEFAULT_KEYBINDING_ATTACHOPERATION = QStringLiteral("alt+l");
static const QString LABEL_KEYBINDING_ATTACHOPERATION = QStringLiteral("Attach Operation");

// ---- Default colours and vectors -------------------------------------------------------
static const QColor DEFAULT_GRID_COLOR(89, 89, 89, 255);
// Color arguments are red, green, blue and alpha, each from 0 to 255. The three sky colors are
// opaque greys, lightest at the horizon (85) and darker above (65) and below (55).
static const QColor DEFAULT_SKY_TOPCOLOR(65, 65, 65, 255);
static const QColor DEFAULT_SKY_HORIZONCOLOR(85, 85, 85, 255);
static const QColor DEFAULT_SKY_BOTTOMCOLOR(55, 55, 55, 255);
// White at an alpha of 127 out of 255, about half opaque, so what lies under the overlay still
// shows.
static const QColor DEFAULT_MANIPULATOR_GHOSTOVERLAYCOLOR(255, 255, 255, 127);
static const QColor DEFAULT_LINE_COLOR(26, 51, 76, 217);
static const QColor DEFAULT_LINE_ARCCOLOR(0, 0, 128, 255);
// Alpha 64 is about a quarter opaque, while the arc color is fully opaque. Dropping the alpha when
// a color is stored or read back would turn the disk solid.
static const QColor DEFAULT_LINE_DISKCOLOR(0, 0, 64, 64);
// Alpha 51 of 255 is exactly 0.2. Both vision cones use 50, so these volumes stay see-through
// where they overlap.
static const QColor DEFAULT_HUMANMODELING_REACHVOLUMECOLOR(204, 204, 0, 51);
static const QColor DEFAULT_HUMANMODELING_OPTIMUMVISIONCONECOLOR(215, 155, 155, 50);
static const QColor DEFAULT_HUMANMODELING_MAXIMUMVISIONCONECOLOR(110, 110, 160, 50);
static const QColor DEFAULT_IMPORT_COLOR(128, 128, 128, 255);
static const QVector3D DEFAULT_EXPORT_FRONTVECTOR(0.0f, 1.0f, 0.0f);
// Equal to the export default, as the up vectors are, so with the defaults import and export use
// the same axes. Change one side alone and a model exported and imported again may come back
// turned.
static const QVector3D DEFAULT_IMPORT_FRONTVECTOR(0.0f, 1.0f, 0.0f);
static const QVector3D DEFAULT_EXPORT_UPVECTOR(0.0f, 0.0f, 1.0f);
// Unit length and perpendicular to the front vector. With front along +Y and up along +Z, front
// cross up is (1, 0, 0), so the third axis is +X. A new default must not be parallel to the front
// vector, or that product is zero and no third axis follows.
static const QVector3D DEFAULT_IMPORT_UPVECTOR(0.0f, 0.0f, 1.0f);

// ---- Sensor channels and driver --------------------------------------------------------
static const QString CHANNEL_ACCELERATION = QStringLiteral("Acceleration");
// Channel names are matched as text, and several are close to each other: "Acceleration" and
// "Accelerometers", or "Orientation", "Quaternion" and "Orientation Quaternion", are separate
// channels. Compare whole names, not beginnings or parts.
static const QString CHANNEL_ANGULAR_VELOCITY = QStringLiteral("Angular Velocity");
static const QString CHANNEL_MAGNETIC_FIELD = QStringLiteral("Magnetic Field");
static const QString CHANNEL_ORIENTATION_QUATERNION = QStringLiteral("Orientation Quaternion");
static const QString CHANNEL_ACCELEROMETERS = QStringLiteral("Accelerometers");
static const QString CHANNEL_GYROSCOPES = QStringLiteral("Gyroscopes");
static const QString CHANNEL_MAGNETOMETERS = QStringLiteral("Magnetometers");
static const QString CHANNEL_ORIENTATION = QStringLiteral("Orientation");
static const QString CHANNEL_QUATERNION = QStringLiteral("Quaternion");
static const QString CHANNEL_SINUS = QStringLiteral("Sinus");
// A filtered channel's name is the plain name followed by a space and "(filtered)", as here from
// "Quaternion". The suffix is written out in each constant, so renaming a plain channel means
// renaming its filtered one too.
static const QString CHANNEL_QUATERNION_FILTERED = QStringLiteral("Quaternion (filtered)");
static const QString CHANNEL_EULER = QStringLiteral("Euler");
static const QString CHANNEL_EULER_FILTERED = QStringLiteral("Euler (filtered)");
static const QString CHANNEL_ACCELEROMETERS_FILTERED = QStringLiteral("Accelerometers (filtered)");
static const QString CHANNEL_MAGNETOMETERS_FILTERED = QStringLiteral("Magnetometers (filtered)");
static const QString CHANNEL_TEMPERATURE = QStringLiteral("Temperature");
static const QString CHANNEL_COSINE_MATRIX_LINE_1 = QStringLiteral("Cosine Matrix Line 1");
static const QString CHANNEL_COSINE_MATRIX_LINE_2 = QStringLiteral("Cosine Matrix Line 2");
static const QString CHANNEL_COSINE_MATRIX_LINE_3 = QStringLiteral("Cosine Matrix Line 3");
static const QString CHANNEL_POSITION = QStringLiteral("Position");
static const QString CHANNEL_EVENT_BUTTON = QStringLiteral("Event Button");
// The name of the driver and not of a channel, so leave it out of any list of channels built from
// this block.
static const QString DRIVER_NAME = QStringLiteral("Dorvan Sensor Driver");

// ---- ISB joint names -------------------------------------------------------------------
static const QString JOINT_LEFT_SHOULDER = QStringLiteral("Left Shoulder");
static const QString JOINT_LEFT_ELBOW = QStringLiteral("Left Elbow");
static const QString JOINT_LEFT_WRIST = QStringLiteral("Left Wrist");
static const QString JOINT_LEFT_HIP = QStringLiteral("Left Hip");
static const QString JOINT_LEFT_KNEE = QStringLiteral("Left Knee");
static const QString JOINT_LEFT_ANKLE = QStringLiteral("Left Ankle");
// The right side repeats the six left joints in the same order, with only the first word changed,
// so the opposite joint's name comes from swapping "Left" and "Right".
static const QString JOINT_RIGHT_SHOULDER = QStringLiteral("Right Shoulder");
static const QString JOINT_RIGHT_ELBOW = QStringLiteral("Right Elbow");
static const QString JOINT_RIGHT_WRIST = QStringLiteral("Right Wrist");
static const QString JOINT_RIGHT_HIP = QStringLiteral("Right Hip");
static const QString JOINT_RIGHT_KNEE = QStringLiteral("Right Knee");
static const QString JOINT_RIGHT_ANKLE = QStringLiteral("Right Ankle");
// This name and the next carry no side, so code that swaps sides must leave them as they are.
static const QString JOINT_S1L5 = QStringLiteral("S1L5");
static const QString JOINT_T1C7 = QStringLiteral("T1C7");

// In capitals, unlike the "Properties" that begins the settings keys. QString comparison is
// case-sensitive by default, so this constant does not match that first part of a key.
static const QString PROPERTIES = QStringLiteral("PROPERTIES");

} // namespace utils
} // namespace kel
} // namespace dorvan
