/*
 * Stores a number together with its unit and converts, compares, combines, prints and parses such
 * pairs. Conversions go through To, which resolves symbolic requests (default, master, user) to a
 * concrete unit and then scales by the factors in the shared read-only UnitTable. Comparisons and
 * sums first bring the right operand into the left operand's unit, so results keep the left unit.
 * User units come from QSettings at each lookup, so the same request can resolve differently after
 * a preference changes. Bad input is reported by throwing, and the operators log the exception
 * before passing it on.
 */
#include <Utils/UnitValue.h>

#include "UnitTable.h"

#include <Utils/Approximation.h>
#include <Utils/DorvanAssert.h>
#include <Utils/DorvanException.h>
#include <Utils/FrameworkConstants.h>

#include <QRegularExpression>
#include <QSettings>

#include <exception>

namespace dorvan {
namespace kel {
namespace utils {

// The state of one UnitValue. The unit alone decides validity: with INVALID_UNIT the value is
// invalid whatever number is stored beside it.
struct UnitValueData
{
    double value = 0.0;
    UnitValue::Unit unit = UnitValue::INVALID_UNIT;
};

namespace {

// The tolerance of == and of the orderings' equality test.
constexpr double COMPARISON_TOLERANCE = 0.00001;

// Being noreturn, a call to it can end a switch case without a break, or a function without a
// return value, as the constructor from a unit and GetUnitByName do.
[[noreturn]] void Throw(const QString& message)
{
    throw DorvanException<std::invalid_argument>(message.toStdString());
}

// Runs `operation`; a standard exception is logged as "<where> - <message: what()>" and
// passed on unchanged, so the caller still decides.
template <class Operation>
auto Reported(const char* where, const char* message, Operation operation) -> decltype(operation())
{
    try {
        // The return type is decltype(operation()), so a reference stays a reference; operator=
        // depends on this to hand back *this rather than a copy.
        return operation();
    } catch (const std::exception& e) {
        DorvanAssert(false, QString::fromLatin1(where), QString::fromLatin1(message).arg(QString::fromStdString(e.what())),
                     QString(), 0);
        throw;
    }
}

// Describes one type's choice list: where the chosen index is stored, which index applies when
// nothing usable is stored, and the run of enumerators, both ends included, that the indexes
// cover.
struct UserUnitSetting
{
    const QString* key;
    int defaultIndex;
    UnitValue::Unit first;
    UnitValue::Unit last;
};

// The measure settings store the position of the unit in the type's choice list.
bool FindUserUnitSetting(UnitValue::UnitType type, UserUnitSetting& setting)
{
    // Types without a measure setting, such as PROPORTION, return false and leave `setting`
    // unassigned, so callers must test the result before reading it.
    typedef UnitValue U;
    switch (type) {
    case U::LENGTH: setting = {&KEY_MEASURES_LENGTH, 3, U::MILLIMETER, U::MILE}; return true;
    case U::MASS: setting = {&KEY_MEASURES_MASS, 1, U::GRAM, U::TON}; return true;
    case U::DURATION: setting = {&KEY_MEASURES_TIME, 3, U::MICROSECOND, U::YEAR}; return true;
    case U::ANGLE: setting = {&KEY_MEASURES_ANGLE, 0, U::RADIAN, U::DEGREE}; return true;
    case U::FORCE: setting = {&KEY_MEASURES_FORCE, 2, U::POUNDFORCE, U::POUNDAL}; return true;
    case U::TORQUE: setting = {&KEY_MEASURES_TORQUE, 0, U::NEWTONMETER, U::DYNECENTIMETRE}; return true;
    case U::INERTIA: setting = {&KEY_MEASURES_INETIA, 0, U::KILOGRAMSQUAREDMETERS, U::KILOGRAMSQUAREDMETERS}; return true;
    case U::ACCELERATION: setting = {&KEY_MEASURES_ACCELERATION, 0, U::METERSECONDSQUARED, U::GRAVITY}; return true;
    default: return false;
    }
}

// Expects an index already checked against the list, as GetUserUnit does. For angles, index 0
// gives DEGREE, so with nothing stored the user unit is the degree although the default unit is
// the radian.
UnitValue::Unit UserUnitAt(UnitValue::UnitType type, const UserUnitSetting& setting, int index)
{
    // The angle list is "Degree", "Radian": the reverse of the enumerator order.
    if (type == UnitValue::ANGLE)
        return index == 0 ? UnitValue::DEGREE : UnitValue::RADIAN;
    // Index 0 is `first`, and the rest follow by enumerator value. The enumerators of a type must
    // therefore stay consecutive and in the order of the choice list: one inserted in the middle
    // would change the meaning of indexes already stored.
    return static_cast<UnitValue::Unit>(setting.first + index);
}

// Returns null for a unit without a row, which covers INVALID_UNIT and the symbolic units. The
// pointer stays good because the table is static and not changed after it is built.
const UnitInfo* FindRow(UnitValue::Unit unit)
{
    const auto& units = UnitTable::Get().units;
    const auto it = units.constFind(unit);
    return it == units.cend() ? nullptr : &it.value();
}

// The throwing counterpart of FindRow, for callers that need a row to go on.
const UnitInfo& Row(UnitValue::Unit unit)
{
    const UnitInfo* row = FindRow(unit);
    if (!row)
        Throw(QStringLiteral("Invalid unit specified: %1").arg(static_cast<int>(unit)));
    return *row;
}

// Shared by the default and master lookups. A type without an entry throws here, whereas
// GetUserUnit answers INVALID_UNIT for a type without a setting.
UnitValue::Unit TypeEntry(const QMap<UnitValue::UnitType, UnitValue::Unit>& table, UnitValue::UnitType type)
{
    const auto it = table.constFind(type);
    if (it == table.cend())
        Throw(QStringLiteral("Invalid unit type specified: %1").arg(static_cast<int>(type)));
    return it.value();
}

} // namespace

// ---- Construction ---------------------------------------------------------------------

UnitValue::UnitValue()
    : QObject()
    , m_Data(new UnitValueData)
{
    // Even an invalid value triggers the building of the table, so the language of the unit names
    // may be settled as early as the first UnitValue constructed.
    UnitTable::Get();
}

UnitValue::UnitValue(const UnitValue& other)
    : QObject()
    , m_Data(new UnitValueData)
{
    // The QObject base starts fresh, since a QObject cannot be copied; only the number and unit
    // carry over. An invalid source leaves the initial 0.0 and INVALID_UNIT, dropping any number
    // it held.
    UnitTable::Get();
    if (other.IsValid())
        *m_Data = *other.m_Data;
}

UnitValue::UnitValue(double value, Unit unit)
    : QObject()
    , m_Data(new UnitValueData)
{
    UnitTable::Get();
    // Default, master and user units only have a meaning relative to a type, and a value under
    // construction has none yet, so they are refused here; Set and To can resolve them against the
    // present unit.
    switch (unit) {
    case INVALID_UNIT: Throw(QStringLiteral("Unit cannot be invalid."));
    case DEFAULT_UNIT: Throw(QStringLiteral("Unit cannot be default: no type specified."));
    case MASTER_UNIT: Throw(QStringLiteral("Unit cannot be master targetUnit: no type specified."));
    case USER_UNIT: Throw(QStringLiteral("Unit cannot be user targetUnit: no type specified."));
    default: break;
    }
    m_Data->value = value;
    m_Data->unit = unit;
}

UnitValue::UnitValue(Unit unit)
    : UnitValue(0.0, unit)
{
}

UnitValue::UnitValue(double value, UnitType type, bool user)
    : QObject()
    , m_Data(new UnitValueData)
{
    UnitTable::Get();
    if (type == INVALID_UNITYPE)
        Throw(QStringLiteral("Unit type cannot be invalid."));
    // The number is taken as already being in the chosen unit and is not converted: 5 with LENGTH
    // and `user` false means 5 meters.
    m_Data->unit = user ? GetUserUnit(type) : GetDefaultUnit(type);
    m_Data->value = value;
}

UnitValue::UnitValue(UnitType type, bool user)
    : UnitValue(0.0, type, user)
{
}

UnitValue::~UnitValue() = default;

// ---- Accessors ------------------------------------------------------------------------

UnitValue::Unit UnitValue::GetUnit() const { return m_Data->unit; }

bool UnitValue::IsValid() const { return m_Data->unit != INVALID_UNIT; }

UnitValue::UnitType UnitValue::GetType() const
{
    return IsValid() ? GetUnitType(m_Data->unit) : INVALID_UNITYPE;
}

bool UnitValue::IsMetric() const
{
    // Range tests on the enumerators, so they depend on the metric and imperial units of length
    // and mass each staying in one unbroken run. Units of other types are meant to be neither
    // metric nor imperial.
    const Unit u = m_Data->unit;
    return (u >= MILLIMETER && u <= KILOMETER) || (u >= GRAM && u <= METRIC_TON);
}

bool UnitValue::IsImperial() const
{
    const Unit u = m_Data->unit;
    return (u >= THOU && u <= MILE) || (u >= OUNCE && u <= TON);
}

// ---- Conversion -----------------------------------------------------------------------

UnitValue::Unit UnitValue::Resolve(Unit requested) const
{
    // Turns a request into a concrete unit of this value's own type. INVALID_UNIT means "keep the
    // present unit", and a concrete unit is returned unchecked, leaving the type test to To. On an
    // invalid value, a default or master request throws because there is no type to look up.
    const Unit own = m_Data->unit;
    switch (requested) {
    case INVALID_UNIT: return own;
    case DEFAULT_UNIT: return GetDefaultUnit(GetUnitType(own));
    case MASTER_UNIT: return GetMasterUnit(GetUnitType(own));
    case USER_UNIT: {
        const UnitType type = GetUnitType(own);
        // Proportions have no user setting, so GetUserUnit would answer INVALID_UNIT; keeping the
        // present unit lets a user-unit conversion succeed for them too.
        return type == PROPORTION ? own : GetUserUnit(type);
    }
    default: return requested;
    }
}

void UnitValue::To(Unit unit)
{
    // Converts in place. The checks all come before the first write, so a conversion that throws
    // leaves the number and unit as they were.
    if (!IsValid())
        Throw(QStringLiteral("Cannot convert an invalid unit."));
    const Unit target = Resolve(unit);
    if (target == INVALID_UNIT)
        Throw(QStringLiteral("Cannot convert to invalid unit."));
    const UnitInfo* to = FindRow(target);
    const UnitInfo* from = FindRow(m_Data->unit);
    const UnitType toType = to ? to->type : INVALID_UNITYPE;
    const UnitType fromType = from ? from->type : INVALID_UNITYPE;
    if (toType != fromType)
        Throw(QStringLiteral("Cannot convert to a different unit type."));
    // The factors are in master units per unit: 2 kilometers to centimeters is 2 * 1000 / 0.01 =
    // 200000.
    const double fromFactor = from ? from->factor : 0.0;
    const double toFactor = to ? to->factor : 0.0;
    // Through the master unit: multiply first, divide second.
    m_Data->value = m_Data->value * fromFactor / toFactor;
    m_Data->unit = target;
}

UnitValue UnitValue::As(Unit unit) const
{
    if (!IsValid())
        Throw(QStringLiteral("Cannot convert an invalid unit."));
    // Works on a copy, so this value keeps its unit.
    UnitValue converted(*this);
    converted.To(unit);
    return converted;
}

double UnitValue::Get(Unit unit) const
{
    if (!IsValid())
        Throw(QStringLiteral("Cannot convert an invalid unit."));
    // Returns the stored number untouched when no conversion is needed, which avoids the rounding
    // of a multiplication and division.
    if (unit == INVALID_UNIT || unit == m_Data->unit)
        return m_Data->value;
    return As(unit).m_Data->value;
}

void UnitValue::Set(double value, Unit unit)
{
    // Replaces number and unit without converting: Set(5, CENTIMETER) on 3 meters gives 5
    // centimeters. A concrete unit of another type is accepted too, so this can change the type,
    // and it works on an invalid value, as FromString needs.
    const Unit resolved = Resolve(unit);
    if (resolved == INVALID_UNIT)
        Throw(QStringLiteral("Cannot convert to invalid unit."));
    m_Data->value = value;
    m_Data->unit = resolved;
}

void UnitValue::StoreResult(double value, Unit unit)
{
    // Stores without checks or resolving, unlike Set, so it can also make the value invalid.
    m_Data->value = value;
    m_Data->unit = unit;
}

// ---- Operators ------------------------------------------------------------------------

UnitValue& UnitValue::operator=(const UnitValue& other)
{
    if (&other == this)
        return *this;
    // An invalid source needs its own branch: Set would read INVALID_UNIT as "keep the present
    // unit" and leave the target valid. A valid source replaces the unit as well, even with one of
    // another type.
    return Reported("operator=()", "Failed to assign value: %1", [&]() -> UnitValue& {
        if (!other.IsValid())
            StoreResult(0.0, INVALID_UNIT);
        else
            Set(other.m_Data->value, other.m_Data->unit);
        return *this;
    });
}

bool UnitValue::operator==(const UnitValue& other) const
{
    // An invalid operand makes the result false, so two invalid values are not equal. Valid values
    // of different types throw instead, because the conversion in As refuses them.
    return Reported("operator==()", "Failed to compare values: %1", [&]() {
        if (!IsValid() || !other.IsValid())
            return false;
        const double a = other.As(m_Data->unit).m_Data->value;
        return approximation::AreEqual(a, m_Data->value, COMPARISON_TOLERANCE);
    });
}

// Follows from ==, so it is true whenever an operand is invalid, and it throws for different
// types.
bool UnitValue::operator!=(const UnitValue& other) const { return !(*this == other); }

bool UnitValue::operator<(const UnitValue& other) const
{
    // In the orderings `a` is the other value in this value's unit and `b` is this one. Unlike ==,
    // they throw on an invalid operand: As rejects an invalid right side, and Get(INVALID_UNIT)
    // rejects an invalid left side, which reading the stored number directly would let through.
    return Reported("operator<()", "Failed to compare values: %1", [&]() {
        const double a = other.As(m_Data->unit).m_Data->value;
        const double b = Get(INVALID_UNIT);
        return b < a && !approximation::AreEqual(a, b, COMPARISON_TOLERANCE);
    });
}

bool UnitValue::operator<=(const UnitValue& other) const
{
    // The tolerance counts as equality, so values that differ only within it satisfy both <= and
    // >= but neither < nor >.
    return Reported("operator<=()", "Failed to compare values: %1", [&]() {
        const double a = other.As(m_Data->unit).m_Data->value;
        const double b = Get(INVALID_UNIT);
        return b < a || approximation::AreEqual(a, b, COMPARISON_TOLERANCE);
    });
}

bool UnitValue::operator>(const UnitValue& other) const
{
    return Reported("operator>()", "Failed to compare values: %1", [&]() {
        const double a = other.As(m_Data->unit).m_Data->value;
        const double b = Get(INVALID_UNIT);
        return b > a && !approximation::AreEqual(a, b, COMPARISON_TOLERANCE);
    });
}

bool UnitValue::operator>=(const UnitValue& other) const
{
    return Reported("operator>=()", "Failed to compare values: %1", [&]() {
        const double a = other.As(m_Data->unit).m_Data->value;
        const double b = Get(INVALID_UNIT);
        return b > a || approximation::AreEqual(a, b, COMPARISON_TOLERANCE);
    });
}

UnitValue UnitValue::operator+(const UnitValue& other) const
{
    return Reported("operator+()", "Failed to add values: %1", [&]() {
        UnitValue result(*this);
        // 1 meter plus 50 centimeters adds 50 * 0.01 / 1 = 0.5 and gives 1.5 meters. An operand of
        // another type, or an invalid right one, throws in Get.
        result.StoreResult(m_Data->value + other.Get(m_Data->unit), m_Data->unit);
        return result;
    });
}

UnitValue UnitValue::operator-(const UnitValue& other) const
{
    return Reported("operator-()", "Failed to subtract values: %1", [&]() {
        UnitValue result(*this);
        result.StoreResult(m_Data->value - other.Get(m_Data->unit), m_Data->unit);
        return result;
    });
}

UnitValue UnitValue::operator*(const UnitValue& other) const
{
    return Reported("operator*()", "Failed to multiply values: %1", [&]() {
        // Only the right operand has to be a proportion. Reading it as RATIO makes 10 meters times
        // 50 percent equal 10 * 0.5 = 5 meters.
        if (!other.IsValid() || other.GetType() != PROPORTION)
            Throw(QStringLiteral("Can only multiply by ratios."));
        UnitValue result(*this);
        result.StoreResult(m_Data->value * other.Get(RATIO), m_Data->unit);
        return result;
    });
}

UnitValue UnitValue::operator/(const UnitValue& other) const
{
    return Reported("operator/()", "Failed to divide values: %1", [&]() {
        if (!other.IsValid() || other.GetType() != PROPORTION)
            Throw(QStringLiteral("Can only divide by ratios."));
        // Tested before dividing, since a floating-point division by zero would yield infinity or
        // NaN rather than an exception. By 50 percent, 10 meters becomes 10 / 0.5 = 20 meters.
        if (other.m_Data->value == 0.0)
            Throw(QStringLiteral("Division by zero not allowed."));
        UnitValue result(*this);
        result.StoreResult(m_Data->value / other.Get(RATIO), m_Data->unit);
        return result;
    });
}

// The compound forms compute the whole result before assigning it, so if the arithmetic throws,
// the left operand is unchanged.
UnitValue& UnitValue::operator+=(const UnitValue& other) { return *this = *this + other; }
UnitValue& UnitValue::operator-=(const UnitValue& other) { return *this = *this - other; }
UnitValue& UnitValue::operator*=(const UnitValue& other) { return *this = *this * other; }
UnitValue& UnitValue::operator/=(const UnitValue& other) { return *this = *this / other; }

// ---- Text -----------------------------------------------------------------------------

QString UnitValue::ToString(int precision) const
{
    if (!IsValid())
        return QString();
    if (precision < 0)
        precision = 2;
    // The precision is only known at run time, so the format is assembled: 3 gives "%.3f", and 1.5
    // meters becomes "1.500m".
    const QByteArray format = "%." + QByteArray::number(precision) + "f";
    // QString::asprintf formats in the C locale: the decimal separator is always a point.
    return QString::asprintf(format.constData(), m_Data->value) + GetSymbol(m_Data->unit);
}

UnitValue UnitValue::FromString(const QString& text)
{
    UnitTable::Get();
    if (text.isEmpty())
        Throw(QStringLiteral("Cannot extract unit value from empty string."));
    static const QRegularExpression firstLetter(QStringLiteral("[a-zA-Z]"));
    // Splits at the first letter: "12.5cm" gives the number "12.5" and the name "cm". An exponent
    // cannot be used, as "1e3" would look for a unit called "e3". Text without a letter is read as
    // a ratio.
    const int letter = text.indexOf(firstLetter);
    Unit unit = RATIO;
    QString number = text;
    if (letter >= 0) {
        unit = GetUnitByName(text.mid(letter));
        number = text.left(letter);
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok)
        Throw(QStringLiteral("Could deduce nominal value."));
    UnitValue result;
    result.Set(value, unit);
    return result;
}

QDebug operator<<(QDebug debug, const UnitValue& value)
{
    // Restores the caller's stream settings on return, so noquote does not leak into later output.
    // The number is formatted with up to six significant digits, not the fixed decimals of
    // ToString.
    QDebugStateSaver saver(debug);
    if (!value.IsValid())
        debug.noquote() << QStringLiteral("INVALID UNIT");
    else
        debug.noquote() << QStringLiteral("%1").arg(value.Get(UnitValue::INVALID_UNIT)) +
                               UnitValue::GetSymbol(value.GetUnit());
    return debug;
}

// ---- The unit table -------------------------------------------------------------------

UnitValue::UnitType UnitValue::GetUnitType(Unit unit)
{
    const UnitInfo* row = FindRow(unit);
    return row ? row->type : INVALID_UNITYPE;
}

UnitValue::Units UnitValue::GetUnits(UnitType type)
{
    const UnitTable& table = UnitTable::Get();
    // Checked first so that an unknown type throws instead of returning an empty list. The units
    // come out in enumerator order, since QMap iterates by key.
    if (!table.typeNames.contains(type))
        Throw(QStringLiteral("invalid unit type specified: %1").arg(static_cast<int>(type)));
    Units units;
    for (const UnitInfo& row : table.units) {
        if (row.type == type)
            units.append(row.unit);
    }
    return units;
}

UnitValue::Unit UnitValue::GetDefaultUnit(UnitType type) { return TypeEntry(UnitTable::Get().defaultUnits, type); }

UnitValue::Unit UnitValue::GetMasterUnit(UnitType type) { return TypeEntry(UnitTable::Get().masterUnits, type); }

UnitValue::Unit UnitValue::GetUserUnit(UnitType type)
{
    UnitTable::Get();
    UserUnitSetting setting;
    if (!FindUserUnitSetting(type, setting))
        return INVALID_UNIT;
    // The number of choices, both ends included. Inertia has the same first and last unit, so its
    // count is 1 and a stored index of 1 falls back to 0.
    const int count = setting.last - setting.first + 1;
    // Read afresh each time: the preferences dialog may have changed it since.
    int index = QSettings().value(*setting.key, setting.defaultIndex).toInt();
    // An index outside the list (a hand-edited or foreign settings file) means the
    // type's usual unit, as if nothing were stored.
    if (index < 0 || index >= count)
        index = setting.defaultIndex;
    return UserUnitAt(type, setting, index);
}

QString UnitValue::GetUnitTypeName(UnitType type)
{
    const UnitTable& table = UnitTable::Get();
    const auto it = table.typeNames.constFind(type);
    if (it == table.typeNames.cend())
        Throw(QStringLiteral("Invalid unit type specified: %1").arg(static_cast<int>(type)));
    return it.value();
}

QString UnitValue::GetSingularName(Unit unit) { return Row(unit).singularName; }
QString UnitValue::GetPluralName(Unit unit) { return Row(unit).pluralName; }
QString UnitValue::GetSymbol(Unit unit) { return Row(unit).symbol; }
// The overloads taking a type describe the user's unit, so their answer follows the preferences.
// For a type without a setting, GetUserUnit answers INVALID_UNIT and Row throws.
QString UnitValue::GetSingularName(UnitType type) { return GetSingularName(GetUserUnit(type)); }
QString UnitValue::GetPluralName(UnitType type) { return GetPluralName(GetUserUnit(type)); }
QString UnitValue::GetSymbol(UnitType type) { return GetSymbol(GetUserUnit(type)); }

UnitValue::Unit UnitValue::GetUnitByName(const QString& name)
{
    // The first match in enumerator order wins, ignoring case. This matters for "g", the symbol of
    // both gram and gravity: only the earlier enumerator can be found by it, and the other needs
    // its full name.
    for (const UnitInfo& row : UnitTable::Get().units) {
        if (name.compare(row.singularName, Qt::CaseInsensitive) == 0 ||
            name.compare(row.pluralName, Qt::CaseInsensitive) == 0 ||
            name.compare(row.symbol, Qt::CaseInsensitive) == 0)
            return row.unit;
    }
    Throw(QStringLiteral("Unit could not be resolved: %1").arg(name));
}

} // namespace utils
} // namespace kel
} // namespace dorvan
