#pragma once

#include <Sismara/spectra/ButterworthParameters.h>
#include <Sismara/recording/ChangeAnnouncer.h>
#include <Sismara/recording/RawData.h>
#include <Sismara/spectra/SharedSpectrumWorkspace.h>
#include <Sismara/SismaraExport.h>
#include <Tremdex/SpectrumWorkspace.h>
#include <Tremdex/WindowFilterCalculator.h>

#include <QPointF>
#include <QString>
#include <QVector>

#include <boost/shared_ptr.hpp>

#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

class FFTDataImpl;

// The FFT settings of one opened file (window, graph style, band limit) and the per-axis
// spectra the FFT view draws, computed from the selected samples of the file's raw data, each
// selected stretch's mean taken out before anything else (RawViewData::ReadMeanFreeData): a
// constant in the samples or the axis' offset changes no spectrum.
//
// The file's FFT data hold the FFT view's settings as its panel shows them: the weighted analyses
// band-limit with them, whether or not the FFT view has drawn them yet. Their changes are
// announced through the announcer (Announcer), which only the data the window watches have.
class SISMARA_EXPORT FFTData
{
public:
    FFTData();
    ~FFTData();
    FFTData(const FFTData&) = delete;
    FFTData& operator=(const FFTData&) = delete;

    // What emits PropertyChanged after each change of the band limit, the window or the graph
    // style: made by the first call, on the thread that watches (the window's). Data without
    // one (the copies a computation reads) announce nothing.
    ChangeAnnouncer* Announcer();

    // Graph style 0: CalculateThirdOctaveBands; 1: CalculateAmplitudeSpectrum; otherwise empty.
    QVector<QPointF> GetSpectrum(int direction);
    // GetSpectra of directions 1, 2 and 3, at indexes 0, 1 and 2: the same spectra, bit for
    // bit, but the three axes' bands are computed in one set of long buffers, which a full
    // shift's three would each take seconds to touch for the first time: those of the
    // spectrum workspace set (SetSpectrumWorkspace) when it is free. `progress` hears how far
    // they are within each axis' long loops and is asked there: a cancel throws
    // ComputationStopped.
    QVector<QVector<QPointF>> GetSpectra(const tremdex::ComputationProgress& progress);
    // RMS amplitude per bin, (f_k, a_k) for k = 1 .. P/2 - 1 of the power-of-two length P:
    // the selected samples band-limited (when the band limit is complete: order, low and
    // high above 0 and low below high) and windowed, sqrt(2) |X_k| / N for N samples, so that
    // a tone at a bin reads its RMS whatever the padding. Empty without raw data or samples.
    QVector<QPointF> CalculateAmplitudeSpectrum(int direction);
    // The same told how far it is through `progress`, between its steps and every few
    // milliseconds of work within them, and asked there: a cancel throws ComputationStopped.
    QVector<QPointF> CalculateAmplitudeSpectrum(int direction, const tremdex::ComputationProgress& progress);
    // The 50 one-third-octave band RMS values, 0.02 Hz to 1600 Hz
    // (tremdex::ThirdOctaveBand::Calculate); bands outside the band limit are 0. Empty without
    // raw data or samples.
    QVector<QPointF> CalculateThirdOctaveBands(int direction);
    // The same with the long buffers of `workspace` (tremdex::ThirdOctaveBand::SetWorkspace),
    // told how far it is through `progress` and asked there: a cancel throws
    // ComputationStopped, and nothing is remembered.
    QVector<QPointF> CalculateThirdOctaveBands(int direction, tremdex::SpectrumWorkspace* workspace,
                                               const tremdex::ComputationProgress& progress);
    // The band spectrum of axis 1, 2 or 3 as CalculateThirdOctaveBands last computed it, when
    // the axis' selection, offset and recording and the band limit and window are still those
    // it was computed from (CalculateThirdOctaveBands then returns it without computing);
    // false otherwise. An offset changes no band, but a new one is still told apart. Safe to
    // call while another thread computes bands.
    bool KnownThirdOctaveBands(int direction, QVector<QPointF>& bands) const;
    // From now on the bands this computes and knows are those of `other` (and of every FFT data
    // sharing with it): a copy made to compute off the window's thread shares with the file's.
    void ShareKnownBands(const FFTData& other);
    // The recording's spectrum workspace that GetSpectra borrows (none: one of its own).
    void SetSpectrumWorkspace(const SharedSpectrumWorkspaceSPtr& workspace);

    ButterworthParameters GetButterworthParameters() const;
    void SetButterworthParameters(const ButterworthParameters& parameters);
    // Why a field of the band limit in the FFT view's panel refuses the text it shows, as the
    // field says it ('The low cut-off "1,5" is not a number.'); empty while each takes its text.
    // The band limit above is then the one before that text: the analyses that band-limit with
    // it compute nothing new meanwhile, and say why. Announced when it changes.
    QString GetBandLimitRefusal() const;
    void SetBandLimitRefusal(const QString& refusal);
    int GetGraphStyle() const;
    void SetGraphStyle(int style);
    // 0 "Octave band 1/3", 1 "Amplitude spectrum", 2 "Waterfall", otherwise empty.
    static QString GetGraphStyleName(int style);
    // No window until the view sets one.
    tremdex::WindowFilterCalculator::FilterWindowType GetWindowType() const;
    void SetWindowType(tremdex::WindowFilterCalculator::FilterWindowType type);

    RawDataSPtr GetRawData() const;
    void SetRawData(const RawDataSPtr& data);

private:
    std::unique_ptr<FFTDataImpl> d;
};

typedef boost::shared_ptr<FFTData> FFTDataSPtr;

} // namespace sismara
} // namespace quor
} // namespace dorvan
