// The readers on a synthetic data set in the exact text layout: shapes, indexing of inputs,
// directions, disc levels and components, number forms, and the failures a caller sees.
#include "LumbaraTestSupport.h"
#include "QtPrinters.h"
#include "SyntheticTransferFunctions.h"

#include <Lumbara/ComplexDebug.h>
#include <Lumbara/LumbaraSettings.h>

#include <LogCapture.h>

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace dorvan::quor::lumbara;
using namespace lumbaratest;

namespace {

// Values travel through decimal text of 15 significant digits.
void ExpectSameValue(std::complex<double> actual, std::complex<double> expected, const std::string& where)
{
    // The tolerance is relative for magnitudes above 1 and a fixed 1e-13 below that. An expected
    // magnitude of about 21111 allows about 2.1e-9, well above the rounding of 15 written digits,
    // which is near 5e-11 there.
    const double tolerance = 1e-13 * std::max(1.0, std::abs(expected));
    EXPECT_NEAR(actual.real(), expected.real(), tolerance) << where;
    EXPECT_NEAR(actual.imag(), expected.imag(), tolerance) << where;
}

// GoogleTest runs the static set-up once for this suite and once again for every suite derived
// from it, so each suite works on its own freshly built folder. The tests of one suite share the
// files and must not change them, while m_Lumbara is constructed anew for each test.
class ReaderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The folder deletes itself when the object dies, and the resource file lies inside it, so
        // it has to live in a static member until the last test of the suite has finished.
        s_Folder = std::make_unique<QTemporaryDir>();
        SyntheticTransferFunctions data(s_Folder->path());
        data.WriteBSKCase(QStringLiteral("group1"), 1);
        data.WriteBSKCase(QStringLiteral("group1"), 2);
        data.WriteBSKCase(QStringLiteral("handsinlap"), 30);
        // Case 3 of group2 lacks the file of input 2, direction 3.
        data.WriteBSKCase(QStringLiteral("group2"), 3);
        // The file is written with its case and then taken out again, from the disk and from the
        // list of files. The listing for rcc therefore does not name it, and the resource file
        // builds without it.
        data.Remove(QStringLiteral("group2/BSKUefuM_3_2_3.txt"));
        data.WriteStaticForces();
        data.WriteUCMCase(QStringLiteral("group1"), 5);
        QString error;
        // The listing names just the files registered up to this call, so every write and removal
        // has to come before it.
        const QString resourceFile = data.BuildResourceFile(&error);
        ASSERT_FALSE(resourceFile.isEmpty()) << error.toStdString();
        // The path reaches the tests through the application settings. It is stored here, before
        // the first test of the suite constructs its m_Lumbara.
        QSettings().setValue(KEY_LUMBARA_TRANSFERFUNCTIONFILE, resourceFile);
    }

    static void TearDownTestSuite() { s_Folder.reset(); }

    TestLumbara m_Lumbara;
    static std::unique_ptr<QTemporaryDir> s_Folder;
};

std::unique_ptr<QTemporaryDir> ReaderTest::s_Folder;

// Turns the 1-based input number of the file names into the member that holds it. Numbers other
// than 1 to 3 give input4, so callers keep to 1..4.
const BSKData& Input(const BSK& bsk, int input)
{
    switch (input) {
    case 1:
        return bsk.input1;
    case 2:
        return bsk.input2;
    case 3:
        return bsk.input3;
    default:
        return bsk.input4;
    }
}

// Takes the 1-based direction of the file names; a number other than 1 or 2 ends at direction3.
const BSKDirectionData& Direction(const BSKData& data, int direction)
{
    return direction == 1 ? data.direction1 : direction == 2 ? data.direction2 : data.direction3;
}

const BSKDiskLevelData& Level(const BSKDirectionData& data, int level)
{
    // The levels are separate members, so an array of pointers makes them addressable in a loop.
    // The level counts from 1 and must lie in 1..6, as it is used as an index without a check:
    // level 3 gives levels[2], which is disc3.
    const BSKDiskLevelData* levels[] = {&data.disc1, &data.disc2, &data.disc3, &data.disc4, &data.disc5, &data.disc6};
    return *levels[level - 1];
}

