// Quor from its entry point: "-nostart", a normal start with the shipped configuration, and
// the images it is built with.
#include <TestEnvironment.h>

#include <QDataStream>
#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Runs the built programs as child processes and judges them from outside, by exit status, log
// text and the files they leave, then checks the images straight from the resource folder. For a
// start of Quor the order matters: FreshTempDir empties a folder, Environment points the child's
// temporary directory at it, and LogText then expects exactly one log there. Program and resource
// paths come from macros the build has to define. The renderer and PNG checks take their cases
// from value lists, so a new case is a new entry there.
struct Started
{
    QString tempDir;
    QString logFile;
};

// Empties the folder before making it again: a log left by an earlier run would be a second match
// for LogText, which then returns nothing. Tests that look for logs therefore each pass a name of
// their own.
QString FreshTempDir(const char* name)
{
    const QString path = QDir::tempPath() + QLatin1Char('/') + QLatin1String(name);
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

// Starts from the full system environment, so library paths and the like still reach the child,
// and replaces two entries. Qt takes its temporary directory from TMPDIR on Unix, and the
// offscreen platform needs no display.
QProcessEnvironment Environment(const QString& tempDir)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), tempDir);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

// Returns an empty string when there is no log, more than one, or one that cannot be opened, so a
// caller may poll before the log exists. `name` is written only when exactly one log is found, and
// keeps its old value otherwise.
QString LogText(const QString& tempDir, QString* name = nullptr)
{
    const QStringList logs = QDir(tempDir).entryList({QStringLiteral("Quor_*.log")}, QDir::Files);
    if (logs.size() != 1)
        return QString();
    if (name != nullptr)
        *name = logs.first();
    QFile file(QDir(tempDir).filePath(logs.first()));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

TEST(QuorProgramTest, NoStartExitsWithMinusOneAndTouchesNoModule)
{
    const QString temp = FreshTempDir("quor-nostart");
    QProcess quor;
    quor.setProcessEnvironment(Environment(temp));
    quor.start(QStringLiteral(QUOR_PROGRAM), {QStringLiteral("-nostart")});
    // Also false when the program could not be started at all, so the exit checks below only run
    // on a process that has ended.
    ASSERT_TRUE(quor.waitForFinished(60000));
    EXPECT_EQ(quor.exitStatus(), QProcess::NormalExit);
    // The -1 of the test's name arrives as 255, because Unix keeps only the low eight bits of an
    // exit code.
    EXPECT_EQ(quor.exitCode(), 255);

    QString name;
    const QString log = LogText(temp, &name);
    // Also proves that a log was found: without one `name` stays empty and fails here, while the
    // EXPECT_FALSE checks below would pass on empty text.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Quor_\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}_\\d{3}\\.log$"))
                    .match(name)
                    .hasMatch())
        << qPrintable(name);
    // "STARTING SYSTEM" contains "START" too, so this check alone does not tell a stopped start
    // from a full one; the next one does.
    EXPECT_TRUE(log.contains(QStringLiteral("START"))) << qPrintable(log);
    EXPECT_FALSE(log.contains(QStringLiteral("STARTING SYSTEM"))) << qPrintable(log);
    EXPECT_FALSE(log.contains(QStringLiteral("Tremdex"))) << qPrintable(log);
}

