/*
 * Adds the total daily exposure duration to the weighted acceleration report, as one label and
 * value in the text and as one paragraph in the HTML. The constructor adds no section, so neither
 * method asks for a tick before writing it.
 */
#include <Sismara/reports/ExportAlgorithmHandlerHAACGIH2001.h>

#include <Sismara/views/HAACGIHView.h>

namespace dorvan {
namespace quor {
namespace sismara {

ExportAlgorithmHandlerHAACGIH2001::ExportAlgorithmHandlerHAACGIH2001(RawDataView* raw, FFTDataView* fft,
                                                                     PSDDataView* psd,
                                                                     WeightedAccelerometerBasedView* view)
    : ExportAlgorithmHandlerWeightedAcceleration(raw, fft, psd, view)
{
}

ExportAlgorithmHandlerHAACGIH2001::~ExportAlgorithmHandlerHAACGIH2001() = default;

QString ExportAlgorithmHandlerHAACGIH2001::GetAlgorithmText(const QString& separator)
{
    // The cast gives null when the algorithm view is of another type, and the report then simply
    // goes without this entry.
    const auto* view = qobject_cast<HAACGIHView*>(GetAlgorithmView());
    if (view == nullptr)
        return QString();
    // Label and value are quoted apart, so the separator between them stays a real one. No line
    // feed is added here.
    return QuoteField(QStringLiteral("Total Daily Exposure Duration"), separator) + separator +
           QuoteField(view->GetTotalDailyExposureDuration(), separator);
}

QString ExportAlgorithmHandlerHAACGIH2001::GetAlgorithmHTML(QPrinter*)
{
    const auto* view = qobject_cast<HAACGIHView*>(GetAlgorithmView());
    if (view == nullptr)
        return QString();
    return QStringLiteral("<p><b>Total Daily Exposure Duration:</b> ") + view->GetTotalDailyExposureDuration() +
           QStringLiteral("</p>");
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
