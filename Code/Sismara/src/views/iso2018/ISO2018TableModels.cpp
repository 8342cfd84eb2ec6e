/*
 * Keeps the rows of the exposure, pattern and year tables and serves them to views through Qt's
 * model interface. Choices() of the first two yields names and ids in the form that SetChoices()
 * of a pair table takes, so links between tables go by id. The last row of each table is the add
 * row, which TakeAddRow turns into an ordinary line while a blank one follows it. Values from a
 * view come in through setData, which emits Edited for an accepted change; the other setters do
 * not. The pair tables keep links and leading cells in two lists whose rows must stay in step.
 */
#include "views/iso2018/ISO2018TableModels.h"

#include <QDate>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::UnitValue;

namespace {

// One entry of the posture choice: `text` is the label, translated when shown, and `group` the
// fixed key that editing exchanges, so the language of the user does not reach the values.
struct Posture
{
    const char* text;
    const char* group;
};

// An Exposure holds its posture as an index into this table, so the order counts: index 1 is the
// Wheel Loader with "group2". Reordering the entries changes what an index already held means,
// whereas a group can be looked up again with PostureOf.
const Posture POSTURES[] = {{QT_TR_NOOP("Fork Lift Truck"), "group1"},
                            {QT_TR_NOOP("Wheel Loader"), "group2"},
                            {QT_TR_NOOP("Excavator"), "group3"},
                            {QT_TR_NOOP("Forwarder"), "group4"},
                            {QT_TR_NOOP("Harvester"), "group5"}};

QVariantList Buttons(std::initializer_list<QStringList> buttons)
{
    QVariantList list;
    for (const QStringList& button : buttons)
        list.append(button);
    return list;
}

const QStringList ADD_BUTTON{QStringLiteral(":/Actions/Add.png"), QObject::tr("Add row")};
const QStringList DELETE_BUTTON{QStringLiteral(":/Actions/Delete.png"), QObject::tr("Delete")};
const QStringList DUPLICATE_BUTTON{QStringLiteral(":/Actions/Duplicate.png"), QObject::tr("Duplicate row")};

// Numbers as the spin boxes of a form show them: without group separators.
QString Plain(double value, int decimals)
{
    // A default QLocale follows the application's locale, so the decimal mark stays the user's and
    // only the grouping is switched off. In an English locale 1234.5 with two decimals gives
    // "1234.50", not "1,234.50".
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}

QString Plain(int value)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(value);
}

// A whole number from `minimum` to `maximum` in `value`, or false.
bool WholeNumber(const QVariant& value, double minimum, double maximum, int* whole)
{
    bool number = false;
    const double typed = value.toDouble(&number);
    // With bounds 0 and 365, "12" and 12.0 give 12, while 12.5, 366, an empty text and NaN are
    // refused and `whole` keeps its old value. Testing the range first keeps the cast to int from
    // overflowing, as long as the bounds themselves fit an int.
    if (!number || !std::isfinite(typed) || typed < minimum || typed > maximum || typed != std::floor(typed))
        return false;
    *whole = static_cast<int>(typed);
    return true;
}

// `value` in `from` expressed in `to`; unchanged when the units are the same, so that a value
// typed in the master unit is kept to the last digit.
double Converted(double value, UnitValue::Unit from, UnitValue::Unit to)
{
    // There is no conversion between a mass and a length or for an invalid unit, so the value then
    // comes back as it was instead of going through UnitValue.
    if (from == to || UnitValue::GetUnitType(from) == UnitValue::INVALID_UNITYPE
        || UnitValue::GetUnitType(from) != UnitValue::GetUnitType(to))
        return value;
    return UnitValue(value, from).Get(to);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Exposures

ExposuresTableModel::ExposuresTableModel(const QStringList& headers, int addRowId, QObject* parent)
    : QAbstractTableModel(parent)
    , m_Headers(headers + QStringList{tr("Action")})
{
    // The table starts with just the add row, which has its id from the beginning and can so
    // become an exposure as it stands. Clear relies on m_Rows holding at least this row.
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

// The inverse of PostureGroup. The -1 for an unknown group is outside the table, and PostureText
// and PostureGroup turn it into an empty string.
int ExposuresTableModel::PostureOf(const QString& group)
{
    for (int posture = 0; posture < PostureCount(); ++posture)
        if (group == QLatin1String(POSTURES[posture].group))
            return posture;
    return -1;
}

int ExposuresTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_Rows.size(); }

int ExposuresTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : COLUMNS; }

