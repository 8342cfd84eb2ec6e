// The fixture that the view tests open holds what they assume, read by the program's own
// readers: rate, length, the sine of each axis and the digital marker.
#include "SineFixture.h"

#include <Tremdex/CSVDataFile.h>
#include <Tremdex/DataLOGFile.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace dorvan::quor::tremdex;
using dorvan::kel::utils::UnitValue;

namespace {

// Compares the samples with sines of amplitude 1 and phase 0 that start at sample 0. An ASSERT
// that fails here ends only this helper, and the calling test goes on.
void ExpectSines(const AcquisitionDataSPtr& data, double tolerance)
{
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetSamplingFrequency(), sinefixture::RATE);
    ASSERT_EQ(data->GetDataSize(), unsigned(sinefixture::SAMPLES));
    for (int direction = 1; direction <= 3; ++direction) {
        const QVector<double> samples = data->GetDataByDirection(AcquisitionData::ChannelDirection(direction));
        double largest = 0.0;
        // A step of 7 shares no factor with the periods of 125 samples (8 Hz and, as two cycles,
        // 16 Hz) and 250 samples (4 Hz), so the check still visits every phase and comes as close
        // to the crest as the sampling allows, about 0.99992.
        for (int i = 0; i < samples.size(); i += 7) {
            const double t = double(i) / sinefixture::RATE;
            ASSERT_NEAR(samples[i], std::sin(2.0 * M_PI * sinefixture::FREQUENCY[direction] * t), tolerance)
                << "direction " << direction << " sample " << i;
            largest = std::max(largest, std::abs(samples[i]));
        }
        // An empty channel skips the loop and leaves 0 here, so it fails too.
        EXPECT_NEAR(largest, 1.0, 1e-3);
    }
}

TEST(SineFixtureTest, DelimitedFilesHoldTheThreeSines)
{
    CSVDataFile plain(sinefixture::ThreeColumns());
    ASSERT_EQ(plain.GetNumberOfColumns(), 3);
    ASSERT_EQ(plain.ReadFile(false, 0, sinefixture::RATE, UnitValue::METERSECONDSQUARED), CSVDataFile::OPENING_SUCCESS);
    ExpectSines(plain.GetData(), 1e-8);

    CSVDataFile stamped(sinefixture::WithTimeStamps());
    ASSERT_EQ(stamped.GetNumberOfColumns(), 4);
    // No rate is passed this time, yet ExpectSines wants 1000 Hz, so it has to come from the time
    // stamps.
    ASSERT_EQ(stamped.ReadFile(true, 1, 0, UnitValue::METERSECONDSQUARED), CSVDataFile::OPENING_SUCCESS);
    ExpectSines(stamped.GetData(), 1e-8);
}

TEST(SineFixtureTest, DataLogHoldsTheSinesAndTheMarker)
{
    DataLOGFile file;
    const QVector<DataLOGFileChannelDescriptorSPtr> header = file.ReadHeader(sinefixture::DataLog());
    ASSERT_EQ(header.size(), 3);
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_EQ(header[channel]->title.trimmed(), QStringLiteral("ACC ") + QLatin1Char("XYZ"[channel]));
        // The directions are set between ReadHeader and ReadData, because ExpectSines asks for the
        // samples by direction.
        header[channel]->direction = AcquisitionData::ChannelDirection(channel + 1);
    }
    ASSERT_EQ(file.ReadData(), DataLOGFile::OPENING_SUCCESS);
    // Rounding to steps of 1e-4 is off by up to 0.5e-4; the rest is slack.
    ExpectSines(file.GetData(), 0.6e-4);

    const QVector<short> marker = file.GetData()->GetDigitalChannelData();
    EXPECT_EQ(file.GetData()->GetDigitalChannelFrenquency(), 100u);
    ASSERT_EQ(marker.size(), 6000);
    // At 100 Hz, 10 s are 1000 values, so the marker flips at index 1000 and again at 2000.
    EXPECT_EQ(marker[999], 0);
    EXPECT_EQ(marker[1000], 1);
    EXPECT_EQ(marker[1999], 1);
    EXPECT_EQ(marker[2000], 0);
}

} // namespace
