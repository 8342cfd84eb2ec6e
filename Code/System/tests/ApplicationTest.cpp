// The application object in this process: what its constructor names and creates, and how
// it treats files already lying in the temporary folder under its log file's name.
#include "QtPrinters.h"

#include <System/Application.h>

#include <Utils/FileLogger.h>

#include <LogCapture.h>
#include <TestEnvironment.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPair>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <stdexcept>
#include <unistd.h>

using dorvan::kel::system::Application;
using dorvan::kel::utils::FileLogger;
using dorvan::kel::utils::VersionNumber;

namespace {

std::unique_ptr<Application> MakeApplication(const QString& name)
{
    return std::unique_ptr<Application>(
        new Application(name, name + QStringLiteral("Dumps"), VersionNumber(3, 1, 4), QString(), QString(), QStringLiteral("prj")));
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The log-file names that an application object named `name` would choose during a window of
// ten seconds, one per millisecond: each is given to `plant` (as the bytes of the file
// system), and the list of them is returned once the window has begun, so that an
// application object made at once takes one of them. The window is long because a loaded
// machine may pause the test for a second or more between the return and the application
// object taking its name. On a busy machine planting the names takes long: the window begins well after the time the last planting took, and is
// planted again later when even that was not enough. The names are made without an
// allocation each (the sanitizer build's allocations are slow). Empty when every try came
// too late.
QStringList PlantUnderTheLogNames(const QString& name, const std::function<void(const char* path)>& plant)
{
    const int windowMs = 10000;
    qint64 estimateMs = 1000;
    for (int attempt = 0; attempt < 5; ++attempt) {
        QElapsedTimer clock;
        clock.start();
        const QDateTime start = QDateTime::currentDateTime().addMSecs(2 * estimateMs);
        // The window's milliseconds by the second they fall in.
        QList<QPair<QByteArray, int>> stems;
        for (int ms = 0; ms < windowMs;) {
            const QDateTime at = start.addMSecs(ms);
            stems << qMakePair(QFile::encodeName(QDir::tempPath() + QLatin1Char('/') + name + QLatin1Char('_') +
                                                 at.toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss_"))),
                               at.time().msec());
            ms += 1000 - at.time().msec();
        }
        char path[4096];
        int planted = 0;
        for (const auto& stem : stems) {
            for (int ms = stem.second; ms < 1000 && planted < windowMs; ++ms, ++planted) {
                std::snprintf(path, sizeof(path), "%s%03d.log", stem.first.constData(), ms);
                plant(path);
            }
        }
        QStringList names;
        planted = 0;
        for (const auto& stem : stems)
            for (int ms = stem.second; ms < 1000 && planted < windowMs; ++ms, ++planted)
                names << QFile::decodeName(stem.first) + QStringLiteral("%1.log").arg(ms, 3, 10, QLatin1Char('0'));

        // A fifth of the window is left for making the application object.
        if (QDateTime::currentDateTime() < start.addMSecs(windowMs * 4 / 5)) {
            while (QDateTime::currentDateTime() < start)
                QThread::msleep(1);
            return names;
        }
        for (const QString& path : names)
            QFile::remove(path);
        estimateMs = clock.elapsed();
    }
    ADD_FAILURE() << "planting the log names never finished before their window";
    return QStringList();
}

void WriteAll(const char* path, const char* content)
{
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, content, std::strlen(content)), ssize_t(std::strlen(content)));
    ::close(fd);
}

void RemoveAll(const QStringList& paths)
{
    for (const QString& path : paths)
        QFile::remove(path);
}

TEST(ApplicationTest, NamesItsLogFileAndConfigurationFileAndTheMainThread)
{
    const QString before = QThread::currentThread()->objectName();
    QString logFile;
    {
        auto application = MakeApplication(QStringLiteral("Probe"));
        EXPECT_EQ(Application::GetInstance(), application.get());
        logFile = application->GetLogFile();
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(
            QRegularExpression::escape(QDir::tempPath()) + QStringLiteral("/Probe_\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}_\\d{3}\\.log")));
        EXPECT_TRUE(pattern.match(logFile).hasMatch()) << qPrintable(logFile);
        EXPECT_EQ(application->GetKELCFGFile(), QStringLiteral("Probe.kelcfg"));
        EXPECT_EQ(application->GetFileExtension(), QStringLiteral("prj"));
        EXPECT_EQ(QThread::currentThread()->objectName(), QStringLiteral("Main Thread (Probe)"));

        qDebug("a line for the log");
        qWarning("a warning for the log");
        const QString text = QString::fromLocal8Bit(ReadFile(logFile));
        EXPECT_TRUE(text.startsWith(QLatin1String(FileLogger::StartBanner()))) << qPrintable(text);
        EXPECT_TRUE(text.contains(QStringLiteral("\tINFO: a line for the log\n"))) << qPrintable(text);
        EXPECT_TRUE(text.contains(QStringLiteral("\tWARNING: a warning for the log\n"))) << qPrintable(text);
        EXPECT_EQ(QFile(logFile).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    }
    EXPECT_EQ(Application::GetInstance(), nullptr);
    EXPECT_TRUE(ReadFile(logFile).endsWith(FileLogger::StopBanner()));
    QThread::currentThread()->setObjectName(before);
}

TEST(ApplicationTest, ASecondApplicationObjectIsRefused)
{
    auto first = MakeApplication(QStringLiteral("First"));
    const QString firstLog = first->GetLogFile();
    try {
        MakeApplication(QStringLiteral("Second"));
        FAIL() << "no exception";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Only one application object can be created");
    }
    EXPECT_EQ(Application::GetInstance(), first.get());
    EXPECT_EQ(first->GetLogFile(), firstLog);
    EXPECT_EQ(first->GetKELCFGFile(), QStringLiteral("First.kelcfg"));
    // The refused object made no log file of its own.
    EXPECT_TRUE(QDir(QDir::tempPath()).entryList({QStringLiteral("Second_*.log")}).isEmpty());
}

TEST(ApplicationTest, EachApplicationObjectLogsOnlyIntoItsOwnFile)
{
    QString firstLog;
    {
        auto first = MakeApplication(QStringLiteral("Earlier"));
        firstLog = first->GetLogFile();
        qDebug("said to the earlier one");
    }
    QThread::msleep(2);
    auto second = MakeApplication(QStringLiteral("Later"));
    qDebug("said to the later one");
    EXPECT_NE(second->GetLogFile(), firstLog);
    EXPECT_TRUE(ReadFile(firstLog).contains("said to the earlier one"));
    EXPECT_FALSE(ReadFile(firstLog).contains("said to the later one"));
    EXPECT_TRUE(ReadFile(second->GetLogFile()).contains("said to the later one"));
}

TEST(ApplicationTest, AFileOfOursUnderTheLogNameIsOverwritten)
{
    const QStringList names =
        PlantUnderTheLogNames(QStringLiteral("Again"), [](const char* path) { WriteAll(path, "an old run's log\n"); });
    {
        auto application = MakeApplication(QStringLiteral("Again"));
        EXPECT_TRUE(names.contains(application->GetLogFile())) << qPrintable(application->GetLogFile());
        const QByteArray text = ReadFile(application->GetLogFile());
        EXPECT_TRUE(text.startsWith(FileLogger::StartBanner())) << text.constData();
        EXPECT_FALSE(text.contains("an old run's log"));
    }
    RemoveAll(names);
}

TEST(ApplicationTest, ALinkUnderTheLogNameIsNotFollowed)
{
    const QString victim = QDir::tempPath() + QStringLiteral("/victim.txt");
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("precious");
    }
    const QByteArray target = QFile::encodeName(victim);
    const QStringList names = PlantUnderTheLogNames(
        QStringLiteral("Linked"), [&target](const char* path) { ASSERT_EQ(::symlink(target.constData(), path), 0); });
    {
        auto application = MakeApplication(QStringLiteral("Linked"));
        qDebug("written somewhere safe");
        const QString log = application->GetLogFile();
        EXPECT_FALSE(names.contains(log)) << qPrintable(log);
        EXPECT_TRUE(log.endsWith(QStringLiteral("_1.log"))) << qPrintable(log);
        EXPECT_FALSE(QFileInfo(log).isSymLink());
        EXPECT_TRUE(ReadFile(log).contains("written somewhere safe"));
        EXPECT_TRUE(ReadFile(log).contains("is not ours to replace"));
    }
    EXPECT_EQ(ReadFile(victim), QByteArray("precious"));
    RemoveAll(names);
}

