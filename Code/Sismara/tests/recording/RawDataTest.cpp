#include <Sismara/recording/RawData.h>
#include <Utils/ParallelWork.h>

#include <LogCapture.h>

#include "CancelAtAsk.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

using namespace dorvan::quor::sismara;
namespace kel = dorvan::kel;
using dorvan::quor::tremdex::AcquisitionData;
using dorvan::quor::tremdex::AcquisitionDataSPtr;
using dorvan::kel::utils::ComputationProgress;
using dorvan::kel::utils::ComputationStopped;

namespace {

typedef QList<QPair<double, double>> Ranges;

QRectF Range(double left, double right)
{
    // Only the edges carry meaning; a vertical extent rides along.
    return QRectF(QPointF(left, -1.0), QPointF(right, 1.0));
}

Ranges Edges(const QVector<QRectF>& selections)
{
    Ranges edges;
    for (const QRectF& selection : selections)
        edges.append({selection.left(), selection.right()});
    return edges;
}

// Sample i of every axis is `i` plus 1000 for Y and 2000 for Z, so a sample tells where it
// came from.
AcquisitionDataSPtr Recording(int count, int frequency)
{
    AcquisitionDataSPtr data = boost::make_shared<AcquisitionData>();
    data->SetSamplingFrequency(frequency);
    for (int axis = 1; axis <= 3; ++axis) {
        QVector<double> samples(count);
        for (int i = 0; i < count; ++i)
            samples[i] = i + 1000.0 * (axis - 1);
        data->AddAccelerationData(axis, samples, static_cast<AcquisitionData::ChannelDirection>(axis));
    }
    return data;
}

AcquisitionDataSPtr RecordingOf(const QVector<double>& samples, int frequency)
{
    AcquisitionDataSPtr data = boost::make_shared<AcquisitionData>();
    data->SetSamplingFrequency(frequency);
    data->AddAccelerationData(0, samples, AcquisitionData::X_DIRECTION);
    return data;
}

QVector<double> Indexes(int first, int count)
{
    QVector<double> values;
    for (int i = 0; i < count; ++i)
        values.append(first + i);
    return values;
}

struct SelectionCase
{
    const char* name;
    Ranges before;
    QPair<double, double> change;
    Ranges after;
};

void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

class AddSelectionTest : public ::testing::TestWithParam<SelectionCase>
{
};

TEST_P(AddSelectionTest, MergesOverlappingAndTouchingRanges)
{
    const SelectionCase& c = GetParam();
    RawViewData view(Recording(1000, 100), 1);
    for (const auto& range : c.before)
        view.AddSelection(Range(range.first, range.second));
    QSignalSpy changed(view.Announcer(), &ChangeAnnouncer::PropertyChanged);
    const quint64 revision = view.GetRevision();
    view.AddSelection(Range(c.change.first, c.change.second));
    EXPECT_EQ(c.after, Edges(view.GetSelections()));
    // A range already wholly selected changes nothing, and the analyses computed for the
    // selections stay current.
    const bool same = c.after == c.before;
    EXPECT_EQ(same ? 0 : 1, changed.count());
    EXPECT_EQ(same, view.GetRevision() == revision);
    view.AddSelections({Range(c.change.first, c.change.second)});
    EXPECT_EQ(same ? 0 : 1, changed.count()) << "added again";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddSelectionTest,
    ::testing::Values(
        SelectionCase{"overlap_extends", {{0, 3}}, {2, 5}, {{0, 5}}},
        SelectionCase{"touching_joins", {{0, 3}}, {3, 4}, {{0, 4}}},
        SelectionCase{"inside_is_dropped", {{0, 3}}, {1, 2}, {{0, 3}}},
        SelectionCase{"same_again_is_dropped", {{0, 3}}, {0, 3}, {{0, 3}}},
        SelectionCase{"earlier_is_sorted_first", {{4, 5}}, {0, 1}, {{0, 1}, {4, 5}}},
        SelectionCase{"bridge_joins_three", {{0, 1}, {2, 3}}, {1, 2}, {{0, 3}}},
        SelectionCase{"covering_swallows_all", {{1, 2}, {3, 4}}, {0, 5}, {{0, 5}}},
        SelectionCase{"apart_stays_apart", {{0, 1}}, {1.01, 2}, {{0, 1}, {1.01, 2}}}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.name); });

class RemoveSelectionTest : public ::testing::TestWithParam<SelectionCase>
{
};

