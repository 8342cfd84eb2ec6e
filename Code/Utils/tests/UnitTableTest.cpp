/*
 * Pins down the unit table behind UnitValue: conversion factors, enumerator numbers, names,
 * symbols, and the choice of a user's unit from the settings. Two kinds of lookup are covered. One
 * takes a unit and reads its row; the other takes a unit type, first resolves the user's unit for
 * it, and then reads that unit's row. The settings store an index rather than an enumerator, so
 * the order in which units are listed matters as much as their numbers. The tests that write
 * settings share one store and clear it before and after each run.
 */
#include <Utils/UnitValue.h>

#include "TestEnvironment.h"

#include <Utils/FrameworkConstants.h>

#include <QSettings>

#include "QtPrinters.h"
#include "ValueTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using dorvan::kel::utils::UnitValue;
namespace utils = dorvan::kel::utils;
typedef UnitValue U;

using valuestest::MessageOf;

namespace {

// ---- Factors against the published definitions --------------------------------------

struct FactorCase
{
    // Becomes the suffix of the test's name, so it has to be unique in the list and made of
    // letters, digits or underscores.
    const char* name;
    U::Unit from;
    U::Unit to;
    double expected; // one `from` in `to`, from the unit's definition
};

class ConversionFactorTest : public ::testing::TestWithParam<FactorCase>
{
};

// Checks each factor in both directions. With foot to inch, `there` is 12 and 12 / 12 is 1; `back`
// is 1/12, and 1/12 * 12 is 1 again. A factor that is right one way but inverted wrongly on the
// return fails the second check.
TEST_P(ConversionFactorTest, MatchesTheDefinition)
{
    const FactorCase& c = GetParam();
    const double there = UnitValue(1.0, c.from).Get(c.to);
    // Dividing by the expected value makes the tolerance relative, so one limit suits 0.0000254 as
    // well as 86400. 1e-15 is only a few rounding steps of a double near 1, so a constant
    // shortened to six or seven digits would fail unless the case expects that same short value.
    EXPECT_NEAR(there / c.expected, 1.0, 1e-15) << there;
    const double back = UnitValue(1.0, c.to).Get(c.from);
    EXPECT_NEAR(back * c.expected, 1.0, 1e-15) << back;
}

// Written with more digits than a double holds, so it rounds to the nearest double and adds no
// error of its own to the degree case.
const double PI = 3.14159265358979323846;

// Derived values can be checked by hand: a month is 365.25 * 86400 / 12 = 2629800 seconds, and the
// long ton is 2240 pounds * 0.45359237 = 1016.0469088 kilograms.
INSTANTIATE_TEST_SUITE_P(
    Definitions, ConversionFactorTest,
    ::testing::Values(
        // International yard and pound agreement (1959): exact.
        FactorCase{"Thou", U::THOU, U::METER, 0.0000254}, FactorCase{"Inch", U::INCH, U::METER, 0.0254},
        FactorCase{"Foot", U::FOOT, U::METER, 0.3048}, FactorCase{"Yard", U::YARD, U::METER, 0.9144},
        FactorCase{"Mile", U::MILE, U::METER, 1609.344}, FactorCase{"FootInInches", U::FOOT, U::INCH, 12.0},
        FactorCase{"MileInFeet", U::MILE, U::FOOT, 5280.0}, FactorCase{"YardInFeet", U::YARD, U::FOOT, 3.0},
        FactorCase{"Millimeter", U::MILLIMETER, U::METER, 0.001},
        FactorCase{"Centimeter", U::CENTIMETER, U::METER, 0.01},
        FactorCase{"Decimeter", U::DECIMETER, U::METER, 0.1}, FactorCase{"Kilometer", U::KILOMETER, U::METER, 1000.0},
        FactorCase{"Ounce", U::OUNCE, U::GRAM, 28.349523125}, FactorCase{"Pound", U::POUND, U::GRAM, 453.59237},
        FactorCase{"PoundInOunces", U::POUND, U::OUNCE, 16.0},
        FactorCase{"LongTon", U::TON, U::KILOGRAM, 1016.0469088},
        FactorCase{"MetricTon", U::METRIC_TON, U::KILOGRAM, 1000.0},
        FactorCase{"Microsecond", U::MICROSECOND, U::SECOND, 1e-6},
        FactorCase{"Millisecond", U::MILLISECOND, U::SECOND, 1e-3}, FactorCase{"Minute", U::MINUTE, U::SECOND, 60.0},
        FactorCase{"Hour", U::HOUR, U::SECOND, 3600.0}, FactorCase{"Day", U::DAY, U::SECOND, 86400.0},
        FactorCase{"Week", U::WEEK, U::DAY, 7.0},
        // Julian year of 365.25 days, a month a twelfth of it.
        FactorCase{"Year", U::YEAR, U::DAY, 365.25}, FactorCase{"Month", U::MONTH, U::SECOND, 2629800.0},
        FactorCase{"Degree", U::DEGREE, U::RADIAN, PI / 180.0},
        FactorCase{"KilogramForce", U::KILOGRAMFORCE, U::NEWTON, 9.80665},
        FactorCase{"KilogramForceMeter", U::KILOGRAMFORCEMETER, U::NEWTONMETER, 9.80665},
        FactorCase{"Dyne", U::DYNE, U::NEWTON, 1e-5}, FactorCase{"DyneCentimetre", U::DYNECENTIMETRE, U::NEWTONMETER, 1e-7},
        // Short decimals that stored data was made with.
        FactorCase{"PoundForce", U::POUNDFORCE, U::NEWTON, 4.448222},
        FactorCase{"Poundal", U::POUNDAL, U::NEWTON, 0.138255},
        FactorCase{"PoundFoot", U::POUNDFOOT, U::NEWTONMETER, 1.3558},
        FactorCase{"Percent", U::PERCENT, U::RATIO, 0.01}),
    [](const auto& info) { return std::string(info.param.name); });

// Compares with EXPECT_EQ rather than a tolerance, because the result must be the very double that
// the literal 9.81 gives.
TEST(UnitTableTest, GravityIsNineEightyOneExactly)
{
    // Recordings in g were scaled with 9.81, not the standard 9.80665.
    EXPECT_EQ(UnitValue(1.0, U::GRAVITY).Get(U::METERSECONDSQUARED), 9.81);
    // These numbers are the last two in the enumeration; the row test below arrives at the same
    // values by counting up from 4.
    EXPECT_EQ(static_cast<int>(U::METERSECONDSQUARED), 43);
    EXPECT_EQ(static_cast<int>(U::GRAVITY), 44);
    EXPECT_EQ(U::GetUnitType(U::GRAVITY), U::ACCELERATION);
}

// ---- Rows, names and symbols ---------------------------------------------------------

TEST(UnitTableTest, EveryRowHasItsTypeNamesAndSymbol)
{
    // The micro sign is built from its code point because it lies outside ASCII. That is also why
    // the symbol column holds QString while the names stay plain char pointers read as Latin-1.
    const QString micro = QString(QChar(0x00B5)) + QLatin1Char('s');
    struct Row
    {
        U::Unit unit;
        U::UnitType type;
        const char* singular;
        const char* plural;
        QString symbol;
    };
    // Rows stand in enumerator order, since the loop below numbers them by position. A unit
    // inserted in the middle would shift the number of every row after it.
    const Row rows[] = {
        {U::MILLIMETER, U::LENGTH, "millimeter", "millimeters", "mm"},
        {U::CENTIMETER, U::LENGTH, "centimeter", "centimeters", "cm"},
        {U::DECIMETER, U::LENGTH, "decimeter", "decimeters", "dm"},
        {U::METER, U::LENGTH, "meter", "meters", "m"},
        {U::KILOMETER, U::LENGTH, "kilometer", "kilometers", "km"},
        {U::THOU, U::LENGTH, "thou", "thous", "th"},
        {U::INCH, U::LENGTH, "inch", "inches", "in"},
        {U::FOOT, U::LENGTH, "foot", "feet", "ft"},
        {U::YARD, U::LENGTH, "yard", "yards", "yd"},
        {U::MILE, U::LENGTH, "mile", "miles", "mi"},
        {U::GRAM, U::MASS, "gram", "grams", "g"},
        {U::KILOGRAM, U::MASS, "kilogram", "kilograms", "kg"},
        {U::METRIC_TON, U::MASS, "metric ton", "metric tons", "mt"},
        {U::OUNCE, U::MASS, "ounce", "ounces", "oz"},
        {U::POUND, U::MASS, "pound", "pounds", "lb"},
        {U::TON, U::MASS, "ton", "tons", "t"},
        {U::PERCENT, U::PROPORTION, "percent", "percent", "%"},
        {U::RATIO, U::PROPORTION, "ratio", "ratio", ""},
        {U::MICROSECOND, U::DURATION, "microsecond", "microseconds", micro},
        {U::MILLISECOND, U::DURATION, "millisecond", "milliseconds", "ms"},
        {U::SECOND, U::DURATION, "second", "seconds", "s"},
        {U::MINUTE, U::DURATION, "minute", "minutes", "min"},
        {U::HOUR, U::DURATION, "hour", "hours", "h"},
        {U::DAY, U::DURATION, "day", "days", "d"},
        {U::WEEK, U::DURATION, "week", "weeks", "wk"},
        {U::MONTH, U::DURATION, "month", "months", "mth"},
        {U::YEAR, U::DURATION, "year", "years", "yr"},
        {U::RADIAN, U::ANGLE, "radian", "radians", "rad"},
        {U::DEGREE, U::ANGLE, "degree", "degrees", "deg"},
        {U::POUNDFORCE, U::FORCE, "pound-force", "pound-force", "lbf"},
        {U::KILOGRAMFORCE, U::FORCE, "kilogram-force", "kilogram-force", "kp"},
        {U::NEWTON, U::FORCE, "newton", "newtons", "N"},
        {U::DYNE, U::FORCE, "dyne", "dynes", "dyn"},
        {U::POUNDAL, U::FORCE, "poundal", "poundals", "pdl"},
        {U::NEWTONMETER, U::TORQUE, "newton-meter", "newton-meter", "N.m"},
        {U::KILOGRAMFORCEMETER, U::TORQUE, "kilogram-force meter", "kilogram-force meter", "kp.m"},
        {U::POUNDFOOT, U::TORQUE, "pound-foot", "pound-foot", "lb.ft"},
        {U::DYNECENTIMETRE, U::TORQUE, "dyne centimeter", "dyne centimeter", "dyn.cm"},
        {U::KILOGRAMSQUAREDMETERS, U::INERTIA, "kilogram-square-meters", "kilogram-square-meters", "Kg.M2"},
        {U::METERSECONDSQUARED, U::ACCELERATION, "meter-second-squared", "meter-second-squared", "m/s/s"},
        {U::GRAVITY, U::ACCELERATION, "gravity", "gravity", "g"},
    };
    // Guards the end of the list: a missing last row would leave the running numbers of the others
    // correct. With 41 rows starting at 4, the last number is 44. ASSERT ends the test here,
    // before the loop starts.
    ASSERT_EQ(sizeof(rows) / sizeof(rows[0]), 41u);
    // MILLIMETER is 4. The numbers below it are not table rows; USER_UNIT, for one, is 3.
    int expectedNumber = 4;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.singular);
        // The macro evaluates its arguments once, so the counter moves by exactly one per row,
        // even when the check fails.
        EXPECT_EQ(static_cast<int>(row.unit), expectedNumber++) << "enumerator values are a contract";
        EXPECT_EQ(U::GetUnitType(row.unit), row.type);
        EXPECT_EQ(U::GetSingularName(row.unit), QString::fromLatin1(row.singular));
        EXPECT_EQ(U::GetPluralName(row.unit), QString::fromLatin1(row.plural));
        EXPECT_EQ(U::GetSymbol(row.unit), row.symbol);
        // Every unit is found by its own texts, except where an earlier row has the same
        // text ("g" is the gram's before it is gravity's).
        EXPECT_EQ(U::GetUnitByName(QString::fromLatin1(row.singular).toUpper()), row.unit);
        // Looking up "g" gives GRAM, number 14, which comes before GRAVITY, number 44. Gravity can
        // therefore be found by its name but not by its symbol.
        if (row.unit != U::GRAVITY) {
            EXPECT_EQ(U::GetUnitByName(row.symbol), row.unit);
        }
    }
}

