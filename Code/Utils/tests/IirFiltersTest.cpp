/*
 * Checks the Butterworth, Chebyshev and Bessel filter functions against stored reference samples,
 * closed-form gains and one another. Two helpers map a family name to the vector form or the
 * window form, so a table of cases can run through every family. The vector form returns all the
 * filtered samples, the window form only the newest one, and the Butterworth in-place form
 * overwrites its input, optionally reporting progress and stopping on a cancel. Further tests
 * cover band edges beyond half the sampling rate, empty input, concurrent calls and refused
 * designs, with captured warnings telling a refusal from a valid empty result.
 */
#include "IirReference.h"
#include "LogCapture.h"

#include <Utils/IIRFilters.h>

#include <gtest/gtest.h>

#include <climits>
#include <algorithm>
#include <cmath>
#include <vector>
#include <functional>
#include <limits>
#include <thread>

using namespace dorvan::kel::utils;
using quortest::IirReferenceCase;
using quortest::TypeOf;

namespace {

constexpr double Pi = 3.14159265358979323846;
// Also the starting value of outputs that a call has to write: NaN fails both the near and the
// equal comparison, so an output left alone is noticed.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// The vector form of a family; the Chebyshev ones use their fixed ripple / attenuation.
QVector<double> FilterVector(const std::string& family, Filter::Type type, int order, double first, double second,
                             double rate, const QVector<double>& x)
{
    if (family == "cheby1")
        return CreateChebyshevIFilter(type, order, first, second, rate, x);
    if (family == "cheby2")
        return CreateChebyshevIIFilter(type, order, first, second, rate, x);
    if (family == "bessel")
        return CreateBesselFilter(type, order, first, second, rate, x);
    // Takes "butter" and also any name not matched above, so a new family needs its own branch or
    // its cases would silently test Butterworth.
    return CreateButterworthFilter(type, order, first, second, rate, x);
}

void FilterWindow(const std::string& family, Filter::Type type, int order, double first, double second, double rate,
                  const boost::circular_buffer<double>& window, double& output, double param)
{
    // Only the Chebyshev window forms take the ripple or attenuation; for the other families param
    // is ignored.
    if (family == "cheby1")
        CreateChebyshevIFilter(type, order, first, second, rate, window, output, param);
    else if (family == "cheby2")
        CreateChebyshevIIFilter(type, order, first, second, rate, window, output, param);
    else if (family == "bessel")
        CreateBesselFilter(type, order, first, second, rate, window, output);
    else
        CreateButterworthFilter(type, order, first, second, rate, window, output);
}

// A full window whose storage has wrapped around: the oldest sample is not at the start of the
// buffer's memory, so the filter must see it linearised.
boost::circular_buffer<double> WrappedWindow(const QVector<double>& x)
{
    // The window is exactly as long as x, so x pushes out every filler. With 500 samples the 777
    // fillers leave the write position at slot 277, and x then occupies slots 277 to 499 followed
    // by 0 to 276. Fillers of a million and more would show clearly if one were filtered. A length
    // that divides 777 would not wrap.
    boost::circular_buffer<double> window(static_cast<std::size_t>(x.size()));
    for (int i = 0; i < 777; ++i)
        window.push_back(1e6 + i);
    for (double v : x)
        window.push_back(v);
    return window;
}

class ScipyReference : public ::testing::TestWithParam<IirReferenceCase>
{
};

// Every design against scipy.signal's sosfilt of butter / cheby1 / cheby2 / bessel(norm='delay')
// on the same samples, from rest.
TEST_P(ScipyReference, VectorFormMatchesSosfilt)
{
    const IirReferenceCase& c = GetParam();
    // Cases with a chosen ripple or attenuation can run only through the window form, which the
    // other test of this suite covers.
    if (c.form != "vector")
        GTEST_SKIP() << "the vector form has no ripple or attenuation argument";
    const QVector<double>& x = quortest::ReferenceInput();
    const QVector<double> y = FilterVector(c.family, TypeOf(c.type), c.order, c.first, c.second, c.samplingRate, x);
    ASSERT_EQ(y.size(), x.size());
    const std::vector<int>& indices = quortest::ReferenceIndices();
    ASSERT_EQ(indices.size(), c.expected.size());
    // The reference holds outputs at selected positions only, with expected[k] belonging to sample
    // indices[k]. The tolerance is relative to the case's maxAbs, so small samples are not held to
    // a relative error of their own.
    for (std::size_t k = 0; k < indices.size(); ++k)
        ASSERT_NEAR(y[indices[k]], c.expected[k], c.tolerance * c.maxAbs) << "sample " << indices[k];
    if (c.family == "butter") {
        // The in-place form runs the same cascade: the same samples, bit for bit.
        std::vector<double> inPlace(x.cbegin(), x.cend());
        ASSERT_TRUE(CreateButterworthFilterInPlace(TypeOf(c.type), c.order, c.first, c.second, c.samplingRate,
                                                   inPlace.data(), inPlace.size()));
        EXPECT_TRUE(std::equal(inPlace.cbegin(), inPlace.cend(), y.cbegin()));
    }
}

// The in-place form through the piece loop carries the sections' state from one piece to the
// next: a signal of many pieces gets the bits of one call, with a report after each piece; a
// cancel stops it at the ask that finds it, the samples from the next piece on as they were.
TEST(PieceForm, GivesTheBitsOfOneCallAndStopsAtTheAskThatFindsTheCancel)
{
    const QVector<double>& reference = quortest::ReferenceInput();
    std::vector<double> x;
    // Repeats the reference input until there are at least 4194304 samples, enough for the filter
    // to work in several pieces. Whole copies are appended, so the length may exceed that.
    while (x.size() < (std::size_t(1) << 22))
        x.insert(x.end(), reference.cbegin(), reference.cend());
    const std::size_t n = x.size();
    std::vector<double> whole = x;
    // The baseline runs without a progress object, and both parts below compare with it bit for
    // bit.
    ASSERT_TRUE(CreateButterworthFilterInPlace(Filter::BAND_PASS, 4, 1.0, 40.0, 1000.0, whole.data(), n));
    {
        std::vector<double> y = x;
        int asks = 0;
        const ComputationProgress progress([&asks] { ++asks; });
        ASSERT_TRUE(CreateButterworthFilterInPlace(Filter::BAND_PASS, 4, 1.0, 40.0, 1000.0, y.data(), n, progress));
        EXPECT_EQ(whole, y);
        EXPECT_GT(asks, 2) << "a few pieces";
        // Completion must be reported as exactly 100, even though the last piece may be shorter
        // than the others.
        EXPECT_EQ(100, progress.Percent());
    }
    for (const int stop : {1, 3}) {
        std::vector<double> y = x;
        int asks = 0;
        ComputationProgress progress;
        // The callback has to cancel the same object that is passed to the filter, so the object
        // is declared first and given its callback afterwards.
        progress = ComputationProgress([&asks, &progress, stop] {
            if (++asks == stop)
                progress.Cancel();
        });
        EXPECT_THROW(CreateButterworthFilterInPlace(Filter::BAND_PASS, 4, 1.0, 40.0, 1000.0, y.data(), n, progress),
                     ComputationStopped);
        // No further ask may follow the one that finds the cancel: with stop 3 the count ends at
        // 3.
        EXPECT_EQ(stop, asks);
        std::size_t filtered = 0;
        // Measures the leading run of samples that equal the finished result and differ from the
        // input, which is the part filtered before the stop.
        while (filtered < n && y[filtered] == whole[filtered] && y[filtered] != x[filtered])
            ++filtered;
        EXPECT_GT(filtered, std::size_t(0)) << "stop " << stop;
        EXPECT_LT(filtered, n) << "stop " << stop;
        // From there on the input must be intact, so a cancelled call leaves a filtered head and
        // an original tail, never a half-processed piece.
        EXPECT_TRUE(std::equal(y.cbegin() + filtered, y.cend(), x.cbegin() + filtered)) << "stop " << stop;
    }
}

TEST_P(ScipyReference, WindowFormGivesTheFilteredNewestSample)
{
    const IirReferenceCase& c = GetParam();
    const QVector<double>& x = quortest::ReferenceInput();
    double output = NaN;
    FilterWindow(c.family, TypeOf(c.type), c.order, c.first, c.second, c.samplingRate, WrappedWindow(x), output,
                 c.param);
    // The last expected value belongs to the last reference index, which is taken to be the newest
    // sample. Unlike the vector test this one skips no case, since the window form accepts param.
    EXPECT_NEAR(output, c.expected.back(), c.tolerance * c.maxAbs);
}

// Each case's own name becomes the test name, so names in the reference table must be unique and
// usable as identifiers.
INSTANTIATE_TEST_SUITE_P(Designs, ScipyReference, ::testing::ValuesIn(quortest::IirReferenceCasesExcept("mkfilter")),
                         [](const auto& info) { return info.param.name; });

TEST(ScipyReferenceFile, HoldsEveryCase)
{
    // The suite above runs whatever the table yields, so a shortened table would pass with fewer
    // tests. Update this count when cases are added or removed.
    EXPECT_EQ(quortest::IirReferenceCasesExcept("mkfilter").size(), 78u);
}

// Steady-state gain at `frequency` in dB: a sinusoid long enough for the transient to die,
// amplitude by a least-squares fit of sine and cosine over whole periods at the end.
double GainDb(const std::function<QVector<double>(const QVector<double>&)>& filter, double frequency, double rate)
{
    const int n = 60000;
    // The fit covers the whole periods that fit into 20000 samples, leaving about 40000 for the
    // transient. At 100 Hz and 1000 samples per second that is 2000 periods of 10 samples. A probe
    // below rate / 20000 has no whole period there and cannot be fitted.
    const int periods = static_cast<int>(std::floor(20000 * frequency / rate));
    const int fitLength = std::max(1, static_cast<int>(std::lround(periods * rate / frequency)));
    QVector<double> x(n);
    for (int i = 0; i < n; ++i)
        x[i] = std::sin(2.0 * Pi * frequency * i / rate);
    const QVector<double> y = filter(x);
    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
    // The phase uses the absolute index i, as in the input, so the fitted pair describes the
    // output relative to the same sinusoid.
    for (int i = n - fitLength; i < n; ++i) {
        const double s = std::sin(2.0 * Pi * frequency * i / rate);
        const double c = std::cos(2.0 * Pi * frequency * i / rate);
        ss += s * s;
        cc += c * c;
        sc += s * c;
        ys += y[i] * s;
        yc += y[i] * c;
    }
    // Solves the two normal equations, ss*a + sc*b = ys and sc*a + cc*b = yc, by Cramer's rule.
    // The determinant vanishes if sine or cosine is zero at every sample, as the sine is at
    // exactly half the rate.
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det;
    const double b = (yc * ss - ys * sc) / det;
    // The input has amplitude 1, so the fitted amplitude is the gain itself: about 0.7071 gives
    // -3.01 dB. Combining both parts makes the result independent of the filter's phase shift.
    return 20.0 * std::log10(std::hypot(a, b));
}

struct GainCase
{
    const char* name;
    const char* family;
    Filter::Type type;
    int order;
    double first;
    // Upper edge for the band types; the low-pass and high-pass rows put 0 here.
    double second;
    double rate;
    double probe;      // frequency at which the gain is measured
    double expectedDb; // closed form
};

class ClosedFormGain : public ::testing::TestWithParam<GainCase>
{
};

// Closed forms of the designs (the bilinear transform maps the pre-warped edges exactly):
// Butterworth |H|^2 = 1/2 at every edge; Chebyshev I at the bottom of its ripple, -r dB, at its
// edge; Chebyshev II at the stop-band attenuation, -A dB, at its edge; Butterworth band-stop 0 dB
// at DC; Chebyshev I odd order 0 dB at DC.
TEST_P(ClosedFormGain, AtTheEdge)
{
    const GainCase& c = GetParam();
    // Binds everything but the samples, so the gain measurement needs to know nothing about
    // families or designs.
    const auto filter = [&c](const QVector<double>& x) {
        return FilterVector(c.family, c.type, c.order, c.first, c.second, c.rate, x);
    };
    EXPECT_NEAR(GainDb(filter, c.probe, c.rate), c.expectedDb, 1e-6);
}

const double HalfPowerDb = 10.0 * std::log10(0.5); // -3.0103 dB

// The vector forms take no ripple or attenuation argument, so -0.01 and -48 repeat the values
// fixed in the library and must change with them. The band-stop row for DC probes at 0.5 Hz
// because a sinusoid of 0 Hz has no period to fit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClosedFormGain,
    ::testing::Values(GainCase{"ButterLowPass1", "butter", Filter::LOW_PASS, 1, 100, 0, 1000, 100, HalfPowerDb},
                      GainCase{"ButterLowPass2", "butter", Filter::LOW_PASS, 2, 100, 0, 1000, 100, HalfPowerDb},
                      GainCase{"ButterLowPass3", "butter", Filter::LOW_PASS, 3, 100, 0, 1000, 100, HalfPowerDb},
                      GainCase{"ButterLowPass4", "butter", Filter::LOW_PASS, 4, 100, 0, 1000, 100, HalfPowerDb},
                      GainCase{"ButterLowPass5", "butter", Filter::LOW_PASS, 5, 100, 0, 1000, 100, HalfPowerDb},
                      GainCase{"ButterLowPass6", "butter", Filter::LOW_PASS, 6, 100, 0, 1000, 100, HalfPowerDb},
                      GainCase{"ButterLowPass7", "butter", Filter::LOW_PASS, 7, 100, 0, 1000, 100, HalfPowerDb},
                      GainCase{"ButterLowPass8", "butter", Filter::LOW_PASS, 8, 100, 0, 1000, 100, HalfPowerDb},
                      GainCase{"ButterLowPass9", "butter", Filter::LOW_PASS, 9, 100, 0, 1000, 100, HalfPowerDb},
                      GainCase{"ButterLowPass10", "butter", Filter::LOW_PASS, 10, 100, 0, 1000, 100, HalfPowerDb},
                      GainCase{"ButterLowPass4NearNyquist", "butter", Filter::LOW_PASS, 4, 450, 0, 1000, 450,
                               HalfPowerDb},
                      GainCase{"ButterLowPass10At1280", "butter", Filter::LOW_PASS, 10, 80, 0, 1280, 80, HalfPowerDb},
                      GainCase{"ButterHighPass3", "butter", Filter::HIGH_PASS, 3, 40, 0, 1000, 40, HalfPowerDb},
                      GainCase{"ButterBandPassLowerEdge", "butter", Filter::BAND_PASS, 4, 20, 80, 1000, 20,
                               HalfPowerDb},
                      GainCase{"ButterBandPassUpperEdge", "butter", Filter::BAND_PASS, 4, 20, 80, 1000, 80,
                               HalfPowerDb},
                      GainCase{"ButterBandStopLowerEdge", "butter", Filter::BAND_STOP, 3, 40, 60, 500, 40,
                               HalfPowerDb},
                      GainCase{"ButterBandStopPassesDC", "butter", Filter::BAND_STOP, 3, 40, 60, 500, 0.5, 0.0},
                      GainCase{"ChebyILowPass5", "cheby1", Filter::LOW_PASS, 5, 100, 0, 1000, 100, -0.01},
                      GainCase{"ChebyILowPass6", "cheby1", Filter::LOW_PASS, 6, 100, 0, 1000, 100, -0.01},
                      GainCase{"ChebyIHighPass4", "cheby1", Filter::HIGH_PASS, 4, 100, 0, 1000, 100, -0.01},
                      GainCase{"ChebyIIILowPass5", "cheby2", Filter::LOW_PASS, 5, 100, 0, 1000, 100, -48.0},
                      GainCase{"ChebyIILowPass8", "cheby2", Filter::LOW_PASS, 8, 100, 0, 1000, 100, -48.0},
                      GainCase{"ChebyIIBandPassUpperEdge", "cheby2", Filter::BAND_PASS, 3, 20, 80, 1000, 80,
                               -48.0}),
    [](const auto& info) { return std::string(info.param.name); });

