// Every reader of the module, handed a name that leads to no regular file (a named pipe, a
// socket, a device that never ends, a folder, a link to a file that is not there), refuses it at
// once with the sentence that names it, as it reports any read it cannot make: the recognition
// of a DataLOG file and the column count run on the window's thread, which a named pipe held
// in open() for ever. Names that change into one between a loader's look and its read are
// refused by the read.
#include "RecordingTestSupport.h"

#include <Tremdex/CSVDataFile.h>
#include <Tremdex/DataLOGFile.h>
#include <Tremdex/File8EQV1.h>
#include <Tremdex/File8EQV2.h>
#include <Tremdex/WBV8HourEquation.h>

#include <LogCapture.h>
#include <NotAFile.h>
#include <OutcomeWait.h>
#include <Watchdog.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <tuple>

using namespace dorvan::quor::tremdex;
using dorvan::kel::utils::UnitValue;
using quortest::NotAFile;

namespace {

// The sentence of the warning logged under `where`, or what was logged.
QString Warned(const quortest::ScopedLogCapture& log, const QString& where)
{
    for (const QString& warning : log.Warnings())
        if (warning.startsWith(where + QStringLiteral(" - ")))
            return warning.mid(where.size() + 3);
    return QStringLiteral("no warning of %1 in: %2").arg(where, log.Warnings().join(QLatin1Char('|')));
}

// A reader handed the name `path`: the sentence it refused it with, wherever the reader puts it
// (its exception, its Error signal, GetError, the log), or what it did instead.
struct Reader
{
    const char* name;
    // The file's name: readers of recordings and of task files are chosen by their extensions.
    const char* file;
    // `before`: the reader made on the regular file before, for a reader with contents before.
    std::function<QString(const QString& path, CSVDataFile* before)> read;
    // A reader that looks at the name when it is made is made on a regular file of these
    // contents, which then gives way to the name under test; none when empty.
    const char* before = "";
};

void PrintTo(const Reader& reader, std::ostream* os) { *os << reader.name; }

const Reader READERS[] = {
    {"ColumnCount", "recording.csv",
     [](const QString& path, CSVDataFile*) {
         try {
             CSVDataFile file(path);
             return QStringLiteral("made, %1 columns").arg(file.GetNumberOfColumns());
         } catch (const std::exception& error) {
             return QString::fromStdString(error.what());
         }
     }},
    {"CanOpenAsText", "recording.csv",
     [](const QString& path, CSVDataFile*) {
         quortest::ScopedLogCapture log;
         if (CSVDataFile::CanOpen(path))
             return QStringLiteral("can open");
         return log.Warnings().value(0).remove(QStringLiteral("Could not open CSV exception: "));
     }},
    {"TextReadAfterTheNameChanged", "recording.csv",
     [](const QString&, CSVDataFile* before) {
         QSignalSpy errors(before, &CSVDataFile::Error);
         quortest::ScopedLogCapture log;
         const auto result = before->ReadFile(false, 0, 100, UnitValue::METERSECONDSQUARED);
         if (result != CSVDataFile::OPENING_ERROR || before->GetData())
             return QStringLiteral("read, result %1").arg(int(result));
         return errors.size() == 1 ? errors.first().first().toString() : QStringLiteral("%1 errors").arg(errors.size());
     },
     "1,2,3\n4,5,6\n"},
    {"DataLOGRecognition", "recording.log",
     [](const QString& path, CSVDataFile*) {
         quortest::ScopedLogCapture log;
         const DataLOGFile::DataLOGFileVersion version = DataLOGFile::GetDataLOGFileVersion(path);
         if (version != DataLOGFile::NOT_DATALOG_FILE)
             return QStringLiteral("version %1").arg(int(version));
         return Warned(log, QStringLiteral("DataLOGFile::GetBiometricsVersion"));
     }},
    {"TaskFileVersion1", "tasks.8eq",
     [](const QString& path, CSVDataFile*) {
         WBV8HourEquation equation;
         File8EQV1 file(&equation);
         return file.LoadFile(path) ? QStringLiteral("loaded") : file.GetError();
     }},
    {"TaskFileVersion2", "tasks.8eq",
     [](const QString& path, CSVDataFile*) {
         quortest::ScopedLogCapture log;
         WBV8HourEquation equation;
         File8EQV2 file(&equation);
         if (file.LoadFile(path))
             return QStringLiteral("loaded");
         // Said to the caller, and in the log as every file it cannot open is.
         const QString warned = Warned(log, QStringLiteral("File8EQV2::LoadFile"));
         return warned == file.GetError() ? warned : warned + QStringLiteral(" | ") + file.GetError();
     }},
};

class NotAFileReadTest : public testing::TestWithParam<std::tuple<NotAFile, Reader>>
{
};

TEST_P(NotAFileReadTest, IsRefusedAtOnceWithTheSentenceThatNamesIt)
{
    const NotAFile kind = std::get<0>(GetParam());
    const Reader& reader = std::get<1>(GetParam());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString name = QString::fromLatin1(reader.file);
    QString path;
    std::unique_ptr<CSVDataFile> before;
    if (qstrlen(reader.before) > 0) {
        // The reader counted the columns of a regular file; then the name led elsewhere, the
        // device through a link of that name.
        path = folder.filePath(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reader.before);
        file.close();
        before.reset(new CSVDataFile(path));
        ASSERT_EQ(before->GetNumberOfColumns(), 3);
        ASSERT_TRUE(QFile::remove(path));
        const QString made = quortest::MakeNotAFile(kind, folder.path(), name);
        if (made != path) {
            ASSERT_TRUE(QFile::link(made, path));
        }
    } else {
        path = quortest::MakeNotAFile(kind, folder.path(), name);
    }
    ASSERT_FALSE(path.isEmpty());
    QString said;
    {
        quortest::Watchdog watchdog(std::string(reader.name) + " of a " + quortest::KindName(kind),
                                    quortest::OutcomeWait(60000));
        said = reader.read(path, before.get());
    }
    EXPECT_EQ(said.toStdString(),
              QStringLiteral("\"%1\" is not a file Quor can read: %2").arg(path, quortest::KindSaid(kind, path)).toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    KindsAndReaders, NotAFileReadTest,
    testing::Combine(testing::Values(NotAFile::NAMED_PIPE, NotAFile::SOCKET, NotAFile::DEVICE, NotAFile::FOLDER,
                                     NotAFile::DANGLING_LINK),
                     testing::ValuesIn(READERS)),
    [](const testing::TestParamInfo<std::tuple<NotAFile, Reader>>& info) {
        return std::string(quortest::KindName(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name;
    });

// The DataLOG reader reads its samples on the loader's thread, from the name whose header it read
// on the window's: a name that has since become a named pipe would hold that thread, and the
// load's Cancel with it.
TEST(NotAFileReadTest, ADataLOGWhoseNameChangedAfterItsHeaderIsRefused)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("recording.log"));
    ASSERT_TRUE(QFile::copy(recordingtest::Fixture("datalog_v1.log"), path));
    DataLOGFile file;
    ASSERT_FALSE(file.ReadHeader(path).isEmpty());
    // A read once made closes the file, and the next reads the name again.
    ASSERT_EQ(file.ReadData(), DataLOGFile::OPENING_SUCCESS);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_EQ(quortest::MakeNotAFile(NotAFile::NAMED_PIPE, folder.path(), QStringLiteral("recording.log")), path);
    QSignalSpy errors(&file, &DataLOGFile::Error);
    quortest::ScopedLogCapture log;
    {
        quortest::Watchdog watchdog("the second read of a DataLOG become a named pipe", quortest::OutcomeWait(60000));
        EXPECT_EQ(file.ReadData(), DataLOGFile::OPENING_ERROR);
    }
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first().first().toString().toStdString(),
              QStringLiteral("\"%1\" is not a file Quor can read: it is a named pipe.").arg(path).toStdString());
}

} // namespace
