// Where a file dialog opens: always in a folder that exists, so that it never proposes a
// missing folder's name as the file's name.
#include <Utils/FileDialogFolder.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "QtPrinters.h"

#include <gtest/gtest.h>

using dorvan::kel::utils::FileDialogFolder;

namespace {

struct FolderCase
{
    const char* name;
    // The folder remembered, under the test's root ("<root>"), or as it stands; empty for none.
    const char* remembered;
    // Whether the home folder holds a desktop folder.
    bool desktop;
    // The folder the dialog opens in, under the test's root.
    const char* expected;
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class FileDialogFolderTest : public ::testing::TestWithParam<FolderCase>
{
};

TEST_P(FileDialogFolderTest, IsAFolderThatExists)
{
    const FolderCase& c = GetParam();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("home")));
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("tables/day")));
    if (c.desktop) {
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("home/Desktop")));
    }
    // A file where a folder was remembered.
    QFile file(root.filePath(QStringLiteral("tables/report.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QByteArray home = qgetenv("HOME");
    const auto restore = qScopeGuard([home] { qputenv("HOME", home); });
    qputenv("HOME", QFile::encodeName(root.filePath(QStringLiteral("home"))));

    const QString remembered = QString::fromLatin1(c.remembered).replace(QStringLiteral("<root>"), root.path());
    const QString folder = FileDialogFolder(remembered);
    EXPECT_EQ(folder, root.filePath(QString::fromLatin1(c.expected)));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

INSTANTIATE_TEST_SUITE_P(
    Remembered, FileDialogFolderTest,
    ::testing::Values(
        FolderCase{"TheFolderRemembered", "<root>/tables/day", false, "tables/day"},
        FolderCase{"TheFolderRememberedWithATrailingSeparator", "<root>/tables/day/", true, "tables/day"},
        FolderCase{"AFolderGoneGivesTheNearestAboveIt", "<root>/tables/gone/deeper", true, "tables"},
        FolderCase{"AFileWhereTheFolderWas", "<root>/tables/report.pdf", false, "tables"},
        // Nothing of it is left but the root: nothing the user chose.
        FolderCase{"AFolderGoneWhollyGivesTheDesktop", "/quor-no-such-folder/tables", true, "home/Desktop"},
        FolderCase{"AFolderGoneWhollyGivesTheHomeWithoutADesktop", "/quor-no-such-folder/tables", false, "home"},
        // Taken in the program's working folder, which the user never sees.
        FolderCase{"ARelativeNameGivesTheDesktop", "tables", true, "home/Desktop"},
        FolderCase{"NoneGivesTheDesktop", "", true, "home/Desktop"},
        FolderCase{"NoneGivesTheHomeWithoutADesktop", "", false, "home"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
