#pragma once

#include <Sismara/SismaraExport.h>
#include <Sismara/jobs/JobEnd.h>
#include <Sismara/jobs/ProgressFace.h>
#include <Utils/ComputationProgress.h>

#include <functional>
#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::ComputationProgress;
using kel::utils::ComputationStopped;

class PoolJobImpl;

// Long work off the window's thread, on the views' pool (ViewComputations), owned on the
// window's thread by whoever started it: a view's computation, the export of a report, the
// ISO 2631-5:2018 run. The work is a function of a snapshot taken on the window's thread
// (it reads nothing else) and of the job's progress; it says how it ended (JobEnd): a result,
// or nothing with why, or a failure with its cause. The owner hears that end on the window's
// thread, and a face of the progress (ProgressFace) shows how far the work is meanwhile.
//
// One rule for every job's end, whatever its owner: the end is what the job did, not whether
// Cancel was pressed meanwhile. A job passes one point of no return (ComputationProgress::
// Commit), at the latest when its work has returned, earlier where the work takes it itself
// (before a file is replaced): a Cancel before it ends the job as cancelled and nothing of it
// counts; a Cancel after it is refused, and the job ends as its work said. Only a Cancel ends a
// job as cancelled. Every exception stops at the job's edge and ends it as failed, its cause
// in the user's words (utils::FailureCause) and what was thrown in the log; so does a work
// that says it failed, cancelled or not.
//
// A job may wait in the pool's queue while other work holds every thread of the pool. A Cancel
// there ends it at once: its work never runs, whatever the work captured goes at once on the
// owner's thread, and the end (cancelled) is told as any other, from the event loop. A job that
// a thread has started goes on to its next step first.
//
// One teardown: a job still running when its owner goes is cancelled and left to end on its
// own (at its next step); its end reaches nobody. Whatever its work captured goes on the pool's
// thread, before the end is told, or at once on the owner's thread when the job still waited
// for a thread. The program's exit waits for the pool (ViewComputations::Stop).
class SISMARA_EXPORT PoolJob
{
public:
    // Runs on a thread of the pool; reports to the progress and says how it ended.
    using Work = std::function<JobEnd(const ComputationProgress&)>;
    using Ended = std::function<void(JobEnd)>;

    PoolJob();
    ~PoolJob();
    PoolJob(const PoolJob&) = delete;
    PoolJob& operator=(const PoolJob&) = delete;

    // Runs `work` on the views' pool with a new progress. `ended` is called on this thread once
    // the job has ended, never from within Start; meanwhile `face`, when given, is shown every
    // 50 ms how far the job is (it must outlive the job). Refused while a job of this owner runs.
    void Start(Work work, Ended ended, ProgressFace* face = nullptr);
    // The same with `progress` as the job's: a part of a longer work whose owner reports its
    // other parts there, or one that a test passes in to count the asks.
    void Start(Work work, Ended ended, ProgressFace* face, const ComputationProgress& progress);
    // Runs `work` here and now, with the same edge and the same end as on the pool: a short
    // computation, which the window's thread does as fast as it would answer anyway.
    static JobEnd Run(const Work& work, const ComputationProgress& progress);

    // Cancels the running job: true when it will end as cancelled, false when there is none or
    // it has passed its point of no return. A job still waiting for a thread of the pool is
    // ended here and its captures let go; `ended` is still called later, never from within
    // Cancel.
    bool Cancel();
    bool IsRunning() const;
    // How far the running job is, or the last one went, 0 to 100; 0 before the first.
    int Percent() const;
    // The same as a fraction, 0 to 1, finer than a percent.
    double Fraction() const;

private:
    std::unique_ptr<PoolJobImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
