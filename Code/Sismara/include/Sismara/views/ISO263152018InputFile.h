#pragma once

#include <Sismara/SismaraExport.h>

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

namespace dorvan {
namespace quor {
namespace sismara {

// The input of an ISO 2631-5:2018 assessment as kept in a ".quoriso" file: the subject's year
// of birth and units, and the rows of the Exposures, Patterns and Years tables with the line
// ids that link them. Plain text, one row a line, fields separated by tabs.
class SISMARA_EXPORT ISO263152018InputFile
{
public:
    // The largest line id a file may give a row. The view hands a new row the id after the
    // largest one it holds, so a file's ids must leave room to count on (an int): a billion
    // rows added by hand is room enough.
    static constexpr int MAXIMUM_LINE_ID = 999999999;

    struct Exposure
    {
        QString name;
        int id = 0;
        // "group1" .. "group5".
        QString postureGroup;
        // Ground/seat, lumbar/back, hands, feet; empty where there is none.
        QString paths[4];
    };

    struct Pattern
    {
        QString name;
        int id = 0;
        // (exposure line id, -1 for none; duration in seconds).
        QVector<QPair<int, int>> pairs;
    };

    struct Year
    {
        int year = 0;
        double weight = 0.0;
        double height = 0.0;
        // (pattern line id, -1 for none; number of days).
        QVector<QPair<int, int>> pairs;
    };

    struct Content
    {
        int yearOfBirth = 0;
        // UnitValue::Unit values: a length and a mass.
        int heightUnit = 0;
        int weightUnit = 0;
        // The header rows written above each table's lines; ignored when reading.
        QStringList exposureHeaders;
        QStringList patternHeaders;
        QStringList yearHeaders;
        QVector<Exposure> exposures;
        QVector<Pattern> patterns;
        QVector<Year> years;
    };

    // Replaces the file whole or not at all (UTF-8). False, with the reason in `error`, when it
    // cannot be written. A tab or line break inside a name or path is written as a blank, so
    // that every line keeps its fields.
    static bool Write(const QString& path, const Content& content, QString* error);

    // The structural check: header lines with a version up to 1, a year of birth from 1919, a
    // length and a mass unit, then the three sections, each with at least one line. False, with
    // the reason for the user in `reason` (an empty file, a file cut short, another kind of
    // file, a name that is no regular file and is therefore never opened), when it is not; the
    // sections' faults are also logged.
    static bool IsValid(const QString& path, QString* reason = nullptr);

    // Reads a file that IsValid accepted. False when a line of a section does not have its
    // fields or has a line id outside 0 .. MAXIMUM_LINE_ID; `error` then holds the text for the
    // user ("The Exposure section is invalid.").
    // A name is split from its id at its last colon.
    static bool Read(const QString& path, Content* content, QString* error);
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
