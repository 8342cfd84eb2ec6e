// The system-configuration file: what a file loads into, and the messages of every refusal.
#include "QtPrinters.h"
#include <System/SystemConfig.h>

#include <LogCapture.h>
#include <NotAFile.h>
#include <OutcomeWait.h>
#include <Watchdog.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using dorvan::kel::system::SystemConfig;

namespace {

// Shared declarations that the documents below splice in. Each module has a different TYPE, so a
// type filter can single one out. C has an empty FILE, which is accepted, while the case
// ModuleWithoutFile shows that a missing FILE attribute is refused.
const char* const MODULES = R"(
  <MODULE NAME="A" TYPE="Plugin" FILE="LibA"/>
  <MODULE NAME="B" TYPE="Service" FILE="LibB"/>
  <MODULE NAME="C" TYPE="Utility" FILE=""/>)";

// One row of the table: a document and what loading it must produce. The expected configurations
// are compared only when the document loads, while the files, warnings and debug lines are checked
// either way.
struct ConfigCase
{
    // Becomes the suffix of the test's name, so it has to be unique in the table and made of
    // characters GoogleTest accepts there: letters, digits and underscores.
    const char* name;
    // The document; "%MODULES%" stands for three MODULE elements A, B and C.
    const char* xml;
    // Expected both as the return value of Load() and as the state of IsLoaded() afterwards.
    bool loads;
    // Every warning, in order; "*" matches any text.
    QStringList warnings;
    // Every configuration read, in name order, as "NAME=MODULE,MODULE".
    QStringList configs;
    // "MODULE=FILE" pairs that must hold.
    QStringList files;
    // Debug lines that must appear in this order.
    QStringList debugInOrder;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// ConfigCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.name; }

// Compares the whole text, not a part of it. Everything in the pattern except "*" is literal, so
// the parentheses and dots of the messages need no escaping in the tables.
bool Matches(const QString& wildcard, const QString& text)
{
    // Escaping comes first and turns "*" into "\*", which is why the next step looks for a
    // backslash and a star. In the other order the inserted ".*" would itself be escaped and match
    // only those two characters.
    QString expression = QRegularExpression::escape(wildcard);
    // By default the dot does not match a line feed, so a "*" covers text within one line only.
    expression.replace(QStringLiteral("\\*"), QStringLiteral(".*"));
    // The anchors refuse extra text before or after the pattern. Unlike "$", "\z" does not
    // tolerate a trailing line feed either.
    return QRegularExpression(QStringLiteral("\\A") + expression + QStringLiteral("\\z")).match(text).hasMatch();
}

// Ends the warnings of each refusal in the table that gets past parsing and the check of the root
// tag. It has to be defined above the table: objects of one source file are initialized in order,
// and the rows copy this string.
const QString READ_FAILED = QStringLiteral("Load() - Failed to read configuration file.");

// Nested failures are reported from the inside out. With X -> Y -> Z -> X the cycle is noticed at
// Z's reference to X, so the warnings after it name sub-configuration X, then Z, then Y, and last
// configuration X. Module lists keep their order and drop repeats: Full holds its own C, then
// takes B and A from Base's B,C,A and skips the second C. Configurations are expected in name
// order whatever their order in the document, as with Inner before Outer.
const ConfigCase CONFIG_CASES[] = {
    {"Plain",
     R"(<KELCFG><DEFAULTCONFIG NAME="All"/>%MODULES%
        <CONFIG NAME="All"><MODULE_REF NAME="B"/><MODULE_REF NAME="A"/><MODULE_REF NAME="C"/></CONFIG>
        <CONFIG NAME="Single"><MODULE_REF NAME="A"/></CONFIG></KELCFG>)",
     true,
     {},
     {"All=B,A,C", "Single=A"},
     {"A=LibA", "B=LibB", "C="},
     {"KELCFG: module A declared.", "KELCFG: module C declared.", "KELCFG: Configuration All declared with:",
      "KELCFG:  - B", "KELCFG:  - A", "KELCFG:  - C", "KELCFG: Configuration Single declared with:", "KELCFG: Done."}},
    {"RootTagInOtherCase",
     R"(<kelcfg><DEFAULTCONFIG NAME="All"/>%MODULES%</kelcfg>)",
     false,
     {"Load() - File is not a system configuration file (KELCFG)."},
     {},
     {},
     {}},
    {"NotXml",
     "<KELCFG><DEFAULTCONFIG NAME=\"All\"></KELCFG>",
     false,
     {"SetContent() - Failed to set XML content: *"},
     {},
     {},
     {}},
    {"NoDefaultConfiguration",
     R"(<KELCFG>%MODULES%<CONFIG NAME="All"><MODULE_REF NAME="A"/></CONFIG></KELCFG>)",
     false,
     {"ReadRootElement() - Need to have at least and not more than one default configuration.", READ_FAILED},
     {},
     {},
     {}},
    {"TwoDefaultConfigurationsAtAnyDepth",
     R"(<KELCFG><DEFAULTCONFIG NAME="All"/>%MODULES%
        <CONFIG NAME="All"><MODULE_REF NAME="A"/><DEFAULTCONFIG NAME="Other"/></CONFIG></KELCFG>)",
     false,
     {"ReadRootElement() - Need to have at least and not more than one default configuration.", READ_FAILED},
     {},
     {},
     {}},
    {"DefaultConfigurationWithoutName",
     R"(<KELCFG><DEFAULTCONFIG/>%MODULES%</KELCFG>)",
     false,
     {"ReadRootElement() - Default configuration must have a NAME attribute.", READ_FAILED},
     {},
     {},
     {}},
    {"DefaultConfigurationNamingNothingLoads",
     R"(<KELCFG><DEFAULTCONFIG NAME="Nowhere"/>%MODULES%</KELCFG>)",
     true,
     {},
     {},
     {"A=LibA"},
     {}},
    {"DuplicateModuleLastWins",
     R"(<KELCFG><DEFAULTCONFIG NAME="All"/>%MODULES%<MODULE NAME="A" TYPE="Plugin" FILE="LibA2"/>
        <CONFIG NAME="All"><MODULE_REF NAME="A"/></CONFIG></KELCFG>)",
     true,
     {"ReadModule() - KELCFG: Multiple declaration of module A."},
     {"All=A"},
     {"A=LibA2"},
     {}},
    {"ModuleWithoutFile",
     R"(<KELCFG><DEFAULTCONFIG NAME="All"/><MODULE NAME="A" TYPE="Plugin"/></KELCFG>)",
     false,
     {"ReadModule() - MODULE tags must have FILE attribute.", "ReadRootElement() - Failed to load MODULE tag.",
      READ_FAILED},
     {},
     {},
     {}},
    {"ModuleWithoutNameOrType",
     R"(<KELCFG><DEFAULTCONFIG NAME="All"/><MODULE FILE="LibA"/></KELCFG>)",
     false,
     {"ReadModule() - MODULE tags must have NAME attribute.", "ReadRootElement() - Failed to load MODULE tag.",
      READ_FAILED},
     {},
     {},
     {}},
    {"ModuleFileLeavingTheApplicationFolder",
     R"(<KELCFG><DEFAULTCONFIG NAME="All"/><MODULE NAME="A" TYPE="Plugin" FILE="../../tmp/Evil"/></KELCFG>)",
     false,
     {"ReadModule() - MODULE FILE ../../tmp/Evil must name a library of the application folder.",
      "ReadRootElement() - Failed to load MODULE tag.", READ_FAILED},
     {},
     {},
     {}},
    {"ModuleFileInASubfolder",
     R"(<KELCFG><DEFAULTCONFIG NAME="All"/><MODULE NAME="A" TYPE="Plugin" FILE="sub\Lib"/></KELCFG>)",
     false,
     {"ReadModule() - MODULE FILE sub\\Lib must name a library of the application folder.",
      "ReadRootElement() - Failed to load MODULE tag.", READ_FAILED},
     {},
     {},
     {}},
    {"FirstConfigurationOfANameWins",
     R"(<KELCFG><DEFAULTCONFIG NAME="X"/>%MODULES%
        <CONFIG NAME="X"><MODULE_REF NAME="A"/></CONFIG><CONFIG NAME="X"><MODULE_REF NAME="B"/></CONFIG></KELCFG>)",
     true,
     {},
     {"X=A"},
     {},
     {}},
    {"ModuleRefToUndeclaredModuleFailsTheLoad",
     R"(<KELCFG><DEFAULTCONFIG NAME="X"/>%MODULES%<CONFIG NAME="X"><MODULE_REF NAME="Z"/></CONFIG></KELCFG>)",
     false,
     {"ReadConfig() - Invalid module name Z specified in X configuration.",
      "ReadConfig() - Failed to resolve configuration X.", READ_FAILED},
     {},
     {},
     {}},
    {"ModuleRefToAModuleDeclaredLater",
     R"(<KELCFG><DEFAULTCONFIG NAME="X"/><CONFIG NAME="X"><MODULE_REF NAME="A"/></CONFIG>%MODULES%</KELCFG>)",
     true,
     {},
     {"X=A"},
     {},
     {}},
    {"RepeatedModuleRefIsListedOnce",
     R"(<KELCFG><DEFAULTCONFIG NAME="X"/>%MODULES%
        <CONFIG NAME="X"><MODULE_REF NAME="A"/><MODULE_REF NAME="B"/><MODULE_REF NAME="A"/></CONFIG></KELCFG>)",
     true,
     {"ReadConfig() - Duplicate MODULE_REF tag in CONFIG element tag."},
     {"X=A,B"},
     {},
     {}},
    {"ForwardConfigRefIsReadFirst",
     R"(<KELCFG><DEFAULTCONFIG NAME="Full"/>%MODULES%
        <CONFIG NAME="Full"><CONFIG_REF NAME="Base"/><MODULE_REF NAME="C"/></CONFIG>
        <CONFIG NAME="Base"><MODULE_REF NAME="B"/><MODULE_REF NAME="C"/><MODULE_REF NAME="A"/></CONFIG></KELCFG>)",
     true,
     {},
     // The configuration's own modules come first, then the referenced ones not listed yet.
     {"Base=B,C,A", "Full=C,B,A"},
     {},
     {"KELCFG: Configuration Base declared with:", "KELCFG: Configuration Full declared with:"}},
    {"NestedConfigurationCountsForBoth",
     R"(<KELCFG><DEFAULTCONFIG NAME="Outer"/>%MODULES%
        <CONFIG NAME="Outer"><MODULE_REF NAME="A"/><CONFIG NAME="Inner"><MODULE_REF NAME="B"/></CONFIG></CONFIG>
        </KELCFG>)",
     true,
     {},
     {"Inner=B", "Outer=A,B"},
     {},
     {}},
    {"ConfigRefBelowAnotherElementFails",
     R"(<KELCFG><DEFAULTCONFIG NAME="Inner"/>%MODULES%
        <GROUP><CONFIG NAME="Inner"><CONFIG_REF NAME="Base"/></CONFIG></GROUP>
        <CONFIG NAME="Base"><MODULE_REF NAME="A"/></CONFIG></KELCFG>)",
     false,
     {"ResolveConfig() - Invalid _kelcfgElement specified.", "ReadConfig() - Failed to resolve sub-configuration Base.",
      "ReadConfig() - Failed to resolve configuration Inner.", READ_FAILED},
     {},
     {},
     {}},
    {"ConfigRefBelowAnotherElementToAConfigurationReadAlready",
     R"(<KELCFG><DEFAULTCONFIG NAME="Inner"/>%MODULES%<CONFIG NAME="Base"><MODULE_REF NAME="A"/></CONFIG>
        <GROUP><CONFIG NAME="Inner"><CONFIG_REF NAME="Base"/></CONFIG></GROUP></KELCFG>)",
     true,
     {},
     {"Base=A", "Inner=A"},
     {},
     {}},
    {"ConfigRefToNothing",
     R"(<KELCFG><DEFAULTCONFIG NAME="X"/>%MODULES%<CONFIG NAME="X"><CONFIG_REF NAME="Nope"/></CONFIG></KELCFG>)",
     false,
     {"ReadConfig() - Failed to resolve sub-configuration Nope.", "ReadConfig() - Failed to resolve configuration X.",
      READ_FAILED},
     {},
     {},
     {}},
    {"ConfigurationReferringToItself",
     R"(<KELCFG><DEFAULTCONFIG NAME="X"/>%MODULES%
        <CONFIG NAME="X"><MODULE_REF NAME="A"/><CONFIG_REF NAME="X"/></CONFIG></KELCFG>)",
     false,
     {"ReadConfig() - Configuration X refers to itself through X.",
      "ReadConfig() - Failed to resolve sub-configuration X.", "ReadConfig() - Failed to resolve configuration X.",
      READ_FAILED},
     {},
     {},
     {}},
    {"ConfigurationsReferringToEachOther",
     R"(<KELCFG><DEFAULTCONFIG NAME="X"/>%MODULES%
        <CONFIG NAME="X"><CONFIG_REF NAME="Y"/></CONFIG><CONFIG NAME="Y"><CONFIG_REF NAME="Z"/></CONFIG>
        <CONFIG NAME="Z"><MODULE_REF NAME="A"/><CONFIG_REF NAME="X"/></CONFIG></KELCFG>)",
     false,
     {"ReadConfig() - Configuration X refers to itself through X -> Y -> Z.",
      "ReadConfig() - Failed to resolve sub-configuration X.", "ReadConfig() - Failed to resolve sub-configuration Z.",
      "ReadConfig() - Failed to resolve sub-configuration Y.", "ReadConfig() - Failed to resolve configuration X.",
      READ_FAILED},
     {},
     {},
     {}},
    {"ConfigWithoutName",
     R"(<KELCFG><DEFAULTCONFIG NAME="X"/>%MODULES%<CONFIG><MODULE_REF NAME="A"/></CONFIG></KELCFG>)",
     false,
     {"ReadRootElement() - CONFIG tags must have NAME attribute.", READ_FAILED},
     {},
     {},
     {}},
    {"ModuleRefWithoutName",
     R"(<KELCFG><DEFAULTCONFIG NAME="X"/>%MODULES%<CONFIG NAME="X"><MODULE_REF/></CONFIG></KELCFG>)",
     false,
     {"ReadConfig() - MODULE_REF tags must have NAME attribute.", "ReadConfig() - Failed to resolve configuration X.",
      READ_FAILED},
     {},
     {},
     {}},
};

