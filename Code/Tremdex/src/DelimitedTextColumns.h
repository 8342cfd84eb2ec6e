#pragma once

#include <Tremdex/ParallelWork.h>

#include <QByteArray>
#include <QVector>
#include <QtGlobal>

#include <vector>

class QTextCodec;

namespace dorvan {
namespace quor {
namespace tremdex {
namespace detail {

class TextSource;

// The numeric columns of a delimited text, read line by line: lines end at LF; every piece
// between separators is a cell (ForEachPiece: runs of blanks separate as one, an empty piece
// between other separators is a missing value), converted as ParseDecimalCell does; cell i of
// every line goes to column i. Every line that has cells has as many as the first: so each
// column holds a value of every line. The first cell that is no number (or not a value a
// recording holds, IsRecordableValue), or the first line of another number of cells, ends the
// reading, the values before it and on its line kept, its line still counted for the number
// of columns.
//
// The text is cut at line ends into chunks of about a piece of work each, which the piece loop
// (Utils/ParallelWork.h) hands to the reading threads in every pass. A regular text (every
// line as wide as the first, as recorders write them) is read in one pass: the chunks' lines
// are counted, every column is allocated at the number of lines, and each chunk converts its
// cells straight into its rows. Any other text is read in two passes: the first
// counts each chunk's lines and cells, so that every column is allocated once at its final
// length and each chunk knows where its values go; the second converts the cells and writes
// each value to its place. No value is copied; no column is set to zero before its values
// are written (its pages are first touched by the threads that write them); and memory grows
// with the cells, not with the number of columns (a single line of 500,000 cells makes
// 500,000 columns of one value each).
class DelimitedTextColumns
{
public:
    enum Outcome
    {
        PARSED,
        BAD_CELL
    };

    // The first cell that is no number: its line (counted from 1, empty lines included) and
    // its index in the line, with the start of the line's and the cell's bytes to show the
    // user (at most SHOWN_BYTES each; `...Cut` when there is more). For a line of another
    // number of cells than the first, `cells` is its count and `width` the first line's (the
    // cell is then 0 and its text empty); `cells` is 0 otherwise.
    struct BadCell
    {
        static constexpr int SHOWN_BYTES = 200;
        qint64 line = 0;
        int cell = 0;
        int cells = 0;
        int width = 0;
        QByteArray lineText;
        bool lineCut = false;
        QByteArray cellText;
        bool cellCut = false;

        void Show(const char* lineBegin, const char* lineEnd, const char* cellBegin, const char* cellEnd);
    };

    // What a reading also keeps of the first column when asked (a time column), stretch by
    // stretch of the text as the reading cut it: where its rows lie in the text, so that the
    // line of a row is found again (LineOfRow) without reading the text before it, and the
    // place of the last digit that the text writes each value with (LastDigitPlace): one for
    // the whole stretch when its values share it, as a logger writes them, else one for each.
    struct FirstColumn
    {
        struct Stretch
        {
            qint64 begin = 0;     // the stretch's bytes [begin, end) of the text
            qint64 end = 0;
            qint64 firstRow = 0;  // the row of its first line that has cells
            qint64 firstLine = 0; // its first line, counted from 0
            signed char place = 0;           // of every row, when `places` is empty
            std::vector<signed char> places; // of each row, from firstRow on
        };
        std::vector<Stretch> stretches;

        // The stretch that holds `row` (stretches without rows share their first row with the
        // next): the last that starts at or before it; stretches.size() when none does.
        size_t StretchOfRow(qint64 row) const;
        // The place of the last digit of row `row`'s value.
        int PlaceOfRow(qint64 row) const;
    };

    // `separator` empty: each line's own, as DetectSeparator finds it. `stripCarriageReturn`:
    // a CR that ends a line is no part of it. `progress` is told the share of the reading done
    // and asked between its pieces; once cancelled the reading throws ComputationStopped. On an
    // exception (a cancel, a file that cannot be read to its end or that changed while it was
    // read) the columns are left empty. `firstColumn`, when given, is filled for a text read
    // to its end (PARSED).
    static Outcome Parse(const TextSource& source, bool stripCarriageReturn, const QByteArray& separator,
                         QTextCodec* codec, int threads, const ComputationProgress& progress,
                         QVector<QVector<double>>& columns, BadCell& badCell, FirstColumn* firstColumn = nullptr);

    // The line (counted from 1, empty lines included) that holds row `row` of the columns that
    // Parse read from the same text with the same separator and line ends; reads the one
    // stretch of `firstColumn` that holds it. 0 when no stretch does.
    static qint64 LineOfRow(const TextSource& source, bool stripCarriageReturn, const QByteArray& separator,
                            const FirstColumn& firstColumn, qint64 row);
};

} // namespace detail
} // namespace tremdex
} // namespace quor
} // namespace dorvan
