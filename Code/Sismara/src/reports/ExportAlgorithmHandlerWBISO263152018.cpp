/*
 * Writes the report of a WBISO26315_2018View, as HTML when there is a printer and as separated
 * text otherwise. The constructor builds the tree of parts that can be ticked, and IsSelected
 * reads the ticks back from it. TakeSnapshot refuses inputs the ticked parts cannot use, then
 * copies ticks and view values into an Iso263152018Snapshot and adds one picture task per
 * recording when graphs are wanted. Write later builds the report from that copy without touching
 * the view, so the picture tasks have to run before it for the graphs to appear.
 */
#include <Sismara/reports/ExportAlgorithmHandlerWBISO263152018.h>

#include "ReportPictures.h"
#include "ReportTexts.h"

#include <Sismara/reports/ReportSnapshot.h>
#include <Sismara/views/WBISO26315_2018View.h>
#include <Utils/DorvanException.h>

#include <QPointer>
#include <QPrinter>

#include <qwt_plot.h>

#include <array>
#include <functional>
#include <utility>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::DorvanException;
using namespace reporttexts;

namespace {

// Both the key and the name of the root section; RefusedInputRead answers for this key alone.
const QString ROOT = QStringLiteral("ISO 2631-5 2018");
// The key CreateSections gives "Exposures", its position in the list of names: it has to change
// with that list, as do the digits written out in RefusedInputRead and TakeSnapshot.
const QString EXPOSURES = QStringLiteral("4");
// Used twice: as the name of part "0", the analysis's own path, and as key and name of the part
// under "Exposures" that lists the recordings' paths.
const QString FILE_PATH = QStringLiteral("File path");
const QString GRAPHS = QStringLiteral("Graphs");

// Names, paths and units go through here before entering the HTML, so that one holding an angle
// bracket or an ampersand shows as typed instead of breaking the markup.
QString Html(const QString& text) { return text.toHtmlEscaped(); }


// "<th>" per header, in one table row.
QString HeaderRow(const QStringList& headers)
{
    // Without headers this still gives a row, with no cells in it; the text report's HeaderLine
    // leaves the line out instead.
    QString row = QStringLiteral("\t\t<tr>");
    for (const QString& header : headers)
        row += QStringLiteral("<th>") + Html(header) + QStringLiteral("</th>");
    return row + QStringLiteral("</tr>\n");
}

// Two cells per pair, name then number, so a row grows by two columns with each pair. A template,
// so that the rows of patterns and of years can both pass their own list.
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
    // Flattens the pairs into one list, so that JoinFields puts the separators between them and
    // ends the line. With ";" as separator, ("Drive", 3) and ("Walk", 2) become Drive;3;Walk;2.
    QStringList fields;
    for (const auto& pair : pairs)
        fields << pair.first << QString::number(pair.second);
    return ExportAlgorithmHandler::JoinFields(fields, S);
}

// An empty list gives no line at all, where joining no fields would leave a blank one under the
// part's title.
QString HeaderLine(const QStringList& headers, const QString& S)
{
    return headers.isEmpty() ? QString() : ExportAlgorithmHandler::JoinFields(headers, S);
}

// The four places an exposure's recordings come from: the report's label, and the name the
// result tabs give the place's plot (the table's column).
struct ExposureSite
{
    // Written in the HTML report only; the text report spells the same four names out itself.
    const char* label;
    const char* plot;
};
// The order has to match SitePaths, since both are read with the same index: site 1 is "Lumbar"
// here and lumbarPath there. The picture tasks refer to these elements after TakeSnapshot has
// returned, which works because the array lives as long as the program.
constexpr ExposureSite kExposureSites[4] = {
    {"Seat", "Ground/Seat"}, {"Lumbar", "Lumbar/Back"}, {"Hands", "Hands"}, {"Feet", "Feet"}};

// The recording of each place, in the order of kExposureSites; empty where there is none.
std::array<QString, 4> SitePaths(const WBISO26315_2018View::ExposureRow& row)
{
    return {row.seatPath, row.lumbarPath, row.handsPath, row.feetPath};
}

// The snapshot's key of an exposure's plot.
QString PictureKey(const QString& exposure, const ExposureSite& site)
{
    // For an exposure "Truck" and the first site this gives "Truck/Ground/Seat". Storing and
    // looking up a picture both go through here, so the two cannot drift apart. Exposures are told
    // apart by name alone.
    return exposure + QLatin1Char('/') + QLatin1String(site.plot);
}

} // namespace

