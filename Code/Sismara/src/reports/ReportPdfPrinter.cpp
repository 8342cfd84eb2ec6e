#include <Sismara/reports/ReportPdfPrinter.h>


#include <Sismara/reports/ReportHtmlTables.h>
#include <Sismara/reports/ReportSnapshot.h>

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QPair>
#include <QPrinter>
#include <QRawFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <cmath>
#include <functional>
#include <memory>

// Qt's default resolution, in which QTextDocument::print gives its margins and which text
// layouts scale to their paint device; QtGui exports it without a public declaration.
Q_GUI_EXPORT int qt_defaultDpiX();
Q_GUI_EXPORT int qt_defaultDpiY();

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

typedef ReportHtmlTables::Table Table;
typedef std::unique_ptr<QTextDocument> DocumentPtr;

// Where QTextDocument::print puts things on a page of `printer`: 2-cm margins on the root
// frame (in Qt's default resolution, scaled to the printer by the layout), the body of the
// page, and the foot of the page number.
struct PageGeometry
{
    explicit PageGeometry(QPrinter* printer)
        : horizontalMargin(int((2 / 2.54) * qt_defaultDpiX()))
        , verticalMargin(int((2 / 2.54) * qt_defaultDpiY()))
        , body(0, 0, printer->width(), printer->height())
        , deviceScale(printer->logicalDpiY() / qreal(qt_defaultDpiY()))
    {
        const qreal scaleX = printer->logicalDpiX() / qreal(qt_defaultDpiX());
        const QFont font = QTextDocument().defaultFont();
        pageNumber = QPointF(body.width() - horizontalMargin * scaleX,
                             body.height() - verticalMargin * deviceScale + QFontMetrics(font, printer).ascent() +
                                 5 * printer->logicalDpiY() / 72.0);
    }

    int horizontalMargin;
    int verticalMargin;
    QRectF body;
    // Layout units to printer pixels.
    qreal deviceScale;
    QPointF pageNumber;
};

// A place where a piece of the text starts or ends: before row `row` of the listed table
// `table`, or the start or the end of the whole text (table -1).
struct Cut
{
    int table = -1;
    int row = 0;
};

// The HTML of a piece, and where its last table (the one it ends in) starts within the piece.
struct Piece
{
    QString html;
    Cut start;
    Cut end;
    int firstRowOfEnd = 0;
};

int Offset(const QString& html, const QVector<Table>& tables, const Cut& cut, bool isEnd)
{
    if (cut.table < 0)
        return isEnd ? html.size() : 0;
    return tables[cut.table].rowStarts[cut.row];
}

// The piece from `start` up to `end`, where it ends in a table whose first row in the piece is
// `firstRowOfEnd`. A piece that starts in a table opens it with the table's own tag; one that
// ends in a table closes it.
Piece PieceBetween(const QString& html, const QVector<Table>& tables, const Cut& start, const Cut& end,
                   int firstRowOfEnd)
{
    Piece piece;
    piece.start = start;
    piece.end = end;
    piece.firstRowOfEnd = firstRowOfEnd;
    const int begin = Offset(html, tables, start, false);
    const int stop = Offset(html, tables, piece.end, true);
    if (start.table >= 0) {
        const Table& table = tables[start.table];
        piece.html = html.mid(table.tagStart, table.tagEnd - table.tagStart);
    }
    piece.html += html.midRef(begin, stop - begin);
    if (piece.end.table >= 0)
        piece.html += QLatin1String("</table>");
    return piece;
}

// The piece from `start` with `rows` rows of the listed tables, or up to the end of the text.
Piece MakePiece(const QString& html, const QVector<Table>& tables, const Cut& start, int rows)
{
    Cut end;
    int firstRowOfEnd = 0;
    int budget = rows;
    for (int t = qMax(start.table, 0); t < tables.size(); ++t) {
        const int from = t == start.table ? start.row : 0;
        const int left = tables[t].rowStarts.size() - from;
        // At least one row of a table in the piece: a table cut before its first row would
        // leave an empty one behind.
        budget = qMax(budget, 1);
        if (left > budget) {
            end = Cut{t, from + budget};
            firstRowOfEnd = from;
            break;
        }
        budget -= left;
    }
    return PieceBetween(html, tables, start, end, firstRowOfEnd);
}