// The default band limit of the analyses is 0.01 to 500 Hz, and 1000 samples per second the
// commonest logger rate: a band-pass whose upper edge reaches half the rate is the high-pass
// at its lower edge, a band-stop the low-pass there, and a low-pass there leaves the samples be.
TEST(NoUpperLimit, LowPassAtOrAboveHalfTheRatePassesTheSamples)
{
    const QVector<double>& x = quortest::ReferenceInput();
    quortest::ScopedLogCapture capture;
    for (const char* family : {"butter", "cheby1", "cheby2", "bessel"}) {
        // Exact equality: the samples come back as they are, not through a filter that is nearly
        // flat. One call sits exactly at half the rate, the next far above it.
        EXPECT_EQ(FilterVector(family, Filter::LOW_PASS, 4, 500, 0, 1000, x), x) << family;
        EXPECT_EQ(FilterVector(family, Filter::LOW_PASS, 4, 2000, 0, 1000, x), x) << family;
    }
    // These cut-offs are accepted input, so nothing may be logged.
    EXPECT_TRUE(capture.Warnings().isEmpty());
}

void ExpectNear(const QVector<double>& actual, const QVector<double>& expected, const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    // The allowance scales with the largest expected magnitude: a peak of 2 permits 2e-9 per
    // sample. If all expected samples are zero, the match must be exact.
    double largest = 0.0;
    for (double v : expected)
        largest = std::max(largest, std::fabs(v));
    for (int i = 0; i < actual.size(); ++i)
        ASSERT_NEAR(actual[i], expected[i], 1e-9 * largest) << what << " sample " << i;
}

