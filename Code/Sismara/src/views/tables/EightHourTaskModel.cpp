/*
 * Table model for a list of tasks whose inputs are typed in and whose results come from a
 * Base8HourEquation. The rows are the tasks, then one empty waiting row while there is room, then
 * the total; the columns are the task name, inputs and results as the constructor's list flags
 * them, and a last one for deleting. An edit or a removal changes m_Tasks, then Recalculate passes
 * all tasks to the equation and stores its results, and Edited is emitted last. SetTasks
 * recalculates too, but neither it nor Clear emits Edited.
 */
#include "views/tables/EightHourTaskModel.h"

#include "views/TypedNumber.h"

#include <Tremdex/Base8HourEquation.h>

#include <algorithm>
#include <cmath>

namespace dorvan {
namespace quor {
namespace sismara {

using tremdex::Base8HourEquation;

namespace {

const QString TOTAL = QStringLiteral("Total (8 hrs equivalent)");

// Written the user's way, as the cell's editor shows the value ("2,50" under German): a cell
// copied into a field is read as the value it shows.
QString Shown(double value) { return TypedNumberText(value, 2); }

} // namespace

// Each column pairs a title with a flag, true for an input and false for a result. The title is
// also the key under which values go to the equation and results are read back, so it must match
// the equation's own key. The equation is used through the pointer given here and is not deleted
// by the destructor.
EightHourTaskModel::EightHourTaskModel(Base8HourEquation* equation, const QList<QPair<QString, bool>>& columns,
                                       QObject* parent)
    : QAbstractTableModel(parent)
    , m_Equation(equation)
    , m_Columns(columns)
{
}

EightHourTaskModel::~EightHourTaskModel() = default;

bool EightHourTaskModel::HasWaitingRow() const { return m_Tasks.size() < Base8HourEquation::MAXIMUM_TASKS; }

int EightHourTaskModel::rowCount(const QModelIndex& parent) const
{
    // With 3 tasks and room for more this gives 3 + 1 + 1 = 5 rows; a full table has no waiting
    // row, only its tasks and the total.
    return parent.isValid() ? 0 : m_Tasks.size() + (HasWaitingRow() ? 1 : 0) + 1;
}

int EightHourTaskModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_Columns.size();
}

bool EightHourTaskModel::IsNumberColumn(int column) const
{
    // The first and last columns are never numbers, whatever their flag says.
    return column > 0 && column < m_Columns.size() - 1 && m_Columns[column].second;
}

EightHourTaskModel::Task EightHourTaskModel::EmptyTask() const
{
    // One value per column, used or not, so that values can be indexed directly by column number.
    return Task{QString(), QVector<double>(m_Columns.size(), 0.0)};
}

bool EightHourTaskModel::IsEmpty(const Task& task) const
{
    // A name alone makes a task, and so does a single input other than zero.
    if (!task.name.isEmpty())
        return false;
    for (int column = 0; column < m_Columns.size(); ++column)
        if (IsNumberColumn(column) && task.values[column] != 0.0)
            return false;
    return true;
}

QVariant EightHourTaskModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const int row = index.row();
    const int column = index.column();
    const bool lastColumn = column == m_Columns.size() - 1;
    if (row == TotalRow()) {
        if (column == 0)
            return role == Qt::DisplayRole ? QVariant(TOTAL) : QVariant();
        // The total row shows results only: input columns stay blank, as does the whole row apart
        // from its title while nothing is calculated.
        if (lastColumn || m_Columns[column].second || m_Results.isEmpty() || role != Qt::DisplayRole)
            return QVariant();
        return Shown(m_Results.last().value(m_Columns[column].first, 0.0));
    }
    if (lastColumn)
        return role == Qt::DisplayRole ? QVariant(tr("Delete")) : QVariant();
    const Task task = IsTask(row) ? m_Tasks[row] : EmptyTask();
    if (column == 0)
        return task.name;
    // The editor gets the plain number, the display its text with two decimals.
    if (m_Columns[column].second)
        return role == Qt::EditRole ? QVariant(task.values[column]) : QVariant(Shown(task.values[column]));
    // A result: shown for tasks only, the waiting row is none.
    if (role != Qt::DisplayRole || !IsTask(row) || row >= m_Results.size() - 1)
        return QVariant();
    return Shown(m_Results[row].value(m_Columns[column].first, 0.0));
}

QString EightHourTaskModel::LongestResult(int column) const
{
    if (column <= 0 || column >= m_Columns.size() - 1 || m_Columns[column].second || m_Results.isEmpty())
        return QString();
    // The total is among the entries compared. All results are written with two decimals, so the
    // largest one also stands for the widest text; with nothing above zero it is the text of 0.
    double largest = 0.0;
    for (const QMap<QString, double>& results : m_Results)
        largest = std::max(largest, results.value(m_Columns[column].first, 0.0));
    return Shown(largest);
}

QVariant EightHourTaskModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_Columns.size())
        return m_Columns[section].first;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags EightHourTaskModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.row() != TotalRow() && (index.column() == 0 || IsNumberColumn(index.column())))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool EightHourTaskModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Going through flags() keeps the total row, the results and the delete column from being
    // written.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int row = index.row();
    const int column = index.column();
    Task task = IsTask(row) ? m_Tasks[row] : EmptyTask();
    if (column == 0) {
        task.name = value.toString();
    } else {
        bool number = false;
        const double typed = value.toDouble(&number);
        // A refused number leaves the task as it was; zero and MAXIMUM_INPUT itself are accepted.
        if (!number || !std::isfinite(typed) || typed < 0.0 || typed > Base8HourEquation::MAXIMUM_INPUT)
            return false;
        task.values[column] = typed;
    }

    if (IsTask(row)) {
        // Confirming an unchanged value succeeds without a recalculation and without Edited.
        if (task.name == m_Tasks[row].name && task.values == m_Tasks[row].values)
            return true;
        m_Tasks[row] = task;
        emit dataChanged(index, index);
    } else {
        // The waiting row becomes a task once it holds something; a new empty row then
        // waits below it, unless the table is full.
        if (IsEmpty(task))
            return true;
        // The row inserted is the new waiting row, below the one being filled. The task that takes
        // the last place turns the waiting row into itself, so the row count stays the same and no
        // insertion may be announced.
        if (m_Tasks.size() + 1 < Base8HourEquation::MAXIMUM_TASKS) {
            beginInsertRows(QModelIndex(), row + 1, row + 1);
            m_Tasks.append(task);
            endInsertRows();
        } else {
            m_Tasks.append(task);
        }
        // The whole row is announced, since its other cells now belong to a task as well.
        emit dataChanged(this->index(row, 0), this->index(row, m_Columns.size() - 1));
    }
    Recalculate();
    emit Edited();
    return true;
}

