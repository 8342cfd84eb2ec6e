#include <Sismara/reports/ExportAlgorithmHandlerWBISO26311.h>

#include "ReportPictures.h"

#include <Sismara/views/WBISO2631_1View.h>

#include <QWidget>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {
const QString APPLICATION = QStringLiteral("Application");
const QString CAUTION_ZONE = QStringLiteral("Caution Zone");
} // namespace

ExportAlgorithmHandlerWBISO26311::ExportAlgorithmHandlerWBISO26311(RawDataView* raw, FFTDataView* fft,
                                                                   PSDDataView* psd,
                                                                   WeightedAccelerometerBasedView* view)
    : ExportAlgorithmHandlerWeightedAcceleration(raw, fft, psd, view)
{
    AddAlgorithmSection(APPLICATION);
    // A picture and nothing else: the text formats have nothing to write for it.
    AddAlgorithmSection(CAUTION_ZONE)->picture = true;
}

ExportAlgorithmHandlerWBISO26311::~ExportAlgorithmHandlerWBISO26311() = default;

QString ExportAlgorithmHandlerWBISO26311::GetAlgorithmText(const QString& separator)
{
    const auto* view = qobject_cast<WBISO2631_1View*>(GetAlgorithmView());
    if (view == nullptr || !IsAlgorithmSectionSelected(APPLICATION))
        return QString();
    return QuoteField(APPLICATION, separator) + separator + QuoteField(view->GetApplication(), separator);
}

QString ExportAlgorithmHandlerWBISO26311::GetAlgorithmHTML(QPrinter* printer)
{
    const auto* view = qobject_cast<WBISO2631_1View*>(GetAlgorithmView());
    if (view == nullptr)
        return QString();
    // Pictured where it stands, in its tab: taking it out of its parent would lose its place in
    // the tab widget. Its minimum size is given back, so the tab keeps its layout.
    QWidget* zone = view->GetCautionZoneWidget();
    QImage picture;
    if (zone != nullptr)
        picture = reportpictures::RenderWidgetAt(zone, QSize(reportpictures::PageWidth(printer), 200), true);
    QString html;
    if (IsAlgorithmSectionSelected(APPLICATION))
        html += QStringLiteral("<p><b>Application:</b> ") + view->GetApplication() + QStringLiteral("</p>\n");
    if (IsAlgorithmSectionSelected(CAUTION_ZONE) && !picture.isNull())
        html += reportpictures::ImageTag(picture);
    return html;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
