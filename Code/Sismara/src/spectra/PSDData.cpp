/*
 * Turns the selected samples of a recording into power spectral density points, one list per axis,
 * by a periodogram or by Welch's averaging. The setters only store what they are given; each
 * request for a spectrum computes afresh from the values stored at that moment. The three spectrum
 * getters all end in PSDDataImpl::Spectrum, which takes out the means and hands the samples to
 * ThirdOctaveBand. Segment length, overlap and averages come in as arguments: the panel's values
 * are passed on by their own getters, and no computation here reads them. Raw data must be set
 * first, or the lists come back empty.
 */
#include <Sismara/spectra/FFTData.h>
#include <Sismara/spectra/PSDData.h>

#include <Tremdex/ParallelWork.h>
#include <Tremdex/SpectrumWorkspace.h>
#include <Tremdex/ThirdOctaveBand.h>
#include <Utils/DorvanAssert.h>
#include <Utils/FailureCause.h>

#include <QPointer>
#include <QtDebug>

namespace dorvan {
namespace quor {
namespace sismara {

using tremdex::WindowFilterCalculator;

// No lock guards these members, so a setter must not run while a computation reads the same
// object.
class PSDDataImpl
{
public:
    RawDataSPtr rawData;
    WindowFilterCalculator::FilterWindowType windowType = WindowFilterCalculator::NO_WINDOW;
    // A plain int, so a value that is neither method can be stored; Spectrum answers it with an
    // empty list.
    int method = PSDData::PERIODOGRAM;
    int graphStyle = 0;
    ButterworthParameters butterworth;
    SharedSpectrumWorkspaceSPtr workspace;
    // The panel belongs to the PSD view and may go before these data do: the guard turns
    // a deleted panel into an absent one.
    PSDSpectrumPropertiesIF* panel = nullptr;
    QPointer<QObject> panelGuard;

    // Null detaches the panel. Only a QObject can be watched for its deletion, so a panel that
    // fails the assertion is stored as absent.
    void Attach(PSDSpectrumPropertiesIF* newPanel)
    {
        QObject* object = newPanel ? dynamic_cast<QObject*>(newPanel) : nullptr;
        if (newPanel
            && !kel::utils::DorvanAssert(object != nullptr, "PSDData::SetPropertiesWidget",
                                         "The properties panel is not a QObject", "", 0))
            newPanel = nullptr;
        panel = newPanel;
        panelGuard = object;
    }

    PSDSpectrumPropertiesIF* Panel(const char* getter) const
    {
        // After the panel's deletion the raw pointer is still set but the guard is null, so both
        // are tested before the panel is used.
        if (panel && panelGuard)
            return panel;
        qDebug().noquote() << QStringLiteral("WARNING: m_propertiesWidget is NULL in %1").arg(QLatin1String(getter));
        return nullptr;
    }