TEST(QuorProgramTest, StartsTheShippedConfiguration)
{
    const QString temp = FreshTempDir("quor-start");
    QProcess quor;
    quor.setProcessEnvironment(Environment(temp));
    quor.start(QStringLiteral(QUOR_PROGRAM), QStringList());
    ASSERT_TRUE(quor.waitForStarted(30000));

    // The event loop runs until the main window is closed: the test ends the run itself.
    QString log;
    QElapsedTimer timer;
    timer.start();
    // Waits for the marker for at most 60 seconds, reading the whole log again on each pass. A log
    // not yet there reads as empty text and just costs another pass.
    while (!log.contains(QStringLiteral("APPLICATION: EXECUTING SYSTEM")) && timer.elapsed() < 60000 &&
           quor.state() == QProcess::Running) {
        QThread::msleep(100);
        log = LogText(temp);
    }
    EXPECT_EQ(quor.state(), QProcess::Running) << qPrintable(log);
    // Ends the process at once, without its shut-down code. The checks below work on the copy of
    // the log read before this point, so nothing written later can affect them.
    quor.kill();
    quor.waitForFinished(10000);

    QStringList lines;
    // Keeps what follows the first tab, so "stamp<tab>INFO: x" becomes "INFO: x" and can be
    // compared whole. Lines without a tab are dropped, so indexes into `lines` are not line
    // numbers of the log.
    for (const QString& line : log.split(QLatin1Char('\n')))
        if (line.contains(QLatin1Char('\t')))
            lines << line.section(QLatin1Char('\t'), 1);
    const QStringList expected = {
        QStringLiteral("INFO: APPLICATION: STARTING SYSTEM"),
        QStringLiteral("INFO: Version: 6.0.26307"),
        QStringLiteral("INFO: Declared: Tremdex (Version 1.0.26307)"),
        QStringLiteral("INFO: System: Started Tremdex"),
        QStringLiteral("INFO: APPLICATION: EXECUTING SYSTEM"),
    };
    // Matches `expected` as an ordered subsequence: other lines may stand between, but `position`
    // never moves back. With 10 lines, a missing entry drives it to 10, fails, and leaves it at
    // 11, so all entries after it fail as well; the first failure is the one to read.
    int position = 0;
    for (const QString& wanted : expected) {
        while (position < lines.size() && lines[position] != wanted)
            ++position;
        EXPECT_LT(position, lines.size()) << "missing or out of order: " << qPrintable(wanted) << "\n" << qPrintable(log);
        ++position;
    }
    const int declared = lines.indexOf(QStringLiteral("INFO: Declared: Tremdex (Version 1.0.26307)"));
    ASSERT_GE(declared, 0);
    EXPECT_EQ(lines.count(QStringLiteral("INFO: Declared: Tremdex (Version 1.0.26307)")), 1);
    // A dependency would be listed right under the declaration, as a line starting with the
    // indented dash. The bound check covers a declaration that is the last line.
    if (declared + 1 < lines.size()) {
        EXPECT_FALSE(lines[declared + 1].startsWith(QStringLiteral("INFO:    - "))) << qPrintable(lines[declared + 1]);
    }
    EXPECT_FALSE(log.contains(QStringLiteral("CRITICAL:"))) << qPrintable(log);

    // The modelling service is declared once, without dependencies, and started like any
    // configured module.
    const QString corvane = QStringLiteral("INFO: Declared: Corvane (Version 1.0.21186)");
    EXPECT_EQ(lines.count(corvane), 1) << qPrintable(log);
    const int corvaneDeclared = lines.indexOf(corvane);
    // A plain condition instead of an ASSERT: when the line is missing, the count above has
    // already failed and the checks further down still run.
    if (corvaneDeclared >= 0 && corvaneDeclared + 1 < lines.size()) {
        EXPECT_FALSE(lines[corvaneDeclared + 1].startsWith(QStringLiteral("INFO:    - "))) << qPrintable(log);
    }

    // The main window is up, with its layout restored, before the event loop runs.
    const int executing = lines.indexOf(QStringLiteral("INFO: APPLICATION: EXECUTING SYSTEM"));
    for (const char* module : {"Windara", "Corvane", "Quadrill", "Framlet", "Sismara"}) {
        const int started = lines.indexOf(QStringLiteral("INFO: System: Started ") + QLatin1String(module));
        // Both checks are needed: a missing line has index -1, which would pass as being before
        // `executing`.
        EXPECT_GE(started, 0) << module << "\n" << qPrintable(log);
        EXPECT_LT(started, executing) << module;
    }
    const int restored = lines.indexOf(QStringLiteral("INFO: Main window default settings loaded."));
    EXPECT_GE(restored, 0) << qPrintable(log);
    EXPECT_LT(restored, executing);
}

// The configuration file the program reads, beside its folder as when installed.
QString InstalledConfiguration()
{
    // Built from the program's own folder, so the result does not depend on the directory the
    // tests are run from.
    return QFileInfo(QStringLiteral(QUOR_PROGRAM)).absolutePath() + QStringLiteral("/../data/cfg/Quor.kelcfg");
}

