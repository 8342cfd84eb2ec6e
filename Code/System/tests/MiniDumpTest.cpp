// Crash-dump records and dump files. Expected bytes come from tools/dump_extra_data_oracle.py,
// which builds them with Python's struct; dump files are taken apart here by a reader of the
// file layout that shares no code with MiniDump.
#include "QtPrinters.h"

#include <System/CrashContext.h>
#include <System/MiniDump.h>
#include <System/MiniDumpExtraData.h>

#include <LogCapture.h>
#include <TestEnvironment.h>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <zlib.h>

#include <csignal>
#include <unistd.h>

using dorvan::kel::system::CrashContext;
using dorvan::kel::system::MiniDump;
using dorvan::kel::system::MiniDumpExtraData;
using Record = boost::shared_ptr<MiniDumpExtraData>;

namespace {

// The first two ids are those that CreateLogFileExtraData and CreateUserCommentsExtraData give
// their records. The third stands for a record that is neither. QUuid compares values, so the
// mixed case of the digits does not matter, and Print shows them in lower case.
const QUuid kLogId(QStringLiteral("{0FD17907-C21B-42bb-A3BC-E666C9AB4580}"));
const QUuid kCommentsId(QStringLiteral("{BFC42D65-1D68-44c9-AAC5-6A4780926DBE}"));
const QUuid kOtherId(QStringLiteral("{3C8E2A51-77D0-4F1B-9A6E-0B5D2C4E8F10}"));

// Parses the oracle file into a map from case name to expected bytes. A line holds a name, one
// space and hex digits; blank lines and lines starting with # are skipped. An unknown name later
// yields an empty array, which is why the parameterized tests first assert that their bytes are
// not empty.
QMap<QString, QByteArray> Oracle()
{
    QMap<QString, QByteArray> cases;
    QFile file(QStringLiteral(DUMP_FIXTURE_DIR "/extra_data.txt"));
    // EXPECT and not ASSERT, because googletest's fatal assertions work only in functions
    // returning void. With the file missing, the map comes back empty.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << "oracle file missing";
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.split(' ');
        // value(1) gives an empty array when the hex field is absent, where at(1) would be out of
        // range. A repeated name keeps its last line.
        cases.insert(QString::fromLatin1(fields.at(0)), QByteArray::fromHex(fields.value(1)));
    }
    return cases;
}

QByteArray Serialized(const MiniDumpExtraData& record)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // The stream version is pinned because QDataStream's encoding of some types depends on it.
    // Readers of these bytes set the same version.
    stream.setVersion(QDataStream::Qt_5_6);
    EXPECT_TRUE(record.Serialize(stream));
    return bytes;
}

// Builds a record with an id, a type and raw bytes but no name or description. The id goes in
// through the constructor, since SetExtraData refuses a record that has none.
Record MakeRecord(const QUuid& id, const QByteArray& data, MiniDumpExtraData::ExtraDataType type)
{
    Record record(new MiniDumpExtraData(id));
    EXPECT_TRUE(record->SetExtraData(data, type));
    return record;
}

// The dump file layout, read independently: header, directory, streams by type.
struct DumpFile
{
    // Read from bytes 8 to 11 of the header, just after the eight-byte magic.
    quint32 formatVersion = 0;
    quint32 dumpType = 0;
    // Keyed by stream type, so if two directory entries share a type, the later one replaces the
    // earlier.
    QMap<quint32, QByteArray> streams;
};

// Takes the file apart into a 24-byte header, then 24 bytes per directory entry, then the stream
// contents the entries point to. Returns false for an unreadable file, a short header, a wrong
// magic or a stream reaching past the end; by then the structure may already be partly filled.
bool ReadDumpFile(const QString& path, DumpFile& dump)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // The magic is eight bytes including its zero byte, so the length is given explicitly; without
    // it the array would stop at the zero and compare only seven.
    if (bytes.size() < 24 || !bytes.startsWith(QByteArray("KELDUMP\0", 8)))
        return false;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    dump.formatVersion = qFromLittleEndian<quint32>(data + 8);
    dump.dumpType = qFromLittleEndian<quint32>(data + 12);
    const quint32 count = qFromLittleEndian<quint32>(data + 16);
    for (quint32 i = 0; i < count; ++i) {
        // Entry i starts at 24 + 24 * i, so the first is at byte 24 and the second at 48. Within
        // an entry the type is at 0, the offset at 8 and the size at 16; the four bytes at 4 are
        // not read.
        const uchar* entry = data + 24 + 24 * i;
        const quint64 offset = qFromLittleEndian<quint64>(entry + 8);
        const quint64 size = qFromLittleEndian<quint64>(entry + 16);
        // Offsets count from the start of the file. In a 48-byte file, an entry with offset 48 and
        // size 4096 ends at 4144 and is refused.
        if (offset + size > quint64(bytes.size()))
            return false;
        dump.streams.insert(qFromLittleEndian<quint32>(entry), bytes.mid(int(offset), int(size)));
    }
    return true;
}

// Only builds a path; nothing is created or removed. Files stay behind after a test, so a test
// that needs a name to be free has to remove it first.
QString TempFile(const QString& name) { return QDir::tempPath() + QLatin1Char('/') + name; }

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failed ASSERT leaves only this helper, and the calling test goes on, with the failure
    // recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// An unreadable file and an empty one both give an empty array, so a caller that must tell them