ExportAlgorithmHandlerWBISO263152018::ExportAlgorithmHandlerWBISO263152018(WBISO26315_2018View* view)
    : m_view(view)
{
    // Checked before anything else is built, as the other methods use the view without testing it.
    if (view == nullptr)
        throw DorvanException<std::invalid_argument>("ExportAlgorithmHandlerWBISO263152018: The algorithm is null.");
    CreateSections();
}

ExportAlgorithmHandlerWBISO263152018::~ExportAlgorithmHandlerWBISO263152018() = default;

// Builds a root with the children "0" to "7", and two more under "4". Called once, from the
// constructor.
void ExportAlgorithmHandlerWBISO263152018::CreateSections()
{
    // Keyed by digits, so that the wizard lists them in this order.
    const QStringList names = {FILE_PATH,   QStringLiteral("Year of birth"), QStringLiteral("Height unit"),
                               QStringLiteral("Weight unit"), QStringLiteral("Exposures"), QStringLiteral("Patterns"),
                               QStringLiteral("Years"), QStringLiteral("Results")};
    const SectionSPtr root = CreateSection(ROOT);
    // The keys are text: an eleventh name would get "10", which sorts between "1" and "2" and
    // would break the order.
    for (int i = 0; i < names.size(); ++i)
        root->subSections.insert(QString::number(i), CreateSection(names[i]));
    // Has to follow the loop, which creates this section. The pointer is shared with the tree, so
    // what is inserted through it shows up under the root.
    const SectionSPtr exposures = root->subSections.value(EXPOSURES);
    exposures->subSections.insert(FILE_PATH, CreateSection(FILE_PATH));
    exposures->subSections.insert(GRAPHS, CreateSection(GRAPHS));
    sections.insert(ROOT, root);
}

// The path starts below the root. For {"4", "Graphs"} the loop asks about the root, then about the
// root's "4", and the last line about "Graphs" itself; one refusal on the way is enough for false.
bool ExportAlgorithmHandlerWBISO263152018::IsSelected(const QStringList& path) const
{
    // Nothing of a root or of an "Exposures" whose parts are all unticked.
    const QStringList full = QStringList(ROOT) + path;
    for (int depth = 1; depth < full.size(); ++depth)
        if (!IsSectionWritten(sections, full.mid(0, depth)))
            return false;
    return IsSectionWritten(sections, full);
}

// Gives the text naming the first refused field that a ticked part depends on, or an empty string
// when nothing stands in the way. With only "Height unit" ticked, a refused year of birth does not
// hold the report back.
QString ExportAlgorithmHandlerWBISO263152018::RefusedInputRead(const QString& key) const
{
    if (key != ROOT)
        return QString();
    // The typed fields each part writes or rests on, of which one refusing its text holds the
    // part: the year of birth line its year; the R factor every input the calculation takes
    // (the year and the severe-condition inputs). The path, the units, the tables and the
    // recordings' graphs read none.
    const std::pair<QString, std::function<QString()>> reads[] = {
        {QStringLiteral("1"), [this] { return m_view->GetRefusedYearOfBirth(); }},
        {QStringLiteral("7"), [this] { return m_view->RefusedFieldNamed(); }},
    };
    // The year of birth comes first, so it is the one reported when both parts are ticked and both
    // have a refused field. The view is asked only for parts that are ticked.
    for (const auto& read : reads)
        if (IsSelected({read.first}))
            if (const QString field = read.second(); !field.isEmpty())
                return field;
    return QString();
}

namespace {

// The report as the snapshot took it from the view: its tables and texts, and the graphs of
// the exposures pictured.
class Iso263152018Snapshot : public ReportSnapshot
{
public:
    // Chooses between the two formats in Write; the separator matters to the text format only.
    bool html = false;
    QString separator;
    QString title;
    // The ticks are copied along with the values, so changing them after the snapshot does not
    // alter the report.
    bool path = false, birth = false, height = false, weight = false;
    // IsSelected also asks about the parent, so files and graphs are set only if "Exposures" is
    // written too.
    bool exposuresTicked = false, files = false, graphs = false;
    bool patternsTicked = false, yearsTicked = false, results = false;
    // From here on the values are filled whether or not their part is ticked; it is the flags
    // above that keep an unticked one out of the report.
    QString filePath;
    int yearOfBirth = 0;
    QString heightUnit;
    QString weightUnit;
    QVector<WBISO26315_2018View::ExposureRow> exposures;
    // By "exposure/plot", the result tabs' plots pictured.
    QMap<QString, QImage> pictures;
    QStringList patternHeaders;
    QVector<WBISO26315_2018View::PatternRow> patterns;
    QStringList yearHeaders;
    QVector<WBISO26315_2018View::YearRow> years;
    QString rFactor;

