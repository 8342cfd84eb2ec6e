/*
 * Writes the ISO 2631-5 (2004) report, a raw data part followed by the algorithm's part, as HTML
 * or as separated text. TakeSnapshot copies the ticks, inputs and result texts from the two views
 * into an Iso26315Snapshot and queues the drawing of the response graphs. Once those pictures are
 * drawn, Write builds the report from the copy alone, without going back to the views or the
 * sections. GetHTML and GetText run these steps in one go through WriteAtOnce. Where the view has
 * no results to show, its explanation takes their place.
 */
#include <Sismara/reports/ExportAlgorithmHandlerWBISO26315.h>

#include "ReportPictures.h"
#include "ReportTexts.h"

#include <Sismara/reports/RawDataReportPart.h>
#include <Sismara/reports/ReportSnapshot.h>
#include <Sismara/views/RawDataView.h>
#include <Sismara/views/WBISO26315_2004View.h>
#include <Utils/DorvanException.h>

#include <QPrinter>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::DorvanException;
using namespace reporttexts;

namespace {

// ALGORITHM is the key of a top section and the three below it are keys of its subsections.
// GetViewsOf, RefusedFieldRead and IsSelected compare or look up by these same strings, so a
// section must be created under them.
const QString ALGORITHM = QStringLiteral("ISO 2631-5 2004");
const QString EXPOSURE = QStringLiteral("Exposure");
const QString SUMMARIES = QStringLiteral("Lumbar Spine Acceleration Summaries");
const QString ASSESSMENT = QStringLiteral("Assessment Of Adverse Health Effect");

// The report as the snapshot took it from the views.
class Iso26315Snapshot : public ReportSnapshot
{
public:
    bool html = false;
    QString separator;
    QString title;
    RawDataReportPart::Values raw;
    // The analysis' part is written, with its heading and its response graphs (which have no
    // section of their own), while something under it is ticked.
    bool algorithm = false;
    // Copies of the ticks as they stood at the snapshot: the sections are shared objects, and a
    // later change to them must not alter a report being written.
    bool exposure = false, summaries = false, assessment = false;
    double hoursOfDailyExposure = 0, numberOfDaysPerYear = 0, numberOfYears = 0, ageAtExposureStart = 0;
    // Per direction, the summary texts in index order.
    QMap<int, QStringList> summaryFields;
    // This and the dose below are the view's own texts, filled in only when the assessment is
    // ticked.
    QString rFactor;
    QString staticCompressionDose;
    // The response graphs of directions 1 to 3; a null picture where the view has none.
    QImage graphs[3];
    // What the view says in place of its results (a recording the models refuse); empty when
    // it shows them.
    QString nothing;
    // What the view says of the selections it does not analyse; empty without selections.
    QString wholeRecording;

    QString Write(const ComputationProgress& progress) const override
    {
        progress.Report(0.0);
        QString report;
        if (html) {
            // The raw part takes the first nine tenths of the progress; the algorithm's part,
            // which only joins texts and finished pictures, takes the rest. The text form reports
            // nothing between start and end.
            report = RawDataReportPart::HTML(raw, progress.Stage(0.0, 0.9));
            AppendPart(report, AlgorithmPartHTML());
        } else {
            report = RawDataReportPart::Text(raw, separator) + AlgorithmPartText();
        }
        progress.Report(1.0);
        return report;
    }

private:
    QString AlgorithmPartHTML() const
    {
        if (!algorithm)
            return QString();
        // The exposure holds what was entered, not results, so it is written even when the view
        // has no results to show.
        QString body = ExposureHTML();
        if (!nothing.isEmpty()) {
            // Why there are no results, once, where the tables and graphs of results would be.
            body += ParagraphOf(nothing);
        } else {
            body += SummariesHTML() + AssessmentHTML();
            // The response graphs have no section: they go with the part.
            for (int direction = 1; direction <= 3; ++direction) {
                // The heading stays when the direction has no picture. Directions count from 1 and
                // the array from 0, so direction 3 is graphs[2].
                body += QStringLiteral("\t<h2>") + DirectionName(direction) + QStringLiteral("</h2><br />\n");
                if (!graphs[direction - 1].isNull())
                    body += reportpictures::ImageTag(graphs[direction - 1]);
            }
        }
        const QString note = wholeRecording.isEmpty() ? QString() : ParagraphOf(wholeRecording);
        return QStringLiteral("<h1>") + title + QStringLiteral("</h1><br />\n") + note + body + QStringLiteral("<div>\n");
    }

