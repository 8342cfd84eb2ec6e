#pragma once

#include <Sismara/recording/ChangeAnnouncer.h>
#include <Sismara/SismaraExport.h>
#include <Tremdex/AcquisitionData.h>
#include <Tremdex/ParallelWork.h>
#include <Utils/ComputationProgress.h>

#include <QRectF>
#include <QVector>

#include <boost/shared_ptr.hpp>

#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

class RawViewDataImpl;

// The samples of one axis of a recording as the analyses see them: the time ranges the user
// selected, an offset added to every sample handed out, and the block-RMS series and
// statistics that the raw-data view shows.
//
// Selections are rectangles whose left edge is the start time and right edge the end time,
// in seconds; their vertical extent is carried along and never read. They are kept sorted
// and apart: a selection that overlaps or touches another is merged with it. Without any
// selection the whole recording is selected.
//
// A plain value: its changes are announced through its announcer (Announcer), which only the
// data the window watches have.
//
// An edit of the selections or the offset recomputes the RMS series and the statistics at once,
// or leaves that to the caller (Recompute::LATER): the raw data view changes the selections at
// once, for every analysis to read, and computes what its pages show on its own, off the
// window's thread for a long recording.
class SISMARA_EXPORT RawViewData
{
public:
    // What an edit does with the RMS series and the statistics: compute them again (NOW), or leave
    // them as they were, no longer current (StatisticsCurrent), for the caller to compute (LATER).
    enum class Recompute
    {
        NOW,
        LATER
    };

    // `direction`: the axis, 1 (X), 2 (Y) or 3 (Z).
    RawViewData(tremdex::AcquisitionDataSPtr data, int direction);
    ~RawViewData();
    RawViewData(const RawViewData&) = delete;
    RawViewData& operator=(const RawViewData&) = delete;

    // What emits PropertyChanged after each change of the selections or the offset: made by the
    // first call, on the thread that watches (the window's). Data without one announce nothing.
    ChangeAnnouncer* Announcer();

    // The title of the samples' amplitude axis, "Accelerometer (m/s²)": recordings are read in
    // m/s². The raw page and the spectrum views title their plots from it.
    QString GetAmplitudeTitle() const;

    tremdex::AcquisitionDataSPtr GetAcquisitionData() const;
    // Takes the other axis' recording, selections, offset, RMS series and statistics as they
    // stand, without computing them again and without announcing it: the copy a computation
    // off the window's thread reads while the user goes on editing the original. The announcer
    // is not taken.
    void CopyFrom(const RawViewData& other);

    // Adds the range, merges it with the ranges it overlaps or touches, recomputes the RMS
    // series and the statistics (unless LATER) and emits PropertyChanged. A range already wholly selected
    // changes nothing, and nothing is recomputed or emitted. A rectangle whose left edge lies
    // right of its right edge is refused.
    void AddSelection(const QRectF& selection, Recompute recompute = Recompute::NOW);
    // Adds every range of the list as AddSelection does, with one merge, one recomputation
    // and one PropertyChanged (none for an empty list, nor for ranges all already selected):
    // adding many ranges one by one costs a pass over every selected sample each. Refused as a
    // whole when a range's left edge lies right of its right edge.
    void AddSelections(const QVector<QRectF>& selections, Recompute recompute = Recompute::NOW);
    // The same, reporting to `progress` and asking between pieces of its merge and
    // recomputation (millions of ranges take a second or so): a cancel throws
    // ComputationStopped, the selections as they were and nothing emitted. Ranges given in
    // ascending order of their left edges are merged in one pass; any others are sorted first,
    // unasked.
    void AddSelections(const QVector<QRectF>& selections, const tremdex::ComputationProgress& progress);
    // Removes the range from the selections: a selection inside it disappears, one that it
    // overlaps is trimmed, one that holds it is split in two. When that changes no selection
    // (none at all, or none within the range) nothing happens and nothing is emitted;
    // otherwise recomputes (unless LATER) and emits PropertyChanged.
    void RemoveSelection(const QRectF& selection, Recompute recompute = Recompute::NOW);
    QVector<QRectF> GetSelections() const;
    // A word on how the selections came to be what they are, when they are not all as the user
    // gave them (SelectionRule::Describe: carried over from another recording, read from a
    // selection file): kept with the selections until they next change, then empty. Setting it
    // announces nothing; it is set with the change of the selections it speaks of.
    void SetSelectionsNote(const QString& note);
    QString GetSelectionsNote() const;

    // The offset is added to every sample of GetSelectionsData and GetSelectedData; setting it
    // recomputes (unless LATER) and emits PropertyChanged.
    void SetOffset(double offset, Recompute recompute = Recompute::NOW);
    double GetOffset() const;
    // Why the raw view's offset field of the axis refuses the text it shows, as the field says
    // it ('The offset "2.500" could be 2,5 or 2500: type 2500 or 2,5.'); empty while it takes
    // its text. The offset above is then the one before that text: the views that read the
    // selected samples compute nothing new meanwhile, and say why. Announced when it changes;
    // not counted by GetRevision, since the samples handed out stay the same.
    void SetOffsetRefusal(const QString& refusal);
    QString GetOffsetRefusal() const;
    // Counts the changes of the selections and the offset, the samples every analysis reads:
    // equal counts mean equal selected samples. It also counts changes made while the signals
    // are blocked.
    quint64 GetRevision() const;
    // The offset that centres the selected samples on zero: minus their mean (offset not
    // included), 0 without selected samples. Stores nothing.
    double GetAutoOffset() const;
    // The same, asking `progress` between pieces of the pass over the selected samples; throws
    // kel::utils::ComputationStopped once it is cancelled.
    double GetAutoOffset(const kel::utils::ComputationProgress& progress) const;