    // The band or point list of the axis's selected samples, or an empty list.
    // Reports to `progress` and asks through it.
    QVector<QPointF> Spectrum(int direction, int segmentLength, int overlap, int averages, bool scale, int style,
                              tremdex::SpectrumWorkspace* workspace,
                              const tremdex::ComputationProgress& progress) const
    {
        if (!rawData)
            return {};
        const RawViewDataSPtr view = rawData->GetRawViewData(direction);
        if (!view)
            return {};
        const double fs = view->GetAcquisitionData() ? view->GetAcquisitionData()->GetSamplingFrequency() : 0.0;
        // The periodogram reads the selected samples straight into its work buffer, a stretch
        // at a time; Welch reads them once into a vector of their own. Each selected stretch's
        // mean is taken out: the window and the zero padding would spread a constant over the
        // lowest bins. Welch takes each of its segments' own means out as well, for a zero that
        // drifts within a stretch.
        const QVector<double> means =
            view->GetSelectionMeans(tremdex::WorkerThreadCount(), progress.Stage(0.0, 0.05));
        const tremdex::ComputationProgress spectrum = progress.Stage(0.05, 1.0);
        // The reader holds the view and the means by reference. Both are declared before this
        // object and so outlive it.
        tremdex::ThirdOctaveBand bands(
            view->GetSelectedSampleCount(),
            std::function<void(double*, qint64, qint64)>(
                [&view, &means](double* destination, qint64 first, qint64 length) {
                    // The means were found beforehand over whole stretches, so a read that covers
                    // only part of one still subtracts that stretch's full mean.
                    view->ReadMeanFreeData(destination, first, length, means);
                }),
            static_cast<unsigned int>(fs), static_cast<int>(butterworth.order), butterworth.lowCutOff,
            butterworth.highCutOff, windowType);
        bands.SetWorkspace(workspace);
        switch (method) {
        case PSDData::PERIODOGRAM:
            return bands.CalculatePSD(scale, style, spectrum);
        case PSDData::WELCH:
            return bands.ApplyWelchPSD(segmentLength, overlap, averages, scale, style, spectrum);
        default:
            return {};
        }
    }
};

PSDData::PSDData()
    : d(new PSDDataImpl)
{
}

PSDData::PSDData(PSDSpectrumPropertiesIF* panel)
    : PSDData()
{
    d->Attach(panel);
}

PSDData::~PSDData() = default;

QVector<QPointF> PSDData::GetSpectrum(int direction, int segmentLength, int overlap, int averages, bool scale)
{
    return kel::utils::EmptyWhenItFails([&] {
        return d->Spectrum(direction, segmentLength, overlap, averages, scale, d->graphStyle, nullptr,
                           tremdex::ComputationProgress());
    });
}

// Failures are not turned into empty lists here, unlike in GetSpectrum: an exception reaches the
// caller. The result has three entries even when an axis has no data; that entry is then empty.
QVector<QVector<QPointF>> PSDData::GetSpectra(int segmentLength, int overlap, int averages, bool scale,
                                              const tremdex::ComputationProgress& progress)
{
    QVector<QVector<QPointF>> spectra(3);
    // One loan serves all three axes, so they reuse the same buffers. If the shared workspace is
    // absent or already lent, the loan brings its own; its destructor gives a borrowed one back on
    // every way out.
    const SpectrumWorkspaceLoan workspace(d->workspace);
    for (int direction = 1; direction <= 3; ++direction) {
        // Axes count from 1 and stages from 0: direction 2 takes stage 1 of 3.
        const tremdex::ComputationProgress axis = progress.Stage(direction - 1, 3);
        spectra[direction - 1] =
            d->Spectrum(direction, segmentLength, overlap, averages, scale, d->graphStyle, workspace.Get(), axis);
        // An axis without data returns early from Spectrum, so its end is reported here.
        axis.Report(1.0);
    }
    return spectra;
}

// Passes style 0 whatever graph style is set, and gives an empty list unless the method is the
// periodogram.
QVector<QPointF> PSDData::GetPeriodogramBands(int direction, int segmentLength, int overlap, int averages,
                                              bool scale)
{
    Q_UNUSED(segmentLength)
    Q_UNUSED(overlap)
    Q_UNUSED(averages)
    if (d->method != PERIODOGRAM)
        return {};
    return kel::utils::EmptyWhenItFails(
        [&] { return d->Spectrum(direction, 0, 0, 0, scale, 0, nullptr, tremdex::ComputationProgress()); });
}

// As in the three getters below, 0 also stands for a missing panel.
int PSDData::GetAveragingValue()
{
    PSDSpectrumPropertiesIF* panel = d->Panel("GetAveragingValue");
    return panel ? panel->GetAveraging() : 0;
}

int PSDData::GetOverlapValue()
{
    PSDSpectrumPropertiesIF* panel = d->Panel("GetOverlapValue");
    return panel ? panel->GetOverlap() : 0;
}

int PSDData::GetScalingUnit()
{
    PSDSpectrumPropertiesIF* panel = d->Panel("GetScalingUnit");
    return panel ? panel->GetScalingUnit() : 0;
}

int PSDData::GetSegmentLengthValue()
{
    PSDSpectrumPropertiesIF* panel = d->Panel("GetSegmentLengthValue");
    return panel ? panel->GetSegmentLength() : 0;
}

void PSDData::SetPropertiesWidget(PSDSpectrumPropertiesIF* panel)
{
    d->Attach(panel);
    // Tests the stored pointer, not the argument, since Attach may have refused the panel.
    if (d->panel)
        qDebug("PSDData: PropertiesWidget connected successfully");
    else
        qDebug("PSDData: PropertiesWidget is NULL");
}

ButterworthParameters PSDData::GetButterworthParameters() const
{
    return d->butterworth;
}

void PSDData::SetButterworthParameters(const ButterworthParameters& parameters)
{
    d->butterworth = parameters;
}

int PSDData::GetGraphStyle() const
{
    return d->graphStyle;
}

void PSDData::SetGraphStyle(int style)
{
    d->graphStyle = style;
}

int PSDData::GetPSDMethod() const
{
    return d->method;
}

void PSDData::SetPSDMethod(int method)
{
    d->method = method;
}

WindowFilterCalculator::FilterWindowType PSDData::GetWindowType() const
{
    return d->windowType;
}

void PSDData::SetWindowType(WindowFilterCalculator::FilterWindowType type)
{
    d->windowType = type;
}

QString PSDData::GetGraphStyleName(int style)
{
    return FFTData::GetGraphStyleName(style);
}

QString PSDData::GetPSDMethodName(int method)
{
    switch (method) {
    case PERIODOGRAM:
        return QStringLiteral("Periodogram");
    case WELCH:
        return QStringLiteral("Welch");
    default:
        return QString();
    }
}

QString PSDData::GetUnitText() const
{
    // The superscript two is given by its code point, so the text does not depend on the source
    // file's encoding.
    return QStringLiteral("m/s") + QChar(0x00B2);
}

RawDataSPtr PSDData::GetRawData() const
{
    return d->rawData;
}

void PSDData::SetRawData(const RawDataSPtr& data)
{
    d->rawData = data;
}

// Null is allowed: GetSpectra then works in buffers made for that call.
void PSDData::SetSpectrumWorkspace(const SharedSpectrumWorkspaceSPtr& workspace)
{
    d->workspace = workspace;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
