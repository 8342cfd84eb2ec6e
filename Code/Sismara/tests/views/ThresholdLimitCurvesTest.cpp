// The whole-body ACGIH threshold curves shipped in data/TVL, and how their reader takes
// files that are short, long, wrong or absent, and where it finds them.
#include "LogCapture.h"
#include "TestEnvironment.h"

#include <Sismara/views/ThresholdLimitCurves.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace dorvan::quor::sismara;

namespace {

// The ACGIH whole-body TLVs for an 8-hour day per one-third-octave band, m/s²: band centre,
// x and y axes, z axis.
struct EightHourRow
{
    double centre;
    double xy;
    double z;
};
const EightHourRow EIGHT_HOURS[] = {
    {1, 0.224, 0.63},    {1.25, 0.224, 0.56}, {1.6, 0.224, 0.5},   {2, 0.224, 0.45},  {2.5, 0.28, 0.4},
    {3.15, 0.355, 0.355}, {4, 0.45, 0.315},   {5, 0.56, 0.315},    {6.3, 0.71, 0.315}, {8, 0.9, 0.315},
    {10, 1.12, 0.4},     {12.5, 1.4, 0.5},    {16, 1.8, 0.63},     {20, 2.24, 0.8},   {25, 2.8, 1.0},
    {31.5, 3.55, 1.25},  {40, 4.5, 1.6},      {50, 5.6, 2.0},      {63, 7.1, 2.5},    {80, 9.0, 3.15}};

// ISO 2631 (1985) fatigue-decreased-proficiency boundaries at the most sensitive band, m/s²,
// for 24 h, 16 h, 8 h, 4 h, 2.5 h, 1 h, 25 min, 16 min, 1 min.
const double FLAT_XY[] = {0.1, 0.15, 0.224, 0.355, 0.5, 0.85, 1.25, 1.5, 2.0};
const double FLAT_Z[] = {0.14, 0.212, 0.315, 0.53, 0.71, 1.18, 1.8, 2.12, 2.8};

QVector<QVector<double>> Shipped(const QString& file)
{
    return ThresholdLimitCurves::Read(ThresholdLimitCurves::Locate(file));
}

QString Write(const QTemporaryDir& dir, const QByteArray& text)
{
    const QString path = dir.filePath(QStringLiteral("curves.dat"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
}

TEST(ThresholdLimitCurves, EightHourCurvesAreTheACGIHTable)
{
    const QVector<QVector<double>> xy = Shipped(ThresholdLimitCurves::XY_FILE);
    const QVector<QVector<double>> z = Shipped(ThresholdLimitCurves::Z_FILE);
    ASSERT_EQ(xy.size(), 9);
    ASSERT_EQ(z.size(), 9);
    for (int k = 0; k < 9; ++k) {
        ASSERT_EQ(xy[k].size(), 20) << k;
        ASSERT_EQ(z[k].size(), 20) << k;
    }
    for (int band = 0; band < 20; ++band) {
        SCOPED_TRACE(EIGHT_HOURS[band].centre);
        EXPECT_DOUBLE_EQ(xy[2][band], EIGHT_HOURS[band].xy);
        EXPECT_DOUBLE_EQ(z[2][band], EIGHT_HOURS[band].z);
    }
}

// Every duration keeps the 8-hour shape; its most sensitive band sits at the boundary of
// that duration.
TEST(ThresholdLimitCurves, EachDurationBottomsOutAtItsBoundary)
{
    const QVector<QVector<double>> xy = Shipped(ThresholdLimitCurves::XY_FILE);
    const QVector<QVector<double>> z = Shipped(ThresholdLimitCurves::Z_FILE);
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(*std::min_element(xy[k].begin(), xy[k].end()), FLAT_XY[k], 1e-6);
        EXPECT_NEAR(*std::min_element(z[k].begin(), z[k].end()), FLAT_Z[k], 1e-6);
        // The files hold six significant digits.
        for (int band = 0; band < 20; ++band) {
            const double expectedXY = EIGHT_HOURS[band].xy * FLAT_XY[k] / FLAT_XY[2];
            const double expectedZ = EIGHT_HOURS[band].z * FLAT_Z[k] / FLAT_Z[2];
            EXPECT_NEAR(xy[k][band], expectedXY, 5e-6 * expectedXY);
            EXPECT_NEAR(z[k][band], expectedZ, 5e-6 * expectedZ);
        }
    }
}

// A short line leaves its band empty in every curve (NaN) with a warning instead of moving
// the later values of the curves it lacks down a band; extra values are ignored; a value that
// is not a number reads as 0.
TEST(ThresholdLimitCurves, MalformedLinesKeepTheBands)
{
    QTemporaryDir dir;
    const QString path = Write(dir, "1\t2\t3\t4\t5\t6\t7\t8\t9\n"
                                    "1\t2\t3\n"
                                    "\t11\t\t12\t13\t14\t15\t16\t17\t18\t19\t99\n"
                                    "x\t2\t3\t4\t5\t6\t7\t8\t9\n");
    quortest::ScopedLogCapture log;
    const QVector<QVector<double>> curves = ThresholdLimitCurves::Read(path);
    ASSERT_EQ(curves.size(), 9);
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(curves[k].size(), 4);
        EXPECT_EQ(curves[k][0], k + 1.0);
        EXPECT_TRUE(std::isnan(curves[k][1]));
        EXPECT_EQ(curves[k][2], k + 11.0);
    }
    EXPECT_EQ(curves[0][3], 0.0);
    ASSERT_EQ(log.CodeWarnings().size(), 1);
    EXPECT_TRUE(log.CodeWarnings().first().contains(QStringLiteral("line 2"))) << qPrintable(log.CodeWarnings().first());
}

TEST(ThresholdLimitCurves, MissingFileGivesEmptyCurves)
{
    QTemporaryDir dir;
    const QVector<QVector<double>> curves = ThresholdLimitCurves::Read(dir.filePath(QStringLiteral("absent.dat")));
    ASSERT_EQ(curves.size(), 9);
    for (const QVector<double>& curve : curves)
        EXPECT_TRUE(curve.isEmpty());
}

// The data are found beside the program whatever the working folder; a file that is not
// there is looked for in the working folder.
TEST(ThresholdLimitCurves, FilesAreFoundBesideTheProgramFirst)
{
    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    const QString located = ThresholdLimitCurves::Locate(ThresholdLimitCurves::Z_FILE);
    const QString other = ThresholdLimitCurves::Locate(QStringLiteral("../data/TVL/none.dat"));
    QDir::setCurrent(before);

    EXPECT_EQ(located,
              QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../data/TVL/tlvwhvz.dat")));
    EXPECT_EQ(ThresholdLimitCurves::Read(located)[2].size(), 20);
    EXPECT_EQ(other, QStringLiteral("../data/TVL/none.dat"));
}

} // namespace