// The lower edge reaches the design as centre - width / 2, so it may differ from the one-sided
// design's cut-off in the last bit.
TEST(NoUpperLimit, BandEdgesAboveHalfTheRateGiveTheOneSidedDesign)
{
    const QVector<double>& x = quortest::ReferenceInput();
    for (const char* family : {"butter", "cheby1", "cheby2", "bessel"}) {
        // At half the rate, barely above it and well above it, so the switch to the one-sided
        // design is tested on both sides of a rounding error.
        for (double upper : {500.0, 500.0000000001, 800.0}) {
            const std::string what = std::string(family) + " up to " + std::to_string(upper);
            // With its upper edge out of reach, the band-pass of order 2 has to equal a high-pass
            // of the same order, not one of doubled order.
            ExpectNear(FilterVector(family, Filter::BAND_PASS, 2, 0.01, upper, 1000, x),
                       FilterVector(family, Filter::HIGH_PASS, 2, 0.01, 0, 1000, x), what);
            ExpectNear(FilterVector(family, Filter::BAND_STOP, 3, 40, upper, 1000, x),
                       FilterVector(family, Filter::LOW_PASS, 3, 40, 0, 1000, x), what);
        }
    }
}

TEST(CreationFunctions, SecondFrequencyHasNoEffectOnLowAndHighPass)
{
    const QVector<double>& x = quortest::ReferenceInput();
    for (const char* family : {"butter", "cheby1", "cheby2", "bessel"}) {
        for (Filter::Type type : {Filter::LOW_PASS, Filter::HIGH_PASS}) {
            const QVector<double> reference = FilterVector(family, type, 3, 50, 0, 1000, x);
            // Some of these would be refused as the upper edge of a band, NaN among them. The
            // one-sided types must neither refuse them nor let them alter a single bit.
            for (double second : {-5.0, 10.0, 400.0, 1e9, NaN})
                EXPECT_EQ(FilterVector(family, type, 3, 50, second, 1000, x), reference) << family << " " << second;
        }
    }
}

