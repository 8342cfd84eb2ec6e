// Neutral values, the orientation converters and component access of the variant registry.
#include <Utils/VariantRegistry.h>

#include <Utils/DorvanAssert.h>
#include <Utils/DorvanException.h>
#include <Utils/EulerAngle.h>

#include <QQuaternion>
#include <QVector2D>
#include <QVector3D>
#include <QVector4D>

#include <stdexcept>

namespace dorvan {
namespace kel {
namespace utils {

namespace {

// Marked noreturn so that functions such as InitVariantValue can end on this call without a return
// statement after it.
[[noreturn]] void ThrowInvalid(const QString& message)
{
    throw DorvanException<std::invalid_argument>(message.toStdString());
}

// The component layout of a type id, on which the component functions branch. Scalar covers
// whatever converts to one of the NUMBER_TYPES, and None marks a type without component access.
enum class Shape
{
    Quaternion,
    Euler,
    Vector2,
    Vector3,
    Vector4,
    Scalar,
    None
};

// Qt's number types, in the order that decides whether a type is a plain number.
const int NUMBER_TYPES[] = {QMetaType::Double, QMetaType::Float,  QMetaType::ULongLong, QMetaType::LongLong,
                            QMetaType::Int,    QMetaType::UInt,   QMetaType::Char,      QMetaType::UChar,
                            QMetaType::Short,  QMetaType::UShort};

// Exact type ids are compared before converters are looked up; otherwise a vector or angle type
// with a converter to a number would be taken for a Scalar. The id of EulerAngle is obtained
// through qMetaTypeId, which is why this is a chain of ifs and not a switch.
Shape ShapeOf(int typeId)
{
    if (typeId == QMetaType::QQuaternion)
        return Shape::Quaternion;
    if (typeId == qMetaTypeId<EulerAngle>())
        return Shape::Euler;
    if (typeId == QMetaType::QVector2D)
        return Shape::Vector2;
    if (typeId == QMetaType::QVector3D)
        return Shape::Vector3;
    if (typeId == QMetaType::QVector4D)
        return Shape::Vector4;
    // One converter to any listed type is enough. A type that converts to int but not to double is
    // therefore a Scalar with one component, although reading or writing that component needs a
    // converter to double and throws without one.
    for (int number : NUMBER_TYPES) {
        if (IsVariantConverterRegistered(typeId, number))
            return Shape::Scalar;
    }
    return Shape::None;
}

// Entries of names from count onwards are null, so an index must be checked against count before a
// name is read.
struct ShapeInfo
{
    int count;
    const char* names[4];
    const char* indexMessage;
};

// The rows are static, so the returned reference stays valid after the call. None shares the
// default branch with Scalar and would get the scalar row, so callers rule None out first.
const ShapeInfo& InfoOf(Shape shape)
{
    static const ShapeInfo quaternion{4, {"scalar", "x", "y", "z"}, "QQuaternion do not have a %1 component."};
    static const ShapeInfo euler{3, {"heading", "attitude", "bank", nullptr}, "EulerAngles do not have a %1 component."};
    static const ShapeInfo vector2{2, {"x", "y", nullptr, nullptr}, "Vectors do not have a %1 component."};
    static const ShapeInfo vector3{3, {"x", "y", "z", nullptr}, "Vectors do not have a %1 component."};
    static const ShapeInfo vector4{4, {"x", "y", "z", "w"}, "Vectors do not have a %1 component."};
    static const ShapeInfo scalar{1, {"value", nullptr, nullptr, nullptr}, "Doubles do not have a %1 component."};
    switch (shape) {
    case Shape::Quaternion: return quaternion;
    case Shape::Euler: return euler;
    case Shape::Vector2: return vector2;
    case Shape::Vector3: return vector3;
    case Shape::Vector4: return vector4;
    default: return scalar;
    }
}

// Has to run before the index reaches an array or a vector's operator[]. Index 3 on an Euler value
// meets a count of 3 and throws "EulerAngles do not have a 3 component."
void CheckIndex(Shape shape, int index)
{
    const ShapeInfo& info = InfoOf(shape);
    if (index < 0 || index >= info.count)
        ThrowInvalid(QString::fromLatin1(info.indexMessage).arg(index));
}

// The message of a plain number's missing component names its number class.
QString ScalarIndexMessage(int typeId)
{
    struct NumberClass
    {
        int type;
        const char* message;
    };
    static const NumberClass classes[] = {
        {QMetaType::Double, "Doubles do not have a %1 component."},
        {QMetaType::Float, "Floats do not have a %1 component."},
        {QMetaType::Int, "Ints do not have a %1 component."},
        {QMetaType::UInt, "UInts do not have a %1 component."},
        {QMetaType::LongLong, "LongLongs do not have a %1 component."},
        {QMetaType::ULongLong, "ULongLongs do not have a %1 component."},
        {QMetaType::UChar, "UChars do not have a %1 component."},
        {QMetaType::Char, "Chars do not have a %1 component."},
        {QMetaType::UShort, "UShorts do not have a %1 component."},
        {QMetaType::Short, "Shorts do not have a %1 component."},
    };
    // The first class the type converts to decides the wording, so the order of the table matters.
    // The %1 stays in the returned text for the caller to fill with the index.
    for (const NumberClass& c : classes) {
        if (IsVariantConverterRegistered(typeId, c.type))
            return QString::fromLatin1(c.message);
    }
    return QStringLiteral("Doubles do not have a %1 component.");
}

// Serves all three vector sizes, because callers widen the smaller ones to QVector4D. The zeros
// added by widening are not reachable, since CheckIndex has already tested the index against the
// original size.
float Component(const QVector4D& v, int index) { return v[index]; }

} // namespace

// ---- Values -------------------------------------------------------------------------

QVariant InitVariantValue(int typeId)
{
    // A default QQuaternion is the identity rotation (scalar 1, the rest 0), not four zeros.
    if (typeId == QMetaType::QQuaternion)
        return QVariant::fromValue(QQuaternion());
    if (typeId == qMetaTypeId<EulerAngle>())
        return QVariant::fromValue(EulerAngle(0.0, 0.0, 0.0, EulerAngle::ROLL_PITCH_YAW));
    if (typeId == QMetaType::QVector3D)
        return QVariant::fromValue(QVector3D());
    if (typeId == QMetaType::QVector2D)
        return QVariant::fromValue(QVector2D());
    // Reached only after the exact types above, so a converter to double cannot turn a quaternion
    // or angle into a number. The result is a double whatever number type was asked for: an int
    // type with such a converter gets 0.0, not an int 0.
    if (IsVariantConverterRegistered(typeId, QMetaType::Double))
        return QVariant(0.0);
    if (IsVariantConverterRegistered(typeId, QMetaType::QVector4D))
        return QVariant::fromValue(QVector4D());
    ThrowInvalid(QStringLiteral("Cannot initialize type %1, not yet supported").arg(GetVariantTypeName(typeId)));
}

// Works as a converter: the result goes to target, and the return value tells whether it was
// written. On a source of another type target keeps its old content.
bool EulerToQuaternion(const QVariant& source, QVariant& target)
{
    if (source.userType() != qMetaTypeId<EulerAngle>()) {
        DorvanAssert(false, QStringLiteral("EulerToQuaternion()"), QStringLiteral("Source value is not a EulerAngle."));
        return false;
    }
    target = QVariant::fromValue(source.value<EulerAngle>().ToQuaternion());
    return true;
}

// The angles are built in ROLL_PITCH_YAW order, the same as in InitVariantValue. An EulerAngle
// with another order that passes through both converters therefore comes back in this one.
bool QuaternionToEuler(const QVariant& source, QVariant& target)
{
    if (source.userType() != QMetaType::QQuaternion) {
        DorvanAssert(false, QStringLiteral("QuaternionToEuler()"),
                     QStringLiteral("Source value is not a QQuaternion."));
        return false;
    }
    target = QVariant::fromValue(EulerAngle(source.value<QQuaternion>(), EulerAngle::ROLL_PITCH_YAW));
    return true;
}

// ---- Components ---------------------------------------------------------------------

int GetVariantComponentCount(int typeId)
{
    // An unsupported type yields 0 besides the assertion, so a range check against the count
    // refuses every index. GetVariantComponentName throws for the same type instead.
    const Shape shape = ShapeOf(typeId);
    if (shape == Shape::None) {
        DorvanAssert(false, QStringLiteral("GetVariantComponentCount"),
                     QStringLiteral("The component type %1 is not supported").arg(typeId));
        return 0;
    }
    return InfoOf(shape).count;
}

QString GetVariantComponentName(int typeId, int index)
{
    const Shape shape = ShapeOf(typeId);
    if (shape == Shape::None)
        ThrowInvalid(QStringLiteral("Invalid or unsupported variant type %1").arg(typeId));
    // Scalars bypass CheckIndex because their message depends on the type id, which the shape no
    // longer carries.
    if (shape == Shape::Scalar) {
        if (index != 0)
            ThrowInvalid(ScalarIndexMessage(typeId).arg(index));
        return QStringLiteral("value");
    }
    CheckIndex(shape, index);
    return QString::fromLatin1(InfoOf(shape).names[index]);
}

// Each compound shape checks the index before it extracts the value; number types go through a
// conversion to double after the switch.
double GetVariantComponentValue(const QVariant& value, int index)
{
    const int typeId = value.userType();
    switch (ShapeOf(typeId)) {
    case Shape::Quaternion: {
        CheckIndex(Shape::Quaternion, index);
        const QQuaternion q = value.value<QQuaternion>();
        // The order must match the names in InfoOf: index 0 is "scalar" and index 2 is "y".
        const float components[] = {q.scalar(), q.x(), q.y(), q.z()};
        return components[index];
    }
    case Shape::Euler: {
        CheckIndex(Shape::Euler, index);
        const EulerAngle e = value.value<EulerAngle>();
        return index == 0 ? e.GetHeading() : index == 1 ? e.GetAttitude() : e.GetBank();
    }
    case Shape::Vector2:
        CheckIndex(Shape::Vector2, index);
        return Component(QVector4D(value.value<QVector2D>()), index);
    case Shape::Vector3:
        CheckIndex(Shape::Vector3, index);
        return Component(QVector4D(value.value<QVector3D>()), index);
    case Shape::Vector4:
        CheckIndex(Shape::Vector4, index);
        return Component(value.value<QVector4D>(), index);
    // Scalar and None both leave the switch here; from now on a converter to double decides
    // whether the value can be read.
    default: break;
    }
    if (!IsVariantConverterRegistered(typeId, QMetaType::Double))
        ThrowInvalid(QStringLiteral("Invalid or unsupported variant type %1").arg(typeId));
    // The conversion comes before the index check, so a value that fails to convert raises the
    // logic_error even when the index is wrong too.
    QVariant number;
    if (!ConvertVariant(value, int(QMetaType::Double), number))
        throw DorvanException<std::logic_error>("Failed to convert value to double.");
    if (index != 0)
        ThrowInvalid(QStringLiteral("Doubles do not have a %1 component.").arg(index));
    return number.toDouble();
}

// A bad target or index is reported by assertion and leaves the value as it was. Otherwise the
// component is changed in a copy, which then replaces the whole content of the variant.
void SetVariantComponentValue(QVariant& value, int index, double component)
{
    if (!value.isValid()) {
        DorvanAssert(false, QStringLiteral("SetVariantComponentValue"), QStringLiteral("Target variant must be valid"));
        return;
    }
    const int typeId = value.userType();
    // Also stops unsupported types: their count is 0, so even index 0 fails the test.
    if (index < 0 || index >= GetVariantComponentCount(typeId)) {
        DorvanAssert(false, QStringLiteral("SetVariantComponentValue"),
                     QStringLiteral("Component index cannot exceed component count, or cannot be less than 0"));
        return;
    }
    // Qt's quaternion and vectors store floats, so 0.1 is kept there as roughly 0.10000000149. The
    // Euler setters and the plain number below receive the full double.
    const float narrowed = static_cast<float>(component);
    switch (ShapeOf(typeId)) {
    case Shape::Quaternion: {
        QQuaternion q = value.value<QQuaternion>();
        // The index is already known to lie in 0 to 3, so default can only mean z.
        switch (index) {
        case 0: q.setScalar(narrowed); break;
        case 1: q.setX(narrowed); break;
        case 2: q.setY(narrowed); break;
        default: q.setZ(narrowed); break;
        }
        value = QVariant::fromValue(q);
        return;
    }
    case Shape::Euler: {
        EulerAngle e = value.value<EulerAngle>();
        if (index == 0)
            e.SetHeading(component);
        else if (index == 1)
            e.SetAttitude(component);
        else
            e.SetBank(component);
        value = QVariant::fromValue(e);
        return;
    }
    case Shape::Vector2: {
        QVector2D v = value.value<QVector2D>();
        v[index] = narrowed;
        value = QVariant::fromValue(v);
        return;
    }
    case Shape::Vector3: {
        QVector3D v = value.value<QVector3D>();
        v[index] = narrowed;
        value = QVariant::fromValue(v);
        return;
    }
    case Shape::Vector4: {
        QVector4D v = value.value<QVector4D>();
        v[index] = narrowed;
        value = QVariant::fromValue(v);
        return;
    }
    default: break;
    }
    if (!IsVariantConverterRegistered(typeId, QMetaType::Double))
        ThrowInvalid(QStringLiteral("Cannot set the component for variant type %1: unsupported")
                         .arg(GetVariantTypeName(typeId)));
    // The variant turns into a double whatever number type it held before: writing 2.5 to an int
    // with a converter to double stores 2.5, not 2.
    value = QVariant(component);
}

} // namespace utils
} // namespace kel
} // namespace dorvan
