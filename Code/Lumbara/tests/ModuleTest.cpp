// The module as the kernel sees it, and the readers when the data file is absent. This
// executable never supplies data: once registered, resources stay for the process.
#include "LumbaraTestSupport.h"
#include "QtPrinters.h"

#include <Lumbara/Lumbara.h>
#include <Lumbara/LumbaraSettings.h>
#include <System/System.h>

#include <LogCapture.h>
#include <NotAFile.h>
#include <TestEnvironment.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace dorvan::quor::lumbara;
using dorvan::kel::system::ModuleIF;
using dorvan::kel::system::System;

namespace {

TEST(LumbaraModuleTest, DeclaredOnLoadWithItsIdentity)
{
    // Linking the library loaded it, and loading it declared the module.
    QPointer<ModuleIF> module = System::GetInstance()->GetModuleByName(QStringLiteral("Lumbara"));
    // Stops the test here when the lookup finds nothing, because the checks below dereference the
    // pointer.
    ASSERT_FALSE(module.isNull());
    EXPECT_EQ(module.data(), Lumbara::s_Instance);
    // A second lookup must return the same object, so looking a module up by name does not create
    // another one.
    EXPECT_EQ(module, System::GetInstance()->GetModuleByName(QStringLiteral("Lumbara")));
    EXPECT_EQ(module->GetType(), 2);
    EXPECT_EQ(module->GetName(), QStringLiteral("Lumbara"));
    EXPECT_EQ(module->GetFeature(), QStringLiteral("Lumbara"));
    EXPECT_EQ(module->GetDescription(), QStringLiteral("Lumbara"));
    // The version is compared as complete text, so this literal has to change together with the
    // module's version.
    EXPECT_EQ(module->GetVersion().ToString(), QStringLiteral("1.0.26307"));
    EXPECT_TRUE(module->GetRequiredList().isEmpty());
    EXPECT_TRUE(module->GetUsedList().isEmpty());
    EXPECT_TRUE(qobject_cast<Lumbara*>(module.data()) != nullptr);
}

TEST(LumbaraModuleTest, StartsResetsAndStopsWithoutItsData)
{
    // Written before the first Start so that both starts look for this name. The test needs the
    // temporary folder to hold no file called absent.rcc.
    QSettings().setValue(KEY_LUMBARA_TRANSFERFUNCTIONFILE, QDir::temp().filePath(QStringLiteral("absent.rcc")));
    QPointer<ModuleIF> module = System::GetInstance()->GetModuleByName(QStringLiteral("Lumbara"));
    ASSERT_FALSE(module.isNull());
    // Opened before the first Start, since the count below needs the messages of both starts.
    quortest::ScopedLogCapture log;
    EXPECT_TRUE(module->Start());
    EXPECT_TRUE(module->Reset());
    EXPECT_TRUE(module->Stop());
    // The second Start checks that a stopped module can be started again and reports the missing
    // data again.
    EXPECT_TRUE(module->Start());
    EXPECT_TRUE(module->Stop());
    // Each start says, as information, that the data is missing.
    EXPECT_TRUE(log.Warnings().isEmpty());
    const QStringList information = log.Texts(QtInfoMsg);
    // Two starts give two lines, so Reset and Stop must add none at this level. The assertion also
    // protects the index below.
    ASSERT_EQ(information.size(), 2);
    EXPECT_TRUE(information[0].contains(QStringLiteral("absent.rcc\" does not exist")));
}

// Every reader fails cleanly when the data file is absent: the log names the file that was
// looked for, the result is empty, and nothing crashes.
class MissingDataTest : public ::testing::TestWithParam<const char*>
{
protected:
    // Turns the parameter into a setting and the path the log must name. An empty parameter tests
    // the default location, a name ending in .txt a file with unusable content, and other names a
    // path where nothing is created.
    void SetUp() override
    {
        const QString configured = QString::fromLatin1(GetParam());
        if (configured.isEmpty()) {
            // Earlier tests in this process may have left a value under this key, which would hide
            // the default location.
            QSettings().remove(KEY_LUMBARA_TRANSFERFUNCTIONFILE);
            // The path is cleaned because it is later searched for as text: a program in
            // /build/bin gives /build/data/Lumbara/Transferfunctions.rcc, without the "..".
            m_Expected = QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                         QStringLiteral("/../data/Lumbara/Transferfunctions.rcc"));
            // With real data present the readers would succeed, and the registered resource would
            // stay for the tests that follow. Skipping in SetUp keeps the test body from running.
            if (QFile::exists(m_Expected))
                GTEST_SKIP() << "transfer-function data is installed in the build tree";
        } else {
            m_Expected = QDir::temp().filePath(configured);
            // Not a resource file: "registerResource" refuses it.
            if (configured.endsWith(QStringLiteral(".txt"))) {
                // The file object ends with this block, which flushes and closes the 12 bytes
                // before a reader opens the file.
                QFile file(m_Expected);
                file.open(QIODevice::WriteOnly);
                file.write("0,0.25,0.5\r\n");
            }
            QSettings().setValue(KEY_LUMBARA_TRANSFERFUNCTIONFILE, m_Expected);
        }
    }