TEST(CreationFunctions, EmptyVectorGivesEmptyVector)
{
    quortest::ScopedLogCapture capture;
    for (const char* family : {"butter", "cheby1", "cheby2", "bessel"})
        EXPECT_TRUE(FilterVector(family, Filter::BAND_PASS, 2, 1, 80, 1000, QVector<double>()).isEmpty());
    // A refused design also gives an empty vector, so the absence of warnings is what shows that
    // empty input is accepted.
    EXPECT_TRUE(capture.Warnings().isEmpty());
}

TEST(CreationFunctions, CallersSamplesAreUntouched)
{
    const QVector<double> original = quortest::ReferenceInput().mid(0, 500);
    // QVector copies share their data until one is written to. The filter must therefore leave the
    // samples alone both when the buffer is shared and when the argument is its sole owner.
    QVector<double> shared = original;                                     // shares its buffer with `original`
    QVector<double> alone(original.constBegin(), original.constEnd()); // owns its buffer
    const QVector<double> y1 = CreateButterworthFilter(Filter::HIGH_PASS, 2, 1, 0, 100, shared);
    const QVector<double> y2 = CreateButterworthFilter(Filter::HIGH_PASS, 2, 1, 0, 100, alone);
    EXPECT_EQ(shared, original);
    EXPECT_EQ(alone, original);
    EXPECT_EQ(y1, y2);
    // Guards against a filter that returns its input, which would pass the checks above.
    EXPECT_NE(y1, original);

    boost::circular_buffer<double> window = WrappedWindow(original);
    const boost::circular_buffer<double> before = window;
    double first = NaN;
    double second = NaN;
    CreateChebyshevIFilter(Filter::LOW_PASS, 3, 10, 0, 100, window, first, 0.5);
    // Repeats the call on the same window: an equal result shows that the first call left no
    // filter state behind.
    CreateChebyshevIFilter(Filter::LOW_PASS, 3, 10, 0, 100, window, second, 0.5);
    EXPECT_TRUE(window == before);
    EXPECT_GT(window.array_two().second, 0u); // the caller's storage is not even linearised
    EXPECT_EQ(first, second);
}

