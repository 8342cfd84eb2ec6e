/*
 * Drives ZipFileSystem through its public calls and checks what lands on disk with separate code:
 * zip_oracle.py writes the fixture archive and lists archives as JSON, while minizip and a
 * hand-written cipher build the oversized ones. A test works in its own temporary folder, points
 * the model at an archive with SetRoot, then uses paths for Create and looked-up indexes for Read,
 * Write and Delete. Several refusals are checked beyond the return value, by the captured warnings
 * and by what is left in the archive.
 */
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

#include "FileSizeLimit.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <zip.h>
#include <zlib.h>

#include <limits>

using namespace dorvan::kel::utils;

namespace {

// Python's zipfile, through tools/zip_oracle.py: the independent reader and writer.
QJsonArray Oracle(const QStringList& arguments)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{quortest::SourceDir() + QStringLiteral("/tools/zip_oracle.py")} + arguments);
    // These checks don't stop the test. A script that fails or prints no JSON array yields an
    // empty array, so the callers see no entries on top of the failure reported here.
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// Entry name -> its listing.
QMultiMap<QString, QJsonObject> Listing(const QString& archive, const QString& password = QString())
{
    QStringList arguments{QStringLiteral("list"), archive};
    // An empty password is left off the command line, so the script gets no password argument at
    // all.
    if (!password.isEmpty())
        arguments << password;
    // A multimap, because a zip may hold two entries of one name: a duplicate stays visible in
    // size() and values(). Keys are sorted, which callers of first() rely on.
    QMultiMap<QString, QJsonObject> entries;
    for (const QJsonValue& entry : Oracle(arguments))
        entries.insert(entry.toObject().value(QStringLiteral("name")).toString(), entry.toObject());
    return entries;
}

QString Sha256(const QByteArray& data)
{
    // Lower-case hex, since the result is compared as a string with the listing's sha256 field.
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

// Walks depth first, a folder before its children. The children of `parent` must already be
// fetched: each row is fetched here just before descending into it, but nobody fetches the root
// except the caller.
QStringList Tree(const FileSystemIF& model, const QModelIndex& parent = QModelIndex())
{
    QStringList rows;
    for (int i = 0; i < model.rowCount(parent); ++i) {
        const QModelIndex row = model.index(i, 0, parent);
        rows << model.GetFullPath(row);
        // fetchMore changes the model, hence the cast. It is valid because the models passed in
        // are not const objects themselves.
        const_cast<FileSystemIF&>(model).fetchMore(row);
        rows << Tree(model, row);
    }
    return rows;
}

QUrl ZipUrl(const QString& path)
{
    // fromLocalFile does the escaping of the path; only the scheme is swapped afterwards.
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
        // A failed read is reported but doesn't end the test; the caller then compares whatever
        // `data` holds.
        EXPECT_TRUE(zip.Read(zip.GetIndexByFullPath(path), data)) << path.toStdString();
        return data;
    }

    // Deleted with its contents after the test body, so after the models declared there have gone.
    QTemporaryDir folder;
    quortest::ScopedLogCapture capture;
};