    // Both the phrase and the path must stand in the same warning; finding them in two separate
    // lines does not count. The path is converted to native separators, the form the log uses.
    bool NamesTheDataFile(const QStringList& warnings) const
    {
        for (const QString& warning : warnings) {
            if (warning.contains(QStringLiteral("transfer-function data is not available")) &&
                warning.contains(QDir::toNativeSeparators(m_Expected)))
                return true;
        }
        return false;
    }

    lumbaratest::TestLumbara m_Lumbara;
    QString m_Expected;
};

TEST_P(MissingDataTest, LoadBSKFailsWithALogLine)
{
    quortest::ScopedLogCapture log;
    const BSK bsk = m_Lumbara.LoadBSK(QStringLiteral("group1"), 1);
    EXPECT_TRUE(bsk.input1.direction1.frequencies.isEmpty());
    EXPECT_TRUE(bsk.input4.direction3.disc6.component3.isEmpty());
    // Checked before the second overload is called, so the line must come from the first one.
    EXPECT_TRUE(NamesTheDataFile(log.Warnings())) << log.Warnings().join(QLatin1Char('\n')).toStdString();

    QVector<QVector<QVector<std::complex<double>>>> levels;
    QVector<double> frequencies;
    // Both output containers start empty, so the check below shows that a failed load puts nothing
    // into them.
    m_Lumbara.LoadBSK(QStringLiteral("group1"), QStringLiteral("1_1"), QString(), 0, levels, frequencies);
    EXPECT_TRUE(levels.isEmpty() && frequencies.isEmpty());
}

