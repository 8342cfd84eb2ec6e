/*
 * Checks the daily vibration exposure arithmetic for whole-body and hand-arm tasks, and the two
 * text layouts in which task tables are kept. Rows go into an equation through SetInputs, and
 * CalculateValues returns one map per task followed by one map of totals. The file tests write
 * bytes into a temporary folder, let a reader fill the equation it was given, and compare the
 * rows, the reported error or the saved bytes. Two rules run through them: a successful load
 * replaces the rows the equation held, while a refused one leaves them as they were.
 */
#include <Tremdex/File8EQV1.h>
#include <Tremdex/File8EQV2.h>
#include <Tremdex/HAV8HourEquation.h>
#include <Tremdex/WBV8HourEquation.h>

#include <FileSizeLimit.h>
#include <LogCapture.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

using namespace dorvan::quor::tremdex;

namespace {

using Row = QMap<QString, QVariant>;

// Stands as an expected result for input that has no real answer. NaN is unequal even to itself,
// so it has to be compared through ExpectSame.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Compares with a tolerance that is absolute up to 1 and relative above it: an expected 0.5 allows
// 1e-12, an expected 18 allows 1.8e-11. A NaN is accepted only where one is expected, because
// EXPECT_NEAR fails when the actual value is NaN.
void ExpectSame(double expected, double actual, const char* what)
{
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << what << " " << actual;
    else
        EXPECT_NEAR(expected, actual, 1e-12 * std::max(1.0, std::fabs(expected))) << what;
}

// Returns a marker text when the file cannot be opened, so that a comparison tells an absent file
// from an empty one.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

// Replaces whatever the file held. ASSERT_TRUE needs a function returning void, and its failure
// leaves this helper, not the calling test. The file is closed on return, so a reader opened
// afterwards sees the complete content.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// ---------------------------------------------------------------- whole body

struct WholeBodyCase
{
    // Becomes the last part of the test's name, so it must be unique within the suite and made of
    // letters, digits or underscores.
    const char* name;
    Row row;
    // Both expected values may be NaN; ExpectSame then asks for a NaN result.
    double partialVdv;
    double partialExposure;
};

class WholeBodyRowTest : public testing::TestWithParam<WholeBodyCase>
{
};

// Builds a row with both durations in minutes. The expected values in the cases work in seconds,
// so 160 minutes appears there as 9600.
Row WholeBodyRow(double vdv, double vdvMinutes, double magnitude, double minutes)
{
    return {{Base8HourEquation::TASK_ID, "Task"},
            {WBV8HourEquation::MEASURED_VDV, vdv},
            {WBV8HourEquation::MEASURED_VDV_DURATION, vdvMinutes},
            {WBV8HourEquation::VIBRATION_MAGNITUDE, magnitude},
            {WBV8HourEquation::MAGNITUDE_MEASURED_DURATION, minutes}};
}

// Runs one task through the equation and checks its map and the totals map, which for a single
// task must agree.
TEST_P(WholeBodyRowTest, PartialValues)
{
    WBV8HourEquation equation;
    equation.SetInputs({GetParam().row});
    const QList<QMap<QString, double>> results = equation.CalculateValues();
    // One task map plus the totals map. This has to be an ASSERT, since the lines below index both
    // entries.
    ASSERT_EQ(2, results.size());
    // QMap hands out its keys sorted, which is why the exposure comes before the VDV here.
    // Comparing the whole list also shows that the input columns are not copied into the results.
    EXPECT_EQ((QStringList{WBV8HourEquation::PARTIAL_EXPOSURE, WBV8HourEquation::PARTIAL_VDV}), results[0].keys());
    ExpectSame(GetParam().partialVdv, results[0].value(WBV8HourEquation::PARTIAL_VDV), "VDV");
    ExpectSame(GetParam().partialExposure, results[0].value(WBV8HourEquation::PARTIAL_EXPOSURE), "A(8)");
    // One task: the totals are the task's own values.
    ExpectSame(GetParam().partialVdv, results[1].value(WBV8HourEquation::PARTIAL_VDV), "total VDV");
    ExpectSame(GetParam().partialExposure, results[1].value(WBV8HourEquation::PARTIAL_EXPOSURE), "total A(8)");
}

// The exposure is magnitude * sqrt(seconds / 28800), 28800 being eight hours. The VDV is scaled
// from the measured one by the fourth root of the ratio of durations, or estimated as 1.4 *
// magnitude * seconds^0.25 when the measured VDV or its duration is zero or the task lasts longer
// than a day. The limit is inclusive: 1440 minutes still scales, giving 144^0.25 or about 3.46,
// and 1441 estimates. A negative duration puts a negative number under the root, hence NaN.
INSTANTIATE_TEST_SUITE_P(
    EightHour, WholeBodyRowTest,
    testing::Values(
        // VDV 1.0 over 10 min scaled to 160 min: (1 * 9600 / 600)^0.25 = 2.
        WholeBodyCase{"MeasuredVdvScaled", WholeBodyRow(1.0, 10, 0.5, 160), 2.0, 0.5 * std::sqrt(9600.0 / 28800.0)},
        WholeBodyCase{"NoVdvDurationEstimates", WholeBodyRow(1.0, 0, 0.5, 160), 1.4 * 0.5 * std::pow(9600.0, 0.25),
                      0.5 * std::sqrt(9600.0 / 28800.0)},
        WholeBodyCase{"LongerThanADayEstimates", WholeBodyRow(1.0, 10, 0.5, 1441), 1.4 * 0.5 * std::pow(86460.0, 0.25),
                      0.5 * std::sqrt(86460.0 / 28800.0)},
        WholeBodyCase{"ExactlyADayScales", WholeBodyRow(1.0, 10, 0.5, 1440), std::pow(86400.0 / 600.0, 0.25),
                      0.5 * std::sqrt(3.0)},
        WholeBodyCase{"ZeroVdvEstimates", WholeBodyRow(0.0, 10, 2.0, 60), 1.4 * 2.0 * std::pow(3600.0, 0.25),
                      2.0 * std::sqrt(0.125)},
        WholeBodyCase{"OneMetrePerSecondSquaredForEightHours", WholeBodyRow(0.0, 0, 1.0, 480),
                      1.4 * std::pow(28800.0, 0.25), 1.0},
        WholeBodyCase{"NegativeDurationIsNotANumber", WholeBodyRow(1.0, 10, 0.5, -10), NaN, NaN},
        WholeBodyCase{"EmptyRowIsZero", Row{{Base8HourEquation::TASK_ID, "Empty"}}, 0.0, 0.0},
        WholeBodyCase{"TextCountsAsZero",
                      Row{{WBV8HourEquation::VIBRATION_MAGNITUDE, "loud"}, {WBV8HourEquation::MAGNITUDE_MEASURED_DURATION, 60.0}},
                      0.0, 0.0}),
    [](const testing::TestParamInfo<WholeBodyCase>& info) { return std::string(info.param.name); });

// The two totals use different powers, so a long task dominates the VDV far more than the
// exposure. The tasks have VDVs of about 2, 18.238 and 1.069, and the fourth powers lift the total
// only to 18.2387. The exposures 0.2887, 1 and 0.1561 combine to 1.0525.
TEST(EightHourTest, WholeBodyTotalsCombineTasks)
{
    WBV8HourEquation equation;
    equation.SetInputs({WholeBodyRow(1.0, 10, 0.5, 160), WholeBodyRow(0, 0, 1, 480), WholeBodyRow(0.8, 30, 0.35, 95.5)});
    const QList<QMap<QString, double>> results = equation.CalculateValues();
    // Three tasks and the totals, which therefore stand at index 3.
    ASSERT_EQ(4, results.size());
    // tools/eight_hour_reference.py: (sum VDV_i^4)^0.25 and (sum A_i^2)^0.5 of the three tasks.
    EXPECT_NEAR(18.238668814386255, results[3].value(WBV8HourEquation::PARTIAL_VDV), 1e-12);
    EXPECT_NEAR(1.0524759993304678, results[3].value(WBV8HourEquation::PARTIAL_EXPOSURE), 1e-12);
    EXPECT_EQ(3, equation.GetInputs().size()); // inputs untouched
}

// ---------------------------------------------------------------- hand-arm

struct HandArmCase
{
    const char* name;
    double magnitude;
    double minutes;
    // Compared with the column keyed PARTIAL_VDV, which in the hand-arm equation holds magnitude *
    // sqrt(minutes) / 21.9. The key does not mean the same quantity as in the whole-body equation.
    double exposure;
    // Twice the square of the magnitude with the fraction cut off, whatever the duration: 4.0
    // gives 32 and 3.0 gives 18.
    double pointsPerHour;
    // Sixteen times the square of the uncut exposure, then cut to a whole number. For 4.0 over 120
    // minutes the exposure is 2.0008 and the points are 64.05, stored as 64. It is not the hourly
    // figure times the hours: 12 * 8 would give 96 in the first case instead of 100.
    double points;
};

class HandArmRowTest : public testing::TestWithParam<HandArmCase>
{
};

// Hand-arm rows carry no measured VDV, so magnitude and duration are the whole input.
Row HandArmRow(double magnitude, double minutes)
{
    return {{Base8HourEquation::TASK_ID, "Task"},
            {HAV8HourEquation::VIBRATION_MAGNITUDE, magnitude},
            {HAV8HourEquation::MAGNITUDE_MEASURED_DURATION, minutes}};
}

// As for the whole body, a single task's exposure and points must reappear unchanged in the totals
// map.
TEST_P(HandArmRowTest, PartialValues)
{
    const HandArmCase& c = GetParam();
    HAV8HourEquation equation;
    equation.SetInputs({HandArmRow(c.magnitude, c.minutes)});
    const QList<QMap<QString, double>> results = equation.CalculateValues();
    ASSERT_EQ(2, results.size());
    ExpectSame(c.exposure, results[0].value(HAV8HourEquation::PARTIAL_VDV), "A(8)");
    ExpectSame(c.pointsPerHour, results[0].value(HAV8HourEquation::EXPOSURE_POINTS_PER_HOUR), "points per hour");
    ExpectSame(c.points, results[0].value(HAV8HourEquation::PARTIAL_EXPOSURE_POINTS), "points");
    // The hourly rate is left out of the totals altogether. The key must be absent, not present
    // with 0, since value() could not tell the two apart.
    EXPECT_FALSE(results[1].contains(HAV8HourEquation::EXPOSURE_POINTS_PER_HOUR));
    ExpectSame(c.exposure, results[1].value(HAV8HourEquation::PARTIAL_VDV), "total A(8)");
    ExpectSame(c.points, results[1].value(HAV8HourEquation::PARTIAL_EXPOSURE_POINTS), "total points");
}

// Input out of range gives zeros here, where the whole-body equation gives NaN for a negative
// duration. A negative magnitude clears all three results, while a zero or negative duration
// leaves the points per hour at 18 because that figure depends on the magnitude alone.
INSTANTIATE_TEST_SUITE_P(
    EightHour, HandArmRowTest,
    testing::Values(
        // 21.9 stands for sqrt(480): the action value over eight hours lands slightly above 2.5
        // (2.50102) and 100.08 points, stored as 100; 2 * 6.25 = 12.5 points an hour, cut to 12.
        HandArmCase{"ActionValueForEightHours", 2.5, 480, 2.5 * std::sqrt(480.0) / 21.9, 12, 100},
        HandArmCase{"FourForTwoHours", 4.0, 120, 4.0 * std::sqrt(120.0) / 21.9, 32, 64},
        HandArmCase{"NegativeMagnitude", -3.0, 480, 0, 0, 0},
        HandArmCase{"ZeroDuration", 3.0, 0, 0, 18, 0},
        HandArmCase{"NegativeDuration", 3.0, -30, 0, 18, 0}),
    [](const testing::TestParamInfo<HandArmCase>& info) { return std::string(info.param.name); });

// Pins where the rounding happens: the cut is applied to each task for display and once more to
// the finished sum, never to the parts before they are added.
TEST(EightHourTest, HandArmTotalPointsSumUncutPoints)
{
    HAV8HourEquation equation;
    // 100.08 and 30.93 points: 131 in total although the cut values add up to 130.
    equation.SetInputs({HandArmRow(2.5, 480), HandArmRow(3.0, 103)});
    const QList<QMap<QString, double>> results = equation.CalculateValues();
    ASSERT_EQ(3, results.size());
    EXPECT_EQ(100.0, results[0].value(HAV8HourEquation::PARTIAL_EXPOSURE_POINTS));
    EXPECT_EQ(30.0, results[1].value(HAV8HourEquation::PARTIAL_EXPOSURE_POINTS));
    EXPECT_EQ(131.0, results[2].value(HAV8HourEquation::PARTIAL_EXPOSURE_POINTS));
    const double a1 = 2.5 * std::sqrt(480.0) / 21.9;
    const double a2 = 3.0 * std::sqrt(103.0) / 21.9;
    // The exposures 2.501 and 1.390 combine as the root of their squares, about 2.861. Sixteen
    // times its square is 131.0 again, so both totals describe the same day.
    EXPECT_NEAR(std::sqrt(a1 * a1 + a2 * a2), results[2].value(HAV8HourEquation::PARTIAL_VDV), 1e-12);
}

// Without tasks the list still holds the totals map, with zeros under its keys, so the totals are
// the last entry even for an empty table. Whole maps are compared, which also rules out additional
// keys.
TEST(EightHourTest, NoTasksGiveZeroTotals)
{
    WBV8HourEquation wholeBody;
    const QList<QMap<QString, double>> wb = wholeBody.CalculateValues();
    ASSERT_EQ(1, wb.size());
    EXPECT_EQ((QMap<QString, double>{{WBV8HourEquation::PARTIAL_VDV, 0.0}, {WBV8HourEquation::PARTIAL_EXPOSURE, 0.0}}),
              wb[0]);
    HAV8HourEquation handArm;
    const QList<QMap<QString, double>> ha = handArm.CalculateValues();
    ASSERT_EQ(1, ha.size());
    EXPECT_EQ(
        (QMap<QString, double>{{HAV8HourEquation::PARTIAL_VDV, 0.0}, {HAV8HourEquation::PARTIAL_EXPOSURE_POINTS, 0.0}}),
        ha[0]);
}

// These texts serve both as keys of the rows and as the header line of a saved table, so changing
// one would stop the columns of existing files from matching. GetColumnNames leaves out the task
// ID, and its order is the order of the columns in the file. PARTIAL_VDV has a different text and
// unit in each equation, so the constants of one class cannot be used on the other's rows.
TEST(EightHourTest, ColumnKeys)
{
    EXPECT_EQ(QString("Task ID"), Base8HourEquation::TASK_ID);
    EXPECT_EQ((QStringList{"Measured VDV (m/s^1.75)", "Measured VDVDuration (min)", "Vibration Magnitude (m/s^2)",
                           "Magnitude Measured Duration (min)", "Partial VDV (m/s^1.75)", "Partial Exposure (m/s^2)"}),
              WBV8HourEquation().GetColumnNames());
    EXPECT_EQ((QStringList{"Vibration Magnitude (m/s^2)", "Magnitude Measured Duration (min)",
                           "Exposure Points Per Hour", "Partial VDV (m/s^2)", "Partial Exposure Points"}),
              HAV8HourEquation().GetColumnNames());
}

// Covers the copy constructor and the assignment operator separately. Both have to carry the rows
// and the column names.
TEST(EightHourTest, CopiesKeepRowsAndColumns)
{
    WBV8HourEquation original;
    original.SetInputs({WholeBodyRow(1.0, 10, 0.5, 160)});
    WBV8HourEquation copy(original);
    WBV8HourEquation assigned;
    assigned = original;
    // Emptied after both copies were made: a copy that still shared its rows with the original
    // would now report 0 instead of 1.
    original.SetInputs({});
    EXPECT_EQ(1, copy.GetInputs().size());
    EXPECT_EQ(1, assigned.GetInputs().size());
    EXPECT_EQ(WBV8HourEquation().GetColumnNames(), assigned.GetColumnNames());
}

// ---------------------------------------------------------------- task files

class TaskFileTest : public testing::Test
{
protected:
    // Turns a plain file name into a path inside the test's own folder.
    QString Path(const QString& name) const { return QDir(m_Dir.path()).filePath(name); }
    // Each test gets a fresh fixture and so a fresh folder, which is removed with its content when
    // the fixture is destroyed. Tests can therefore reuse the same file names.
    QTemporaryDir m_Dir;
};

TEST_F(TaskFileTest, WholeBodyTableSavedByteForByteAndReopened)
{
    WBV8HourEquation equation;
    Row tabbed = WholeBodyRow(0.8, 30, 0.35, 95.5);
    // A tab separates columns and a line end separates tasks, so either inside a name would break
    // the table apart. Saving turns each into a blank, and the name comes back as "Idle at rest",
    // not in its first form.
    tabbed.insert(Base8HourEquation::TASK_ID, "Idle\tat\nrest");
    Row first = WholeBodyRow(1.0, 10, 0.5, 160);
    first.insert(Base8HourEquation::TASK_ID, "Drilling");
    Row second = WholeBodyRow(0, 0, 1, 480);
    second.insert(Base8HourEquation::TASK_ID, "Driving");
    equation.SetInputs({first, second, tabbed});

    const QString path = Path("day.8eq");
    // Saving calculates the result columns itself, so CalculateValues need not be called
    // beforehand.
    ASSERT_TRUE(File8EQV2(&equation).SaveFile(path));
    // The mark, the header and one line per task are separated by line ends, with none after the
    // last task. The totals are not written. Inputs appear in their shortest form and results with
    // six significant digits, as in 0.288675 for 0.5 * sqrt(1 / 3).
    const QByteArray expected = "8EQ_V2\n"
                                "Task ID\tMeasured VDV (m/s^1.75)\tMeasured VDVDuration (min)\tVibration Magnitude (m/s^2)\t"
                                "Magnitude Measured Duration (min)\tPartial VDV (m/s^1.75)\tPartial Exposure (m/s^2)\n"
                                "Drilling\t1\t10\t0.5\t160\t2\t0.288675\n"
                                "Driving\t0\t0\t1\t480\t18.238\t1\n"
                                "Idle at rest\t0.8\t30\t0.35\t95.5\t1.06859\t0.156117";
    EXPECT_EQ(expected, ReadAll(path));
    EXPECT_EQ(3, equation.GetInputs().size());
    EXPECT_FALSE(equation.GetInputs()[0].contains(WBV8HourEquation::PARTIAL_VDV)); // own rows unchanged

    // A new equation, so that the rows checked below can have come only from the file.
    WBV8HourEquation reopened;
    ASSERT_TRUE(File8EQV2(&reopened).LoadFile(path));
    const QList<Row> rows = reopened.GetInputs();
    ASSERT_EQ(3, rows.size());
    EXPECT_EQ(QString("Drilling"), rows[0].value(Base8HourEquation::TASK_ID).toString());
    EXPECT_EQ(QString("Idle at rest"), rows[2].value(Base8HourEquation::TASK_ID).toString());
    for (int i = 0; i < 2; ++i)
        for (const QString& key : {WBV8HourEquation::MEASURED_VDV, WBV8HourEquation::MEASURED_VDV_DURATION,
                                   WBV8HourEquation::VIBRATION_MAGNITUDE, WBV8HourEquation::MAGNITUDE_MEASURED_DURATION})
            EXPECT_EQ(equation.GetInputs()[i].value(key).toDouble(), rows[i].value(key).toDouble()) << i;
    // The task ID, four inputs and two results: loaded rows keep the calculated columns, which the
    // rows that were saved did not have.
    EXPECT_EQ(7, rows[0].size());
    // Values of known columns are stored as numbers, not as the text read from the file.
    EXPECT_EQ(QVariant::Double, rows[0].value(WBV8HourEquation::MEASURED_VDV).type());
}

TEST_F(TaskFileTest, HandArmTableAndEmptyTable)
{
    HAV8HourEquation equation;
    Row row = HandArmRow(2.5, 480);
    row.insert(Base8HourEquation::TASK_ID, "Grinding");
    // Small enough to force exponent notation: 0.001 * sqrt(0.01) / 21.9 is written as
    // 4.56621e-06, while both point columns are cut to 0.
    Row small = HandArmRow(0.001, 0.01);
    small.insert(Base8HourEquation::TASK_ID, "Touch");
    equation.SetInputs({row, small});
    const QString path = Path("hands.8eq");
    ASSERT_TRUE(File8EQV2(&equation).SaveFile(path));
    EXPECT_EQ(QByteArray("8EQ_V2\n"
                         "Task ID\tVibration Magnitude (m/s^2)\tMagnitude Measured Duration (min)\t"
                         "Exposure Points Per Hour\tPartial VDV (m/s^2)\tPartial Exposure Points\n"
                         "Grinding\t2.5\t480\t12\t2.50102\t100\n"
                         "Touch\t0.001\t0.01\t0\t4.56621e-06\t0"),
              ReadAll(path));

    // An empty table is still a valid file of mark and header. Here the content ends with a line
    // end, unlike a table with tasks.
    HAV8HourEquation empty;
    ASSERT_TRUE(File8EQV2(&empty).SaveFile(path)); // replaces the earlier content
    EXPECT_EQ(QByteArray("8EQ_V2\n"
                         "Task ID\tVibration Magnitude (m/s^2)\tMagnitude Measured Duration (min)\t"
                         "Exposure Points Per Hour\tPartial VDV (m/s^2)\tPartial Exposure Points\n"),
              ReadAll(path));
    // The equation still holds two rows at this point. Loading a table without tasks succeeds and
    // removes them, which is different from a refused file.
    ASSERT_TRUE(File8EQV2(&equation).LoadFile(path));
    EXPECT_TRUE(equation.GetInputs().isEmpty());
}

// Saving neither creates a missing folder nor replaces a folder that has the name of the file.
TEST_F(TaskFileTest, SaveThatCannotOpenFails)
{
    WBV8HourEquation equation;
    EXPECT_FALSE(File8EQV2(&equation).SaveFile(Path("missing-folder/day.8eq")));
    ASSERT_TRUE(QDir(m_Dir.path()).mkdir("folder"));
    EXPECT_FALSE(File8EQV2(&equation).SaveFile(Path("folder")));
    EXPECT_TRUE(QFileInfo(Path("folder")).isDir());
    // Lists everything in the directory, so a temporary file left behind by either failed save
    // would show up here.
    EXPECT_EQ(QStringList{"folder"}, QDir(m_Dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot));
}

// A write that fails at its very end (the disk full, here a file-size limit that holds for
// root too) reports failure and leaves the earlier file whole, with nothing beside it.
TEST_F(TaskFileTest, SaveCutShortFailsAndKeepsTheEarlierFile)
{
    WBV8HourEquation equation;
    Row row = WholeBodyRow(1.0, 10, 0.5, 160);
    row.insert(Base8HourEquation::TASK_ID, "Drilling");
    equation.SetInputs({row});
    const QString path = Path("day.8eq");
    WriteAll(path, "8EQ_V2\nearlier");
    // Starts as true so that the false expected below must come from SaveFile.
    bool saved = true;
    // Lives outside the limited block because its error text is read after the limit has been
    // lifted.
    File8EQV2 file(&equation);
    {
        // The header line alone is longer than 64 bytes, so this save is bound to run into the
        // limit. The block ends before the checks to keep the limit to the save.
        quortest::ScopedFileSizeLimit limit(64);
        ASSERT_TRUE(limit.IsSet());
        saved = file.SaveFile(path);
    }
    EXPECT_FALSE(saved);
    // The system's reason, not the one the file gives once its writing is cancelled.
    EXPECT_EQ(QString("File too large"), file.GetError());
    EXPECT_EQ(QByteArray("8EQ_V2\nearlier"), ReadAll(path));
    EXPECT_EQ(QStringList{"day.8eq"}, QDir(m_Dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot));
}

// The header decides what a cell means. A short line leaves out the keys it does not reach, a long
// one loses the cells beyond the last heading, and text or an empty cell in a numeric column reads
// as 0. An unfamiliar column such as "Extra" is kept, as a number.
TEST_F(TaskFileTest, VersionTwoRowsOfOtherLengths)
{
    const QString path = Path("ragged.8eq");
    WriteAll(path, "8EQ_V2\n"
                   "Task ID\tVibration Magnitude (m/s^2)\tMagnitude Measured Duration (min)\tExtra\n"
                   "Short\t3.5\n"
                   "Long\t1\t2\t3\t4\t5\n"
                   "Text\tloud\t\t7");
    HAV8HourEquation equation;
    ASSERT_TRUE(File8EQV2(&equation).LoadFile(path));
    const QList<Row> rows = equation.GetInputs();
    ASSERT_EQ(3, rows.size());
    EXPECT_EQ((Row{{"Task ID", "Short"}, {"Vibration Magnitude (m/s^2)", 3.5}}), rows[0]);
    EXPECT_EQ((Row{{"Task ID", "Long"},
                   {"Vibration Magnitude (m/s^2)", 1.0},
                   {"Magnitude Measured Duration (min)", 2.0},
                   {"Extra", 3.0}}),
              rows[1]);
    EXPECT_EQ((Row{{"Task ID", "Text"},
                   {"Vibration Magnitude (m/s^2)", 0.0},
                   {"Magnitude Measured Duration (min)", 0.0},
                   {"Extra", 7.0}}),
              rows[2]);
}

// A missing file is reported by the newer reader as one logged warning containing the path, and
// the row set beforehand must survive.
TEST_F(TaskFileTest, VersionTwoMissingFileIsAsserted)
{
    // Must exist before the load, or the warning would be issued without being captured.
    quortest::ScopedLogCapture log;
    WBV8HourEquation equation;
    equation.SetInputs({WholeBodyRow(1, 1, 1, 1)});
    const QString path = Path("absent.8eq");
    EXPECT_FALSE(File8EQV2(&equation).LoadFile(path));
    EXPECT_EQ(QStringList{"File8EQV2::LoadFile - \"" + path + "\" is not a file Quor can read: there is no file of that "
                          "name."},
              log.Warnings());
    EXPECT_EQ(1, equation.GetInputs().size());
    EXPECT_FALSE(File8EQV1(&equation).LoadFile(path));
    // Still the single warning from the first reader: the count is taken over both loads.
    EXPECT_EQ(1, log.Warnings().size()); // the old reader fails silently
}

struct VersionOneCase
{
    const char* name;
    QByteArray file;
    // Chooses the equation that receives the rows. The old layout uses the same task words for
    // both kinds, so the file itself does not say which one applies.
    bool handArm;
    QList<Row> rows;
};

// TaskFileTest already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class VersionOneTest : public TaskFileTest, public testing::WithParamInterface<VersionOneCase>
{
};

TEST_P(VersionOneTest, Rows)
{
    const QString path = Path("old.8eq");
    WriteAll(path, GetParam().file);
    WBV8HourEquation wholeBody;
    HAV8HourEquation handArm;
    // The two pointer types have no conversion to each other, so the conditional needs one side
    // cast to the base class before the other can follow.
    Base8HourEquation* equation = GetParam().handArm ? static_cast<Base8HourEquation*>(&handArm) : &wholeBody;
    // A row that must be gone afterwards, which shows that loading replaces the rows instead of
    // appending to them.
    equation->SetInputs({Row{{"Task ID", "stale"}}});
    ASSERT_TRUE(File8EQV1(equation).LoadFile(path));
    EXPECT_EQ(GetParam().rows, equation->GetInputs());
}

// One word of the old layout: the quoted name and then numbers separated by commas. Counting from
// 1 after the name, the whole-body equation takes positions 1, 2, 3 and 7 and the hand-arm
// equation 3 and 7. The word contains no blank, because blanks separate one task from the next.
const QByteArray TASK_A = "\"TaskA\",0.5,10,1.2,0,0,0,30";

// Mark, count and task words may be separated by blanks, line ends or a mixture. Task "B" has
// numbers equal to their positions, so its magnitude 3 and duration 7 show directly which
// positions are read, and 8 and 9 are ignored. The count is an upper bound: with 0 the word that
// follows is not read, and the load still succeeds with an empty table.
INSTANTIATE_TEST_SUITE_P(
    EightHour, VersionOneTest,
    testing::Values(
        VersionOneCase{"WholeBody",
                       "\"8EQ_V1\" 1\n" + TASK_A,
                       false,
                       {Row{{"Task ID", "TaskA"},
                            {"Measured VDV (m/s^1.75)", 0.5},
                            {"Measured VDVDuration (min)", 10.0},
                            {"Vibration Magnitude (m/s^2)", 1.2},
                            {"Magnitude Measured Duration (min)", 30.0}}}},
        VersionOneCase{"HandArm",
                       "\"8EQ_V1\"\n1\n" + TASK_A,
                       true,
                       {Row{{"Task ID", "TaskA"},
                            {"Vibration Magnitude (m/s^2)", 1.2},
                            {"Magnitude Measured Duration (min)", 30.0}}}},
        VersionOneCase{"TwoTasksOnLinesAndBlanks",
                       "\"8EQ_V1\"   2\r\n" + TASK_A + "\r\n   \"B\",1,2,3,4,5,6,7,8,9\r\n",
                       true,
                       {Row{{"Task ID", "TaskA"},
                            {"Vibration Magnitude (m/s^2)", 1.2},
                            {"Magnitude Measured Duration (min)", 30.0}},
                        Row{{"Task ID", "B"},
                            {"Vibration Magnitude (m/s^2)", 3.0},
                            {"Magnitude Measured Duration (min)", 7.0}}}},
        // Too few numbers: the positions the word does not reach are missing values.
        VersionOneCase{"ShortWord",
                       "\"8EQ_V1\" 1 \"Short\",0.5,10,1.2",
                       false,
                       {Row{{"Task ID", "Short"},
                            {"Measured VDV (m/s^1.75)", 0.5},
                            {"Measured VDVDuration (min)", 10.0},
                            {"Vibration Magnitude (m/s^2)", 1.2}}}},
        // The count promises more tasks than the file holds: only the words present count.
        VersionOneCase{"CountLargerThanWords",
                       "\"8EQ_V1\" 2147483647 " + TASK_A,
                       true,
                       {Row{{"Task ID", "TaskA"},
                            {"Vibration Magnitude (m/s^2)", 1.2},
                            {"Magnitude Measured Duration (min)", 30.0}}}},
        VersionOneCase{"NoTasks", "\"8EQ_V1\" 0 " + TASK_A, false, {}}),
    [](const testing::TestParamInfo<VersionOneCase>& info) { return std::string(info.param.name); });

// Files that are no task tables of their reader's layout: each used to load with success and
// replace the user's rows (with nothing, or with rows of zeros).
struct NotATaskFileCase
{
    // Used as the test's name; it says what the content is and which reader receives it.
    const char* name;
    QByteArray file;
    // Which reader is given the file.
    int version;
};

class NotATaskFileTest : public TaskFileTest, public testing::WithParamInterface<NotATaskFileCase>
{
};

// Gives the file to the reader named by the case and expects a refusal that leaves the single
// existing row exactly as it was.
TEST_P(NotATaskFileTest, RefusedAndTheRowsKept)
{
    const QString path = Path("other.8eq");
    WriteAll(path, GetParam().file);
    WBV8HourEquation equation;
    const QList<Row> rows{WholeBodyRow(1.0, 10, 0.5, 160)};
    equation.SetInputs(rows);
    if (GetParam().version == 1)
        EXPECT_FALSE(File8EQV1(&equation).LoadFile(path));
    else
        EXPECT_FALSE(File8EQV2(&equation).LoadFile(path));
    EXPECT_EQ(rows, equation.GetInputs());
}

// The length is passed explicitly because the data contains zero bytes; without it the array would
// end before the first of them, after 7 bytes. The literal is split after \x7f because the E that
// follows is a hexadecimal digit and would be taken into the escape.
const QByteArray ELF_START("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0\x01\0\0\0", 24);

// The mark has to match exactly, quotes included, and in the old layout a count that is not
// negative must follow it. An empty file is therefore refused, while a table with a mark, a header
// and no tasks loads as empty.
INSTANTIATE_TEST_SUITE_P(
    EightHour, NotATaskFileTest,
    testing::Values(NotATaskFileCase{"ExecutableAsVersionTwo", ELF_START, 2},
                    NotATaskFileCase{"ExecutableAsVersionOne", ELF_START, 1},
                    NotATaskFileCase{"TextAsVersionTwo", "Shopping list\nmilk\tbread\n", 2},
                    NotATaskFileCase{"TextAsVersionOne", "Shopping list\nmilk\tbread\n", 1},
                    NotATaskFileCase{"EmptyAsVersionTwo", "", 2},
                    NotATaskFileCase{"EmptyAsVersionOne", "", 1},
                    // Each mark belongs to its own reader; the old one is quoted.
                    NotATaskFileCase{"VersionOneMarkAsVersionTwo", "\"8EQ_V1\" 1 " + TASK_A, 2},
                    NotATaskFileCase{"VersionTwoMarkAsVersionOne", "8EQ_V2\nTask ID\n", 1},
                    NotATaskFileCase{"UnquotedMarkAsVersionOne", "8EQ_V1 1 " + TASK_A, 1},
                    // A mark without a task count after it.
                    NotATaskFileCase{"VersionOneWithoutCount", "\"8EQ_V1\"\n" + TASK_A, 1},
                    NotATaskFileCase{"VersionOneWithNegativeCount", "\"8EQ_V1\" -4 " + TASK_A, 1}),
    [](const testing::TestParamInfo<NotATaskFileCase>& info) { return std::string(info.param.name); });

// Empty lines hold no task, and a file of more tasks than a table shows is refused, the rows
// kept, with a reason for the user: 10 MB of empty lines loaded as 10 million empty tasks.
struct TaskCountCase
{
    const char* name;
    QByteArray file;
    // 1 selects the old reader; other values select the newer one.
    int version;
    int tasks; // loaded; -1 when refused
};

// gtest finds this function through the namespace of the case type, so the two must stay together.
// Without it a parameter would be printed as the raw bytes of the struct.
void PrintTo(const TaskCountCase& c, std::ostream* os) { *os << c.name; }

class TaskCountTest : public TaskFileTest, public testing::WithParamInterface<TaskCountCase>
{
};

// Covers both sides of the limit for both layouts. A refused file must keep the earlier rows and
// explain itself through GetError, and a loaded one must leave the error empty.
TEST_P(TaskCountTest, EmptyLinesSkippedAndTooManyRefused)
{
    const TaskCountCase& c = GetParam();
    const QString path = Path("tasks.8eq");
    WriteAll(path, c.file);
    WBV8HourEquation equation;
    const QList<Row> before{WholeBodyRow(1.0, 10, 0.5, 160)};
    equation.SetInputs(before);
    bool loaded = false;
    // Copied out of the reader, which exists only within its branch.
    QString error;
    if (c.version == 1) {
        File8EQV1 reader(&equation);
        loaded = reader.LoadFile(path);
        error = reader.GetError();
    } else {
        File8EQV2 reader(&equation);
        loaded = reader.LoadFile(path);
        error = reader.GetError();
    }
    if (c.tasks < 0) {
        EXPECT_FALSE(loaded);
        EXPECT_EQ(before, equation.GetInputs());
        EXPECT_EQ(QString("The file holds more than %1 tasks, more than a task table can show.")
                      .arg(Base8HourEquation::MAXIMUM_TASKS),
                  error);
        return;
    }
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(error.isEmpty());
    const QList<Row> rows = equation.GetInputs();
    ASSERT_EQ(c.tasks, rows.size());
    // A blank line mistaken for a task would show up as a row without a name, even if the number
    // of rows happened to be right.
    for (const Row& row : rows)
        EXPECT_FALSE(row.value(Base8HourEquation::TASK_ID).toString().isEmpty());
}

// Mark and header only; the cases append their lines after it.
const QByteArray HEADER = "8EQ_V2\nTask ID\tVibration Magnitude (m/s^2)\n";

// Makes lines such as "T0\t1" with numbered names. The separator follows each task, including the
// last, so a longer one puts blank lines between the tasks as well as after them.
QByteArray Tasks(int count, const QByteArray& between = "\n")
{
    QByteArray lines;
    for (int i = 0; i < count; ++i)
        lines += "T" + QByteArray::number(i) + "\t1" + between;
    return lines;
}

// Ends with a blank so that repeated() yields separate words instead of one long one.
const QByteArray OLD_TASK = "\"T\",0.5,10,1.2,0,0,0,30 ";

// A line holding only blanks, tabs or a carriage return counts as empty, and empty lines do not
// count towards the limit: exactly MAXIMUM_TASKS tasks followed by blank lines still load. 10 <<
// 20 makes 10,485,760 empty lines. In the old layout the words present are measured against the
// limit, not the announced count, so 2147483647 before a permitted number of words is accepted.
INSTANTIATE_TEST_SUITE_P(
    EightHour, TaskCountTest,
    testing::Values(
        TaskCountCase{"OnlyEmptyLines", HEADER + QByteArray(10 << 20, '\n'), 2, 0},
        TaskCountCase{"BlankLinesBetweenAndAfter", HEADER + "\n\r\n \t \n" + Tasks(3, "\n\n\r\n") + QByteArray(1000, '\n'), 2, 3},
        TaskCountCase{"AsManyAsATableShows", HEADER + Tasks(Base8HourEquation::MAXIMUM_TASKS) + "\n\n", 2,
                      Base8HourEquation::MAXIMUM_TASKS},
        TaskCountCase{"OneMore", HEADER + Tasks(Base8HourEquation::MAXIMUM_TASKS + 1), 2, -1},
        TaskCountCase{"VersionOneAsManyAsATableShows",
                      "\"8EQ_V1\" 2147483647 " + OLD_TASK.repeated(Base8HourEquation::MAXIMUM_TASKS), 1,
                      Base8HourEquation::MAXIMUM_TASKS},
        TaskCountCase{"VersionOneOneMore", "\"8EQ_V1\" 100000 " + OLD_TASK.repeated(100000), 1, -1}),
    [](const testing::TestParamInfo<TaskCountCase>& info) { return std::string(info.param.name); });

// Saving must not lose any bits of an input, so the values are compared with EXPECT_EQ and no
// tolerance. Values such as 1.0 / 3.0 would not survive being written with six digits.
TEST_F(TaskFileTest, InputsReadBackExactly)
{
    WBV8HourEquation equation;
    // From the smallest to the largest an input may hold (larger ones are refused when read).
    const QList<double> values{0.123456789, 1.0 / 3.0, 123456.789, 1e-7, 999998.999999999, 95.5};
    QList<Row> rows;
    // The same value fills all four inputs, so each column is tried with each value. As both
    // durations are equal, the measured VDV is scaled by 1, and the line checked at the end shows
    // one value in both forms: 0.123456789 as input and 0.123457 as result.
    for (double value : values)
        rows.append(WholeBodyRow(value, value, value, value));
    equation.SetInputs(rows);
    const QString path = Path("precise.8eq");
    ASSERT_TRUE(File8EQV2(&equation).SaveFile(path));

    WBV8HourEquation reopened;
    ASSERT_TRUE(File8EQV2(&reopened).LoadFile(path));
    ASSERT_EQ(values.size(), reopened.GetInputs().size());
    for (int i = 0; i < values.size(); ++i)
        for (const QString& key : {WBV8HourEquation::MEASURED_VDV, WBV8HourEquation::MEASURED_VDV_DURATION,
                                   WBV8HourEquation::VIBRATION_MAGNITUDE, WBV8HourEquation::MAGNITUDE_MEASURED_DURATION})
            EXPECT_EQ(values[i], reopened.GetInputs()[i].value(key).toDouble()) << i << " " << key.toStdString();
    // In the shortest form that reads back, and the results with six digits as before.
    EXPECT_TRUE(ReadAll(path).contains("\nTask\t0.123456789\t0.123456789\t0.123456789\t0.123456789\t0.123457\t"))
        << ReadAll(path).toStdString();
}

} // namespace

