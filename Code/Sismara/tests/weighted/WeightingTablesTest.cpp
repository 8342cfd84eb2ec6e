// The frequency-weighting vectors and multiplying factors of every standard and application.
#include <Sismara/weighted/HAACGIH.h>
#include <Sismara/weighted/HAISO53491.h>
#include <Sismara/weighted/WBACGIH.h>
#include <Sismara/weighted/WBBS6841.h>
#include <Sismara/weighted/WBISO26311.h>

#include <LogCapture.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTextStream>

#include <cmath>

using namespace dorvan::quor::sismara;

namespace {

// These indexes follow the one-third-octave centres: ten steps make a decade, so 0.1 Hz is index
// 7, 1 Hz is 17 and 10 Hz is 27. The tests below hold literal indexes on the same scale, so a
// change to the band layout has to reach all of them.
const int Index1Hz = 17;
const int Index3p15Hz = 22;
const int Index31p5Hz = 32;

// The weighting tables are asked for without measurement data, so the analyses in this test are
// built on an empty pointer.
FileAnalysisDataSPtr NoFile()
{
    return FileAnalysisDataSPtr();
}

// ---- ISO 2631-1 ---------------------------------------------------------------------------

// Tells the curve by its factor at 1 Hz.
QString IsoCurve(const QVector<double>& vector)
{
    // The size is checked first because the index below needs it, and because an empty vector
    // would otherwise pass the all-zero check. The wrong size becomes part of the returned text
    // and so shows up in the failure message.
    if (vector.size() != 44)
        return QStringLiteral("size %1").arg(vector.size());
    if (std::all_of(vector.cbegin(), vector.cend(), [](double v) { return v == 0.0; }))
        return QStringLiteral("zeros");
    const double at1Hz = vector[Index1Hz];
    // Exact comparison works because the tables are expected to hold these very literals. A
    // recomputed 0.9911 would come back as "unknown", not as Wc.
    if (at1Hz == 0.991)
        return QStringLiteral("Wc");
    if (at1Hz == 1.011)
        return QStringLiteral("Wd");
    if (at1Hz == 0.482)
        return QStringLiteral("Wk");
    return QStringLiteral("unknown %1").arg(at1Hz);
}

// One row of expectations, used for both ISO 2631-1 and BS 6841. The curve names must be strings
// that IsoCurve or BsCurve can return, including "zeros" for the first and "empty" for the second.
struct ApplicationCase
{
    int application;
    const char* x;
    const char* y;
    const char* z;
    // Multiplying factors for directions 1, 2 and 3.
    double kx, ky, kz;
};

class Iso2631ApplicationTest : public ::testing::TestWithParam<ApplicationCase>
{
};

TEST_P(Iso2631ApplicationTest, ChoosesCurvesAndFactors)
{
    const ApplicationCase& c = GetParam();
    // The capture starts before the analysis is built, so a warning from the constructor would
    // also fail the check at the end.
    quortest::ScopedLogCapture log;
    WBISO26311 analysis(NoFile());
    analysis.SetApplication(c.application);
    EXPECT_EQ(QString(c.x), IsoCurve(analysis.GetWeigtingVector(1)));
    EXPECT_EQ(QString(c.y), IsoCurve(analysis.GetWeigtingVector(2)));
    EXPECT_EQ(QString(c.z), IsoCurve(analysis.GetWeigtingVector(3)));
    // Directions outside 1 to 3 give a full-length vector of zeros, and the last check of this
    // test shows that they do so without a warning.
    EXPECT_EQ("zeros", IsoCurve(analysis.GetWeigtingVector(4)));
    EXPECT_EQ("zeros", IsoCurve(analysis.GetWeigtingVector(0)));
    const QMap<int, double> k = analysis.GetWeightingValue();
    // The keys are compared first because QMap::value returns 0.0 for a missing key. Application 7
    // expects 0.0 on y, which would match even if the entry were absent.
    EXPECT_EQ((QList<int>{1, 2, 3}), k.keys());
    EXPECT_DOUBLE_EQ(c.kx, k.value(1));
    EXPECT_DOUBLE_EQ(c.ky, k.value(2));
    EXPECT_DOUBLE_EQ(c.kz, k.value(3));
    EXPECT_TRUE(log.Warnings().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Applications, Iso2631ApplicationTest,
                         ::testing::Values(ApplicationCase{0, "Wd", "Wd", "Wk", 1.4, 1.4, 1.0},
                                           ApplicationCase{1, "Wd", "Wd", "Wk", 1.0, 1.0, 1.0},
                                           ApplicationCase{2, "Wc", "Wd", "Wd", 0.8, 0.5, 0.4},
                                           ApplicationCase{3, "Wk", "Wk", "Wk", 0.25, 0.25, 0.4},
                                           ApplicationCase{4, "Wd", "Wd", "Wk", 1.0, 1.0, 1.0},
                                           ApplicationCase{5, "Wd", "Wd", "Wk", 1.0, 1.0, 1.0},
                                           ApplicationCase{6, "Wd", "Wd", "Wk", 1.0, 1.0, 1.0},
                                           ApplicationCase{7, "Wd", "zeros", "Wk", 1.0, 0.0, 1.0},
                                           ApplicationCase{8, "Wd", "Wd", "Wk", 1.0, 1.0, 1.0}));

// The parameterised suite is registered with the prefix "Applications/", so this plain test can
// share its name without a clash.
TEST(Iso2631ApplicationTest, UnknownApplicationIsReportedUnderBothNames)
{
    // The values just outside the accepted range 0 to 8.
    for (int application : {-1, 9}) {
        // A new capture for each value, so that the second round does not see the warnings of the
        // first.
        quortest::ScopedLogCapture log;
        WBISO26311 analysis(NoFile());
        analysis.SetApplication(application);
        EXPECT_TRUE(analysis.GetWeightingValue().isEmpty());
        EXPECT_EQ("zeros", IsoCurve(analysis.GetWeigtingVector(1)));
        const QString message = QStringLiteral(" - The application %1 is not recognized.").arg(application);
        // The list is compared in order and in length: each getter must warn exactly once, and the
        // messages come in the order of the two calls above.
        EXPECT_EQ((QStringList{"WBISO26311::GetWeightingValue" + message, "WBISO26311::GetWeigtingVector" + message}),
                  log.Warnings());
    }
}

// Table 3 of ISO 2631-1 from its Annex A, computed by tools/frequency_weightings.py.
struct IsoBand
{
    double frequency;
    double exact[3]; // Wc, Wd, Wk
    double rounded[3];
};

// Reads one band from each line that is neither blank nor a "#" comment. If the file can't be
// opened the result is empty, which the caller notices by its count of 37 bands.
QVector<IsoBand> IsoReference()
{
    QVector<IsoBand> bands;
    QFile file(QStringLiteral(SISMARA_FIXTURES "/WholeBodyWeightings.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return bands;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith('#') || line.trimmed().isEmpty())
            continue;
        // A line holds seven fields: the frequency, then an exact and a rounded factor for each
        // curve. For Wd (c = 1) the loop reads fields 3 and 4. A shorter line would index past the
        // end of the list.
        const QStringList fields = line.split(' ', Qt::SkipEmptyParts);
        IsoBand band;
        band.frequency = fields[0].toDouble();
        for (int c = 0; c < 3; ++c) {
            band.exact[c] = fields[1 + 2 * c].toDouble();
            band.rounded[c] = fields[2 + 2 * c].toDouble();
        }
        bands.append(band);
    }
    return bands;
}

TEST(Iso2631WeightingTest, VectorsFollowAnnexAAtTheNominalCentres)
{
    const QVector<IsoBand> reference = IsoReference();
    // The 37 bands run from 0.1 Hz to 400 Hz. With the seven leading zeros they fill the 44
    // entries of a vector.
    ASSERT_EQ(37, reference.size());
    WBISO26311 analysis(NoFile());
    // No single application yields all three curves: this one gives Wc on x and Wd on y, and the
    // next gives Wk on z. The vectors are kept as local copies, so switching the application
    // afterwards does not alter them.
    analysis.SetApplication(WBISO26311::ComfortSeatBack);
    const QVector<double> wc = analysis.GetWeigtingVector(1);
    const QVector<double> wd = analysis.GetWeigtingVector(2);
    analysis.SetApplication(WBISO26311::HealthSeatSurface);
    const QVector<double> wk = analysis.GetWeigtingVector(3);
    // The order must match the columns of IsoBand, since the same index c picks both the vector
    // and the reference value.
    const QVector<double>* vectors[3] = {&wc, &wd, &wk};
    for (int c = 0; c < 3; ++c) {
        ASSERT_EQ(44, vectors[c]->size());
        // Indexes 0 to 6 lie below 0.1 Hz, where the reference has no bands.
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(0.0, vectors[c]->at(i)) << c << " " << i;
        for (int i = 0; i < reference.size(); ++i) {
            const double value = vectors[c]->at(7 + i);
            const IsoBand& band = reference[i];
            EXPECT_DOUBLE_EQ(band.rounded[c], value) << "curve " << c << " at " << band.frequency << " Hz";
            // Rounded as Table 3 prints the factor times 1000: to three significant figures,
            // at most two decimals, whole numbers from 1000 on.
            const double scaled = band.exact[c] * 1000.0;
            // Wk at 1 Hz scales to about 482, so the step is 1 and the factor may be off by 0.5.
            // Wd at 400 Hz scales to about 0.31, so the step is 0.01 and the margin 0.005.
            const double step = scaled >= 100.0 ? 1.0 : scaled >= 10.0 ? 0.1 : 0.01;
            // Half a step is the largest error that correct rounding can leave. The extra 1e-9
            // absorbs floating-point noise when a value lies right on the halfway point.
            EXPECT_LE(std::abs(value * 1000.0 - scaled), step / 2 + 1e-9) << "curve " << c << " at " << band.frequency;
        }
    }
}

// Factors are stored as plain multipliers, not times 1000 as the table prints them: 0.482 stands
// for a printed 482.
struct PublishedFactor
{
    int index;
    double wc, wd, wk;
};

class Iso2631PublishedTest : public ::testing::TestWithParam<PublishedFactor>
{
};

// Factors printed in ISO 2631-1:1997 Table 3.
TEST_P(Iso2631PublishedTest, MatchesTable3)
{
    // These few values are written out here and need no fixture file, so they still check the
    // tables if the fixture and the code were to share an error.
    const PublishedFactor& p = GetParam();
    WBISO26311 analysis(NoFile());
    analysis.SetApplication(WBISO26311::ComfortSeatBack);
    // QVector::value returns 0.0 for an index out of range, so a vector that is too short fails
    // the comparison instead of stopping the program.
    EXPECT_DOUBLE_EQ(p.wc, analysis.GetWeigtingVector(1).value(p.index));
    EXPECT_DOUBLE_EQ(p.wd, analysis.GetWeigtingVector(2).value(p.index));
    // The application for the feet puts Wk on all three axes, so direction 1 serves here.
    analysis.SetApplication(WBISO26311::ComfortAtTheFeet);
    EXPECT_DOUBLE_EQ(p.wk, analysis.GetWeigtingVector(1).value(p.index));
}

INSTANTIATE_TEST_SUITE_P(Table3, Iso2631PublishedTest,
                         ::testing::Values(PublishedFactor{7, 0.0624, 0.0624, 0.0312}, // 0.1 Hz
                                           PublishedFactor{17, 0.991, 1.011, 0.482}, // 1 Hz
                                           PublishedFactor{23, 1.024, 0.512, 0.967}, // 4 Hz
                                           PublishedFactor{27, 0.776, 0.202, 0.988}, // 10 Hz
                                           PublishedFactor{43, 0.00125, 0.00031, 0.00195})); // 400 Hz

// ---- ACGIH whole body ---------------------------------------------------------------------

TEST(WholeBodyAcgihTest, CurvesAndHealthFactors)
{
    WBACGIH analysis(NoFile());
    analysis.SetApplication(WBISO26311::ComfortSeatBack); // views never do; the curves ignore it
    const QVector<double> x = analysis.GetWeigtingVector(1);
    const QVector<double> y = analysis.GetWeigtingVector(2);
    const QVector<double> z = analysis.GetWeigtingVector(3);
    ASSERT_EQ(44, x.size());
    EXPECT_EQ(x, y);
    // Twenty factors for indexes 17 to 36, which is 1 Hz to 80 Hz. The horizontal curve is flat up
    // to 2 Hz and then falls as 2/f: 0.8 at 2.5 Hz, 0.5 at 4 Hz.
    const QVector<double> horizontal = {1.0,  1.0,  1.0,   1.0, 0.8,  0.63,  0.5,  0.4,  0.315,  0.25,
                                        0.2,  0.16, 0.125, 0.1, 0.08, 0.063, 0.05, 0.04, 0.0315, 0.025};
    // The vertical curve is flat from 4 Hz to 8 Hz, the seventh to tenth entries, and falls as 8/f
    // above that: 0.8 at 10 Hz, 0.1 at 80 Hz.
    const QVector<double> vertical = {0.5, 0.56, 0.63, 0.71, 0.8,   0.9,  1.0, 1.0,  1.0,   1.0,
                                      0.8, 0.63, 0.5,  0.4,  0.315, 0.25, 0.2, 0.16, 0.125, 0.1};
    EXPECT_EQ(horizontal, x.mid(17, 20));
    EXPECT_EQ(vertical, z.mid(17, 20));
    // Both ends of the vector and the two bands next to the weighted range, so that a table
    // shifted by one place is caught.
    for (int i : {0, 16, 37, 43}) {
        EXPECT_EQ(0.0, x[i]) << i;
        EXPECT_EQ(0.0, z[i]) << i;
    }
    EXPECT_EQ(QVector<double>(44, 0.0), analysis.GetWeigtingVector(4));

    // The factors are read from a new object because the first one had its application changed.
    WBACGIH fresh(NoFile());
    const QMap<int, double> k = fresh.GetWeightingValue();
    EXPECT_DOUBLE_EQ(1.4, k.value(1));
    EXPECT_DOUBLE_EQ(1.4, k.value(2));
    EXPECT_DOUBLE_EQ(1.0, k.value(3));
}

// ---- BS 6841 ------------------------------------------------------------------------------

// Tells the curve by its factors at 3.15 Hz and 31.5 Hz.
QString BsCurve(const QVector<double>& vector)
{
    // Emptiness is a result of its own here: BS 6841 returns an empty vector for an axis without a
    // curve, where ISO 2631-1 returns zeros.
    if (vector.isEmpty())
        return QStringLiteral("empty");
    if (vector.size() != 44)
        return QStringLiteral("size %1").arg(vector.size());
    // Two bands pin both the rising and the falling part of a curve. Wb and Wd are only 0.005
    // apart at 3.15 Hz, but 0.508 against 0.063 at 31.5 Hz.
    const QPair<double, double> key(vector[Index3p15Hz], vector[Index31p5Hz]);
    if (key == qMakePair(0.63, 0.508))
        return QStringLiteral("Wb");
    if (key == qMakePair(1.0, 0.254))
        return QStringLiteral("Wc");
    if (key == qMakePair(0.635, 0.063))
        return QStringLiteral("Wd");
    if (key == qMakePair(0.887, 0.254))
        return QStringLiteral("Wg");
    return QStringLiteral("unknown %1 %2").arg(key.first).arg(key.second);
}

class Bs6841ApplicationTest : public ::testing::TestWithParam<ApplicationCase>
{
};

TEST_P(Bs6841ApplicationTest, ChoosesCurvesAndFactors)
{
    const ApplicationCase& c = GetParam();
    quortest::ScopedLogCapture log;
    WBBS6841 analysis(NoFile());
    analysis.SetApplication(c.application);
    EXPECT_EQ(QString(c.x), BsCurve(analysis.GetWeigtingVector(1)));
    EXPECT_EQ(QString(c.y), BsCurve(analysis.GetWeigtingVector(2)));
    EXPECT_EQ(QString(c.z), BsCurve(analysis.GetWeigtingVector(3)));
    EXPECT_EQ("empty", BsCurve(analysis.GetWeigtingVector(4)));
    const QMap<int, double> k = analysis.GetWeightingValue();
    // Many applications expect factors of 0, which a missing key would also give, so the presence
    // of all three keys is checked separately.
    EXPECT_EQ((QList<int>{1, 2, 3}), k.keys());
    EXPECT_DOUBLE_EQ(c.kx, k.value(1));
    EXPECT_DOUBLE_EQ(c.ky, k.value(2));
    EXPECT_DOUBLE_EQ(c.kz, k.value(3));
    EXPECT_TRUE(log.Warnings().isEmpty());
}

// Some rows differ only in their factors: 4 and 7 choose the same curves, but 4 multiplies by 1
// and 7 by 0. An axis can thus have a curve and still a factor of zero.
INSTANTIATE_TEST_SUITE_P(Applications, Bs6841ApplicationTest,
                         ::testing::Values(ApplicationCase{0, "Wd", "Wd", "Wb", 0, 0, 0},
                                           ApplicationCase{1, "Wc", "empty", "empty", 0, 0, 0},
                                           ApplicationCase{2, "Wd", "Wg", "Wg", 0, 0, 0},
                                           ApplicationCase{3, "empty", "empty", "Wg", 0, 0, 0},
                                           ApplicationCase{4, "Wd", "Wd", "Wc", 1, 1, 1},
                                           ApplicationCase{5, "Wc", "Wd", "Wd", 0.8, 0.5, 0.4},
                                           ApplicationCase{6, "Wb", "Wb", "Wb", 0.25, 0.25, 0.4},
                                           ApplicationCase{7, "Wd", "Wd", "Wc", 0, 0, 0},
                                           ApplicationCase{8, "Wd", "Wd", "Wb", 1, 1, 1},
                                           ApplicationCase{9, "Wd", "Wd", "Wc", 0, 0, 0},
                                           ApplicationCase{10, "Wd", "empty", "Wc", 1, 0, 1},
                                           ApplicationCase{11, "Wd", "Wd", "Wc", 0, 0, 0}));

TEST(Bs6841ApplicationTest, UnknownApplicationIsReportedUnderBothNames)
{
    quortest::ScopedLogCapture log;
    WBBS6841 analysis(NoFile());
    // The first value past the last known application, 11.
    analysis.SetApplication(12);
    EXPECT_TRUE(analysis.GetWeightingValue().isEmpty());
    EXPECT_TRUE(analysis.GetWeigtingVector(3).isEmpty());
    EXPECT_EQ((QStringList{"WBBS6841::GetWeightingValue - The application 12 is not recognized.",
                           "BS6841::GetWeigtingVector - The application 12 is not recognized."}),
              log.Warnings());
}

TEST(Bs6841WeightingTest, AsymptoticCurvesAtTheNominalCentres)
{
    WBBS6841 analysis(NoFile());
    // Three applications are needed to collect the four curves, because each one offers only some
    // of them.
    analysis.SetApplication(WBBS6841::DiscomfortAtTheFeet);
    const QVector<double> wb = analysis.GetWeigtingVector(1);
    analysis.SetApplication(WBBS6841::DiscomfortSeatBack);
    const QVector<double> wc = analysis.GetWeigtingVector(1);
    const QVector<double> wd = analysis.GetWeigtingVector(2);
    analysis.SetApplication(WBBS6841::Vision);
    const QVector<double> wg = analysis.GetWeigtingVector(3);

    // index: 0.4 Hz 13, 0.5 Hz 14, 0.8 Hz 16, 1 Hz 17, 2 Hz 20, 2.5 Hz 21, 4 Hz 23, 5 Hz 24,
    // 8 Hz 26, 10 Hz 27, 16 Hz 29, 20 Hz 30, 80 Hz 36, 100 Hz 37, 400 Hz 43.
    struct Row
    {
        int index;
        double wb, wc, wd, wg;
    };
    // The values follow straight-line limits. Wb rises as f/5 from 2.5 Hz to 5 Hz and falls as
    // 16/f above 16 Hz: 0.5 at 2.5 Hz, 0.8 at 20 Hz. Wd falls as 2/f above 2 Hz. Wg rises as the
    // root of f over 2, so 0.707 at 2 Hz, and is zero below 1 Hz, while the others start at 0.5
    // Hz.
    const Row rows[] = {{13, 0, 0, 0, 0},           {14, 0.4, 1, 1, 0},           {16, 0.4, 1, 1, 0},
                        {17, 0.4, 1, 1, 0.5},       {20, 0.4, 1, 1, 0.707},       {21, 0.5, 1, 0.8, 0.791},
                        {22, 0.63, 1, 0.635, 0.887}, {23, 0.8, 1, 0.5, 1},        {24, 1, 1, 0.4, 1},
                        {26, 1, 1, 0.25, 1},        {27, 1, 0.8, 0.2, 0.8},       {29, 1, 0.5, 0.125, 0.5},
                        {30, 0.8, 0.4, 0.1, 0.4},   {32, 0.508, 0.254, 0.063, 0.254}, {36, 0.2, 0.1, 0.025, 0.1},
                        {37, 0, 0, 0, 0},           {43, 0, 0, 0, 0}};
    for (const Row& row : rows) {
        EXPECT_DOUBLE_EQ(row.wb, wb[row.index]) << row.index;
        EXPECT_DOUBLE_EQ(row.wc, wc[row.index]) << row.index;
        EXPECT_DOUBLE_EQ(row.wd, wd[row.index]) << row.index;
        EXPECT_DOUBLE_EQ(row.wg, wg[row.index]) << row.index;
    }
}

// ---- Hand-arm -----------------------------------------------------------------------------

TEST(HandArmWeightingTest, WhAndAcgihOnEveryAxisWithFactorOne)
{
    HAISO53491 iso(NoFile());
    HAACGIH acgih(NoFile());
    iso.SetApplication(5); // ignored
    const QVector<double> wh = iso.GetWeigtingVector(1);
    const QVector<double> tlv = acgih.GetWeigtingVector(1);
    // Five entries more than the whole-body vectors: the hand-arm bands go on past 400 Hz up to
    // 1250 Hz at index 48.
    ASSERT_EQ(49, wh.size());
    ASSERT_EQ(49, tlv.size());
    // Direction 4 also returns the curve here, unlike in the whole-body analyses, where it gives
    // zeros or an empty vector.
    for (int direction : {2, 3, 4}) {
        EXPECT_EQ(wh, iso.GetWeigtingVector(direction));
        EXPECT_EQ(tlv, acgih.GetWeigtingVector(direction));
    }
    struct Row
    {
        int index;
        double wh, acgih;
    };
    // The first rows mark where each curve begins: Wh at index 23 (4 Hz), the ACGIH curve at index
    // 25 (6.3 Hz). The last row is the final entry of both vectors.
    const Row rows[] = {{22, 0, 0},         {23, 0.375, 0},      {24, 0.545, 0},    {25, 0.727, 1.0},
                        {27, 0.951, 1.0},   {29, 0.896, 1.0},    {30, 0.782, 0.8},  {34, 0.324, 0.3},
                        {40, 0.0799, 0.08}, {44, 0.0314, 0.03},  {47, 0.0135, 0.016}, {48, 0.00894, 0.0125}};
    for (const Row& row : rows) {
        EXPECT_DOUBLE_EQ(row.wh, wh[row.index]) << row.index;
        EXPECT_DOUBLE_EQ(row.acgih, tlv[row.index]) << row.index;
    }
    // Comparing whole maps also checks the keys: direction 4 has a curve but no factor.
    const QMap<int, double> ones = {{1, 1.0}, {2, 1.0}, {3, 1.0}};
    EXPECT_EQ(ones, iso.GetWeightingValue());
    EXPECT_EQ(ones, acgih.GetWeightingValue());
}

} // namespace