    QString Write(const ComputationProgress& progress) const override
    {
        progress.Report(0.0);
        QString report;
        if (html) {
            const QString parts =
                GetPropertiesHTML() + GetExposuresHTML() + GetPatternsHTML() + GetYearsHTML() + GetResultsHTML();
            // The title is added only when some part gave text: with nothing ticked the report is
            // an empty string, not a lone heading.
            if (!parts.isEmpty())
                report = QStringLiteral("<h1>") + title + QStringLiteral("</h1><br />\n") + parts + QStringLiteral("\n");
        } else {
            const QString& S = separator;
            // The results have to stay last: their final line has no line feed, so a part added
            // behind them would continue on that line.
            const QString parts = GetPropertiesText(S) + GetExposuresText(S) + GetPatternsText(S) + GetYearsText(S) +
                                  GetResultsText(S);
            if (!parts.isEmpty())
                report = ExportAlgorithmHandler::JoinFields({title}, S) + parts;
        }
        progress.Report(1.0);
        return report;
    }

private:
    // One table shared by the four single-value parts, with its heading left out when none of them
    // is ticked.
    QString GetPropertiesHTML() const
    {
        if (!path && !birth && !height && !weight)
            return QString();
        // Closes the label's cell and opens the value's, so each row below supplies only its label
        // and its value.
        const QString cell = QStringLiteral("</td><td style='border-right: 1px solid;'>");
        // This local hides the member flag of the same name: inside the methods that declare it,
        // html is the text being built.
        QString html = QStringLiteral("\t<h3>Properties</h3><br />\n\t<table>\n");
        if (path)
            html += QStringLiteral("\t\t<tr><td>File path") + cell + Html(filePath) + QStringLiteral("</td></tr>\n");
        if (birth)
            html += QStringLiteral("\t\t<tr><td>Year of birth") + cell + QString::number(yearOfBirth) +
                    QStringLiteral("</td></tr>\n");
        if (height)
            html += QStringLiteral("\t\t<tr><td>Height Unit") + cell + Html(heightUnit) +
                    QStringLiteral("</td></tr>\n");
        if (weight)
            html += QStringLiteral("\t\t<tr><td>Weight Unit") + cell + Html(weightUnit) +
                    QStringLiteral("</td></tr>\n");
        return html + QStringLiteral("\t</table>\n");
    }

    QString GetExposuresHTML() const
    {
        if (!exposuresTicked)
            return QString();
        QString html = QStringLiteral("\t<h3>Exposures</h3><br />\n");
        for (const WBISO26315_2018View::ExposureRow& row : exposures) {
            html += QStringLiteral("\t<h4>") + Html(row.name) + QStringLiteral("</h4><br />\n");
            html += QStringLiteral("\t<div>Posture: ") + Html(row.posture) + QStringLiteral("</div><br />\n");
            // With neither part ticked, an exposure ends after its name and posture.
            if (!files && !graphs)
                continue;
            const std::array<QString, 4> paths = SitePaths(row);
            // A picture that was never stored comes back as a null image, which GetFileEntryHTML
            // leaves out.
            for (int site = 0; site < 4; ++site)
                html += GetFileEntryHTML(QLatin1String(kExposureSites[site].label), paths[site],
                                         pictures.value(PictureKey(row.name, kExposureSites[site])));
        }
        return html;
    }

    // A site with a recording: its line, the recording's path with "File path", and its graph
    // with "Graphs", under the site's name alone without the path.
    QString GetFileEntryHTML(const QString& label, const QString& value, const QImage& picture) const
    {
        // An empty path means no recording, and the place is skipped entirely. TakeSnapshot makes
        // the same test, so no picture is drawn for an entry that is not written.
        if (value.isEmpty())
            return QString();
        const QString line = files ? label + QStringLiteral(": ") + Html(value) : label;
        QString html = QStringLiteral("\t<div>") + line + QStringLiteral("</div><br />\n");
        if (graphs && !picture.isNull())
            html += reportpictures::ImageTag(picture);
        return html;
    }

    QString GetPatternsHTML() const
    {
        if (!patternsTicked)
            return QString();
        QString html = QStringLiteral("\t<h3>Patterns</h3><br />\n\t<table>\n") + HeaderRow(patternHeaders);
        for (const WBISO26315_2018View::PatternRow& row : patterns)
            html += QStringLiteral("\t\t<tr><td>") + Html(row.name) + QStringLiteral("</td>") + PairCells(row.exposures) +
                    QStringLiteral("</tr>\n");
        return html + QStringLiteral("\t</table>\n");
    }

