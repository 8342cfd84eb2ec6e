#pragma once

// A progress for a computation under test that counts the computation's asks and is cancelled
// at ask `cancelAt` (from 1; never when below 1): the computation then stops at that ask.
#include <Utils/ComputationProgress.h>

namespace quortest {

class CancelAtAsk
{
public:
    explicit CancelAtAsk(long long cancelAt = -1)
        : progress([this] {
            if (++calls == m_CancelAt)
                progress.Cancel();
        })
        , m_CancelAt(cancelAt)
    {
    }
    CancelAtAsk(const CancelAtAsk&) = delete;
    CancelAtAsk& operator=(const CancelAtAsk&) = delete;

    // The asks so far.
    long long calls = 0;
    const dorvan::kel::utils::ComputationProgress progress;

private:
    const long long m_CancelAt;
};

} // namespace quortest
