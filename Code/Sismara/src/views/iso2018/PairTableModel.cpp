/*
 * Keeps rows of links, each a chosen id with a count, as a Qt table whose columns grow and shrink
 * with the choices. The leading columns come first, then a choice and a count column for each
 * pair, then the action column, and m_Pairs fixes that layout. Edits enter by setData, which hands
 * leading cells to the subclass and link cells to Choose or SetCount. After a choice, Compact
 * closes gaps and drops spare pair columns, and AddPair adds one when the row has none free. The
 * last row is the add row, and the subclass must keep its own rows in step with m_Links.
 */
#include "views/iso2018/PairTableModel.h"

#include "views/iso2018/ISO2018TableModelSupport.h"
#include "views/iso2018/ISO2018TableRole.h"

#include <QSet>

#include <algorithm>

namespace dorvan {
namespace quor {
namespace sismara {

using namespace iso2018tablemodelsupport;

PairTableModel::PairTableModel(const QStringList& leadingHeaders, const QString& choiceHeader,
                               const QString& countHeader, int maximumCount, QObject* parent)
    : QAbstractTableModel(parent)
    , m_LeadingHeaders(leadingHeaders)
    , m_ChoiceHeader(choiceHeader)
    , m_CountHeader(countHeader)
    , m_MaximumCount(maximumCount)
{
    // The add row exists from the start and RemoveLine refuses it, so AddRow() never falls below
    // 0. A subclass has to begin with one row of its own to match.
    m_Links.append(QVector<Link>(m_Pairs));
}

int PairTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_Links.size(); }

int PairTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ActionColumn() + 1; }

bool PairTableModel::IsChoiceColumn(int column) const
{
    // With one leading column and two pairs, columns 1 and 3 are choices, 2 and 4 are counts, and
    // 5 is the action column.
    return column >= LeadingColumns() && column < ActionColumn() && (column - LeadingColumns()) % 2 == 0;
}

bool PairTableModel::IsCountColumn(int column) const
{
    return column >= LeadingColumns() && column < ActionColumn() && (column - LeadingColumns()) % 2 == 1;
}

QStringList PairTableModel::Headers() const
{
    QStringList headers = m_LeadingHeaders;
    for (int pair = 0; pair < m_Pairs; ++pair)
        headers << m_ChoiceHeader << m_CountHeader;
    return headers;
}

QString PairTableModel::ChoiceName(int id) const
{
    for (const LinkChoice& choice : m_Choices)
        if (choice.id == id)
            return choice.name;
    // A null string, by which setData recognises an id that is not among the choices.
    return QString();
}

QVariant PairTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_Links.size())
        return QVariant();
    const int row = index.row();
    const int column = index.column();
    if (column == ActionColumn())
        return role == ButtonsRole ? LeadingData(row, column, role) : QVariant();
    if (column < LeadingColumns())
        return LeadingData(row, column, role);
    // Both columns of a pair divide to the same link: with one leading column, columns 3 and 4
    // give pair 1.
    const Link& link = m_Links[row][(column - LeadingColumns()) / 2];
    if (IsChoiceColumn(column)) {
        if (role == ChoicesRole) {
            // Each entry is a list of a name and an id. None comes first with -1, the id that
            // marks a free pair.
            QVariantList choices{QVariant(QVariantList{tr("None"), -1})};
            for (const LinkChoice& choice : m_Choices)
                choices.append(QVariant(QVariantList{choice.name, choice.id}));
            return choices;
        }
        if (role == Qt::EditRole)
            return link.id;
        if (role == Qt::DisplayRole)
            return link.id == -1 ? tr("None") : ChoiceName(link.id);
        return QVariant();
    }
    switch (role) {
    case Qt::DisplayRole:
        return Plain(link.count);
    case Qt::EditRole:
        return link.count;
    case Qt::TextAlignmentRole:
        return int(Qt::AlignRight | Qt::AlignVCenter);
    case WholeRole:
        return true;
    default:
        return QVariant();
    }
}

bool PairTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= m_Links.size() || index.column() >= ActionColumn())
        return false;
    const int row = index.row();
    const int column = index.column();
    if (column < LeadingColumns()) {
        if (!SetLeadingData(row, column, value))
            return false;
        emit dataChanged(index, index);
        emit Edited(row, column);
        return true;
    }
    const int pair = (column - LeadingColumns()) / 2;
    if (IsChoiceColumn(column)) {
        bool number = false;
        const int id = value.toInt(&number);
        if (!number || (id != -1 && ChoiceName(id).isNull()))
            return false;
        // Choosing the same id again succeeds without a signal. After a change Compact may have
        // moved the link, so Edited names the column that was edited, not where the link is now.
        if (id != m_Links[row][pair].id) {
            Choose(row, pair, id);
            emit Edited(row, column);
        }
        return true;
    }
    int count = 0;
    if (!WholeNumber(value, 0, m_MaximumCount, &count))
        return false;
    SetCount(row, pair, count);
    emit Edited(row, column);
    return true;
}

Qt::ItemFlags PairTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == ActionColumn())
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant PairTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section <= ActionColumn())
        return section == ActionColumn() ? tr("Action") : Headers().value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void PairTableModel::SetChoices(const QVector<LinkChoice>& choices)
{
    m_Choices = choices;
    QSet<int> ids;
    for (const LinkChoice& choice : choices)
        ids.insert(choice.id);
    for (QVector<Link>& links : m_Links)
        for (Link& link : links)
            if (!ids.contains(link.id))
                link.id = -1;
    // Links hold ids and not names, so all link cells are announced: a choice may have a new name
    // under an unchanged id.
    if (!m_Links.isEmpty())
        emit dataChanged(index(0, LeadingColumns()), index(m_Links.size() - 1, ActionColumn() - 1));
    Compact();
}

