#include <Sismara/spectra/FFTData.h>

#include <Tremdex/ButterworthFilterCalculator.h>
#include <Tremdex/FFTSpectrumCalculator.h>
#include <Tremdex/ParallelWork.h>
#include <Tremdex/ThirdOctaveBand.h>
#include <Utils/FailureCause.h>

#include <boost/weak_ptr.hpp>

#include <algorithm>
#include <mutex>

namespace dorvan {
namespace quor {
namespace sismara {

using tremdex::WindowFilterCalculator;

namespace {

// Everything an axis' band spectrum is computed from: the axis' samples are the recording's
// within the selections, plus the offset. The recording is held weakly: remembered bands must
// not keep a closed file's samples alive.
struct BandsInputs
{
    boost::weak_ptr<tremdex::AcquisitionData> recording;
    QVector<QRectF> selections;
    double offset = 0.0;
    ButterworthParameters band;
    WindowFilterCalculator::FilterWindowType window = WindowFilterCalculator::NO_WINDOW;
    double fs = 0.0;

    // Exactly the same time ranges (QRectF's == forgives a relative 1e-12, which can move a
    // range's first sample).
    bool Same(const BandsInputs& other) const
    {
        const tremdex::AcquisitionDataSPtr data = recording.lock();
        return data && data == other.recording.lock()
               && std::equal(selections.cbegin(), selections.cend(), other.selections.cbegin(),
                             other.selections.cend(),
                             [](const QRectF& x, const QRectF& y) {
                                 return x.left() == y.left() && x.right() == y.right();
                             })
               && offset == other.offset && band == other.band && window == other.window && fs == other.fs;
    }
};

struct KnownBands
{
    BandsInputs inputs;
    QVector<QPointF> bands;
};

} // namespace

// The band spectrum of each axis as last computed, with what it was computed from: shared by
// the file's FFT data and the copies its views and analyses compute with (ShareKnownBands), so
// that the FFT view and the weighted analyses of a recording transform each axis once for the
// bands, which on a full shift take seconds and a buffer of the samples' size. The copies
// compute on the views' workers, hence the lock.
class KnownBandsStore
{
public:
    std::mutex mutex;
    KnownBands axes[3];
};

class FFTDataImpl
{
public:
    RawDataSPtr rawData;
    WindowFilterCalculator::FilterWindowType windowType = WindowFilterCalculator::NO_WINDOW;
    int graphStyle = 0;
    ButterworthParameters butterworth;
    QString bandLimitRefusal;
    std::shared_ptr<KnownBandsStore> known = std::make_shared<KnownBandsStore>();
    SharedSpectrumWorkspaceSPtr workspace;
    std::unique_ptr<ChangeAnnouncer> announcer;

    void Announce()
    {
        if (announcer)
            emit announcer->PropertyChanged();
    }

    static bool IsAxis(int direction) { return direction >= 1 && direction <= 3; }

    BandsInputs InputsOf(const RawViewDataSPtr& view) const
    {
        BandsInputs inputs;
        inputs.recording = view->GetAcquisitionData();
        inputs.selections = view->GetSelections();
        inputs.offset = view->GetOffset();
        inputs.band = butterworth;
        inputs.window = windowType;
        inputs.fs = view->GetAcquisitionData() ? view->GetAcquisitionData()->GetSamplingFrequency() : 0.0;
        return inputs;
    }

    bool Known(int direction, const BandsInputs& inputs, QVector<QPointF>& bands) const
    {
        std::lock_guard<std::mutex> lock(known->mutex);
        const KnownBands& entry = known->axes[direction - 1];
        if (!entry.inputs.Same(inputs))
            return false;
        bands = entry.bands;
        return true;
    }

    void Remember(int direction, const BandsInputs& inputs, const QVector<QPointF>& bands)
    {
        std::lock_guard<std::mutex> lock(known->mutex);
        known->axes[direction - 1] = KnownBands{inputs, bands};
    }

