/*
 * Builds the built-in element types as plain values and hands them to the module's registry. A
 * builder names its type, gives it a parent unless it is the root, and adds property rows, state
 * types, an icon or a monitor factory where the type has them. Registration runs from the root
 * down and fetches the parents back out of the registry, because the registry keeps its own
 * copies; unregistration runs the other way and needs only the names. The builders keep no state
 * between calls, so they can run again at the next start.
 */
#include "BuiltInElementTypes.h"

#include <Corvane/Corvane.h>
#include <Corvane/CorvaneConstants.h>
#include <Corvane/Element.h>
#include <Corvane/ElementVariantValidator.h>
#include <Corvane/NodesUpdaterTypeMonitor.h>

#include <Utils/NumericVariantValidator.h>
#include <Utils/QuaternionVariantValidator.h>
#include <Utils/UnitValue.h>
#include <Utils/VectorVariantValidator.h>

#include <QQuaternion>
#include <QUuid>
#include <QVector3D>

#include <boost/make_shared.hpp>

#include <limits>

namespace dorvan {
namespace kel {
namespace corvane {

namespace {

using utils::VectorVariantValidator;

// A null one, written Validator() in the rows, means that the row brings no validator;
// AddProperties passes it on like any other.
typedef boost::shared_ptr<utils::VariantValidatorIF> Validator;

// One line of the property tables. The rows are brace-initialised by position, so moving or
// inserting a field here shifts the meaning of the table entries below.
struct PropertyRow
{
    ElementProperty::PropertyClass cls;
    const char* name;
    // A meta type id. Qt's own types use the QMetaType constants; the element pointer and list
    // types get theirs from qMetaTypeId while the table is built.
    int type;
    QVariant defaultValue;
    // The tables give 0 to the INTERNAL properties and values from 20 to 100 to the PUBLIC ones.
    int priority;
    // Source text, marked with QT_TR_NOOP so that the translation tools can collect it; it stays
    // untranslated until AddProperties looks it up.
    const char* category;
    Validator validator;
    const char* description;
};

// The lookup runs while a type is being built, so the texts come out in the language installed at
// registration. A translator installed afterwards reaches them only when the types are built
// again.
QString Translated(const char* text)
{
    return Corvane::tr(text);
}

// Adds the rows in table order. The constructor call does not cover category, description and
// validator, so they are set on a local property first and AddProperty comes last, receiving it
// complete.
void AddProperties(ElementType& type, const QList<PropertyRow>& rows)
{
    for (const PropertyRow& row : rows) {
        ElementProperty property(row.cls, QLatin1String(row.name), row.type, row.defaultValue, row.priority, QString());
        property.SetCategory(Translated(row.category));
        property.SetDescription(Translated(row.description));
        property.SetValidator(row.validator);
        type.AddProperty(property);
    }
}

Validator Vectors(VectorVariantValidator::FixingMethod method)
{
    return boost::make_shared<VectorVariantValidator>(method);
}

// Each call makes a new validator. State types compare validators by identity, so two orientation
// states built by separate calls are unequal even when their other fields agree.
Validator Quaternions()
{
    return boost::make_shared<utils::QuaternionVariantValidator>();
}

QVariant Vector(float x, float y, float z)
{
    return QVariant::fromValue(QVector3D(x, y, z));
}

const ElementProperty::PropertyClass PUBLIC = ElementProperty::PUBLIC_CLASS;
const ElementProperty::PropertyClass INTERNAL = ElementProperty::INTERNAL_CLASS;

// The one type built without a parent, where the chains of the other built-in types end. Both
// system properties start as the null UUID.
ElementType Base()
{
    ElementType type{QLatin1String(BASE)};
    AddProperties(type, {
        {PUBLIC, PROPERTY_NAME, QMetaType::QString, QStringLiteral("Unnamed"), 100, QT_TR_NOOP("General"), Validator(),
         QT_TR_NOOP("Name of the element.")},
        {INTERNAL, PROPERTY_SYSTEM_ID, QMetaType::QUuid, QVariant::fromValue(QUuid()), 0, QT_TR_NOOP("Internal"),
         Validator(), QT_TR_NOOP("Internal system ID of element.")},
        {INTERNAL, PROPERTY_SYSTEM_BLOCK, QMetaType::QUuid, QVariant::fromValue(QUuid()), 0, QT_TR_NOOP("Internal"),
         Validator(), QT_TR_NOOP("Internal system block of element.")},
    });
    return type;
}

// Adds states but no properties. The states have frequency 1.0 and default size 1, so a new array
// starts with one frame and its frames lie 2560 / 1.0 = 2560 timestamp units apart.
ElementType ReferenceFrame(const ElementType& parent)
{
    ElementType type(QLatin1String(REFFRAME), parent);
    const QVariant origin = Vector(0, 0, 0);
    type.AddDefaultStateType(StateType(QLatin1String(POSITION), QMetaType::QVector3D, 1.0, 1, origin));
    type.AddDefaultStateType(StateType(QLatin1String(COM_ABS_POSITION), QMetaType::QVector3D, 1.0, 1, origin));
    // Needs a named object because the StateType constructor takes no validator. SetValidator
    // throws unless the validator accepts the default value, here the identity quaternion, so a
    // new default has to pass it too.
    StateType orientation(QLatin1String(ORIENTATION), QMetaType::QQuaternion, 1.0, 1, QVariant::fromValue(QQuaternion()));
    orientation.SetValidator(Quaternions());
    type.AddDefaultStateType(orientation);
    type.AddDefaultStateType(StateType(QLatin1String(COLLISION_POSITION), QMetaType::QVector3D, 1.0, 1, origin));
    type.AddDefaultStateType(StateType(QLatin1String(COLLISION), QMetaType::Bool, 1.0, 1, false));
    return type;
}

ElementType Segment(const ElementType& parent)
{
    ElementType type(QLatin1String(SEGMENT), parent);
    // The range runs from 0 to the largest finite double, which puts negative and infinite masses
    // outside it. The default mass of 0.0 sits exactly on the lower bound.
    const Validator mass = boost::make_shared<utils::DoubleVariantValidator>(
        utils::DoubleVariantValidator::Min(0.0), utils::DoubleVariantValidator::Max(std::numeric_limits<double>::max()));
    // Inertia is the one vector in these tables that asks for INERTIAL_FIX; the other vectors that
    // have a validator use NO_FIX.
    AddProperties(type, {
        {PUBLIC, PROPERTY_MASS, QMetaType::Double, 0.0, 65, QT_TR_NOOP("Dynamics"), mass,
         QT_TR_NOOP("Mass (not weight) of the segment.")},
        {PUBLIC, PROPERTY_INERTIA, QMetaType::QVector3D, Vector(0, 0, 0), 60, QT_TR_NOOP("Dynamics"),
         Vectors(VectorVariantValidator::INERTIAL_FIX),
         QT_TR_NOOP("Principal axes of inertia of the segment, around CoM reference frame.")},
        {PUBLIC, PROPERTY_COM_POSITION, QMetaType::QVector3D, Vector(0, 0, 0), 50, QT_TR_NOOP("Dynamics"),
         Vectors(VectorVariantValidator::NO_FIX),
         QT_TR_NOOP("Position of the center of mass (CoM) relative to segment's reference frame.")},
        {PUBLIC, PROPERTY_COM_RATIO, QMetaType::QVector3D, Vector(0, 0, 0), 45, QT_TR_NOOP("Dynamics"),
         Vectors(VectorVariantValidator::NO_FIX), QT_TR_NOOP("Ratio of the center of mass (CoM).")},
        {PUBLIC, PROPERTY_KINEMATIC_CHAIN_BREAKER, QMetaType::Bool, false, 20, QT_TR_NOOP("General"), Validator(),
         QT_TR_NOOP("Indicates if a segment will break the kinematic chains in IK.")},
        {INTERNAL, PROPERTY_CAN_AIM_AT, QMetaType::Bool, false, 0, QT_TR_NOOP("Internal"), Validator(),
         QT_TR_NOOP("Indicates if a segment can have the aim at operation applied to it.")},
    });
    type.SetIcon(QIcon(QStringLiteral(":/Corvane/ElementTypesIcons/Segment.png")));
    // A factory, not a monitor: a monitor follows a single element, so each call has to make a
    // fresh one. The lambda captures nothing and can therefore outlive this function.
    type.RegisterMonitor([] { return TypeMonitorSPtr(boost::make_shared<NodesUpdaterTypeMonitor>()); });
    return type;
}

// Extends SEGMENT with the settings of the import. The new properties are all INTERNAL and none
// brings a validator, so the tables put no limit on their values.
ElementType ImportedMesh(const ElementType& parent)
{
    ElementType type(QLatin1String(IMPORTEDMESH), parent);
    // Read once, while the type is built: the default of the unit property is the name the master
    // length unit has at that moment.
    const QString unit = utils::UnitValue::GetSingularName(utils::UnitValue::GetMasterUnit(utils::UnitValue::LENGTH));
    // QT_TR_NOOP yields the literal itself, so marking it once serves all ten rows.
    const char* internal = QT_TR_NOOP("Internal");
    // By default the front of a mesh points along +Y and its top along +Z, two perpendicular axes.
    // Replacing one of them alone can make them parallel, which leaves no defined orientation.
    AddProperties(type, {
        {INTERNAL, PROPERTY_IMPORTED_FILE_PATH, QMetaType::QString, QString(), 0, internal, Validator(),
         QT_TR_NOOP("Path to mesh's original file.")},
        {INTERNAL, PROPERTY_ORIGINAL_MESH_NAME, QMetaType::QString, QString(), 0, internal, Validator(),
         QT_TR_NOOP("Name of the mesh in the original file.")},
        {INTERNAL, PROPERTY_UNIT_TYPE, QMetaType::QString, unit, 0, internal, Validator(), QT_TR_NOOP("Unit type option.")},
        {INTERNAL, PROPERTY_SIMPLIFICATION_RATIO, QMetaType::Double, 1, 0, internal, Validator(),
         QT_TR_NOOP("Simplifaction ratio option.")},
        {INTERNAL, PROPERTY_MERGE_MESH, QMetaType::Bool, true, 0, internal, Validator(), QT_TR_NOOP("Merge mesh option.")},
        {INTERNAL, PROPERTY_CALCULATE_NORMAL, QMetaType::Bool, false, 0, internal, Validator(),
         QT_TR_NOOP("Calculate NormalProperty option.")},
        {INTERNAL, PROPERTY_SMOOTH_EDGE, QMetaType::Bool, false, 0, internal, Validator(),
         QT_TR_NOOP("Smooth mesh option.")},
        {INTERNAL, PROPERTY_CENTER_ON_ORIGIN, QMetaType::Bool, false, 0, internal, Validator(),
         QT_TR_NOOP("Center on origin option.")},
        {INTERNAL, PROPERTY_FRONT_VECTOR, QMetaType::QVector3D, Vector(0, 1, 0), 0, internal, Validator(),
         QT_TR_NOOP("Front vector option.")},
        {INTERNAL, PROPERTY_UP_VECTOR, QMetaType::QVector3D, Vector(0, 0, 1), 0, internal, Validator(),
         QT_TR_NOOP("Up vector option.")},
    });
    // The same picture as for SEGMENT; the ":/" prefix reads it from the Qt resources built into
    // the program.
    type.SetIcon(QIcon(QStringLiteral(":/Corvane/ElementTypesIcons/Segment.png")));
    return type;
}

// Descends from BASE, not from REFFRAME, so a group gets none of the position, orientation and
// collision states. Its element list starts empty.
ElementType Group(const ElementType& parent)
{
    ElementType type(QLatin1String(GROUP), parent);
    AddProperties(type, {
        {PUBLIC, PROPERTY_ELEMENT_LIST, qMetaTypeId<ElementQList>(), QVariant::fromValue(ElementQList()), 90,
         QT_TR_NOOP("General"), Validator(), QT_TR_NOOP("List of the elements in the group.")},
    });
    type.SetIcon(QIcon(QStringLiteral(":/Corvane/ElementTypesIcons/Group.png")));
    return type;
}

ElementType Node(const ElementType& parent)
{
    ElementType type(QLatin1String(NODE), parent);
    // The segment reference starts empty, and its validator is built with the SEGMENT type name.
    // With the zero translation and identity rotation, a new node coincides with the reference
    // frame of the segment it is given.
    AddProperties(type, {
        {PUBLIC, PROPERTY_SEGMENT, qMetaTypeId<ElementQPtr>(), QVariant::fromValue(ElementQPtr()), 100,
         QT_TR_NOOP("Dynamics"), boost::make_shared<ElementVariantValidator>(QLatin1String(SEGMENT)),
         QT_TR_NOOP("Segment to which node is attached (part of).")},
        {PUBLIC, PROPERTY_TRANSLATION, QMetaType::QVector3D, Vector(0, 0, 0), 55, QT_TR_NOOP("Dynamics"), Validator(),
         QT_TR_NOOP("Translation of node's reference frame relative to attached segment's reference frame.")},
        {PUBLIC, PROPERTY_ROTATION, QMetaType::QQuaternion, QVariant::fromValue(QQuaternion()), 54,
         QT_TR_NOOP("Dynamics"), Quaternions(),
         QT_TR_NOOP("Rotation of node's reference frame relative to attached segment's reference frame.")},
    });
    type.SetIcon(QIcon(QStringLiteral(":/Corvane/ElementTypesIcons/Node.png")));
    return type;
}

// Also a direct child of BASE, so its values are properties without time samples. The magnitude is
// a whole vector and carries the direction with it; the reference frame starts empty.
ElementType Force(const ElementType& parent)
{
    ElementType type(QLatin1String(FORCE), parent);
    AddProperties(type, {
        {PUBLIC, PROPERTY_MAGNITUDE, QMetaType::QVector3D, Vector(0, 0, 0), 35, QT_TR_NOOP("Dynamics"),
         Vectors(VectorVariantValidator::NO_FIX), QT_TR_NOOP("The force's magnitude")},
        {PUBLIC, PROPERTY_LOCATION, QMetaType::QVector3D, Vector(0, 0, 0), 30, QT_TR_NOOP("Dynamics"),
         Vectors(VectorVariantValidator::NO_FIX), QT_TR_NOOP("The force's location")},
        {PUBLIC, PROPERTY_REF_FRAME, qMetaTypeId<ElementQPtr>(), QVariant::fromValue(ElementQPtr()), 40,
         QT_TR_NOOP("Dynamics"), Validator(), QT_TR_NOOP("Segment to which node is attached (part of).")},
    });
    type.SetIcon(QIcon(QStringLiteral(":/Corvane/ElementTypesIcons/Force.png")));
    return type;
}

} // namespace

void RegisterBuiltInElementTypes(Corvane& module)
{
    // A type's parent is registered before the type is built: adding a state type walks to
    // the parent in the registry.
    module.RegisterElementType(Base());
    // The module is not const here, so this is the overload that throws for a missing name. The
    // registry holds each type behind a shared pointer, so the reference stays valid while later
    // registrations grow the map.
    const ElementType& base = module.GetElementTypeByName(QLatin1String(BASE));
    module.RegisterElementType(ReferenceFrame(base));
    const ElementType& referenceFrame = module.GetElementTypeByName(QLatin1String(REFFRAME));
    module.RegisterElementType(Segment(referenceFrame));
    module.RegisterElementType(ImportedMesh(module.GetElementTypeByName(QLatin1String(SEGMENT))));
    module.RegisterElementType(Group(base));
    module.RegisterElementType(Node(referenceFrame));
    module.RegisterElementType(Force(module.GetElementTypeByName(QLatin1String(BASE))));
}

// Going from derived to parent leaves no built-in type registered without its parent on the way.
// Names that are not registered are passed over, so this also works after a registration that
// stopped halfway.
void UnregisterBuiltInElementTypes(Corvane& module)
{
    for (const char* name : {FORCE, NODE, GROUP, IMPORTEDMESH, SEGMENT, REFFRAME, BASE})
        module.UnregisterElementType(QLatin1String(name));
}

} // namespace corvane
} // namespace kel
} // namespace dorvan