TEST(CreationFunctions, WindowFormRefiltersTheWholeWindowFromRest)
{
    // The newest output of a partly filled window is the last sample of the vector form over
    // the same samples, whatever the window held before (nothing carries over).
    const QVector<double> x = quortest::ReferenceInput().mid(0, 300);
    boost::circular_buffer<double> window(1000);
    double output = NaN;
    // Lengths 1, 38, 75 and so on up to 297, so the window of 1000 is never full and the shortest
    // holds a single sample.
    for (int n = 1; n <= x.size(); n += 37) {
        window.clear();
        for (int i = 0; i < n; ++i)
            window.push_back(x[i]);
        CreateBesselFilter(Filter::BAND_PASS, 3, 2, 30, 200, window, output);
        // Bit-for-bit equality with the last vector sample, as both forms must run the same design
        // over the same samples from rest.
        EXPECT_EQ(output, CreateBesselFilter(Filter::BAND_PASS, 3, 2, 30, 200, x.mid(0, n)).back()) << n;
    }
}

TEST(CreationFunctions, EmptyWindowLeavesTheOutput)
{
    quortest::ScopedLogCapture capture;
    // An arbitrary marker: nothing newest exists in an empty window, so the caller's value has to
    // survive.
    double output = 42.0;
    CreateButterworthFilter(Filter::LOW_PASS, 2, 10, 0, 100, boost::circular_buffer<double>(16), output);
    // This window has no capacity at all, while the one before has room but no samples.
    CreateChebyshevIIFilter(Filter::LOW_PASS, 2, 10, 0, 100, boost::circular_buffer<double>(), output, 40);
    EXPECT_EQ(output, 42.0);
    EXPECT_TRUE(capture.Warnings().isEmpty());
}