TEST_P(RemoveSelectionTest, TrimsSplitsOrRemoves)
{
    const SelectionCase& c = GetParam();
    RawViewData view(Recording(1000, 100), 1);
    for (const auto& range : c.before)
        view.AddSelection(Range(range.first, range.second));
    QSignalSpy changed(view.Announcer(), &ChangeAnnouncer::PropertyChanged);
    view.RemoveSelection(Range(c.change.first, c.change.second));
    EXPECT_EQ(c.after, Edges(view.GetSelections()));
    // A removal that changes nothing announces nothing: each announcement makes the spectrum
    // views recompute.
    EXPECT_EQ(c.after == c.before ? 0 : 1, changed.count());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveSelectionTest,
    ::testing::Values(
        // A range cut out of the middle leaves both sides selected.
        SelectionCase{"inside_splits", {{0, 5}}, {1, 2}, {{0, 1}, {2, 5}}},
        SelectionCase{"tail_is_trimmed", {{0, 5}}, {4, 6}, {{0, 4}}},
        SelectionCase{"head_is_trimmed", {{0, 5}}, {-1, 1}, {{1, 5}}},
        SelectionCase{"covering_removes", {{0, 5}}, {-1, 6}, {}},
        SelectionCase{"exact_removes", {{0, 5}}, {0, 5}, {}},
        SelectionCase{"spanning_two_trims_both", {{0, 2}, {3, 5}}, {1, 4}, {{0, 1}, {4, 5}}},
        SelectionCase{"touching_changes_nothing", {{0, 5}}, {5, 6}, {{0, 5}}},
        SelectionCase{"empty_range_changes_nothing", {{0, 5}}, {2, 2}, {{0, 5}}},
        SelectionCase{"between_changes_nothing", {{0, 1}, {4, 5}}, {2, 3}, {{0, 1}, {4, 5}}},
        SelectionCase{"split_then_next_trimmed", {{0, 3}, {4, 8}}, {1, 5}, {{0, 1}, {5, 8}}}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.name); });

TEST(RawViewDataTest, ReversedRangeIsRefused)
{
    quortest::ScopedLogCapture log;
    RawViewData view(Recording(1000, 100), 1);
    QSignalSpy changed(view.Announcer(), &ChangeAnnouncer::PropertyChanged);
    view.AddSelection(QRectF(3.0, 0.0, -2.0, 1.0)); // left 3, right 1
    EXPECT_TRUE(view.GetSelections().isEmpty());
    EXPECT_EQ(0, changed.count());
    EXPECT_EQ(1, log.Warnings().size());
}

TEST(RawViewDataTest, RemovingWithoutSelectionsDoesNothing)
{
    RawViewData view(RecordingOf({3, 4, 5, 6}, 1), 1);
    view.SetNumberOfAverages(1);
    view.ComputeRMS();
    view.UpdateStatistics();
    QSignalSpy changed(view.Announcer(), &ChangeAnnouncer::PropertyChanged);
    view.RemoveSelection(Range(0, 2));
    EXPECT_EQ(0, changed.count());
    EXPECT_TRUE(view.GetSelections().isEmpty());
    EXPECT_DOUBLE_EQ(3.0, view.GetMinimum());
    EXPECT_DOUBLE_EQ(4.0, view.GetLength());
}

struct SegmentCase
{
    const char* name;
    Ranges selections;
    QVector<QVector<double>> segments; // sample indexes
};

void PrintTo(const SegmentCase& c, std::ostream* os) { *os << c.name; }

class SelectedSamplesTest : public ::testing::TestWithParam<SegmentCase>
{
};

// 1000 samples at 100 per second: 10 s.
TEST_P(SelectedSamplesTest, SelectionsCutTheirSamples)
{
    const SegmentCase& c = GetParam();
    RawViewData view(Recording(1000, 100), 1);
    for (const auto& range : c.selections)
        view.AddSelection(Range(range.first, range.second));
    EXPECT_EQ(c.segments, view.GetRawSelectionsData());
    QVector<double> joined;
    for (const QVector<double>& segment : c.segments)
        joined += segment;
    EXPECT_EQ(joined, view.GetSelectedData());
    EXPECT_EQ(joined.size(), view.GetSelectedSampleCount());
    view.SetOffset(0.5); // an offset changes the samples, not how many there are
    EXPECT_EQ(joined.size(), view.GetSelectedSampleCount());
    // Written into a buffer of the caller's: the same samples, offset included, and no more.
    QVector<double> written(joined.size() + 1, -7.0);
    view.ReadSelectedData(written.data());
    EXPECT_EQ(view.GetSelectedData(), written.mid(0, joined.size()));
    EXPECT_EQ(-7.0, written.last());
}

// The axis X of Recording(1000, 100) with the case's selections and an offset.
std::unique_ptr<RawViewData> SelectedView(const SegmentCase& c, double offset)
{
    auto view = std::make_unique<RawViewData>(Recording(1000, 100), 1);
    for (const auto& range : c.selections)
        view->AddSelection(Range(range.first, range.second));
    view->SetOffset(offset);
    return view;
}

