/*
 * Maps positions in the joined run of selected samples back to positions and times in the
 * recording. The constructor turns the length of each section into running totals, and the lookups
 * search these totals and add the section's start in the recording. The values are taken once, so
 * later changes to the view's selections are not followed.
 */
#include <Sismara/recording/SelectedSampleTimes.h>

#include <Sismara/recording/RawViewData.h>

#include <algorithm>

namespace dorvan {
namespace quor {
namespace sismara {

// The single 0 lets SampleCount read the last entry even without sections.
SelectedSampleTimes::SelectedSampleTimes()
    : m_Firsts(1, 0)
{
}

SelectedSampleTimes::SelectedSampleTimes(double samplingFrequency, const QVector<qint64>& starts,
                                         const QVector<qint64>& counts)
    : m_SamplingFrequency(samplingFrequency)
{
    const int sections = std::min(starts.size(), counts.size());
    m_Firsts.reserve(sections + 1);
    m_Starts.reserve(sections);
    // Starts {100, 500} with counts {50, 30} give m_Firsts {0, 50, 80}: one entry per section and
    // the total at the end. Surplus entries of the longer list are dropped.
    qint64 first = 0;
    for (int k = 0; k < sections; ++k) {
        m_Firsts.append(first);
        m_Starts.append(starts[k]);
        first += std::max<qint64>(0, counts[k]);
    }
    m_Firsts.append(first);
}

SelectedSampleTimes::SelectedSampleTimes(const RawViewData& view)
    : SelectedSampleTimes(view.GetAcquisitionData() ? view.GetAcquisitionData()->GetSamplingFrequency() : 0.0,
                          view.GetSelectionSampleStarts(), view.GetSelectionSampleCounts())
{
}

double SelectedSampleTimes::SamplingFrequency() const
{
    return m_SamplingFrequency;
}

qint64 SelectedSampleTimes::SampleCount() const
{
    return m_Firsts.last();
}

int SelectedSampleTimes::SectionCount() const
{
    return m_Starts.size();
}

int SelectedSampleTimes::SectionOf(qint64 index) const
{
    const qint64 count = SampleCount();
    if (count <= 0)
        return -1;
    const qint64 sample = std::clamp<qint64>(index, 0, count - 1);
    // The last section that begins at or before the sample: those before it that begin there
    // too hold no sample.
    const auto sections = m_Firsts.cbegin() + SectionCount();
    // The search leaves out the closing total, so the result is at most the last section. With
    // counts {50, 0, 30}, sample 50 gives section 2, not the empty section 1.
    return int(std::upper_bound(m_Firsts.cbegin(), sections, sample) - m_Firsts.cbegin()) - 1;
}

// With starts {100, 500} and counts {50, 30}, index 60 lies in section 1 and gives 500 + (60 - 50)
// = 510. An index past the end runs on from the last section: 80 gives 530.
qint64 SelectedSampleTimes::RecordingIndexOf(qint64 index) const
{
    const int section = SectionOf(index);
    if (section < 0)
        return index;
    return m_Starts[section] + (index - m_Firsts[section]);
}

double SelectedSampleTimes::TimeOf(qint64 index) const
{
    return m_SamplingFrequency > 0.0 ? double(RecordingIndexOf(index)) / m_SamplingFrequency : 0.0;
}

qint64 SelectedSampleTimes::SectionFirst(int section) const
{
    return section >= 0 && section < SectionCount() ? m_Firsts[section] : 0;
}

// One past the section's last sample; an unknown section gives 0 for both first and end, hence no
// samples.
qint64 SelectedSampleTimes::SectionEnd(int section) const
{
    return section >= 0 && section < SectionCount() ? m_Firsts[section + 1] : 0;
}

qint64 SelectedSampleTimes::SectionRecordingStart(int section) const
{
    return m_Starts.value(section, 0);
}

double SelectedSampleTimes::SectionStartTime(int section) const
{
    return m_SamplingFrequency > 0.0 ? double(SectionRecordingStart(section)) / m_SamplingFrequency : 0.0;
}

// The time just after the last sample: start 500 and count 30 at 1000 per second give 0.53, not
// 0.529.
double SelectedSampleTimes::SectionEndTime(int section) const
{
    if (!(m_SamplingFrequency > 0.0))
        return 0.0;
    const qint64 count = SectionEnd(section) - SectionFirst(section);
    return double(SectionRecordingStart(section) + count) / m_SamplingFrequency;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