    // The selected samples of the axis, each stretch's mean taken out
    // (RawViewData::ReadMeanFreeData), and their sampling frequency; false when there are none.
    // Reports to `progress` and asks between pieces of the read.
    bool Input(int direction, QVector<double>& samples, double& fs, const tremdex::ComputationProgress& progress) const
    {
        if (!rawData)
            return false;
        const RawViewDataSPtr view = rawData->GetRawViewData(direction);
        if (!view)
            return false;
        // The vector grows a piece at a time: the fresh memory of a full shift costs more than
        // the read. A page of it (512 values) is a fault of the operating system, some 10
        // microseconds or more on the virtual machines this is measured on: a value some 32
        // units of work.
        const int count = view->GetSelectedSampleCount();
        samples = QVector<double>();
        samples.reserve(count);
        const QVector<double> means = view->GetSelectionMeans(tremdex::WorkerThreadCount(), progress.Stage(0.0, 0.3));
        tremdex::ForEachPiece(progress.Stage(0.3, 1.0), count, 32, [&](qint64 first, qint64 end) {
            samples.resize(int(end));
            view->ReadMeanFreeData(samples.data() + first, first, end - first, means);
        });
        fs = view->GetAcquisitionData() ? view->GetAcquisitionData()->GetSamplingFrequency() : 0.0;
        return !samples.isEmpty();
    }
};

FFTData::FFTData()
    : d(new FFTDataImpl)
{
}

FFTData::~FFTData() = default;

ChangeAnnouncer* FFTData::Announcer()
{
    if (!d->announcer)
        d->announcer = std::make_unique<ChangeAnnouncer>();
    return d->announcer.get();
}

QVector<QPointF> FFTData::GetSpectrum(int direction)
{
    switch (d->graphStyle) {
    case 0:
        return CalculateThirdOctaveBands(direction);
    case 1:
        return CalculateAmplitudeSpectrum(direction);
    default:
        return {};
    }
}

QVector<QVector<QPointF>> FFTData::GetSpectra(const tremdex::ComputationProgress& progress)
{
    QVector<QVector<QPointF>> spectra(3);
    const SpectrumWorkspaceLoan workspace(d->workspace);
    for (int direction = 1; direction <= 3; ++direction) {
        const tremdex::ComputationProgress axis = progress.Stage(direction - 1, 3);
        if (d->graphStyle == 0)
            spectra[direction - 1] = CalculateThirdOctaveBands(direction, workspace.Get(), axis);
        else if (d->graphStyle == 1)
            spectra[direction - 1] = CalculateAmplitudeSpectrum(direction, axis);
        axis.Report(1.0);
    }
    return spectra;
}

QVector<QPointF> FFTData::CalculateAmplitudeSpectrum(int direction)
{
    return CalculateAmplitudeSpectrum(direction, tremdex::ComputationProgress());
}

QVector<QPointF> FFTData::CalculateAmplitudeSpectrum(int direction, const tremdex::ComputationProgress& progress)
{
    QVector<double> samples;
    double fs = 0.0;
    if (!d->Input(direction, samples, fs, progress.Stage(0.0, 0.1)))
        return {};

    const ButterworthParameters& band = d->butterworth;
    if (band.order > 0 && band.lowCutOff > 0 && band.highCutOff > 0 && band.lowCutOff < band.highCutOff) {
        const tremdex::ButterworthFilterCalculator filter(static_cast<int>(band.order), band.lowCutOff,
                                                          band.highCutOff);
        // Where the samples lie, a piece at a time: the bits of Calculate, which gives no samples
        // where this leaves them untouched and says false.
        if (!filter.CalculateInPlace(samples.data(), samples.size(), static_cast<int>(fs), 0, 0.0, 0.0,
                                     progress.Stage(0.1, 0.35)))
            samples.clear();
    }
    if (d->windowType != WindowFilterCalculator::NO_WINDOW) {
        const WindowFilterCalculator window(d->windowType);
        samples = window.Calculate(samples, d->windowType, progress.Stage(0.35, 0.5));
    }

    double resolution = 0.0;
    QVector<double> frequencies;
    const QVector<double> amplitudes = tremdex::FFTSpectrumCalculator().CalculateAmplitude(
        samples, fs, resolution, frequencies, progress.Stage(0.5, 0.9));
    const int p = amplitudes.size();
    // CalculateAmplitude divides by the padded length P; a tone of N samples puts N/P of its
    // amplitude into its bin's neighbourhood, so the amplitudes are scaled to N: a tone at a
    // bin then reads its RMS whatever the padding. The window is divided by its mean (its
    // coherent gain) where it is applied.
    const double toSamples = samples.isEmpty() ? 1.0 : double(p) / double(samples.size());
    // Bin 0 and the bin at half the sampling frequency are left out.
    const int end = std::min(p / 2, frequencies.size());
    QVector<QPointF> points;
    points.reserve(std::max(0, end - 1));
    // A point in fresh memory, 16 bytes with its share of a page fault (as for the samples): some
    // 64 units of work.
    tremdex::ForEachPiece(progress.Stage(0.9, 1.0), std::max(0, end - 1), 64, [&](qint64 first, qint64 last) {
        for (int k = int(first) + 1; k < int(last) + 1; ++k)
            points.append(QPointF(frequencies[k], amplitudes[k] * toSamples));
    });
    return points;
}

QVector<QPointF> FFTData::CalculateThirdOctaveBands(int direction)
{
    return kel::utils::EmptyWhenItFails(
        [&] { return CalculateThirdOctaveBands(direction, nullptr, tremdex::ComputationProgress()); });
}

QVector<QPointF> FFTData::CalculateThirdOctaveBands(int direction, tremdex::SpectrumWorkspace* workspace,
                                                    const tremdex::ComputationProgress& progress)
{
    const RawViewDataSPtr view = d->rawData ? d->rawData->GetRawViewData(direction) : RawViewDataSPtr();
    const int count = view ? view->GetSelectedSampleCount() : 0;
    if (count == 0)
        return {};
    const double fs = view->GetAcquisitionData() ? view->GetAcquisitionData()->GetSamplingFrequency() : 0.0;
    const bool axis = FFTDataImpl::IsAxis(direction);
    const BandsInputs inputs = d->InputsOf(view);
    QVector<QPointF> known;
    if (axis && d->Known(direction, inputs, known))
        return known;
    // The selected samples go straight into the band spectrum's work buffer, a stretch at a
    // time, each selected stretch's mean taken out: a selection of a full shift would otherwise
    // be copied once more beside it.
    const QVector<double> means = view->GetSelectionMeans(tremdex::WorkerThreadCount(), progress.Stage(0.0, 0.05));
    tremdex::ThirdOctaveBand bands(
        count,
        std::function<void(double*, qint64, qint64)>(
            [&view, &means](double* destination, qint64 first, qint64 length) {
                view->ReadMeanFreeData(destination, first, length, means);
            }),
        static_cast<unsigned int>(fs), static_cast<int>(d->butterworth.order), d->butterworth.lowCutOff,
        d->butterworth.highCutOff, d->windowType);
    bands.SetWorkspace(workspace);
    const QVector<QPointF> spectrum = bands.Calculate(progress.Stage(0.05, 1.0));
    // A selection or setting changed while they were computed: the bands are not remembered for
    // either.
    if (axis && inputs.Same(d->InputsOf(view)))
        d->Remember(direction, inputs, spectrum);
    return spectrum;
}

void FFTData::ShareKnownBands(const FFTData& other)
{
    d->known = other.d->known;
}

void FFTData::SetSpectrumWorkspace(const SharedSpectrumWorkspaceSPtr& workspace)
{
    d->workspace = workspace;
}

bool FFTData::KnownThirdOctaveBands(int direction, QVector<QPointF>& bands) const
{
    if (!FFTDataImpl::IsAxis(direction) || !d->rawData)
        return false;
    const RawViewDataSPtr view = d->rawData->GetRawViewData(direction);
    if (!view || view->GetSelectedSampleCount() == 0)
        return false;
    return d->Known(direction, d->InputsOf(view), bands);
}

ButterworthParameters FFTData::GetButterworthParameters() const
{
    return d->butterworth;
}

void FFTData::SetButterworthParameters(const ButterworthParameters& parameters)
{
    const bool same = parameters == d->butterworth;
    d->butterworth = parameters;
    if (!same)
        d->Announce();
}

QString FFTData::GetBandLimitRefusal() const
{
    return d->bandLimitRefusal;
}

void FFTData::SetBandLimitRefusal(const QString& refusal)
{
    if (refusal == d->bandLimitRefusal)
        return;
    d->bandLimitRefusal = refusal;
    d->Announce();
}

int FFTData::GetGraphStyle() const
{
    return d->graphStyle;
}

void FFTData::SetGraphStyle(int style)
{
    if (style == d->graphStyle)
        return;
    d->graphStyle = style;
    d->Announce();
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
    if (type == d->windowType)
        return;
    d->windowType = type;
    d->Announce();
}

RawDataSPtr FFTData::GetRawData() const
{
    return d->rawData;
}

void FFTData::SetRawData(const RawDataSPtr& data)
{
    d->rawData = data;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