QTextTable* FirstTable(const QTextDocument& document)
{
    const QList<QTextFrame*> frames = document.rootFrame()->childFrames();
    return frames.isEmpty() ? nullptr : qobject_cast<QTextTable*>(frames.first());
}

QTextTable* LastTable(const QTextDocument& document)
{
    const QList<QTextFrame*> frames = document.rootFrame()->childFrames();
    return frames.isEmpty() ? nullptr : qobject_cast<QTextTable*>(frames.last());
}

int PageOf(qreal y, const PageGeometry& page) { return int(std::floor(y / page.body.height())); }

void BreakBefore(const QTextBlock& block)
{
    QTextBlockFormat format = block.blockFormat();
    format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor(block).setBlockFormat(format);
}

// The top of the first line of `block` that holds more than line breaks and blanks (an image,
// a word), or -1 when it holds nothing else.
qreal FirstContentTop(const QTextDocument& document, const QTextBlock& block)
{
    const qreal top = document.documentLayout()->blockBoundingRect(block).top();
    const QTextLayout* layout = block.layout();
    if (layout == nullptr)
        return -1;
    const QString text = block.text();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const QString part = text.mid(line.textStart(), line.textLength());
        for (const QChar c : part)
            if (c != QChar::LineSeparator && !c.isSpace())
                return top + line.y();
    }
    return -1;
}

// Whether `block` lies in a row of header cells ("<th>"), which heads the rows below it as a
// heading does: every cell of the row that holds text is a header cell, which Qt's HTML import
// marks by a bold cell format (a "<td>" whose text is set in "<b>" is not one).
bool InHeaderRow(const QTextBlock& block)
{
    const QTextTable* table = QTextCursor(block).currentTable();
    if (table == nullptr)
        return false;
    const int row = table->cellAt(block.position()).row();
    bool headed = false;
    for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(row, c);
        if (cell.firstPosition() == cell.lastPosition())
            continue;
        if (cell.format().fontWeight() <= QFont::Normal)
            return false;
        headed = true;
    }
    return headed;
}

// Qt's layout lets a heading end a page while what it heads starts the next one. What a heading
// heads is the first block of content after it that is neither a heading nor a table's header
// row: a run of headings ("X", then "Vibration") and the caption and header rows of a table
// ("FFT", "Butterworth Filter") head the table's first row of data, or the picture, together.
// Such a heading starts the next page instead, with what it heads. The layout runs heading by
// heading, which in the front of a shift's report means picture by picture: `progress` is
// asked at each (a cancel throws ComputationStopped).
void KeepHeadingsWithNext(QTextDocument& document, const PageGeometry& page, const ComputationProgress& progress)
{
    for (QTextBlock heading = document.begin(); heading.isValid(); heading = heading.next()) {
        if (heading.blockFormat().headingLevel() == 0)
            continue;
        progress.Ask();
        // Asking for its place lays the document out up to it: Qt lays out the rest later.
        const qreal blockTop = document.documentLayout()->blockBoundingRect(heading).top();
        if (heading.layout() == nullptr || heading.layout()->lineCount() == 0)
            continue;
        const qreal top = blockTop + heading.layout()->lineAt(0).y();
        // A heading already at the top of its page gains nothing by moving.
        if (top - PageOf(top, page) * page.body.height() <=
            std::max<qreal>(page.verticalMargin, page.verticalMargin * page.deviceScale) + 1)
            continue;
        qreal headed = -1;
        for (QTextBlock next = heading.next(); next.isValid() && headed < 0; next = next.next())
            if (next.blockFormat().headingLevel() == 0 && !InHeaderRow(next))
                headed = FirstContentTop(document, next);
        if (headed < 0 || PageOf(headed, page) == PageOf(top, page))
            continue;
        BreakBefore(heading);
        // The layout after the change is not complete until asked for in full: lay it out
        // again, so that the pages after the heading are counted and the next heading is
        // placed where it now stands.
        const QSizeF size = document.pageSize();
        document.setPageSize(QSizeF(0, 0));
        document.setPageSize(size);
    }
}

