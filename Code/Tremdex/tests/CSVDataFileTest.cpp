#include "RecordingTestSupport.h"

#include <Tremdex/CSVDataFile.h>

#include <CancelAtAsk.h>
#include <LogCapture.h>
#include <ProcessMemory.h>
#include <TimeColumn.h>
#include <WorkerThreads.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <thread>

using namespace dorvan::quor::tremdex;
using dorvan::kel::utils::ComputationStopped;
using dorvan::kel::utils::UnitValue;
using recordingtest::Fixture;
using recordingtest::SameValues;

namespace {

const double INF = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Writes `text` as the whole of the file at `path`; false when it could not.
bool WriteWholeFile(const QString& path, const QByteArray& text)
{
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(text) == text.size();
}

std::string Describe(const QVector<double>& values)
{
    std::string text = "{";
    for (double v : values)
        text += QString::number(v, 'g', 17).toStdString() + " ";
    return text + "}";
}

// ---------------------------------------------------------------- column count

struct ColumnCase
{
    const char* file;
    int columns;
    bool canOpen;
};

class CSVColumnCountTest : public testing::TestWithParam<ColumnCase>
{
};

TEST_P(CSVColumnCountTest, FirstLineDecides)
{
    const QString path = Fixture(GetParam().file);
    EXPECT_EQ(GetParam().columns, CSVDataFile(path).GetNumberOfColumns());
    EXPECT_EQ(GetParam().canOpen, CSVDataFile::CanOpen(path));
}

INSTANTIATE_TEST_SUITE_P(Recordings, CSVColumnCountTest,
                         testing::Values(ColumnCase{"tab_four_columns.txt", 4, true},
                                         ColumnCase{"blank_two_columns.txt", 2, false},
                                         ColumnCase{"blank_runs.txt", 3, true},
                                         ColumnCase{"semicolon_and_comma.csv", 3, true},
                                         ColumnCase{"column_names.csv", 3, true},
                                         // The separator that ends the line starts no cell.
                                         ColumnCase{"trailing_separators.csv", 3, true},
                                         ColumnCase{"separator_ends_every_line.csv", 3, true},
                                         ColumnCase{"separator_ends_every_line_tab.txt", 3, true},
                                         ColumnCase{"separator_ends_every_line_semicolon_blank.csv", 3, true},
                                         ColumnCase{"time_separator_ends_every_line.csv", 4, true},
                                         ColumnCase{"two_separators_end_the_line.csv", 4, true},
                                         ColumnCase{"utf8_bom.csv", 3, true},
                                         ColumnCase{"utf16le_bom.txt", 3, true},
                                         ColumnCase{"five_columns.csv", 5, true},
                                         ColumnCase{"empty.csv", 0, false},
                                         ColumnCase{"empty_lines_only.csv", 0, false}),
                         [](const testing::TestParamInfo<ColumnCase>& info) {
                             return QString(info.param.file).replace('.', '_').toStdString();
                         });

// The column count looks at a bounded start of the file: a first line of many megabytes is
// no recorder's line of numbers, and a large file without any line break was read whole on
// the window's thread before it was refused (or, as here, taken for a file of many columns).
struct LongLineCase
{
    const char* name;
    QByteArray start;  // what the file begins with; repeated up to `bytes`
    int bytes;
    QByteArray rest;   // after it
    bool utf16;
    int columns;
};

void PrintTo(const LongLineCase& c, std::ostream* os) { *os << c.name; }

class CSVLongFirstLineTest : public testing::TestWithParam<LongLineCase>
{
};

TEST_P(CSVLongFirstLineTest, CountedOrRefused)
{
    const LongLineCase& c = GetParam();
    QByteArray text = c.start.repeated(c.bytes / c.start.size()) + c.rest;
    if (c.utf16) {
        const QString decoded = QString::fromLatin1(text);
        text = QByteArray("\xFF\xFE", 2) +
               QByteArray(reinterpret_cast<const char*>(decoded.utf16()), decoded.size() * 2);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("long.csv");
    ASSERT_TRUE(WriteWholeFile(path, text));
    quortest::ScopedLogCapture log;
    EXPECT_EQ(c.columns > 2, CSVDataFile::CanOpen(path));
    EXPECT_EQ(c.columns, CSVDataFile(path).GetNumberOfColumns());
    if (c.columns == 0) {
        EXPECT_EQ(2, log.Warnings().filter("the first line of " + path + " is longer than").size())
            << log.Warnings().join('\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, CSVLongFirstLineTest,
    testing::Values(
        // 24 MB of numbers without a line break: one "line" of 4 million cells.
        LongLineCase{"NumbersWithoutLineBreak", "1.5,2,-3.25,", 24 << 20, "", false, 0},
        LongLineCase{"NumbersWithoutLineBreakUtf16", "1.5,2,-3.25,", 12 << 20, "", true, 0},
        LongLineCase{"BytesWithoutLineBreakThenALine", "\x01\x02\x03\xff", 24 << 20, "\n1,2,3\n", false, 0},
        // A wide first line of a megabyte is still counted, and so is a short one before a
        // long second line.
        LongLineCase{"WideFirstLine", "1,", 1 << 20, "1\n1,2,3\n", false, (1 << 19) + 1},
        LongLineCase{"WideFirstLineUtf16", "1,", 1 << 20, "1\n1,2,3\n", true, (1 << 19) + 1},
        LongLineCase{"LongSecondLine", "1,2,3\n", 6, QByteArray("4,").repeated(12 << 20) + "\n", false, 3}),
    [](const testing::TestParamInfo<LongLineCase>& info) { return std::string(info.param.name); });

TEST(CSVDataFileTest, MissingFile)
{
    const QString path = Fixture("no such file.csv");
    const QString missing = "\"" + path + "\" is not a file Quor can read: there is no file of that name.";
    quortest::ScopedLogCapture log;
    EXPECT_FALSE(CSVDataFile::CanOpen(path));
    EXPECT_EQ(QStringList{"Could not open CSV exception: " + missing}, log.Warnings());
    try
    {
        CSVDataFile file(path);
        FAIL() << "no exception";
    }
    catch (const std::exception& e)
    {
        EXPECT_EQ(missing.toStdString(), e.what());
    }
}

// ---------------------------------------------------------------- reads

struct ReadCase
{
    const char* file;
    bool firstColumnIsTime;
    int xColumn;
    double frequency;
    UnitValue::Unit unit;
    double rate;
    QVector<double> x, y, z;
};

class CSVReadTest : public testing::TestWithParam<ReadCase>
{
};

TEST_P(CSVReadTest, Recording)
{
    const ReadCase& c = GetParam();
    quortest::ScopedLogCapture log;
    CSVDataFile file(Fixture(c.file));
    ASSERT_EQ(CSVDataFile::OPENING_SUCCESS, file.ReadFile(c.firstColumnIsTime, c.xColumn, c.frequency, c.unit));
    EXPECT_TRUE(log.Warnings().isEmpty()) << log.Warnings().join('\n').toStdString();
    const AcquisitionDataSPtr data = file.GetData();
    ASSERT_TRUE(data);
    EXPECT_EQ(c.rate, data->GetSamplingFrequency());
    EXPECT_TRUE(data->GetTitle().isEmpty());
    EXPECT_EQ((QList<int>{c.xColumn, c.xColumn + 1, c.xColumn + 2}), data->GetDataIds());
    EXPECT_EQ((QList<AcquisitionData::ChannelDirection>{AcquisitionData::X_DIRECTION, AcquisitionData::Y_DIRECTION,
                                                        AcquisitionData::Z_DIRECTION}),
              data->GetDataDirections());
    EXPECT_TRUE(SameValues(c.x, data->GetDataForChannel(c.xColumn))) << Describe(data->GetDataForChannel(c.xColumn));
    EXPECT_TRUE(SameValues(c.y, data->GetDataByDirection(AcquisitionData::Y_DIRECTION)))
        << Describe(data->GetDataByDirection(AcquisitionData::Y_DIRECTION));
    EXPECT_TRUE(SameValues(c.z, data->GetDataByDirection(AcquisitionData::Z_DIRECTION)))
        << Describe(data->GetDataByDirection(AcquisitionData::Z_DIRECTION));
    EXPECT_EQ(static_cast<unsigned>(std::min({c.x.size(), c.y.size(), c.z.size()})), data->GetDataSize());
}

const UnitValue::Unit MS2 = UnitValue::METERSECONDSQUARED;

INSTANTIATE_TEST_SUITE_P(
    Recordings, CSVReadTest,
    testing::Values(
        ReadCase{"comma_three_columns.csv", false, 0, 160, MS2, 160, {1, 4, 7}, {2, 5, 8}, {3, 6, 9}},
        ReadCase{"comma_three_columns.csv", false, 0, 186, MS2, 186, {1, 4, 7}, {2, 5, 8}, {3, 6, 9}},
        ReadCase{"tab_four_columns.txt", false, 1, 50, MS2, 50, {1.5, 1.6}, {2.5, 2.6}, {3.5, 3.6}},
        ReadCase{"time_1000.csv", true, 1, 7, MS2, 1000, {0, 1, 2, 3, 4}, {0, 10, 20, 30, 40}, {0, 100, 200, 300, 400}},
        ReadCase{"time_3333.csv", true, 1, 0, MS2, 3333, {1, 4, 7}, {2, 5, 8}, {3, 6, 9}},
        // 1 / (0.101 - 0.100) is 999.99...: rounded, the rate is 1000.
        ReadCase{"time_0100_0101.csv", true, 1, 0, MS2, 1000, {1, 4, 7}, {2, 5, 8}, {3, 6, 9}},
        // The time column itself may be X: the rate comes from the unscaled stamps.
        ReadCase{"time_3333.csv", true, 0, 0, UnitValue::GRAVITY, 3333, {0, 0.0003 * 9.81, 0.0006 * 9.81}, {9.81, 4 * 9.81, 7 * 9.81},
                 {2 * 9.81, 5 * 9.81, 8 * 9.81}},
        ReadCase{"one_g.csv", false, 0, 100, UnitValue::GRAVITY, 100, {9.81, 0}, {-0.5 * 9.81, 9.81}, {2 * 9.81, 1e-3 * 9.81}},
        ReadCase{"one_g.csv", false, 0, 100, MS2, 100, {1, 0}, {-0.5, 1}, {2, 1e-3}},
        ReadCase{"blank_runs.txt", false, 0, 10, MS2, 10, {1, 4}, {2, 5}, {3, 6}},
        ReadCase{"crlf.csv", false, 0, 10, MS2, 10, {1, 4, 7}, {2, 5, 8}, {3, 6, 9}},
        ReadCase{"utf8_bom.csv", false, 0, 10, MS2, 10, {1, 4}, {2, 5}, {3, 6}},
        ReadCase{"utf16le_bom.txt", false, 0, 10, MS2, 10, {1, 4}, {2, 5}, {3, 6}},
        ReadCase{"qt_numbers.csv", false, 0, 10, MS2, 10, {1, 1, 0.25, 1}, {-2.5, 1000, 7, 2}, {0.5, 0.001, 1.5, 3}},
        ReadCase{"colon.txt", false, 0, 10, MS2, 10, {1, 4}, {2, 5}, {3, 6}},
        ReadCase{"empty_line_in_middle.csv", false, 0, 10, MS2, 10, {1, 4}, {2, 5}, {3, 6}},
        ReadCase{"no_line_end.csv", false, 0, 10, MS2, 10, {1, 4}, {2, 5}, {3, 6}},
        ReadCase{"five_columns.csv", false, 2, 10, MS2, 10, {2, 12}, {3, 13}, {4, 14}},
        // A separator after every value, as some loggers write it, is no missing value.
        ReadCase{"separator_ends_every_line.csv", false, 0, 10, MS2, 10, {0.1, 0.4, 0.7}, {0.2, 0.5, 0.8}, {0.3, 0.6, 0.9}},
        ReadCase{"separator_ends_every_line_tab.txt", false, 0, 10, MS2, 10, {1, 4}, {2, 5}, {3, 6}},
        ReadCase{"separator_ends_every_line_semicolon_blank.csv", false, 0, 10, MS2, 10, {1, 4}, {2, 5}, {3, 6}},
        ReadCase{"time_separator_ends_every_line.csv", true, 1, 0, MS2, 1000, {1, 4, 7}, {2, 5, 8}, {3, 6, 9}}),
    [](const testing::TestParamInfo<ReadCase>& info) {
        return std::to_string(info.index) + "_" + QString(info.param.file).replace('.', '_').toStdString();
    });

TEST(CSVDataFileTest, RawDataStaysUnscaled)
{
    CSVDataFile file(Fixture("one_g.csv"));
    ASSERT_EQ(CSVDataFile::OPENING_SUCCESS, file.ReadFile(false, 0, 100, UnitValue::GRAVITY));
    const QVector<QVector<double>> raw = file.GetRawData();
    ASSERT_EQ(3, raw.size());
    EXPECT_EQ((QVector<double>{1.0, 0.0}), raw[0]);
    EXPECT_EQ((QVector<double>{2.0, 1e-3}), raw[2]);
}

// ---------------------------------------------------------------- failures

struct FailureCase
{
    const char* file;
    bool firstColumnIsTime;
    int xColumn;
    const char* warning; // the assertion's text; empty when only its count is checked
    const char* message; // what Error tells the user, %1 the path; empty when not checked
};

class CSVFailureTest : public testing::TestWithParam<FailureCase>
{
};

// Every failure is told to the user through Error, in words that say where the reading
// stopped (the user does not see the log).
TEST_P(CSVFailureTest, FailsWithTheRightReport)
{
    const FailureCase& c = GetParam();
    CSVDataFile file(Fixture(c.file));
    QStringList errors;
    QObject::connect(&file, &CSVDataFile::Error, [&errors](const QString& message) { errors.append(message); });
    quortest::ScopedLogCapture log;
    EXPECT_EQ(CSVDataFile::OPENING_ERROR, file.ReadFile(c.firstColumnIsTime, c.xColumn, 100, MS2));
    EXPECT_FALSE(file.GetData());
    ASSERT_EQ(1, errors.size());
    if (*c.message != 0) {
        EXPECT_EQ(QString(c.message).arg(Fixture(c.file)), errors[0]);
    }
    if (*c.warning != 0) {
        EXPECT_EQ(QStringList{QString("CSVDataFile::Open - ") + c.warning}, log.Warnings());
    } else {
        EXPECT_EQ(1, log.Warnings().size());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, CSVFailureTest,
    testing::Values(
        // 1;2,5;3 splits at the comma: "1;2" is no number.
        FailureCase{"semicolon_and_comma.csv", false, 0, "Could not convert the element at 0 for line 2",
                    "The file %1 could not be read as delimited numbers: line 2 holds \"1;2,5;3\", and its cell 1, "
                    "\"1;2\", is not a number. Its numbers seem to be written with decimal commas, which are not read: "
                    "save the file with decimal points."},
        FailureCase{"column_names.csv", false, 0, "Could not convert the element at 0 for line 1",
                    "The file %1 could not be read as delimited numbers: line 1 holds \"x,y,z\", and its cell 1, "
                    "\"x\", is not a number."},
        // The empty line counts.
        FailureCase{"empty_line_then_bad_cell.csv", false, 0, "Could not convert the element at 1 for line 4",
                    "The file %1 could not be read as delimited numbers: line 4 holds \"7,eight,9\", and its cell 2, "
                    "\"eight\", is not a number."},
        FailureCase{"overflow.csv", false, 0, "Could not convert the element at 0 for line 2",
                    "The file %1 could not be read as delimited numbers: line 2 holds \"1e400,5,6\", and its cell 1, "
                    "\"1e400\", is not a number."},
        FailureCase{"underflow.csv", false, 0, "Could not convert the element at 1 for line 2",
                    "The file %1 could not be read as delimited numbers: line 2 holds \"4,1e-400,6\", and its cell 2, "
                    "\"1e-400\", is not a number."},
        // A value that is no measurement would make every result of its axis NaN or infinite.
        FailureCase{"nan_in_x.csv", false, 0, "Could not convert the element at 0 for line 2",
                    "The file %1 could not be read as delimited numbers: line 2 holds \"NaN,0.2,0.3\", and its cell 1, "
                    "\"NaN\", holds a value that is not a number (NaN or infinity)."},
        FailureCase{"inf_in_y.csv", false, 0, "Could not convert the element at 1 for line 2",
                    "The file %1 could not be read as delimited numbers: line 2 holds \"0.1,-inf,0.3\", and its cell 2, "
                    "\"-inf\", holds a value that is not a number (NaN or infinity)."},
        FailureCase{"huge_in_z.csv", false, 0, "Could not convert the element at 2 for line 2",
                    "The file %1 could not be read as delimited numbers: line 2 holds \"0.1,0.2,1e300\", and its cell 3, "
                    "\"1e300\", is too large for a measured value."},
        // A missing value would move the next one into its column.
        FailureCase{"missing_value.csv", false, 0, "Could not convert the element at 1 for line 2",
                    "The file %1 could not be read as delimited numbers: line 2 holds \"0.1,,0.3\", and its cell 2 is "
                    "empty: a value is missing."},
        FailureCase{"missing_value_tab.txt", false, 0, "Could not convert the element at 0 for line 2",
                    "The file %1 could not be read as delimited numbers: line 2 holds \"\\t0.2\\t0.3\", and its cell 1 "
                    "is empty: a value is missing."},
        // The separator that ends line 1 starts no cell; line 2 begins with an empty one.
        FailureCase{"trailing_separators.csv", false, 0, "Could not convert the element at 0 for line 2",
                    "The file %1 could not be read as delimited numbers: line 2 holds \",4,,5,6\", and its cell 1 is "
                    "empty: a value is missing."},
        FailureCase{"separator_ends_a_shorter_line.csv", false, 0, "Line 2 has 3 values where the first has 4",
                    "The file %1 could not be read as delimited numbers: line 2 holds \"5,6,7,\", 3 values where the "
                    "file's lines hold 4."},
        FailureCase{"two_separators_end_the_line.csv", false, 0, "Could not convert the element at 3 for line 1",
                    "The file %1 could not be read as delimited numbers: line 1 holds \"1,2,3,,\", and its cell 4 is "
                    "empty: a value is missing."},
        // Every line holds a value of each column.
        FailureCase{"ragged.csv", false, 0, "Line 2 has 2 values where the first has 3",
                    "The file %1 could not be read as delimited numbers: line 2 holds \"4,5\", 2 values where the "
                    "file's lines hold 3."},
        FailureCase{"wider_line.csv", false, 0, "Line 2 has 4 values where the first has 3",
                    "The file %1 could not be read as delimited numbers: line 2 holds \"4,5,6,7\", 4 values where the "
                    "file's lines hold 3."},
        FailureCase{"decimal_commas.csv", false, 0, "Could not convert the element at 1 for line 1",
                    "The file %1 could not be read as delimited numbers: line 1 holds \"0,05;0,02;0,03\", and its cell "
                    "2, \"05;0\", is not a number. Its numbers seem to be written with decimal commas, which are not "
                    "read: save the file with decimal points."},
        FailureCase{"empty.csv", false, 0, "The data vector has a size of 0.", "The file %1 holds no numbers."},
        FailureCase{"empty_lines_only.csv", false, 0, "The data vector has a size of 0.", "The file %1 holds no numbers."},
        // Rates that time stamps cannot give, and columns the file does not have.
        FailureCase{"time_one_stamp.csv", true, 1, "", ""},
        FailureCase{"time_equal_stamps.csv", true, 1, "", ""},
        FailureCase{"time_decreasing.csv", true, 1, "", ""},
        FailureCase{"comma_three_columns.csv", false, 1, "", ""},
        FailureCase{"ragged.csv", false, 2, "", ""},
        FailureCase{"comma_three_columns.csv", false, -1, "", ""}),
    [](const testing::TestParamInfo<FailureCase>& info) {
        return std::to_string(info.index) + "_" + QString(info.param.file).replace('.', '_').toStdString();
    });

// What the message shows of the line where the reading stopped: the text as it is, a tab as
// "\t", bytes that are no text as the replacement character, a long line cut.
struct ShownLineCase
{
    const char* name;
    QByteArray text;
    const char* where; // the end of the message
};

void PrintTo(const ShownLineCase& c, std::ostream* os) { *os << c.name; }

class CSVShownLineTest : public testing::TestWithParam<ShownLineCase>
{
};

TEST_P(CSVShownLineTest, MessageShowsTheLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("unreadable.csv");
    ASSERT_TRUE(WriteWholeFile(path, GetParam().text));
    CSVDataFile file(path);
    QStringList errors;
    QObject::connect(&file, &CSVDataFile::Error, [&errors](const QString& message) { errors.append(message); });
    quortest::ScopedLogCapture log;
    EXPECT_EQ(CSVDataFile::OPENING_ERROR, file.ReadFile(false, 0, 100, MS2));
    ASSERT_EQ(1, errors.size());
    EXPECT_EQ("The file " + path + " could not be read as delimited numbers: " + QString::fromUtf8(GetParam().where),
              errors[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, CSVShownLineTest,
    testing::Values(
        ShownLineCase{"TabbedHeader", "time\tx\ty\tz\n0\t1\t2\t3\n",
                      "line 1 holds \"time\\tx\\ty\\tz\", and its cell 1, \"time\", is not a number."},
        ShownLineCase{"OneWord", "1 2 3\n4 5 6\nend\n", "line 3 holds \"end\", which is not a number."},
        ShownLineCase{"PlaceholdersInTheText", "1;2;3\n%1;%2;%3\n",
                      "line 2 holds \"%1;%2;%3\", and its cell 1, \"%1\", is not a number."},
        ShownLineCase{"RandomBytes", QByteArray("1,2,3\n\x01\xfe\x7f,\x80\x02,9\n", 15),
                      "line 2 holds \"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd,\xef\xbf\xbd\xef\xbf\xbd,9\", and its cell 1, "
                      "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\", is not a number."},
        ShownLineCase{"LongLine", "1,2,3\n" + QByteArray("4,5,").repeated(30) + "x,6\n",
                      "line 2 holds \"4,5,4,5,4,5,4,5,4,5,4,5,4,5,4,5,4,5,4,5,4,5,4,5,4,5,4,5,4,5,\xe2\x80\xa6\", and its cell 61, "
                      "\"x\", is not a number."}),
    [](const testing::TestParamInfo<ShownLineCase>& info) { return std::string(info.param.name); });

TEST(CSVDataFileTest, FileGoneBeforeTheRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("gone.csv");
    ASSERT_TRUE(QFile::copy(Fixture("comma_three_columns.csv"), path));
    CSVDataFile file(path);
    ASSERT_TRUE(QFile::remove(path));
    quortest::ScopedLogCapture log;
    EXPECT_EQ(CSVDataFile::OPENING_ERROR, file.ReadFile(false, 0, 100, MS2));
    EXPECT_EQ(QStringList{"CSVDataFile::ReadFile - \"" + path + "\" is not a file Quor can read: there is no file of that "
                          "name."},
              log.Warnings());
}

// Without a time column the given rate is taken as it is: below 1 Hz it would make the time
// stamps infinite or negative.
struct GivenRateCase
{
    double frequency;
    bool read;
};

class CSVGivenRateTest : public testing::TestWithParam<GivenRateCase>
{
};

TEST_P(CSVGivenRateTest, BelowOneHertzIsRefused)
{
    CSVDataFile file(Fixture("comma_three_columns.csv"));
    QStringList errors;
    QObject::connect(&file, &CSVDataFile::Error, [&errors](const QString& message) { errors.append(message); });
    quortest::ScopedLogCapture log;
    const CSVDataFile::OpeningReturnValue result = file.ReadFile(false, 0, GetParam().frequency, MS2);
    if (GetParam().read)
    {
        ASSERT_EQ(CSVDataFile::OPENING_SUCCESS, result);
        EXPECT_EQ(std::trunc(GetParam().frequency), file.GetData()->GetSamplingFrequency());
        EXPECT_TRUE(errors.isEmpty());
    }
    else
    {
        EXPECT_EQ(CSVDataFile::OPENING_ERROR, result);
        EXPECT_FALSE(file.GetData());
        EXPECT_EQ(1, errors.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Recordings, CSVGivenRateTest,
                         testing::Values(GivenRateCase{0, false}, GivenRateCase{-100, false}, GivenRateCase{0.4, false},
                                         GivenRateCase{0.999, false}, GivenRateCase{NaN, false},
                                         GivenRateCase{1, true}, GivenRateCase{1.5, true}));

// ---------------------------------------------------------------- the rate of a time column

// Time columns read at the rate of their whole span, however few digits their stamps have.
class CSVTimeColumnRateTest : public testing::TestWithParam<quortest::TimeColumnCase>
{
};

TEST_P(CSVTimeColumnRateTest, ReadAtTheRateOfTheWholeColumn)
{
    const quortest::TimeColumnCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("time.csv");
    ASSERT_TRUE(quortest::WriteTimeColumnRecording(path, c.lines, [&c](qint64 i) { return c.column.Stamp(i); }));
    CSVDataFile file(path);
    QStringList errors;
    QObject::connect(&file, &CSVDataFile::Error, [&errors](const QString& message) { errors.append(message); });
    quortest::ScopedLogCapture log;
    ASSERT_EQ(CSVDataFile::OPENING_SUCCESS, file.ReadFile(true, 1, 0, MS2)) << errors.join('\n').toStdString();
    EXPECT_EQ(c.rate, file.GetData()->GetSamplingFrequency());
    EXPECT_EQ(unsigned(c.lines), file.GetData()->GetDataSize());
    EXPECT_TRUE(log.Warnings().isEmpty()) << log.Warnings().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Columns, CSVTimeColumnRateTest, testing::ValuesIn(quortest::CleanTimeColumns()),
                         [](const testing::TestParamInfo<quortest::TimeColumnCase>& info) { return std::string(info.param.name); });

// Time columns that disagree with themselves, near their start, in their middle and near their
// end: refused with the line where the column breaks, its stamp, the line before and the rate of
// the lines before it, whatever rate a jump or a pause gives the column's whole span; or, where
// the steps are even and the stamps drift off the column's rate, or the second stamp alone is
// off, with the first line off that rate and the stamp the rate gives there. Whatever threads
// read the text.
struct OffRateCase
{
    const char* name;
    qint64 lines;
    std::function<QByteArray(qint64)> stamp;
    std::set<qint64> emptyLineBefore;
    // What the message says after "do not keep to one sampling rate: ".
    const char* where;
};

void PrintTo(const OffRateCase& c, std::ostream* os) { *os << c.name; }

// At 1000/s with 3 decimals, sample i at `shift(i)` samples from its place.
std::function<QByteArray(qint64)> Shifted(std::function<qint64(qint64)> shift, int decimals = 3)
{
    return [shift, decimals](qint64 i) { return quortest::TimeColumn{1000, decimals}.Stamp(i + shift(i)); };
}

// At 1000/s with 3 decimals, `samples` samples more (fewer, when negative) from row `row` on.
std::function<QByteArray(qint64)> BreakingAt(qint64 row, qint64 samples)
{
    return Shifted([row, samples](qint64 i) { return i >= row ? samples : 0; });
}

QString OffRateMessage(const QString& path, const char* where)
{
    return QString("The time stamps in the first column of %1 do not keep to one sampling rate: %2. Untick \"Is the "
                   "first row for frequency/timestamp?\" and type the rate in \"What is the frequency?\", or mend the "
                   "file's time stamps.")
        .arg(path, QString::fromLatin1(where));
}

QString OffRateMessage(const QString& path, const OffRateCase& c) { return OffRateMessage(path, c.where); }

const OffRateCase OFF_RATE_CASES[] = {
    // The file: the second stamp alone off. Its first two stamps gave 2000/s.
    {"SecondStampHalfASampleEarly", 60001,
     [](qint64 i) { return i == 1 ? QByteArray("0.0005") : quortest::TimeColumn{1000, 3}.Stamp(i); }, {},
     "line 2 holds 0.0005 s where the rate they give, 1000 samples/s (60000 steps from 0.000 s to 60.000 s), puts "
     "0.0010 s"},
    // The steps of 1 and 3 ms: 60,000 steps over 120 s, which gave 1000/s; the second
    // stamp is the first off the rate of the steps after it.
    {"StepsOf1And3Milliseconds", 60001, Shifted([](qint64 i) { return 4 * (i / 2) + i % 2 - i; }), {},
     "line 2 holds 0.001 s where the rate they give, 500 samples/s (60000 steps from 0.000 s to 120.000 s), puts "
     "0.002 s"},
    {"RepeatedStamp", 60001, Shifted([](qint64 i) { return i == 3 ? -1 : 0; }), {},
     "line 4 holds 0.002 s, as line 3 does, where the lines before it step by 0.001 s (1000 samples/s)"},
    {"PauseNearTheStart", 60001, BreakingAt(5, 10), {},
     "line 6 holds 0.015 s, 0.011 s after line 5, where the lines before it step by 0.001 s (1000 samples/s)"},
    {"PauseFarIntoTheFile", 300001, BreakingAt(250000, 10), {},
     "line 250001 holds 250.010 s, 0.011 s after line 250000, where the lines before it step by 0.001 s (1000 "
     "samples/s)"},
    // The empty lines count, as in every message of the reader.
    {"PauseFarIntoAFileWithEmptyLines", 300001, BreakingAt(250000, 10), {3, 7},
     "line 250003 holds 250.010 s, 0.011 s after line 250002, where the lines before it step by 0.001 s (1000 "
     "samples/s)"},
    {"ClockSetBackFarIntoTheFile", 300001, BreakingAt(200000, -5), {},
     "line 200001 holds 199.995 s, 0.004 s before line 200000, where the lines before it step by 0.001 s (1000 "
     "samples/s)"},
    {"OneStampJumpsFarIntoTheFile", 300001, Shifted([](qint64 i) { return i == 299998 ? 100 : 0; }), {},
     "line 299999 holds 300.098 s, 0.101 s after line 299998, where the lines before it step by 0.001 s (1000 "
     "samples/s)"},
    // Steps of 0.5 and 1.5 ms from line 150,002 on: the rate stays 1000/s.
    {"UnevenStepsFarIntoTheFile", 300001, [](qint64 i) {
         return quortest::TimeColumn{10000, 4}.Stamp(10 * i - (i > 150000 && (i - 150000) % 2 == 1 ? 5 : 0));
     }, {},
     "line 150002 holds 150.0005 s, 0.0005 s after line 150001, where the lines before it step by 0.0010 s (1000 "
     "samples/s)"},
    // Pauses and jumps that change the rate of the column's span (968/s for a pause of 2 s in a
    // minute, 984/s for one of 1 s, 992/s for a jump of half a second), which the stamps leave
    // long before the break.
    {"LongPauseChangesTheRate", 60001, BreakingAt(30000, 2000), {},
     "line 30001 holds 32.000 s, 2.001 s after line 30000, where the lines before it step by 0.001 s (1000 "
     "samples/s)"},
    {"OneSecondPauseNearTheStart", 60001, BreakingAt(10, 1000), {},
     "line 11 holds 1.010 s, 1.001 s after line 10, where the lines before it step by 0.001 s (1000 samples/s)"},
    {"OneSecondPauseInTheMiddle", 60001, BreakingAt(30000, 1000), {},
     "line 30001 holds 31.000 s, 1.001 s after line 30000, where the lines before it step by 0.001 s (1000 "
     "samples/s)"},
    {"OneSecondPauseNearTheEnd", 60001, BreakingAt(59990, 1000), {},
     "line 59991 holds 60.990 s, 1.001 s after line 59990, where the lines before it step by 0.001 s (1000 "
     "samples/s)"},
    {"HalfASecondJumpNearTheStart", 60001, BreakingAt(10, 500), {},
     "line 11 holds 0.510 s, 0.501 s after line 10, where the lines before it step by 0.001 s (1000 samples/s)"},
    {"HalfASecondJumpInTheMiddle", 60001, BreakingAt(30000, 500), {},
     "line 30001 holds 30.500 s, 0.501 s after line 30000, where the lines before it step by 0.001 s (1000 "
     "samples/s)"},
    {"HalfASecondJumpNearTheEnd", 60001, BreakingAt(59990, 500), {},
     "line 59991 holds 60.490 s, 0.501 s after line 59990, where the lines before it step by 0.001 s (1000 "
     "samples/s)"},
    {"HalfASecondJumpBackNearTheEnd", 60001, BreakingAt(59990, -500), {},
     "line 59991 holds 59.490 s, 0.499 s before line 59990, where the lines before it step by 0.001 s (1000 "
     "samples/s)"},
    // A logger's 2048/s with 3 decimals, whose steps are 0 and 1 ms, and a pause of 1 s.
    {"PauseAmongStampsOfFewDigits", 122881,
     [](qint64 i) { return quortest::TimeColumn{2048, 3}.Stamp(i >= 60000 ? i + 2048 : i); }, {},
     "line 60001 holds 30.297 s, 1.001 s after line 60000, where the lines before it step by 0.0005 s (2048 "
     "samples/s)"},
    // Even steps of 0.99 ms, 1010.1/s: the stamps drift off the whole rate, 1010/s.
    {"EvenStepsDriftOffTheRate", 60001, [](qint64 i) { return quortest::TimeColumn{100000, 5}.Stamp(99 * i); }, {},
     "line 1052 holds 1.04049 s where the rate they give, 1010 samples/s (60000 steps from 0.00000 s to 59.40000 s), "
     "puts 1.04059 s"},
};

class CSVTimeColumnOffRateTest : public testing::TestWithParam<OffRateCase>
{
};

TEST_P(CSVTimeColumnOffRateTest, RefusedWithTheFirstLineOffTheRate)
{
    const OffRateCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("off_rate.csv");
    ASSERT_TRUE(quortest::WriteTimeColumnRecording(path, c.lines, c.stamp, c.emptyLineBefore));
    for (int threads : {1, 4}) {
        const quortest::WorkerThreads count(threads);
        CSVDataFile file(path);
        QStringList errors;
        QObject::connect(&file, &CSVDataFile::Error, [&errors](const QString& message) { errors.append(message); });
        quortest::ScopedLogCapture log;
        EXPECT_EQ(CSVDataFile::OPENING_ERROR, file.ReadFile(true, 1, 0, MS2));
        EXPECT_FALSE(file.GetData());
        EXPECT_EQ(QStringList{OffRateMessage(path, c)}, errors) << threads << " threads";
        EXPECT_EQ(QStringList{"CSVDataFile::ReadFile - " + OffRateMessage(path, c)}, log.Warnings());
    }
}

INSTANTIATE_TEST_SUITE_P(Columns, CSVTimeColumnOffRateTest, testing::ValuesIn(OFF_RATE_CASES),
                         [](const testing::TestParamInfo<OffRateCase>& info) { return std::string(info.param.name); });

// A refused time column, read under the user's locale: the message for the user writes the
// numbers the reader worked out (the step to the line that breaks the column, the step of the
// lines before it, the stamp the rate gives) the locale's way, as the window writes every
// number, so that a German reader does not meet "1.001 s" (a thousand and one seconds); the
// file's own stamps stay as the file writes them; the log keeps the point.
struct RefusalUnderLocaleCase
{
    const char* name;
    QLocale::Language language;
    qint64 lines;
    std::function<QByteArray(qint64)> stamp;
    // What the message for the user and the log's line say after "do not keep to one sampling
    // rate: ".
    const char* shown;
    const char* logged;
};

void PrintTo(const RefusalUnderLocaleCase& c, std::ostream* os) { *os << c.name; }

const char* const JUMP = "line 30001 holds 31.000 s, 1.001 s after line 30000, where the lines before it step by "
                         "0.001 s (1000 samples/s)";
const char* const OFF_THE_GRID = "line 2 holds 0.0005 s where the rate they give, 1000 samples/s (60000 steps from "
                                 "0.000 s to 60.000 s), puts 0.0010 s";
const char* const UNEVEN_STEPS = "line 12 holds 0.0105 s, 0.0005 s after line 11, where the lines before it step by "
                                 "0.0010 s (1000 samples/s)";

// At 1000/s with 4 decimals, steps of 0.5 and 1.5 ms from line 12 on.
QByteArray UnevenStep(qint64 i)
{
    return quortest::TimeColumn{10000, 4}.Stamp(10 * i - (i > 10 && (i - 10) % 2 == 1 ? 5 : 0));
}

QByteArray HalfASampleEarlySecondStamp(qint64 i)
{
    return i == 1 ? QByteArray("0.0005") : quortest::TimeColumn{1000, 3}.Stamp(i);
}

const RefusalUnderLocaleCase REFUSAL_UNDER_LOCALE_CASES[] = {
    {"Jump_C", QLocale::C, 60001, BreakingAt(30000, 1000), JUMP, JUMP},
    {"Jump_German", QLocale::German, 60001, BreakingAt(30000, 1000),
     "line 30001 holds 31.000 s, 1,001 s after line 30000, where the lines before it step by 0,001 s (1000 "
     "samples/s)",
     JUMP},
    {"StampOffTheGrid_C", QLocale::C, 60001, HalfASampleEarlySecondStamp, OFF_THE_GRID, OFF_THE_GRID},
    {"StampOffTheGrid_German", QLocale::German, 60001, HalfASampleEarlySecondStamp,
     "line 2 holds 0.0005 s where the rate they give, 1000 samples/s (60000 steps from 0.000 s to 60.000 s), puts "
     "0,0010 s",
     OFF_THE_GRID},
    {"UnevenSteps_C", QLocale::C, 60001, UnevenStep, UNEVEN_STEPS, UNEVEN_STEPS},
    {"UnevenSteps_German", QLocale::German, 60001, UnevenStep,
     "line 12 holds 0.0105 s, 0,0005 s after line 11, where the lines before it step by 0,0010 s (1000 samples/s)",
     UNEVEN_STEPS},
};

class CSVTimeColumnRefusalUnderLocaleTest : public testing::TestWithParam<RefusalUnderLocaleCase>
{
};

TEST_P(CSVTimeColumnRefusalUnderLocaleTest, ComputedNumbersTheUsersWayTheLogWithThePoint)
{
    const RefusalUnderLocaleCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("refused.csv");
    ASSERT_TRUE(quortest::WriteTimeColumnRecording(path, c.lines, c.stamp));
    QLocale::setDefault(c.language == QLocale::C ? QLocale::c() : QLocale(c.language));
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    CSVDataFile file(path);
    QStringList errors;
    QObject::connect(&file, &CSVDataFile::Error, [&errors](const QString& message) { errors.append(message); });
    quortest::ScopedLogCapture log;
    EXPECT_EQ(CSVDataFile::OPENING_ERROR, file.ReadFile(true, 1, 0, MS2));
    EXPECT_EQ(QStringList{OffRateMessage(path, c.shown)}, errors);
    EXPECT_EQ(QStringList{"CSVDataFile::ReadFile - " + OffRateMessage(path, c.logged)}, log.Warnings());
}

INSTANTIATE_TEST_SUITE_P(Locales, CSVTimeColumnRefusalUnderLocaleTest, testing::ValuesIn(REFUSAL_UNDER_LOCALE_CASES),
                         [](const testing::TestParamInfo<RefusalUnderLocaleCase>& info) {
                             return std::string(info.param.name);
                         });

// Stamps that give no rate: the message says what they run from and to, and what to do.
TEST(CSVDataFileTest, TimeStampsThatGiveNoRateSaySo)
{
    CSVDataFile file(Fixture("time_equal_stamps.csv"));
    QStringList errors;
    QObject::connect(&file, &CSVDataFile::Error, [&errors](const QString& message) { errors.append(message); });
    quortest::ScopedLogCapture log;
    EXPECT_EQ(CSVDataFile::OPENING_ERROR, file.ReadFile(true, 1, 0, MS2));
    EXPECT_EQ(QStringList{"The time stamps in the first column of " + Fixture("time_equal_stamps.csv") +
                          " give no sampling rate of 1 sample/s or more: 2 stamps from 0.5 s on line 1 to 0.5 s on "
                          "line 2. Untick \"Is the first row for frequency/timestamp?\" and type the rate in \"What is "
                          "the frequency?\", or mend the file's time stamps."},
              errors);
}

// ---------------------------------------------------------------- progress and cancel

TEST(CSVDataFileTest, ProgressRisesToOneHundred)
{
    CSVDataFile file(Fixture("time_1000.csv"));
    QList<int> progress;
    QObject::connect(&file, &CSVDataFile::Progress, [&progress](int p) { progress.append(p); });
    ASSERT_EQ(CSVDataFile::OPENING_SUCCESS, file.ReadFile(true, 1, 0, MS2));
    // Its lines counted, then converted; the channels; the end.
    EXPECT_EQ((QList<int>{0, 4, 90, 94, 97, 100}), progress);
}

class CSVCancelTest : public testing::TestWithParam<int>
{
};

TEST_P(CSVCancelTest, CancelAtProgress)
{
    CSVDataFile file(Fixture("comma_three_columns.csv"));
    file.Cancel(); // before the read: wiped by its start
    const int at = GetParam();
    QObject::connect(&file, &CSVDataFile::Progress, [&file, at](int p) {
        if (p == at)
            file.Cancel();
    });
    const CSVDataFile::OpeningReturnValue result = file.ReadFile(false, 0, 100, MS2);
    if (at == 100)
    {
        EXPECT_EQ(CSVDataFile::OPENING_SUCCESS, result);
        EXPECT_TRUE(file.GetData());
    }
    else
    {
        EXPECT_EQ(CSVDataFile::OPENING_CANCELLED, result);
        EXPECT_FALSE(file.GetData());
    }
}

INSTANTIATE_TEST_SUITE_P(Recordings, CSVCancelTest, testing::Values(0, 90, 94, 97, 100));

// ---------------------------------------------------------------- against the text-stream reading

// The reading as QTextStream, QString::split and QString::toDouble do it, line by line: runs of
// blanks separate as one, any other separator marks every cell (an empty one is a missing
// value) but one that ends the line; every line with cells has as many as the first; a value
// must be finite and within 1e50.
struct ReferenceRead
{
    QVector<QVector<double>> columns;
    QString warning;
};

ReferenceRead ReadWithTextStream(const QString& path)
{
    ReferenceRead read;
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QTextStream stream(&file);
    int lineNumber = 1;
    int width = 0;
    while (!stream.atEnd())
    {
        const QString line = stream.readLine();
        QString separator = " ";
        for (const char* candidate : {"\t", ",", ";", ":"})
            if (line.contains(candidate))
            {
                separator = candidate;
                break;
            }
        QStringList cells = line.isEmpty() ? QStringList()
                            : line.split(separator, separator == " " ? Qt::SkipEmptyParts : Qt::KeepEmptyParts);
        // A separator that ends the line, blanks after it aside, starts no cell.
        if (separator != " " && cells.size() > 1 && QString(cells.last()).remove(' ').remove('\t').isEmpty())
            cells.removeLast();
        while (read.columns.size() < cells.size())
            read.columns.append(QVector<double>());
        for (int i = 0; i < cells.size(); ++i)
        {
            bool ok = false;
            const double value = cells[i].toDouble(&ok);
            read.columns[i].append(value);
            if (!ok || !(std::fabs(value) <= 1e50))
            {
                read.warning = QString("CSVDataFile::Open - Could not convert the element at %1 for line %2").arg(i).arg(lineNumber);
                return read;
            }
        }
        if (width == 0)
            width = cells.size();
        if (!cells.isEmpty() && cells.size() != width)
        {
            read.warning = QString("CSVDataFile::Open - Line %1 has %2 values where the first has %3")
                               .arg(lineNumber)
                               .arg(cells.size())
                               .arg(width);
            return read;
        }
        ++lineNumber;
    }
    if (read.columns.isEmpty())
        read.warning = "CSVDataFile::Open - The data vector has a size of 0.";
    return read;
}

void ExpectSameReading(const QString& path, const std::string& what)
{
    const ReferenceRead expected = ReadWithTextStream(path);
    CSVDataFile file(path);
    quortest::ScopedLogCapture log;
    const CSVDataFile::OpeningReturnValue result = file.ReadFile(false, 0, 100, MS2);
    const QStringList warnings = log.Warnings();
    if (!expected.warning.isEmpty())
    {
        ASSERT_EQ(CSVDataFile::OPENING_ERROR, result) << what;
        ASSERT_EQ(QStringList{expected.warning}, warnings) << what;
    }
    else
        ASSERT_EQ(expected.columns.size() >= 3 ? CSVDataFile::OPENING_SUCCESS : CSVDataFile::OPENING_ERROR, result) << what;
    if (expected.warning.isEmpty() || !expected.warning.contains("size of 0"))
    {
        const QVector<QVector<double>> raw = file.GetRawData();
        ASSERT_EQ(expected.columns.size(), raw.size()) << what;
        for (int i = 0; i < raw.size(); ++i)
            ASSERT_TRUE(SameValues(expected.columns[i], raw[i]))
                << what << " column " << i << ": " << Describe(raw[i]) << " expected " << Describe(expected.columns[i]);
    }
}

TEST(CSVDataFileTest, ReadsSmallFilesLikeTheTextStream)
{
    // Separators, blanks, line ends, signs, exponents, letters of inf and nan, a
    // non-breaking space, a byte that is no UTF-8.
    const std::vector<std::string> alphabet = {"0", "1", "5", "9", ".", "-", "+", "e", "E", " ", "  ", "\t", ",", ";",
                                               ":", "\n", "\r\n", "\r", "inf", "nan", "x", "\xc2\xa0", "\xff", "\v"};
    // Line ends first: a lone CR, a CR that ends the file, a line of only a CR.
    const std::vector<std::string> chosen = {"1,2,3\n\r", "1,2,3\r\r", "\r", "1,2,3\r\n\r\n4,5,6", "1,2,3\n\r\n4,x,6",
                                             "1,2,3\n\r\rx", "1 2 3\r4 5 6\n", "\n\n1,2,3\n\nx"};
    std::mt19937 random(1234);
    QTemporaryDir dir;
    for (int n = 0; n < 800; ++n)
    {
        std::string text;
        if (n < static_cast<int>(chosen.size()))
            text = chosen[n];
        const int pieces = n < static_cast<int>(chosen.size()) ? 0 : static_cast<int>(random() % 60);
        for (int i = 0; i < pieces; ++i)
        {
            // Mostly digits and separators, so most files are numbers and many read well.
            const size_t pick = random() % 100 < 70 ? random() % 6 + (random() % 2 ? 0 : 10) : random() % alphabet.size();
            text += alphabet[std::min(pick, alphabet.size() - 1)];
        }
        const QString path = dir.filePath(QString("random%1.csv").arg(n));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
        file.close();
        ExpectSameReading(path, "file " + std::to_string(n) + ": " + QByteArray::fromStdString(text).toPercentEncoding().toStdString());
        if (HasFatalFailure())
            return;
    }
}

TEST(CSVDataFileTest, ReadsLinesAcrossReadBuffersLikeTheTextStream)
{
    // A few megabytes, so lines and CR LF pairs straddle the reader's buffer ends.
    std::mt19937 random(99);
    std::uniform_real_distribution<double> value(-20.0, 20.0);
    QByteArray text;
    int line = 0;
    while (text.size() < 3 * 1024 * 1024 + 17)
    {
        const char* separator = (line % 7 == 0) ? "\t" : (line % 5 == 0 ? "   " : ",");
        for (int c = 0; c < 3; ++c)
        {
            if (c > 0)
                text += separator;
            text += QByteArray::number(value(random), line % 3 == 0 ? 'e' : 'g', 6 + line % 12);
        }
        text += (line % 4 == 0) ? "\r\n" : "\n";
        ++line;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("large.csv");
    ASSERT_TRUE(WriteWholeFile(path, text));
    ExpectSameReading(path, "large file");
}

// ---------------------------------------------------------------- long files on many threads

// A long text and what reading it must give: the generator keeps the value of every cell it
// writes (read back with strtod, apart from the reader's own conversion) and, at a bad cell,
// the report and the values the reading keeps.
class LongText
{
public:
    explicit LongText(std::uint32_t seed)
        : m_Random(seed)
    {
    }

    // A line of `count` numbers; a bad line holds a cell that is no number at `bad`.
    void AddLine(int count, const char* separator, const char* lineEnd, int bad = -1)
    {
        // Few allocations: under the sanitizer build each one is slow.
        std::uniform_real_distribution<double> value(-20.0, 20.0);
        char cell[40];
        for (int c = 0; c < count; ++c) {
            if (c == bad)
                std::snprintf(cell, sizeof cell, "4x");
            else
                std::snprintf(cell, sizeof cell, "%.*g", 6 + c % 11, value(m_Random));
            if (c > 0)
                m_Text.append(separator);
            m_Text.append(cell);
            if (m_Warning.isEmpty() && !m_Refused) {
                while (m_Columns.size() <= c)
                    m_Columns.append(QVector<double>());
                if (c <= bad || bad < 0)
                    m_Columns[c].append(c == bad ? 0.0 : std::strtod(cell, nullptr));
            }
        }
        if (m_Warning.isEmpty() && bad >= 0)
            m_Warning = QString("CSVDataFile::Open - Could not convert the element at %1 for line %2").arg(bad).arg(m_Line);
        if (m_Width == 0)
            m_Width = count;
        if (m_Warning.isEmpty() && count != m_Width)
            m_Warning = QString("CSVDataFile::Open - Line %1 has %2 values where the first has %3")
                            .arg(m_Line)
                            .arg(count)
                            .arg(m_Width);
        m_Refused = !m_Warning.isEmpty();
        m_Text.append(lineEnd);
        ++m_Line;
    }
    void AddEmptyLine(const char* lineEnd)
    {
        m_Text.append(lineEnd);
        ++m_Line;
    }

    std::string m_Text;
    QVector<QVector<double>> m_Columns; // the columns the reading must give
    QString m_Warning;                  // its report, empty for a text that reads

private:
    std::mt19937 m_Random;
    int m_Line = 1;
    int m_Width = 0;        // the cells of the first line
    bool m_Refused = false; // a line that ends the reading is written
};

struct LongFileCase
{
    const char* name;
    // Line i of the text.
    std::function<void(LongText& text, int line)> line;
    // The file ends without its last LF.
    bool chopLastLineEnd = false;
};

void PrintTo(const LongFileCase& c, std::ostream* os) { *os << c.name; }

class CSVLongFileTest : public testing::TestWithParam<LongFileCase>
{
};

// Above a few megabytes the text is read in chunks on several threads: on one thread, three
// or eight, the columns hold exactly the values written, and a bad cell or a line of another
// width than the first is reported as the first in the file, with the values before it kept.
TEST_P(CSVLongFileTest, ReadsWhatWasWrittenOnAnyNumberOfThreads)
{
    const LongFileCase& c = GetParam();
    LongText text(7);
    text.m_Text.reserve(10 * 1024 * 1024);
    for (int line = 0; text.m_Text.size() < 9 * 1024 * 1024; ++line)
        c.line(text, line);
    if (c.chopLastLineEnd)
        text.m_Text.pop_back();
    QTemporaryDir dir;
    const QString path = dir.filePath("long.csv");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.m_Text.data(), qint64(text.m_Text.size()));
    file.close();
    for (int threads : {1, 3, 8}) {
        const quortest::WorkerThreads count(threads);
        CSVDataFile reader(path);
        QList<int> progress;
        QObject::connect(&reader, &CSVDataFile::Progress, [&progress](int p) { progress.append(p); });
        quortest::ScopedLogCapture log;
        const CSVDataFile::OpeningReturnValue result = reader.ReadFile(false, 0, 100, MS2);
        EXPECT_EQ(text.m_Warning.isEmpty() ? CSVDataFile::OPENING_SUCCESS : CSVDataFile::OPENING_ERROR, result)
            << threads;
        // The progress only rises, also when a text first read as regular turns out not to be.
        ASSERT_FALSE(progress.isEmpty()) << threads;
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << threads;
        EXPECT_EQ(text.m_Warning.isEmpty() ? 100 : progress.last(), progress.last()) << threads;
        EXPECT_EQ(text.m_Warning.isEmpty() ? QStringList() : QStringList{text.m_Warning}, log.Warnings()) << threads;
        const QVector<QVector<double>> raw = reader.GetRawData();
        ASSERT_EQ(text.m_Columns.size(), raw.size()) << threads;
        for (int i = 0; i < raw.size(); ++i)
            ASSERT_TRUE(SameValues(text.m_Columns[i], raw[i])) << threads << " threads, column " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CSVLongFileTest,
    testing::Values(
        LongFileCase{"mixed_lines",
                     [](LongText& text, int line) {
                         const char* separator = line % 7 == 0 ? "\t" : (line % 5 == 0 ? "   " : ",");
                         const char* end = line % 4 == 0 ? "\r\n" : "\n";
                         if (line % 97 == 0)
                             text.AddEmptyLine(end); // empty lines count
                         else
                             text.AddLine(3, separator, end);
                     }},
        // A bad cell near the end: later chunks have already written their values.
        LongFileCase{"bad_cell_late",
                     [](LongText& text, int line) { text.AddLine(4, ",", "\n", line == 180000 ? 2 : -1); }},
        // A bad cell early, and wider lines only after it: the columns they would add go.
        LongFileCase{"bad_cell_before_wider_lines",
                     [](LongText& text, int line) {
                         text.AddLine(line > 200000 ? 7 : (line == 1000 ? 5 : 3), ",", "\n", line == 1000 ? 1 : -1);
                     }},
        // The last line without its line end, ending in a CR.
        LongFileCase{"no_last_line_end",
                     [](LongText& text, int line) { text.AddLine(3, ";", line == 0 ? "\n" : "\r\n"); }, true},
        // Lines as recorders write them are read in one pass, each chunk into its own rows:
        // every chunk starts after a CR LF, and the empty lines that end the file are no rows.
        LongFileCase{"every_line_crlf", [](LongText& text, int) { text.AddLine(4, "\t", "\r\n"); }},
        LongFileCase{"closing_empty_lines",
                     [](LongText& text, int line) {
                         text.AddLine(4, ",", "\n");
                         if (text.m_Text.size() >= 9 * 1024 * 1024)
                             for (const char* end : {"\n", "\r\n", "\n"})
                                 text.AddEmptyLine(end);
                         (void)line;
                     }},
        // A bad cell in a later chunk than a line of the first width that is fine.
        LongFileCase{"bad_cell_in_a_later_chunk",
                     [](LongText& text, int line) { text.AddLine(3, " ", "\n", line == 150000 ? 0 : -1); }},
        // One line of another width, late in the file, among lines of the first width: the file
        // is read again as any file, and refused at that line, whose values would otherwise be
        // out of step with the others.
        LongFileCase{"wider_line_late", [](LongText& text, int line) { text.AddLine(line == 180000 ? 5 : 4, ",", "\n"); }},
        LongFileCase{"narrower_line_late",
                     [](LongText& text, int line) { text.AddLine(line == 180000 ? 2 : 4, ",", "\n"); }},
        LongFileCase{"empty_line_late",
                     [](LongText& text, int line) {
                         if (line == 180000)
                             text.AddEmptyLine("\n");
                         else
                             text.AddLine(4, ",", "\n");
                     }},
        // The first line narrower than all others; a wider line before a bad cell; a bad cell
        // before a narrower line (the first decides, however the file is read).
        LongFileCase{"narrow_first_line", [](LongText& text, int line) { text.AddLine(line == 0 ? 2 : 4, ",", "\n"); }},
        LongFileCase{"wider_line_before_bad_cell",
                     [](LongText& text, int line) {
                         text.AddLine(line == 5 ? 5 : 4, ",", "\n", line == 150000 ? 3 : -1);
                     }},
        LongFileCase{"bad_cell_before_narrower_line",
                     [](LongText& text, int line) {
                         text.AddLine(line == 180000 ? 3 : 4, ",", "\n", line == 100000 ? 2 : -1);
                     }},
        // Each thread reads its chunk a megabyte at a time: lines longer than that, most
        // chunks without a line of their own (one such line among short ones is refused).
        LongFileCase{"lines_longer_than_a_read", [](LongText& text, int) { text.AddLine(120000, ",", "\r\n"); }},
        LongFileCase{"one_line_longer_than_a_read",
                     [](LongText& text, int line) { text.AddLine(line == 90000 ? 150000 : 3, ",", "\n"); }}),
    [](const testing::TestParamInfo<LongFileCase>& info) { return std::string(info.param.name); });

// A long file whose second line is empty is found irregular at once and read again as any
// file: the progress of that reading fills the bar from where the first stopped.
// (Under the address sanitizer it once jumped to its end at once: the chunks that stopped at
// the irregular line counted as read through when a progress report came before the first
// reading ended.)
TEST(CSVDataFileTest, AFileFoundIrregularShowsTheProgressOfItsSecondReading)
{
    const QByteArray text =
        "1.5,2.25,-3.125,4.0625\n\n" + QByteArray("1.5,2.25,-3.125,4.0625\n").repeated(2 * 1024 * 1024); // 48 MB
    QTemporaryDir dir;
    const QString path = dir.filePath("long.csv");
    ASSERT_TRUE(WriteWholeFile(path, text));

    const quortest::WorkerThreads count(1);
    CSVDataFile file(path);
    QList<int> progress;
    QObject::connect(&file, &CSVDataFile::Progress, [&progress](int p) { progress.append(p); });
    ASSERT_EQ(CSVDataFile::OPENING_SUCCESS, file.ReadFile(false, 0, 100, MS2));
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](int p) { return p >= 30 && p <= 80; }))
        << progress.size() << " values, the last " << progress.last();
}

// How another program changes a file while Quor reads it.
struct ChangedFileCase
{
    const char* name;
    QByteArray firstLine; // before the lines of four cells; empty: read as any file
    // The change, made at the first progress of at least `at`: the file cut to a quarter, or
    // its last sixteenth of lines (read last) rewritten in place with lines like `line`, whose
    // length divides that part's: no line of another width comes in.
    int at;
    QByteArray line;
};

void PrintTo(const ChangedFileCase& c, std::ostream* os) { *os << c.name; }

class CSVChangedFileTest : public testing::TestWithParam<ChangedFileCase>
{
};

// A file changed while its threads read it is reported as a file that could not be read, and
// why, with no recording and no column left. A mapped file cut short killed the program with
// SIGBUS at the first page past its new end; a file rewritten with more lines between the
// counting and the converting pass had values written past its columns' ends, one with fewer
// lines left values that were never set.
TEST_P(CSVChangedFileTest, IsReportedAsUnreadable)
{
    const ChangedFileCase& c = GetParam();
    const QByteArray line("1.5,2.25,-3.125,4.0625\n");
    const int lines = 2 * 1024 * 1024;
    const QByteArray text = c.firstLine + line.repeated(lines); // 48 MB
    QTemporaryDir dir;
    const QString path = dir.filePath("long.csv");
    ASSERT_TRUE(WriteWholeFile(path, text));

    // One thread reads the chunks in order: the last is still to come at the change.
    const quortest::WorkerThreads count(1);
    CSVDataFile file(path);
    bool changed = false;
    QObject::connect(&file, &CSVDataFile::Progress, [&](int p) {
        if (p < c.at || changed)
            return;
        if (c.line.isEmpty()) {
            changed = QFile::resize(path, text.size() / 4);
            return;
        }
        const qint64 last = qint64(line.size()) * (lines / 16);
        const QByteArray rewritten = c.line.repeated(int(last / c.line.size()));
        QFile in(path);
        changed = rewritten.size() == last && in.open(QIODevice::ReadWrite) && in.seek(text.size() - last) &&
                  in.write(rewritten) == last;
    });
    QStringList errors;
    QObject::connect(&file, &CSVDataFile::Error, [&errors](const QString& message) { errors << message; });
    quortest::ScopedLogCapture log;
    EXPECT_EQ(CSVDataFile::OPENING_ERROR, file.ReadFile(false, 0, 100, MS2));
    ASSERT_TRUE(changed);
    EXPECT_FALSE(file.GetData());
    EXPECT_TRUE(file.GetRawData().isEmpty());
    ASSERT_EQ(1, log.Warnings().size());
    EXPECT_TRUE(log.Warnings().first().contains("changed while it was read")) << log.Warnings().first().toStdString();
    // The user, who sees no log, is told too.
    ASSERT_EQ(1, errors.size());
    EXPECT_TRUE(errors.first().startsWith("The file " + path + " could not be read. The file changed while it was read: "))
        << errors.first().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CSVChangedFileTest,
    testing::Values(
        ChangedFileCase{"cut_short", QByteArray(), 1, QByteArray()},
        ChangedFileCase{"more_lines", QByteArray(), 10, "1,2,3,4\n"},
        ChangedFileCase{"fewer_lines", QByteArray(), 10, "1.500000000000000000000000,2.25,-3.125,4.0625\n"},
        // Read as any file: changed in its second pass.
        ChangedFileCase{"cut_short_any_file", "\n", 40, QByteArray()},
        ChangedFileCase{"more_lines_any_file", "\n", 40, "1,2,3,4\n"},
        ChangedFileCase{"fewer_lines_any_file", "\n", 40,
                        "1.500000000000000000000000,2.25,-3.125,4.0625\n"}),
    [](const testing::TestParamInfo<ChangedFileCase>& info) { return std::string(info.param.name); });

// A line of 500,000 cells makes 500,000 columns of one value. Each column once took a block
// of 8 MB of address space and touched a page of it: 2 GB and seconds for a 1 MB line.
TEST(CSVDataFileTest, AVeryWideLineTakesMemoryInProportionToItsCells)
{
#ifdef __SANITIZE_THREAD__
    GTEST_SKIP() << "the thread sanitizer's shadow of each allocation counts in the resident memory";
#endif
    QByteArray line;
    for (int cell = 0; cell < 500000; ++cell)
        line += cell % 10 == 0 ? "7," : "1,";
    line.chop(1); // no empty cell at the end
    for (int rows : {1, 3}) {
        QTemporaryDir dir;
        const QString path = dir.filePath("wide.csv");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (int row = 0; row < rows; ++row)
            file.write(line + "\n");
        file.close();

        const double before = quortest::PeakResidentMegabytes(true);
        CSVDataFile reader(path);
        ASSERT_EQ(CSVDataFile::OPENING_SUCCESS, reader.ReadFile(false, 0, 100, MS2));
        const QVector<QVector<double>> raw = reader.GetRawData();
        ASSERT_EQ(500000, raw.size());
        EXPECT_EQ(QVector<double>(rows, 7.0), raw[499990]);
        EXPECT_EQ(QVector<double>(rows, 1.0), raw[499999]);
        EXPECT_LT(quortest::PeakResidentMegabytes(false) - before, 100.0) << rows;
    }
}

int ThreadsOfTheProcess()
{
    return QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

struct ManyThreadsCancelCase
{
    const char* name;
    QByteArray firstLine;
    // The read is cancelled at the first ask once it has reported at least this share.
    double cancelAt;
};

void PrintTo(const ManyThreadsCancelCase& c, std::ostream* os) { *os << c.name; }

class CSVManyThreadsCancelTest : public testing::TestWithParam<ManyThreadsCancelCase>
{
};

// The reading threads go through the file a piece at a time, and the read asks between the
// pieces: at least once for every mebibyte that the asking thread reads, however many threads
// share the file (a thread that read its whole part before it looked would read 12 MB of this
// one). Cancelled, the read throws at the ask that found the cancel, asks no more, and ends
// once every thread has stopped: none is left behind, and no column is left. A file of lines
// as wide as its first is read in one pass; one that begins with an empty line is found
// irregular at once and read in two, where the cancel comes in the second reading.
TEST_P(CSVManyThreadsCancelTest, StopsThemAll)
{
    const ManyThreadsCancelCase& c = GetParam();
    const QByteArray text = c.firstLine + QByteArray("1.5,2.25,-3.125,4.0625\n").repeated(2 * 1024 * 1024); // 48 MB
    QTemporaryDir dir;
    const QString path = dir.filePath("long.csv");
    ASSERT_TRUE(WriteWholeFile(path, text));

    const int threads = 4;
    const qint64 mebibyte = qint64(1) << 20;
    const quortest::WorkerThreads count(threads);
    {
        quortest::CancelAtAsk whole;
        CSVDataFile file(path);
        ASSERT_EQ(CSVDataFile::OPENING_SUCCESS, file.ReadFile(whole.progress, false, 0, 100, MS2, QString()));
        EXPECT_GE(whole.calls, text.size() / threads / mebibyte);
    }

    // The thread sanitizer starts a thread of its own with the process's second thread.
    std::thread([] {}).join();
    const int before = ThreadsOfTheProcess();
    CSVDataFile file(path);
    recordingtest::CancelAtShare cancel(c.cancelAt);
    EXPECT_THROW(file.ReadFile(cancel.progress, false, 0, 100, MS2, QString()), ComputationStopped);
    ASSERT_GE(cancel.cancelledAt, 1);
    EXPECT_EQ(cancel.cancelledAt, cancel.asks);
    EXPECT_EQ(cancel.shareAtCancel, cancel.progress.Fraction());
    EXPECT_LT(cancel.shareAtCancel, 0.9);
    EXPECT_FALSE(file.GetData());
    EXPECT_TRUE(file.GetRawData().isEmpty());
    // None added; one left by an earlier test may have ended meanwhile.
    EXPECT_LE(ThreadsOfTheProcess(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, CSVManyThreadsCancelTest,
                         testing::Values(ManyThreadsCancelCase{"regular", QByteArray(), 0.01},
                                         ManyThreadsCancelCase{"read_again_as_irregular", "\n", 0.2}),
                         [](const testing::TestParamInfo<ManyThreadsCancelCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