    // Block length of the RMS series, in samples (512 at first). Stores only: the caller
    // recomputes with ComputeRMS and UpdateStatistics. A length below 1 is refused.
    void SetNumberOfAverages(int count);
    int GetNumberOfAverages() const;
    // The same number: RMS value k belongs to the time k * GetRMSBlockSize() / fs.
    int GetRMSBlockSize() const;

    // Rebuilds the RMS series: one value per whole block of selected samples (offset applied);
    // trailing samples that fill no block are left out.
    void ComputeRMS();
    // Recomputes minimum, maximum, average, start, end and length of the selected samples,
    // and minimum, maximum, mean and population standard deviation of the current RMS series.
    // Statistics of an empty series are 0.
    void UpdateStatistics();
    // The same two, asking `progress` between pieces of their pass over the selected samples
    // (a few milliseconds of work each); they throw kel::utils::ComputationStopped once it is
    // cancelled, and the series and statistics are then as they were.
    void ComputeRMS(const kel::utils::ComputationProgress& progress);
    void UpdateStatistics(const kel::utils::ComputationProgress& progress);
    // Whether the RMS series and the statistics are those of the selections, the offset and the
    // number of averages now: false after an edit that left them to the caller
    // (Recompute::LATER), or a new number of averages, until both are computed again.
    bool StatisticsCurrent() const;
    // Takes the RMS series with its number of averages and the statistics of `computed`, a copy of
    // these data (CopyFrom) on which a computation off the window's thread computed them, when
    // they are current there and the copy has the selections and the offset of these data now:
    // true then. False, and nothing taken, otherwise. Announces nothing: the samples that the
    // analyses read are the same.
    bool TakeStatistics(const RawViewData& computed);

    // Every sample of the axis, without offset.
    QVector<double> GetData() const;
    // The samples of each selection without offset (one vector per selection, empty ones
    // included); without selections one vector with every sample.
    QVector<QVector<double>> GetRawSelectionsData() const;
    // GetRawSelectionsData with the offset added to every sample.
    QVector<QVector<double>> GetSelectionsData() const;
    // The vectors of GetSelectionsData joined in selection order: what every analysis of the
    // axis takes as its input.
    QVector<double> GetSelectedData() const;
    // How many samples GetSelectedData holds, without building it.
    int GetSelectedSampleCount() const;
    // How many samples each selection gives GetSelectedData, in selection order (without
    // selections one count, all samples): where each selected stretch begins in them.
    QVector<qint64> GetSelectionSampleCounts() const;
    // Where each selection's samples lie in the axis' samples (GetData), in selection order: the
    // index of its first one (without selections one start, 0). An analysis reads the samples
    // around a selection through them.
    QVector<qint64> GetSelectionSampleStarts() const;
    // Writes the samples of GetSelectedData to `destination` (room for GetSelectedSampleCount()
    // values), for an analysis that works in a buffer of its own: no vector of them is built.
    void ReadSelectedData(double* destination) const;
    // Writes `count` of them from the `first` on (0 <= first, first + count <= the selected
    // count): threads can each read a part.
    void ReadSelectedData(double* destination, qint64 first, qint64 count) const;
    // The mean of each selection's samples without the offset, in selection order (without
    // selections one, of every sample; 0 for a selection that holds none): one pass over the
    // selected samples, `threads` sharing it, each mean summed block by block in a fixed order
    // (the same bits on any number of threads). A full shift's pass takes a good part of a
    // second on one core: `progress` is told how far it is and asked every millisecond or so of
    // it (a cancel throws ComputationStopped).
    QVector<double> GetSelectionMeans(int threads, const tremdex::ComputationProgress& progress) const;
    // ReadSelectedData(destination, first, count) with the mean of each selected stretch taken
    // out of its samples (the offset with it), `means` being GetSelectionMeans(): what every
    // spectrum of the axis reads. A constant in the samples (gravity on the vertical axis of a
    // DC-coupled sensor, a sensor's zero, the offset) is no vibration and must change no
    // spectrum; left in, a band limit started from rest turns it into a step, and a window or
    // the zero padding into edges, which every spectrum shows.
    void ReadMeanFreeData(double* destination, qint64 first, qint64 count, const QVector<double>& means) const;
    // One time axis (s) per selection, one entry per sample period from its start; without
    // selections one axis over the whole recording.
    QVector<QVector<double>> GetSelectionsTime() const;
    // One element: a copy of the RMS series.
    QVector<QVector<double>> GetRMSData() const;

    double GetRMS() const;
    double GetRMSMinimum() const;
    double GetRMSMaximum() const;
    double GetRMSStandardDeviation() const;
    double GetMinimum() const;
    double GetMaximum() const;
    double GetAverage() const;
    double GetStart() const;
    double GetEnd() const;
    double GetLength() const;

private:
    void MergeSelections();
    // Counts the change and, unless LATER, recomputes the RMS series and the statistics; then
    // emits PropertyChanged.
    void Changed(Recompute recompute);

    std::unique_ptr<RawViewDataImpl> d;
};

typedef boost::shared_ptr<RawViewData> RawViewDataSPtr;

} // namespace sismara
} // namespace quor
} // namespace dorvan