// A typed column's value that is no finite number of the inputs' range is refused where it is
// read, naming the line (or the task of the old layout) and the column: "nan" used to become
// a table's largest value and the totals were computed from it. Text that is no number at all
// stays 0, and a calculated column is not checked (it is calculated again).
struct BadValueCase
{
    const char* name;
    QByteArray file;
    // The complete message for the user, compared word for word.
    QString error; // empty when the file loads
};

// Stands outside the unnamed namespace because BadValueCase does; gtest looks for it in the
// namespace of the type.
void PrintTo(const BadValueCase& c, std::ostream* os) { *os << c.name; }

class BadValueTest : public TaskFileTest, public testing::WithParamInterface<BadValueCase>
{
};

// Ties the message to the outcome: a load that succeeds leaves no error text, and a refused one
// gives its reason and keeps the previous row.
TEST_P(BadValueTest, RefusedNamingTheLine)
{
    const BadValueCase& c = GetParam();
    const QString path = Path("values.8eq");
    WriteAll(path, c.file);
    WBV8HourEquation equation;
    const QList<Row> before{WholeBodyRow(1.0, 10, 0.5, 160)};
    equation.SetInputs(before);
    bool loaded = false;
    QString error;
    // The old layout begins with a quoted mark, so the first byte is enough to choose the reader.
    if (c.file.startsWith('"')) {
        File8EQV1 reader(&equation);
        loaded = reader.LoadFile(path);
        error = reader.GetError();
    } else {
        File8EQV2 reader(&equation);
        loaded = reader.LoadFile(path);
        error = reader.GetError();
    }
    EXPECT_EQ(c.error, error);
    EXPECT_EQ(c.error.isEmpty(), loaded);
    if (!loaded) {
        EXPECT_EQ(before, equation.GetInputs());
    }
}

