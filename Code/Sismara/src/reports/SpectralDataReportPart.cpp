/*
 * Writes the spectral part of a report, the FFT and PSD settings and spectra of each direction, as
 * HTML or as separated text. It works in two steps: Take copies what the report needs out of the
 * file's data and the views into a Values, and HTML or Text then formats that Values without going
 * back to them. Pictures are queued during Take and drawn when the queue is taken, so they must be
 * taken before HTML reads them. GetHTML and GetText run both steps at once. The section tree
 * decides at every stage which directions and blocks appear.
 */
#include <Sismara/reports/SpectralDataReportPart.h>

#include "ReportPictures.h"
#include "ReportTexts.h"

#include "views/plots/EmptyPlotFrame.h"
#include "views/plots/PlotTitles.h"
#include "views/plots/ReadableScales.h"
#include "views/plots/SpectrumPlot.h"

#include <Sismara/reports/ExportAlgorithmHandler.h>
#include <Sismara/reports/ReportSnapshot.h>
#include <Sismara/spectra/SpectrumGraphStyle.h>
#include <Sismara/views/BaseView.h>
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

// Four cells, to stand over the four columns of SettingsRows: a filter label and its value, then a
// spectrum label and its value.
const QString BUTTERWORTH_HEADER =
    QStringLiteral("\t\t\t<tr><th>Butterworth Filter</th><th></th><th>Spectrum Parameters</th><th></th></tr>");

typedef SpectralDataReportPart::Settings SpectrumSettings;

SpectrumSettings FFTSettings(const FFTData& fft)
{
    // Filled by position: the filter, the window's name, the graph style's name. The last two are
    // both text, so swapping them would compile and print each under the other's label.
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
    // Each arg call applies to its own literal before the pieces are joined, so a percent sign in
    // one value is never read as the placeholder of another. `orderCell` is an opening td tag
    // only; the cell is closed here.
    return QStringLiteral("\t\t\t<tr><td>Order</td>") + orderCell + F2(settings.filter.order) + QStringLiteral("</td>") +
           QStringLiteral("\t\t\t<td>Filter Window</td><td>%1</td>").arg(settings.window) + QStringLiteral("</tr>") +
           QStringLiteral("\t\t\t<tr><td>Low Cutoff</td><td>") + F2(settings.filter.lowCutOff) + QStringLiteral("</td>") +
           QStringLiteral("\t\t\t<td>Window Size</td><td>%1</td>").arg(windowSize) + QStringLiteral("</tr>") +
           QStringLiteral("\t\t\t<tr><td>High Cutoff</td><td>") + F2(settings.filter.highCutOff) + QStringLiteral("</td>") +
           QStringLiteral("\t\t\t<td>Graph Style</td><td>%1</td>").arg(settings.graphStyle) + QStringLiteral("</tr>");
}

QString SettingsText(const SpectrumSettings& settings, int windowSize, const QString& S)
{
    // Takes the separator by reference, which is enough as the lambda does not outlive this call.
    const auto line = [&S](const QStringList& fields) { return ExportAlgorithmHandler::JoinFields(fields, S); };
    return line({QStringLiteral("Butterworth Filter")}) +
           line({QStringLiteral("Order"), QStringLiteral("Low Cutoff"), QStringLiteral("High Cutoff")}) +
           line({F2(settings.filter.order), F2(settings.filter.lowCutOff), F2(settings.filter.highCutOff)}) +
           line({QStringLiteral("Spectrum Parameters")}) +
           line({QStringLiteral("Filter Window"), QStringLiteral("Window Size"), QStringLiteral("Calculation Results")}) +
           line({settings.window, QString::number(windowSize), settings.graphStyle});
}

