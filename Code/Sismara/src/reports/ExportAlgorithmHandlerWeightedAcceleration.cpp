#include <Sismara/reports/ExportAlgorithmHandlerWeightedAcceleration.h>

#include "ReportPictures.h"
#include "ReportTexts.h"

#include <Sismara/WeightedAccelerationSummaries.h>
#include <Sismara/reports/RawDataReportPart.h>
#include <Sismara/reports/SpectralDataReportPart.h>
#include <Sismara/reports/WeightedResultsReportPart.h>
#include <Sismara/views/FFTDataView.h>
#include <Sismara/views/PSDDataView.h>
#include <Sismara/views/RawDataView.h>
#include <Sismara/views/WeightedAccelerometerBasedView.h>
#include <Utils/DorvanException.h>

#include <QPrinter>

#include <qwt_plot.h>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::DorvanException;
using namespace reporttexts;

namespace {

void Refuse(bool refused, const char* message)
{
    if (refused)
        throw DorvanException<std::invalid_argument>(message);
}

// The text `write` makes on the window's thread: the hooks of a standard read its view's widgets.
QString OnWindow(const std::function<QString()>& write)
{
    QString text;
    ExportAlgorithmHandler::OnWindowThread([&text, &write] { text = write(); });
    return text;
}

} // namespace

class ExportAlgorithmHandlerWeightedAccelerationImpl
{
public:
    WeightedAccelerationSummaries* m_summaries = nullptr;
    FFTDataView* m_fftView = nullptr;
    PSDDataView* m_psdView = nullptr;
    RawDataView* m_rawView = nullptr;
    WeightedAccelerometerBasedView* m_algorithmView = nullptr;
    QString m_algorithmName;
    std::unique_ptr<RawDataReportPart> m_rawPart;
    std::unique_ptr<SpectralDataReportPart> m_spectralPart;
    std::unique_ptr<WeightedResultsReportPart> m_resultsPart;
};

ExportAlgorithmHandlerWeightedAcceleration::ExportAlgorithmHandlerWeightedAcceleration(
    RawDataView* raw, FFTDataView* fft, PSDDataView* psd, WeightedAccelerometerBasedView* view)
    : d(new ExportAlgorithmHandlerWeightedAccelerationImpl)
{
    Refuse(raw == nullptr, "ExportAlgorithmHandlerWeightedAcceleration: The raw is null.");
    Refuse(fft == nullptr, "ExportAlgorithmHandlerWeightedAcceleration: The fft is null.");
    Refuse(psd == nullptr, "ExportAlgorithmHandlerWeightedAcceleration: The psd is null.");
    Refuse(view == nullptr, "ExportAlgorithmHandlerWeightedAcceleration: The algorithm is null.");
    d->m_summaries = view->GetWeightedAccelerationSummaries();
    Refuse(d->m_summaries == nullptr,
           "ExportAlgorithmHandlerWeightedAcceleration: The weighted acceleration summaries is null");
    d->m_rawView = raw;
    d->m_fftView = fft;
    d->m_psdView = psd;
    d->m_algorithmView = view;
    d->m_algorithmName = view->GetTitle().remove(QStringLiteral(" View"));

    const SectionSPtr rawSection = RawDataReportPart::CreateSections();
    sections.insert(rawSection->name, rawSection);
    // The views are widgets: read on the window's thread, as the report may be written off it.
    d->m_rawPart.reset(new RawDataReportPart(rawSection, [raw](int direction) {
        RawViewDataSPtr data;
        OnWindowThread([&] { data = raw->GetRawViewData(direction); });
        return data;
    }));

    const SectionSPtr spectralSection = SpectralDataReportPart::CreateSections();
    sections.insert(spectralSection->name, spectralSection);
    WeightedAccelerationSummaries* summaries = d->m_summaries;
    // The spectra the FFT view holds, current for the file: not computed again for the report.
    d->m_spectralPart.reset(new SpectralDataReportPart(
        spectralSection, [summaries] { return summaries->GetFileAnalysisData(); },
        [fft](int direction) {
            QVector<QPointF> spectrum;
            OnWindowThread([&] { spectrum = fft->GetSpectrum(direction); });
            return spectrum;
        }));

    const SectionSPtr algorithmSection = WeightedResultsReportPart::CreateSections(d->m_algorithmName);
    sections.insert(algorithmSection->name, algorithmSection);
    d->m_resultsPart.reset(new WeightedResultsReportPart(algorithmSection, summaries, view->GetColumnTitles(),
                                                         [view](int direction) { return view->GetDirectionGraph(direction); }));
}

ExportAlgorithmHandlerWeightedAcceleration::~ExportAlgorithmHandlerWeightedAcceleration() = default;

bool ExportAlgorithmHandlerWeightedAcceleration::WritesOffWindowThread() const { return true; }

QList<BaseView*> ExportAlgorithmHandlerWeightedAcceleration::GetViews() const
{
    return {d->m_rawView, d->m_fftView, d->m_psdView, d->m_algorithmView};
}

