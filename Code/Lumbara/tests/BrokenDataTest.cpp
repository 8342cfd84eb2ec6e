// Lines that do not fit the text layout. The supplied data has none; a damaged or
// hand-made data file must still never make a reader place values outside its tables.
#include "LumbaraTestSupport.h"
#include "QtPrinters.h"
#include "SyntheticTransferFunctions.h"

#include <Lumbara/LumbaraSettings.h>

#include <LogCapture.h>

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace dorvan::quor::lumbara;
using namespace lumbaratest;

namespace {

QString Repeat(const QString& token, int count)
{
    QStringList tokens;
    for (int i = 0; i < count; ++i)
        tokens.append(token);
    return tokens.join(QLatin1Char(','));
}

class BrokenDataTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Folder = std::make_unique<QTemporaryDir>();
        SyntheticTransferFunctions data(s_Folder->path());
        const QString group = QStringLiteral("group3");
        data.WriteBSKCase(group, 1);

        // Input 1, direction 2: line 2 carries one value too many (a seventh level begun).
        QStringList lines = BSKLines(group, 1, 1, 2);
        lines[1] += QStringLiteral(",9+9i");
        data.WriteLines(QStringLiteral("group3/BSKUefuM_1_1_2.txt"), lines);
        // Input 1, direction 3: line 1 holds only the frequencies and two levels; line 3 is far too long.
        lines = BSKLines(group, 1, 1, 3);
        lines[0] = lines[0].section(QLatin1Char(','), 0, 121 * 3 - 1);
        lines[2] += QLatin1Char(',') + Repeat(QStringLiteral("1-1i"), 2000);
        data.WriteLines(QStringLiteral("group3/BSKUefuM_1_1_3.txt"), lines);
        // Input 2, direction 1: the second line is longer than the first, within the layout.
        lines = BSKLines(group, 1, 2, 1);
        lines[0] = lines[0].section(QLatin1Char(','), 0, 121 * 2 - 1);
        data.WriteLines(QStringLiteral("group3/BSKUefuM_1_2_1.txt"), lines);

        // Static forces: a long line (extra values ignored), a short one and an empty one.
        QStringList forces;
        for (int row = 0; row < 420; ++row)
            forces.append(QStringLiteral("%1,%2,%3")
                              .arg(FormatReal(StaticForce(row, 0)), FormatReal(StaticForce(row, 1)),
                                   FormatReal(StaticForce(row, 2))));
        forces[3] += QStringLiteral(",77,88");
        forces[4] = QStringLiteral("4.5");
        forces[5] = QString();
        data.WriteLines(QStringLiteral("static_forces.txt"), forces);

        // UCM displacements: node line 2 of "U_Gy" is too long, node line 4 short; empty and
        // blank lines between and after the nodes.
        data.WriteUCMCase(group, 2);
        QStringList rows;
        for (int n = 0; n < 8; ++n) {
            QStringList tokens;
            for (int b = 0; b < 6; ++b)
                for (int f = 0; f < 120; ++f)
                    tokens.append(FormatComplex(UCMValue(2, 1, 1, n, b, f)));
            rows.append(tokens.join(QLatin1Char(',')));
        }
        rows[2] += QStringLiteral(",5+5i");
        rows[4] = QStringLiteral("1+2i,3-4i");
        rows.insert(6, QString());
        rows.insert(7, QStringLiteral(" \t "));
        rows.insert(8, QStringLiteral(",,"));
        rows << QString() << QString();
        data.WriteLines(QStringLiteral("group3/Ucm_1_2_U_Gy.txt"), rows);

        QString error;
        const QString resourceFile = data.BuildResourceFile(&error);
        ASSERT_FALSE(resourceFile.isEmpty()) << error.toStdString();
        QSettings().setValue(KEY_LUMBARA_TRANSFERFUNCTIONFILE, resourceFile);
    }

    static void TearDownTestSuite() { s_Folder.reset(); }

    TestLumbara m_Lumbara;
    static std::unique_ptr<QTemporaryDir> s_Folder;
};

std::unique_ptr<QTemporaryDir> BrokenDataTest::s_Folder;