TEST(UnitTableTest, TypesUnitsDefaultsAndMasters)
{
    // The order is part of the check, because a stored length setting is an index into this list:
    // 0 is the millimeter, 3 the meter, 9 the mile.
    EXPECT_EQ(U::GetUnits(U::LENGTH), (U::Units{U::MILLIMETER, U::CENTIMETER, U::DECIMETER, U::METER, U::KILOMETER,
                                               U::THOU, U::INCH, U::FOOT, U::YARD, U::MILE}));
    EXPECT_EQ(U::GetUnits(U::ANGLE), (U::Units{U::RADIAN, U::DEGREE}));
    // Nine units make 8 the last valid index for durations, which is the year.
    EXPECT_EQ(U::GetUnits(U::DURATION).size(), 9);
    EXPECT_EQ(U::GetUnits(U::DURATION).first(), U::MICROSECOND);
    EXPECT_EQ(U::GetUnits(U::DURATION).last(), U::YEAR);
    // This message begins with a small letter, unlike those of the type lookups further down, and
    // the text is compared exactly.
    EXPECT_EQ(MessageOf([] { U::GetUnits(U::INVALID_UNITYPE); }), "invalid unit type specified: 0");

    // The default and the master unit are separate ideas and differ for mass, proportion and
    // duration. Neither is the user's unit: with an empty store the user gets minutes and degrees,
    // while the defaults here are years and radians.
    struct TypeRow
    {
        U::UnitType type;
        U::Unit defaultUnit;
        U::Unit masterUnit;
        const char* name;
    };
    const TypeRow types[] = {
        {U::LENGTH, U::METER, U::METER, "length"},
        {U::MASS, U::KILOGRAM, U::GRAM, "mass"},
        {U::PROPORTION, U::PERCENT, U::RATIO, "proportion"},
        {U::DURATION, U::YEAR, U::HOUR, "duration"},
        {U::ANGLE, U::RADIAN, U::RADIAN, "angle"},
        {U::FORCE, U::NEWTON, U::NEWTON, "force"},
        {U::TORQUE, U::NEWTONMETER, U::NEWTONMETER, "torque"},
        {U::INERTIA, U::KILOGRAMSQUAREDMETERS, U::KILOGRAMSQUAREDMETERS, "inertia"},
        {U::ACCELERATION, U::METERSECONDSQUARED, U::METERSECONDSQUARED, "acceleration"},
    };
    for (const TypeRow& row : types) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(U::GetDefaultUnit(row.type), row.defaultUnit);
        EXPECT_EQ(U::GetMasterUnit(row.type), row.masterUnit);
        EXPECT_EQ(U::GetUnitTypeName(row.type), QString::fromLatin1(row.name));
        // Converting a master unit to itself must give exactly 1.0, with no rounding on the way.
        EXPECT_EQ(UnitValue(1.0, row.masterUnit).Get(row.masterUnit), 1.0);
    }
    // Types run from 1 to 9, so 10 is the first number past the end and 0 is the invalid type.
    EXPECT_EQ(MessageOf([] { U::GetMasterUnit(static_cast<U::UnitType>(10)); }), "Invalid unit type specified: 10");
    EXPECT_EQ(MessageOf([] { U::GetDefaultUnit(U::INVALID_UNITYPE); }), "Invalid unit type specified: 0");
    EXPECT_EQ(MessageOf([] { U::GetUnitTypeName(U::INVALID_UNITYPE); }), "Invalid unit type specified: 0");
}