TEST_F(ZipTest, AnArchiveWrittenElsewhereShowsItsTreeAndReadsBack)
{
    const QString archive = Fixture();
    ZipFileSystem zip;
    ASSERT_TRUE(zip.SetRoot(ZipUrl(archive), false));
    // Checks the model's signals and indexes while the test uses it. In Warning mode a broken rule
    // is logged and doesn't abort the process.
    QAbstractItemModelTester tester(&zip, QAbstractItemModelTester::FailureReportingMode::Warning);

    // Loads the top level, which Tree expects to find in place.
    zip.fetchMore(QModelIndex());
    // Name order; the names that leave the tree ("../evil.txt", "/abs.txt") are not shown.
    EXPECT_EQ(Tree(zip), (QStringList{"/caf\u00e9.txt", "/dir/", "/dir/a.txt", "/stored.bin", "/x/", "/x/y/",
                                      "/x/y/z.txt"}));
    EXPECT_EQ(Read(zip, QStringLiteral("/dir/a.txt")), QByteArray("first file\n").repeated(50));
    EXPECT_EQ(Read(zip, QStringLiteral("/x/y/z.txt")), QByteArray("deep"));
    // A name stored without the UTF-8 flag is Latin-1.
    EXPECT_EQ(Read(zip, QStringLiteral("/caf\u00e9.txt")), QByteArray("caf\xe9 au lait"));
    // Names in the archive have no leading slash, paths in the model do: "stored.bin" here is
    // "/stored.bin" there.
    const QMultiMap<QString, QJsonObject> oracle = Listing(archive);
    const QByteArray stored = Read(zip, QStringLiteral("/stored.bin"));
    EXPECT_EQ(Sha256(stored), oracle.value(QStringLiteral("stored.bin")).value(QStringLiteral("sha256")).toString());

    // A small read buffer reads the same.
    EXPECT_FALSE(zip.SetReadBufferSize(0));
    // The refused size changes nothing: the buffer is still 512 * 1024 = 524288 bytes.
    EXPECT_EQ(zip.GetReadBufferSize(), 524288);
    // The whole list is compared, so the opening and the reads above must not have logged a
    // warning either.
    EXPECT_EQ(capture.Warnings(), QStringList{"SetReadBufferSize() - Invalid buffer size"});
    // With 7 bytes at a time, the entry has to be put together from many short reads.
    EXPECT_TRUE(zip.SetReadBufferSize(7));
    EXPECT_EQ(Read(zip, QStringLiteral("/stored.bin")), stored);
}

TEST_F(ZipTest, WrittenEntriesAreDeflateLevelZeroWithUtf8NamesAsZipfileReadsThem)
{
    const QString archive = folder.filePath(QStringLiteral("new.zip"));
    ZipFileSystem zip;
    ASSERT_TRUE(zip.SetRoot(ZipUrl(archive), true));
    EXPECT_TRUE(zip.IsEmpty());
    // The unit ends in a superscript two as UTF-8 (c2 b2). A line is 19 bytes, the whole text
    // 19000.
    const QByteArray text = QByteArray("acceleration;m/s\xc2\xb2\n").repeated(1000);
    EXPECT_TRUE(zip.Create(QStringLiteral("/Messungen/Gr\u00f6\u00dfe \u00b5.csv"), text));
    EXPECT_TRUE(zip.Create(QStringLiteral("/empty.txt"), QByteArray()));

    // `zip` is still open here, so each Create must leave a complete archive on disk and not wait
    // for the destructor.
    const QMultiMap<QString, QJsonObject> oracle = Listing(archive);
    // Sorted by code unit: "M" (0x4d) comes before "e" (0x65), which makes the csv the first entry
    // below.
    ASSERT_EQ(oracle.uniqueKeys(), (QStringList{"Messungen/Gr\u00f6\u00dfe \u00b5.csv", "empty.txt"}));
    for (const QJsonObject& entry : oracle) {
        EXPECT_EQ(entry.value(QStringLiteral("method")).toInt(), 8);
        // Method 8 is deflate; bit 11 (0x800) of the flags says that the name is UTF-8.
        EXPECT_EQ(entry.value(QStringLiteral("flag")).toInt() & 0x800, 0x800);
        EXPECT_EQ(entry.value(QStringLiteral("flag")).toInt() & 0x7, 0); // normal deflate, not encrypted
        // The listing carries an "error" key for an entry whose content could not be read, as the
        // password test shows.
        EXPECT_FALSE(entry.contains(QStringLiteral("error")));
    }
    const QJsonObject csv = oracle.first();
    EXPECT_EQ(csv.value(QStringLiteral("sha256")).toString(), Sha256(text));
    // Level 0: stored deflate blocks, no smaller than the text.
    EXPECT_GE(csv.value(QStringLiteral("compressed")).toInt(), text.size());

    // Opened again, the archive shows what was written.
    ZipFileSystem again;
    // A second object shares no state with the first, so the names and the data have to come from
    // the file.
    ASSERT_TRUE(again.SetRoot(ZipUrl(archive), false));
    EXPECT_EQ(Read(again, QStringLiteral("/Messungen/Gr\u00f6\u00dfe \u00b5.csv")), text);
}

