/*
 * Lists the sections given by a callback as table rows. The callback is called only in
 * SelectionsChanged, which copies the list into m_Rows; the other methods answer from that copy.
 * Whoever changes the list must therefore call SelectionsChanged afterwards, or the table goes on
 * showing the old rows.
 */
#include "views/tables/SectionsTableModel.h"

#include "views/TypedNumber.h"

#include <QStringList>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

const QStringList HEADERS{QStringLiteral("Section"), QStringLiteral("Start (s)"), QStringLiteral("End (s)"),
                          QStringLiteral("Action")};

} // namespace

SectionsTableModel::SectionsTableModel(std::function<QVector<Section>()> sections, QObject* parent)
    : QAbstractTableModel(parent)
    , m_Sections(std::move(sections))
{
    // Fills the rows at once, so the callback has to work already while the model is constructed;
    // an empty std::function would throw here.
    SelectionsChanged();
}

SectionsTableModel::~SectionsTableModel() = default;

int SectionsTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_Rows.size(); }

int SectionsTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : HEADERS.size(); }

QVariant SectionsTableModel::data(const QModelIndex& index, int role) const
{
    // A plain index kept from before a reset can lie past the end of a list that has become
    // shorter.
    if (!index.isValid() || index.row() >= m_Rows.size())
        return QVariant();
    const Section& section = m_Rows[index.row()];
    switch (index.column()) {
    case 0:
        if (role == Qt::DisplayRole)
            return QStringLiteral("Section %1").arg(index.row() + 1);
        // The id stays with its section while the number follows the row: with ids 3 and 7,
        // deleting the first makes id 7 "Section 1". Code that acts on a row needs the id.
        if (role == Qt::UserRole)
            return section.id;
        break;
    case 1:
    case 2: {
        const double seconds = index.column() == 1 ? section.start : section.end;
        // As the Add Section box beside the table shows its times, which a time copied from
        // here is typed into: "10,000" under German, never "10.000".
        if (role == Qt::DisplayRole)
            return TypedNumberText(seconds, 3);
        if (role == Qt::UserRole)
            return seconds;
        break;
    }
    case 3:
        if (role == Qt::DisplayRole)
            return QStringLiteral("Delete");
        break;
    default:
        break;
    }
    return QVariant();
}

QVariant SectionsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A section outside HEADERS must not reach the list's operator[], which requires a valid
    // position.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < HEADERS.size())
        return HEADERS[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags SectionsTableModel::flags(const QModelIndex& index) const
{
    // The rows show the selections: a time typed over would change nothing but the text.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void SectionsTableModel::SelectionsChanged()
{
    // A full reset allows for any change of the list, and a deletion renumbers the rows below it
    // anyway. Views lose their selection and current cell with it.
    beginResetModel();
    m_Rows = m_Sections();
    endResetModel();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
