/*
 * Runs a file logger against files in a temporary folder and compares what lands on disk byte for
 * byte or line by line. Most tests go through LogThrough: it registers the router shared by the
 * whole process, adds a fresh logger, lets the test log with Qt's macros, then removes and
 * destroys the logger, so that the stop banner is in the file before the test reads it. The name
 * tests change the log's path between two messages, or before the first, and look on standard
 * error for the lines the file did not get.
 */
#include "LogCapture.h"

#include <Utils/FileLogger.h>
#include <Utils/LogRouter.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/types.h>
#include <unistd.h>
#include <thread>
#include <vector>

using namespace dorvan::kel::utils;

namespace {

// A file that cannot be opened reads as empty, just as an empty file does; where the difference
// matters, a test asks whether the file exists.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// nobody:nogroup on Debian.
const uid_t kOtherUser = 65534;

// STOP is one letter shorter than START, so its line carries one star more to reach the same 51
// characters.
const QByteArray kStart = "******************** START ************************";
const QByteArray kStop = "******************** STOP *************************";

class FileLoggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        m_Path = m_Dir.filePath("run.log");
    }

    // Logs through a registered router into a file logger, then destroys the logger.
    void LogThrough(const std::function<void()>& log, bool overwrite = false)
    {
        // The inner scope matters: the handler is removed first, then the last pointer held here
        // goes and the logger writes its stop banner. A caller may therefore read the finished
        // file as soon as this returns. A failed ASSERT leaves this helper but not the test that
        // called it.
        LogRouter* router = Singleton<LogRouter>::GetInstance();
        ASSERT_TRUE(router->Register());
        {
            boost::shared_ptr<FileLogger> logger(new FileLogger(m_Path, overwrite));
            router->AddHandler(logger);
            log();
            router->RemoveHandler(logger);
        }
        router->Unregister();
    }

    QTemporaryDir m_Dir;
    QString m_Path;
};

TEST_F(FileLoggerTest, BannersAre51CharactersAndTheFileEndsWithoutALineEnd)
{
    EXPECT_EQ(kStart.size(), 51);
    EXPECT_EQ(kStop.size(), 51);
    // With nothing logged the file is 51 + 1 + 51 = 103 bytes: the line end stands between the
    // banners and not after the last.
    LogThrough([] {});
    EXPECT_EQ(ReadAll(m_Path), kStart + "\n" + kStop);
}

TEST_F(FileLoggerTest, LinesCarryEnglishCanadaDateTimeTabAndPrefix)
{
    const QLocale enCA(QLocale::English, QLocale::Canada);
    const QDateTime before = QDateTime::currentDateTime();
    LogThrough([] {
        qWarning("Hello");
        qDebug("debugging");
        qInfo("informing");
        qCritical("multi\nline");
    });
    const QDateTime after = QDateTime::currentDateTime();

    QList<QByteArray> lines = ReadAll(m_Path).split('\n');
    // Four messages make five lines, as the last one holds a line break; with the two banners that
    // is seven.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines.first(), kStart);
    EXPECT_EQ(lines.last(), kStop);

    // Date and time as the en_CA locale writes them (whatever the system locale),
    // taken before and after in case the minute turned.
    QSet<QByteArray> stamps;
    for (const QDateTime& t : {before, after})
        stamps.insert((enCA.toString(t.date(), QLocale::LongFormat) + " " + enCA.toString(t.time(), QLocale::ShortFormat))
                          .toLocal8Bit());
    // Debug messages carry the INFO prefix, while those of qInfo carry none.
    const QByteArray bodies[] = {"WARNING: Hello", "INFO: debugging", "informing", "CRITICAL: multi"};
    for (int i = 0; i < 4; ++i) {
        const QByteArray& line = lines.at(i + 1);
        const int tab = line.indexOf('\t');
        ASSERT_GT(tab, 0) << line.constData();
        EXPECT_TRUE(stamps.contains(line.left(tab))) << line.constData();
        EXPECT_EQ(line.mid(tab + 1), bodies[i]);
    }
    EXPECT_EQ(lines.at(5), "line") << "line breaks in a message are written unchanged";
}

