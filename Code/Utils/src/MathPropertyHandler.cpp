/*
 * Presents vectors, quaternions and numeric intervals as a text plus a row of editable parts. Most
 * methods sort the type with KindOf and answer vectors and intervals themselves, while quaternions
 * go to a representation object chosen by the current angle format. Reading a part also accepts
 * types that the converter registry can turn into a vector or quaternion; writing a part accepts
 * only the exact types. The handler changes nothing in place: an edit returns a new value for the
 * caller to store.
 */
#include "PropertyDisplay.h"

#include <Utils/EulerRepresentation.h>
#include <Utils/MathPropertyHandler.h>
#include <Utils/NumericVariantValidator.h>
#include <Utils/VariantRegistry.h>

#include <QObject>
#include <QQuaternion>
#include <QVector3D>

#include <boost/make_shared.hpp>

#include <exception>
#include <limits>

namespace dorvan {
namespace kel {
namespace utils {

namespace {

// The id is assigned at run time, so it cannot be a case label; KindOf therefore compares with
// ifs.
int ValidatorType()
{
    static const int id = qMetaTypeId<DoubleVariantValidator>();
    return id;
}

enum class Kind
{
    Vector,
    Quaternion,
    Interval,
    Other
};

Kind KindOf(int type)
{
    if (type == QMetaType::QVector3D)
        return Kind::Vector;
    if (type == QMetaType::QQuaternion)
        return Kind::Quaternion;
    if (type == ValidatorType())
        return Kind::Interval;
    return Kind::Other;
}

// The stored value when the type matches exactly, else a conversion, else a default value.
template <class T>
T Extract(const QVariant& value)
{
    if (value.userType() == qMetaTypeId<T>())
        return value.value<T>();
    // convert() works in place, so it runs on a copy and the caller's value stays as it was.
    QVariant copy = value;
    if (copy.convert(qMetaTypeId<T>()))
        return copy.value<T>();
    return T();
}

// Through the converter registry, so that registered types (Euler angles) count too.
template <class T>
bool ConvertTo(const QVariant& value, T& result)
{
    // On failure `result` is left untouched, and the caller chooses the fallback.
    QVariant converted;
    if (!ConvertVariant(value, qMetaTypeId<T>(), converted))
        return false;
    result = converted.value<T>();
    return true;
}

// Indexed in the order of the angle-format choices; 0 is the quaternion itself.
const EulerAngle::Convention FORMAT_CONVENTIONS[] = {
    EulerAngle::EC_XYZ, // 0: not used, the quaternion representation
    EulerAngle::EC_XYZ, EulerAngle::EC_ZXY, EulerAngle::EC_YZX, EulerAngle::EC_ZYX,
    EulerAngle::EC_YXZ, EulerAngle::EC_XZY, EulerAngle::EC_XYX, EulerAngle::EC_XZX,
    EulerAngle::EC_YXY, EulerAngle::EC_YZY, EulerAngle::EC_ZXZ, EulerAngle::EC_ZYZ};
// Counts entry 0 too: with 13 entries, the usable Euler formats are 1 to 12.
const int FORMATS = int(sizeof(FORMAT_CONVENTIONS) / sizeof(FORMAT_CONVENTIONS[0]));

// A missing bound reads "Inf" without a sign on either side, so an interval with no bounds at all
// shows as [Inf, Inf].
QString BoundText(bool set, double bound, int decimals)
{
    return set ? propertydisplay::Number(bound, decimals) : QStringLiteral("Inf");
}

} // namespace

MathPropertyHandler::MathPropertyHandler() = default;

MathPropertyHandler::~MathPropertyHandler() = default;

// The format is asked for on each call and nothing is cached, so a changed setting takes effect
// with the next call. Count, names and values belong together only while the format stays the
// same.
boost::shared_ptr<QuaternionRepresentation> MathPropertyHandler::GetRepresentation() const
{
    const int format = propertydisplay::AngleFormat();
    if (format == 0)
        return boost::make_shared<QuaternionRepresentation>();
    // A stored index that names no format (a newer or damaged settings file) shows the
    // default format instead of leaving the quaternion without rows.
    const int index = (format > 0 && format < FORMATS) ? format : 1;
    // A format of 13 or of -1 ends up at index 1, EC_XYZ.
    return boost::make_shared<EulerRepresentation>(FORMAT_CONVENTIONS[index]);
}

int MathPropertyHandler::GetSubPropertyType(int propertyType, int index) const
{
    switch (KindOf(propertyType)) {
    case Kind::Vector:
    case Kind::Interval:
        // The index is not checked here; the methods that read and write the parts do that.
        return QMetaType::Double;
    case Kind::Quaternion:
        return GetRepresentation()->GetSubPropertyType(index);
    case Kind::Other:
        break;
    }
    return QMetaType::UnknownType;
}

bool MathPropertyHandler::IsPropertyTypeSupported(int propertyType) const
{
    return KindOf(propertyType) != Kind::Other;
}

int MathPropertyHandler::GetSubPropertyCount(int propertyType) const
{
    switch (KindOf(propertyType)) {
    case Kind::Vector:
        return 3;
    case Kind::Quaternion:
        return GetRepresentation()->GetSubPropertyCount();
    case Kind::Interval:
        return 2;
    case Kind::Other:
        break;
    }
    // -1 tells an unsupported type from a supported one that has no parts.
    return -1;
}

bool MathPropertyHandler::IsSubPropertyEnabled(int propertyType, int) const
{
    return IsPropertyTypeSupported(propertyType);
}

QString MathPropertyHandler::GetText(const QVariant& value) const
{
    switch (KindOf(value.userType())) {
    case Kind::Vector: {
        const QVector3D v = value.value<QVector3D>();
        return propertydisplay::Bracketed({v.x(), v.y(), v.z()}, propertydisplay::Decimals());
    }
    case Kind::Quaternion:
        return GetRepresentation()->GetText(value.value<QQuaternion>());
    case Kind::Interval: {
        const DoubleVariantValidator interval = value.value<DoubleVariantValidator>();
        const int decimals = propertydisplay::Decimals();
        return QLatin1Char('[') + BoundText(interval.MinimumBoundIsSet(), interval.GetMinimum(), decimals) +
               QLatin1String(", ") + BoundText(interval.MaximumBoundIsSet(), interval.GetMaximum(), decimals) +
               QLatin1Char(']');
    }
    case Kind::Other:
        break;
    }
    return QString();
}

QString MathPropertyHandler::GetSubPropertyName(int propertyType, int index) const
{
    switch (KindOf(propertyType)) {
    case Kind::Vector:
        if (index == 0)
            return QObject::tr("X");
        if (index == 1)
            return QObject::tr("Y");
        if (index == 2)
            return QObject::tr("Z");
        break;
    case Kind::Quaternion:
        return GetRepresentation()->GetSubPropertyName(index);
    case Kind::Interval:
        if (index == 0)
            return QObject::tr("Minimum");
        if (index == 1)
            return QObject::tr("Maximum");
        break;
    case Kind::Other:
        break;
    }
    // An unsupported type or, for vectors and intervals, an index out of range gives an empty
    // name.
    return QString();
}

QVariant MathPropertyHandler::GetSubPropertyValue(const QVariant& value, int index) const
{
    const int type = value.userType();
    // The vector test comes first, so a type with converters to both is shown as a vector.
    if (IsVariantConverterRegistered(type, QMetaType::QVector3D)) {
        QVector3D v;
        // A failed conversion still fills the rows: zeros for a vector, the identity rotation for
        // a quaternion.
        if (!ConvertTo(value, v))
            v = QVector3D();
        // QVector3D's operator[] only asserts its range, so the index has to be checked before it
        // is used.
        if (index < 0 || index > 2)
            return QVariant();
        return QVariant::fromValue(v[index]);
    }
    if (IsVariantConverterRegistered(type, QMetaType::QQuaternion)) {
        QQuaternion q;
        if (!ConvertTo(value, q))
            q = QQuaternion();
        return GetRepresentation()->GetSubPropertyValue(q, index);
    }
    if (type == ValidatorType()) {
        // Returns the stored number even for a bound that is not set, where GetText writes "Inf".
        const DoubleVariantValidator interval = value.value<DoubleVariantValidator>();
        if (index == 0)
            return interval.GetMinimum();
        if (index == 1)
            return interval.GetMaximum();
    }
    return QVariant();
}

// Returns a changed copy of `value`. An invalid QVariant means that the type is not supported or
// that an interval refused the new bound.
QVariant MathPropertyHandler::SetSubPropertyValue(const QVariant& value, int index, const QVariant& subValue) const
{
    switch (KindOf(value.userType())) {
    case Kind::Vector: {
        QVector3D v = Extract<QVector3D>(value);
        if (index >= 0 && index <= 2)
            v[index] = float(subValue.toDouble());
        return QVariant::fromValue(v);
    }
    case Kind::Quaternion:
        return GetRepresentation()->SetSubPropertyValue(Extract<QQuaternion>(value), index, subValue);
    case Kind::Interval: {
        DoubleVariantValidator interval = value.value<DoubleVariantValidator>();
        // The interval's setters may throw. The exception ends here as a warning and an invalid
        // result, so that it does not reach the caller; only the local copy was being changed.
        try {
            if (index == 0)
                interval.SetMinimum(subValue.toDouble());
            else if (index == 1)
                interval.SetMaximum(subValue.toDouble());
        } catch (const std::exception& e) {
            qWarning("Failed to set double variant validator value: %s", e.what());
            return QVariant();
        }
        return QVariant::fromValue(interval);
    }
    case Kind::Other:
        break;
    }
    return QVariant();
}

} // namespace utils
} // namespace kel
} // namespace dorvan
