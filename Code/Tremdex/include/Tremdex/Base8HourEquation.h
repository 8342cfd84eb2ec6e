#pragma once

#include <Tremdex/TremdexExport.h>

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace dorvan {
namespace quor {
namespace tremdex {

// A working day as a table of tasks, one map per task keyed by column key (the task's
// name under TASK_ID as text, the numbers as doubles), and the arithmetic that turns it
// into each task's contribution and the daily total.
class TREMDEX_EXPORT Base8HourEquation
{
public:
    static const QString TASK_ID;
    // The most tasks a task file may bring into a table. The eight-hour dialogs show each
    // task as a row of editors: 250 rows appear within a second, 1,000 took 10 s. A working
    // day holds tens of tasks.
    static constexpr int MAXIMUM_TASKS = 250;

    explicit Base8HourEquation(const QStringList& columnNames);
    Base8HourEquation(const Base8HourEquation& other);
    Base8HourEquation& operator=(const Base8HourEquation& other);
    virtual ~Base8HourEquation();

    // One map per input row, in row order, then one map of the totals. A value that is
    // missing or not a number counts as 0.
    virtual QList<QMap<QString, double>> CalculateValues() = 0;

    QStringList GetColumnNames() const;
    QList<QMap<QString, QVariant>> GetInputs() const;
    void SetInputs(const QList<QMap<QString, QVariant>>& inputs);

protected:
    QList<QMap<QString, QVariant>> m_Inputs;
    QStringList m_ColumnNames;
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
