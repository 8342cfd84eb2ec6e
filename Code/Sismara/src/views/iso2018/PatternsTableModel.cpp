/*
 * Adds a name and an id to each row of links in the base table. m_Rows runs parallel to the base's
 * links, with the add row last in both, so each insertion or removal must reach both. The base
 * calls the leading-cell methods here and sends the change signals for them.
 */
#include "views/iso2018/PatternsTableModel.h"

#include "views/iso2018/ISO2018TableModelSupport.h"

#include <algorithm>

namespace dorvan {
namespace quor {
namespace sismara {

using namespace iso2018tablemodelsupport;

PatternsTableModel::PatternsTableModel(int addRowId, QObject* parent)
    : PairTableModel({tr("Name")}, tr("Exposure"), tr("Duration (s)"), MAXIMUM_DURATION, parent)
{
    m_Rows.append({QString(), addRowId});
}

bool PatternsTableModel::HasId(int id) const
{
    return std::any_of(m_Rows.cbegin(), m_Rows.cend(), [id](const Line& line) { return line.id == id; });
}

void PatternsTableModel::SetLine(int row, const QString& name, int id)
{
    if (row < 0 || row >= m_Rows.size())
        return;
    m_Rows[row] = {name, id};
    EmitRowChanged(row);
}

void PatternsTableModel::TakeAddRow(int addRowId)
{
    // With two data rows the add row is row 2: the copy goes in at 2 and the add row moves to 3,
    // so AddRow() has to be asked again after the insertion.
    const int row = AddRow();
    beginInsertRows(QModelIndex(), row, row);
    InsertLinks(row, row);
    m_Rows.insert(row, m_Rows[row]);
    endInsertRows();
    m_Rows[AddRow()] = {QString(), addRowId};
    // Comes after the name and id are set, because its signal covers the whole row.
    ResetLinks(AddRow());
}

QVector<LinkChoice> PatternsTableModel::Choices() const
{
    QVector<LinkChoice> choices;
    // The add row is included, so it is offered too once it has a name and a used exposure.
    for (int row = 0; row < m_Rows.size(); ++row)
        if (IsValid(row))
            choices.append({m_Rows[row].name, m_Rows[row].id});
    return choices;
}

QVariant PatternsTableModel::LeadingData(int row, int column, int role) const
{
    if (column == ActionColumn())
        return Buttons({row == AddRow() ? ADD_BUTTON : DELETE_BUTTON});
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_Rows.at(row).name;
    return QVariant();
}

bool PatternsTableModel::SetLeadingData(int row, int, const QVariant& value)
{
    m_Rows[row].name = value.toString();
    return true;
}

void PatternsTableModel::RemoveLeading(int row) { m_Rows.removeAt(row); }

// The id stays, and Clear announces the row afterwards.
void PatternsTableModel::ResetLeading(int row) { m_Rows[row].name.clear(); }

} // namespace sismara
} // namespace quor
} // namespace dorvan
