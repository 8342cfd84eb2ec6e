#include "LogCapture.h"
#include "TestEnvironment.h"

#include <Utils/ZipFileSystem.h>

#include <QAbstractItemModelTester>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace dorvan::kel::utils;

namespace {

// Python's zipfile, through tools/zip_oracle.py: the independent reader and writer.
QJsonArray Oracle(const QStringList& arguments)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{quortest::SourceDir() + QStringLiteral("/tools/zip_oracle.py")} + arguments);
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// Entry name -> its listing.
QMultiMap<QString, QJsonObject> Listing(const QString& archive, const QString& password = QString())
{
    QStringList arguments{QStringLiteral("list"), archive};
    if (!password.isEmpty())
        arguments << password;
    QMultiMap<QString, QJsonObject> entries;
    for (const QJsonValue& entry : Oracle(arguments))
        entries.insert(entry.toObject().value(QStringLiteral("name")).toString(), entry.toObject());
    return entries;
}

QString Sha256(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

QStringList Tree(const FileSystemIF& model, const QModelIndex& parent = QModelIndex())
{
    QStringList rows;
    for (int i = 0; i < model.rowCount(parent); ++i) {
        const QModelIndex row = model.index(i, 0, parent);
        rows << model.GetFullPath(row);
        const_cast<FileSystemIF&>(model).fetchMore(row);
        rows << Tree(model, row);
    }
    return rows;
}

QUrl ZipUrl(const QString& path)
{
    QUrl url = QUrl::fromLocalFile(path);
    url.setScheme(QStringLiteral("zip"));
    return url;
}

class ZipTest : public ::testing::Test
{
protected:
    QString Fixture()
    {
        const QString path = folder.filePath(QStringLiteral("fixture.zip"));
        Oracle({QStringLiteral("fixture"), path});
        return path;
    }
    QByteArray Read(const ZipFileSystem& zip, const QString& path)
    {
        QByteArray data;
        EXPECT_TRUE(zip.Read(zip.GetIndexByFullPath(path), data)) << path.toStdString();
        return data;
    }

    QTemporaryDir folder;
    quortest::ScopedLogCapture capture;
};

TEST_F(ZipTest, AnArchiveWrittenElsewhereShowsItsTreeAndReadsBack)
{
    const QString archive = Fixture();
    ZipFileSystem zip;
    ASSERT_TRUE(zip.SetRoot(ZipUrl(archive), false));
    QAbstractItemModelTester tester(&zip, QAbstractItemModelTester::FailureReportingMode::Warning);

    zip.fetchMore(QModelIndex());
    // Name order; the names that leave the tree ("../evil.txt", "/abs.txt") are not shown.
    EXPECT_EQ(Tree(zip), (QStringList{"/caf\u00e9.txt", "/dir/", "/dir/a.txt", "/stored.bin", "/x/", "/x/y/",
                                      "/x/y/z.txt"}));
    EXPECT_EQ(Read(zip, QStringLiteral("/dir/a.txt")), QByteArray("first file\n").repeated(50));
    EXPECT_EQ(Read(zip, QStringLiteral("/x/y/z.txt")), QByteArray("deep"));
    // A name stored without the UTF-8 flag is Latin-1.
    EXPECT_EQ(Read(zip, QStringLiteral("/caf\u00e9.txt")), QByteArray("caf\xe9 au lait"));
    const QMultiMap<QString, QJsonObject> oracle = Listing(archive);
    const QByteArray stored = Read(zip, QStringLiteral("/stored.bin"));
    EXPECT_EQ(Sha256(stored), oracle.value(QStringLiteral("stored.bin")).value(QStringLiteral("sha256")).toString());

    // A small read buffer reads the same.
    EXPECT_FALSE(zip.SetReadBufferSize(0));
    EXPECT_EQ(zip.GetReadBufferSize(), 524288);
    EXPECT_EQ(capture.Warnings(), QStringList{"SetReadBufferSize() - Invalid buffer size"});
    EXPECT_TRUE(zip.SetReadBufferSize(7));
    EXPECT_EQ(Read(zip, QStringLiteral("/stored.bin")), stored);
}

TEST_F(ZipTest, WrittenEntriesAreDeflateLevelZeroWithUtf8NamesAsZipfileReadsThem)
{
    const QString archive = folder.filePath(QStringLiteral("new.zip"));
    ZipFileSystem zip;
    ASSERT_TRUE(zip.SetRoot(ZipUrl(archive), true));
    EXPECT_TRUE(zip.IsEmpty());
    const QByteArray text = QByteArray("acceleration;m/s\xc2\xb2\n").repeated(1000);
    EXPECT_TRUE(zip.Create(QStringLiteral("/Messungen/Gr\u00f6\u00dfe \u00b5.csv"), text));
    EXPECT_TRUE(zip.Create(QStringLiteral("/empty.txt"), QByteArray()));

    const QMultiMap<QString, QJsonObject> oracle = Listing(archive);
    ASSERT_EQ(oracle.uniqueKeys(), (QStringList{"Messungen/Gr\u00f6\u00dfe \u00b5.csv", "empty.txt"}));
    for (const QJsonObject& entry : oracle) {
        EXPECT_EQ(entry.value(QStringLiteral("method")).toInt(), 8);
        EXPECT_EQ(entry.value(QStringLiteral("flag")).toInt() & 0x800, 0x800);
        EXPECT_EQ(entry.value(QStringLiteral("flag")).toInt() & 0x7, 0); // normal deflate, not encrypted
        EXPECT_FALSE(entry.contains(QStringLiteral("error")));
    }
    const QJsonObject csv = oracle.first();
    EXPECT_EQ(csv.value(QStringLiteral("sha256")).toString(), Sha256(text));
    // Level 0: stored deflate blocks, no smaller than the text.
    EXPECT_GE(csv.value(QStringLiteral("compressed")).toInt(), text.size());

    // Opened again, the archive shows what was written.
    ZipFileSystem again;
    ASSERT_TRUE(again.SetRoot(ZipUrl(archive), false));
    EXPECT_EQ(Read(again, QStringLiteral("/Messungen/Gr\u00f6\u00dfe \u00b5.csv")), text);
}

TEST_F(ZipTest, APasswordRoundTripsAndAWrongOneFails)
{
    const QString archive = folder.filePath(QStringLiteral("secret.zip"));
    ZipFileSystem zip;
    ASSERT_TRUE(zip.SetRoot(ZipUrl(archive), true));
    zip.SetPassword(QStringLiteral("s3cr\u00e9t"));
    const QByteArray data = QByteArray("confidential ").repeated(300);
    EXPECT_TRUE(zip.Create(QStringLiteral("/secret.txt"), data));

    const QJsonObject entry = Listing(archive, QStringLiteral("s3cr\u00e9t")).value(QStringLiteral("secret.txt"));
    EXPECT_EQ(entry.value(QStringLiteral("flag")).toInt() & 0x1, 0x1);
    EXPECT_EQ(entry.value(QStringLiteral("sha256")).toString(), Sha256(data));
    EXPECT_TRUE(Listing(archive, QStringLiteral("wrong")).value(QStringLiteral("secret.txt")).contains(QStringLiteral("error")));
    EXPECT_TRUE(Listing(archive).value(QStringLiteral("secret.txt")).contains(QStringLiteral("error")));

    EXPECT_EQ(Read(zip, QStringLiteral("/secret.txt")), data);
    zip.SetPassword(QStringLiteral("wrong"));
    QByteArray read;
    EXPECT_FALSE(zip.Read(zip.GetIndexByFullPath(QStringLiteral("/secret.txt")), read));
}

TEST_F(ZipTest, RemovingAFileKeepsEveryOtherEntryAsStored)
{
    const QString archive = Fixture();
    {
        // An encrypted entry of our own joins the fixture's.
        ZipFileSystem writer;
        ASSERT_TRUE(writer.SetRoot(ZipUrl(archive), false));
        writer.SetPassword(QStringLiteral("pw"));
        ASSERT_TRUE(writer.Create(QStringLiteral("/locked.txt"), "behind a password"));
    }
    const QMultiMap<QString, QJsonObject> before = Listing(archive, QStringLiteral("pw"));
    ZipFileSystem zip;
    ASSERT_TRUE(zip.SetRoot(ZipUrl(archive), false));
    EXPECT_TRUE(zip.Delete(zip.GetIndexByFullPath(QStringLiteral("/dir/a.txt"))));
    EXPECT_FALSE(zip.Exists(QStringLiteral("/dir/a.txt")));
    EXPECT_TRUE(capture.Warnings().isEmpty()) << capture.Warnings().join(QLatin1Char('\n')).toStdString();

    QMultiMap<QString, QJsonObject> after = Listing(archive, QStringLiteral("pw"));
    QMultiMap<QString, QJsonObject> expected = before;
    expected.remove(QStringLiteral("dir/a.txt"));
    ASSERT_EQ(after.uniqueKeys(), expected.uniqueKeys());
    // Same name bytes, flags, method, CRC, date, sizes, attributes and content, the
    // password-protected entry and the ones outside the tree included.
    for (const QString& name : expected.uniqueKeys())
        EXPECT_EQ(after.value(name), expected.value(name)) << name.toStdString();
    EXPECT_EQ(after.value(QStringLiteral("locked.txt")).value(QStringLiteral("text")).toString(),
              QStringLiteral("behind a password"));
    // No temporary archive is left beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"fixture.zip"});

    // The rewritten archive reads back through the model too.
    ZipFileSystem again;
    ASSERT_TRUE(again.SetRoot(ZipUrl(archive), false));
    EXPECT_EQ(Read(again, QStringLiteral("/x/y/z.txt")), QByteArray("deep"));
}

TEST_F(ZipTest, WritingAnExistingEntryReplacesIt)
{
    const QString archive = Fixture();
    ZipFileSystem zip;
    ASSERT_TRUE(zip.SetRoot(ZipUrl(archive), false));
    EXPECT_TRUE(zip.Write(zip.GetIndexByFullPath(QStringLiteral("/x/y/z.txt")), "replaced"));
    EXPECT_EQ(Read(zip, QStringLiteral("/x/y/z.txt")), QByteArray("replaced"));
    const QMultiMap<QString, QJsonObject> oracle = Listing(archive);
    EXPECT_EQ(oracle.values(QStringLiteral("x/y/z.txt")).size(), 1);
    EXPECT_EQ(oracle.value(QStringLiteral("x/y/z.txt")).value(QStringLiteral("text")).toString(),
              QStringLiteral("replaced"));
    EXPECT_EQ(oracle.size(), 7);
}

TEST_F(ZipTest, HostileNamesAreNeverWritten)
{
    const QString archive = folder.filePath(QStringLiteral("new.zip"));
    ZipFileSystem zip;
    ASSERT_TRUE(zip.SetRoot(ZipUrl(archive), true));
    for (const char* path : {"/../evil.txt", "/a/../../evil.txt", "/a\\..\\evil.txt", "/./x.txt"})
        EXPECT_FALSE(zip.Create(QString::fromLatin1(path), "evil")) << path;
    EXPECT_TRUE(Listing(archive).isEmpty());
}

TEST_F(ZipTest, AFileThatIsNoArchiveIsRefusedAndKeptAsItWas)
{
    const QString notes = folder.filePath(QStringLiteral("notes.zip"));
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("These are measurement notes, not an archive.\n");
    file.close();
    const QByteArray before = QCryptographicHash::hash("These are measurement notes, not an archive.\n",
                                                       QCryptographicHash::Sha256);

    ZipFileSystem zip;
    EXPECT_FALSE(zip.SetRoot(ZipUrl(notes), true));
    EXPECT_FALSE(zip.Create(QStringLiteral("/x.txt"), "x"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256), before);
    EXPECT_TRUE(capture.Warnings().contains(QStringLiteral("OnNewRoot() - File system, %1, is not a zip archive.").arg(notes)));

    const QString missing = folder.filePath(QStringLiteral("missing.zip"));
    EXPECT_FALSE(zip.SetRoot(ZipUrl(missing), false));
    EXPECT_TRUE(capture.Warnings().contains(
        QStringLiteral("OnNewRoot() - File system, %1, does not exist (and _create = false).").arg(missing)));
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(ZipTest, FoldersGoFromTheTreeOnlyAndClearEmptiesTheArchive)
{
    const QString archive = Fixture();
    ZipFileSystem zip;
    ASSERT_TRUE(zip.SetRoot(ZipUrl(archive), false));
    EXPECT_TRUE(zip.Clear());
    EXPECT_TRUE(Tree(zip).isEmpty());
    // The entries outside the tree were never shown, so they stay.
    EXPECT_EQ(Listing(archive).uniqueKeys(), (QStringList{"../evil.txt", "/abs.txt", "dir/"}));
}

} // namespace