TEST_F(ZipTest, APasswordRoundTripsAndAWrongOneFails)
{
    const QString archive = folder.filePath(QStringLiteral("secret.zip"));
    ZipFileSystem zip;
    ASSERT_TRUE(zip.SetRoot(ZipUrl(archive), true));
    // The accented letter makes the encoding matter: the script can only decrypt the entry if both
    // sides turn the password into the same bytes.
    zip.SetPassword(QStringLiteral("s3cr\u00e9t"));
    const QByteArray data = QByteArray("confidential ").repeated(300);
    EXPECT_TRUE(zip.Create(QStringLiteral("/secret.txt"), data));

    const QJsonObject entry = Listing(archive, QStringLiteral("s3cr\u00e9t")).value(QStringLiteral("secret.txt"));
    // Bit 0 of the flags marks an encrypted entry.
    EXPECT_EQ(entry.value(QStringLiteral("flag")).toInt() & 0x1, 0x1);
    EXPECT_EQ(entry.value(QStringLiteral("sha256")).toString(), Sha256(data));
    EXPECT_TRUE(Listing(archive, QStringLiteral("wrong")).value(QStringLiteral("secret.txt")).contains(QStringLiteral("error")));
    EXPECT_TRUE(Listing(archive).value(QStringLiteral("secret.txt")).contains(QStringLiteral("error")));

    EXPECT_EQ(Read(zip, QStringLiteral("/secret.txt")), data);
    // The password counts at the time of the read: having just read this entry with the right one
    // must not let the wrong one through.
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
        // The block closes this writer before the archive is listed and opened by another object.
        ASSERT_TRUE(writer.SetRoot(ZipUrl(archive), false));
        writer.SetPassword(QStringLiteral("pw"));
        ASSERT_TRUE(writer.Create(QStringLiteral("/locked.txt"), "behind a password"));
    }
    // Listed with the password, so that the content of the locked entry takes part in the
    // comparison; the other entries are read the same with or without it.
    const QMultiMap<QString, QJsonObject> before = Listing(archive, QStringLiteral("pw"));
    ZipFileSystem zip;
    ASSERT_TRUE(zip.SetRoot(ZipUrl(archive), false));
    // This object has no password. The locked entry can therefore only be carried over as its raw
    // encrypted bytes, not decrypted and encrypted again.
    EXPECT_TRUE(zip.Delete(zip.GetIndexByFullPath(QStringLiteral("/dir/a.txt"))));
    EXPECT_FALSE(zip.Exists(QStringLiteral("/dir/a.txt")));
    // Covers both openings as well: the names outside the tree are left out without a warning.
    EXPECT_TRUE(capture.Warnings().isEmpty()) << capture.Warnings().join(QLatin1Char('\n')).toStdString();

    QMultiMap<QString, QJsonObject> after = Listing(archive, QStringLiteral("pw"));
    QMultiMap<QString, QJsonObject> expected = before;
    expected.remove(QStringLiteral("dir/a.txt"));
    // Must hold before the loop, which looks entries up by name: a missing name would give an
    // empty object.
    ASSERT_EQ(after.uniqueKeys(), expected.uniqueKeys());
    // Same name bytes, flags, method, CRC, date, sizes, attributes and content, the
    // password-protected entry and the ones outside the tree included.
    for (const QString& name : expected.uniqueKeys())
        EXPECT_EQ(after.value(name), expected.value(name)) << name.toStdString();
    // Rules out that the two listings are equal only because both failed to decrypt this entry.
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
    // The new content is shorter than nothing stored elsewhere needs to know: the entry is
    // swapped, its neighbours are not touched.
    EXPECT_TRUE(zip.Write(zip.GetIndexByFullPath(QStringLiteral("/x/y/z.txt")), "replaced"));
    EXPECT_EQ(Read(zip, QStringLiteral("/x/y/z.txt")), QByteArray("replaced"));
    const QMultiMap<QString, QJsonObject> oracle = Listing(archive);
    // Appending without dropping the old entry would give 2 here.
    EXPECT_EQ(oracle.values(QStringLiteral("x/y/z.txt")).size(), 1);
    EXPECT_EQ(oracle.value(QStringLiteral("x/y/z.txt")).value(QStringLiteral("text")).toString(),
              QStringLiteral("replaced"));
    // Four files shown in the tree, the entry "dir/" and the two names outside the tree make 7.
    // The folders x and x/y exist only as parts of a path and have no entry.
    EXPECT_EQ(oracle.size(), 7);
}