    QString ExposureHTML() const
    {
        if (!exposure)
            return QString();
        const QString end = QStringLiteral("</td></tr>");
        return QStringLiteral("<table>") + QStringLiteral("<tr><th colspan='2'>Worker's Exposure</th></tr>\n") +
               QStringLiteral("<tr><td>Hours of daily exposure</td><td>") + F2(hoursOfDailyExposure) + end +
               QStringLiteral("<tr><td>Number of days of exposure per year</td><td>") + F2(numberOfDaysPerYear) + end +
               QStringLiteral("<tr><td>Number of years of exposure</td><td>") + F2(numberOfYears) + end +
               QStringLiteral("<tr><td>Age at which the exposure start</td><td>") + F2(ageAtExposureStart) + end +
               QStringLiteral("</table>");
    }

    // The heading row fixes the column order: the texts of a direction must come as RMS, peak,
    // crest factor and dose, which is the index order SummaryFields gives them.
    QString SummariesHTML() const
    {
        if (!summaries)
            return QString();
        QString html = QStringLiteral("<table>") +
                       QStringLiteral("<tr><th colspan='5'>Lumbar Spine Acceleration Summaries</th></tr>\n") +
                       QStringLiteral("<tr><th></th><th>RMS(m/s/s)</th><th>Peak(m/s/s)</th><th>Crest Factor</th>"
                                      "<th>Acceleration Dose(m/s/s)</th></tr>");
        // The map runs by ascending direction, which makes that the order of the rows.
        for (auto it = summaryFields.cbegin(); it != summaryFields.cend(); ++it) {
            html += QStringLiteral("<tr><th>") + DirectionName(it.key()) + QStringLiteral("</th>");
            for (const QString& field : it.value())
                html += QStringLiteral("<td>") + field + QStringLiteral("</td>");
            html += QStringLiteral("</tr>");
        }
        return html + QStringLiteral("</table>");
    }

    QString AssessmentHTML() const
    {
        if (!assessment)
            return QString();
        return QStringLiteral("<table>") +
               QStringLiteral("<tr><th colspan='2'>Assessment of adverse health effect</th></tr>") +
               QStringLiteral("<tr><td>R Factor</td><td>") + rFactor + QStringLiteral("</td></tr>") +
               QStringLiteral("<tr><td>Static Compression Dose (Mpa)</td><td>") + staticCompressionDose +
               QStringLiteral("</td></tr>") + QStringLiteral("</table>");
    }

    // Unlike the HTML, this form has no graphs, so with none of the three subsections ticked there
    // is nothing to write.
    QString AlgorithmPartText() const
    {
        if (!algorithm)
            return QString();
        QString body = ExposureText();
        // Why there are no results, once, wherever the part is written (as in the HTML): the
        // worker's exposure alone would read like the inputs of results left out.
        if (nothing.isEmpty())
            body += SummariesText() + AssessmentText();
        else if (exposure || summaries || assessment)
            body += ExportAlgorithmHandler::JoinFields({nothing}, separator);
        // Title and note go in front only once there is a body, so that no title stands alone over
        // nothing.
        if (body.isEmpty())
            return QString();
        QString text = ExportAlgorithmHandler::JoinFields({title}, separator);
        if (!wholeRecording.isEmpty())
            text += ExportAlgorithmHandler::JoinFields({wholeRecording}, separator);
        return text + body;
    }

    QString ExposureText() const
    {
        if (!exposure)
            return QString();
        const QString& S = separator;
        return ExportAlgorithmHandler::JoinFields({QStringLiteral("Worker's Exposure")}, S) +
               ExportAlgorithmHandler::JoinFields(
                   {QStringLiteral("Hours of daily exposure"), QStringLiteral("Number of days of exposure per year"),
                    QStringLiteral("Number of years of exposure"), QStringLiteral("Age at which the exposure start")},
                   S) +
               ExportAlgorithmHandler::JoinFields({F2(hoursOfDailyExposure), F2(numberOfDaysPerYear), F2(numberOfYears),
                                                   F2(ageAtExposureStart)},
                                                  S);
    }

