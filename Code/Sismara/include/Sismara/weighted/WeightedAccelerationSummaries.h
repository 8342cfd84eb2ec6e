#pragma once

#include <Sismara/spectra/FileAnalysisData.h>
#include <Sismara/SismaraExport.h>
#include <Tremdex/AcquisitionData.h>
#include <Utils/ComputationProgress.h>

#include <QMap>
#include <QObject>
#include <QPointF>
#include <QLocale>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::ComputationProgress;

class WeightedAccelerationSummariesImpl;

// A frequency-weighted acceleration analysis of one opened recording. For each axis the
// selected samples, each stretch's mean taken out, are band-limited with the file's FFT band
// limit, transformed, weighted bin by bin with the standard's one-third-octave weighting,
// transformed back, and reduced to peak, RMS, crest factor, vibration dose value (VDV), maximum
// transient vibration value (MTVV, the largest one-second running RMS), a running-RMS time
// history and a weighted one-third-octave spectrum. The axes are then combined with the
// standard's multiplying factors k.
//
// Results are keyed by axis, 1 x, 2 y, 3 z, and SumDirection (4) for the combination. Where
// the application gives every axis the factor 0 (BS 6841's health, hand control, vision and
// perception) the standard defines no combined value: every combined result, its time history
// included, is then not a number, which the views and reports show as "n/a". So are the
// results of an axis the application does not weight (IsAxisWeighted).
// Units: m/s², VDV m/s^1.75, seconds, hertz.
//
// Subclasses give the band centres (SetBands), the weighting factor of every band per axis
// (GetWeigtingVector) and the multiplying factor per axis (GetWeightingValue), both chosen
// by the application (posture and kind of assessment).
class SISMARA_EXPORT WeightedAccelerationSummaries : public QObject
{
    Q_OBJECT

public:
    enum
    {
        SumDirection = 4
    };

    // Fewer selected samples than this leave an axis at 0.
    static const int MinimumSampleCount = 1024;

    explicit WeightedAccelerationSummaries(FileAnalysisDataSPtr data);
    ~WeightedAccelerationSummaries() override;

    // Recomputes every result from the file, application, bands and window length, emitting
    // DoneCalculating after each axis and DoneCalculatingWeightedValues at the end. Does
    // nothing but clear the results (crest factors excepted) unless the file has FFT and PSD
    // data; refused when the window is shorter than one sample. Called from a receiver of
    // these signals it is deferred (with a log line) and runs once the running one has ended.
    virtual void Calculate();
    // The same reporting to `progress` how far it is and asking it between pieces of work (a
    // millisecond or two each): a cancel throws ComputationStopped, and nothing of the axes is
    // kept for the next calculation; the results are then incomplete and not to be shown.
    void Calculate(const ComputationProgress& progress);
    // Calculate without emitting a signal: for a computation off the window's thread, whose
    // results are announced on the window's thread once they are taken there.
    void CalculateQuietly(const ComputationProgress& progress);
    // Takes the results of `computed`, an analysis of the same standard that has calculated
    // (off the window's thread, while this one stayed on show): afterwards this one gives the
    // results that `computed` gives. Its own file, application, bands, window length and
    // per-axis intermediate results stay as they are; `computed` keeps its own. Emits nothing.
    void TakeResults(const WeightedAccelerationSummaries& computed);
    // Deletes `analysis` on the thread it belongs to (the window's), called from any thread: for
    // the last holder of an analysis lent to a computation off the window's thread. Whatever
    // that thread wrote into it is seen as written before the deletion.
    static void DeleteOnItsThread(WeightedAccelerationSummaries* analysis);
    // Rows of the results table: row title -> values per direction.
    virtual QMap<QString, QMap<int, double>> GetSummaries() = 0;
    // The multiplying factor k of the axes 1 to 3 for the current application.
    virtual QMap<int, double> GetWeightingValue() = 0;
    // The weighting factor of every band centre for the axis and the current application;
    // empty when the axis is not assessed.
    virtual QVector<double> GetWeigtingVector(int direction) = 0;

    // The highest one-third-octave band centre of the standard's frequency range, Hz (by
    // default the last band centre).
    virtual double GetUpperFrequency() const;
    // What the user must be told beside the results when the recording of the last Calculate
    // was sampled too slowly to hold the whole of that range (SamplingRateNote); empty when it
    // holds it, and before any calculation. Its numbers in `locale`'s form: the user's in the
    // window, QLocale::c() in a report.
    QString GetSamplingRateNote(const QLocale& locale) const;

