// A damaged transfer-function data file. Qt checks a binary resource file's header only and
// follows every offset of its tree as it finds it, so one damaged number crashed the program
// at every start, or when the 2018 analysis read the static forces. The file is checked first
// and, when it fails, treated as a missing one. This executable never registers a usable data
// file: once registered, resources stay for the process.
#include "LumbaraTestSupport.h"
#include "ResourceFileCheck.h"
#include "SyntheticTransferFunctions.h"

#include <Lumbara/LumbaraSettings.h>
#include <System/System.h>

#include <LogCapture.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QResource>
#include <QSettings>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

using namespace dorvan::quor::lumbara;
using dorvan::kel::system::ModuleIF;
using dorvan::kel::system::System;

namespace {

// Path and content of each file, one line each: what a failed comparison prints.
using Files = QStringList;

Files Listed(const std::map<QString, QByteArray>& files)
{
    Files lines;
    for (const auto& file : files)
        lines.append(file.first + QStringLiteral(" = ") + QString::fromLatin1(file.second.toPercentEncoding()));
    return lines;
}

// A tree like the data set's: folders of tables, one of them empty.
const std::map<QString, QByteArray> SMALL_TREE{{"Transferfunctions/static_forces.txt", "0,1.5,-2.5e-3,3\r\n1,3,-5e-3,3\r\n"},
                       {"Transferfunctions/group1/BSKUefuM_1_1_1.txt", QByteArray("0,0.25,0.5,0.4781-0.0042159i\r\n").repeated(2)},
                       {"Transferfunctions/group1/Ucm_1_1_nodes.txt", "1\r\n2\r\n"},
                       {"Transferfunctions/handsinlap/empty.txt", ""}};

// What `rcc --binary` makes of the files with the given options.
QByteArray RccBinary(const std::map<QString, QByteArray>& files, const QStringList& options)
{
    QTemporaryDir folder;
    QByteArray listing = "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource>\n";
    for (const auto& file : files) {
        const QString path = folder.filePath(file.first);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(file.second);
        listing += "<file>" + file.first.toUtf8() + "</file>\n";
    }
    listing += "</qresource>\n</RCC>\n";
    QFile qrc(folder.filePath(QStringLiteral("files.qrc")));
    qrc.open(QIODevice::WriteOnly);
    qrc.write(listing);
    qrc.close();
    QProcess rcc;
    rcc.setWorkingDirectory(folder.path());
    rcc.start(QStringLiteral(QUOR_RCC_EXECUTABLE), QStringList{QStringLiteral("--binary")} + options +
                                                     QStringList{QStringLiteral("-o"), QStringLiteral("files.rcc"),
                                                                 QStringLiteral("files.qrc")});
    if (!rcc.waitForFinished(60000) || rcc.exitCode() != 0) {
        ADD_FAILURE() << "rcc failed: " << rcc.readAllStandardError().toStdString();
        return QByteArray();
    }
    QFile result(folder.filePath(QStringLiteral("files.rcc")));
    result.open(QIODevice::ReadOnly);
    return result.readAll();
}

QByteArray PlainRcc(int version)
{
    return RccBinary(SMALL_TREE, {QStringLiteral("--format-version"), QString::number(version),
                                  QStringLiteral("--no-compress")});
}

// The bytes placed so that they end where a page that cannot be read begins: a read past
// their end stops the test with a fault instead of passing unseen.
class GuardedBytes
{
public:
    explicit GuardedBytes(const QByteArray& bytes)
    {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        m_Span = (size_t(bytes.size()) + page - 1) / page * page + page;
        void* base = mmap(nullptr, m_Span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED) {
            m_Base = nullptr;
            return;
        }
        m_Base = static_cast<uchar*>(base);
        mprotect(m_Base + m_Span - page, page, PROT_NONE);
        m_Data = m_Base + m_Span - page - size_t(bytes.size());
        std::memcpy(m_Data, bytes.constData(), size_t(bytes.size()));
    }
    ~GuardedBytes()
    {
        if (m_Base != nullptr)
            munmap(m_Base, m_Span);
    }
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    const uchar* Data() const { return m_Data; }

private:
    uchar* m_Base = nullptr;
    uchar* m_Data = nullptr;
    size_t m_Span = 0;
};

// Registers the bytes under ":/checked" and reads every folder and file of them: the files
// by path and content.
Files ReadThroughQt(const uchar* data)
{
    const QString root = QStringLiteral("/checked");
    std::map<QString, QByteArray> files;
    if (!QResource::registerResource(data, root))
        return Files();
    QDirIterator entries(QStringLiteral(":/checked"), QDir::Files, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files[path.mid(QStringLiteral(":/checked/").size())] = file.readAll();
    }
    QResource::unregisterResource(data, root);
    return Listed(files);
}

// ---------------------------------------------------------------- the check

struct FormatCase
{
    const char* name;
    QStringList options;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class ResourceFileFormatTest : public ::testing::TestWithParam<FormatCase>
{
};

// What rcc writes passes in every format version and compression, and Qt then reads each
// table as it was written.
TEST_P(ResourceFileFormatTest, RccOutputPassesAndReadsBack)
{
    const QByteArray bytes = RccBinary(SMALL_TREE, GetParam().options);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(QString(), ResourceFileCheck::Fault(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size()));
    const GuardedBytes guarded(bytes);
    EXPECT_EQ(Listed(SMALL_TREE), ReadThroughQt(guarded.Data()));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ResourceFileFormatTest,
    ::testing::Values(FormatCase{"Version1", {"--format-version", "1", "--no-compress"}},
                      FormatCase{"Version1Zlib", {"--format-version", "1", "--compress-algo", "zlib", "--threshold", "0"}},
                      FormatCase{"Version2", {"--format-version", "2", "--no-compress"}},
                      FormatCase{"Version2Zlib", {"--format-version", "2", "--compress-algo", "zlib", "--threshold", "0"}},
                      FormatCase{"Version3", {"--format-version", "3", "--no-compress"}},
                      FormatCase{"Version3Zstd", {"--format-version", "3", "--compress-algo", "zstd", "--threshold", "0"}},
                      // rcc's own choice, as a user who packs the data set gets it.
                      FormatCase{"RccDefaults", {}}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

class FlippedBitTest : public ::testing::TestWithParam<int>
{
};

// Every single flipped bit of a valid file of each format version: the check refuses the
// file, or Qt lists and reads all of it without a read past its end.
TEST_P(FlippedBitTest, RefusedOrReadWithinTheFile)
{
    const QByteArray valid = PlainRcc(GetParam());
    ASSERT_FALSE(valid.isEmpty());
    int refused = 0;
    for (int bit = 0; bit < valid.size() * 8; ++bit) {
        QByteArray bytes = valid;
        bytes[bit / 8] = char(bytes[bit / 8] ^ (1 << (bit % 8)));
        if (!ResourceFileCheck::Fault(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size()).isEmpty()) {
            ++refused;
            continue;
        }
        const GuardedBytes guarded(bytes);
        ReadThroughQt(guarded.Data());
    }
    // The header's and the tree's numbers are most of what a flip can damage.
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, valid.size() * 8);
}

INSTANTIATE_TEST_SUITE_P(Formats, FlippedBitTest, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) { return "Version" + std::to_string(info.param); });

quint32 Read32(const QByteArray& bytes, int at) { return qFromBigEndian<quint32>(bytes.constData() + at); }

void Write32(QByteArray& bytes, int at, quint32 value) { qToBigEndian(value, bytes.data() + at); }

// A compressed table whose stated size is more than its data can inflate to: Qt set aside
// that size, up to 2 GB, before inflating.
struct CompressedCase
{
    const char* name;
    QStringList options;
    // Writes a size into the compressed data at `data` (its length word first).
    std::function<void(QByteArray&, int data, quint32 size)> claim;
};

void PrintTo(const CompressedCase& c, std::ostream* os) { *os << c.name; }

class CompressedSizeTest : public ::testing::TestWithParam<CompressedCase>
{
};

TEST_P(CompressedSizeTest, SizeBeyondWhatTheDataHoldsIsRefused)
{
    const QByteArray zeros(40000, '0');
    const QByteArray valid = RccBinary({{"Transferfunctions/zeros.txt", zeros}}, GetParam().options);
    ASSERT_FALSE(valid.isEmpty());
    const int record = lumbaratest::TreeRecordOf(valid, QStringLiteral("zeros.txt"));
    ASSERT_GE(record, 0);
    ASSERT_NE(0, qFromBigEndian<quint16>(valid.constData() + record + 4) & 0x05) << "stored uncompressed";
    const int data = int(qFromBigEndian<quint32>(valid.constData() + 12) + qFromBigEndian<quint32>(valid.constData() + record + 10));
    const auto fault = [](const QByteArray& bytes) {
        return ResourceFileCheck::Fault(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
    };
    EXPECT_EQ(QString(), fault(valid));
    // The true size as stated again passes; one bit more than the data can hold does not.
    QByteArray same = valid;
    GetParam().claim(same, data, quint32(zeros.size()));
    EXPECT_EQ(QString(), fault(same));
    QByteArray damaged = valid;
    GetParam().claim(damaged, data, 0x7e000000u | quint32(zeros.size()));
    EXPECT_TRUE(fault(damaged).contains(QStringLiteral("claims more than it can hold"))) << fault(damaged).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Formats, CompressedSizeTest,
    ::testing::Values(CompressedCase{"Zlib",
                                     {"--format-version", "3", "--compress-algo", "zlib"},
                                     [](QByteArray& bytes, int data, quint32 size) { Write32(bytes, data + 4, size); }},
                      // A frame header naming its content size in 4 bytes.
                      CompressedCase{"Zstd",
                                     {"--format-version", "3", "--compress-algo", "zstd"},
                                     [](QByteArray& bytes, int data, quint32 size) {
                                         bytes[data + 4 + 4] = char(0xA0); // 4-byte size, single segment
                                         qToLittleEndian(size, bytes.data() + data + 4 + 5);
                                     }}),
    [](const ::testing::TestParamInfo<CompressedCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the layout of a file

// The check of a file on disk reads its header, tree and names, and of its tables no more than
// where each begins: a file whose every length word is damaged passes it, while the check of
// the whole file refuses it; each table is then refused on its own, with the fault the whole
// check gives.
TEST(FileLayoutTest, ReadsNoTableButEachOnItsOwn)
{
    const QByteArray valid = PlainRcc(3);
    ASSERT_FALSE(valid.isEmpty());
    const int data = int(Read32(valid, 12));
    const std::map<QString, int> files{{QStringLiteral("Transferfunctions/static_forces.txt"), 0},
                                       {QStringLiteral("Transferfunctions/group1/BSKUefuM_1_1_1.txt"), 0},
                                       {QStringLiteral("Transferfunctions/group1/Ucm_1_1_nodes.txt"), 0},
                                       {QStringLiteral("Transferfunctions/handsinlap/empty.txt"), 0}};
    QByteArray damaged = valid;
    for (const auto& file : files) {
        const int record = lumbaratest::TreeRecordOf(valid, file.first.section(QLatin1Char('/'), -1));
        ASSERT_GE(record, 0) << file.first.toStdString();
        Write32(damaged, data + int(Read32(valid, record + 10)), 0x7fff0000u);
    }
    const QString fault = ResourceFileCheck::Fault(reinterpret_cast<const uchar*>(damaged.constData()), damaged.size());
    EXPECT_TRUE(fault.contains(QStringLiteral("runs beyond the end of the file"))) << fault.toStdString();

    QTemporaryDir folder;
    const auto write = [&](const QByteArray& bytes) {
        QFile file(folder.filePath(QStringLiteral("data.rcc")));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
        return file.fileName();
    };
    for (const QByteArray& bytes : {valid, damaged}) {
        const ResourceFileCheck::Layout layout = ResourceFileCheck::FileLayout(write(bytes));
        ASSERT_EQ(QString(), layout.fault);
        EXPECT_EQ(bytes.size(), layout.size);
        QStringList paths = layout.tables.uniqueKeys();
        paths.sort();
        QStringList expected;
        for (const auto& file : files)
            expected.append(file.first);
        EXPECT_EQ(expected, paths);
        QFile file(folder.filePath(QStringLiteral("data.rcc")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        for (const ResourceFileCheck::Table& table : layout.tables) {
            const QString tableFault = ResourceFileCheck::TableFault(file, layout.size, table);
            if (bytes == valid)
                EXPECT_EQ(QString(), tableFault);
            else
                EXPECT_TRUE(tableFault.contains(QStringLiteral("runs beyond the end of the file"))) << tableFault.toStdString();
        }
    }
}

// Every flipped bit again, through the file: where the layout and each table pass, the whole
// check passes too, so that checking in two steps lets through nothing that one step refused.
TEST_P(FlippedBitTest, TheTwoStepsRefuseWhatTheWholeCheckRefuses)
{
    const QByteArray valid = PlainRcc(GetParam());
    ASSERT_FALSE(valid.isEmpty());
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("flipped.rcc"));
    for (int bit = 0; bit < valid.size() * 8; ++bit) {
        QByteArray bytes = valid;
        bytes[bit / 8] = char(bytes[bit / 8] ^ (1 << (bit % 8)));
        {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(bytes);
        }
        const ResourceFileCheck::Layout layout = ResourceFileCheck::FileLayout(path);
        bool passed = layout.fault.isEmpty();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        for (auto table = layout.tables.cbegin(); passed && table != layout.tables.cend(); ++table)
            passed = ResourceFileCheck::TableFault(file, layout.size, table.value()).isEmpty();
        const QString whole = ResourceFileCheck::Fault(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
        EXPECT_EQ(passed, whole.isEmpty()) << "bit " << bit << ": " << (passed ? "passed in two steps, " : "refused in two steps, ")
                                           << whole.toStdString();
    }
}

// ---------------------------------------------------------------- damaged files

int RecordOf(const QByteArray& bytes, const QString& name)
{
    const int record = lumbaratest::TreeRecordOf(bytes, name);
    EXPECT_GE(record, 0) << "no node " << name.toStdString();
    return std::max(record, 0);
}

struct DamageCase
{
    const char* name;
    std::function<QByteArray(QByteArray)> damage; // of a valid file as rcc writes it
    const char* fault;                            // what the log line says of it
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

const DamageCase DAMAGES[] = {
    // The file of the first report: 28 bytes, the tree 16 bytes before the file's start.
    {"NegativeTreeOffset",
     [](QByteArray) { return QByteArray("qres\0\0\0\x02\xff\xff\xff\xf0\0\0\0\x14\0\0\0\x18\0\0\0\0\0\0\0\0", 28); },
     "places the tree at 4294967280, beyond the end of the file"},
    // One flipped bit in the tree: the static forces' data 1 GB further on.
    {"StaticForcesDataOffsetFlipped",
     [](QByteArray bytes) {
         const int record = RecordOf(bytes, QStringLiteral("static_forces.txt"));
         bytes[record + 10] = char(bytes[record + 10] ^ 0x40);
         return bytes;
     },
     "lies beyond the end of the file"},
    // (A table's length that runs beyond the file is found when the table is read; see
    // TableLengthTest, which registers such a file.)
    {"FolderChildrenBeyondTheTree",
     [](QByteArray bytes) {
         Write32(bytes, RecordOf(bytes, QStringLiteral("group1")) + 10, 0x00100000);
         return bytes;
     },
     "beyond the end of the file"},
    {"NameBeyondTheFile",
     [](QByteArray bytes) {
         Write32(bytes, RecordOf(bytes, QStringLiteral("static_forces.txt")), quint32(bytes.size()));
         return bytes;
     },
     "name of node"},
    {"FolderInsideItself",
     [](QByteArray bytes) {
         const int tree = int(Read32(bytes, 8));
         const int record = RecordOf(bytes, QStringLiteral("Transferfunctions"));
         Write32(bytes, record + 6, 1);
         Write32(bytes, record + 10, quint32((record - tree) / 22));
         return bytes;
     },
     "reached twice"},
    {"CutInTheTree", [](QByteArray bytes) { return bytes.left(int(Read32(bytes, 8)) + 33); }, "beyond the end of the file"},
    {"UnknownVersion",
     [](QByteArray bytes) {
         Write32(bytes, 4, 4);
         return bytes;
     },
     "format version 4 is not known"},
    {"NotAResourceFile", [](QByteArray) { return QByteArray("0,0.25,0.5\r\n"); }, "shorter than the header"},
};

class DamagedDataFileTest : public ::testing::TestWithParam<DamageCase>
{
protected:
    static void SetUpTestSuite()
    {
        s_Folder = std::make_unique<QTemporaryDir>();
        lumbaratest::SyntheticTransferFunctions data(s_Folder->path());
        data.WriteStaticForces();
        data.WriteBSKCase(QStringLiteral("group1"), 1);
        QString error;
        const QString file = data.BuildResourceFile(&error);
        ASSERT_FALSE(file.isEmpty()) << error.toStdString();
        QFile valid(file);
        valid.open(QIODevice::ReadOnly);
        s_Valid = valid.readAll();
        ASSERT_EQ(3u, Read32(s_Valid, 4)); // rcc's default format version
    }

    static void TearDownTestSuite() { s_Folder.reset(); }

    void SetUp() override
    {
        m_Path = s_Folder->filePath(QStringLiteral("damaged-%1.rcc").arg(QLatin1String(GetParam().name)));
        QFile file(m_Path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().damage(s_Valid));
        file.close();
        QSettings().setValue(KEY_LUMBARA_TRANSFERFUNCTIONFILE, m_Path);
    }

    // One line of the log names the file, what is wrong with it and the setting.
    void ExpectTheLine(const QStringList& lines) const
    {
        const QStringList named = lines.filter(QDir::toNativeSeparators(m_Path));
        ASSERT_FALSE(named.isEmpty()) << lines.join('\n').toStdString();
        EXPECT_TRUE(named[0].contains(QStringLiteral("transfer-function data is not available"))) << named[0].toStdString();
        EXPECT_TRUE(named[0].contains(QLatin1String(GetParam().fault))) << named[0].toStdString();
        EXPECT_TRUE(named[0].contains(QStringLiteral("\"Properties/Lumbara/TransferFunctionFile\""))) << named[0].toStdString();
    }

    static std::unique_ptr<QTemporaryDir> s_Folder;
    static QByteArray s_Valid;
    QString m_Path;
};

std::unique_ptr<QTemporaryDir> DamagedDataFileTest::s_Folder;
QByteArray DamagedDataFileTest::s_Valid;

// The module starts, saying at start which file cannot be used and which setting names it.
TEST_P(DamagedDataFileTest, ModuleStartsAndSaysWhy)
{
    QPointer<ModuleIF> module = System::GetInstance()->GetModuleByName(QStringLiteral("Lumbara"));
    ASSERT_FALSE(module.isNull());
    quortest::ScopedLogCapture log;
    EXPECT_TRUE(module->Start());
    EXPECT_TRUE(module->Stop());
    ExpectTheLine(log.Texts(QtInfoMsg));
    EXPECT_FALSE(QFileInfo(QStringLiteral(":/Transferfunctions")).exists());
}

// The readers find no tables, as without a file, and say why.
TEST_P(DamagedDataFileTest, ReadersFindNoTables)
{
    lumbaratest::TestLumbara lumbara;
    quortest::ScopedLogCapture log;
    EXPECT_TRUE(lumbara.LoadStaticForces(QStringLiteral(":/Transferfunctions/static_forces")).isEmpty());
    EXPECT_TRUE(lumbara.LoadBSK(QStringLiteral("group1"), 1).input1.direction1.frequencies.isEmpty());
    ExpectTheLine(log.Warnings());
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedDataFileTest, ::testing::ValuesIn(DAMAGES),
                         [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

} // namespace