// The document of `html` laid out on the printer's pages as QTextDocument::print lays out
// its copy, once. `widths`, when given, fix the columns of the first table. `progress` as for
// KeepHeadingsWithNext.
DocumentPtr LayOut(DocumentPtr document, QPrinter* printer, const PageGeometry& page,
                   const QVector<QTextLength>& widths, const ComputationProgress& progress)
{
    // A null page size keeps the layout from running until everything is set.
    document->setPageSize(QSizeF(0, 0));
    document->documentLayout()->setPaintDevice(printer);
    QTextTable* first = FirstTable(*document);
    if (!widths.isEmpty() && first != nullptr && first->columns() == widths.size()) {
        QTextTableFormat format = first->format();
        format.setColumnWidthConstraints(widths);
        first->setFormat(format);
    }
    QTextFrameFormat root = document->rootFrame()->frameFormat();
    root.setLeftMargin(page.horizontalMargin);
    root.setRightMargin(page.horizontalMargin);
    root.setTopMargin(page.verticalMargin);
    root.setBottomMargin(page.verticalMargin);
    document->rootFrame()->setFrameFormat(root);
    document->setPageSize(page.body.size());
    KeepHeadingsWithNext(*document, page, progress);
    return document;
}

DocumentPtr LayOut(const QString& html, QPrinter* printer, const PageGeometry& page,
                   const QVector<QTextLength>& widths, const ComputationProgress& progress)
{
    DocumentPtr document(new QTextDocument);
    document->setHtml(html);
    return LayOut(std::move(document), printer, page, widths, progress);
}

QRectF CellRect(const QTextDocument& document, QTextTable* table, int row, int column)
{
    return document.documentLayout()->blockBoundingRect(table->cellAt(row, column).firstCursorPosition().block());
}

// The bottom of row `row` of `table`: that of its tallest cell.
qreal RowBottom(const QTextDocument& document, QTextTable* table, int row)
{
    qreal bottom = 0;
    for (int c = 0; c < table->columns(); ++c) {
        const QTextBlock last = table->cellAt(row, c).lastCursorPosition().block();
        bottom = qMax(bottom, document.documentLayout()->blockBoundingRect(last).bottom());
    }
    return bottom;
}

// The first row of `table` whose top is on page `index` or a later one (the rows when none is).
int FirstRowFromPage(const QTextDocument& document, QTextTable* table, int index, const PageGeometry& page)
{
    int first = 0;
    int high = table->rows();
    while (first < high) {
        const int middle = (first + high) / 2;
        if (PageOf(CellRect(document, table, middle, 0).top(), page) >= index)
            high = middle;
        else
            first = middle + 1;
    }
    return first;
}

// The first row of `table` (which holds `rows` rows) on the page of its last row, and that
// page; -1 when the table is not the one expected.
int FirstRowOnLastPage(const QTextDocument& document, QTextTable* table, int rows, const PageGeometry& page,
                       int* lastPage)
{
    if (table == nullptr || rows < 1 || table->rows() != rows)
        return -1;
    *lastPage = PageOf(CellRect(document, table, rows - 1, 0).top(), page);
    return FirstRowFromPage(document, table, *lastPage, page);
}

// Row `row` of the table alone in a table of the same tag.
QString RowHtml(const QString& html, const Table& table, int row)
{
    const int end = row + 1 < table.rowStarts.size() ? table.rowStarts[row + 1] : table.rowsEnd;
    return html.mid(table.tagStart, table.tagEnd - table.tagStart) +
           html.midRef(table.rowStarts[row], end - table.rowStarts[row]) + QLatin1String("</table>");
}

