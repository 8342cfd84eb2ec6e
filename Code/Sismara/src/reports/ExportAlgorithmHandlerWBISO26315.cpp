#include <Sismara/reports/ExportAlgorithmHandlerWBISO26315.h>

#include "ReportPictures.h"
#include "ReportTexts.h"

#include <Sismara/reports/RawDataReportPart.h>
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

const QString ALGORITHM = QStringLiteral("ISO 2631-5 2004");
const QString EXPOSURE = QStringLiteral("Exposure");
const QString SUMMARIES = QStringLiteral("Lumbar Spine Acceleration Summaries");
const QString ASSESSMENT = QStringLiteral("Assessment Of Adverse Health Effect");

} // namespace

class ExportAlgorithmHandlerWBISO26315Impl
{
public:
    RawDataView* m_rawView = nullptr;
    WBISO26315_2004View* m_algorithmView = nullptr;
    std::unique_ptr<RawDataReportPart> m_rawPart;

    QString Title() const { return m_algorithmView->GetTitle().remove(QStringLiteral(" View")); }

    // A recording the view refused has no results to report: the export fails with the
    // message the view gave.
    void ThrowIfRefused() const
    {
        const QString refusal = m_algorithmView->GetRefusal();
        if (!refusal.isEmpty())
            throw DorvanException<std::runtime_error>(refusal.toLocal8Bit().toStdString());
    }

