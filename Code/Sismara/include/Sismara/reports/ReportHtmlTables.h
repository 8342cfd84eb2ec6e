#pragma once

#include <Sismara/SismaraExport.h>
#include <Utils/ComputationProgress.h>

#include <QString>
#include <QVector>

#include <functional>

namespace dorvan {
namespace quor {
namespace sismara {

// The long tables of a report's HTML and where their rows begin, so that the PDF printer can
// lay out and print such a table a piece at a time. Only tables that a cut between two rows
// leaves as they are are listed: at the top level of the text (no element around them left
// open), with nothing but white space before the first row, and without tables inside, row
// groups, a caption, column elements, or cells spanning rows or columns.
class SISMARA_EXPORT ReportHtmlTables
{
public:
    // Offsets into the HTML.
    struct Table
    {
        // "<table" and just after the ">" of that tag.
        int tagStart = 0;
        int tagEnd = 0;
        // Each "<tr" of the table: a row runs up to the next one or to "</table".
        QVector<int> rowStarts;
        int rowsEnd = 0;
    };

    // The tables of `html` with more than `minimumRows` rows, in the order of the text. A shift's
    // report holds millions of tags: `progress` is told how far the reading is and asked every
    // few thousand of them (a cancel throws ComputationStopped).
    static QVector<Table> Find(const QString& html, int minimumRows, const kel::utils::ComputationProgress& progress);
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