// Column widths (layout units) that put the cells of later pieces of `table` where they are
// in row `row` of this piece: every column but the last fixed, the last left to its content.
// The space between two columns (cell spacing, borders, padding) comes from the same row laid
// out alone with known widths.
QVector<QTextLength> ColumnWidths(const QTextDocument& document, QTextTable* table, int row, const QString& rowHtml,
                                  QPrinter* printer, const PageGeometry& page)
{
    const int columns = table->columns();
    QVector<qreal> lefts;
    for (int c = 0; c < columns; ++c)
        lefts.append(CellRect(document, table, row, c).left());
    QVector<QTextLength> widths(columns);
    for (int c = 0; c + 1 < columns; ++c)
        widths[c] = QTextLength(QTextLength::FixedLength, (lefts[c + 1] - lefts[c]) / page.deviceScale);
    const DocumentPtr alone = LayOut(rowHtml, printer, page, widths, ComputationProgress());
    QTextTable* probe = FirstTable(*alone);
    if (probe == nullptr || probe->columns() != columns)
        return QVector<QTextLength>();
    for (int c = 0; c + 1 < columns; ++c) {
        const qreal gap = (CellRect(*alone, probe, 0, c + 1).left() - CellRect(*alone, probe, 0, c).left()) -
                          widths[c].rawValue() * page.deviceScale;
        widths[c] = QTextLength(QTextLength::FixedLength, (lefts[c + 1] - lefts[c] - gap) / page.deviceScale);
    }
    return widths;
}

// The columns of `table` in which a cell breaks its text into more lines than its line breaks
// make: columns given a fixed width too narrow for the rows of this piece.
QVector<int> WrappedColumns(QTextTable* table)
{
    QVector<int> columns;
    for (int c = 0; c < table->columns(); ++c) {
        bool wrapped = false;
        for (int r = 0; r < table->rows() && !wrapped; ++r) {
            const QTextTableCell cell = table->cellAt(r, c);
            for (QTextFrame::iterator it = cell.begin(); !it.atEnd() && !wrapped; ++it) {
                const QTextBlock block = it.currentBlock();
                wrapped = block.isValid() && block.layout()->lineCount() > block.text().count(QChar::LineSeparator) + 1;
            }
        }
        if (wrapped)
            columns.append(c);
    }
    return columns;
}

// How far printing has come at a position in the text, by its characters before that position
// with those of embedded pictures (data URIs in attribute values) left out: a plot's PNG is tens
// of thousands of characters that print in an instant, while the rows of a table take the time.
class ProgressScale
{
public:
    explicit ProgressScale(const QString& html)
        : m_size(html.size())
    {
        int from = 0;
        while ((from = html.indexOf(QLatin1String("data:"), from)) >= 0) {
            const QChar quote = from > 0 ? html.at(from - 1) : QChar();
            const int end =
                quote == QLatin1Char('"') || quote == QLatin1Char('\'') ? html.indexOf(quote, from) : -1;
            if (end < 0) {
                from += 5;
                continue;
            }
            m_pictures.append(qMakePair(from, end));
            from = end;
        }
    }

    // The fraction printed, 0 to 1, once the text is printed up to `position`.
    double Fraction(int position) const
    {
        const qint64 total = Weight(m_size);
        return total > 0 ? double(Weight(position)) / double(total) : 0.0;
    }

private:
    // The characters before `position`, pictures left out; a report holds a few dozen pictures.
    qint64 Weight(int position) const
    {
        qint64 weight = position;
        for (const QPair<int, int>& picture : m_pictures) {
            if (picture.first >= position)
                break;
            weight -= qMin(position, picture.second) - picture.first;
        }
        return weight;
    }

    int m_size;
    QVector<QPair<int, int>> m_pictures;
};

