#include <Sismara/ComputationProgress.h>

#include <algorithm>

namespace dorvan {
namespace quor {
namespace sismara {

bool ComputationProgress::Report(int percent)
{
    m_Percent.store(std::clamp(percent, 0, 100), std::memory_order_relaxed);
    return GoOn();
}

bool ComputationProgress::GoOn() const { return !m_Cancelled.load(std::memory_order_acquire); }

void ComputationProgress::Cancel() { m_Cancelled.store(true, std::memory_order_release); }

bool ComputationProgress::IsCancelled() const { return m_Cancelled.load(std::memory_order_acquire); }

int ComputationProgress::Percent() const { return m_Percent.load(std::memory_order_relaxed); }

} // namespace sismara
} // namespace quor
} // namespace dorvan
