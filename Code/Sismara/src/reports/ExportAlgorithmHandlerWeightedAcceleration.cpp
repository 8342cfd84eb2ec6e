#include <Sismara/reports/ExportAlgorithmHandlerWeightedAcceleration.h>

#include "ReportPictures.h"
#include "ReportTexts.h"

#include <Sismara/weighted/WeightedAccelerationSummaries.h>
#include <Sismara/reports/RawDataReportPart.h>
#include <Sismara/reports/ReportSnapshot.h>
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

// The report as the snapshot took it: raw part, spectral part, the analysis's part with the
// standard's lines.
class WeightedAccelerationSnapshot : public ReportSnapshot
{
public:
    bool html = false;
    QString separator;
    RawDataReportPart::Values raw;
    SpectralDataReportPart::Values spectral;
    WeightedResultsReportPart::Values results;
    QString standard;
    QString extra;

    QString Write(const ComputationProgress& progress) const override
    {
        progress.Report(0.0);
        if (html) {
            QString text = RawDataReportPart::HTML(raw, progress.Stage(0.0, 0.1));
            AppendPart(text, SpectralDataReportPart::HTML(spectral, progress.Stage(0.1, 0.2)));
            // The algorithm's part holds a shift's history, tens of megabytes: it grows behind the
            // short parts rather than being copied behind them at the end.
            if (results.selected)
                BreakBeforePart(text);
            WeightedResultsReportPart::AppendHTML(text, results, standard, extra, progress.Stage(0.2, 1.0));
            progress.Report(1.0);
            return text;
        }
        QString text = RawDataReportPart::Text(raw, separator) + SpectralDataReportPart::Text(spectral, separator);
        // As for the HTML.
        WeightedResultsReportPart::AppendText(text, results, separator, standard, extra, progress);
        progress.Report(1.0);
        return text;
    }
};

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
    // The keys of the raw and the spectral part.
    QString m_rawSection;
    QString m_spectralSection;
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
    d->m_rawSection = rawSection->name;
    d->m_rawPart.reset(
        new RawDataReportPart(rawSection, [raw](int direction) { return raw->GetRawViewData(direction); }));

    const SectionSPtr spectralSection = SpectralDataReportPart::CreateSections();
    sections.insert(spectralSection->name, spectralSection);
    d->m_spectralSection = spectralSection->name;
    WeightedAccelerationSummaries* summaries = d->m_summaries;
    // The spectra the FFT view holds, current for the file: not computed again for the report.
    // Where a spectrum view shows none, the report says what the view says, once the view is
    // current (as the spectra and the PSD pictures are), with the band limit it shows.
    const auto nothingOf = [](auto* view) {
        return [view] {
            view->UpdateInterface();
            return SpectralDataReportPart::Nothing{view->WrittenWhyNothingToShow(), view->GetBandOnShow()};
        };
    };
    d->m_spectralPart.reset(new SpectralDataReportPart(
        spectralSection, [summaries] { return summaries->GetFileAnalysisData(); },
        [fft](int direction) { return fft->GetSpectrum(direction); }, nothingOf(fft), nothingOf(psd)));

    const SectionSPtr algorithmSection = WeightedResultsReportPart::CreateSections(d->m_algorithmName);
    sections.insert(algorithmSection->name, algorithmSection);
    // Where the result view shows no values, the report says what the view says, once the view is
    // current.
    d->m_resultsPart.reset(new WeightedResultsReportPart(
        algorithmSection, summaries, view->GetColumnTitles(),
        [view](int direction) { return view->GetDirectionGraph(direction); },
        [view] {
            view->UpdateInterface();
            return view->WrittenWhyNothingToShow();
        }));
}

ExportAlgorithmHandlerWeightedAcceleration::~ExportAlgorithmHandlerWeightedAcceleration() = default;

QList<BaseView*> ExportAlgorithmHandlerWeightedAcceleration::GetViews() const
{
    return {d->m_rawView, d->m_fftView, d->m_psdView, d->m_algorithmView};
}

// What each part's ticked leaves read is its part's to say (ReadsResults, RefusedFieldRead):
// these two route a section to its part and its views.

QList<BaseView*> ExportAlgorithmHandlerWeightedAcceleration::GetViewsOf(const QString& key) const
{
    // The raw part writes the raw view's statistics and RMS series, the spectral part the FFT
    // and PSD views' spectra, the analysis' part its view's results (not a standard's lines
    // alone); each view says what it waits on besides its own fields (the offsets, the FFT
    // view's band limit).
    const SectionSPtr section = sections.value(key);
    if (!IsSectionWritten(section))
        return {};
    if (key == d->m_rawSection)
        return {d->m_rawView};
    if (key == d->m_spectralSection)
        return {d->m_fftView, d->m_psdView};
    if (key == d->m_algorithmName && WeightedResultsReportPart::ReadsResults(section))
        return {d->m_algorithmView};
    return {};
}