TEST(ApplicationTest, ALogRemovedDuringTheRunIsNotMadeAgain)
{
    const QString victim = QDir::tempPath() + QStringLiteral("/victim-of-a-removed-log.txt");
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("precious");
    }
    QString log;
    QByteArray errors;
    {
        auto application = MakeApplication(QStringLiteral("Removed"));
        log = application->GetLogFile();
        qDebug("into the log");
        ASSERT_TRUE(QFile::remove(log));
        ASSERT_TRUE(QFile::link(victim, log));
        quortest::StandardErrorCapture standardError;
        qWarning("after the log was removed");
        errors = standardError.Text();
    }
    EXPECT_EQ(ReadFile(victim), QByteArray("precious"));
    EXPECT_TRUE(QFileInfo(log).isSymLink());
    EXPECT_TRUE(errors.contains("WARNING: after the log was removed")) << errors.constData();
    QFile::remove(log);
    QFile::remove(victim);
}

// No name is left for the log: the wanted one is a link, and its numbered ones are longer than
// a file name may be. The log goes to standard error, and the link is not followed.
TEST(ApplicationTest, WithNoUsableLogNameTheLogGoesToStandardErrorOnly)
{
    const QString victim = QDir::tempPath() + QStringLiteral("/victim-of-an-unusable-name.txt");
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("precious");
    }
    // "<name>_yyyy-MM-dd_hh-mm-ss_zzz.log" at the longest a name may be (255 bytes), so that
    // "_1" and the numbers after it do not fit.
    const QString name(255 - int(qstrlen("_yyyy-MM-dd_hh-mm-ss_zzz.log")), QLatin1Char('U'));
    const QByteArray target = QFile::encodeName(victim);
    const QStringList names =
        PlantUnderTheLogNames(name, [&target](const char* path) { ASSERT_EQ(::symlink(target.constData(), path), 0); });
    QByteArray errors;
    {
        quortest::StandardErrorCapture standardError;
        auto application = MakeApplication(name);
        EXPECT_TRUE(application->GetLogFile().isEmpty()) << qPrintable(application->GetLogFile());
        qWarning("a line with nowhere else to go");
        errors = standardError.Text();
    }
    EXPECT_EQ(ReadFile(victim), QByteArray("precious"));
    EXPECT_TRUE(errors.contains("nor any of its numbered names; logging to standard error only.")) << errors.constData();
    EXPECT_TRUE(errors.contains("WARNING: a line with nowhere else to go")) << errors.constData();
    RemoveAll(names);
    QFile::remove(victim);
}

TEST(ApplicationTest, SomeoneElsesFileUnderTheLogNameIsLeftAlone)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make files of another user";
    const QStringList names = PlantUnderTheLogNames(QStringLiteral("Foreign"), [](const char* path) {
        WriteAll(path, "another user's data");
        ASSERT_EQ(::chown(path, 65534, 65534), 0);
    });
    QString log;
    {
        auto application = MakeApplication(QStringLiteral("Foreign"));
        log = application->GetLogFile();
        EXPECT_FALSE(names.contains(log)) << qPrintable(log);
    }
    for (const QString& path : names)
        ASSERT_EQ(ReadFile(path), QByteArray("another user's data")) << qPrintable(path);
    EXPECT_TRUE(ReadFile(log).startsWith(FileLogger::StartBanner()));
    RemoveAll(names);
}

} // namespace
