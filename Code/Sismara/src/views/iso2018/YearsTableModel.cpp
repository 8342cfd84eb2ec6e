/*
 * Supplies the year, weight and height cells of a table whose remaining columns are left to the
 * PairTableModel base. m_Rows must stay in step with the base's links, so a row is inserted into
 * both between the same begin and end calls. Typed values come in through SetLeadingData, which
 * refuses bad ones, whereas SetYear clamps and SetMeasure only converts. Measures are stored in
 * the master units and converted again when read.
 */
#include "views/iso2018/YearsTableModel.h"

#include "views/iso2018/ISO2018TableModelSupport.h"
#include "views/iso2018/ISO2018TableRole.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::UnitValue;
using namespace iso2018tablemodelsupport;

namespace {

// `value` in `from` expressed in `to`; unchanged when the units are the same, so that a value
// typed in the master unit is kept to the last digit.
double Converted(double value, UnitValue::Unit from, UnitValue::Unit to)
{
    // Units of unknown or differing types also give the value back as it came, so a mismatched
    // request yields an unconverted number and no error.
    if (from == to || UnitValue::GetUnitType(from) == UnitValue::INVALID_UNITYPE
        || UnitValue::GetUnitType(from) != UnitValue::GetUnitType(to))
        return value;
    return UnitValue(value, from).Get(to);
}

} // namespace

YearsTableModel::YearsTableModel(QObject* parent)
    : PairTableModel({tr("Year"), tr("Weight"), tr("Height")}, tr("Pattern"), tr("Number of days"), MAXIMUM_DAYS,
                     parent)
    , m_WeightUnit(UnitValue::GetDefaultUnit(UnitValue::MASS))
    , m_HeightUnit(UnitValue::GetDefaultUnit(UnitValue::LENGTH))
{
    // The model starts with one line on the current year, whereas ResetLeading puts a row back to
    // the first year of the range.
    Line first;
    first.year = QDate::currentDate().year();
    m_Rows.append(first);
}

int YearsTableModel::FirstYear() { return QDate::currentDate().year() - 100; }

int YearsTableModel::LastYear() { return QDate::currentDate().year() + 100; }

void YearsTableModel::SetYear(int row, int year)
{
    if (row < 0 || row >= m_Rows.size())
        return;
    // A year outside the range is moved to the nearer end: with a range of 1924 to 2124, 1900
    // becomes 1924.
    m_Rows[row].year = std::min(std::max(year, FirstYear()), LastYear());
    const QModelIndex cell = index(row, YEAR);
    emit dataChanged(cell, cell);
}

double YearsTableModel::Measure(int row, Column column, UnitValue::Unit unit) const
{
    if (row < 0 || row >= m_Rows.size())
        return 0.0;
    if (column == WEIGHT)
        return Converted(m_Rows[row].weight, UnitValue::KILOGRAM, unit);
    return Converted(m_Rows[row].height, UnitValue::METER, unit);
}

void YearsTableModel::SetMeasure(int row, Column column, double value, UnitValue::Unit unit)
{
    // YEAR has to be turned away here, or its value would land in the height. The value itself
    // gets no range test, unlike in SetLeadingData.
    if (row < 0 || row >= m_Rows.size() || column == YEAR)
        return;
    if (column == WEIGHT)
        m_Rows[row].weight = Converted(value, unit, UnitValue::KILOGRAM);
    else
        m_Rows[row].height = Converted(value, unit, UnitValue::METER);
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell);
}

bool YearsTableModel::SetUnit(Column column, UnitValue::Unit unit)
{
    const UnitValue::UnitType type = column == WEIGHT ? UnitValue::MASS : UnitValue::LENGTH;
    if (column == YEAR || UnitValue::GetUnitType(unit) != type)
        return false;
    (column == WEIGHT ? m_WeightUnit : m_HeightUnit) = unit;
    emit dataChanged(index(0, column), index(m_Rows.size() - 1, column));
    return true;
}