// The number of a page at its foot, in a painter translated to the top left of the page's body.
void DrawPageNumber(QPainter& painter, const QFont& font, int number, const PageGeometry& page)
{
    painter.setFont(font);
    const QString text = QString::number(number);
    painter.drawText(qRound(page.pageNumber.x() - painter.fontMetrics().horizontalAdvance(text)),
                     qRound(page.pageNumber.y()), text);
}

// Draws page `index` of the document as QTextDocument::print draws a page, numbered `number`.
void DrawPage(QPainter& painter, const QTextDocument& document, int index, int number, const PageGeometry& page)
{
    painter.save();
    painter.translate(page.body.left(), page.body.top() - index * page.body.height());
    const QRectF view(0, index * page.body.height(), page.body.width(), page.body.height());
    painter.setClipRect(view);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = view;
    // Black text whatever the desktop's palette.
    context.palette.setColor(QPalette::Text, Qt::black);
    document.documentLayout()->draw(&painter, context);
    painter.setClipping(false);
    painter.translate(0, view.top());
    DrawPageNumber(painter, document.defaultFont(), number, page);
    painter.restore();
}

// The characters a cell drawn straight may hold: those of numbers, whose glyphs and advances
// do not depend on their neighbours.
bool IsNumberCharacter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || u == '.' || u == ',' || u == '-' || u == '+' || u == 'e' || u == 'E';
}

// The texts of the cells of the row of `table` that starts at `row`: false unless the row is a
// plain "<tr>" of plain "<td>" cells, each holding a number and nothing else (white space
// between the tags is allowed).
bool NumberCells(const QString& html, const Table& table, int row, QVector<QStringRef>* cells)
{
    cells->clear();
    int i = table.rowStarts[row];
    const int end = row + 1 < table.rowStarts.size() ? table.rowStarts[row + 1] : table.rowsEnd;
    const auto skipSpace = [&html, &i, end] {
        while (i < end && html.at(i).isSpace())
            ++i;
    };
    const auto take = [&html, &i, end](QLatin1String tag) {
        if (end - i < tag.size() || html.midRef(i, tag.size()).compare(tag, Qt::CaseInsensitive) != 0)
            return false;
        i += tag.size();
        return true;
    };
    if (!take(QLatin1String("<tr>")))
        return false;
    while (true) {
        skipSpace();
        if (i == end || take(QLatin1String("</tr>")))
            break;
        if (!take(QLatin1String("<td>")))
            return false;
        const int from = i;
        while (i < end && IsNumberCharacter(html.at(i)))
            ++i;
        if (i == from || !take(QLatin1String("</td>")))
            return false;
        cells->append(html.midRef(from, i - 5 - from));
    }
    skipSpace();
    return i == end && !cells->isEmpty();
}

