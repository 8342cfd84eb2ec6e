#pragma once

#include <Utils/UnitValue.h>

#include <QMap>
#include <QString>

namespace dorvan {
namespace kel {
namespace utils {

// One row of the unit table: `factor` master units of the type make one unit.
struct UnitInfo
{
    UnitValue::Unit unit = UnitValue::INVALID_UNIT;
    UnitValue::UnitType type = UnitValue::INVALID_UNITYPE;
    double factor = 0.0;
    QString singularName;
    QString pluralName;
    QString symbol;
};

// The process-wide unit tables, built once on first use (thread-safely) and read-only
// afterwards. The names keep the language active at that first use.
struct UnitTable
{
    QMap<UnitValue::Unit, UnitInfo> units;
    QMap<UnitValue::UnitType, UnitValue::Unit> defaultUnits;
    QMap<UnitValue::UnitType, UnitValue::Unit> masterUnits;
    QMap<UnitValue::UnitType, QString> typeNames;

    static const UnitTable& Get();

private:
    UnitTable();
};

} // namespace utils
} // namespace kel
} // namespace dorvan