QString ExportAlgorithmHandlerWeightedAcceleration::RefusedFieldRead(const QString& key, const BaseView* view) const
{
    if (key == d->m_rawSection && view == d->m_rawView)
        return RawDataReportPart::RefusedFieldRead(sections.value(key), *d->m_rawView);
    if (key == d->m_spectralSection && (view == d->m_fftView || view == d->m_psdView))
        return SpectralDataReportPart::RefusedFieldRead(sections.value(key), *view);
    if (key == d->m_algorithmName && view == d->m_algorithmView)
        return WeightedResultsReportPart::RefusedFieldRead(sections.value(key), *d->m_algorithmView);
    return ExportAlgorithmHandler::RefusedFieldRead(key, view);
}

ReportSnapshotSPtr ExportAlgorithmHandlerWeightedAcceleration::TakeSnapshot(QPrinter* printer, const QString& separator,
                                                                            SnapshotPictures& pictures)
{
    auto snapshot = std::make_shared<WeightedAccelerationSnapshot>();
    snapshot->html = printer != nullptr;
    snapshot->separator = separator;
    const int width = reportpictures::PageWidth(printer);
    if (snapshot->html) {
        d->m_rawPart->Take(snapshot->raw, width, pictures);
        PSDDataView* view = d->m_psdView;
        d->m_spectralPart->Take(snapshot->spectral, width, pictures, [view, width](int direction) {
            // Computes only what changed since the export brought the view up to date.
            view->RefreshGraphs();
            QWidget* plot = view->GetDirectionPlot(direction);
            if (!plot)
                return QString();
            // 300 pixels high, or as high as the PSD axis needs for its title to stand whole.
            const int height = reportpictures::ReadableHeight(plot, width, 300);
            const QString png = view->RenderWidgetToBase64Png(plot, width, height);
            if (png.isEmpty())
                return QString();
            return QStringLiteral("<img src=\"data:image/png;base64,%1\" width='%2' height='%3'/>\n")
                .arg(png)
                .arg(width)
                .arg(height);
        });
        d->m_resultsPart->Take(snapshot->results, width, pictures);
        if (snapshot->results.selected) {
            // A standard's lines may picture its view's widgets: taken in their turn, after the
            // direction graphs.
            WeightedAccelerationSnapshot* taken = snapshot.get();
            pictures.Add([this, printer, taken] {
                taken->standard = GetAlgorithmHTML(printer);
                taken->extra = GetAlgorithmExtraHTML(printer);
            });
        }
    } else {
        RawDataView* raw = d->m_rawView;
        d->m_rawPart->Take(snapshot->raw, 0, pictures, [raw](const RawViewDataSPtr&) { return raw->GetTitle(); });
        d->m_spectralPart->Take(snapshot->spectral, 0, pictures);
        d->m_resultsPart->Take(snapshot->results, 0, pictures);
        if (snapshot->results.selected) {
            snapshot->standard = GetAlgorithmText(separator);
            snapshot->extra = GetAlgorithmExtraText(separator);
        }
    }
    return snapshot;
}

QString ExportAlgorithmHandlerWeightedAcceleration::GetHTML(QPrinter* printer) { return WriteAtOnce(printer, QString()); }

QString ExportAlgorithmHandlerWeightedAcceleration::GetText(const QString& separator)
{
    return WriteAtOnce(nullptr, separator);
}

QString ExportAlgorithmHandlerWeightedAcceleration::GetAlgorithmText(const QString&) { return QString(); }

QString ExportAlgorithmHandlerWeightedAcceleration::GetAlgorithmExtraText(const QString&) { return QString(); }

QString ExportAlgorithmHandlerWeightedAcceleration::GetAlgorithmHTML(QPrinter*) { return QString(); }

QString ExportAlgorithmHandlerWeightedAcceleration::GetAlgorithmExtraHTML(QPrinter*) { return QString(); }

QString ExportAlgorithmHandlerWeightedAcceleration::GetAlgorithmName() const { return d->m_algorithmName; }

SectionSPtr ExportAlgorithmHandlerWeightedAcceleration::AddAlgorithmSection(const QString& name)
{
    const SectionSPtr section = CreateSection(name);
    sections.value(d->m_algorithmName)->subSections.insert(name, section);
    return section;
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
