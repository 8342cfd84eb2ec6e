/*
 * Checks the text forms of variants in both directions: VariantToString writes a value as text,
 * and StringToVariant reads it back. Writing and reading each have a table of cases run by one
 * parameterised test, where a case carries the function to call, its input and the expected
 * result. Separate tests cover reference numbers from a data file, wrong source types, ranges with
 * open ends, and image lists, which travel as a Base64 stream. A marker in the target shows that a
 * failed call leaves it alone, and captured warnings are compared word for word.
 */
#include <Utils/VariantRegistry.h>
#include <Utils/VariantTextForms.h>

#include "LogCapture.h"
#include "QtPrinters.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace utils = dorvan::kel::utils;
using utils::DoubleVariantValidator;
using utils::NamedQuaternionMap;
using utils::NamedVectorMap;
using utils::StringToVariant;
using utils::VariantToString;

namespace {

// Writers and readers share this signature, so an instance of either template can stand in a table
// of cases. The result says whether the target was set.
typedef std::function<bool(const QVariant&, QVariant&)> Converter;

// QVariant compares these types through their operator== once Qt knows it.
const bool s_Comparators = QMetaType::registerEqualsComparator<QMap<int, float>>() &&
                           QMetaType::registerEqualsComparator<NamedQuaternionMap>() &&
                           QMetaType::registerEqualsComparator<NamedVectorMap>();

// ---- Writing ------------------------------------------------------------------------

struct WriteCase
{
    // Becomes the last part of the test's name, so it must be unique within the table and consist
    // of letters, digits and underscores.
    const char* name;
    Converter write;
    // Must hold exactly the type the writer is made for. A float given to the writer for double is
    // refused and not converted.
    QVariant value;
    // Compared in full, including all twenty decimals, so a change of precision in a writer breaks
    // the cases with fractions.
    const char* text;
};

class TextWriteTest : public ::testing::TestWithParam<WriteCase>
{
};

TEST_P(TextWriteTest, Writes)
{
    const WriteCase& c = GetParam();
    QVariant target;
    ASSERT_TRUE(c.write(c.value, target));
    // These writers return a QString. The writer for image lists returns a QByteArray and is
    // therefore tested on its own.
    EXPECT_EQ(target.userType(), int(QMetaType::QString));
    EXPECT_EQ(target.toString(), QString::fromUtf8(c.text));
}

// A false flag leaves the bound unset and its number unused: Range(false, 0, true, 5) has no
// minimum and is written with nothing before the comma. This keeps a missing bound apart from a
// bound of 0.
DoubleVariantValidator Range(bool hasMin, double min, bool hasMax, double max)
{
    DoubleVariantValidator validator;
    if (hasMax)
        validator.SetMaximum(max);
    if (hasMin)
        validator.SetMinimum(min);
    return validator;
}

// An empty list gives a polygon without points, which is written as its count alone, "<0>".
QVariant Polygon(std::initializer_list<QPointF> points) { return QVariant::fromValue(QPolygonF(QVector<QPointF>(points))); }

// Colours are written as the decimal value of their ARGB number: opaque red is 0xFFFF0000, or
// 4294901760, and opaque black 0xFF000000, or 4278190080. Maps come out in key order, so {2, 1} is
// written with 1 first, and their floats have six significant digits: 1/3 gives 0.333333. A named
// map writes its bool key as 0 or 1, then a line for the name and one for the value; an empty
// inner map leaves just the key. A polygon starts with its number of points.
INSTANTIATE_TEST_SUITE_P(
    Forms, TextWriteTest,
    ::testing::Values(
        WriteCase{"Double", &VariantToString<double>, QVariant(-2.5), "-2.50000000000000000000"},
        WriteCase{"Vector2D", &VariantToString<QVector2D>, QVariant::fromValue(QVector2D(1, 2)),
                  "(1.00000000000000000000,2.00000000000000000000)"},
        WriteCase{"Vector3D", &VariantToString<QVector3D>, QVariant::fromValue(QVector3D(1, 2, 3)),
                  "(1.00000000000000000000,2.00000000000000000000,3.00000000000000000000)"},
        WriteCase{"Quaternion", &VariantToString<QQuaternion>, QVariant::fromValue(QQuaternion(1, 0, 0, 0)),
                  "<1.00000000000000000000,0.00000000000000000000,0.00000000000000000000,0.00000000000000000000>"},
        WriteCase{"RangeMaxOnly", &VariantToString<DoubleVariantValidator>,
                  QVariant::fromValue(Range(false, 0, true, 5)), "[,5.00000000000000000000]"},
        WriteCase{"RangeNone", &VariantToString<DoubleVariantValidator>, QVariant::fromValue(DoubleVariantValidator()),
                  "[,]"},
        WriteCase{"RangeBoth", &VariantToString<DoubleVariantValidator>,
                  QVariant::fromValue(Range(true, -1, true, 1)), "[-1.00000000000000000000,1.00000000000000000000]"},
        WriteCase{"PolygonOnePoint", &VariantToString<QPolygonF>, Polygon({QPointF(1, 2)}),
                  "<1,1.00000000000000000000,2.00000000000000000000>"},
        WriteCase{"PolygonEmpty", &VariantToString<QPolygonF>, Polygon({}), "<0>"},
        WriteCase{"Size", &VariantToString<QSize>, QVariant(QSize(3, 4)),
                  "(3.00000000000000000000,4.00000000000000000000)"},
        WriteCase{"OpaqueRed", &VariantToString<QColor>, QVariant(QColor(Qt::red)), "4294901760"},
        WriteCase{"OpaqueBlack", &VariantToString<QColor>, QVariant(QColor(Qt::black)), "4278190080"},
        WriteCase{"Transparent", &VariantToString<QColor>, QVariant(QColor(0, 0, 0, 0)), "0"},
        WriteCase{"Uuid", &VariantToString<QUuid>, QVariant(QUuid(QStringLiteral("{67C8770B-44F1-410A-AB9A-F9B5446F13EE}"))),
                  "{67c8770b-44f1-410a-ab9a-f9b5446f13ee}"},
        WriteCase{"StringList", &VariantToString<QStringList>,
                  QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")}), "a\nb"},
        WriteCase{"EmptyStringList", &VariantToString<QStringList>, QVariant(QStringList()), ""},
        WriteCase{"IntFloatMap", &VariantToString<QMap<int, float>>,
                  QVariant::fromValue(QMap<int, float>{{2, 2.0f}, {1, 0.5f}}), "1\n0.5\n2\n2"},
        WriteCase{"IntFloatMapSixDigits", &VariantToString<QMap<int, float>>,
                  QVariant::fromValue(QMap<int, float>{{-3, 1.0f / 3.0f}}), "-3\n0.333333"},
        WriteCase{"NamedQuaternions", &VariantToString<NamedQuaternionMap>,
                  QVariant::fromValue(NamedQuaternionMap{{true, {{QStringLiteral("a"), QQuaternion()}}}}),
                  "1\na\n<1.00000000000000000000,0.00000000000000000000,0.00000000000000000000,"
                  "0.00000000000000000000>"},
        WriteCase{"NamedQuaternionsEmptyInner", &VariantToString<NamedQuaternionMap>,
                  QVariant::fromValue(NamedQuaternionMap{{false, {}}}), "0"},
        WriteCase{"NamedVectors", &VariantToString<NamedVectorMap>,
                  QVariant::fromValue(NamedVectorMap{{false, {{QStringLiteral("b"), QVector3D(0, 0, 1)}}},
                                                     {true, {{QStringLiteral("a"), QVector3D(1, 0, 0)}}}}),
                  "0\nb\n(0.00000000000000000000,0.00000000000000000000,1.00000000000000000000)\n1\na\n"
                  "(1.00000000000000000000,0.00000000000000000000,0.00000000000000000000)"}),
    [](const auto& info) { return std::string(info.param.name); });

// printf's "%.20f" as Python computes it (tools/text_form_oracle.py); float components
// are widened exactly.
TEST(TextFormOracleTest, FixedTwentyDecimalsMatchPrintf)
{
    // The directory macro must expand to a string literal, since it is joined to the file name at
    // compile time.
    QFile file(QStringLiteral(UTILS_TEST_DATA_DIR "/fixed20.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    // Skips the heading line, which holds no numbers.
    file.readLine();
    int rows = 0;
    while (!file.atEnd()) {
        // trimmed() removes the line end, which would otherwise stay attached to the third field
        // and spoil the comparison.
        const QStringList f = QString::fromLatin1(file.readLine()).trimmed().split(QLatin1Char(','));
        // The fields are the kind of number, the number itself and the expected text. The fatal
        // form of the check stops the test before a short row is indexed.
        ASSERT_EQ(f.size(), 3);
        const double value = f[1].toDouble();
        QVariant text;
        if (f[0] == QLatin1String("double")) {
            ASSERT_TRUE(VariantToString<double>(QVariant(value), text));
            EXPECT_EQ(text.toString(), f[2]);
        } else {
            // A vector component holds a float: its exact value is printed.
            ASSERT_TRUE(VariantToString<QVector2D>(QVariant::fromValue(QVector2D(static_cast<float>(value), 0)), text));
            // The text looks like "(x,0.000...)". Everything before the first comma is "(x", and
            // mid(1) drops the bracket, which leaves the component alone.
            EXPECT_EQ(text.toString().section(QLatin1Char(','), 0, 0).mid(1), f[2]);
        }
        ++rows;
    }
    // Without this count, an empty or shortened file would pass with few comparisons or none.
    EXPECT_EQ(rows, 15);
}

TEST(TextFormsTest, WritersCheckTheTypeExactly)
{
    quortest::ScopedLogCapture capture;
    struct Case
    {
        Converter write;
        QVariant value;
        // The start of the warning, compared literally, so it must be spelled as the writer prints
        // it.
        const char* where;
    };
    // The sources are close relatives of the right type, such as float for double or QSizeF for
    // QSize. Qt could convert some of them, which shows that the writers compare the type and do
    // not ask whether a conversion exists.
    const Case cases[] = {
        {&VariantToString<double>, QVariant(1.5f), "VariantToString()"},
        {&VariantToString<QVector3D>, QVariant::fromValue(QVector4D()), "VariantToString()"},
        {&VariantToString<QMap<int, float>>, QVariant(QString()), "VariantToString()"},
        {&VariantToString<QColor>, QVariant(QStringLiteral("red")), "VariantToString<QColor>()"},
        {&VariantToString<QPolygonF>, QVariant::fromValue(QPolygon()), "VariantToString<QPolygon>()"},
        {&VariantToString<QSize>, QVariant(QSizeF(1, 2)), "VariantToString<QSize>()"},
        {&VariantToString<QStringList>, QVariant(QString()), "VariantToString<QStringList>()"},
        {&VariantToString<QUuid>, QVariant(QString()), "VariantToString<QUuid>()"},
        {&VariantToString<QList<QImage>>, QVariant(QImage()), "VariantToString<QList<QImage>>()"},
    };
    for (const Case& c : cases) {
        // Each case expects exactly one warning, so those of the case before have to go.
        capture.Clear();
        // An int that no writer here would produce, so any write to the target would show.
        QVariant target(42);
        EXPECT_FALSE(c.write(c.value, target)) << c.where;
        EXPECT_EQ(target, QVariant(42));
        EXPECT_EQ(capture.Warnings(), QStringList{QString::fromLatin1(c.where) + " - Invalid source variant type"});
    }
}

// ---- Reading ------------------------------------------------------------------------

struct ReadCase
{
    const char* name;
    // Readers take their source as a QString, into which the test turns the text below.
    Converter read;
    // For vectors the reader drops the first and last characters without looking at them, so
    // "x1,2x" reads as (1, 2). Length is checked before the number of items: "(1,2)" is too short
    // for three components, while "(1.0,2.0)" is long enough and fails on the count.
    const char* text;
    QVariant expected; // invalid: the read fails
    // The single warning expected, or NO_WARNING. A warning does not imply failure: if expected is
    // valid, the read must succeed and still log it. An invalid expected value without a warning
    // means success with an invalid result.
    const char* warning;
};

// Some cases mark the edge of a numeric range. A size is read through floats, where 2147483647
// would round up to 2147483648 and no longer fit an int. The largest usable value is therefore
// 2147483520, while the lower limit -2147483648 is exact.
class TextReadTest : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(TextReadTest, ReadsOrRefuses)
{
    const ReadCase& c = GetParam();
    quortest::ScopedLogCapture capture;
    // A string is the source type and never an expected type here, so a reader that merely copied
    // its source would be noticed as well.
    QVariant target(QStringLiteral("untouched"));
    const bool ok = c.read(QVariant(QString::fromUtf8(c.text)), target);
    // Failure is expected only if there is no expected value and there is a warning. Either
    // condition alone belongs to a successful read, so both are needed.
    if (!c.expected.isValid() && *c.warning) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(target, QVariant(QStringLiteral("untouched")));
    } else {
        EXPECT_TRUE(ok);
        // Compared apart from the value, since QVariant may convert one side before comparing and
        // so hide a wrong type.
        EXPECT_EQ(target.userType(), c.expected.userType());
        EXPECT_EQ(target, c.expected);
    }
    // The whole list is compared, so an additional warning fails the case just as a missing one
    // does.
    EXPECT_EQ(capture.Warnings(), *c.warning ? QStringList{QString::fromUtf8(c.warning)} : QStringList());
}

// TextReadTest dereferences the pointer to see whether a warning is expected, so a null pointer
// cannot take its place.
const char* const NO_WARNING = "";

// A polygon count of 2147483647 must not overflow when it is doubled to count coordinates.
// Coordinates pass through float, so 0.1 comes back as double(0.1f). 2164195583 is 0x80FF00FF,
// half-transparent magenta, and 4294967296 is one more than 32 bits hold. In a number map a last
// line without a partner is dropped, a repeated key keeps its later value, and "x" reads as 0. In
// named maps a line of 0 or 1 is a key and never a name, while "<x>" fails as a quaternion and is
// then taken as a name.
INSTANTIATE_TEST_SUITE_P(
    Forms, TextReadTest,
    ::testing::Values(
        ReadCase{"Vector2D", &StringToVariant<QVector2D>, "(1.00000000000000000000,2.00000000000000000000)",
                 QVariant::fromValue(QVector2D(1, 2)), NO_WARNING},
        ReadCase{"BracketsAreNotLookedAt", &StringToVariant<QVector2D>, "x1,2x", QVariant::fromValue(QVector2D(1, 2)),
                 NO_WARNING},
        ReadCase{"Vector2DTooShort", &StringToVariant<QVector2D>, "(3)", QVariant(),
                 "StringToVariant() - String is too short to be a QVector2D ((3))"},
        ReadCase{"Vector2DThreeItems", &StringToVariant<QVector2D>, "(1,2,3)", QVariant(),
                 "StringToVariant() - Wrong number of parameters to be a QVector2D (2 values are needed)"},
        ReadCase{"Vector3D", &StringToVariant<QVector3D>, "(1,2.5,-3)", QVariant::fromValue(QVector3D(1, 2.5f, -3)),
                 NO_WARNING},
        ReadCase{"Vector3DTooShort", &StringToVariant<QVector3D>, "(1,2)", QVariant(),
                 "StringToVariant() - String is too short to be a QVector3D"},
        ReadCase{"Vector3DTwoItems", &StringToVariant<QVector3D>, "(1.0,2.0)", QVariant(),
                 "StringToVariant() - Wrong number of parameters to be a QVector3D (3 values are needed)"},
        ReadCase{"Vector3DNotANumber", &StringToVariant<QVector3D>, "(1,b,3)", QVariant(),
                 "StringToVariant() - Failed to convert to double"},
        ReadCase{"QuaternionIdentity", &StringToVariant<QQuaternion>, "<1,0,0,0>",
                 QVariant::fromValue(QQuaternion()), NO_WARNING},
        ReadCase{"QuaternionNotNormalised", &StringToVariant<QQuaternion>, "<2,0,0,0>",
                 QVariant::fromValue(QQuaternion(2, 0, 0, 0)), NO_WARNING},
        ReadCase{"QuaternionThreeItems", &StringToVariant<QQuaternion>, "<1,0,0>", QVariant(),
                 "StringToVariant() - String is too short to be a QQuaternion"},
        ReadCase{"QuaternionThreeLongItems", &StringToVariant<QQuaternion>, "<1.0,0.0,0.0>", QVariant(),
                 "StringToVariant() - Wrong number of parameters to be a QQuaternion (4 values are needed)"},
        ReadCase{"QuaternionLetter", &StringToVariant<QQuaternion>, "<1,0,0,a>", QVariant(),
                 "StringToVariant() - Failed to convert to double"},
        ReadCase{"QuaternionCommaDecimal", &StringToVariant<QQuaternion>, "<1,0,0,0,5>", QVariant(),
                 "StringToVariant() - Wrong number of parameters to be a QQuaternion (4 values are needed)"},
        ReadCase{"RangeEmptyText", &StringToVariant<DoubleVariantValidator>, "", QVariant(), NO_WARNING},
        ReadCase{"RangeTooShort", &StringToVariant<DoubleVariantValidator>, "[]", QVariant(),
                 "StringToVariant() - String is too short to be a AngleRange"},
        ReadCase{"RangeOneItem", &StringToVariant<DoubleVariantValidator>, "[1]", QVariant(),
                 "StringToVariant() - Wrong number of parameters to be an AngleRange (2 values are needed)"},
        ReadCase{"RangeNotANumber", &StringToVariant<DoubleVariantValidator>, "[x,1]", QVariant(),
                 "StringToVariant() - Failed to convert to double"},
        ReadCase{"PolygonCountMismatch", &StringToVariant<QPolygonF>, "<2,1,2>", QVariant(),
                 "StringToVariant<QPolygonF>() - Invalid number of points"},
        ReadCase{"PolygonEmpty", &StringToVariant<QPolygonF>, "<0>", QVariant::fromValue(QPolygonF()), NO_WARNING},
        ReadCase{"PolygonFloatCoordinates", &StringToVariant<QPolygonF>, "<1,0.1,2>",
                 QVariant::fromValue(QPolygonF(QVector<QPointF>{QPointF(double(0.1f), 2)})), NO_WARNING},
        ReadCase{"PolygonBadCount", &StringToVariant<QPolygonF>, "<a,1,2>", QVariant(),
                 "StringToVariant<QPolygonF>() - Failed to convert to int (number of points"},
        ReadCase{"PolygonHugeCountDoesNotWrap", &StringToVariant<QPolygonF>, "<2147483647,1,2>", QVariant(),
                 "StringToVariant<QPolygonF>() - Invalid number of points"},
        ReadCase{"PolygonNegativeCount", &StringToVariant<QPolygonF>, "<-1>", QVariant(),
                 "StringToVariant<QPolygonF>() - Invalid number of points"},
        ReadCase{"PolygonBadCoordinate", &StringToVariant<QPolygonF>, "<1,1,y>", QVariant(),
                 "StringToVariant<QPolygonF>() - Failed to convert to float"},
        ReadCase{"PolygonTooShort", &StringToVariant<QPolygonF>, "<", QVariant(),
                 "StringToVariant() - String is too short to be a QPolygonF"},
        ReadCase{"SizeTruncates", &StringToVariant<QSize>, "(3.9,4.2)", QVariant(QSize(3, 4)), NO_WARNING},
        ReadCase{"SizeNegativeTowardZero", &StringToVariant<QSize>, "(-3.9,4)", QVariant(QSize(-3, 4)), NO_WARNING},
        ReadCase{"SizeTooShort", &StringToVariant<QSize>, "(3)", QVariant(),
                 "StringToVariant() - String is too short to be a QVector2D ((3))"},
        // Numbers whose conversion to int would be undefined are refused.
        ReadCase{"SizeBeyondInt", &StringToVariant<QSize>, "(1e10,1)", QVariant(),
                 "StringToVariant<QSize>() - Width and height must be numbers within the range of int ((1e10,1))"},
        ReadCase{"SizeNegativeBeyondInt", &StringToVariant<QSize>, "(1,-3e9)", QVariant(),
                 "StringToVariant<QSize>() - Width and height must be numbers within the range of int ((1,-3e9))"},
        ReadCase{"SizeNotANumber", &StringToVariant<QSize>, "(nan,1)", QVariant(),
                 "StringToVariant<QSize>() - Width and height must be numbers within the range of int ((nan,1))"},
        ReadCase{"SizeInfinite", &StringToVariant<QSize>, "(1,inf)", QVariant(),
                 "StringToVariant<QSize>() - Width and height must be numbers within the range of int ((1,inf))"},
        ReadCase{"SizeLargestFloatInInt", &StringToVariant<QSize>, "(2147483520,-2147483648)",
                 QVariant(QSize(2147483520, -2147483647 - 1)), NO_WARNING},
        ReadCase{"Colour", &StringToVariant<QColor>, "4294901760", QVariant(QColor(Qt::red)), NO_WARNING},
        ReadCase{"ColourHalfTransparent", &StringToVariant<QColor>, "2164195583",
                 QVariant(QColor::fromRgba(0x80FF00FFu)), NO_WARNING},
        ReadCase{"ColourName", &StringToVariant<QColor>, "red", QVariant(),
                 "StringToVariant<QColor>() - Failed to convert to int"},
        ReadCase{"ColourTooLarge", &StringToVariant<QColor>, "4294967296", QVariant(),
                 "StringToVariant<QColor>() - Failed to convert to int"},
        ReadCase{"ColourEmpty", &StringToVariant<QColor>, "", QVariant(),
                 "StringToVariant<QColor>() - String is too short to be a QColor"},
        ReadCase{"Uuid", &StringToVariant<QUuid>, "{67c8770b-44f1-410a-ab9a-f9b5446f13ee}",
                 QVariant(QUuid(0x67c8770b, 0x44f1, 0x410a, 0xab, 0x9a, 0xf9, 0xb5, 0x44, 0x6f, 0x13, 0xee)),
                 NO_WARNING},
        ReadCase{"UuidUpperCase", &StringToVariant<QUuid>, "{67C8770B-44F1-410A-AB9A-F9B5446F13EE}",
                 QVariant(QUuid(0x67c8770b, 0x44f1, 0x410a, 0xab, 0x9a, 0xf9, 0xb5, 0x44, 0x6f, 0x13, 0xee)),
                 NO_WARNING},
        ReadCase{"UuidNull", &StringToVariant<QUuid>, "{00000000-0000-0000-0000-000000000000}", QVariant(QUuid()),
                 NO_WARNING},
        // 38 characters that are no UUID read as the null UUID with success before.
        ReadCase{"UuidNotAUuid", &StringToVariant<QUuid>, "{zzzzzzzz-44f1-410a-ab9a-f9b5446f13ee}", QVariant(),
                 "StringToVariant<QUuid>() - String ({zzzzzzzz-44f1-410a-ab9a-f9b5446f13ee}) is not a UUID"},
        ReadCase{"UuidWithoutClosingBrace", &StringToVariant<QUuid>, "{67c8770b-44f1-410a-ab9a-f9b5446f13ee-", QVariant(),
                 "StringToVariant<QUuid>() - String ({67c8770b-44f1-410a-ab9a-f9b5446f13ee-) is not a UUID"},
        ReadCase{"UuidOfBlanks", &StringToVariant<QUuid>, "                                      ", QVariant(),
                 "StringToVariant<QUuid>() - String (                                      ) is not a UUID"},
        ReadCase{"UuidWithoutBraces", &StringToVariant<QUuid>, "67c8770b-44f1-410a-ab9a-f9b5446f13ee", QVariant(),
                 "StringToVariant<QUuid>() - String (length=36) does not have the correct length (38) to be a UUID"},
        ReadCase{"StringListEmptyText", &StringToVariant<QStringList>, "", QVariant(QStringList{QString()}),
                 NO_WARNING},
        ReadCase{"StringListKeepsEmptyItems", &StringToVariant<QStringList>, "a\n\nb",
                 QVariant(QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}), NO_WARNING},
        ReadCase{"IntFloatMapOddLine", &StringToVariant<QMap<int, float>>, "1\n0.5\n7",
                 QVariant::fromValue(QMap<int, float>{{1, 0.5f}}), NO_WARNING},
        ReadCase{"IntFloatMapLaterWins", &StringToVariant<QMap<int, float>>, "1\n0.5\n1\nx",
                 QVariant::fromValue(QMap<int, float>{{1, 0.0f}}), NO_WARNING},
        ReadCase{"NamedQuaternionsKeysNeverNames", &StringToVariant<NamedQuaternionMap>,
                 "1\na\n<1,0,0,0>\n0\n1\nb\n<0,1,0,0>",
                 QVariant::fromValue(NamedQuaternionMap{
                     {true, {{QStringLiteral("a"), QQuaternion()}, {QStringLiteral("b"), QQuaternion(0, 1, 0, 0)}}}}),
                 NO_WARNING},
        ReadCase{"NamedQuaternionsBadBracketIsAName", &StringToVariant<NamedQuaternionMap>, "0\n<x>\n<1,0,0,0>",
                 QVariant::fromValue(NamedQuaternionMap{{false, {{QStringLiteral("<x>"), QQuaternion()}}}}),
                 "StringToVariant() - String is too short to be a QQuaternion"},
        ReadCase{"NamedVectors", &StringToVariant<NamedVectorMap>, "1\nv\n(1,2,3)",
                 QVariant::fromValue(NamedVectorMap{{true, {{QStringLiteral("v"), QVector3D(1, 2, 3)}}}}),
                 NO_WARNING}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextFormsTest, RangeReadsSetOnlyTheGivenBounds)
{
    QVariant target;
    // Nothing before the comma means that there is no lower bound, which is not the same as a
    // lower bound of 0.
    ASSERT_TRUE(StringToVariant<DoubleVariantValidator>(QVariant(QStringLiteral("[,5]")), target));
    const DoubleVariantValidator onlyMax = target.value<DoubleVariantValidator>();
    // Asks for the flags and not just the numbers, since a number alone would not show whether its
    // bound was set.
    EXPECT_TRUE(onlyMax.MaximumBoundIsSet());
    EXPECT_FALSE(onlyMax.MinimumBoundIsSet());
    EXPECT_EQ(onlyMax.GetMaximum(), 5.0);

    // The target still holds the range with only a maximum; a successful read replaces it whole.
    ASSERT_TRUE(StringToVariant<DoubleVariantValidator>(QVariant(QStringLiteral("[-1.5,2.5]")), target));
    EXPECT_EQ(target.value<DoubleVariantValidator>().GetMinimum(), -1.5);
    EXPECT_EQ(target.value<DoubleVariantValidator>().GetMaximum(), 2.5);

    // A maximum below the minimum: the validator's own order exception reaches the caller.
    EXPECT_THROW(StringToVariant<DoubleVariantValidator>(QVariant(QStringLiteral("[3,1]")), target),
                 std::invalid_argument);
}

// ---- Image lists --------------------------------------------------------------------

QImage Checker(int size, QRgb colour)
{
    // This format stores colour and alpha without premultiplying. The faint pixel set below would
    // otherwise lose its colour values to rounding.
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    // One pixel that differs in colour and alpha makes the image uneven, so a shifted picture or a
    // lost alpha channel shows up. It has to follow fill(), which would overwrite it.
    image.setPixel(0, 0, qRgba(1, 2, 3, 4));
    return image;
}

TEST(TextFormsTest, ImageListsRoundTripAsBase64)
{
    // Different sizes and colours, so that swapped or repeated images would not compare equal.
    const QList<QImage> images{Checker(3, qRgb(255, 0, 0)), Checker(5, qRgba(0, 0, 255, 128))};
    QVariant text;
    ASSERT_TRUE(VariantToString<QList<QImage>>(QVariant::fromValue(images), text));
    // Base64 is plain ASCII and is kept as bytes, unlike the other text forms, which are strings.
    EXPECT_EQ(text.userType(), int(QMetaType::QByteArray));

    // The stream inside: a 32-bit count, then the images, in the format of Qt 5.6.
    QDataStream stream(QByteArray::fromBase64(text.toByteArray()));
    // The version decides how images are laid out in the stream, so it must be set before the
    // first read and match the writer's.
    stream.setVersion(QDataStream::Qt_5_6);
    quint32 count = 0;
    QImage first;
    // Reads only as far as the first image, which is enough to fix the position of the count and
    // the start of the data.
    stream >> count >> first;
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(first, images[0]);

    QVariant back;
    // The reader expects a string, so the bytes are widened first; for ASCII characters Latin-1
    // loses nothing.
    ASSERT_TRUE(StringToVariant<QList<QImage>>(QVariant(QString::fromLatin1(text.toByteArray())), back));
    const QList<QImage> read = back.value<QList<QImage>>();
    // Fatal on a wrong size, since the next lines index both entries.
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0], images[0]);
    // Converting first makes the comparison independent of the pixel format in which the image was
    // read back.
    EXPECT_EQ(read[1].convertToFormat(QImage::Format_ARGB32), images[1]);
}

// The announced count and the number of images that follow are independent, so the text can claim
// more or fewer images than it holds.
QString Announcing(quint32 count, int imagesPresent)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // The same version as in the round trip above; with another one the images could fail to load
    // for a reason that has nothing to do with the count.
    stream.setVersion(QDataStream::Qt_5_6);
    // Written as 32 bits without a sign, so counts beyond the range of int can be announced too.
    stream << count;
    for (int i = 0; i < imagesPresent; ++i)
        stream << Checker(2, qRgb(0, 255, 0));
    return QString::fromLatin1(bytes.toBase64());
}