TEST_P(MissingDataTest, LoadStaticForcesAndLoadUCMFailWithALogLine)
{
    quortest::ScopedLogCapture log;
    EXPECT_TRUE(m_Lumbara.LoadStaticForces(QStringLiteral(":/Transferfunctions/static_forces")).isEmpty());
    // Matches a whole log line exactly, unlike NamesTheDataFile, which searches within lines; any
    // rewording of the message fails here.
    EXPECT_TRUE(log.Warnings().contains(QStringLiteral("Lumbara::LoadStaticForces - The file could not be opened.")));
    const UCM ucm = m_Lumbara.LoadUCM(QStringLiteral("group1/"), QStringLiteral("5"));
    EXPECT_TRUE(ucm.frequencies.isEmpty() && ucm.nodes.isEmpty());
    // The capture spans both loads, so the line naming the file may come from either reader.
    EXPECT_TRUE(NamesTheDataFile(log.Warnings())) << log.Warnings().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(DataFiles, MissingDataTest,
                         ::testing::Values("", "missing-transfer-functions.rcc", "not-a-resource-file.txt"),
                         [](const auto& info) {
                             const std::string name = info.param;
                             // Test names cannot be empty or contain dots and hyphens, so the raw
                             // parameters will not do. The empty one is tested first, then ".txt"
                             // picks NotAResourceFile, which leaves NamedBySetting for the .rcc
                             // name.
                             return name.empty() ? std::string("BesideTheProgram")
                                                 : name.find(".txt") != std::string::npos ? std::string("NotAResourceFile")
                                                                                          : std::string("NamedBySetting");
                         });

// A data file setting that names no regular file: the log line says what stands there (a named
// pipe, a socket, a folder, a device), told from the name without opening it, where it said that
// the file "does not exist"; a name with nothing there still says so.
struct DataFileName
{
    const char* name;
    // What stands at the name (NotAFile), or nothing at all.
    std::optional<quortest::NotAFile> kind;
    // The device: the one any user can open, which gives nothing to read.
    const char* device = nullptr;
};

// Lets GoogleTest print the short case name instead of the raw bytes of the struct.
void PrintTo(const DataFileName& name, std::ostream* os) { *os << name.name; }

class NotADataFileTest : public ::testing::TestWithParam<DataFileName>
{
protected:
    lumbaratest::TestLumbara m_Lumbara;
};

TEST_P(NotADataFileTest, TheLogSaysWhatStandsAtTheName)
{
    // Each case gets its own folder, so all can use the same file name, and what was made there is
    // removed with it.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const DataFileName& name = GetParam();
    // A device is used at its own path, a kind is created in the folder, and with neither the path
    // is only composed, so nothing stands there.
    const QString path = name.device != nullptr ? QString::fromLatin1(name.device)
                         : name.kind ? quortest::MakeNotAFile(*name.kind, folder.path(), QStringLiteral("Transferfunctions.rcc"))
                                     : folder.filePath(QStringLiteral("Transferfunctions.rcc"));
    ASSERT_FALSE(path.isEmpty());
    QSettings().setValue(KEY_LUMBARA_TRANSFERFUNCTIONFILE, path);
    quortest::ScopedLogCapture log;
    EXPECT_TRUE(m_Lumbara.LoadStaticForces(QStringLiteral(":/Transferfunctions/static_forces")).isEmpty());
    const QString what =
        name.device != nullptr ? QStringLiteral("\"%1\" is not a file Quor can read: it is a device.").arg(path)
        : name.kind            ? QStringLiteral("\"%1\" is not a file Quor can read: %2").arg(path, quortest::KindSaid(*name.kind, path))
                               : QStringLiteral("the data file \"%1\" does not exist.").arg(path);
    // The filter drops other warnings, such as the reader's own about the failed opening.
    // Comparing with a list of one entry requires the message exactly once and word for word.
    EXPECT_EQ(log.Warnings().filter(QStringLiteral("transfer-function data is not available")),
              QStringList{QStringLiteral("Lumbara: the ISO 2631-5:2018 transfer-function data is not available: %1 The "
                                         "data must be supplied as that file, or named in the setting \"%2\".")
                              .arg(what, KEY_LUMBARA_TRANSFERFUNCTIONFILE)});
}

// Missing sets neither kind nor device and so expects "does not exist", while DanglingLink has a
// kind and expects the "is not a file Quor can read" wording.
INSTANTIATE_TEST_SUITE_P(Names, NotADataFileTest,
                         ::testing::Values(DataFileName{"NamedPipe", quortest::NotAFile::NAMED_PIPE},
                                           DataFileName{"Socket", quortest::NotAFile::SOCKET},
                                           DataFileName{"Folder", quortest::NotAFile::FOLDER},
                                           DataFileName{"DevNull", std::nullopt, "/dev/null"},
                                           DataFileName{"DanglingLink", quortest::NotAFile::DANGLING_LINK},
                                           DataFileName{"Missing", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
