#include <Sismara/reports/ExportAlgorithmHandlerWBACGIH2001.h>

#include "ReportTexts.h"

#include <Sismara/weighted/WeightedAccelerationSummaries.h>
#include <Sismara/views/WBACGIHView.h>

#include <QPointF>
#include <QVector>

#include <cmath>
#include <limits>

namespace dorvan {
namespace quor {
namespace sismara {

using namespace reporttexts;

namespace {

const QString DURATION = QStringLiteral("Total Daily Exposure Duration");

// ACGIH (2001) whole-body threshold limit values for 8 hours per one-third-octave band, m/s²:
// band centre, x and y axes, z axis.
const double TLV_8_HOURS[20][3] = {
    {1, 0.224, 0.63},   {1.25, 0.224, 0.56}, {1.6, 0.224, 0.5}, {2, 0.224, 0.45},  {2.5, 0.28, 0.4},
    {3.15, 0.355, 0.355}, {4, 0.45, 0.315},  {5, 0.56, 0.315},  {6.3, 0.71, 0.315}, {8, 0.9, 0.315},
    {10, 1.12, 0.4},    {12.5, 1.4, 0.5},    {16, 1.8, 0.63},   {20, 2.24, 0.8},   {25, 2.8, 1.0},
    {31.5, 3.55, 1.25}, {40, 4.5, 1.6},      {50, 5.6, 2.0},    {63, 7.1, 2.5},    {80, 9.0, 3.15},
};

// The value of the band centred on `centre` (Hz) in a band spectrum; NaN where it has none.
double BandValue(const QVector<QPointF>& bands, double centre)
{
    for (const QPointF& band : bands)
        if (std::abs(band.x() - centre) <= 1e-6 * centre)
            return band.y();
    return std::numeric_limits<double>::quiet_NaN();
}

// The 8-hour TLVs, each beside the band value it limits: the unweighted band RMS of the
// selection (per axis 1 to 3 in `bands`). The TLV curves have the inverse shape of the
// weighting, so a weighted band value would count the weighting twice.
QString ThresholdTable(const QMap<int, QVector<QPointF>>& bands)
{
    QString table = QStringLiteral("<br />");
    table += QStringLiteral("<div style='font-weight:bold; font-size:12pt; text-decoration:underline;'>Table 4: ACGIH "
                            "1/3 Octave Band Acceleration TLVs (8 hours)</div>");
    table += QStringLiteral("<p>Beside each TLV, the unweighted 1/3 octave band RMS acceleration of the selection "
                            "that it limits.</p>");
    // Seven columns of numbers: a little room between them keeps each heading apart.
    table += QStringLiteral("<table style='border-collapse: collapse;' cellpadding='3'>");
    const QString th = QStringLiteral("<th style='text-align:left;'>");
    table += QStringLiteral("<tr>") + th + QStringLiteral("Freq<br />(Hz)</th>");
    for (const QString& axis : DirectionNames())
        table += th + axis + QStringLiteral("-axis<br />TLV<br />(m/s&sup2;)</th>") + th + axis +
                 QStringLiteral("-axis<br />band<br />(m/s&sup2;)</th>");
    table += QStringLiteral("</tr>");
    for (const auto& row : TLV_8_HOURS) {
        table += QStringLiteral("<tr><td>") + QString::number(row[0], 'f', 3) + QStringLiteral("</td>");
        for (int direction = 1; direction <= 3; ++direction)
            table += QStringLiteral("<td>") + F4(direction == 3 ? row[2] : row[1]) + QStringLiteral("</td><td>") +
                     F4OrNotApplicable(BandValue(bands.value(direction), row[0])) + QStringLiteral("</td>");
        table += QStringLiteral("</tr>");
    }
    return table + QStringLiteral("</table>");
}

} // namespace

ExportAlgorithmHandlerWBACGIH2001::ExportAlgorithmHandlerWBACGIH2001(RawDataView* raw, FFTDataView* fft,
                                                                     PSDDataView* psd,
                                                                     WeightedAccelerometerBasedView* view)
    : ExportAlgorithmHandlerWeightedAcceleration(raw, fft, psd, view)
{
    AddAlgorithmSection(DURATION);
}

ExportAlgorithmHandlerWBACGIH2001::~ExportAlgorithmHandlerWBACGIH2001() = default;

QString ExportAlgorithmHandlerWBACGIH2001::GetAlgorithmText(const QString& separator)
{
    const auto* view = qobject_cast<WBACGIHView*>(GetAlgorithmView());
    if (view == nullptr || !IsAlgorithmSectionSelected(DURATION))
        return QString();
    return QuoteField(DURATION, separator) + separator + QuoteField(view->GetTotalDailyExposureDuration(), separator);
}

QString ExportAlgorithmHandlerWBACGIH2001::GetAlgorithmHTML(QPrinter*)
{
    const auto* view = qobject_cast<WBACGIHView*>(GetAlgorithmView());
    QString html;
    if (view != nullptr && IsAlgorithmSectionSelected(DURATION))
        html += QStringLiteral("<p><b>Total Daily Exposure Duration:</b> ") + view->GetTotalDailyExposureDuration() +
                QStringLiteral("</p>");
    // The 8-hour values whatever the chosen duration: the table has no section of its own.
    // Its band values are taken with the snapshot, on the window's thread, as the view shows
    // them.
    // A view that has no values to show (it says why) has no band values beside the TLVs either.
    const WeightedAccelerationSummaries* analysis = GetAlgorithmView()->GetWeightedAccelerationSummaries();
    const bool values = analysis && GetAlgorithmView()->WhyNothingToShow().isEmpty();
    return html + ThresholdTable(values ? analysis->GetBandSpectrum() : QMap<int, QVector<QPointF>>());
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