// The PSD's own rows, added to the table after the shared settings. Their number depends on the
// style and the method: Welch with an amplitude spectrum in scaling unit 0 gives five rows
// (method, "Linear" and the three Welch ones), while another method with octave bands gives two.
QString PSDRows(PSDData& psd)
{
    const int method = psd.GetPSDMethod();
    QString rows = QStringLiteral("\t\t\t<tr><td>PSD Method</td><td>%1</td></tr>").arg(PSDData::GetPSDMethodName(method));
    switch (psd.GetGraphStyle()) {
    case OCTAVE_BAND_GRAPH:
        // Octave bands keep the row, with an empty value.
        rows += QStringLiteral("\t\t\t<tr><td>Scaling Unit</td><td></td></tr>");
        break;
    case AMPLITUDE_SPECTRUM_GRAPH:
        // A unit other than 0 or 1 adds no row.
        if (psd.GetScalingUnit() == 0)
            rows += QStringLiteral("\t\t\t<tr><td>Scaling Unit</td><td>Linear</td></tr>");
        else if (psd.GetScalingUnit() == 1)
            rows += QStringLiteral("\t\t\t<tr><td>Scaling Unit</td><td>Logarithmic</td></tr>");
        break;
    default:
        break;
    }
    // Segment length, averaging and overlap are written for Welch's method alone; for another
    // method the rows are left out, not written empty.
    if (method == PSDData::WELCH) {
        rows += QStringLiteral("\t\t\t<tr><td>Segment Length</td><td>%1</td></tr>").arg(F2(psd.GetSegmentLengthValue()));
        rows += QStringLiteral("\t\t\t<tr><td>Averaging</td><td>%1</td></tr>").arg(F2(psd.GetAveragingValue()));
        rows += QStringLiteral("\t\t\t<tr><td>Overlap</td><td>%1</td></tr>").arg(F2(psd.GetOverlapValue()));
    }
    return rows;
}

// The FFT spectrum drawn by a plot made for the picture: bars for third-octave bands, a curve
// for the amplitude spectrum, nothing for other styles, on axes titled as the FFT view's are
// once it has drawn them (`amplitudeTitle` the view's, of the direction pictured). On the
// window's thread: the plot is a widget.
QImage FFTPicture(const FFTData& fft, const QVector<QPointF>& spectrum, double samplingRate,
                  const QString& amplitudeTitle, int pageWidth)
{
    QImage image;
    {
        // The plot lives in a scope of its own, so it is destroyed, with the items attached to it,
        // before the image is returned.
        QwtPlot plot;
        plot.setMinimumSize(pageWidth, 200);
        // Frequencies are spread by decades: 1 to 10 Hz takes as much width as 10 to 100 Hz.
        plot.setAxisScaleEngine(QwtPlot::xBottom, new QwtLogScaleEngine(10));
        reportpictures::TitleAxes(&plot, plottitles::FFTFrequency(fft.GetGraphStyle()), amplitudeTitle);
        KeepScalesReadable(&plot);
        switch (fft.GetGraphStyle()) {
        case OCTAVE_BAND_GRAPH: {
            // As the view draws them: the bands of the recording's frequencies, the axis spanning them.
            const QVector<QwtIntervalSample> samples = BandBars::FromBandSpectrum(spectrum, samplingRate);
            // Made with new and not deleted here: once attached, the item belongs to the plot,
            // which deletes its items with itself.
            auto* bars = new QwtPlotHistogram(QString());
            bars->setZ(10);
            bars->setSamples(samples);
            bars->attach(&plot);
            SpanBands(&plot, samples);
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
        // Qwt does not redraw by itself when items or scales change unless told to, so the axes
        // and items are brought up to date here, before the plot is rendered.
        plot.replot();
        plot.update();
        image = reportpictures::RenderWidgetAt(&plot, QSize(pageWidth, 200));
    }
    return image;
}

// The data of a file that the part reads, any of them possibly missing.
struct Sources
{
    // Without a file all three stay null, so a reader tests each pointer before using it.
    explicit Sources(const FileAnalysisDataSPtr& file)
        : fft(file ? file->GetFFTData() : FFTDataSPtr())
        , psd(file ? file->GetPSDData() : PSDDataSPtr())
        , raw(file ? file->GetRawData() : RawDataSPtr())
    {
    }

    // The direction's section when it is ticked and the recording has the direction; else null.
    SectionSPtr Shown(const SectionSPtr& spectral, int d) const
    {
        // `spectral` is not tested, so it must not be null; Take calls this only after
        // IsSectionWritten has accepted the section.
        const SectionSPtr direction = spectral->subSections.value(DirectionName(d));
        if (!IsSectionWritten(direction) || !raw || !HasDirection(raw->GetAcquisitionData(), d))
            return SectionSPtr();
        return direction;
    }

    FFTDataSPtr fft;
    PSDDataSPtr psd;
    RawDataSPtr raw;
};

int SelectedSampleCount(const RawDataSPtr& raw, int direction)
{
    // Zero when there is no recording, or when it has no view data for the direction.
    const RawViewDataSPtr data = raw ? raw->GetRawViewData(direction) : RawViewDataSPtr();
    return data ? data->GetSelectedSampleCount() : 0;
}

} // namespace

// Only stores the section and the sources; nothing is asked of them until Take. The spectrum
// source and the two "nothing" sources may be left empty, as Take tests them before calling, but
// `file` is called without a test once the section is written.
SpectralDataReportPart::SpectralDataReportPart(SectionSPtr section, FileSource file, SpectrumSource fftSpectrum,
                                               NothingSource fftNothing, NothingSource psdNothing)
    : m_section(std::move(section))
    , m_file(std::move(file))
    , m_fftSpectrum(std::move(fftSpectrum))
    , m_fftNothing(std::move(fftNothing))
    , m_psdNothing(std::move(psdNothing))
{
}

// Builds the tree the user ticks: "Spectral Data", below it "X", "Y" and "Z", and below each of
// those "Graph" and "Statistics".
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
    // Take and RefusedFieldRead look these leaves up by the same strings. A name changed here
    // alone would make the lookups find nothing, and the block would silently drop out of the
    // report.
    for (const QString& leaf : {QStringLiteral("Graph"), QStringLiteral("Statistics")})
        section->subSections.insert(leaf, ExportAlgorithmHandler::CreateSection(leaf));
    return section;
}