TEST_F(ZipTest, HostileNamesAreNeverWritten)
{
    const QString archive = folder.filePath(QStringLiteral("new.zip"));
    ZipFileSystem zip;
    ASSERT_TRUE(zip.SetRoot(ZipUrl(archive), true));
    // In turn: climbing out at once, climbing out after going down, the same idea with
    // backslashes, and a "." part, which stays inside but is refused too.
    for (const char* path : {"/../evil.txt", "/a/../../evil.txt", "/a\\..\\evil.txt", "/./x.txt"})
        EXPECT_FALSE(zip.Create(QString::fromLatin1(path), "evil")) << path;
    // A refusal must come before anything is added, so no entry may remain, not even an empty one.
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
    // Permission to create covers a missing file only; an existing file that is no archive must
    // not be overwritten.
    EXPECT_FALSE(zip.SetRoot(ZipUrl(notes), true));
    // After a refused root there is nothing to write to, so Create has to fail and leave the file
    // alone.
    EXPECT_FALSE(zip.Create(QStringLiteral("/x.txt"), "x"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256), before);
    EXPECT_TRUE(capture.Warnings().contains(QStringLiteral("OnNewRoot() - File system, %1, is not a zip archive.").arg(notes)));

    const QString missing = folder.filePath(QStringLiteral("missing.zip"));
    // The same object is given a new root after the failure; without the create flag it must not
    // leave a file behind.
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
    // Clear takes the files out of the archive. The folder "dir/" disappears from the tree, yet
    // its own entry stays, as the listing below shows.
    EXPECT_TRUE(zip.Clear());
    EXPECT_TRUE(Tree(zip).isEmpty());
    // The entries outside the tree were never shown, so they stay.
    EXPECT_EQ(Listing(archive).uniqueKeys(), (QStringList{"../evil.txt", "/abs.txt", "dir/"}));
}

// An archive of no entries (its directory record at offset 0, as a cleared one is left) opens
// as an empty tree and takes new entries.
TEST_F(ZipTest, AnArchiveOfNoEntriesOpensAgain)
{
    const QString archive = folder.filePath(QStringLiteral("empty.zip"));
    {
        ZipFileSystem zip;
        ASSERT_TRUE(zip.SetRoot(ZipUrl(archive), true));
        ASSERT_TRUE(zip.Create(QStringLiteral("/only.txt"), "only"));
        ASSERT_TRUE(zip.Clear());
    }
    // 22 bytes is the end-of-directory record alone, with no comment: no entry data and no
    // directory entries are left.
    ASSERT_EQ(QFileInfo(archive).size(), 22);
    ZipFileSystem zip;
    ASSERT_TRUE(zip.SetRoot(ZipUrl(archive), false));
    EXPECT_TRUE(zip.IsEmpty());
    EXPECT_TRUE(zip.Create(QStringLiteral("/again.txt"), "again"));
    EXPECT_EQ(Listing(archive).uniqueKeys(), QStringList{"again.txt"});
    EXPECT_TRUE(capture.Warnings().isEmpty()) << capture.Warnings().join(QLatin1Char('\n')).toStdString();
}