    // Writes a title line, a line of headings and one line per direction. The direction's name
    // fills the "Titles" column, so the summary texts begin in the second.
    QString SummariesText() const
    {
        if (!summaries)
            return QString();
        const QString& S = separator;
        QString text = ExportAlgorithmHandler::JoinFields({QStringLiteral("Lumbar Spine Acceleration Summaries")}, S);
        text += ExportAlgorithmHandler::JoinFields({QStringLiteral("Titles"), QStringLiteral("RMS(m/s/s)"),
                                                    QStringLiteral("Peak(m/s/s)"), QStringLiteral("Crest Factor"),
                                                    QStringLiteral("Acceleration Dose(m/s/s)")},
                                                   S);
        // Every line ends with a line feed, also when a direction lacks the last summary.
        for (auto it = summaryFields.cbegin(); it != summaryFields.cend(); ++it)
            text += ExportAlgorithmHandler::JoinFields(QStringList(DirectionName(it.key())) + it.value(), S);
        return text;
    }

    QString AssessmentText() const
    {
        if (!assessment)
            return QString();
        const QString& S = separator;
        return ExportAlgorithmHandler::JoinFields({QStringLiteral("Assessment of adverse health effect")}, S) +
               ExportAlgorithmHandler::JoinFields(
                   {QStringLiteral("R Factor"), QStringLiteral("Static Compression Dose (Mpa)")}, S) +
               ExportAlgorithmHandler::JoinFields({rFactor, staticCompressionDose}, S);
    }
};

} // namespace

class ExportAlgorithmHandlerWBISO26315Impl
{
public:
    // Both views are only pointed to, not owned, and must outlive the handler. The constructor
    // refuses null, so the other methods use them without a check.
    RawDataView* m_rawView = nullptr;
    WBISO26315_2004View* m_algorithmView = nullptr;
    std::unique_ptr<RawDataReportPart> m_rawPart;

    // Takes " View" out of the window's title, so that "Name View" heads the report as "Name".
    QString Title() const { return m_algorithmView->GetTitle().remove(QStringLiteral(" View")); }

    // Per direction, the summary texts in index order.
    QMap<int, QStringList> SummaryFields() const
    {
        // The view keys its texts by summary and then by direction; the report needs a row per
        // direction. {0: {1: a, 2: b}, 1: {1: c}} becomes {1: [a, c], 2: [b]}.
        QMap<int, QStringList> fields;
        const QMap<int, QMap<int, QString>> summaries = m_algorithmView->GetWrittenLumbarSpineAccelerationSummaries();
        for (const QMap<int, QString>& directions : summaries)
            for (auto it = directions.cbegin(); it != directions.cend(); ++it)
                fields[it.key()] << it.value();
        return fields;
    }
};

ExportAlgorithmHandlerWBISO26315::ExportAlgorithmHandlerWBISO26315(RawDataView* raw, WBISO26315_2004View* view)
    : d(new ExportAlgorithmHandlerWBISO26315Impl)
{
    if (raw == nullptr || view == nullptr)
        throw DorvanException<std::invalid_argument>("ExportAlgorithmHandlerWBISO26315: The algorithm is null.");
    d->m_rawView = raw;
    d->m_algorithmView = view;

    // The same section object goes into `sections` and to the raw part, so a tick made in the one
    // is seen by the other.
    const SectionSPtr rawSection = RawDataReportPart::CreateSections();
    sections.insert(rawSection->name, rawSection);
    // The data is fetched by direction when the part asks for it, not now, so it is the view's
    // data of that moment.
    d->m_rawPart.reset(new RawDataReportPart(rawSection, [raw](int direction) { return raw->GetRawViewData(direction); }));

    const SectionSPtr algorithm = CreateSection(ALGORITHM);
    for (const QString& name : {EXPOSURE, SUMMARIES, ASSESSMENT})
        algorithm->subSections.insert(name, CreateSection(name));
    sections.insert(ALGORITHM, algorithm);
}

ExportAlgorithmHandlerWBISO26315::~ExportAlgorithmHandlerWBISO26315() = default;

QList<BaseView*> ExportAlgorithmHandlerWBISO26315::GetViews() const { return {d->m_rawView, d->m_algorithmView}; }

// Any key other than ALGORITHM counts as raw data. A further top section would need a case of its
// own here.
QList<BaseView*> ExportAlgorithmHandlerWBISO26315::GetViewsOf(const QString& key) const
{
    if (key == ALGORITHM)
        return {d->m_algorithmView};
    return {d->m_rawView};
}