TEST(UnitTableTest, LookupsWithoutARow)
{
    // Asking for the type of a unit without a row yields INVALID_UNITYPE, whereas asking for its
    // name or symbol is refused with a message. 45 is the first number after GRAVITY.
    EXPECT_EQ(U::GetUnitType(U::USER_UNIT), U::INVALID_UNITYPE);
    EXPECT_EQ(U::GetUnitType(static_cast<U::Unit>(45)), U::INVALID_UNITYPE);
    EXPECT_EQ(MessageOf([] { U::GetSingularName(U::USER_UNIT); }), "Invalid unit specified: 3");
    // This overload takes a type and goes through the user's unit. Proportion resolves to
    // INVALID_UNIT, so the message reports 0, the number of that unit and not of the type.
    EXPECT_EQ(MessageOf([] { U::GetSymbol(U::PROPORTION); }), "Invalid unit specified: 0")
        << "the proportion type has no user unit";
}

struct NameCase
{
    const char* text;
    U::Unit unit;
};

class UnitByNameTest : public ::testing::TestWithParam<NameCase>
{
};

// Decodes the text as UTF-8, because the micro sign is written as the two bytes C2 B5; read as
// Latin-1 they would become two characters and match nothing.
TEST_P(UnitByNameTest, FirstRowWins)
{
    EXPECT_EQ(U::GetUnitByName(QString::fromUtf8(GetParam().text)), GetParam().unit);
}