// The pages of a long table that hold nothing but its rows, drawn straight from the rows' text
// rather than through a layout of them: laying out is most of the time a shift's table takes.
// A page of rows is measured once in the layout of a piece that starts with it (where each row
// and column puts its text, and the font) and later pages are drawn as that layout draws it,
// which is checked on the measured page before any page is drawn so. A page is drawn straight
// only when every row of it is a row of numbers that fit their columns on one line; any other
// page goes back to the layout.
class RowPages
{
public:
    // Measures the first page of `document`, a piece laid out with `widths` that starts with row
    // `start.row` of listed table `start.table`. Nothing is drawn straight when that page does not
    // hold a whole page of rows drawn the way this class draws them.
    void Measure(const QTextDocument& document, const QString& html, const QVector<Table>& tables, const Cut& start,
                 const QVector<QTextLength>& widths, const PageGeometry& page)
    {
        m_table = -1;
        const Table& listed = tables[start.table];
        QTextTable* table = FirstTable(document);
        if (document.rootFrame()->frameFormat().background().style() != Qt::NoBrush)
            return;
        const QStringRef tag = html.midRef(listed.tagStart, listed.tagEnd - listed.tagStart);
        // A table of its own look (borders, colours, spacing) draws more than its text.
        if (widths.isEmpty() || table == nullptr || table->columns() != widths.size() ||
            tag.compare(QLatin1String("<table>"), Qt::CaseInsensitive) != 0)
            return;
        const int rows = FirstRowFromPage(document, table, 1, page);
        if (rows < 2 || rows >= table->rows() || start.row + rows > listed.rowStarts.size())
            return;
        const int columns = table->columns();
        QVector<qreal> baselines(rows);
        QVector<qreal> lefts(columns);
        QVector<qreal> limits(columns);
        QRawFont font;
        QVector<QStringRef> cells;
        for (int r = 0; r < rows; ++r) {
            if (!NumberCells(html, listed, start.row + r, &cells) || cells.size() != columns)
                return;
            for (int c = 0; c < columns; ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                const QTextBlock block = cell.firstCursorPosition().block();
                if (cell.rowSpan() != 1 || cell.columnSpan() != 1 || block != cell.lastCursorPosition().block() ||
                    block.layout() == nullptr || block.layout()->lineCount() != 1)
                    return;
                const QList<QGlyphRun> runs = block.layout()->lineAt(0).glyphRuns();
                if (runs.size() != 1 || runs.first().overline() || runs.first().underline() ||
                    runs.first().strikeOut() || !InDefaultColour(block))
                    return;
                const QGlyphRun& run = runs.first();
                if (r == 0 && c == 0)
                    font = run.rawFont();
                QVector<quint32> glyphs;
                QVector<QPointF> positions;
                qreal width = 0;
                if (!(run.rawFont() == font) || !Place(font, cells[c], QPointF(), &glyphs, &positions, &width) ||
                    glyphs != run.glyphIndexes() || positions.size() != run.positions().size())
                    return;
                const QPointF origin =
                    document.documentLayout()->blockBoundingRect(block).topLeft() + run.positions().first();
                for (int g = 0; g < positions.size(); ++g)
                    if (!Near(positions[g] + run.positions().first(), run.positions()[g]))
                        return;
                if (c == 0)
                    baselines[r] = origin.y();
                if (r == 0) {
                    lefts[c] = origin.x();
                    limits[c] = block.layout()->lineAt(0).width();
                }
                if (!Near(QPointF(lefts[c], baselines[r]), origin))
                    return;
                limits[c] = qMin(limits[c], block.layout()->lineAt(0).width());
            }
        }
        m_table = start.table;
        m_widths = widths;
        m_baselines = baselines;
        m_lefts = lefts;
        m_limits = limits;
        m_font = font;
    }

    // Whether pages of listed table `table` can be drawn straight while its columns keep `widths`.
    bool IsFor(int table, const QVector<QTextLength>& widths) const
    {
        return m_table >= 0 && table == m_table && widths == m_widths;
    }

    int RowsPerPage() const { return m_baselines.size(); }

    // The glyphs of the page of rows that starts with row `first` of `table`; false when one of
    // them cannot be drawn straight.
    bool Prepare(const QString& html, const Table& table, int first, QGlyphRun* run) const
    {
        QVector<quint32> glyphs;
        QVector<QPointF> positions;
        QVector<QStringRef> cells;
        for (int r = 0; r < RowsPerPage(); ++r) {
            if (!NumberCells(html, table, first + r, &cells) || cells.size() != m_lefts.size())
                return false;
            for (int c = 0; c < cells.size(); ++c) {
                qreal width = 0;
                if (!Place(m_font, cells[c], QPointF(m_lefts[c], m_baselines[r]), &glyphs, &positions, &width) ||
                    width > m_limits[c])
                    return false;
            }
        }
        run->setRawFont(m_font);
        run->setGlyphIndexes(glyphs);
        run->setPositions(positions);
        return true;
    }

private:
    static bool Near(const QPointF& a, const QPointF& b) { return qAbs(a.x() - b.x()) < 1e-3 && qAbs(a.y() - b.y()) < 1e-3; }