// A MODULE line whose library is not built only costs the program a warning at start: the
// kernel skips the module, and every module requiring it stays unstarted.
TEST(QuorProgramTest, EveryConfiguredModuleHasItsLibraryBesideTheProgram)
{
    QFile file(InstalledConfiguration());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
    QDomDocument document;
    ASSERT_TRUE(document.setContent(&file));
    const QDomNodeList modules = document.documentElement().elementsByTagName(QStringLiteral("MODULE"));
    // Without this, a configuration with no MODULE element would pass, since the loop would check
    // nothing.
    ASSERT_GT(modules.size(), 0);
    const QDir bin = QFileInfo(QStringLiteral(QUOR_PROGRAM)).absoluteDir();
    for (int i = 0; i < modules.size(); ++i) {
        const QDomElement module = modules.at(i).toElement();
        // FILE="Abc" gives "libAbc.so". A module without the attribute gives "lib.so" and is
        // reported by its NAME.
        const QString library = QStringLiteral("lib%1.so").arg(module.attribute(QStringLiteral("FILE")));
        EXPECT_TRUE(bin.exists(library)) << qPrintable(module.attribute(QStringLiteral("NAME"))) << ": no "
                                         << qPrintable(bin.filePath(library));
    }
}

// The manual "View User Manual" opens is rendered by the build from its text source: a real
// PDF whose text a PDF reader finds.
TEST(QuorProgramTest, TheUserManualIsAPdfBesideTheProgram)
{
    const QString manual =
        QFileInfo(QStringLiteral(QUOR_PROGRAM)).absolutePath() + QStringLiteral("/../data/Manuals/Quor_Manual.pdf");
    QProcess text;
    // The "-" sends the text to standard output. The tool has to be on the path: if it cannot
    // start, the wait below returns false and the test fails.
    text.start(QStringLiteral("pdftotext"), {manual, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    ASSERT_EQ(text.exitCode(), 0) << qPrintable(QString::fromLocal8Bit(text.readAllStandardError()));
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* heading : {"Quor User Manual", "Importing a recording", "Choosing an analysis",
                                "Eight-hour exposure", "Exporting a report"})
        EXPECT_TRUE(content.contains(QLatin1String(heading))) << heading;
}

// The build's manual renderer, run as the build runs it but in any user's environment:
// whatever platform that names, the renderer exits cleanly (under the sanitizer build, with no
// leak at exit: the leak check's suppressions are taken out of its environment), and a run
// that cannot read its text or write its PDF fails without leaving a file behind.
struct RenderCase
{
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    bool readableSource;
    bool writableTarget;
};

class ManualRendererTest : public ::testing::TestWithParam<RenderCase>
{
};

TEST_P(ManualRendererTest, WritesTheWholePdfOrNothing)
{
    const RenderCase& c = GetParam();
    const QString folder = FreshTempDir("QuorManualRenderer");
    const QString source =
        c.readableSource ? QStringLiteral(QUOR_MANUAL_SOURCE) : folder + QStringLiteral("/missing.md");
    // The Manuals folder is deliberately not made here: making it is the renderer's task.
    QString target = folder + QStringLiteral("/Manuals/Quor_Manual.pdf");
    if (!c.writableTarget) {
        // A folder of that name cannot be made where a plain file already is.
        QFile blocker(folder + QStringLiteral("/Manuals"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Names another platform than the renderer sets for itself, so the run shows that its own
    // choice wins over the environment.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("LSAN_OPTIONS"));
    QProcess renderer;
    renderer.setProcessEnvironment(environment);
    renderer.start(QStringLiteral(QUOR_RENDER_MANUAL), {source, target});
    ASSERT_TRUE(renderer.waitForFinished(120000));
    const QString errors = QString::fromLocal8Bit(renderer.readAllStandardError());
    EXPECT_FALSE(errors.contains(QStringLiteral("LeakSanitizer"))) << qPrintable(errors);
    const bool expected = c.readableSource && c.writableTarget;
    // An exit code means something only after a normal exit, so success needs both. For
    // "noSource", `expected` is false && true, that is false.
    EXPECT_EQ(renderer.exitStatus() == QProcess::NormalExit && renderer.exitCode() == 0, expected)
        << qPrintable(errors);
    EXPECT_EQ(QFileInfo(target).isFile(), expected);
    // The renderer writes to this name first, then renames it on success or removes it on failure,
    // so it must be gone in every case.
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".part")));
    if (expected) {
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {target, QStringLiteral("-")});
        ASSERT_TRUE(text.waitForFinished(60000));
        EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("Quor User Manual")));
    }
    // Not reached when an ASSERT above fails; the folder then stays for inspection until
    // FreshTempDir clears it.
    QDir(folder).removeRecursively();
}

