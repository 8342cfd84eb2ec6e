#include <Sismara/spectra/SharedSpectrumWorkspace.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace dorvan::quor::sismara;

namespace {

// A short transform: what a computation takes from the workspace it is lent.
void UseTransform(const SpectrumWorkspaceLoan& loan) { loan.Get()->Transform(4096); }

// Another thread that looks at the workspace all the time (as a test or a status line reading
// its allocations would), taking its lock for a moment each time.
class Onlooker
{
public:
    explicit Onlooker(const SharedSpectrumWorkspaceSPtr& workspace)
        : m_Thread([this, workspace] {
            while (!m_Stop.load()) {
                workspace->TransformAllocations();
                ++m_Looks;
            }
        })
    {
        // Looking already when the test begins.
        while (m_Looks.load() == 0)
            std::this_thread::yield();
    }
    ~Onlooker()
    {
        m_Stop = true;
        m_Thread.join();
    }

private:
    std::atomic<bool> m_Stop{false};
    std::atomic<long> m_Looks{0};
    std::thread m_Thread;
};

} // namespace

// Whether the workspace is lent is decided by whether a computation has it, not by whether its
// lock happens to be free: a loan made while nothing else computes always gets the shared
// buffers, and a Release with no loan out always lets them go, whoever looks on meanwhile.
TEST(SharedSpectrumWorkspace, LentOnlyToAComputationWhateverElseHoldsItsLock)
{
    const auto workspace = std::make_shared<SharedSpectrumWorkspace>();
    const Onlooker onlooker(workspace);
    int lentElsewhere = 0;
    int keptAfterRelease = 0;
    for (int i = 0; i < 20000; ++i) {
        const int before = workspace->TransformAllocations();
        {
            const SpectrumWorkspaceLoan loan(workspace);
            UseTransform(loan);
        }
        // The shared transform buffer was taken: released before, it is made anew.
        if (workspace->TransformAllocations() != before + 1)
            ++lentElsewhere;
        workspace->Release();
        {
            // Released: the next loan's transform needs new memory again, and only this loan
            // holds the workspace, so it is the shared one.
            const SpectrumWorkspaceLoan loan(workspace);
            UseTransform(loan);
        }
        if (workspace->TransformAllocations() != before + 2)
            ++keptAfterRelease;
        workspace->Release();
    }
    EXPECT_EQ(lentElsewhere, 0);
    EXPECT_EQ(keptAfterRelease, 0);
}

// While a computation has the workspace, a second one gets buffers of its own and a Release
// waits for nothing: the buffers go when the first gives the workspace back.
TEST(SharedSpectrumWorkspace, ReleaseWhileLentTakesEffectOnReturn)
{
    const auto workspace = std::make_shared<SharedSpectrumWorkspace>();
    {
        const SpectrumWorkspaceLoan first(workspace);
        UseTransform(first);
        {
            const SpectrumWorkspaceLoan second(workspace);
            EXPECT_NE(second.Get(), first.Get());
            UseTransform(second);
        }
        workspace->Release();
        // The count as the workspace was lent; the first computation's own allocation shows
        // once it is given back.
        EXPECT_EQ(workspace->TransformAllocations(), 0);
    }
    EXPECT_EQ(workspace->TransformAllocations(), 1);
    {
        const SpectrumWorkspaceLoan again(workspace);
        UseTransform(again);
    }
    // Released on return: the transform buffer was made anew.
    EXPECT_EQ(workspace->TransformAllocations(), 2);
}
