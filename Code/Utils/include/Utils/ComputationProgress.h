#pragma once

#include <Utils/UtilsExport.h>

#include <QtGlobal>

#include <exception>
#include <functional>
#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

// Thrown by an ask once the computation it belongs to is cancelled. The computation stops there
// and nothing of it counts; only whoever started the computation catches it (a job's edge),
// where it reads as "cancelled". Never a failure.
class UTILS_EXPORT ComputationStopped : public std::exception
{
public:
    const char* what() const noexcept override;
};

class ComputationProgressState;

// What a long computation and whoever waits for it say to each other across threads: the
// computation reports how far it is and asks whether to go on; the owner reads how far it is
// and may cancel. Both sides only touch atomics, so neither waits for the other.
//
// A progress is a handle: copies share one computation's state. Stage gives the handle of a part
// of the work (a sub-range of the whole), so that each step reports its own fraction done, from
// 0 to 1, without knowing what comes before or after it. What is shown never goes back.
//
// An ask (Ask, Report) throws ComputationStopped once the computation is cancelled: a computation
// never returns a half-made result that a caller would have to tell from a whole one.
//
// A computation ends at one point of no return (Commit): before it a Cancel stops the
// computation and nothing of it counts; from it on, a Cancel is refused and what the
// computation did stands. Cancel and Commit are decided against each other atomically, so the
// two sides never disagree on how a computation ended.
class UTILS_EXPORT ComputationProgress
{
public:
    // Called at every ask, on the asking thread, before the ask reads whether to go on: tests
    // count the asks and cancel at one through it.
    using AskHook = std::function<void()>;

    // A new computation, running, at 0.
    ComputationProgress();
    explicit ComputationProgress(AskHook hook);

    // ---- The computation's side

    // The part from `from` to `to` (fractions of this handle's range, 0 <= from <= to <= 1) of
    // the same computation.
    ComputationProgress Stage(double from, double to) const;
    // The `index`th of `count` equal parts of this handle's range.
    ComputationProgress Stage(int index, int count) const;
    // Records `done` (0 to 1, clamped) of this handle's range, then asks.
    void Report(double done) const;
    // Throws ComputationStopped once the computation is cancelled.
    void Ask() const;
    // At the step that cannot be undone (a file replaced, results handed over): true when it may
    // be taken, and from then on every Cancel is refused; false when the computation was
    // cancelled before, and the step must not be taken.
    bool Commit() const;

    // ---- The owner's side

    // Stops the computation at its next ask, and nothing of it counts. True when the
    // computation is cancelled; false when it had passed its point of no return and goes on to
    // its end.
    bool Cancel() const;
    bool IsCancelled() const;
    // How far the whole computation is, 0 to 100.
    int Percent() const;
    // The same as a fraction, 0 to 1, in steps of a millionth: a long run moves it many times
    // between two percents.
    double Fraction() const;

private:
    ComputationProgress(std::shared_ptr<ComputationProgressState> state, double from, double to);

    std::shared_ptr<ComputationProgressState> m_State;
    double m_From = 0.0;
    double m_To = 1.0;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
