#include <Sismara/reports/SpectralDataReportPart.h>

#include "ReportPictures.h"
#include "ReportTexts.h"

#include <Sismara/reports/ExportAlgorithmHandler.h>
#include <Sismara/SpectrumGraphStyle.h>
#include <Sismara/views/BandBars.h>
#include <Tremdex/WindowFilterCalculator.h>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_histogram.h>
#include <qwt_scale_engine.h>

namespace dorvan {
namespace quor {
namespace sismara {

using namespace reporttexts;
using tremdex::WindowFilterCalculator;

namespace {

const QString BUTTERWORTH_HEADER =
    QStringLiteral("\t\t\t<tr><th>Butterworth Filter</th><th></th><th>Spectrum Parameters</th><th></th></tr>");

// What both spectra write of their settings.
struct SpectrumSettings
{
    ButterworthParameters filter;
    QString window;
    QString graphStyle;
};

SpectrumSettings FFTSettings(const FFTData& fft)
{
    return {fft.GetButterworthParameters(), WindowFilterCalculator::GetWindowTypeName(fft.GetWindowType()),
            FFTData::GetGraphStyleName(fft.GetGraphStyle())};
}

SpectrumSettings PSDSettings(const PSDData& psd)
{
    return {psd.GetButterworthParameters(), WindowFilterCalculator::GetWindowTypeName(psd.GetWindowType()),
            PSDData::GetGraphStyleName(psd.GetGraphStyle())};
}

// The three rows of filter and spectrum settings; the FFT's order cell carries an empty width.
QString SettingsRows(const SpectrumSettings& settings, int windowSize, const QString& orderCell)
{
    return QStringLiteral("\t\t\t<tr><td>Order</td>") + orderCell + F2(settings.filter.order) + QStringLiteral("</td>") +
           QStringLiteral("\t\t\t<td>Filter Window</td><td>%1</td>").arg(settings.window) + QStringLiteral("</tr>") +
           QStringLiteral("\t\t\t<tr><td>Low Cutoff</td><td>") + F2(settings.filter.lowCutOff) + QStringLiteral("</td>") +
           QStringLiteral("\t\t\t<td>Window Size</td><td>%1</td>").arg(windowSize) + QStringLiteral("</tr>") +
           QStringLiteral("\t\t\t<tr><td>High Cutoff</td><td>") + F2(settings.filter.highCutOff) + QStringLiteral("</td>") +
           QStringLiteral("\t\t\t<td>Graph Style</td><td>%1</td>").arg(settings.graphStyle) + QStringLiteral("</tr>");
}

QString SettingsText(const SpectrumSettings& settings, int windowSize, const QString& S)
{
    const auto line = [&S](const QStringList& fields) { return ExportAlgorithmHandler::JoinFields(fields, S); };
    return line({QStringLiteral("Butterworth Filter")}) +
           line({QStringLiteral("Order"), QStringLiteral("Low Cutoff"), QStringLiteral("High Cutoff")}) +
           line({F2(settings.filter.order), F2(settings.filter.lowCutOff), F2(settings.filter.highCutOff)}) +
           line({QStringLiteral("Spectrum Parameters")}) +
           line({QStringLiteral("Filter Window"), QStringLiteral("Window Size"), QStringLiteral("Calculation Results")}) +
           line({settings.window, QString::number(windowSize), settings.graphStyle});
}

QString PSDRows(PSDData& psd)
{
    const int method = psd.GetPSDMethod();
    QString rows = QStringLiteral("\t\t\t<tr><td>PSD Method</td><td>%1</td></tr>").arg(PSDData::GetPSDMethodName(method));
    switch (psd.GetGraphStyle()) {
    case OCTAVE_BAND_GRAPH:
        rows += QStringLiteral("\t\t\t<tr><td>Scaling Unit</td><td></td></tr>");
        break;
    case AMPLITUDE_SPECTRUM_GRAPH:
        if (psd.GetScalingUnit() == 0)
            rows += QStringLiteral("\t\t\t<tr><td>Scaling Unit</td><td>Linear</td></tr>");
        else if (psd.GetScalingUnit() == 1)
            rows += QStringLiteral("\t\t\t<tr><td>Scaling Unit</td><td>Logarithmic</td></tr>");
        break;
    default:
        break;
    }
    if (method == PSDData::WELCH) {
        rows += QStringLiteral("\t\t\t<tr><td>Segment Length</td><td>%1</td></tr>").arg(F2(psd.GetSegmentLengthValue()));
        rows += QStringLiteral("\t\t\t<tr><td>Averaging</td><td>%1</td></tr>").arg(F2(psd.GetAveragingValue()));
        rows += QStringLiteral("\t\t\t<tr><td>Overlap</td><td>%1</td></tr>").arg(F2(psd.GetOverlapValue()));
    }
    return rows;
}

// The FFT spectrum drawn by a plot made for the picture: bars for third-octave bands, a curve
// for the amplitude spectrum, nothing for other styles.
QString FFTPicture(const FFTData& fft, const QVector<QPointF>& spectrum, int pageWidth)
{
    // The plot is a widget: made and painted on the window's thread.
    QImage image;
    ExportAlgorithmHandler::OnWindowThread([&] {
        QwtPlot plot;
        plot.setMinimumSize(pageWidth, 200);
        plot.setAxisScaleEngine(QwtPlot::xBottom, new QwtLogScaleEngine(10));
        switch (fft.GetGraphStyle()) {
        case OCTAVE_BAND_GRAPH: {
            auto* bars = new QwtPlotHistogram(QString());
            bars->setZ(10);
            bars->setSamples(BandBars::FromBandSpectrum(spectrum));
            bars->attach(&plot);
            break;
        }
        case AMPLITUDE_SPECTRUM_GRAPH: {
            auto* curve = new QwtPlotCurve(QString());
            curve->setZ(10);
            curve->setSamples(spectrum);
            curve->attach(&plot);
            break;
        }
        default:
            break;
        }
        plot.replot();
        plot.update();
        image = reportpictures::RenderWidgetAt(&plot, QSize(pageWidth, 200));
    });
    return reportpictures::ImageTag(image);
}

// The data of a file that the part reads, any of them possibly missing.
struct Sources
{
    explicit Sources(const FileAnalysisDataSPtr& file)
        : fft(file ? file->GetFFTData() : FFTDataSPtr())
        , psd(file ? file->GetPSDData() : PSDDataSPtr())
        , raw(file ? file->GetRawData() : RawDataSPtr())
    {
    }