void PairTableModel::Choose(int row, int pair, int id)
{
    if (row < 0 || row >= m_Links.size() || pair < 0 || pair >= m_Pairs)
        return;
    m_Links[row][pair].id = id;
    // Compact announces only the rows in which a pair moved, so the chosen row is announced here
    // in any case.
    EmitRowChanged(row);
    // The pair chosen in the row's last free one: a new pair for the next choice.
    const bool hadFree = RowHasFreePair(row);
    Compact();
    if (!hadFree)
        AddPair();
}

// No compaction follows, because a pair is free by its id alone, whatever its count. The range of
// the count is checked in setData, not here.
void PairTableModel::SetCount(int row, int pair, int count)
{
    if (row < 0 || row >= m_Links.size() || pair < 0 || pair >= m_Pairs)
        return;
    m_Links[row][pair].count = count;
    const QModelIndex cell = index(row, LeadingColumns() + 2 * pair + 1);
    emit dataChanged(cell, cell);
}

bool PairTableModel::HasUsedLink(int row) const
{
    const QVector<Link>& links = m_Links.at(row);
    // The id and the count must be set in the same pair; a choice with a count of 0 does not make
    // the row used.
    return std::any_of(links.cbegin(), links.cend(), [](const Link& link) { return link.id != -1 && link.count != 0; });
}

bool PairTableModel::RowHasFreePair(int row) const
{
    const QVector<Link>& links = m_Links.at(row);
    return std::any_of(links.cbegin(), links.cend(), [](const Link& link) { return link.id == -1; });
}

// Works in two steps: each row closes up by itself, then pair columns free in all rows are removed
// but for the leftmost. Each chosen pair moves at most once. A row of A, free, B, free, C becomes
// A, B, free, C, free: B takes pair 1 and leaves pair 2 free, then C takes pair 3, the nearest on
// its left.
void PairTableModel::Compact()
{
    for (int row = 0; row < m_Links.size(); ++row) {
        QVector<Link>& links = m_Links[row];
        QList<int> free;
        bool moved = false;
        for (int pair = 0; pair < links.size(); ++pair) {
            if (links[pair].id == -1) {
                free.append(pair);
                continue;
            }
            if (free.isEmpty())
                continue;
            // Into the nearest free pair on the left.
            const int target = free.takeLast();
            links[target] = links[pair];
            links[pair] = Link();
            free.append(pair);
            // Sorted so that takeLast gives the rightmost free pair, which is the nearest one to
            // the left of the next chosen pair.
            std::sort(free.begin(), free.end());
            moved = true;
        }
        if (moved)
            EmitRowChanged(row);
    }
    // One free pair column stays, the leftmost.
    QList<int> freePairs;
    for (int pair = 0; pair < m_Pairs; ++pair)
        if (std::all_of(m_Links.cbegin(), m_Links.cend(),
                        [pair](const QVector<Link>& links) { return links[pair].id == -1; }))
            freePairs.append(pair);
    // From right to left, so the indexes still waiting in freePairs stay correct after each
    // removal. Entry 0 is kept. With one leading column and pairs 2 and 3 free, pair 3 goes, which
    // is columns 7 and 8.
    for (int i = freePairs.size() - 1; i >= 1; --i) {
        const int pair = freePairs[i];
        const int column = LeadingColumns() + 2 * pair;
        beginRemoveColumns(QModelIndex(), column, column + 1);
        for (QVector<Link>& links : m_Links)
            links.removeAt(pair);
        --m_Pairs;
        endRemoveColumns();
    }
}

void PairTableModel::AddPair()
{
    // The new pair takes the place of the action column, which moves two to the right. m_Pairs
    // grows before endInsertColumns, since columnCount is derived from it.
    const int column = ActionColumn();
    beginInsertColumns(QModelIndex(), column, column + 1);
    for (QVector<Link>& links : m_Links)
        links.append(Link());
    ++m_Pairs;
    endInsertColumns();
}

void PairTableModel::InsertLinks(int row, int from)
{
    // `from` counts rows as they are before the insertion. The new row gets a copy of those links,
    // so later changes to one row leave the other alone.
    m_Links.insert(row, from >= 0 ? m_Links[from] : QVector<Link>(m_Pairs));
}

void PairTableModel::ResetLinks(int row)
{
    m_Links[row] = QVector<Link>(m_Pairs);
    EmitRowChanged(row);
}

void PairTableModel::EmitRowChanged(int row) { emit dataChanged(index(row, 0), index(row, ActionColumn())); }

bool PairTableModel::RemoveLine(int row)
{
    if (row < 0 || row >= AddRow())
        return false;
    // m_Links and the subclass's rows both lose the line before endRemoveRows, so they agree again
    // when the views react.
    beginRemoveRows(QModelIndex(), row, row);
    m_Links.removeAt(row);
    RemoveLeading(row);
    endRemoveRows();
    return true;
}

void PairTableModel::Clear()
{
    while (AddRow() > 0)
        RemoveLine(0);
    ResetLinks(AddRow());
    ResetLeading(AddRow());
    // ResetLinks announced the row before its leading cells were reset, so it is announced once
    // more.
    EmitRowChanged(AddRow());
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