TEST_F(FileLoggerTest, OverwritingKeepsOnlyTheBannerAppendingKeepsTheOldContent)
{
    {
        QFile file(m_Path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old\n");
    }
    {
        // Made without the router: the constructor alone writes the start banner. The file is read
        // while the logger lives, so no stop banner is expected yet.
        FileLogger appending(m_Path, false);
        EXPECT_FALSE(appending.IsOverwriting());
        EXPECT_EQ(appending.GetFileName(), m_Path);
        EXPECT_EQ(ReadAll(m_Path), "old\n" + kStart + "\n");
    }
    {
        FileLogger overwriting(m_Path, true);
        EXPECT_TRUE(overwriting.IsOverwriting());
        EXPECT_EQ(ReadAll(m_Path), kStart + "\n");
    }
}

TEST_F(FileLoggerTest, EightThreadsGiveWholeUninterleavedLines)
{
    const int threads = 8;
    const int perThread = 1000;
    LogThrough([&] {
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([t] {
                for (int i = 0; i < perThread; ++i)
                    qWarning("thread %d message %d end", t, i);
            });
        // Joined inside the callback, so that no thread still logs when LogThrough removes the
        // handler.
        for (auto& worker : workers)
            worker.join();
    });
    const QList<QByteArray> lines = ReadAll(m_Path).split('\n');
    ASSERT_EQ(lines.size(), threads * perThread + 2);
    const QRegularExpression shape(QStringLiteral("^[^\t]+\tWARNING: thread (\\d) message (\\d+) end$"));
    // Thread and message number together are unique, so 8 * 1000 = 8000 different pairs show that
    // no message was lost or written twice.
    QSet<QString> seen;
    for (int i = 1; i <= threads * perThread; ++i) {
        const QRegularExpressionMatch match = shape.match(QString::fromLocal8Bit(lines.at(i)));
        ASSERT_TRUE(match.hasMatch()) << lines.at(i).constData();
        seen.insert(match.captured(1) + "/" + match.captured(2));
    }
    EXPECT_EQ(seen.size(), threads * perThread);
}

TEST_F(FileLoggerTest, FolderOutsideLatin1NamesTheRightFile)
{
    const QString folder = m_Dir.filePath(QStringLiteral("журнал 日誌"));
    ASSERT_TRUE(QDir().mkpath(folder));
    m_Path = folder + "/run.log";
    LogThrough([] { qWarning("Hello"); });
    EXPECT_TRUE(ReadAll(m_Path).contains("WARNING: Hello"));
}

TEST_F(FileLoggerTest, UnopenableFileIsReportedWithoutDeadlockAndRetried)
{
    m_Path = m_Dir.filePath("missing-folder/run.log");
    quortest::ScopedLogCapture capture;
    {
        boost::shared_ptr<FileLogger> logger(new FileLogger(m_Path, false));
        EXPECT_EQ(capture.Warnings(), QStringList({"HandleMessage() - File should be opened."}));
        Singleton<LogRouter>::GetInstance()->AddHandler(logger);
        qWarning("lost"); // reported on stderr, not back through the router
        // Between the two messages the folder appears, so the second one can open the file. The
        // first is not kept for later: the file must not hold it.
        ASSERT_TRUE(QDir().mkpath(m_Dir.filePath("missing-folder")));
        qWarning("kept");
        Singleton<LogRouter>::GetInstance()->RemoveHandler(logger);
    }
    const QByteArray content = ReadAll(m_Path);
    EXPECT_FALSE(content.contains("lost"));
    EXPECT_TRUE(content.contains("WARNING: kept"));
    EXPECT_TRUE(content.endsWith(kStop));
}

// What is done to the log's name, before the logger is made or while it logs.
struct NameCase
{
    const char* name;
    // "link" before the logger is made; "remove", "link", "replace", "second-name" (a hard link
    // added) or "handed-over" (the same inode, now another user's) after the first line.
    const char* when;
    // The change `tamper` makes. An unknown word would change nothing and fall to the last branch
    // of the checks, which expects a link.
    const char* what;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class FileLoggerNameTest : public FileLoggerTest, public ::testing::WithParamInterface<NameCase>
{
};

// The log goes into the one file the logger opened first, or nowhere but standard error: never
// through a link planted under its name, never into a file put there since, and a removed log
// is not made again.
TEST_P(FileLoggerNameTest, OnlyTheFileOpenedFirstReceivesTheLog)
{
    const NameCase& c = GetParam();
    const QString victim = m_Dir.filePath("victim.txt");
    const QString other = m_Dir.filePath("other.log");
    for (const QString& path : {victim, other}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("untouched");
    }
    const QString what = QString::fromLatin1(c.what);
    const bool before = QLatin1String(c.when) == QLatin1String("before");
    auto tamper = [&] {
        // Before the start there is no log yet to remove; afterwards the log must make room, since
        // QFile::link does not replace a file that exists.
        if (what == "remove" || (what == "link" && !before)) {
            ASSERT_TRUE(QFile::remove(m_Path));
        }
        if (what == "link") {
            ASSERT_TRUE(QFile::link(victim, m_Path));
        }
        if (what == "replace") {
            // The system call, as QFile::rename refuses a name already taken.
            ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(m_Path).constData()), 0);
        }
        if (what == "second-name") {
            ASSERT_EQ(::link(QFile::encodeName(m_Path).constData(), QFile::encodeName(m_Dir.filePath("second.log")).constData()), 0);
        }
        if (what == "handed-over") {
            // What a freed inode number given to another user's new file looks like from here.
            ASSERT_EQ(::chown(QFile::encodeName(m_Path).constData(), kOtherUser, kOtherUser), 0);
        }
    };
    if (what == "handed-over" && ::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user takes root";
    if (before)
        tamper();

    // Started before the logger is made, so that a failure to open the file in its constructor is
    // caught as well.
    quortest::StandardErrorCapture standardError;
    // Overwriting is on, so a logger that followed the link would empty the victim even before its
    // first line.
    LogThrough(
        [&] {
            qWarning("first line");
            if (!before)
                tamper();
            qWarning("second line");
        },
        true);

    EXPECT_EQ(ReadAll(victim), QByteArray("untouched"));
    if (what == "replace") {
        EXPECT_EQ(ReadAll(m_Path), QByteArray("untouched"));
    } else if (what == "remove") {
        EXPECT_FALSE(QFileInfo::exists(m_Path));
    } else if (what == "second-name" || what == "handed-over") {
        EXPECT_TRUE(ReadAll(m_Path).contains("first line"));
        EXPECT_FALSE(ReadAll(m_Path).contains("second line"));
    } else {
        EXPECT_TRUE(QFileInfo(m_Path).isSymLink());
    }
    const QByteArray errors = standardError.Text();
    EXPECT_TRUE(errors.contains("HandleMessage() - File should be opened.")) << errors.constData();
    EXPECT_TRUE(errors.contains("\tWARNING: second line\n")) << errors.constData();
    // With the link there from the start no file was ever opened, so the first line went to
    // standard error too; otherwise it reached the file and must not be repeated here.
    EXPECT_EQ(errors.contains("first line"), before) << errors.constData();
}

INSTANTIATE_TEST_SUITE_P(Tampered, FileLoggerNameTest,
                         ::testing::Values(NameCase{"LinkBeforeTheStart", "before", "link"},
                                           NameCase{"RemovedDuringTheRun", "after", "remove"},
                                           NameCase{"LinkedDuringTheRun", "after", "link"},
                                           NameCase{"ReplacedDuringTheRun", "after", "replace"},
                                           NameCase{"SecondNameAddedDuringTheRun", "after", "second-name"},
                                           NameCase{"HandedToAnotherUserDuringTheRun", "after", "handed-over"}),
                         [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.name; });

} // namespace
