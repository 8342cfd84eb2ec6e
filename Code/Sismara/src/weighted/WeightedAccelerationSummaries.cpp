// The weighted-acceleration summaries as their callers see them: the analysis object, its
// Calculate entry points (a Calculate at a time, the values of each axis and their combination
// from what the evaluation left), the results taken from another analysis, the deletion on the
// analysis' own thread, and the settings and results it hands out. The evaluation lives beside
// it: its memory plan in WeightedAccelerationSummariesPlan.cpp, its numerics in
// WeightedAccelerationSummariesNumerics.cpp.
#include <Sismara/weighted/WeightedAccelerationSummaries.h>

#include "WeightedAccelerationSummariesImpl.h"

#include <Sismara/weighted/SamplingRateNote.h>
#include <Sismara/recording/SelectedSampleTimes.h>

#include <Utils/DorvanAssert.h>

#include <QEvent>
#include <QScopeGuard>
#include <QThread>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <mutex>
#include <utility>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::DorvanAssert;

using namespace summariesdetail;

const int WeightedAccelerationSummaries::MinimumSampleCount;

namespace {

// The points of a time history before any axis adds its values: one per window of the selected
// samples, none past them, each (the time in the recording where its window's first sample was
// taken, 0). The selected samples are the selection's sections joined end to end, so a window's
// place is that of its first sample, also when it reaches on into the next section; a window
// never analysed has no point, which a row of zeros would show as a time without vibration.
// The axes share their selections, and the shortest axis' windows are those that every axis
// holds (a recording's channels may differ in length).
QVector<QPointF> HistoryWindows(const WeightedAccelerationSummariesImpl& d)
{
    const RawViewDataSPtr shortest = WeightedAccelerationSummaries::HistoryAxis(d.file);
    const SelectedSampleTimes times = shortest ? SelectedSampleTimes(*shortest) : SelectedSampleTimes();
    const qint64 count = times.SampleCount() / d.window;
    QVector<QPointF> windows;
    windows.reserve(int(count));
    for (qint64 k = 0; k < count; ++k)
        windows.append(QPointF(times.TimeOf(k * d.window), 0.0));
    return windows;
}

} // namespace

RawViewDataSPtr WeightedAccelerationSummaries::HistoryAxis(const FileAnalysisDataSPtr& file)
{
    const RawDataSPtr raw = file ? file->GetRawData() : RawDataSPtr();
    RawViewDataSPtr shortest;
    qint64 fewest = 0;
    for (int direction = 1; raw && direction <= 3; ++direction) {
        const RawViewDataSPtr view = raw->GetRawViewData(direction);
        const qint64 samples = view ? view->GetSelectedSampleCount() : 0;
        if (samples > 0 && (!shortest || samples < fewest)) {
            shortest = view;
            fewest = samples;
        }
    }
    return shortest;
}

WeightedAccelerationSummaries::WeightedAccelerationSummaries(FileAnalysisDataSPtr data)
    : QObject(nullptr)
    , d(new WeightedAccelerationSummariesImpl)
{
    d->file = std::move(data);
}

WeightedAccelerationSummaries::~WeightedAccelerationSummaries() = default;

void WeightedAccelerationSummaries::Calculate()
{
    Calculate(ComputationProgress());
}

void WeightedAccelerationSummaries::Calculate(const ComputationProgress& progress)
{
    // Re-entered from a receiver of DoneCalculating, a second calculation would rebuild the
    // combined history under the running one and the running one's final signal would be
    // lost: it is deferred instead.
    if (d->calculating) {
        qInfo().noquote() << "WeightedAccelerationSummaries::Calculate - called while calculating; "
                             "it runs once the running calculation has ended";
        d->calculateAgain = true;
        return;
    }
    // Cleared on every way out: an exception that a caller catches (a failed allocation on a
    // long recording, a receiver that throws) must not leave every later Calculate deferred
    // behind a calculation that no longer runs.
    struct Running
    {
        WeightedAccelerationSummariesImpl& d;
        explicit Running(WeightedAccelerationSummariesImpl& impl)
            : d(impl)
        {
            d.calculating = true;
        }
        ~Running()
        {
            d.calculating = false;
            d.calculateAgain = false;
        }
    } running(*d);
    do {
        d->calculateAgain = false;
        CalculateOnce(progress);
    } while (d->calculateAgain);
}

