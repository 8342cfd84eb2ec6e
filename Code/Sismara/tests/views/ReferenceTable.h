#pragma once

// The rows of a reference table that a script under tools/ wrote beside the tests.
#include <QFile>
#include <QList>
#include <QStringList>

namespace viewstest {

// The lines of the table at `path` split at white space; comments ('#') and blank lines left out.
inline QList<QStringList> ReferenceRows(const QString& path)
{
    QList<QStringList> rows;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    while (!file.atEnd()) {
        const QStringList fields = QString::fromLatin1(file.readLine()).simplified().split(' ', Qt::SkipEmptyParts);
        if (!fields.isEmpty() && !fields.first().startsWith('#'))
            rows.append(fields);
    }
    return rows;
}

} // namespace viewstest