// `read(destination, first, count)` called for parts cut anywhere (1, 2, 3, 7 parts, and one a
// sample) gives `expected`, and writes nothing outside the parts.
void ExpectReadInParts(const QVector<double>& expected, const std::function<void(double*, qint64, qint64)>& read)
{
    const qint64 n = expected.size();
    for (const qint64 parts : {qint64(1), qint64(2), qint64(3), qint64(7), n}) {
        QVector<double> written(int(n) + 2, -7.0);
        for (qint64 part = 0; part < parts; ++part) {
            const qint64 first = n * part / std::max<qint64>(1, parts);
            const qint64 end = n * (part + 1) / std::max<qint64>(1, parts);
            read(written.data() + 1 + first, first, end - first);
        }
        EXPECT_EQ(expected, written.mid(1, int(n))) << parts << " parts";
        EXPECT_EQ(-7.0, written.first());
        EXPECT_EQ(-7.0, written.last());
    }
}

// Threads each read a part of the selected samples: parts cut anywhere, across the ends of
// selections too, give the samples of GetSelectedData there, offset included, and write
// nothing outside their part.
TEST_P(SelectedSamplesTest, PartsGiveTheSelectedSamplesThere)
{
    const std::unique_ptr<RawViewData> view = SelectedView(GetParam(), 0.25);
    ExpectReadInParts(view->GetSelectedData(), [&view](double* destination, qint64 first, qint64 count) {
        view->ReadSelectedData(destination, first, count);
    });
}

// What every spectrum reads: each selected stretch less its own mean, the offset gone with it,
// in parts cut anywhere (across the ends of selections too), nothing written outside a part.
TEST_P(SelectedSamplesTest, MeanFreePartsGiveEachStretchLessItsMean)
{
    const SegmentCase& c = GetParam();
    const std::unique_ptr<RawViewData> view = SelectedView(c, 9.81);
    QVector<double> expected;
    for (const QVector<double>& segment : c.segments) {
        double sum = 0.0;
        for (const double value : segment)
            sum += value;
        for (const double value : segment)
            expected.append(value - sum / segment.size());
    }
    const QVector<double> means = view->GetSelectionMeans(1, ComputationProgress());
    ExpectReadInParts(expected, [&view, &means](double* destination, qint64 first, qint64 count) {
        view->ReadMeanFreeData(destination, first, count, means);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SelectedSamplesTest,
    ::testing::Values(SegmentCase{"none_selects_all", {}, {Indexes(0, 1000)}},
                      SegmentCase{"half_second_at_one_second", {{1.0, 1.5}}, {Indexes(100, 50)}},
                      SegmentCase{"two_in_order", {{5.0, 5.05}, {0.0, 0.02}}, {Indexes(0, 2), Indexes(500, 5)}},
                      SegmentCase{"negative_start_from_zero", {{-1.0, 0.5}}, {Indexes(0, 50)}},
                      SegmentCase{"cut_at_the_end", {{9.9, 12.0}}, {Indexes(990, 10)}},
                      SegmentCase{"past_the_end_is_empty", {{11.0, 12.0}}, {QVector<double>()}},
                      // Ending before the recording starts, it holds nothing, not everything.
                      SegmentCase{"before_the_start_is_empty", {{-3.0, -1.0}}, {QVector<double>()}},
                      SegmentCase{"shorter_than_a_sample", {{2.001, 2.005}}, {QVector<double>()}},
                      // 0.29 s x 100 and 1.14 s x 100 fall a hair below 29 and 114 in doubles: the
                      // samples at those times are the 29th and the 114th, as the raw page counts them.
                      SegmentCase{"times_a_hair_below_a_sample", {{0.29, 1.14}}, {Indexes(29, 85)}}),
    [](const ::testing::TestParamInfo<SegmentCase>& info) { return std::string(info.param.name); });

// An evaluation reads an axis on several threads while its cache holds a copy of the
// selections: reading must not detach the shared list (each thread would copy it at once and
// corrupt the heap). The threads count and read their parts at the same time, round after round.
TEST(RawViewDataTest, ThreadsReadTheSelectedSamplesWhileTheSelectionsAreShared)
{
    RawViewData view(Recording(20000, 100), 1);
    view.AddSelection(Range(1.0, 60.0));
    view.AddSelection(Range(80.0, 190.0));
    view.SetOffset(0.5);
    const QVector<double> expected = view.GetSelectedData();
    const qint64 n = expected.size();
    const int threads = 8;
    for (int round = 0; round < 300; ++round) {
        const QVector<QRectF> held = view.GetSelections();
        QVector<double> written(int(n), 0.0);
        double* out = written.data();
        std::vector<qint64> counts(threads, 0);
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&, t] {
                counts[std::size_t(t)] = view.GetSelectedSampleCount();
                const qint64 first = n * t / threads;
                view.ReadSelectedData(out + first, first, n * (t + 1) / threads - first);
            });
        for (std::thread& worker : workers)
            worker.join();
        ASSERT_EQ(std::vector<qint64>(threads, n), counts) << round;
        ASSERT_EQ(expected, written) << round;
        ASSERT_EQ(held, view.GetSelections());
    }
}

