/*
 * Turns the selected samples of one axis into a spectrum, either one-third-octave bands or single
 * FFT amplitudes, as the graph style chooses. The setters just store the raw data, band limit,
 * window and style; nothing is computed or kept until a spectrum is asked for, so each call works
 * on the settings of that moment. Both paths give an empty spectrum when there is no raw data, no
 * view for the axis or no selected sample.
 */
#include <Sismara/FFTData.h>

#include <Tremdex/ButterworthFilterCalculator.h>
#include <Tremdex/FFTSpectrumCalculator.h>
#include <Tremdex/ThirdOctaveBand.h>

namespace dorvan {
namespace quor {
namespace sismara {

using tremdex::WindowFilterCalculator;

class FFTDataImpl
{
public:
    RawDataSPtr rawData;
    WindowFilterCalculator::FilterWindowType windowType = WindowFilterCalculator::NO_WINDOW;
    int graphStyle = 0;
    ButterworthParameters butterworth;

    // The selected samples of the axis and their sampling frequency; false when there are none.
    bool Input(int direction, QVector<double>& samples, double& fs) const
    {
        if (!rawData)
            return false;
        const RawViewDataSPtr view = rawData->GetRawViewData(direction);
        if (!view)
            return false;
        // The result speaks for the samples alone: without acquisition data `fs` is 0 and the call
        // still returns true when samples are selected.
        samples = view->GetSelectedData();
        fs = view->GetAcquisitionData() ? view->GetAcquisitionData()->GetSamplingFrequency() : 0.0;
        return !samples.isEmpty();
    }
};

FFTData::FFTData()
    : QObject(nullptr)
    , d(new FFTDataImpl)
{
}

FFTData::~FFTData() = default;

QVector<QPointF> FFTData::GetSpectrum(int direction)
{
    // Style 2 has a name in GetGraphStyleName but no spectrum here: it falls to the default and
    // gives an empty one, as an unknown style does.
    switch (d->graphStyle) {
    case 0:
        return CalculateThirdOctaveBands(direction);
    case 1:
        return CalculateAmplitudeSpectrum(direction);
    default:
        return {};
    }
}

QVector<QVector<QPointF>> FFTData::GetSpectra()
{
    QVector<QVector<QPointF>> spectra;
    tremdex::SpectrumWorkspace workspace;
    // The result has three entries, axis 1 at index 0, even where a spectrum is empty. The axes
    // run one after another, so the band calculations can share one workspace; the amplitude path
    // takes none.
    for (int direction = 1; direction <= 3; ++direction)
        spectra.append(d->graphStyle == 0 ? CalculateThirdOctaveBands(direction, &workspace) : GetSpectrum(direction));
    return spectra;
}

QVector<QPointF> FFTData::CalculateAmplitudeSpectrum(int direction)
{
    QVector<double> samples;
    double fs = 0.0;
    if (!d->Input(direction, samples, fs))
        return {};

    const ButterworthParameters& band = d->butterworth;
    // The band limit applies only with a positive order and 0 < low < high; otherwise the samples
    // pass on unfiltered. It comes before the window, so that the filter sees the samples
    // untapered.
    if (band.order > 0 && band.lowCutOff > 0 && band.highCutOff > 0 && band.lowCutOff < band.highCutOff) {
        const tremdex::ButterworthFilterCalculator filter(static_cast<int>(band.order), band.lowCutOff,
                                                          band.highCutOff);
        samples = filter.Calculate(samples, static_cast<int>(fs), 0, 0.0, 0.0);
    }
    if (d->windowType != WindowFilterCalculator::NO_WINDOW) {
        const WindowFilterCalculator window(d->windowType);
        samples = window.Calculate(samples, d->windowType);
    }

    double resolution = 0.0;
    QVector<double> frequencies;
    const QVector<double> amplitudes =
        tremdex::FFTSpectrumCalculator().CalculateAmplitude(samples, fs, resolution, frequencies);
    const int p = amplitudes.size();
    // Bin 0 and the bin at half the sampling frequency are left out.
    QVector<QPointF> points;
    // With 1024 amplitudes k runs from 1 to 511, giving 511 points; fewer than four give none.
    for (int k = 1; k < p / 2 && k < frequencies.size(); ++k)
        points.append(QPointF(frequencies[k], amplitudes[k]));
    return points;
}

QVector<QPointF> FFTData::CalculateThirdOctaveBands(int direction)
{
    return CalculateThirdOctaveBands(direction, nullptr);
}

QVector<QPointF> FFTData::CalculateThirdOctaveBands(int direction, tremdex::SpectrumWorkspace* workspace)
{
    const RawViewDataSPtr view = d->rawData ? d->rawData->GetRawViewData(direction) : RawViewDataSPtr();
    const int count = view ? view->GetSelectedSampleCount() : 0;
    // A count of 0 also covers missing raw data and a missing view, so `view` can be dereferenced
    // from here on.
    if (count == 0)
        return {};
    const double fs = view->GetAcquisitionData() ? view->GetAcquisitionData()->GetSamplingFrequency() : 0.0;
    // The selected samples go straight into the band spectrum's work buffer: a selection of a
    // full shift would otherwise be copied once more beside it.
    tremdex::ThirdOctaveBand bands(
        count, [&view](double* destination) { view->ReadSelectedData(destination); }, static_cast<unsigned int>(fs),
        static_cast<int>(d->butterworth.order), d->butterworth.lowCutOff, d->butterworth.highCutOff, d->windowType);
    // Null when a single axis is asked for; from GetSpectra it is that function's local workspace,
    // which outlives `bands`. The reader above holds `view` by reference, so Calculate has to run
    // before this function returns.
    bands.SetWorkspace(workspace);
    return bands.Calculate();
}

ButterworthParameters FFTData::GetButterworthParameters() const
{
    return d->butterworth;
}

void FFTData::SetButterworthParameters(const ButterworthParameters& parameters)
{
    d->butterworth = parameters;
}

int FFTData::GetGraphStyle() const
{
    return d->graphStyle;
}

void FFTData::SetGraphStyle(int style)
{
    d->graphStyle = style;
}

QString FFTData::GetGraphStyleName(int style)
{
    switch (style) {
    case 0:
        return QStringLiteral("Octave band 1/3");
    case 1:
        return QStringLiteral("Amplitude spectrum");
    case 2:
        return QStringLiteral("Waterfall");
    default:
        return QString();
    }
}

WindowFilterCalculator::FilterWindowType FFTData::GetWindowType() const
{
    return d->windowType;
}

void FFTData::SetWindowType(WindowFilterCalculator::FilterWindowType type)
{
    d->windowType = type;
}

RawDataSPtr FFTData::GetRawData() const
{
    return d->rawData;
}

void FFTData::SetRawData(const RawDataSPtr& data)
{
    // The data is shared, not copied; a null pointer is accepted and makes every spectrum empty.
    d->rawData = data;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