    // The results stay as they are until the next Calculate.
    void SetFileAnalysisData(const FileAnalysisDataSPtr& data);
    FileAnalysisDataSPtr GetFileAnalysisData() const;
    void SetApplication(int application);
    int GetApplication() const;
    // The centre frequencies (Hz) that index the weighting vectors, ascending; centres of 0
    // mark unused entries.
    void SetBands(const QVector<double>& bands);
    // Length of the time-history windows, in seconds (1 at first).
    void SetWindowLength(double seconds);
    double GetWindowLength() const;

    QMap<int, double> GetPeak() const;
    QMap<int, double> GetRMS() const;
    QMap<int, double> GetCrestFactor() const;
    QMap<int, double> GetVDV() const;
    QMap<int, double> GetMTVV() const;
    // One point per window of the selected samples, none for the recording outside them:
    // (the time in the recording where the window's first sample was taken, s; RMS of the
    // window). The selected samples are the selection's sections joined end to end, so a window
    // may run on from the end of one section into the next; it is timed where it starts. Every
    // key has the same points at the same times.
    QMap<int, QVector<QPointF>> GetRMSTimeHistory() const;
    // One-third-octave band spectrum times the weighting, axes 1 to 3; as many bands as the
    // weighting vector has entries. The band spectrum is that of the unwindowed transform of the
    // band-limited samples the weighted signal is made of, whatever window the FFT view shows its
    // own spectra through: every selected moment counts alike, as in the RMS, so that the root
    // sum of squares of the bands is the RMS within the weighting's variation inside each band.
    QMap<int, QVector<QPointF>> GetWeightedSpectrum() const;
    // The one-third-octave band spectrum that GetWeightedSpectrum weights, before its weighting
    // factors: the band RMS values of the selection, the same axes and bands. What a limit set
    // on band accelerations (the ACGIH whole-body TLVs) is compared with.
    QMap<int, QVector<QPointF>> GetBandSpectrum() const;
    // Whether the last Calculate's application weights axis 1, 2 or 3 (true before any, and for
    // any other key). An axis it does not weight (its weighting empty or all zeros: BS 6841's
    // seat back y and z, ISO 2631-1's y under the pelvis) is not assessed: its values and its
    // time history are not a number, which the views and reports say "n/a", it has no band or
    // weighted spectrum, and it adds nothing to the combined values.
    bool IsAxisWeighted(int direction) const;
    // Whether a weighting vector weights anything: not empty, not all zeros.
    static bool WeightsAnything(const QVector<double>& weighting);
    // The axis whose selected samples the running RMS history is cut into windows from: the
    // one with the fewest (a recording's channels may differ in length), whose windows every
    // axis holds; null when no axis has a sample.
    static RawViewDataSPtr HistoryAxis(const FileAnalysisDataSPtr& file);
    // The samples of the axes' weighted signals held between calculations: none, each being let
    // go once its axis' running values are taken (a full shift's three would weigh as much as
    // the recording).
    qint64 HeldWeightedSamples() const;

signals:
    void DoneCalculating(dorvan::quor::tremdex::AcquisitionData::ChannelDirection _direction);
    void DoneCalculatingWeightedValues();

protected:
    // Called by Calculate once the combined values exist, before DoneCalculatingWeightedValues:
    // subclasses derive their further results here.
    virtual void AddCombinedResults();
    // Called by TakeResults: subclasses take the further results of `computed` (of their own
    // class) that they derived in AddCombinedResults.
    virtual void TakeAddedResults(const WeightedAccelerationSummaries& computed);
    // A deletion asked for by DeleteOnItsThread takes the lock that the asking thread released.
    bool event(QEvent* event) override;

private:
    void CalculateOnce(const ComputationProgress& progress);
    // The weighted spectrum of each axis, computed only when what it depends on changed since
    // the last Calculate, and its weighted signal, from which its running values are taken
    // before it is let go.
    void CalculateAxes(const ComputationProgress& progress);
    // From one axis' weighted signal: its time history and running RMS, added to the
    // combined ones.
    void CalculateRunningValues(int direction, const ComputationProgress& progress);
    // The combined MTVV from the combined running sums.
    void CalculateCombinedMtvv(const ComputationProgress& progress);
    void Combine();

    std::unique_ptr<WeightedAccelerationSummariesImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