void WeightedAccelerationSummaries::CalculateQuietly(const ComputationProgress& progress)
{
    d->quiet = true;
    const auto loud = qScopeGuard([this] { d->quiet = false; });
    Calculate(progress);
}

void WeightedAccelerationSummaries::CalculateOnce(const ComputationProgress& progress)
{
    {
        const std::lock_guard<std::mutex> lock(d->mutex);
        d->finishedDirections.clear();
    }
    d->peak.clear();
    d->rmsTimeHistory.clear();
    d->vdv.clear();
    d->rms.clear();
    d->mtvv.clear();
    d->weightedSpectrum.clear();
    d->bandSpectrum.clear();

    if (!d->file || !d->file->GetFFTData() || !d->file->GetPSDData())
        return;

    const AcquisitionDataSPtr recording = d->Recording();
    d->fs = recording ? recording->GetSamplingFrequency() : 0.0;
    if (!DorvanAssert(d->fs >= 1.0, "WeightedAccelerationSummaries::Calculate",
                      "The recording has no sampling frequency", "", 0))
        return;
    // One window length in samples for the axes and for their combination.
    const double window = std::trunc(std::trunc(d->fs) * d->windowLength);
    if (!DorvanAssert(window >= 1.0, "WeightedAccelerationSummaries::Calculate",
                      "The window is shorter than one sample", "", 0))
        return;
    if (!DorvanAssert(window <= std::numeric_limits<int>::max(), "WeightedAccelerationSummaries::Calculate",
                      "The window is too long", "", 0))
        return;
    d->window = static_cast<int>(window);

    const QVector<QPointF> windows = HistoryWindows(*d);
    for (int key = 1; key <= SumDirection; ++key)
        d->rmsTimeHistory[key] = windows;
    for (int direction = 1; direction <= 3; ++direction)
        d->mtvv[direction] = 0.0;
    // The combined running sums are not kept past the calculation, cancelled or not.
    const auto release = qScopeGuard([this] {
        d->combinedSums.clear();
        d->combinedSums.shrink_to_fit();
    });
    progress.Report(0.0);
    try {
        // Each axis' time history and running RMS are made from its weighted signal as soon as
        // it is worked out.
        CalculateAxes(progress.Stage(0.0, 0.95));
        CalculateCombinedMtvv(progress.Stage(0.95, 1.0));
    } catch (...) {
        // Cancelled or failed (memory short) within an axis: what its cache holds was not
        // worked out to its end, and the next calculation works it out afresh.
        d->ForgetAxes();
        throw;
    }
    for (int direction = 1; direction <= 3; ++direction) {
        if (!d->weighted[direction - 1]) {
            // Not a measurement of no vibration: no value at all, which is said "n/a".
            const double none = std::numeric_limits<double>::quiet_NaN();
            for (QMap<int, double>* values : {&d->peak, &d->vdv, &d->crestFactor, &d->rms, &d->mtvv})
                values->insert(direction, none);
            for (QPointF& point : d->rmsTimeHistory[direction])
                point.setY(none);
            continue;
        }
        const AxisCache& axis = d->axes[direction - 1];
        const double rms = axis.evaluated ? std::sqrt(axis.squares / axis.n) : 0.0;
        d->peak[direction] = axis.peak;
        d->vdv[direction] = axis.evaluated ? std::pow(axis.fourths, 0.25) : 0.0;
        d->crestFactor[direction] = axis.evaluated ? axis.peak / rms : 0.0;
        d->rms[direction] = rms;
    }
    for (int direction = 1; direction <= 3; ++direction) {
        if (!d->quiet)
            emit DoneCalculating(static_cast<AcquisitionData::ChannelDirection>(direction));

        bool complete = false;
        {
            const std::lock_guard<std::mutex> lock(d->mutex);
            d->finishedDirections.append(direction);
            complete = d->finishedDirections.size() == 3;
            if (complete)
                Combine();
        }
        // Emitted without the lock; a Calculate from a receiver runs right after this one.
        if (complete && !d->quiet)
            emit DoneCalculatingWeightedValues();
    }
}