    // Year, weight and height take the first three columns, and the pairs of PairCells follow.
    QString GetYearsHTML() const
    {
        if (!yearsTicked)
            return QString();
        QString html = QStringLiteral("\t<h3>Years</h3><br />\n\t<table>\n") + HeaderRow(yearHeaders);
        for (const WBISO26315_2018View::YearRow& row : years)
            html += QStringLiteral("\t\t<tr><td>") + Html(row.year) + QStringLiteral("</td><td>") + F2(row.weight) +
                    QStringLiteral("</td><td>") + F2(row.height) + QStringLiteral("</td>") + PairCells(row.patterns) +
                    QStringLiteral("</tr>\n");
        return html + QStringLiteral("\t</table>\n");
    }

    QString GetResultsHTML() const
    {
        if (!results)
            return QString();
        // Both values go into one arg call, which replaces the markers in a single pass: a percent
        // sign followed by a digit in the R factor is not taken for another marker.
        return QStringLiteral("\t<h3>Results</h3><br />\n\t<table>\n") +
               QStringLiteral("\t\t<tr><td>%1</td><td>%2</td></tr>\n")
                   .arg(QStringLiteral("R Factor"), Html(rFactor)) +
               QStringLiteral("\t</table>\n");
    }

    QString GetPropertiesText(const QString& S) const
    {
        if (!path && !birth && !height && !weight)
            return QString();
        QString text = ExportAlgorithmHandler::JoinFields({QStringLiteral("Properties")}, S);
        if (path)
            text += ExportAlgorithmHandler::JoinFields({QStringLiteral("File path"), filePath}, S);
        if (birth)
            text += ExportAlgorithmHandler::JoinFields({QStringLiteral("Year of birth"), QString::number(yearOfBirth)}, S);
        if (height)
            text += ExportAlgorithmHandler::JoinFields({QStringLiteral("Height Unit"), heightUnit}, S);
        if (weight)
            text += ExportAlgorithmHandler::JoinFields({QStringLiteral("Weight Unit"), weightUnit}, S);
        return text;
    }

    // The graphs have no counterpart in text. With "File path" ticked all four places get a line,
    // with an empty path where there is no recording, so each exposure takes the same number of
    // lines; the HTML skips such places.
    QString GetExposuresText(const QString& S) const
    {
        if (!exposuresTicked)
            return QString();
        QString text = ExportAlgorithmHandler::JoinFields({QStringLiteral("Exposures")}, S);
        for (const WBISO26315_2018View::ExposureRow& row : exposures) {
            text += ExportAlgorithmHandler::JoinFields({row.name}, S) + ExportAlgorithmHandler::JoinFields({QStringLiteral("Posture"), row.posture}, S);
            if (files)
                text += ExportAlgorithmHandler::JoinFields({QStringLiteral("Seat"), row.seatPath}, S) +
                        ExportAlgorithmHandler::JoinFields({QStringLiteral("Lumbar"), row.lumbarPath}, S) +
                        ExportAlgorithmHandler::JoinFields({QStringLiteral("Hands"), row.handsPath}, S) +
                        ExportAlgorithmHandler::JoinFields({QStringLiteral("Feet"), row.feetPath}, S);
        }
        return text;
    }

    QString GetPatternsText(const QString& S) const
    {
        if (!patternsTicked)
            return QString();
        QString text = ExportAlgorithmHandler::JoinFields({QStringLiteral("Patterns")}, S) + HeaderLine(patternHeaders, S);
        // The separator after the name is written even when the row has no pairs, as PairFields
        // then adds only the line's end.
        for (const WBISO26315_2018View::PatternRow& row : patterns)
            text += ExportAlgorithmHandler::QuoteField(row.name, S) + S + PairFields(row.exposures, S);
        return text;
    }

    QString GetYearsText(const QString& S) const
    {
        if (!yearsTicked)
            return QString();
        QString text = ExportAlgorithmHandler::JoinFields({QStringLiteral("Years")}, S) + HeaderLine(yearHeaders, S);
        for (const WBISO26315_2018View::YearRow& row : years)
            text += ExportAlgorithmHandler::QuoteField(row.year, S) + S + F2(row.weight) + S + F2(row.height) + S + PairFields(row.patterns, S);
        return text;
    }

