#include <Sismara/reports/ExportAlgorithmHandlerWBISO263152018.h>

#include "ReportPictures.h"
#include "ReportTexts.h"

#include <Sismara/views/WBISO26315_2018View.h>
#include <Utils/DorvanException.h>

#include <QPrinter>

#include <qwt_plot.h>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::DorvanException;
using namespace reporttexts;

namespace {

const QString ROOT = QStringLiteral("ISO 2631-5 2018");
const QString EXPOSURES = QStringLiteral("4");
const QString FILE_PATH = QStringLiteral("File path");
const QString GRAPHS = QStringLiteral("Graphs");

QString Html(const QString& text) { return text.toHtmlEscaped(); }


// "<th>" per header, in one table row.
QString HeaderRow(const QStringList& headers)
{
    QString row = QStringLiteral("\t\t<tr>");
    for (const QString& header : headers)
        row += QStringLiteral("<th>") + Html(header) + QStringLiteral("</th>");
    return row + QStringLiteral("</tr>\n");
}

template <class Pairs>
QString PairCells(const Pairs& pairs)
{
    QString cells;
    for (const auto& pair : pairs)
        cells += QStringLiteral("<td>") + Html(pair.first) + QStringLiteral("</td><td>") + QString::number(pair.second) +
                 QStringLiteral("</td>");
    return cells;
}

// The pairs of a row as fields, then the line's end: a row without pairs ends its line too.
template <class Pairs>
QString PairFields(const Pairs& pairs, const QString& S)
{
    QStringList fields;
    for (const auto& pair : pairs)
        fields << pair.first << QString::number(pair.second);
    return ExportAlgorithmHandler::JoinFields(fields, S);
}

QString HeaderLine(const QStringList& headers, const QString& S)
{
    return headers.isEmpty() ? QString() : ExportAlgorithmHandler::JoinFields(headers, S);
}

} // namespace

ExportAlgorithmHandlerWBISO263152018::ExportAlgorithmHandlerWBISO263152018(WBISO26315_2018View* view)
    : m_view(view)
{
    if (view == nullptr)
        throw DorvanException<std::invalid_argument>("ExportAlgorithmHandlerWBISO263152018: The algorithm is null.");
    CreateSections();
}

ExportAlgorithmHandlerWBISO263152018::~ExportAlgorithmHandlerWBISO263152018() = default;

void ExportAlgorithmHandlerWBISO263152018::CreateSections()
{
    // Keyed by digits, so that the wizard lists them in this order.
    const QStringList names = {FILE_PATH,   QStringLiteral("Year of birth"), QStringLiteral("Height unit"),
                               QStringLiteral("Weight unit"), QStringLiteral("Exposures"), QStringLiteral("Patterns"),
                               QStringLiteral("Years"), QStringLiteral("Results")};
    const SectionSPtr root = CreateSection(ROOT);
    for (int i = 0; i < names.size(); ++i)
        root->subSections.insert(QString::number(i), CreateSection(names[i]));
    const SectionSPtr exposures = root->subSections.value(EXPOSURES);
    exposures->subSections.insert(FILE_PATH, CreateSection(FILE_PATH));
    exposures->subSections.insert(GRAPHS, CreateSection(GRAPHS));
    sections.insert(ROOT, root);
}

bool ExportAlgorithmHandlerWBISO263152018::IsSelected(const QStringList& path) const
{
    return IsSectionSelected(sections, QStringList(ROOT) + path);
}

QString ExportAlgorithmHandlerWBISO263152018::GetHTML(QPrinter* printer)
{
    const QString parts =
        GetPropertiesHTML() + GetExposuresHTML(printer) + GetPatternsHTML() + GetYearsHTML() + GetResultsHTML();
    if (parts.isEmpty())
        return QString();
    const QString title = m_view->GetTitle().remove(QStringLiteral(" View"));
    return QStringLiteral("<h1>") + title + QStringLiteral("</h1><br />\n") + parts + QStringLiteral("\n");
}

QString ExportAlgorithmHandlerWBISO263152018::GetText(const QString& separator)
{
    const QString parts = GetPropertiesText(separator) + GetExposuresText(separator) + GetPatternsText(separator) +
                          GetYearsText(separator) + GetResultsText(separator);
    if (parts.isEmpty())
        return QString();
    return JoinFields({m_view->GetTitle().remove(QStringLiteral(" View"))}, separator) + parts;
}