const QVector<std::complex<double>>& Component(const BSKDiskLevelData& data, int component)
{
    return component == 1 ? data.component1 : component == 2 ? data.component2 : data.component3;
}

// Every value of every table of a group and case against the rule it was written with.
void ExpectCase(const BSK& bsk, const QString& group, int loadCase)
{
    // The ASSERT macros leave only this function when they fail. The first table of a wrong size
    // ends the comparison before its values are indexed, and the calling test continues after the
    // call.
    for (int input = 1; input <= 4; ++input) {
        for (int direction = 1; direction <= 3; ++direction) {
            const BSKDirectionData& table = Direction(Input(bsk, input), direction);
            ASSERT_EQ(table.frequencies.size(), 121);
            // The grid runs from 0 to 30 in steps of 0.25. These numbers are exact both in binary
            // and in their short decimal text, so they are compared without a tolerance.
            for (int f = 0; f <= 120; ++f)
                ASSERT_EQ(table.frequencies[f], BSKFrequency(f));
            for (int level = 1; level <= 6; ++level) {
                for (int component = 1; component <= 3; ++component) {
                    const auto& values = Component(Level(table, level), component);
                    ASSERT_EQ(values.size(), 121);
                    for (int f = 0; f <= 120; ++f)
                        ExpectSameValue(values[f], BSKValue(group, loadCase, input, direction, component, level, f),
                                        QStringLiteral("%1 case %2 input %3 direction %4 level %5 component %6 f %7")
                                            .arg(group)
                                            .arg(loadCase)
                                            .arg(input)
                                            .arg(direction)
                                            .arg(level)
                                            .arg(component)
                                            .arg(f)
                                            .toStdString());
                }
            }
        }
    }
}

// True when the frequencies and all 18 value vectors (6 levels of 3 components) are empty. A
// single filled vector is enough for false, which also exposes a table that was read in part.
bool AllEmpty(const BSKDirectionData& table)
{
    for (int level = 1; level <= 6; ++level) {
        for (int component = 1; component <= 3; ++component) {
            if (!Component(Level(table, level), component).isEmpty())
                return false;
        }
    }
    return table.frequencies.isEmpty();
}

struct CaseRequest
{
    const char* group;
    int loadCase;
};

class LoadBSKCaseTest : public ReaderTest, public ::testing::WithParamInterface<CaseRequest>
{
};

TEST_P(LoadBSKCaseTest, ReadsEveryTableOfTheCaseIntoItsPlace)
{
    // The capture has to exist before the load, since the last check wants a read of a complete
    // case to log no warning at all.
    quortest::ScopedLogCapture log;
    const QString group = QString::fromLatin1(GetParam().group);
    const BSK bsk = m_Lumbara.LoadBSK(group, GetParam().loadCase);
    ExpectCase(bsk, group, GetParam().loadCase);
    EXPECT_TRUE(log.Warnings().isEmpty()) << log.Warnings().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadBSKCaseTest,
                         ::testing::Values(CaseRequest{"group1", 1}, CaseRequest{"group1", 2},
                                           CaseRequest{"handsinlap", 30}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, and they must be unique within the suite. Group and case
                             // together give, for example, "group1_2".
                             return std::string(info.param.group) + "_" + std::to_string(info.param.loadCase);
                         });

