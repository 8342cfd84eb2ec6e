#include <Sismara/reports/RawDataReportPart.h>

#include "ReportPictures.h"
#include "ReportTexts.h"

#include "../views/SampledCurve.h"
#include "../views/SampledSeries.h"

#include <Sismara/reports/ExportAlgorithmHandler.h>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_shapeitem.h>

namespace dorvan {
namespace quor {
namespace sismara {

using namespace reporttexts;

namespace {

const QString CELL = QStringLiteral("<td style='border-right: 1px solid;'>");
// Qt's rich text puts no padding in a cell: without it a label and its value are printed as
// one word in the PDF ("Maximum Value1.00").
const QString STATISTICS_TABLE = QStringLiteral("\t<table cellpadding='4'>\n\t\t<tr>\n");

QString StatisticsCell(const QString& label, const QString& value, const QString& valueCell = CELL)
{
    return QStringLiteral("\t\t\t<td>") + label + QStringLiteral("</td>") + valueCell + value + QStringLiteral("</td>\n");
}

// A plot of `curve` made for the picture only: never shown, deleted once pictured. The plot is
// a widget: it is made and painted on the window's thread, the picture encoded where the report
// is written.
QString PlotPicture(const QString& title, QwtPlotCurve* curve, const QList<QRectF>& selections, int pageWidth)
{
    QImage image;
    ExportAlgorithmHandler::OnWindowThread([&] {
        QwtPlot plot;
        plot.setTitle(title);
        plot.setMinimumSize(pageWidth, 200);
        curve->attach(&plot);
        for (const QRectF& selection : selections) {
            auto* shape = new QwtPlotShapeItem(QString());
            shape->setRect(selection);
            shape->setVisible(true);
            shape->attach(&plot);
        }
        plot.replot();
        image = reportpictures::RenderWidgetAt(&plot, QSize(pageWidth, 200));
    });
    return reportpictures::ImageTag(image);
}

QwtPlotCurve* PointsCurve(const QVector<QPointF>& points)
{
    auto* curve = new QwtPlotCurve(QString());
    curve->setSamples(points);
    return curve;
}

// Every tenth selected sample, placed by its index within the selected data. A shift holds
// millions of them for a picture a few hundred pixels wide: the curve draws each pixel column
// as the line from the smallest to the largest of its points, as the raw view does.
QwtPlotCurve* VibrationCurve(const QVector<double>& samples, double samplingFrequency)
{
    auto* curve = new SampledCurve;
    if (samplingFrequency <= 0 || samples.isEmpty())
        return curve;
    QVector<double> tenths;
    tenths.reserve(samples.size() / 10 + 1);
    for (int i = 0; i < samples.size(); i += 10)
        tenths.append(samples[i]);
    curve->SetSeries(new SampledSeries(tenths, samplingFrequency / 10));
    return curve;
}

// The leaves ticked under a direction: vibration and RMS, statistics and graph. The flags of
// "Vibration" and "RMS" themselves decide nothing: the wizard hands a click on them to their
// leaves. `any` is false for a direction that is not ticked or that the recording lacks.
struct Ticks
{
    bool any = false;
    bool VS = false, VG = false, RS = false, RG = false;
};

Ticks DirectionTicks(const SectionSPtr& raw, const RawViewDataSPtr& data, int d)
{
    Ticks ticks;
    const SectionSPtr direction = raw->subSections.value(DirectionName(d));
    if (!direction || !direction->selected || !data || !HasDirection(data->GetAcquisitionData(), d))
        return ticks;
    const auto& sections = direction->subSections;
    ticks.any = true;
    ticks.VS = IsSectionSelected(sections, {QStringLiteral("Vibration"), QStringLiteral("Statistics")});
    ticks.VG = IsSectionSelected(sections, {QStringLiteral("Vibration"), QStringLiteral("Graph")});
    ticks.RS = IsSectionSelected(sections, {QStringLiteral("RMS"), QStringLiteral("Statistics")});
    ticks.RG = IsSectionSelected(sections, {QStringLiteral("RMS"), QStringLiteral("Graph")});
    return ticks;
}

} // namespace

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

QString RawDataReportPart::GetHTML(int pageWidth, const ExportAlgorithmHandler::Step& step) const
{
    if (!m_section || !m_section->selected)
        return QString();
    QString part;
    bool blockWritten = false;
    for (int d = 1; d <= 3; ++d) {
        const QString D = DirectionName(d);
        const RawViewDataSPtr data = m_data(d);
        const Ticks ticks = DirectionTicks(m_section, data, d);
        if (!ticks.any)
            continue;
        const bool VS = ticks.VS, VG = ticks.VG, RS = ticks.RS, RG = ticks.RG;
        const double f = data->GetAcquisitionData() ? data->GetAcquisitionData()->GetSamplingFrequency() : 0.0;

        QString block;
        if (VS || VG)
            block += QStringLiteral("\t<h3>Vibration</h3><br />\n");
        if (VS) {
            block += STATISTICS_TABLE;
            block += StatisticsCell(QStringLiteral("Minmum Value"), F2(data->GetMinimum()));
            block += StatisticsCell(QStringLiteral("Start(in seconds)"), F2(data->GetStart()));
            block += StatisticsCell(QStringLiteral("Offset"), F2(data->GetOffset()));
            block += QStringLiteral("\t\t</tr>\n\t\t<tr>\n");
            block += StatisticsCell(QStringLiteral("Maximum Value"), F2(data->GetMaximum()));
            block += StatisticsCell(QStringLiteral("End(in seconds)"), F2(data->GetEnd()));
            block += QStringLiteral("\t\t</tr>\n\t\t<tr>\n");
            block += StatisticsCell(QStringLiteral("Average Value"), F2(data->GetAverage()));
            block += StatisticsCell(QStringLiteral("Length (in seconds)"), F2(data->GetLength()));
            block += QStringLiteral("\t\t</tr>\n\t</table>\n");
        }
        if (VG) {
            block += PlotPicture(QStringLiteral("Accelerometer"), VibrationCurve(data->GetSelectedData(), f),
                                 data->GetSelections(), pageWidth);
            // Each plot of a shift's samples is long: the export's dialog answers between them.
            if (step)
                step();
        }
        if (RS || RG)
            block += QStringLiteral("\t<h3>RMS</h3><br />\n");
        if (RS) {
            block += STATISTICS_TABLE;
            block += StatisticsCell(QStringLiteral("Number of Averages"), F2(data->GetNumberOfAverages()),
                                    QStringLiteral("<td style='border-right: 1px solid;' width='200px'>"));
            block += StatisticsCell(QStringLiteral("RMS"), F2(data->GetRMS()));
            block += StatisticsCell(QStringLiteral("SD"), F2(data->GetRMSStandardDeviation()));
            block += QStringLiteral("\t\t</tr>\n\t\t<tr>\n");
            block += StatisticsCell(QStringLiteral("Minimum Value"), F2(data->GetRMSMinimum()));
            block += StatisticsCell(QStringLiteral("Maximum Value"), F2(data->GetRMSMaximum()));
            block += QStringLiteral("\t\t</tr>\n\t</table>\n");
        }
        if (RG) {
            const qint64 N = data->GetRMSBlockSize();
            QVector<QPointF> points;
            if (f > 0) {
                for (const QVector<double>& series : data->GetRMSData())
                    for (int k = 0; k < series.size(); ++k)
                        points.append(QPointF((k * N) / f, series[k]));
            }
            block += PlotPicture(QStringLiteral("RMS"), PointsCurve(points), QList<QRectF>(), pageWidth);
            if (step)
                step();
        }
        if (block.isEmpty())
            continue;
        if (blockWritten)
            part += PAGE_BREAK + QStringLiteral("\n");
        part += QStringLiteral("\t<h2>") + D + QStringLiteral("</h2><br />\n") + block;
        blockWritten = true;
        if (step)
            step();
    }
    if (part.isEmpty())
        return QString();
    return QStringLiteral("<h1>Raw Data</h1><br />\n<div>\n") + part + QStringLiteral("</div>\n");
}

QString RawDataReportPart::GetText(const TextHeading& heading, const QString& S) const
{
    const auto line = [&S](const QStringList& fields) { return ExportAlgorithmHandler::JoinFields(fields, S); };
    if (!m_section || !m_section->selected)
        return QString();
    QString part;
    for (int d = 1; d <= 3; ++d) {
        const RawViewDataSPtr data = m_data(d);
        const Ticks ticks = DirectionTicks(m_section, data, d);
        if (!ticks.any)
            continue;
        const bool VS = ticks.VS, VG = ticks.VG, RS = ticks.RS, RG = ticks.RG;

        QString block;
        if (VS || VG)
            block += line({QStringLiteral("Vibration")});
        if (VS) {
            block += line({QStringLiteral("Minmum Value"), QStringLiteral("Maximum Value"), QStringLiteral("Average Value"),
                           QStringLiteral("Start(in seconds)"), QStringLiteral("End(in seconds)"),
                           QStringLiteral("Length (in seconds)"), QStringLiteral("Offset")});
            block += line({F2(data->GetMinimum()), F2(data->GetMaximum()), F2(data->GetAverage()), F2(data->GetStart()),
                           F2(data->GetEnd()), F2(data->GetLength()), F2(data->GetOffset())});
        }
        if (RS || RG)
            block += line({QStringLiteral("RMS")});
        if (RS) {
            block += line({QStringLiteral("Minimum Value"), QStringLiteral("Maximum Value"),
                           QStringLiteral("Number of Averages"), QStringLiteral("RMS"), QStringLiteral("SD")});
            block += line({F2(data->GetRMSMinimum()), F2(data->GetRMSMaximum()), F2(data->GetNumberOfAverages()),
                           F2(data->GetRMS()), F2(data->GetRMSStandardDeviation())});
        }
        // The heading is the recording's title or the view's: it may hold anything.
        if (!block.isEmpty())
            part += line({heading(data)}) + block;
    }
    if (part.isEmpty())
        return QString();
    return line({QStringLiteral("Raw Data")}) + part + QStringLiteral("\n");
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
