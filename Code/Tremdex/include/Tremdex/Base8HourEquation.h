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
    // The most tasks a table holds, saved or opened alike. A working day holds tens of
    // tasks; the eight-hour dialogs open, show and total this many within a second.
    static constexpr int MAXIMUM_TASKS = 10000;
    // The largest value an input may hold; inputs are never negative.
    static constexpr double MAXIMUM_INPUT = 999999.0;

    // `columnNames`: every column, in table order; `inputColumnNames`: those of them that
    // are typed, the others being calculated.
    Base8HourEquation(const QStringList& columnNames, const QStringList& inputColumnNames);
    Base8HourEquation(const Base8HourEquation& other);
    Base8HourEquation& operator=(const Base8HourEquation& other);
    virtual ~Base8HourEquation();

    // One map per input row, in row order, then one map of the totals. A value that is
    // missing or not a number counts as 0.
    virtual QList<QMap<QString, double>> CalculateValues() = 0;

    QStringList GetColumnNames() const;
    QStringList GetInputColumnNames() const;
    QList<QMap<QString, QVariant>> GetInputs() const;
    void SetInputs(const QList<QMap<QString, QVariant>>& inputs);

protected:
    QList<QMap<QString, QVariant>> m_Inputs;
    QStringList m_ColumnNames;
    QStringList m_InputColumnNames;
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