TEST_F(ReaderTest, InputOneIsTheLastMemberAndZeroHertzIsReal)
{
    // Case 2 is loaded once and probed at single places, where a swap of input1 and input4 would
    // show. The expected real parts at frequency index 7 are 21213.0546875 for input 1 and
    // 24213.0546875 for input 4; both fit into 15 digits, so exact equality holds.
    const BSK bsk = m_Lumbara.LoadBSK(QStringLiteral("group1"), 2);
    // input1 holds the files "BSKUefuM_2_1_<o>", input4 "BSKUefuM_2_4_<o>".
    EXPECT_EQ(bsk.input1.direction2.disc3.component1[7].real(), BSKValue("group1", 2, 1, 2, 1, 3, 7).real());
    EXPECT_EQ(bsk.input4.direction2.disc3.component1[7].real(), BSKValue("group1", 2, 4, 2, 1, 3, 7).real());
    EXPECT_EQ(bsk.input1.direction1.frequencies.front(), 0.0);
    EXPECT_EQ(bsk.input1.direction1.frequencies.back(), 30.0);
    // At index 0 the rule gives an imaginary part of 0, and the file then holds a plain real
    // number without an "i". Such a token has to read back with an imaginary part of exactly 0.
    EXPECT_EQ(bsk.input3.direction3.disc6.component3[0].imag(), 0.0);
}

// One request that runs into an absent file. The name becomes the test name, so it may hold only
// letters, digits and underscores.
struct MissingRequest
{
    const char* name;
    const char* group;
    int loadCase;
    // The file whose warning ends the read.
    const char* missingFile;
};

class LoadBSKMissingTest : public ReaderTest, public ::testing::WithParamInterface<MissingRequest>
{
};