    // Whether the text of `block` is drawn in the text colour of the page (black).
    static bool InDefaultColour(const QTextBlock& block)
    {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().foreground().style() != Qt::NoBrush)
                return false;
        return true;
    }

    // Appends the glyphs of `text` set from `origin` on, and gives the width of the text. False
    // when the font has no glyph for a character.
    static bool Place(const QRawFont& font, const QStringRef& text, const QPointF& origin, QVector<quint32>* glyphs,
                      QVector<QPointF>* positions, qreal* width)
    {
        const QVector<quint32> indexes = font.glyphIndexesForString(text.toString());
        if (indexes.size() != text.size() || indexes.contains(0))
            return false;
        const QVector<QPointF> advances = font.advancesForGlyphIndexes(indexes);
        QPointF pen = origin;
        for (int g = 0; g < indexes.size(); ++g) {
            glyphs->append(indexes[g]);
            positions->append(pen);
            pen += advances[g];
        }
        *width = pen.x() - origin.x();
        return true;
    }

    int m_table = -1;
    QVector<QTextLength> m_widths;
    // Per row of a page, where its text stands; per column, where its text starts and the widest
    // text that stays on one line.
    QVector<qreal> m_baselines;
    QVector<qreal> m_lefts;
    QVector<qreal> m_limits;
    QRawFont m_font;
};

// Draws a page of rows prepared by RowPages, numbered `number`.
void DrawRowPage(QPainter& painter, const QGlyphRun& run, const QFont& numberFont, int number, const PageGeometry& page)
{
    painter.save();
    painter.translate(page.body.topLeft());
    painter.setPen(Qt::black);
    painter.drawGlyphRun(QPointF(), run);
    DrawPageNumber(painter, numberFont, number, page);
    painter.restore();
}

} // namespace

ReportPdfPrinter::ReportPdfPrinter(QPrinter* printer, int rowsPerPiece)
    : m_printer(printer)
    , m_rowsPerPiece(qMax(rowsPerPiece, 1))
{
}

void ReportPdfPrinter::KeepHeadingsWithWhatTheyHead(QTextDocument* document, QPrinter* printer)
{
    const PageGeometry page(printer);
    const DocumentPtr laidOut =
        LayOut(DocumentPtr(document->clone()), printer, page, QVector<QTextLength>(), ComputationProgress());
    // LayOut has moved the headings of its copy; the same blocks of the document move.
    for (QTextBlock block = laidOut->begin(); block.isValid(); block = block.next())
        if (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) {
            const QTextBlock same = document->findBlockByNumber(block.blockNumber());
            if (same.isValid() && same.blockFormat().headingLevel() > 0)
                BreakBefore(same);
        }
}

ReportPdfPrinter::~ReportPdfPrinter() = default;

int ReportPdfPrinter::GetPieceCount() const { return m_pieceCount; }

int ReportPdfPrinter::GetRowPageCount() const { return m_rowPageCount; }

