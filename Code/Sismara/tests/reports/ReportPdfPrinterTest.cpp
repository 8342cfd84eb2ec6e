// A report's PDF printed a piece of a long table at a time: which tables may be cut, and the
// pages against those QTextDocument::print makes of the whole document.
#include "ReportTestSupport.h"

#include <Sismara/reports/ReportHtmlTables.h>
#include <Sismara/reports/ReportPdfPrinter.h>
#include <Sismara/reports/ReportSnapshot.h>

#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>

#include <algorithm>

using dorvan::quor::sismara::ReportHtmlTables;
using dorvan::quor::sismara::ReportPdfPrinter;
using dorvan::kel::utils::ComputationProgress;
using dorvan::kel::utils::ComputationStopped;


namespace {

// The printer on a progress of the test's: `goOn` is told the percent printed at every ask, and
// a false cancels the printing there (which then counts as not printed).
class ObservedPdfPrinter
{
public:
    ObservedPdfPrinter(QPrinter* printer, int rowsPerPiece, std::function<bool(int)> goOn)
        : m_Printer(printer, rowsPerPiece)
        , m_GoOn(std::move(goOn))
    {
    }

    bool Print(const QString& html)
    {
        ComputationProgress progress;
        progress = ComputationProgress([this, &progress] {
            if (!m_GoOn(progress.Percent()))
                progress.Cancel();
        });
        try {
            return m_Printer.Print(html, progress);
        } catch (const ComputationStopped&) {
            return false;
        }
    }

private:
    ReportPdfPrinter m_Printer;
    std::function<bool(int)> m_GoOn;
};

} // namespace