// No name generator is given, since texts such as "m/s/s" are not valid in test names. The cases
// are numbered by position instead, so inserting one renumbers those behind it.
INSTANTIATE_TEST_SUITE_P(Names, UnitByNameTest,
                         ::testing::Values(NameCase{"Feet", U::FOOT}, NameCase{"foot", U::FOOT},
                                           NameCase{"FT", U::FOOT}, NameCase{"g", U::GRAM}, NameCase{"G", U::GRAM},
                                           NameCase{"gravity", U::GRAVITY}, NameCase{"M", U::METER},
                                           NameCase{"percent", U::PERCENT}, NameCase{"microseconds", U::MICROSECOND},
                                           NameCase{"\xC2\xB5s", U::MICROSECOND}, NameCase{"", U::RATIO},
                                           NameCase{"D", U::DAY}, NameCase{"m/s/s", U::METERSECONDSQUARED}));

TEST(UnitTableTest, UnknownNameIsRefused)
{
    EXPECT_EQ(MessageOf([] { U::GetUnitByName(QStringLiteral("furlong")); }), "Unit could not be resolved: furlong");
}

// ---- The user's units -----------------------------------------------------------------

class UserUnitTest : public ::testing::Test
{
protected:
    // Clearing first keeps values left by earlier tests out of this one; clearing again in
    // TearDown keeps this test's values from later ones.
    void SetUp() override { quortest::TestEnvironment::ClearSettings(); }
    void TearDown() override { quortest::TestEnvironment::ClearSettings(); }
};

