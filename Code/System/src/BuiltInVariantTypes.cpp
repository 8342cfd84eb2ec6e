/*
 * Pairs the meta-type ids of Qt value types, from plain numbers and containers to GUI and
 * vector-maths classes, with names computed from the C++ types, and hands each pair to the variant
 * registry. One helper template does this for every entry, so the list holds only types and ids.
 * Nothing is stored here and no outcome is returned, so a refused entry does not stop those after
 * it.
 */
#include "BuiltInVariantTypes.h"

#include <Utils/VariantRegistry.h>

#include <QBitArray>
#include <QBitmap>
#include <QBrush>
#include <QByteArray>
#include <QChar>
#include <QColor>
#include <QCursor>
#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QKeySequence>
#include <QLine>
#include <QLineF>
#include <QLocale>
#include <QMatrix>
#include <QMatrix4x4>
#include <QMetaType>
#include <QPalette>
#include <QPen>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QPolygon>
#include <QQuaternion>
#include <QRect>
#include <QRectF>
#include <QRegExp>
#include <QRegion>
#include <QSize>
#include <QSizeF>
#include <QSizePolicy>
#include <QString>
#include <QStringList>
#include <QTextFormat>
#include <QTextLength>
#include <QTime>
#include <QTransform>
#include <QUrl>
#include <QVariant>
#include <QVector2D>
#include <QVector3D>
#include <QVector4D>

namespace dorvan {
namespace kel {
namespace system {

namespace {

// T appears in no parameter, so each call must spell it out. Nothing checks that it matches
// typeId: Register<int>(QMetaType::Bool) would compile and offer the id of bool under the name of
// int.
template <class T>
void Register(QMetaType::Type typeId)
{
    // Refusals are logged by the registry; a type that another library named otherwise
    // keeps that name.
    utils::RegisterVariantType(typeId, utils::VariantTypeName<T>());
}

} // namespace

// A further type needs its header included above and one line here, with the same type on both
// sides.
void RegisterBuiltInVariantTypes()
{
    Register<bool>(QMetaType::Bool);
    Register<int>(QMetaType::Int);
    Register<uint>(QMetaType::UInt);
    // qlonglong is long long, which C++ keeps distinct from long even where both have 64 bits, so
    // this entry does not stand for long.
    Register<qlonglong>(QMetaType::LongLong);
    Register<qulonglong>(QMetaType::ULongLong);
    Register<double>(QMetaType::Double);
    Register<float>(QMetaType::Float);
    Register<QChar>(QMetaType::QChar);
    // QVariantMap is an alias of QMap<QString, QVariant>; the template sees that type, not the
    // alias, when the name is computed.
    Register<QVariantMap>(QMetaType::QVariantMap);
    Register<QVariantList>(QMetaType::QVariantList);
    Register<QString>(QMetaType::QString);
    Register<QStringList>(QMetaType::QStringList);
    Register<QByteArray>(QMetaType::QByteArray);
    Register<QBitArray>(QMetaType::QBitArray);
    Register<QDate>(QMetaType::QDate);
    Register<QTime>(QMetaType::QTime);
    Register<QDateTime>(QMetaType::QDateTime);
    Register<QUrl>(QMetaType::QUrl);
    Register<QLocale>(QMetaType::QLocale);
    Register<QRect>(QMetaType::QRect);
    Register<QRectF>(QMetaType::QRectF);
    Register<QSize>(QMetaType::QSize);
    Register<QSizeF>(QMetaType::QSizeF);
    Register<QLine>(QMetaType::QLine);
    Register<QLineF>(QMetaType::QLineF);
    Register<QPoint>(QMetaType::QPoint);
    Register<QPointF>(QMetaType::QPointF);
    Register<QRegExp>(QMetaType::QRegExp);
    Register<QVariantHash>(QMetaType::QVariantHash);
    Register<QFont>(QMetaType::QFont);
    Register<QPixmap>(QMetaType::QPixmap);
    Register<QBrush>(QMetaType::QBrush);
    Register<QColor>(QMetaType::QColor);
    Register<QPalette>(QMetaType::QPalette);
    Register<QIcon>(QMetaType::QIcon);
    Register<QImage>(QMetaType::QImage);
    Register<QPolygon>(QMetaType::QPolygon);
    Register<QRegion>(QMetaType::QRegion);
    // QBitmap derives from QPixmap but has an id of its own, so the entry for QPixmap does not
    // cover it.
    Register<QBitmap>(QMetaType::QBitmap);
    Register<QCursor>(QMetaType::QCursor);
    Register<QSizePolicy>(QMetaType::QSizePolicy);
    Register<QKeySequence>(QMetaType::QKeySequence);
    Register<QPen>(QMetaType::QPen);
    Register<QTextLength>(QMetaType::QTextLength);
    Register<QTextFormat>(QMetaType::QTextFormat);
    Register<QMatrix>(QMetaType::QMatrix);
    Register<QTransform>(QMetaType::QTransform);
    Register<QMatrix4x4>(QMetaType::QMatrix4x4);
    Register<QVector2D>(QMetaType::QVector2D);
    Register<QVector3D>(QMetaType::QVector3D);
    Register<QVector4D>(QMetaType::QVector4D);
    Register<QQuaternion>(QMetaType::QQuaternion);
}

} // namespace system
} // namespace kel
} // namespace dorvan