const QByteArray WHOLE_BODY_HEADER = "8EQ_V2\nTask ID\tMeasured VDV (m/s^1.75)\tMeasured VDVDuration (min)\t"
                                     "Vibration Magnitude (m/s^2)\tMagnitude Measured Duration (min)\t"
                                     "Partial VDV (m/s^1.75)\tPartial Exposure (m/s^2)\n";

INSTANTIATE_TEST_SUITE_P(
    EightHour, BadValueTest,
    testing::Values(
        BadValueCase{"NotANumber", WHOLE_BODY_HEADER + "Haul\t1\t2\t0.5\t480\t0\t0\nLoad\t1\t2\tnan\t60\t0\t0",
                     "Line 4, \"Vibration Magnitude (m/s^2)\": \"nan\" is not a number from 0 to 999999."},
        BadValueCase{"Infinite", WHOLE_BODY_HEADER + "Haul\tinf\t2\t0.5\t480\t0\t0",
                     "Line 3, \"Measured VDV (m/s^1.75)\": \"inf\" is not a number from 0 to 999999."},
        BadValueCase{"Negative", WHOLE_BODY_HEADER + "Haul\t1\t-2\t0.5\t480\t0\t0",
                     "Line 3, \"Measured VDVDuration (min)\": \"-2\" is not a number from 0 to 999999."},
        BadValueCase{"BeyondTheMaximum", WHOLE_BODY_HEADER + "\nHaul\t1\t2\t0.5\t1e6\t0\t0",
                     "Line 4, \"Magnitude Measured Duration (min)\": \"1e6\" is not a number from 0 to 999999."},
        BadValueCase{"TheMaximum", WHOLE_BODY_HEADER + "Haul\t999999\t2\t0.5\t480\t0\t0", ""},
        BadValueCase{"CalculatedColumnsAreNotChecked", WHOLE_BODY_HEADER + "Haul\t1\t2\t0.5\t480\t1.2e+08\tnan", ""},
        BadValueCase{"OldLayoutNotANumber", "\"8EQ_V1\" 2 \"A\",1,2,0.5,0,0,0,30 \"B\",1,2,nan,0,0,0,30",
                     "Task 2, \"Vibration Magnitude (m/s^2)\": \"nan\" is not a number from 0 to 999999."},
        BadValueCase{"OldLayoutNegative", "\"8EQ_V1\" 1 \"A\",1,2,0.5,0,0,0,-30",
                     "Task 1, \"Magnitude Measured Duration (min)\": \"-30\" is not a number from 0 to 999999."}),
    [](const testing::TestParamInfo<BadValueCase>& info) { return std::string(info.param.name); });
