/*
 * Holds the exposures of an editable table, followed by a last row whose button adds another.
 * m_Rows is never empty: the constructor appends the add row, and TakeAddRow, RemoveExposure and
 * Clear each leave one at the end, which AddRow() relies on. Edits through setData emit
 * dataChanged and Edited, while Set and SetPath emit dataChanged alone, so code can update rows
 * without it passing for a user's edit. Choices() lists the usable rows by name and id.
 */
#include "views/iso2018/ExposuresTableModel.h"

#include "views/iso2018/ISO2018TableModelSupport.h"
#include "views/iso2018/ISO2018TableRole.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace dorvan {
namespace quor {
namespace sismara {

using namespace iso2018tablemodelsupport;

namespace {

struct Posture
{
    const char* text;
    const char* group;
};

// An exposure stores its posture as a place in this array, while edits and choices use the group
// string. The order is that of the choice list, and the first entry is a new row's default. The
// texts are only marked here; PostureText translates them when asked.
const Posture POSTURES[] = {{QT_TR_NOOP("Fork Lift Truck"), "group1"},
                            {QT_TR_NOOP("Wheel Loader"), "group2"},
                            {QT_TR_NOOP("Excavator"), "group3"},
                            {QT_TR_NOOP("Forwarder"), "group4"},
                            {QT_TR_NOOP("Harvester"), "group5"}};

} // namespace

// `headers` must hold six titles, for columns 0 to 5 (name, posture and four files), so that the
// one appended lands on ACTION, column 6.
ExposuresTableModel::ExposuresTableModel(const QStringList& headers, int addRowId, QObject* parent)
    : QAbstractTableModel(parent)
    , m_Headers(headers + QStringList{tr("Action")})
{
    Exposure add;
    add.id = addRowId;
    m_Rows.append(add);
}

int ExposuresTableModel::PostureCount() { return int(sizeof(POSTURES) / sizeof(POSTURES[0])); }

QString ExposuresTableModel::PostureText(int posture)
{
    return posture >= 0 && posture < PostureCount() ? tr(POSTURES[posture].text) : QString();
}

QString ExposuresTableModel::PostureGroup(int posture)
{
    return posture >= 0 && posture < PostureCount() ? QString::fromLatin1(POSTURES[posture].group) : QString();
}

// The reverse of PostureGroup: "group3" gives 2. The comparison is exact, so "Group3" gives -1.
int ExposuresTableModel::PostureOf(const QString& group)
{
    for (int posture = 0; posture < PostureCount(); ++posture)
        if (group == QLatin1String(POSTURES[posture].group))
            return posture;
    return -1;
}

int ExposuresTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_Rows.size(); }

int ExposuresTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : COLUMNS; }

QVariant ExposuresTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_Rows.size())
        return QVariant();
    const Exposure& exposure = m_Rows[index.row()];
    const bool add = index.row() == AddRow();
    const int column = index.column();
    // Must come before the path columns are handled: for ACTION, column - FIRST_FILE is 6 - 2 = 4,
    // past the last path at 3.
    if (column == ACTION)
        return role == ButtonsRole ? Buttons({add ? ADD_BUTTON : DELETE_BUTTON}) : QVariant();
    // The add row shows only its button.
    if (add && role != Qt::EditRole)
        return QVariant();
    // Text first, then value: the order in which ChoiceCellDelegate::setEditorData reads an entry.
    if (column == POSTURE && role == ChoicesRole) {
        QVariantList choices;
        for (int posture = 0; posture < PostureCount(); ++posture)
            choices.append(QVariant(QVariantList{PostureText(posture), PostureGroup(posture)}));
        return choices;
    }
    // A recording's whole path: the cell shows its file's name in the room "Browse" leaves, in a
    // window of 1024 pixels none.
    if (role == Qt::ToolTipRole)
        return column >= FIRST_FILE && !exposure.paths[column - FIRST_FILE].isEmpty()
                   ? QDir::toNativeSeparators(exposure.paths[column - FIRST_FILE])
                   : QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    if (column == NAME)
        return exposure.name;
    // The edit value is the group, as in the choices above, so that the editor finds the current
    // entry.
    if (column == POSTURE)
        return role == Qt::EditRole ? PostureGroup(exposure.posture) : PostureText(exposure.posture);
    // Only the file columns are left here: 2 to 5 stand for paths 0 to 3.
    const QString& path = exposure.paths[column - FIRST_FILE];
    return role == Qt::EditRole ? path : QFileInfo(path).fileName();
}