// A failed write of one entry, new or replacing, leaves the archive as it was, byte for byte,
// with no temporary archive beside it.
struct FailedWriteCase
{
    // Names the case in the test's full name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // Whether the fixture holds this path decides between Write and Create in the test.
    const char* path;
};

// GoogleTest finds this by argument lookup and prints the name in its reports instead of the raw
// bytes of the struct.
void PrintTo(const FailedWriteCase& writeCase, std::ostream* os)
{
    *os << writeCase.name;
}

class ZipFailedWriteTest : public ZipTest, public ::testing::WithParamInterface<FailedWriteCase>
{
};

TEST_P(ZipFailedWriteTest, LeavesTheArchiveAsItWas)
{
    const QString archive = Fixture();
    const auto bytes = [&archive] {
        QFile file(archive);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    const QMultiMap<QString, QJsonObject> listed = Listing(archive);
    ZipFileSystem zip;
    ASSERT_TRUE(zip.SetRoot(ZipUrl(archive), false));
    const QString path = QString::fromLatin1(GetParam().path);
    // Invalid for a path the fixture lacks, which selects Create; valid for "/x/y/z.txt", which
    // selects Write.
    const QModelIndex existing = zip.GetIndexByFullPath(path);

    // Stored at level 0, the data cannot fit under the limit: the write fails part-way, as on
    // a full disk.
    QByteArray data(256 * 1024, '\0');
    // Varied bytes: index 1 gives 7919 >> 3 = 989, kept as 0xdd. The largest product, 262143 *
    // 7919 = 2075910417, still fits an int; a buffer above about 271000 bytes would overflow it.
    for (int i = 0; i < data.size(); ++i)
        data[i] = char((i * 7919) >> 3);
    bool written = true;
    {
        // Room for the old archive and 4096 bytes more, against 262144 bytes of data. The block
        // ends the limit before the later checks and the second write.
        quortest::ScopedFileSizeLimit limit(before.size() + 4096);
        ASSERT_TRUE(limit.IsSet());
        written = existing.isValid() ? zip.Write(existing, data) : zip.Create(path, data);
    }
    EXPECT_FALSE(written);
    EXPECT_FALSE(capture.Warnings().isEmpty());
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"fixture.zip"});
    EXPECT_EQ(Listing(archive), listed);

    // Still usable: the same write without the limit goes through.
    capture.Clear();
    // `existing` was taken before the failed write, so a failure must also leave the model's
    // indexes usable.
    EXPECT_TRUE(existing.isValid() ? zip.Write(existing, data) : zip.Create(path, data));
    EXPECT_EQ(Read(zip, path), data);
    EXPECT_EQ(Read(zip, QStringLiteral("/dir/a.txt")), QByteArray("first file\n").repeated(50));
}