// apart has to check for existence as well.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// `size` zero bytes as a zlib stream, deflated piece by piece: a few hundred kilobytes for
// hundreds of megabytes.
QByteArray CompressedZeros(qint64 size)
{
    // Zeroing the structure leaves the allocator hooks null, which makes zlib use its own default
    // allocation.
    z_stream zip{};
    EXPECT_EQ(deflateInit(&zip, 1), Z_OK);
    // One megabyte of zeros is fed again and again, so the full plain size is never held in
    // memory.
    const QByteArray zeros(1 << 20, '\0');
    QByteArray out;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    // Each round takes one block off what is left. With a size of 257 MB, 256 full blocks go in
    // without a flush, and the 257th is the last because exactly one block then remains.
    for (qint64 left = size; left >= 0; left -= zeros.size()) {
        const bool last = left <= zeros.size();
        // zlib declares next_in without const by default, though deflate only reads through it.
        zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
        zip.avail_in = uInt(last ? left : zeros.size());
        // A completely filled output buffer means deflate may have more to give, so it is called
        // again with a fresh buffer until some room is left over. Stopping earlier would lose
        // output.
        do {
            zip.next_out = reinterpret_cast<Bytef*>(buffer.data());
            zip.avail_out = uInt(buffer.size());
            // Z_FINISH on the last block writes the end of the stream and its checksum; without it
            // the result would be a truncated stream.
            deflate(&zip, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(buffer.constData(), buffer.size() - int(zip.avail_out));
        } while (zip.avail_out == 0);
        if (last)
            break;
    }
    deflateEnd(&zip);
    return out;
}

QByteArray Compressed(const QByteArray& plain)
{
    // compressBound gives the worst-case length, so the buffer cannot be too small. compress2 then
    // overwrites size with the length really used, and the array is cut down to it.
    uLongf size = compressBound(uLong(plain.size()));
    QByteArray compressed(int(size), '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(compressed.data()), &size,
                        reinterpret_cast<const Bytef*>(plain.constData()), uLong(plain.size()), 6),
              Z_OK);
    compressed.resize(int(size));
    return compressed;
}

// --- records ------------------------------------------------------------------------------

