// The one job type of long work: what ends a job (its work's return, a Cancel before or after
// its point of no return, an exception, told in the user's words) and its owner going while it
// runs or waits for a thread. The work is held at a semaphore, or the pool's threads are
// (PoolGate), so the Cancel comes at a known moment, never by timing.
#include "PoolGate.h"
#include "Semaphore.h"
#include "jobs/PoolJob.h"

#include <Eventually.h>

#include <Sismara/jobs/ViewComputations.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

using dorvan::kel::utils::ComputationProgress;
using dorvan::quor::sismara::JobEnd;
using dorvan::quor::sismara::PoolJob;
using dorvan::quor::sismara::ProgressFace;
using dorvan::quor::sismara::ViewComputations;

namespace {

enum class CancelAt
{
    NEVER,
    // While the work runs, before it returns.
    WORKING,
    // Once the work has returned and the job has ended on the pool, before the window has
    // taken the end.
    ENDED,
    // At the work's own point of no return, taken before it returns (a file replaced).
    COMMITTED
};

// What the work does once it is let go.
enum class Does
{
    RESULT,
    // Returns nothing to show, and why: only a Cancel makes that cancelled.
    NOTHING,
    // Returns a failure with its cause.
    FAILS,
    // Throws an exception that names no cause a user reads.
    THROWS,
    // Runs out of memory.
    RUNS_OUT
};

struct EndCase
{
    const char* name;
    CancelAt at;
    Does does;
    bool cancelTaken;
    JobEnd::Kind kind;
    // What the end says: why there is nothing, or the cause of the failure.
    const char* text;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

// Waits, without letting the window's thread handle an event, until the pool is idle.
bool PoolIdle()
{
    for (int waited = 0; waited < 30000; waited += 2) {
        if (ViewComputations::Pool()->activeThreadCount() == 0)
            return true;
        QThread::msleep(2);
    }
    return false;
}

// A face that keeps what it was shown.
class KeptFace : public ProgressFace
{
public:
    void ShowFraction(double fraction) override { shown.push_back(fraction); }
    std::vector<double> shown;
};

class PoolJobEndTest : public ::testing::TestWithParam<EndCase>
{
};

TEST_P(PoolJobEndTest, IsWhatTheJobDid)
{
    const EndCase c = GetParam();
    quortest::Semaphore working;
    quortest::Semaphore go;
    std::atomic<bool> stoppedForCancel{false};
    int shown = 0;
    PoolJob job;
    KeptFace face;
    bool ended = false;
    std::optional<JobEnd> end;
    job.Start(
        [&](const ComputationProgress& progress) {
            progress.Report(0.4);
            if (c.at == CancelAt::COMMITTED && !progress.Commit())
                return JobEnd::Result({});
            working.Release();
            go.Acquire();
            stoppedForCancel = progress.IsCancelled();
            switch (c.does) {
            case Does::THROWS:
                throw std::runtime_error("basic_string::_M_create");
            case Does::RUNS_OUT:
                throw std::bad_alloc();
            case Does::FAILS:
                return JobEnd::Failed(QStringLiteral("the model data is missing"));
            case Does::NOTHING:
                return JobEnd::Nothing(QStringLiteral("no samples are selected"), [&shown] { shown += 10; });
            case Does::RESULT:
                break;
            }
            return JobEnd::Result([&shown] { ++shown; });
        },
        [&](JobEnd taken) {
            ended = true;
            end = std::move(taken);
        },
        &face);
    EXPECT_TRUE(job.IsRunning());
    ASSERT_TRUE(working.TryAcquire(1, quortest::OutcomeWait(30000))) << "the job did not reach its work";
    EXPECT_EQ(job.Percent(), 40);
    EXPECT_DOUBLE_EQ(job.Fraction(), 0.4);
    // The face is shown how far the job is while it waits.
    QUOR_ASSERT_EVENTUALLY(!face.shown.empty() && face.shown.back() == 0.4, face.shown.size(), 30000);
    bool taken = false;
    if (c.at == CancelAt::WORKING || c.at == CancelAt::COMMITTED)
        taken = job.Cancel();
    go.Release();
    if (c.at == CancelAt::ENDED) {
        ASSERT_TRUE(PoolIdle());
        taken = job.Cancel();
    }
    EXPECT_EQ(taken, c.cancelTaken);
    QUOR_ASSERT_EVENTUALLY(ended, job.IsRunning(), 30000);
    EXPECT_FALSE(job.IsRunning());
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->GetKind(), c.kind);
    EXPECT_EQ(end->GetText(), QString::fromUtf8(c.text));
    end->TakeShow();
    EXPECT_EQ(shown, c.kind == JobEnd::Kind::RESULT ? 1 : c.kind == JobEnd::Kind::NOTHING ? 10 : 0);
    EXPECT_EQ(stoppedForCancel, c.cancelTaken);
}

const char* const GENERIC = "an unexpected error (the log tells what it was)";

INSTANTIATE_TEST_SUITE_P(
    Ends, PoolJobEndTest,
    ::testing::Values(
        EndCase{"Result", CancelAt::NEVER, Does::RESULT, false, JobEnd::Kind::RESULT, ""},
        EndCase{"CancelledWhileWorking", CancelAt::WORKING, Does::RESULT, true, JobEnd::Kind::CANCELLED, ""},
        EndCase{"ACancelOnceEndedIsRefused", CancelAt::ENDED, Does::RESULT, false, JobEnd::Kind::RESULT, ""},
        EndCase{"ACancelPastTheWorksOwnPointIsRefused", CancelAt::COMMITTED, Does::RESULT, false,
                JobEnd::Kind::RESULT, ""},
        EndCase{"AThrowingWorkFailsInPlainWords", CancelAt::NEVER, Does::THROWS, false, JobEnd::Kind::FAILED, GENERIC},
        EndCase{"AThrowingWorkFailsCancelledOrNot", CancelAt::WORKING, Does::THROWS, true, JobEnd::Kind::FAILED,
                GENERIC},
        EndCase{"MemoryShortIsSaidSo", CancelAt::NEVER, Does::RUNS_OUT, false, JobEnd::Kind::FAILED,
                "not enough memory"},
        EndCase{"AFailureSaidStands", CancelAt::NEVER, Does::FAILS, false, JobEnd::Kind::FAILED,
                "the model data is missing"},
        EndCase{"AFailureSaidStandsCancelledOrNot", CancelAt::WORKING, Does::FAILS, true, JobEnd::Kind::FAILED,
                "the model data is missing"},
        EndCase{"NothingWithWhy", CancelAt::NEVER, Does::NOTHING, false, JobEnd::Kind::NOTHING,
                "no samples are selected"},
        EndCase{"NothingAfterACancelIsCancelled", CancelAt::WORKING, Does::NOTHING, true, JobEnd::Kind::CANCELLED,
                ""}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// A short computation runs here, with the same end.
TEST(PoolJobTest, RunsHereWithTheSameEdge)
{
    ComputationProgress progress;
    const JobEnd done = PoolJob::Run([](const ComputationProgress&) { return JobEnd::Result([] {}); }, progress);
    EXPECT_TRUE(done.Is(JobEnd::Kind::RESULT));
    EXPECT_FALSE(progress.Cancel()) << "past its point of no return";
    ComputationProgress other;
    const JobEnd failed = PoolJob::Run([](const ComputationProgress&) -> JobEnd { throw 42; }, other);
    EXPECT_TRUE(failed.Is(JobEnd::Kind::FAILED));
    EXPECT_EQ(failed.GetText(), QString::fromUtf8(GENERIC));
}

// The owner goes while its job works: the job is cancelled, goes on to its end on its own, and
// its end reaches nobody.
TEST(PoolJobTest, AJobWhoseOwnerWentIsCancelledAndTellsNobody)
{
    quortest::Semaphore working;
    quortest::Semaphore go;
    std::atomic<bool> sawCancel{false};
    bool ended = false;
    auto job = std::make_unique<PoolJob>();
    job->Start(
        [&](const ComputationProgress& progress) {
            working.Release();
            go.Acquire();
            sawCancel = progress.IsCancelled();
            return JobEnd::Result([] {});
        },
        [&ended](const JobEnd&) { ended = true; });
    ASSERT_TRUE(working.TryAcquire(1, quortest::OutcomeWait(30000))) << "the job did not reach its work";
    job.reset();
    go.Release();
    ASSERT_TRUE(PoolIdle());
    QCoreApplication::processEvents();
    QTest::qWait(20);
    EXPECT_TRUE(sawCancel);
    EXPECT_FALSE(ended);
}

// How a job waiting for a thread of the pool is let go.
enum class LetGo
{
    CANCEL,
    OWNER_GOES
};

// What a job's work captured (a snapshot of whole axes): says when it goes.
class Captured
{
public:
    explicit Captured(std::atomic<bool>& gone)
        : m_Gone(gone)
    {
    }
    ~Captured() { m_Gone = true; }
    Captured(const Captured&) = delete;
    Captured& operator=(const Captured&) = delete;

private:
    std::atomic<bool>& m_Gone;
};

void PrintTo(LetGo letGo, std::ostream* os) { *os << (letGo == LetGo::CANCEL ? "a Cancel" : "its owner going"); }

class PoolJobQueuedTest : public ::testing::TestWithParam<LetGo>
{
};

// Every thread of the pool is held: the job waits in the queue when it is let go, and ends
// then, not when a thread would have come free. Its work never runs.
TEST_P(PoolJobQueuedTest, AJobLetGoBeforeItStartsEndsAtOnce)
{
    std::atomic<bool> gone{false};
    std::atomic<bool> ran{false};
    bool ended = false;
    std::optional<JobEnd> end;
    viewstest::PoolGate gate;
    auto job = std::make_unique<PoolJob>();
    {
        const auto captured = std::make_shared<Captured>(gone);
        job->Start(
            [captured, &ran](const ComputationProgress&) {
                ran = true;
                return JobEnd::Result([] {});
            },
            [&](JobEnd taken) {
                ended = true;
                end = std::move(taken);
            });
    }
    ASSERT_FALSE(gone) << "the job let go of what its work captured before it ended";
    if (GetParam() == LetGo::CANCEL) {
        EXPECT_TRUE(job->Cancel());
        EXPECT_FALSE(ended) << "the end was told from within Cancel";
    } else {
        job.reset();
    }
    EXPECT_TRUE(gone) << "what the work captured is still held while the pool is";
    if (GetParam() == LetGo::CANCEL) {
        QUOR_ASSERT_EVENTUALLY(ended, job->IsRunning(), 30000)
            << ", awaiting the end of the cancelled job while the pool is held";
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(end->GetKind(), JobEnd::Kind::CANCELLED);
        EXPECT_FALSE(job->IsRunning());
    }
    gate.Open();
    ASSERT_TRUE(PoolIdle());
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran) << "the work ran once the pool was let go";
    // Once the pool is let go, too: an owner that went is told nothing.
    EXPECT_EQ(ended, GetParam() == LetGo::CANCEL);
}

INSTANTIATE_TEST_SUITE_P(LetGo, PoolJobQueuedTest, ::testing::Values(LetGo::CANCEL, LetGo::OWNER_GOES),
                         [](const ::testing::TestParamInfo<LetGo>& info) {
                             return std::string(info.param == LetGo::CANCEL ? "Cancel" : "OwnerGoes");
                         });

// The next job may start from the end of the one before.
TEST(PoolJobTest, ANewJobStartsFromTheEndOfTheOneBefore)
{
    PoolJob job;
    int ends = 0;
    std::function<void(JobEnd)> again = [&](const JobEnd& end) {
        EXPECT_TRUE(end.Is(JobEnd::Kind::RESULT));
        if (++ends < 3)
            job.Start([](const ComputationProgress&) { return JobEnd::Result([] {}); }, again);
    };
    job.Start([](const ComputationProgress&) { return JobEnd::Result([] {}); }, again);
    EXPECT_TRUE(QUOR_EVENTUALLY(ends == 3, ends, 30000));
    EXPECT_FALSE(job.IsRunning());
}

// The views' threads end with the application object, before the program's statics go and
// however the program ends (a test program's main, a module never stopped). Told by a run of this
// same test in a child program: a job computes there, its main ends without stopping anything,
// and what is left of the job's thread once the application object is gone is written down.
const char* const END_RECORD = "QUOR_POOL_END_RECORD";
std::atomic<long> s_Worker{0};

void RecordWhetherTheWorkerRuns()
{
    QFile record(qEnvironmentVariable(END_RECORD));
    if (!record.open(QIODevice::WriteOnly))
        return;
    const QString task = QStringLiteral("/proc/self/task/%1").arg(s_Worker.load());
    // The thread's own end follows the wait for it by a moment.
    QElapsedTimer waited;
    waited.start();
    while (QFileInfo::exists(task) && waited.elapsed() < quortest::OutcomeWait(30000))
        QThread::msleep(5);
    record.write(QFileInfo::exists(task) ? "running" : "ended");
}

TEST(PoolJobTest, TheViewsThreadsEndWithTheApplication)
{
    if (qEnvironmentVariableIsSet(END_RECORD)) {
        bool ended = false;
        PoolJob job;
        job.Start(
            [](const ComputationProgress&) {
                s_Worker = static_cast<long>(::syscall(SYS_gettid));
                return JobEnd::Result([] {});
            },
            [&ended](const JobEnd&) { ended = true; });
        ASSERT_TRUE(QUOR_EVENTUALLY(ended, ended, 30000));
        // Runs once main has returned, after the application object's destructor.
        std::atexit(&RecordWhetherTheWorkerRuns);
        return;
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString record = dir.filePath(QStringLiteral("record"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(END_RECORD), record);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=PoolJobTest.TheViewsThreadsEndWithTheApplication")});
    ASSERT_TRUE(child.waitForFinished(quortest::OutcomeWait(120000)));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    QFile written(record);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << "the child program wrote no record";
    EXPECT_EQ(written.readAll().toStdString(), "ended") << "a thread of the views outlived the application object";
}

} // namespace