TEST(CreationFunctions, ConcurrentCallsGiveTheSerialResult)
{
    const QVector<double>& x = quortest::ReferenceInput();
    const QVector<double> expected = CreateButterworthFilter(Filter::BAND_PASS, 4, 1, 80, 1000, x);
    // Sized before the threads start, so its elements do not move and each thread writes only its
    // own.
    std::vector<QVector<double>> results(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < results.size(); ++t)
        threads.emplace_back([&, t] {
            // Repeated so that the calls of different threads overlap. Any state shared between
            // calls would show up as a result differing from the serial one.
            for (int i = 0; i < 20; ++i)
                results[t] = CreateButterworthFilter(Filter::BAND_PASS, 4, 1, 80, 1000, x);
        });
    // All threads must have ended before the results are read.
    for (std::thread& t : threads)
        t.join();
    for (const QVector<double>& r : results)
        EXPECT_EQ(r, expected);
}

struct RefusedCase
{
    const char* name;
    const char* family;
    // An int rather than the enumeration, so that rows can carry values outside it such as 4 and
    // -1.
    int type;
    int order;
    double first;
    double second;
    double rate;
    double param; // ripple / attenuation of the Chebyshev window forms
    // The name that has to open each warning, including the parentheses; the test adds the
    // separator.
    const char* function;
};