QString ExportAlgorithmHandlerWeightedAcceleration::GetHTML(QPrinter* printer)
{
    QString html;
    const QString raw = GetRawDataHTML(printer);
    if (!raw.isEmpty())
        html += raw + PAGE_BREAK;
    const QString spectral = GetSpectralDataHTML(printer);
    if (!spectral.isEmpty())
        html += spectral + PAGE_BREAK;
    // The algorithm's part holds a shift's history, tens of megabytes: the short parts go in
    // front of it rather than it being copied behind them, after a step of the export.
    QString part = GetAlgorithmPartHTML(printer);
    CheckProgress();
    return part.prepend(html);
}

QString ExportAlgorithmHandlerWeightedAcceleration::GetText(const QString& separator)
{
    const QString front = GetRawDataText(separator) + GetSpectralDataText(separator);
    // As in GetHTML.
    QString part = GetAlgorithmPartText(separator);
    CheckProgress();
    return part.prepend(front);
}

QString ExportAlgorithmHandlerWeightedAcceleration::GetAlgorithmText(const QString&) { return QString(); }

QString ExportAlgorithmHandlerWeightedAcceleration::GetAlgorithmExtraText(const QString&) { return QString(); }

QString ExportAlgorithmHandlerWeightedAcceleration::GetAlgorithmHTML(QPrinter*) { return QString(); }

QString ExportAlgorithmHandlerWeightedAcceleration::GetAlgorithmExtraHTML(QPrinter*) { return QString(); }

QString ExportAlgorithmHandlerWeightedAcceleration::GetRawDataHTML(QPrinter* printer)
{
    return d->m_rawPart->GetHTML(reportpictures::PageWidth(printer), ProgressStep());
}

QString ExportAlgorithmHandlerWeightedAcceleration::GetSpectralDataHTML(QPrinter* printer)
{
    const int width = reportpictures::PageWidth(printer);
    PSDDataView* view = d->m_psdView;
    return d->m_spectralPart->GetHTML(width, [view, width](int direction) {
        QString png;
        int height = 0;
        // The view's plot, pictured on the window's thread.
        OnWindowThread([&] {
            // Computes only what changed since the export brought the view up to date.
            view->RefreshGraphs();
            QWidget* plot = view->GetDirectionPlot(direction);
            if (!plot)
                return;
            // 300 pixels high, or as high as the PSD axis needs for its tick labels (turned
            // along it) to stand apart: small densities are labelled 0.01, 0.02, ... at close
            // steps.
            height = reportpictures::ReadableHeight(plot, width, 300);
            png = view->RenderWidgetToBase64Png(plot, width, height);
        });
        if (png.isEmpty())
            return QString();
        return QStringLiteral("<img src=\"data:image/png;base64,%1\" width='%2' height='%3'/>\n")
            .arg(png)
            .arg(width)
            .arg(height);
    }, ProgressStep());
}

QString ExportAlgorithmHandlerWeightedAcceleration::GetAlgorithmPartHTML(QPrinter* printer)
{
    return d->m_resultsPart->GetHTML(
        reportpictures::PageWidth(printer), [this, printer] { return OnWindow([=] { return GetAlgorithmHTML(printer); }); },
        [this, printer] { return OnWindow([=] { return GetAlgorithmExtraHTML(printer); }); }, ProgressStep());
}

QString ExportAlgorithmHandlerWeightedAcceleration::GetRawDataText(const QString& separator)
{
    RawDataView* view = d->m_rawView;
    return d->m_rawPart->GetText([view](const RawViewDataSPtr&) { return OnWindow([view] { return view->GetTitle(); }); },
                                 separator);
}

QString ExportAlgorithmHandlerWeightedAcceleration::GetSpectralDataText(const QString& separator)
{
    return d->m_spectralPart->GetText(separator);
}

QString ExportAlgorithmHandlerWeightedAcceleration::GetAlgorithmPartText(const QString& separator)
{
    return d->m_resultsPart->GetText(
        separator, [this, &separator] { return OnWindow([&] { return GetAlgorithmText(separator); }); },
        [this, &separator] { return OnWindow([&] { return GetAlgorithmExtraText(separator); }); }, ProgressStep());
}

QString ExportAlgorithmHandlerWeightedAcceleration::GetAlgorithmName() const { return d->m_algorithmName; }

void ExportAlgorithmHandlerWeightedAcceleration::AddAlgorithmSection(const QString& name)
{
    sections.value(d->m_algorithmName)->subSections.insert(name, CreateSection(name));
}

bool ExportAlgorithmHandlerWeightedAcceleration::IsAlgorithmSectionSelected(const QString& name) const
{
    return IsSectionSelected(sections, {d->m_algorithmName, name});
}

WeightedAccelerometerBasedView* ExportAlgorithmHandlerWeightedAcceleration::GetAlgorithmView() const
{
    return d->m_algorithmView;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
