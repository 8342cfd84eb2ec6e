/*
 * Adds the view's application to the weighted acceleration report, under a section of its own that
 * the user can leave out. The constructor registers that section, and both the text and the HTML
 * method look it up by the same name before they write.
 */
#include <Sismara/reports/ExportAlgorithmHandlerWBBS6841.h>

#include <Sismara/views/WBBS6841View.h>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {
// Serves as the section's name, as the key its tick is looked up by and as the label in the text.
const QString APPLICATION = QStringLiteral("Application");
}

ExportAlgorithmHandlerWBBS6841::ExportAlgorithmHandlerWBBS6841(RawDataView* raw, FFTDataView* fft, PSDDataView* psd,
                                                               WeightedAccelerometerBasedView* view)
    : ExportAlgorithmHandlerWeightedAcceleration(raw, fft, psd, view)
{
    AddAlgorithmSection(APPLICATION);
}

ExportAlgorithmHandlerWBBS6841::~ExportAlgorithmHandlerWBBS6841() = default;

QString ExportAlgorithmHandlerWBBS6841::GetAlgorithmText(const QString& separator)
{
    const auto* view = qobject_cast<WBBS6841View*>(GetAlgorithmView());
    // A view of another type and an unticked section end alike, in an empty string.
    if (view == nullptr || !IsAlgorithmSectionSelected(APPLICATION))
        return QString();
    return QuoteField(APPLICATION, separator) + separator + QuoteField(view->GetApplication(), separator);
}

QString ExportAlgorithmHandlerWBBS6841::GetAlgorithmHTML(QPrinter*)
{
    const auto* view = qobject_cast<WBBS6841View*>(GetAlgorithmView());
    if (view == nullptr || !IsAlgorithmSectionSelected(APPLICATION))
        return QString();
    return QStringLiteral("<p><b>Application:</b> ") + view->GetApplication() + QStringLiteral("</p>");
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
