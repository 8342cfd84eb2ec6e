/*
 * Checks a model of files and folders that fills its rows on demand, first over a store in memory,
 * then over real folders on disk. MemoryFileSystem supplies the storage operations beneath the
 * model, so a test can change `files` and `folders` behind its back, refuse writes or removals,
 * and then compare rows, storage and captured warnings. Listing has to come first: rows appear
 * after a refresh, a lookup by path or fetchMore, not by counting them. The disk tests work in a
 * temporary root with a second folder beside it, which shows whether anything leaked out.
 */
#include "Eventually.h"
#include "FileSizeLimit.h"
#include "LogCapture.h"

#include <Utils/DiskFileSystem.h>
#include <Utils/FileSystemIF.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace dorvan::kel::utils;

namespace {

// Files and folders in memory, under roots of the scheme "mem"; writes can be made to fail.
class MemoryFileSystem : public FileSystemIF
{
public:
    // Sorted by path, being a map, so files are listed in that order whatever the order they were
    // stored in.
    QMap<QString, QByteArray> files; // "/a/b.txt"
    // Each path ends in a slash; the root itself is not among them.
    QStringList folders;             // "/a/", in the order they were made
    bool failWrites = false;
    int pushes = 0;
    QSet<QString> stuck; // files and folders that cannot be removed

    // Adds the file and the folders above it that are missing, the innermost first. Searching from
    // -2 steps over the closing slash: "/a/b/c.txt" gives "/a/b/", then "/a/", and the loop ends
    // at "/", which is one character long. It also ends at a folder already known, taking those
    // above it as known too.
    void Store(const QString& path, const QByteArray& data = QByteArray())
    {
        files.insert(path, data);
        QString folder = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
        while (folder.size() > 1 && !folders.contains(folder)) {
            folders << folder;
            folder = folder.left(folder.lastIndexOf(QLatin1Char('/'), -2) + 1);
        }
    }

    using FileSystemIF::IsFile;
    using FileSystemIF::RefreshFolder;

protected:
    bool IsFile(const QString& path) const override { return files.contains(path); }
    // Finds the direct children in the flat lists, folders before files. What follows `path` is
    // cut at its first slash: under "/a/", "/a/sub/y.txt" leaves "sub/y.txt" and the name "sub",
    // which do not match, so the entry is passed over, while the folder "/a/sub/" leaves "sub/"
    // and is listed as "sub".
    bool GetChildren(const QString& path, QStringList& names) const override
    {
        names.clear();
        QStringList all = folders;
        for (const QString& file : files.keys())
            all << file;
        for (const QString& entry : all) {
            // Works by prefix, so `path` has to end in a slash: "/a" would take in "/ab.txt" as
            // well.
            if (!entry.startsWith(path) || entry == path)
                continue;
            const QString rest = entry.mid(path.size());
            const QString name = rest.left(rest.indexOf(QLatin1Char('/')) < 0 ? rest.size() : rest.indexOf(QLatin1Char('/')));
            if ((rest == name || rest == name + QLatin1Char('/')) && !names.contains(name))
                names << name;
        }
        return true;
    }
    bool FetchData(const QString& path, QByteArray& data) const override
    {
        data = files.value(path);
        return files.contains(path);
    }
    bool PushData(const QString& path, const QByteArray& data) override
    {
        if (failWrites)
            return false;
        ++pushes;
        Store(path, data);
        return true;
    }
    // The stuck test comes first, so a stuck file stays in the map; a path that is not there
    // removes nothing and counts as a failure.
    bool RemoveFile(const QString& path) override { return !stuck.contains(path) && files.remove(path) == 1; }
    // Refuses a folder while a file lies anywhere below it, so the model has to delete the
    // contents first, as on a disk.
    bool RemoveFolder(const QString& path) override
    {
        if (stuck.contains(path))
            return false;
        for (const QString& file : files.keys())
            if (file.startsWith(path))
                return false;
        return folders.removeAll(path) == 1;
    }
    bool IsSchemeSupported(const QString& scheme) override { return scheme == QLatin1String("mem"); }
    bool OnNewRoot(const QUrl&, bool) override { return true; }
    bool OnClear() override { return FileSystemIF::OnClear(); }
};

// Gives the full paths of the rows already there. rowCount lists nothing by itself, so a folder
// not yet listed looks the same as an empty one, and tests that store entries behind the model
// have it list them first.
QStringList Rows(const FileSystemIF& model, const QModelIndex& parent = QModelIndex())
{
    QStringList rows;
    for (int i = 0; i < model.rowCount(parent); ++i)
        rows << model.GetFullPath(model.index(i, 0, parent));
    return rows;
}

class ModelTest : public ::testing::Test
{
protected:
    // EXPECT, as ASSERT returns from its function in a way a constructor does not allow. Both
    // members exist by now, so a warning from SetRoot would be captured.
    ModelTest() { EXPECT_TRUE(model.SetRoot(QUrl(QStringLiteral("mem:/")), false)); }

