/*
 * Keeps a table of years in which the last element of m_Entries is a placeholder rather than data.
 * Accepted edits pass through setData, which stores the value and, when it landed on the
 * placeholder, appends a fresh one; RemoveEntry refuses that last row, so the vector is not empty
 * once constructed. Weights and heights are converted on the way in and, through Shown, on the way
 * out. That is why SetUnit only has to change the unit and announce the column.
 */
#include "views/iso2018/YearEntriesModel.h"

#include "views/TypedNumber.h"

#include <QDate>

#include <cmath>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::UnitValue;

YearEntriesModel::YearEntriesModel(const QStringList& headers, QObject* parent)
    : QAbstractTableModel(parent)
    , m_Headers(headers)
    , m_WeightUnit(UnitValue::GetDefaultUnit(UnitValue::MASS))
    , m_HeightUnit(UnitValue::GetDefaultUnit(UnitValue::LENGTH))
{
    m_Entries.append(NewEntry());
}

// Read from the clock at each call, so the range moves with the calendar: in 2024 it runs from
// 1924 to 2124.
int YearEntriesModel::FirstYear() { return QDate::currentDate().year() - 100; }

int YearEntriesModel::LastYear() { return QDate::currentDate().year() + 100; }

double YearEntriesModel::Minimum(int column) { return column == YEAR ? FirstYear() : 0.0; }

double YearEntriesModel::Maximum(int column) { return column == YEAR ? LastYear() : MAXIMUM_NUMBER; }

YearEntriesModel::Entry YearEntriesModel::NewEntry() const
{
    Entry entry;
    // A subject in the middle of a working life.
    entry.year = QDate::currentDate().year() - 45;
    return entry;
}

// Cells of a table have no children, so a valid parent has to get a count of 0.
int YearEntriesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_Entries.size(); }

int YearEntriesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : COLUMNS; }

double YearEntriesModel::Shown(const Entry& entry, int column) const
{
    // Whatever is not WEIGHT is read as a height, so callers must pass one of those two columns.
    if (column == WEIGHT)
        return UnitValue(entry.weight, UnitValue::KILOGRAM).Get(m_WeightUnit);
    return UnitValue(entry.height, UnitValue::METER).Get(m_HeightUnit);
}

QVariant YearEntriesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_Entries.size())
        return QVariant();
    const Entry& entry = m_Entries[index.row()];
    const bool waiting = index.row() == m_Entries.size() - 1;
    if (role == Qt::TextAlignmentRole && IsNumberColumn(index.column()))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    switch (index.column()) {
    case YEAR:
        return entry.year;
    case WEIGHT:
    case HEIGHT:
        // The edit role skips TypedNumberText, so an editor starts from the full number and not
        // from the shortened text.
        if (role == Qt::EditRole)
            return Shown(entry, index.column());
        return TypedNumberText(Shown(entry, index.column()), 2);
    case PATTERN:
        return entry.pattern;
    case DAYS:
        return entry.days;
    case ACTION:
        return waiting || role == Qt::EditRole ? QVariant() : QVariant(tr("Delete"));
    default:
        return QVariant();
    }
}

bool YearEntriesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= m_Entries.size() || index.column() == ACTION)
        return false;
    Entry& entry = m_Entries[index.row()];
    if (index.column() == PATTERN) {
        entry.pattern = value.toString();
    } else {
        bool number = false;
        const double typed = value.toDouble(&number);
        // NaN compares false with both bounds and would slip through the range test without
        // isfinite. The bounds apply to the number as typed, in the unit shown, before any
        // conversion.
        if (!number || !std::isfinite(typed) || typed < Minimum(index.column()) || typed > Maximum(index.column()))
            return false;
        // A year typed as 2020.5 differs from its floor, 2020, and is refused here; the casts
        // below would silently drop the fraction.
        const bool whole = index.column() == YEAR || index.column() == DAYS;
        if (whole && typed != std::floor(typed))
            return false;
        switch (index.column()) {
        case YEAR:
            entry.year = static_cast<int>(typed);
            break;
        case WEIGHT:
            entry.weight = UnitValue(typed, m_WeightUnit).Get(UnitValue::KILOGRAM);
            break;
        case HEIGHT:
            entry.height = UnitValue(typed, m_HeightUnit).Get(UnitValue::METER);
            break;
        default:
            entry.days = static_cast<int>(typed);
            break;
        }
    }
    emit dataChanged(index, index);
    if (index.row() == m_Entries.size() - 1) {
        // The waiting row has become a year: its Delete shows, and the next row waits.
        emit dataChanged(index.siblingAtColumn(ACTION), index.siblingAtColumn(ACTION));
        // The new row is announced before the append changes size(): with 3 rows held, it is row
        // 3.
        beginInsertRows(QModelIndex(), m_Entries.size(), m_Entries.size());
        // Appending can move the vector's storage, so the entry reference taken above must not be
        // used after this.
        m_Entries.append(NewEntry());
        endInsertRows();
    }
    return true;
}

Qt::ItemFlags YearEntriesModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == ACTION)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant YearEntriesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_Headers.size())
        return m_Headers[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool YearEntriesModel::RemoveEntry(int row)
{
    // With 3 rows, rows 0 and 1 can go; row 2 is the waiting one.
    if (row < 0 || row >= m_Entries.size() - 1)
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    m_Entries.removeAt(row);
    endRemoveRows();
    return true;
}

bool YearEntriesModel::SetUnit(Column column, UnitValue::Unit unit)
{
    // The type comes out as LENGTH for every column but WEIGHT, so the column test below is what
    // stops DAYS, for one, from changing the height unit.
    const UnitValue::UnitType type = column == WEIGHT ? UnitValue::MASS : UnitValue::LENGTH;
    if ((column != WEIGHT && column != HEIGHT) || UnitValue::GetUnitType(unit) != type)
        return false;
    (column == WEIGHT ? m_WeightUnit : m_HeightUnit) = unit;
    emit dataChanged(index(0, column), index(m_Entries.size() - 1, column));
    return true;
}

UnitValue::Unit YearEntriesModel::Unit(Column column) const
{
    return column == WEIGHT ? m_WeightUnit : m_HeightUnit;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
