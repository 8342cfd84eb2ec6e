/*
 * Shows RMS histories, one series of points per key, as a table of a time column and four RMS
 * columns. SetHistory and Clear change the data inside a model reset, so attached views read
 * everything again. The row count comes from one series, while data looks up the series of each
 * column by itself, so a missing or shorter series gives blank cells.
 */
#include <Sismara/views/RMSTimeHistoryModel.h>

#include "views/TypedNumber.h"

#include <Sismara/weighted/WeightedAccelerationSummaries.h>

#include <cmath>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

// Goes with the cases of headerData, and with data, which takes a column's number above 0 as its
// key: another column needs a heading there and a series under its own number.
const int ColumnCount = 5;

// A sum the standard does not define is no number: "n/a", as in the summaries. Written the
// user's way, as the window's fields are ("0,18" under German).
QString TwoDecimals(double value)
{
    return std::isfinite(value) ? TypedNumberText(value, 2) : QStringLiteral("n/a");
}

} // namespace

RMSTimeHistoryModel::RMSTimeHistoryModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

RMSTimeHistoryModel::~RMSTimeHistoryModel() = default;

void RMSTimeHistoryModel::SetHistory(const QMap<int, QVector<QPointF>>& history)
{
    beginResetModel();
    m_History = history;
    if (!history.isEmpty()) {
        // QMap keeps its keys in order, so this is the series with the lowest key, and its length
        // stands for all.
        m_Rows = history.first().size();
        m_Columns = ColumnCount;
    }
    endResetModel();
}

void RMSTimeHistoryModel::Clear()
{
    beginResetModel();
    m_History.clear();
    // m_Columns is left alone, so a table that has shown a history keeps its headings while it has
    // no rows.
    m_Rows = 0;
    endResetModel();
}

int RMSTimeHistoryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_Rows;
}

int RMSTimeHistoryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_Columns;
}

QVariant RMSTimeHistoryModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return QVariant();
    const int row = index.row();
    // Column 0 is the time of the combination's windows; column d the RMS of key d.
    const int key = index.column() == 0 ? int(WeightedAccelerationSummaries::SumDirection) : index.column();
    const auto series = m_History.constFind(key);
    if (series == m_History.constEnd() || row >= series->size())
        return QVariant();
    const QPointF& point = series->at(row);
    // A point holds the time in x and the RMS in y: (12, 0.314) under key 1 shows 0.31 in column
    // 1. Its x is not read there, so a row is true only when the series share their times.
    return TwoDecimals(index.column() == 0 ? point.x() : point.y());
}

QString RMSTimeHistoryModel::SumNote()
{
    return QStringLiteral("Sum RMS is the root sum of the squares of the X, Y and Z RMS values, without the "
                          "multiplying factors that the summary's Sum applies to each axis.");
}

QVariant RMSTimeHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The base class answers for the row headings, which it numbers from 1.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    // HistoryColumnWidths breaks a heading at its last " (" and looks for the slash after it, so
    // the form of these texts also decides the widths.
    switch (section) {
    case 0:
        return QStringLiteral("Time (s)");
    case 1:
        return QStringLiteral("X RMS (m/s²)");
    case 2:
        return QStringLiteral("Y RMS (m/s²)");
    case 3:
        return QStringLiteral("Z RMS (m/s²)");
    case 4:
        return QStringLiteral("Sum RMS (m/s²)");
    default:
        return QVariant();
    }
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