// Counts decimals as the negative base-10 logarithm of the resolution, rounded up. In metric tons
// 0.00001 gives 5; in pounds 0.01 kg is about 0.022, which gives 1.66 and so 2. In grams it is 10,
// which gives -1, and the maximum holds the answer at 0.
int YearsTableModel::Decimals(UnitValue::Unit unit)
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

void YearsTableModel::TakeAddRow()
{
    const int row = AddRow();
    beginInsertRows(QModelIndex(), row, row);
    InsertLinks(row, row);
    // With the add row at 2, the copy takes index 2 and the add row moves to 3. ResetAddRow
    // therefore asks AddRow() afresh, as the index in `row` now belongs to the copy.
    m_Rows.insert(row, m_Rows[row]);
    endInsertRows();
    ResetAddRow();
}

int YearsTableModel::InsertCopy(int from, int year)
{
    const int row = AddRow();
    // A copy by value, so setting the year leaves the source row alone. `from` must be a valid
    // row, and `year` is stored without the clamping SetYear does.
    Line line = m_Rows.at(from);
    line.year = year;
    beginInsertRows(QModelIndex(), row, row);
    InsertLinks(row, from);
    m_Rows.insert(row, line);
    endInsertRows();
    return row;
}

void YearsTableModel::ResetAddRow()
{
    ResetLeading(AddRow());
    ResetLinks(AddRow());
}

QVariant YearsTableModel::LeadingData(int row, int column, int role) const
{
    // Answered before the cast to Column below, after which any column but WEIGHT would be read as
    // a height. The role plays no part in this answer.
    if (column == ActionColumn())
        return row == AddRow() ? Buttons({ADD_BUTTON}) : Buttons({DUPLICATE_BUTTON, DELETE_BUTTON});
    const Line& line = m_Rows.at(row);
    if (column == YEAR) {
        switch (role) {
        case Qt::DisplayRole:
            return Plain(line.year);
        case Qt::EditRole:
            return line.year;
        case WholeRole:
            return true;
        case Qt::TextAlignmentRole:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return QVariant();
        }
    }
    const Column measure = static_cast<Column>(column);
    switch (role) {
    case Qt::DisplayRole:
        // The decimals follow the unit shown: 2 for a weight in kilograms, 3 for a height in
        // metres.
        return Plain(Shown(row, measure), Decimals(Unit(measure)));
    case Qt::EditRole:
        return Shown(row, measure);
    case WholeRole:
        return false;
    case Qt::TextAlignmentRole:
        return int(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

// Emits no dataChanged itself, unlike SetYear and SetMeasure, and leaves the row untouched when it
// returns false.
bool YearsTableModel::SetLeadingData(int row, int column, const QVariant& value)
{
    if (column == YEAR) {
        int year = 0;
        if (!WholeNumber(value, FirstYear(), LastYear(), &year))
            return false;
        m_Rows[row].year = year;
        return true;
    }
    bool number = false;
    const double typed = value.toDouble(&number);
    if (!number || !std::isfinite(typed) || typed < 0.0 || typed > MAXIMUM_MEASURE)
        return false;
    const Column measure = static_cast<Column>(column);
    if (measure == WEIGHT)
        m_Rows[row].weight = Converted(typed, m_WeightUnit, UnitValue::KILOGRAM);
    else
        m_Rows[row].height = Converted(typed, m_HeightUnit, UnitValue::METER);
    return true;
}

// Drops the line only; no links are touched and no row removal is announced from here.
void YearsTableModel::RemoveLeading(int row) { m_Rows.removeAt(row); }

void YearsTableModel::ResetLeading(int row)
{
    // The first year of the range, as a new row shows it.
    m_Rows[row] = Line();
    // The fresh Line above zeroes the year along with the measures, so the year has to be set
    // after it.
    m_Rows[row].year = FirstYear();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
