#pragma once

#include <Sismara/reports/Section.h>
#include <Sismara/weighted/SummaryText.h>
#include <Tremdex/AcquisitionData.h>

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cmath>
#include <functional>

namespace dorvan {
namespace quor {
namespace sismara {
namespace reporttexts {

// Ends a printed page after a report part.
const QString PAGE_BREAK = QStringLiteral("<p style=\"page-break-after:always !important;\"></p>");

// A page break that ends the parts before the next one, when there are any: every part of a
// printed report starts a page of its own, and the report never ends with a break, which would
// print a last page holding nothing but its number.
inline void BreakBeforePart(QString& report)
{
    if (!report.isEmpty())
        report += PAGE_BREAK;
}

// `part` after the parts of `report`, on a page of its own; nothing for a part not written.
inline void AppendPart(QString& report, const QString& part)
{
    if (part.isEmpty())
        return;
    BreakBeforePart(report);
    report += part;
}

// Fixed point with `decimals` decimals. A negative value that rounds to zero is written "0.00",
// not "-0.00": a sign on a zero tells the reader nothing but noise.
inline QString Fixed(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    if (text.startsWith(QLatin1Char('-'))) {
        bool zero = true;
        for (int i = 1; i < text.size() && zero; ++i)
            zero = text[i] == QLatin1Char('0') || text[i] == QLatin1Char('.');
        if (zero)
            text.remove(0, 1);
    }
    return text;
}

// A sentence of the report as an HTML paragraph: what a view says (why it shows nothing, what a
// result leaves out), its text escaped.
inline QString ParagraphOf(const QString& text)
{
    return QStringLiteral("<p>") + text.toHtmlEscaped() + QStringLiteral("</p>\n");
}

// Numbers a report formats itself: fixed point with two (four) decimals, or Qt's shortest form.
inline QString F2(double value) { return Fixed(value, 2); }
inline QString F4(double value) { return Fixed(value, 4); }

// A value of the summary table as the result view shows it (SummaryText), with a point whatever
// the user's locale: the programs that read a report rely on it.
inline QString SummaryValue(double value) { return SummaryText(value, QLocale::c()); }
inline QString G(double value) { return QString::number(value); }

// A value that may be no number: four decimals, or "n/a" for one (a band or an axis without a
// value), as in the summaries.
inline QString F4OrNotApplicable(double value) { return std::isfinite(value) ? F4(value) : SummaryValue(value); }

// A column title of the result views as a text report writes it, on one line of plain text:
// the whole-body titles are rich text, "aRMS<br />(m/s&sup2;)" and "VDV<br />(m/s<sup>1.75</sup>)"
// become "aRMS (m/s²)" and "VDV (m/s^1.75)"; the hand-arm ones have lines, "aRMS\n(m/s²)" becomes
// "aRMS (m/s²)". A spreadsheet would show a tag or an entity as its letters, and a line break
// inside a field splits the row for many readers.
inline QString PlainTitle(const QString& title)
{
    static const QRegularExpression lineBreak(QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression superscript(QStringLiteral("<sup>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const struct
    {
        const char* entity;
        const char* text;
    } ENTITIES[] = {{"&sup2;", "²"}, {"&sup3;", "³"}, {"&nbsp;", " "}, {"&lt;", "<"},
                    {"&gt;", ">"},   {"&quot;", "\""}, {"&#39;", "'"},  {"&amp;", "&"}};
    QString text = title;
    text.replace(lineBreak, QStringLiteral(" "));
    text.replace(superscript, QStringLiteral("^"));
    text.remove(tag);
    // "&amp;" last: what it gives is text, not the start of another entity.
    for (const auto& entity : ENTITIES)
        text.replace(QLatin1String(entity.entity), QString::fromUtf8(entity.text));
    return text.simplified();
}

// "X", "Y", "Z" for 1, 2, 3; empty otherwise.
inline QString DirectionName(int direction)
{
    if (direction < 1 || direction > 3)
        return QString();
    return tremdex::AcquisitionData::ACCELERATION_DIRECTION.value(
        static_cast<tremdex::AcquisitionData::ChannelDirection>(direction));
}

inline QStringList DirectionNames() { return {DirectionName(1), DirectionName(2), DirectionName(3)}; }

// The first refused field that a written direction of a part's `section` (its sections "X", "Y",
// "Z") reads, asked of `read` with the direction (1 to 3) and its ticked parts; empty when none
// reads one, or the part is not written.
inline QString FirstFieldRefusedToADirection(
    const SectionSPtr& section, const std::function<QString(int, const QMap<QString, SectionSPtr>&)>& read)
{
    if (!IsSectionWritten(section))
        return QString();
    for (int d = 1; d <= 3; ++d) {
        const SectionSPtr direction = section->subSections.value(DirectionName(d));
        if (!IsSectionWritten(direction))
            continue;
        const QString field = read(d, direction->subSections);
        if (!field.isEmpty())
            return field;
    }
    return QString();
}

// Whether the recording has a channel of that direction: the data of a direction it lacks are
// empty and are not written.
inline bool HasDirection(const tremdex::AcquisitionDataSPtr& recording, int direction)
{
    return recording && recording->GetDataDirections().contains(
                            static_cast<tremdex::AcquisitionData::ChannelDirection>(direction));
}

} // namespace reporttexts
} // namespace sismara
} // namespace quor
} // namespace dorvan
