// ISO 2631-5:2004: the response models against scipy/numpy, the summaries and doses
// against closed forms, and the evaluation of whole recordings: pinned to the bit at whole
// multiples of 160 samples per second, against the same motion recorded at 160 at other
// rates, and the rates the models refuse.
#include <Sismara/lumbar2004/LumbarSpineModel2004.h>
#include <Sismara/lumbar2004/WBISO26315_2004.h>

#include <LogCapture.h>
#include <WorkerThreads.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QTimer>

#include <boost/make_shared.hpp>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

using namespace dorvan::quor::sismara;
using namespace dorvan::quor::sismara::lumbarspine2004;
using dorvan::quor::tremdex::AcquisitionData;
using dorvan::quor::tremdex::AcquisitionDataSPtr;

namespace {

// The recordings of the reference script: (x / 2^31 - 0.5) * amplitude for the LCG
// x <- (1103515245 x + 12345) mod 2^31. Exact in both languages.
QVector<double> Recording(qint64 seed, int count, double amplitude)
{
    QVector<double> values;
    qint64 x = seed;
    for (int i = 0; i < count; ++i) {
        x = (1103515245LL * x + 12345) % 2147483648LL;
        values.append((x / 2147483648.0 - 0.5) * amplitude);
    }
    return values;
}

AcquisitionDataSPtr MakeRecording(int rate, const QMap<int, QVector<double>>& axes)
{
    auto data = boost::make_shared<AcquisitionData>();
    data->SetSamplingFrequency(rate);
    for (auto axis = axes.cbegin(); axis != axes.cend(); ++axis)
        data->AddAccelerationData(axis.key(), axis.value(), static_cast<AcquisitionData::ChannelDirection>(axis.key()));
    return data;
}

QVector<double> ToVector(const QJsonArray& array)
{
    QVector<double> values;
    for (const QJsonValue& value : array)
        values.append(value.toDouble());
    return values;
}

void ExpectSeries(const QVector<double>& actual, const QVector<double>& expected, double tolerance,
                  const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (int i = 0; i < actual.size(); ++i)
        ASSERT_NEAR(actual[i], expected[i], tolerance) << what << " [" << i << "]";
}

// ---------------------------------------------------------------------------------------
// Whole recordings against the reference script.

struct ReferenceCase
{
    QString name;
    int rate = 0;
    int count = 0;
    int factor = 0;
    QMap<int, QVector<double>> axes;
    // The models' series: every k-th sample.
    QMap<int, QVector<double>> responses;
    // What the analysis gives: the same at whole multiples of 160, else the models over the
    // recording resampled to 160 Hz.
    QMap<int, QVector<double>> analysed;
    QMap<int, QVector<double>> summaries;
    double hours = 0, days = 0, years = 0, age = 0;
    double Sed = 0, R = 0;
};

QVector<ReferenceCase> LoadReference()
{
    QFile file(QStringLiteral(SISMARA_FIXTURES "/LumbarSpine2004Reference.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QVector<ReferenceCase> cases;
    for (const QJsonValue& value : QJsonDocument::fromJson(file.readAll()).object().value("cases").toArray()) {
        const QJsonObject object = value.toObject();
        ReferenceCase c;
        c.name = object.value("name").toString();
        c.rate = object.value("rate").toInt();
        c.count = object.value("count").toInt();
        c.factor = object.value("factor").toInt();
        const QJsonArray seeds = object.value("seeds").toArray();
        const QJsonObject analysis = object.value("analysis").toObject();
        const QJsonArray analysed =
            (analysis.contains("responses") ? analysis : object).value("responses").toArray();
        for (int direction = 1; direction <= 3; ++direction) {
            c.axes.insert(direction, Recording(seeds[direction - 1].toInt(), c.count, object.value("amplitude").toDouble()));
            c.responses.insert(direction, ToVector(object.value("responses").toArray()[direction - 1].toArray()));
            c.analysed.insert(direction, ToVector(analysed[direction - 1].toArray()));
            c.summaries.insert(direction, ToVector(analysis.value("summaries").toArray()[direction - 1].toArray()));
        }
        const QJsonObject exposure = object.value("exposure").toObject();
        c.hours = exposure.value("hours").toDouble();
        c.days = exposure.value("days").toDouble();
        c.years = exposure.value("years").toDouble();
        c.age = exposure.value("age").toDouble();
        c.Sed = analysis.value("Sed").toDouble();
        c.R = analysis.value("R").toDouble();
        cases.append(c);
    }
    return cases;
}

const QVector<ReferenceCase>& Reference()
{
    static const QVector<ReferenceCase> cases = LoadReference();
    return cases;
}

class ReferenceTest : public ::testing::TestWithParam<int>
{
protected:
    const ReferenceCase& Case() const { return Reference()[GetParam()]; }
};

TEST(ReferenceFixture, HoldsTheFiveRates)
{
    ASSERT_EQ(Reference().size(), 5);
}

TEST_P(ReferenceTest, ResponsesMatchScipyAndNumpy)
{
    const ReferenceCase& c = Case();
    ASSERT_EQ(DecimationFactor(c.rate), c.factor);
    // Horizontal: scipy.signal.lfilter with the standard's coefficients.
    for (int direction : {1, 2})
        ExpectSeries(HorizontalResponse(c.axes[direction], c.count, c.factor), c.responses[direction], 1e-12,
                     c.name.toStdString() + " horizontal " + std::to_string(direction));
    // Vertical: the network re-computed with numpy.
    ExpectSeries(VerticalResponse(c.axes[3], c.count, c.factor), c.responses[3], 1e-12,
                 c.name.toStdString() + " vertical");
}

TEST_P(ReferenceTest, CalculateGivesResponsesSummariesSedAndR)
{
    const ReferenceCase& c = Case();
    WBISO26315_2004 analysis(MakeRecording(c.rate, c.axes));
    analysis.SetHourOfDailyExposure(c.hours);
    analysis.SetNumberOfDaysPerYear(c.days);
    analysis.SetNumberOfYears(c.years);
    analysis.SetAgeStart(c.age);
    analysis.Calculate();

    const QMap<int, QVector<double>> responses = analysis.GetLumbarSpineAccelerations();
    ASSERT_EQ(responses.keys(), (QList<int>{1, 2, 3}));
    const QMap<int, QMap<int, double>> summaries = analysis.GetLumbarSpineAccelerationSummaries();
    ASSERT_EQ(summaries.keys(), (QList<int>{1, 2, 3}));
    for (int direction = 1; direction <= 3; ++direction) {
        ExpectSeries(responses[direction], c.analysed[direction], 1e-12, c.name.toStdString());
        ASSERT_EQ(summaries[direction].keys(), (QList<int>{0, 1, 2, 3}));
        for (int key = 0; key < 4; ++key)
            EXPECT_NEAR(summaries[direction][key], c.summaries[direction][key], 1e-11)
                << c.name.toStdString() << " direction " << direction << " key " << key;
    }
    EXPECT_NEAR(analysis.GetStaticCompressionDose(), c.Sed, 1e-12);
    EXPECT_NEAR(analysis.GetRFactor(), c.R, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Rates, ReferenceTest, ::testing::Range(0, 5), [](const auto& info) {
    return info.param < Reference().size() ? Reference()[info.param].name.toStdString()
                                           : std::to_string(info.param);
});

// ---------------------------------------------------------------------------------------
// Whole multiples of 160 samples per second: every k-th sample, exactly as before.

// FNV-1a over the bytes of every response value, summary value, Sed and R, in that order.
quint64 Fingerprint(const WBISO26315_2004& analysis)
{
    quint64 hash = 14695981039346656037ULL;
    const auto add = [&hash](double value) {
        unsigned char bytes[sizeof(double)];
        std::memcpy(bytes, &value, sizeof(double));
        for (unsigned char byte : bytes)
            hash = (hash ^ byte) * 1099511628211ULL;
    };
    const auto responses = analysis.GetLumbarSpineAccelerations();
    const auto summaries = analysis.GetLumbarSpineAccelerationSummaries();
    for (int direction = 1; direction <= 3; ++direction) {
        add(responses.value(direction).size());
        for (double value : responses.value(direction))
            add(value);
        for (double value : summaries.value(direction))
            add(value);
    }
    add(analysis.GetStaticCompressionDose());
    add(analysis.GetRFactor());
    return hash;
}

struct MultipleCase
{
    int rate;
    int count;
    quint64 fingerprint;
    // Sed and R, kept readable beside the fingerprint.
    double Sed;
    double R;
};

void PrintTo(const MultipleCase& c, std::ostream* os) { *os << c.rate << " Hz, " << c.count << " samples"; }

class WholeMultipleTest : public ::testing::TestWithParam<MultipleCase>
{
};

// The fingerprints were taken once from the analysis that feeds the models every k-th
// sample, less the mean of the samples each model reads; a change to a single bit of a
// response, summary, Sed or R shows here.
TEST_P(WholeMultipleTest, ResultsAreUnchangedToTheBit)
{
    const MultipleCase& c = GetParam();
    QCoreApplication::setApplicationName(QStringLiteral("Quor"));
    WBISO26315_2004 analysis(MakeRecording(
        c.rate, {{1, Recording(c.rate + 1, c.count, 7.0)}, {2, Recording(c.rate + 2, c.count, 5.0)},
                 {3, Recording(c.rate + 3, c.count, 18.0)}}));
    analysis.SetHourOfDailyExposure(6);
    analysis.SetNumberOfDaysPerYear(230);
    analysis.SetNumberOfYears(12);
    analysis.SetAgeStart(27);
    ASSERT_TRUE(analysis.Calculate());
    EXPECT_EQ(Fingerprint(analysis), c.fingerprint);
    EXPECT_EQ(analysis.GetStaticCompressionDose(), c.Sed);
    EXPECT_EQ(analysis.GetRFactor(), c.R);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, WholeMultipleTest,
    ::testing::Values(MultipleCase{160, 1601, 0xd4cd04718cc7c556ULL, 0x1.072681f4dd13cp+0, 0x1.d02566d84d98fp-1},
                      MultipleCase{320, 3203, 0x577007a510140d3cULL, 0x1.0f19037dcfffep+0, 0x1.de29dfc867a9p-1},
                      MultipleCase{480, 4805, 0x050320dc61656f04ULL, 0x1.12428de359bf3p+0, 0x1.e3bdbf040d84ep-1},
                      MultipleCase{640, 2500, 0x86e9675a0f69d016ULL, 0x1.0fb6ad346bf48p+0, 0x1.df3ff5fc5deecp-1},
                      MultipleCase{800, 8000, 0x5a26c1542adf3dcaULL, 0x1.0b4bb8b718a3p+0, 0x1.d7752d29bcafdp-1},
                      MultipleCase{960, 5767, 0x47a286b460b32478ULL, 0x1.1e94673331245p+0, 0x1.f978857d82ceap-1},
                      MultipleCase{1280, 12811, 0x1ec29c67d8d12409ULL, 0x1.12c8ae921db58p+0, 0x1.e4aa523ceb558p-1},
                      MultipleCase{3200, 20007, 0x4ef6b943caf5ca70ULL, 0x1.ffd08387f32ddp-1, 0x1.c35edd4eed80bp-1}));

// ---------------------------------------------------------------------------------------
// Other rates: the models see the recording's real time.

struct ResampleCase
{
    const char* name;
    double rate;
    // The motion, m/s² at t seconds, and what of it 160 values per second keep.
    double (*recorded)(double t);
    double (*kept)(double t);
    double tolerance;
};

void PrintTo(const ResampleCase& c, std::ostream* os) { *os << c.name << " at " << c.rate << " Hz"; }

class ResampleToModelRateTest : public ::testing::TestWithParam<ResampleCase>
{
};

// Every value at j / 160 s, the first and last included: the ends are continued by odd
// reflection, so a trend, or a tone through zero, runs on unbent where the weights run out of
// samples (weights scaled to the samples that exist rang there by 8 % of a tone's amplitude).
// Two seconds and one sample: the tones pass zero at both ends.
TEST_P(ResampleToModelRateTest, ValuesAtEveryStepUpToBothEnds)
{
    const ResampleCase& c = GetParam();
    const int count = static_cast<int>(2 * c.rate) + 1;
    QVector<double> samples;
    for (int i = 0; i < count; ++i)
        samples.append(c.recorded(i / c.rate));
    const QVector<double> series = ResampleToModelRate(samples, count, c.rate);
    ASSERT_EQ(series.size(), ModelRateLength(count, c.rate));
    ASSERT_EQ(series.size(), static_cast<int>(std::floor((count - 1) * 160.0 / c.rate)) + 1);
    for (int j = 0; j < series.size(); ++j)
        ASSERT_NEAR(series[j], c.kept(j / 160.0), c.tolerance) << "value " << j;
}

double Ramp(double t) { return 1.5 + 4.0 * t; }
double TenHertz(double t) { return 3.0 * std::sin(2.0 * M_PI * 10.0 * t); }
double TenAndOneHundredTwentyHertz(double t) { return TenHertz(t) + 2.0 * std::sin(2.0 * M_PI * 120.0 * t); }

INSTANTIATE_TEST_SUITE_P(
    Motions, ResampleToModelRateTest,
    // A sampled sinc follows a ramp to some 1e-7 and a tone to some 1e-5.
    ::testing::Values(ResampleCase{"Ramp", 1000, Ramp, Ramp, 1e-6}, ResampleCase{"Ramp", 256, Ramp, Ramp, 1e-6},
                      ResampleCase{"Ramp", 999.5, Ramp, Ramp, 1e-6},
                      ResampleCase{"TenHertz", 1024, TenHertz, TenHertz, 1e-4},
                      ResampleCase{"TenHertz", 200, TenHertz, TenHertz, 1e-4},
                      // 120 Hz would fold onto 40 Hz at 160 values per second.
                      ResampleCase{"TenAndOneHundredTwentyHertz", 1000, TenAndOneHundredTwentyHertz, TenHertz, 1e-4},
                      ResampleCase{"TenAndOneHundredTwentyHertz", 500, TenAndOneHundredTwentyHertz, TenHertz, 1e-4}),
    [](const auto& info) {
        return std::string(info.param.name) + "_" + std::to_string(static_cast<int>(info.param.rate * 10));
    });

TEST(ResampleToModelRateTest, SeriesShorterThanTheWeightsReachMirrorWithinTheirSamples)
{
    // The weights reach some 111 samples at 1000 Hz: the mirror wraps onto the far end.
    for (int count : {1, 2, 7, 30, 150}) {
        const QVector<double> series = ResampleToModelRate(QVector<double>(count, 2.0), count, 1000);
        ASSERT_EQ(series.size(), ModelRateLength(count, 1000)) << count;
        for (double value : series)
            EXPECT_NEAR(value, 2.0, 1e-12) << count;
    }
}

TEST(ResampleToModelRateTest, AMissingDirectionGivesNothing)
{
    EXPECT_TRUE(ResampleToModelRate(QVector<double>(), 500, 1000).isEmpty());
    EXPECT_TRUE(ResampleToModelRate(QVector<double>(499, 1.0), 500, 1000).isEmpty());
    // Only the first `count` samples enter.
    QVector<double> longer(500, 1.0);
    longer.append(1000.0);
    const QVector<double> series = ResampleToModelRate(longer, 500, 1000);
    ASSERT_EQ(series.size(), 80);
    for (double value : series)
        EXPECT_NEAR(value, 1.0, 1e-12);
}

// `seconds` at `rate` of a 10 Hz sine of 3 m/s² starting at `phase`, plus `above` m/s² at
// 120 Hz (beyond what 160 samples per second carry), on every axis.
AcquisitionDataSPtr Tone(double rate, double seconds, double phase, double above = 0.0)
{
    QVector<double> values;
    const int count = static_cast<int>(std::lround(rate * seconds));
    for (int i = 0; i < count; ++i)
        values.append(3.0 * std::sin(2.0 * M_PI * 10.0 * i / rate + phase) +
                      above * std::sin(2.0 * M_PI * 120.0 * i / rate));
    return MakeRecording(static_cast<int>(rate), {{1, values}, {2, values}, {3, values}});
}

struct ToneCase
{
    double rate;
    double phase;
    double above;
};

void PrintTo(const ToneCase& c, std::ostream* os)
{
    *os << c.rate << " Hz, phase " << c.phase << ", " << c.above << " m/s² at 120 Hz";
}

class SameToneTest : public ::testing::TestWithParam<ToneCase>
{
};

// The recording at 160 samples per second is the oracle: a 10 Hz tone recorded at any other
// rate describes the same motion, so it must give the same response, and content the 160 Hz
// recording cannot hold must not fold into it. Taking every k-th sample read 256 Hz as a
// 16 Hz tone, 1000 Hz as 10.4 Hz, and folded 120 Hz at 1000 Hz onto 46.7 Hz.
TEST_P(SameToneTest, GivesTheResponseOfTheRecordingAt160)
{
    const ToneCase& c = GetParam();
    QCoreApplication::setApplicationName(QStringLiteral("Quor"));
    WBISO26315_2004 reference(Tone(160, 1.0, c.phase));
    ASSERT_TRUE(reference.Calculate());
    WBISO26315_2004 analysis(Tone(c.rate, 1.0, c.phase, c.above));
    ASSERT_TRUE(analysis.Calculate());
    const auto expected = reference.GetLumbarSpineAccelerationSummaries();
    const auto actual = analysis.GetLumbarSpineAccelerationSummaries();
    for (int direction = 1; direction <= 3; ++direction)
        for (int key : {SUMMARY_RMS, SUMMARY_DOSE}) {
            EXPECT_NEAR(actual[direction][key], expected[direction][key], 0.01 * expected[direction][key])
                << "direction " << direction << (key == SUMMARY_RMS ? " RMS" : " dose");
        }
    // The same time base: one value per 1/160 s over the same second.
    for (int direction = 1; direction <= 3; ++direction)
        EXPECT_EQ(analysis.GetLumbarSpineAccelerations().value(direction).size(),
                  reference.GetLumbarSpineAccelerations().value(direction).size());
}

INSTANTIATE_TEST_SUITE_P(Rates, SameToneTest,
                         ::testing::Values(ToneCase{1000, 0, 0}, ToneCase{500, 0, 0}, ToneCase{1024, 0, 0},
                                           ToneCase{256, 0, 0}, ToneCase{1000, M_PI / 2, 0},
                                           ToneCase{1024, M_PI / 3, 0}, ToneCase{256, M_PI / 2, 0},
                                           ToneCase{500, 2.0, 0}, ToneCase{200, 1.0, 0}, ToneCase{1001, 0.5, 0},
                                           ToneCase{1000, 0, 2.0}, ToneCase{500, M_PI / 2, 2.0},
                                           ToneCase{1024, 1.0, 2.0}, ToneCase{256, 0, 2.0}));

// ---------------------------------------------------------------------------------------
// Decimation and the ends of the series.

struct RateCase
{
    double rate;
    int factor;
};

void PrintTo(const RateCase& c, std::ostream* os) { *os << c.rate << " Hz"; }

class DecimationTest : public ::testing::TestWithParam<RateCase>
{
};

TEST_P(DecimationTest, FactorIsTheTruncatedRatio)
{
    EXPECT_EQ(DecimationFactor(GetParam().rate), GetParam().factor);
}

INSTANTIATE_TEST_SUITE_P(Rates, DecimationTest,
                         ::testing::Values(RateCase{159.9, 0}, RateCase{0.0, 0}, RateCase{-160.0, 0},
                                           RateCase{std::numeric_limits<double>::quiet_NaN(), 0}, RateCase{160.0, 1},
                                           RateCase{319.99, 1}, RateCase{320.0, 2}, RateCase{1000.0, 6},
                                           RateCase{5000.0, 31}));

struct WindowCase
{
    int count;
    int factor;
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.count << " samples, k = " << c.factor; }

class HorizontalWindowTest : public ::testing::TestWithParam<WindowCase>
{
};

// The recurrence reads d[0], d[1], d[1 + k], ... while 19 + m k < N: the last 18 samples
// (and at k > 1 those between the taken ones) never enter.
TEST_P(HorizontalWindowTest, TakesEveryKthSampleUpToNineteenBeforeTheEnd)
{
    const int count = GetParam().count;
    const int k = GetParam().factor;
    const QVector<double> d = Recording(77, count, 10.0);
    const QVector<double> y = HorizontalResponse(d, count, k);
    ASSERT_EQ(y.size(), count / k + 1);
    EXPECT_EQ(y[0], 0.0);
    EXPECT_EQ(y[1], 0.0);

    int last = 1;
    while (19 + last * k < count)
        last += 1;
    const int lastTaken = 1 + (last - 1) * k;
    for (int i = 0; i < count; ++i) {
        QVector<double> changed = d;
        changed[i] += 1.0;
        const bool taken = i == 0 || (i >= 1 && i <= lastTaken && (i - 1) % k == 0);
        EXPECT_EQ(HorizontalResponse(changed, count, k) != y, taken) << "sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, HorizontalWindowTest,
                         ::testing::Values(WindowCase{40, 1}, WindowCase{60, 6}, WindowCase{100, 11}));

// The horizontal model as the standard's procedure writes it, step by step: u has N div k
// + 20 entries, all 0, of which the first twenty take d[0]; then u[1], u[2], ... take d[1],
// d[1 + k], ... while 19 + (m - 1) k < N. `lessTheMean`: as the analysis feeds it, each of
// these samples less the mean of d[0] and the samples written.
QVector<double> HorizontalByTheProcedure(const QVector<double>& d, int k, bool lessTheMean = false)
{
    const int N = d.size();
    const int c = N / k;
    QVector<double> u(c + 20, 0.0);
    QVector<double> y(c + 1, 0.0);
    int M = 0;
    double sum = d[0];
    if (N > 19)
        for (int m = 1; 19 + (m - 1) * k < N; ++m) {
            sum += d[1 + (m - 1) * k];
            M = m;
        }
    const double mean = lessTheMean ? sum / (M + 1) : 0.0;
    for (int i = 0; i <= 19; ++i)
        u[i] = d[0] - mean;
    for (int m = 1; m <= M; ++m)
        u[m] = d[1 + (m - 1) * k] - mean;
    for (int j = 0; j + 2 < y.size() && j <= M - 1; ++j)
        y[j + 2] = 1.957115 * y[j + 1] - 0.963949 * y[j] + 0.0192752 * u[j + 2] + 0.00433451 * u[j + 1] -
                   0.0167763 * u[j];
    return y;
}

struct FirstSampleCase
{
    const char* name;
    QVector<double> samples;
    int rate;
};

void PrintTo(const FirstSampleCase& c, std::ostream* os) { *os << c.name; }

class FirstSampleTest : public ::testing::TestWithParam<FirstSampleCase>
{
};

// Only the first twenty inputs take d[0]: the last step of the recurrence reads an input
// that no sample reached, which is 0, so a first sample other than 0 does not leak into
// the response's last value (0.0192752 d[0] too much otherwise), nor into the peak when
// that value is the extreme. The analysis takes the mean out of the samples, not out of
// that input: a constant recording gives zeros there.
TEST_P(FirstSampleTest, OnlyTheFirstTwentyInputsHoldTheFirstSample)
{
    const FirstSampleCase& c = GetParam();
    const int count = c.samples.size();
    const int k = DecimationFactor(c.rate);
    ExpectSeries(HorizontalResponse(c.samples, count, k), HorizontalByTheProcedure(c.samples, k), 1e-12, c.name);

    QCoreApplication::setApplicationName(QStringLiteral("Quor"));
    WBISO26315_2004 analysis(MakeRecording(c.rate, {{1, c.samples}, {2, c.samples}, {3, c.samples}}));
    analysis.Calculate();
    const QVector<double> expected = HorizontalByTheProcedure(c.samples, k, true);
    ExpectSeries(analysis.GetLumbarSpineAccelerations().value(1), expected, 1e-12, c.name);
    double peak = 0.0;
    for (double value : expected)
        peak = std::max(peak, std::abs(value));
    EXPECT_NEAR(analysis.GetLumbarSpineAccelerationSummaries().value(2).value(SUMMARY_PEAK), peak, 1e-12) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, FirstSampleTest,
    ::testing::Values(FirstSampleCase{"Constant", QVector<double>(200, 5.0), 160},
                      // Still rising when the recording ends: the last value is the peak
                      // (95.15, not 97.07).
                      FirstSampleCase{"ShortConstant", QVector<double>(40, 100.0), 160},
                      FirstSampleCase{"RandomEverySixth", Recording(12, 600, 9.0), 960},
                      FirstSampleCase{"RandomEveryTwelfth", Recording(13, 611, 9.0), 1920}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HorizontalResponseTest, NineteenSamplesOrFewerGiveZeros)
{
    for (int count : {0, 1, 2, 19}) {
        const QVector<double> d = Recording(3, count, 50.0);
        const QVector<double> y = HorizontalResponse(d, count, 1);
        EXPECT_EQ(y, QVector<double>(count + 1, 0.0)) << count;
    }
    // The twentieth sample starts the recurrence.
    const QVector<double> y = HorizontalResponse(Recording(3, 20, 50.0), 20, 1);
    EXPECT_NE(y[2], 0.0);
}

TEST(HorizontalResponseTest, AFactorAboveTheSampleCountIsSafe)
{
    // N div k = 0: the response is one value; the recurrence's values beyond it are dropped.
    for (int count : {5, 20, 25, 100}) {
        const QVector<double> y = HorizontalResponse(Recording(4, count, 10.0), count, 200);
        EXPECT_EQ(y, QVector<double>(1, 0.0)) << count;
    }
}

TEST(VerticalResponseTest, FirstNineValuesAreZeroAndShortInputsGiveZerosOnly)
{
    // 1 + ceil(N / k) values.
    for (const WindowCase& c : {WindowCase{8, 1}, WindowCase{48, 6}, WindowCase{43, 6}, WindowCase{0, 1}}) {
        const QVector<double> y = VerticalResponse(Recording(8, c.count, 10.0), c.count, c.factor);
        EXPECT_EQ(y, QVector<double>(1 + (c.count + c.factor - 1) / c.factor, 0.0)) << c.count << "/" << c.factor;
    }
    const QVector<double> y = VerticalResponse(Recording(8, 9, 10.0), 9, 1);
    ASSERT_EQ(y.size(), 10);
    EXPECT_EQ(y.mid(0, 9), QVector<double>(9, 0.0));
    EXPECT_NE(y[9], 0.0);
}

TEST(VerticalResponseTest, TheCurrentInputDoesNotEnter)
{
    // u[t] is not among the network's inputs: the last sample changes nothing.
    QVector<double> d = Recording(9, 40, 10.0);
    const QVector<double> y = VerticalResponse(d, 40, 1);
    d.last() += 5.0;
    EXPECT_EQ(VerticalResponse(d, 40, 1), y);
    d[38] += 5.0;
    EXPECT_NE(VerticalResponse(d, 40, 1).last(), y.last());
}

TEST(ResponseTest, SamplesShorterThanTheCountGiveZeros)
{
    // A direction the recording lacks arrives as an empty vector.
    EXPECT_EQ(HorizontalResponse(QVector<double>(), 100, 1), QVector<double>(101, 0.0));
    EXPECT_EQ(VerticalResponse(QVector<double>(), 100, 6), QVector<double>(18, 0.0));
    EXPECT_EQ(VerticalResponse(QVector<double>(50, 1.0), 100, 1), QVector<double>(101, 0.0));
}

// ---------------------------------------------------------------------------------------
// The long steps cancelled through their progress: asked every millisecond or two of work, not
// asked again (no work more on the calling thread) after the ask that finds the cancel, which
// throws; never cancelled, the values of a step whose asks nobody hears, bit for bit.

using dorvan::kel::utils::ComputationProgress;
using dorvan::kel::utils::ComputationStopped;

struct StoppedStepCase
{
    const char* name;
    // Runs the step on `progress`.
    std::function<void(const ComputationProgress& progress, QVector<double>& out)> run;
    int leastAsks; // the work's length over the values between two asks
};

std::ostream& operator<<(std::ostream& out, const StoppedStepCase& c) { return out << c.name; }

const QVector<double>& LongRecording()
{
    static const QVector<double> values = Recording(21, 3 << 20, 10.0);
    return values;
}

class StoppedStepTest : public ::testing::TestWithParam<StoppedStepCase>
{
};

TEST_P(StoppedStepTest, StopsAtTheAskThatFindsTheCancel)
{
    const StoppedStepCase& c = GetParam();
    QVector<double> plain;
    c.run(ComputationProgress(), plain);

    long long asks = 0;
    QVector<double> asked;
    c.run(ComputationProgress([&asks] { ++asks; }), asked);
    EXPECT_EQ(0, std::memcmp(plain.constData(), asked.constData(), sizeof(double) * plain.size()));
    EXPECT_EQ(plain.size(), asked.size());
    EXPECT_GE(asks, c.leastAsks);

    for (long long at = 1; at <= asks; ++at) {
        long long calls = 0;
        QVector<double> stopped;
        ComputationProgress progress;
        progress = ComputationProgress([&calls, &progress, at] {
            if (++calls == at)
                progress.Cancel();
        });
        EXPECT_THROW(c.run(progress, stopped), ComputationStopped) << "cancelled at ask " << at << " of " << asks;
        EXPECT_EQ(at, calls) << "cancelled at ask " << at << " of " << asks;
    }
}

INSTANTIATE_TEST_SUITE_P(
    LongSteps, StoppedStepTest,
    ::testing::Values(
        // 2^20 samples at 1 kHz give 167,773 values at 160 Hz, some 4,700 between two asks.
        StoppedStepCase{"ResampleOneThread",
                        [](const ComputationProgress& progress, QVector<double>& out) {
                            ResampleToModelRate(LongRecording(), 1 << 20, 1000.0, out, 1, progress);
                        },
                        8},
        StoppedStepCase{"ResampleThreeThreads",
                        [](const ComputationProgress& progress, QVector<double>& out) {
                            ResampleToModelRate(LongRecording(), 1 << 20, 1000.0, out, 3, progress);
                        },
                        2},
        // 3 2^20 steps, 2^20 between two asks.
        StoppedStepCase{"Horizontal",
                        [](const ComputationProgress& progress, QVector<double>& out) {
                            HorizontalResponse(LongRecording(), 3 << 20, 1, out, 0.25, progress);
                        },
                        2},
        // 2^19 steps, 2^16 between two asks.
        StoppedStepCase{"Vertical",
                        [](const ComputationProgress& progress, QVector<double>& out) {
                            VerticalResponse(LongRecording(), 1 << 19, 1, out, 0.25, progress);
                        },
                        7}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Summaries and doses: closed forms.

struct DoseCase
{
    const char* name;
    QVector<double> response;
    double dose;
};

void PrintTo(const DoseCase& c, std::ostream* os) { *os << c.name; }

class DoseTest : public ::testing::TestWithParam<DoseCase>
{
};

TEST_P(DoseTest, SumsTheSixthPowersOfHalfWavePeaks)
{
    EXPECT_NEAR(AccelerationDose(GetParam().response), GetParam().dose, 1e-14);
}

INSTANTIATE_TEST_SUITE_P(
    Responses, DoseTest,
    ::testing::Values(
        DoseCase{"Alternating", {1, -1, 1, -1}, std::pow(2.0, 1.0 / 6.0)},
        // Half-waves {1, 3} peak 3, {-1, -2} peak -2, {2} peak 2; the last sample has no end.
        DoseCase{"PeaksInsideTheirHalfWaves", {1, 3, -1, -2, 2, -1}, std::pow(857.0, 1.0 / 6.0)},
        // Exact zeros never end a half-wave: {2, 0, -4} has no crossing.
        DoseCase{"ZerosDoNotCross", {2, 0, -4, 0, 3}, 0.0},
        DoseCase{"ZeroInsideAHalfWave", {0.5, 2, 0, 1.5, -1, -3, 0.25}, std::pow(64.0 + 729.0, 1.0 / 6.0)},
        // A crossing between the first two samples is not looked at (j starts at 1).
        DoseCase{"FirstPairNotLookedAt", {-5, 1, -1, 1}, std::pow(1.0 + 1.0, 1.0 / 6.0)},
        DoseCase{"Empty", {}, 0.0}, DoseCase{"Single", {4}, 0.0}, DoseCase{"TwoSamples", {4, -4}, 0.0},
        // A sampled sine of amplitude 2 peaking on a sample: four ended half-waves of peak 2.
        DoseCase{"Sine",
                 {0, 2, 1e-9, -2, -1e-9, 2, 1e-9, -2, -1e-9, 2, 1e-9},
                 std::pow(4 * 64.0, 1.0 / 6.0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SummaryTest, AlternatingUnitResponse)
{
    const QMap<int, double> summary = Summarise({1, -1, 1, -1});
    EXPECT_DOUBLE_EQ(summary.value(SUMMARY_RMS), 1.0);
    EXPECT_DOUBLE_EQ(summary.value(SUMMARY_PEAK), 1.0);
    EXPECT_DOUBLE_EQ(summary.value(SUMMARY_CREST_FACTOR), 1.0);
    EXPECT_DOUBLE_EQ(summary.value(SUMMARY_DOSE), std::pow(2.0, 1.0 / 6.0));
}

TEST(SummaryTest, PeakIsTheLargestMagnitude)
{
    const QMap<int, double> summary = Summarise({0.5, -3, 2, 0});
    EXPECT_DOUBLE_EQ(summary.value(SUMMARY_RMS), std::sqrt((0.25 + 9 + 4) / 4));
    EXPECT_DOUBLE_EQ(summary.value(SUMMARY_PEAK), 3.0);
    EXPECT_DOUBLE_EQ(summary.value(SUMMARY_CREST_FACTOR), 3.0 / std::sqrt((0.25 + 9 + 4) / 4));
}

TEST(StaticCompressionDoseTest, WorkedCaseAndScaling)
{
    // Dz = 10 m/s^1.75 measured over the whole day.
    EXPECT_NEAR(StaticCompressionDose(0, 0, 10, 3600, 3600), 0.32, 1e-15);
    // A day 64 times the measurement doubles the dose (f = 64^(1/6) = 2).
    EXPECT_NEAR(StaticCompressionDose(0, 0, 10, 64 * 60.0, 60.0), 0.64, 1e-14);
    // The sixth-power sum of the three directions.
    EXPECT_NEAR(StaticCompressionDose(4, 2, 3, 8, 8),
                std::pow(std::pow(0.06, 6) + std::pow(0.07, 6) + std::pow(0.096, 6), 1.0 / 6.0), 1e-15);
}

struct RiskCase
{
    const char* name;
    double years;
    double age;
    double R;
};

void PrintTo(const RiskCase& c, std::ostream* os) { *os << c.name; }

class RiskFactorTest : public ::testing::TestWithParam<RiskCase>
{
};

TEST_P(RiskFactorTest, SumsOneTermPerYear)
{
    const double R = RiskFactor(0.32, 240, GetParam().years, GetParam().age);
    if (std::isinf(GetParam().R))
        EXPECT_TRUE(std::isinf(R));
    else
        EXPECT_NEAR(R, GetParam().R, 1e-12);
}

// Sed 0.32 MPa, 240 days a year: R = 240^(1/6) 0.32 / (6.75 - 0.066 (30 + i) - 0.25) per year.
INSTANTIATE_TEST_SUITE_P(Exposures, RiskFactorTest,
                         ::testing::Values(RiskCase{"OneYear", 1, 30, 0.179102496393601},
                                           RiskCase{"OneAndAHalfYears", 1.5, 30, 0.179102496393601},
                                           RiskCase{"TwoYears", 2, 30, 0.2025758515243225},
                                           RiskCase{"HalfAYear", 0.5, 30, 0.0}, RiskCase{"None", 0, 30, 0.0},
                                           // 0.066 (b + 1) = 6.5: the denominator is 0.
                                           RiskCase{"DenominatorZero", 1, 6.5 / 0.066 - 1, HUGE_VAL}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// The analysis object.

// Answers the next modal box and records what it showed.
struct BoxAnswer
{
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

void AnswerNextBox(BoxAnswer* answer)
{
    QTimer::singleShot(0, [answer]() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            AnswerNextBox(answer);
            return;
        }
        answer->shown = true;
        answer->title = box->windowTitle();
        answer->text = box->text();
        answer->icon = box->icon();
        answer->buttons = box->standardButtons();
        box->button(QMessageBox::Ok)->click();
    });
}

class AnalysisTest : public ::testing::Test
{
protected:
    void SetUp() override { QCoreApplication::setApplicationName(QStringLiteral("Quor")); }

    static QMap<int, QVector<double>> Axes(int count)
    {
        return {{1, Recording(1, count, 6.0)}, {2, Recording(2, count, 6.0)}, {3, Recording(3, count, 15.0)}};
    }
};

TEST_F(AnalysisTest, BelowOneHundredSixtyTheUserIsToldAndResultsStay)
{
    WBISO26315_2004 analysis(MakeRecording(1000, Axes(3000)));
    analysis.SetHourOfDailyExposure(8);
    analysis.SetNumberOfDaysPerYear(240);
    analysis.SetNumberOfYears(10);
    analysis.SetAgeStart(25);
    EXPECT_TRUE(analysis.Calculate());
    const auto responses = analysis.GetLumbarSpineAccelerations();
    const auto summaries = analysis.GetLumbarSpineAccelerationSummaries();
    const double Sed = analysis.GetStaticCompressionDose();
    const double R = analysis.GetRFactor();
    ASSERT_GT(R, 0.0);

    // Recordings store whole rates: 159 is the highest one refused.
    for (int rate : {159, 0}) {
        analysis.SetAcquisitionData(MakeRecording(rate, Axes(500)));
        BoxAnswer answer;
        AnswerNextBox(&answer);
        EXPECT_FALSE(analysis.Calculate());
        ASSERT_TRUE(answer.shown) << rate;
        EXPECT_EQ(answer.title, QStringLiteral("Quor"));
        EXPECT_EQ(answer.text, QStringLiteral("The sampling rate must be equal to or greater than 160 samples/sec in "
                                              "order to perform the ISO-2631-5-2004 analyses"));
        EXPECT_EQ(answer.icon, QMessageBox::Critical);
        EXPECT_EQ(answer.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_EQ(analysis.GetLumbarSpineAccelerations(), responses);
        EXPECT_EQ(analysis.GetLumbarSpineAccelerationSummaries(), summaries);
        EXPECT_EQ(analysis.GetStaticCompressionDose(), Sed);
        EXPECT_EQ(analysis.GetRFactor(), R);
    }
}

TEST_F(AnalysisTest, ExactlyOneHundredSixtyIsEvaluatedSampleBySample)
{
    const auto axes = Axes(320);
    WBISO26315_2004 analysis(MakeRecording(160, axes));
    analysis.Calculate();
    EXPECT_EQ(analysis.GetLumbarSpineAccelerations().value(1),
              HorizontalResponse(axes[1], 320, 1, HorizontalInputMean(axes[1], 320, 1)));
    EXPECT_EQ(analysis.GetLumbarSpineAccelerations().value(3),
              VerticalResponse(axes[3], 320, 1, VerticalInputMean(axes[3], 320, 1)));
    EXPECT_EQ(analysis.GetLumbarSpineAccelerations().value(3).size(), 321);
}

struct DurationCase
{
    int rate;
    int count;
    // Response values, one per 1/160 s from 0 s.
    int values;
};

void PrintTo(const DurationCase& c, std::ostream* os) { *os << c.count << " samples at " << c.rate << " Hz"; }

class DurationTest : public ::testing::TestWithParam<DurationCase>
{
protected:
    void SetUp() override { QCoreApplication::setApplicationName(QStringLiteral("Quor")); }
};

// The responses span the recording's real time, N / fs: the graphs' time axis, the doses and
// Sed all read them as 160 values per second. Every sixth sample at 1000 Hz made a minute
// 62.5 s long (10001 values); every sample at 256 Hz made 2 s 3.2 s long.
TEST_P(DurationTest, ResponsesLastAsLongAsTheRecording)
{
    const DurationCase& c = GetParam();
    const QMap<int, QVector<double>> axes{{1, Recording(1, c.count, 6.0)},
                                          {2, Recording(2, c.count, 6.0)},
                                          {3, Recording(3, c.count, 15.0)}};
    WBISO26315_2004 analysis(MakeRecording(c.rate, axes));
    ASSERT_TRUE(analysis.Calculate());
    const double duration = static_cast<double>(c.count) / c.rate;
    for (int direction = 1; direction <= 3; ++direction) {
        const int values = analysis.GetLumbarSpineAccelerations().value(direction).size();
        EXPECT_EQ(values, c.values) << direction;
        // The last value lies within one step of 1/160 s of the recording's end.
        EXPECT_LE(std::abs((values - 1) / 160.0 - duration), 1.0 / 160.0) << direction;
    }
    if (c.rate % 160 == 0) {
        const int k = DecimationFactor(c.rate);
        EXPECT_EQ(analysis.GetLumbarSpineAccelerations().value(2),
                  HorizontalResponse(axes[2], c.count, k, HorizontalInputMean(axes[2], c.count, k)));
    }
}

INSTANTIATE_TEST_SUITE_P(Recordings, DurationTest,
                         ::testing::Values(DurationCase{960, 1200, 201}, DurationCase{1000, 1200, 193},
                                           DurationCase{1000, 60000, 9601}, DurationCase{256, 512, 321},
                                           DurationCase{1024, 10240, 1601}, DurationCase{500, 750, 241},
                                           DurationCase{200, 1000, 801}));

TEST_F(AnalysisTest, AMissingDirectionGivesAZeroResponse)
{
    // Taken every k-th sample, and resampled.
    for (const DurationCase& c : {DurationCase{320, 800, 401}, DurationCase{1000, 2500, 401}}) {
        auto axes = Axes(c.count);
        axes.remove(2);
        WBISO26315_2004 analysis(MakeRecording(c.rate, axes));
        analysis.SetHourOfDailyExposure(1);
        analysis.SetNumberOfDaysPerYear(200);
        analysis.SetNumberOfYears(2);
        analysis.SetAgeStart(40);
        analysis.Calculate();
        EXPECT_EQ(analysis.GetLumbarSpineAccelerations().value(2), QVector<double>(c.values, 0.0)) << c.rate;
        EXPECT_EQ(analysis.GetLumbarSpineAccelerations().value(1).size(), c.values) << c.rate;
        const auto summaries = analysis.GetLumbarSpineAccelerationSummaries();
        EXPECT_EQ(summaries.value(2).value(SUMMARY_DOSE), 0.0);
        const double expectedSed =
            StaticCompressionDose(summaries.value(1).value(SUMMARY_DOSE), 0.0, summaries.value(3).value(SUMMARY_DOSE),
                                  3600.0, static_cast<double>(c.count) / c.rate);
        EXPECT_DOUBLE_EQ(analysis.GetStaticCompressionDose(), expectedSed) << c.rate;
        EXPECT_DOUBLE_EQ(analysis.GetRFactor(), RiskFactor(expectedSed, 200, 2, 40)) << c.rate;
    }
}

TEST_F(AnalysisTest, WithoutARecordingNothingIsComputed)
{
    quortest::ScopedLogCapture log;
    WBISO26315_2004 analysis{AcquisitionDataSPtr()};
    EXPECT_FALSE(analysis.Calculate());
    EXPECT_TRUE(analysis.GetLumbarSpineAccelerations().isEmpty());
    EXPECT_EQ(log.Warnings().size(), 1);
}

} // namespace

namespace {

struct Evaluation
{
    QMap<int, QVector<double>> responses;
    QMap<int, QMap<int, double>> summaries;
    double Sed = 0.0;
    double R = 0.0;
};

Evaluation Evaluate(WBISO26315_2004& analysis)
{
    EXPECT_TRUE(analysis.Calculate());
    return Evaluation{analysis.GetLumbarSpineAccelerations(), analysis.GetLumbarSpineAccelerationSummaries(),
                      analysis.GetStaticCompressionDose(), analysis.GetRFactor()};
}

void ExpectSameBits(const Evaluation& a, const Evaluation& b, const std::string& what)
{
    EXPECT_EQ(a.responses, b.responses) << what;
    EXPECT_EQ(a.summaries, b.summaries) << what;
    EXPECT_EQ(a.Sed, b.Sed) << what;
    EXPECT_EQ(a.R, b.R) << what;
}

} // namespace

// The axes run side by side and each resampling is split across the workers: one thread and
// several give the same bits, at a rate taken every k-th sample and at one resampled, and a
// second calculation in the same analysis (reusing its buffers, now of another length) gives
// what a fresh one does.
TEST_F(AnalysisTest, ResultsDoNotDependOnTheThreadsOrOnAnEarlierCalculation)
{
    for (const int rate : {960, 1000}) {
        const auto axes = Axes(rate * 20);
        const auto shorter = Axes(rate * 7);
        const auto evaluate = [&](int threads, const QMap<int, QVector<double>>& data) {
            quortest::WorkerThreads count(threads);
            WBISO26315_2004 analysis(MakeRecording(rate, data));
            analysis.SetHourOfDailyExposure(8);
            analysis.SetNumberOfDaysPerYear(240);
            analysis.SetNumberOfYears(10);
            analysis.SetAgeStart(25);
            return Evaluate(analysis);
        };
        const Evaluation single = evaluate(1, axes);
        for (const int threads : {2, 3, 8})
            ExpectSameBits(single, evaluate(threads, axes), std::to_string(rate) + " Hz on " + std::to_string(threads));

        quortest::WorkerThreads count(4);
        WBISO26315_2004 analysis(MakeRecording(rate, axes));
        analysis.SetHourOfDailyExposure(8);
        analysis.SetNumberOfDaysPerYear(240);
        analysis.SetNumberOfYears(10);
        analysis.SetAgeStart(25);
        Evaluate(analysis);
        analysis.SetAcquisitionData(MakeRecording(rate, shorter));
        const Evaluation again = Evaluate(analysis);
        ExpectSameBits(evaluate(1, shorter), again, std::to_string(rate) + " Hz after a longer recording");
    }
}

namespace {

// ---------------------------------------------------------------------------------------
// A constant in the recording.

struct ConstantCase
{
    const char* name;
    int rate;
    // m/s² added to x, y and z.
    double x, y, z;
};

void PrintTo(const ConstantCase& c, std::ostream* os)
{
    *os << c.name << " at " << c.rate << " Hz: " << c.x << ", " << c.y << ", " << c.z;
}

class ConstantTest : public ::testing::TestWithParam<ConstantCase>
{
protected:
    void SetUp() override { QCoreApplication::setApplicationName(QStringLiteral("Quor")); }
};

// 20 s of tones of 1 m/s² RMS, 8 Hz on x, 4 Hz on y, 6.3 Hz on z, plus the case's constants
// (gravity on a DC-coupled vertical sensor, an offset on another axis).
AcquisitionDataSPtr TonesWithConstants(int rate, double x, double y, double z)
{
    const int count = rate * 20;
    QMap<int, QVector<double>> axes;
    const double frequencies[] = {8.0, 4.0, 6.3};
    const double constants[] = {x, y, z};
    for (int a = 0; a < 3; ++a) {
        QVector<double> values(count);
        for (int i = 0; i < count; ++i)
            values[i] = std::sqrt(2.0) * std::sin(2.0 * M_PI * frequencies[a] * i / rate + 0.3 * a) + constants[a];
        axes.insert(a + 1, values);
    }
    return MakeRecording(rate, axes);
}

// Both models pass a constant through (the horizontal one with a gain of 1, the vertical one
// as a large constant output), and a response that never crosses zero has a dose of 0: the
// constant changes none of the results now. The tolerance is relative 1e-9: the recording
// with the constant is itself rounded (9.81 + s keeps s to about 2e-15), which the models
// carry into the responses at that level, far below it.
TEST_P(ConstantTest, ChangesNoResult)
{
    const ConstantCase& c = GetParam();
    const auto evaluate = [&c](double x, double y, double z) {
        WBISO26315_2004 analysis(TonesWithConstants(c.rate, x, y, z));
        analysis.SetHourOfDailyExposure(8);
        analysis.SetNumberOfDaysPerYear(240);
        analysis.SetNumberOfYears(10);
        analysis.SetAgeStart(25);
        return Evaluate(analysis);
    };
    const Evaluation plain = evaluate(0.0, 0.0, 0.0);
    const Evaluation offset = evaluate(c.x, c.y, c.z);
    const auto close = [](double expected, double actual) {
        return std::abs(actual - expected) <= 1e-9 * std::abs(expected);
    };
    for (int direction = 1; direction <= 3; ++direction) {
        const QMap<int, double> expected = plain.summaries.value(direction);
        const QMap<int, double> actual = offset.summaries.value(direction);
        ASSERT_GT(expected.value(SUMMARY_DOSE), 0.5) << direction;
        ASSERT_EQ(actual.keys(), expected.keys()) << direction;
        for (int key : expected.keys())
            EXPECT_PRED2(close, expected.value(key), actual.value(key)) << "direction " << direction << " key " << key;
        const QVector<double> response = offset.responses.value(direction);
        ASSERT_EQ(response.size(), plain.responses.value(direction).size()) << direction;
        for (int i = 0; i < response.size(); ++i)
            ASSERT_NEAR(response[i], plain.responses.value(direction)[i], 1e-9 * expected.value(SUMMARY_PEAK))
                << "direction " << direction << " [" << i << "]";
    }
    EXPECT_PRED2(close, plain.Sed, offset.Sed);
    EXPECT_PRED2(close, plain.R, offset.R);
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, ConstantTest,
    ::testing::Values(ConstantCase{"XOnly", 1000, 0.5, 0.0, 0.0}, ConstantCase{"YOnly", 1000, 0.0, -0.3, 0.0},
                      ConstantCase{"Gravity", 1000, 0.0, 0.0, 9.81}, ConstantCase{"AllThree", 1000, 0.5, -0.3, 9.81},
                      ConstantCase{"Negative", 1000, -2.0, -0.7, -9.81},
                      ConstantCase{"AllThreeEverySixth", 960, 0.5, -0.3, 9.81},
                      ConstantCase{"GravityAt160", 160, 0.0, 0.0, 9.81},
                      ConstantCase{"AllThreeAt160", 160, 0.5, -0.3, 9.81},
                      ConstantCase{"NegativeAt160", 160, -2.0, -0.7, -9.81}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