TEST_F(UserUnitTest, DefaultsWithAnEmptyStore)
{
    // Indexed by type number minus one, so the third entry is proportion, which has no user unit
    // and gives INVALID_UNIT.
    const U::Unit expected[] = {U::METER,  U::KILOGRAM,    U::INVALID_UNIT,          U::MINUTE,
                                U::DEGREE, U::NEWTON,      U::NEWTONMETER,           U::KILOGRAMSQUAREDMETERS,
                                U::METERSECONDSQUARED};
    for (int type = 1; type <= 9; ++type)
        EXPECT_EQ(U::GetUserUnit(static_cast<U::UnitType>(type)), expected[type - 1]) << type;
    EXPECT_EQ(U::GetUserUnit(U::INVALID_UNITYPE), U::INVALID_UNIT);
}

struct UserUnitCase
{
    const char* name;
    // A pointer to the shared key constant; the key's text is read only when the test body runs.
    const QString* key;
    // A QVariant, so that a case can store either a number or text under the key.
    QVariant stored;
    U::UnitType type;
    U::Unit expected;
};

class UserUnitSettingTest : public ::testing::TestWithParam<UserUnitCase>
{
protected:
    void SetUp() override { quortest::TestEnvironment::ClearSettings(); }
    void TearDown() override { quortest::TestEnvironment::ClearSettings(); }
};