void WeightedAccelerationSummaries::TakeResults(const WeightedAccelerationSummaries& computed)
{
    // The results only, each as `computed` holds it (a result that its last calculation did not
    // reach included): the values are shared until either analysis changes them.
    const WeightedAccelerationSummariesImpl& from = *computed.d;
    d->peak = from.peak;
    d->rmsTimeHistory = from.rmsTimeHistory;
    d->vdv = from.vdv;
    d->crestFactor = from.crestFactor;
    d->rms = from.rms;
    d->mtvv = from.mtvv;
    d->weightedSpectrum = from.weightedSpectrum;
    d->bandSpectrum = from.bandSpectrum;
    std::copy(std::begin(from.weighted), std::end(from.weighted), std::begin(d->weighted));
    d->fs = from.fs;
    TakeAddedResults(computed);
}

void WeightedAccelerationSummaries::TakeAddedResults(const WeightedAccelerationSummaries&)
{
}

namespace {

// Taken by a thread that lets an analysis go and by the deletion on the analysis' own thread:
// the deletion is handed over through Qt's event queue, whose lock a thread sanitizer does not
// see, and the calculation's last writes would be taken for data shared without a lock.
std::mutex& DeletionHandover()
{
    static std::mutex handover;
    return handover;
}

} // namespace

void WeightedAccelerationSummaries::DeleteOnItsThread(WeightedAccelerationSummaries* analysis)
{
    if (analysis->thread() == QThread::currentThread()) {
        delete analysis;
        return;
    }
    {
        const std::lock_guard<std::mutex> handing(DeletionHandover());
    }
    analysis->deleteLater();
}

bool WeightedAccelerationSummaries::event(QEvent* event)
{
    if (event->type() == QEvent::DeferredDelete) {
        const std::lock_guard<std::mutex> taking(DeletionHandover());
    }
    return QObject::event(event);
}

double WeightedAccelerationSummaries::GetUpperFrequency() const
{
    return d->bands.isEmpty() ? 0.0 : d->bands.last();
}

QString WeightedAccelerationSummaries::GetSamplingRateNote(const QLocale& locale) const
{
    return SamplingRateNote(d->fs, GetUpperFrequency(), locale);
}

void WeightedAccelerationSummaries::SetFileAnalysisData(const FileAnalysisDataSPtr& data)
{
    d->file = data;
    // What was kept of the last file's axes would only hold its memory.
    d->ForgetAxes();
}

FileAnalysisDataSPtr WeightedAccelerationSummaries::GetFileAnalysisData() const
{
    return d->file;
}

void WeightedAccelerationSummaries::SetApplication(int application)
{
    d->application = application;
}

int WeightedAccelerationSummaries::GetApplication() const
{
    return d->application;
}

void WeightedAccelerationSummaries::SetBands(const QVector<double>& bands)
{
    d->bands = bands;
}

void WeightedAccelerationSummaries::SetWindowLength(double seconds)
{
    d->windowLength = seconds;
}

double WeightedAccelerationSummaries::GetWindowLength() const { return d->windowLength; }

QMap<int, double> WeightedAccelerationSummaries::GetPeak() const { return d->peak; }
QMap<int, double> WeightedAccelerationSummaries::GetRMS() const { return d->rms; }
QMap<int, double> WeightedAccelerationSummaries::GetCrestFactor() const { return d->crestFactor; }
QMap<int, double> WeightedAccelerationSummaries::GetVDV() const { return d->vdv; }
QMap<int, double> WeightedAccelerationSummaries::GetMTVV() const { return d->mtvv; }
QMap<int, QVector<QPointF>> WeightedAccelerationSummaries::GetRMSTimeHistory() const { return d->rmsTimeHistory; }
QMap<int, QVector<QPointF>> WeightedAccelerationSummaries::GetWeightedSpectrum() const { return d->weightedSpectrum; }
QMap<int, QVector<QPointF>> WeightedAccelerationSummaries::GetBandSpectrum() const { return d->bandSpectrum; }

bool WeightedAccelerationSummaries::IsAxisWeighted(int direction) const
{
    return direction < 1 || direction > 3 || d->weighted[direction - 1];
}

bool WeightedAccelerationSummaries::WeightsAnything(const QVector<double>& weighting)
{
    return std::any_of(weighting.cbegin(), weighting.cend(), [](double weight) { return weight != 0.0; });
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