QString SpectralDataReportPart::RefusedFieldRead(const SectionSPtr& section, const BaseView& view)
{
    // With "Graph" ticked the view is asked about the direction's own axis, 1 to 3, and that
    // answer stands even when it is empty; with "Statistics" alone it is asked about axis 0. An
    // empty answer sends the search on to the next written direction.
    return FirstFieldRefusedToADirection(section, [&view](int d, const QMap<QString, SectionSPtr>& parts) {
        if (IsSectionSelected(parts, {QStringLiteral("Graph")}))
            return view.RefusedFieldNamedOfAxis(d);
        if (IsSectionSelected(parts, {QStringLiteral("Statistics")}))
            return view.RefusedFieldNamedOfAxis(0);
        return QString();
    });
}

// Fills `values` at once except for the pictures, which it only queues in `pictures`. The queued
// work writes through pointers into `values`, so the caller must keep that object alive and in
// place until the pictures are taken. The order inside matters: the settings first, then the
// views' reasons for showing nothing, which may replace the filter, and last the directions, whose
// pictures depend on those reasons.
void SpectralDataReportPart::Take(Values& values, int pageWidth, SnapshotPictures& pictures,
                                  const PictureSource& psdPicture) const
{
    // Clears what an earlier Take left, so that a section no longer written leaves no old settings
    // or pictures behind.
    values = Values();
    values.selected = IsSectionWritten(m_section);
    if (!values.selected)
        return;
    const FileAnalysisDataSPtr file = m_file();
    const Sources sources(file);
    const double rate = SamplingRateOf(file);
    values.fft = bool(sources.fft);
    values.psd = bool(sources.psd);
    if (values.fft)
        values.fftSettings = FFTSettings(*sources.fft);
    if (values.psd) {
        values.psdSettings = PSDSettings(*sources.psd);
        values.psdRows = PSDRows(*sources.psd);
    }
    // A view that shows nothing is written with the settings it shows: its band limit as typed,
    // which its sentence may name, not the last one that passed something.
    const auto takeNothing = [](const NothingSource& source, QString& why, Settings& settings) {
        // An empty sentence means the view shows a spectrum; the filter read from the data then
        // stays.
        const Nothing nothing = source();
        why = nothing.why;
        if (!why.isEmpty())
            settings.filter = nothing.band;
    };
    // After the settings are read, because it overwrites their filter, and only for data that
    // exist.
    if (values.fft && m_fftNothing)
        takeNothing(m_fftNothing, values.fftNothing, values.fftSettings);
    if (values.psd && m_psdNothing)
        takeNothing(m_psdNothing, values.psdNothing, values.psdSettings);
    for (int d = 1; d <= 3; ++d) {
        // Directions count from 1 and the array from 0: Z, direction 3, is directions[2].
        Direction& direction = values.directions[d - 1];
        const SectionSPtr section = sources.Shown(m_section, d);
        if (!section)
            continue;
        direction.shown = true;
        direction.ST = IsSectionSelected(section->subSections, {QStringLiteral("Statistics")});
        direction.GR = IsSectionSelected(section->subSections, {QStringLiteral("Graph")});
        direction.windowSize = SelectedSampleCount(sources.raw, d);
        // A page width of 0 asks for no pictures, as GetText does; the ticks and the window size
        // above are still taken.
        if (pageWidth <= 0 || !direction.GR)
            continue;
        // A view that shows no spectrum is not pictured: what it says stands in its place.
        if (sources.fft && values.fftNothing.isEmpty()) {
            // The work runs after this function has returned, so it holds its own copies and
            // shared pointers rather than references to locals or to this object. Only `picture`
            // points outside, into `values`.
            const FFTDataSPtr fft = sources.fft;
            const SpectrumSource spectrum = m_fftSpectrum;
            QImage* picture = &direction.fftPicture;
            const RawViewDataSPtr axis = sources.raw->GetRawViewData(d);
            // Read now and not when the picture is drawn, so the work carries a finished title.
            const QString amplitudeTitle = plottitles::Amplitude(axis.get());
            // Draws the spectrum that the source gives for the direction; without a source, the
            // one the FFT data hold.
            pictures.Add([fft, spectrum, d, rate, amplitudeTitle, pageWidth, picture] {
                *picture = FFTPicture(*fft, spectrum ? spectrum(d) : fft->GetSpectrum(d), rate, amplitudeTitle, pageWidth);
            });
        }
        // The PSD picture comes from the caller as text, which HTML inserts as it is; without a
        // source for it, none is queued.
        if (sources.psd && psdPicture && values.psdNothing.isEmpty()) {
            QString* picture = &direction.psdPicture;
            pictures.Add([psdPicture, d, picture] { *picture = psdPicture(d); });
        }
    }
}

