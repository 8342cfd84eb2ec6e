#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

namespace dorvan {
namespace quor {
namespace tremdex {
class Base8HourEquation;
}
namespace sismara {

// The task table of an eight-hour dialog: the tasks of the working day (a name and the
// measured values, at full precision, in the equation's units), one empty row waiting at the
// bottom for the next task while the table holds fewer than Base8HourEquation::MAXIMUM_TASKS,
// then the total row. Every change recalculates the equation, whose results fill the
// columns that are not typed and the total row.
class EightHourTaskModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // `columns`: the column keys in table order, each with true when the user types it; the
    // first is the task's name, the last the column of the row's Delete button. The equation
    // is not owned.
    EightHourTaskModel(tremdex::Base8HourEquation* equation, const QList<QPair<QString, bool>>& columns,
                       QObject* parent);
    ~EightHourTaskModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A number outside 0..Base8HourEquation::MAXIMUM_INPUT, or not finite, is refused.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    int TaskCount() const { return m_Tasks.size(); }
    int TotalRow() const { return rowCount() - 1; }
    // A row the user may delete: any task (not the waiting row, not the total row).
    bool IsTask(int row) const { return row >= 0 && row < m_Tasks.size(); }
    bool IsNumberColumn(int column) const;
    QString ColumnKey(int column) const { return m_Columns.value(column).first; }
    // The text of the largest result that `column` shows, which is its longest: results are
    // never negative, and each shows two decimals. Empty while the column shows none.
    QString LongestResult(int column) const;

    // The tasks as the equation's input rows.
    QList<QMap<QString, QVariant>> Tasks() const;
    // Replaces the tasks with `tasks` (loaded from a file); empty tasks at the end are the
    // waiting row of the table that was saved and are dropped. Shows the results.
    void SetTasks(const QList<QMap<QString, QVariant>>& tasks);
    // No task, and no result shown until the next change.
    void Clear();
    bool RemoveTask(int row);

signals:
    // The user changed the table: a cell was edited or a task removed.
    void Edited();

private:
    struct Task
    {
        QString name;
        QVector<double> values; // by column; only the typed columns are used
    };

    bool IsEmpty(const Task& task) const;
    Task EmptyTask() const;
    bool HasWaitingRow() const;
    void Recalculate();

    tremdex::Base8HourEquation* m_Equation;
    QList<QPair<QString, bool>> m_Columns;
    QVector<Task> m_Tasks;
    // One map per task, then the totals; empty until the first change.
    QList<QMap<QString, double>> m_Results;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