INSTANTIATE_TEST_SUITE_P(Runs, ManualRendererTest,
                         ::testing::Values(RenderCase{"rendered", true, true}, RenderCase{"noSource", false, true},
                                           RenderCase{"noTargetFolder", true, false}),
                         [](const ::testing::TestParamInfo<RenderCase>& info) { return std::string(info.param.name); });

struct ImageCase
{
    const char* file;
    int width;
    int height;
};

class QuorArtworkTest : public ::testing::TestWithParam<ImageCase>
{
};

TEST_P(QuorArtworkTest, IsAnRgbaPngOfItsSize)
{
    const ImageCase& c = GetParam();
    const QImage image(QString::fromLatin1(c.file));
    ASSERT_FALSE(image.isNull()) << c.file;
    EXPECT_EQ(image.width(), c.width);
    EXPECT_EQ(image.height(), c.height);
    EXPECT_TRUE(image.hasAlphaChannel());
    QFile file(QString::fromLatin1(c.file));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The signature takes 8 bytes, the chunk's length and type 4 each, width and height 4 each: 24
    // bytes, so bit depth is byte 24 and colour type byte 25. They are read raw because a palette
    // image with transparency can also load with an alpha channel.
    const QByteArray header = file.read(26);
    // IHDR: bit depth 8, colour type 6 (RGBA).
    EXPECT_EQ(quint8(header[24]), 8);
    EXPECT_EQ(quint8(header[25]), 6);
}

INSTANTIATE_TEST_SUITE_P(Images, QuorArtworkTest,
                         ::testing::Values(ImageCase{QUOR_RESOURCES "/quor.png", 32, 32},
                                           ImageCase{QUOR_RESOURCES "/dorvanlogo.png", 386, 241}));

struct IconEntry
{
    int width;
    int height;
    int bits;
};

// Lists what the icon file's directory declares, without decoding the images. A file that cannot
// be opened or is not an icon gives an empty list, which the callers catch by checking the count.
QList<IconEntry> IconEntries(const QString& path)
{
    QList<IconEntry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    QDataStream in(&file);
    // Icon files are little-endian while QDataStream defaults to big-endian, which would read the
    // type 1 as 256.
    in.setByteOrder(QDataStream::LittleEndian);
    quint16 reserved, type, count;
    in >> reserved >> type >> count;
    if (reserved != 0 || type != 1)
        return entries;
    for (int i = 0; i < count; ++i) {
        quint8 width, height, colours, zero;
        quint16 planes, bits;
        quint32 size, offset;
        in >> width >> height >> colours >> zero >> planes >> bits >> size >> offset;
        // An image reaching past the end of the file discards the entries gathered so far too, so
        // a cut-off file does not pass as a shorter list.
        if (offset + size > quint32(file.size()))
            return {};
        // A size byte cannot hold 256, so the format stores it as 0; 48 stays 48.
        entries.append({width == 0 ? 256 : width, height == 0 ? 256 : height, bits});
    }
    return entries;
}

TEST(QuorArtworkTest, WindowsIconFilesHoldTheirImages)
{
    const QList<IconEntry> info = IconEntries(QStringLiteral(QUOR_RESOURCES "/Info.ico"));
    ASSERT_EQ(info.size(), 4);
    QStringList sizes;
    for (const IconEntry& entry : info)
        sizes << QStringLiteral("%1x%2@%3").arg(entry.width).arg(entry.height).arg(entry.bits);
    // Makes the order within the file irrelevant. The sort is by text, so the expected list has
    // "32x32@32" before "32x32@8".
    sizes.sort();
    EXPECT_EQ(sizes, QStringList({"32x32@32", "32x32@8", "48x48@32", "48x48@8"}));

    const QList<IconEntry> quor = IconEntries(QStringLiteral(QUOR_RESOURCES "/Quor.ico"));
    ASSERT_EQ(quor.size(), 1);
    EXPECT_EQ(quor[0].width, 48);
    EXPECT_EQ(quor[0].bits, 32);
}

} // namespace