// Takes everything in one call. The queue is emptied before the return, while `values` is still
// the object its pointers lead to.
SpectralDataReportPart::Values SpectralDataReportPart::Take(int pageWidth, const PictureSource& psdPicture) const
{
    Values values;
    SnapshotPictures pictures;
    Take(values, pageWidth, pictures, psdPicture);
    pictures.TakeAll();
    return values;
}

// Formats with a default progress object, as this call has no progress to pass on.
QString SpectralDataReportPart::GetHTML(int pageWidth, const PictureSource& psdPicture) const
{
    return HTML(Take(pageWidth, psdPicture), ComputationProgress());
}

QString SpectralDataReportPart::GetText(const QString& separator) const { return Text(Take(0), separator); }

// Writes one block for each shown direction, the FFT before the PSD. For either of them the
// settings table needs "Statistics" and the picture needs "Graph", while the view's sentence, when
// there is one, takes the picture's place and is written if either is ticked. Needs nothing but
// `values`, whose pictures must have been taken already.
QString SpectralDataReportPart::HTML(const Values& values, const ComputationProgress& progress)
{
    if (!values.selected)
        return QString();
    QString part;
    for (int d = 1; d <= 3; ++d) {
        const QString D = DirectionName(d);
        const Direction& direction = values.directions[d - 1];
        // Each direction a third of the part.
        const ComputationProgress done = progress.Stage(d - 1, 3);
        if (!direction.shown)
            continue;
        const bool ST = direction.ST;
        const bool GR = direction.GR;
        const int windowSize = ST ? direction.windowSize : 0;

        QString block;
        if (values.fft && ST)
            block += QStringLiteral("\t\t\t<table style='border: 1px solid;'>") + QStringLiteral("\t\t\t<tr><th>FFT</th>") +
                     BUTTERWORTH_HEADER + SettingsRows(values.fftSettings, windowSize, QStringLiteral("<td width=>")) +
                     QStringLiteral("\t\t\t</table>");
        // A view that shows nothing says why wherever its block is written, also without the
        // picture: its settings alone would read like those of a spectrum computed.
        if (values.fft && (ST || GR) && !values.fftNothing.isEmpty()) {
            block += ParagraphOf(values.fftNothing);
        } else if (values.fft && GR) {
            // A shift's spectrum pictures as noise, a long PNG to encode: the export's Cancel
            // is taken between it and the next.
            block += reportpictures::ImageTag(direction.fftPicture);
            done.Report(0.5);
        }
        if (values.psd && ST)
            block += QStringLiteral("\t\t\t<table style='border: 1px solid;'>") +
                     QStringLiteral("\t\t\t<tr><th>PSD</th></tr>") + BUTTERWORTH_HEADER +
                     SettingsRows(values.psdSettings, windowSize, QStringLiteral("<td>")) + values.psdRows +
                     QStringLiteral("\t\t\t</table>");
        if (values.psd && (ST || GR) && !values.psdNothing.isEmpty())
            block += ParagraphOf(values.psdNothing);
        else if (values.psd && GR)
            block += direction.psdPicture;
        // A direction gets its heading only when something stands below it, for instance not when
        // the file has neither FFT nor PSD data.
        if (!block.isEmpty())
            part += QStringLiteral("\t<h2>") + D + QStringLiteral("</h2><br />\n") + block;
        done.Report(1.0);
    }
    // Empty rather than a bare title: AppendPart leaves out an empty part, and with it the page
    // break that would go before it.
    if (part.isEmpty())
        return QString();
    return QStringLiteral("<h1>Spectral Data</h1><br />\n<div>\n") + part + QStringLiteral("</div>\n");
}