QString ExportAlgorithmHandlerWBISO263152018::GetPropertiesHTML()
{
    const bool path = IsSelected({"0"}), birth = IsSelected({"1"}), height = IsSelected({"2"}), weight = IsSelected({"3"});
    if (!path && !birth && !height && !weight)
        return QString();
    const QString cell = QStringLiteral("</td><td style='border-right: 1px solid;'>");
    QString html = QStringLiteral("\t<h3>Properties</h3><br />\n\t<table>\n");
    if (path)
        html += QStringLiteral("\t\t<tr><td>File path") + cell + Html(m_view->GetFilePath()) + QStringLiteral("</td></tr>\n");
    if (birth)
        html += QStringLiteral("\t\t<tr><td>Year of birth") + cell + QString::number(m_view->GetYearOfBirth()) +
                QStringLiteral("</td></tr>\n");
    if (height)
        html += QStringLiteral("\t\t<tr><td>Height Unit") + cell + Html(m_view->GetHeightUnit()) +
                QStringLiteral("</td></tr>\n");
    if (weight)
        html += QStringLiteral("\t\t<tr><td>Weight Unit") + cell + Html(m_view->GetWeightUnit()) +
                QStringLiteral("</td></tr>\n");
    return html + QStringLiteral("\t</table>\n");
}

QString ExportAlgorithmHandlerWBISO263152018::GetExposuresHTML(QPrinter* printer)
{
    const bool files = IsSelected({EXPOSURES, FILE_PATH});
    const bool graphs = IsSelected({EXPOSURES, GRAPHS});
    if (!IsSelected({EXPOSURES}) && !files && !graphs)
        return QString();
    QString html = QStringLiteral("\t<h3>Exposures</h3><br />\n");
    for (const WBISO26315_2018View::ExposureRow& row : m_view->GetExposures()) {
        html += QStringLiteral("\t<h4>") + Html(row.name) + QStringLiteral("</h4><br />\n");
        html += QStringLiteral("\t<div>Posture: ") + Html(row.posture) + QStringLiteral("</div><br />\n");
        if (!files)
            continue;
        // The result tabs name their plots after the table's columns.
        const QString sites[4][2] = {{QStringLiteral("Seat"), QStringLiteral("Ground/Seat")},
                                     {QStringLiteral("Lumbar"), QStringLiteral("Lumbar/Back")},
                                     {QStringLiteral("Hands"), QStringLiteral("Hands")},
                                     {QStringLiteral("Feet"), QStringLiteral("Feet")}};
        const QString paths[4] = {row.seatPath, row.lumbarPath, row.handsPath, row.feetPath};
        for (int site = 0; site < 4; ++site) {
            QWidget* plot = graphs ? m_view->GetGraph(row.name, sites[site][1]) : nullptr;
            html += GetFileEntryHTML(sites[site][0], paths[site], plot, printer);
        }
    }
    return html;
}

QString ExportAlgorithmHandlerWBISO263152018::GetFileEntryHTML(const QString& label, const QString& value,
                                                                QWidget* plot, QPrinter* printer)
{
    if (value.isEmpty())
        return QString();
    QString html = QStringLiteral("\t<div>") + label + QStringLiteral(": ") + Html(value) + QStringLiteral("</div><br />\n");
    if (plot != nullptr)
        html += reportpictures::ImageTag(
            reportpictures::RenderWidgetAt(plot, QSize(reportpictures::PageWidth(printer), 200)));
    return html;
}

QString ExportAlgorithmHandlerWBISO263152018::GetPatternsHTML()
{
    if (!IsSelected({"5"}))
        return QString();
    QString html = QStringLiteral("\t<h3>Patterns</h3><br />\n\t<table>\n") + HeaderRow(m_view->GetPatternHeaders());
    for (const WBISO26315_2018View::PatternRow& row : m_view->GetPatterns())
        html += QStringLiteral("\t\t<tr><td>") + Html(row.name) + QStringLiteral("</td>") + PairCells(row.exposures) +
                QStringLiteral("</tr>\n");
    return html + QStringLiteral("\t</table>\n");
}