// An action cell answers only to ButtonsRole. The other cells show one thing and edit another: a
// posture shows its label but edits its group, the same value that ChoicesRole pairs with the
// label, and a recording shows "ride.csv" but edits the full path "/data/ride.csv". The add row
// shows nothing, yet still answers to EditRole.
QVariant ExposuresTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_Rows.size())
        return QVariant();
    const Exposure& exposure = m_Rows[index.row()];
    const bool add = index.row() == AddRow();
    const int column = index.column();
    if (column == ACTION)
        return role == ButtonsRole ? Buttons({add ? ADD_BUTTON : DELETE_BUTTON}) : QVariant();
    // The add row shows only its button.
    if (add && role != Qt::EditRole)
        return QVariant();
    if (column == POSTURE && role == ChoicesRole) {
        QVariantList choices;
        for (int posture = 0; posture < PostureCount(); ++posture)
            choices.append(QVariant(QVariantList{PostureText(posture), PostureGroup(posture)}));
        return choices;
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    if (column == NAME)
        return exposure.name;
    if (column == POSTURE)
        return role == Qt::EditRole ? PostureGroup(exposure.posture) : PostureText(exposure.posture);
    const QString& path = exposure.paths[column - FIRST_FILE];
    return role == Qt::EditRole ? path : QFileInfo(path).fileName();
}

// A posture arrives as its group, and an unknown group is refused before anything is stored or
// signalled. Edited follows dataChanged, so whoever receives it already finds the new value in the
// model. Set and SetPath emit dataChanged alone, which lets a receiver tell typing from filling by
// code.
bool ExposuresTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= m_Rows.size() || index.column() == ACTION)
        return false;
    Exposure& exposure = m_Rows[index.row()];
    const int column = index.column();
    if (column == NAME) {
        exposure.name = value.toString();
    } else if (column == POSTURE) {
        const int posture = PostureOf(value.toString());
        if (posture < 0)
            return false;
        exposure.posture = posture;
    } else {
        exposure.paths[column - FIRST_FILE] = value.toString();
    }
    emit dataChanged(index, index);
    emit Edited(index.row(), column);
    return true;
}