bool ExposuresTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The add row is not refused: code may fill it through here, though flags() keeps the user
    // from editing it.
    if (!index.isValid() || role != Qt::EditRole || index.row() >= m_Rows.size() || index.column() == ACTION)
        return false;
    Exposure& exposure = m_Rows[index.row()];
    const int column = index.column();
    if (column == NAME) {
        exposure.name = value.toString();
    } else if (column == POSTURE) {
        // An unknown group is refused before anything is changed or emitted.
        const int posture = PostureOf(value.toString());
        if (posture < 0)
            return false;
        exposure.posture = posture;
    } else {
        exposure.paths[column - FIRST_FILE] = value.toString();
    }
    // Views hear of the new value before those who listen for Edited act on it.
    emit dataChanged(index, index);
    emit Edited(index.row(), column);
    return true;
}

Qt::ItemFlags ExposuresTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Enabled, so that the button is drawn and works, but neither selectable nor editable.
    if (index.column() == ACTION || index.row() == AddRow())
        return Qt::ItemIsEnabled;
    // A recording is chosen with its cell's "Browse" button.
    if (index.column() >= FIRST_FILE)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant ExposuresTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Other sections, and the row headers, get the base class's numbers.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_Headers.size())
        return m_Headers[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

void ExposuresTableModel::Set(int row, const Exposure& exposure)
{
    if (row < 0 || row >= m_Rows.size())
        return;
    // The id is replaced with the rest; a caller who wants to keep it must put it in `exposure`.
    m_Rows[row] = exposure;
    emit dataChanged(index(row, 0), index(row, COLUMNS - 1));
}

void ExposuresTableModel::SetPath(int row, int file, const QString& path)
{
    if (row < 0 || row >= m_Rows.size() || file < 0 || file >= FILES)
        return;
    m_Rows[row].paths[file] = path;
    // Only the one cell is reported: file 2 is column 4.
    const QModelIndex cell = index(row, FIRST_FILE + file);
    emit dataChanged(cell, cell);
}

// The line keeps its id as it becomes a data row, so links to that id still hold.
void ExposuresTableModel::TakeAddRow(int addRowId)
{
    const int row = AddRow();
    beginInsertRows(QModelIndex(), row, row);
    // With two exposures the add row is row 2: its copy goes in at 2 and the old one moves to 3.
    // AddRow() then gives 3, the row that is reset below.
    m_Rows.insert(row, m_Rows[row]);
    endInsertRows();
    Exposure add;
    add.id = addRowId;
    Set(AddRow(), add);
}

bool ExposuresTableModel::RemoveExposure(int row)
{
    // Also turns away the add row itself, which must stay last.
    if (row < 0 || row >= AddRow())
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    m_Rows.removeAt(row);
    endRemoveRows();
    return true;
}

void ExposuresTableModel::Clear()
{
    Exposure add;
    // Read before m_Rows is replaced, or the add row's id would be lost.
    add.id = m_Rows.last().id;
    beginResetModel();
    m_Rows = {add};
    endResetModel();
}

bool ExposuresTableModel::HasId(int id) const
{
    // The add row's id counts too, so an id found free here differs from that one as well.
    return std::any_of(m_Rows.cbegin(), m_Rows.cend(), [id](const Exposure& exposure) { return exposure.id == id; });
}

bool ExposuresTableModel::IsValid(int row) const
{
    // `row` must be in range; unlike Set and SetPath, nothing here checks it.
    const Exposure& exposure = m_Rows.at(row);
    if (exposure.name.isEmpty())
        return false;
    // One recording of the four is enough. Only the path's text is looked at, not whether the file
    // exists.
    return std::any_of(std::begin(exposure.paths), std::end(exposure.paths),
                       [](const QString& path) { return !path.isEmpty(); });
}

QVector<LinkChoice> ExposuresTableModel::Choices() const
{
    QVector<LinkChoice> choices;
    // Runs to the last row, so the add row is offered too once it holds a name and a path.
    for (int row = 0; row < m_Rows.size(); ++row)
        if (IsValid(row))
            choices.append({m_Rows[row].name, m_Rows[row].id});
    return choices;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
