#pragma once

#include <Sismara/SismaraExport.h>
#include <Utils/ComputationProgress.h>

#include <QString>

class QPrinter;
class QTextDocument;

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::ComputationProgress;

// Prints the HTML of a report on a printer the way QTextDocument::print does (2-cm margins,
// the page number at the bottom right of every page), with the same text on the same pages,
// but a long table is laid out and printed a piece of rows at a time instead of the whole
// document at once. QTextDocument::print lays the whole document out again and again (the
// original, then its copy after every setting it changes), which takes minutes for a table
// of a shift's running RMS, and holds all of it in memory. Cut into pieces, every row is laid
// out once, memory stays small, and the caller hears how far the printing has come between
// pieces and pages.
//
// A piece ends a few hundred rows into a long table (ReportHtmlTables); of its pages all
// but the last are printed, and the next piece starts with the row that opened that last
// page, so pages break where they break in the whole document. Rows after the first piece
// of a table keep the columns where the first piece put them (Qt would narrow them without
// the heading row); a column whose later rows need more room widens, as in the whole table,
// rather than break their text into more lines.
//
// The pages of a long table that hold nothing but rows of numbers are drawn straight from the
// rows' text, where the layout of the first such page put its text, instead of being laid out:
// a page of a shift's table costs the printer's drawing of its text and no more.
//
// Where QTextDocument::print would leave a heading at the foot of a page and put what it heads
// (a picture, a table's first row of data) on the next, the heading starts the next page with
// it; so do the headings after it and the caption and header rows of the table they head.
class SISMARA_EXPORT ReportPdfPrinter
{
public:
    // Rows of long tables laid out at a time: a piece takes about a tenth of a second.
    static const int ROWS_PER_PIECE = 400;

    // `printer` is set up for the output (file, page size, margins) and outlives the printer.
    explicit ReportPdfPrinter(QPrinter* printer, int rowsPerPiece = ROWS_PER_PIECE);
    virtual ~ReportPdfPrinter();

    // Prints every page. Reports how far the printing has come on `progress` (by the text
    // printed, embedded pictures not counted) and asks it at least once per page and per piece
    // and at each heading laid out: a cancel throws ComputationStopped. False when the printer
    // failed. The pages printed until then are on the printer.
    bool Print(const QString& html, const ComputationProgress& progress);

    // Gives the headings of `document` that QTextDocument::print on `printer` would leave at
    // the foot of a page, away from what they head, a page break before them, as Print does:
    // the document then prints on the pages Print prints.
    static void KeepHeadingsWithWhatTheyHead(QTextDocument* document, QPrinter* printer);

    // The pieces the last Print laid out.
    int GetPieceCount() const;

    // The pages of rows the last Print drew straight, without laying them out.
    int GetRowPageCount() const;

private:
    QPrinter* m_printer;
    int m_rowsPerPiece;
    int m_pieceCount = 0;
    int m_rowPageCount = 0;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