namespace {

const QString TH = QStringLiteral("<th style='text-align:left;'>");

// The running-RMS table as the reports write it: a heading row of two-line cells, then one row
// per window. `wide` makes the time column wider from that row on.
QString HistoryTable(int rows, const QString& tag = QStringLiteral("<table>"), int wide = -1)
{
    QString html = tag + QStringLiteral("<tr>") + TH + QStringLiteral("Time<br />(sec)</th>") + TH +
                   QStringLiteral("X RMS<br />(m/s&sup2;)</th>") + TH + QStringLiteral("Y RMS<br />(m/s&sup2;)</th>") +
                   TH + QStringLiteral("Sum RMS<br />(m/s&sup2;)</th></tr>");
    for (int i = 0; i < rows; ++i) {
        const QString time = (wide >= 0 && i >= wide) ? QStringLiteral("%1.00 seconds since the start").arg(i + 1)
                                                      : QString::number(i + 1.0, 'f', 2);
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>")
                    .arg(time)
                    .arg(0.7 + 0.01 * (i % 13), 0, 'f', 2)
                    .arg(0.5 + 0.01 * (i % 7), 0, 'f', 2)
                    .arg(1.2 + 0.01 * (i % 11), 0, 'f', 2);
    }
    return html + QStringLiteral("</table>");
}

QString Heading(const QString& text)
{
    return QStringLiteral("<br /><div style='font-weight:bold; font-size:12pt; text-decoration:underline;'>") + text +
           QStringLiteral("</div><br />");
}

// A small plot-like picture, embedded as the reports embed theirs.
QString Picture()
{
    QImage image(300, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawLine(0, 119, 299, 0);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("<img src=\"data:image/png;base64,%1\" width='300' height='120'/>\n")
        .arg(QString::fromLatin1(png.toBase64()));
}

const QString PAGE_BREAK = QStringLiteral("<p style=\"page-break-after:always !important;\"></p>");

// ---- Which tables may be cut ----

struct FindCase
{
    const char* name;
    QString html;
    int minimumRows;
    // The rows of each table found, in order.
    QVector<int> rows;
};

std::ostream& operator<<(std::ostream& os, const FindCase& c) { return os << c.name; }

class ReportHtmlTablesTest : public ::testing::TestWithParam<FindCase>
{
};

TEST_P(ReportHtmlTablesTest, FindsTheTablesACutLeavesAsTheyAre)
{
    const FindCase c = GetParam();
    const QVector<ReportHtmlTables::Table> tables = ReportHtmlTables::Find(c.html, c.minimumRows, ComputationProgress());
    QVector<int> rows;
    for (const ReportHtmlTables::Table& table : tables) {
        rows << table.rowStarts.size();
        // Every row begins with its tag, and the rows run up to the closing tag.
        EXPECT_TRUE(c.html.midRef(table.tagStart).startsWith(QLatin1String("<table"), Qt::CaseInsensitive));
        EXPECT_EQ(c.html.at(table.tagEnd - 1), QLatin1Char('>'));
        for (int start : table.rowStarts)
            EXPECT_TRUE(c.html.midRef(start).startsWith(QLatin1String("<tr"), Qt::CaseInsensitive)) << start;
        EXPECT_TRUE(c.html.midRef(table.rowsEnd).startsWith(QLatin1String("</table"), Qt::CaseInsensitive));
    }
    EXPECT_EQ(rows, c.rows);
}

const QString ROWS = QStringLiteral("<tr><td>1</td><td>2</td></tr><tr><td>3</td><td>4</td></tr><tr><td>5</td><td>6</td></tr>");

const FindCase FIND_CASES[] = {
    {"AfterClosedElements", QStringLiteral("<h1>Report</h1><br />\n<div>\n<p>x</p></div>\n<table>") + ROWS + "</table>", 2, {3}},
    {"InsideHtmlAndBody", QStringLiteral("<html><body><table>") + ROWS + "</table></body></html>", 2, {3}},
    {"WhiteSpaceAndCommentsBetweenRows",
     QStringLiteral("<table>\n\t<!-- <tr> -->\n\t<tr><td>1</td></tr>\n\t<tr><td>2</td></tr>\n\t<tr><td>3</td></tr>\n</table>"), 2, {3}},
    {"CapitalsAndQuotedBrackets",
     QStringLiteral("<TABLE STYLE='border: 1px solid;'><TR title='a > b'><TD>1</TD></TR><Tr><td>2</td></tR><TR><TD>3</TD></TR></TABLE>"),
     2, {3}},
    {"TwoTablesInOrder", QStringLiteral("<table>") + ROWS + "</table><p>between</p><table>" + ROWS + ROWS + "</table>", 2,
     {3, 6}},
    {"NotLongerThanTheMinimum", QStringLiteral("<table>") + ROWS + "</table>", 3, {}},
    {"InsideAnOpenDiv", QStringLiteral("<div style='font-weight:bold'><table>") + ROWS + "</table></div>", 2, {}},
    {"InsideAnUnclosedParagraph", QStringLiteral("<p>text<table>") + ROWS + "</table>", 2, {}},
    {"InsideACell", QStringLiteral("<table><tr><td><table>") + ROWS + "</table></td></tr></table>", 0, {}},
    {"HoldingATable", QStringLiteral("<table>") + ROWS + "<tr><td><table><tr><td>x</td></tr></table></td></tr></table>", 2,
     {}},
    {"RowGroups", QStringLiteral("<table><tbody>") + ROWS + "</tbody></table>", 2, {}},
    {"Caption", QStringLiteral("<table><caption>c</caption>") + ROWS + "</table>", 2, {}},
    {"Columns", QStringLiteral("<table><col width='20'>") + ROWS + "</table>", 2, {}},
    {"TextBeforeTheFirstRow", QStringLiteral("<table>stray") + ROWS + "</table>", 2, {}},
    {"CellSpanningRows", QStringLiteral("<table><tr><td rowspan='2'>1</td><td>2</td></tr>") + ROWS + "</table>", 2, {}},
    {"CellSpanningColumns", QStringLiteral("<table>") + ROWS + "<tr><th COLSPAN=2>x</th></tr></table>", 2, {}},
    {"NeverClosed", QStringLiteral("<table>") + ROWS, 2, {}},
    {"AfterATableThatCannotBeCut",
     QStringLiteral("<table><tbody>") + ROWS + "</tbody></table><table>" + ROWS + "</table>", 2, {3}},
};
INSTANTIATE_TEST_SUITE_P(Html, ReportHtmlTablesTest, ::testing::ValuesIn(FIND_CASES),
                         [](const ::testing::TestParamInfo<FindCase>& info) { return info.param.name; });

// A shift's table holds millions of tags: the reading asks whether to go on while it reads them,
// within tables and between, and stops at the first false, asking nothing more.
TEST(ReportHtmlTables, AsksWhetherToGoOnWhileReadingAndStopsWhenToldTo)
{
    QString html = QStringLiteral("<h1>Report</h1>");
    for (int i = 0; i < 2000; ++i)
        html += QStringLiteral("<p>line <b>%1</b></p>").arg(i);
    html += QStringLiteral("<table>");
    const int rows = 20000;
    for (int i = 0; i < rows; ++i)
        html += QStringLiteral("<tr><td>%1</td><td>0.25</td><td>0.50</td></tr>").arg(i);
    html += QStringLiteral("</table>");
    // Eight tags a row, six a paragraph: asked at least once per thousand rows or paragraphs.
    const int atLeast = rows / 1000 + 2000 / 1000;

    int asks = 0;
    const QVector<ReportHtmlTables::Table> tables =
        ReportHtmlTables::Find(html, 2, ComputationProgress([&asks] { ++asks; }));
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(tables.first().rowStarts.size(), rows);
    EXPECT_GE(asks, atLeast);

    for (int stopAt : {1, 2, atLeast}) {
        int calls = 0;
        ComputationProgress progress;
        progress = ComputationProgress([&calls, &progress, stopAt] {
            if (++calls == stopAt)
                progress.Cancel();
        });
        EXPECT_THROW(ReportHtmlTables::Find(html, 2, progress), ComputationStopped) << stopAt;
        EXPECT_EQ(calls, stopAt);
    }
}

// The layout of what stands before a long table (a shift's raw and spectral parts: headings and
// pictures) goes heading by heading, and the printer asks whether to go on at each: a Cancel
// is taken before the next heading is laid out, not once the whole piece is.
TEST(ReportPdfPrinter, AsksAtEachHeadingItLaysOut)
{
    const int headings = 60;
    QString html;
    for (int i = 0; i < headings; ++i)
        html += QStringLiteral("<h2>Section %1</h2><p>Its text.</p>").arg(i);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::PrinterResolution);
    reporttest::SetUpExportPrinter(&printer, dir.filePath(QStringLiteral("headings.pdf")));
    int asks = 0;
    ASSERT_TRUE(ObservedPdfPrinter(&printer, 50, [&asks](int) {
                    ++asks;
                    return true;
                }).Print(html));
    EXPECT_GE(asks, headings);
}

// ---- The pages printed in pieces against the whole document printed at once ----

struct PrintCase
{
    const char* name;
    QString html;
    int rowsPerPiece;
    // The first page (from 1) from which the pieces put every word where the whole document
    // does: later than the first where later rows are wider than the first piece's, which widens
    // their column only from the page that holds the first of them.
    int samePlacesFrom;
    // Whether some pages of nothing but rows are drawn without a layout of them: not those of a
    // table with borders, which a layout draws.
    bool rowPages;
};

std::ostream& operator<<(std::ostream& os, const PrintCase& c) { return os << c.name; }

class ReportPdfPrinterTest : public ::testing::TestWithParam<PrintCase>
{
protected:
    QTemporaryDir dir;
};

TEST_P(ReportPdfPrinterTest, PrintsThePagesOfTheWholeDocument)
{
    if (!reporttest::HavePdfTools())
        GTEST_SKIP() << "poppler's pdftotext is not installed";
    const PrintCase c = GetParam();
    const QString whole = dir.filePath(QStringLiteral("whole.pdf"));
    const QString pieces = dir.filePath(QStringLiteral("pieces.pdf"));
    {
        QPrinter printer(QPrinter::PrinterResolution);
        reporttest::SetUpExportPrinter(&printer, whole);
        QTextDocument document;
        document.setHtml(c.html);
        document.print(&printer);
    }
    QPrinter printer(QPrinter::PrinterResolution);
    reporttest::SetUpExportPrinter(&printer, pieces);
    ReportPdfPrinter pdf(&printer, c.rowsPerPiece);
    ASSERT_TRUE(pdf.Print(c.html, ComputationProgress()));
    EXPECT_GT(pdf.GetPieceCount(), 2);
    if (c.rowPages)
        EXPECT_GT(pdf.GetRowPageCount(), 0);
    else
        EXPECT_EQ(pdf.GetRowPageCount(), 0);

    const QVector<QVector<reporttest::PdfLine>> expected = reporttest::PdfPages(whole);
    const QVector<QVector<reporttest::PdfLine>> actual = reporttest::PdfPages(pieces);
    ASSERT_GT(expected.size(), 3);
    const QString difference = reporttest::FirstDifference(expected, actual, false);
    EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
    const int from = c.samePlacesFrom - 1;
    const QString moved = reporttest::FirstDifference(expected.mid(from), actual.mid(from), true);
    EXPECT_TRUE(moved.isEmpty()) << "from page " << c.samePlacesFrom << ", " << moved.toStdString();
    reporttest::KeepPdfPages(pieces, QStringLiteral("pieces-%1").arg(QString::fromLatin1(c.name)));
}

// `html`, a table of HistoryTable, with the cells of its row `row` (from 0) replaced by `cells`,
// in which "%1" stands for the row's time.
QString WithRow(QString html, int row, const QString& cells)
{
    const QString time = QString::number(row + 1.0, 'f', 2);
    const int at = html.indexOf(QStringLiteral("<tr><td>%1</td>").arg(time));
    const int end = html.indexOf(QStringLiteral("</tr>"), at) + 5;
    return html.replace(at, end - at, QStringLiteral("<tr>") + cells.arg(time) + QStringLiteral("</tr>"));
}

// Rows that are not rows of plain numbers: a bold time, a blank cell, a number too wide for its
// column.
const QString BOLD_ROW = QStringLiteral("<td><b>%1</b></td><td>0.71</td><td>0.52</td><td>1.23</td>");
const QString BLANK_ROW = QStringLiteral("<td>%1</td><td>&nbsp;</td><td>0.52</td><td>1.23</td>");
const QString WIDE_ROW = QStringLiteral("<td>%1000000000000000000</td><td>0.71</td><td>0.52</td><td>1.23</td>");

const PrintCase PRINT_CASES[] = {
    {"LongTableAlone", HistoryTable(300), 40, 1, true},
    {"BetweenTextPicturesAndAnotherTable",
     QStringLiteral("<h1>Hand-arm</h1><br />\n") + Picture() + Heading(QStringLiteral("Table 2: Running aRMS History")) +
         HistoryTable(250) + Heading(QStringLiteral("Table 3: Weighted 1/3 Octave Band")) +
         QStringLiteral("<table><tr><th>Freq</th><th>X</th></tr><tr><td>6.3</td><td>0.1</td></tr></table>") +
         PAGE_BREAK + QStringLiteral("<h1>Next part</h1><br />\n") + Picture() + QStringLiteral("<div>\n"),
     60, 1, true},
    {"TwoLongTables",
     Heading(QStringLiteral("First")) + HistoryTable(180) + Heading(QStringLiteral("Second")) + HistoryTable(150),
     50, 1, true},
    {"PiecesShorterThanAPage", HistoryTable(200), 10, 1, true},
    {"BordersAndPadding", HistoryTable(200, QStringLiteral("<table border='1' cellpadding='3' cellspacing='0'>")), 45,
     1, false},
    {"LaterRowsWider", HistoryTable(220, QStringLiteral("<table>"), 150), 40, 5, true},
    // One wider row, first met in a piece shorter than a page and so laid out again with more
    // rows: the rows after it keep its wider column.
    {"OneWiderRowInAShortPiece", WithRow(HistoryTable(300), 150, WIDE_ROW), 10, 5, true},
    // Pages holding a row of another kind are laid out; those around them are still drawn.
    {"OtherRowsAmongTheNumbers",
     WithRow(WithRow(WithRow(HistoryTable(400), 130, BOLD_ROW), 220, BLANK_ROW), 310, WIDE_ROW), 40, 9, true},
};
INSTANTIATE_TEST_SUITE_P(Documents, ReportPdfPrinterTest, ::testing::ValuesIn(PRINT_CASES),
                         [](const ::testing::TestParamInfo<PrintCase>& info) { return info.param.name; });

// Progress runs from 0 to 100 without going back, at least once per page; the printing stops at
// the first false and asks nothing more.
TEST(ReportPdfPrinter, ReportsProgressAndStopsWhenToldTo)
{
    QTemporaryDir dir;
    const QString html = HistoryTable(400);
    QVector<int> seen;
    {
        QPrinter printer(QPrinter::PrinterResolution);
        reporttest::SetUpExportPrinter(&printer, dir.filePath(QStringLiteral("all.pdf")));
        ASSERT_TRUE(ObservedPdfPrinter(&printer, 50, [&seen](int percent) {
            seen << percent;
            return true;
        }).Print(html));
    }
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.first(), 0);
    EXPECT_EQ(seen.last(), 100);
    EXPECT_TRUE(std::is_sorted(seen.cbegin(), seen.cend()));
    if (reporttest::HavePdfTools()) {
        EXPECT_GE(seen.size(), reporttest::PdfPages(dir.filePath(QStringLiteral("all.pdf"))).size());
    }