// Writes through a temporary QSettings and then asks for the unit. The write is visible at once to
// other QSettings objects in the same process, so no sync call is needed.
TEST_P(UserUnitSettingTest, ReadsTheIndexAtEveryCall)
{
    const UserUnitCase& c = GetParam();
    QSettings().setValue(*c.key, c.stored);
    EXPECT_EQ(U::GetUserUnit(c.type), c.expected);
}

// Most indexes count along the type's unit list, so mass 5 is the ton and force 4 the poundal.
// Angle runs the other way: 0 is the degree and 1 the radian, although GetUnits lists the radian
// first. Text is converted to a number, so "4" gives the kilometer, while "x" converts to 0 and
// gives the millimeter, not the fallback meter. An index below zero or past the end falls back to
// the unit used with an empty store.
INSTANTIATE_TEST_SUITE_P(
    Settings, UserUnitSettingTest,
    ::testing::Values(
        UserUnitCase{"AngleRadian", &utils::KEY_MEASURES_ANGLE, 1, U::ANGLE, U::RADIAN},
        UserUnitCase{"AngleDegree", &utils::KEY_MEASURES_ANGLE, 0, U::ANGLE, U::DEGREE},
        UserUnitCase{"AccelerationGravity", &utils::KEY_MEASURES_ACCELERATION, 1, U::ACCELERATION, U::GRAVITY},
        UserUnitCase{"LengthMillimeter", &utils::KEY_MEASURES_LENGTH, 0, U::LENGTH, U::MILLIMETER},
        UserUnitCase{"LengthMile", &utils::KEY_MEASURES_LENGTH, 9, U::LENGTH, U::MILE},
        UserUnitCase{"MassTon", &utils::KEY_MEASURES_MASS, 5, U::MASS, U::TON},
        UserUnitCase{"TimeYear", &utils::KEY_MEASURES_TIME, 8, U::DURATION, U::YEAR},
        UserUnitCase{"ForcePoundal", &utils::KEY_MEASURES_FORCE, 4, U::FORCE, U::POUNDAL},
        UserUnitCase{"TorqueDyneCentimetre", &utils::KEY_MEASURES_TORQUE, 3, U::TORQUE, U::DYNECENTIMETRE},
        UserUnitCase{"StoredAsText", &utils::KEY_MEASURES_LENGTH, QStringLiteral("4"), U::LENGTH, U::KILOMETER},
        UserUnitCase{"NotANumberIsIndexZero", &utils::KEY_MEASURES_LENGTH, QStringLiteral("x"), U::LENGTH,
                     U::MILLIMETER},
        // Outside the list: the type's usual unit, never an arbitrary one.
        UserUnitCase{"LengthPastTheList", &utils::KEY_MEASURES_LENGTH, 10, U::LENGTH, U::METER},
        UserUnitCase{"AngleNegative", &utils::KEY_MEASURES_ANGLE, -1, U::ANGLE, U::DEGREE},
        UserUnitCase{"AnglePastTheList", &utils::KEY_MEASURES_ANGLE, 2, U::ANGLE, U::DEGREE},
        UserUnitCase{"InertiaPastTheList", &utils::KEY_MEASURES_INETIA, 1, U::INERTIA, U::KILOGRAMSQUAREDMETERS}),
    [](const auto& info) { return std::string(info.param.name); });

// The same question is asked before and after the setting changes within one test, so a unit
// remembered from the first call would fail here. Length index 7 is the foot, counting from the
// millimeter at 0, and its plural "feet" shows that the irregular form comes from the table.
TEST_F(UserUnitTest, NamesOfTheUsersUnitFollowTheSetting)
{
    EXPECT_EQ(U::GetSymbol(U::ACCELERATION), "m/s/s");
    QSettings().setValue(utils::KEY_MEASURES_ACCELERATION, 1);
    EXPECT_EQ(U::GetSymbol(U::ACCELERATION), "g");
    EXPECT_EQ(U::GetSingularName(U::ACCELERATION), "gravity");
    QSettings().setValue(utils::KEY_MEASURES_LENGTH, 7);
    EXPECT_EQ(U::GetPluralName(U::LENGTH), "feet");
}

} // namespace