INSTANTIATE_TEST_SUITE_P(Cases, ZipFailedWriteTest,
                         ::testing::Values(FailedWriteCase{"NewEntry", "/new/data.bin"},
                                           FailedWriteCase{"ReplacedEntry", "/x/y/z.txt"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Entries too large to read ---------------------------------------------------------

// Traditional PKWARE encryption (APPNOTE 6.1.5), written out here as the independent writer.
class ZipCrypto
{
public:
    // Mixes the password into the keys. The keys then run on with the data, so an object serves
    // one entry only; a second Encrypt would not start from the password.
    explicit ZipCrypto(const QByteArray& password)
    {
        for (char c : password)
            Update(std::uint8_t(c));
    }
    QByteArray Encrypt(const QByteArray& header, const QByteArray& data)
    {
        // Header and data are one cipher stream, header first, so the result is longer than the
        // data by the header's length.
        QByteArray out = header + data;
        for (char& c : out) {
            const std::uint8_t plain = std::uint8_t(c);
            // The key byte is taken before the keys move on, and they move on with the plain byte:
            // a reader has just recovered that byte and can follow the same steps.
            c = char(plain ^ KeyByte());
            Update(plain);
        }
        return out;
    }

private:
    // For example Crc(0, 1) is entry 1 of the CRC table, 0x77073096.
    static std::uint32_t Crc(std::uint32_t crc, std::uint8_t byte)
    {
        // zlib's crc32 inverts before and after; the cipher uses the bare table step.
        return ~std::uint32_t(crc32(~crc & 0xffffffffu, &byte, 1));
    }
    void Update(std::uint8_t byte)
    {
        // The order matters: the second key uses the low byte of the new first key, the third the
        // top byte of the new second key. The multiplication is meant to wrap at 32 bits.
        m_Keys[0] = Crc(m_Keys[0], byte);
        m_Keys[1] = (m_Keys[1] + (m_Keys[0] & 0xff)) * 134775813u + 1u;
        m_Keys[2] = Crc(m_Keys[2], std::uint8_t(m_Keys[1] >> 24));
    }
    std::uint8_t KeyByte() const
    {
        // From the starting keys: 0x7890 | 2 = 0x7892, times 0x7893 is 0x38c9abd6, so the key byte
        // is 0xab. The product can reach 65535 * 65534, which fits 32 unsigned bits.
        const std::uint32_t temp = (m_Keys[2] | 2) & 0xffffu; // unsigned: the product passes an int
        return std::uint8_t((temp * (temp ^ 1)) >> 8);
    }
    std::uint32_t m_Keys[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

// The raw deflate stream of `size` zero bytes and their CRC-32, built from one compressed MiB
// repeated: each piece is flushed whole (Z_FULL_FLUSH), so it refers to nothing before it.
QByteArray DeflatedZeros(qint64 size, uLong& crc)
{
    const auto piece = [](int length, uLong& pieceCrc) {
        const QByteArray zeros(length, '\0');
        pieceCrc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(zeros.constData()), uInt(length));
        z_stream stream = {};
        // Negative window bits give raw deflate without zlib's header and trailer, the form a zip
        // entry holds.
        deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
        // deflate is called once, so the buffer has to take the whole piece and the flush marker
        // after it.
        QByteArray out(int(deflateBound(&stream, uLong(length))) + 64, '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
        stream.avail_in = uInt(length);
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = uInt(out.size());
        // The flush ends on a byte boundary without marking a final block, which is what lets
        // pieces be joined end to end.
        deflate(&stream, Z_FULL_FLUSH);
        out.resize(int(stream.total_out));
        deflateEnd(&stream);
        return out;
    };
    const int mebibyte = 1 << 20;
    uLong mebibyteCrc = 0;
    const QByteArray whole = piece(mebibyte, mebibyteCrc);
    QByteArray stream;
    crc = crc32(0L, Z_NULL, 0);
    for (qint64 done = 0; done < size;) {
        // For the int-limit case, 2147483639 bytes are 2047 whole pieces and a last one of
        // 1048567.
        const int length = int(std::min<qint64>(mebibyte, size - done));
        uLong pieceCrc = mebibyteCrc;
        // Must run before the CRCs are combined: for a short piece this call puts that piece's own
        // CRC into pieceCrc.
        stream += length == mebibyte ? whole : piece(length, pieceCrc);
        // Joins the two checksums by arithmetic, so the gigabytes of zeros are never built or
        // hashed.
        crc = crc32_combine(crc, pieceCrc, length);
        done += length;
    }
    // The length is given because the second byte is zero and would end a C string.
    return stream + QByteArray("\x03\x00", 2); // an empty final block
}

// Writes the entry as stored bytes through minizip, declaring `size` and the CRC.
void AddRawEntry(zipFile archive, const char* name, const QByteArray& stored, qint64 size, uLong crc, bool encrypted)
{
    zip_fileinfo info = {};
    // Raw mode: minizip copies the bytes as they are. No password is passed, since they are
    // already encrypted; the flag bit alone tells readers so.
    ASSERT_EQ(zipOpenNewFileInZip4_64(archive, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 1,
                                      -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0,
                                      encrypted ? 0x1 : 0x0, 1),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(archive, stored.constData(), unsigned(stored.size())), ZIP_OK);
    // In raw mode minizip cannot work out the original size and CRC, so both are supplied here.
    ASSERT_EQ(zipCloseFileInZipRaw64(archive, ZPOS64_T(size), crc), ZIP_OK);
}

struct HugeEntryCase
{
    const char* name;
    qint64 size; // declared and held
    bool encrypted;
};

void PrintTo(const HugeEntryCase& hugeCase, std::ostream* os)
{
    *os << hugeCase.name;
}

class ZipHugeEntryTest : public ZipTest, public ::testing::WithParamInterface<HugeEntryCase>
{
};

// An archive of a few MB holds an entry of zeros larger than a QByteArray: reading it is
// refused before anything is allocated, and the archive's other entries read as before.
TEST_P(ZipHugeEntryTest, IsRefusedWithoutTakingTheMemory)
{
    const HugeEntryCase& c = GetParam();
    const QString archive = folder.filePath(QStringLiteral("huge.zip"));
    uLong crc = 0;
    QByteArray stored = DeflatedZeros(c.size, crc);
    if (c.encrypted) {
        QByteArray header(12, 'h');
        // The other 11 header bytes may be anything. The CRC is that of the zeros, not of the
        // deflated stream.
        header[11] = char(crc >> 24); // the byte a reader checks the password against
        stored = ZipCrypto("pw").Encrypt(header, stored);
    }
    {
        zipFile writer = zipOpen64(QFile::encodeName(archive).constData(), APPEND_STATUS_CREATE);
        ASSERT_NE(writer, nullptr);
        ASSERT_EQ(zipOpenNewFileInZip64(writer, "small.txt", nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(writer, "small", 5), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(writer), ZIP_OK);
        AddRawEntry(writer, "zeros.bin", stored, c.size, crc, c.encrypted);
        // Writes the archive's directory, without which the model could not open the file.
        ASSERT_EQ(zipClose(writer, nullptr), ZIP_OK);
    }
    // The entry is large only once inflated: the file has to stay below 8 MiB.
    ASSERT_LT(QFileInfo(archive).size(), 8 << 20);

    ZipFileSystem zip;
    ASSERT_TRUE(zip.SetRoot(ZipUrl(archive), false));
    if (c.encrypted)
        zip.SetPassword(QStringLiteral("pw"));
    QByteArray data;
    EXPECT_FALSE(zip.Read(zip.GetIndexByFullPath(QStringLiteral("/zeros.bin")), data));
    EXPECT_TRUE(data.isEmpty());
    // The same single message in all three cases, so the encrypted ones are refused for their size
    // and not for the password.
    EXPECT_EQ(capture.Warnings(), QStringList{"FetchData() - Zip file read error: entry too large to be read"});
    // small.txt was written without encryption, so the password is cleared before it is read.
    zip.SetPassword(QString());
    EXPECT_EQ(Read(zip, QStringLiteral("/small.txt")), QByteArray("small"));
}

// 2200 MiB is 2306867200 bytes, past the int limit of 2147483647; the last case declares
// 2147483639. The LL suffix keeps the shift in 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZipHugeEntryTest,
    ::testing::Values(HugeEntryCase{"PastTwoGiB", 2200LL << 20, false},
                      HugeEntryCase{"EncryptedPastTwoGiB", 2200LL << 20, true},
                      // Below what an int counts, above what a QByteArray holds.
                      HugeEntryCase{"EncryptedJustBelowTheIntLimit", std::numeric_limits<int>::max() - 8LL, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
