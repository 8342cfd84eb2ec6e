// The Sismara module in a kernel start: its declaration, its place in the start order, the
// vibration mode it adds and takes away, and the developer's DataLOG test file.
#include "LogCapture.h"
#include "PluginTestSupport.h"
#include "QuorTest.h"

#include <Sismara/plugin/Sismara.h>

#include <Framlet/Framlet.h>

#include <Quadrill/Quadrill.h>
#include <Quadrill/SystemModeIF.h>

#include <Tremdex/DataLOGFile.h>

#include <Windara/MainWindow.h>
#include <Windara/Windara.h>

#include <System/System.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

using namespace dorvan::kel;
using dorvan::quor::sismara::Sismara;
using dorvan::quor::tremdex::AcquisitionData;
using dorvan::quor::tremdex::DataLOGFile;

namespace {

// Drives the process-wide module kernel through QtTest, starting it by configuration name and
// reading back what the modules and the captured log say. Both kernel tests stop what they
// started, so the next one begins from a stopped kernel. The two file tests start nothing: they
// lend the Windara module a local main window, move into a temporary folder and call the writer
// directly. What it writes is checked first as raw bytes, then through DataLOGFile as samples. The
// kernel, the current directory and the lent window are shared by the whole process, so each test
// has to put them back.
const QString ALL_MODULES = QStringLiteral("Windara,Quadrill,Framlet,Tremdex,Lumbara,Sismara");

// Sismara with its developer's writer in reach.
class SineWriter : public Sismara
{
public:
    SineWriter()
        : Sismara(system::ModuleInfo())
    {
    }
    using Sismara::CreatePerfectSine;
};

// The "System: Started <name>" lines in their order.
QStringList StartOrder(const QStringList& debugLines)
{
    // The prefix is 16 characters long, so "System: Started Windara" gives "Windara". Lines that
    // don't begin with it are skipped, and the list is empty if none does.
    QStringList order;
    for (const QString& line : debugLines)
        if (line.startsWith(QStringLiteral("System: Started ")))
            order << line.mid(16);
    return order;
}

} // namespace

