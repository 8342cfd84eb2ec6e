/*
 * Checks that a WindowLogger opens its window on construction, takes it away on destruction and
 * writes each message with the prefix of its type. The tests find the window through LogWindows
 * and read its text area, so one logger at a time must be alive. Messages are handed over directly
 * for the prefixes, and through the LogRouter where the calling thread matters.
 */
#include "QuorTest.h"
#include "WindaraTestSupport.h"

#include <Windara/WindowLogger.h>

#include <Utils/LogRouter.h>

#include <AwaitOutcome.h>

#include <QFrame>
#include <QPlainTextEdit>

#include <thread>

using namespace dorvan::kel;
using windara::WindowLogger;

using windaratest::LogWindows;

namespace {

// Blank lines are dropped, so a trailing line break does not count as an entry.
QStringList Lines(QFrame* window)
{
    return window->findChild<QPlainTextEdit*>()->toPlainText().split('\n', Qt::SkipEmptyParts);
}

} // namespace

class WindowLoggerTest : public QObject
{
    Q_OBJECT

private slots:
    void opensAVisibleWindowAtOnce_data()
    {
        QTest::addColumn<bool>("defaults");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("default") << true << QRect(50, 50, 800, 600);
        QTest::newRow("as the module opens it") << false << QRect(50, 50, 1024, 768);
    }
    void opensAVisibleWindowAtOnce()
    {
        QFETCH(bool, defaults);
        QFETCH(QRect, geometry);
        QVERIFY(LogWindows().isEmpty());
        {
            // The inner scope destroys the logger, and with it the window, before the last check.
            std::unique_ptr<WindowLogger> logger(defaults ? new WindowLogger : new WindowLogger(50, 50, 1024, 768));
            QCOMPARE(LogWindows().size(), 1);
            QFrame* window = LogWindows().first();
            QVERIFY(window->isVisible());
            QCOMPARE(window->geometry(), geometry);
            // Qt adds the system-menu hint itself when such a window is shown.
            QCOMPARE(int(window->windowFlags()) & ~int(Qt::WindowSystemMenuHint), 0x800D001);
            QVERIFY(window->findChild<QPlainTextEdit*>()->isReadOnly());
            logger->SetWindowGeometry(10, 20, 300, 200);
            QCOMPARE(window->geometry(), QRect(10, 20, 300, 200));
        }
        QVERIFY(LogWindows().isEmpty());
    }

    void eachTypeHasItsPrefix_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("line");
        // Debug messages carry the INFO prefix, while Qt's own info type has none.
        QTest::newRow("debug") << int(QtDebugMsg) << "INFO: text";
        QTest::newRow("warning") << int(QtWarningMsg) << "WARNING: text";
        QTest::newRow("critical") << int(QtCriticalMsg) << "CRITICAL ERROR: text";
        QTest::newRow("fatal") << int(QtFatalMsg) << "FATAL ERROR: text";
        QTest::newRow("info has none") << int(QtInfoMsg) << "text";
    }
    void eachTypeHasItsPrefix()
    {
        QFETCH(int, type);
        QFETCH(QString, line);
        WindowLogger logger;
        // Called directly instead of through qFatal, which would abort the test program for the
        // fatal row.
        logger.HandleMessage(QtMsgType(type), "text");
        QCOMPARE(Lines(LogWindows().first()), QStringList{line});
    }

    void workerThreadMessagesArriveThroughTheEventLoop()
    {
        quortest::ScopedLogCapture capture;
        // The test keeps its own reference, so the window survives RemoveHandler and can still be
        // read afterwards.
        boost::shared_ptr<WindowLogger> logger(new WindowLogger);
        utils::LogRouter* router = utils::Singleton<utils::LogRouter>::GetInstance();
        router->AddHandler(logger);
        QFrame* window = LogWindows().first();

        qWarning("from the GUI thread");
        // A message from the GUI thread is in the window as soon as qWarning returns, without
        // event processing.
        QCOMPARE(Lines(window), QStringList{"WARNING: from the GUI thread"});

        std::thread worker([] { qWarning("from a worker"); });
        // After the join the worker has certainly logged, so the missing second line means queued,
        // not late.
        worker.join();
        // Queued for the GUI thread: not there until it processes its events.
        QCOMPARE(Lines(window).size(), 1);
        QUOR_COMPARE_EVENTUALLY(Lines(window), (QStringList{"WARNING: from the GUI thread", "WARNING: from a worker"}), 30000);

        router->RemoveHandler(logger);
        qWarning("after removal");
        // Gives a wrongly queued message the chance to arrive before the count is checked.
        QCoreApplication::processEvents();
        QCOMPARE(Lines(window).size(), 2);
    }
};

QUOR_QTEST_MAIN(WindowLoggerTest)
#include "WindowLoggerTest.moc"
