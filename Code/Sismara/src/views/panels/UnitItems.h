#pragma once

// Lists of units: the units of one type as the items of a combo box, the singular name shown
// and the unit itself as item data.
#include <Utils/UnitValue.h>

#include <QComboBox>
#include <QVariant>

namespace dorvan {
namespace quor {
namespace sismara {

inline void AddUnitItems(QComboBox* combo, kel::utils::UnitValue::UnitType type)
{
    using kel::utils::UnitValue;
    for (const UnitValue::Unit unit : UnitValue::GetUnits(type))
        combo->addItem(UnitValue::GetSingularName(unit), QVariant::fromValue(unit));
}

// The unit of the current item; INVALID_UNIT without one.
inline kel::utils::UnitValue::Unit CurrentUnit(const QComboBox* combo)
{
    using kel::utils::UnitValue;
    if (combo == nullptr)
        return UnitValue::INVALID_UNIT;
    const QVariant data = combo->currentData();
    return data.canConvert<UnitValue::Unit>() ? data.value<UnitValue::Unit>() : UnitValue::INVALID_UNIT;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