// QtTest runs the private slots in the order they are declared, with init() and cleanup() around
// each test. Moving a test can therefore change the kernel state it meets.
class SismaraModuleTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Each entry is a name, a colon and its modules; Start() is later given the name alone.
        // NoSpine differs from Quor only in leaving out Lumbara, which Sismara requires.
        QVERIFY(system::System::GetInstance()->LoadConfiguration(plugintest::WriteConfiguration(
            {QStringLiteral("Quor:") + ALL_MODULES, QStringLiteral("NoSpine:Windara,Quadrill,Framlet,Tremdex,Sismara")})));
    }
    // A fresh capture for each test keeps the warnings and start lines of an earlier start out of
    // this one's checks.
    void init() { m_Log.reset(new quortest::ScopedLogCapture); }
    void cleanup() { m_Log.reset(); }

    // First: the module must not exist yet for the kernel to leave it unstarted.
    void withoutTheSpinalModelModuleItStaysUnstarted()
    {
        system::System* kernel = system::System::GetInstance();
        QVERIFY(kernel->Start({QStringLiteral("NoSpine")}, false));
        QVERIFY(!kernel->IsStarted(QStringLiteral("Sismara")));
        QCOMPARE(Sismara::s_Instance, nullptr);
        // Quadrill itself runs here, so a count of zero shows that no mode was added without
        // Sismara.
        QCOMPARE(windara::Quadrill::s_Instance->GetNumModes(), 0);
        const QStringList warnings = m_Log->CodeWarnings();
        // The list is searched for a whole equal string, so the final full stop counts here, as
        // does the leading tab in the check for Lumbara.
        QVERIFY2(warnings.contains(QStringLiteral("Failed to start module Sismara: not all dependencies could be met.")),
                 qPrintable(warnings.join('\n')));
        QVERIFY(warnings.contains(QStringLiteral("\tNot started: Lumbara")));
        QVERIFY(kernel->Stop());
    }

    void aStartAddsTheActiveVibrationModeOnceItsRequiredModulesRun()
    {
        system::System* kernel = system::System::GetInstance();
        QVERIFY(kernel->Start({QStringLiteral("Quor")}, false));
        QVERIFY(kernel->IsStarted(QStringLiteral("Sismara")));
        QVERIFY(windara::Framlet::s_Instance != nullptr);

        const QStringList order = StartOrder(m_Log->Texts(QtDebugMsg));
        // indexOf() gives -1 for a name that never started, which would pass as "before Sismara";
        // the test for >= 0 rules that out. If Sismara itself were absent, its own -1 would fail
        // the comparison.
        for (const char* required : {"Windara", "Quadrill", "Framlet", "Lumbara"})
            QVERIFY2(order.indexOf(required) >= 0 && order.indexOf(required) < order.indexOf("Sismara"),
                     qPrintable(order.join(',')));

        windara::Quadrill* modes = windara::Quadrill::s_Instance;
        QCOMPARE(modes->GetActiveMode(), QStringLiteral("Vibration"));
        windara::SystemModeIF* mode = modes->GetModeByName(QStringLiteral("Vibration"));
        QVERIFY(mode != nullptr && mode->IsActivated());
        QCOMPARE(plugintest::Window()->GetViewManagerWidget(), mode->GetViewManager());
        QVERIFY(plugintest::GroupTitles().contains(QStringLiteral("System")));
        QVERIFY2(m_Log->CodeWarnings().isEmpty(), qPrintable(m_Log->CodeWarnings().join('\n')));

        // The declaration: one module, made from the declarator's own description.
        QPointer<system::ModuleIF> module = kernel->GetModuleByName(QStringLiteral("Sismara"));
        // The cast brings both sides to the same pointer type, which QCOMPARE needs.
        QCOMPARE(module.data(), static_cast<system::ModuleIF*>(Sismara::s_Instance));
        QCOMPARE(kernel->GetModuleByName(QStringLiteral("Sismara")).data(), module.data());
        QCOMPARE(module->GetName(), QStringLiteral("Sismara"));
        QCOMPARE(module->GetFeature(), QStringLiteral("Sismara"));
        QCOMPARE(module->GetDescription(), QStringLiteral("Sismara"));
        QCOMPARE(module->GetVersion().ToString(), QStringLiteral("1.0.26307"));
        QCOMPARE(int(module->GetType()), 2);
        // The lists are compared element by element, so the order of the required modules matters
        // too.
        QCOMPARE(module->GetRequiredList(),
                 QStringList({QStringLiteral("Windara"), QStringLiteral("Quadrill"), QStringLiteral("Framlet"),
                              QStringLiteral("Lumbara")}));
        QVERIFY(module->GetUsedList().isEmpty());

        // The stop takes the mode out while the main window, whose child the mode's view manager
        // is, still exists.
        bool windowAtRemoval = false;
        // The view manager is looked at inside the signal, because after Stop() it would be too
        // late to see what existed at the removal. The flag starts false, so a signal that never
        // comes fails the test as well.
        connect(modes, &windara::Quadrill::ModeRemoved, this,
                [&windowAtRemoval, mode](const QString&) { windowAtRemoval = mode->GetViewManager() != nullptr; });
        QSignalSpy removed(modes, &windara::Quadrill::ModeRemoved);
        QVERIFY(kernel->Stop());
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(0).toString(), QStringLiteral("Vibration"));
        QVERIFY(windowAtRemoval);
        QVERIFY2(m_Log->CodeWarnings().isEmpty(), qPrintable(m_Log->CodeWarnings().join('\n')));
    }

    // 4 header lines, 3 channel lines each with its title line, one 0x1A byte and three blocks
    // of 31267 little-endian samples: a 300 Hz sine of 1 m/s² sampled 1000 times a second.
    void theDataLogTestFileReadsBackAsItsSine()
    {
        windara::MainWindow window;
        plugintest::WindaraModule()->SetMainWindow(&window);
        QTemporaryDir folder;
        // The writer uses the relative name "Data.log", so the current directory decides where it
        // lands. It is restored straight after the call, before any check can leave the test
        // early.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path()));
        {
            // The old file is longer than the new one: 300000 bytes against 187602 of samples plus
            // a short header. A writer that didn't truncate would leave a tail of 'x' and fail the
            // size check. The inner block closes the file before the writer opens it.
            QFile stale(QStringLiteral("Data.log"));
            QVERIFY(stale.open(QIODevice::WriteOnly));
            stale.write(QByteArray(300000, 'x'));
        }
        SineWriter().CreatePerfectSine();
        QDir::setCurrent(previous);
        // The window is local to this test, so the module must let go of its pointer before the
        // window is destroyed.
        plugintest::WindaraModule()->SetMainWindow(nullptr);

        QFile file(folder.filePath(QStringLiteral("Data.log")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QByteArray header = "Biometrics DataLog File V1\r\n"
                                  "Start=23/12/2002 12:00:00\r\n"
                                  "End=23/12/2002 12:00:30\r\n"
                                  "Recorded=14\r\n"
                                  "Channel 1=31267 2 1 5000 0 -3 g\r\nTitle=X\r\n"
                                  "Channel 2=31267 2 1 5000 0 -3 g\r\nTitle=Y\r\n"
                                  "Channel 3=31267 2 1 5000 0 -3 g\r\nTitle=Z\r\n"
                                  "\x1a";
        QCOMPARE(bytes.left(header.size()), header);
        QCOMPARE(bytes.size(), header.size() + 3 * 31267 * 2);

        DataLOGFile reader;
        auto channels = reader.ReadHeader(file.fileName());
        QCOMPARE(channels.size(), 3);
        const AcquisitionData::ChannelDirection directions[] = {AcquisitionData::X_DIRECTION,
                                                                AcquisitionData::Y_DIRECTION,
                                                                AcquisitionData::Z_DIRECTION};
        // The directions are set between reading the header and reading the data; the samples are
        // fetched by them further down.
        for (int i = 0; i < 3; ++i)
            channels[i]->direction = directions[i];
        QCOMPARE(reader.ReadData(), DataLOGFile::OPENING_SUCCESS);
        const auto recording = reader.GetData();
        QCOMPARE(recording->GetSamplingFrequency(), 1000.0);
        QCOMPARE(recording->GetDataSize(), 31267u);
        // One count of this full scale is 5000e-3 g / 4000 = 0.01226 m/s²; truncation loses
        // less than one.
        const double count = 5.0 / 4000.0 * 9.81;
        for (const auto direction : directions) {
            const QVector<double> samples = recording->GetDataByDirection(direction);
            // Checked first, since the loop below would pass on an empty vector.
            QCOMPARE(samples.size(), 31267);
            for (int i = 0; i < samples.size(); ++i) {
                // The phase starts at 0 in all three channels, and the pattern repeats every 10
                // samples, which hold 3 cycles. Sample 1 is sin(0.6π) = 0.951, or 77.56 counts;
                // truncated to 77 it reads back as 0.944, off by 0.007 and within one count.
                const double sine = std::sin(2.0 * M_PI * 300.0 * i / 1000.0);
                QVERIFY2(std::abs(samples[i] - sine) < count, qPrintable(QString::number(i)));
            }
        }
    }

    void theTestFileIsNotWrittenWhereItCannotBe()
    {
        windara::MainWindow window;
        plugintest::WindaraModule()->SetMainWindow(&window);
        QTemporaryDir folder;
        // A folder already bearing the file's name makes opening it for writing fail, whatever
        // rights the user running the test has.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Data.log")));
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path()));
        SineWriter().CreatePerfectSine();
        QDir::setCurrent(previous);
        plugintest::WindaraModule()->SetMainWindow(nullptr);
        // Reaching this line shows that the writer returned despite the failure, and the check
        // that it didn't replace the folder with a file.
        QVERIFY(QFileInfo(folder.filePath(QStringLiteral("Data.log"))).isDir());
    }

private:
    // Empty between tests: cleanup() drops the capture before init() makes the next, so two never
    // overlap.
    std::unique_ptr<quortest::ScopedLogCapture> m_Log;
};

QUOR_QTEST_MAIN(SismaraModuleTest)

#include "SismaraModuleTest.moc"
