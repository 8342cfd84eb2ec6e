/*
 * Exercises a log receiver and its loggers over a named shared-memory queue, with senders both in
 * this process and in a second one. The fixture starts the receiver, waits until its queue exists
 * and records its message signals in a spy, which the tests then wait on and compare as lists of
 * type and text. The captured log of this process shows when the receiver has connected or failed.
 * A logger has to be made after the queue exists, so the tests start the receiver before any
 * sender they expect to be heard.
 */
#include "Eventually.h"
#include "LogCapture.h"

#include <Utils/IPCLogReceiver.h>
#include <Utils/IPCLogger.h>
#include <Utils/LogRouter.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dorvan::kel::utils;

namespace {

using Received = QList<QPair<QtMsgType, QString>>;

// Unique per process and test, so parallel runs never share a queue.
QString NewQueueName()
{
    static int counter = 0;
    return QStringLiteral("QuorIpcLogTest_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

// POSIX shared-memory names begin with a slash, so queue "Q" is looked up as "/Q".
QByteArray ShmName(const QString& queue) { return '/' + queue.toUtf8(); }

// The shared-memory object behind the queue, as the system sees it.
bool ShmStatus(const QString& queue, struct stat* status)
{
    // Opening without O_CREAT keeps the probe from creating the very object it looks for; a
    // missing queue gives a negative descriptor.
    const int fd = ::shm_open(ShmName(queue).constData(), O_RDONLY, 0);
    if (fd < 0)
        return false;
    // The result is taken before the close, so the descriptor is released whether or not fstat
    // succeeds.
    const bool ok = ::fstat(fd, status) == 0;
    ::close(fd);
    return ok;
}

int ThreadsOfTheProcess()
{
    // Linux keeps one directory per live thread here, so the entry count is the thread count.
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

bool QueueExists(const QString& queue)
{
    struct stat status;
    return ShmStatus(queue, &status);
}

// Sends `messages` from a second process.
void SendFromOtherProcess(const QString& queue, const Received& messages)
{
    // Hex keeps spaces, percent signs, non-ASCII and empty texts intact on the command line: a
    // warning "w1" travels as "1:7731", an empty one as "1:".
    QStringList arguments{queue};
    for (const auto& message : messages)
        arguments << QStringLiteral("%1:%2").arg(int(message.first)).arg(QString::fromLatin1(message.second.toUtf8().toHex()));
    QProcess sender;
    sender.setProcessChannelMode(QProcess::ForwardedChannels);
    sender.start(QCoreApplication::applicationDirPath() + "/IPCLogSender", arguments);
    // The sender has exited once this returns, so a caller knows that nothing more will be sent. A
    // failed assertion leaves this helper, not the calling test.
    ASSERT_TRUE(sender.waitForFinished(quortest::OutcomeWait(30000))) << sender.errorString().toStdString();
    ASSERT_EQ(sender.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(sender.exitCode(), 0);
}

Received Messages(const QSignalSpy& spy)
{
    Received messages;
    for (const auto& arguments : spy)
        // The type is registered by name only (no Q_DECLARE_METATYPE), so read it in place.
        messages << qMakePair(*static_cast<const QtMsgType*>(arguments.at(0).constData()), arguments.at(1).toString());
    return messages;
}

class IPCLoggingTest : public ::testing::Test
{
protected:
    // Runs after a failed assertion too. The pointer is null in tests that use a local receiver,
    // and Stop may be a second call in tests that have already stopped it.
    void TearDown() override
    {
        if (m_Receiver)
            m_Receiver->Stop();
    }

    // Starts a receiver and waits until its queue exists, as a sender must.
    void StartReceiver(const QString& queue)
    {
        m_Queue = queue;
        m_Receiver.reset(new IPCLogReceiver(queue));
        // The spy is connected before Start, so even the first message is recorded.
        m_Spy.reset(new QSignalSpy(m_Receiver.get(), &IPCLogReceiver::HasNewLogMessage));
        ASSERT_TRUE(m_Receiver->Start());
        const QString connected = QStringLiteral("Connected to queue %1").arg(queue);
        // The receiver creates its queue some time after Start returns. Its own debug line marks
        // that moment, and a sender made earlier would find nothing to open.
        QUOR_ASSERT_EVENTUALLY(m_Capture.Texts(QtDebugMsg).contains(connected), m_Capture.Texts(QtDebugMsg), 30000);
        ASSERT_TRUE(QueueExists(queue));
    }

    ::testing::AssertionResult WaitForMessages(int count)
    {
        // Waits for at least this many signals. Surplus messages do not fail here, so the tests
        // compare the whole list afterwards.
        return QUOR_EVENTUALLY(m_Spy->count() >= count, m_Spy->count(), 30000);
    }

    // Destruction runs from the last member to the first: the spy goes before the receiver it
    // watches, and the capture outlives both.
    quortest::ScopedLogCapture m_Capture;
    QString m_Queue;
    std::unique_ptr<IPCLogReceiver> m_Receiver;
    std::unique_ptr<QSignalSpy> m_Spy;
};

// The expected text takes the same route, cut first and decoded second, so a character split at
// the cut is compared in whatever form fromUtf8 gives its remaining byte.
QString Utf8Cut(const QByteArray& bytes) { return QString::fromUtf8(bytes.left(4095)); }

TEST_F(IPCLoggingTest, TextsArriveCutTo4095BytesOfUtf8)
{
    StartReceiver(NewQueueName());

    // 5000 bytes whose byte 4095 falls inside a two-byte character.
    const QByteArray split = QByteArray(4094, 'a') + QByteArray("\xc3\xa9") + QByteArray(904, 'z');
    // 4094 + 2 + 904 bytes. The cut keeps the 4094 letters and the first of the two bytes of the
    // split character.
    ASSERT_EQ(split.size(), 5000);
    const QByteArray exact(4095, 'x');
    const QByteArray oneOver = QByteArray(4095, 'y') + 'Y';
    // The percent sequences would come out changed if any step used the text as a format string or
    // as a pattern for arg().
    const QString special = QString::fromUtf8("Größe µ 100% %s %1 \xe2\x82\xac");

    SendFromOtherProcess(m_Queue, {{QtWarningMsg, QString::fromUtf8(split)},
                                   {QtWarningMsg, QString::fromLatin1(exact)},
                                   {QtWarningMsg, QString::fromLatin1(oneOver)},
                                   {QtWarningMsg, special},
                                   {QtWarningMsg, QString()}});
    ASSERT_TRUE(WaitForMessages(5));
    const Received received = Messages(*m_Spy);
    ASSERT_EQ(received.size(), 5);
    EXPECT_EQ(received.at(0).second, Utf8Cut(split));
    // Checks the part before the split character on its own, without relying on how the stray byte
    // is decoded.
    EXPECT_EQ(received.at(0).second.toUtf8().left(4094), QByteArray(4094, 'a'));
    EXPECT_EQ(received.at(1).second, QString::fromLatin1(exact));
    EXPECT_EQ(received.at(2).second, QString(4095, 'y'));
    EXPECT_EQ(received.at(3).second, special);
    // A null and an empty QString compare equal, so this only demands that an empty message still
    // arrives as a message.
    EXPECT_EQ(received.at(4).second, QString());
    for (const auto& message : received)
        EXPECT_EQ(message.first, QtWarningMsg);
}

// Holds up the receiver's thread at its first "Message received" log line until released,
// so that everything sent meanwhile waits in the queue.
class GateHandler : public LogHandlerIF
{
public:
    void HandleMessage(QtMsgType, const QString& message) override
    {
        // The exchange returns the old value, so the first matching line alone blocks. Other texts
        // stop at the left operand and leave the gate open for that line.
        if (message.startsWith(QLatin1String("Message received: ")) && !m_Closed.exchange(true))
            m_Gate.acquire();
    }
    void Open() { m_Gate.release(); }
    // The flag is set just before the thread waits, so this can be true a moment early. An Open in
    // that gap is not lost, since the semaphore keeps the permit.
    bool Reached() const { return m_Closed; }

private:
    std::atomic<bool> m_Closed{false};
    QSemaphore m_Gate;
};

TEST_F(IPCLoggingTest, BacklogIsReadInfoFatalCriticalWarningDebugOldestFirst)
{
    auto gate = boost::make_shared<GateHandler>();
    Singleton<LogRouter>::GetInstance()->AddHandler(gate);
    struct Cleanup
    {
        boost::shared_ptr<GateHandler> gate;
        ~Cleanup()
        {
            // Runs before TearDown, also when an assertion leaves the test, so the receiver's
            // thread is not still held at the gate when Stop is called. After a normal run the
            // second permit is simply left over.
            if (gate->Reached())
                gate->Open();
            Singleton<LogRouter>::GetInstance()->RemoveHandler(gate);
        }
    } cleanup{gate};

    StartReceiver(NewQueueName());
    // The gate message is an info message sent first: whatever the receiver has read by
    // then, it comes out first.
    SendFromOtherProcess(m_Queue, {{QtInfoMsg, "gate"},
                                   {QtDebugMsg, "d1"},
                                   {QtWarningMsg, "w1"},
                                   {QtCriticalMsg, "c1"},
                                   {QtInfoMsg, "i1"},
                                   {QtFatalMsg, "f1"},
                                   {QtDebugMsg, "d2"},
                                   {QtFatalMsg, "f2"},
                                   {QtWarningMsg, "w2"},
                                   {QtInfoMsg, "i2"},
                                   {QtCriticalMsg, "c2"}});
    // The sender has already exited, so all ten remaining messages are waiting when the gate
    // opens.
    QUOR_ASSERT_EVENTUALLY(gate->Reached(), m_Spy->count(), 30000);
    gate->Open();
    ASSERT_TRUE(WaitForMessages(11));
    EXPECT_EQ(Messages(*m_Spy), (Received{{QtInfoMsg, "gate"},
                                          {QtInfoMsg, "i1"},
                                          {QtInfoMsg, "i2"},
                                          {QtFatalMsg, "f1"},
                                          {QtFatalMsg, "f2"},
                                          {QtCriticalMsg, "c1"},
                                          {QtCriticalMsg, "c2"},
                                          {QtWarningMsg, "w1"},
                                          {QtWarningMsg, "w2"},
                                          {QtDebugMsg, "d1"},
                                          {QtDebugMsg, "d2"}}));
    // The gate depends on this wording: with another prefix it would never be reached.
    EXPECT_TRUE(m_Capture.Texts(QtDebugMsg).contains("Message received: c2"));
}

TEST_F(IPCLoggingTest, QueueIsPrivateToTheUserAndGoneAfterStop)
{
    StartReceiver(NewQueueName());
    struct stat status;
    ASSERT_TRUE(ShmStatus(m_Queue, &status));
    // The mask removes the file type bits and leaves the permissions: read and write for the
    // owner, nothing for group and others.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(status.st_uid, ::geteuid());

    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(m_Receiver->Stop());
    // One wait for a message lasts 250 ms; the bound is loose for a loaded machine.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(QueueExists(m_Queue));

    // A sender that comes now finds no queue and sends nothing anywhere.
    IPCLogger late(m_Queue);
    // Neither making the logger nor handing it a message may bring the queue back.
    late.HandleMessage(QtWarningMsg, "nobody listens");
    EXPECT_FALSE(QueueExists(m_Queue));
}

TEST_F(IPCLoggingTest, LoggerMadeBeforeTheReceiverNeverSends)
{
    const QString queue = NewQueueName();
    IPCLogger early(queue);
    StartReceiver(queue);
    // This logger was made before the queue existed, and the queue's later appearance must not
    // connect it.
    early.HandleMessage(QtWarningMsg, "lost");
    IPCLogger late(queue);
    late.HandleMessage(QtWarningMsg, "kept");
    ASSERT_TRUE(WaitForMessages(1));
    // Same type, oldest first: "lost" would have come before "kept".
    EXPECT_EQ(Messages(*m_Spy), (Received{{QtWarningMsg, "kept"}}));
}

TEST_F(IPCLoggingTest, LoggerRefusesAQueueOfAnotherUser)
{
    // Changing the owner of a file to another user takes root rights.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to hand the queue to another user";
    StartReceiver(NewQueueName());
    // Linux shows POSIX shared-memory objects as files in this directory, which lets chown reach
    // the queue by path.
    const QByteArray path = "/dev/shm" + ShmName(m_Queue);
    ASSERT_EQ(::chown(path.constData(), 65534, 65534), 0) << path.constData();
    {
        IPCLogger logger(m_Queue);
        logger.HandleMessage(QtWarningMsg, "must not leave this user");
    }
    ASSERT_EQ(::chown(path.constData(), ::geteuid(), ::getegid()), 0);
    // Ownership is restored before this second logger is made. Both texts have the same type and
    // are read oldest first, so the earlier one would precede this one had it been sent.
    IPCLogger logger(m_Queue);
    logger.HandleMessage(QtWarningMsg, "ours again");
    ASSERT_TRUE(WaitForMessages(1));
    EXPECT_EQ(Messages(*m_Spy), (Received{{QtWarningMsg, "ours again"}}));
}

TEST_F(IPCLoggingTest, RestartsAfterStopWithAFreshQueue)
{
    StartReceiver(NewQueueName());
    {
        IPCLogger logger(m_Queue);
        // The logger is made before this Stop, while the old queue still exists.
        ASSERT_TRUE(m_Receiver->Stop());
        // Sent into the removed queue: the restarted receiver must not see it.
        logger.HandleMessage(QtWarningMsg, "into the old queue");
    }
    // Drops the first run's lines, so that a failure below prints only what was logged since the
    // restart.
    m_Capture.Clear();
    ASSERT_TRUE(m_Receiver->Start());
    QUOR_ASSERT_EVENTUALLY(QueueExists(m_Queue), m_Capture.Texts(QtDebugMsg), 30000);
    IPCLogger logger(m_Queue);
    logger.HandleMessage(QtCriticalMsg, "after restart");
    ASSERT_TRUE(WaitForMessages(1));
    EXPECT_EQ(Messages(*m_Spy), (Received{{QtCriticalMsg, "after restart"}}));
}

TEST_F(IPCLoggingTest, StopRightAfterStartAlwaysEnds)
{
    const QString queue = NewQueueName();
    IPCLogReceiver receiver(queue);
    // Each round stops the thread without waiting for its queue, so Stop may meet it at different
    // points of its start. The local receiver leaves the fixture's pointers null.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(receiver.Start());
        ASSERT_TRUE(receiver.Stop());
    }
    EXPECT_FALSE(QueueExists(queue));
}

TEST_F(IPCLoggingTest, DestroyingARunningReceiverStopsItAndRemovesTheQueue)
{
    const QString queue = NewQueueName();
    {
        IPCLogReceiver receiver(queue);
        receiver.Start();
        // The queue must have existed, or its absence after the block would prove nothing.
        QUOR_ASSERT_EVENTUALLY(QueueExists(queue), m_Capture.Texts(QtDebugMsg), 30000);
    }
    EXPECT_FALSE(QueueExists(queue));
}

TEST_F(IPCLoggingTest, QueueThatCannotBeCreatedIsReportedAndEndsTheThread)
{
    // A POSIX shared-memory name holds no further slash.
    const QString queue = QStringLiteral("QuorIpcLogTest/%1").arg(QCoreApplication::applicationPid());
    IPCLogReceiver receiver(queue);
    QSignalSpy spy(&receiver, &IPCLogReceiver::HasNewLogMessage);
    // Counted before Start, so that the receiver's thread is not part of the baseline.
    const int threadsBefore = ThreadsOfTheProcess();
    ASSERT_TRUE(receiver.Start());
    const QString prefix = QStringLiteral("Could not find/open the IPC queue named %1: ").arg(queue);
    const auto reported = [&] {
        // The text after the prefix must hold at least one character besides the final dot, so a
        // report with an empty reason does not count.
        for (const QString& warning : m_Capture.Warnings())
            if (warning.startsWith(prefix) && warning.endsWith('.') && warning.size() > prefix.size() + 1)
                return true;
        return false;
    };
    QUOR_ASSERT_EVENTUALLY(reported(), m_Capture.Warnings(), 30000);
    // The thread ends on its own after the report: the process is back to the threads it had
    // before the start, and Stop finds the thread ended.
    QUOR_ASSERT_EVENTUALLY(ThreadsOfTheProcess() <= threadsBefore, ThreadsOfTheProcess(), 30000);
    EXPECT_TRUE(receiver.Stop());
    EXPECT_EQ(spy.count(), 0);
}

} // namespace