TEST(TextFormsTest, ImageListReaderTrustsNoAnnouncedCount)
{
    struct Case
    {
        const char* name;
        QString text;
        // How many images the reader should return: the smaller of the number announced and the
        // number present.
        int images;
    };
    // 0x80000000 is the first count that turns negative in a 32-bit int, and 4000000000 exceeds
    // that range as well. With two images present, the reader has to stop at the end of the data
    // and keep both. With one announced and three present, it stops after the first.
    const Case cases[] = {
        {"TwoToTheThirtyFirstAnnounced", Announcing(0x80000000u, 0), 0},
        {"MoreAnnouncedThanPresent", Announcing(4000000000u, 2), 2},
        {"FewerAnnouncedThanPresent", Announcing(1, 3), 1},
        {"NotBase64", QStringLiteral("!!!"), 0},
        {"Empty", QString(), 0},
    };
    for (const Case& c : cases) {
        QVariant target;
        // The reader reports success even for text that is not Base64, so a caller learns that
        // nothing was read from the empty list and not from the result.
        EXPECT_TRUE(StringToVariant<QList<QImage>>(QVariant(c.text), target)) << c.name;
        // The name is added to the message because all cases share these two checks, and a failure
        // would not otherwise tell which one it was.
        EXPECT_EQ(target.value<QList<QImage>>().size(), c.images) << c.name;
    }
}

} // namespace
