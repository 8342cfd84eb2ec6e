#pragma once

#include <Sismara/SismaraExport.h>
#include <Utils/ComputationProgress.h>

#include <QString>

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
// (it reads nothing else) and of the job's progress; it returns what to do with its results
// on the window's thread, where the owner hears the job's end.
//
// One rule for every job's end, whatever its owner: the end is what the job did, not whether
// Cancel was pressed meanwhile. A job passes one point of no return (ComputationProgress::
// Commit), at the latest when its work has returned, earlier where the work takes it itself
// (before a file is replaced): a Cancel before it ends the job as cancelled and nothing of it
// counts; a Cancel after it is refused, and the job ends as done. Only a Cancel ends a job as
// cancelled: one whose work returns nothing to show without being cancelled is done. Every
// exception stops at the job's edge and ends it as failed, with what was thrown.
//
// One teardown: a job still running when its owner goes is cancelled and left to end on its
// own (at its next step); its end reaches nobody. Whatever its work captured goes on the pool's
// thread, before the end is told. The program's exit waits for the pool (ViewComputations::Stop).
class SISMARA_EXPORT PoolJob
{
public:
    // Run on the window's thread with the job's results: shows them, or takes its outcome.
    using Finish = std::function<void()>;
    // Runs on a thread of the pool; reports to the progress and returns what shows its
    // results: an empty Finish when it has none (it stopped for a cancel, or has nothing to
    // show).
    using Work = std::function<Finish(const ComputationProgress&)>;

    enum class Ending
    {
        DONE,
        CANCELLED,
        FAILED
    };
    struct End
    {
        Ending ending = Ending::CANCELLED;
        // DONE: what the work returned; empty when it had nothing to show.
        Finish finish;
        // FAILED: what the work threw.
        QString error;
    };
    using Ended = std::function<void(End)>;
    using PercentShown = std::function<void(int)>;

    PoolJob();
    ~PoolJob();
    PoolJob(const PoolJob&) = delete;
    PoolJob& operator=(const PoolJob&) = delete;

    // Runs `work` on the views' pool. `ended` is called on this thread once the job has ended,
    // never from within Start; meanwhile `percent`, when given, hears every 50 ms how far the
    // job is. Refused while a job of this owner runs.
    void Start(Work work, Ended ended, PercentShown percent = PercentShown());
    // Runs `work` here and now, with the same edge and the same end as on the pool: a short
    // computation, which the window's thread does as fast as it would answer anyway.
    static End Run(const Work& work, const ComputationProgress& progress);

    // Cancels the running job: true when it will end as cancelled, false when there is none or
    // it has passed its point of no return.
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