    for (int stopAt : {1, 2, seen.size() / 2, seen.size()}) {
        QPrinter printer(QPrinter::PrinterResolution);
        reporttest::SetUpExportPrinter(&printer, dir.filePath(QStringLiteral("part.pdf")));
        int calls = 0;
        EXPECT_FALSE(ObservedPdfPrinter(&printer, 50, [&calls, stopAt](int) { return ++calls < stopAt; }).Print(html));
        EXPECT_EQ(calls, stopAt);
    }
}

// A picture of noise, embedded as the reports embed their plots: its PNG barely compresses, so its
// characters outnumber those of a table of hundreds of rows, while its page prints as fast as any.
QString NoisePicture(int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    quint32 state = 12345;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            state = 1664525u * state + 1013904223u;
            image.setPixel(x, y, state >> 8);
        }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("<img src=\"data:image/png;base64,%1\" width='%2' height='%2'/>\n")
        .arg(QString::fromLatin1(png.toBase64()))
        .arg(size);
}

// The bar moves with the pages printed: a page of pictures that holds most of the text's
// characters takes about one page's share, not most of the bar, and no page takes much more than
// its share.
TEST(ReportPdfPrinter, ProgressFollowsThePagesNotThePictureCharacters)
{
    if (!reporttest::HavePdfTools())
        GTEST_SKIP() << "poppler's pdftotext is not installed";
    QTemporaryDir dir;
    const QString table = HistoryTable(600);
    const QString html = NoisePicture(300) + PAGE_BREAK + table;
    ASSERT_GT(html.size(), 5 * table.size());
    QVector<int> seen;
    {
        QPrinter printer(QPrinter::PrinterResolution);
        reporttest::SetUpExportPrinter(&printer, dir.filePath(QStringLiteral("report.pdf")));
        ASSERT_TRUE(ObservedPdfPrinter(&printer, 50, [&seen](int percent) {
            seen << percent;
            return true;
        }).Print(html));
    }
    const int pages = reporttest::PdfPages(dir.filePath(QStringLiteral("report.pdf"))).size();
    ASSERT_GT(pages, 10);
    EXPECT_EQ(seen.last(), 100);
    int largestStep = 0;
    for (int i = 1; i < seen.size(); ++i)
        largestStep = std::max(largestStep, seen[i] - seen[i - 1]);
    EXPECT_LE(largestStep, 2 * 100 / pages + 1) << pages << " pages";
}

