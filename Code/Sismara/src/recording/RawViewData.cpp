#include <Sismara/recording/RawViewData.h>

#include <Sismara/recording/SelectionRule.h>

#include <Tremdex/ParallelWork.h>
#include <Utils/DorvanAssert.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace dorvan {
namespace quor {
namespace sismara {

using tremdex::AcquisitionData;
using tremdex::AcquisitionDataSPtr;
using kel::utils::DorvanAssert;

class RawViewDataImpl
{
public:
    AcquisitionDataSPtr data;
    QVector<QRectF> selections;
    int direction = 0;
    double offset = 0.0;
    QVector<double> rmsSeries;
    int numberOfAverages = 512;
    double rmsMinimum = 0.0;
    double rmsMaximum = 0.0;
    double rmsStandardDeviation = 0.0;
    double rms = 0.0;
    double minimum = 0.0;
    double maximum = 0.0;
    double average = 0.0;
    double start = 0.0;
    double end = 0.0;
    double length = 0.0;
    quint64 revision = 0;
    // What the selections came to be from (SetSelectionsNote); cleared by their next change.
    QString note;
    // Why the offset field of the axis refuses its text (SetOffsetRefusal).
    QString offsetRefusal;

    // The announcer of these data, not of a copy: copying the values leaves it as it is.
    struct Announcement
    {
        Announcement() = default;
        Announcement(const Announcement&) {}
        Announcement& operator=(const Announcement&) { return *this; }
        std::unique_ptr<ChangeAnnouncer> announcer;
    } announcement;

    QVector<double> Samples() const
    {
        if (!data)
            return {};
        return data->GetDataByDirection(static_cast<AcquisitionData::ChannelDirection>(direction));
    }

    double SamplingFrequency() const { return data ? data->GetSamplingFrequency() : 0.0; }

    // The samples [first, first + count) that a selection covers in a recording of `size`
    // samples: from the sample at its left edge up to, not including, the one at its right
    // edge (SelectionRule::SampleIndex, the rule by which the raw page counts them too).
    static void Range(const QRectF& selection, int size, double fs, int& first, int& count)
    {
        const double firstIndex = std::max(0.0, double(SelectionRule::SampleIndex(selection.left(), fs)));
        const double endIndex = std::min<double>(size, double(SelectionRule::SampleIndex(selection.right(), fs)));
        first = 0;
        count = 0;
        // A selection that ends before the recording starts, or starts after it ends, holds
        // no sample.
        if (firstIndex < size && endIndex > firstIndex) {
            first = static_cast<int>(firstIndex);
            count = static_cast<int>(endIndex - firstIndex);
        }
    }

    // A selected stretch of a recording of `size` samples: [first, first + count).
    struct Stretch
    {
        qint64 first;
        qint64 count;
    };

    // The selected stretches in selection order (without selections one, all the samples).
    QVector<Stretch> Stretches(int size) const
    {
        if (selections.isEmpty())
            return {Stretch{0, size}};
        const double fs = SamplingFrequency();
        QVector<Stretch> stretches;
        stretches.reserve(selections.size());
        for (const QRectF& selection : selections) {
            int first = 0;
            int count = 0;
            Range(selection, size, fs, first, count);
            stretches.append(Stretch{first, count});
        }
        return stretches;
    }

    // Writes `count` selected samples from the `first` on to `destination`, each with
    // added(k) added, k the index of its stretch.
    template <class Added>
    void ReadRange(double* destination, qint64 first, qint64 count, const Added& added) const
    {
        const QVector<double> all = Samples();
        const double* x = all.constData();
        qint64 skip = std::max<qint64>(0, first);
        qint64 left = count;
        const QVector<Stretch> stretches = Stretches(all.size());
        for (int k = 0; k < stretches.size() && left > 0; ++k) {
            // The stretch's samples once the first `skip` selected ones are passed.
            const qint64 length = stretches[k].count;
            if (skip >= length) {
                skip -= length;
                continue;
            }
            const qint64 taken = std::min(length - skip, left);
            const double* source = x + stretches[k].first + skip;
            const double constant = added(k);
            for (qint64 i = 0; i < taken; ++i)
                destination[i] = source[i] + constant;
            destination += taken;
            left -= taken;
            skip = 0;
        }
    }

