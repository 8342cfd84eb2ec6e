/*
 * Turns values of several Qt types, and of DoubleVariantValidator, into text and back, with a
 * specialisation of VariantToString() or StringToVariant() for a type and direction. A writer
 * first demands the exact source type through CheckSource(); a reader takes source.toString(),
 * cuts it up and checks the pieces. A refusal is reported through DorvanAssert() and returns
 * false, with `target` left untouched. Shared helpers settle the formats: Fixed() for coordinates
 * and bounds, SplitBracketed() for bracketed lists, WriteNamedMap() and ReadNamedMap() for nested
 * maps. A format must be changed in its writer and reader together.
 */
#include <Utils/VariantTextForms.h>

#include <Utils/DorvanAssert.h>

#include <QBuffer>
#include <QDataStream>

#include <cmath>
#include <limits>

namespace dorvan {
namespace kel {
namespace utils {

namespace {

const char* const GENERIC_WRITER = "VariantToString()";
const char* const GENERIC_READER = "StringToVariant()";

// The exact type only: no conversion is tried.
template <class T>
bool CheckSource(const QVariant& source, const char* where)
{
    return DorvanAssert(source.userType() == qMetaTypeId<T>(), QString::fromLatin1(where),
                        QStringLiteral("Invalid source variant type"));
}

bool Refuse(const char* where, const QString& message)
{
    // Lets a caller report and fail in one statement; this relies on DorvanAssert() giving back
    // the condition it was passed.
    return DorvanAssert(false, QString::fromLatin1(where), message);
}

// printf's "%.20f" in the C locale. Qt's formatter drops the sign of a negative value
// that rounds to zero; printf keeps it.
QString Fixed(double value)
{
    QString text = QString::asprintf("%.20f", value);
    // For -0.0 the formatter gives "0.00000000000000000000" and the sign is put back here, so that
    // reading the text gives a negative zero again.
    if (std::signbit(value) && !text.startsWith(QLatin1Char('-')))
        text.prepend(QLatin1Char('-'));
    return text;
}

// The bracketed forms: at least `minLength` characters; the first and the last are
// dropped unseen and the rest is split at every comma, empty items kept.
bool SplitBracketed(const QString& text, int minLength, const QString& tooShort, QStringList& items)
{
    if (text.length() < minLength)
        return Refuse(GENERIC_READER, tooShort);
    // "(1,2)" becomes "1,2" and then the items "1" and "2"; "[,]" gives two empty items. Two
    // brackets with nothing between them give one empty item, not an empty list. The kind of
    // bracket is not looked at, so "<1,2>" would split the same way.
    items = text.mid(1, text.length() - 2).split(QLatin1Char(','), Qt::KeepEmptyParts);
    return true;
}

bool ReadDoubles(const QStringList& items, const char* where, QVector<double>& values)
{
    values.clear();
    for (const QString& item : items) {
        bool ok = false;
        const double value = item.toDouble(&ok);
        // An empty item fails too: "(10,,20)" has the three items of a QVector3D but is refused
        // here. `values` then holds the numbers read before it, which the callers throw away.
        if (!ok)
            return Refuse(where, QStringLiteral("Failed to convert to double"));
        values.append(value);
    }
    return true;
}

bool ReadVector2D(const QString& text, QVector2D& vector)
{
    QStringList items;
    // The least length is that of one-digit numbers with their comma and brackets: "(1,2)" has 5
    // characters. The readers for QVector3D and QQuaternion count the same way, with 7 for
    // "(1,2,3)" and 9 for "<1,2,3,4>".
    if (!SplitBracketed(text, 5, QStringLiteral("String is too short to be a QVector2D (%1)").arg(text), items))
        return false;
    if (items.size() != 2)
        return Refuse(GENERIC_READER, QStringLiteral("Wrong number of parameters to be a QVector2D (2 values are needed)"));
    QVector<double> v;
    if (!ReadDoubles(items, GENERIC_READER, v))
        return false;
    // `vector` is assigned after the last check, so a caller's vector keeps its value when reading
    // fails.
    vector = QVector2D(static_cast<float>(v[0]), static_cast<float>(v[1]));
    return true;
}

QString WriteVector2D(const QVector2D& v)
{
    // The float components widen to double without loss and are written with 20 decimals: (0.5,2)
    // becomes "(0.50000000000000000000,2.00000000000000000000)".
    return QLatin1Char('(') + Fixed(v.x()) + QLatin1Char(',') + Fixed(v.y()) + QLatin1Char(')');
}

QString WriteVector3D(const QVector3D& v)
{
    return QLatin1Char('(') + Fixed(v.x()) + QLatin1Char(',') + Fixed(v.y()) + QLatin1Char(',') + Fixed(v.z()) +
           QLatin1Char(')');
}

QString WriteQuaternion(const QQuaternion& q)
{
    // The scalar comes first, in the order the QQuaternion constructor takes its arguments;
    // StringToVariant<QQuaternion>() depends on it. The angle brackets let ReadNamedMap() tell
    // these lines from names.
    return QLatin1Char('<') + Fixed(q.scalar()) + QLatin1Char(',') + Fixed(q.x()) + QLatin1Char(',') +
           Fixed(q.y()) + QLatin1Char(',') + Fixed(q.z()) + QLatin1Char('>');
}

// Images travel in the stream format of Qt 5.6, whatever Qt writes them.
constexpr int IMAGE_STREAM_VERSION = QDataStream::Qt_5_6;

// The nested maps: key lines "0"/"1", then name and value lines.
template <class Value>
bool WriteNamedMap(const QVariant& source, QVariant& target, QString (*write)(const Value&))
{
    typedef QMap<bool, QMap<QString, Value>> Map;
    if (!CheckSource<Map>(source, GENERIC_WRITER))
        return false;
    QStringList lines;
    const Map map = source.value<Map>();
    // QMap walks in key order, so the entries under false come before those under true. A vector
    // (1,2,3) named "a" under true gives three lines: "1", "a" and the vector's text.
    for (auto outer = map.cbegin(); outer != map.cend(); ++outer) {
        lines << (outer.key() ? QStringLiteral("1") : QStringLiteral("0"));
        for (auto inner = outer->cbegin(); inner != outer->cend(); ++inner)
            lines << inner.key() << write(inner.value());
    }
    target = QVariant(lines.join(QLatin1Char('\n')));
    return true;
}

template <class Value>
bool ReadNamedMap(const QVariant& source, QVariant& target, QChar open, QChar close,
                  bool (*read)(const QVariant&, QVariant&))
{
    typedef QMap<bool, QMap<QString, Value>> Map;
    Map map;
    // `key` and `name` carry over from line to line and apply to the values that follow. Text with
    // no key line at the start is therefore filed under false, and a value with no name line
    // before it under the empty name.
    bool key = false;
    QString name;
    const QStringList lines = source.toString().split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    for (const QString& line : lines) {
        // Tested ahead of the other forms, so a line of just "0" or "1" counts as a key and not as
        // a name.
        if (line == QLatin1String("0")) {
            key = false;
            continue;
        }
        if (line == QLatin1String("1")) {
            key = true;
            continue;
        }
        // Brackets alone do not make a value. A line such as "(abc)" is offered to `read`, which
        // reports and refuses it, and the line is then taken as a name below.
        if (line.startsWith(open) && line.endsWith(close)) {
            QVariant value;
            if (read(QVariant(line), value)) {
                // The inner map comes into being with its first value, so a key line without
                // entries adds nothing. A second value under the same key and name replaces the
                // first.
                map[key][name] = value.value<Value>();
                continue;
            }
        }
        name = line;
    }
    // Reading succeeds whatever the lines hold; an empty text gives an empty map, as its one empty
    // line is taken as a name.
    target = QVariant::fromValue(map);
    return true;
}

} // namespace

// ---- double ---------------------------------------------------------------------------

template <>
bool VariantToString<double>(const QVariant& source, QVariant& target)
{
    if (!CheckSource<double>(source, GENERIC_WRITER))
        return false;
    target = QVariant(Fixed(source.toDouble()));
    return true;
}

// ---- Vectors and quaternion -----------------------------------------------------------

template <>
bool VariantToString<QVector2D>(const QVariant& source, QVariant& target)
{
    if (!CheckSource<QVector2D>(source, GENERIC_WRITER))
        return false;
    target = QVariant(WriteVector2D(source.value<QVector2D>()));
    return true;
}

template <>
bool StringToVariant<QVector2D>(const QVariant& source, QVariant& target)
{
    QVector2D vector;
    if (!ReadVector2D(source.toString(), vector))
        return false;
    // Set after ReadVector2D() has accepted the whole text, so a refused text does not disturb the
    // caller's variant.
    target = QVariant::fromValue(vector);
    return true;
}

template <>
bool VariantToString<QVector3D>(const QVariant& source, QVariant& target)
{
    if (!CheckSource<QVector3D>(source, GENERIC_WRITER))
        return false;
    target = QVariant(WriteVector3D(source.value<QVector3D>()));
    return true;
}

template <>
bool StringToVariant<QVector3D>(const QVariant& source, QVariant& target)
{
    QStringList items;
    if (!SplitBracketed(source.toString(), 7, QStringLiteral("String is too short to be a QVector3D"), items))
        return false;
    if (items.size() != 3)
        return Refuse(GENERIC_READER, QStringLiteral("Wrong number of parameters to be a QVector3D (3 values are needed)"));
    QVector<double> v;
    if (!ReadDoubles(items, GENERIC_READER, v))
        return false;
    // The numbers are parsed as double and narrowed here, because QVector3D stores float.
    target = QVariant::fromValue(QVector3D(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])));
    return true;
}

template <>
bool VariantToString<QQuaternion>(const QVariant& source, QVariant& target)
{
    if (!CheckSource<QQuaternion>(source, GENERIC_WRITER))
        return false;
    target = QVariant(WriteQuaternion(source.value<QQuaternion>()));
    return true;
}

template <>
bool StringToVariant<QQuaternion>(const QVariant& source, QVariant& target)
{
    QStringList items;
    if (!SplitBracketed(source.toString(), 9, QStringLiteral("String is too short to be a QQuaternion"), items))
        return false;
    if (items.size() != 4)
        return Refuse(GENERIC_READER,
                      QStringLiteral("Wrong number of parameters to be a QQuaternion (4 values are needed)"));
    QVector<double> v;
    if (!ReadDoubles(items, GENERIC_READER, v))
        return false;
    target = QVariant::fromValue(QQuaternion(static_cast<float>(v[0]), static_cast<float>(v[1]),
                                             static_cast<float>(v[2]), static_cast<float>(v[3])));
    return true;
}

// ---- Validator range ------------------------------------------------------------------

template <>
bool VariantToString<DoubleVariantValidator>(const QVariant& source, QVariant& target)
{
    if (!CheckSource<DoubleVariantValidator>(source, GENERIC_WRITER))
        return false;
    const DoubleVariantValidator validator = source.value<DoubleVariantValidator>();
    // A bound that is not set becomes an empty item, which keeps it apart from a bound of 0: a
    // minimum of 1.5 alone is written "[1.50000000000000000000,]".
    const QString minimum = validator.MinimumBoundIsSet() ? Fixed(validator.GetMinimum()) : QString();
    const QString maximum = validator.MaximumBoundIsSet() ? Fixed(validator.GetMaximum()) : QString();
    target = QVariant(QStringLiteral("[%1,%2]").arg(minimum, maximum));
    return true;
}

template <>
bool StringToVariant<DoubleVariantValidator>(const QVariant& source, QVariant& target)
{
    const QString text = source.toString();
    // Empty text is accepted and gives an invalid variant, not a validator. "[,]" is different: it
    // gives a validator on which neither bound has been set.
    if (text.isEmpty()) {
        target = QVariant();
        return true;
    }
    QStringList items;
    // Three characters suffice because both bounds may be missing, as in "[,]".
    if (!SplitBracketed(text, 3, QStringLiteral("String is too short to be a AngleRange"), items))
        return false;
    if (items.size() != 2)
        return Refuse(GENERIC_READER,
                      QStringLiteral("Wrong number of parameters to be an AngleRange (2 values are needed)"));
    DoubleVariantValidator validator;
    bool ok = false;
    // An empty item means that the setter is not called, so that bound stays as the default
    // constructor left it.
    if (!items[0].isEmpty()) {
        const double minimum = items[0].toDouble(&ok);
        if (!ok)
            return Refuse(GENERIC_READER, QStringLiteral("Failed to convert to double"));
        validator.SetMinimum(minimum);
    }
    if (!items[1].isEmpty()) {
        const double maximum = items[1].toDouble(&ok);
        if (!ok)
            return Refuse(GENERIC_READER, QStringLiteral("Failed to convert to double"));
        validator.SetMaximum(maximum); // a maximum below the minimum throws the order exception
    }
    target = QVariant::fromValue(validator);
    return true;
}

// ---- Polygon, size, colour, UUID, string list -----------------------------------------

template <>
bool VariantToString<QPolygonF>(const QVariant& source, QVariant& target)
{
    if (!CheckSource<QPolygonF>(source, "VariantToString<QPolygon>()"))
        return false;
    const QPolygonF polygon = source.value<QPolygonF>();
    // The number of points goes first and lets the reader check that nothing was cut off. An empty
    // polygon is written as "<0>".
    QString text = QString::asprintf("<%i", polygon.size());
    for (const QPointF& point : polygon)
        text += QLatin1Char(',') + Fixed(point.x()) + QLatin1Char(',') + Fixed(point.y());
    target = QVariant(text + QLatin1Char('>'));
    return true;
}

template <>
bool StringToVariant<QPolygonF>(const QVariant& source, QVariant& target)
{
    const char* const where = "StringToVariant<QPolygonF>()";
    QStringList items;
    // Two brackets pass this length test, but "<>" has a single empty item, which then fails as
    // the number of points.
    if (!SplitBracketed(source.toString(), 2, QStringLiteral("String is too short to be a QPolygonF"), items))
        return false;
    bool ok = false;
    // The first item announces the points, and two items must follow for each: for 2 points, 2 * 2
    // + 1 = 5 items. "<0>" has its one item and gives an empty polygon.
    const int count = items[0].toInt(&ok, 10);
    if (!ok)
        return Refuse(where, QStringLiteral("Failed to convert to int (number of points"));
    // In 64 bits: a huge announced count must not wrap around to a matching size.
    if (count < 0 || 2 * qint64(count) + 1 != items.size())
        return Refuse(where, QStringLiteral("Invalid number of points"));
    QPolygonF polygon;
    // The count has been matched against the items by now, so the memory set aside is bounded by
    // the length of the text.
    polygon.reserve(count);
    for (int i = 0; i < count; ++i) {
        bool okX = false, okY = false;
        // Item 0 is the count, so point i has its x at 2i + 1 and its y at 2i + 2: point 1 uses
        // items 3 and 4. The coordinates are read in single precision.
        const float x = items[2 * i + 1].toFloat(&okX);
        const float y = items[2 * i + 2].toFloat(&okY);
        if (!okX || !okY)
            return Refuse(where, QStringLiteral("Failed to convert to float"));
        polygon.append(QPointF(x, y));
    }
    target = QVariant::fromValue(polygon);
    return true;
}

template <>
bool VariantToString<QSize>(const QVariant& source, QVariant& target)
{
    if (!CheckSource<QSize>(source, "VariantToString<QSize>()"))
        return false;
    const QSize size = source.toSize();
    // Shares the text form of QVector2D, so the sizes pass through float, which holds whole
    // numbers exactly up to 16777216.
    target = QVariant(WriteVector2D(QVector2D(size.width(), size.height())));
    return true;
}

template <>
bool StringToVariant<QSize>(const QVariant& source, QVariant& target)
{
    QVector2D vector;
    if (!ReadVector2D(source.toString(), vector))
        return false;
    // Truncated toward zero, each must land in int: converting "(1e10,1)", "(nan,1)" or
    // "(inf,1)" would be undefined.
    const auto fitsInt = [](float value) {
        // Compared in double, which holds both limits of int exactly. As float the upper limit
        // would round up to 2147483648 and let that value through; the largest float accepted here
        // is 2147483520.
        return std::isfinite(value) && std::trunc(double(value)) >= double(std::numeric_limits<int>::min()) &&
               std::trunc(double(value)) <= double(std::numeric_limits<int>::max());
    };
    if (!fitsInt(vector.x()) || !fitsInt(vector.y()))
        return Refuse("StringToVariant<QSize>()",
                      QStringLiteral("Width and height must be numbers within the range of int (%1)").arg(source.toString()));
    // The fraction is cut off, not rounded: "(640.9,480)" gives 640 by 480, and -0.5 becomes 0.
    target = QVariant(QSize(static_cast<int>(vector.x()), static_cast<int>(vector.y())));
    return true;
}

template <>
bool VariantToString<QColor>(const QVariant& source, QVariant& target)
{
    if (!CheckSource<QColor>(source, "VariantToString<QColor>()"))
        return false;
    // One unsigned decimal number with alpha in the top byte, then red, green and blue: opaque red
    // is 0xffff0000, written as "4294901760".
    target = QVariant(QString::asprintf("%u", source.value<QColor>().rgba()));
    return true;
}

template <>
bool StringToVariant<QColor>(const QVariant& source, QVariant& target)
{
    const char* const where = "StringToVariant<QColor>()";
    const QString text = source.toString();
    if (text.length() < 1)
        return Refuse(where, QStringLiteral("String is too short to be a QColor"));
    bool ok = false;
    // Unsigned, because the number of an opaque colour does not fit in int. A minus sign or a
    // number above 4294967295 makes this fail.
    const uint argb = text.toUInt(&ok, 10);
    if (!ok)
        return Refuse(where, QStringLiteral("Failed to convert to int"));
    // fromRgba() keeps the alpha byte, whereas the QColor constructor that takes a QRgb would
    // ignore it and give an opaque colour.
    target = QVariant(QColor::fromRgba(argb));
    return true;
}

template <>
bool VariantToString<QUuid>(const QVariant& source, QVariant& target)
{
    if (!CheckSource<QUuid>(source, "VariantToString<QUuid>()"))
        return false;
    target = QVariant(source.toUuid().toString());
    return true;
}

template <>
bool StringToVariant<QUuid>(const QVariant& source, QVariant& target)
{
    const QString text = source.toString();
    // 32 hexadecimal digits, 4 hyphens and 2 braces make 38, the form that QUuid::toString()
    // writes; a UUID without braces has 36 characters and is refused.
    if (text.length() != 38)
        return Refuse("StringToVariant<QUuid>()",
                      QStringLiteral("String (length=%1) does not have the correct length (38) to be a UUID")
                          .arg(text.length()));
    // QUuid reads anything it cannot parse as the null UUID; only the text of a UUID (in
    // either case of hexadecimal digits) is accepted, the null one's included.
    const QUuid uuid(text);
    if (uuid.toString().compare(text, Qt::CaseInsensitive) != 0)
        return Refuse("StringToVariant<QUuid>()", QStringLiteral("String (%1) is not a UUID").arg(text));
    target = QVariant(uuid);
    return true;
}

template <>
bool VariantToString<QStringList>(const QVariant& source, QVariant& target)
{
    if (!CheckSource<QStringList>(source, "VariantToString<QStringList>()"))
        return false;
    target = QVariant(source.toStringList().join(QLatin1Char('\n')));
    return true;
}

template <>
bool StringToVariant<QStringList>(const QVariant& source, QVariant& target)
{
    // Blank lines are kept as empty strings. Splitting gives at least one item, so an empty text
    // becomes a list with one empty string.
    target = QVariant(source.toString().split(QLatin1Char('\n'), Qt::KeepEmptyParts));
    return true;
}

// ---- Image list -------------------------------------------------------------------------

template <>
bool VariantToString<QList<QImage>>(const QVariant& source, QVariant& target)
{
    if (!CheckSource<QList<QImage>>(source, "VariantToString<QList<QImage>>()"))
        return false;
    const QList<QImage> images = source.value<QList<QImage>>();
    QByteArray bytes;
    {
        // The stream lives in its own block, so it is finished with `bytes` before they are
        // encoded.
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(IMAGE_STREAM_VERSION);
        // The count is written as quint32 because the reader takes exactly that type from the
        // stream; the two must change together. An empty list is these four bytes alone.
        stream << static_cast<quint32>(images.size());
        for (const QImage& image : images)
            stream << image;
    }
    // Base64 makes the binary stream fit for text. The variant holds a QByteArray, which
    // toString() turns into a string in the reader.
    target = QVariant(bytes.toBase64());
    return true;
}

template <>
bool StringToVariant<QList<QImage>>(const QVariant& source, QVariant& target)
{
    const QByteArray bytes = QByteArray::fromBase64(source.toString().toLatin1());
    QDataStream stream(bytes);
    stream.setVersion(IMAGE_STREAM_VERSION);
    quint32 count = 0;
    // With fewer than four bytes to read, count stays 0 and the result is an empty list.
    stream >> count;
    // Nothing is set aside for the announced count: it comes from outside and may claim
    // billions of images. Reading stops at the end of the data.
    QList<QImage> images;
    // Data that ends early is no failure: if 5 images are announced and 2 are there, those 2 are
    // returned with true.
    for (quint32 i = 0; i < count && !stream.atEnd() && stream.status() == QDataStream::Ok; ++i) {
        QImage image;
        stream >> image;
        // Tested again after reading, so an image during which the stream failed is not added to
        // the list.
        if (stream.status() != QDataStream::Ok)
            break;
        images.append(image);
    }
    target = QVariant::fromValue(images);
    return true;
}

// ---- Maps -------------------------------------------------------------------------------

template <>
bool VariantToString<QMap<int, float>>(const QVariant& source, QVariant& target)
{
    typedef QMap<int, float> Map;
    if (!CheckSource<Map>(source, GENERIC_WRITER))
        return false;
    QStringList lines;
    const Map map = source.value<Map>();
    // Keys and values take turns on the lines: {1: 0.5, 3: 2} becomes "1", "0.5", "3", "2". Values
    // keep six significant digits, so 1234567 is written as "1.23457e+06".
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        lines << QString::number(it.key()) << QString::number(it.value(), 'g', 6);
    target = QVariant(lines.join(QLatin1Char('\n')));
    return true;
}

template <>
bool StringToVariant<QMap<int, float>>(const QVariant& source, QVariant& target)
{
    QMap<int, float> map;
    // The lines "1", "0.5", "3" give {1: 0.5}. An empty text is one item without a partner and
    // gives an empty map. When a key occurs twice, the later value replaces the earlier one.
    const QStringList lines = source.toString().split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    // Pairs of key and value; an item that is no number counts as 0, a last item
    // without its partner is dropped.
    for (int i = 0; i + 1 < lines.size(); i += 2)
        map.insert(lines[i].toInt(nullptr, 10), lines[i + 1].toFloat());
    target = QVariant::fromValue(map);
    return true;
}

template <>
bool VariantToString<NamedQuaternionMap>(const QVariant& source, QVariant& target)
{
    // Hands over the same writer that VariantToString<QQuaternion>() uses, so a value line has the
    // form that the single reader expects.
    return WriteNamedMap<QQuaternion>(source, target, &WriteQuaternion);
}

template <>
bool StringToVariant<NamedQuaternionMap>(const QVariant& source, QVariant& target)
{
    // The bracket pair must be the one WriteQuaternion() puts around a value. With another pair,
    // no value line would be recognised and the lines would pass as names.
    return ReadNamedMap<QQuaternion>(source, target, QLatin1Char('<'), QLatin1Char('>'),
                                     &StringToVariant<QQuaternion>);
}

template <>
bool VariantToString<NamedVectorMap>(const QVariant& source, QVariant& target)
{
    return WriteNamedMap<QVector3D>(source, target, &WriteVector3D);
}

template <>
bool StringToVariant<NamedVectorMap>(const QVariant& source, QVariant& target)
{
    // Round brackets, as WriteVector3D() writes them. A name in round brackets is kept as a name
    // unless it reads as a vector.
    return ReadNamedMap<QVector3D>(source, target, QLatin1Char('('), QLatin1Char(')'), &StringToVariant<QVector3D>);
}

} // namespace utils
} // namespace kel
} // namespace dorvan