// The words of every page in order, the page numbers (each page's last line) left out.
QStringList WordsWithoutPageNumbers(const QVector<QVector<reporttest::PdfLine>>& pages)
{
    QStringList words;
    for (const QVector<reporttest::PdfLine>& lines : pages)
        for (int l = 0; l + 1 < lines.size(); ++l)
            words += lines[l].words;
    return words;
}

// A row of two lines that the whole document breaks across two pages, where a piece ends: the
// piece ends before it and the next one starts with it, so that no line of it is lost or
// printed twice. Only there do the pages break otherwise than in the whole document.
TEST(ReportPdfPrinter, KeepsEveryLineOfARowThatABreakWouldCut)
{
    if (!reporttest::HavePdfTools())
        GTEST_SKIP() << "poppler's pdftotext is not installed";
    const QString twoLines = QStringLiteral("<td>%1<br />next</td><td>0.71</td><td>0.52</td><td>1.23</td>");
    QTemporaryDir dir;
    for (int row : {85, 129}) {
        const QString html = WithRow(HistoryTable(400), row, twoLines);
        const QString whole = dir.filePath(QStringLiteral("whole.pdf"));
        const QString pieces = dir.filePath(QStringLiteral("pieces.pdf"));
        {
            QPrinter printer(QPrinter::PrinterResolution);
            reporttest::SetUpExportPrinter(&printer, whole);
            QTextDocument document;
            document.setHtml(html);
            document.print(&printer);
        }
        QPrinter printer(QPrinter::PrinterResolution);
        reporttest::SetUpExportPrinter(&printer, pieces);
        ASSERT_TRUE(ReportPdfPrinter(&printer, 40).Print(html, ComputationProgress()));
        const QStringList expected = WordsWithoutPageNumbers(reporttest::PdfPages(whole));
        const QStringList actual = WordsWithoutPageNumbers(reporttest::PdfPages(pieces));
        ASSERT_EQ(expected.count(QStringLiteral("next")), 1) << row;
        int same = 0;
        while (same < expected.size() && same < actual.size() && expected[same] == actual[same])
            ++same;
        EXPECT_EQ(same, expected.size()) << "row " << row << ": \"" << actual.mid(same - 5, 10).join(' ').toStdString()
                                         << "\" instead of \"" << expected.mid(same - 5, 10).join(' ').toStdString() << "\"";
        EXPECT_EQ(actual.size(), expected.size()) << row;
    }
}