TEST_F(BrokenDataTest, BSKLinesLongerThanTheLayoutAreRefusedWhole)
{
    quortest::ScopedLogCapture log;
    const BSK bsk = m_Lumbara.LoadBSK(QStringLiteral("group3"), 1);

    // Line 2 of input 1, direction 2 is left out; lines 1 and 3 are read.
    const BSKDirectionData& longSecond = bsk.input1.direction2;
    EXPECT_EQ(longSecond.frequencies.size(), 121);
    EXPECT_EQ(longSecond.disc6.component1.size(), 121);
    EXPECT_TRUE(longSecond.disc1.component2.isEmpty());
    EXPECT_TRUE(longSecond.disc6.component2.isEmpty());
    EXPECT_EQ(longSecond.disc6.component3.size(), 121);

    // A short line fills the levels it has; the long third line is left out.
    const BSKDirectionData& shortFirst = bsk.input1.direction3;
    EXPECT_EQ(shortFirst.frequencies.size(), 121);
    EXPECT_EQ(shortFirst.disc2.component1.size(), 121);
    EXPECT_TRUE(shortFirst.disc3.component1.isEmpty());
    EXPECT_EQ(shortFirst.disc6.component2.size(), 121);
    EXPECT_TRUE(shortFirst.disc1.component3.isEmpty());

    // The files after them are read as usual.
    EXPECT_EQ(bsk.input4.direction3.disc6.component3.size(), 121);

    const QStringList warnings = log.Warnings();
    ASSERT_EQ(warnings.size(), 2) << warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("BSKUefuM_1_1_2.txt: line 2 holds 848 values")))
        << warnings[0].toStdString();
    EXPECT_TRUE(warnings[1].contains(QStringLiteral("BSKUefuM_1_1_3.txt: line 3 holds 2847 values")))
        << warnings[1].toStdString();
}

TEST_F(BrokenDataTest, SingleFileLevelsComeFromTheFirstLineOnly)
{
    quortest::ScopedLogCapture log;
    QVector<QVector<QVector<std::complex<double>>>> levels;
    QVector<double> frequencies;
    m_Lumbara.LoadBSK(QStringLiteral("group3"), QStringLiteral("1_2"), QString(), 0, levels, frequencies);
    // Line 1 begins one level; the values of lines 2 and 3 beyond it have no place.
    ASSERT_EQ(levels.size(), 1);
    EXPECT_EQ(levels[0][0].size(), 121);
    EXPECT_EQ(levels[0][1].size(), 121);
    EXPECT_EQ(levels[0][2].size(), 121);
    EXPECT_TRUE(log.Warnings().isEmpty());

    levels.clear();
    frequencies.clear();
    m_Lumbara.LoadBSK(QStringLiteral("group3"), QStringLiteral("1_1"), QString(), 2, levels, frequencies);
    ASSERT_EQ(levels.size(), 2);
    EXPECT_EQ(levels[1][1].size(), 121);
    EXPECT_TRUE(levels[1][2].isEmpty());
    EXPECT_EQ(log.Warnings().size(), 1);
}

TEST_F(BrokenDataTest, StaticForcesTakeTheFirstThreeValuesOfEveryLine)
{
    quortest::ScopedLogCapture log;
    const QVector<QVector<double>> rows = m_Lumbara.LoadStaticForces(QString());
    ASSERT_EQ(rows.size(), 420);
    EXPECT_EQ(rows[2], (QVector<double>{2.5, -4.0, 0.002}));
    EXPECT_EQ(rows[3], (QVector<double>{3.5, -6.0, 0.003}));
    EXPECT_EQ(rows[4], (QVector<double>{4.5, 0.0, 0.0}));
    EXPECT_EQ(rows[5], (QVector<double>{0.0, 0.0, 0.0}));
    EXPECT_EQ(rows[419], (QVector<double>{419.5, -838.0, 0.419}));
    const QStringList warnings = log.Warnings();
    ASSERT_EQ(warnings.size(), 2) << warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("Line 5 holds 1 values")));
    EXPECT_TRUE(warnings[1].contains(QStringLiteral("Line 6 holds 0 values")));
}

TEST_F(BrokenDataTest, UCMRowsLongerThanTheLayoutAndEmptyLinesAreLeftOut)
{
    quortest::ScopedLogCapture log;
    const UCM ucm = m_Lumbara.LoadUCM(QStringLiteral("group3/"), QStringLiteral("2"));
    ASSERT_EQ(ucm.uG.y.size(), 7);
    EXPECT_EQ(ucm.uG.y[1][3][5], UCMValue(2, 1, 1, 1, 3, 5));
    // Former line 4 (now row 3): two values, the rest zeros.
    EXPECT_EQ(ucm.uG.y[3][0][0], std::complex<double>(1.0, 2.0));
    EXPECT_EQ(ucm.uG.y[3][0][1], std::complex<double>(3.0, -4.0));
    EXPECT_EQ(ucm.uG.y[3][5][119], std::complex<double>(0.0, 0.0));
    EXPECT_EQ(ucm.uG.x.size(), 8);
    const QStringList warnings = log.Warnings();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("Ucm_1_2_U_Gy.txt: line 3 holds 721 values")));
}

} // namespace