// Goes through the directions once for the FFT and once for the PSD. With X and Y shown and both
// kinds of data present, the blocks come as X and Y for the FFT, then X and Y for the PSD.
QString SpectralDataReportPart::Text(const Values& values, const QString& S)
{
    if (!values.selected)
        return QString();
    QString part;
    // The FFT blocks of every direction, then the PSD blocks.
    for (int pass = 0; pass < 2; ++pass) {
        // A kind of spectrum the file lacks is passed over whole.
        if ((pass == 0 && !values.fft) || (pass == 1 && !values.psd))
            continue;
        const QString& nothing = pass == 0 ? values.fftNothing : values.psdNothing;
        for (int d = 1; d <= 3; ++d) {
            const Direction& direction = values.directions[d - 1];
            if (!direction.shown)
                continue;
            QString block;
            if (direction.ST) {
                const SpectrumSettings& settings = pass == 0 ? values.fftSettings : values.psdSettings;
                block += SettingsText(settings, direction.windowSize, S);
            }
            // The text holds no picture (the wizard offers no "Graph" for it), but says why there
            // is no spectrum wherever the block is written, after the settings as the HTML does.
            if ((direction.ST || direction.GR) && !nothing.isEmpty())
                block += ExportAlgorithmHandler::JoinFields({nothing}, S);
            // With "Graph" alone ticked and a spectrum on show, the block is empty and the
            // direction's name is left out too.
            if (!block.isEmpty())
                part += ExportAlgorithmHandler::JoinFields({DirectionName(d)}, S) + block;
        }
    }
    if (part.isEmpty())
        return QString();
    // The added line feed leaves a blank line after the part.
    return ExportAlgorithmHandler::JoinFields({QStringLiteral("Spectral Data")}, S) + part + QStringLiteral("\n");
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