// A direction heading followed by its picture, after more and more lines of text, so that the
// heading comes to the foot of the first page in some of the runs: the heading is always on the
// page of its picture, never left alone at the foot of the page before.
TEST(ReportPdfPrinter, KeepsAHeadingWithThePictureItHeads)
{
    if (!reporttest::HavePdfTools())
        GTEST_SKIP() << "poppler's pdftotext is not installed";
    QTemporaryDir dir;
    int apart = 0;
    for (int lines = 30; lines <= 70; ++lines) {
        QString html = QStringLiteral("<h1>Results</h1><br />\n");
        for (int i = 0; i < lines; ++i)
            html += QStringLiteral("<p>line %1</p>").arg(i);
        html += QStringLiteral("\t<h2>Y</h2><br />\n") + Picture() + QStringLiteral("<p>after</p>");
        const QString path = dir.filePath(QStringLiteral("report.pdf"));
        QPrinter printer(QPrinter::PrinterResolution);
        reporttest::SetUpExportPrinter(&printer, path);
        ASSERT_TRUE(ReportPdfPrinter(&printer).Print(html, ComputationProgress()));
        const QVector<QVector<reporttest::PdfLine>> pages = reporttest::PdfPages(path);
        int headingPage = 0;
        for (int p = 0; p < pages.size(); ++p)
            for (const reporttest::PdfLine& line : pages[p])
                if (line.words == QStringList{QStringLiteral("Y")})
                    headingPage = p + 1;
        const QVector<int> imagePages = reporttest::ImagePages(path);
        ASSERT_EQ(imagePages.size(), 1) << lines;
        ASSERT_GT(headingPage, 0) << lines;
        EXPECT_EQ(headingPage, imagePages.first()) << "after " << lines << " lines";
        apart += headingPage != imagePages.first() ? 1 : 0;
        if (lines == 55)
            reporttest::KeepPdfPages(path, QStringLiteral("heading-kept-with-picture"));
    }
    EXPECT_EQ(apart, 0);
}