// Without ItemIsEditable a view opens no editor on the add row or on a recording. setData does not
// consult these flags, so a value passed to it directly for such a cell is still stored.
Qt::ItemFlags ExposuresTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == ACTION || index.row() == AddRow())
        return Qt::ItemIsEnabled;
    // A recording is chosen with its cell's "Browse" button.
    if (index.column() >= FIRST_FILE)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant ExposuresTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_Headers.size())
        return m_Headers[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Replaces the whole row, its id included. The add row is allowed here, and TakeAddRow depends on
// that.
void ExposuresTableModel::Set(int row, const Exposure& exposure)
{
    if (row < 0 || row >= m_Rows.size())
        return;
    m_Rows[row] = exposure;
    emit dataChanged(index(row, 0), index(row, COLUMNS - 1));
}

void ExposuresTableModel::SetPath(int row, int file, const QString& path)
{
    if (row < 0 || row >= m_Rows.size() || file < 0 || file >= FILES)
        return;
    m_Rows[row].paths[file] = path;
    const QModelIndex cell = index(row, FIRST_FILE + file);
    emit dataChanged(cell, cell);
}

// The add row becomes an ordinary exposure by putting a copy of it in its own place; the original,
// pushed down by one, is then blanked and given `addRowId`. With two exposures the add row is row
// 2: afterwards row 2 holds its values and id, and row 3 is the new add row.
void ExposuresTableModel::TakeAddRow(int addRowId)
{
    const int row = AddRow();
    beginInsertRows(QModelIndex(), row, row);
    m_Rows.insert(row, m_Rows[row]);
    endInsertRows();
    Exposure add;
    add.id = addRowId;
    Set(AddRow(), add);
}

// The add row is refused along with rows out of range, so there is still one to take the next
// exposure from.
bool ExposuresTableModel::RemoveExposure(int row)
{
    if (row < 0 || row >= AddRow())
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    m_Rows.removeAt(row);
    endRemoveRows();
    return true;
}

void ExposuresTableModel::Clear()
{
    // No new id is passed in, so the add row keeps the one it has; it has to be read before m_Rows
    // is replaced.
    Exposure add;
    add.id = m_Rows.last().id;
    beginResetModel();
    m_Rows = {add};
    endResetModel();
}

// The add row is searched as well, so the id set aside for it counts as taken.
bool ExposuresTableModel::HasId(int id) const
{
    return std::any_of(m_Rows.cbegin(), m_Rows.cend(), [id](const Exposure& exposure) { return exposure.id == id; });
}

// An exposure can be linked to once it has a name and at least one recording; the posture plays no
// part. `row` must be in range, since at() has no fallback.
bool ExposuresTableModel::IsValid(int row) const
{
    const Exposure& exposure = m_Rows.at(row);
    if (exposure.name.isEmpty())
        return false;
    return std::any_of(std::begin(exposure.paths), std::end(exposure.paths),
                       [](const QString& path) { return !path.isEmpty(); });
}

// The loop includes the add row, but a blank one drops out for want of a name. Ids go out rather
// than row numbers, so a link keeps pointing to the same exposure when rows above it are removed.
QVector<LinkChoice> ExposuresTableModel::Choices() const
{
    QVector<LinkChoice> choices;
    for (int row = 0; row < m_Rows.size(); ++row)
        if (IsValid(row))
            choices.append({m_Rows[row].name, m_Rows[row].id});
    return choices;
}

// ---------------------------------------------------------------------------------------
// Pairs

PairTableModel::PairTableModel(const QStringList& leadingHeaders, const QString& choiceHeader,
                               const QString& countHeader, int maximumCount, QObject* parent)
    : QAbstractTableModel(parent)
    , m_LeadingHeaders(leadingHeaders)
    , m_ChoiceHeader(choiceHeader)
    , m_CountHeader(countHeader)
    , m_MaximumCount(maximumCount)
{
    // One line of links for the add row. The derived constructors append the matching line to
    // their own m_Rows, so that both lists start with one row.
    m_Links.append(QVector<Link>(m_Pairs));
}

int PairTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_Links.size(); }

int PairTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ActionColumn() + 1; }

