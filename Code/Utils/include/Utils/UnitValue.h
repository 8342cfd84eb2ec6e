#pragma once

#include <Utils/UtilsExport.h>

#include <QDebug>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

struct UnitValueData;

// A physical quantity: a double and the unit it is expressed in. Converts between the
// units of one type through the process-wide unit table, compares with a tolerance
// across units, and reads and writes itself as text such as "12.5mm".
//
// A value is invalid while its unit is INVALID_UNIT. Failures throw
// DorvanException<std::invalid_argument> and leave the value unchanged.
class UTILS_EXPORT UnitValue : public QObject
{
    Q_OBJECT

public:
    // The numbers are shared with stored files and other libraries: never renumber.
    enum UnitType : int
    {
        INVALID_UNITYPE = 0,
        LENGTH = 1,
        MASS = 2,
        PROPORTION = 3,
        DURATION = 4,
        ANGLE = 5,
        FORCE = 6,
        TORQUE = 7,
        INERTIA = 8,
        ACCELERATION = 9
    };
    Q_ENUM(UnitType)

    enum Unit : int
    {
        // Pseudo-units, resolved against the type of the value they are applied to.
        INVALID_UNIT = 0,
        DEFAULT_UNIT = 1,
        MASTER_UNIT = 2,
        USER_UNIT = 3,

        MILLIMETER = 4,
        CENTIMETER = 5,
        DECIMETER = 6,
        METER = 7,
        KILOMETER = 8,
        THOU = 9,
        INCH = 10,
        FOOT = 11,
        YARD = 12,
        MILE = 13,
        GRAM = 14,
        KILOGRAM = 15,
        METRIC_TON = 16,
        OUNCE = 17,
        POUND = 18,
        TON = 19,
        PERCENT = 20,
        RATIO = 21,
        MICROSECOND = 22,
        MILLISECOND = 23,
        SECOND = 24,
        MINUTE = 25,
        HOUR = 26,
        DAY = 27,
        WEEK = 28,
        MONTH = 29,
        YEAR = 30,
        RADIAN = 31,
        DEGREE = 32,
        POUNDFORCE = 33,
        KILOGRAMFORCE = 34,
        NEWTON = 35,
        DYNE = 36,
        POUNDAL = 37,
        NEWTONMETER = 38,
        KILOGRAMFORCEMETER = 39,
        POUNDFOOT = 40,
        DYNECENTIMETRE = 41,
        KILOGRAMSQUAREDMETERS = 42,
        METERSECONDSQUARED = 43,
        GRAVITY = 44 // 9.81 m/s/s exactly, as stored recordings assume
    };
    Q_ENUM(Unit)

    typedef QList<Unit> Units;

    UnitValue();
    UnitValue(const UnitValue& other);
    UnitValue(double value, Unit unit);
    explicit UnitValue(Unit unit);
    // The value in the user's unit of the type when `user` is true (invalid for a type
    // without one, such as PROPORTION), else in the type's default unit.
    UnitValue(double value, UnitType type, bool user);
    UnitValue(UnitType type, bool user);
    ~UnitValue() override;

    Unit GetUnit() const;
    UnitType GetType() const;
    bool IsValid() const;
    bool IsMetric() const;
    bool IsImperial() const;

    // The magnitude in `unit`; INVALID_UNIT and the own unit give the stored number.
    double Get(Unit unit) const;
    UnitValue As(Unit unit) const;
    void To(Unit unit);
    // Replaces magnitude and unit without converting; pseudo-units resolve against the
    // current unit's type.
    void Set(double value, Unit unit);

    UnitValue& operator=(const UnitValue& other);

    // Equal within a relative tolerance of 1e-5 after converting the right operand into
    // the left one's unit. == is false (without an error) when either side is invalid;
    // the orderings throw for invalid values and for different unit types.
    bool operator==(const UnitValue& other) const;
    bool operator!=(const UnitValue& other) const;
    bool operator<(const UnitValue& other) const;
    bool operator<=(const UnitValue& other) const;
    bool operator>(const UnitValue& other) const;
    bool operator>=(const UnitValue& other) const;

    // The result has the left operand's unit; * and / take a proportion on the right.
    UnitValue operator+(const UnitValue& other) const;
    UnitValue operator-(const UnitValue& other) const;
    UnitValue operator*(const UnitValue& other) const;
    UnitValue operator/(const UnitValue& other) const;
    UnitValue& operator+=(const UnitValue& other);
    UnitValue& operator-=(const UnitValue& other);
    UnitValue& operator*=(const UnitValue& other);
    UnitValue& operator/=(const UnitValue& other);

    // printf's "%.<precision>f" (C locale; a negative precision counts as 2) followed by
    // the unit's symbol; empty for an invalid value.
    QString ToString(int precision) const;
    // A number followed by a unit name or symbol ("12.5mm", "3 feet"); no letter: a ratio.
    static UnitValue FromString(const QString& text);

    // ---- The unit table ----------------------------------------------------------------
    // INVALID_UNITYPE for a unit without a row; never throws.
    static UnitType GetUnitType(Unit unit);
    static Units GetUnits(UnitType type);
    static Unit GetDefaultUnit(UnitType type);
    static Unit GetMasterUnit(UnitType type);
    // Read from the settings at every call; INVALID_UNIT for a type without a setting.
    static Unit GetUserUnit(UnitType type);
    static QString GetUnitTypeName(UnitType type);
    static QString GetSingularName(Unit unit);
    static QString GetPluralName(Unit unit);
    static QString GetSymbol(Unit unit);
    // The same texts of the user's unit of the type.
    static QString GetSingularName(UnitType type);
    static QString GetPluralName(UnitType type);
    static QString GetSymbol(UnitType type);
    // The first unit, in enumerator order, whose singular name, plural name or symbol
    // equals `name` ignoring case: "g" is GRAM, never GRAVITY.
    static Unit GetUnitByName(const QString& name);

private:
    Unit Resolve(Unit requested) const;
    void StoreResult(double value, Unit unit);

    std::unique_ptr<UnitValueData> m_Data;
};

// "INVALID UNIT", or the magnitude in Qt's general format followed by the symbol.
UTILS_EXPORT QDebug operator<<(QDebug debug, const UnitValue& value);

} // namespace utils
} // namespace kel
} // namespace dorvan

Q_DECLARE_METATYPE(dorvan::kel::utils::UnitValue)
