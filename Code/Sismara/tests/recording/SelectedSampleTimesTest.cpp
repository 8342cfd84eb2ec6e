#include <Sismara/recording/RawViewData.h>
#include <Sismara/recording/SelectedSampleTimes.h>

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <utility>
#include <vector>

using namespace dorvan::quor::sismara;
using dorvan::quor::tremdex::AcquisitionData;
using dorvan::quor::tremdex::AcquisitionDataSPtr;

namespace {

// `count` samples at `frequency` per second, each holding its own index: a selected sample
// says where in the recording it was taken.
AcquisitionDataSPtr IndexRecording(int count, int frequency)
{
    AcquisitionDataSPtr data = boost::make_shared<AcquisitionData>();
    data->SetSamplingFrequency(frequency);
    QVector<double> samples(count);
    for (int i = 0; i < count; ++i)
        samples[i] = i;
    data->AddAccelerationData(1, samples, AcquisitionData::X_DIRECTION);
    return data;
}

struct Section
{
    qint64 first;
    qint64 end;
    qint64 recordingStart;
};

struct Lookup
{
    qint64 index;
    int section;
    qint64 recordingIndex;
};

struct TimesCase
{
    const char* name;
    std::vector<std::pair<double, double>> selections; // seconds, of 1000 samples at 100 per second
    std::vector<Section> sections;
    std::vector<Lookup> lookups;
};

void PrintTo(const TimesCase& c, std::ostream* os) { *os << c.name; }

class SelectedSampleTimesTest : public ::testing::TestWithParam<TimesCase>
{
protected:
    static constexpr int Frequency = 100;

    static std::unique_ptr<RawViewData> View(const TimesCase& c)
    {
        auto view = std::make_unique<RawViewData>(IndexRecording(1000, Frequency), 1);
        for (const auto& range : c.selections)
            view->AddSelection(QRectF(QPointF(range.first, -1.0), QPointF(range.second, 1.0)));
        return view;
    }
};

// The sections and lookups of the case, worked out by hand from the selections' edges.
TEST_P(SelectedSampleTimesTest, SectionsAndLookupsAreThoseOfTheSelection)
{
    const TimesCase& c = GetParam();
    const std::unique_ptr<RawViewData> view = View(c);
    const SelectedSampleTimes times(*view);
    EXPECT_EQ(double(Frequency), times.SamplingFrequency());
    ASSERT_EQ(int(c.sections.size()), times.SectionCount());
    for (int k = 0; k < times.SectionCount(); ++k) {
        EXPECT_EQ(c.sections[k].first, times.SectionFirst(k)) << "section " << k;
        EXPECT_EQ(c.sections[k].end, times.SectionEnd(k)) << "section " << k;
        if (c.sections[k].end > c.sections[k].first) {
            EXPECT_EQ(c.sections[k].recordingStart, times.SectionRecordingStart(k)) << "section " << k;
            EXPECT_DOUBLE_EQ(c.sections[k].recordingStart / 100.0, times.SectionStartTime(k)) << "section " << k;
            EXPECT_DOUBLE_EQ((c.sections[k].recordingStart + c.sections[k].end - c.sections[k].first) / 100.0,
                             times.SectionEndTime(k))
                << "section " << k;
        }
    }
    EXPECT_EQ(c.sections.empty() ? 0 : c.sections.back().end, times.SampleCount());
    for (const Lookup& lookup : c.lookups) {
        EXPECT_EQ(lookup.section, times.SectionOf(lookup.index)) << "sample " << lookup.index;
        EXPECT_EQ(lookup.recordingIndex, times.RecordingIndexOf(lookup.index)) << "sample " << lookup.index;
        EXPECT_DOUBLE_EQ(lookup.recordingIndex / 100.0, times.TimeOf(lookup.index)) << "sample " << lookup.index;
    }
}

// Every selected sample holds its own index in the recording: the mapping tells each one's
// place and time as the selected samples themselves do, and its section holds it.
TEST_P(SelectedSampleTimesTest, EverySelectedSampleIsWhereItWasTaken)
{
    const std::unique_ptr<RawViewData> view = View(GetParam());
    const SelectedSampleTimes times(*view);
    const QVector<double> selected = view->GetSelectedData();
    ASSERT_EQ(selected.size(), times.SampleCount());
    for (int i = 0; i < selected.size(); ++i) {
        ASSERT_EQ(qint64(selected[i]), times.RecordingIndexOf(i)) << "sample " << i;
        ASSERT_EQ(selected[i] / Frequency, times.TimeOf(i)) << "sample " << i;
        const int section = times.SectionOf(i);
        ASSERT_LE(times.SectionFirst(section), i) << "sample " << i;
        ASSERT_LT(i, times.SectionEnd(section)) << "sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Selections, SelectedSampleTimesTest,
    ::testing::Values(
        // The whole recording, from its first sample on.
        TimesCase{"NoSelection", {}, {{0, 1000, 0}}, {{0, 0, 0}, {500, 0, 500}, {999, 0, 999}}},
        // Samples 250 to 499: the first selected sample was taken at 2.5 s, not at 0.
        TimesCase{"OneSectionNotAtZero", {{2.5, 5.0}}, {{0, 250, 250}}, {{0, 0, 250}, {249, 0, 499}}},
        // Samples 100 to 199 and 500 to 749: a section's first and last samples on either side of
        // the join.
        TimesCase{"TwoSections",
                  {{1.0, 2.0}, {5.0, 7.5}},
                  {{0, 100, 100}, {100, 350, 500}},
                  {{0, 0, 100}, {99, 0, 199}, {100, 1, 500}, {349, 1, 749}}},
        // A selection shorter than one sample period holds no sample: it stays a section, and the
        // samples after it belong to the next one.
        TimesCase{"SectionWithoutSamples",
                  {{1.0, 2.0}, {3.001, 3.005}, {5.0, 6.0}},
                  {{0, 100, 100}, {100, 100, 0}, {100, 200, 500}},
                  {{99, 0, 199}, {100, 2, 500}, {199, 2, 599}}},
        // Past the recording's end: the second selection holds no sample.
        TimesCase{"SectionPastTheEnd", {{9.0, 9.5}, {20.0, 30.0}}, {{0, 50, 900}, {50, 50, 0}}, {{49, 0, 949}}}),
    [](const ::testing::TestParamInfo<TimesCase>& info) { return std::string(info.param.name); });

// Built from the two vectors themselves: places before the first and past the last selected
// sample run on from their sections, and no selected sample gives no section.
TEST(SelectedSampleTimes, PlacesOutsideTheSelectedSamplesRunOnFromTheEndSections)
{
    const SelectedSampleTimes times(1000.0, {0, 4000, 9000}, {0, 10, 20});
    EXPECT_EQ(30, times.SampleCount());
    EXPECT_EQ(1, times.SectionOf(-5));
    EXPECT_EQ(3995, times.RecordingIndexOf(-5));
    EXPECT_EQ(2, times.SectionOf(30));
    EXPECT_EQ(9020, times.RecordingIndexOf(30));
    EXPECT_DOUBLE_EQ(9.02, times.TimeOf(30));

    const SelectedSampleTimes none;
    EXPECT_EQ(0, none.SampleCount());
    EXPECT_EQ(0, none.SectionCount());
    EXPECT_EQ(-1, none.SectionOf(0));
    EXPECT_EQ(7, none.RecordingIndexOf(7));
}

} // namespace