// After the leading columns come a choice and a count for each pair, then the action column. With
// three leading columns and two pairs, columns 3 and 5 are choices, 4 and 6 are counts and 7 is
// the action column.
bool PairTableModel::IsChoiceColumn(int column) const
{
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

// An id that is not among the choices gives a null string, and setData uses this to recognise an
// unknown id.
QString PairTableModel::ChoiceName(int id) const
{
    for (const LinkChoice& choice : m_Choices)
        if (choice.id == id)
            return choice.name;
    return QString();
}

QVariant PairTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_Links.size())
        return QVariant();
    const int row = index.row();
    const int column = index.column();
    // What the action and leading cells hold is known only to the derived class, so they are
    // passed on before any pair index is worked out.
    if (column == ActionColumn())
        return role == ButtonsRole ? LeadingData(row, column, role) : QVariant();
    if (column < LeadingColumns())
        return LeadingData(row, column, role);
    // Both columns of a pair lead to the same link: with three leading columns, 5 and 6 give (5 -
    // 3) / 2 = 1 and (6 - 3) / 2 = 1.
    const Link& link = m_Links[row][(column - LeadingColumns()) / 2];
    if (IsChoiceColumn(column)) {
        if (role == ChoicesRole) {
            // "None" heads the list so that a pair can be set free again. Its id -1 marks a free
            // link throughout this class.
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
        // The derived class checks and stores the value; the signals are sent from here, and only
        // if it was accepted.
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
        // -1 passes although it is not among the choices, because it frees the pair.
        if (!number || (id != -1 && ChoiceName(id).isNull()))
            return false;
        // Picking the id already there succeeds without a signal. For a new id, Edited reports the
        // column the value was entered in, even if Choose has since moved the pair to another one.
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

// Links whose id is no longer offered are set free, those of the add row too. Compact comes last,
// since it works from the ids and may take away columns.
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
    if (!m_Links.isEmpty())
        emit dataChanged(index(0, LeadingColumns()), index(m_Links.size() - 1, ActionColumn() - 1));
    Compact();
}

// Keeps a free pair in the row for the next choice. With a single pair, choosing an id fills it,
// Compact finds nothing to remove and AddPair appends a second one. Setting the first back to -1
// leaves two free pairs, and if both are free in the other rows as well, Compact removes the right
// one.
void PairTableModel::Choose(int row, int pair, int id)
{
    if (row < 0 || row >= m_Links.size() || pair < 0 || pair >= m_Pairs)
        return;
    m_Links[row][pair].id = id;
    EmitRowChanged(row);
    // The pair chosen in the row's last free one: a new pair for the next choice.
    const bool hadFree = RowHasFreePair(row);
    Compact();
    if (!hadFree)
        AddPair();
}

void PairTableModel::SetCount(int row, int pair, int count)
{
    if (row < 0 || row >= m_Links.size() || pair < 0 || pair >= m_Pairs)
        return;
    m_Links[row][pair].count = count;
    const QModelIndex cell = index(row, LeadingColumns() + 2 * pair + 1);
    emit dataChanged(cell, cell);
}

// A chosen entry with a count of 0 does not count as used, and neither does a count without a
// choice.
bool PairTableModel::HasUsedLink(int row) const
{
    const QVector<Link>& links = m_Links.at(row);
    return std::any_of(links.cbegin(), links.cend(), [](const Link& link) { return link.id != -1 && link.count != 0; });
}

bool PairTableModel::RowHasFreePair(int row) const
{
    const QVector<Link>& links = m_Links.at(row);
    return std::any_of(links.cbegin(), links.cend(), [](const Link& link) { return link.id == -1; });
}

// Works in two steps: first the used pairs of each row move left into free ones, then pair columns
// that are free in every row are removed down to one. Moving first is what empties the columns on
// the right. A used pair moves at most once per call, so ids [-1, 7, 9] become [7, 9, -1], and
// [-1, -1, 7] becomes [-1, 7, -1].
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
            // The link moves with its count, and the place it leaves turns free and can take the
            // next used pair on its right.
            links[target] = links[pair];
            links[pair] = Link();
            free.append(pair);
            std::sort(free.begin(), free.end());
            moved = true;
        }
        if (moved)
            EmitRowChanged(row);
    }
    // One free pair column stays, the leftmost.
    QList<int> freePairs;
    // A pair column can go only if it is free in all rows, the add row included; one used link
    // keeps it for the whole table.
    for (int pair = 0; pair < m_Pairs; ++pair)
        if (std::all_of(m_Links.cbegin(), m_Links.cend(),
                        [pair](const QVector<Link>& links) { return links[pair].id == -1; }))
            freePairs.append(pair);
    // Going from right to left keeps the indices still to come valid, and stopping at 1 spares the
    // leftmost. With free pairs 1 and 3 and three leading columns, pair 3 goes as columns 9 and 10
    // and pair 1 stays.
    for (int i = freePairs.size() - 1; i >= 1; --i) {
        const int pair = freePairs[i];
        const int column = LeadingColumns() + 2 * pair;
        beginRemoveColumns(QModelIndex(), column, column + 1);
        for (QVector<Link>& links : m_Links)
            links.removeAt(pair);
        // The column count depends on m_Pairs, so it has to change together with the links,
        // between the begin and end calls.
        --m_Pairs;
        endRemoveColumns();
    }
}