TEST_P(LoadBSKMissingTest, OneWarningForTheFirstMissingFileAndNothingAfterIt)
{
    quortest::ScopedLogCapture log;
    const BSK bsk = m_Lumbara.LoadBSK(QString::fromLatin1(GetParam().group), GetParam().loadCase);
    const QStringList warnings = log.Warnings();
    // Exactly one warning means that the read stops at the first absent file. With case 0 of
    // group1 all twelve files are absent, and trying each of them would give twelve warnings.
    ASSERT_EQ(warnings.size(), 1) << warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("Could not open the file ")));
    // The quotes belong to the expected message, so the whole resource path has to match from its
    // ":/" to the end of the file name.
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("\":/Transferfunctions/%1/%2\"")
                                         .arg(QString::fromLatin1(GetParam().group),
                                              QString::fromLatin1(GetParam().missingFile))))
        << warnings[0].toStdString();
    // Only inputs 3 and 4 are checked, because they come after the absent file in all the
    // requests. In "FileInTheMiddle" input 1 and two directions of input 2 are filled before the
    // read ends.
    for (const BSKData* input : {&bsk.input4, &bsk.input3})
        for (int direction = 1; direction <= 3; ++direction)
            EXPECT_TRUE(AllEmpty(Direction(*input, direction)));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, LoadBSKMissingTest,
    ::testing::Values(MissingRequest{"CaseZero", "group1", 0, "BSKUefuM_0_1_1.txt"},
                      MissingRequest{"CaseThirtyOne", "group1", 31, "BSKUefuM_31_1_1.txt"},
                      MissingRequest{"GroupWithoutData", "group5", 1, "BSKUefuM_1_1_1.txt"},
                      MissingRequest{"FileInTheMiddle", "group2", 3, "BSKUefuM_3_2_3.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReaderTest, AReadEndedByAMissingFileKeepsWhatWasReadBeforeIt)
{
    const BSK bsk = m_Lumbara.LoadBSK(QStringLiteral("group2"), 3);
    // Input 1 and input 2 up to direction 2 were read; input 2 direction 3 is the missing file.
    EXPECT_EQ(bsk.input1.direction3.disc6.component3.size(), 121);
    // Direction 2 is the last file before the absent one. Its 121 frequencies and the empty
    // direction 3 mark the exact point where the read ended.
    EXPECT_EQ(bsk.input2.direction2.frequencies.size(), 121);
    EXPECT_TRUE(AllEmpty(bsk.input2.direction3));
}

TEST_F(ReaderTest, FolderNamesOutsideThePostureGroupsAreRefused)
{
    // The folder comes from analysis files: no other name may form a resource path.
    for (const char* folder : {"group6", "", "group1/..", "../Transferfunctions/group1", "group1/", "Group1"}) {
        // A new capture for each folder keeps the count of one warning from including those of
        // earlier folders.
        quortest::ScopedLogCapture log;
        const BSK bsk = m_Lumbara.LoadBSK(QString::fromLatin1(folder), 1);
        EXPECT_TRUE(AllEmpty(bsk.input1.direction1)) << folder;
        // The warnings are copied here, before the single-file overload runs below, so the count
        // covers the first call alone.
        const QStringList warnings = log.Warnings();
        ASSERT_EQ(warnings.size(), 1) << folder;
        EXPECT_TRUE(warnings[0].contains(QStringLiteral("Unknown posture group"))) << warnings[0].toStdString();

        QVector<QVector<QVector<std::complex<double>>>> levels;
        QVector<double> frequencies;
        // The overload for one file has to refuse the same names. It reports through its two
        // output vectors, which start empty and must stay so.
        m_Lumbara.LoadBSK(QString::fromLatin1(folder), QStringLiteral("1_1"), QString(), 0, levels, frequencies);
        EXPECT_TRUE(levels.isEmpty() && frequencies.isEmpty()) << folder;
    }
    // LoadUCM takes the folder with its trailing slash, the reverse of LoadBSK: "group1/" is the
    // valid form here, so a bare "group1" is refused along with the unknown names.
    for (const char* folder : {"group1", "../group1/", "group9/"}) {
        quortest::ScopedLogCapture log;
        const UCM ucm = m_Lumbara.LoadUCM(QString::fromLatin1(folder), QStringLiteral("5"));
        EXPECT_TRUE(ucm.frequencies.isEmpty() && ucm.nodes.isEmpty()) << folder;
        EXPECT_EQ(log.Warnings().size(), 1) << folder;
    }
}

// The case text joins case and input as in the file names, while the index counts directions from
// 0. The input and direction members repeat the same address in 1-based form for the expected
// values.
struct SingleFileRequest
{
    const char* caseText;
    int index;
    int input;
    int direction;
};

class LoadSingleBSKTest : public ReaderTest, public ::testing::WithParamInterface<SingleFileRequest>
{
};

TEST_P(LoadSingleBSKTest, ReadsOneFileAsLevelsOfThreeComponents)
{
    QVector<QVector<QVector<std::complex<double>>>> levels;
    QVector<double> frequencies;
    // The third argument is text that fits no file or folder of the data set; the result has to be
    // the same table regardless of it.
    m_Lumbara.LoadBSK(QStringLiteral("group1"), QString::fromLatin1(GetParam().caseText), QStringLiteral("ignored"),
                      GetParam().index, levels, frequencies);
    ASSERT_EQ(frequencies.size(), 121);
    EXPECT_EQ(frequencies[4], 1.0);
    ASSERT_EQ(levels.size(), 6);
    // The result is nested as level, component, frequency, each counted from 0, whereas BSKValue
    // counts levels and components from 1. Level 2, component 3 is therefore found at
    // levels[1][2].
    for (int level = 1; level <= 6; ++level) {
        ASSERT_EQ(levels[level - 1].size(), 3);
        for (int component = 1; component <= 3; ++component) {
            ASSERT_EQ(levels[level - 1][component - 1].size(), 121);
            // Steps of 30 sample five frequencies, 0, 30, 60, 90 and 120, so both ends of each row
            // are covered.
            for (int f = 0; f <= 120; f += 30)
                ExpectSameValue(levels[level - 1][component - 1][f],
                                BSKValue("group1", 2, GetParam().input, GetParam().direction, component, level, f),
                                "level " + std::to_string(level));
        }
    }
}

// "2_3" with index 0 addresses case 2, input 3, direction 1.
INSTANTIATE_TEST_SUITE_P(Files, LoadSingleBSKTest,
                         ::testing::Values(SingleFileRequest{"2_3", 0, 3, 1}, SingleFileRequest{"2_1", 2, 1, 3},
                                           SingleFileRequest{"2_4", 1, 4, 2}));

TEST_F(ReaderTest, ASingleFileThatIsMissingWarnsAndAppendsNothing)
{
    quortest::ScopedLogCapture log;
    QVector<QVector<QVector<std::complex<double>>>> levels;
    QVector<double> frequencies;
    // Text "7_1" with index 0 leads to BSKUefuM_7_1_1.txt, since the index is raised by 1 for the
    // file name. Case 7 was never written for group1.
    m_Lumbara.LoadBSK(QStringLiteral("group1"), QStringLiteral("7_1"), QString(), 0, levels, frequencies);
    EXPECT_TRUE(levels.isEmpty());
    EXPECT_TRUE(frequencies.isEmpty());
    ASSERT_EQ(log.Warnings().size(), 1);
    EXPECT_TRUE(log.Warnings()[0].contains(QStringLiteral("\":/Transferfunctions/group1/BSKUefuM_7_1_1.txt\"")));
}

TEST_F(ReaderTest, StaticForcesAreTheSameRowsWhateverTheArgument)
{
    // Neither a plausible path, an empty text nor an arbitrary word may change the rows or make
    // the load fail.
    for (const char* argument : {":/Transferfunctions/static_forces", "", "anything"}) {
        const QVector<QVector<double>> rows = m_Lumbara.LoadStaticForces(QString::fromLatin1(argument));
        ASSERT_EQ(rows.size(), 420) << argument;
        for (int row = 0; row < 420; ++row) {
            // Each row holds three columns; row 2, for example, is 2.5, -4 and 0.002. The
            // comparison allows a few units in the last place because multiples of 1e-3 have no
            // exact binary form.
            ASSERT_EQ(rows[row].size(), 3);
            for (int column = 0; column < 3; ++column)
                EXPECT_DOUBLE_EQ(rows[row][column], StaticForce(row, column)) << row << "," << column;
        }
    }
}

TEST_F(ReaderTest, UCMCaseHasFrequenciesNodesStaticValuesAndTwelveDisplacementTables)
{
    const UCM ucm = m_Lumbara.LoadUCM(QStringLiteral("group1/"), QStringLiteral("5"));
    ASSERT_EQ(ucm.frequencies.size(), 120);
    // This grid starts at 0.25 instead of 0, so it has 120 entries where the BSK tables have 121,
    // and index f stands for (f + 1) * 0.25.
    EXPECT_EQ(ucm.frequencies.front(), 0.25);
    EXPECT_EQ(ucm.frequencies.back(), 30.0);
    ASSERT_EQ(ucm.nodes.size(), 8);
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(ucm.nodes[n], UCMNode(n));
    // The static values lie in one flat vector, six after six for each node. Value 3 of node 2 is
    // at index 2 * 6 + 3 = 15 and equals 23.125.
    ASSERT_EQ(ucm.statik.size(), 48);
    for (int n = 0; n < 8; ++n)
        for (int v = 0; v < 6; ++v)
            EXPECT_EQ(ucm.statik[n * 6 + v], UCMStatic(n, v));

    // Member order F, H, L, G; file order F, G, H, L.
    const UCMData* kinds[] = {&ucm.uF, &ucm.uG, &ucm.uH, &ucm.uL};
    for (int kind = 0; kind < 4; ++kind) {
        const QVector<QVector<QVector<std::complex<double>>>>* axes[] = {&kinds[kind]->x, &kinds[kind]->y,
                                                                        &kinds[kind]->z};
        for (int axis = 0; axis < 3; ++axis) {
            const auto& rows = *axes[axis];
            // Each displacement table is nested as node, block of 120 values, frequency: 8 by 6 by
            // 120. The sizes are asserted from the outside in, so that no index below goes past
            // the end.
            ASSERT_EQ(rows.size(), 8);
            for (int n = 0; n < 8; ++n) {
                ASSERT_EQ(rows[n].size(), 6);
                for (int b = 0; b < 6; ++b) {
                    ASSERT_EQ(rows[n][b].size(), 120);
                    // A step of 17 keeps the test short and still reaches both ends, since 7 * 17
                    // = 119 is the last index.
                    for (int f = 0; f < 120; f += 17)
                        ExpectSameValue(rows[n][b][f], UCMValue(5, kind, axis, n, b, f),
                                        "kind " + std::to_string(kind) + " axis " + std::to_string(axis));
                }
            }
        }
    }
}

TEST_F(ReaderTest, UCMWithoutItsFrequencyFileIsEmpty)
{
    quortest::ScopedLogCapture log;
    const UCM ucm = m_Lumbara.LoadUCM(QStringLiteral("group1/"), QStringLiteral("6"));
    EXPECT_TRUE(ucm.frequencies.isEmpty() && ucm.nodes.isEmpty() && ucm.statik.isEmpty() && ucm.uF.x.isEmpty());
    // Unlike the BSK read, an absent case gives an empty result without any warning. Case 6 was
    // not written for this group.
    EXPECT_TRUE(log.Warnings().isEmpty());
}

struct ComplexForm
{
    const char* text;
    double real;
    double imaginary;
};

// Does not derive from ReaderTest, so these conversions run without building a data set.
class ConvertComplexTest : public ::testing::TestWithParam<ComplexForm>
{
};

TEST_P(ConvertComplexTest, SplitsRealAndImaginaryParts)
{
    const TestLumbara lumbara;
    const std::complex<double> value = lumbara.ConvertComplex(QString::fromLatin1(GetParam().text));
    // Both parts are compared exactly, so the conversion has to give the same double as the
    // literal in the list.
    EXPECT_EQ(value.real(), GetParam().real);
    EXPECT_EQ(value.imag(), GetParam().imaginary);
}

// A sign directly after "e" belongs to the exponent and a leading minus to the number it precedes.
// In "-1.5028e-11-4.0366e-11i" this leaves the third minus as the place of the split. Without an
// "i" the text is purely real, and with no inner sign, as in "-3i", purely imaginary.
INSTANTIATE_TEST_SUITE_P(
    Forms, ConvertComplexTest,
    ::testing::Values(ComplexForm{"0.4781-0.0042159i", 0.4781, -0.0042159},
                      ComplexForm{"-1.5028e-11-4.0366e-11i", -1.5028e-11, -4.0366e-11},
                      ComplexForm{"1e-05+2e+03i", 1e-05, 2000.0}, ComplexForm{"-63.508", -63.508, 0.0},
                      ComplexForm{"3i", 0.0, 3.0}, ComplexForm{"-3i", 0.0, -3.0},
                      ComplexForm{"1.5e-3-2.5e-2i", 0.0015, -0.025}, ComplexForm{"0", 0.0, 0.0},
                      ComplexForm{"1.7842e-11", 1.7842e-11, 0.0}, ComplexForm{"2.5+0.125i", 2.5, 0.125},
                      ComplexForm{"-2.5e+2+1e-3i", -250.0, 0.001}, ComplexForm{"", 0.0, 0.0},
                      // Only a lower-case "e" is an exponent: "1E" is not a number and reads 0.
                      ComplexForm{"1E-05", 0.0, -5.0}, ComplexForm{"abc", 0.0, 0.0},
                      // A leading "+" starts the imaginary part; a third sign restarts it.
                      ComplexForm{"+2i", 0.0, 2.0}, ComplexForm{"1-2-3i", 1.0, -3.0}));

TEST(ComplexDebugTest, WritesRealAndImaginaryParts)
{
    QString text;
    {
        // The debug object writes through a text stream, which may hold text back until it is
        // destroyed. The inner block ends its life before the text is compared.
        QDebug debug(&text);
        // Keeps QDebug from putting quotes around items that are streamed as strings, which would
        // otherwise become part of the compared text.
        debug.noquote();
        debug << std::complex<double>(1.5, -0.0042159) << std::complex<double>(-63.508, 0.0)
              << std::complex<double>(1e-11, 2e+20);
    }
    // QDebug separates items, the last one included, by a blank.
    EXPECT_EQ(text, QStringLiteral("(1.5, -0.0042159i) (-63.508, 0i) (1e-11, 2e+20i) "));
}

} // namespace