class Refused : public ::testing::TestWithParam<RefusedCase>
{
};

// Refused designs are reported under the function's name and produce nothing: an empty vector,
// an untouched output.
TEST_P(Refused, ReportsAndGivesNothing)
{
    const RefusedCase& c = GetParam();
    const QVector<double> x = quortest::ReferenceInput().mid(0, 64);
    const Filter::Type type = static_cast<Filter::Type>(c.type);
    quortest::ScopedLogCapture capture;
    double output = 42.0;
    // The Chebyshev rows go through the window form alone, because some are refused for param,
    // which the vector form cannot receive.
    if (std::string(c.family) == "cheby1" || std::string(c.family) == "cheby2") {
        FilterWindow(c.family, type, c.order, c.first, c.second, c.rate, WrappedWindow(x), output, c.param);
    } else {
        EXPECT_TRUE(FilterVector(c.family, type, c.order, c.first, c.second, c.rate, x).isEmpty());
        FilterWindow(c.family, type, c.order, c.first, c.second, c.rate, WrappedWindow(x), output, c.param);
        if (std::string(c.family) == "butter") {
            std::vector<double> inPlace(x.cbegin(), x.cend());
            // The in-place form has no result to leave empty, so it returns false and must not
            // have written a sample.
            EXPECT_FALSE(CreateButterworthFilterInPlace(type, c.order, c.first, c.second, c.rate, inPlace.data(),
                                                        inPlace.size()));
            EXPECT_TRUE(std::equal(inPlace.cbegin(), inPlace.cend(), x.cbegin())); // untouched
        }
    }
    EXPECT_EQ(output, 42.0);
    // Holds the warnings of all the calls above, so the in-place form too has to report under the
    // same name as the vector and window forms.
    const QStringList warnings = capture.Warnings();
    ASSERT_FALSE(warnings.isEmpty());
    for (const QString& w : warnings)
        EXPECT_TRUE(w.startsWith(QString::fromLatin1(c.function) + " - ")) << w.toStdString();
}