// The new pair goes in where the action column stands, which moves two places to the right. The
// column is taken before m_Pairs grows, since the view must be told the position in the old
// layout.
void PairTableModel::AddPair()
{
    const int column = ActionColumn();
    beginInsertColumns(QModelIndex(), column, column + 1);
    for (QVector<Link>& links : m_Links)
        links.append(Link());
    ++m_Pairs;
    endInsertColumns();
}

// Copies the links of row `from`, or makes a line of free pairs for a negative `from`. It sends no
// signal: the caller has to wrap it in beginInsertRows and endInsertRows and insert its own
// leading line at the same row.
void PairTableModel::InsertLinks(int row, int from)
{
    m_Links.insert(row, from >= 0 ? m_Links[from] : QVector<Link>(m_Pairs));
}

void PairTableModel::ResetLinks(int row)
{
    m_Links[row] = QVector<Link>(m_Pairs);
    EmitRowChanged(row);
}

void PairTableModel::EmitRowChanged(int row) { emit dataChanged(index(row, 0), index(row, ActionColumn())); }

// Links and leading cells go within one begin and end pair, so a view does not see the two lists
// with different lengths.
bool PairTableModel::RemoveLine(int row)
{
    if (row < 0 || row >= AddRow())
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    m_Links.removeAt(row);
    RemoveLeading(row);
    endRemoveRows();
    return true;
}

// The ordinary lines go one at a time from the top, then the add row is blanked. ResetLinks
// signals before the leading cells are reset, hence the last EmitRowChanged. The number of pair
// columns stays as it is.
void PairTableModel::Clear()
{
    while (AddRow() > 0)
        RemoveLine(0);
    ResetLinks(AddRow());
    ResetLeading(AddRow());
    EmitRowChanged(AddRow());
}

// ---------------------------------------------------------------------------------------
// Patterns

PatternsTableModel::PatternsTableModel(int addRowId, QObject* parent)
    : PairTableModel({tr("Name")}, tr("Exposure"), tr("Duration (s)"), MAXIMUM_DURATION, parent)
{
    m_Rows.append({QString(), addRowId});
}

bool PatternsTableModel::HasId(int id) const
{
    return std::any_of(m_Rows.cbegin(), m_Rows.cend(), [id](const Line& line) { return line.id == id; });
}

// Sets name and id only; the links of the row are left alone.
void PatternsTableModel::SetLine(int row, const QString& name, int id)
{
    if (row < 0 || row >= m_Rows.size())
        return;
    m_Rows[row] = {name, id};
    EmitRowChanged(row);
}

// A copy of links, name and id goes in at the add row's place, then the add row, now one further
// down, is blanked. ResetLinks comes last because its signal covers the whole row and so announces
// the cleared name too.
void PatternsTableModel::TakeAddRow(int addRowId)
{
    const int row = AddRow();
    beginInsertRows(QModelIndex(), row, row);
    InsertLinks(row, row);
    m_Rows.insert(row, m_Rows[row]);
    endInsertRows();
    m_Rows[AddRow()] = {QString(), addRowId};
    ResetLinks(AddRow());
}