    // Visits the selected samples in order, offset not applied, counting the work for
    // `progress` as it goes: a sample some 8 units, a selection 128 (a list node, a search).
    template <class Visit>
    void ForEachSelected(Visit visit, const tremdex::ComputationProgress& progress) const
    {
        constexpr qint64 SampleCost = 8;
        constexpr qint64 SelectionCost = 128;
        const QVector<double> samples = Samples();
        const double fs = SamplingFrequency();
        qint64 total = 0;
        qint64 done = 0;
        for (const Stretch& stretch : Stretches(samples.size()))
            total += SampleCost * stretch.count + SelectionCost;
        tremdex::PieceCounter counter(progress);
        const auto worked = [&](qint64 units) {
            done += units;
            counter.Count(units, total > 0 ? double(done) / double(total) : 1.0);
        };
        const qint64 piece = kel::utils::PieceLength(SampleCost);
        const auto visitRange = [&](int first, int end) {
            while (first < end) {
                const int stop = int(std::min<qint64>(end, first + piece));
                for (int i = first; i < stop; ++i)
                    visit(samples[i]);
                worked(SampleCost * (stop - first));
                first = stop;
            }
        };
        if (selections.isEmpty()) {
            visitRange(0, samples.size());
            return;
        }
        for (const QRectF& selection : selections) {
            int first = 0;
            int count = 0;
            Range(selection, samples.size(), fs, first, count);
            worked(SelectionCost);
            visitRange(first, first + count);
        }
    }

    // The revision and number of averages that the RMS series, or the statistics, describe.
    struct Stamp
    {
        quint64 revision = 0;
        int averages = 0;
        bool valid = false;

