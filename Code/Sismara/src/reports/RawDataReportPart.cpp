/*
 * Builds the raw-data part of a report in two steps: Take copies what the ticked sections need out
 * of the views' data into a Values, and HTML or Text then writes from that copy without going back
 * to the data. The plots are not drawn in Take but queued as pictures that fill the images of the
 * same Values later, so it must stay where it is until the last of them is taken, and HTML must
 * come after that. The section tree made by CreateSections is looked up again by its names, which
 * therefore have to agree throughout.
 */
#include <Sismara/reports/RawDataReportPart.h>

#include "ReportPictures.h"
#include "ReportTexts.h"
#include "reports/RawDataPlots.h"
#include "views/plots/PlotTitles.h"

#include <Sismara/reports/ExportAlgorithmHandler.h>
#include <Sismara/reports/ReportSnapshot.h>
#include <Sismara/views/RawDataView.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <qwt_plot.h>

namespace dorvan {
namespace quor {
namespace sismara {

using namespace reporttexts;

namespace {

const QString CELL = QStringLiteral("<td style='border-right: 1px solid;'>");
// Qt's rich text puts no padding in a cell: without it a label and its value are printed as
// one word in the PDF ("Maximum Value1.00").
const QString STATISTICS_TABLE = QStringLiteral("\t<table cellpadding='4'>\n\t\t<tr>\n");

// Label and value go into the markup as they stand, so a text holding `<` or `&` would have to be
// escaped by the caller. `valueCell` is the whole opening tag of the value's cell, which lets one
// cell set a width for its column.
QString StatisticsCell(const QString& label, const QString& value, const QString& valueCell = CELL)
{
    return QStringLiteral("\t\t\t<td>") + label + QStringLiteral("</td>") + valueCell + value + QStringLiteral("</td>\n");
}

// The plot pictured at the page's width and deleted.
QImage Picture(std::unique_ptr<QwtPlot> plot, int pageWidth)
{
    // The plot is never shown and its curve and boxes were only attached, so its scales are worked
    // out here, before it is rendered. The height of 200 is the minimum height the plot was made
    // with.
    plot->replot();
    return reportpictures::RenderWidgetAt(plot.get(), QSize(pageWidth, 200));
}

// Samples of the raw data read for its plot in one picture: a shift's 28.8 million are read
// in a few dozen pictures of a few milliseconds each, so that the window handles its events
// between them. Whole blocks of tens, so that every tenth stays in step.
const qint64 READ_BLOCK = 10 * 65536;
const qint64 SAMPLES_PER_PICTURE = 2 * READ_BLOCK;

// Appends every tenth of the selected samples `first` to `first + count` to `tenths`, read a
// block at a time (not as one vector of a shift's selected samples). `first` is a multiple of
// ten.
void AppendTenths(const RawViewData& data, qint64 first, qint64 count, QVector<double>& tenths)
{
    // One buffer serves each round, sized for the longest read: the first one, as only the last
    // can be shorter.
    std::vector<double> block(size_t(std::min(READ_BLOCK, count)));
    for (qint64 at = first; at < first + count; at += READ_BLOCK) {
        const qint64 length = std::min(READ_BLOCK, first + count - at);
        data.ReadSelectedData(block.data(), at, length);
        // `i` restarts at 0 in each block, which hits the right samples only because `at` is a
        // multiple of ten. With 25 samples from 0, samples 0, 10 and 20 are appended.
        for (qint64 i = 0; i < length; i += 10)
            tenths.append(block[size_t(i)]);
    }
}

// The leaves ticked under a direction: vibration and RMS, statistics and graph. The flags of
// "Vibration" and "RMS" themselves decide nothing: the wizard hands a click on them to their
// leaves. `any` stays false for a direction that is not ticked or that the recording lacks.
void TakeTicks(RawDataReportPart::Direction& ticks, const SectionSPtr& raw, const RawViewDataSPtr& data, int d)
{
    // `raw` is used without a check: Take comes here only once its section is known to be written.
    // `data` may be null, so it is tested before its acquisition data is asked for.
    const SectionSPtr direction = raw->subSections.value(DirectionName(d));
    if (!IsSectionWritten(direction) || !data || !HasDirection(data->GetAcquisitionData(), d))
        return;
    const auto& sections = direction->subSections;
    ticks.any = true;
    ticks.VS = IsSectionSelected(sections, {QStringLiteral("Vibration"), QStringLiteral("Statistics")});
    ticks.VG = IsSectionSelected(sections, {QStringLiteral("Vibration"), QStringLiteral("Graph")});
    ticks.RS = IsSectionSelected(sections, {QStringLiteral("RMS"), QStringLiteral("Statistics")});
    ticks.RG = IsSectionSelected(sections, {QStringLiteral("RMS"), QStringLiteral("Graph")});
}

} // namespace

// The source is only kept here. Take calls it anew for each direction, so a part made early still
// reports the data of the moment it is taken.
RawDataReportPart::RawDataReportPart(SectionSPtr section, DataSource data)
    : m_section(std::move(section))
    , m_data(std::move(data))
{
}

SectionSPtr RawDataReportPart::CreateSections()
{
    SectionSPtr raw = ExportAlgorithmHandler::CreateSection(QStringLiteral("Raw Data"));
    for (const QString& direction : DirectionNames())
        raw->subSections.insert(direction, CreateDirectionSections(direction));
    return raw;
}

// Makes two levels under the direction: "Vibration" and "RMS", each with "Graph" and "Statistics".
// TakeTicks and RefusedFieldRead find the leaves by these very strings, so a name changed here
// alone would no longer be found there.
SectionSPtr RawDataReportPart::CreateDirectionSections(const QString& direction)
{
    SectionSPtr section = ExportAlgorithmHandler::CreateSection(direction);
    for (const QString& name : {QStringLiteral("Vibration"), QStringLiteral("RMS")}) {
        SectionSPtr child = ExportAlgorithmHandler::CreateSection(name);
        for (const QString& leaf : {QStringLiteral("Graph"), QStringLiteral("Statistics")})
            child->subSections.insert(leaf, ExportAlgorithmHandler::CreateSection(leaf));
        section->subSections.insert(name, child);
    }
    return section;
}

// Asks the view about a direction only when at least one of its four leaves is ticked, so a field
// that nothing ticked depends on cannot hold the report up.
QString RawDataReportPart::RefusedFieldRead(const SectionSPtr& section, const RawDataView& view)
{
    return FirstFieldRefusedToADirection(section, [&view](int d, const QMap<QString, SectionSPtr>& parts) {
        const bool vibration = IsSectionSelected(parts, {QStringLiteral("Vibration"), QStringLiteral("Statistics")}) ||
                               IsSectionSelected(parts, {QStringLiteral("Vibration"), QStringLiteral("Graph")});
        const bool rms = IsSectionSelected(parts, {QStringLiteral("RMS"), QStringLiteral("Statistics")}) ||
                         IsSectionSelected(parts, {QStringLiteral("RMS"), QStringLiteral("Graph")});
        // With an RMS leaf ticked the view is asked with true, whether vibration is ticked or not;
        // with vibration alone, with false.
        return vibration || rms ? view.RefusedFieldNamedOf(d, rms) : QString();
    });
}

// Fills `values` at once except for its images, which the pictures added here write through
// pointers into `values`. The caller must neither move nor destroy it before they are taken or
// dropped.
void RawDataReportPart::Take(Values& values, int pageWidth, SnapshotPictures& pictures, const TextHeading& heading) const
{
    // Clears what an earlier take left, so that a direction no longer ticked does not keep its old
    // numbers and images.
    values = Values();
    values.selected = IsSectionWritten(m_section);
    if (!values.selected)
        return;
    for (int d = 1; d <= 3; ++d) {
        Direction& direction = values.directions[d - 1];
        const RawViewDataSPtr data = m_data(d);
        TakeTicks(direction, m_section, data, d);
        // Beyond this line `data` is not null: TakeTicks leaves `any` false without it.
        if (!direction.any)
            continue;
        direction.minimum = data->GetMinimum();
        direction.maximum = data->GetMaximum();
        direction.average = data->GetAverage();
        direction.start = data->GetStart();
        direction.end = data->GetEnd();
        direction.length = data->GetLength();
        direction.offset = data->GetOffset();
        direction.numberOfAverages = data->GetNumberOfAverages();
        direction.rms = data->GetRMS();
        direction.rmsStandardDeviation = data->GetRMSStandardDeviation();
        direction.rmsMinimum = data->GetRMSMinimum();
        direction.rmsMaximum = data->GetRMSMaximum();
        if (heading)
            direction.heading = heading(data);
        // A width of 0 asks for the numbers alone, as GetText does: no samples are read and no
        // plot is made.
        if (pageWidth <= 0)
            continue;
        // A frequency of 0 queues no reads and leaves both series empty; the plots are then still
        // pictured, without values on their curves.
        const double f = data->GetAcquisitionData() ? data->GetAcquisitionData()->GetSamplingFrequency() : 0.0;
        // Where each selected sample was taken: the pictures place the values there.
        const SelectedSampleTimes times(*data);
        const QString amplitudeTitle = plottitles::Amplitude(data.get());
        if (direction.VG) {
            const qint64 count = data->GetSelectedSampleCount();
            // Shared by the reading pictures, which append to it, and the plotting picture, which
            // uses it after this call has returned.
            const auto tenths = std::make_shared<QVector<double>>();
            if (f > 0)
                tenths->reserve(int(count / 10 + 1));
            // The pictures must run in the order they are added, since each appends where the one
            // before ended. For 1,500,000 selected samples there are two: 1,310,720 from 0, then
            // the 189,280 left, giving 131,072 and 18,928 tenths, 150,000 in all.
            for (qint64 first = 0; f > 0 && first < count; first += SAMPLES_PER_PICTURE)
                pictures.Add([data, tenths, first, count] {
                    AppendTenths(*data, first, std::min(SAMPLES_PER_PICTURE, count - first), *tenths);
                });
            // Copied now, unlike the samples, which are read when their pictures are taken. The
            // plotting picture is added after the reads because it needs the tenths complete.
            const QVector<QRectF> selections = data->GetSelections();
            QImage* picture = &direction.vibration;
            pictures.Add([tenths, times, selections, amplitudeTitle, pageWidth, picture] {
                *picture = Picture(
                    rawdataplots::VibrationPlot(*tenths, times, selections, amplitudeTitle, pageWidth), pageWidth);
            });
        }
        if (direction.RG) {
            QImage* picture = &direction.rmsPlot;
            // The RMS series is fetched when the picture is taken, not here, and its first series
            // is the one plotted. Capturing `data` keeps it alive until then.
            pictures.Add([data, times, f, amplitudeTitle, pageWidth, picture] {
                const QVector<QVector<double>> series = data->GetRMSData();
                const QVector<double> rms = f > 0 && !series.isEmpty() ? series.first() : QVector<double>();
                *picture = Picture(
                    rawdataplots::RmsPlot(rms, times, data->GetRMSBlockSize(), amplitudeTitle, pageWidth), pageWidth);
            });
        }
    }
}

// Takes everything in one go, on the calling thread. The pictures are finished before the return,
// while the pointers they hold into the local `values` are still good.
RawDataReportPart::Values RawDataReportPart::Take(int pageWidth, const TextHeading& heading) const
{
    Values values;
    SnapshotPictures pictures;
    Take(values, pageWidth, pictures, heading);
    pictures.TakeAll();
    return values;
}

QString RawDataReportPart::GetHTML(int pageWidth) const { return HTML(Take(pageWidth), ComputationProgress()); }

QString RawDataReportPart::GetText(const TextHeading& heading, const QString& separator) const
{
    return Text(Take(0, heading), separator);
}

// Needs the images in `values` to be taken already. Report throws ComputationStopped on a Cancel,
// so a stopped export leaves from the middle of the loop and the part begun is dropped.
QString RawDataReportPart::HTML(const Values& values, const ComputationProgress& progress)
{
    if (!values.selected)
        return QString();
    QString part;
    bool blockWritten = false;
    for (int d = 1; d <= 3; ++d) {
        const QString D = DirectionName(d);
        const Direction& data = values.directions[d - 1];
        // Each direction a third of the part, its pictures a half of that each.
        const ComputationProgress direction = progress.Stage(d - 1, 3);
        if (!data.any)
            continue;
        const bool VS = data.VS, VG = data.VG, RS = data.RS, RG = data.RG;

        QString block;
        if (VS || VG)
            block += QStringLiteral("\t<h3>Vibration</h3><br />\n");
        if (VS) {
            // The opening text already starts the first row, so the code below only closes and
            // reopens rows between the groups of cells: three pairs in the first row, two in each
            // of the others.
            block += STATISTICS_TABLE;
            block += StatisticsCell(QStringLiteral("Minmum Value"), F2(data.minimum));
            block += StatisticsCell(QStringLiteral("Start(in seconds)"), F2(data.start));
            block += StatisticsCell(QStringLiteral("Offset"), F2(data.offset));
            block += QStringLiteral("\t\t</tr>\n\t\t<tr>\n");
            block += StatisticsCell(QStringLiteral("Maximum Value"), F2(data.maximum));
            block += StatisticsCell(QStringLiteral("End(in seconds)"), F2(data.end));
            block += QStringLiteral("\t\t</tr>\n\t\t<tr>\n");
            block += StatisticsCell(QStringLiteral("Average Value"), F2(data.average));
            block += StatisticsCell(QStringLiteral("Length (in seconds)"), F2(data.length));
            block += QStringLiteral("\t\t</tr>\n\t</table>\n");
        }
        if (VG) {
            block += reportpictures::ImageTag(data.vibration);
            // Each picture of a shift's plot is a long PNG to encode: the export's Cancel is
            // taken between them.
            direction.Report(0.5);
        }
        if (RS || RG)
            block += QStringLiteral("\t<h3>RMS</h3><br />\n");
        if (RS) {
            block += STATISTICS_TABLE;
            block += StatisticsCell(QStringLiteral("Number of Averages"), F2(data.numberOfAverages),
                                    QStringLiteral("<td style='border-right: 1px solid;' width='200px'>"));
            block += StatisticsCell(QStringLiteral("RMS"), F2(data.rms));
            block += StatisticsCell(QStringLiteral("SD"), F2(data.rmsStandardDeviation));
            block += QStringLiteral("\t\t</tr>\n\t\t<tr>\n");
            block += StatisticsCell(QStringLiteral("Minimum Value"), F2(data.rmsMinimum));
            block += StatisticsCell(QStringLiteral("Maximum Value"), F2(data.rmsMaximum));
            block += QStringLiteral("\t\t</tr>\n\t</table>\n");
        }
        if (RG) {
            block += reportpictures::ImageTag(data.rmsPlot);
            direction.Report(1.0);
        }
        // A direction can be ticked with none of its four leaves ticked. It then gets neither a
        // title nor a page break.
        if (block.isEmpty())
            continue;
        // The break goes before a direction, and only when one was written already. With
        // directions 2 and 3 ticked there is one break, between them, and none at the start or the
        // end.
        if (blockWritten)
            part += PAGE_BREAK + QStringLiteral("\n");
        part += QStringLiteral("\t<h2>") + D + QStringLiteral("</h2><br />\n") + block;
        blockWritten = true;
        // Brings a direction with statistics only to its end too, as nothing was reported for it
        // above.
        direction.Report(1.0);
    }
    if (part.isEmpty())
        return QString();
    return QStringLiteral("<h1>Raw Data</h1><br />\n<div>\n") + part + QStringLiteral("</div>\n");
}

// Writes no plots: a direction with only graphs ticked gets its heading and the bare "Vibration"
// or "RMS" lines.
QString RawDataReportPart::Text(const Values& values, const QString& S)
{
    const auto line = [&S](const QStringList& fields) { return ExportAlgorithmHandler::JoinFields(fields, S); };
    if (!values.selected)
        return QString();
    QString part;
    for (int d = 1; d <= 3; ++d) {
        const Direction& data = values.directions[d - 1];
        if (!data.any)
            continue;
        const bool VS = data.VS, VG = data.VG, RS = data.RS, RG = data.RG;

        QString block;
        if (VS || VG)
            block += line({QStringLiteral("Vibration")});
        if (VS) {
            // Names and values are paired by position alone, so a field added to or moved in one
            // list must be changed in the other too. The order differs from that of the HTML
            // table.
            block += line({QStringLiteral("Minmum Value"), QStringLiteral("Maximum Value"), QStringLiteral("Average Value"),
                           QStringLiteral("Start(in seconds)"), QStringLiteral("End(in seconds)"),
                           QStringLiteral("Length (in seconds)"), QStringLiteral("Offset")});
            block += line({F2(data.minimum), F2(data.maximum), F2(data.average), F2(data.start), F2(data.end),
                           F2(data.length), F2(data.offset)});
        }
        if (RS || RG)
            block += line({QStringLiteral("RMS")});
        if (RS) {
            block += line({QStringLiteral("Minimum Value"), QStringLiteral("Maximum Value"),
                           QStringLiteral("Number of Averages"), QStringLiteral("RMS"), QStringLiteral("SD")});
            block += line({F2(data.rmsMinimum), F2(data.rmsMaximum), F2(data.numberOfAverages), F2(data.rms),
                           F2(data.rmsStandardDeviation)});
        }
        // The heading is the recording's title or the view's: it may hold anything.
        if (!block.isEmpty())
            part += line({data.heading}) + block;
    }
    if (part.isEmpty())
        return QString();
    // The title is written only above something, so a part that holds nothing gives an empty
    // string. The extra line feed leaves a blank line after the part.
    return line({QStringLiteral("Raw Data")}) + part + QStringLiteral("\n");
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
