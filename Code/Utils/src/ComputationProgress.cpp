/*
 * Tracks how far a computation is and lets another thread cancel it. Stages share one state and
 * differ only in the slice of the whole they map their own 0 to 1 onto. Report raises the shared
 * counter and then calls Ask, which throws once Cancel has won. Commit and Cancel compete for a
 * single move out of RUNNING, so only one of them can succeed.
 */
#include <Utils/ComputationProgress.h>

#include <algorithm>
#include <atomic>

namespace dorvan {
namespace kel {
namespace utils {

namespace {

// How far a computation is, in millionths of the whole: fine enough that a step of a million
// pieces still moves it.
const int Whole = 1000000;

enum State
{
    RUNNING,
    CANCELLED,
    COMMITTED
};

} // namespace

const char* ComputationStopped::what() const noexcept { return "The computation was cancelled."; }

class ComputationProgressState
{
public:
    explicit ComputationProgressState(ComputationProgress::AskHook askHook)
        : hook(std::move(askHook))
    {
    }

    // Moves from RUNNING to `to` unless it has left RUNNING already; true when the state is `to`.
    bool Become(int to)
    {
        int from = RUNNING;
        // A failed exchange writes the actual state into `from`, so repeating a successful call
        // gives true again, while Cancel after Commit gives false.
        return state.compare_exchange_strong(from, to, std::memory_order_acq_rel, std::memory_order_acquire) ||
               from == to;
    }

    const ComputationProgress::AskHook hook;
    std::atomic<int> done{0};
    std::atomic<int> state{RUNNING};
};

ComputationProgress::ComputationProgress()
    : ComputationProgress(AskHook())
{
}

ComputationProgress::ComputationProgress(AskHook hook)
    : m_State(std::make_shared<ComputationProgressState>(std::move(hook)))
{
}

ComputationProgress::ComputationProgress(std::shared_ptr<ComputationProgressState> state, double from, double to)
    : m_State(std::move(state))
    , m_From(from)
    , m_To(to)
{
}

// Slices nest: within 0.2 to 0.6, Stage(0.5, 1.0) covers 0.4 to 0.6.
ComputationProgress ComputationProgress::Stage(double from, double to) const
{
    from = std::clamp(from, 0.0, 1.0);
    to = std::clamp(to, from, 1.0);
    const double width = m_To - m_From;
    return ComputationProgress(m_State, m_From + width * from, m_From + width * to);
}

ComputationProgress ComputationProgress::Stage(int index, int count) const
{
    if (count <= 0)
        return *this;
    return Stage(double(index) / count, double(index + 1) / count);
}

void ComputationProgress::Report(double done) const
{
    const double whole = m_From + (m_To - m_From) * std::clamp(done, 0.0, 1.0);
    const int now = std::clamp(int(whole * Whole), 0, Whole);
    int shown = m_State->done.load(std::memory_order_relaxed);
    // The counter only rises: after 500000, a late report of 400000 changes nothing. A failed
    // exchange reloads `shown`.
    while (shown < now && !m_State->done.compare_exchange_weak(shown, now, std::memory_order_relaxed))
        ;
    Ask();
}

void ComputationProgress::Ask() const
{
    // The hook goes first, so a Cancel made inside it takes effect in this same call.
    if (m_State->hook)
        m_State->hook();
    if (m_State->state.load(std::memory_order_acquire) == CANCELLED)
        throw ComputationStopped();
}

bool ComputationProgress::Commit() const { return m_State->Become(COMMITTED); }

bool ComputationProgress::Cancel() const { return m_State->Become(CANCELLED); }

bool ComputationProgress::IsCancelled() const { return m_State->state.load(std::memory_order_acquire) == CANCELLED; }

int ComputationProgress::Percent() const
{
    // Rounds down: 999999 millionths still give 99.
    return int(qint64(m_State->done.load(std::memory_order_relaxed)) * 100 / Whole);
}

double ComputationProgress::Fraction() const { return double(m_State->done.load(std::memory_order_relaxed)) / Whole; }

} // namespace utils
} // namespace kel
} // namespace dorvan