    // Per direction, the summary texts in index order.
    QMap<int, QStringList> SummaryFields() const
    {
        QMap<int, QStringList> fields;
        const QMap<int, QMap<int, QString>> summaries = m_algorithmView->GetLumbarSpineAccelerationSummaries();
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

    const SectionSPtr rawSection = RawDataReportPart::CreateSections();
    sections.insert(rawSection->name, rawSection);
    d->m_rawPart.reset(new RawDataReportPart(rawSection, [raw](int direction) { return raw->GetRawViewData(direction); }));

    const SectionSPtr algorithm = CreateSection(ALGORITHM);
    for (const QString& name : {EXPOSURE, SUMMARIES, ASSESSMENT})
        algorithm->subSections.insert(name, CreateSection(name));
    sections.insert(ALGORITHM, algorithm);
}

ExportAlgorithmHandlerWBISO26315::~ExportAlgorithmHandlerWBISO26315() = default;

QList<BaseView*> ExportAlgorithmHandlerWBISO26315::GetViews() const { return {d->m_rawView, d->m_algorithmView}; }

bool ExportAlgorithmHandlerWBISO26315::IsSelected(const QString& name) const
{
    return IsSectionSelected(sections, {ALGORITHM, name});
}

QString ExportAlgorithmHandlerWBISO26315::GetHTML(QPrinter* printer)
{
    d->ThrowIfRefused();
    QString html = d->m_rawPart->GetHTML(reportpictures::PageWidth(printer), ProgressStep());
    if (!html.isEmpty())
        html += PAGE_BREAK;
    return html + GetAlgorithmPartHTML(printer);
}

QString ExportAlgorithmHandlerWBISO26315::GetAlgorithmPartHTML(QPrinter* printer)
{
    QString body = GetExposureHTML() + GetLumbarSpineAccelerationSummariesHTML() + GetAssessmentHTML();
    // The response graphs have no section: every HTML report holds them.
    const QSize size(reportpictures::PageWidth(printer), 200);
    for (int direction = 1; direction <= 3; ++direction) {
        body += QStringLiteral("\t<h2>") + DirectionName(direction) + QStringLiteral("</h2><br />\n");
        QWidget* graph = d->m_algorithmView->GetDirectionGraph(direction);
        if (graph != nullptr)
            body += reportpictures::ImageTag(reportpictures::RenderWidgetAt(graph, size));
    }
    return QStringLiteral("<h1>") + d->Title() + QStringLiteral("</h1><br />\n") + body + QStringLiteral("<div>\n");
}

QString ExportAlgorithmHandlerWBISO26315::GetExposureHTML()
{
    if (!IsSelected(EXPOSURE))
        return QString();
    const WBISO26315_2004View* view = d->m_algorithmView;
    const QString end = QStringLiteral("</td></tr>");
    return QStringLiteral("<table>") + QStringLiteral("<tr><th colspan='2'>Worker's Exposure</th></tr>\n") +
           QStringLiteral("<tr><td>Hours of daily exposure</td><td>") + F2(view->GetHoursOfDailyExposure()) + end +
           QStringLiteral("<tr><td>Number of days of exposure per year</td><td>") + F2(view->GetNumberOfDaysPerYear()) +
           end + QStringLiteral("<tr><td>Number of years of exposure</td><td>") + F2(view->GetNumberOfYears()) + end +
           QStringLiteral("<tr><td>Age at which the exposure start</td><td>") + F2(view->GetAgeAtExposureStart()) + end +
           QStringLiteral("</table>");
}

QString ExportAlgorithmHandlerWBISO26315::GetLumbarSpineAccelerationSummariesHTML()
{
    if (!IsSelected(SUMMARIES))
        return QString();
    QString html = QStringLiteral("<table>") +
                   QStringLiteral("<tr><th colspan='5'>Lumbar Spine Acceleration Summaries</th></tr>\n") +
                   QStringLiteral("<tr><th></th><th>RMS(m/s/s)</th><th>Peak(m/s/s)</th><th>Crest Factor</th>"
                                  "<th>Acceleration Dose(m/s/s)</th></tr>");
    const QMap<int, QStringList> fields = d->SummaryFields();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        html += QStringLiteral("<tr><th>") + DirectionName(it.key()) + QStringLiteral("</th>");
        for (const QString& field : it.value())
            html += QStringLiteral("<td>") + field + QStringLiteral("</td>");
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

QString ExportAlgorithmHandlerWBISO26315::GetAssessmentHTML()
{
    if (!IsSelected(ASSESSMENT))
        return QString();
    return QStringLiteral("<table>") + QStringLiteral("<tr><th colspan='2'>Assessment of adverse health effect</th></tr>") +
           QStringLiteral("<tr><td>R Factor</td><td>") + d->m_algorithmView->GetRFactorText() +
           QStringLiteral("</td></tr>") + QStringLiteral("<tr><td>Static Compression Dose (Mpa)</td><td>") +
           d->m_algorithmView->GetStaticCompressionDoseText() + QStringLiteral("</td></tr>") + QStringLiteral("</table>");
}

QString ExportAlgorithmHandlerWBISO26315::GetText(const QString& separator)
{
    d->ThrowIfRefused();
    // Each direction's raw block is headed by the recording's title.
    const QString raw = d->m_rawPart->GetText(
        [](const RawViewDataSPtr& data) {
            return data->GetAcquisitionData() ? data->GetAcquisitionData()->GetTitle() : QString();
        },
        separator);
    return raw + GetAlgorithmPartText(separator);
}

QString ExportAlgorithmHandlerWBISO26315::GetAlgorithmPartText(const QString& separator)
{
    const QString body =
        GetExposureText(separator) + GetLumbarSpineAccelerationSummariesText(separator) + GetAssessmentText(separator);
    return body.isEmpty() ? QString() : JoinFields({d->Title()}, separator) + body;
}

QString ExportAlgorithmHandlerWBISO26315::GetExposureText(const QString& S)
{
    if (!IsSelected(EXPOSURE))
        return QString();
    const WBISO26315_2004View* view = d->m_algorithmView;
    return JoinFields({QStringLiteral("Worker's Exposure")}, S) +
           JoinFields({QStringLiteral("Hours of daily exposure"), QStringLiteral("Number of days of exposure per year"),
                       QStringLiteral("Number of years of exposure"),
                       QStringLiteral("Age at which the exposure start")},
                      S) +
           JoinFields({F2(view->GetHoursOfDailyExposure()), F2(view->GetNumberOfDaysPerYear()),
                       F2(view->GetNumberOfYears()), F2(view->GetAgeAtExposureStart())},
                      S);
}

QString ExportAlgorithmHandlerWBISO26315::GetLumbarSpineAccelerationSummariesText(const QString& S)
{
    if (!IsSelected(SUMMARIES))
        return QString();
    QString text = JoinFields({QStringLiteral("Lumbar Spine Acceleration Summaries")}, S);
    text += JoinFields({QStringLiteral("Titles"), QStringLiteral("RMS(m/s/s)"), QStringLiteral("Peak(m/s/s)"),
                        QStringLiteral("Crest Factor"), QStringLiteral("Acceleration Dose(m/s/s)")},
                       S);
    // Every line ends with a line feed, also when a direction lacks the last summary.
    const QMap<int, QStringList> fields = d->SummaryFields();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        text += JoinFields(QStringList(DirectionName(it.key())) + it.value(), S);
    return text;
}

QString ExportAlgorithmHandlerWBISO26315::GetAssessmentText(const QString& S)
{
    if (!IsSelected(ASSESSMENT))
        return QString();
    return JoinFields({QStringLiteral("Assessment of adverse health effect")}, S) +
           JoinFields({QStringLiteral("R Factor"), QStringLiteral("Static Compression Dose (Mpa)")}, S) +
           JoinFields({d->m_algorithmView->GetRFactorText(), d->m_algorithmView->GetStaticCompressionDoseText()}, S);
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
