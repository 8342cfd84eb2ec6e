#include <Sismara/reports/ReportHtmlTables.h>

#include <Utils/ParallelWork.h>

#include <QStringList>

#include <algorithm>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

// What reading a tag costs, in units of work (Utils/ParallelWork.h): its name found and
// compared, some half a microsecond.
const qint64 TAG_COST = 512;

// One tag of the text, or a comment, a declaration or a lone '<' (empty name). The name is
// read in place: a shift's table has millions of tags.
struct Tag
{
    int start = 0;
    int end = 0;
    QStringRef name;
    bool closing = false;
    bool selfClosing = false;

    bool Is(QLatin1String other) const
    {
        return name.size() == other.size() && name.compare(other, Qt::CaseInsensitive) == 0;
    }
};

bool IsNameCharacter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

// The tag whose '<' is at `start`.
Tag ReadTag(const QString& html, int start)
{
    Tag tag;
    tag.start = start;
    const int size = html.size();
    if (html.midRef(start, 4) == QLatin1String("<!--")) {
        const int close = html.indexOf(QLatin1String("-->"), start + 4);
        tag.end = close < 0 ? size : close + 3;
        return tag;
    }
    int i = start + 1;
    if (i < size && html.at(i) == QLatin1Char('/')) {
        tag.closing = true;
        ++i;
    }
    const int nameStart = i;
    while (i < size && IsNameCharacter(html.at(i)))
        ++i;
    tag.name = html.midRef(nameStart, i - nameStart);
    const bool declaration = i < size && (html.at(i) == QLatin1Char('!') || html.at(i) == QLatin1Char('?'));
    if (tag.name.isEmpty() && !declaration) {
        // A '<' that starts no tag is text.
        tag.end = start + 1;
        return tag;
    }
    // Up to the '>' outside quoted attribute values.
    QChar quote;
    for (; i < size; ++i) {
        const QChar c = html.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('>')) {
            break;
        }
    }
    tag.end = i < size ? i + 1 : size;
    tag.selfClosing = i < size && i > nameStart && html.at(i - 1) == QLatin1Char('/');
    return tag;
}

// Elements without an end tag.
bool IsVoid(const Tag& tag)
{
    static const QLatin1String VOID_ELEMENTS[] = {
        QLatin1String("area"),  QLatin1String("base"), QLatin1String("br"),    QLatin1String("col"),
        QLatin1String("embed"), QLatin1String("hr"),   QLatin1String("img"),   QLatin1String("input"),
        QLatin1String("link"),  QLatin1String("meta"), QLatin1String("param"), QLatin1String("source"),
        QLatin1String("track"), QLatin1String("wbr")};
    for (const QLatin1String& name : VOID_ELEMENTS)
        if (tag.Is(name))
            return true;
    return false;
}

// Elements that group a table's rows or columns, or caption it.
bool IsRowGroup(const Tag& tag)
{
    static const QLatin1String ROW_GROUPS[] = {QLatin1String("thead"),   QLatin1String("tbody"), QLatin1String("tfoot"),
                                               QLatin1String("caption"), QLatin1String("colgroup"),
                                               QLatin1String("col")};
    for (const QLatin1String& name : ROW_GROUPS)
        if (tag.Is(name))
            return true;
    return false;
}

// Whether nothing around a table opened here could style it or hold it: a piece of it printed
// alone looks as it does in the whole text.
bool AtTopLevel(const QStringList& open)
{
    for (const QString& name : open)
        if (name != QLatin1String("html") && name != QLatin1String("body"))
            return false;
    return true;
}

bool IsWhiteSpace(const QStringRef& text)
{
    for (const QChar c : text)
        if (!c.isSpace())
            return false;
    return true;
}

// Reads the table that `tag` opens: its rows, and whether a cut between them keeps the table as
// it is. Returns where the text goes on after the table.
int ReadTable(const QString& html, const Tag& tag, ReportHtmlTables::Table* table, bool* cuttable,
              kel::utils::PieceCounter& asker)
{
    table->tagStart = tag.start;
    table->tagEnd = tag.end;
    int depth = 1;
    int position = tag.end;
    while (true) {
        const int next = html.indexOf(QLatin1Char('<'), position);
        if (next < 0) {
            // Never closed: left whole.
            *cuttable = false;
            return html.size();
        }
        if (depth == 1 && table->rowStarts.isEmpty() && !IsWhiteSpace(html.midRef(position, next - position)))
            *cuttable = false;
        const Tag inner = ReadTag(html, next);
        asker.Count(TAG_COST, double(inner.end) / std::max(1, html.size()));
        position = inner.end;
        if (inner.name.isEmpty())
            continue;
        if (inner.Is(QLatin1String("table"))) {
            if (!inner.closing) {
                ++depth;
                *cuttable = false;
            } else if (--depth == 0) {
                table->rowsEnd = next;
                return inner.end;
            }
            continue;
        }
        if (depth > 1 || inner.closing)
            continue;
        if (inner.Is(QLatin1String("tr"))) {
            table->rowStarts.append(next);
        } else if (IsRowGroup(inner) || table->rowStarts.isEmpty()) {
            *cuttable = false;
        } else if ((inner.Is(QLatin1String("td")) || inner.Is(QLatin1String("th"))) && inner.end - next > 4) {
            // A cell's tag with attributes.
            const QStringRef text = html.midRef(next, inner.end - next);
            if (text.contains(QLatin1String("rowspan"), Qt::CaseInsensitive) ||
                text.contains(QLatin1String("colspan"), Qt::CaseInsensitive))
                *cuttable = false;
        }
    }
}

} // namespace

QVector<ReportHtmlTables::Table> ReportHtmlTables::Find(const QString& html, int minimumRows,
                                                       const kel::utils::ComputationProgress& progress)
{
    kel::utils::PieceCounter asker(progress);
    QVector<Table> tables;
    // The elements open outside tables.
    QStringList open;
    int position = 0;
    while ((position = html.indexOf(QLatin1Char('<'), position)) >= 0) {
        const Tag tag = ReadTag(html, position);
        asker.Count(TAG_COST, double(tag.end) / std::max(1, html.size()));
        position = tag.end;
        if (tag.name.isEmpty())
            continue;
        const QString name = tag.name.toString().toLower();
        if (tag.closing) {
            const int index = open.lastIndexOf(name);
            if (index >= 0)
                open.erase(open.begin() + index, open.end());
        } else if (tag.Is(QLatin1String("table"))) {
            Table table;
            bool cuttable = AtTopLevel(open);
            position = ReadTable(html, tag, &table, &cuttable, asker);
            if (cuttable && table.rowStarts.size() > minimumRows)
                tables.append(table);
        } else if (!tag.selfClosing && !IsVoid(tag)) {
            open.append(name);
        }
    }
    return tables;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
