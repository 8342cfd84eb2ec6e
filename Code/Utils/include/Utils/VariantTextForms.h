#pragma once

// One text form per value type that travels in QVariants: VariantToString<T> writes a
// value as text, StringToVariant<T> reads it back. Both have the converter signature of
// the variant registry; Utils registers most pairs as the converters between the type
// and QString when it loads.
//
// Numbers are written with printf's "%.20f" in the C locale (floats widened to double
// first). A refused value or text is reported through DorvanAssert, the result is false
// and the target is left unchanged.

#include <Utils/NumericVariantValidator.h>
#include <Utils/UtilsExport.h>

#include <QColor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPolygonF>
#include <QQuaternion>
#include <QSize>
#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <QVector2D>
#include <QVector3D>

namespace dorvan {
namespace kel {
namespace utils {

// Instantiated for the types listed below only.
template <class T>
bool VariantToString(const QVariant& source, QVariant& target);
template <class T>
bool StringToVariant(const QVariant& source, QVariant& target);

typedef QMap<bool, QMap<QString, QQuaternion>> NamedQuaternionMap;
typedef QMap<bool, QMap<QString, QVector3D>> NamedVectorMap;

// Text to double is Qt's own conversion: there is no StringToVariant<double>.
template <>
UTILS_EXPORT bool VariantToString<double>(const QVariant& source, QVariant& target);

// "[min,max]", each side empty while its bound is not set; the empty text reads as an
// empty QVariant.
template <>
UTILS_EXPORT bool VariantToString<DoubleVariantValidator>(const QVariant& source, QVariant& target);
template <>
UTILS_EXPORT bool StringToVariant<DoubleVariantValidator>(const QVariant& source, QVariant& target);

// Base64 of a QDataStream (version Qt 5.6): the count, then the images. The target of
// VariantToString holds a QByteArray.
template <>
UTILS_EXPORT bool VariantToString<QList<QImage>>(const QVariant& source, QVariant& target);
template <>
UTILS_EXPORT bool StringToVariant<QList<QImage>>(const QVariant& source, QVariant& target);

// Lines alternating key and value (6 significant digits).
template <>
UTILS_EXPORT bool VariantToString<QMap<int, float>>(const QVariant& source, QVariant& target);
template <>
UTILS_EXPORT bool StringToVariant<QMap<int, float>>(const QVariant& source, QVariant& target);

// Lines: "0" or "1" for the key, then a name and its quaternion (or vector) text per entry.
template <>
UTILS_EXPORT bool VariantToString<NamedQuaternionMap>(const QVariant& source, QVariant& target);
template <>
UTILS_EXPORT bool StringToVariant<NamedQuaternionMap>(const QVariant& source, QVariant& target);
template <>
UTILS_EXPORT bool VariantToString<NamedVectorMap>(const QVariant& source, QVariant& target);
template <>
UTILS_EXPORT bool StringToVariant<NamedVectorMap>(const QVariant& source, QVariant& target);

// The 32-bit ARGB value in decimal.
template <>
UTILS_EXPORT bool VariantToString<QColor>(const QVariant& source, QVariant& target);
template <>
UTILS_EXPORT bool StringToVariant<QColor>(const QVariant& source, QVariant& target);

// "<n,x0,y0,x1,y1,...>"; coordinates are read back as float.
template <>
UTILS_EXPORT bool VariantToString<QPolygonF>(const QVariant& source, QVariant& target);
template <>
UTILS_EXPORT bool StringToVariant<QPolygonF>(const QVariant& source, QVariant& target);

// "<scalar,x,y,z>", taken as read (not normalised).
template <>
UTILS_EXPORT bool VariantToString<QQuaternion>(const QVariant& source, QVariant& target);
template <>
UTILS_EXPORT bool StringToVariant<QQuaternion>(const QVariant& source, QVariant& target);

// The QVector2D text of (width, height); reading truncates toward zero.
template <>
UTILS_EXPORT bool VariantToString<QSize>(const QVariant& source, QVariant& target);
template <>
UTILS_EXPORT bool StringToVariant<QSize>(const QVariant& source, QVariant& target);

// Items joined by line feeds.
template <>
UTILS_EXPORT bool VariantToString<QStringList>(const QVariant& source, QVariant& target);
template <>
UTILS_EXPORT bool StringToVariant<QStringList>(const QVariant& source, QVariant& target);

// The 38-character form with braces.
template <>
UTILS_EXPORT bool VariantToString<QUuid>(const QVariant& source, QVariant& target);
template <>
UTILS_EXPORT bool StringToVariant<QUuid>(const QVariant& source, QVariant& target);

// "(x,y)" and "(x,y,z)".
template <>
UTILS_EXPORT bool VariantToString<QVector2D>(const QVariant& source, QVariant& target);
template <>
UTILS_EXPORT bool StringToVariant<QVector2D>(const QVariant& source, QVariant& target);
template <>
UTILS_EXPORT bool VariantToString<QVector3D>(const QVariant& source, QVariant& target);
template <>
UTILS_EXPORT bool StringToVariant<QVector3D>(const QVariant& source, QVariant& target);

} // namespace utils
} // namespace kel
} // namespace dorvan
