#pragma once

// The rows of a reference table that a script under tools/ wrote beside the tests.
#include <QFile>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QVector>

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

// A point of a reference spectrum: its band's or point's index, its frequency and its value.
struct ReferencePoint
{
    int index;
    double frequency;
    double value;
};

// The spectra of a table of lines "<spectrum> <window> <index> <frequency> <value>" (as
// tools/mean_free_spectra_reference.py writes them), by "<spectrum> <window>".
inline QMap<QString, QVector<ReferencePoint>> ReferenceSpectra(const QString& path)
{
    QMap<QString, QVector<ReferencePoint>> spectra;
    for (const QStringList& fields : ReferenceRows(path))
        if (fields.size() == 5)
            spectra[fields[0] + ' ' + fields[1]].append({fields[2].toInt(), fields[3].toDouble(), fields[4].toDouble()});
    return spectra;
}

} // namespace viewstest
