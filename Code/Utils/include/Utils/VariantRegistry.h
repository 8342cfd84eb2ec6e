#pragma once

// The process-wide registry of variant types and converters between them. Every
// library names a type by the run-time type name of its value type (VariantTypeName),
// so the names that different libraries register for one type are identical.
//
// A registered converter wins over Qt's own conversion for the same pair. Registry
// operations never throw of their own: a refused call logs "<where> - <message>" through
// DorvanAssert and answers false, 0 or an empty text. The registry may be used from any
// thread; converters run without the registry's lock held.

#include <Utils/UtilsExport.h>

#include <QString>
#include <QVariant>

#include <boost/function.hpp>

#include <typeinfo>

namespace dorvan {
namespace kel {
namespace utils {

// Writes the converted value into `target` and answers true, or answers false.
typedef boost::function<bool(const QVariant& source, QVariant& target)> VariantConverter;

// The registry name of T: its std::type_info name.
template <class T>
QString VariantTypeName()
{
    return QString::fromStdString(typeid(T).name());
}

// ---- Types ----------------------------------------------------------------------------

// Registering an id again with the same name is accepted; a different name is refused.
UTILS_EXPORT bool RegisterVariantType(int typeId, const QString& typeName);
UTILS_EXPORT bool UnregisterVariantType(int typeId);
UTILS_EXPORT int GetVariantType(const QString& typeName);
UTILS_EXPORT QString GetVariantTypeName(int typeId);

// ---- Converters -----------------------------------------------------------------------

// Registers both types first; a pair can be registered once until it is unregistered.
UTILS_EXPORT bool RegisterVariantConverter(int sourceType, const QString& sourceName, int targetType,
                                           const QString& targetName, VariantConverter converter);
// Leaves both types registered.
UTILS_EXPORT bool UnregisterVariantConverter(const QString& sourceName, const QString& targetName);
// True for equal ids, for Qt types that Qt converts, and for registered pairs.
UTILS_EXPORT bool IsVariantConverterRegistered(int sourceType, int targetType);

// Converts through the registered converter of the pair, else through Qt for Qt's
// target types; a target of the source's own type is a copy. An exception thrown by a
// converter passes through.
UTILS_EXPORT bool ConvertVariant(const QVariant& source, const QString& targetName, QVariant& target);
UTILS_EXPORT bool ConvertVariant(const QVariant& source, int targetType, QVariant& target);

// ---- Values -------------------------------------------------------------------------

// A neutral value of the type: the identity quaternion, an EulerAngle of zeros in
// ROLL_PITCH_YAW, zero vectors, or 0.0 for any type that converts to double. Throws
// DorvanException<std::invalid_argument> for any other type.
UTILS_EXPORT QVariant InitVariantValue(int typeId);

// The converters between EulerAngle (in ROLL_PITCH_YAW when made) and QQuaternion.
UTILS_EXPORT bool EulerToQuaternion(const QVariant& source, QVariant& target);
UTILS_EXPORT bool QuaternionToEuler(const QVariant& source, QVariant& target);

// ---- Components ---------------------------------------------------------------------
// A uniform numeric view of quaternions (scalar, x, y, z), Euler angles (heading,
// attitude, bank), 2-, 3- and 4-component vectors and plain numbers ("value").

// 0, with a warning, for a type without components.
UTILS_EXPORT int GetVariantComponentCount(int typeId);
// Throw DorvanException<std::invalid_argument> for an index the type does not have.
UTILS_EXPORT QString GetVariantComponentName(int typeId, int index);
UTILS_EXPORT double GetVariantComponentValue(const QVariant& value, int index);
// A plain number becomes a double holding `component`. A refused index or an invalid
// value is reported and changes nothing.
UTILS_EXPORT void SetVariantComponentValue(QVariant& value, int index, double component);

} // namespace utils
} // namespace kel
} // namespace dorvan