bool ReportPdfPrinter::Print(const QString& html, const ComputationProgress& progress)
{
    m_pieceCount = 0;
    m_rowPageCount = 0;
    // Asked before the text is scanned and again after: on a shift's report each scan is long.
    progress.Report(0.0);
    const ProgressScale scale(html);
    // Where the printing stands, by the text printed up to `position`: told and asked at least
    // once per page and per piece.
    // The tables' scan a fiftieth of the bar, the pages the rest.
    const ComputationProgress printing = progress.Stage(0.02, 1.0);
    const auto printed = [&printing, &scale](int position) { printing.Report(scale.Fraction(position)); };
    QPainter painter(m_printer);
    if (!painter.isActive())
        return false;
    const PageGeometry page(m_printer);
    printed(0);
    const QVector<Table> tables = ReportHtmlTables::Find(html, m_rowsPerPiece, progress.Stage(0.0, 0.02));
    printed(0);

    Cut start;
    int rows = m_rowsPerPiece;
    int printedPages = 0;
    // The fixed columns of the table the current piece starts in.
    QVector<QTextLength> widths;
    // Whether the current piece widened some of them; kept when it is laid out again with more
    // rows, so that the pieces after it fix the widened columns.
    bool widened = false;
    RowPages rowPages;
    const QFont numberFont = QTextDocument().defaultFont();
    while (true) {
        // Pages of nothing but rows, while more than a page of the table is left: the page after
        // them, where the table ends, is laid out with what follows it.
        if (start.table >= 0 && rowPages.IsFor(start.table, widths)) {
            const Table& table = tables[start.table];
            QGlyphRun run;
            while (start.row + rowPages.RowsPerPage() < table.rowStarts.size() &&
                   rowPages.Prepare(html, table, start.row, &run)) {
                if (printedPages > 0 && !m_printer->newPage())
                    return false;
                DrawRowPage(painter, run, numberFont, ++printedPages, page);
                ++m_rowPageCount;
                start.row += rowPages.RowsPerPage();
                printed(table.rowStarts[start.row]);
            }
        }
        const Piece piece = MakePiece(html, tables, start, rows);
        const int begin = Offset(html, tables, piece.start, false);
        // A piece laid out, asked at each heading.
        const auto layOut = [&](const QString& pieceHtml) {
            return LayOut(pieceHtml, m_printer, page, widths, printing);
        };
        DocumentPtr document = layOut(piece.html);
        ++m_pieceCount;
        // Rows wider than the first piece's: their columns take the width of their content, as
        // in the whole table, rather than break the text into more lines.
        if (!widths.isEmpty() && FirstTable(*document) != nullptr) {
            const QVector<int> wrapped = WrappedColumns(FirstTable(*document));
            for (int c : wrapped)
                widths[c] = QTextLength();
            if (!wrapped.isEmpty()) {
                widened = true;
                document = layOut(piece.html);
            }
        }

        if (piece.start.table >= 0 && !rowPages.IsFor(piece.start.table, widths))
            rowPages.Measure(*document, html, tables, piece.start, widths, page);

        const bool last = piece.end.table < 0;
        int pages = 0;
        Cut next;
        int stop = html.size();
        if (last) {
            pages = document->pageCount();
        } else {
            // The first row on the piece's last page starts the next piece, on a new page.
            QTextTable* table = LastTable(*document);
            const int first = FirstRowOnLastPage(*document, table, piece.end.row - piece.firstRowOfEnd, page, &pages);
            if (first <= 0) {
                // The piece's part of that table fits on one page: take more rows.
                rows *= 2;
                printed(begin);
                continue;
            }
            // A row that starts on an earlier page and runs onto the last one would lose what
            // runs over: the piece ends before that row instead, and the row starts the next
            // piece on a new page. Only there do the pages break otherwise than in the whole text.
            int cut = first;
            int probe = first;
            if (first >= 2 && PageOf(RowBottom(*document, table, first - 1) - 1, page) >= pages) {
                cut = first - 1;
                probe = cut - 1;
                document = layOut(PieceBetween(html, tables, piece.start, Cut{piece.end.table, piece.firstRowOfEnd + cut},
                                               piece.firstRowOfEnd)
                                      .html);
                table = LastTable(*document);
                pages = document->pageCount();
            }
            next = Cut{piece.end.table, piece.firstRowOfEnd + cut};
            stop = Offset(html, tables, next, true);
            if (table != nullptr && (piece.end.table != piece.start.table || widened))
                widths = ColumnWidths(*document, table, probe, RowHtml(html, tables[next.table], next.row), m_printer, page);
        }
        printed(begin);

        for (int index = 0; index < pages; ++index) {
            if (printedPages > 0 && !m_printer->newPage())
                return false;
            DrawPage(painter, *document, index, ++printedPages, page);
            printed(begin + int(qint64(stop - begin) * (index + 1) / pages));
        }
        if (last)
            break;
        start = next;
        rows = m_rowsPerPiece;
        widened = false;
    }
    return painter.end() && m_printer->printerState() != QPrinter::Error;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