    // The direction's section when it is ticked and the recording has the direction; else null.
    SectionSPtr Shown(const SectionSPtr& spectral, int d) const
    {
        const SectionSPtr direction = spectral->subSections.value(DirectionName(d));
        if (!direction || !direction->selected || !raw || !HasDirection(raw->GetAcquisitionData(), d))
            return SectionSPtr();
        return direction;
    }

    FFTDataSPtr fft;
    PSDDataSPtr psd;
    RawDataSPtr raw;
};

int SelectedSampleCount(const RawDataSPtr& raw, int direction)
{
    const RawViewDataSPtr data = raw ? raw->GetRawViewData(direction) : RawViewDataSPtr();
    return data ? data->GetSelectedSampleCount() : 0;
}

} // namespace

SpectralDataReportPart::SpectralDataReportPart(SectionSPtr section, FileSource file, SpectrumSource fftSpectrum)
    : m_section(std::move(section))
    , m_file(std::move(file))
    , m_fftSpectrum(std::move(fftSpectrum))
{
}

SectionSPtr SpectralDataReportPart::CreateSections()
{
    SectionSPtr spectral = ExportAlgorithmHandler::CreateSection(QStringLiteral("Spectral Data"));
    for (const QString& direction : DirectionNames())
        spectral->subSections.insert(direction, CreateDirectionSections(direction));
    return spectral;
}

SectionSPtr SpectralDataReportPart::CreateDirectionSections(const QString& direction)
{
    SectionSPtr section = ExportAlgorithmHandler::CreateSection(direction);
    for (const QString& leaf : {QStringLiteral("Graph"), QStringLiteral("Statistics")})
        section->subSections.insert(leaf, ExportAlgorithmHandler::CreateSection(leaf));
    return section;
}

QString SpectralDataReportPart::GetHTML(int pageWidth, const PictureSource& psdPicture,
                                        const ExportAlgorithmHandler::Step& step) const
{
    if (!m_section || !m_section->selected)
        return QString();
    const Sources sources(m_file());
    const FFTDataSPtr& fft = sources.fft;
    const PSDDataSPtr& psd = sources.psd;
    const RawDataSPtr& raw = sources.raw;
    QString part;
    for (int d = 1; d <= 3; ++d) {
        const QString D = DirectionName(d);
        const SectionSPtr direction = sources.Shown(m_section, d);
        if (!direction)
            continue;
        const bool ST = IsSectionSelected(direction->subSections, {QStringLiteral("Statistics")});
        const bool GR = IsSectionSelected(direction->subSections, {QStringLiteral("Graph")});
        const int windowSize = ST ? SelectedSampleCount(raw, d) : 0;

        QString block;
        if (fft && ST)
            block += QStringLiteral("\t\t\t<table style='border: 1px solid;'>") + QStringLiteral("\t\t\t<tr><th>FFT</th>") +
                     BUTTERWORTH_HEADER + SettingsRows(FFTSettings(*fft), windowSize, QStringLiteral("<td width=>")) +
                     QStringLiteral("\t\t\t</table>");
        if (fft && GR)
            block += FFTPicture(*fft, m_fftSpectrum ? m_fftSpectrum(d) : fft->GetSpectrum(d), pageWidth);
        if (psd && ST)
            block += QStringLiteral("\t\t\t<table style='border: 1px solid;'>") +
                     QStringLiteral("\t\t\t<tr><th>PSD</th></tr>") + BUTTERWORTH_HEADER +
                     SettingsRows(PSDSettings(*psd), windowSize, QStringLiteral("<td>")) + PSDRows(*psd) +
                     QStringLiteral("\t\t\t</table>");
        if (psd && GR)
            block += psdPicture(d);
        if (!block.isEmpty())
            part += QStringLiteral("\t<h2>") + D + QStringLiteral("</h2><br />\n") + block;
        if (step)
            step();
    }
    if (part.isEmpty())
        return QString();
    return QStringLiteral("<h1>Spectral Data</h1><br />\n<div>\n") + part + QStringLiteral("</div>\n");
}

QString SpectralDataReportPart::GetText(const QString& S) const
{
    if (!m_section || !m_section->selected)
        return QString();
    const Sources sources(m_file());
    QString part;
    // The FFT blocks of every direction, then the PSD blocks.
    for (int pass = 0; pass < 2; ++pass) {
        if ((pass == 0 && !sources.fft) || (pass == 1 && !sources.psd))
            continue;
        for (int d = 1; d <= 3; ++d) {
            const SectionSPtr direction = sources.Shown(m_section, d);
            if (!direction || !IsSectionSelected(direction->subSections, {QStringLiteral("Statistics")}))
                continue;
            const SpectrumSettings settings = pass == 0 ? FFTSettings(*sources.fft) : PSDSettings(*sources.psd);
            part += ExportAlgorithmHandler::JoinFields({DirectionName(d)}, S) +
                    SettingsText(settings, SelectedSampleCount(sources.raw, d), S);
        }
    }
    if (part.isEmpty())
        return QString();
    return ExportAlgorithmHandler::JoinFields({QStringLiteral("Spectral Data")}, S) + part + QStringLiteral("\n");
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