QString ExportAlgorithmHandlerWBISO26315::RefusedFieldRead(const QString& key, const BaseView* view) const
{
    // The exposure and the assessment depend on the fields the user enters; the summaries do not.
    // With only the summaries ticked the answer is empty, and a refused field does not hold the
    // section up.
    if (key == ALGORITHM && view == d->m_algorithmView)
        return IsSelected(EXPOSURE) || IsSelected(ASSESSMENT) ? view->RefusedFieldNamed() : QString();
    // Which raw fields matter depends on what is ticked below the raw section, so the raw part
    // decides.
    if (key != ALGORITHM && view == d->m_rawView)
        return RawDataReportPart::RefusedFieldRead(sections.value(key), *d->m_rawView);
    return ExportAlgorithmHandler::RefusedFieldRead(key, view);
}

bool ExportAlgorithmHandlerWBISO26315::IsSelected(const QString& name) const
{
    return IsSectionSelected(sections, {ALGORITHM, name});
}

// The printer chooses the form: with one the report is HTML with pictures as wide as its page,
// without one it is text. This override never calls GetHTML or GetText, which is what lets both go
// through WriteAtOnce.
ReportSnapshotSPtr ExportAlgorithmHandlerWBISO26315::TakeSnapshot(QPrinter* printer, const QString& separator,
                                                                  SnapshotPictures& pictures)
{
    auto snapshot = std::make_shared<Iso26315Snapshot>();
    snapshot->html = printer != nullptr;
    snapshot->separator = separator;
    snapshot->title = d->Title();
    const WBISO26315_2004View* view = d->m_algorithmView;
    // A recording the view refused has no results to report: the report says why instead.
    snapshot->nothing = view->WrittenWhyNothingToShow();
    snapshot->wholeRecording = view->GetWholeRecordingNote();
    if (snapshot->html) {
        const int width = reportpictures::PageWidth(printer);
        d->m_rawPart->Take(snapshot->raw, width, pictures);
        WBISO26315_2004View* algorithm = d->m_algorithmView;
        // No graph is queued when the part is left out or the view has no results, since
        // AlgorithmPartHTML would not use it.
        for (int direction = 1; direction <= 3 && snapshot->nothing.isEmpty() && IsSectionWritten(sections, {ALGORITHM});
             ++direction) {
            QImage* picture = &snapshot->graphs[direction - 1];
            // The drawing runs later and writes through a bare pointer into the snapshot, so the
            // snapshot must still exist then, and Write must wait until it is done. A direction
            // without a graph leaves its picture null.
            pictures.Add([algorithm, direction, width, picture] {
                QWidget* graph = algorithm->GetDirectionGraph(direction);
                // 200 pixels high, or as high as its axis' title needs to stand whole.
                if (graph != nullptr)
                    *picture = reportpictures::RenderWidgetAt(
                        graph, QSize(width, reportpictures::ReadableHeight(graph, width, 200)));
            });
        }
    } else {
        // Each direction's raw block is headed by the recording's title.
        d->m_rawPart->Take(snapshot->raw, 0, pictures, [](const RawViewDataSPtr& data) {
            return data->GetAcquisitionData() ? data->GetAcquisitionData()->GetTitle() : QString();
        });
    }
    snapshot->algorithm = IsSectionWritten(sections, {ALGORITHM});
    snapshot->exposure = IsSelected(EXPOSURE);
    snapshot->summaries = IsSelected(SUMMARIES);
    snapshot->assessment = IsSelected(ASSESSMENT);
    // The four inputs are copied whether ticked or not; the writing methods check the tick
    // themselves.
    snapshot->hoursOfDailyExposure = view->GetHoursOfDailyExposure();
    snapshot->numberOfDaysPerYear = view->GetNumberOfDaysPerYear();
    snapshot->numberOfYears = view->GetNumberOfYears();
    snapshot->ageAtExposureStart = view->GetAgeAtExposureStart();
    // Result texts are fetched only for ticked subsections; the writing methods return before they
    // would read the empty ones.
    if (snapshot->summaries)
        snapshot->summaryFields = d->SummaryFields();
    if (snapshot->assessment) {
        snapshot->rFactor = view->GetWrittenRFactor();
        snapshot->staticCompressionDose = view->GetWrittenStaticCompressionDose();
    }
    return snapshot;
}

// Needs a real printer, because null would select the text form. The separator is empty as the
// HTML has no use for one.
QString ExportAlgorithmHandlerWBISO26315::GetHTML(QPrinter* printer) { return WriteAtOnce(printer, QString()); }

QString ExportAlgorithmHandlerWBISO26315::GetText(const QString& separator) { return WriteAtOnce(nullptr, separator); }

} // namespace sismara
} // namespace quor
} // namespace dorvan
