#include <Sismara/reports/ReportPdfPrinter.h>

#include <Sismara/reports/ReportHtmlTables.h>

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QPainter>
#include <QPair>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <cmath>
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

// The piece from `start` with `rows` rows of the listed tables, or up to the end of the text.
// A piece that starts in a table opens it with the table's own tag; one that ends in a table
// closes it.
Piece MakePiece(const QString& html, const QVector<Table>& tables, const Cut& start, int rows)
{
    Piece piece;
    piece.start = start;
    int budget = rows;
    for (int t = qMax(start.table, 0); t < tables.size(); ++t) {
        const int from = t == start.table ? start.row : 0;
        const int left = tables[t].rowStarts.size() - from;
        // At least one row of a table in the piece: a table cut before its first row would
        // leave an empty one behind.
        budget = qMax(budget, 1);
        if (left > budget) {
            piece.end = Cut{t, from + budget};
            piece.firstRowOfEnd = from;
            break;
        }
        budget -= left;
    }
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

// The document of `html` laid out on the printer's pages as QTextDocument::print lays out
// its copy, once. `widths`, when given, fix the columns of the first table.
DocumentPtr LayOut(const QString& html, QPrinter* printer, const PageGeometry& page,
                   const QVector<QTextLength>& widths = QVector<QTextLength>())
{
    DocumentPtr document(new QTextDocument);
    document->setHtml(html);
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
    return document;
}

QRectF CellRect(const QTextDocument& document, QTextTable* table, int row, int column)
{
    return document.documentLayout()->blockBoundingRect(table->cellAt(row, column).firstCursorPosition().block());
}

int PageOf(qreal y, const PageGeometry& page) { return int(std::floor(y / page.body.height())); }

// The first row of `table` (which holds `rows` rows) on the page of its last row, and that
// page; -1 when the table is not the one expected.
int FirstRowOnLastPage(const QTextDocument& document, QTextTable* table, int rows, const PageGeometry& page,
                       int* lastPage)
{
    if (table == nullptr || rows < 1 || table->rows() != rows)
        return -1;
    *lastPage = PageOf(CellRect(document, table, rows - 1, 0).top(), page);
    int first = 0;
    int high = rows - 1;
    while (first < high) {
        const int middle = (first + high) / 2;
        if (PageOf(CellRect(document, table, middle, 0).top(), page) == *lastPage)
            high = middle;
        else
            first = middle + 1;
    }
    return first;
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
    const DocumentPtr alone = LayOut(rowHtml, printer, page, widths);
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

    int Percent(int position) const
    {
        const qint64 total = Weight(m_size);
        return total > 0 ? int(100 * Weight(position) / total) : 0;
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
    painter.setFont(QFont(document.defaultFont()));
    const QString text = QString::number(number);
    painter.drawText(qRound(page.pageNumber.x() - painter.fontMetrics().horizontalAdvance(text)),
                     qRound(page.pageNumber.y() + view.top()), text);
    painter.restore();
}

} // namespace

ReportPdfPrinter::ReportPdfPrinter(QPrinter* printer, int rowsPerPiece)
    : m_printer(printer)
    , m_rowsPerPiece(qMax(rowsPerPiece, 1))
{
}

int ReportPdfPrinter::GetPieceCount() const { return m_pieceCount; }

bool ReportPdfPrinter::Print(const QString& html, const Progress& progress)
{
    m_pieceCount = 0;
    const ProgressScale scale(html);
    const auto goOn = [&progress, &scale](int position) { return !progress || progress(scale.Percent(position)); };
    if (!goOn(0))
        return false;
    QPainter painter(m_printer);
    if (!painter.isActive())
        return false;
    const PageGeometry page(m_printer);
    const QVector<Table> tables = ReportHtmlTables::Find(html, m_rowsPerPiece);

    Cut start;
    int rows = m_rowsPerPiece;
    int printedPages = 0;
    // The fixed columns of the table the current piece starts in.
    QVector<QTextLength> widths;
    while (true) {
        const Piece piece = MakePiece(html, tables, start, rows);
        const int begin = Offset(html, tables, piece.start, false);
        DocumentPtr document = LayOut(piece.html, m_printer, page, widths);
        ++m_pieceCount;
        // Rows wider than the first piece's: their columns take the width of their content, as
        // in the whole table, rather than break the text into more lines.
        bool widened = false;
        if (!widths.isEmpty() && FirstTable(*document) != nullptr) {
            for (int c : WrappedColumns(FirstTable(*document))) {
                widths[c] = QTextLength();
                widened = true;
            }
            if (widened)
                document = LayOut(piece.html, m_printer, page, widths);
        }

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
                if (!goOn(begin))
                    return false;
                continue;
            }
            next = Cut{piece.end.table, piece.firstRowOfEnd + first};
            stop = Offset(html, tables, next, true);
            if (piece.end.table != piece.start.table || widened)
                widths = ColumnWidths(*document, table, first, RowHtml(html, tables[next.table], next.row), m_printer, page);
        }
        if (!goOn(begin))
            return false;

        for (int index = 0; index < pages; ++index) {
            if (printedPages > 0 && !m_printer->newPage())
                return false;
            DrawPage(painter, *document, index, ++printedPages, page);
            if (!goOn(begin + int(qint64(stop - begin) * (index + 1) / pages)))
                return false;
        }
        if (last)
            break;
        start = next;
        rows = m_rowsPerPiece;
    }
    return painter.end() && m_printer->printerState() != QPrinter::Error;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
