#include <Sismara/reports/WeightedResultsReportPart.h>

#include "ReportPictures.h"
#include "ReportTexts.h"

#include <Sismara/weighted/WeightedAccelerationSummaries.h>
#include <Sismara/reports/ExportAlgorithmHandler.h>
#include <Sismara/reports/ReportSnapshot.h>
#include <Sismara/views/RMSTimeHistoryModel.h>
#include <Sismara/views/WeightedAccelerometerBasedView.h>

#include <Utils/ParallelWork.h>

#include <QLocale>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace dorvan {
namespace quor {
namespace sismara {

using namespace reporttexts;

namespace {

const QString CENTRED = QStringLiteral("style='text-align:center; vertical-align:middle;'");
const QString SUM_LABELS[] = {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z"), QStringLiteral("Sum")};

// How a table of series is written: each row between `rowStart` and `rowEnd`, each cell
// between `cellStart` and `cellEnd`, cells separated by `separator`.
struct RowForm
{
    QString rowStart;
    QString rowEnd;
    QString cellStart;
    QString cellEnd;
    QString separator;
};

// Rows of the running RMS history between two steps: a few hundred, so that the export's
// progress and Cancel answer within a blink while a shift's 288,000 rows are written.

// The most characters `format` writes for a value of magnitude up to `largest` (the sign
// included), or for a value that is not finite.
int LongestNumber(QString (*format)(double), double largest)
{
    return std::max({format(-largest).size(), format(std::numeric_limits<double>::quiet_NaN()).size(),
                     format(-std::numeric_limits<double>::infinity()).size()});
}

// An upper bound of the characters AppendRows adds, so that the text is sized once instead of
// growing (and copying itself) again and again over hundreds of thousands of rows.
int RowsLength(const QMap<int, QVector<QPointF>>& series, QString (*format)(double), const RowForm& form)
{
    const QVector<QPointF>& first = series.first();
    double largestX = 0.0;
    double largestY = 0.0;
    for (const QPointF& point : first)
        largestX = std::max(largestX, std::abs(point.x()));
    for (const QVector<QPointF>& values : series)
        for (int i = 0; i < std::min(values.size(), first.size()); ++i)
            largestY = std::max(largestY, std::abs(values[i].y()));
    const qint64 cell = form.cellStart.size() + form.cellEnd.size();
    const qint64 row = form.rowStart.size() + form.rowEnd.size() + cell + LongestNumber(format, largestX) +
                       series.size() * (form.separator.size() + cell + LongestNumber(format, largestY));
    return int(std::min<qint64>(row * first.size(), std::numeric_limits<int>::max() / 2));
}

// Appends one row per point of the first series: its x, then the value of that point in every
// series, in key order. A series longer than the first adds nothing past its end; a shorter
// one leaves its cell out of the rows past its own end; an empty map gives no rows. Written
// straight into `text`: a shift's history has hundreds of thousands of rows.
void AppendRows(QString& text, const QMap<int, QVector<QPointF>>& series, QString (*format)(double), const RowForm& form,
                const ComputationProgress& progress)
{
    if (series.isEmpty())
        return;
    const QVector<QPointF>& first = series.first();
    text.reserve(text.size() + RowsLength(series, format, form));
    // Sizing a shift's text moves what came before it.
    progress.Ask();
    // A row: a handful of numbers formatted and appended, some 2 microseconds.
    kel::utils::ForEachPiece(progress, first.size(), 2048, [&](qint64 firstRow, qint64 endRow) {
    for (int i = int(firstRow); i < int(endRow); ++i) {
        text += form.rowStart;
        text += form.cellStart;
        text += format(first[i].x());
        text += form.cellEnd;
        for (const QVector<QPointF>& values : series) {
            if (i >= values.size())
                continue;
            text += form.separator;
            text += form.cellStart;
            text += format(values[i].y());
            text += form.cellEnd;
        }
        text += form.rowEnd;
    }
    });
}

// A running RMS as the result view's table shows it: "n/a" for the sum of an application that
// defines none.
QString HistoryValue(double value) { return std::isfinite(value) ? F2(value) : SummaryValue(value); }

// The weighted spectrum with a column for each axis, X, Y and Z: an axis the application does
// not weight has none of its own, and its cells say "n/a" rather than the next axis' values
// moving under its heading.
QMap<int, QVector<QPointF>> EveryAxis(const QMap<int, QVector<QPointF>>& spectrum)
{
    if (spectrum.isEmpty())
        return spectrum;
    QVector<QPointF> none = spectrum.first();
    for (QPointF& band : none)
        band.setY(std::numeric_limits<double>::quiet_NaN());
    QMap<int, QVector<QPointF>> axes = spectrum;
    for (int direction = 1; direction <= 3; ++direction)
        if (!axes.contains(direction))
            axes.insert(direction, none);
    return axes;
}

// The parts of the section.
const QString STATISTICS = QStringLiteral("Statistics");
const QString DIRECTION_GRAPH = QStringLiteral("Direction Graph");
const QString SUMMARIES = QStringLiteral("Weighted Acceleration Summaries");

// The running-RMS window the history is of, as the view's field names it.
const QString WINDOW_LENGTH = QStringLiteral("Window length in seconds");

// Seconds in Qt's shortest form, as typed ("0.1", "2.5", "60"), not rounded to two decimals.
QString WindowLengthText(double seconds) { return QString::number(seconds, 'g', QLocale::FloatingPointShortest); }

const RowForm HTML_ROWS = {QStringLiteral("<tr>"), QStringLiteral("</tr>"), QStringLiteral("<td>"), QStringLiteral("</td>"),
                           QString()};

} // namespace

WeightedResultsReportPart::WeightedResultsReportPart(SectionSPtr section, WeightedAccelerationSummaries* analysis,
                                                     const QStringList& columnTitles, GraphSource graphs,
                                                     NothingSource nothing)
    : m_section(std::move(section))
    , m_analysis(analysis)
    , m_columnTitles(columnTitles)
    , m_graphs(std::move(graphs))
    , m_nothing(std::move(nothing))
{
}

SectionSPtr WeightedResultsReportPart::CreateSections(const QString& name)
{
    SectionSPtr section = ExportAlgorithmHandler::CreateSection(name);
    for (const QString& child : {STATISTICS, DIRECTION_GRAPH, SUMMARIES})
        section->subSections.insert(child, ExportAlgorithmHandler::CreateSection(child));
    return section;
}

bool WeightedResultsReportPart::ReadsResults(const SectionSPtr& section)
{
    if (!IsSectionWritten(section))
        return false;
    const auto& parts = section->subSections;
    return IsSectionSelected(parts, {STATISTICS}) || IsSectionSelected(parts, {DIRECTION_GRAPH}) ||
           IsSectionSelected(parts, {SUMMARIES});
}

QString WeightedResultsReportPart::RefusedFieldRead(const SectionSPtr& section, const WeightedAccelerometerBasedView& view)
{
    if (!ReadsResults(section))
        return QString();
    // The summaries' Table 2 is the running-RMS history, the one value of the window length:
    // Table 1's MTVV is the largest one-second running RMS, whatever the window.
    return view.RefusedFieldNamedOf(IsSectionSelected(section->subSections, {SUMMARIES}));
}

void WeightedResultsReportPart::Take(Values& values, int pageWidth, SnapshotPictures& pictures) const
{
    values = Values();
    // The analysis first, as the report always read it: its summaries are brought up to date
    // when asked.
    values.table = m_analysis->GetSummaries();
    values.selected = IsSectionWritten(m_section);
    if (!values.selected)
        return;
    const auto& sections = m_section->subSections;
    values.name = m_section->name;
    values.statistics = IsSectionSelected(sections, {STATISTICS});
    values.directionGraph = IsSectionSelected(sections, {DIRECTION_GRAPH});
    values.summaries = IsSectionSelected(sections, {SUMMARIES});
    values.columnTitles = m_columnTitles;
    // A standard's lines alone read none of the results (ReadsResults): nothing of them is
    // asked, nor the view brought up to date for them.
    if (!ReadsResults(m_section))
        return;
    // A view without values says why, which the part writes in place of their tables and
    // graphs: the analysis still holds those of a band limit no longer on show.
    values.nothing = m_nothing ? m_nothing() : QString();
    if (!values.nothing.isEmpty())
        return;
    values.rateNote = m_analysis->GetSamplingRateNote(QLocale::c());
    values.windowLength = m_analysis->GetWindowLength();
    values.history = m_analysis->GetRMSTimeHistory();
    values.spectrum = m_analysis->GetWeightedSpectrum();
    if (pageWidth <= 0 || !values.directionGraph)
        return;
    QMap<int, QImage>* graphs = &values.graphs;
    const GraphSource source = m_graphs;
    for (int d = 1; d <= 3; ++d)
        pictures.Add([source, d, pageWidth, graphs] {
            QWidget* graph = source(d);
            if (graph == nullptr)
                return;
            const int height = reportpictures::ReadableHeight(graph, pageWidth, 200);
            graphs->insert(d, reportpictures::RenderWidgetAt(graph, QSize(pageWidth, height)));
        });
}

WeightedResultsReportPart::Values WeightedResultsReportPart::Take(int pageWidth) const
{
    Values values;
    SnapshotPictures pictures;
    Take(values, pageWidth, pictures);
    pictures.TakeAll();
    return values;
}

QString WeightedResultsReportPart::GetHTML(int pageWidth, const Addition& standard, const Addition& extra) const
{
    const Values values = Take(pageWidth);
    return HTML(values, values.selected ? standard() : QString(), values.selected ? extra() : QString(),
                ComputationProgress());
}

QString WeightedResultsReportPart::GetText(const QString& separator, const Addition& standard, const Addition& extra) const
{
    const Values values = Take(0);
    return Text(values, separator, values.selected ? standard() : QString(), values.selected ? extra() : QString(),
                ComputationProgress());
}

QString WeightedResultsReportPart::HTML(const Values& values, const QString& standard, const QString& extra,
                                        const ComputationProgress& progress)
{
    QString text;
    AppendHTML(text, values, standard, extra, progress);
    return text;
}

void WeightedResultsReportPart::AppendHTML(QString& text, const Values& values, const QString& standard,
                                           const QString& extra, const ComputationProgress& progress)
{
    const QMap<QString, QMap<int, double>>& summaries = values.table;
    if (!values.selected)
        return;
    text += QStringLiteral("<h1>") + values.name + QStringLiteral("</h1><br />\n");
    if (!values.nothing.isEmpty()) {
        // In place of the tables and graphs, wherever one of them would be written.
        if (values.statistics || values.summaries || values.directionGraph)
            text += ParagraphOf(values.nothing);
        text += standard;
        text += extra;
        text += QStringLiteral("<div>\n");
        return;
    }
    if (!values.rateNote.isEmpty())
        text += QStringLiteral("<p>") + values.rateNote.toHtmlEscaped() + QStringLiteral("</p>\n");

    if (values.statistics) {
        QMap<int, QString> cells;
        for (const QString& title : values.columnTitles) {
            const QMap<int, double> values = summaries.value(title);
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                cells[it.key()] += QStringLiteral("<td ") + CENTRED + QStringLiteral(">") + SummaryValue(it.value()) +
                                   QStringLiteral("</td>\n");
        }
        text += QStringLiteral("<div style='font-weight:bold; font-size:12pt; text-decoration:underline; "
                               "margin-bottom:20px;'>Table 1: Overall Weighted RMS Acceleration</div>");
        text += QStringLiteral("<br />");
        text += QStringLiteral("<table>\n<tr>\n<th ") + CENTRED + QStringLiteral("></th>\n");
        for (const QString& title : values.columnTitles)
            text += QStringLiteral("<th ") + CENTRED + QStringLiteral(">") + title + QStringLiteral("</th>\n");
        text += QStringLiteral("</tr>\n");
        for (int k = 1; k <= 4; ++k)
            text += QStringLiteral("<tr><td ") + CENTRED + QStringLiteral("><b>") + SUM_LABELS[k - 1] +
                    QStringLiteral("</b></td>") + cells.value(k) + QStringLiteral("</tr>\n");
        text += QStringLiteral("</table>\n");
    }

    // Tables 2 and 3 are the summaries' part: without it, not even their headings.
    const bool was = values.summaries;
    const QString th = QStringLiteral("<th style='text-align:left;'>");
    if (was) {
        text += QStringLiteral("<br />");
        text += QStringLiteral("<div style='font-weight:bold; font-size:12pt; text-decoration:underline;'>Table 2: "
                               "Running aRMS History</div>");
        text += QStringLiteral("<br />");
        text += QStringLiteral("<p>") + WINDOW_LENGTH + QStringLiteral(": ") + WindowLengthText(values.windowLength) +
                QStringLiteral("</p>\n");
        text += QStringLiteral("<p>") + RMSTimeHistoryModel::SumNote().toHtmlEscaped() + QStringLiteral("</p>\n");
        text += QStringLiteral("<table><tr>") + th + QStringLiteral("Time<br />(sec)</th>") + th +
                QStringLiteral("X RMS<br />(m/s&sup2;)</th>") + th + QStringLiteral("Y RMS<br />(m/s&sup2;)</th>") + th +
                QStringLiteral("Z RMS<br />(m/s&sup2;)</th>") + th + QStringLiteral("Sum RMS<br />(m/s&sup2;)</th></tr>");
        AppendRows(text, values.history, HistoryValue, HTML_ROWS, progress.Stage(0.0, 0.9));
        text += QStringLiteral("</table>");
    }

    if (was) {
        text += QStringLiteral("<br />");
        text += QStringLiteral("<div style='font-weight:bold; font-size:12pt; text-decoration:underline;'>Table 3: "
                               "Weighted 1/3 Octave Band</div>");
        text += QStringLiteral("<br />");
        text += QStringLiteral("<table><tr>") + th + QStringLiteral("Freq<br />(Hz)</th>") + th +
                QStringLiteral("X-axis<br />(m/s&sup2;)</th>") + th + QStringLiteral("Y-axis<br />(m/s&sup2;)</th>") + th +
                QStringLiteral("Z-axis<br />(m/s&sup2;)</th></tr>");
        AppendRows(text, EveryAxis(values.spectrum), F4OrNotApplicable, HTML_ROWS, progress.Stage(0.9, 0.95));
        text += QStringLiteral("</table>");
    }

    text += standard;

    if (values.directionGraph) {
        int graph = 0;
        for (auto it = values.graphs.cbegin(); it != values.graphs.cend(); ++it) {
            text += QStringLiteral("\t<h2>") + DirectionName(it.key()) + QStringLiteral("</h2><br />\n");
            text += reportpictures::ImageTag(it.value());
            progress.Stage(0.95, 1.0).Stage(graph++, values.graphs.size()).Report(1.0);
        }
    }

    text += extra;
    text += QStringLiteral("<div>\n");
}

QString WeightedResultsReportPart::Text(const Values& values, const QString& S, const QString& standard,
                                        const QString& extra, const ComputationProgress& progress)
{
    QString text;
    AppendText(text, values, S, standard, extra, progress);
    return text;
}

void WeightedResultsReportPart::AppendText(QString& text, const Values& values, const QString& S,
                                           const QString& standard, const QString& extra,
                                           const ComputationProgress& progress)
{
    const QMap<QString, QMap<int, double>>& summaries = values.table;
    if (!values.selected)
        return;
    text += ExportAlgorithmHandler::JoinFields({values.name}, S);
    if (!values.nothing.isEmpty()) {
        // In place of the tables, wherever one of them would be written.
        if (values.statistics || values.summaries)
            text += ExportAlgorithmHandler::JoinFields({values.nothing}, S);
        text += standard + QStringLiteral("\n");
        text += extra + QStringLiteral("\n");
        text += QStringLiteral("\n");
        return;
    }
    if (!values.rateNote.isEmpty())
        text += ExportAlgorithmHandler::JoinFields({values.rateNote}, S);

    if (values.statistics && !values.columnTitles.isEmpty()) {
        // A column without a value for a direction adds no field to its line; every line ends
        // with a line feed, also when its last column has no value.
        QMap<int, QStringList> fields;
        for (const QString& title : values.columnTitles) {
            const QMap<int, double> columns = summaries.value(title);
            for (auto it = columns.cbegin(); it != columns.cend(); ++it)
                fields[it.key()] << SummaryValue(it.value());
        }
        QStringList titles(QStringLiteral("Titles"));
        for (const QString& title : values.columnTitles)
            titles << PlainTitle(title);
        text += ExportAlgorithmHandler::JoinFields(titles, S);
        // A direction without values keeps its separator after the label, as the other lines.
        for (int k = 1; k <= 4; ++k)
            text += ExportAlgorithmHandler::QuoteField(SUM_LABELS[k - 1], S) + S +
                    ExportAlgorithmHandler::JoinFields(fields.value(k), S);
    }

    if (values.summaries) {
        // Before the window's line: the lines from there on stay as a reader of earlier reports
        // finds them.
        text += ExportAlgorithmHandler::JoinFields({RMSTimeHistoryModel::SumNote()}, S);
        text += ExportAlgorithmHandler::JoinFields({WINDOW_LENGTH, WindowLengthText(values.windowLength)}, S);
        text += ExportAlgorithmHandler::JoinFields({QStringLiteral("Time"), QStringLiteral("X RMS (m/s/s)"),
                                                    QStringLiteral("Y RMS (m/s/s)"), QStringLiteral("Z RMS (m/s/s)"),
                                                    QStringLiteral("Sum RMS (m/s/s)")},
                                                   S);
        // Numbers only, written bare: no number holds a separator, and the rows are many.
        AppendRows(text, values.history, HistoryValue, {QString(), QStringLiteral("\n"), QString(), QString(), S},
                   progress);
    }

    text += standard + QStringLiteral("\n");
    text += extra + QStringLiteral("\n");
    text += QStringLiteral("\n");
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