// The stretches' means are summed block by block in a fixed order: one thread and eight give
// the same bits, for the whole of a long axis and for a selection of two stretches, and each is
// the stretch's mean.
TEST(RawViewDataTest, SelectionMeansAreTheSameOnAnyNumberOfThreads)
{
    const int count = 3000000;
    QVector<double> samples(count);
    for (int i = 0; i < count; ++i)
        samples[i] = 9.81 + 0.5 * std::sin(0.001 * i) + 1e-3 * (i % 7);
    RawViewData view(RecordingOf(samples, 1000), 1);
    const auto mean = [&samples](int first, int end) {
        long double sum = 0.0L;
        for (int i = first; i < end; ++i)
            sum += samples[i];
        return double(sum / (end - first));
    };
    for (const QVector<QPair<int, int>>& stretches :
         {QVector<QPair<int, int>>{{0, count}}, QVector<QPair<int, int>>{{1000, 2500000}, {2600500, 2999000}}}) {
        if (stretches.size() > 1)
            for (const auto& stretch : stretches)
                view.AddSelection(Range(stretch.first / 1000.0, stretch.second / 1000.0));
        const QVector<double> one = view.GetSelectionMeans(1, ComputationProgress());
        const QVector<double> eight = view.GetSelectionMeans(8, ComputationProgress());
        ASSERT_EQ(stretches.size(), one.size());
        ASSERT_EQ(0, std::memcmp(one.constData(), eight.constData(), sizeof(double) * size_t(one.size())));
        for (int k = 0; k < stretches.size(); ++k)
            EXPECT_NEAR(mean(stretches[k].first, stretches[k].second), one[k], 1e-12) << k;
    }
}

// The means of a long axis cancelled through their progress: asked every 2^18 samples of the
// calling thread's share of the pass (a full shift's pass is a good part of a second on one
// core), not asked again after the ask that finds the cancel, which throws; never cancelled,
// the bits of means whose asks nobody hears.
struct AskedMeansCase
{
    const char* name;
    int threads;
    bool selections;
};

std::ostream& operator<<(std::ostream& out, const AskedMeansCase& c) { return out << c.name; }

class AskedMeansTest : public ::testing::TestWithParam<AskedMeansCase>
{
};

TEST_P(AskedMeansTest, StopsAtTheAskThatFindsTheCancel)
{
    const AskedMeansCase c = GetParam();
    const int count = 3000000;
    QVector<double> samples(count);
    for (int i = 0; i < count; ++i)
        samples[i] = 9.81 + 0.5 * std::sin(0.001 * i);
    RawViewData view(RecordingOf(samples, 1000), 1);
    if (c.selections) {
        view.AddSelection(Range(1.0, 2500.0));
        view.AddSelection(Range(2600.5, 2999.0));
    }
    const QVector<double> plain = view.GetSelectionMeans(c.threads, ComputationProgress());

    long long asks = 0;
    const QVector<double> asked = view.GetSelectionMeans(c.threads, ComputationProgress([&asks] { ++asks; }));
    ASSERT_EQ(plain.size(), asked.size());
    EXPECT_EQ(0, std::memcmp(plain.constData(), asked.constData(), sizeof(double) * size_t(plain.size())));
    EXPECT_GE(asks, view.GetSelectedSampleCount() / c.threads / (1 << 18));

    for (long long at = 1; at <= asks; ++at) {
        long long calls = 0;
        ComputationProgress progress;
        progress = ComputationProgress([&calls, &progress, at] {
            if (++calls == at)
                progress.Cancel();
        });
        EXPECT_THROW(view.GetSelectionMeans(c.threads, progress), ComputationStopped)
            << "cancelled at ask " << at << " of " << asks;
        EXPECT_EQ(at, calls) << "cancelled at ask " << at << " of " << asks;
    }
}

