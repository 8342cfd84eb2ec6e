/*
 * Runs Filter over known inputs and compares the samples with stored reference values, with a
 * closed form worked out in place, or with another run of the same design. The usual path is to
 * create a design, call SetupFilter, then call FilterData on a QVector or on a pair of array
 * views. Reports are checked through a scoped log capture, which has to exist before the call that
 * may log. Where two runs should do the same arithmetic the comparison is exact; tolerances are
 * kept for values that come from elsewhere.
 */
#include "IirReference.h"
#include "LogCapture.h"

#include <Utils/DorvanException.h>
#include <Utils/Filter.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace dorvan::kel::utils;
using quortest::IirReferenceCase;
using quortest::TypeOf;

namespace {

constexpr double Pi = 3.14159265358979323846;

// Takes the filter by value, so a temporary from CreateChebychevFilter can be set up and used in
// one expression. FilterData gives nothing back until SetupFilter has run.
Filter Ready(Filter filter)
{
    filter.SetupFilter();
    return filter;
}

class MkfilterReference : public ::testing::TestWithParam<IirReferenceCase>
{
};

// Against scipy's lfilter of the Butterworth transfer function of the same corners, rescaled to
// the gain the method normalises to for each type (DC, half the rate, e^(j pi (a1 + a2)),
// sqrt of DC times half-rate gain), from rest; both overloads.
TEST_P(MkfilterReference, MatchesLfilter)
{
    const IirReferenceCase& c = GetParam();
    const QVector<double>& x = quortest::ReferenceInput();
    quortest::ScopedLogCapture capture;
    const Filter::Type type = TypeOf(c.type);
    // Low and high pass have one corner, so -1 is passed as the unset second one; the band types
    // take the corner stored with the case.
    const double alpha2 = (type == Filter::LOW_PASS || type == Filter::HIGH_PASS) ? -1.0 : c.second;
    Filter filter = Ready(CreateChebychevFilter(type, c.order, c.first, alpha2));
    const QVector<double> y = filter.FilterData(x);
    ASSERT_EQ(y.size(), x.size());
    const std::vector<int>& indices = quortest::ReferenceIndices();
    // The allowed error grows with the size of the expected output: a tolerance of 1e-9 with a
    // maxAbs of 2 would accept a difference of 2e-9. The size check above keeps the indexing
    // within y.
    for (std::size_t k = 0; k < indices.size(); ++k)
        ASSERT_NEAR(y[indices[k]], c.expected[k], c.tolerance * c.maxAbs) << "sample " << indices[k];

    // The view overload over rows of a two-dimensional array gives the same samples.
    boost::multi_array<double, 2> table(boost::extents[2][x.size()]);
    std::copy(x.begin(), x.end(), table[0].begin());
    using Range = boost::multi_array_types::index_range;
    // Row 0 is the source and row 1 the target. Since this is a second run of the same filter and
    // must match exactly, it also shows that no state is carried over from the first run.
    filter.FilterData(table[boost::indices[0][Range()]], table[boost::indices[1][Range()]]);
    EXPECT_TRUE(std::equal(y.begin(), y.end(), table[1].begin()));
    EXPECT_TRUE(capture.Warnings().isEmpty()) << capture.Warnings().join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Designs, MkfilterReference, ::testing::ValuesIn(quortest::IirReferenceCases("mkfilter")),
                         [](const auto& info) { return info.param.name; });

// A shorter case list would merely run fewer comparisons and still pass, so the count is pinned
// here.
TEST(MkfilterReferenceFile, HoldsEveryCase)
{
    EXPECT_EQ(quortest::IirReferenceCases("mkfilter").size(), 6u);
}

// One set of constructor arguments with the warnings expected from it, in the order they are
// logged. The type is held as an int and cast to Filter::Type in the test.
struct ConstructionCase
{
    const char* name;
    int type;
    int order;
    double alpha1;
    double alpha2;
    QStringList warnings;
};

class Construction : public ::testing::TestWithParam<ConstructionCase>
{
};

// Compared as whole strings with the captured log, so a change of wording in Filter has to be made
// here too.
const QString OrderWarning = "Filter() - Filter's order must be between this range: 1 <= Order <= 10";
const QString AlphaWarning = "Filter() - Alpha1 must be less than Alpha2";

// The checks report and construction goes on with the values given.
TEST_P(Construction, ReportsAndKeepsTheGivenValues)
{
    const ConstructionCase& c = GetParam();
    quortest::ScopedLogCapture capture;
    Filter filter(static_cast<Filter::Type>(c.type), c.order, c.alpha1, c.alpha2);
    EXPECT_EQ(capture.Warnings(), c.warnings);
    // An order outside the range is kept and not clamped: 11, 0 and -2 come back as given.
    EXPECT_EQ(filter.GetFilterOrder(), c.order);
}

// An Alpha2 of -1 counts as unset and passes silently, although it is less than Alpha1. Equal
// corners are reported like reversed ones, for a high pass too, and when both checks fail the
// order is reported first.
INSTANTIATE_TEST_SUITE_P(
    Cases, Construction,
    ::testing::Values(ConstructionCase{"LowPassAlpha2Unset", Filter::LOW_PASS, 4, 0.1, -1, {}},
                      ConstructionCase{"BandPassInOrder", Filter::BAND_PASS, 10, 0.1, 0.2, {}},
                      ConstructionCase{"BandPassReversed", Filter::BAND_PASS, 2, 0.2, 0.1, {AlphaWarning}},
                      ConstructionCase{"HighPassEqualCorners", Filter::HIGH_PASS, 1, 0.2, 0.2, {AlphaWarning}},
                      ConstructionCase{"OrderEleven", Filter::LOW_PASS, 11, 0.1, -1, {OrderWarning}},
                      ConstructionCase{"OrderZero", Filter::HIGH_PASS, 0, 0.1, -1, {OrderWarning}},
                      ConstructionCase{"BothWrong", Filter::BAND_STOP, -2, 0.3, 0.3, {OrderWarning, AlphaWarning}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MkFilter, LowAndHighPassIgnoreAlpha2)
{
    const QVector<double> x = quortest::ReferenceInput().mid(0, 200);
    for (Filter::Type type : {Filter::LOW_PASS, Filter::HIGH_PASS}) {
        const QVector<double> reference = Ready(CreateChebychevFilter(type, 3, 0.1, -1)).FilterData(x);
        // One value lies above Alpha1 and the next below it. The second is out of order, yet the
        // design must come out the same to the last bit.
        EXPECT_EQ(Ready(CreateChebychevFilter(type, 3, 0.1, 0.35)).FilterData(x), reference);
        EXPECT_EQ(Ready(CreateChebychevFilter(type, 3, 0.1, 0.05)).FilterData(x), reference);
    }
}

// Poles at s = -1 keep the recurrence short and exact enough to compare bit for bit.
Filter WithPoles(const std::vector<std::complex<double>>& candidates)
{
    Filter filter(Filter::LOW_PASS, 4, 0.1, -1);
    // Candidates are offered before SetupFilter, because the design is worked out there from the
    // poles kept so far.
    for (const std::complex<double>& c : candidates)
        filter.ChoosePole(c);
    filter.SetupFilter();
    return filter;
}

TEST(MkFilter, ChoosePoleKeepsLeftHalfPlaneCandidatesWhileTheMaskLasts)
{
    // The response to a single 1 depends on the poles kept, so a pole more or less shows up as
    // different samples.
    QVector<double> impulse(24, 0.0);
    impulse[0] = 1.0;
    const std::complex<double> left(-1.0, 0.0);
    const std::vector<std::complex<double>> two = {left, left};
    const std::vector<std::complex<double>> thirtyOne(31, left);
    const std::vector<std::complex<double>> thirtyTwo(32, left);

    // Right half-plane and imaginary-axis candidates are ignored.
    auto ignoredFirst = two;
    // The extra candidates have real parts 0, 0.5 and 0. They go in front, so the two left ones
    // must still be taken after them.
    ignoredFirst.insert(ignoredFirst.begin(), {{0.0, 1.0}, {0.5, 0.5}, {0.0, -1.0}});
    EXPECT_EQ(WithPoles(ignoredFirst).FilterData(impulse), WithPoles(two).FilterData(impulse));

    // The mask has 32 bits: a 33rd left candidate is dropped, and a candidate with real part 0
    // does not use up a bit (else the 32nd left candidate would be lost).
    auto thirtyThree = thirtyTwo;
    thirtyThree.push_back(left);
    const QVector<double> with32 = WithPoles(thirtyTwo).FilterData(impulse);
    EXPECT_EQ(WithPoles(thirtyThree).FilterData(impulse), with32);
    // Shows that the 32nd pole still counts; without this, the equality above would also hold if
    // the limit were lower.
    EXPECT_NE(WithPoles(thirtyOne).FilterData(impulse), with32);
    // Traced: 31 left candidates are kept, 2i is ignored, the next left one becomes the 32nd and
    // the last is dropped. Had 2i used up a bit, 31 poles would remain and the output would differ
    // from with32.
    auto axisInside = thirtyOne;
    axisInside.push_back({0.0, 2.0});
    axisInside.push_back(left);
    axisInside.push_back(left);
    EXPECT_EQ(WithPoles(axisInside).FilterData(impulse), with32);
}

TEST(MkFilter, CopiesAreDeep)
{
    const QVector<double> x = quortest::ReferenceInput().mid(0, 300);
    Filter original = Ready(CreateChebychevFilter(Filter::BAND_PASS, 2, 0.1, 0.2));
    const QVector<double> expected = original.FilterData(x);
    Filter copy(original);
    Filter assigned;
    assigned = original;
    // Replacing the original's design would show up in a copy that still shared storage with it.
    // The inequality below confirms that the output really changed, so the two equalities after it
    // mean something.
    original = Ready(CreateChebychevFilter(Filter::LOW_PASS, 1, 0.3, -1));
    EXPECT_NE(original.FilterData(x), expected);
    EXPECT_EQ(copy.FilterData(x), expected);
    EXPECT_EQ(assigned.FilterData(x), expected);
    EXPECT_EQ(assigned.GetFilterOrder(), 2);
    // Setting up twice gives the same design.
    copy.SetupFilter();
    EXPECT_EQ(copy.FilterData(x), expected);
}

// Outside the four types the prototype stays unscaled (poles p, bilinear (2 + p) / (2 - p)); the
// value 4 is normalised by the centre gain, any other by 1. The closed form of the order-2
// prototype: H(z) = (z + 1)^2 / ((z - z1)(z - z2)).
TEST(MkFilter, TypesOutsideTheFourKeepThePrototype)
{
    const double a1 = 0.1, a2 = 0.15;
    // The poles sit at 135 degrees on the unit circle and at the mirrored angle, so both have a
    // negative real part and form a conjugate pair.
    const std::complex<double> p1 = std::polar(1.0, 0.75 * Pi), p2 = std::conj(p1);
    const std::complex<double> z1 = (2.0 + p1) / (2.0 - p1), z2 = (2.0 + p2) / (2.0 - p2);
    const auto h = [&](std::complex<double> z) { return (z + 1.0) * (z + 1.0) / ((z - z1) * (z - z2)); };
    // With a1 + a2 = 0.25 the centre lies at 45 degrees on the unit circle, where the gain is
    // about 6.45.
    const double centreGain = std::abs(h(std::exp(std::complex<double>(0.0, Pi * (a1 + a2)))));

    QVector<double> impulse(40, 0.0);
    impulse[0] = 1.0;
    const QVector<double> raw = Ready(CreateChebychevFilter(static_cast<Filter::Type>(7), 2, a1, a2)).FilterData(impulse);
    const QVector<double> four = Ready(CreateChebychevFilter(static_cast<Filter::Type>(4), 2, a1, a2)).FilterData(impulse);
    // The raw impulse response from the recurrence of H: h[0] = 1 (leading coefficients),
    // h[1] = 2 + (z1 + z2).
    EXPECT_NEAR(raw[0], 1.0, 1e-12);
    // Here z1 is about 0.383 + 0.361i, so z1 + z2 is about 0.766 and the second sample about
    // 2.766.
    EXPECT_NEAR(raw[1], 2.0 + (z1 + z2).real(), 1e-12);
    // Normalising changes the scale and nothing else, so one factor must relate the two responses
    // at each sample; the first one drops from 1 to about 0.155.
    for (int i = 0; i < raw.size(); ++i)
        EXPECT_NEAR(four[i], raw[i] / centreGain, 1e-12) << i;
}

TEST(MkFilter, PolesWithoutConjugatesAreReportedAndTheDesignGoesOn)
{
    quortest::ScopedLogCapture capture;
    Filter filter(Filter::LOW_PASS, 1, 0.1, -1);
    // The pole lies in the left half-plane and is kept, but its conjugate is not offered, so the
    // expanded polynomial gets a complex coefficient.
    filter.ChoosePole({-0.5, 0.5});
    filter.SetupFilter();
    EXPECT_EQ(capture.Warnings(),
              QStringList{"Expand() - mkfilter: coeff of _z^0 is not real; poles/zeros are not complex conjugates\n"});
    // The length shows that the filter was set up in spite of the warning; the sample values are
    // left unchecked.
    EXPECT_EQ(filter.FilterData(QVector<double>(5, 1.0)).size(), 5);
}

TEST(MkFilter, ViewsOfDifferentLengthThrowAndWriteNothing)
{
    Filter filter = Ready(CreateChebychevFilter(Filter::LOW_PASS, 2, 0.1, -1));
    boost::multi_array<double, 2> table(boost::extents[2][10]);
    // The 7.0 is a marker: a sample written before the sizes are compared would replace it.
    std::fill(table.data(), table.data() + table.num_elements(), 7.0);
    using Range = boost::multi_array_types::index_range;
    try {
        // The source view has 10 samples and the target view 9.
        filter.FilterData(table[boost::indices[0][Range()]], table[boost::indices[1][Range(0, 9)]]);
        FAIL() << "no exception";
    } catch (const DorvanException<std::invalid_argument>& e) {
        EXPECT_STREQ(e.what(), "Source view and target view must be the same size to filter");
    }
    EXPECT_TRUE(std::all_of(table.data(), table.data() + table.num_elements(), [](double v) { return v == 7.0; }));

    // Views with a stride: a column of the table into the other column.
    boost::multi_array<double, 2> columns(boost::extents[50][2]);
    const QVector<double> x = quortest::ReferenceInput().mid(0, 50);
    for (int i = 0; i < 50; ++i)
        columns[i][0] = x[i];
    // Neighbouring samples of a column lie two doubles apart, so code that took a view for
    // contiguous memory would mix the columns. The same filter is used after the throw and must
    // still work.
    filter.FilterData(columns[boost::indices[Range()][0]], columns[boost::indices[Range()][1]]);
    const QVector<double> y = filter.FilterData(x);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(columns[i][1], y[i]) << i;
}

TEST(MkFilter, NotSetUpFiltersNothing)
{
    quortest::ScopedLogCapture capture;
    Filter filter = CreateChebychevFilter(Filter::LOW_PASS, 2, 0.1, -1);
    EXPECT_TRUE(filter.FilterData(QVector<double>(8, 1.0)).isEmpty());
    boost::multi_array<double, 1> source(boost::extents[8]), target(boost::extents[8]);
    std::fill(target.begin(), target.end(), 3.0);
    using Range = boost::multi_array_types::index_range;
    // The view overload has no result to return empty, so it must leave the target as it was; the
    // 3.0 reveals a write.
    filter.FilterData(source[boost::indices[Range()]], target[boost::indices[Range()]]);
    EXPECT_TRUE(std::all_of(target.begin(), target.end(), [](double v) { return v == 3.0; }));
    // One warning for each of the two calls above. The default-constructed filter comes after this
    // count, so its call does not affect it.
    EXPECT_EQ(capture.Warnings().size(), 2);
    EXPECT_TRUE(Filter().FilterData(QVector<double>(3, 1.0)).isEmpty());
}

TEST(MkFilter, ZeroWidthBandsAreRefusedInsteadOfFilteringToNaN)
{
    for (const Filter::Type type : {Filter::BAND_PASS, Filter::BAND_STOP}) {
        // For a band, -1 means that the upper corner is missing, and 0.1 equals Alpha1 and leaves
        // no width. Both are refused at setup, whereas the constructor reports and goes on.
        for (const double alpha2 : {-1.0, 0.1}) {
            quortest::ScopedLogCapture capture;
            Filter filter = Ready(CreateChebychevFilter(type, 2, 0.1, alpha2));
            // Looks for the line among the others, since construction can log its own one for
            // equal corners, with the prefix Filter().
            EXPECT_TRUE(capture.Warnings().contains("SetupFilter() - Alpha1 must be less than Alpha2"))
                << capture.Warnings().join("\n").toStdString();
            EXPECT_TRUE(filter.FilterData(QVector<double>(8, 1.0)).isEmpty()) << type << " " << alpha2;
        }
    }
}

TEST(MkFilter, EmptySamplesGiveEmptySamples)
{
    // The filter is set up first, so this covers empty input and not the missing setup tested
    // above.
    Filter filter = Ready(CreateChebychevFilter(Filter::HIGH_PASS, 3, 0.2, -1));
    EXPECT_TRUE(filter.FilterData(QVector<double>()).isEmpty());
}

} // namespace
