#include "UnitTable.h"

#include <QObject>

namespace dorvan {
namespace kel {
namespace utils {

namespace {
// Exact by definition: the international yard and pound (1959) and the avoirdupois ounce.
constexpr double FOOT_IN_METERS = 0.3048;
constexpr double POUND_IN_GRAMS = 453.59237;
// The force and torque conversions below are the short decimals stored data was made with.
constexpr double STANDARD_GRAVITY = 9.80665;
} // namespace

const UnitTable& UnitTable::Get()
{
    // A function-local static is built exactly once even when two threads ask first.
    static const UnitTable table;
    return table;
}

UnitTable::UnitTable()
{
    typedef UnitValue U;
    auto add = [this](U::Unit unit, U::UnitType type, double factor, const char* singular, const char* plural,
                      const QString& symbol) {
        UnitInfo info;
        info.unit = unit;
        info.type = type;
        info.factor = factor;
        info.singularName = QObject::tr(singular);
        info.pluralName = QObject::tr(plural);
        info.symbol = symbol;
        units.insert(unit, info);
    };
    const auto s = [](const char* text) { return QString::fromLatin1(text); };

    add(U::MILLIMETER, U::LENGTH, 0.001, "millimeter", "millimeters", s("mm"));
    add(U::CENTIMETER, U::LENGTH, 0.01, "centimeter", "centimeters", s("cm"));
    add(U::DECIMETER, U::LENGTH, 0.1, "decimeter", "decimeters", s("dm"));
    add(U::METER, U::LENGTH, 1.0, "meter", "meters", s("m"));
    add(U::KILOMETER, U::LENGTH, 1000.0, "kilometer", "kilometers", s("km"));
    add(U::THOU, U::LENGTH, 0.0000254, "thou", "thous", s("th"));
    add(U::INCH, U::LENGTH, 0.0254, "inch", "inches", s("in"));
    add(U::FOOT, U::LENGTH, FOOT_IN_METERS, "foot", "feet", s("ft"));
    add(U::YARD, U::LENGTH, 3.0 * FOOT_IN_METERS, "yard", "yards", s("yd"));
    add(U::MILE, U::LENGTH, 1609.344, "mile", "miles", s("mi"));

    add(U::GRAM, U::MASS, 1.0, "gram", "grams", s("g"));
    add(U::KILOGRAM, U::MASS, 1000.0, "kilogram", "kilograms", s("kg"));
    add(U::METRIC_TON, U::MASS, 1000000.0, "metric ton", "metric tons", s("mt"));
    add(U::OUNCE, U::MASS, 28.349523125, "ounce", "ounces", s("oz"));
    add(U::POUND, U::MASS, POUND_IN_GRAMS, "pound", "pounds", s("lb"));
    add(U::TON, U::MASS, 2240.0 * POUND_IN_GRAMS, "ton", "tons", s("t")); // the long ton

    add(U::PERCENT, U::PROPORTION, 0.01, "percent", "percent", s("%"));
    add(U::RATIO, U::PROPORTION, 1.0, "ratio", "ratio", QString());

    // The hour is the master unit of time; a year is 365.25 days, a month a twelfth of it.
    add(U::MICROSECOND, U::DURATION, 1.0 / 3600000000.0, "microsecond", "microseconds",
        QObject::tr("\xC2\xB5s")); // the micro sign, U+00B5
    add(U::MILLISECOND, U::DURATION, 1.0 / 3600000.0, "millisecond", "milliseconds", s("ms"));
    add(U::SECOND, U::DURATION, 1.0 / 3600.0, "second", "seconds", s("s"));
    add(U::MINUTE, U::DURATION, 1.0 / 60.0, "minute", "minutes", s("min"));
    add(U::HOUR, U::DURATION, 1.0, "hour", "hours", s("h"));
    // "d", unlike the hour's "h", so that a day written as text reads back as a day.
    add(U::DAY, U::DURATION, 24.0, "day", "days", s("d"));
    add(U::WEEK, U::DURATION, 168.0, "week", "weeks", s("wk"));
    add(U::MONTH, U::DURATION, 730.5, "month", "months", s("mth"));
    add(U::YEAR, U::DURATION, 8766.0, "year", "years", s("yr"));

    add(U::RADIAN, U::ANGLE, 1.0, "radian", "radians", s("rad"));
    add(U::DEGREE, U::ANGLE, 3.14159265358979323846 / 180.0, "degree", "degrees", s("deg"));

    add(U::POUNDFORCE, U::FORCE, 4.448222, "pound-force", "pound-force", s("lbf"));
    add(U::KILOGRAMFORCE, U::FORCE, STANDARD_GRAVITY, "kilogram-force", "kilogram-force", s("kp"));
    add(U::NEWTON, U::FORCE, 1.0, "newton", "newtons", s("N"));
    add(U::DYNE, U::FORCE, 0.00001, "dyne", "dynes", s("dyn"));
    add(U::POUNDAL, U::FORCE, 0.138255, "poundal", "poundals", s("pdl"));

    add(U::NEWTONMETER, U::TORQUE, 1.0, "newton-meter", "newton-meter", s("N.m"));
    add(U::KILOGRAMFORCEMETER, U::TORQUE, STANDARD_GRAVITY, "kilogram-force meter", "kilogram-force meter", s("kp.m"));
    add(U::POUNDFOOT, U::TORQUE, 1.3558, "pound-foot", "pound-foot", s("lb.ft"));
    add(U::DYNECENTIMETRE, U::TORQUE, 0.0000001, "dyne centimeter", "dyne centimeter", s("dyn.cm"));

    add(U::KILOGRAMSQUAREDMETERS, U::INERTIA, 1.0, "kilogram-square-meters", "kilogram-square-meters", s("Kg.M2"));

    add(U::METERSECONDSQUARED, U::ACCELERATION, 1.0, "meter-second-squared", "meter-second-squared", s("m/s/s"));
    // 9.81, not the standard 9.80665: recordings in g were scaled with this value.
    add(U::GRAVITY, U::ACCELERATION, 9.81, "gravity", "gravity", s("g"));

    defaultUnits.insert(U::LENGTH, U::METER);
    defaultUnits.insert(U::MASS, U::KILOGRAM);
    defaultUnits.insert(U::PROPORTION, U::PERCENT);
    defaultUnits.insert(U::DURATION, U::YEAR);
    defaultUnits.insert(U::ANGLE, U::RADIAN);
    defaultUnits.insert(U::FORCE, U::NEWTON);
    defaultUnits.insert(U::TORQUE, U::NEWTONMETER);
    defaultUnits.insert(U::INERTIA, U::KILOGRAMSQUAREDMETERS);
    defaultUnits.insert(U::ACCELERATION, U::METERSECONDSQUARED);

    typeNames.insert(U::LENGTH, QObject::tr("length"));
    typeNames.insert(U::MASS, QObject::tr("mass"));
    typeNames.insert(U::PROPORTION, QObject::tr("proportion"));
    typeNames.insert(U::DURATION, QObject::tr("duration"));
    typeNames.insert(U::ANGLE, QObject::tr("angle"));
    typeNames.insert(U::FORCE, QObject::tr("force"));
    typeNames.insert(U::TORQUE, QObject::tr("torque"));
    typeNames.insert(U::INERTIA, QObject::tr("inertia"));
    typeNames.insert(U::ACCELERATION, QObject::tr("acceleration"));

    // The master unit of a type is its one unit of factor exactly 1.
    for (auto it = units.cbegin(); it != units.cend(); ++it) {
        if (it->factor == 1.0)
            masterUnits.insert(it->type, it->unit);
    }
}

} // namespace utils
} // namespace kel
} // namespace dorvan
