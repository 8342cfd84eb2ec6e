#include <Tremdex/File8EQV1.h>

#include "TaskFileLimit.h"

#include <Tremdex/Base8HourEquation.h>
#include <Tremdex/WBV8HourEquation.h>
#include <Utils/DorvanAssert.h>
#include <Utils/FileToRead.h>

#include <QFile>
#include <QTextStream>

namespace dorvan {
namespace quor {
namespace tremdex {

using dorvan::kel::utils::DorvanAssert;

namespace {

// Where the old layout keeps each input, counted from 0 after the quoted task name. The
// hand-arm equation shares the magnitude and duration keys, so one table serves both.
QMap<QString, int> ColumnPositions()
{
    return {{WBV8HourEquation::MEASURED_VDV, 0},
            {WBV8HourEquation::MEASURED_VDV_DURATION, 1},
            {WBV8HourEquation::VIBRATION_MAGNITUDE, 2},
            {WBV8HourEquation::MAGNITUDE_MEASURED_DURATION, 6}};
}

const QChar QUOTE = QLatin1Char('"');
const QString MARK = QStringLiteral("\"8EQ_V1\"");

} // namespace

File8EQV1::File8EQV1(Base8HourEquation* equation)
    : m_Equation(equation)
{
}

File8EQV1::~File8EQV1() = default;

QString File8EQV1::GetError() const
{
    return m_Error;
}

bool File8EQV1::LoadFile(const QString& path)
{
    if (!DorvanAssert(m_Equation != nullptr, "File8EQV1::LoadFile", "No equation to load into"))
        return false;

    // A named pipe or a device would hold the caller in open() or in its reading for ever.
    m_Error = kel::utils::FileToReadProblem(path);
    if (!m_Error.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;

    QTextStream stream(&file);
    // Without its mark, or without a task count after it, the file is no task table (an
    // executable, a text): refused before it could replace the user's rows.
    QString word;
    stream >> word;
    if (word != MARK)
        return false;
    QString countText;
    stream >> countText;
    bool counted = false;
    const int count = countText.toInt(&counted, 10);
    if (!counted || count < 0)
        return false;

    QList<QMap<QString, QVariant>> rows;
    // The count is only a promise: a file holding fewer task words ends the table there.
    for (int i = 0; i < count; ++i)
    {
        word.clear();
        stream >> word;
        if (word.isEmpty())
            break;
        if (rows.size() == Base8HourEquation::MAXIMUM_TASKS)
        {
            m_Error = detail::TooManyTasksText();
            return false;
        }
        QMap<QString, QVariant> row;
        const QStringList parts = word.split(QUOTE, Qt::SkipEmptyParts);
        row.insert(Base8HourEquation::TASK_ID, parts.value(0));
        const QMap<QString, double> numbers = ProcessLine(word);
        for (auto it = numbers.constBegin(); it != numbers.constEnd(); ++it) {
            if (!(it.value() >= 0.0 && it.value() <= Base8HourEquation::MAXIMUM_INPUT)) {
                m_Error = detail::BadValueText(QStringLiteral("Task %1").arg(i + 1), it.key(),
                                               QString::number(it.value()));
                return false;
            }
            row.insert(it.key(), it.value());
        }
        rows.append(row);
    }
    m_Equation->SetInputs(rows);
    return true;
}

QMap<QString, double> File8EQV1::ProcessLine(const QString& line)
{
    QMap<QString, double> values;
    if (m_Equation == nullptr)
        return values;
    const QStringList parts = line.split(QUOTE, Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return values;
    const QStringList numbers = parts.last().split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QMap<QString, int> positions = ColumnPositions();
    const QStringList columns = m_Equation->GetColumnNames();
    for (const QString& column : columns)
    {
        const auto position = positions.constFind(column);
        if (position != positions.constEnd() && *position < numbers.size())
            values.insert(column, numbers[*position].toDouble());
    }
    return values;
}

} // namespace tremdex
} // namespace quor
} // namespace dorvan
