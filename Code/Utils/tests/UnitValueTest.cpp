/*
 * Checks the number-with-unit type UnitValue through its public interface: construction,
 * conversion, comparison, arithmetic, text and use by the Qt meta-type system. Failures are
 * observed as exception text through MessageOf, results as a number and a unit through
 * ExpectValue, and logging by the operators through a scoped log capture. Tables of independent
 * cases feed the parameterized suites, while plain tests hold sequences in which a step starts
 * from the state left by the step before. QSettings and the default locale are shared by the whole
 * process, so the tests that change them clear or reset them before they end.
 */
#include <Utils/UnitValue.h>

#include "LogCapture.h"
#include "TestEnvironment.h"

#include <Utils/FrameworkConstants.h>

#include <QMetaEnum>
#include <QSequentialIterable>
#include <QSettings>

#include "QtPrinters.h"
#include "ValueTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using dorvan::kel::utils::UnitValue;
namespace utils = dorvan::kel::utils;
typedef UnitValue U;

using valuestest::MessageOf;
using valuestest::ExpectValue;

namespace {

// ---- Construction ---------------------------------------------------------------------

TEST(UnitValueTest, Constructors)
{
    // A default-constructed value has neither a unit nor a unit type, and both answers must agree.
    EXPECT_FALSE(UnitValue().IsValid());
    EXPECT_EQ(UnitValue().GetType(), U::INVALID_UNITYPE);
    // A unit alone starts at zero. With a unit type instead of a unit, the flag picks the unit:
    // false takes the default unit of the type (kilogram for mass), true takes the unit chosen in
    // the settings.
    ExpectValue(UnitValue(U::METER), 0.0, U::METER);
    ExpectValue(UnitValue(2.5, U::MASS, false), 2.5, U::KILOGRAM);
    EXPECT_FALSE(UnitValue(U::PROPORTION, true).IsValid()) << "no user unit: invalid, no exception";

    // Pseudo units stand for "the default, master or user unit of this type". These constructors
    // get no type to resolve them with, so they throw rather than build an invalid value.
    EXPECT_EQ(MessageOf([] { UnitValue(1, U::INVALID_UNIT); }), "Unit cannot be invalid.");
    EXPECT_EQ(MessageOf([] { UnitValue(1, U::DEFAULT_UNIT); }), "Unit cannot be default: no type specified.");
    EXPECT_EQ(MessageOf([] { UnitValue(U::MASTER_UNIT); }), "Unit cannot be master targetUnit: no type specified.");
    EXPECT_EQ(MessageOf([] { UnitValue(1, U::USER_UNIT); }), "Unit cannot be user targetUnit: no type specified.");
    EXPECT_EQ(MessageOf([] { UnitValue(U::INVALID_UNITYPE, false); }), "Unit type cannot be invalid.");

    // Validity and type are separate answers: the number 99 belongs to no listed unit, so the
    // value counts as valid while its type lookup yields INVALID_UNITYPE. Code that needs a known
    // type must ask GetType, not IsValid.
    const UnitValue unlisted(3.0, static_cast<U::Unit>(99));
    EXPECT_TRUE(unlisted.IsValid()) << "an unlisted unit number is stored unchanged";
    EXPECT_EQ(unlisted.GetType(), U::INVALID_UNITYPE);
}

TEST(UnitValueTest, UserTypeConstructorReadsTheSettings)
{
    // Start from empty settings, so that a key left by something else cannot decide the result.
    quortest::TestEnvironment::ClearSettings();
    // The stored 1 selects centimetres for lengths. It picks the unit and does not convert the
    // number: 4.0 stays 4.0.
    QSettings().setValue(utils::KEY_MEASURES_LENGTH, 1);
    ExpectValue(UnitValue(4.0, U::LENGTH, true), 4.0, U::CENTIMETER);
    // With the key gone, the same constructor call falls back to metres, the default unit for
    // lengths.
    quortest::TestEnvironment::ClearSettings();
    ExpectValue(UnitValue(4.0, U::LENGTH, true), 4.0, U::METER);
}

TEST(UnitValueTest, MetricAndImperial)
{
    // Walks the units by number, so it relies on the enumerators running without gaps from
    // MILLIMETER to GRAVITY. Inserting or reordering a unit shifts the ranges below, and they must
    // then be changed with it.
    for (int unit = U::MILLIMETER; unit <= U::GRAVITY; ++unit) {
        const UnitValue value(1.0, static_cast<U::Unit>(unit));
        // A unit outside both sets of ranges must answer false to both questions. METER is 7 and
        // so metric; GRAVITY is 44 and so neither metric nor imperial.
        const bool metric = (unit >= 4 && unit <= 8) || (unit >= 14 && unit <= 16);
        const bool imperial = (unit >= 9 && unit <= 13) || (unit >= 17 && unit <= 19);
        EXPECT_EQ(value.IsMetric(), metric) << unit;
        EXPECT_EQ(value.IsImperial(), imperial) << unit;
    }
    EXPECT_FALSE(UnitValue().IsMetric());
    EXPECT_FALSE(UnitValue().IsImperial());
}

// ---- Conversion -----------------------------------------------------------------------

struct GetCase
{
    // Becomes the last part of the test name, so it must be unique in its table and hold only
    // characters that GoogleTest accepts there.
    const char* name;
    double value;
    U::Unit unit;
    // Either a real unit or a pseudo unit that Get has to resolve from the type of the value
    // first.
    U::Unit target;
    double expected;
};

// The fixture needs no state; it exists to bind the suite to its parameter type.
class UnitValueGetTest : public ::testing::TestWithParam<GetCase>
{
};

TEST_P(UnitValueGetTest, Converts)
{
    const GetCase& c = GetParam();
    // Conversions multiply and divide doubles, so the comparison allows the few units of rounding
    // error that EXPECT_DOUBLE_EQ accepts instead of asking for identical bits.
    EXPECT_DOUBLE_EQ(UnitValue(c.value, c.unit).Get(c.target), c.expected);
}

// The last rows cover the pseudo targets. INVALID_UNIT means "as stored", so 7.25 m gives 7.25.
// The default unit of mass is the kilogram (500 g gives 0.5), but its master unit is the gram (2
// kg gives 2000). A proportion has no user unit, so 3 percent comes back as 3 and not as the ratio
// 0.03.
INSTANTIATE_TEST_SUITE_P(Conversions, UnitValueGetTest,
                         ::testing::Values(GetCase{"KilometerToMeter", 1.5, U::KILOMETER, U::METER, 1500.0},
                                           GetCase{"DegreeToRadian", 90.0, U::DEGREE, U::RADIAN, M_PI / 2.0},
                                           GetCase{"HourToMinute", 2.0, U::HOUR, U::MINUTE, 120.0},
                                           GetCase{"GravityToSI", 1.0, U::GRAVITY, U::METERSECONDSQUARED, 9.81},
                                           GetCase{"PercentToRatio", 50.0, U::PERCENT, U::RATIO, 0.5},
                                           GetCase{"YardToFoot", 1.0, U::YARD, U::FOOT, 3.0},
                                           GetCase{"OwnUnit", 7.25, U::METER, U::METER, 7.25},
                                           GetCase{"InvalidUnitIsOwn", 7.25, U::METER, U::INVALID_UNIT, 7.25},
                                           GetCase{"DefaultMass", 500.0, U::GRAM, U::DEFAULT_UNIT, 0.5},
                                           GetCase{"MasterMass", 2.0, U::KILOGRAM, U::MASTER_UNIT, 2000.0},
                                           GetCase{"ProportionUser", 3.0, U::PERCENT, U::USER_UNIT, 3.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UnitValueTest, ToConvertsInPlaceAndKeepsTheValueOnFailure)
{
    // The type check has to come before any write: after the refused conversion from mass to
    // length, the value must still be exactly 1 kg.
    UnitValue mass(1.0, U::KILOGRAM);
    EXPECT_EQ(MessageOf([&] { mass.To(U::METER); }), "Cannot convert to a different unit type.");
    ExpectValue(mass, 1.0, U::KILOGRAM);

    // In place, the pseudo units resolve as they do in Get: percent stays percent for the user
    // unit, the master unit of length is the metre itself, and 500 g becomes 0.5 kg.
    UnitValue percent(3.0, U::PERCENT);
    percent.To(U::USER_UNIT);
    ExpectValue(percent, 3.0, U::PERCENT);
    UnitValue meters(5.0, U::METER);
    meters.To(U::MASTER_UNIT);
    ExpectValue(meters, 5.0, U::METER);
    UnitValue grams(500.0, U::GRAM);
    grams.To(U::DEFAULT_UNIT);
    ExpectValue(grams, 0.5, U::KILOGRAM);

    // An invalid value has no type to convert from, so the in-place, copying and reading forms
    // refuse it with the same message.
    UnitValue invalid;
    EXPECT_EQ(MessageOf([&] { invalid.To(U::METER); }), "Cannot convert an invalid unit.");
    EXPECT_EQ(MessageOf([&] { invalid.As(U::METER); }), "Cannot convert an invalid unit.");
    EXPECT_EQ(MessageOf([&] { invalid.Get(U::METER); }), "Cannot convert an invalid unit.");
    UnitValue proportion(1.0, U::RATIO);
    EXPECT_NO_THROW(proportion.To(U::USER_UNIT)) << "a proportion's user unit is its own";

    // As is the copying counterpart of To: the source keeps 2 ft, and the returned value carries 2
    // * 12 = 24 in.
    const UnitValue source(2.0, U::FOOT);
    const UnitValue converted = source.As(U::INCH);
    ExpectValue(source, 2.0, U::FOOT);
    ExpectValue(converted, 24.0, U::INCH);
}

// Set stores a new number and unit together. Unlike To, it uses a pseudo unit just to pick the
// unit and leaves the number as given.
TEST(UnitValueTest, SetResolvesPseudoUnitsWithoutConverting)
{
    quortest::TestEnvironment::ClearSettings();
    UnitValue value(5.0, U::METER);
    // The default unit is looked up from the type the value already has, here length, which gives
    // metres.
    value.Set(3.0, U::DEFAULT_UNIT);
    ExpectValue(value, 3.0, U::METER);
    // INVALID_UNIT asks Set to keep the present unit, the same meaning it has as a target of Get.
    value.Set(7.0, U::INVALID_UNIT);
    ExpectValue(value, 7.0, U::METER);
    // The stored 0 selects millimetres, so the value becomes 3 mm; the 3.0 is not taken as metres
    // and scaled to 3000.
    QSettings().setValue(utils::KEY_MEASURES_LENGTH, 0);
    value.Set(3.0, U::USER_UNIT);
    ExpectValue(value, 3.0, U::MILLIMETER);
    value.Set(2.0, U::POUND);
    ExpectValue(value, 2.0, U::POUND); // Set replaces the unit, whatever its type
    quortest::TestEnvironment::ClearSettings();

    // An invalid value has neither a type to resolve a default unit from nor a unit to keep, so
    // both requests fail and the value stays invalid.
    UnitValue invalid;
    EXPECT_EQ(MessageOf([&] { invalid.Set(1.0, U::DEFAULT_UNIT); }), "Invalid unit type specified: 0");
    EXPECT_EQ(MessageOf([&] { invalid.Set(1.0, U::INVALID_UNIT); }), "Cannot convert to invalid unit.");
    EXPECT_FALSE(invalid.IsValid());
}

// ---- Comparison -----------------------------------------------------------------------

struct CompareCase
{
    const char* name;
    UnitValue left;
    UnitValue right;
    // Written out per case rather than derived from each other, so that an operator that applies
    // the tolerance differently from the others shows up.
    bool equal, less, lessEqual, greater, greaterEqual;
};

// Empty on purpose; the values under test travel in the parameter.
class UnitValueCompareTest : public ::testing::TestWithParam<CompareCase>
{
};

TEST_P(UnitValueCompareTest, ComparesAcrossUnitsWithTolerance)
{
    const CompareCase& c = GetParam();
    EXPECT_EQ(c.left == c.right, c.equal);
    // Inequality has no column of its own because it must be the exact opposite of equality, also
    // inside the tolerance.
    EXPECT_EQ(c.left != c.right, !c.equal);
    EXPECT_EQ(c.left < c.right, c.less);
    EXPECT_EQ(c.left <= c.right, c.lessEqual);
    EXPECT_EQ(c.left > c.right, c.greater);
    EXPECT_EQ(c.left >= c.right, c.greaterEqual);
}

// CompareCase holds QObjects: make the table by a function.
std::vector<CompareCase> CompareCases()
{
    // Equality wins over order. 1 m and 1.000001 m count as equal, so "less" is false and "less or
    // equal" true, although the left number is smaller; 1.0001 m is already different. Near zero a
    // purely relative tolerance would fail, yet 0.000004 m and -0.000003 m must be equal while
    // 0.00002 m and 0 must not. In the rows with mixed units the sides are brought to a common
    // unit first: 101 cm is 1.01 m, so 1 m is less.
    return {
        {"GramsAndKilogram", UnitValue(1000, U::GRAM), UnitValue(1, U::KILOGRAM), true, false, true, false, true},
        {"WithinTolerance", UnitValue(1.000001, U::METER), UnitValue(1, U::METER), true, false, true, false, true},
        {"OutsideTolerance", UnitValue(1.0001, U::METER), UnitValue(1, U::METER), false, false, false, true, true},
        {"BothNearZero", UnitValue(0.000004, U::METER), UnitValue(-0.000003, U::METER), true, false, true, false,
         true},
        {"SmallAndZero", UnitValue(0.00002, U::METER), UnitValue(0, U::METER), false, false, false, true, true},
        {"LessButEqual", UnitValue(1, U::METER), UnitValue(1.000001, U::METER), true, false, true, false, true},
        {"LessAcrossUnits", UnitValue(1, U::METER), UnitValue(101, U::CENTIMETER), false, true, true, false, false},
        {"GravityAndSI", UnitValue(1, U::GRAVITY), UnitValue(9.81, U::METERSECONDSQUARED), true, false, true, false,
         true},
    };
}

INSTANTIATE_TEST_SUITE_P(Cases, UnitValueCompareTest, ::testing::ValuesIn(CompareCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Invalid values behave like NaN under equality: they are not even equal to each other. Ordering
// them has no sensible answer, so it throws instead.
TEST(UnitValueTest, InvalidValuesAreNeverEqualAndCannotBeOrdered)
{
    quortest::ScopedLogCapture capture;
    EXPECT_FALSE(UnitValue() == UnitValue());
    EXPECT_TRUE(UnitValue() != UnitValue());
    EXPECT_FALSE(UnitValue(1, U::METER) == UnitValue());
    // This check has to stand before the ordering below, which writes a warning into the same
    // capture.
    EXPECT_TRUE(capture.Warnings().isEmpty()) << "== of invalid values is an answer, not an error";

    // The cast to void discards the result explicitly; what counts is the exception, and the
    // warning that puts the operator name in front of the same text.
    EXPECT_EQ(MessageOf([] { (void)(UnitValue() < UnitValue(1, U::METER)); }), "Cannot convert an invalid unit.");
    EXPECT_EQ(capture.Warnings(),
              QStringList{"operator<() - Failed to compare values: Cannot convert an invalid unit."});
}

struct ReportCase
{
    const char* name;
    // Kept as a callable, so the failing operation runs inside the test, where the exception is
    // caught and the log captured, and not while the table is being built.
    std::function<void()> operation;
    const char* message;
    // The complete log line: operator name, failed action, then the text of the exception.
    const char* warning;
};

// No shared state here either; each test makes its own log capture.
class UnitValueReportTest : public ::testing::TestWithParam<ReportCase>
{
};

TEST_P(UnitValueReportTest, LogsThenRethrows)
{
    const ReportCase& c = GetParam();
    // The capture must exist before the operation runs, or the warning would be missed.
    quortest::ScopedLogCapture capture;
    EXPECT_EQ(MessageOf(c.operation), c.message);
    // Comparing the whole list also proves that there is exactly one warning; an operator that
    // logs, then calls another that logs too, would fail here.
    EXPECT_EQ(capture.Warnings(), QStringList{QString::fromLatin1(c.warning)});
}

// Equality throws for two valid values of different types, whereas an invalid operand merely makes
// it false. Multiplication and division want a proportion on the right and test for that first, so
// an invalid right operand is reported as "not a ratio" and not as an invalid unit. A zero
// percentage passes the type test and is then refused as a zero divisor.
INSTANTIATE_TEST_SUITE_P(
    Operators, UnitValueReportTest,
    ::testing::Values(
        ReportCase{"Equal", [] { (void)(UnitValue(1, U::METER) == UnitValue(1, U::SECOND)); },
                   "Cannot convert to a different unit type.",
                   "operator==() - Failed to compare values: Cannot convert to a different unit type."},
        ReportCase{"LessEqual", [] { (void)(UnitValue(1, U::METER) <= UnitValue(1, U::SECOND)); },
                   "Cannot convert to a different unit type.",
                   "operator<=() - Failed to compare values: Cannot convert to a different unit type."},
        ReportCase{"Greater", [] { (void)(UnitValue(1, U::METER) > UnitValue()); }, "Cannot convert an invalid unit.",
                   "operator>() - Failed to compare values: Cannot convert an invalid unit."},
        ReportCase{"GreaterEqual", [] { (void)(UnitValue() >= UnitValue(1, U::METER)); },
                   "Cannot convert an invalid unit.",
                   "operator>=() - Failed to compare values: Cannot convert an invalid unit."},
        ReportCase{"Add", [] { (void)(UnitValue(1, U::METER) + UnitValue(1, U::SECOND)); },
                   "Cannot convert to a different unit type.",
                   "operator+() - Failed to add values: Cannot convert to a different unit type."},
        ReportCase{"Subtract", [] { (void)(UnitValue(1, U::METER) - UnitValue(1, U::SECOND)); },
                   "Cannot convert to a different unit type.",
                   "operator-() - Failed to subtract values: Cannot convert to a different unit type."},
        ReportCase{"MultiplyByLength", [] { (void)(UnitValue(2, U::METER) * UnitValue(2, U::METER)); },
                   "Can only multiply by ratios.", "operator*() - Failed to multiply values: Can only multiply by ratios."},
        ReportCase{"MultiplyByInvalid", [] { (void)(UnitValue(2, U::METER) * UnitValue()); },
                   "Can only multiply by ratios.", "operator*() - Failed to multiply values: Can only multiply by ratios."},
        ReportCase{"DivideByLength", [] { (void)(UnitValue(2, U::METER) / UnitValue(2, U::METER)); },
                   "Can only divide by ratios.", "operator/() - Failed to divide values: Can only divide by ratios."},
        ReportCase{"DivideByZero", [] { (void)(UnitValue(2, U::METER) / UnitValue(0, U::PERCENT)); },
                   "Division by zero not allowed.",
                   "operator/() - Failed to divide values: Division by zero not allowed."}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Arithmetic -----------------------------------------------------------------------

TEST(UnitValueTest, ArithmeticKeepsTheLeftUnit)
{
    // The right operand is converted to the unit of the left before adding, so operand order
    // decides the unit of the result: 1 m + 20 cm is 1.2 m, but 20 cm + 1 m is 120 cm.
    ExpectValue(UnitValue(1, U::METER) + UnitValue(20, U::CENTIMETER), 1.2, U::METER);
    ExpectValue(UnitValue(20, U::CENTIMETER) + UnitValue(1, U::METER), 120.0, U::CENTIMETER);
    ExpectValue(UnitValue(1, U::FOOT) - UnitValue(6, U::INCH), 0.5, U::FOOT);
    // Proportions act as plain factors after conversion to a ratio: 50 percent is 0.5, so 2 m
    // becomes 1 m, and dividing 3 kg by 25 percent gives 3 / 0.25 = 12 kg.
    ExpectValue(UnitValue(2, U::METER) * UnitValue(50, U::PERCENT), 1.0, U::METER);
    ExpectValue(UnitValue(2, U::METER) / UnitValue(0.5, U::RATIO), 4.0, U::METER);
    ExpectValue(UnitValue(3, U::KILOGRAM) / UnitValue(25, U::PERCENT), 12.0, U::KILOGRAM);
}

TEST(UnitValueTest, CompoundOperatorsLeaveTheValueOnFailure)
{
    quortest::ScopedLogCapture capture;
    UnitValue value(2, U::METER);
    // One value runs through the whole chain: 2 + 0.5 = 2.5, 2.5 - 0.5 = 2, 2 * 1.5 = 3, 3 / 3 =
    // 1, in metres throughout.
    value += UnitValue(50, U::CENTIMETER);
    ExpectValue(value, 2.5, U::METER);
    value -= UnitValue(500, U::MILLIMETER);
    ExpectValue(value, 2.0, U::METER);
    value *= UnitValue(150, U::PERCENT);
    ExpectValue(value, 3.0, U::METER);
    value /= UnitValue(3, U::RATIO);
    ExpectValue(value, 1.0, U::METER);

    // Three failures in a row, then one check: the value must still be 1 m, so a compound operator
    // may store its result only once nothing can throw any more.
    EXPECT_THROW(value /= UnitValue(0, U::RATIO), std::invalid_argument);
    EXPECT_THROW(value += UnitValue(1, U::KILOGRAM), std::invalid_argument);
    EXPECT_THROW(value *= UnitValue(1, U::KILOGRAM), std::invalid_argument);
    ExpectValue(value, 1.0, U::METER);
}

TEST(UnitValueTest, CopyAndAssignment)
{
    UnitValue target(5, U::METER);
    // Assigning an invalid value is allowed and takes the old unit and type away; a later
    // assignment makes the target valid again, with a different type than it had at first.
    target = UnitValue();
    EXPECT_FALSE(target.IsValid());
    EXPECT_EQ(target.GetType(), U::INVALID_UNITYPE);
    target = UnitValue(2, U::HOUR);
    ExpectValue(target, 2.0, U::HOUR);
    // The reference makes this a genuine self-assignment, which must leave number and unit as they
    // were.
    UnitValue& self = target;
    target = self;
    ExpectValue(target, 2.0, U::HOUR);

    // QObject itself cannot be copied, so the copy constructor transfers the number and unit and
    // leaves the object name and parent behind.
    target.setObjectName(QStringLiteral("named"));
    const UnitValue copy(target);
    ExpectValue(copy, 2.0, U::HOUR);
    EXPECT_TRUE(copy.objectName().isEmpty()) << "a copy is a fresh QObject";
    EXPECT_EQ(copy.parent(), nullptr);
}

// ---- Text -----------------------------------------------------------------------------

TEST(UnitValueTest, ToStringFormatsInTheCLocale)
{
    // German writes a decimal comma and groups digits with dots. With it as the default locale,
    // any formatting that follows the default would give "9,81" and fail.
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(UnitValue(9.81, U::METERSECONDSQUARED).ToString(-1), "9.81m/s/s");
    // The argument is the number of decimals, with rounding: 1.23456 becomes 1.235. The -1 above
    // writes the digits the number needs, without padding.
    EXPECT_EQ(UnitValue(1.23456, U::METER).ToString(3), "1.235m");
    // A ratio has an empty symbol, so the number stands alone.
    EXPECT_EQ(UnitValue(0.5, U::RATIO).ToString(2), "0.50");
    EXPECT_EQ(UnitValue(-1234567.5, U::GRAM).ToString(0), "-1234568g");
    EXPECT_EQ(UnitValue(2, U::MICROSECOND).ToString(1), QString::fromUtf8("2.0\xC2\xB5s"));
    // An invalid value gives an empty text and does not throw.
    EXPECT_EQ(UnitValue().ToString(2), "");
    // The default locale is process-wide, so it is set to C again for the tests that follow.
    QLocale::setDefault(QLocale::c());
}

struct ParseCase
{
    const char* name;
    const char* text;
    // The number and unit are placeholders in rows that expect an error; the test does not look at
    // them there.
    double value;
    U::Unit unit;
    const char* error; // empty when the text reads
};

// An empty fixture that ties the suite to the parse table.
class UnitValueParseTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(UnitValueParseTest, ReadsNumberAndUnit)
{
    const ParseCase& c = GetParam();
    // A non-empty error text selects the failing path, which returns early because there is no
    // value to compare.
    if (*c.error) {
        EXPECT_EQ(MessageOf([&] { UnitValue::FromString(QString::fromUtf8(c.text)); }), c.error);
        return;
    }
    ExpectValue(UnitValue::FromString(QString::fromUtf8(c.text)), c.value, c.unit);
}

// The text is split at its first letter, and what follows must be a known symbol or name. So "1e3"
// is the number 1 with the unit "e3", not 1000, and "50%" fails because it has no letter at that
// place. A bare number reads as a ratio, a space before the unit is accepted, and "g", the symbol
// of both gram and gravity, reads as gram.
INSTANTIATE_TEST_SUITE_P(
    Texts, UnitValueParseTest,
    ::testing::Values(ParseCase{"Millimeters", "12.5mm", 12.5, U::MILLIMETER, ""},
                      ParseCase{"Feet", "3ft", 3.0, U::FOOT, ""}, ParseCase{"GramNotGravity", "1g", 1.0, U::GRAM, ""},
                      ParseCase{"Ratio", "0.25", 0.25, U::RATIO, ""},
                      ParseCase{"NameWithSpace", "2 metric tons", 2.0, U::METRIC_TON, ""},
                      ParseCase{"Negative", "-4.5deg", -4.5, U::DEGREE, ""},
                      ParseCase{"Day", "2d", 2.0, U::DAY, ""},
                      ParseCase{"Acceleration", "9.81m/s/s", 9.81, U::METERSECONDSQUARED, ""},
                      ParseCase{"PercentHasNoLetter", "50%", 0, U::INVALID_UNIT, "Could deduce nominal value."},
                      ParseCase{"ExponentStartsTheUnit", "1e3", 0, U::INVALID_UNIT, "Unit could not be resolved: e3"},
                      ParseCase{"UnknownUnit", "3 parsecs", 0, U::INVALID_UNIT,
                                "Unit could not be resolved: parsecs"},
                      ParseCase{"NoNumber", "mm", 0, U::INVALID_UNIT, "Could deduce nominal value."},
                      ParseCase{"Empty", "", 0, U::INVALID_UNIT, "Cannot extract unit value from empty string."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnitValueTest, TextRoundTripsForEveryUnitWithALetterSymbol)
{
    for (int unit = U::MILLIMETER; unit <= U::GRAVITY; ++unit) {
        const U::Unit u = static_cast<U::Unit>(unit);
        if (u == U::PERCENT || u == U::MICROSECOND || u == U::GRAVITY)
            continue; // "%" and the micro sign are not letters; "g" reads as grams
        // 12.25 is exact in binary and needs just two decimals, so nothing is lost on the way
        // through the text and the number can be compared without tolerance.
        const UnitValue read = UnitValue::FromString(UnitValue(12.25, u).ToString(2));
        EXPECT_EQ(read.GetUnit(), u) << unit;
        EXPECT_EQ(read.Get(U::INVALID_UNIT), 12.25) << unit;
    }
}

TEST(UnitValueTest, DebugStream)
{
    QString text;
    // The stream is a temporary that is finished at the end of the statement, so the text is
    // complete on the next line; nospace keeps separators out of it.
    QDebug(&text).nospace() << UnitValue(1, U::GRAVITY);
    EXPECT_EQ(text, "1g");
    text.clear();
    // Streaming uses six significant digits, so 1.23456789 is shortened to 1.23457; ToString takes
    // its precision from the caller instead.
    QDebug(&text).nospace() << UnitValue(1.23456789, U::METER);
    EXPECT_EQ(text, "1.23457m");
    text.clear();
    QDebug(&text).nospace() << UnitValue();
    EXPECT_EQ(text, "INVALID UNIT");
}

// ---- Meta types -----------------------------------------------------------------------

TEST(UnitValueTest, MetaTypesAndEnumerations)
{
    // Looking types up by string works only if they are registered under their fully qualified
    // names. Zero is the answer of QMetaType for an unknown name.
    EXPECT_EQ(QMetaType::type("dorvan::kel::utils::UnitValue"), qMetaTypeId<UnitValue>());
    EXPECT_NE(QMetaType::type("dorvan::kel::utils::UnitValue::Unit"), 0);
    EXPECT_NE(QMetaType::type("dorvan::kel::utils::UnitValue::UnitType"), 0);
    EXPECT_EQ(QMetaType::type("dorvan::kel::utils::UnitValue::Units"), qMetaTypeId<U::Units>());

    // Pins the enumerator numbers as seen through QVariant. Inserting a unit or unit type ahead of
    // these changes the numbers and fails the test.
    const QVariant unit = QVariant::fromValue(U::GRAVITY);
    EXPECT_TRUE(unit.canConvert<int>());
    EXPECT_EQ(unit.toInt(), 44);
    EXPECT_EQ(QVariant::fromValue(U::ACCELERATION).toInt(), 9);

    const QVariant units = QVariant::fromValue(U::Units{U::METER, U::GRAVITY});
    // A fatal assertion, because the iteration below makes sense only for a variant that Qt can
    // treat as a sequence.
    ASSERT_TRUE(units.canConvert<QVariantList>());
    QList<int> numbers;
    const QSequentialIterable iterable = units.value<QSequentialIterable>();
    for (const QVariant& item : iterable)
        numbers << item.toInt();
    EXPECT_EQ(numbers, (QList<int>{7, 44}));

    // The value has to survive being copied into a variant and out again with its unit, not just
    // its number.
    const QVariant held = QVariant::fromValue(UnitValue(1.5, U::INCH));
    ExpectValue(held.value<UnitValue>(), 1.5, U::INCH);

    // The names come from the meta-object of the class, so the enum has to stay declared to it.
    const QMetaEnum names = QMetaEnum::fromType<U::Unit>();
    EXPECT_STREQ(names.valueToKey(U::METERSECONDSQUARED), "METERSECONDSQUARED");
}

} // namespace