    // Title, label and value each stand on a line of their own, unlike the HTML, which puts label
    // and value side by side in one row.
    QString GetResultsText(const QString& S) const
    {
        if (!results)
            return QString();
        // The last line without its line feed, as the report always ended.
        return ExportAlgorithmHandler::JoinFields({QStringLiteral("Results")}, S) + ExportAlgorithmHandler::JoinFields({QStringLiteral("T12-L1 R Factor")}, S) +
               ExportAlgorithmHandler::QuoteField(rFactor, S);
    }
};

} // namespace

ReportSnapshotSPtr ExportAlgorithmHandlerWBISO263152018::TakeSnapshot(QPrinter* printer, const QString& separator,
                                                                      SnapshotPictures& pictures)
{
    // The view's getters give the value from before a refused one: nothing that reads it is
    // written. The export has said so before it asked (RefusedInputRead); a writer asked all the
    // same refuses it in the same words.
    const QString refused = RefusedInputRead(ROOT);
    if (!refused.isEmpty())
        throw DorvanException<std::runtime_error>(refused.toLocal8Bit().toStdString());
    auto snapshot = std::make_shared<Iso263152018Snapshot>();
    // The printer alone decides the format: null means text.
    snapshot->html = printer != nullptr;
    snapshot->separator = separator;
    // Drops the window title's suffix: "Analysis View" becomes "Analysis".
    snapshot->title = m_view->GetTitle().remove(QStringLiteral(" View"));
    snapshot->path = IsSelected({"0"});
    snapshot->birth = IsSelected({"1"});
    snapshot->height = IsSelected({"2"});
    snapshot->weight = IsSelected({"3"});
    snapshot->exposuresTicked = IsSelected({EXPOSURES});
    snapshot->files = IsSelected({EXPOSURES, FILE_PATH});
    snapshot->graphs = IsSelected({EXPOSURES, GRAPHS});
    snapshot->patternsTicked = IsSelected({"5"});
    snapshot->yearsTicked = IsSelected({"6"});
    snapshot->results = IsSelected({"7"});
    snapshot->filePath = m_view->GetFilePath();
    snapshot->yearOfBirth = m_view->GetYearOfBirth();
    snapshot->heightUnit = m_view->GetHeightUnit();
    snapshot->weightUnit = m_view->GetWeightUnit();
    snapshot->exposures = m_view->GetExposures();
    snapshot->patternHeaders = m_view->GetPatternHeaders();
    snapshot->patterns = m_view->GetPatterns();
    snapshot->yearHeaders = m_view->GetYearHeaders();
    snapshot->years = m_view->GetYears();
    snapshot->rFactor = m_view->GetWrittenRFactor();
    // Pictures are prepared for HTML only, which also ensures that PageWidth gets a printer that
    // is not null.
    if (snapshot->html && snapshot->graphs) {
        // Each graph takes the page's width and is 200 high.
        const QSize size(reportpictures::PageWidth(printer), 200);
        for (const WBISO26315_2018View::ExposureRow& row : snapshot->exposures) {
            const std::array<QString, 4> paths = SitePaths(row);
            for (int site = 0; site < 4; ++site) {
                if (paths[site].isEmpty())
                    continue;
                // The view is not among the views the export watches: a view closed before its
                // picture's turn fails the export rather than leave a graph out.
                const QPointer<WBISO26315_2018View> view(m_view);
                // A plain pointer, which does not keep the snapshot alive: whoever runs the tasks
                // has to hold on to the snapshot until the last one is done.
                Iso263152018Snapshot* taken = snapshot.get();
                const QString name = row.name;
                const ExposureSite& where = kExposureSites[site];
                // The name and the size are copied because they are locals, gone by the time the
                // task runs. The task does not capture the handler either, so it does not depend
                // on the handler still existing.
                pictures.Add([view, taken, name, &where, size] {
                    if (view == nullptr)
                        throw DorvanException<std::runtime_error>("The analysis was closed before its report was written.");
                    QWidget* plot = view->GetGraph(name, QLatin1String(where.plot));
                    // Without a plot nothing is stored, and the report shows the place's line
                    // without a graph.
                    if (plot != nullptr)
                        taken->pictures.insert(PictureKey(name, where), reportpictures::RenderWidgetAt(plot, size));
                });
            }
        }
    }
    return snapshot;
}

QString ExportAlgorithmHandlerWBISO263152018::GetHTML(QPrinter* printer) { return WriteAtOnce(printer, QString()); }

// The null printer is what asks for text.
QString ExportAlgorithmHandlerWBISO263152018::GetText(const QString& separator)
{
    return WriteAtOnce(nullptr, separator);
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