// ---- A run of headings kept with the first thing it heads ----

// The start of the pages of what a report writes after the run of headings: its first row of
// data, or the picture. `html` holds the run, "%1" in its first heading's tag for a style.
struct HeadingRunCase
{
    const char* name;
    QString html;
    // The words of the run's first heading, and the first words of the block it heads.
    QStringList heading;
    QStringList headed;
};

std::ostream& operator<<(std::ostream& os, const HeadingRunCase& c) { return os << c.name; }

class KeepsHeadingRunsTest : public ::testing::TestWithParam<HeadingRunCase>
{
protected:
    QTemporaryDir dir;
};

// The page (from 1) of the first line that starts with `words`, or 0.
int PageOfLine(const QVector<QVector<reporttest::PdfLine>>& pages, const QStringList& words)
{
    for (int p = 0; p < pages.size(); ++p)
        for (const reporttest::PdfLine& line : pages[p])
            if (line.words.mid(0, words.size()) == words)
                return p + 1;
    return 0;
}

QVector<QVector<reporttest::PdfLine>> PrintedWhole(const QString& html, const QString& path)
{
    QPrinter printer(QPrinter::PrinterResolution);
    reporttest::SetUpExportPrinter(&printer, path);
    QTextDocument document;
    document.setHtml(html);
    document.print(&printer);
    return reporttest::PdfPages(path);
}