// Gives each test a temporary folder of its own and a way to put a document there, since
// SystemConfig loads from a path and not from a string.
class SystemConfigLoadTest : public ::testing::TestWithParam<ConfigCase>
{
protected:
    // Returns the path for Load(). A failed open is recorded with EXPECT because the ASSERT macros
    // return without a value and so do not compile in a function that returns a string.
    QString Write(const QString& text)
    {
        // The name is the same for each call, so a second call in one test replaces the document
        // of the first. Load a document before writing the next one.
        const QString path = m_Dir.filePath(QStringLiteral("Test.kelcfg"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The data may still be buffered here. The local QFile closes and flushes when the
        // function returns, before the caller can load the path.
        file.write(text.toUtf8());
        return path;
    }

    // Removes the folder and its files when the fixture is destroyed, so paths from Write() are
    // good only until the end of the test.
    QTemporaryDir m_Dir;
};

// Runs one row through a fresh SystemConfig, then compares the result, the warnings, the contents
// and the debug lines.
TEST_P(SystemConfigLoadTest, ReadsTheFile)
{
    const ConfigCase& c = GetParam();
    // Replaces the placeholder before writing. A document without it, such as ModuleWithoutFile,
    // passes through unchanged and declares its own modules.
    const QString path = Write(QString::fromUtf8(c.xml).replace(QStringLiteral("%MODULES%"), QLatin1String(MODULES)));

    // Has to exist before Load() runs, as both the warnings and the debug lines checked below are
    // taken from it.
    quortest::ScopedLogCapture log;
    SystemConfig config;
    EXPECT_EQ(config.Load(path), c.loads);
    EXPECT_EQ(config.IsLoaded(), c.loads);

    const QStringList warnings = log.Warnings();
    // The count is checked apart from the texts, and a mismatch prints all the warnings, since the
    // loop below only reaches as far as the shorter list.
    EXPECT_EQ(warnings.size(), c.warnings.size()) << qPrintable(warnings.join(QLatin1Char('\n')));
    // The bound keeps at() inside both lists when the counts differ.
    for (int i = 0; i < qMin(warnings.size(), c.warnings.size()); ++i)
        EXPECT_TRUE(Matches(c.warnings.at(i), warnings.at(i))) << qPrintable(warnings.at(i));

    // A refused document has no configurations to compare, and its row leaves them empty.
    if (c.loads) {
        QStringList configs;
        for (const QString& name : config.GetConfigNames())
            configs.append(name + QLatin1Char('=') + config.GetConfigModules(name).join(QLatin1Char(',')));
        // Comparing the joined lists checks the names, their order and the order of modules within
        // each, for example "Full=C,B,A".
        EXPECT_EQ(configs, c.configs);
    }
    // Splits at the first "=": "A=LibA2" asks for module A and expects LibA2, while "C=" expects
    // an empty file name.
    for (const QString& pair : c.files)
        EXPECT_EQ(config.GetModuleFile(pair.section(QLatin1Char('='), 0, 0)), pair.section(QLatin1Char('='), 1));

    const QStringList debug = log.Texts(QtDebugMsg);
    // Start of the part of the log still to be searched. Other lines may lie between the expected
    // ones: Plain names the lines of modules A and C and leaves out B.
    int position = 0;
    for (const QString& expected : c.debugInOrder) {
        // Looks for an entry equal to the whole expected line, not for a part of one.
        position = debug.indexOf(expected, position);
        // Ends the test at the first gap. If it went on, the -1 would be raised to 0 and the next
        // search would start again from the top, hiding a wrong order.
        ASSERT_GE(position, 0) << "missing or out of order: " << qPrintable(expected);
        // Steps past the line just found, so that two equal expected lines need two lines in the
        // log.
        ++position;
    }
}

// Makes one test per row and names it after the row, for example
// Kelcfg/SystemConfigLoadTest.ReadsTheFile/Plain.
INSTANTIATE_TEST_SUITE_P(Kelcfg, SystemConfigLoadTest, ::testing::ValuesIn(CONFIG_CASES),
                         [](const ::testing::TestParamInfo<ConfigCase>& info) { return std::string(info.param.name); });

// Inherits Write() and m_Dir for plain TEST_F tests. These run without a parameter, so they must
// not call GetParam().
class SystemConfigTest : public SystemConfigLoadTest
{
};

TEST_F(SystemConfigTest, QueriesOfALoadedFile)
{
    // Uses "%1" with arg() to insert the modules. The configuration lists them as C, B, A, the
    // reverse of their declaration, so the order of the answers shows which order is kept.
    const QString path = Write(QStringLiteral(R"(<KELCFG><DEFAULTCONFIG NAME="All"/>%1
        <CONFIG NAME="All"><MODULE_REF NAME="C"/><MODULE_REF NAME="B"/><MODULE_REF NAME="A"/></CONFIG></KELCFG>)")
                                   .arg(QLatin1String(MODULES)));
    // This constructor loads the file at once, so IsLoaded() is the way to learn the outcome.
    SystemConfig config(path);
    ASSERT_TRUE(config.IsLoaded());
    EXPECT_EQ(config.GetDefaultConfig(), QStringLiteral("All"));
    EXPECT_TRUE(config.IsValidConfigName(QStringLiteral("All")));
    // Names are compared with their case: "all" is not "All".
    EXPECT_FALSE(config.IsValidConfigName(QStringLiteral("all")));
    // An empty FILE does not make a module invalid, though GetConfigModuleFiles() below skips it
    // and returns two files for three modules.
    EXPECT_TRUE(config.IsValidModuleName(QStringLiteral("C")));
    // Empty files are left out.
    EXPECT_EQ(config.GetConfigModuleFiles(QStringLiteral("All")), (QStringList{"LibB", "LibA"}));

    // Starts after the load and the first queries, so the list compared at the end holds only what
    // the calls below report.
    quortest::ScopedLogCapture log;
    // An empty filter selects modules of every type and gives no warning.
    EXPECT_EQ(config.GetModuleList(QString()), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(config.GetModuleList(QStringLiteral("Service")), QStringList{"B"});
    // Extension is accepted as a filter although no module here has that type: the result is
    // empty, and the next check finds no warning.
    EXPECT_EQ(config.GetModuleList(QStringLiteral("Extension")), QStringList());
    EXPECT_TRUE(log.Warnings().isEmpty());
    // Another filter is reported and applied all the same.
    EXPECT_EQ(config.GetModuleList(QStringLiteral("Utility")), QStringList{"C"});
    // Unknown names give an empty result and a warning rather than a failure the caller has to
    // handle.
    EXPECT_TRUE(config.GetConfigModules(QStringLiteral("None")).isEmpty());
    EXPECT_TRUE(config.GetConfigModuleFiles(QStringLiteral("None")).isEmpty());
    EXPECT_TRUE(config.GetModuleFile(QStringLiteral("Z")).isEmpty());
    // The whole list is compared in order, so adding, removing or moving a query above changes
    // what has to stand here.
    EXPECT_EQ(log.Warnings(), (QStringList{"GetModuleList() - Invalid module type filter specified.",
                                           "GetConfigModules() - Invalid config specified.",
                                           "GetConfigModuleFiles() - Invalid config specified.",
                                           "GetConfigModuleFiles() - Invalid module found in configuration."}));
}

TEST_F(SystemConfigTest, MissingFileIsReported)
{
    quortest::ScopedLogCapture log;
    // Nothing has been written to the folder, so the path is sure to lead nowhere.
    SystemConfig config(m_Dir.filePath(QStringLiteral("Absent.kelcfg")));
    EXPECT_FALSE(config.IsLoaded());
    // Two warnings are expected: Load() gives the reason with the path, and then the constructor
    // adds its own line.
    EXPECT_EQ(log.Warnings(), (QStringList{"Load() - Failed to open configuration file: \"" +
                                               m_Dir.filePath(QStringLiteral("Absent.kelcfg")) +
                                               "\" is not a file Quor can read: there is no file of that name.",
                                           "SystemConfig() - Failed to load system configuration."}));
    // The line that announces the reading comes before the attempt to open, so it appears for a
    // missing file too.
    EXPECT_TRUE(log.Texts(QtDebugMsg).first().startsWith(QStringLiteral("KELCFG: Reading ")));
}

// A name given with -f that leads to no regular file is refused by it before anything opens it:
// a named pipe held the start in open() for ever.
class SystemConfigNotAFileTest : public ::testing::TestWithParam<quortest::NotAFile>
{
};

// Makes one kind of object under an ordinary configuration name and expects Load() to return with
// a refusal that says what it found.
TEST_P(SystemConfigNotAFileTest, IsRefusedByItsName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // An empty path is taken to mean that the object could not be made. The test then stops,
    // because there would be nothing meaningful to load.
    const QString path = quortest::MakeNotAFile(GetParam(), folder.path(), QStringLiteral("Quor.kelcfg"));
    ASSERT_FALSE(path.isEmpty());
    quortest::ScopedLogCapture log;
    SystemConfig config;
    {
        // The inner block limits the watchdog to the call of Load(). It is destroyed at the
        // closing brace, before the checks that follow.
        quortest::Watchdog watchdog(std::string("loading a configuration that is a ") + quortest::KindName(GetParam()),
                                    quortest::OutcomeWait(60000));
        EXPECT_FALSE(config.Load(path));
    }
    EXPECT_FALSE(config.IsLoaded());
    // Only one warning is expected here, unlike for the missing file above, because Load() is
    // called directly and the constructor has no failure to report.
    EXPECT_EQ(log.Warnings(), QStringList{"Load() - Failed to open configuration file: \"" + path +
                                          "\" is not a file Quor can read: " + quortest::KindSaid(GetParam(), path)});
}

// A dangling link is included because its name exists in the folder while its target does not, a
// different case from a name that is absent altogether.
INSTANTIATE_TEST_SUITE_P(Kinds, SystemConfigNotAFileTest,
                         ::testing::Values(quortest::NotAFile::NAMED_PIPE, quortest::NotAFile::SOCKET,
                                           quortest::NotAFile::DEVICE, quortest::NotAFile::FOLDER,
                                           quortest::NotAFile::DANGLING_LINK),
                         [](const auto& info) { return std::string(quortest::KindName(info.param)); });

// Loads four documents in turn into one object to show what a later file replaces, what it adds
// and what a failed one leaves untouched.
TEST_F(SystemConfigTest, ASecondFileAddsToTheFirst)
{
    SystemConfig config(Write(QStringLiteral(R"(<KELCFG><DEFAULTCONFIG NAME="First"/>%1
        <CONFIG NAME="First"><MODULE_REF NAME="A"/></CONFIG></KELCFG>)")
                                  .arg(QLatin1String(MODULES))));
    ASSERT_TRUE(config.IsLoaded());
    // Module A moves to another library; First keeps what it held, Second is added.
    EXPECT_TRUE(config.Load(Write(QStringLiteral(R"(<KELCFG><DEFAULTCONFIG NAME="Second"/>
        <MODULE NAME="A" TYPE="Plugin" FILE="LibA2"/><MODULE NAME="D" TYPE="Plugin" FILE="LibD"/>
        <CONFIG NAME="First"><MODULE_REF NAME="D"/></CONFIG>
        <CONFIG NAME="Second"><MODULE_REF NAME="D"/><CONFIG_REF NAME="First"/></CONFIG></KELCFG>)"))));
    // The default configuration follows the last file that loaded.
    EXPECT_EQ(config.GetDefaultConfig(), QStringLiteral("Second"));
    // The second file declares First again with module D, but a configuration read earlier wins
    // over a later one of the same name, also across files.
    EXPECT_EQ(config.GetConfigModules(QStringLiteral("First")), QStringList{"A"});
    // Second lists its own D and then what First holds. That is A from the first file; had the
    // redeclaration counted, the result would be D alone.
    EXPECT_EQ(config.GetConfigModules(QStringLiteral("Second")), (QStringList{"D", "A"}));
    // Modules follow the opposite rule to configurations: the later declaration replaces the
    // earlier one.
    EXPECT_EQ(config.GetModuleFile(QStringLiteral("A")), QStringLiteral("LibA2"));
    EXPECT_EQ(config.GetModuleFile(QStringLiteral("B")), QStringLiteral("LibB"));

    // A failed load clears the loaded flag and keeps what was read.
    EXPECT_FALSE(config.Load(Write(QStringLiteral("<KELCFG/>"))));
    // The document "<KELCFG/>" is refused because it names no default configuration. The flag
    // tells about the latest load only, so it can be false while the object still answers queries.
    EXPECT_FALSE(config.IsLoaded());
    EXPECT_TRUE(config.IsValidConfigName(QStringLiteral("Second")));

    // A file that fails late, after its default, a module and a configuration were read,
    // leaves nothing of itself behind.
    EXPECT_FALSE(config.Load(Write(QStringLiteral(R"(<KELCFG><DEFAULTCONFIG NAME="Third"/>
        <MODULE NAME="A" TYPE="Plugin" FILE="LibA3"/><MODULE NAME="E" TYPE="Plugin" FILE="LibE"/>
        <CONFIG NAME="Third"><MODULE_REF NAME="E"/></CONFIG>
        <CONFIG NAME="Broken"><MODULE_REF NAME="Z"/></CONFIG></KELCFG>)"))));
    // The failure comes from Broken, which refers to the undeclared module Z after the rest of the
    // file has been read.
    EXPECT_FALSE(config.IsLoaded());
    EXPECT_EQ(config.GetDefaultConfig(), QStringLiteral("Second"));
    // Still the library of the second file and not LibA3, so replacements are undone along with
    // additions.
    EXPECT_EQ(config.GetModuleFile(QStringLiteral("A")), QStringLiteral("LibA2"));
    EXPECT_FALSE(config.IsValidModuleName(QStringLiteral("E")));
    // Neither Third, which was complete in itself, nor Broken is kept.
    EXPECT_EQ(config.GetConfigNames(), (QStringList{"First", "Second"}));
}

// Files of a size that a careless or hostile hand makes: each loads or is refused quickly,
// within memory, without overflowing the stack.
struct LargeFileCase
{
    // Used as the test's name, under the same limits as in ConfigCase.
    const char* name;
    // A function rather than a finished document, so the large text is built only when its test
    // runs and not while the table is initialized. Lambdas without captures convert to this type.
    QByteArray (*xml)();
    bool loads;
    // The first warning.
    const char* firstWarning;
    // Expected number of configurations after the load. It is checked for refused files too, where
    // a fresh object must still hold none.
    int configurations;
};

void PrintTo(const LargeFileCase& c, std::ostream* os) { *os << c.name; }

// Length of the chain and also the number of configurations expected from it. As c0 needs c1,
// which needs c2, resolving by plain recursion would nest once per link, 20000 deep.
const int LINKS = 20000;

// c0 refers to c1, c1 to c2 and so on; the last link holds module A, or, with `cycle`,
// refers back to c0.
QByteArray Chain(bool cycle)
{
    QByteArray xml = "<KELCFG><DEFAULTCONFIG NAME=\"c0\"/><MODULE NAME=\"A\" TYPE=\"Plugin\" FILE=\"LibA\"/>";
    // Writes c0 to c19998, each referring to the next. The last link, c19999, is written after the
    // loop because it holds something else.
    for (int i = 0; i + 1 < LINKS; ++i)
        xml += "<CONFIG NAME=\"c" + QByteArray::number(i) + "\"><CONFIG_REF NAME=\"c" + QByteArray::number(i + 1) +
               "\"/></CONFIG>";
    xml += "<CONFIG NAME=\"c" + QByteArray::number(LINKS - 1) + "\">" +
           (cycle ? QByteArray("<CONFIG_REF NAME=\"c0\"/>") : QByteArray("<MODULE_REF NAME=\"A\"/>")) + "</CONFIG>";
    return xml + "</KELCFG>";
}

// Each row strains a different limit: the depth of references, the report of a long cycle, the
// total size of the module lists and the nesting of elements.
const LargeFileCase LARGE_FILE_CASES[] = {
    {"ChainOfConfigurations", [] { return Chain(false); }, true, "", LINKS},
    {"ChainClosingIntoACycle", [] { return Chain(true); }, false, "ReadConfig() - Configuration c0 refers to itself through c0 -> c1 -> *", 0},
    // Every link declares a module of its own, so c0 lists them all, c1 all but one, and
    // so on: the lists grow with the square of the chain.
    {"ChainListingModulesAtEveryLink",
     [] {
         QByteArray xml = "<KELCFG><DEFAULTCONFIG NAME=\"c0\"/>";
         // With 1000 links the lists would hold 1000 + 999 + ... + 1 = 500500 modules, far above
         // the 100000 named in the warning. Lists of 1 to 447 modules already make 100128, so a
         // much shorter chain would no longer be refused.
         const int links = 1000;
         for (int i = 0; i < links; ++i) {
             const QByteArray n = QByteArray::number(i);
             xml += "<MODULE NAME=\"m" + n + "\" TYPE=\"Plugin\" FILE=\"Lib" + n + "\"/><CONFIG NAME=\"c" + n +
                    "\"><MODULE_REF NAME=\"m" + n + "\"/>" +
                    (i + 1 < links ? "<CONFIG_REF NAME=\"c" + QByteArray::number(i + 1) + "\"/>" : QByteArray()) +
                    "</CONFIG>";
         }
         return xml + "</KELCFG>";
     },
     false, "ReadConfig() - The configurations list more than 100000 modules in all.", 0},
    {"FortyThousandNestedElements",
     [] {
         // Opens 40000 elements before closing any. The expected warning comes from SetContent(),
         // so the refusal belongs to parsing and happens before any configuration is read.
         return "<KELCFG><DEFAULTCONFIG NAME=\"c0\"/>" + QByteArray("<X>").repeated(40000) +
                QByteArray("</X>").repeated(40000) + "</KELCFG>";
     },
     false, "SetContent() - Failed to set XML content: elements nested deeper than 256 levels*", 0},
};

class SystemConfigLargeFileTest : public ::testing::TestWithParam<LargeFileCase>
{
protected:
    QTemporaryDir m_Dir;
};

// Writes one large document and loads it. For a refusal only the first warning is compared, since
// each configuration around the failing one can add its own, as the small cycles above show.
TEST_P(SystemConfigLargeFileTest, LoadsOrIsRefused)
{
    const LargeFileCase& c = GetParam();
    const QString path = m_Dir.filePath(QStringLiteral("Large.kelcfg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.xml());
    // The QFile stays in scope while Load() reads the path, so it has to be closed here; otherwise
    // the end of the document could still sit in its buffer.
    file.close();

    quortest::ScopedLogCapture log;
    SystemConfig config;
    EXPECT_EQ(config.Load(path), c.loads);
    EXPECT_EQ(config.GetConfigNames().size(), c.configurations);
    if (c.loads) {
        EXPECT_TRUE(log.Warnings().isEmpty()) << qPrintable(log.Warnings().value(0));
        // Applies to each row that loads, so a new one must also give c0 the single module A. For
        // the chain this proves that the module of the last link reaches the first.
        EXPECT_EQ(config.GetConfigModules(QStringLiteral("c0")), QStringList{"A"});
    } else {
        // Stops the test when there is no warning, because first() must not be called on an empty
        // list.
        ASSERT_FALSE(log.Warnings().isEmpty());
        // The warning about a cycle can name thousands of links, so only its first 200 characters
        // are compared and printed. The closing "*" of the pattern takes up what is left of them;
        // a pattern without one has to match a warning that fits in full.
        EXPECT_TRUE(Matches(QLatin1String(c.firstWarning), log.Warnings().first().left(200)))
            << qPrintable(log.Warnings().first().left(200));
    }
}

INSTANTIATE_TEST_SUITE_P(Kelcfg, SystemConfigLargeFileTest, ::testing::ValuesIn(LARGE_FILE_CASES),
                         [](const ::testing::TestParamInfo<LargeFileCase>& info) { return std::string(info.param.name); });

} // namespace