INSTANTIATE_TEST_SUITE_P(LongAxis, AskedMeansTest,
                         ::testing::Values(AskedMeansCase{"WholeAxisOneThread", 1, false},
                                           AskedMeansCase{"WholeAxisThreeThreads", 3, false},
                                           AskedMeansCase{"TwoSelectionsOneThread", 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The block-RMS series and the statistics of a long axis, as the raw view prepares them off the
// window's thread, ask as they go: cancelled at an ask, they stop there; never cancelled, they
// give what the forms without a progress give.
TEST(RawViewDataTest, RmsAndStatisticsOfALongAxisStopAtTheAskThatFindsTheCancel)
{
    const int count = 3000000;
    QVector<double> samples(count);
    for (int i = 0; i < count; ++i)
        samples[i] = std::sin(0.001 * i);
    RawViewData plain(RecordingOf(samples, 1000), 1);
    plain.ComputeRMS();
    plain.UpdateStatistics();

    RawViewData asked(RecordingOf(samples, 1000), 1);
    quortest::CancelAtAsk never;
    asked.ComputeRMS(never.progress);
    asked.UpdateStatistics(never.progress);
    EXPECT_EQ(plain.GetRMSData(), asked.GetRMSData());
    EXPECT_EQ(plain.GetMaximum(), asked.GetMaximum());
    EXPECT_EQ(plain.GetAverage(), asked.GetAverage());
    // Two passes over 3 M samples, asked every 2^18 of them.
    EXPECT_GE(never.calls, 2 * count / (1 << 18));

    for (const long long at : {1LL, never.calls / 2}) {
        quortest::CancelAtAsk cancelled(at);
        RawViewData stopped(RecordingOf(samples, 1000), 1);
        EXPECT_THROW(
            {
                stopped.ComputeRMS(cancelled.progress);
                stopped.UpdateStatistics(cancelled.progress);
            },
            ComputationStopped)
            << at;
        EXPECT_EQ(at, cancelled.calls);
    }
}

TEST(RawViewDataTest, OffsetReachesSamplesStatisticsAndRmsOnce)
{
    RawViewData view(RecordingOf({-1, 1, -1, 1, 3, 3, 3, 3}, 4), 1);
    view.SetNumberOfAverages(4);
    view.SetOffset(0.5);
    EXPECT_EQ((QVector<double>{-0.5, 1.5, -0.5, 1.5, 3.5, 3.5, 3.5, 3.5}), view.GetSelectedData());
    EXPECT_EQ((QVector<QVector<double>>{{-1, 1, -1, 1, 3, 3, 3, 3}}), view.GetRawSelectionsData());
    EXPECT_DOUBLE_EQ(-0.5, view.GetMinimum());
    EXPECT_DOUBLE_EQ(3.5, view.GetMaximum());
    EXPECT_DOUBLE_EQ(2.0, view.GetAverage());
    // Blocks {-0.5, 1.5, -0.5, 1.5} and {3.5 x4}.
    const QVector<QVector<double>> rms = view.GetRMSData();
    ASSERT_EQ(1, rms.size());
    ASSERT_EQ(2, rms[0].size());
    EXPECT_DOUBLE_EQ(std::sqrt(1.25), rms[0][0]);
    EXPECT_DOUBLE_EQ(3.5, rms[0][1]);
    // Auto offset ignores the offset already set: minus the mean of the raw samples.
    EXPECT_DOUBLE_EQ(-1.5, view.GetAutoOffset());
}

TEST(RawViewDataTest, RmsStatisticsUsePopulationDeviation)
{
    // Two blocks of two samples: RMS 1 and 3.
    RawViewData view(RecordingOf({1, -1, 3, -3}, 2), 1);
    view.SetNumberOfAverages(2);
    view.ComputeRMS();
    view.UpdateStatistics();
    EXPECT_DOUBLE_EQ(1.0, view.GetRMSMinimum());
    EXPECT_DOUBLE_EQ(3.0, view.GetRMSMaximum());
    EXPECT_DOUBLE_EQ(2.0, view.GetRMS());
    EXPECT_DOUBLE_EQ(1.0, view.GetRMSStandardDeviation());
    EXPECT_EQ(2, view.GetRMSBlockSize());
}

TEST(RawViewDataTest, BlocksCoverOnlyWholeBlocks)
{
    struct Case
    {
        int samples;
        int blocks;
    };
    for (const Case& c : {Case{1000, 1}, Case{1024, 2}, Case{511, 0}, Case{512, 1}}) {
        RawViewData view(Recording(c.samples, 100), 1);
        view.ComputeRMS(); // default block of 512
        view.UpdateStatistics();
        EXPECT_EQ(c.blocks, view.GetRMSData().value(0).size()) << c.samples;
        if (c.blocks == 1) {
            // Samples 0 .. 511: sqrt(sum i^2 / 512).
            EXPECT_NEAR(std::sqrt(511.0 * 512.0 * 1023.0 / 6.0 / 512.0), view.GetRMS(), 1e-9) << c.samples;
        }
    }
}

TEST(RawViewDataTest, EmptySeriesGiveZeroStatistics)
{
    RawViewData view(Recording(1000, 100), 1);
    view.AddSelection(Range(20.0, 30.0)); // after the end: no sample
    for (double value : {view.GetMinimum(), view.GetMaximum(), view.GetAverage(), view.GetLength(), view.GetRMS(),
                         view.GetRMSMinimum(), view.GetRMSMaximum(), view.GetRMSStandardDeviation()}) {
        EXPECT_EQ(0.0, value);
    }
    EXPECT_DOUBLE_EQ(20.0, view.GetStart());
    EXPECT_DOUBLE_EQ(30.0, view.GetEnd());
    EXPECT_EQ(0.0, view.GetAutoOffset());
}

TEST(RawViewDataTest, StatisticsDescribeTheSelection)
{
    RawViewData fresh(Recording(1000, 100), 2);
    fresh.UpdateStatistics();
    EXPECT_DOUBLE_EQ(0.0, fresh.GetStart());
    EXPECT_DOUBLE_EQ(10.0, fresh.GetEnd()); // the recording's duration
    EXPECT_DOUBLE_EQ(10.0, fresh.GetLength());
    EXPECT_DOUBLE_EQ(1000.0, fresh.GetMinimum());
    EXPECT_DOUBLE_EQ(1999.0, fresh.GetMaximum());

    RawViewData view(Recording(1000, 100), 1);
    view.AddSelection(Range(1.0, 2.0));
    view.AddSelection(Range(5.0, 5.5));
    EXPECT_DOUBLE_EQ(1.0, view.GetStart());
    EXPECT_DOUBLE_EQ(5.5, view.GetEnd());
    EXPECT_DOUBLE_EQ(1.5, view.GetLength());
    EXPECT_DOUBLE_EQ(100.0, view.GetMinimum());
    EXPECT_DOUBLE_EQ(549.0, view.GetMaximum());
    EXPECT_DOUBLE_EQ((100 * (100.0 + 199.0) / 2.0 + 50 * (500.0 + 549.0) / 2.0) / 150.0, view.GetAverage());
}

TEST(RawViewDataTest, TimeAxesFollowTheSamples)
{
    RawViewData view(Recording(1000, 100), 1);
    QVector<QVector<double>> whole = view.GetSelectionsTime();
    ASSERT_EQ(1, whole.size());
    ASSERT_EQ(1000, whole[0].size());
    EXPECT_DOUBLE_EQ(9.99, whole[0].last());

    view.AddSelection(Range(1.0, 1.5));
    view.AddSelection(Range(3.25, 3.3));
    const QVector<QVector<double>> times = view.GetSelectionsTime();
    const QVector<QVector<double>> samples = view.GetRawSelectionsData();
    ASSERT_EQ(2, times.size());
    for (int s = 0; s < 2; ++s) {
        ASSERT_EQ(samples[s].size(), times[s].size()) << s;
        for (int i = 0; i < times[s].size(); ++i)
            EXPECT_NEAR(samples[s][i] / 100.0, times[s][i], 1e-12);
    }

    // A long recording: the last time stamp is still exact.
    RawViewData hour(Recording(360000, 100), 1);
    EXPECT_DOUBLE_EQ(3599.99, hour.GetSelectionsTime()[0].last());
}

TEST(RawViewDataTest, NumberOfAveragesBelowOneIsRefused)
{
    quortest::ScopedLogCapture log;
    RawViewData view(Recording(100, 10), 1);
    view.SetNumberOfAverages(0);
    EXPECT_EQ(512, view.GetNumberOfAverages());
    EXPECT_EQ(1, log.Warnings().size());
    view.ComputeRMS();
    EXPECT_TRUE(view.GetRMSData()[0].isEmpty());
}

// ------------------------------------------------------------------ statistics left for later

// Everything the statistics of an axis hold, for comparing two axes.
std::vector<double> Statistics(const RawViewData& view)
{
    std::vector<double> values{view.GetMinimum(), view.GetMaximum(), view.GetAverage(), view.GetStart(),
                               view.GetEnd(), view.GetLength(), view.GetRMS(), view.GetRMSMinimum(),
                               view.GetRMSMaximum(), view.GetRMSStandardDeviation()};
    const QVector<double> series = view.GetRMSData().value(0);
    values.insert(values.end(), series.cbegin(), series.cend());
    return values;
}

// An edit of the selections or the offset, made on an axis whose statistics are current.
struct LaterEditCase
{
    const char* name;
    std::function<void(RawViewData&, RawViewData::Recompute)> edit;
    bool samplesChange; // what the analyses read: the revision moves, PropertyChanged is emitted
};

std::ostream& operator<<(std::ostream& out, const LaterEditCase& c) { return out << c.name; }

class LaterEditTest : public ::testing::TestWithParam<LaterEditCase>
{
};

// Left for later, the edit reaches the selections and the offset at once, as the analyses read
// them, and leaves the statistics as they were until they are computed, then as those of the
// edit made at once.
TEST_P(LaterEditTest, ReachesTheSamplesAtOnceAndTheStatisticsWhenComputed)
{
    const AcquisitionDataSPtr recording = Recording(5000, 100);
    RawViewData now(recording, 1);
    RawViewData later(recording, 1);
    for (RawViewData* view : {&now, &later}) {
        view->AddSelection(Range(3.0, 20.0));
        view->SetNumberOfAverages(64);
        view->ComputeRMS();
        view->UpdateStatistics();
        ASSERT_TRUE(view->StatisticsCurrent());
    }
    const std::vector<double> before = Statistics(later);
    const quint64 revision = later.GetRevision();
    QSignalSpy changed(later.Announcer(), &ChangeAnnouncer::PropertyChanged);

    GetParam().edit(later, RawViewData::Recompute::LATER);
    GetParam().edit(now, RawViewData::Recompute::NOW);
    EXPECT_EQ(Edges(later.GetSelections()), Edges(now.GetSelections()));
    EXPECT_EQ(later.GetOffset(), now.GetOffset());
    EXPECT_EQ(later.GetSelectedData(), now.GetSelectedData());
    EXPECT_EQ(later.GetRevision() > revision, GetParam().samplesChange);
    EXPECT_EQ(changed.count(), GetParam().samplesChange ? 1 : 0);
    EXPECT_FALSE(later.StatisticsCurrent());
    EXPECT_EQ(Statistics(later), before);

    later.ComputeRMS();
    later.UpdateStatistics();
    EXPECT_TRUE(later.StatisticsCurrent());
    EXPECT_EQ(Statistics(later), Statistics(now));
    EXPECT_EQ(later.GetNumberOfAverages(), now.GetNumberOfAverages());
}

INSTANTIATE_TEST_SUITE_P(
    Edits, LaterEditTest,
    ::testing::Values(
        LaterEditCase{"SelectionAdded",
                      [](RawViewData& view, RawViewData::Recompute when) { view.AddSelection(Range(25.0, 40.0), when); },
                      true},
        LaterEditCase{"SelectionsAdded",
                      [](RawViewData& view, RawViewData::Recompute when) {
                          view.AddSelections({Range(25.0, 30.0), Range(35.0, 40.0)}, when);
                      },
                      true},
        LaterEditCase{"SelectionTrimmed",
                      [](RawViewData& view, RawViewData::Recompute when) { view.RemoveSelection(Range(10.0, 30.0), when); },
                      true},
        LaterEditCase{"OffsetSet", [](RawViewData& view, RawViewData::Recompute when) { view.SetOffset(0.25, when); }, true},
        // Stored alone, as ever: the caller computes.
        LaterEditCase{"AveragesSet",
                      [](RawViewData& view, RawViewData::Recompute when) {
                          view.SetNumberOfAverages(100);
                          if (when == RawViewData::Recompute::NOW) {
                              view.ComputeRMS();
                              view.UpdateStatistics();
                          }
                      },
                      false}),
    [](const auto& info) { return std::string(info.param.name); });

// The passes of a long axis over its selected samples ask between pieces of a few milliseconds
// of work; cancelled at any ask, a pass throws and leaves the series, the statistics and the
// offset as they were.
struct StoppedPassCase
{
    const char* name;
    std::function<void(RawViewData&, const kel::utils::ComputationProgress&)> pass;
};

std::ostream& operator<<(std::ostream& out, const StoppedPassCase& c) { return out << c.name; }

class StoppedPassTest : public ::testing::TestWithParam<StoppedPassCase>
{
};

TEST_P(StoppedPassTest, LeavesTheValuesAsTheyWere)
{
    const int count = 3000000;
    QVector<double> samples(count);
    for (int i = 0; i < count; ++i)
        samples[i] = 9.81 + 0.5 * std::sin(0.001 * i);
    RawViewData view(RecordingOf(samples, 1000), 1);
    view.AddSelections({Range(1.0, 1200.0), Range(1300.5, 2999.0)});
    view.SetNumberOfAverages(100);

    long long asks = 0;
    GetParam().pass(view, kel::utils::ComputationProgress([&asks] { ++asks; }));
    EXPECT_GE(asks, view.GetSelectedSampleCount() / kel::utils::WorkPerPiece);

    view.SetNumberOfAverages(50);
    const std::vector<double> held = Statistics(view);
    const double offset = view.GetOffset();
    for (long long at : {1LL, std::max(1LL, asks / 2), asks}) {
        long long calls = 0;
        kel::utils::ComputationProgress progress;
        progress = kel::utils::ComputationProgress([&calls, at, &progress] {
            if (++calls == at)
                progress.Cancel();
        });
        EXPECT_THROW(GetParam().pass(view, progress), kel::utils::ComputationStopped) << "at ask " << at;
        EXPECT_EQ(calls, at);
        EXPECT_EQ(Statistics(view), held) << "at ask " << at;
        EXPECT_EQ(view.GetOffset(), offset);
        EXPECT_FALSE(view.StatisticsCurrent());
    }
}

INSTANTIATE_TEST_SUITE_P(
    LongAxis, StoppedPassTest,
    ::testing::Values(StoppedPassCase{"Rms", [](RawViewData& view, const kel::utils::ComputationProgress& progress) {
                                          view.ComputeRMS(progress);
                                      }},
                      StoppedPassCase{"Statistics",
                                      [](RawViewData& view, const kel::utils::ComputationProgress& progress) {
                                          view.UpdateStatistics(progress);
                                      }},
                      StoppedPassCase{"AutoOffset",
                                      [](RawViewData& view, const kel::utils::ComputationProgress& progress) {
                                          view.SetOffset(view.GetAutoOffset(progress), RawViewData::Recompute::LATER);
                                      }}),
    [](const auto& info) { return std::string(info.param.name); });

// What a computation off the window's thread found on a copy is taken only by data of the same
// selections and offset.
TEST(RawViewDataTest, StatisticsAreTakenFromACopyOfTheSameSelectionsAndOffsetOnly)
{
    RawViewData view(Recording(5000, 100), 1);
    view.AddSelection(Range(3.0, 20.0), RawViewData::Recompute::LATER);
    ASSERT_FALSE(view.StatisticsCurrent());
    const auto computedCopy = [&view](const std::function<void(RawViewData&)>& edit) {
        auto copy = std::make_unique<RawViewData>(view.GetAcquisitionData(), 1);
        copy->CopyFrom(view);
        edit(*copy);
        copy->ComputeRMS();
        copy->UpdateStatistics();
        return copy;
    };
    const quint64 revision = view.GetRevision();
    EXPECT_FALSE(view.TakeStatistics(*computedCopy([](RawViewData& copy) { copy.AddSelection(Range(30.0, 40.0)); })));
    EXPECT_FALSE(view.TakeStatistics(*computedCopy([](RawViewData& copy) { copy.SetOffset(1.0); })));
    EXPECT_FALSE(view.StatisticsCurrent());
    // Not computed there either.
    auto uncomputed = std::make_unique<RawViewData>(view.GetAcquisitionData(), 1);
    uncomputed->CopyFrom(view);
    EXPECT_FALSE(view.TakeStatistics(*uncomputed));

    const auto same = computedCopy([](RawViewData& copy) { copy.SetNumberOfAverages(32); });
    EXPECT_TRUE(view.TakeStatistics(*same));
    EXPECT_TRUE(view.StatisticsCurrent());
    EXPECT_EQ(view.GetRevision(), revision);
    EXPECT_EQ(Statistics(view), Statistics(*same));
}

TEST(RawDataTest, ThreeAxesShareSelectionsAndSignals)
{
    AcquisitionDataSPtr recording = Recording(1000, 100);
    RawData raw(recording);
    EXPECT_EQ(recording, raw.GetAcquisitionData());
    EXPECT_FALSE(raw.GetRawViewData(0));
    EXPECT_FALSE(raw.GetRawViewData(4));
    QSignalSpy changed(raw.Announcer(), &ChangeAnnouncer::PropertyChanged);
    raw.AddSelection(Range(1.0, 1.02));
    EXPECT_EQ(1, changed.count()); // one edit of three axes, one announcement
    for (int axis = 1; axis <= 3; ++axis) {
        RawViewDataSPtr view = raw.GetRawViewData(axis);
        ASSERT_TRUE(view);
        EXPECT_EQ(recording, view->GetAcquisitionData());
        EXPECT_EQ(Indexes(100 + 1000 * (axis - 1), 2), view->GetSelectedData()) << axis;
    }
    raw.GetRawViewData(2)->SetOffset(1.0);
    EXPECT_EQ(2, changed.count());
    raw.RemoveSelection(Range(5.0, 6.0)); // outside every selection
    EXPECT_EQ(2, changed.count());
    raw.AddSelections({Range(2.0, 3.0), Range(4.0, 5.0)});
    EXPECT_EQ(3, changed.count());
    raw.RemoveSelection(Range(0.0, 5.0));
    EXPECT_EQ(4, changed.count());
    EXPECT_EQ(1000, raw.GetRawViewData(3)->GetSelectedData().size());
}

TEST(RawDataTest, MissingAxisGivesEmptySamples)
{
    RawData raw(RecordingOf({1, 2, 3}, 1));
    RawViewDataSPtr y = raw.GetRawViewData(2);
    EXPECT_TRUE(y->GetSelectedData().isEmpty());
    EXPECT_EQ(QVector<QVector<double>>{QVector<double>()}, y->GetRawSelectionsData());
    y->UpdateStatistics();
    EXPECT_EQ(0.0, y->GetAverage());
}

} // namespace