// Limits are tested just outside the accepted range: orders 0 and 11 around 1 to 10, and a
// high-pass at 50 for a rate of 100. The latter has no band left to pass, whereas a low-pass at
// that edge is accepted. NaN rows matter because every ordered comparison with NaN is false, so a
// check written as "refuse if too small" would let it through. For the other families the 0 in
// param is unused.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refused,
    ::testing::Values(
        RefusedCase{"TypeFour", "butter", 4, 2, 10, 20, 100, 0, "CreateButterworthFilter()"},
        RefusedCase{"TypeMinusOne", "bessel", -1, 2, 10, 20, 100, 0, "CreateBesselFilter()"},
        RefusedCase{"OrderZero", "butter", Filter::LOW_PASS, 0, 10, 0, 100, 0, "CreateButterworthFilter()"},
        RefusedCase{"OrderEleven", "butter", Filter::BAND_PASS, 11, 10, 20, 100, 0, "CreateButterworthFilter()"},
        RefusedCase{"OrderNegative", "bessel", Filter::HIGH_PASS, -3, 10, 0, 100, 0, "CreateBesselFilter()"},
        RefusedCase{"OrderHuge", "butter", Filter::BAND_STOP, INT_MAX, 10, 20, 100, 0, "CreateButterworthFilter()"},
        RefusedCase{"RateZero", "butter", Filter::LOW_PASS, 2, 10, 0, 0, 0, "CreateButterworthFilter()"},
        RefusedCase{"RateNegative", "bessel", Filter::HIGH_PASS, 2, 10, 0, -100, 0, "CreateBesselFilter()"},
        RefusedCase{"RateNaN", "butter", Filter::LOW_PASS, 2, 10, 0, NaN, 0, "CreateButterworthFilter()"},
        RefusedCase{"CutOffZero", "butter", Filter::LOW_PASS, 2, 0, 0, 100, 0, "CreateButterworthFilter()"},
        RefusedCase{"CutOffNegative", "butter", Filter::HIGH_PASS, 2, -1, 0, 100, 0, "CreateButterworthFilter()"},
        RefusedCase{"CutOffNaN", "bessel", Filter::HIGH_PASS, 2, NaN, 0, 100, 0, "CreateBesselFilter()"},
        RefusedCase{"HighPassAtHalfTheRate", "butter", Filter::HIGH_PASS, 2, 50, 0, 100, 0,
                    "CreateButterworthFilter()"},
        RefusedCase{"BandPassLowerEdgeAtHalfTheRate", "butter", Filter::BAND_PASS, 2, 50, 70, 100, 0,
                    "CreateButterworthFilter()"},
        RefusedCase{"BandStopLowerEdgeAboveHalfTheRate", "bessel", Filter::BAND_STOP, 2, 60, 70, 100, 0,
                    "CreateBesselFilter()"},
        RefusedCase{"BandLowerEdgeZero", "butter", Filter::BAND_PASS, 2, 0, 20, 100, 0, "CreateButterworthFilter()"},
        RefusedCase{"BandEdgesEqual", "butter", Filter::BAND_PASS, 2, 20, 20, 100, 0, "CreateButterworthFilter()"},
        RefusedCase{"BandEdgesReversed", "bessel", Filter::BAND_STOP, 2, 30, 20, 100, 0, "CreateBesselFilter()"},
        RefusedCase{"BandUpperEdgeNaN", "butter", Filter::BAND_PASS, 2, 10, NaN, 100, 0, "CreateButterworthFilter()"},
        RefusedCase{"ChebyIRippleZero", "cheby1", Filter::LOW_PASS, 2, 10, 0, 100, 0, "CreateChebyshevIFilter()"},
        RefusedCase{"ChebyIRippleNegative", "cheby1", Filter::BAND_PASS, 2, 10, 20, 100, -1,
                    "CreateChebyshevIFilter()"},
        RefusedCase{"ChebyIIAttenuationZero", "cheby2", Filter::HIGH_PASS, 2, 10, 0, 100, 0,
                    "CreateChebyshevIIFilter()"},
        RefusedCase{"ChebyIIAttenuationNaN", "cheby2", Filter::BAND_STOP, 2, 10, 20, 100, NaN,
                    "CreateChebyshevIIFilter()"},
        RefusedCase{"ChebyIIOrderEleven", "cheby2", Filter::LOW_PASS, 11, 10, 0, 100, 40,
                    "CreateChebyshevIIFilter()"}),
    [](const auto& info) { return std::string(info.param.name); });

// Over the whole accepted range no design yields NaN or infinity: every family, type and
// order, with edges from a millionth of the rate up to just below half of it.
TEST(CreationFunctions, EveryAcceptedDesignGivesFiniteSamples)
{
    const QVector<double> x = quortest::ReferenceInput().mid(0, 256);
    const double rate = 1000.0;
    // Low-pass and high-pass use only the first number of each pair as their cut-off. The pairs
    // include very narrow bands, such as 100 to 100.001, and one whose upper edge is exactly half
    // the rate. With 4 families, 4 types and 10 orders they make 1120 designs.
    const std::vector<std::pair<double, double>> edges = {
        {0.001, 0.002}, {0.001, 499.9}, {0.01, 500.0}, {1, 80}, {100, 100.001}, {250, 499.999}, {499.9, 499.99}};
    quortest::ScopedLogCapture capture;
    for (const char* family : {"butter", "cheby1", "cheby2", "bessel"})
        for (Filter::Type type : {Filter::LOW_PASS, Filter::HIGH_PASS, Filter::BAND_PASS, Filter::BAND_STOP})
            for (int order = 1; order <= 10; ++order)
                for (const auto& e : edges) {
                    const QVector<double> y = FilterVector(family, type, order, e.first, e.second, rate, x);
                    // A refused design would return an empty vector and pass the loop below
                    // without checking anything.
                    ASSERT_EQ(y.size(), x.size()) << family << type << order << " " << e.first;
                    for (double v : y)
                        ASSERT_TRUE(std::isfinite(v)) << family << " type " << type << " order " << order << " "
                                                      << e.first << "-" << e.second;
                }
    EXPECT_TRUE(capture.Warnings().isEmpty()) << capture.Warnings().join("\n").toStdString();
}

} // namespace