QVector<LinkChoice> PatternsTableModel::Choices() const
{
    QVector<LinkChoice> choices;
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

// The id stays, so after Clear the add row still has the one it was given.
void PatternsTableModel::ResetLeading(int row) { m_Rows[row].name.clear(); }

// ---------------------------------------------------------------------------------------
// Years

YearsTableModel::YearsTableModel(QObject* parent)
    : PairTableModel({tr("Year"), tr("Weight"), tr("Height")}, tr("Pattern"), tr("Number of days"), MAXIMUM_DAYS,
                     parent)
    , m_WeightUnit(UnitValue::GetDefaultUnit(UnitValue::MASS))
    , m_HeightUnit(UnitValue::GetDefaultUnit(UnitValue::LENGTH))
{
    // Weights are held in kilograms and heights in metres whatever units are shown; m_WeightUnit
    // and m_HeightUnit apply to display and typing. This first add row starts at the current year,
    // while later ones start at FirstYear() through ResetLeading.
    Line first;
    first.year = QDate::currentDate().year();
    m_Rows.append(first);
}

// Worked out anew at each call, so the range follows the system date: during 2024 it runs from
// 1924 to 2124.
int YearsTableModel::FirstYear() { return QDate::currentDate().year() - 100; }

int YearsTableModel::LastYear() { return QDate::currentDate().year() + 100; }

// A year out of range is moved to the nearest end here, whereas SetLeadingData refuses one typed
// into the cell.
void YearsTableModel::SetYear(int row, int year)
{
    if (row < 0 || row >= m_Rows.size())
        return;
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

// `value` is in `unit`, which need not be the unit shown. The range test for typed measures is in
// SetLeadingData and does not apply here.
void YearsTableModel::SetMeasure(int row, Column column, double value, UnitValue::Unit unit)
{
    if (row < 0 || row >= m_Rows.size() || column == YEAR)
        return;
    if (column == WEIGHT)
        m_Rows[row].weight = Converted(value, unit, UnitValue::KILOGRAM);
    else
        m_Rows[row].height = Converted(value, unit, UnitValue::METER);
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell);
}

// Only the display changes, as the lines keep kilograms and metres; hence the signal for the
// entire column. YEAR needs its own test because the line above would treat it as a length.
bool YearsTableModel::SetUnit(Column column, UnitValue::Unit unit)
{
    const UnitValue::UnitType type = column == WEIGHT ? UnitValue::MASS : UnitValue::LENGTH;
    if (column == YEAR || UnitValue::GetUnitType(unit) != type)
        return false;
    (column == WEIGHT ? m_WeightUnit : m_HeightUnit) = unit;
    emit dataChanged(index(0, column), index(m_Rows.size() - 1, column));
    return true;
}

// The decimals needed to show 0.01 kg or 1 mm in `unit`: the negative logarithm of that step,
// rounded up. In pounds the step is about 0.022, whose 1.66 becomes 2; in centimetres 0.1 gives 1;
// in grams 10 gives -1, which is raised to 0. A unit of another type gets 2.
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
    m_Rows.insert(row, m_Rows[row]);
    endInsertRows();
    ResetAddRow();
}

// The copy goes just above the add row, not beside its source, and its new row is returned. The
// year is replaced before the insertion, so the view gets the line already complete.
int YearsTableModel::InsertCopy(int from, int year)
{
    const int row = AddRow();
    Line line = m_Rows.at(from);
    line.year = year;
    beginInsertRows(QModelIndex(), row, row);
    InsertLinks(row, from);
    m_Rows.insert(row, line);
    endInsertRows();
    return row;
}

// The leading cells come first, since the signal from ResetLinks then announces the whole row.
void YearsTableModel::ResetAddRow()
{
    ResetLeading(AddRow());
    ResetLinks(AddRow());
}

QVariant YearsTableModel::LeadingData(int row, int column, int role) const
{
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
        // The text is rounded to the decimals of the unit, while EditRole hands over the number
        // without that rounding, so opening an editor does not lose digits.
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
    // The limits apply to the number in the unit shown, before it is converted, so the largest
    // weight that can be typed depends on that unit.
    if (!number || !std::isfinite(typed) || typed < 0.0 || typed > MAXIMUM_MEASURE)
        return false;
    const Column measure = static_cast<Column>(column);
    if (measure == WEIGHT)
        m_Rows[row].weight = Converted(typed, m_WeightUnit, UnitValue::KILOGRAM);
    else
        m_Rows[row].height = Converted(typed, m_HeightUnit, UnitValue::METER);
    return true;
}

void YearsTableModel::RemoveLeading(int row) { m_Rows.removeAt(row); }

void YearsTableModel::ResetLeading(int row)
{
    // The first year of the range, as a new row shows it.
    m_Rows[row] = Line();
    m_Rows[row].year = FirstYear();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