// More and more space before the run brings it to the foot of the first page. Where
// QTextDocument::print leaves the run's first heading on a page before the one of what it heads,
// the pages are those it prints with a page break before that heading; elsewhere its own.
TEST_P(KeepsHeadingRunsTest, StartsThePageOfWhatItHeads)
{
    if (!reporttest::HavePdfTools())
        GTEST_SKIP() << "poppler's pdftotext is not installed";
    const HeadingRunCase c = GetParam();
    const QString whole = dir.filePath(QStringLiteral("whole.pdf"));
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    int apart = 0;
    // A few points at a time: a caption row is less than a line of text high.
    for (int space = 0;; space += 6) {
        QString filler = QStringLiteral("<h1>Spectral Data</h1><br />\n<div>\n");
        for (int i = 0; i < 20; ++i)
            filler += QStringLiteral("<p>line %1</p>").arg(i);
        filler += QStringLiteral("<p style='margin-top:%1px;'>last line</p>").arg(space);
        const QString html = filler + c.html.arg(QString()) + QStringLiteral("<p>after</p></div>\n");
        QVector<QVector<reporttest::PdfLine>> expected = PrintedWhole(html, whole);
        const int headingPage = PageOfLine(expected, c.heading);
        const int headedPage = PageOfLine(expected, c.headed);
        ASSERT_GT(headingPage, 0) << space;
        ASSERT_GT(headedPage, 0) << space;
        // Until the heading itself is pushed to the second page.
        if (headingPage > 1)
            break;
        if (headedPage != headingPage) {
            ++apart;
            expected = PrintedWhole(
                filler + c.html.arg(QStringLiteral(" style='page-break-before:always'")) +
                    QStringLiteral("<p>after</p></div>\n"),
                whole);
        }
        QPrinter printer(QPrinter::PrinterResolution);
        reporttest::SetUpExportPrinter(&printer, printed);
        ASSERT_TRUE(ReportPdfPrinter(&printer).Print(html, ComputationProgress()));
        const QString difference = reporttest::FirstDifference(expected, reporttest::PdfPages(printed), true);
        EXPECT_TRUE(difference.isEmpty()) << "after a space of " << space << " px: " << difference.toStdString();
        if (headedPage != headingPage && apart == 1)
            reporttest::KeepPdfPages(printed, QStringLiteral("heading-run-%1").arg(QString::fromLatin1(c.name)));
    }
    // The run came apart from what it heads in the document as Qt prints it.
    EXPECT_GT(apart, 0);
}

