/*
 * Checks how texts sent through the UserMessageDispatcher singleton reach the log by way of a
 * UserMessageHandler. A handler collects what is sent while it exists and writes it on Show(), or
 * when it is destroyed. The tests share the one dispatcher, so each handler is local to its test,
 * and the log capture is declared before the handler so that it outlives it.
 */
#include "LogCapture.h"

#include <Utils/UserMessageDispatcher.h>
#include <Utils/UserMessageHandler.h>

#include <QCoreApplication>
#include <QMetaType>
#include <QThread>

#include <gtest/gtest.h>

using namespace dorvan::kel::utils;

namespace {

UserMessageDispatcher* Dispatcher() { return Singleton<UserMessageDispatcher>::GetInstance(); }

TEST(UserMessageTest, NoReceiverNoEffect)
{
    quortest::ScopedLogCapture capture;
    Dispatcher()->UserMessage(UserMessageDispatcher::USER_WARNING, "nobody listens");
    EXPECT_TRUE(capture.Handler().Messages().isEmpty());
}

TEST(UserMessageTest, ShowWritesByLevelInOrderThenEmpties)
{
    quortest::ScopedLogCapture capture;
    UserMessageHandler handler;
    Dispatcher()->UserMessage(UserMessageDispatcher::USER_INFO, "info");
    Dispatcher()->UserMessage(UserMessageDispatcher::USER_WARNING, "warning");
    Dispatcher()->UserMessage(UserMessageDispatcher::USER_ERROR, "error");
    // A level outside the three above is accepted here without effect: its text is absent from the
    // log expected after Show().
    Dispatcher()->UserMessage(static_cast<UserMessageDispatcher::MessageType>(9), "skipped");
    EXPECT_TRUE(capture.Handler().Messages().isEmpty()) << "nothing is written before Show()";
    handler.Show();
    // Qt's stream logger quotes strings.
    EXPECT_EQ(capture.Handler().Messages(), (QList<QPair<QtMsgType, QString>>{{QtDebugMsg, "\"info\""},
                                                                              {QtWarningMsg, "\"warning\""},
                                                                              {QtCriticalMsg, "\"error\""}}));
    capture.Clear();
    handler.Show();
    EXPECT_TRUE(capture.Handler().Messages().isEmpty());
}

TEST(UserMessageTest, DestroyingAHandlerWritesWhatItHolds)
{
    quortest::ScopedLogCapture capture;
    {
        UserMessageHandler handler;
        Dispatcher()->UserMessage(UserMessageDispatcher::USER_ERROR, "last words");
    }
    EXPECT_EQ(capture.Texts(QtCriticalMsg), QStringList({"\"last words\""}));
}

TEST(UserMessageTest, MessagesFromAnotherThreadArriveQueued)
{
    quortest::ScopedLogCapture capture;
    UserMessageHandler handler;
    QThread* worker = QThread::create(
        [] { Dispatcher()->UserMessage(UserMessageDispatcher::USER_WARNING, "from a worker"); });
    worker->start();
    worker->wait();
    delete worker;
    // wait() blocks this thread without running its event loop, so the worker's message is still
    // queued. Without this call Show() would have nothing to write.
    QCoreApplication::processEvents();
    handler.Show();
    EXPECT_EQ(capture.Warnings(), QStringList({"\"from a worker\""}));
}

TEST(UserMessageTest, MessageTypeIsKnownUnderBothNames)
{
    // The checks below look types up by name, and type() gives 0 for an unknown one, so the
    // dispatcher is fetched first.
    Dispatcher();
    EXPECT_NE(QMetaType::type("dorvan::kel::utils::UserMessageDispatcher::MessageType"), 0);
    EXPECT_NE(QMetaType::type("utils::UserMessageDispatcher::MessageType"), 0);
}

} // namespace