struct RefusalCase
{
    const char* name;
    // Runs one call on a record without an id and hands back its result, which has to be false.
    std::function<bool(MiniDumpExtraData&)> operation;
    const char* warning;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class ExtraDataRefusalTest : public ::testing::TestWithParam<RefusalCase>
{
};

// A default-constructed record has a null id, and each operation must refuse it with exactly one
// warning. The getters are then checked so that a refusal cannot leave a half-made change behind.
TEST_P(ExtraDataRefusalTest, FailsWithItsMessageAndChangesNothing)
{
    const RefusalCase& c = GetParam();
    quortest::ScopedLogCapture capture;
    MiniDumpExtraData record;
    EXPECT_FALSE(c.operation(record));
    EXPECT_EQ(capture.Warnings(), QStringList(QString::fromUtf8(c.warning)));
    EXPECT_EQ(record.GetDataType(), MiniDumpExtraData::DATA_TYPE_UNKNOWN);
    EXPECT_TRUE(record.GetExtraData().isEmpty());
    EXPECT_TRUE(record.GetName().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    WithoutId, ExtraDataRefusalTest,
    ::testing::Values(
        RefusalCase{"SetName", [](MiniDumpExtraData& r) { return r.SetName(QStringLiteral("n")); },
                    "SetName() - Cannot set the name on an extra data with no ID"},
        RefusalCase{"SetDescription", [](MiniDumpExtraData& r) { return r.SetDescription(QStringLiteral("d")); },
                    "SetDescription() - Cannot set the description on an extra data with no ID"},
        RefusalCase{"SetBytes",
                    [](MiniDumpExtraData& r) { return r.SetExtraData(QByteArray("x"), MiniDumpExtraData::DATA_TYPE_BINARY); },
                    "SetExtraData() - Cannot set the extra data on an extra data with no ID"},
        RefusalCase{"SetText", [](MiniDumpExtraData& r) { return r.SetExtraData(QStringLiteral("x"), true); },
                    "SetExtraData() - Cannot set the extra data on an extra data with no ID"},
        RefusalCase{"Serialize",
                    [](MiniDumpExtraData& r) {
                        QByteArray bytes;
                        // The stream itself is healthy and writable, so the missing id is the only
                        // ground for refusal.
                        QDataStream stream(&bytes, QIODevice::WriteOnly);
                        return r.Serialize(stream);
                    },
                    "Serialize() - Cannot serialize an extra data with no ID"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST(ExtraDataTest, RefusesTheUnknownAndOutOfRangeTypes)
{
    // Type 0 is a real enumerator, the unknown one, and has a message of its own. The values 4 and
    // -1 lie just outside the storable range of 1 to 3 and share the other message.
    struct Case
    {
        int type;
        const char* warning;
    } cases[] = {{0, "SetExtraData() - Invalid data type"},
                 {4, "SetExtraData() - Invalid or unsupported data type"},
                 {-1, "SetExtraData() - Invalid or unsupported data type"}};
    for (const Case& c : cases) {
        quortest::ScopedLogCapture capture;
        // The record has an id, as otherwise the check for a missing id could refuse the call and
        // hide the one on the type. A new record per round keeps the cases independent.
        MiniDumpExtraData record(kOtherId);
        EXPECT_FALSE(record.SetExtraData(QByteArray("x"), MiniDumpExtraData::ExtraDataType(c.type))) << c.type;
        EXPECT_EQ(capture.Warnings(), QStringList(QString::fromUtf8(c.warning)));
        EXPECT_EQ(record.GetDataType(), MiniDumpExtraData::DATA_TYPE_UNKNOWN);
    }
}

// One record is reused on purpose: each successful SetExtraData replaces the type along with the
// data. In the text overload, true selects ASCII and false UTF8.
TEST(ExtraDataTest, TypeTexts)
{
    MiniDumpExtraData record(kOtherId);
    EXPECT_EQ(record.GetDataTypeAsString(), QStringLiteral("Unknown"));
    record.SetExtraData(QByteArray("x"), MiniDumpExtraData::DATA_TYPE_BINARY);
    EXPECT_EQ(record.GetDataTypeAsString(), QStringLiteral("Binary"));
    record.SetExtraData(QStringLiteral("x"), true);
    EXPECT_EQ(record.GetDataTypeAsString(), QStringLiteral("ASCII"));
    record.SetExtraData(QStringLiteral("x"), false);
    EXPECT_EQ(record.GetDataTypeAsString(), QStringLiteral("UTF8"));
}

struct WriteCase
{
    // Serves as the key into the oracle file and, without its first six characters, as the test
    // name: write_binary_abc runs as binary_abc.
    const char* name;
    // A factory and not a finished record, so that the record is built, and the checks inside
    // MakeRecord run, within the test body and not while the suite is being registered.
    std::function<Record()> make;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class ExtraDataWriteTest : public ::testing::TestWithParam<WriteCase>
{
};

// Checks both directions against the same oracle bytes: writing must produce them, and reading
// them must restore the record. Comparing with bytes made elsewhere catches a format change that a
// plain round trip would miss, as writer and reader could change together.
TEST_P(ExtraDataWriteTest, WritesTheBytesBuiltIndependently)
{
    const WriteCase& c = GetParam();
    const QByteArray expected = Oracle().value(QString::fromLatin1(c.name));
    ASSERT_FALSE(expected.isEmpty());
    const Record record = c.make();
    // Compared as hex so that a failure prints readable digits.
    EXPECT_EQ(Serialized(*record).toHex(), expected.toHex());

    // And reads them back to the same id, type and data.
    QDataStream in(expected);
    in.setVersion(QDataStream::Qt_5_6);
    MiniDumpExtraData back;
    ASSERT_TRUE(back.Deserialize(in));
    // Reading must stop exactly at the end of the record; leftover bytes would upset whatever
    // follows it in a larger stream.
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(back.GetId(), record->GetId());
    EXPECT_EQ(back.GetDataType(), record->GetDataType());
    EXPECT_EQ(back.GetExtraData(), record->GetExtraData());
    // Names are not part of the serialized form. The user comments record has one when written,
    // yet it comes back empty.
    EXPECT_TRUE(back.GetName().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Records, ExtraDataWriteTest,
    ::testing::Values(
        WriteCase{"write_binary_abc", [] { return MakeRecord(kLogId, "abc", MiniDumpExtraData::DATA_TYPE_BINARY); }},
        WriteCase{"write_binary_bytes",
                  [] { return MakeRecord(kLogId, QByteArray("\x00\xff\x0a\x80", 4), MiniDumpExtraData::DATA_TYPE_BINARY); }},
        WriteCase{"write_utf8_e_acute", [] { return MiniDumpExtraData::CreateUserCommentsExtraData(QStringLiteral("\u00e9")); }},
        WriteCase{"write_ascii_latin1",
                  [] {
                      // Uses the text overload, which MakeRecord does not reach. The text has two
                      // letters outside 7-bit ASCII, so the case pins down which bytes they become
                      // under the ASCII type.
                      Record record(new MiniDumpExtraData(kOtherId));
                      record->SetExtraData(QStringLiteral("Gr\u00fc\u00dfe"), true);
                      return record;
                  }},
        WriteCase{"write_utf8_empty", [] { return MiniDumpExtraData::CreateUserCommentsExtraData(QString()); }}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name).substr(6); });

struct ReadCase
{
    const char* name;
    // The expected return value of Deserialize.
    bool read;
    // The warning of a failed read; empty when it succeeds or fails on the stream alone.
    const char* warning;
    // The type the record holds afterwards, failed reads included. It is a plain int to allow a
    // direct comparison with the numbers in the table.
    int type;
    QByteArray data;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ExtraDataReadTest : public ::testing::TestWithParam<ReadCase>
{
};

// Feeds prepared bytes to an empty record and checks the result, the warnings and the state left
// behind. That state matters on failure too, because Deserialize stores fields as it goes.
TEST_P(ExtraDataReadTest, ReadsOrRefuses)
{
    const ReadCase& c = GetParam();
    const QByteArray bytes = Oracle().value(QString::fromLatin1(c.name));
    ASSERT_FALSE(bytes.isEmpty());
    quortest::ScopedLogCapture capture;
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_6);
    MiniDumpExtraData record;
    EXPECT_EQ(record.Deserialize(in), c.read);
    // An empty warning text means that no warning at all may be logged, not that one with an empty
    // text is expected.
    EXPECT_EQ(capture.Warnings(), c.warning[0] ? QStringList(QString::fromUtf8(c.warning)) : QStringList());
    EXPECT_EQ(int(record.GetDataType()), c.type);
    EXPECT_EQ(record.GetExtraData(), c.data);
}

// The type column shows how far a failed read came. A bad version or type leaves 0, a null id
// leaves the 2 already read, and truncated data leaves 1 with no bytes and no warning. Type 0 is
// accepted here although SetExtraData refuses it. The test name drops the five characters of
// read_.
INSTANTIATE_TEST_SUITE_P(
    Records, ExtraDataReadTest,
    ::testing::Values(ReadCase{"read_version_1", true, "", 1, "abc"}, ReadCase{"read_version_1_0", true, "", 3, "text"},
                      ReadCase{"read_version_2", false, "Deserialize() - Unsupported serialized data version", 0, {}},
                      ReadCase{"read_version_garbage", false, "Deserialize() - Unsupported serialized data version", 0, {}},
                      ReadCase{"read_type_0", true, "", 0, "raw"},
                      ReadCase{"read_type_4", false, "Deserialize() - Invalid data type specified", 0, {}},
                      // Below the known types as well: never stored as a type the enumeration lacks.
                      ReadCase{"read_type_negative", false, "Deserialize() - Invalid data type specified", 0, {}},
                      // The type is stored before the id is found null.
                      ReadCase{"read_null_id", false, "Deserialize() - Invalid data type id value", 2, {}},
                      ReadCase{"read_truncated", false, "", 1, {}},
                      ReadCase{"read_huge_version", false, "Deserialize() - Unsupported serialized data version", 0, {}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name).substr(5); });

TEST(ExtraDataTest, ABrokenStreamIsRefused)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::ReadOnly);
    // The error status is set by hand, so both calls meet a stream that has already failed before
    // they touch it.
    stream.setStatus(QDataStream::ReadPastEnd);
    quortest::ScopedLogCapture capture;
    MiniDumpExtraData reader;
    EXPECT_FALSE(reader.Deserialize(stream));
    // The writer has an id, which leaves the broken stream as the only reason to refuse.
    MiniDumpExtraData writer(kOtherId);
    EXPECT_FALSE(writer.Serialize(stream));
    EXPECT_EQ(capture.Warnings(), QStringList({QStringLiteral("Deserialize() - Cannot deserialize to a broken stream"),
                                               QStringLiteral("Serialize() - Cannot serialize to a broken stream")}));
}

// The record takes its name from the file name without the folder, and its data from the file byte
// for byte, stored as binary and not as text.
TEST(ExtraDataTest, TheLogFileRecord)
{
    const QString path = TempFile(QStringLiteral("Program_2021-03-03_14-05-09_042.log"));
    WriteFile(path, QByteArray("line one\nline \xc3\xa9\n"));
    const Record record = MiniDumpExtraData::CreateLogFileExtraData(path);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->GetId(), kLogId);
    EXPECT_EQ(record->GetName(), QStringLiteral("Program_2021-03-03_14-05-09_042.log"));
    EXPECT_EQ(record->GetDescription(), QStringLiteral("Kel Log File"));
    EXPECT_EQ(record->GetDataType(), MiniDumpExtraData::DATA_TYPE_BINARY);
    EXPECT_EQ(record->GetExtraData(), QByteArray("line one\nline \xc3\xa9\n"));

    // An empty log still gives a record, with its type set and no data. Only a file that cannot be
    // taken gives a null pointer, so callers must test the pointer and not the data.
    const QString empty = TempFile(QStringLiteral("empty.log"));
    WriteFile(empty, QByteArray());
    const Record emptyRecord = MiniDumpExtraData::CreateLogFileExtraData(empty);
    ASSERT_TRUE(emptyRecord);
    EXPECT_TRUE(emptyRecord->GetExtraData().isEmpty());
    EXPECT_EQ(emptyRecord->GetDataType(), MiniDumpExtraData::DATA_TYPE_BINARY);

    EXPECT_FALSE(MiniDumpExtraData::CreateLogFileExtraData(TempFile(QStringLiteral("no-such.log"))));
}

// What stands under the log's name in the temporary folder when the crash is handled.
struct PlantedLogCase
{
    const char* name;
    // "link": a symbolic link to another file; "second-name": the log with a second (hard)
    // name; "replaced": another file of ours put in its place; "kept": the log itself.
    const char* planted;
    // Whether a record is expected when only the path is given. The test lowers this for a
    // replaced file once the identity is passed too.
    bool recorded;
};

void PrintTo(const PlantedLogCase& c, std::ostream* os) { *os << c.name; }

class PlantedLogTest : public ::testing::TestWithParam<PlantedLogCase>
{
};

// Only the log the logger opened goes into the dump: nothing that a link, a second name or a
// replacement would bring in from elsewhere.
TEST_P(PlantedLogTest, OnlyTheLogItselfIsRecorded)
{
    const PlantedLogCase& c = GetParam();
    // Each case gets a folder of its own, which is deleted with its contents at the end of the
    // test, so planted links cannot disturb other tests.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/planted-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    const QString log = folder.filePath(QStringLiteral("Quor_run.log"));
    const QString secret = folder.filePath(QStringLiteral("secret.txt"));
    WriteFile(log, "the log");
    WriteFile(secret, "TOP SECRET");
    // The identity is taken from the open file before anything is planted. Taken later, it would
    // describe the replacement and match it.
    QFile opened(log);
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    const dorvan::kel::utils::FileIdentity identity = dorvan::kel::utils::FileIdentity::Of(opened);
    opened.close();

    // Wrapped in a QByteArray so that the comparisons below look at the characters and not at
    // pointers.
    const QByteArray planted(c.planted);
    if (planted == "link") {
        // The log has to go first, because QFile::link does not overwrite an existing name.
        ASSERT_TRUE(QFile::remove(log));
        ASSERT_TRUE(QFile::link(secret, log));
    } else if (planted == "second-name") {
        // The log keeps its name and content, but its file now has two hard links, and that alone
        // must make it refused.
        ASSERT_EQ(::link(QFile::encodeName(log).constData(), QFile::encodeName(folder.filePath("other.log")).constData()), 0);
    } else if (planted == "replaced") {
        // rename puts the other file under the log's name in one step. It is a regular file with a
        // single name, so nothing but the identity sets it apart from the log.
        ASSERT_EQ(::rename(QFile::encodeName(secret).constData(), QFile::encodeName(log).constData()), 0);
    }

    // Both overloads are tried on the same planted state. For the replaced file, recorded is true:
    // without the identity a record is expected, and with it true && !(true && true) gives false.
    for (const bool withIdentity : {false, true}) {
        // Without the identity a replacement of ours cannot be told from the log.
        const bool expected = c.recorded && !(planted == "replaced" && withIdentity);
        const Record record = withIdentity ? MiniDumpExtraData::CreateLogFileExtraData(log, identity)
                                           : MiniDumpExtraData::CreateLogFileExtraData(log);
        EXPECT_EQ(bool(record), expected) << (withIdentity ? "with" : "without") << " the identity";
        // The content is not compared for a replaced file, since what was read there is the other
        // file's text.
        if (record && planted != "replaced") {
            EXPECT_EQ(record->GetExtraData(), QByteArray("the log"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Planted, PlantedLogTest,
                         ::testing::Values(PlantedLogCase{"TheLogItself", "kept", true},
                                           PlantedLogCase{"ALinkToAnotherFile", "link", false},
                                           PlantedLogCase{"ASecondName", "second-name", false},
                                           PlantedLogCase{"AnotherFileOfOurs", "replaced", true}),
                         [](const ::testing::TestParamInfo<PlantedLogCase>& info) { return info.param.name; });

TEST(ExtraDataTest, TheUserCommentsRecord)
{
    // The line break must be stored unchanged. The factory sets the name, the description and the
    // type itself, and the caller gives only the text.
    const Record record = MiniDumpExtraData::CreateUserCommentsExtraData(QStringLiteral("Saving a file\nthen boom"));
    EXPECT_EQ(record->GetId(), kCommentsId);
    EXPECT_EQ(record->GetName(), QStringLiteral("UserComments"));
    EXPECT_EQ(record->GetDescription(), QStringLiteral("User specified comments at crash time."));
    EXPECT_EQ(record->GetDataType(), MiniDumpExtraData::DATA_TYPE_UTF8);
    EXPECT_EQ(record->GetExtraData(), QByteArray("Saving a file\nthen boom"));
}

// --- dump files ---------------------------------------------------------------------------

TEST(MiniDumpTest, TheUserStreamHoldsTheRecordsByteForByte)
{
    // Writes three entries, inspects the file with the independent reader, then loads it again
    // with MiniDump. The record order is part of the format, as the oracle's stream holds the
    // comments before the log.
    const QString path = TempFile(QStringLiteral("records.dmp"));
    MiniDump dump;
    dump.AddExtraData(MiniDumpExtraData::CreateUserCommentsExtraData(QStringLiteral("first line\nsecond line")));
    dump.AddExtraData(MakeRecord(kLogId, "log line 1\nlog line 2\n", MiniDumpExtraData::DATA_TYPE_BINARY));
    dump.AddExtraData(Record()); // an empty entry is skipped
    // The null entry is counted here but leaves no trace in the file: three are held, and two come
    // back on loading.
    EXPECT_EQ(dump.GetNumExtraData(), 3);
    ASSERT_TRUE(dump.Write(path));

    DumpFile file;
    ASSERT_TRUE(ReadDumpFile(path, file));
    EXPECT_EQ(file.formatVersion, 1u);
    EXPECT_EQ(file.dumpType, 0x50u);
    // Stream type 10 is the one that carries the extra data records.
    ASSERT_TRUE(file.streams.contains(10));
    EXPECT_EQ(file.streams.value(10).toHex(), Oracle().value(QStringLiteral("write_user_stream")).toHex());
    // A dump made without a crash context must leave that stream out altogether, not write an
    // empty one.
    EXPECT_FALSE(file.streams.contains(MiniDump::CONTEXT_STREAM));
    // Where the code was loaded, and nothing of the mapped data files.
    const QByteArray map = file.streams.value(MiniDump::MEMORY_MAP_STREAM);
    EXPECT_TRUE(map.contains("libSystem.so"));
    // Each line of the map has an address range, then permissions such as r-xp. simplified()
    // collapses repeated spaces, so field 1 is the permissions, and an x there marks executable
    // memory. A line with no second field fails the check.
    for (const QByteArray& line : map.split('\n'))
        EXPECT_TRUE(line.isEmpty() || line.simplified().split(' ').value(1).contains('x')) << line.constData();

    MiniDump loaded;
    ASSERT_TRUE(loaded.Load(path));
    const auto records = loaded.GetExtraDatas();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0]->GetId(), kCommentsId);
    EXPECT_EQ(records[0]->GetDataType(), MiniDumpExtraData::DATA_TYPE_UTF8);
    EXPECT_EQ(records[0]->GetExtraData(), QByteArray("first line\nsecond line"));
    // The comments record was given a name and a description, and both are lost because neither is
    // written to the file.
    EXPECT_TRUE(records[0]->GetName().isEmpty());
    EXPECT_TRUE(records[0]->GetDescription().isEmpty());
    EXPECT_EQ(records[1]->GetId(), kLogId);
    EXPECT_EQ(records[1]->GetDataType(), MiniDumpExtraData::DATA_TYPE_BINARY);
    EXPECT_EQ(records[1]->GetExtraData(), QByteArray("log line 1\nlog line 2\n"));
}

TEST(MiniDumpTest, AnEmptyRecordListGivesAnEmptyUserStream)
{
    const QString path = TempFile(QStringLiteral("empty.dmp"));
    ASSERT_TRUE(MiniDump().Write(path));
    DumpFile file;
    ASSERT_TRUE(ReadDumpFile(path, file));
    // The stream must be present though it has no bytes, so "no records" differs from "no such
    // stream".
    ASSERT_TRUE(file.streams.contains(10));
    EXPECT_TRUE(file.streams.value(10).isEmpty());
    MiniDump loaded;
    // A record added before loading must be gone afterwards: Load replaces the list and does not
    // append to it.
    loaded.AddExtraData(MakeRecord(kOtherId, "stale", MiniDumpExtraData::DATA_TYPE_BINARY));
    EXPECT_TRUE(loaded.Load(path));
    EXPECT_EQ(loaded.GetNumExtraData(), 0);
}

// Fills a context by hand, without a real crash, and looks for its values in the text that a
// second MiniDump reads back from the file.
TEST(MiniDumpTest, TheCrashContextTravelsInTheDump)
{
    CrashContext crash;
    crash.kind = CrashContext::SIGNAL_CRASH;
    crash.signal = SIGSEGV;
    crash.code = 1;
    crash.address = 0x10;
    crash.processId = 4242;
    crash.threadId = 4243;
    // The count says how many entries of frames are filled, so it has to be set together with
    // them.
    crash.frameCount = 1;
    // The address of a function in this program serves as a plausible code address; which one
    // makes no difference to the checks.
    crash.frames[0] = reinterpret_cast<void*>(&ReadFile);
    // qstrcpy does not check the size of its target, so a text used here has to fit into
    // description.
    qstrcpy(crash.description, "SIGSEGV (invalid memory access)");
    const QString path = TempFile(QStringLiteral("context.dmp"));
    {
        MiniDump dump(&crash);
        // Had the dump kept only the pointer, the file would show signal 0 and the check for
        // signal 11 below would fail.
        crash.signal = 0; // the dump keeps its own copy
        ASSERT_TRUE(dump.Write(path));
    }
    MiniDump loaded;
    ASSERT_TRUE(loaded.Load(path));
    const QString context = loaded.GetContext();
    EXPECT_TRUE(context.contains(QStringLiteral("Kind: signal"))) << qPrintable(context);
    EXPECT_TRUE(context.contains(QStringLiteral("Signal: 11 SIGSEGV (invalid memory access)"))) << qPrintable(context);
    // The address is padded to sixteen hex digits, so 0x10 appears with fourteen leading zeros.
    EXPECT_TRUE(context.contains(QStringLiteral("Address: 0x0000000000000010"))) << qPrintable(context);
    EXPECT_TRUE(context.contains(QStringLiteral("Thread: 4243"))) << qPrintable(context);
    EXPECT_TRUE(context.contains(QStringLiteral("#0 0x"))) << qPrintable(context);
}

// A signal that a process sent carries that process in its siginfo where a fault's address
// would be: the dump says who sent it, never an address, and reads it back (Load, Print).
struct SignalOriginCase
{
    const char* name;
    bool sent;
    // Compared with the crashed process's id of 4242 to decide whether the text says "this
    // process"; 0 where no process sent the signal.
    qint64 sender;
    // The line in place of the address.
    const char* line;
};

void PrintTo(const SignalOriginCase& c, std::ostream* os) { *os << c.name; }

class SignalOriginTest : public ::testing::TestWithParam<SignalOriginCase>
{
};

// Sets up the same signal once as a fault and twice as sent by a process, then checks both the
// loaded text and the printed output.
TEST_P(SignalOriginTest, TheDumpSaysWhereTheSignalCameFrom)
{
    const SignalOriginCase& c = GetParam();
    CrashContext crash;
    crash.kind = CrashContext::SIGNAL_CRASH;
    crash.signal = SIGSEGV;
    // The code follows the signal's origin: SI_USER is what kill() reports, SEGV_MAPERR an access
    // to an unmapped address.
    crash.code = c.sent ? int(SI_USER) : int(SEGV_MAPERR);
    crash.address = c.sent ? 0 : 0x10;
    crash.sent = c.sent;
    crash.senderProcessId = c.sender;
    crash.processId = 4242;
    crash.threadId = 4242;
    qstrcpy(crash.description, "SIGSEGV (invalid memory access)");
    const QString path = TempFile(QStringLiteral("origin.dmp"));
    ASSERT_TRUE(MiniDump(&crash).Write(path));

    MiniDump loaded;
    ASSERT_TRUE(loaded.Load(path));
    const QString context = loaded.GetContext();
    // The line breaks on both sides demand a whole line. Otherwise "Sent by: process 4242" would
    // also be found inside the longer line that ends in "(this process)".
    EXPECT_TRUE(context.contains(QLatin1Char('\n') + QLatin1String(c.line) + QLatin1Char('\n'))) << qPrintable(context);
    // The two lines exclude each other, so each is checked for absence as well as for presence.
    EXPECT_EQ(context.contains(QStringLiteral("Address:")), !c.sent) << qPrintable(context);
    EXPECT_EQ(context.contains(QStringLiteral("Sent by:")), c.sent) << qPrintable(context);
    // Capturing starts only now, which keeps messages from writing and loading out of the list.
    // The match is against a whole message, so Print must log this line as one of its own.
    quortest::ScopedLogCapture capture;
    loaded.Print();
    EXPECT_TRUE(capture.Texts(QtDebugMsg).contains(QLatin1String(c.line))) << qPrintable(capture.Texts(QtDebugMsg).join('\n'));
}

INSTANTIATE_TEST_SUITE_P(
    Dumps, SignalOriginTest,
    ::testing::Values(SignalOriginCase{"AFaultNamesItsAddress", false, 0, "Address: 0x0000000000000010"},
                      SignalOriginCase{"ASignalFromAnotherProcessNamesIt", true, 77, "Sent by: process 77"},
                      SignalOriginCase{"ASignalOfTheProcessToItselfSaysSo", true, 4242, "Sent by: process 4242 (this process)"}),
    [](const ::testing::TestParamInfo<SignalOriginCase>& info) { return std::string(info.param.name); });

// Covers the two things that can already stand under the target name: a symbolic link, which makes
// the write fail and leaves its target untouched, and a regular file, which is replaced.
TEST(MiniDumpTest, WritingNeverFollowsALinkOrTakesAnotherName)
{
    const QString victim = TempFile(QStringLiteral("victim.txt"));
    WriteFile(victim, "precious");
    const QString link = TempFile(QStringLiteral("link.dmp"));
    ASSERT_TRUE(QFile::link(victim, link));
    {
        quortest::ScopedLogCapture capture;
        EXPECT_FALSE(MiniDump().Write(link));
        EXPECT_TRUE(capture.Warnings().contains(QStringLiteral("Write() - Failed to create minidump file")));
    }
    // The return value alone would not show this: a write through the link could fail after the
    // target had been emptied.
    EXPECT_EQ(ReadFile(victim), QByteArray("precious"));

    // A file of ours under that name is replaced.
    const QString own = TempFile(QStringLiteral("own.dmp"));
    // Ten thousand bytes of filler make leftovers visible. If the old content were overwritten in
    // place without being cut, a long run of x could remain, which the last check looks for.
    WriteFile(own, QByteArray(10000, 'x'));
    ASSERT_TRUE(MiniDump().Write(own));
    EXPECT_TRUE(ReadFile(own).startsWith(QByteArray("KELDUMP\0", 8)));
    EXPECT_FALSE(ReadFile(own).contains(QByteArray(100, 'x')));
}

struct LoadFailureCase
{
    const char* name;
    const char* file;
    // Content written first; null for no file at all.
    const char* content;
    // Given apart from the content because that may hold zero bytes, at which a length taken from
    // the string would stop.
    int size;
    const char* warning;
};

void PrintTo(const LoadFailureCase& c, std::ostream* os) { *os << c.name; }

class MiniDumpLoadFailureTest : public ::testing::TestWithParam<LoadFailureCase>
{
};

TEST_P(MiniDumpLoadFailureTest, FailsWithItsMessage)
{
    const LoadFailureCase& c = GetParam();
    const QString path = TempFile(QString::fromLatin1(c.file));
    // A file left by an earlier run would otherwise defeat the case that needs none to exist.
    QFile::remove(path);
    // Null and an empty string differ here: null creates no file, while an empty string with size
    // 0 creates an empty one.
    if (c.content != nullptr)
        WriteFile(path, QByteArray(c.content, c.size));
    quortest::ScopedLogCapture capture;
    MiniDump dump;
    EXPECT_FALSE(dump.Load(path));
    // Exactly one warning is allowed, so loading has to stop at the first problem and not report
    // follow-up errors.
    EXPECT_EQ(capture.Warnings(), QStringList(QString::fromUtf8(c.warning)));
}

// The cases follow a load from outside in: existence, suffix, size, then structure. The suffix is
// case-sensitive. The cut directory claims 255 streams, which would need 6120 bytes after the
// header, in a file of 24. The last case has one entry with offset 48 and size 4096 in a file of
// 48.
INSTANTIATE_TEST_SUITE_P(
    Files, MiniDumpLoadFailureTest,
    ::testing::Values(
        LoadFailureCase{"Missing", "missing.dmp", nullptr, 0, "Load() - File does not exist"},
        LoadFailureCase{"OtherSuffix", "dump.txt", "KELDUMP", 8, "Load() - Unknown or unsupported mini dump file extension"},
        LoadFailureCase{"UpperCaseSuffix", "dump.DMP", "KELDUMP", 8,
                        "Load() - Unknown or unsupported mini dump file extension"},
        LoadFailureCase{"Empty", "empty-file.dmp", "", 0, "Load() - Failed to map minidump file: handle was null"},
        LoadFailureCase{"NotADump", "text.dmp", "hello, this is no dump at all", 29,
                        "Load() - Failed to read mini dump stream"},
        // A directory that claims more streams than the file holds.
        LoadFailureCase{"CutDirectory", "cut.dmp", "KELDUMP\0\1\0\0\0\x50\0\0\0\xff\0\0\0\0\0\0\0", 24,
                        "Load() - Failed to read mini dump stream"},
        // A stream that points past the end of the file.
        LoadFailureCase{"StreamPastTheEnd", "past.dmp",
                        "KELDUMP\0\1\0\0\0\x50\0\0\0\1\0\0\0\0\0\0\0"
                        "\x0a\0\0\0\0\0\0\0\x30\0\0\0\0\0\0\0\x00\x10\0\0\0\0\0\0",
                        48, "Load() - Failed to read mini dump stream"}),
    [](const ::testing::TestParamInfo<LoadFailureCase>& info) { return info.param.name; });

// Rebuilds a valid dump by hand around a good record followed by one with an unsupported version.
// This shows that Load can return false and still hold the records read before the failure.
TEST(MiniDumpTest, ARecordThatCannotBeReadEndsTheLoadKeepingTheOnesBefore)
{
    const QString path = TempFile(QStringLiteral("bad-record.dmp"));
    MiniDump dump;
    dump.AddExtraData(MakeRecord(kLogId, "good", MiniDumpExtraData::DATA_TYPE_BINARY));
    ASSERT_TRUE(dump.Write(path));
    // Append a record of an unknown serializer version by patching the user stream: write
    // the good dump again with a second stream holding the oracle's version-2 record.
    DumpFile file;
    ASSERT_TRUE(ReadDumpFile(path, file));
    QByteArray stream = file.streams.value(10);
    const QByteArray bad = Oracle().value(QStringLiteral("read_version_2"));
    QByteArray count(4, '\0');
    // Each record in the stream is preceded by its length as four big-endian bytes, the form
    // QDataStream gives a QByteArray. The file header and the directory are little-endian, so the
    // two orders must not be mixed up.
    qToBigEndian(quint32(bad.size()), reinterpret_cast<uchar*>(count.data()));
    stream += count + bad;

    QByteArray rebuilt("KELDUMP\0", 8);
    auto append32 = [&rebuilt](quint32 v) {
        uchar raw[4];
        qToLittleEndian(v, raw);
        rebuilt.append(reinterpret_cast<const char*>(raw), 4);
    };
    auto append64 = [&rebuilt](quint64 v) {
        uchar raw[8];
        qToLittleEndian(v, raw);
        rebuilt.append(reinterpret_cast<const char*>(raw), 8);
    };
    // The header after the magic: format version 1, dump type 0x50, one stream, and four zero
    // bytes that fill it up to 24. The original dump's other streams are left out.
    append32(1);
    append32(0x50);
    append32(1);
    append32(0);
    // The single directory entry: type 10, four zero bytes, the offset and the size. The offset is
    // 48 because the 24-byte header and this one 24-byte entry come before the data.
    append32(10);
    append32(0);
    append64(48);
    append64(quint64(stream.size()));
    rebuilt += stream;
    WriteFile(path, rebuilt);

    quortest::ScopedLogCapture capture;
    MiniDump loaded;
    EXPECT_FALSE(loaded.Load(path));
    // The order shows the path of the error: the record reports its own reason first, then Load
    // reports that it gave up.
    EXPECT_EQ(capture.Warnings(), QStringList({QStringLiteral("Deserialize() - Unsupported serialized data version"),
                                               QStringLiteral("Load() - Failed to deserialize minidump extra data")}));
    ASSERT_EQ(loaded.GetNumExtraData(), 1);
    EXPECT_EQ(loaded.GetExtraDatas()[0]->GetExtraData(), QByteArray("good"));
}

TEST(MiniDumpTest, ACompressedDumpLoadsOnlyOnceMadePlain)
{
    const QString plain = TempFile(QStringLiteral("packed.dmp"));
    MiniDump dump;
    // A large repetitive record compresses well and makes the file span far more than one small
    // read.
    dump.AddExtraData(MakeRecord(kLogId, QByteArray(200000, 'L'), MiniDumpExtraData::DATA_TYPE_BINARY));
    ASSERT_TRUE(dump.Write(plain));
    const QByteArray original = ReadFile(plain);

    // zlib stream format at level 6, as the compressed dumps are written.
    const QByteArray compressed = Compressed(original);
    const QString packed = TempFile(QStringLiteral("packed.zdmp"));
    WriteFile(packed, compressed);
    // With the plain file gone, finding it again below proves that Uncompressed wrote it.
    QFile::remove(plain);

    {
        quortest::ScopedLogCapture capture;
        MiniDump loaded;
        // The suffix zdmp passes the check on the name, as the warning is not the one for unknown
        // extensions. The load fails on the content, which is not a plain dump.
        EXPECT_FALSE(loaded.Load(packed));
        EXPECT_EQ(capture.Warnings(), QStringList(QStringLiteral("Load() - Failed to read mini dump stream")));
    }
    MiniDump converter;
    // The target name is derived from the source: packed.zdmp is written as packed.dmp in the same
    // folder. Nothing is loaded by this call's user; the plain file is loaded separately
    // afterwards.
    ASSERT_TRUE(converter.Uncompressed(packed));
    EXPECT_EQ(ReadFile(plain), original);
    MiniDump loaded;
    ASSERT_TRUE(loaded.Load(plain));
    ASSERT_EQ(loaded.GetNumExtraData(), 1);
    EXPECT_EQ(loaded.GetExtraDatas()[0]->GetExtraData(), QByteArray(200000, 'L'));
}

TEST(MiniDumpTest, UncompressedRefusesANameItWouldMangle)
{
    // "notes.dmp" would become "notesdmp" and "a.gz" "dmp": neither is a compressed dump.
    struct Case
    {
        const char* source;
        const char* wouldBe;
    } cases[] = {{"notes.dmp", "notesdmp"}, {"a.gzip", "admp"}};
    for (const Case& c : cases) {
        // The content begins with the two bytes of a common zlib header, so it is the name and not
        // the data that has to cause the refusal.
        WriteFile(TempFile(QString::fromLatin1(c.source)), "x\x9c");
        // A file already stands under the mangled name, so an attempt to write there would show up
        // as changed content.
        WriteFile(TempFile(QString::fromLatin1(c.wouldBe)), "unrelated");
        quortest::ScopedLogCapture capture;
        MiniDump dump;
        EXPECT_FALSE(dump.Uncompressed(TempFile(QString::fromLatin1(c.source)))) << c.source;
        EXPECT_EQ(capture.Warnings(), QStringList(QStringLiteral("Uncompressed() - Not a compressed mini dump file")));
        EXPECT_EQ(ReadFile(TempFile(QString::fromLatin1(c.wouldBe))), QByteArray("unrelated"));
    }

    // A damaged stream writes nothing.
    WriteFile(TempFile(QStringLiteral("broken.zdmp")), "this is not zlib");
    quortest::ScopedLogCapture capture;
    MiniDump dump;
    EXPECT_FALSE(dump.Uncompressed(TempFile(QStringLiteral("broken.zdmp"))));
    // Not even an empty or partial target may be left, since it would look like a finished dump by
    // its name.
    EXPECT_FALSE(QFile::exists(TempFile(QStringLiteral("broken.dmp"))));
}

struct UncompressCase
{
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything. The data is
    // generated only when its test runs, which spares the other tests the cost of the large case.
    QByteArray (*compressed)();
    const char* warning;
};

void PrintTo(const UncompressCase& c, std::ostream* os) { *os << c.name; }

class UncompressRefusalTest : public ::testing::TestWithParam<UncompressCase>
{
};

// A refused file writes nothing, and a plain dump of the target's name stays as it was.
TEST_P(UncompressRefusalTest, KeepsTheTargetAsItWas)
{
    const UncompressCase& c = GetParam();
    const QString packed = TempFile(QStringLiteral("refused.zdmp"));
    const QString plain = TempFile(QStringLiteral("refused.dmp"));
    WriteFile(packed, c.compressed());
    // The same compressed file is tried twice, first with no target and then with an earlier dump
    // in its place. The target is reset each round, so the second does not depend on the first.
    for (bool targetExists : {false, true}) {
        QFile::remove(plain);
        if (targetExists)
            WriteFile(plain, "an earlier dump");
        quortest::ScopedLogCapture capture;
        MiniDump dump;
        EXPECT_FALSE(dump.Uncompressed(packed));
        EXPECT_EQ(capture.Warnings(), QStringList(QString::fromUtf8(c.warning)));
        if (targetExists)
            EXPECT_EQ(ReadFile(plain), QByteArray("an earlier dump"));
        else
            EXPECT_FALSE(QFile::exists(plain));
    }
}

// The limit of 268435456 bytes is 256 MB, and 257 << 20 is 269484032, one megabyte above it. For
// the short case, deflate shrinks by about 1032 to 1 at best, so 300000 bytes need over 290, and
// cutting at 100 surely removes the end of the stream.
INSTANTIATE_TEST_SUITE_P(
    Dumps, UncompressRefusalTest,
    ::testing::Values(
        // 300 KB that would inflate to 257 MB, which took 2.2 GB of memory when held whole.
        UncompressCase{"LargerThanAnyDump", [] { return CompressedZeros(qint64(257) << 20); },
                       "Uncompressed() - The uncompressed mini dump file would be larger than 268435456 bytes"},
        UncompressCase{"CutShort", [] { return Compressed(QByteArray(300000, 'D')).left(100); },
                       "Uncompressed() - Failed to uncompress mini dump file"},
        UncompressCase{"Empty", [] { return QByteArray(); }, "Uncompressed() - Failed to uncompress mini dump file"}),
    [](const ::testing::TestParamInfo<UncompressCase>& info) { return std::string(info.param.name); });

TEST(MiniDumpTest, PrintWritesSixLinesPerRecord)
{
    MiniDump dump;
    dump.AddExtraData(MiniDumpExtraData::CreateUserCommentsExtraData(QStringLiteral("it broke")));
    // Ten bytes with a zero in the middle. The printed text stops at the zero, so only "log" is
    // expected, although the record holds all ten.
    dump.AddExtraData(MakeRecord(kLogId, QByteArray("log\0hidden", 10), MiniDumpExtraData::DATA_TYPE_BINARY));
    quortest::ScopedLogCapture capture;
    dump.Print();
    // Twelve messages for two records, in the order they were added. The pair of line breaks after
    // each record is a message of its own and counts as the sixth. The second record has no name
    // or description, yet both lines are still printed.
    EXPECT_EQ(capture.Texts(QtDebugMsg),
              QStringList({QStringLiteral("ID: {bfc42d65-1d68-44c9-aac5-6a4780926dbe}"), QStringLiteral("Name: UserComments"),
                           QStringLiteral("DataType: UTF8"),
                           QStringLiteral("Description: User specified comments at crash time."),
                           QStringLiteral("Extra Data: it broke"), QStringLiteral("\n\n"),
                           QStringLiteral("ID: {0fd17907-c21b-42bb-a3bc-e666c9ab4580}"), QStringLiteral("Name: "),
                           QStringLiteral("DataType: Binary"), QStringLiteral("Description: "),
                           QStringLiteral("Extra Data: log"), QStringLiteral("\n\n")}));
}

} // namespace
