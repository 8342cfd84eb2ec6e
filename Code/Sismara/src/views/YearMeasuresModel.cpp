/*
 * Holds weights and heights in fixed master units and converts them only on the way in and out.
 * Views come through data and setData, which use the unit a column is shown in; other code can
 * name its own unit with Value and SetValue. Both routes end in the same two methods, so range
 * checks, conversion and change signals live in one place. Changing a column's unit leaves the
 * stored rows alone and only tells views to read them again.
 */
#include "YearMeasuresModel.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::UnitValue;

namespace {

// Both arrays are indexed by Column, so their order must follow WEIGHT, HEIGHT.
constexpr UnitValue::Unit MASTER[] = {UnitValue::KILOGRAM, UnitValue::METER};
constexpr UnitValue::UnitType TYPE[] = {UnitValue::MASS, UnitValue::LENGTH};

// `value` in `from` expressed in `to`; unchanged when either is not a unit of the same type.
double Converted(double value, UnitValue::Unit from, UnitValue::Unit to)
{
    if (from == to || UnitValue::GetUnitType(from) == UnitValue::INVALID_UNITYPE
        || UnitValue::GetUnitType(from) != UnitValue::GetUnitType(to))
        return value;
    return UnitValue(value, from).Get(to);
}

} // namespace

YearMeasuresModel::YearMeasuresModel(QObject* parent)
    : QAbstractTableModel(parent)
    , m_Units{MASTER[WEIGHT], MASTER[HEIGHT]}
{
}

// The table is flat: a valid parent is a cell, and cells have no children.
int YearMeasuresModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_Rows.size(); }

int YearMeasuresModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant YearMeasuresModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_Rows.size() || index.column() > HEIGHT)
        return QVariant();
    const auto column = static_cast<Column>(index.column());
    // An editor gets the number unrounded; only the display text below is cut to the unit's
    // decimals.
    if (role == Qt::EditRole)
        return Shown(index.row(), column);
    if (role == Qt::DisplayRole)
        return QLocale().toString(Shown(index.row(), column), 'f', Decimals(Unit(column)));
    return QVariant();
}

bool YearMeasuresModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    // Text that is no number is refused before anything changes. A number equal to the stored one
    // still returns true, though SetValue then emits nothing.
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_Rows.size() || index.column() > HEIGHT
        || !isNumber)
        return false;
    const auto column = static_cast<Column>(index.column());
    SetValue(index.row(), column, number, Unit(column));
    return true;
}

Qt::ItemFlags YearMeasuresModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::NoItemFlags;
}

bool YearMeasuresModel::insertRows(int row, int count, const QModelIndex& parent)
{
    // `row` may equal the row count, which appends.
    if (parent.isValid() || row < 0 || row > m_Rows.size() || count < 1)
        return false;
    // The last row announced is inclusive: three rows inserted at 2 are announced as 2 to 4. The
    // change itself must stand between the begin and end calls, or views and persistent indexes
    // lose track of the rows.
    beginInsertRows(parent, row, row + count - 1);
    m_Rows.insert(row, count, std::array<double, 2>{0.0, 0.0});
    endInsertRows();
    return true;
}

bool YearMeasuresModel::removeRows(int row, int count, const QModelIndex& parent)
{
    // The whole range must exist: with 5 rows, removing 2 from row 4 is refused rather than
    // shortened.
    if (parent.isValid() || row < 0 || count < 1 || row + count > m_Rows.size())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    m_Rows.remove(row, count);
    endRemoveRows();
    return true;
}

bool YearMeasuresModel::SetUnit(Column column, UnitValue::Unit unit)
{
    if (UnitValue::GetUnitType(unit) != TYPE[column])
        return false;
    if (unit == m_Units[column])
        return true;
    m_Units[column] = unit;
    // An empty table has no cells to name in the signal.
    if (!m_Rows.isEmpty())
        emit dataChanged(index(0, column), index(m_Rows.size() - 1, column), {Qt::DisplayRole, Qt::EditRole});
    return true;
}

UnitValue::Unit YearMeasuresModel::Unit(Column column) const { return m_Units[column]; }

// A row out of range reads 0, and a unit of another type gives the kilograms or metres
// unconverted.
double YearMeasuresModel::Value(int row, Column column, UnitValue::Unit unit) const
{
    if (row < 0 || row >= m_Rows.size())
        return 0.0;
    return Converted(m_Rows[row][column], MASTER[column], unit);
}

void YearMeasuresModel::SetValue(int row, Column column, double value, UnitValue::Unit unit)
{
    if (row < 0 || row >= m_Rows.size())
        return;
    const double master = Converted(value, unit, MASTER[column]);
    // Compared after conversion, so the same weight given in another unit emits no signal when it
    // converts to exactly the stored number.
    if (m_Rows[row][column] == master)
        return;
    m_Rows[row][column] = master;
    emit dataChanged(index(row, column), index(row, column), {Qt::DisplayRole, Qt::EditRole});
}

// Copies in the master units, so no conversion can alter the numbers. A `from` out of range reads
// as 0 and so zeroes row `to`; a `to` out of range changes nothing.
void YearMeasuresModel::CopyRow(int from, int to)
{
    for (const Column column : {WEIGHT, HEIGHT})
        SetValue(to, column, Value(from, column, MASTER[column]), MASTER[column]);
}

// Takes the smallest step worth showing, expressed in `unit`, and counts the decimals it needs by
// its logarithm, rounded up so that the step stays visible. 1 mm is 0.1 cm and needs one decimal;
// 0.01 kg is 10 g, whose negative count is raised to 0. Units that are neither mass nor length get
// 2.
int YearMeasuresModel::Decimals(UnitValue::Unit unit)
{
    const UnitValue::UnitType type = UnitValue::GetUnitType(unit);
    if (type != UnitValue::MASS && type != UnitValue::LENGTH)
        return 2;
    // The resolution in `unit`: 0.01 kg reads 0.00001 in metric tons, 1 mm reads 0.000001 in
    // kilometres.
    const double resolution = type == UnitValue::MASS ? UnitValue(0.01, UnitValue::KILOGRAM).Get(unit)
                                                      : UnitValue(0.001, UnitValue::METER).Get(unit);
    // A small slack: 0.001 m in millimetres is 1.0000000000000002, and needs no decimal.
    return std::max(0, int(std::ceil(-std::log10(resolution) - 1e-9)));
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
