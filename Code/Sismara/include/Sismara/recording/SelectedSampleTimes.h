#pragma once

#include <Sismara/SismaraExport.h>

#include <QVector>

namespace dorvan {
namespace quor {
namespace sismara {

class RawViewData;

// Where in the recording each selected sample of an axis was taken: the selected samples
// (RawViewData::GetSelectedData, in that order) are the sections of the selection joined end to
// end, so selected sample i lies in some section k and is the recording's sample
// start(k) + (i - first(k)), taken at that index / fs seconds, as the raw view draws it.
// Whatever is computed from the selected samples and placed against time (a window of the
// running RMS, a block of the RMS series, a point of the signal) takes its time from here, so
// that it lies where its samples lie and sections keep the gaps between them.
//
// Sections are those of the selection in selection order, one per selection, those that hold
// no sample included, so that section k is selection k; without a selection one section holds
// every sample, from the recording's first on. A lookup is a binary search over the sections: no
// vector per sample, whatever the length of the recording.
class SISMARA_EXPORT SelectedSampleTimes
{
public:
    // No section and no sample.
    SelectedSampleTimes();
    // Section k holds counts[k] samples from the recording's sample starts[k] on (the two
    // vectors of RawViewData::GetSelectionSampleStarts and GetSelectionSampleCounts; a section
    // that holds no sample may have any start). `samplingFrequency` in Hz.
    SelectedSampleTimes(double samplingFrequency, const QVector<qint64>& starts, const QVector<qint64>& counts);
    // The selection of `view` as it stands, at its recording's sampling frequency.
    explicit SelectedSampleTimes(const RawViewData& view);

    double SamplingFrequency() const;
    // How many samples are selected: the length of GetSelectedData.
    qint64 SampleCount() const;
    int SectionCount() const;

    // The section that selected sample `index` belongs to, never one that holds no sample.
    // An index before the first sample belongs to the first section that holds one, an index at
    // or past SampleCount() to the last: their places run on beyond that section's ends. -1
    // when no sample is selected.
    int SectionOf(qint64 index) const;
    // The index in the recording's samples (RawViewData::GetData) of selected sample `index`;
    // `index` itself when no sample is selected.
    qint64 RecordingIndexOf(qint64 index) const;
    // The time in the recording, in seconds, at which selected sample `index` was taken:
    // RecordingIndexOf(index) / fs.
    double TimeOf(qint64 index) const;

    // Section `section` is the selected samples [SectionFirst, SectionEnd): where it begins and
    // ends among them (equal for a section that holds no sample).
    qint64 SectionFirst(int section) const;
    qint64 SectionEnd(int section) const;
    // The index in the recording's samples of the section's first sample.
    qint64 SectionRecordingStart(int section) const;
    // Where the section begins in the recording, s: the time of its first sample.
    double SectionStartTime(int section) const;
    // Where the section ends in the recording, s: the time just after its last sample, one
    // sample period past it (SectionStartTime + count / fs).
    double SectionEndTime(int section) const;

private:
    double m_SamplingFrequency = 0.0;
    // Per section: its first sample among the selected ones (ascending; the total at the end,
    // one entry more than the sections) and its first sample in the recording.
    QVector<qint64> m_Firsts;
    QVector<qint64> m_Starts;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
