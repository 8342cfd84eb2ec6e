// The memory plan of the weighted-acceleration summaries: how much of the recording the
// evaluation may hold, which axes and band spectra are worked out again and in which order,
// each piece of work waiting at the memory gate for its turn and for room, the segments that a
// selection with the samples around its stretches is worked out in, the buffers the work takes,
// and how many weighted samples are held.
#include <Sismara/weighted/WeightedAccelerationSummaries.h>

#include "WeightedAccelerationSummariesImpl.h"

#include <Sismara/spectra/SharedSpectrumWorkspace.h>

#include <Utils/DorvanAssert.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>
#include <vector>

namespace dorvan {
namespace quor {
namespace sismara {

using tremdex::ParallelFor;
using kel::utils::DorvanAssert;

using namespace summariesdetail;

namespace {

// The samples of the axis around each selected stretch that its weighted signal is worked out
// with, on either side, in seconds. A stretch band-limited and weighted on its own starts
// from rest: a steady vibration would show there a start-up it never had (a sine's crest
// factor 2 instead of 1.41), and the transform's edges ring into the stretch from both ends.
// Evaluated as a measurement window on a signal that was band-limited and weighted with the
// recording around it, as by an instrument already running, the stretch gives what the same
// stretch cut from the whole recording's weighted signal gives. The weighting is a step
// function of frequency whose impulse response falls off only as 1/t: 60 s, six periods of
// the lowest weighted band (0.1 Hz), bring broadband content crowding a band edge within
// 0.6 % of an endless recording's values, a steady tone within 0.01 %. Where the recording
// starts or ends there is nothing to settle on.
const double ContextSeconds = 60.0;

} // namespace

namespace summariesdetail {

// The stretches of the axis' selection, each widened by the context on both sides within the
// `size` samples of the axis; stretches whose widened ranges meet share one segment, so no
// sample is weighted twice and the segments together are at most the axis.
std::vector<Segment> SegmentsOf(const RawViewData& view, qint64 size, double fs)
{
    const QVector<qint64> starts = view.GetSelectionSampleStarts();
    const QVector<qint64> counts = view.GetSelectionSampleCounts();
    const qint64 context = qint64(std::ceil(ContextSeconds * fs));
    std::vector<Segment> segments;
    for (int k = 0; k < starts.size() && k < counts.size(); ++k) {
        if (counts[k] <= 0)
            continue;
        const Stretch stretch{starts[k], counts[k]};
        const qint64 first = std::max<qint64>(0, stretch.first - context);
        const qint64 end = std::min(size, stretch.first + stretch.count + context);
        if (!segments.empty() && first <= segments.back().end) {
            segments.back().end = std::max(segments.back().end, end);
            segments.back().stretches.push_back(stretch);
        } else {
            segments.push_back({first, end, {stretch}});
        }
    }
    return segments;
}

// A buffer of `length` samples: the transform buffer of `workspace` when there is one (its
// memory already touched), else a new one. Without the memory for it the calculation fails
// (std::bad_alloc), saying which axis in the log: an axis left out would read as one that has
// nothing to weigh.
std::unique_ptr<SpectrumBuffer> NewBuffer(int direction, qint64 n, qint64 length, tremdex::SpectrumWorkspace* workspace)
{
    try {
        if (workspace)
            return workspace->TakeTransform(length);
        return std::unique_ptr<SpectrumBuffer>(new SpectrumBuffer(length));
    } catch (const std::bad_alloc&) {
        DorvanAssert(false, "WeightedAccelerationSummaries::Calculate",
                     QStringLiteral("Axis %1 is not evaluated: its %2 selected samples are too many to transform")
                         .arg(direction)
                         .arg(n),
                     "", 0);
        throw;
    }
}

} // namespace summariesdetail

void WeightedAccelerationSummaries::CalculateAxes(const ComputationProgress& progress)
{
    const FFTDataSPtr fft = d->file->GetFFTData();
    AxisInputs inputs[3];
    QVector<double> spectrumWeights[3];
    RawViewDataSPtr views[3];
    qint64 counts[3];
    for (int direction = 1; direction <= 3; ++direction) {
        spectrumWeights[direction - 1] = GetWeigtingVector(direction);
        d->factors = GetWeightingValue();
        AxisInputs& in = inputs[direction - 1];
        const RawViewDataSPtr view = d->View(direction);
        views[direction - 1] = view;
        counts[direction - 1] = view ? view->GetSelectedSampleCount() : 0;
        in.recording = view ? view->GetAcquisitionData() : AcquisitionDataSPtr();
        in.view = view;
        in.selections = view ? view->GetSelections() : QVector<QRectF>();
        in.offset = view ? view->GetOffset() : 0.0;
        in.band = fft->GetButterworthParameters();
        in.weights = GetWeigtingVector(direction);
        in.centres = d->bands;
        in.fs = d->fs;
        in.context = view && counts[direction - 1] < qint64(view->GetData().size());
        // A weighting of zeros (ISO 2631-1's y under the pelvis) assesses the axis no more than
        // none does: the axis is not evaluated, and has no spectrum and no values.
        d->weighted[direction - 1] = WeightsAnything(in.weights);
        if (!d->weighted[direction - 1]) {
            in.weights.clear();
            spectrumWeights[direction - 1].clear();
        }
    }

    // Memory: the evaluation stays within 3.2 axes of samples. An axis' weighted signal takes a
    // buffer of the next length M with no prime factor above 5, cut to the N samples its running
    // values read; the combined running sums take one axis. A selection that leaves samples of
    // the axis out is weighted in segments (its stretches with a minute around each, at most the
    // axis): a buffer of the longest segment's M, and one of N's M besides where there are
    // several; its band spectrum is gathered in the same buffers first.
    double largestAxis = 0.0;
    for (int i = 0; i < 3; ++i)
        largestAxis = std::max(largestAxis, double(counts[i]));
    const double limit = 3.2 * largestAxis;
    const auto evaluated = [&](int i) {
        return !inputs[i].weights.isEmpty() && views[i] && counts[i] >= MinimumSampleCount;
    };

    // An axis' band spectrum comes from the band limiting of its weighted signal, where that is
    // worked out: an axis whose whole is selected reads it from the transform its weighted signal
    // is weighted in; a selection that leaves samples out, weighted in segments with the samples
    // around it, gathers its stretches from the band-limited segments.
    bool bandsWithSignal[3];
    for (int i = 0; i < 3; ++i)
        bandsWithSignal[i] = evaluated(i);

    // What is still known from the last Calculate. An axis without weighting is not
    // evaluated and keeps nothing.
    bool needsBands[3];
    bool needsSignal[3];
    for (int i = 0; i < 3; ++i) {
        AxisCache& axis = d->axes[i];
        needsBands[i] = !spectrumWeights[i].isEmpty() && !(axis.bandsKnown && axis.bandInputs.SameBands(inputs[i]));
        // A weighted signal is not kept past its axis' running values: it is worked out again
        // unless the axis is known not to be evaluated.
        needsSignal[i] = !inputs[i].weights.isEmpty()
                         && !(axis.signalKnown && !axis.evaluated && axis.signalInputs.SameSignal(inputs[i]));
        if (needsSignal[i] || inputs[i].weights.isEmpty())
            axis.ForgetSignal();
    }

    // The work: band spectra on their own first, side by side, each waiting for its turn and
    // for room (the threads are shared among those running); then each axis in turn, its band
    // spectrum with its weighted signal where they share one transform, its running values
    // taken from the weighted signal, which is then let go: no more than one axis' weighted
    // signal is ever held. The axes are worked out in order, and the combined running values
    // add up in that order.
    std::vector<int> bandsAlone;
    for (int i = 0; i < 3; ++i)
        if (needsBands[i] && views[i] && !(needsSignal[i] && bandsWithSignal[i]))
            bandsAlone.push_back(i);

    QVector<QPointF> bands[3];
    const int threads = tremdex::WorkerThreadCount();
    // The recording's spectrum workspace, when free: its transform buffer, touched by the
    // spectrum views already, becomes the first weighted signal's; its other buffers go before
    // the running sums are made. The band spectra computed on their own would need buffers
    // beside it: it lets every buffer go first.
    const SpectrumWorkspaceLoan loan(d->file->GetSpectrumWorkspace());
    tremdex::SpectrumWorkspace* workspace = loan.Get();
    if (bandsAlone.empty()) {
        workspace->ReleaseAllButTransform();
    } else {
        workspace->Release();
        workspace = nullptr;
    }
    // The sums of the combined one-second running RMS, one per start, as long as the longest
    // axis that may be evaluated needs.
    const int second = static_cast<int>(std::trunc(d->fs));
    qint64 starts = 0;
    for (int i = 0; i < 3; ++i)
        if (evaluated(i) && counts[i] >= second)
            starts = std::max(starts, counts[i] - second + 1);

    // The shares of the progress: the band spectra on their own, the combined sums, then each
    // axis (its weighted signal, then its running values), each by its time on one core for a
    // full shift: an axis some 90 ns a sample, a band spectrum on its own about half that, and
    // the sums some 70 ns a start (fresh memory, a page fault of the operating system every
    // 512 values: on the virtual machines this is measured on, a fifth of the whole). An axis
    // with nothing to work out takes no share, so that the progress never jumps over one.
    double bandsWeight = 0.0;
    for (const int i : bandsAlone)
        bandsWeight += 0.5 * double(counts[i]);
    const double sumsWeight = 0.8 * double(starts);
    double axisWeights[3];
    double total = bandsWeight + sumsWeight;
    for (int i = 0; i < 3; ++i) {
        axisWeights[i] = needsSignal[i] && evaluated(i) ? double(counts[i]) : 0.0;
        total += axisWeights[i];
    }
    const auto share = [total](double weight) { return total > 0.0 ? weight / total : 0.0; };
    const ComputationProgress bandsDone = progress.Stage(0.0, share(bandsWeight));
    const ComputationProgress sumsDone = progress.Stage(share(bandsWeight), share(bandsWeight + sumsWeight));
    const auto axisDone = [&](int i) {
        double before = bandsWeight + sumsWeight;
        for (int j = 0; j < i; ++j)
            before += axisWeights[j];
        return progress.Stage(share(before), share(before + axisWeights[i]));
    };
    {
        MemoryGate gate(limit, 0.0);
        // Every piece of work takes its turn in the gate, also once the calculation stopped:
        // the turns after it would wait for it.
        std::atomic<bool> stopped{false};
        ParallelFor(std::min<int>(threads, int(bandsAlone.size())), qint64(bandsAlone.size()),
                    [&](qint64 first, qint64 end) {
                        for (qint64 w = first; w < end; ++w) {
                            const int i = bandsAlone[std::size_t(w)];
                            GateTicket ticket(gate, int(w));
                            if (stopped)
                                continue;
                            const ComputationProgress part = bandsDone.Stage(int(w), int(bandsAlone.size()));
                            try {
                                bands[i] = inputs[i].context
                                               ? ComputeBandsInContext(*views[i], inputs[i], ticket, threads, part)
                                               : ComputeBands(*views[i], inputs[i], ticket, threads, part);
                            } catch (const tremdex::ComputationStopped&) {
                                stopped = true;
                            }
                        }
                    });
        if (stopped)
            throw tremdex::ComputationStopped();
    }

    d->combinedSums.clear();
    d->combinedSums.shrink_to_fit();
    // A shift's sums are fresh memory, slow to write the first time: they are set to 0 a piece
    // at a time.
    d->combinedSums.reserve(std::size_t(starts));
    InPieces(1, sumsDone, starts, FreshValueCost, [this](qint64 begin, qint64 end) {
        d->combinedSums.insert(d->combinedSums.end(), std::size_t(end - begin), 0.0);
    });
    for (int i = 0; i < 3; ++i) {
        const ComputationProgress axisProgress = axisDone(i);
        if (needsSignal[i]) {
            MemoryGate gate(limit, double(starts));
            GateTicket ticket(gate, 0);
            const BandWeighting weighting(inputs[i].centres, inputs[i].weights);
            if (!views[i])
                d->axes[i].ForgetSignal();
            else if (inputs[i].context)
                ComputeWeightedSignalInContext(i + 1, *views[i], inputs[i], weighting, ticket, threads, d->axes[i],
                                               workspace, needsBands[i] ? &bands[i] : nullptr,
                                               axisProgress.Stage(0.0, 0.8));
            else
                ComputeWeightedSignal(i + 1, *views[i], inputs[i], weighting, ticket, threads, d->axes[i], workspace,
                                      needsBands[i] ? &bands[i] : nullptr, axisProgress.Stage(0.0, 0.8));
            // Each weighted signal is cut to its samples and let go: the next has a buffer of
            // its own.
            if (views[i])
                workspace = nullptr;
        }
        if (d->axes[i].evaluated)
            CalculateRunningValues(i + 1, axisProgress.Stage(0.8, 1.0));
        d->axes[i].weighted.reset();
        axisProgress.Report(1.0);
    }

    for (int direction = 1; direction <= 3; ++direction) {
        const int i = direction - 1;
        AxisCache& axis = d->axes[i];
        if (spectrumWeights[i].isEmpty())
            continue;
        if (needsBands[i]) {
            // A weighted signal that could not be had gave no band spectrum: it is tried on its own.
            if (bands[i].isEmpty() && counts[i] > 0 && needsSignal[i] && bandsWithSignal[i]) {
                MemoryGate gate(limit, 0.0);
                GateTicket ticket(gate, 0);
                const ComputationProgress asked = progress.Stage(1.0, 1.0);
                bands[i] = inputs[i].context ? ComputeBandsInContext(*views[i], inputs[i], ticket, threads, asked)
                                             : ComputeBands(*views[i], inputs[i], ticket, threads, asked);
            }
            axis.bands = bands[i];
            axis.bandInputs = inputs[i];
            axis.bandsKnown = true;
            if (axis.bands.isEmpty()) {
                // No samples, or too many to transform.
                DorvanAssert(counts[i] == 0, "WeightedAccelerationSummaries::Calculate",
                             QStringLiteral("Axis %1 has no weighted spectrum: the band spectrum of its %2 selected "
                                            "samples could not be computed")
                                 .arg(direction)
                                 .arg(counts[i]),
                             "", 0);
            }
        }
        // Bands beyond the weighting vector have no weight and are left out; the unweighted band
        // spectrum stays in the axis' cache.
        QVector<QPointF> weighted = axis.bands;
        if (weighted.size() > spectrumWeights[i].size())
            weighted.resize(spectrumWeights[i].size());
        for (int b = 0; b < weighted.size(); ++b)
            weighted[b].setY(weighted[b].y() * spectrumWeights[i][b]);
        d->weightedSpectrum[direction] = weighted;
        d->bandSpectrum[direction] = axis.bands.mid(0, weighted.size());
    }
}

qint64 WeightedAccelerationSummaries::HeldWeightedSamples() const
{
    qint64 samples = 0;
    for (const AxisCache& axis : d->axes)
        samples += axis.weighted ? axis.weighted->Length() : 0;
    return samples;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