    MemoryFileSystem model;
    quortest::ScopedLogCapture capture;
};

TEST(FileSystemBeforeARoot, HasNoRowsAndRefusesEverything)
{
    MemoryFileSystem model;
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
    EXPECT_FALSE(model.index(0, 0).isValid());
    EXPECT_FALSE(model.hasChildren());
    EXPECT_FALSE(model.canFetchMore(QModelIndex()));
    EXPECT_TRUE(model.IsEmpty());
    EXPECT_FALSE(model.IsValid());
    EXPECT_FALSE(model.GetIndexByFullPath(QStringLiteral("/a.txt")).isValid());
    quortest::ScopedLogCapture capture;
    EXPECT_FALSE(model.Create(QStringLiteral("/a.txt"), "x"));
    EXPECT_FALSE(model.DeleteFolder(QModelIndex(), true));
    EXPECT_FALSE(model.insertRow(0));
    EXPECT_EQ(model.pushes, 0);
}

TEST_F(ModelTest, CreateAddsTheFoldersAndTheFileAndWritesOnce)
{
    // One write for one file: the two folders above it become rows without a push of their own.
    EXPECT_TRUE(model.Create(QStringLiteral("/a/b/c.txt"), "data"));
    EXPECT_EQ(model.pushes, 1);
    EXPECT_EQ(model.files.value(QStringLiteral("/a/b/c.txt")), QByteArray("data"));
    EXPECT_EQ(Rows(model), QStringList{"/a/"});
    const QModelIndex a = model.index(0, 0);
    EXPECT_EQ(Rows(model, a), QStringList{"/a/b/"});
    EXPECT_EQ(Rows(model, model.index(0, 0, a)), QStringList{"/a/b/c.txt"});
    EXPECT_EQ(model.GetFullPath(QModelIndex()), QStringLiteral("/"));

    // The refusal must not touch the storage: the read below still gives "data", and does so
    // through a path in the other case.
    EXPECT_FALSE(model.Create(QStringLiteral("/a/b/c.txt"), "again"));
    EXPECT_EQ(capture.Warnings(), QStringList{"_create() - Tried to create a file that already exists."});
    EXPECT_EQ(model.pushes, 1);

    QByteArray read;
    EXPECT_TRUE(model.Read(model.GetIndexByFullPath(QStringLiteral("/A/B/C.TXT")), read));
    EXPECT_EQ(read, QByteArray("data"));
}

struct RefusedCase
{
    const char* name;
    const char* path;
    const char* warning;
};

class CreateRefusalTest : public ModelTest, public ::testing::WithParamInterface<RefusedCase>
{
};

TEST_P(CreateRefusalTest, WritesNothingAndAddsNoRow)
{
    // Gives one case a file to run into, and every case a row to compare: the listing must still
    // be just "/f.txt" afterwards, with no "/a/" made on the way to a refused name.
    model.Store(QStringLiteral("/f.txt"));
    model.RefreshFolder(QModelIndex());
    const QStringList before = Rows(model);
    EXPECT_FALSE(model.Create(QString::fromLatin1(GetParam().path), "x"));
    EXPECT_EQ(capture.Warnings(), QStringList{QString::fromLatin1(GetParam().warning)});
    EXPECT_EQ(model.pushes, 0);
    EXPECT_EQ(Rows(model), before);
}

// A path without a name ends in a slash or is empty. The parts "." and ".." are refused even where
// the path would lead back inside, as "/a/../x.txt" leads to "/x.txt". The last path holds one
// backslash, written twice for the compiler.
INSTANTIATE_TEST_SUITE_P(
    Cases, CreateRefusalTest,
    ::testing::Values(RefusedCase{"FolderPath", "/a/", "_create() - Cannot create a file without a name."},
                      RefusedCase{"Root", "/", "_create() - Cannot create a file without a name."},
                      RefusedCase{"Empty", "", "_create() - Cannot create a file without a name."},
                      RefusedCase{"ThroughAFile", "/f.txt/x.txt", "_create() - Cannot create a file inside a file."},
                      RefusedCase{"ParentPart", "/a/../x.txt", "_create() - Invalid path specified."},
                      RefusedCase{"DotPart", "/a/./x.txt", "_create() - Invalid path specified."},
                      RefusedCase{"Backslash", "/a\\x.txt", "_create() - Invalid path specified."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModelTest, AFailedWriteLeavesNoRowForTheFile)
{
    model.failWrites = true;
    EXPECT_FALSE(model.Create(QStringLiteral("/x.txt"), "x"));
    EXPECT_TRUE(Rows(model).isEmpty());
    EXPECT_EQ(capture.Warnings(), QStringList{"_create() - Failed to write to new file."});
}

TEST_F(ModelTest, LookupIgnoresCaseWhileListingKeepsCases)
{
    model.Store(QStringLiteral("/Data.txt"), "upper");
    model.Store(QStringLiteral("/data.txt"), "lower");
    EXPECT_EQ(model.rowCount(), 0); // nothing listed before it is needed
    EXPECT_FALSE(model.IsEmpty());
    EXPECT_EQ(Rows(model), (QStringList{"/Data.txt", "/data.txt"}));
    // Two rows match without regard to case and the first listed wins; capitals sort before small
    // letters in the map, so that is "Data.txt".
    EXPECT_EQ(model.GetFileName(model.GetIndexByFullPath(QStringLiteral("/DATA.TXT"))), QStringLiteral("Data.txt"));
    EXPECT_FALSE(model.GetIndexByFullPath(QStringLiteral("/../Data.txt")).isValid());
}

TEST_F(ModelTest, DeleteOnlyFilesAndDeleteFolderOnlyFolders)
{
    model.Store(QStringLiteral("/a/x.txt"));
    model.Store(QStringLiteral("/a/sub/y.txt"));
    model.Store(QStringLiteral("/top.txt"));
    const QModelIndex a = model.GetIndexByFullPath(QStringLiteral("/a/"));
    EXPECT_FALSE(model.Delete(a));
    EXPECT_FALSE(model.DeleteFolder(model.GetIndexByFullPath(QStringLiteral("/top.txt")), true));
    EXPECT_EQ(capture.Warnings(), (QStringList{"Delete() - This method can only delete a file.",
                                               "Delete() - This method can only delete folders."}));

    // Without recursion the subfolder is left, and that counts as success. The folder itself stays
    // too, so its index can be used again.
    EXPECT_TRUE(model.DeleteFolder(a, false));
    EXPECT_EQ(Rows(model, a), QStringList{"/a/sub/"});
    EXPECT_TRUE(model.files.contains(QStringLiteral("/a/sub/y.txt")));
    EXPECT_FALSE(model.files.contains(QStringLiteral("/a/x.txt")));

    EXPECT_TRUE(model.Clear());
    EXPECT_TRUE(model.files.isEmpty());
    EXPECT_TRUE(model.folders.isEmpty());
    EXPECT_TRUE(Rows(model).isEmpty());
}

// One entry that cannot be removed keeps nothing else from going: it stays, reported, with
// the folders that hold it, and the clear says it failed.
struct StuckCase
{
    const char* name;
    const char* stuck;
    QStringList files;   // left in storage
    QStringList folders; // left in storage
    QStringList rows;    // left under the root
    QStringList warnings;
};

void PrintTo(const StuckCase& stuckCase, std::ostream* os)
{
    *os << stuckCase.name;
}

class ClearPastFailureTest : public ModelTest, public ::testing::WithParamInterface<StuckCase>
{
};

TEST_P(ClearPastFailureTest, RemovesEverythingElseAndReportsWhatStayed)
{
    // Listed in this order: /a/, /b/, /m.txt, /z.txt.
    for (const char* path : {"/a/1.txt", "/a/3.txt", "/b/2.txt", "/m.txt", "/z.txt"})
        model.Store(QString::fromLatin1(path));
    model.stuck.insert(QString::fromLatin1(GetParam().stuck));

    // The stuck entry comes before others in the listing, so a clear that stopped at the first
    // failure would leave the later ones behind.
    EXPECT_FALSE(model.Clear());
    EXPECT_EQ(model.files.keys(), GetParam().files);
    EXPECT_EQ(model.folders, GetParam().folders);
    EXPECT_EQ(Rows(model), GetParam().rows);
    EXPECT_EQ(capture.Warnings(), GetParam().warnings);

    // Once it can go, the next clear takes it.
    model.stuck.clear();
    // Without this the warnings of the first clear would still be there at the end.
    capture.Clear();
    EXPECT_TRUE(model.Clear());
    EXPECT_TRUE(model.files.isEmpty());
    EXPECT_TRUE(model.folders.isEmpty());
    EXPECT_TRUE(Rows(model).isEmpty());
    EXPECT_TRUE(capture.Warnings().isEmpty()) << capture.Warnings().join(QLatin1Char('\n')).toStdString();
}

// The warnings climb from the entry to the root. With "/a/1.txt" stuck, the file is reported, then
// the folder that holds it, then the root that could not lose its subfolder; "/a/3.txt" and "/b/"
// still go. With "/m.txt" stuck there is no folder between, so two remain. A stuck "/a/" loses
// both its files and is itself reported once.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClearPastFailureTest,
    ::testing::Values(
        StuckCase{"FileInTheFirstFolder", "/a/1.txt", {"/a/1.txt"}, {"/a/"}, {"/a/"},
                  {"Delete() - Failed to remove file from file system.",
                   "DeleteFolder() - Failed to delete a file or folder.",
                   "DeleteFolder() - Failed to delete a sub folder."}},
        StuckCase{"FirstFolderItself", "/a/", {}, {"/a/"}, {"/a/"}, {"DeleteFolder() - Failed to remove folder."}},
        StuckCase{"FileInTheRoot", "/m.txt", {"/m.txt"}, {}, {"/m.txt"},
                  {"Delete() - Failed to remove file from file system.",
                   "DeleteFolder() - Failed to delete a file or folder."}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModelTest, ARefreshDropsWhatStorageLostAndAppendsWhatItGained)
{
    model.Store(QStringLiteral("/b.txt"));
    model.Store(QStringLiteral("/c.txt"));
    model.RefreshFolder(QModelIndex());
    EXPECT_EQ(Rows(model), (QStringList{"/b.txt", "/c.txt"}));
    model.files.remove(QStringLiteral("/b.txt"));
    model.Store(QStringLiteral("/a.txt"));
    // Rows that are still in storage keep their order and new ones go to the end: the storage now
    // lists "/a.txt" first, yet it follows "/c.txt".
    model.RefreshFolder(QModelIndex());
    EXPECT_EQ(Rows(model), (QStringList{"/c.txt", "/a.txt"}));
}

TEST_F(ModelTest, ARootOfAnotherSchemeIsRefusedAndTheTreeStays)
{
    model.Store(QStringLiteral("/kept.txt"));
    model.RefreshFolder(QModelIndex());
    EXPECT_FALSE(model.SetRoot(QUrl(QStringLiteral("file:///tmp")), false));
    EXPECT_FALSE(model.IsValid());
    EXPECT_EQ(model.GetRoot(), QUrl(QStringLiteral("mem:/")));
    EXPECT_EQ(Rows(model), QStringList{"/kept.txt"});
    EXPECT_EQ(capture.Warnings(), QStringList{"SetRoot() - Invalid scheme specified for filesystem."});
}

TEST_F(ModelTest, HeaderAndColumns)
{
    model.Store(QStringLiteral("/empty/"));
    model.folders << QStringLiteral("/empty/");
    // Store also put an entry into `files` under the folder's own path; without it the folder is
    // truly empty.
    model.files.remove(QStringLiteral("/empty/"));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole), QVariant(QStringLiteral("Name")));
    EXPECT_FALSE(model.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
    const QModelIndex empty = model.GetIndexByFullPath(QStringLiteral("/empty/"));
    ASSERT_TRUE(empty.isValid());
    // hasChildren says yes for a folder that holds nothing, while columnCount is 0: the first
    // answer does not promise rows.
    EXPECT_TRUE(model.hasChildren(empty));
    EXPECT_EQ(model.columnCount(empty), 0);
    EXPECT_EQ(model.flags(empty), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    EXPECT_EQ(model.flags(QModelIndex()), Qt::NoItemFlags);
}

TEST_F(ModelTest, PassesTheItemModelTester)
{
    model.Store(QStringLiteral("/a/x.txt"), "1");
    model.Store(QStringLiteral("/a/sub/y.txt"), "2");
    model.Store(QStringLiteral("/top.txt"), "3");
    // Checks the model's signals and indexes at each change below. Its findings come out as Qt
    // warnings, so the capture at the end holds them together with the model's own.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    model.GetIndexByFullPath(QStringLiteral("/a/sub/y.txt"));
    EXPECT_TRUE(model.Create(QStringLiteral("/b/c/d.txt"), "4"));
    EXPECT_TRUE(model.Delete(model.GetIndexByFullPath(QStringLiteral("/top.txt"))));
    model.files.remove(QStringLiteral("/a/x.txt"));
    model.RefreshFolder(model.GetIndexByFullPath(QStringLiteral("/a/")));
    EXPECT_TRUE(model.DeleteFolder(QModelIndex(), true));
    EXPECT_TRUE(capture.Warnings().isEmpty()) << capture.Warnings().join(QLatin1Char('\n')).toStdString();
}

// ---- Disk --------------------------------------------------------------------------------------

// A root folder and, beside it, a folder that must stay untouched.
class DiskTest : public ::testing::Test
{
protected:
    DiskTest()
    {
        EXPECT_TRUE(QDir().mkpath(RootPath()));
        EXPECT_TRUE(QDir().mkpath(OutsidePath()));
    }
    QString RootPath() const { return base.filePath(QStringLiteral("root")); }
    QString OutsidePath() const { return base.filePath(QStringLiteral("outside")); }
    QUrl RootUrl() const { return QUrl::fromLocalFile(RootPath()); }

public:
    // Public and static, because the lambdas in the case tables below call it and are not members
    // of the fixture. Folders above the file are made as needed, and the file is closed on return,
    // so the data is on disk for the code under test.
    static void Write(const QString& path, const QByteArray& data)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    static QByteArray ReadFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

protected:
    QTemporaryDir base;
    quortest::ScopedLogCapture capture;
};

TEST_F(DiskTest, RootsThatDoNotExistAreRefusedOrMadeOneLevelDeep)
{
    // The argument turns monitoring of the disk on or off.
    DiskFileSystem disk(false);
    const QString missing = base.filePath(QStringLiteral("missing"));
    EXPECT_FALSE(disk.SetRoot(QUrl::fromLocalFile(missing), false));
    EXPECT_TRUE(disk.SetRoot(QUrl::fromLocalFile(missing), true));
    EXPECT_TRUE(QFileInfo(missing).isDir());
    // Only the last folder of the path may be made: "no/such" is missing too, so this one is
    // refused even with the flag set.
    EXPECT_FALSE(disk.SetRoot(QUrl::fromLocalFile(base.filePath(QStringLiteral("no/such/folder"))), true));
    EXPECT_EQ(capture.Warnings(), (QStringList{"OnNewRoot() - New root does not exist.",
                                               "OnNewRoot() - Cannot create file system: path is invalid."}));
}

struct HostileCase
{
    const char* name;
    const char* path;
};

class DiskHostileTest : public DiskTest, public ::testing::WithParamInterface<HostileCase>
{
};

TEST_P(DiskHostileTest, WritesNothingOutsideTheRoot)
{
    // Points "link" inside the root at the outside folder, which the last two cases try to write
    // through.
    ASSERT_EQ(::symlink(OutsidePath().toLocal8Bit().constData(), (RootPath() + "/link").toLocal8Bit().constData()), 0);
    DiskFileSystem disk(false);
    ASSERT_TRUE(disk.SetRoot(RootUrl(), false));
    EXPECT_FALSE(disk.Create(QString::fromLatin1(GetParam().path), "hostile"));
    EXPECT_TRUE(QDir(OutsidePath()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
    // A path that climbed one step out of the root would leave its file here, beside it.
    EXPECT_TRUE(QDir(base.path()).entryList(QDir::Files).isEmpty());
    // The link leads out of the root: it is not shown either.
    disk.fetchMore(QModelIndex());
    EXPECT_EQ(Rows(disk), QStringList());
}

// Where the paths would lead if followed: "/sub/../../outside.txt" goes down one, up to the root
// and up once more, ending beside it; "/../outside/x.txt" ends in the outside folder. The deeper
// link case needs a new folder out there, so the test looks for entries of any kind and not just
// files.
INSTANTIATE_TEST_SUITE_P(Cases, DiskHostileTest,
                         ::testing::Values(HostileCase{"ParentOfRoot", "/../outside.txt"},
                                           HostileCase{"ParentInTheMiddle", "/sub/../../outside.txt"},
                                           HostileCase{"IntoTheOutsideFolder", "/../outside/x.txt"},
                                           HostileCase{"Backslashes", "/..\\outside\\x.txt"},
                                           HostileCase{"ThroughALinkOut", "/link/escaped.txt"},
                                           HostileCase{"ThroughALinkOutDeeper", "/link/new/escaped.txt"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiskTest, ReadsThroughALinkOutAreRefusedToo)
{
    Write(OutsidePath() + "/secret.txt", "secret");
    ASSERT_EQ(::symlink((OutsidePath() + "/secret.txt").toLocal8Bit().constData(),
                        (RootPath() + "/secret.txt").toLocal8Bit().constData()),
              0);
    DiskFileSystem disk(false);
    ASSERT_TRUE(disk.SetRoot(RootUrl(), false));
    EXPECT_FALSE(disk.Exists(QStringLiteral("/secret.txt")));
    // Addressed directly, bypassing the rows.
    EXPECT_TRUE(disk.IsEmpty());
    // The name has no row, so this looks like a new file; it must still fail instead of writing
    // through the link.
    EXPECT_FALSE(disk.Create(QStringLiteral("/secret.txt"), "overwritten"));
    EXPECT_EQ(ReadFile(OutsidePath() + "/secret.txt"), QByteArray("secret"));
}

TEST_F(DiskTest, WritesMakeFoldersAndReplaceFilesWhole)
{
    DiskFileSystem disk(false);
    ASSERT_TRUE(disk.SetRoot(RootUrl(), false));
    EXPECT_TRUE(disk.Create(QStringLiteral("/new/folder/file.txt"), "first"));
    EXPECT_EQ(ReadFile(RootPath() + "/new/folder/file.txt"), QByteArray("first"));

    // A second name for the old file: an in-place write would show through it.
    ASSERT_EQ(::link((RootPath() + "/new/folder/file.txt").toLocal8Bit().constData(),
                     (RootPath() + "/old-content").toLocal8Bit().constData()),
              0);
    EXPECT_TRUE(disk.Write(disk.GetIndexByFullPath(QStringLiteral("/new/folder/file.txt")), "second"));
    EXPECT_EQ(ReadFile(RootPath() + "/new/folder/file.txt"), QByteArray("second"));
    // The old inode still holds the old text, so the write made a new file and put it under the
    // name.
    EXPECT_EQ(ReadFile(RootPath() + "/old-content"), QByteArray("first"));
    QByteArray read;
    EXPECT_TRUE(disk.Read(disk.GetIndexByFullPath(QStringLiteral("/new/folder/file.txt")), read));
    EXPECT_EQ(read, QByteArray("second"));
}

// Ways a write of "/sub/file.txt" fails after its row was listed, each holding for root too.
struct FailedWriteCase
{
    const char* name;
    std::function<void(const QString& root)> spoil; // changes the disk after the listing
    bool limitFileSize;                              // writes past 4 KiB fail (RLIMIT_FSIZE)
    int size;                                        // of the data written
    QStringList warnings;
};

void PrintTo(const FailedWriteCase& writeCase, std::ostream* os)
{
    *os << writeCase.name;
}

class DiskFailedWriteTest : public DiskTest, public ::testing::WithParamInterface<FailedWriteCase>
{
protected:
    // Every entry under the root, hidden ones and leftovers of a write included, with the
    // size and start of its files.
    QMap<QString, QString> Tree() const
    {
        // A folder is noted as "folder", a file by its size and first 16 bytes, such as 11 bytes
        // and "old content" for the file the test starts with. A temporary file left behind by a
        // write would be one entry too many.
        QMap<QString, QString> tree;
        QDirIterator it(RootPath(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QByteArray content = ReadFile(path);
            tree.insert(QDir(RootPath()).relativeFilePath(path),
                        it.fileInfo().isDir() ? QStringLiteral("folder")
                                              : QStringLiteral("%1 bytes \"%2\"")
                                                    .arg(content.size())
                                                    .arg(QString::fromLatin1(content.left(16))));
        }
        return tree;
    }
};

TEST_P(DiskFailedWriteTest, ReportsFailureAndLeavesTheDiskAsItWas)
{
    Write(RootPath() + "/sub/file.txt", "old content");
    DiskFileSystem disk(false);
    ASSERT_TRUE(disk.SetRoot(RootUrl(), false));
    // Looked up before the disk is spoiled, so the model still takes the path for a file when the
    // write comes.
    const QModelIndex file = disk.GetIndexByFullPath(QStringLiteral("/sub/file.txt"));
    ASSERT_TRUE(disk.IsFile(file));
    if (GetParam().spoil)
        GetParam().spoil(RootPath());
    // Taken after the spoiling: the write may add nothing to that state and take nothing from it.
    const QMap<QString, QString> before = Tree();

    const QByteArray data(GetParam().size, 'n');
    bool written = true;
    {
        // Held by a pointer since some cases need no limit, and released at the end of the block
        // so that it covers the write alone.
        std::unique_ptr<quortest::ScopedFileSizeLimit> limit;
        if (GetParam().limitFileSize) {
            limit = std::make_unique<quortest::ScopedFileSizeLimit>(4 * 1024);
            ASSERT_TRUE(limit->IsSet());
        }
        written = disk.Write(file, data);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(Tree(), before);
    EXPECT_EQ(capture.Warnings(), GetParam().warnings);
}

const QStringList kCouldNotOpen{"PushData() - Cannot push data: could not open file for writing.",
                                "Write() - Failed to push data."};

// Both sizes in the limited cases exceed the 4 KiB allowed, so both writes fail, but at different
// points: 64 KiB goes to the file straight away, 8 KiB only when the file is completed. The
// spoiled cases write 10 bytes and fail on opening.
INSTANTIATE_TEST_SUITE_P(
    Cases, DiskFailedWriteTest,
    ::testing::Values(
        FailedWriteCase{"FolderInPlaceOfTheFile",
                        [](const QString& root) {
                            QFile::remove(root + "/sub/file.txt");
                            QDir().mkpath(root + "/sub/file.txt");
                            // With a file inside, the folder cannot be removed as an empty one to
                            // make room for the write.
                            DiskTest::Write(root + "/sub/file.txt/kept.txt", "kept");
                        },
                        false, 10, kCouldNotOpen},
        FailedWriteCase{"FileInPlaceOfItsFolder",
                        [](const QString& root) {
                            QDir(root + "/sub").removeRecursively();
                            DiskTest::Write(root + "/sub", "a file");
                        },
                        false, 10, kCouldNotOpen},
        // Written at once, past the write buffer: the write itself fails.
        FailedWriteCase{"WriteCutShortByTheFileSizeLimit", nullptr, true, 64 * 1024,
                        QStringList{"Write() - Failed to push data: size do not correspond.",
                                    "Write() - Failed to push data."}},
        // Held in the write buffer: the failure shows when the file is completed.
        FailedWriteCase{"BufferedWriteCutShortWhenCompleted", nullptr, true, 8 * 1024,
                        QStringList{"PushData() - Cannot push data: could not save file.",
                                    "Write() - Failed to push data."}}),
    [](const auto& info) { return std::string(info.param.name); });

// The storage operations, reachable from the test.
class OpenDisk : public DiskFileSystem
{
public:
    using DiskFileSystem::DiskFileSystem;
    using DiskFileSystem::RemoveFolder;
};

TEST_F(DiskTest, ListsVisibleEntriesOnlyAndEmptiesTrees)
{
    Write(RootPath() + "/.hidden", "h");
    Write(RootPath() + "/b/file.txt", "f");
    Write(RootPath() + "/a.txt", "a");
    OpenDisk disk(false);
    ASSERT_TRUE(disk.SetRoot(RootUrl(), false));
    // The tester fetches the root's rows when it is made, so Rows needs no fetchMore before it
    // here.
    QAbstractItemModelTester tester(&disk, QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(Rows(disk), (QStringList{"/a.txt", "/b/"}));

    // Without recursion only the files go.
    EXPECT_TRUE(disk.DeleteFolder(QModelIndex(), false));
    EXPECT_EQ(Rows(disk), QStringList{"/b/"});
    EXPECT_TRUE(capture.Warnings().isEmpty()) << capture.Warnings().join(QLatin1Char('\n')).toStdString();
    // A folder that still holds a file cannot go on its own; emptied first, it can.
    EXPECT_FALSE(disk.RemoveFolder(QStringLiteral("/b/")));
    EXPECT_EQ(capture.Warnings(), QStringList{"RemoveFolder() - Could not remove folder."});
    capture.Clear();
    EXPECT_TRUE(disk.Clear());
    EXPECT_TRUE(Rows(disk).isEmpty());
    // The root is emptied of what is not listed as well.
    EXPECT_EQ(QDir(RootPath()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System),
              QStringList());
    EXPECT_TRUE(capture.Warnings().isEmpty()) << capture.Warnings().join(QLatin1Char('\n')).toStdString();
}

// A backslash is part of a name on this platform: such a file is listed, read and deleted as
// the file it is, and emptying the root goes through it to everything after it.
TEST_F(DiskTest, ANameWithABackslashIsAFileLikeAnyOther)
{
    Write(RootPath() + "/a\\b.txt", "back");
    // Qt splits paths at slashes only on this platform, so this makes one folder, "sub\dir",
    // holding one file, "c\d.txt".
    Write(RootPath() + "/sub\\dir/c\\d.txt", "deep");
    Write(RootPath() + "/sub\\dir/e.txt", "e");
    Write(RootPath() + "/z.txt", "z");
    OpenDisk disk(false);
    ASSERT_TRUE(disk.SetRoot(RootUrl(), false));
    disk.fetchMore(QModelIndex());
    QStringList rows = Rows(disk);
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"/a\\b.txt", "/sub\\dir/", "/z.txt"}));
    // Taken from the listing by row, not by its path: Create refuses a path with a backslash, as
    // its refusal cases show.
    const QModelIndex file = disk.index(Rows(disk).indexOf("/a\\b.txt"), 0);
    ASSERT_TRUE(disk.IsFile(file));
    QByteArray read;
    EXPECT_TRUE(disk.Read(file, read));
    EXPECT_EQ(read, QByteArray("back"));

    EXPECT_TRUE(disk.Clear());
    EXPECT_TRUE(Rows(disk).isEmpty());
    EXPECT_EQ(QDir(RootPath()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList());
    EXPECT_TRUE(capture.Warnings().isEmpty()) << capture.Warnings().join(QLatin1Char('\n')).toStdString();
}

// Entries the listing leaves out sit in folders that Clear must remove: each is removed (a
// link as the link, never what it leads to), and everything listed after it goes too.
struct UnlistedCase
{
    const char* name;
    std::function<void(const QString& root, const QString& outside)> make;
};

void PrintTo(const UnlistedCase& unlistedCase, std::ostream* os)
{
    *os << unlistedCase.name;
}

class DiskClearUnlistedTest : public DiskTest, public ::testing::WithParamInterface<UnlistedCase>
{
};

TEST_P(DiskClearUnlistedTest, EmptiesTheRootAndLeavesOutsideAlone)
{
    Write(RootPath() + "/a/1.txt", "1");
    Write(RootPath() + "/b/c/2.txt", "2");
    Write(RootPath() + "/z.txt", "z");
    Write(OutsidePath() + "/target/kept.txt", "kept");
    GetParam().make(RootPath(), OutsidePath());
    DiskFileSystem disk(false);
    ASSERT_TRUE(disk.SetRoot(RootUrl(), false));
    disk.fetchMore(QModelIndex());
    ASSERT_EQ(Rows(disk), (QStringList{"/a/", "/b/", "/z.txt"}));

    EXPECT_TRUE(disk.Clear());
    EXPECT_TRUE(Rows(disk).isEmpty());
    // System brings in dangling links and pipes, which the other filters leave out.
    EXPECT_EQ(QDir(RootPath()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System),
              QStringList());
    EXPECT_EQ(ReadFile(OutsidePath() + "/target/kept.txt"), QByteArray("kept"));
    EXPECT_TRUE(capture.Warnings().isEmpty()) << capture.Warnings().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DiskClearUnlistedTest,
    ::testing::Values(
        UnlistedCase{"HiddenFileInTheFirstFolder",
                     [](const QString& root, const QString&) { DiskTest::Write(root + "/a/.keep", "k"); }},
        UnlistedCase{"HiddenFolderWithContentDeepDown",
                     [](const QString& root, const QString&) {
                         DiskTest::Write(root + "/b/c/.cache/objects/.x", "x");
                         // A plain name, but below a folder that is not listed, so the model has
                         // no row for it either.
                         DiskTest::Write(root + "/b/c/.cache/visible.txt", "v");
                     }},
        UnlistedCase{"HiddenEntriesInTheRoot",
                     [](const QString& root, const QString&) {
                         DiskTest::Write(root + "/.hidden", "h");
                         DiskTest::Write(root + "/.folder/inner.txt", "i");
                     }},
        UnlistedCase{"LinksOutOfTheRootAndDangling",
                     [](const QString& root, const QString& outside) {
                         // A link to a folder with a file in it: a removal that went through the
                         // link would take kept.txt.
                         ASSERT_TRUE(QFile::link(outside + "/target", root + "/a/out"));
                         ASSERT_TRUE(QFile::link(outside + "/target/kept.txt", root + "/b/c/file-out"));
                         // Leads to nothing, so a check whether the path exists says no although
                         // the link is there and keeps its folder from going.
                         ASSERT_TRUE(QFile::link(root + "/nowhere", root + "/a/dangling"));
                     }},
        UnlistedCase{"Fifo",
                     [](const QString& root, const QString&) {
                         // Neither a file nor a folder, and opening it to read would wait for a
                         // writer.
                         ASSERT_EQ(mkfifo(QFile::encodeName(root + "/a/pipe").constData(), 0600), 0);
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiskTest, WithMonitoringAFileMadeOutsideAppearsAsTheLastRow)
{
    Write(RootPath() + "/z.txt", "z");
    Write(RootPath() + "/sub/inner.txt", "i");
    DiskFileSystem disk(true);
    ASSERT_TRUE(disk.IsMonitoringEnabled());
    ASSERT_TRUE(disk.SetRoot(RootUrl(), false));
    disk.fetchMore(QModelIndex()); // as a view expands the root
    EXPECT_EQ(Rows(disk), (QStringList{"/sub/", "/z.txt"}));
    // Stays right while rows are added at the end, as its row number 0 does not change.
    const QModelIndex sub = disk.index(0, 0);
    disk.fetchMore(sub);
    EXPECT_EQ(Rows(disk, sub), QStringList{"/sub/inner.txt"});

    Write(RootPath() + "/a.txt", "made outside");
    // The news of a change comes after the write, through events, so the test waits for the row
    // count.
    EXPECT_TRUE(QUOR_EVENTUALLY(disk.rowCount() == 3, Rows(disk), 30000));
    // Appended although "a.txt" would sort first, so that rows already shown do not move.
    EXPECT_EQ(Rows(disk), (QStringList{"/sub/", "/z.txt", "/a.txt"}));

    Write(RootPath() + "/sub/b.txt", "made outside too");
    EXPECT_TRUE(QUOR_EVENTUALLY(disk.rowCount(sub) == 2, Rows(disk, sub), 30000));
    EXPECT_EQ(Rows(disk, sub), (QStringList{"/sub/inner.txt", "/sub/b.txt"}));
}

} // namespace