const QString SPECTRAL_ROWS =
    QStringLiteral("\t\t\t<tr><td>Order</td><td width=>2.00</td>\t\t\t<td>Filter Window</td><td>Hanning</td></tr>"
                   "\t\t\t<tr><td>Low Cutoff</td><td>0.10</td>\t\t\t<td>Window Size</td><td>28800000</td></tr>"
                   "\t\t\t<tr><td>High Cutoff</td><td>500.00</td>\t\t\t<td>Graph Style</td><td>Octave band 1/3</td></tr>"
                   "\t\t\t</table>");

const HeadingRunCase HEADING_RUN_CASES[] = {
    // A direction, then its table of settings under a caption row and a row of column headers.
    {"DirectionOverACaptionedTable",
     QStringLiteral("\t<h2%1>Z</h2><br />\n\t\t\t<table style='border: 1px solid;'>\t\t\t<tr><th>FFT</th>"
                    "\t\t\t<tr><th>Butterworth Filter</th><th></th><th>Spectrum Parameters</th><th></th></tr>") +
         SPECTRAL_ROWS + Picture(),
     {QStringLiteral("Z")}, {QStringLiteral("Order")}},
    // A direction, then the heading of its statistics, then their table.
    {"DirectionOverAHeadedTable",
     QStringLiteral("\t<h2%1>X</h2><br />\n\t<h3>Vibration</h3><br />\n\t<table>\n"
                    "\t\t<tr><td>Minmum Value</td><td>-1.00</td><td>Start(in seconds)</td><td>0.00</td></tr>\n"
                    "\t\t<tr><td>Maximum Value</td><td>1.00</td><td>End(in seconds)</td><td>60.00</td></tr>\n"
                    "\t\t<tr><td>Average Value</td><td>0.00</td><td>Length (in seconds)</td><td>60.00</td></tr>\n"
                    "\t</table>\n") +
         Picture(),
     {QStringLiteral("X")}, {QStringLiteral("Minmum")}},
    // Rows labelled by a header cell are rows of data: the run keeps with the first of them only.
    {"DirectionOverRowsLabelledByHeaderCells",
     QStringLiteral("\t<h2%1>Y</h2><br />\n<table><tr><th colspan='2'>Worker's Exposure</th></tr>\n"
                    "<tr><th>Sed</th><td>0.41</td></tr><tr><th>Sed,8h</th><td>0.39</td></tr>"
                    "<tr><th>R</th><td>0.52</td></tr><tr><th>Daily dose</th><td>0.44</td></tr></table>"),
     {QStringLiteral("Y")}, {QStringLiteral("Sed")}},
};
INSTANTIATE_TEST_SUITE_P(Runs, KeepsHeadingRunsTest, ::testing::ValuesIn(HEADING_RUN_CASES),
                         [](const ::testing::TestParamInfo<HeadingRunCase>& info) { return info.param.name; });

// A printer that cannot open its file fails the printing, without progress past the start.
TEST(ReportPdfPrinter, FailsOnAFileThatCannotBeWritten)
{
    QTemporaryDir dir;
    QPrinter printer(QPrinter::PrinterResolution);
    reporttest::SetUpExportPrinter(&printer, dir.filePath(QStringLiteral("missing/report.pdf")));
    int last = -1;
    EXPECT_FALSE(ObservedPdfPrinter(&printer, ReportPdfPrinter::ROWS_PER_PIECE, [&last](int percent) {
        last = percent;
        return true;
    }).Print(HistoryTable(10)));
    EXPECT_EQ(last, 0);
}

} // namespace
