/*
 * Checks how DataLOGFile recognises a biometric recording, reads its header and turns its 16-bit
 * samples into physical values, with fixture files for versions 1 to 4 and for damaged input. The
 * usual path is ReadHeader, then directions written into the shared channel descriptors, then
 * ReadData, whose result is fetched with GetData. A failed or cancelled read leaves GetData null,
 * and the reason is compared both in the Error signal and in the captured log. The last tests
 * write long recordings of their own to check that results do not depend on the thread count and
 * that a cancel takes effect between pieces of one channel.
 */
#include "RecordingTestSupport.h"

#include <Tremdex/DataLOGFile.h>

#include <CancelAtAsk.h>
#include <LogCapture.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

using namespace dorvan::quor::tremdex;
using dorvan::kel::utils::ComputationStopped;
using dorvan::kel::utils::UnitValue;
using recordingtest::Fixture;

namespace {

using Direction = AcquisitionData::ChannelDirection;

// Gives the expected values for raw counts when multiplier, offset and exponent fold into one
// factor. With multiplier 4000, offset 0 and exponent -3 that factor is 4000 / 4000 * 10^-3 =
// 0.001, so a raw 1099 becomes 1.099.
QVector<double> Scaled(const QVector<int>& raw, double factor)
{
    QVector<double> values;
    for (int r : raw)
        values.append(r * factor);
    return values;
}

// The tolerance is relative above 1 and absolute below it: an expected 9859.05 may be off by about
// 1e-8, an expected 0 by 1e-12. A failed ASSERT returns from this helper alone, so the calling
// test goes on to its next check.
void ExpectNear(const QVector<double>& expected, const QVector<double>& actual, const char* what)
{
    // Has to come before the loop, which indexes both vectors by the length of the expected one.
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (int i = 0; i < expected.size(); ++i)
        ASSERT_NEAR(expected[i], actual[i], 1e-12 * std::max(1.0, std::fabs(expected[i]))) << what << " sample " << i;
}

// ---------------------------------------------------------------- identification

struct VersionCase
{
    const char* file;
    // 0 stands for a file in which no version was found, whether or not a warning goes with it.
    int version;
    const char* warningStart; // empty: no warning
};

class DataLOGVersionTest : public testing::TestWithParam<VersionCase>
{
};

TEST_P(DataLOGVersionTest, IdentificationLine)
{
    // Created before the call under test, so that a warning written during that call is among
    // those compared below.
    quortest::ScopedLogCapture log;
    EXPECT_EQ(GetParam().version, DataLOGFile::GetDataLOGFileVersion(Fixture(GetParam().file)));
    const QStringList warnings = log.Warnings();
    if (QString(GetParam().warningStart).isEmpty())
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    else
    {
        // Exactly one warning is wanted, and the assertion also guards the access to warnings[0].
        // Its beginning alone is compared, so the text that follows the listed prefix is left
        // open.
        ASSERT_EQ(1, warnings.size());
        EXPECT_TRUE(warnings[0].startsWith(GetParam().warningStart)) << warnings[0].toStdString();
    }
}

// Version 0 comes in two kinds here. Files that do not look like a biometric recording, the empty
// one included, give it silently, while a recognised file with an unreadable version and a file
// that does not exist give it with a warning. Spelling the identification in capitals counts as
// not recognised.
INSTANTIATE_TEST_SUITE_P(
    Recordings, DataLOGVersionTest,
    testing::Values(VersionCase{"datalog_v1.log", 1, ""}, VersionCase{"datalog_v2.log", 2, ""},
                    VersionCase{"datalog_v3.log", 3, ""},
                    // 16-bit characters without byte-order mark: found through the even positions.
                    VersionCase{"datalog_v4.log", 4, ""}, VersionCase{"datalog_v1_lf.log", 1, ""},
                    VersionCase{"datalog_capitals.log", 0, ""}, VersionCase{"datalog_v4_capitals.log", 0, ""},
                    VersionCase{"datalog_version_letter.log", 0,
                                "DataLOGFile::GetBiometricsVersion - The file looks like a biometric file but the "
                                "version could not be found. line: "},
                    VersionCase{"comma_three_columns.csv", 0, ""}, VersionCase{"empty.csv", 0, ""},
                    VersionCase{"no such file.log", 0, "DataLOGFile::GetBiometricsVersion - \""}),
    [](const testing::TestParamInfo<VersionCase>& info) {
        // GoogleTest accepts letters, digits and underscores in these names, so dots and blanks
        // are replaced. "no such file.log" at index 10 becomes "10_no_such_file_log"; the index
        // keeps names apart even if two files differ just in a replaced character.
        return std::to_string(info.index) + "_" + QString(info.param.file).replace('.', '_').replace(' ', '_').toStdString();
    });

// ---------------------------------------------------------------- descriptors

struct PeriodCase
{
    unsigned int code;
    // In whole hertz, rounded down.
    int rate;
};

class DataLOGPeriodTest : public testing::TestWithParam<PeriodCase>
{
};

// SetPeriod does two things that must stay in step: it keeps the code as given and derives the
// sampling rate from it.
TEST_P(DataLOGPeriodTest, Rate)
{
    DataLOGFileChannelDescriptor descriptor;
    descriptor.SetPeriod(GetParam().code);
    EXPECT_EQ(GetParam().code, descriptor.period);
    EXPECT_EQ(GetParam().rate, descriptor.samplingRate);
}

// Codes below 0x8000 mostly count half-milliseconds: 6 gives 2000 / 6 = 333 Hz. Codes 0 and 3 are
// exceptions with fixed rates of 5000 and 2500 Hz. From 0x8000 on, the remainder counts
// microseconds: 33018 - 32768 = 250, and 1000000 / 250 = 4000 Hz.
INSTANTIATE_TEST_SUITE_P(Recordings, DataLOGPeriodTest,
                         testing::Values(PeriodCase{0, 5000}, PeriodCase{1, 2000}, PeriodCase{2, 1000},
                                         PeriodCase{3, 2500}, PeriodCase{4, 500}, PeriodCase{6, 333},
                                         PeriodCase{20, 100}, PeriodCase{33018, 4000}, PeriodCase{33068, 3333},
                                         PeriodCase{0x8001, 1000000}, PeriodCase{2000, 1},
                                         // Half-milliseconds beyond one second round down to no rate.
                                         PeriodCase{2001, 0},
                                         // A microsecond period of 0 has no rate (and divides by nothing).
                                         PeriodCase{0x8000, 0}));

// The unit text is matched as a whole and without regard to case. Blanks are not trimmed, so " g"
// is not gravity.
TEST(DataLOGFileTest, UnitTexts)
{
    const QList<QPair<QString, UnitValue::Unit>> cases = {
        {"g", UnitValue::GRAVITY},          {"G", UnitValue::GRAVITY},       {"m/s/s", UnitValue::METERSECONDSQUARED},
        {"M/S/S", UnitValue::METERSECONDSQUARED}, {"m/s2", UnitValue::INVALID_UNIT}, {"", UnitValue::INVALID_UNIT},
        {" g", UnitValue::INVALID_UNIT}};
    for (const auto& c : cases)
    {
        DataLOGFileChannelDescriptor descriptor;
        descriptor.SetUnit(c.first);
        EXPECT_EQ(c.second, descriptor.unit) << c.first.toStdString();
    }
    // A descriptor that SetUnit never touched starts in m/s², which differs from the INVALID_UNIT
    // that an empty text sets. The -1 values mark fields not yet read; a channel whose own line is
    // missing from the header keeps these defaults.
    DataLOGFileChannelDescriptor fresh;
    EXPECT_EQ(UnitValue::METERSECONDSQUARED, fresh.unit);
    EXPECT_EQ(AcquisitionData::NO_DIRECTION, fresh.direction);
    EXPECT_EQ(-1, fresh.channelNumber);
    EXPECT_EQ(-1, fresh.sampleCount);
    EXPECT_EQ(-1, fresh.zero);
}

// ---------------------------------------------------------------- versions 1 to 4

struct VersionReadCase
{
    const char* file;
    // Whether the file carries a digital channel besides its three analog ones.
    bool digital;
};

class DataLOGVersionReadTest : public testing::TestWithParam<VersionReadCase>
{
};

// The files hold the same three channels in different format versions, so one set of expectations
// serves them all. What varies is the presence of the digital channel.
TEST_P(DataLOGVersionReadTest, HeaderAndSamples)
{
    // Spans both the header and the sample reading, so the check for no warnings further down
    // covers the two together.
    quortest::ScopedLogCapture log;
    DataLOGFile file;
    const QVector<DataLOGFileChannelDescriptorSPtr> header = file.ReadHeader(Fixture(GetParam().file));
    ASSERT_EQ(3, header.size()) << log.Warnings().join('\n').toStdString();
    for (int i = 0; i < 3; ++i)
    {
        const DataLOGFileChannelDescriptor& channel = *header[i];
        EXPECT_EQ(i, channel.channelNumber);
        EXPECT_EQ(QString("Channel %1").arg(i), channel.title);
        EXPECT_EQ(100, channel.sampleCount);
        // Two half-milliseconds make a period of 1 ms, hence the 1000 Hz on the next line.
        EXPECT_EQ(2u, channel.period);
        EXPECT_EQ(1000, channel.samplingRate);
        EXPECT_EQ(4000, channel.multiplier);
        EXPECT_EQ(0, channel.offset);
        EXPECT_EQ(-3, channel.exponent);
        EXPECT_EQ(0, channel.zero);
        // This is the scaling formula at a raw value of 4000: (4000 * 4000 / 4000 + 0) * 10^-3 =
        // 4.0.
        EXPECT_DOUBLE_EQ(4.0, channel.fullScale);
        EXPECT_EQ(UnitValue::METERSECONDSQUARED, channel.unit);
        EXPECT_EQ(AcquisitionData::NO_DIRECTION, channel.direction);
        EXPECT_FALSE(channel.isDigital);
    }
    EXPECT_EQ(header, file.GetHeader()); // shared, not copied
    // The digital channel is kept apart from the header vector, which stays at three entries with
    // or without it. It has no bit in the channel mask, so its number stays -1.
    const DataLOGFileChannelDescriptorSPtr digital = file.GetDigitalChannel();
    const bool hasDigital = GetParam().digital;
    EXPECT_EQ(hasDigital, bool(digital));
    if (hasDigital)
    {
        ASSERT_TRUE(digital);
        EXPECT_TRUE(digital->isDigital);
        EXPECT_EQ(-1, digital->channelNumber);
        EXPECT_EQ(4, digital->sampleCount);
        EXPECT_EQ(1000, digital->samplingRate);
    }
    // The recording already exists after ReadHeader, with its title and rate, before a single
    // sample has been read.
    ASSERT_TRUE(file.GetData());
    EXPECT_EQ(QString("Biometric DataLOG File"), file.GetData()->GetTitle());
    EXPECT_EQ(1000.0, file.GetData()->GetSamplingFrequency());

    // The header's elements are pointers shared with the file object, so writing a direction here
    // changes what ReadData will use. It has to happen between the two calls, because the samples
    // are filed under these directions during the read.
    header[0]->direction = AcquisitionData::X_DIRECTION;
    header[1]->direction = AcquisitionData::Y_DIRECTION;
    header[2]->direction = AcquisitionData::Z_DIRECTION;
    ASSERT_EQ(DataLOGFile::OPENING_SUCCESS, file.ReadData());
    EXPECT_TRUE(log.Warnings().isEmpty()) << log.Warnings().join('\n').toStdString();
    const AcquisitionDataSPtr data = file.GetData();
    ASSERT_TRUE(data);
    EXPECT_EQ((QList<Direction>{AcquisitionData::X_DIRECTION, AcquisitionData::Y_DIRECTION, AcquisitionData::Z_DIRECTION}),
              data->GetDataDirections());
    // Raw counts as stored in the fixtures: 0 to 99, 1000 to 1099 and 0 down to -99. The three
    // ranges differ so that swapped channels would show, and the last one proves that samples are
    // read as signed.
    QVector<int> x, y, z;
    for (int i = 0; i < 100; ++i)
    {
        x.append(i);
        y.append(1000 + i);
        z.append(-i);
    }
    ExpectNear(Scaled(x, 0.001), data->GetDataByDirection(AcquisitionData::X_DIRECTION), "X");
    ExpectNear(Scaled(y, 0.001), data->GetDataByDirection(AcquisitionData::Y_DIRECTION), "Y");
    ExpectNear(Scaled(z, 0.001), data->GetDataByDirection(AcquisitionData::Z_DIRECTION), "Z");
    if (hasDigital)
    {
        // Low five bits of each word's first byte: 0xE5 -> 5, 0x01 -> 1, 0x00 -> 0, 0x03 -> 3.
        EXPECT_EQ((QVector<short>{5, 1, 0, 3}), data->GetDigitalChannelData());
        // The digital channel brings its own rate, separate from the sampling frequency of the
        // analog data.
        EXPECT_EQ(1000u, data->GetDigitalChannelFrenquency());
    }
    else
        EXPECT_TRUE(data->GetDigitalChannelData().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Recordings, DataLOGVersionReadTest,
                         testing::Values(VersionReadCase{"datalog_v1.log", true}, VersionReadCase{"datalog_v2.log", true},
                                         VersionReadCase{"datalog_v3.log", true}, VersionReadCase{"datalog_v4.log", true},
                                         VersionReadCase{"datalog_v1_lf.log", false},
                                         VersionReadCase{"datalog_v2_no_notes.log", false}),
                         [](const testing::TestParamInfo<VersionReadCase>& info) {
                             return QString(info.param.file).replace('.', '_').toStdString();
                         });

TEST(DataLOGFileTest, Scaling)
{
    DataLOGFile file;
    const QVector<DataLOGFileChannelDescriptorSPtr> header = file.ReadHeader(Fixture("datalog_scaling.log"));
    ASSERT_EQ(4, header.size());
    // The mask has gaps: with bits 0, 1, 3 and 5 set, the header holds four entries whose index
    // and channel number part ways after the second. GetDataForChannel below takes the channel
    // number, so header[2] belongs with channel 3.
    EXPECT_EQ((QList<int>{0, 1, 3, 5}), (QList<int>{header[0]->channelNumber, header[1]->channelNumber,
                                                    header[2]->channelNumber, header[3]->channelNumber}));
    EXPECT_EQ(UnitValue::GRAVITY, header[1]->unit);
    EXPECT_EQ(UnitValue::GRAVITY, header[2]->unit); // "G"
    EXPECT_EQ(UnitValue::INVALID_UNIT, header[3]->unit); // "volts"
    EXPECT_EQ(5, header[2]->zero);
    // Full scale includes the offset but not the conversion from g: the first sample of this
    // channel is the same 1005, multiplied by 9.81.
    EXPECT_DOUBLE_EQ(1005.0, header[2]->fullScale);
    ASSERT_EQ(DataLOGFile::OPENING_SUCCESS, file.ReadData());
    const AcquisitionDataSPtr data = file.GetData();
    // Raw 0x10 0x27 = 10000: (4000 * 10000 / 4000 + 0) * 10^-3 = 10; 0xFF 0xFF = -1.
    ExpectNear({10.0, -0.001, 0.0}, data->GetDataForChannel(0), "m/s/s");
    // The same raw samples as channel 0, but in g, and therefore converted to m/s²: 10 * 9.81 =
    // 98.1 and -0.001 * 9.81 = -0.00981.
    ExpectNear({98.1, -0.00981, 0.0}, data->GetDataForChannel(1), "g");
    // 1005 and -995 lie symmetrically about 5, the offset. It is added before the factor 9.81 is
    // applied; added afterwards, the first value would be 1000 * 9.81 + 5.
    ExpectNear({1005 * 9.81, 505 * 9.81, -995 * 9.81}, data->GetDataForChannel(3), "G with offset");
    // An unknown unit is no error. The samples are scaled as usual and then left without a
    // conversion.
    ExpectNear({0.007, 0.008, 0.009}, data->GetDataForChannel(5), "unknown unit unconverted");
    EXPECT_TRUE(data->GetDataDirections().isEmpty()); // no direction given: kept, not looked up
}

// The product of multiplier and raw value is formed before the division by 4000: 6e10 / 4000 =
// 1.5e7. A 32-bit product would wrap beyond 2147483647. The results are whole numbers that a
// double holds exactly, so they are compared without a tolerance.
TEST(DataLOGFileTest, ScalingBeyondThirtyTwoBits)
{
    DataLOGFile file;
    ASSERT_EQ(1, file.ReadHeader(Fixture("datalog_large_multiplier.log")).size());
    ASSERT_EQ(DataLOGFile::OPENING_SUCCESS, file.ReadData());
    // 2,000,000 x 30,000 = 6e10 does not fit 32 bits.
    EXPECT_EQ((QVector<double>{1.5e7, -1.5e7}), file.GetData()->GetDataForChannel(0));
}

// Channels may differ in rate while the recording has a single frequency. Here the last of the
// five, 100 Hz, wins over the 5000 Hz of the first; the individual rates remain readable in the
// descriptors.
TEST(DataLOGFileTest, RecordingTakesTheRateOfTheLastAnalogChannel)
{
    DataLOGFile file;
    const QVector<DataLOGFileChannelDescriptorSPtr> header = file.ReadHeader(Fixture("datalog_periods.log"));
    ASSERT_EQ(5, header.size());
    QList<int> rates;
    for (const auto& channel : header)
        rates.append(channel->samplingRate);
    EXPECT_EQ((QList<int>{5000, 2500, 333, 4000, 100}), rates);
    EXPECT_EQ(100.0, file.GetData()->GetSamplingFrequency());
}

TEST(DataLOGFileTest, WirelessDigitalChannel)
{
    DataLOGFile file;
    ASSERT_EQ(3, file.ReadHeader(Fixture("datalog_wireless.log")).size());
    const DataLOGFileChannelDescriptorSPtr digital = file.GetDigitalChannel();
    // The digital channel's pointer is null when the file has none, so it must be asserted before
    // the title is read through it.
    ASSERT_TRUE(digital);
    EXPECT_EQ(QString(" Marker"), digital->title); // untrimmed
    EXPECT_EQ(100, digital->samplingRate);
    ASSERT_EQ(DataLOGFile::OPENING_SUCCESS, file.ReadData());
    EXPECT_EQ((QVector<short>{5, 2}), file.GetData()->GetDigitalChannelData());
    EXPECT_EQ(100u, file.GetData()->GetDigitalChannelFrenquency());
}

struct SoundCase
{
    const char* file;
    int headerSize;
    // Channel numbers that end up with samples. There can be fewer than headerSize, since a
    // channel may have a descriptor but no block of data.
    QList<int> ids;
};

class DataLOGSoundReadTest : public testing::TestWithParam<SoundCase>
{
};

// These headers are unusual yet readable, so they must neither fail nor leave a warning.
TEST_P(DataLOGSoundReadTest, ReadsWithoutWarning)
{
    quortest::ScopedLogCapture log;
    DataLOGFile file;
    // An empty header vector alone does not mean failure. With a mask of 0 it is the correct
    // result and ReadData still succeeds, whereas after a broken header GetData is null and
    // ReadData reports an error.
    EXPECT_EQ(GetParam().headerSize, file.ReadHeader(Fixture(GetParam().file)).size());
    ASSERT_EQ(DataLOGFile::OPENING_SUCCESS, file.ReadData());
    EXPECT_EQ(GetParam().ids, file.GetData()->GetDataIds());
    EXPECT_TRUE(log.Warnings().isEmpty()) << log.Warnings().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, DataLOGSoundReadTest,
    testing::Values(
        // Mask 0: a recording without channels.
        SoundCase{"datalog_mask_zero.log", 0, {}},
        // "Recorded= 7": the blank before the mask gives an empty first piece, the mask 0.
        SoundCase{"datalog_recorded_leading_blank.log", 0, {}},
        // Wireless value 3 without a digital channel: its title line is read and dropped.
        SoundCase{"datalog_wireless_without_digital.log", 3, {0, 1, 2}},
        // A digital line in channel 0's turn: channel 0 keeps its defaults and has no block.
        SoundCase{"datalog_channel_d_in_analog_turn.log", 2, {1}},
        SoundCase{"datalog_v4_no_notes.log", 3, {0, 1, 2}}),
    [](const testing::TestParamInfo<SoundCase>& info) { return QString(info.param.file).replace('.', '_').toStdString(); });

// ---------------------------------------------------------------- broken files

struct BrokenHeaderCase
{
    const char* file;
    const char* message; // after "Error opening the biomec header file <path>: "; empty: no warning
};

class DataLOGBrokenHeaderTest : public testing::TestWithParam<BrokenHeaderCase>
{
};

// A fault anywhere in the header discards all of it: no descriptors, no digital channel and no
// recording remain, even if earlier lines were read well.
TEST_P(DataLOGBrokenHeaderTest, EmptyHeaderAndNoRecording)
{
    const QString path = Fixture(GetParam().file);
    quortest::ScopedLogCapture log;
    DataLOGFile file;
    QStringList errors;
    // Connected before ReadHeader, so the later count of exactly one message also shows that
    // ReadHeader itself emits no Error. Its fault goes to the log first and reaches the user when
    // ReadData is called.
    QObject::connect(&file, &DataLOGFile::Error, [&errors](const QString& message) { errors.append(message); });
    EXPECT_TRUE(file.ReadHeader(path).isEmpty());
    EXPECT_FALSE(file.GetData());
    EXPECT_FALSE(file.GetDigitalChannel());
    if (QString(GetParam().message).isEmpty())
        EXPECT_TRUE(log.Warnings().isEmpty()) << log.Warnings().join('\n').toStdString();
    else
        EXPECT_EQ(QStringList{"Error opening the biomec header file " + path + ": " + GetParam().message}, log.Warnings());
    // Nothing to read: an error that names its reason, the header's fault among it, to the
    // caller (whose box the user reads) and in the log alike.
    EXPECT_EQ(DataLOGFile::OPENING_ERROR, file.ReadData());
    ASSERT_EQ(1, errors.size());
    const QString noHeader = "No Biometrics DataLOG header was read from the file, so its samples cannot be placed.";
    // ReadData appends the remembered header fault to its general sentence, separated by a blank.
    // Without a recorded fault the sentence must stand alone, with no trailing blank.
    if (QString(GetParam().message).isEmpty())
        EXPECT_EQ(noHeader, errors[0]);
    else
        EXPECT_TRUE(errors[0].startsWith(noHeader + " " + GetParam().message)) << errors[0].toStdString();
    // The last warning is taken because a fault logged by ReadHeader comes before it in the same
    // capture.
    EXPECT_EQ("DataLOGFile::ReadData - " + errors[0], log.Warnings().last()) << log.Warnings().join('\n').toStdString();
}

// The cases follow the header from its start and end times through the mask and the channel lines
// to the digital ones. A period of 2001 half-milliseconds gives 2000 / 2001 = 0 Hz in whole
// numbers: the descriptor's SetPeriod accepts that, so it is the header reading that must refuse
// it.
INSTANTIATE_TEST_SUITE_P(
    Recordings, DataLOGBrokenHeaderTest,
    testing::Values(
        BrokenHeaderCase{"broken_eof_in_header.log", "The header ends before its last line."},
        BrokenHeaderCase{"broken_eof_after_id.log", "The header ends before its last line."},
        BrokenHeaderCase{"broken_v4_odd_bytes.log", "The header ends before its last line."},
        BrokenHeaderCase{"broken_start_without_equals.log", "The size of the header Start is not 2"},
        BrokenHeaderCase{"broken_start_key.log",
                         "Expected the start date time but it was not found.BEGIN = 12/03/2020 10:15:00 -- split line first:BEGIN "},
        BrokenHeaderCase{"broken_end_key.log",
                         "Expected the end date time but it was not found. STOP = 12/03/2020 10:25:00 -- split line first:STOP "},
        BrokenHeaderCase{"broken_no_recorded.log", ""},
        BrokenHeaderCase{"broken_recorded_two_equals.log", "The size of the header Recorded is not 2"},
        BrokenHeaderCase{"broken_channel_six_values.log", "The size of the header channel value is not 7"},
        BrokenHeaderCase{"broken_channel_key.log", "The size of the header channel key is not 2"},
        BrokenHeaderCase{"broken_channel_number.log", "Could not convert the channel number to int. index: 0 - splitKey: X1"},
        BrokenHeaderCase{"broken_title_without_equals.log", "The size of the title is not 2"},
        BrokenHeaderCase{"broken_digital_key.log", "Expected the digital channel line but got"},
        BrokenHeaderCase{"broken_digital_values.log", "The size of the header digital parameters is not 2"},
        BrokenHeaderCase{"broken_digital_count.log", "The digital data size is not valid"},
        BrokenHeaderCase{"broken_digital_period.log", "The digital period size is not valid"},
        BrokenHeaderCase{"broken_wireless_key.log", "Expected the digital channel line but got"},
        BrokenHeaderCase{"broken_negative_count.log", "The sample count of the header channel is not valid"},
        BrokenHeaderCase{"broken_negative_digital_count.log", "The digital data size is not valid"},
        BrokenHeaderCase{"broken_period_8000.log", "The period of the header channel is not valid"},
        // Rates of 0 Hz, and fields that used to read as 0 when they were no numbers.
        BrokenHeaderCase{"broken_period_18000.log", "The period of the header channel is not valid"},
        BrokenHeaderCase{"broken_period_2001.log", "The period of the header channel is not valid"},
        BrokenHeaderCase{"broken_digital_period_2001.log", "The digital period size is not valid"},
        BrokenHeaderCase{"broken_count_not_a_number.log", "The sample count of the header channel is not a number: many"},
        BrokenHeaderCase{"broken_period_not_a_number.log", "The period of the header channel is not a number: fast"},
        BrokenHeaderCase{"broken_multiplier_not_a_number.log", "The multiplier of the header channel is not a number: 4k"},
        BrokenHeaderCase{"broken_offset_not_a_number.log", "The offset of the header channel is not a number: zero"},
        BrokenHeaderCase{"broken_exponent_not_a_number.log", "The exponent of the header channel is not a number: milli"}),
    [](const testing::TestParamInfo<BrokenHeaderCase>& info) { return QString(info.param.file).replace('.', '_').toStdString(); });

struct BrokenDataCase
{
    const char* file;
    // What is wrong and where, in the log and after the general sentence in the Error
    // message; channels named as the channel dialog labels them (bit n is "Channel n+1").
    const char* cause;
};

// GoogleTest finds this overload through the namespace of the type, so it must stay beside the
// struct. Failures then show the file name instead of the bytes of the structure.
void PrintTo(const BrokenDataCase& c, std::ostream* os) { *os << c.file; }

class DataLOGBrokenDataTest : public testing::TestWithParam<BrokenDataCase>
{
};

// Here the header is sound and the sample blocks are too short for the counts it promises. The
// message must name the channel in which the data run out and how many whole samples it still had.
TEST_P(DataLOGBrokenDataTest, ErrorSignalSaysWhatIsWrongAndNoRecording)
{
    const QString path = Fixture(GetParam().file);
    DataLOGFile file;
    QStringList errors;
    QObject::connect(&file, &DataLOGFile::Error, [&errors](const QString& message) { errors.append(message); });
    ASSERT_FALSE(file.ReadHeader(path).isEmpty());
    // Started after ReadHeader, so the list compared at the end holds what ReadData logged and
    // nothing from the header.
    quortest::ScopedLogCapture log;
    EXPECT_EQ(DataLOGFile::OPENING_ERROR, file.ReadData());
    // ReadHeader had already created a recording; the failed read has to drop it rather than leave
    // one that is partly filled.
    EXPECT_FALSE(file.GetData());
    const QString cause = GetParam().cause;
    EXPECT_EQ(QStringList{"There was an error while opening the file. Verify that the file is actually a Biometrics data "
                          "file. " + cause},
              errors);
    EXPECT_EQ(QStringList{"Error opening the biomec file " + path + ": " + cause}, log.Warnings());
}

// Samples take two bytes. In the truncated file 3 * 50 * 2 - 7 = 293 bytes remain; two channels
// use 200, and the other 93 make 46 samples and one spare byte. The count of 2000000000 needs 4e9
// bytes, more than a signed 32-bit size can express, and must still end in this message.
INSTANTIATE_TEST_SUITE_P(
    Recordings, DataLOGBrokenDataTest,
    testing::Values(
        BrokenDataCase{"broken_count_beyond_file.log", "The file ends in Channel 1: it holds 2 of its 2000000000 samples."},
        // Three channels of 50 samples less 7 bytes: 46 samples and a byte of the third.
        BrokenDataCase{"broken_truncated_data.log", "The file ends in Channel 3: it holds 46 of its 50 samples."},
        BrokenDataCase{"broken_cut_in_second_channel.log", "The file ends in Channel 2: it holds 300 of its 600 samples."},
        BrokenDataCase{"broken_cut_in_channel_of_bit_5.log", "The file ends in Channel 6: it holds 8 of its 10 samples."},
        BrokenDataCase{"broken_digital_beyond_file.log", "The file ends in Channel D: it holds 2 of its 999999 samples."}),
    [](const testing::TestParamInfo<BrokenDataCase>& info) {
        return QString(info.param.file).replace('.', '_').toStdString();
    });

TEST(DataLOGFileTest, ReadDataNeedsAHeaderAndReadsTheFileAgainEachTime)
{
    DataLOGFile file;
    // Without a header there is no file and no layout to read from, so this is an ordinary error
    // result. The object stays usable, as the next lines show.
    EXPECT_EQ(DataLOGFile::OPENING_ERROR, file.ReadData());
    ASSERT_EQ(3, file.ReadHeader(Fixture("datalog_v2.log")).size());
    ASSERT_EQ(DataLOGFile::OPENING_SUCCESS, file.ReadData());
    // Holding this pointer keeps the first recording alive. Its address therefore cannot be reused
    // for the second one, and the comparison of the two pointers below is meaningful.
    const AcquisitionDataSPtr first = file.GetData();
    // The stream is closed after a read: the next one opens the file again, into a new recording.
    ASSERT_EQ(DataLOGFile::OPENING_SUCCESS, file.ReadData());
    EXPECT_NE(file.GetData(), first);
    EXPECT_EQ(file.GetData()->GetSamplingFrequency(), first->GetSamplingFrequency());
}

TEST(DataLOGFileTest, ANewHeaderForgetsTheOldFile)
{
    DataLOGFile file;
    ASSERT_EQ(3, file.ReadHeader(Fixture("datalog_wireless.log")).size());
    ASSERT_TRUE(file.GetDigitalChannel());
    // The same object reads a file without a digital channel. If the old descriptor survived,
    // ReadData would look for a digital block that this file does not have.
    ASSERT_EQ(3, file.ReadHeader(Fixture("datalog_v2_no_notes.log")).size());
    EXPECT_FALSE(file.GetDigitalChannel());
    ASSERT_EQ(DataLOGFile::OPENING_SUCCESS, file.ReadData());
    EXPECT_TRUE(file.GetData()->GetDigitalChannelData().isEmpty());
    // A file that is no DataLOG recording clears the state too, although a successful read came
    // just before it.
    EXPECT_TRUE(file.ReadHeader(Fixture("comma_three_columns.csv")).isEmpty());
    EXPECT_FALSE(file.GetData());
}

// ---------------------------------------------------------------- progress and cancel

TEST(DataLOGFileTest, ProgressRisesToOneHundred)
{
    DataLOGFile file;
    ASSERT_EQ(3, file.ReadHeader(Fixture("datalog_v3.log")).size());
    QList<int> progress;
    // Connected after ReadHeader, so the list starts with the first value that ReadData reports.
    QObject::connect(&file, &DataLOGFile::Progress, [&progress](int p) { progress.append(p); });
    ASSERT_EQ(DataLOGFile::OPENING_SUCCESS, file.ReadData());
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(0, progress.first());
    EXPECT_EQ(100, progress.last());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // In a sorted list equal values are neighbours, so this rules out repeats altogether. The
    // values are 0, 20, 40, 60, 80 and 100: four blocks of 20 each, and a last step after the
    // digital block.
    EXPECT_EQ(progress.end(), std::adjacent_find(progress.begin(), progress.end())); // no repeats
    // Three analog blocks of 100 samples and a digital block of 4, each a piece of its own and
    // an equal share of the read: the progress moves at the end of each.
    EXPECT_EQ(6, progress.size()) << progress.size() << " values";
}

class DataLOGCancelTest : public testing::TestWithParam<int>
{
};

TEST_P(DataLOGCancelTest, CancelAtProgress)
{
    DataLOGFile file;
    ASSERT_EQ(3, file.ReadHeader(Fixture("datalog_v2.log")).size());
    file.CancelReadFile(); // before the read: wiped by its start
    const int at = GetParam();
    int after = 0;
    bool cancelled = false;
    // Runs inside ReadData, while the read waits for the slot to return. The count is taken before
    // the cancel is set, so the signal that triggers the cancel is not counted, but a later one
    // would be.
    QObject::connect(&file, &DataLOGFile::Progress, [&](int p) {
        if (cancelled)
            ++after;
        if (p >= at && !cancelled)
        {
            file.CancelReadFile();
            cancelled = true;
        }
    });
    EXPECT_EQ(DataLOGFile::OPENING_CANCELLED, file.ReadData());
    // Holds even for the cancel at 80, when all sample blocks have been read: a cancelled read
    // gives no recording, however far it got.
    EXPECT_FALSE(file.GetData());
    EXPECT_EQ(after, 0); // stops at the ask that shows the progress
}

// In the first block, at the end of the third, and at the end of the digital block.
INSTANTIATE_TEST_SUITE_P(Recordings, DataLOGCancelTest, testing::Values(0, 60, 80));

// ---------------------------------------------------------------- long channels on many threads

// Channels longer than a block are converted on several threads, and read a piece of a
// mebibyte at a time (512 Ki samples): one thread or eight, every sample is that of the
// formula across the pieces' edges, bit for bit the same, and the progress still rises to 100.
TEST(DataLOGFileTest, LongChannelsReadAlikeOnAnyNumberOfThreads)
{
    // Two pieces hold 2 * 524288 = 1048576 samples, which leaves 151425 for the third. The odd
    // count also keeps the channel's end away from round block sizes.
    const int samples = 1200001; // two whole pieces and a part of one
    QTemporaryDir dir;
    const QString path = recordingtest::WriteDataLOG(dir.filePath("long.log"), {samples, samples, samples});
    ASSERT_FALSE(path.isEmpty());
    // Results of the run on one thread, against which the run on eight is compared.
    QVector<QVector<double>> first;
    for (int threads : {1, 8}) {
        QVector<QVector<double>> channels;
        {
            // Needs a name: an unnamed temporary would be destroyed at once, before the read. The
            // inner block ends its life, and that of the file object, before the long comparison
            // starts.
            const quortest::WorkerThreads count(threads);
            DataLOGFile file;
            const QVector<DataLOGFileChannelDescriptorSPtr> header = file.ReadHeader(path);
            ASSERT_EQ(3, header.size());
            for (int c = 0; c < 3; ++c)
                header[c]->direction = Direction(c + 1);
            QList<int> progress;
            QObject::connect(&file, &DataLOGFile::Progress, [&progress](int p) { progress.append(p); });
            ASSERT_EQ(DataLOGFile::OPENING_SUCCESS, file.ReadData());
            EXPECT_EQ(100, progress.last());
            EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
            // Copied out by channel number, because the file object is gone when the values are
            // checked.
            for (int c = 0; c < 3; ++c)
                channels.append(file.GetData()->GetDataForChannel(c));
        }
        for (int c = 0; c < 3; ++c) {
            const QVector<double>& values = channels[c];
            ASSERT_EQ(samples, values.size());
            for (int i = 0; i < samples; ++i) {
                // Channel 1 is written in g, so its expected values carry the extra factor 9.81;
                // the other two are in m/s² already.
                const double expected = recordingtest::DataLOGRaw(c, i) * 0.001 * (c == 1 ? 9.81 : 1.0);
                // An ASSERT stops at the first wrong sample, where an EXPECT could print more than
                // a million messages.
                ASSERT_NEAR(expected, values[i], 1e-12 * std::max(1.0, std::fabs(expected))) << c << " " << i;
            }
        }
        // The tolerance above would hide a last-bit difference that depends on how the samples
        // were split among threads. This comparison between the two runs would reveal it.
        if (first.isEmpty())
            first = channels;
        else
            for (int c = 0; c < 3; ++c)
                EXPECT_TRUE(recordingtest::SameValues(first[c], channels[c])) << c;
    }
}

// ---------------------------------------------------------------- a Cancel inside a long channel

// 16 Mi samples: a block of 32 MB.
constexpr int LONG_CHANNEL = 1 << 24;

struct LongCancelCase
{
    const char* name;
    // One entry for each analog channel, giving its number of samples.
    QVector<int> analogSamples;
    int digitalSamples; // none when negative
    // The first ask once the read has reported at least this share, in the long channel,
    // cancels the read.
    double cancelAt;
};

// Prints the short name in place of the structure's contents.
void PrintTo(const LongCancelCase& c, std::ostream* os) { *os << c.name; }

class DataLOGLongCancelTest : public testing::TestWithParam<LongCancelCase>
{
};

// A long channel is read and converted a piece of a mebibyte at a time, and the read asks
// between the pieces: at least once for every mebibyte that the asking thread reads (a read
// that took the channel's block at once would read all 32 MB of it before it asked). Cancelled
// inside the long channel, the read throws at the ask that found the cancel, asks no more and
// keeps nothing.
TEST_P(DataLOGLongCancelTest, AsksBetweenPiecesAndStopsAtTheCancel)
{
    const LongCancelCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = recordingtest::WriteDataLOG(dir.filePath("long.log"), c.analogSamples, c.digitalSamples);
    ASSERT_FALSE(path.isEmpty());
    // With two threads the asking thread may read just half of the pieces, which is why the
    // expected number of asks is divided by this count.
    const int threads = 2;
    const qint64 mebibyte = qint64(1) << 20;
    const quortest::WorkerThreads count(threads);
    // Each DataLOGFile needs its own header reading and directions before ReadData. The size is
    // returned and asserted by the test, since ASSERT macros cannot be used in a lambda that
    // returns a value.
    const auto headerOf = [&](DataLOGFile& file) {
        const QVector<DataLOGFileChannelDescriptorSPtr> header = file.ReadHeader(path);
        for (int i = 0; i < header.size(); ++i)
            header[i]->direction = Direction(i + 1);
        return header.size();
    };
    {
        // A first read without a cancel counts the asks. Two bytes for each of 16777216 samples
        // make 32 mebibytes, so with two threads at least 16 asks are expected.
        quortest::CancelAtAsk whole;
        DataLOGFile file;
        ASSERT_EQ(c.analogSamples.size(), headerOf(file));
        ASSERT_EQ(DataLOGFile::OPENING_SUCCESS, file.ReadData(whole.progress));
        EXPECT_GE(whole.calls, 2 * qint64(LONG_CHANNEL) / threads / mebibyte);
    }

    DataLOGFile file;
    ASSERT_EQ(c.analogSamples.size(), headerOf(file));
    recordingtest::CancelAtShare cancel(c.cancelAt);
    // A cancel through the progress argument leaves ReadData as an exception, unlike
    // CancelReadFile, which makes it return OPENING_CANCELLED.
    EXPECT_THROW(file.ReadData(cancel.progress), ComputationStopped);
    // Shows that the cancel really took place. The two comparisons after it then prove that no
    // further ask followed and that the reported share did not move on.
    ASSERT_GE(cancel.cancelledAt, 1);
    EXPECT_EQ(cancel.cancelledAt, cancel.asks);
    EXPECT_EQ(cancel.shareAtCancel, cancel.progress.Fraction());
    EXPECT_FALSE(file.GetData());
}

// In the first channel, long, before a short one; in the digital channel, long, after a short
// analog one (whose share of the read ends below a half).
INSTANTIATE_TEST_SUITE_P(Recordings, DataLOGLongCancelTest,
                         testing::Values(LongCancelCase{"analog", {LONG_CHANNEL, 1000}, -1, 0.1},
                                         LongCancelCase{"digital", {1000}, LONG_CHANNEL, 0.6}),
                         [](const testing::TestParamInfo<LongCancelCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