QString ExportAlgorithmHandlerWBISO263152018::GetYearsHTML()
{
    if (!IsSelected({"6"}))
        return QString();
    QString html = QStringLiteral("\t<h3>Years</h3><br />\n\t<table>\n") + HeaderRow(m_view->GetYearHeaders());
    for (const WBISO26315_2018View::YearRow& row : m_view->GetYears())
        html += QStringLiteral("\t\t<tr><td>") + Html(row.year) + QStringLiteral("</td><td>") + F2(row.weight) +
                QStringLiteral("</td><td>") + F2(row.height) + QStringLiteral("</td>") + PairCells(row.patterns) +
                QStringLiteral("</tr>\n");
    return html + QStringLiteral("\t</table>\n");
}

QString ExportAlgorithmHandlerWBISO263152018::GetResultsHTML()
{
    if (!IsSelected({"7"}))
        return QString();
    return QStringLiteral("\t<h3>Results</h3><br />\n\t<table>\n") +
           QStringLiteral("\t\t<tr><td>%1</td><td>%2</td></tr>\n")
               .arg(QStringLiteral("R Factor"), Html(m_view->GetRFactorText())) +
           QStringLiteral("\t</table>\n");
}

QString ExportAlgorithmHandlerWBISO263152018::GetPropertiesText(const QString& S)
{
    const bool path = IsSelected({"0"}), birth = IsSelected({"1"}), height = IsSelected({"2"}), weight = IsSelected({"3"});
    if (!path && !birth && !height && !weight)
        return QString();
    QString text = JoinFields({QStringLiteral("Properties")}, S);
    if (path)
        text += JoinFields({QStringLiteral("File path"), m_view->GetFilePath()}, S);
    if (birth)
        text += JoinFields({QStringLiteral("Year of birth"), QString::number(m_view->GetYearOfBirth())}, S);
    if (height)
        text += JoinFields({QStringLiteral("Height Unit"), m_view->GetHeightUnit()}, S);
    if (weight)
        text += JoinFields({QStringLiteral("Weight Unit"), m_view->GetWeightUnit()}, S);
    return text;
}

QString ExportAlgorithmHandlerWBISO263152018::GetExposuresText(const QString& S)
{
    const bool files = IsSelected({EXPOSURES, FILE_PATH});
    if (!IsSelected({EXPOSURES}) && !files && !IsSelected({EXPOSURES, GRAPHS}))
        return QString();
    QString text = JoinFields({QStringLiteral("Exposures")}, S);
    for (const WBISO26315_2018View::ExposureRow& row : m_view->GetExposures()) {
        text += JoinFields({row.name}, S) + JoinFields({QStringLiteral("Posture"), row.posture}, S);
        if (files)
            text += JoinFields({QStringLiteral("Seat"), row.seatPath}, S) +
                    JoinFields({QStringLiteral("Lumbar"), row.lumbarPath}, S) +
                    JoinFields({QStringLiteral("Hands"), row.handsPath}, S) +
                    JoinFields({QStringLiteral("Feet"), row.feetPath}, S);
    }
    return text;
}

QString ExportAlgorithmHandlerWBISO263152018::GetPatternsText(const QString& S)
{
    if (!IsSelected({"5"}))
        return QString();
    QString text = JoinFields({QStringLiteral("Patterns")}, S) + HeaderLine(m_view->GetPatternHeaders(), S);
    for (const WBISO26315_2018View::PatternRow& row : m_view->GetPatterns())
        text += QuoteField(row.name, S) + S + PairFields(row.exposures, S);
    return text;
}

QString ExportAlgorithmHandlerWBISO263152018::GetYearsText(const QString& S)
{
    if (!IsSelected({"6"}))
        return QString();
    QString text = JoinFields({QStringLiteral("Years")}, S) + HeaderLine(m_view->GetYearHeaders(), S);
    for (const WBISO26315_2018View::YearRow& row : m_view->GetYears())
        text += QuoteField(row.year, S) + S + F2(row.weight) + S + F2(row.height) + S + PairFields(row.patterns, S);
    return text;
}

QString ExportAlgorithmHandlerWBISO263152018::GetResultsText(const QString& S)
{
    if (!IsSelected({"7"}))
        return QString();
    // The last line without its line feed, as the report always ended.
    return JoinFields({QStringLiteral("Results")}, S) + JoinFields({QStringLiteral("T12-L1 R Factor")}, S) +
           QuoteField(m_view->GetRFactorText(), S);
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