QList<QMap<QString, QVariant>> EightHourTaskModel::Tasks() const
{
    QList<QMap<QString, QVariant>> tasks;
    tasks.reserve(m_Tasks.size());
    for (const Task& task : m_Tasks) {
        QMap<QString, QVariant> input;
        input.insert(Base8HourEquation::TASK_ID, task.name);
        // Only inputs are passed on; results and the delete column are left out.
        for (int column = 0; column < m_Columns.size(); ++column)
            if (IsNumberColumn(column))
                input.insert(m_Columns[column].first, task.values[column]);
        tasks.append(input);
    }
    return tasks;
}

void EightHourTaskModel::SetTasks(const QList<QMap<QString, QVariant>>& tasks)
{
    beginResetModel();
    m_Tasks.clear();
    m_Tasks.reserve(tasks.size());
    for (const auto& input : tasks) {
        // Tasks beyond the maximum are dropped.
        if (m_Tasks.size() == Base8HourEquation::MAXIMUM_TASKS)
            break;
        Task task = EmptyTask();
        task.name = input.value(Base8HourEquation::TASK_ID).toString();
        for (int column = 0; column < m_Columns.size(); ++column)
            if (IsNumberColumn(column))
                task.values[column] = input.value(m_Columns[column].first, 0.0).toDouble();
        m_Tasks.append(task);
    }
    // Empty tasks at the end would only repeat the waiting row; one between filled tasks keeps its
    // place.
    while (!m_Tasks.isEmpty() && IsEmpty(m_Tasks.last()))
        m_Tasks.removeLast();
    // The old results belong to other rows and must not be shown when the views read the table
    // again after the reset.
    m_Results.clear();
    endResetModel();
    Recalculate();
}

void EightHourTaskModel::Clear()
{
    beginResetModel();
    m_Tasks.clear();
    m_Results.clear();
    endResetModel();
}

bool EightHourTaskModel::RemoveTask(int row)
{
    if (!IsTask(row))
        return false;
    // Asked before the removal, because afterwards there is always room. Going from full to one
    // less, the table loses a task row and gains the waiting row, so its row count ends unchanged.
    const bool hadWaitingRow = HasWaitingRow();
    beginRemoveRows(QModelIndex(), row, row);
    m_Tasks.removeAt(row);
    endRemoveRows();
    if (!hadWaitingRow) {
        // A full table gets its waiting row back.
        beginInsertRows(QModelIndex(), m_Tasks.size(), m_Tasks.size());
        endInsertRows();
    }
    Recalculate();
    emit Edited();
    return true;
}

// Must follow every change of m_Tasks that keeps tasks in the table, as data() matches results to
// tasks by row number alone. All results are announced from the first row to the total, since one
// changed task changes the total too.
void EightHourTaskModel::Recalculate()
{
    m_Equation->SetInputs(Tasks());
    m_Results = m_Equation->CalculateValues();
    for (int column = 1; column < m_Columns.size() - 1; ++column)
        if (!m_Columns[column].second)
            emit dataChanged(index(0, column), index(TotalRow(), column), {Qt::DisplayRole});
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