        bool operator==(const Stamp& other) const
        {
            return valid && other.valid && revision == other.revision && averages == other.averages;
        }
    };
    Stamp Now() const { return Stamp{revision, numberOfAverages, true}; }
    Stamp rmsOf;
    Stamp statisticsOf;
};

RawViewData::RawViewData(AcquisitionDataSPtr data, int direction)
    : d(new RawViewDataImpl)
{
    d->data = std::move(data);
    d->direction = direction;
}

RawViewData::~RawViewData() = default;

QString RawViewData::GetAmplitudeTitle() const { return QStringLiteral("Accelerometer (%1)").arg(QStringLiteral("m/s²")); }

ChangeAnnouncer* RawViewData::Announcer()
{
    if (!d->announcement.announcer)
        d->announcement.announcer = std::make_unique<ChangeAnnouncer>();
    return d->announcement.announcer.get();
}

void RawViewData::CopyFrom(const RawViewData& other)
{
    *d = *other.d;
}

AcquisitionDataSPtr RawViewData::GetAcquisitionData() const
{
    return d->data;
}

void RawViewData::AddSelection(const QRectF& selection, Recompute recompute)
{
    if (!DorvanAssert(selection.left() <= selection.right(), "RawViewData::AddSelection",
                      "The selection ends before it starts", "", 0))
        return;
    const QVector<QRectF> before = d->selections;
    d->selections.append(selection);
    MergeSelections();
    if (d->selections == before)
        return;
    d->note.clear();
    Changed(recompute);
}

void RawViewData::AddSelections(const QVector<QRectF>& selections, Recompute recompute)
{
    if (selections.isEmpty())
        return;
    for (const QRectF& selection : selections) {
        if (!DorvanAssert(selection.left() <= selection.right(), "RawViewData::AddSelections",
                          "The selection ends before it starts", "", 0))
            return;
    }
    const QVector<QRectF> before = d->selections;
    d->selections.append(selections);
    MergeSelections();
    if (d->selections == before)
        return;
    d->note.clear();
    Changed(recompute);
}

void RawViewData::AddSelections(const QVector<QRectF>& selections, const tremdex::ComputationProgress& progress)
{
    // A range costs some 128 units of work (a list node, its comparisons).
    constexpr qint64 RangeCost = 128;
    tremdex::PieceCounter counter(progress.Stage(0.0, 0.1));
    bool ascending = true;
    for (int i = 0; i < selections.size(); ++i) {
        if (!DorvanAssert(selections[i].left() <= selections[i].right(), "RawViewData::AddSelections",
                          "The selection ends before it starts", "", 0))
            return;
        ascending = ascending && (i == 0 || selections[i - 1].left() <= selections[i].left());
        counter.Count(RangeCost, double(i + 1) / selections.size());
    }
    if (selections.isEmpty())
        return;
    QVector<QRectF> added = selections;
    if (!ascending)
        std::stable_sort(added.begin(), added.end(), [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });

    // The kept selections are sorted and apart: merged with the added ones, the kept first of
    // equal left edges, they come in the order of MergeSelections' stable sort, and are joined
    // by its rule.
    const QVector<QRectF>& kept = d->selections;
    QVector<QRectF> merged;
    merged.reserve(kept.size() + added.size());
    int k = 0;
    int a = 0;
    tremdex::PieceCounter mergeCounter(progress.Stage(0.1, 0.2));
    const double all = double(kept.size() + added.size());
    for (int done = 0; k < kept.size() || a < added.size(); ++done) {
        const bool takeKept = a == added.size() || (k < kept.size() && kept.at(k).left() <= added.at(a).left());
        // at(): a write access to the list, shared with the caller's, would copy all of it.
        const QRectF& selection = takeKept ? kept.at(k++) : added.at(a++);
        if (merged.isEmpty() || merged.last().right() < selection.left())
            merged.append(selection);
        else if (merged.last().right() < selection.right())
            merged.last().setRight(selection.right());
        mergeCounter.Count(RangeCost, (done + 1) / all);
    }
    if (merged == d->selections)
        return;
    // Changed() with asks: cancelled, everything goes back as it was (the copy holds the
    // values, not the announcer).
    const RawViewDataImpl before = *d;
    d->selections = merged;
    d->note.clear();
    ++d->revision;
    try {
        ComputeRMS(progress.Stage(0.2, 0.6));
        UpdateStatistics(progress.Stage(0.6, 1.0));
    } catch (const tremdex::ComputationStopped&) {
        *d = before;
        throw;
    }
    if (d->announcement.announcer)
        emit d->announcement.announcer->PropertyChanged();
}

void RawViewData::MergeSelections()
{
    QVector<QRectF> sorted = d->selections;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
    QVector<QRectF> merged;
    for (const QRectF& selection : sorted) {
        if (merged.isEmpty() || merged.last().right() < selection.left()) {
            merged.append(selection);
        } else if (merged.last().right() < selection.right()) {
            // Overlapping or touching: the earlier one grows, keeping its vertical extent.
            merged.last().setRight(selection.right());
        }
    }
    d->selections = merged;
}

void RawViewData::RemoveSelection(const QRectF& selection, Recompute recompute)
{
    const double left = selection.left();
    const double right = selection.right();
    // A removal that changes no selection announces nothing, so the views do not recompute
    // their spectra for it.
    bool changed = false;
    if (left < right) {
        for (int i = 0; i < d->selections.size();) {
            QRectF& current = d->selections[i];
            if (left <= current.left() && right >= current.right()) {
                d->selections.removeAt(i);
                changed = true;
                continue;
            }
            if (current.left() < left && left < current.right()) {
                if (right < current.right()) {
                    // The removed range lies inside: keep both sides of it.
                    QRectF after = current;
                    after.setLeft(right);
                    current.setRight(left);
                    d->selections.insert(i + 1, after);
                    i += 2;
                } else {
                    current.setRight(left);
                    ++i;
                }
                changed = true;
                continue;
            }
            if (current.left() < right && right < current.right()) {
                current.setLeft(right);
                changed = true;
            }
            ++i;
        }
    }
    if (!changed)
        return;
    d->note.clear();
    Changed(recompute);
}

QVector<QRectF> RawViewData::GetSelections() const
{
    return d->selections;
}

void RawViewData::SetSelectionsNote(const QString& note)
{
    d->note = note;
}

QString RawViewData::GetSelectionsNote() const
{
    return d->note;
}

void RawViewData::SetOffset(double offset, Recompute recompute)
{
    d->offset = offset;
    Changed(recompute);
}

quint64 RawViewData::GetRevision() const
{
    return d->revision;
}

void RawViewData::Changed(Recompute recompute)
{
    ++d->revision;
    if (recompute == Recompute::NOW) {
        ComputeRMS();
        UpdateStatistics();
    }
    if (d->announcement.announcer)
        emit d->announcement.announcer->PropertyChanged();
}

double RawViewData::GetOffset() const
{
    return d->offset;
}

void RawViewData::SetOffsetRefusal(const QString& refusal)
{
    if (refusal == d->offsetRefusal)
        return;
    d->offsetRefusal = refusal;
    if (d->announcement.announcer)
        emit d->announcement.announcer->PropertyChanged();
}

QString RawViewData::GetOffsetRefusal() const
{
    return d->offsetRefusal;
}

double RawViewData::GetAutoOffset() const
{
    return GetAutoOffset(kel::utils::ComputationProgress());
}

double RawViewData::GetAutoOffset(const kel::utils::ComputationProgress& progress) const
{
    double sum = 0.0;
    qint64 count = 0;
    d->ForEachSelected([&](double sample) {
        sum += sample;
        ++count;
    }, progress);
    return count > 0 ? -sum / count : 0.0;
}

void RawViewData::SetNumberOfAverages(int count)
{
    if (!DorvanAssert(count >= 1, "RawViewData::SetNumberOfAverages", "The number of averages must be at least 1",
                      "", 0))
        return;
    d->numberOfAverages = count;
}

int RawViewData::GetNumberOfAverages() const
{
    return d->numberOfAverages;
}

int RawViewData::GetRMSBlockSize() const
{
    return d->numberOfAverages;
}

void RawViewData::ComputeRMS()
{
    ComputeRMS(tremdex::ComputationProgress());
}

void RawViewData::ComputeRMS(const tremdex::ComputationProgress& progress)
{
    const int n = d->numberOfAverages;
    const double offset = d->offset;
    QVector<double> series;
    series.reserve(GetSelectedSampleCount() / n);
    double sum = 0.0;
    int inBlock = 0;
    d->ForEachSelected([&](double sample) {
        const double value = sample + offset;
        sum += value * value;
        if (++inBlock == n) {
            series.append(std::sqrt(sum / n));
            sum = 0.0;
            inBlock = 0;
        }
    }, progress);
    d->rmsSeries = series;
    d->rmsOf = d->Now();
}

void RawViewData::UpdateStatistics()
{
    UpdateStatistics(tremdex::ComputationProgress());
}

void RawViewData::UpdateStatistics(const tremdex::ComputationProgress& progress)
{
    const double offset = d->offset;
    double minimum = 0.0;
    double maximum = 0.0;
    double sum = 0.0;
    qint64 count = 0;
    d->ForEachSelected([&](double sample) {
        const double value = sample + offset;
        if (count == 0 || value < minimum)
            minimum = value;
        if (count == 0 || value > maximum)
            maximum = value;
        sum += value;
        ++count;
    }, progress);
    d->minimum = minimum;
    d->maximum = maximum;
    d->average = count > 0 ? sum / count : 0.0;

    if (d->selections.isEmpty()) {
        d->start = 0.0;
        d->end = d->data ? d->data->GetTotalDuration() : 0.0;
    } else {
        // Read without a write access: the list may be shared (AddSelections keeps its merge),
        // and a write access would copy all of it.
        d->start = d->selections.constFirst().left();
        d->end = d->selections.constLast().right();
    }
    d->end = std::max(0.0, d->end);
    const double fs = d->SamplingFrequency();
    d->length = fs > 0.0 ? count / fs : 0.0;
    // Of the selections, the offset and the number of averages now only with the RMS series of
    // them.
    d->statisticsOf = d->rmsOf == d->Now() ? d->Now() : RawViewDataImpl::Stamp();

    const QVector<double>& series = d->rmsSeries;
    if (series.isEmpty()) {
        d->rmsMinimum = d->rmsMaximum = d->rms = d->rmsStandardDeviation = 0.0;
        return;
    }
    d->rmsMinimum = *std::min_element(series.cbegin(), series.cend());
    d->rmsMaximum = *std::max_element(series.cbegin(), series.cend());
    double seriesSum = 0.0;
    for (double value : series)
        seriesSum += value;
    d->rms = seriesSum / series.size();
    double squares = 0.0;
    for (double value : series)
        squares += (value - d->rms) * (value - d->rms);
    d->rmsStandardDeviation = std::sqrt(squares / series.size());
}

bool RawViewData::StatisticsCurrent() const
{
    return d->statisticsOf == d->Now();
}

bool RawViewData::TakeStatistics(const RawViewData& computed)
{
    const RawViewDataImpl& from = *computed.d;
    if (!computed.StatisticsCurrent() || from.selections != d->selections || from.offset != d->offset)
        return false;
    d->numberOfAverages = from.numberOfAverages;
    d->rmsSeries = from.rmsSeries;
    d->rmsMinimum = from.rmsMinimum;
    d->rmsMaximum = from.rmsMaximum;
    d->rmsStandardDeviation = from.rmsStandardDeviation;
    d->rms = from.rms;
    d->minimum = from.minimum;
    d->maximum = from.maximum;
    d->average = from.average;
    d->start = from.start;
    d->end = from.end;
    d->length = from.length;
    d->rmsOf = d->statisticsOf = d->Now();
    return true;
}

QVector<double> RawViewData::GetData() const
{
    return d->Samples();
}

QVector<QVector<double>> RawViewData::GetRawSelectionsData() const
{
    const QVector<double> samples = d->Samples();
    if (d->selections.isEmpty())
        return {samples};
    const double fs = d->SamplingFrequency();
    QVector<QVector<double>> result;
    result.reserve(d->selections.size());
    for (const QRectF& selection : qAsConst(d->selections)) {
        int first = 0;
        int count = 0;
        RawViewDataImpl::Range(selection, samples.size(), fs, first, count);
        result.append(samples.mid(first, count));
    }
    return result;
}

QVector<QVector<double>> RawViewData::GetSelectionsData() const
{
    QVector<QVector<double>> result = GetRawSelectionsData();
    if (d->offset != 0.0) {
        for (QVector<double>& segment : result)
            for (double& sample : segment)
                sample += d->offset;
    }
    return result;
}

QVector<double> RawViewData::GetSelectedData() const
{
    // Built in one pass into one vector: on a full shift this is the largest allocation of
    // an analysis, and without selection or offset the recording's own vector is shared.
    if (d->selections.isEmpty() && d->offset == 0.0)
        return d->Samples();
    QVector<double> result;
    result.reserve(GetSelectedSampleCount());
    const double offset = d->offset;
    d->ForEachSelected([&](double sample) { result.append(sample + offset); }, tremdex::ComputationProgress());
    return result;
}

int RawViewData::GetSelectedSampleCount() const
{
    // The recording's vector is shared, not copied.
    qint64 total = 0;
    for (const RawViewDataImpl::Stretch& stretch : d->Stretches(d->Samples().size()))
        total += stretch.count;
    return static_cast<int>(total);
}

QVector<qint64> RawViewData::GetSelectionSampleCounts() const
{
    QVector<qint64> counts;
    for (const RawViewDataImpl::Stretch& stretch : d->Stretches(d->Samples().size()))
        counts.append(stretch.count);
    return counts;
}

QVector<qint64> RawViewData::GetSelectionSampleStarts() const
{
    QVector<qint64> starts;
    for (const RawViewDataImpl::Stretch& stretch : d->Stretches(d->Samples().size()))
        starts.append(stretch.first);
    return starts;
}

void RawViewData::ReadSelectedData(double* destination) const
{
    const double offset = d->offset;
    d->ForEachSelected([&destination, offset](double sample) { *destination++ = sample + offset; },
                       tremdex::ComputationProgress());
}

void RawViewData::ReadSelectedData(double* destination, qint64 first, qint64 count) const
{
    const double offset = d->offset;
    d->ReadRange(destination, first, count, [offset](int) { return offset; });
}

QVector<double> RawViewData::GetSelectionMeans(int threads, const tremdex::ComputationProgress& progress) const
{
    const QVector<double> samples = d->Samples();
    const double* x = samples.constData();
    const QVector<RawViewDataImpl::Stretch> stretches = d->Stretches(samples.size());
    // Every stretch cut into blocks of tremdex::SumBlockLength, all blocks shared among the
    // threads at once: a selection of many short stretches (a pattern's) is one parallel pass too.
    struct Block
    {
        int stretch;
        qint64 first;
        qint64 end;
    };
    std::vector<Block> blocks;
    for (int k = 0; k < stretches.size(); ++k) {
        const qint64 end = stretches[k].first + stretches[k].count;
        for (qint64 first = stretches[k].first; first < end; first += tremdex::SumBlockLength)
            blocks.push_back({k, first, std::min(end, first + tremdex::SumBlockLength)});
    }
    std::vector<long double> sums(blocks.size(), 0.0L);
    const qint64 total = qint64(blocks.size()) * tremdex::SumBlockLength;
    // A value added in long double costs some 8 units of work (a block 2^19).
    tremdex::ParallelForEachPiece(
        total < (qint64(1) << 20) ? 1 : threads, progress, qint64(blocks.size()), 8 * tremdex::SumBlockLength,
        [&blocks, &sums, x](qint64 firstBlock, qint64 endBlock) {
            for (qint64 b = firstBlock; b < endBlock; ++b) {
                long double sum = 0.0L;
                for (qint64 i = blocks[std::size_t(b)].first; i < blocks[std::size_t(b)].end; ++i)
                    sum += x[i];
                sums[std::size_t(b)] = sum;
            }
        });
    QVector<long double> stretchSums(stretches.size(), 0.0L);
    for (std::size_t b = 0; b < blocks.size(); ++b)
        stretchSums[blocks[b].stretch] += sums[b];
    QVector<double> means(stretches.size(), 0.0);
    for (int k = 0; k < stretches.size(); ++k)
        if (stretches[k].count > 0)
            means[k] = static_cast<double>(stretchSums[k] / stretches[k].count);
    return means;
}

void RawViewData::ReadMeanFreeData(double* destination, qint64 first, qint64 count, const QVector<double>& means) const
{
    if (!DorvanAssert(means.size() == std::max(1, d->selections.size()), "RawViewData::ReadMeanFreeData",
                      "The means are not those of the selections", "", 0))
        return;
    // The offset is not added: the mean would take it out again.
    d->ReadRange(destination, first, count, [&means](int stretch) { return -means[stretch]; });
}

QVector<QVector<double>> RawViewData::GetSelectionsTime() const
{
    const double fs = d->SamplingFrequency();
    QVector<QRectF> ranges = d->selections;
    if (ranges.isEmpty())
        ranges.append(QRectF(QPointF(0.0, 0.0), QPointF(d->data ? d->data->GetTotalDuration() : 0.0, 0.0)));
    QVector<QVector<double>> result;
    for (const QRectF& range : ranges) {
        QVector<double> times;
        if (fs > 0.0) {
            // Each time from the start, not by repeated addition, so a long selection does
            // not drift away from its samples.
            for (qint64 i = 0;; ++i) {
                const double t = range.left() + i / fs;
                if (!(t < range.right()))
                    break;
                times.append(t);
            }
        }
        result.append(times);
    }
    return result;
}

QVector<QVector<double>> RawViewData::GetRMSData() const
{
    return {d->rmsSeries};
}

double RawViewData::GetRMS() const { return d->rms; }
double RawViewData::GetRMSMinimum() const { return d->rmsMinimum; }
double RawViewData::GetRMSMaximum() const { return d->rmsMaximum; }
double RawViewData::GetRMSStandardDeviation() const { return d->rmsStandardDeviation; }
double RawViewData::GetMinimum() const { return d->minimum; }
double RawViewData::GetMaximum() const { return d->maximum; }
double RawViewData::GetAverage() const { return d->average; }
double RawViewData::GetStart() const { return d->start; }
double RawViewData::GetEnd() const { return d->end; }
double RawViewData::GetLength() const { return d->length; }

} // namespace sismara
} // namespace quor
} // namespace dorvan
