#include <Sismara/reports/ExportAlgorithmHandlerWBACGIH2001.h>

#include <Sismara/views/WBACGIHView.h>

namespace dorvan {
namespace quor {
namespace sismara {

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

QString ThresholdTable()
{
    QString table = QStringLiteral("<br />");
    table += QStringLiteral("<div style='font-weight:bold; font-size:12pt; text-decoration:underline;'>Table 4: ACGIH "
                            "1/3 Octave Band Acceleration TLVs (8 hours)</div>");
    table += QStringLiteral("<br />");
    table += QStringLiteral("<table style='border-collapse: collapse;'>");
    table += QStringLiteral("<tr><th style='text-align:left;'>Freq<br />(Hz)</th><th style='text-align:left;'>X-axis<br />"
                            "(m/s&sup2;)</th><th style='text-align:left;'>Y-axis<br />(m/s&sup2;)</th><th "
                            "style='text-align:left;'>Z-axis<br />(m/s&sup2;)</th></tr>");
    for (const auto& row : TLV_8_HOURS)
        table += QStringLiteral("<tr>") +
                 QStringLiteral("<td>%1</td><td>%2</td><td>%3</td><td>%4</td>")
                     .arg(row[0], 0, 'f', 3)
                     .arg(row[1], 0, 'f', 4)
                     .arg(row[1], 0, 'f', 4)
                     .arg(row[2], 0, 'f', 4) +
                 QStringLiteral("</tr>");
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
    return html + ThresholdTable();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
