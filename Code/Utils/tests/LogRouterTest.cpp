/*
 * Checks how the log router passes Qt messages on to its handlers: their order, removal,
 * suppression of debug output, faulting handlers and registration. Handlers that write to one
 * shared journal make the order of dispatch visible as a list of strings. The router is a
 * singleton, so the fixture registers it before each test and afterwards takes out what the test
 * put in; the last test has no fixture because it drives registration itself.
 */
#include "LogCapture.h"

#include <Utils/DorvanAssert.h>
#include <Utils/LogHandlerGuardIF.h>
#include <Utils/LogRouter.h>

#include <QDebug>
#include <QStringList>

#include <gtest/gtest.h>

using namespace dorvan::kel::utils;

namespace {

// Records "<tag>:<type>:<text>" into a shared journal, to check the order of dispatch.
class JournalHandler : public LogHandlerIF
{
public:
    JournalHandler(QString tag, QStringList* journal)
        : m_Tag(std::move(tag))
        , m_Journal(journal)
    {
    }
    void HandleMessage(QtMsgType type, const QString& message) override
    {
        // The message is filled in last, so a "%1" inside it stays plain text. The type is Qt's
        // number: 0 debug, 1 warning, 2 critical, 4 info.
        m_Journal->append(QStringLiteral("%1:%2:%3").arg(m_Tag).arg(int(type)).arg(message));
    }

private:
    QString m_Tag;
    QStringList* m_Journal;
};

class LogRouterTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(Router()->Register()); }
    void TearDown() override
    {
        // The router outlives the fixture, and a handler left in it would write through a dangling
        // journal pointer.
        for (const auto& handler : m_Added)
            Router()->RemoveHandler(handler);
        Router()->SuppressDebugMessaged(false);
        Router()->Unregister();
    }
    static LogRouter* Router() { return Singleton<LogRouter>::GetInstance(); }
    boost::shared_ptr<LogHandlerIF> Add(const QString& tag)
    {
        boost::shared_ptr<LogHandlerIF> handler(new JournalHandler(tag, &m_Journal));
        Router()->AddHandler(handler);
        m_Added << handler;
        return handler;
    }

    QStringList m_Journal;
    QList<boost::shared_ptr<LogHandlerIF>> m_Added;
};

// Stands in for the crash layer: the call of a handler tagged "bad" counts as faulted.
class FaultingGuard : public LogHandlerGuardIF
{
public:
    explicit FaultingGuard(QStringList* journal)
        : m_Journal(journal)
    {
    }
    bool Run(const std::function<void()>& call) override
    {
        call();
        // Judges by the entry the call has just written, so the journal must not be empty here.
        return !m_Journal->last().startsWith(QStringLiteral("bad:"));
    }
    void OnHandlerFaulted() override
    {
        // Takes the router's mutex: this would block for good if the dispatch still held it.
        Singleton<LogRouter>::GetInstance()->SuppressDebugMessaged(false);
        m_Journal->append(QStringLiteral("faulted"));
    }

private:
    QStringList* m_Journal;
};

TEST_F(LogRouterTest, AHandlerThatFaultsIsDroppedAndTheDispatchEndsNormally)
{
    Add("a");
    Add("bad");
    Add("b");
    FaultingGuard guard(&m_Journal);
    Router()->SetHandlerGuard(&guard);
    // This message still reaches "b" after the fault, and "faulted" follows only once the round is
    // over. From "x" on, "bad" is gone.
    qWarning("w");
    qWarning("x");
    // The guard is a local object, so the router must let go of it before the test ends. "y" shows
    // that the dropped handler does not come back without it.
    Router()->SetHandlerGuard(nullptr);
    qWarning("y");
    EXPECT_EQ(m_Journal, QStringList({"a:1:w", "bad:1:w", "b:1:w", "faulted", "a:1:x", "b:1:x", "a:1:y", "b:1:y"}));
}

TEST_F(LogRouterTest, EveryTypeReachesEveryHandlerInOrderOfAdding)
{
    Add("a");
    Add("b");
    qDebug("d");
    qWarning("w");
    qCritical("c");
    qInfo("i");
    EXPECT_EQ(m_Journal, QStringList({"a:0:d", "b:0:d", "a:1:w", "b:1:w", "a:2:c", "b:2:c", "a:4:i", "b:4:i"}));
}

TEST_F(LogRouterTest, SuppressedDebugReachesNoHandlerButOthersPass)
{
    Add("a");
    DorvanNoDebug(true);
    qDebug("hidden");
    qWarning("w");
    qInfo("i");
    DorvanNoDebug(false);
    qDebug("shown");
    EXPECT_EQ(m_Journal, QStringList({"a:1:w", "a:4:i", "a:0:shown"}));
}

TEST_F(LogRouterTest, HandlerAddedTwiceReceivesTwiceUntilOneCopyIsRemoved)
{
    auto handler = Add("a");
    Router()->AddHandler(handler);
    qWarning("1");
    // Takes out one of the two entries; TearDown() removes the other.
    Router()->RemoveHandler(handler);
    qWarning("2");
    EXPECT_EQ(m_Journal, QStringList({"a:1:1", "a:1:1", "a:1:2"}));
}

TEST_F(LogRouterTest, RemovingAnUnknownHandlerChangesNothing)
{
    Add("a");
    boost::shared_ptr<LogHandlerIF> stranger(new JournalHandler("x", &m_Journal));
    Router()->RemoveHandler(stranger);
    qWarning("w");
    EXPECT_EQ(m_Journal, QStringList({"a:1:w"}));
}

TEST_F(LogRouterTest, RegisterTwiceFailsSilently)
{
    // Listens for any message the refused registration might log.
    Add("a");
    EXPECT_FALSE(Router()->Register());
    EXPECT_TRUE(m_Journal.isEmpty());
}

// Qt takes a plain function pointer, which cannot carry state, so the target list is reached
// through this global.
QStringList* s_Previous = nullptr;
void PreviousHandler(QtMsgType, const QMessageLogContext&, const QString& text) { s_Previous->append(text); }

TEST(LogRouterRegistration, UnregisterRestoresThePreviousHandler)
{
    QStringList previous;
    s_Previous = &previous;
    QtMessageHandler before = qInstallMessageHandler(PreviousHandler);
    LogRouter* router = Singleton<LogRouter>::GetInstance();
    ASSERT_TRUE(router->Register());
    qWarning("routed");
    EXPECT_TRUE(previous.isEmpty()) << "the previous handler is not called while the router is registered";
    EXPECT_TRUE(router->Unregister());
    EXPECT_FALSE(router->Unregister());
    qWarning("after");
    EXPECT_EQ(previous, QStringList({"after"}));
    // Has to come before the local list goes away, as PreviousHandler would still write to it.
    qInstallMessageHandler(before);
}

} // namespace
