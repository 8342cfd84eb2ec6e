/*
 * Keeps two lists of column names and the input rows, each a map from a string key to a value; the
 * getters return copies, so changes reach the object only through SetInputs or assignment.
 */
#include <Tremdex/Base8HourEquation.h>

namespace dorvan {
namespace quor {
namespace tremdex {

const QString Base8HourEquation::TASK_ID = QStringLiteral("Task ID");

Base8HourEquation::Base8HourEquation(const QStringList& columnNames, const QStringList& inputColumnNames)
    : m_ColumnNames(columnNames)
    , m_InputColumnNames(inputColumnNames)
{
}

Base8HourEquation::Base8HourEquation(const Base8HourEquation& other) = default;

Base8HourEquation& Base8HourEquation::operator=(const Base8HourEquation& other) = default;

Base8HourEquation::~Base8HourEquation() = default;

QStringList Base8HourEquation::GetColumnNames() const
{
    return m_ColumnNames;
}

QStringList Base8HourEquation::GetInputColumnNames() const
{
    return m_InputColumnNames;
}

QList<QMap<QString, QVariant>> Base8HourEquation::GetInputs() const
{
    return m_Inputs;
}

// Replaces all earlier rows; their keys are not compared with the input column names.
void Base8HourEquation::SetInputs(const QList<QMap<QString, QVariant>>& inputs)
{
    m_Inputs = inputs;
}

} // namespace tremdex
} // namespace quor
} // namespace dorvan
