// Whether a name the user chose is a file to read: told from the name alone, at once, whatever
// stands there (a named pipe with no writer, a device that never ends), in a sentence that names
// it; and, for a file to open, whether it opens for reading and holds anything, the sentence
// naming it and the system's reason.
#include <Utils/FileToRead.h>

#include "NotAFile.h"
#include "OutcomeWait.h"
#include "UnreadableFile.h"
#include "Watchdog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "QtPrinters.h"

#include <gtest/gtest.h>

using dorvan::kel::utils::FileToOpenProblem;
using dorvan::kel::utils::FileToReadProblem;
using quortest::NotAFile;
using quortest::Unreadable;

namespace {

QString Sentence(const QString& path, const QString& why)
{
    return QStringLiteral("\"%1\" is not a file Quor can read: %2").arg(path, why);
}

class FileToReadTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_Folder.isValid()); }

    QString Path(const QString& name) const { return m_Folder.filePath(name); }

    QString WriteFile(const QString& name) const
    {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1,2,3\n");
        return file.fileName();
    }

    QTemporaryDir m_Folder;
};

class NotAFileTest : public FileToReadTest, public ::testing::WithParamInterface<NotAFile>
{
};

TEST_P(NotAFileTest, IsRefusedByItsNameAtOnce)
{
    const QString path = quortest::MakeNotAFile(GetParam(), m_Folder.path(), QStringLiteral("chosen.csv"));
    ASSERT_FALSE(path.isEmpty());
    QString problem;
    {
        quortest::Watchdog watchdog("the look at a " + std::string(quortest::KindName(GetParam())),
                                    quortest::OutcomeWait(60000));
        problem = FileToReadProblem(path);
    }
    EXPECT_EQ(problem, Sentence(path, quortest::KindSaid(GetParam(), path)));
    // A file to open is looked at by its name first: no pipe is opened, no device read.
    {
        quortest::Watchdog watchdog("the opening of a " + std::string(quortest::KindName(GetParam())),
                                    quortest::OutcomeWait(60000));
        problem = FileToOpenProblem(path);
    }
    EXPECT_EQ(problem, Sentence(path, quortest::KindSaid(GetParam(), path)));
    // Reached through a link, it is what the link leads to.
    if (GetParam() != NotAFile::DANGLING_LINK) {
        ASSERT_TRUE(QFile::link(path, Path(QStringLiteral("link.csv"))));
        EXPECT_EQ(FileToReadProblem(Path(QStringLiteral("link.csv"))),
                  Sentence(Path(QStringLiteral("link.csv")), quortest::KindSaid(GetParam(), path)));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotAFileTest,
                         ::testing::Values(NotAFile::NAMED_PIPE, NotAFile::SOCKET, NotAFile::DEVICE, NotAFile::FOLDER,
                                           NotAFile::DANGLING_LINK),
                         [](const auto& info) { return std::string(quortest::KindName(info.param)); });

TEST_F(FileToReadTest, ARegularFileIsOneDirectlyOrThroughLinks)
{
    const QString file = WriteFile(QStringLiteral("recording.csv"));
    EXPECT_EQ(FileToReadProblem(file), QString());
    ASSERT_TRUE(QFile::link(file, Path(QStringLiteral("first.csv"))));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("first.csv")), Path(QStringLiteral("second.csv"))));
    EXPECT_EQ(FileToReadProblem(Path(QStringLiteral("second.csv"))), QString());
    // An empty file is a file: what it holds is for its reader to judge.
    QFile empty(Path(QStringLiteral("empty.csv")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    EXPECT_EQ(FileToReadProblem(empty.fileName()), QString());
    // One to open opens, through links too.
    EXPECT_EQ(FileToOpenProblem(file), QString());
    EXPECT_EQ(FileToOpenProblem(Path(QStringLiteral("second.csv"))), QString());
    // A file that tells no size still holds what a read gives.
    ASSERT_EQ(QFileInfo(QStringLiteral("/proc/self/status")).size(), 0);
    EXPECT_EQ(FileToOpenProblem(QStringLiteral("/proc/self/status")), QString());
}

// A regular file that the user cannot read, or that holds nothing: the name alone passes, the
// file to open is refused with the sentence that names it and says why, the system's reason for
// one the user may not read (as root, who reads it whatever its mode, once that power is given
// up, as an ordinary user runs the program). Reached through a link, the link is named, as the
// user chose it.
class UnreadableFileTest : public FileToReadTest, public ::testing::WithParamInterface<Unreadable>
{
};

TEST_P(UnreadableFileTest, IsRefusedNamingItAndWhy)
{
    ASSERT_TRUE(quortest::ReadAsAnOrdinaryUser());
    const QString path = quortest::MakeUnreadableFile(GetParam(), m_Folder.path(), QStringLiteral("locked recording.csv"));
    ASSERT_FALSE(path.isEmpty()) << "a file of mode 000 still opens for this process";
    EXPECT_EQ(FileToReadProblem(path), QString());
    EXPECT_EQ(FileToOpenProblem(path), QStringLiteral("\"%1\" %2").arg(path, quortest::UnreadableSaid(GetParam())));
    ASSERT_TRUE(QFile::link(path, Path(QStringLiteral("link.csv"))));
    EXPECT_EQ(FileToOpenProblem(Path(QStringLiteral("link.csv"))),
              QStringLiteral("\"%1\" %2").arg(Path(QStringLiteral("link.csv")), quortest::UnreadableSaid(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnreadableFileTest, ::testing::Values(Unreadable::NO_PERMISSION, Unreadable::EMPTY),
                         [](const auto& info) { return std::string(quortest::UnreadableName(info.param)); });

TEST_F(FileToReadTest, ANameThatLeadsNowhereSaysSo)
{
    const QString file = WriteFile(QStringLiteral("recording.csv"));
    const QString none = QStringLiteral("there is no file of that name.");
    EXPECT_EQ(FileToReadProblem(Path(QStringLiteral("missing.csv"))), Sentence(Path(QStringLiteral("missing.csv")), none));
    // A file where the name expects a folder.
    EXPECT_EQ(FileToReadProblem(file + QStringLiteral("/inside.csv")), Sentence(file + QStringLiteral("/inside.csv"), none));
    EXPECT_EQ(FileToReadProblem(QString()), Sentence(QString(), none));
    // A link to a link that leads nowhere names the link it leads to.
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("gone.csv")), Path(QStringLiteral("first.csv"))));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("first.csv")), Path(QStringLiteral("second.csv"))));
    EXPECT_EQ(FileToReadProblem(Path(QStringLiteral("second.csv"))),
              Sentence(Path(QStringLiteral("second.csv")),
                       QStringLiteral("it is a link to \"%1\", which is not there.").arg(Path(QStringLiteral("first.csv")))));
}

} // namespace
