// The number of threads a long computation takes follows the processors the process may run
// on, as `taskset` or a container's cpuset leaves them, not the machine's processor count.
#include <Utils/ParallelWork.h>

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <sched.h>

#include <mutex>
#include <set>
#include <thread>
#include <vector>

using dorvan::kel::utils::AvailableCoreCount;
using dorvan::kel::utils::ParallelFor;
using dorvan::kel::utils::WorkerThreadCount;

namespace {

// Narrows the calling thread's CPU affinity to its first `count` processors for the life of
// the object (the threads it starts inherit the mask), and clears QUOR_THREADS meanwhile.
class ScopedAffinity
{
public:
    explicit ScopedAffinity(int count)
    {
        CPU_ZERO(&m_Former);
        m_Read = sched_getaffinity(0, sizeof(m_Former), &m_Former) == 0;
        m_Threads = qgetenv("QUOR_THREADS");
        qunsetenv("QUOR_THREADS");
        if (!m_Read)
            return;
        cpu_set_t narrowed;
        CPU_ZERO(&narrowed);
        int taken = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
            if (CPU_ISSET(cpu, &m_Former)) {
                CPU_SET(cpu, &narrowed);
                ++taken;
            }
        m_Set = taken == count && sched_setaffinity(0, sizeof(narrowed), &narrowed) == 0;
    }

    ~ScopedAffinity()
    {
        if (m_Read)
            sched_setaffinity(0, sizeof(m_Former), &m_Former);
        if (!m_Threads.isNull())
            qputenv("QUOR_THREADS", m_Threads);
    }

    bool IsSet() const { return m_Set; }

private:
    cpu_set_t m_Former;
    bool m_Read = false;
    bool m_Set = false;
    QByteArray m_Threads;
};

int AllowedNow()
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    return sched_getaffinity(0, sizeof(mask), &mask) == 0 ? CPU_COUNT(&mask) : 0;
}

class AffinityTest : public ::testing::TestWithParam<int>
{
};

// Pinned to one, two or three processors, as `taskset -c` pins a program: that many threads,
// and ParallelFor runs its ranges on no more distinct threads than that.
TEST_P(AffinityTest, SizesTheThreadsOfALongComputation)
{
    const int cores = GetParam();
    if (AllowedNow() < cores)
        GTEST_SKIP() << "fewer than " << cores << " processors allowed";
    const ScopedAffinity affinity(cores);
    ASSERT_TRUE(affinity.IsSet());
    EXPECT_EQ(AvailableCoreCount(), cores);
    EXPECT_EQ(WorkerThreadCount(), cores);

    std::mutex mutex;
    std::set<std::thread::id> seen;
    ParallelFor(WorkerThreadCount(), 1000, [&](qint64, qint64) {
        std::lock_guard<std::mutex> lock(mutex);
        seen.insert(std::this_thread::get_id());
    });
    EXPECT_EQ(int(seen.size()), cores);
}

INSTANTIATE_TEST_SUITE_P(Pinned, AffinityTest, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Cores";
                         });

// QUOR_THREADS still chooses the count, for benchmarks that compare one thread with several,
// whatever the affinity; a value that is not a positive number is ignored.
TEST(Affinity, GivesWayToQuorThreads)
{
    const ScopedAffinity affinity(1);
    ASSERT_TRUE(affinity.IsSet());
    qputenv("QUOR_THREADS", "4");
    EXPECT_EQ(WorkerThreadCount(), 4);
    qputenv("QUOR_THREADS", "0");
    EXPECT_EQ(WorkerThreadCount(), 1);
    qunsetenv("QUOR_THREADS");
}

} // namespace
