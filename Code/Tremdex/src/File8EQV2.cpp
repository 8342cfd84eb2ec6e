#include <Tremdex/File8EQV2.h>

#include "TaskFileLimit.h"

#include <Tremdex/Base8HourEquation.h>
#include <Utils/DorvanAssert.h>
#include <Utils/FileToRead.h>
#include <Utils/WholeFile.h>

#include <QFile>
#include <QLocale>
#include <QTextStream>

namespace dorvan {
namespace quor {
namespace tremdex {

using dorvan::kel::utils::DorvanAssert;
using dorvan::kel::utils::WriteWholeFile;

namespace {

const QString FIRST_LINE = QStringLiteral("8EQ_V2");
// The user's inputs are written in the shortest form that reads back to the same double
// (six digits turned 0.123456789 into 0.123457); files written with six digits still read.
const QChar TAB = QLatin1Char('\t');

// A tab or line break inside a name would split its row; a blank keeps the layout.
QString CellText(QString text)
{
    for (QChar& c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return text;
}

} // namespace

File8EQV2::File8EQV2(Base8HourEquation* equation)
    : m_Equation(equation)
{
}

File8EQV2::~File8EQV2() = default;

bool File8EQV2::SaveFile(const QString& path)
{
    if (!DorvanAssert(m_Equation != nullptr, "File8EQV2::SaveFile", "No equation to save"))
        return false;

    m_Error.clear();

    const QList<QMap<QString, QVariant>> rows = m_Equation->GetInputs();
    const QList<QMap<QString, double>> results = m_Equation->CalculateValues();

    const QStringList columns = m_Equation->GetColumnNames();
    QByteArray bytes;
    QTextStream stream(&bytes, QIODevice::WriteOnly);
    stream << FIRST_LINE << '\n';
    stream << Base8HourEquation::TASK_ID;
    for (const QString& column : columns)
        stream << TAB << CellText(column);
    stream << '\n';
    for (int i = 0; i < rows.size(); ++i)
    {
        if (i > 0)
            stream << '\n';
        stream << CellText(rows[i].value(Base8HourEquation::TASK_ID).toString());
        const QMap<QString, double> rowResults = results.value(i);
        for (const QString& column : columns)
        {
            stream << TAB;
            const auto result = rowResults.constFind(column);
            if (result != rowResults.constEnd())
                stream << *result; // recalculated when the file is read: six digits suffice
            else
                stream << QString::number(rows[i].value(column).toDouble(), 'g', QLocale::FloatingPointShortest);
        }
    }
    stream.flush();
    // Written beside the target and renamed over it at the end, so a failed write never
    // leaves a truncated task file in place of the user's.
    return WriteWholeFile(path, bytes, &m_Error);
}

QString File8EQV2::GetError() const
{
    return m_Error;
}

bool File8EQV2::LoadFile(const QString& path)
{
    if (!DorvanAssert(m_Equation != nullptr, "File8EQV2::LoadFile", "No equation to load into"))
        return false;

    // A named pipe or a device would hold the caller in open() or in its reading for ever.
    m_Error = kel::utils::FileToReadProblem(path);
    if (!DorvanAssert(m_Error.isEmpty(), "File8EQV2::LoadFile", m_Error))
        return false;
    QFile file(path);
    if (!DorvanAssert(file.open(QIODevice::ReadOnly), "File8EQV2::LoadFile",
                      QStringLiteral("Could not open the file %1").arg(path)))
        return false;

    QTextStream stream(&file);
    // Without its mark the file is no task table (an executable, a text): refused before it
    // could replace the user's rows.
    if (stream.readLine().trimmed() != FIRST_LINE)
        return false;
    const QStringList keys = stream.readLine().split(TAB, Qt::KeepEmptyParts);
    const QStringList inputs = m_Equation->GetInputColumnNames();
    int lineNumber = 2;

    QList<QMap<QString, QVariant>> rows;
    while (!stream.atEnd())
    {
        const QString line = stream.readLine();
        ++lineNumber;
        // An empty line holds no task (a file of them loaded as millions of empty tasks).
        if (line.trimmed().isEmpty())
            continue;
        if (rows.size() == Base8HourEquation::MAXIMUM_TASKS)
        {
            m_Error = detail::TooManyTasksText();
            return false;
        }
        const QStringList cells = line.split(TAB, Qt::KeepEmptyParts);
        QMap<QString, QVariant> row;
        // Cells beyond the header have no key and are dropped.
        const int count = std::min(cells.size(), keys.size());
        for (int i = 0; i < count; ++i)
        {
            if (i == 0) {
                row.insert(keys[i], cells[i]);
                continue;
            }
            // "nan" would reach a table as its largest value and the totals through it.
            if (inputs.contains(keys[i]) && detail::IsBadValue(cells[i])) {
                m_Error = detail::BadValueText(QStringLiteral("Line %1").arg(lineNumber), keys[i], cells[i]);
                return false;
            }
            row.insert(keys[i], cells[i].toDouble());
        }
        rows.append(row);
    }
    m_Equation->SetInputs(rows);
    return true;
}

} // namespace tremdex
} // namespace quor
} // namespace dorvan
