// The frequency-weighted acceleration analyses on whole recordings: closed forms of pure
// tones, a numpy re-computation of the method (tools/weighted_acceleration_reference.py),
// combinations, signals and the edge cases of selections and windows; on selections, the
// stretches cut from the whole recording's weighted signal (numpy,
// tools/selection_context_reference.py).
#include <Sismara/weighted/HAACGIH.h>
#include <Sismara/weighted/HAISO53491.h>
#include <Sismara/weighted/WBACGIH.h>
#include <Sismara/weighted/WBBS6841.h>
#include <Sismara/weighted/WBISO26311.h>

#include "SelectionHistoryReference.h"

#include <LogCapture.h>
#include <WorkerThreads.h>
#include <Tremdex/ButterworthFilterCalculator.h>
#include <Tremdex/FFTSpectrumCalculator.h>
#include <Tremdex/ThirdOctaveBand.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTextStream>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstring>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace dorvan::quor::sismara;
using dorvan::kel::utils::ComputationStopped;
using dorvan::quor::tremdex::AcquisitionData;
using dorvan::quor::tremdex::AcquisitionDataSPtr;

namespace {

const double Sqrt2 = std::sqrt(2.0);
const int X = 1;
const int Y = 2;
const int Z = 3;
const int Sum = WeightedAccelerationSummaries::SumDirection;

// A sine of the given RMS (1 m/s² unless told otherwise).
QVector<double> Tone(int count, double fs, double frequency, double rms = 1.0)
{
    QVector<double> samples(count);
    for (int i = 0; i < count; ++i)
        samples[i] = rms * Sqrt2 * std::sin(2 * M_PI * frequency * i / fs);
    return samples;
}

// The reference script's tail: a tone of 1 m/s² RMS in the last second alone, silence before
// it, so that the loudest one-second window is the last.
QVector<double> Tail(int count, double fs, double frequency)
{
    QVector<double> samples(count, 0.0);
    const QVector<double> second = Tone(int(fs), fs, frequency);
    std::copy(second.cbegin(), second.cend(), samples.end() - second.size());
    return samples;
}

// The reference script's mixture: eight tones and uniform noise from an integer LCG.
QVector<double> Mix(int count, double fs)
{
    const double tones[][2] = {{0.05, 0.5}, {0.8, 0.4}, {3.0, 0.7},   {7.1, 0.6},
                               {15.0, 0.5}, {45.0, 0.3}, {120.0, 0.2}, {300.0, 0.1}};
    QVector<double> samples(count, 0.0);
    for (int t = 0; t < 8; ++t)
        for (int i = 0; i < count; ++i)
            samples[i] += tones[t][1] * std::sin(2 * M_PI * tones[t][0] * i / fs + 0.5 * t);
    std::uint32_t state = 12345;
    for (int i = 0; i < count; ++i) {
        state = 1664525u * state + 1013904223u;
        samples[i] += 0.3 * (state / 4294967296.0 - 0.5);
    }
    return samples;
}

FileAnalysisDataSPtr File(const QVector<double>& x, const QVector<double>& y, const QVector<double>& z, int fs,
                          bool withPsd = true)
{
    AcquisitionDataSPtr recording = boost::make_shared<AcquisitionData>();
    recording->SetSamplingFrequency(fs);
    recording->AddAccelerationData(1, x, AcquisitionData::X_DIRECTION);
    recording->AddAccelerationData(2, y, AcquisitionData::Y_DIRECTION);
    recording->AddAccelerationData(3, z, AcquisitionData::Z_DIRECTION);
    FileAnalysisDataSPtr file = boost::make_shared<FileAnalysisData>();
    file->SetAcquisitionData(recording);
    file->SetRawData(boost::make_shared<RawData>(recording));
    file->SetFFTData(boost::make_shared<FFTData>());
    if (withPsd)
        file->SetPSDData(boost::make_shared<PSDData>());
    return file;
}

// The samples on one axis, zeros on the others.
FileAnalysisDataSPtr FileOnAxis(int axis, const QVector<double>& samples, int fs)
{
    const QVector<double> zeros(samples.size(), 0.0);
    return File(axis == X ? samples : zeros, axis == Y ? samples : zeros, axis == Z ? samples : zeros, fs);
}

enum Standard
{
    ISO2631,
    ACGIH_WHOLE_BODY,
    BS6841,
    ISO5349,
    ACGIH_HAND_ARM
};

std::unique_ptr<WeightedAccelerationSummaries> Analysis(Standard standard, const FileAnalysisDataSPtr& file,
                                                        int application = 0)
{
    std::unique_ptr<WeightedAccelerationSummaries> analysis;
    switch (standard) {
    case ISO2631:
        analysis.reset(new WBISO26311(file));
        break;
    case ACGIH_WHOLE_BODY:
        analysis.reset(new WBACGIH(file));
        return analysis; // keeps its own application
    case BS6841:
        analysis.reset(new WBBS6841(file));
        break;
    case ISO5349:
        analysis.reset(new HAISO53491(file));
        break;
    case ACGIH_HAND_ARM:
        analysis.reset(new HAACGIH(file));
        break;
    }
    analysis->SetApplication(application);
    return analysis;
}

// ---- A pure tone gives the weighting factor of its band -----------------------------------

struct ToneCase
{
    const char* name;
    Standard standard;
    int application;
    int axis;
    double weight; // the factor at 10 Hz
};

void PrintTo(const ToneCase& c, std::ostream* os) { *os << c.name; }

class ToneTest : public ::testing::TestWithParam<ToneCase>
{
};

// 1 m/s² RMS at 10 Hz, 8192 samples at 1024 per second (8 s).
TEST_P(ToneTest, TenHertzToneGivesItsWeightingFactor)
{
    const ToneCase& c = GetParam();
    auto analysis = Analysis(c.standard, FileOnAxis(c.axis, Tone(8192, 1024, 10.0), 1024), c.application);
    analysis->Calculate();
    const double w = c.weight;
    const double duration = 8.0;
    EXPECT_NEAR(w, analysis->GetRMS().value(c.axis), 0.01 * w);
    EXPECT_NEAR(Sqrt2 * w, analysis->GetPeak().value(c.axis), 0.01 * Sqrt2 * w);
    EXPECT_NEAR(Sqrt2, analysis->GetCrestFactor().value(c.axis), 0.01 * Sqrt2);
    EXPECT_NEAR(analysis->GetRMS().value(c.axis), analysis->GetMTVV().value(c.axis), 0.01 * w);
    // VDV of a sine: (3/8 A^4 T)^(1/4) = RMS (1.5 T)^(1/4).
    const double vdv = w * std::pow(1.5 * duration, 0.25);
    EXPECT_NEAR(vdv, analysis->GetVDV().value(c.axis), 0.01 * vdv);
}

INSTANTIATE_TEST_SUITE_P(
    Weightings, ToneTest,
    ::testing::Values(ToneCase{"iso_Wk_z", ISO2631, WBISO26311::HealthSeatSurface, Z, 0.988},
                      ToneCase{"iso_Wd_x", ISO2631, WBISO26311::HealthSeatSurface, X, 0.202},
                      ToneCase{"iso_Wc_x", ISO2631, WBISO26311::ComfortSeatBack, X, 0.776},
                      ToneCase{"acgih_vertical_z", ACGIH_WHOLE_BODY, 0, Z, 0.8},
                      ToneCase{"acgih_horizontal_y", ACGIH_WHOLE_BODY, 0, Y, 0.2},
                      ToneCase{"bs_Wc_z", BS6841, WBBS6841::DiscomfortSeatSurface, Z, 0.8},
                      ToneCase{"bs_Wg_y", BS6841, WBBS6841::HandControlSeatSurface, Y, 0.8},
                      ToneCase{"bs_Wd_x", BS6841, WBBS6841::HealthSeatSurface, X, 0.2},
                      ToneCase{"iso5349_Wh_x", ISO5349, 0, X, 0.951},
                      ToneCase{"acgih_hand_z", ACGIH_HAND_ARM, 0, Z, 1.0}),
    [](const ::testing::TestParamInfo<ToneCase>& info) { return std::string(info.param.name); });

// ---- The method against its numpy re-computation ------------------------------------------

struct Reference
{
    QString name;
    double rms, peak, vdv, mtvv;
};

void PrintTo(const Reference& c, std::ostream* os) { *os << c.name.toStdString(); }

QVector<Reference> References()
{
    QVector<Reference> references;
    QFile file(QStringLiteral(SISMARA_FIXTURES "/WeightedAccelerationReference.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return references;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(' ', Qt::SkipEmptyParts);
        if (fields.size() != 5 || fields[0].startsWith('#'))
            continue;
        references.append({fields[0], fields[1].toDouble(), fields[2].toDouble(), fields[3].toDouble(),
                           fields[4].toDouble()});
    }
    return references;
}

class ReferenceTest : public ::testing::TestWithParam<Reference>
{
};

// "<signal>_<weighting>_<fs>_<samples>", signal "tone<Hz>" (1 m/s² RMS), "tail<Hz>" or "mix".
TEST_P(ReferenceTest, MatchesTheNumpyComputation)
{
    const Reference& r = GetParam();
    const QStringList parts = r.name.split('_');
    ASSERT_EQ(4, parts.size());
    const int fs = parts[2].toInt();
    const int count = parts[3].toInt();
    const QVector<double> samples = parts[0] == "mix"                ? Mix(count, fs)
                                    : parts[0].startsWith("tail") ? Tail(count, fs, parts[0].mid(4).toDouble())
                                                                  : Tone(count, fs, parts[0].mid(4).toDouble());

    Standard standard = ISO2631;
    int application = WBISO26311::HealthSeatSurface;
    int axis = X;
    if (parts[1] == "Wk") {
        axis = Z;
    } else if (parts[1] == "Wc") {
        application = WBISO26311::ComfortSeatBack;
    } else if (parts[1] == "Wh") {
        standard = ISO5349;
        axis = Y;
    }
    auto analysis = Analysis(standard, FileOnAxis(axis, samples, fs), application);
    analysis->Calculate();
    const double tolerance = 1e-6;
    EXPECT_NEAR(r.rms, analysis->GetRMS().value(axis), tolerance * r.rms);
    EXPECT_NEAR(r.peak, analysis->GetPeak().value(axis), tolerance * r.peak);
    EXPECT_NEAR(r.vdv, analysis->GetVDV().value(axis), tolerance * r.vdv);
    EXPECT_NEAR(r.mtvv, analysis->GetMTVV().value(axis), tolerance * r.mtvv);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReferenceTest, ::testing::ValuesIn(References()),
                         [](const ::testing::TestParamInfo<Reference>& info) {
                             return QString(info.param.name).replace('.', 'p').toStdString();
                         });

TEST(ReferenceTest, AllCasesAreRead)
{
    EXPECT_EQ(11, References().size());
}

// ---- Lengths the transform pads, and tones between nominal bands --------------------------

TEST(WeightedAccelerationTest, PaddedLengthsKeepTheToneLevel)
{
    auto rmsOf = [](int count) {
        auto analysis = Analysis(ISO2631, FileOnAxis(Z, Tone(count, 1024, 10.0), 1024));
        analysis->Calculate();
        return analysis->GetRMS().value(Z);
    };
    const double exact = rmsOf(8192);
    EXPECT_NEAR(0.988, exact, 0.001);
    // 1025 is padded to 1080 and 8209 to 8640; without weighting every padded bin and
    // keeping the first N samples these come out a few per cent low.
    for (int count : {1025, 8209, 4096, 3000})
        EXPECT_NEAR(exact, rmsOf(count), 0.005 * exact) << count;
}

TEST(WeightedAccelerationTest, ToneBetweenNominalBandsIsWeightedLikeItsBand)
{
    // 7.1 Hz lies between the nominal edges of the 6.3 Hz band (7.07 Hz) and of the 8 Hz band
    // (7.13 Hz): it takes the factor of one of them (Wd 0.323 and 0.253), never 1.
    auto analysis = Analysis(ISO2631, FileOnAxis(X, Tone(8192, 1024, 7.1), 1024));
    analysis->Calculate();
    const double rms = analysis->GetRMS().value(X);
    EXPECT_GE(rms, 0.253 * 0.99);
    EXPECT_LE(rms, 0.323 * 1.01);
}

// ---- Selections, minimum length, missing data ---------------------------------------------

TEST(WeightedAccelerationTest, FewerThan1024SamplesLeaveTheAxisAtZero)
{
    for (int count : {1023, 1024}) {
        FileAnalysisDataSPtr file = FileOnAxis(Z, Tone(4096, 1024, 10.0), 1024);
        file->GetRawData()->AddSelection(QRectF(QPointF(0.0, 0.0), QPointF(count / 1024.0, 1.0)));
        ASSERT_EQ(count, file->GetRawData()->GetRawViewData(Z)->GetSelectedData().size());
        WBISO26311 analysis(file);
        analysis.Calculate();
        if (count < 1024) {
            for (const QMap<int, double>& values : {analysis.GetPeak(), analysis.GetRMS(), analysis.GetCrestFactor(),
                                                    analysis.GetVDV(), analysis.GetMTVV()})
                EXPECT_EQ(0.0, values.value(Z, -1.0));
        } else {
            EXPECT_NEAR(0.988, analysis.GetRMS().value(Z), 0.01);
        }
    }
}

TEST(WeightedAccelerationTest, WithoutPsdDataResultsAreClearedAndNothingIsEmitted)
{
    FileAnalysisDataSPtr file = FileOnAxis(Z, Tone(8192, 1024, 10.0), 1024);
    WBISO26311 analysis(file);
    analysis.Calculate();
    const QMap<int, double> crest = analysis.GetCrestFactor();
    ASSERT_EQ(4, crest.size());

    file->SetPSDData(PSDDataSPtr());
    QSignalSpy axes(&analysis, &WeightedAccelerationSummaries::DoneCalculating);
    QSignalSpy done(&analysis, &WeightedAccelerationSummaries::DoneCalculatingWeightedValues);
    analysis.Calculate();
    EXPECT_TRUE(analysis.GetPeak().isEmpty());
    EXPECT_TRUE(analysis.GetRMS().isEmpty());
    EXPECT_TRUE(analysis.GetVDV().isEmpty());
    EXPECT_TRUE(analysis.GetMTVV().isEmpty());
    EXPECT_TRUE(analysis.GetRMSTimeHistory().isEmpty());
    EXPECT_TRUE(analysis.GetWeightedSpectrum().isEmpty());
    EXPECT_EQ(crest.keys(), analysis.GetCrestFactor().keys());
    EXPECT_EQ(0, axes.count());
    EXPECT_EQ(0, done.count());
}

TEST(WeightedAccelerationTest, AxisLongerThanTheRecordingSizeIsEvaluatedSafely)
{
    // The recording's size is that of its shortest axis; the longer X axis reaches past it.
    FileAnalysisDataSPtr file = File(Tone(8192, 1024, 10.0), Tone(4096, 1024, 10.0), Tone(4096, 1024, 10.0), 1024);
    WBISO26311 analysis(file);
    analysis.SetApplication(WBISO26311::ComfortSeatSurface);
    analysis.Calculate();
    EXPECT_NEAR(0.202, analysis.GetRMS().value(X), 0.003);
    EXPECT_NEAR(0.202, analysis.GetMTVV().value(X), 0.003);
    EXPECT_GT(analysis.GetMTVV().value(Sum), 0.0);
}

TEST(WeightedAccelerationTest, BandLimitSettings)
{
    quortest::ScopedLogCapture log;
    FileAnalysisDataSPtr file = FileOnAxis(Z, Tone(8192, 1024, 10.0), 1024);
    WBISO26311 analysis(file);

    // A low cut-off of 0 switches band limiting off, as in the FFT view.
    file->GetFFTData()->SetButterworthParameters({2.0, 0.0, 500.0});
    analysis.Calculate();
    EXPECT_NEAR(0.988, analysis.GetRMS().value(Z), 0.002);
    EXPECT_TRUE(log.Warnings().isEmpty());

    // An order the filter refuses: logged, and the axis keeps 0.
    file->GetFFTData()->SetButterworthParameters({12.0, 0.01, 500.0});
    QSignalSpy done(&analysis, &WeightedAccelerationSummaries::DoneCalculatingWeightedValues);
    analysis.Calculate();
    EXPECT_EQ(0.0, analysis.GetRMS().value(Z));
    EXPECT_EQ(1, done.count());
    // Per axis once: its band spectrum and its weighted signal come from one band limiting.
    EXPECT_EQ(3, log.Warnings().filter("ButterworthFilterCalculator::Calculate - The _order is invalid (greater than 9).").size());
    EXPECT_EQ(3, log.Warnings().size());
}

TEST(WeightedAccelerationTest, WindowShorterThanOneSampleIsRefused)
{
    quortest::ScopedLogCapture log;
    WBISO26311 analysis(FileOnAxis(Z, Tone(8192, 1024, 10.0), 1024));
    analysis.SetWindowLength(0.0005); // half a sample at 1024 per second
    QSignalSpy done(&analysis, &WeightedAccelerationSummaries::DoneCalculatingWeightedValues);
    analysis.Calculate();
    EXPECT_EQ(0, done.count());
    EXPECT_TRUE(analysis.GetRMS().isEmpty());
    EXPECT_EQ(QStringList{"WeightedAccelerationSummaries::Calculate - The window is shorter than one sample"},
              log.Warnings());
}

// ---- Combination of the axes --------------------------------------------------------------

struct CombinationCase
{
    const char* name;
    Standard standard;
    int application;
};

void PrintTo(const CombinationCase& c, std::ostream* os) { *os << c.name; }

class CombinationTest : public ::testing::TestWithParam<CombinationCase>
{
};

TEST_P(CombinationTest, CombinesTheAxesWithTheirFactors)
{
    const CombinationCase& c = GetParam();
    const FileAnalysisDataSPtr file =
        File(Tone(6144, 1024, 10.0, 1.0), Tone(6144, 1024, 20.0, 0.7), Tone(6144, 1024, 5.0, 1.3), 1024);
    auto analysis = Analysis(c.standard, file, c.application);
    analysis->Calculate();
    const QMap<int, double> k = analysis->GetWeightingValue();
    const QMap<int, double> rms = analysis->GetRMS();
    const QMap<int, double> peak = analysis->GetPeak();
    const QMap<int, double> vdv = analysis->GetVDV();
    double rms2 = 0, peak2 = 0, vdv4 = 0;
    bool combined = false;
    for (int d = 1; d <= 3; ++d) {
        const double kd = k.value(d, 0.0);
        combined = combined || kd != 0.0;
        // An axis without a factor is not part of the combination (one the application does
        // not weight has no values at all).
        if (kd == 0.0)
            continue;
        rms2 += kd * kd * rms.value(d) * rms.value(d);
        peak2 += kd * kd * peak.value(d) * peak.value(d);
        vdv4 += std::pow(kd, 4) * std::pow(vdv.value(d), 4);
    }
    if (!combined) {
        // Every factor 0: the standard defines no combined value, and none is given, not even
        // in the time history.
        for (const QMap<int, double>& values : {rms, peak, vdv, analysis->GetCrestFactor(), analysis->GetMTVV()})
            EXPECT_TRUE(std::isnan(values.value(Sum)));
        for (const QPointF& point : analysis->GetRMSTimeHistory().value(Sum))
            EXPECT_TRUE(std::isnan(point.y()));
        EXPECT_GT(rms.value(3), 0.0);
        return;
    }
    EXPECT_NEAR(std::sqrt(rms2), rms.value(Sum), 1e-12);
    EXPECT_NEAR(std::sqrt(peak2), peak.value(Sum), 1e-12);
    EXPECT_NEAR(std::pow(vdv4, 0.25), vdv.value(Sum), 1e-12);
    if (rms2 > 0) {
        EXPECT_NEAR(std::sqrt(peak2 / rms2), analysis->GetCrestFactor().value(Sum), 1e-12);
        // Steady tones: the combined one-second RMS equals the combined RMS.
        EXPECT_NEAR(std::sqrt(rms2), analysis->GetMTVV().value(Sum), 0.01 * std::sqrt(rms2));
    } else {
        EXPECT_TRUE(std::isnan(analysis->GetCrestFactor().value(Sum)));
        EXPECT_EQ(0.0, analysis->GetMTVV().value(Sum));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Standards, CombinationTest,
    ::testing::Values(CombinationCase{"iso_health", ISO2631, 0}, CombinationCase{"iso_seat_back", ISO2631, 2},
                      CombinationCase{"iso_feet", ISO2631, 3}, CombinationCase{"iso_pelvis", ISO2631, 7},
                      CombinationCase{"acgih", ACGIH_WHOLE_BODY, 0}, CombinationCase{"bs_health", BS6841, 0},
                      CombinationCase{"bs_vision", BS6841, 3}, CombinationCase{"bs_seat_back", BS6841, 5},
                      CombinationCase{"bs_pelvis", BS6841, 10}, CombinationCase{"iso5349", ISO5349, 0},
                      CombinationCase{"acgih_hand", ACGIH_HAND_ARM, 0}),
    [](const ::testing::TestParamInfo<CombinationCase>& info) { return std::string(info.param.name); });

TEST(CombinationTest, MtvvCombinesWithSquaredFactorsLikeTheRms)
{
    // Motion on x alone under the health factors (1.4, 1.4, 1): every combined value is 1.4
    // times that of x, the MTVV included. The combined time history carries no factors.
    auto analysis = Analysis(ISO2631, FileOnAxis(X, Mix(8192, 1024), 1024), WBISO26311::HealthSeatSurface);
    analysis->Calculate();
    EXPECT_NEAR(1.4 * analysis->GetRMS().value(X), analysis->GetRMS().value(Sum), 1e-12);
    EXPECT_NEAR(1.4 * analysis->GetMTVV().value(X), analysis->GetMTVV().value(Sum), 1e-9);
    EXPECT_NEAR(1.4 * analysis->GetVDV().value(X), analysis->GetVDV().value(Sum), 1e-12);
    const QVector<QPointF> x = analysis->GetRMSTimeHistory().value(X);
    const QVector<QPointF> sum = analysis->GetRMSTimeHistory().value(Sum);
    ASSERT_EQ(x.size(), sum.size());
    for (int i = 0; i < x.size(); ++i) {
        EXPECT_DOUBLE_EQ(x[i].x(), sum[i].x());
        EXPECT_NEAR(x[i].y(), sum[i].y(), 1e-12);
    }
}

TEST(CombinationTest, AxisWithoutFactorContributesNothing)
{
    // ISO 2631-1 recumbent comfort: y has neither weighting (a vector of zeros) nor factor. It
    // is not assessed: no value, no spectrum; the sum of x and z, both still, is 0.
    quortest::ScopedLogCapture log;
    auto analysis = Analysis(ISO2631, FileOnAxis(Y, Tone(8192, 1024, 10.0), 1024), WBISO26311::ComfortUnderPelvis);
    analysis->Calculate();
    EXPECT_FALSE(analysis->IsAxisWeighted(Y));
    for (const QMap<int, double>& values : {analysis->GetRMS(), analysis->GetPeak(), analysis->GetVDV(), analysis->GetMTVV()}) {
        EXPECT_TRUE(std::isnan(values.value(Y)));
        EXPECT_EQ(0.0, values.value(Sum));
    }
    EXPECT_FALSE(analysis->GetWeightedSpectrum().contains(Y));
    EXPECT_FALSE(analysis->GetBandSpectrum().contains(Y));
    EXPECT_TRUE(log.Warnings().isEmpty());
}

TEST(CombinationTest, UnknownApplicationWeightsNothing)
{
    quortest::ScopedLogCapture log;
    auto analysis = Analysis(ISO2631, File(Tone(4096, 1024, 10.0), Tone(4096, 1024, 10.0), Tone(4096, 1024, 10.0), 1024), 9);
    QSignalSpy done(analysis.get(), &WeightedAccelerationSummaries::DoneCalculatingWeightedValues);
    analysis->Calculate();
    EXPECT_EQ(1, done.count());
    EXPECT_EQ(10, log.Warnings().size());
    EXPECT_EQ(4, log.Warnings().filter("WBISO26311::GetWeightingValue - The application 9 is not recognized.").size());
    // No factor: no combined value.
    EXPECT_TRUE(std::isnan(analysis->GetRMS().value(Sum)));
    EXPECT_TRUE(std::isnan(analysis->GetVDV().value(Sum)));
    EXPECT_TRUE(std::isnan(analysis->GetMTVV().value(Sum)));
    EXPECT_TRUE(std::isnan(analysis->GetCrestFactor().value(Sum)));
    // Every band weighted 0: no axis is assessed.
    for (int axis : {X, Y, Z}) {
        EXPECT_FALSE(analysis->IsAxisWeighted(axis));
        EXPECT_TRUE(std::isnan(analysis->GetRMS().value(axis)));
    }
}

// ---- Axes an application does not weight ----------------------------------------------------

struct AxesCase
{
    const char* name;
    Standard standard;
    int application;
    const char* weighted; // the axes the standard weights for the application, "x", "y", "z"
};

void PrintTo(const AxesCase& c, std::ostream* os) { *os << c.name; }

class AxesTest : public ::testing::TestWithParam<AxesCase>
{
};

bool SameValue(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// Tones on every axis, each in a band every weighting passes: an axis the application weights
// has its numbers, one it does not weight (BS 6841's seat back y and z, ISO 2631-1's y under
// the pelvis) has none at all, rather than the 0.00 of no vibration: every value and every
// point of its time history is no number, and it has no weighted or band spectrum. Its motion
// changes no combined value: silenced, the combination is the same to the last bit.
TEST_P(AxesTest, AnAxisTheApplicationDoesNotWeightHasNoValues)
{
    const AxesCase& c = GetParam();
    const QString weighted = QString::fromLatin1(c.weighted);
    const int count = 6144;
    const QVector<double> tones[] = {Tone(count, 1024, 10.0, 1.0), Tone(count, 1024, 20.0, 0.7),
                                     Tone(count, 1024, 12.5, 1.3)};
    const QVector<double> silence(count, 0.0);
    const QString names = QStringLiteral("xyz");
    QVector<double> kept[3];
    for (int i = 0; i < 3; ++i)
        kept[i] = weighted.contains(names[i]) ? tones[i] : silence;

    quortest::ScopedLogCapture log;
    auto analysis = Analysis(c.standard, File(tones[0], tones[1], tones[2], 1024), c.application);
    analysis->Calculate();
    auto silenced = Analysis(c.standard, File(kept[0], kept[1], kept[2], 1024), c.application);
    silenced->Calculate();

    const auto values = [](const WeightedAccelerationSummaries& a) {
        return std::vector<QMap<int, double>>{a.GetRMS(), a.GetPeak(), a.GetCrestFactor(), a.GetVDV(), a.GetMTVV()};
    };
    for (int axis : {X, Y, Z}) {
        const bool expected = weighted.contains(names[axis - 1]);
        EXPECT_EQ(expected, analysis->IsAxisWeighted(axis)) << "axis " << axis;
        const QVector<QPointF> history = analysis->GetRMSTimeHistory().value(axis);
        ASSERT_EQ(6, history.size()) << axis; // 6 s in windows of 1 s
        if (expected) {
            for (const QMap<int, double>& value : values(*analysis))
                EXPECT_TRUE(std::isfinite(value.value(axis, std::nan("")))) << "axis " << axis;
            EXPECT_GT(analysis->GetRMS().value(axis), 0.05) << "axis " << axis;
            EXPECT_TRUE(std::all_of(history.cbegin(), history.cend(), [](const QPointF& p) { return std::isfinite(p.y()); }));
            EXPECT_FALSE(analysis->GetWeightedSpectrum().value(axis).isEmpty()) << "axis " << axis;
            EXPECT_EQ(analysis->GetWeightedSpectrum().value(axis).size(),
                      analysis->GetBandSpectrum().value(axis).size()) << "axis " << axis;
        } else {
            for (const QMap<int, double>& value : values(*analysis)) {
                ASSERT_TRUE(value.contains(axis)) << "axis " << axis;
                EXPECT_TRUE(std::isnan(value.value(axis))) << "axis " << axis << ": " << value.value(axis);
            }
            for (int i = 0; i < history.size(); ++i) {
                EXPECT_TRUE(std::isnan(history[i].y())) << "axis " << axis << " point " << i;
                EXPECT_DOUBLE_EQ(1.0 * i, history[i].x());
            }
            EXPECT_FALSE(analysis->GetWeightedSpectrum().contains(axis)) << "axis " << axis;
            EXPECT_FALSE(analysis->GetBandSpectrum().contains(axis)) << "axis " << axis;
        }
    }
    const std::vector<QMap<int, double>> moving = values(*analysis);
    const std::vector<QMap<int, double>> still = values(*silenced);
    for (std::size_t v = 0; v < moving.size(); ++v)
        EXPECT_TRUE(SameValue(moving[v].value(Sum), still[v].value(Sum)))
            << "value " << v << ": " << moving[v].value(Sum) << " against " << still[v].value(Sum);
    const QVector<QPointF> sum = analysis->GetRMSTimeHistory().value(Sum);
    const QVector<QPointF> stillSum = silenced->GetRMSTimeHistory().value(Sum);
    ASSERT_EQ(sum.size(), stillSum.size());
    for (int i = 0; i < sum.size(); ++i)
        EXPECT_TRUE(SameValue(sum[i].y(), stillSum[i].y())) << "point " << i;
    // Where the standard combines weighted axes, one it does not weight leaves the sum a number.
    bool combines = false;
    for (int axis : {X, Y, Z})
        combines = combines || (weighted.contains(names[axis - 1]) && analysis->GetWeightingValue().value(axis) != 0.0);
    if (combines) {
        EXPECT_TRUE(std::isfinite(analysis->GetRMS().value(Sum)));
        EXPECT_TRUE(std::isfinite(analysis->GetVDV().value(Sum)));
        EXPECT_TRUE(std::isfinite(analysis->GetMTVV().value(Sum)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Applications, AxesTest,
    ::testing::Values(
        AxesCase{"iso_health_seat", ISO2631, WBISO26311::HealthSeatSurface, "xyz"},
        AxesCase{"iso_comfort_seat", ISO2631, WBISO26311::ComfortSeatSurface, "xyz"},
        AxesCase{"iso_comfort_back", ISO2631, WBISO26311::ComfortSeatBack, "xyz"},
        AxesCase{"iso_comfort_feet", ISO2631, WBISO26311::ComfortAtTheFeet, "xyz"},
        AxesCase{"iso_perception_seat", ISO2631, WBISO26311::PerceptionSeatSurface, "xyz"},
        AxesCase{"iso_comfort_floor", ISO2631, WBISO26311::ComfortFloorVibration, "xyz"},
        AxesCase{"iso_perception_floor", ISO2631, WBISO26311::PerceptionFloorVibration, "xyz"},
        AxesCase{"iso_comfort_pelvis", ISO2631, WBISO26311::ComfortUnderPelvis, "xz"},
        AxesCase{"iso_perception_on_floor", ISO2631, WBISO26311::PerceptionOnTheFloor, "xyz"},
        AxesCase{"iso_unknown", ISO2631, 9, ""},
        AxesCase{"bs_health_seat", BS6841, WBBS6841::HealthSeatSurface, "xyz"},
        AxesCase{"bs_health_back", BS6841, WBBS6841::HealthSeatBack, "x"},
        AxesCase{"bs_hand_control", BS6841, WBBS6841::HandControlSeatSurface, "xyz"},
        AxesCase{"bs_vision", BS6841, WBBS6841::Vision, "z"},
        AxesCase{"bs_discomfort_seat", BS6841, WBBS6841::DiscomfortSeatSurface, "xyz"},
        AxesCase{"bs_discomfort_back", BS6841, WBBS6841::DiscomfortSeatBack, "xyz"},
        AxesCase{"bs_discomfort_feet", BS6841, WBBS6841::DiscomfortAtTheFeet, "xyz"},
        AxesCase{"bs_perception_seat", BS6841, WBBS6841::PerceptionSeatSurface, "xyz"},
        AxesCase{"bs_discomfort_floor", BS6841, WBBS6841::DiscomfortFloorVibration, "xyz"},
        AxesCase{"bs_perception_floor", BS6841, WBBS6841::PerceptionFloorVibration, "xyz"},
        AxesCase{"bs_discomfort_pelvis", BS6841, WBBS6841::DiscomfortUnderPelvis, "xz"},
        AxesCase{"bs_perception_on_floor", BS6841, WBBS6841::PerceptionOnTheFloor, "xyz"},
        AxesCase{"bs_unknown", BS6841, 12, ""},
        AxesCase{"acgih", ACGIH_WHOLE_BODY, 0, "xyz"},
        AxesCase{"iso5349", ISO5349, 0, "xyz"},
        AxesCase{"acgih_hand", ACGIH_HAND_ARM, 0, "xyz"}),
    [](const ::testing::TestParamInfo<AxesCase>& info) { return std::string(info.param.name); });

// ---- The band spectrum under the weighted spectrum --------------------------------------------

// Tones of 1 m/s² RMS, each alone in its band, 60 s at 1 kHz (whole periods): the band spectrum
// reads 1 in the tone's band whatever the weighting, the weighted spectrum the band's weight
// (ACGIH: 1 at 2 Hz horizontal, 0.25 at 8 Hz horizontal and at 31.5 Hz vertical).
TEST(BandSpectrumTest, TheBandsBeforeTheirWeighting)
{
    const double tones[] = {0.0, 2.0, 8.0, 31.5};
    const double weights[] = {0.0, 1.0, 0.25, 0.25};
    const int band[] = {0, 20, 26, 32};
    auto analysis = Analysis(ACGIH_WHOLE_BODY, File(Tone(60000, 1000, tones[X]), Tone(60000, 1000, tones[Y]),
                                                    Tone(60000, 1000, tones[Z]), 1000));
    analysis->Calculate();
    const QMap<int, QVector<QPointF>> bands = analysis->GetBandSpectrum();
    const QMap<int, QVector<QPointF>> weighted = analysis->GetWeightedSpectrum();
    EXPECT_EQ((QList<int>{X, Y, Z}), bands.keys());
    for (int axis : {X, Y, Z}) {
        ASSERT_EQ(44, bands[axis].size());
        ASSERT_EQ(44, weighted[axis].size());
        EXPECT_DOUBLE_EQ(tones[axis], bands[axis][band[axis]].x());
        EXPECT_NEAR(1.0, bands[axis][band[axis]].y(), 0.005) << "axis " << axis;
        EXPECT_NEAR(weights[axis], weighted[axis][band[axis]].y(), 0.005 * weights[axis]) << "axis " << axis;
        // The bands hold the whole tone, its RMS of 1.
        double squares = 0.0;
        for (int b = 0; b < 44; ++b) {
            EXPECT_EQ(bands[axis][b].x(), weighted[axis][b].x());
            squares += bands[axis][b].y() * bands[axis][b].y();
        }
        EXPECT_NEAR(1.0, std::sqrt(squares), 0.01) << "axis " << axis;
    }
}

// ---- Time histories and weighted spectra --------------------------------------------------

// Every window that ends within the samples is a point, the last one included: 8 s of samples
// in windows of 1 s give 8 points, none of them left at (0, 0).
TEST(TimeHistoryTest, OnePointPerWindow)
{
    struct Case
    {
        double window;
        int points;
    };
    for (const Case& c : {Case{1.0, 8}, Case{0.5, 16}, Case{3.0, 2}, Case{8.0, 1}}) {
        auto analysis = Analysis(ISO2631, FileOnAxis(Z, Tone(8192, 1024, 10.0), 1024));
        analysis->SetWindowLength(c.window);
        analysis->Calculate();
        const QMap<int, QVector<QPointF>> histories = analysis->GetRMSTimeHistory();
        EXPECT_EQ((QList<int>{1, 2, 3, 4}), histories.keys());
        for (int key : histories.keys())
            EXPECT_EQ(c.points, histories[key].size()) << c.window << " " << key;
        const QVector<QPointF> z = histories.value(Z);
        for (int i = 0; i < z.size(); ++i) {
            EXPECT_DOUBLE_EQ(i * c.window, z[i].x());
            EXPECT_NEAR(0.988, z[i].y(), 0.01) << c.window << " " << i;
            EXPECT_NEAR(z[i].y(), histories.value(Sum)[i].y(), 1e-12);
        }
    }
}

// ---- The time history of a selection ----------------------------------------------------

// A tone of about 1 m/s² RMS whose amplitude drifts slowly (by half, over `period` seconds):
// each window's RMS tells where in the recording the window lies.
QVector<double> DriftingTone(int count, double fs, double frequency, double period, double phase)
{
    QVector<double> samples(count);
    for (int i = 0; i < count; ++i) {
        const double t = i / fs;
        samples[i] = (1.0 + 0.5 * std::sin(2 * M_PI * t / period + phase)) * Sqrt2 * std::sin(2 * M_PI * frequency * t);
    }
    return samples;
}

FileAnalysisDataSPtr DriftingTones(int fs, double seconds)
{
    const int count = int(std::lround(fs * seconds));
    return File(DriftingTone(count, fs, 10.0, 37.0, 0.0), DriftingTone(count, fs, 8.0, 23.0, 1.0),
                DriftingTone(count, fs, 6.3, 41.0, 2.0), fs);
}

struct SelectionHistoryCase
{
    const char* name;
    int fs;
    double seconds; // of the recording
    QList<QPair<double, double>> sections;
    double window;
    // The windows of the whole recording's history that the selection's windows are made of, s.
    double part;
    // Of each window's RMS, relative: the stretches are weighted with the recording around them,
    // which for the short recordings is the whole of it, as in the whole recording's analysis
    // (the same sums in another order); the hour's sections have a minute around each.
    double tolerance;
};

void PrintTo(const SelectionHistoryCase& c, std::ostream* os) { *os << c.name; }

class SelectionHistoryTest : public ::testing::TestWithParam<std::tuple<Standard, SelectionHistoryCase>>
{
};

// The history of a selection holds one point per window of the selected samples and none
// beyond them, each at the time in the recording where its window's first sample was taken (a
// window that runs on from one section into the next where it starts). Its values are those of
// the same samples in the whole recording's analysis: each window's mean square is the mean of
// those of the short windows that the whole recording's history has where its samples lie. All
// four keys, the combined one too, have the same points at the same times.
TEST_P(SelectionHistoryTest, OnePointPerWindowOfTheSelectedSamplesAtItsTimeInTheRecording)
{
    const Standard standard = std::get<0>(GetParam());
    const SelectionHistoryCase& c = std::get<1>(GetParam());
    const FileAnalysisDataSPtr file = DriftingTones(c.fs, c.seconds);
    const AcquisitionDataSPtr recording = file->GetAcquisitionData();
    for (const auto& section : c.sections)
        file->GetRawData()->AddSelection(QRectF(QPointF(section.first, -1.0), QPointF(section.second, 1.0)));
    auto analysis = Analysis(standard, file);
    analysis->SetWindowLength(c.window);
    analysis->Calculate();
    const QMap<int, QVector<QPointF>> history = analysis->GetRMSTimeHistory();

    // The whole recording, in short windows that every window of the selection is made of.
    auto reference = Analysis(standard, sismaratest::WholeRecordingOf(file));
    reference->SetWindowLength(c.part);
    reference->Calculate();
    const QMap<int, QVector<QPointF>> parts = reference->GetRMSTimeHistory();

    const QMap<int, QVector<QPointF>> expected = sismaratest::SelectionHistory(
        c.fs, qint64(recording->GetDataSize()), c.sections, c.window, c.part, parts);
    EXPECT_EQ((QList<int>{X, Y, Z, Sum}), history.keys());
    for (int key = X; key <= Sum; ++key) {
        const QVector<QPointF> series = history.value(key);
        ASSERT_EQ(expected.value(key).size(), series.size()) << "key " << key;
        for (int k = 0; k < series.size(); ++k) {
            const QPointF point = expected.value(key)[k];
            ASSERT_EQ(point.x(), series[k].x()) << "key " << key << ", window " << k;
            ASSERT_NEAR(point.y(), series[k].y(), c.tolerance * point.y()) << "key " << key << ", window " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Selections, SelectionHistoryTest,
    ::testing::Combine(
        ::testing::Values(ISO2631, ISO5349),
        ::testing::Values(
            SelectionHistoryCase{"NoSelection", 1000, 120.0, {}, 1.0, 0.25, 1e-9},
            // 0.1 s at 1024 per second is 102 samples, 0.0996 s: window k starts at k * 102 / 1024 s
            // (the last of the 1204 at 119.83 s, not at 120.3 s, past the recording's end).
            SelectionHistoryCase{"NoSelectionWindowNotAWholeNumberOfSamples", 1024, 120.0, {}, 0.1, 0.05, 1e-9},
            SelectionHistoryCase{"OneSectionNotAtZero", 1000, 120.0, {{30.25, 70.75}}, 1.0, 0.25, 1e-9},
            // Window 25 runs from 45 s to the section's end at 45.5 s and on from 60.25 s.
            SelectionHistoryCase{"TwoSections", 1000, 120.0, {{20.0, 45.5}, {60.25, 80.0}}, 1.0, 0.25, 1e-9},
            // Window 0 holds the whole first section (6 s) and 2 s of the second; then 42 s, 50 s.
            SelectionHistoryCase{"SectionShorterThanAWindow", 1000, 120.0, {{20.0, 26.0}, {40.0, 60.0}}, 8.0, 0.25, 1e-9},
            // 2 s of samples in windows of 4 s: no window at all, no point.
            SelectionHistoryCase{"SelectionShorterThanAWindow", 1000, 120.0, {{5.0, 7.0}}, 4.0, 0.25, 1e-9},
            // An hour with two sections, windows of 0.1 s: 17,990 points, the first at 599.5 s,
            // the last at 2999.9 s, none for the 18,010 windows left out.
            SelectionHistoryCase{"HourWithTwoSections", 100, 3600.0, {{599.5, 1798.5}, {2400.0, 3000.0}}, 0.1, 0.1, 2e-3})),
    [](const ::testing::TestParamInfo<std::tuple<Standard, SelectionHistoryCase>>& info) {
        return std::string(std::get<0>(info.param) == ISO2631 ? "Iso2631" : "Iso5349") + std::get<1>(info.param).name;
    });

TEST(WeightedSpectrumTest, BandsTimesTheWeighting)
{
    FileAnalysisDataSPtr file = FileOnAxis(Z, Tone(8192, 1024, 10.0), 1024);
    const QVector<QPointF> bands = file->GetFFTData()->CalculateThirdOctaveBands(Z);

    WBISO26311 iso(file);
    iso.Calculate();
    QMap<int, QVector<QPointF>> spectra = iso.GetWeightedSpectrum();
    EXPECT_EQ((QList<int>{1, 2, 3}), spectra.keys());
    ASSERT_EQ(44, spectra[Z].size());
    const QVector<double> wk = iso.GetWeigtingVector(Z);
    for (int i = 0; i < 44; ++i) {
        EXPECT_EQ(bands[i].x(), spectra[Z][i].x());
        EXPECT_DOUBLE_EQ(bands[i].y() * wk[i], spectra[Z][i].y());
    }
    EXPECT_NEAR(0.988, spectra[Z][27].y(), 0.01); // 10 Hz

    // BS 6841 vision assesses z alone: no spectrum for x and y.
    WBBS6841 bs(file);
    bs.SetApplication(WBBS6841::Vision);
    bs.Calculate();
    spectra = bs.GetWeightedSpectrum();
    EXPECT_EQ(QList<int>{3}, spectra.keys());
    EXPECT_EQ(QList<int>{3}, bs.GetBandSpectrum().keys());
    EXPECT_NEAR(0.8, spectra[Z][27].y(), 0.01); // Wg at 10 Hz
    // Every factor is 0: no combined value, in the time history neither.
    EXPECT_TRUE(std::isnan(bs.GetMTVV().value(Sum)));
    EXPECT_TRUE(std::isnan(bs.GetRMSTimeHistory().value(Sum)[0].y()));

    HAACGIH hand(file);
    hand.Calculate();
    ASSERT_EQ(49, hand.GetWeightedSpectrum()[Z].size());
    EXPECT_NEAR(std::sqrt(0.5) * Sqrt2, hand.GetWeightedSpectrum()[Z][27].y(), 0.01);
}

// ---- The weighted band spectrum holds the weighted RMS ----------------------------------------

struct WeightedBandsCase
{
    const char* name;
    Standard standard;
    int application;
    dorvan::quor::tremdex::WindowFilterCalculator::FilterWindowType window;
};

void PrintTo(const WeightedBandsCase& c, std::ostream* os) { *os << c.name; }

class WeightedBandsTest : public ::testing::TestWithParam<WeightedBandsCase>
{
};

// Broadband vibration (white noise of 1 m/s² RMS at 1 kHz for 120 s on each axis): the square
// root of the sum of the squared weighted bands is the axis' weighted RMS within 5 %, the rest
// being the weighting's variation inside each band, through any window of the FFT view.
TEST_P(WeightedBandsTest, RootSumSquareOfTheWeightedBandsIsTheWeightedRms)
{
    const WeightedBandsCase& c = GetParam();
    const int n = 120000;
    QVector<double> axes[3];
    std::uint32_t state = 777;
    for (QVector<double>& axis : axes) {
        axis.resize(n);
        for (double& v : axis) {
            state = 1664525u * state + 1013904223u;
            v = std::sqrt(12.0) * (state / 4294967296.0 - 0.5);
        }
    }
    const FileAnalysisDataSPtr file = File(axes[0], axes[1], axes[2], 1000);
    file->GetFFTData()->SetWindowType(c.window);
    auto analysis = Analysis(c.standard, file, c.application);
    analysis->Calculate();
    const QMap<int, QVector<QPointF>> spectra = analysis->GetWeightedSpectrum();
    ASSERT_FALSE(spectra.isEmpty());
    for (auto axis = spectra.cbegin(); axis != spectra.cend(); ++axis) {
        double squares = 0.0;
        for (const QPointF& band : axis.value())
            squares += band.y() * band.y();
        const double rms = analysis->GetRMS().value(axis.key());
        ASSERT_GT(rms, 0.05) << axis.key();
        EXPECT_NEAR(1.0, std::sqrt(squares) / rms, 0.05) << "axis " << axis.key() << ", RMS " << rms;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Weightings, WeightedBandsTest,
    ::testing::Values(
        WeightedBandsCase{"iso_health_hanning", ISO2631, WBISO26311::HealthSeatSurface,
                          dorvan::quor::tremdex::WindowFilterCalculator::HANNING},
        WeightedBandsCase{"iso_health_no_window", ISO2631, WBISO26311::HealthSeatSurface,
                          dorvan::quor::tremdex::WindowFilterCalculator::NO_WINDOW},
        WeightedBandsCase{"iso_comfort_back_flattop", ISO2631, WBISO26311::ComfortSeatBack,
                          dorvan::quor::tremdex::WindowFilterCalculator::FLAT_TOP},
        WeightedBandsCase{"acgih_whole_body_hanning", ACGIH_WHOLE_BODY, 0,
                          dorvan::quor::tremdex::WindowFilterCalculator::HANNING},
        WeightedBandsCase{"bs_discomfort_no_window", BS6841, WBBS6841::DiscomfortSeatSurface,
                          dorvan::quor::tremdex::WindowFilterCalculator::NO_WINDOW},
        WeightedBandsCase{"iso5349_hanning", ISO5349, 0, dorvan::quor::tremdex::WindowFilterCalculator::HANNING},
        WeightedBandsCase{"acgih_hand_arm_flattop", ACGIH_HAND_ARM, 0,
                          dorvan::quor::tremdex::WindowFilterCalculator::FLAT_TOP}),
    [](const ::testing::TestParamInfo<WeightedBandsCase>& info) { return std::string(info.param.name); });

class ToneWeightedBandTest : public ::testing::TestWithParam<int>
{
};

// An 8 Hz tone of 1 m/s² RMS on z (60 s, ISO 2631-1 health, Wk) at the rate of the parameter:
// its weighted band reads the weighted RMS within 1 %, whatever the rate and padding.
TEST_P(ToneWeightedBandTest, TheTonesWeightedBandIsTheWeightedRms)
{
    const int fs = GetParam();
    WBISO26311 analysis(FileOnAxis(Z, Tone(60 * fs, fs, 8.0), fs));
    analysis.Calculate();
    const double rms = analysis.GetRMS().value(Z);
    EXPECT_NEAR(1.0, rms, 0.05); // Wk is 1 at 8 Hz (ISO 2631-1 Table 3)
    EXPECT_NEAR(rms, analysis.GetWeightedSpectrum().value(Z).value(26).y(), 0.01 * rms);
}

INSTANTIATE_TEST_SUITE_P(Rates, ToneWeightedBandTest, ::testing::Values(100, 160, 1000, 1024));

// ---- Hand-arm -----------------------------------------------------------------------------

struct HandArmToneCase
{
    const char* name;
    Standard standard;
    double frequency;
    double weight;
};

void PrintTo(const HandArmToneCase& c, std::ostream* os) { *os << c.name; }

class HandArmToneTest : public ::testing::TestWithParam<HandArmToneCase>
{
};

TEST_P(HandArmToneTest, LowFrequenciesAreWeightedByTheirBand)
{
    const HandArmToneCase& c = GetParam();
    auto analysis = Analysis(c.standard, FileOnAxis(Y, Tone(8192, 1024, c.frequency), 1024));
    analysis->Calculate();
    EXPECT_NEAR(c.weight, analysis->GetRMS().value(Y), 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Tones, HandArmToneTest,
    // Below the 4 Hz band nothing passes: the hand-arm weightings start there.
    ::testing::Values(HandArmToneCase{"iso_1Hz", ISO5349, 1.0, 0.0}, HandArmToneCase{"iso_3Hz", ISO5349, 3.0, 0.0},
                      HandArmToneCase{"iso_4Hz", ISO5349, 4.0, 0.375}, HandArmToneCase{"iso_5Hz", ISO5349, 5.0, 0.545},
                      HandArmToneCase{"acgih_2Hz", ACGIH_HAND_ARM, 2.0, 0.0},
                      HandArmToneCase{"acgih_4Hz", ACGIH_HAND_ARM, 4.0, 0.0},
                      HandArmToneCase{"acgih_5Hz", ACGIH_HAND_ARM, 5.0, 0.0},
                      HandArmToneCase{"acgih_8Hz", ACGIH_HAND_ARM, 8.0, 1.0},
                      HandArmToneCase{"acgih_50Hz", ACGIH_HAND_ARM, 50.0, 0.3}),
    [](const ::testing::TestParamInfo<HandArmToneCase>& info) { return std::string(info.param.name); });

TEST(HandArmTest, ExposureLimitInYears)
{
    // About 1 and 2 m/s² weighted RMS on x and y, nothing on z.
    const FileAnalysisDataSPtr file =
        File(Tone(8192, 1024, 10.0, 1.0 / 0.951), Tone(8192, 1024, 10.0, 2.0 / 0.951), QVector<double>(8192, 0.0), 1024);
    HAISO53491 analysis(file);
    QSignalSpy done(&analysis, &WeightedAccelerationSummaries::DoneCalculatingWeightedValues);
    QMap<int, double> limitsAtSignal;
    QObject::connect(&analysis, &WeightedAccelerationSummaries::DoneCalculatingWeightedValues, [&]() {
        limitsAtSignal = analysis.GetSummaries().value("Exposure\nLimit (years)");
    });
    analysis.Calculate();
    ASSERT_EQ(1, done.count());

    const QMap<int, double> rms = analysis.GetRMS();
    const QMap<int, double> limits = analysis.GetSummaries().value("Exposure\nLimit (years)");
    EXPECT_EQ(limits, limitsAtSignal); // ready when the signal arrives
    EXPECT_EQ((QList<int>{1, 2, 3, 4}), limits.keys());
    for (int key = 1; key <= 4; ++key)
        EXPECT_DOUBLE_EQ(std::min(50.0, 31.8 * std::pow(rms.value(key), -1.06)), limits.value(key)) << key;
    EXPECT_NEAR(31.8, limits.value(X), 0.4);
    EXPECT_NEAR(15.25, limits.value(Y), 0.2);
    EXPECT_EQ(50.0, limits.value(Z)); // RMS 0
    EXPECT_NEAR(std::sqrt(rms[X] * rms[X] + rms[Y] * rms[Y]), rms.value(Sum), 1e-12);

    // 0.5 m/s² would allow 66 years: capped at 50. A stopped calculation keeps the limits.
    HAISO53491 low(FileOnAxis(X, Tone(8192, 1024, 10.0, 0.5 / 0.951), 1024));
    low.Calculate();
    EXPECT_EQ(50.0, low.GetSummaries().value("Exposure\nLimit (years)").value(X));
    analysis.GetFileAnalysisData()->SetPSDData(PSDDataSPtr());
    analysis.Calculate();
    EXPECT_EQ(limits, analysis.GetSummaries().value("Exposure\nLimit (years)"));
}

TEST(SummariesTest, RowsPerStandard)
{
    const FileAnalysisDataSPtr file = FileOnAxis(Z, Tone(4096, 1024, 10.0), 1024);
    WBISO26311 whole(file);
    whole.Calculate();
    const QMap<QString, QMap<int, double>> rows = whole.GetSummaries();
    EXPECT_EQ((QStringList{"Crest<br />Factor", "MTVV<br />(m/s&sup2;)", "Peak<br />(m/s&sup2;)",
                           "VDV<br />(m/s<sup>1.75</sup>)", "aRMS<br />(m/s&sup2;)"}),
              rows.keys());
    EXPECT_EQ(whole.GetRMS(), rows.value("aRMS<br />(m/s&sup2;)"));
    EXPECT_EQ(whole.GetMTVV(), rows.value("MTVV<br />(m/s&sup2;)"));
    EXPECT_EQ(whole.GetVDV(), rows.value("VDV<br />(m/s<sup>1.75</sup>)"));

    const QString squared = QString::fromUtf8("(m/s\u00b2)");
    HAACGIH hand(file);
    hand.Calculate();
    const QMap<QString, QMap<int, double>> handRows = hand.GetSummaries();
    EXPECT_EQ((QStringList{"Acceleration TLV\n(m/s/s)", "Crest\nFactor", "Peak\n" + squared, "aRMS\n" + squared}),
              handRows.keys());
    EXPECT_TRUE(handRows.value("Acceleration TLV\n(m/s/s)").isEmpty());
    EXPECT_EQ(hand.GetPeak(), handRows.value("Peak\n" + squared));

    HAISO53491 iso(file);
    EXPECT_TRUE(iso.GetSummaries().contains("Exposure\nLimit (years)"));
    EXPECT_EQ(4, iso.GetSummaries().size());
}

// ---- Signals ------------------------------------------------------------------------------

TEST(SignalsTest, AxesInOrderThenTheCombination)
{
    WBISO26311 analysis(FileOnAxis(Z, Tone(4096, 1024, 10.0), 1024));
    QStringList order;
    QObject::connect(&analysis, &WeightedAccelerationSummaries::DoneCalculating,
                     [&](AcquisitionData::ChannelDirection d) { order << QString::number(d); });
    int again = 0;
    QObject::connect(&analysis, &WeightedAccelerationSummaries::DoneCalculatingWeightedValues, [&]() {
        order << "done";
        // A receiver may start the next calculation from the signal.
        if (again++ == 0)
            analysis.Calculate();
    });
    analysis.Calculate();
    EXPECT_EQ((QStringList{"1", "2", "3", "done", "1", "2", "3", "done"}), order);
    EXPECT_NEAR(0.988, analysis.GetRMS().value(Z), 0.01);
}

TEST(SignalsTest, CalculateFromAnAxisSignalRunsAfterTheRunningOne)
{
    // Re-entered from DoneCalculating, a second calculation would rebuild the combined
    // history under the first and the first's final signal would be lost.
    quortest::ScopedLogCapture log;
    const FileAnalysisDataSPtr file = File(Mix(8192, 1024), Tone(8192, 1024, 7.0), Mix(8192, 1024), 1024);
    WBISO26311 analysis(file);
    QStringList order;
    QObject::connect(&analysis, &WeightedAccelerationSummaries::DoneCalculatingWeightedValues,
                     [&]() { order << "done"; });
    QObject::connect(&analysis, &WeightedAccelerationSummaries::DoneCalculating,
                     [&](AcquisitionData::ChannelDirection d) {
                         order << QString::number(d);
                         if (order.size() == 1) {
                             analysis.SetWindowLength(0.5);
                             analysis.Calculate();
                         }
                     });
    analysis.Calculate();
    EXPECT_EQ((QStringList{"1", "2", "3", "done", "1", "2", "3", "done"}), order);
    EXPECT_EQ(1, log.Texts(QtInfoMsg).filter("WeightedAccelerationSummaries::Calculate - called while calculating").size());

    WBISO26311 fresh(file);
    fresh.SetWindowLength(0.5);
    fresh.Calculate();
    EXPECT_EQ(fresh.GetRMSTimeHistory(), analysis.GetRMSTimeHistory());
    EXPECT_EQ(fresh.GetMTVV(), analysis.GetMTVV());
    EXPECT_EQ(fresh.GetRMS(), analysis.GetRMS());
}

// An exception out of a Calculate, caught by the caller, leaves the analysis ready for the
// next one: it computes and signals as a new analysis would, instead of being deferred behind
// a calculation that no longer runs.
class ThrowingAnalysis : public WBISO26311
{
public:
    using WBISO26311::WBISO26311;
    QVector<double> GetWeigtingVector(int direction) override
    {
        if (throwFromWeighting) {
            throwFromWeighting = false;
            throw std::bad_alloc();
        }
        return WBISO26311::GetWeigtingVector(direction);
    }
    bool throwFromWeighting = false;
};

struct ThrowCase
{
    const char* name;
    bool fromWeighting;          // else from a receiver of the first axis' signal
    bool calculateFromReceiver;  // a receiver asked for another Calculate before the throw
};

void PrintTo(const ThrowCase& c, std::ostream* os) { *os << c.name; }

class ExceptionTest : public ::testing::TestWithParam<ThrowCase>
{
};

TEST_P(ExceptionTest, NextCalculateRuns)
{
    const ThrowCase& c = GetParam();
    const FileAnalysisDataSPtr file = File(Mix(8192, 1024), Tone(8192, 1024, 7.0), Mix(8192, 1024), 1024);
    ThrowingAnalysis analysis(file);
    analysis.throwFromWeighting = c.fromWeighting;
    bool throwFromReceiver = !c.fromWeighting;
    QStringList order;
    QObject::connect(&analysis, &WeightedAccelerationSummaries::DoneCalculating, [&](AcquisitionData::ChannelDirection d) {
        order << QString::number(d);
        if (throwFromReceiver) {
            throwFromReceiver = false;
            if (c.calculateFromReceiver)
                analysis.Calculate();
            throw std::runtime_error("a receiver failed");
        }
    });
    QObject::connect(&analysis, &WeightedAccelerationSummaries::DoneCalculatingWeightedValues, [&]() { order << "done"; });

    quortest::ScopedLogCapture log;
    EXPECT_ANY_THROW(analysis.Calculate());
    order.clear();
    analysis.Calculate();
    EXPECT_EQ((QStringList{"1", "2", "3", "done"}), order);
    EXPECT_TRUE(log.Texts(QtInfoMsg).filter("called while calculating").size() == (c.calculateFromReceiver ? 1 : 0))
        << log.Texts(QtInfoMsg).join('\n').toStdString();

    WBISO26311 fresh(file);
    fresh.Calculate();
    EXPECT_EQ(fresh.GetRMS(), analysis.GetRMS());
    EXPECT_EQ(fresh.GetRMSTimeHistory(), analysis.GetRMSTimeHistory());
}

INSTANTIATE_TEST_SUITE_P(SignalsTest, ExceptionTest,
                         ::testing::Values(ThrowCase{"FromTheWeighting", true, false},
                                           ThrowCase{"FromAReceiver", false, false},
                                           ThrowCase{"FromAReceiverThatAskedForAnother", false, true}),
                         [](const ::testing::TestParamInfo<ThrowCase>& info) { return std::string(info.param.name); });

// ---- What a second Calculate computes again --------------------------------------------

struct ChangeCase
{
    const char* name;
    std::function<void(const FileAnalysisDataSPtr&, WBISO26311&)> change;
    // The settings of the analysis after the change.
    int application = WBISO26311::HealthSeatSurface;
    double window = 1.0;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class RecalculationTest : public ::testing::TestWithParam<ChangeCase>
{
};

// An analysis keeps each axis' weighted signal and band spectrum for the next Calculate; after
// any change its results are those of a new analysis of the changed file and settings.
TEST_P(RecalculationTest, EachChangeGivesTheResultsOfANewAnalysis)
{
    const ChangeCase& c = GetParam();
    const FileAnalysisDataSPtr file = File(Mix(8192, 1024), Tone(8192, 1024, 7.0), Mix(6000, 1024), 1024);
    file->GetRawData()->AddSelection(QRectF(QPointF(0.5, 0.0), QPointF(7.5, 1.0)));
    WBISO26311 analysis(file);
    analysis.SetApplication(WBISO26311::HealthSeatSurface);
    analysis.Calculate();
    c.change(file, analysis);
    analysis.Calculate();

    WBISO26311 fresh(file);
    fresh.SetApplication(c.application);
    fresh.SetWindowLength(c.window);
    fresh.Calculate();
    EXPECT_EQ(fresh.GetPeak(), analysis.GetPeak());
    EXPECT_EQ(fresh.GetRMS(), analysis.GetRMS());
    EXPECT_EQ(fresh.GetVDV(), analysis.GetVDV());
    EXPECT_EQ(fresh.GetMTVV(), analysis.GetMTVV());
    EXPECT_EQ(fresh.GetCrestFactor(), analysis.GetCrestFactor());
    EXPECT_EQ(fresh.GetRMSTimeHistory(), analysis.GetRMSTimeHistory());
    EXPECT_EQ(fresh.GetWeightedSpectrum(), analysis.GetWeightedSpectrum());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RecalculationTest,
    ::testing::Values(
        ChangeCase{"nothing", [](const FileAnalysisDataSPtr&, WBISO26311&) {}},
        ChangeCase{"window_length", [](const FileAnalysisDataSPtr&, WBISO26311& a) { a.SetWindowLength(0.25); },
                   WBISO26311::HealthSeatSurface, 0.25},
        ChangeCase{"application",
                   [](const FileAnalysisDataSPtr&, WBISO26311& a) { a.SetApplication(WBISO26311::ComfortSeatBack); },
                   WBISO26311::ComfortSeatBack},
        ChangeCase{"selection_added",
                   [](const FileAnalysisDataSPtr& f, WBISO26311&) {
                       f->GetRawData()->AddSelection(QRectF(QPointF(7.0, 0.0), QPointF(7.9, 1.0)));
                   }},
        ChangeCase{"selection_removed",
                   [](const FileAnalysisDataSPtr& f, WBISO26311&) {
                       f->GetRawData()->RemoveSelection(QRectF(QPointF(3.0, 0.0), QPointF(4.0, 1.0)));
                   }},
        ChangeCase{"offset_of_one_axis",
                   [](const FileAnalysisDataSPtr& f, WBISO26311&) { f->GetRawData()->GetRawViewData(Y)->SetOffset(0.5); }},
        ChangeCase{"band_limit",
                   [](const FileAnalysisDataSPtr& f, WBISO26311&) {
                       f->GetFFTData()->SetButterworthParameters({4.0, 1.0, 80.0});
                   }},
        ChangeCase{"spectrum_window",
                   [](const FileAnalysisDataSPtr& f, WBISO26311&) {
                       f->GetFFTData()->SetWindowType(dorvan::quor::tremdex::WindowFilterCalculator::HANNING);
                   }},
        ChangeCase{"new_raw_data_of_another_recording",
                   [](const FileAnalysisDataSPtr& f, WBISO26311&) {
                       const FileAnalysisDataSPtr other = File(Tone(8192, 1024, 3.0), Mix(8192, 1024), Tone(8192, 1024, 20.0), 1024);
                       f->SetAcquisitionData(other->GetAcquisitionData());
                       f->SetRawData(other->GetRawData());
                   }}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

TEST(RecalculationTest, AWindowLengthChangeBandLimitsNoRefusedAxisAgain)
{
    // A band limit the filter refuses is logged wherever the samples are band-limited: once per
    // axis, whose band spectrum and weighted signal come from one band limiting.
    quortest::ScopedLogCapture log;
    const FileAnalysisDataSPtr file = File(Mix(8192, 1024), Mix(8192, 1024), Mix(8192, 1024), 1024);
    file->GetFFTData()->SetButterworthParameters({12.0, 0.01, 500.0});
    WBISO26311 analysis(file);
    analysis.Calculate();
    EXPECT_EQ(3, log.Warnings().size());
    // An axis known to be refused is not worked out again for a new window length.
    analysis.SetWindowLength(2.0);
    analysis.Calculate();
    EXPECT_EQ(3, log.Warnings().size());
    // The band limit is read again: its change computes everything again.
    file->GetFFTData()->SetButterworthParameters({11.0, 0.01, 500.0});
    analysis.Calculate();
    EXPECT_EQ(6, log.Warnings().size());
    // Every band of a refused band limit reads 0.
    for (const QPointF& band : analysis.GetWeightedSpectrum().value(Z))
        EXPECT_EQ(0.0, band.y()) << band.x();
}

// ---- How often the samples are band-limited --------------------------------------------

struct BandLimitCase
{
    const char* name;
    Standard standard;
    std::function<void(const FileAnalysisDataSPtr&)> prepare;
    // Samples band-limited over all the selected ones: 1 once per axis, for its weighted signal
    // and its band spectrum together, 0 without a band limit.
    int times;
    // A selection that leaves samples out: its band spectrum and then its weighted signal each
    // band-limit the samples around its stretches instead (here, in a recording of seconds,
    // every sample of the axis).
    bool context = false;
    // Samples on every axis; 0: 8191, 8192 and 8000 samples on x, y and z.
    int samples = 0;
};

FileAnalysisDataSPtr BandLimitFile(const BandLimitCase& c)
{
    if (c.samples > 0)
        return File(Mix(c.samples, 1024), Tone(c.samples, 1024, 7.0), Mix(c.samples, 1024), 1024);
    return File(Mix(8191, 1024), Tone(8192, 1024, 7.0), Mix(8000, 1024), 1024);
}

// The samples of the three axes.
qint64 RecordedSamples(const FileAnalysisDataSPtr& file)
{
    qint64 samples = 0;
    for (int axis = X; axis <= Z; ++axis)
        samples += file->GetRawData()->GetRawViewData(axis)->GetData().size();
    return samples;
}

void PrintTo(const BandLimitCase& c, std::ostream* os) { *os << c.name; }

// The same bits, key for key: a combination the application does not define is not a number
// in both, which == would call different.
::testing::AssertionResult SameBits(const QMap<int, double>& expected, const QMap<int, double>& actual)
{
    if (expected.keys() != actual.keys())
        return ::testing::AssertionFailure() << "other keys";
    for (const int key : expected.keys()) {
        const double e = expected.value(key);
        const double a = actual.value(key);
        if (std::memcmp(&e, &a, sizeof(double)) != 0)
            return ::testing::AssertionFailure() << "key " << key << ": " << e << " and " << a;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameBits(const QMap<int, QVector<QPointF>>& expected, const QMap<int, QVector<QPointF>>& actual)
{
    if (expected.keys() != actual.keys())
        return ::testing::AssertionFailure() << "other keys";
    for (const int key : expected.keys()) {
        const QVector<QPointF> e = expected.value(key);
        const QVector<QPointF> a = actual.value(key);
        if (e.size() != a.size() || std::memcmp(e.constData(), a.constData(), sizeof(QPointF) * size_t(e.size())) != 0)
            return ::testing::AssertionFailure() << "key " << key;
    }
    return ::testing::AssertionSuccess();
}

class BandLimitingTest : public ::testing::TestWithParam<BandLimitCase>
{
};

// A first evaluation band-limits each axis' selected samples once for its band spectrum and
// its weighted signal together, whatever window the FFT view has: where the weighted signal's
// transform length (no prime factor above 5) is the FFT data's power of two, the weighted
// spectrum is the band spectrum of the FFT data without a window times the weighting, to
// rounding; and a second evaluation whose band spectra are kept (only the weighting changed
// back and forth) gives the same bits.
TEST_P(BandLimitingTest, AFirstEvaluationBandLimitsEachAxisOnce)
{
    const BandLimitCase& c = GetParam();
    const FileAnalysisDataSPtr file = BandLimitFile(c);
    c.prepare(file);
    qint64 selected = 0;
    for (int axis = X; axis <= Z; ++axis)
        selected += file->GetRawData()->GetRawViewData(axis)->GetSelectedSampleCount();
    const auto analysis = Analysis(c.standard, file, 0);
    const qint64 before = dorvan::quor::tremdex::ButterworthFilterCalculator::FilteredSampleCount();
    analysis->Calculate();
    EXPECT_EQ(c.times * selected + (c.context ? 2 * RecordedSamples(file) : 0),
              dorvan::quor::tremdex::ButterworthFilterCalculator::FilteredSampleCount() - before);

    FFTData unwindowed;
    unwindowed.SetRawData(file->GetRawData());
    unwindowed.SetButterworthParameters(file->GetFFTData()->GetButterworthParameters());
    for (int axis = X; axis <= Z; ++axis) {
        // A selection that leaves samples out is weighted with the samples around its stretches,
        // which the FFT data does not read.
        const qint64 n = file->GetRawData()->GetRawViewData(axis)->GetSelectedSampleCount();
        if (c.context
            || dorvan::quor::tremdex::FFTSpectrumCalculator::PaddedLength(n)
                   != dorvan::quor::tremdex::ThirdOctaveBand::PaddedLength(n))
            continue;
        const QVector<double> weights = analysis->GetWeigtingVector(axis);
        QVector<QPointF> expected = unwindowed.CalculateThirdOctaveBands(axis).mid(0, weights.size());
        double largest = 0.0;
        for (int b = 0; b < expected.size(); ++b) {
            expected[b].setY(expected[b].y() * weights[b]);
            largest = std::max(largest, expected[b].y());
        }
        const QVector<QPointF> spectrum = analysis->GetWeightedSpectrum().value(axis);
        ASSERT_EQ(expected.size(), spectrum.size()) << axis;
        for (int b = 0; b < expected.size(); ++b) {
            EXPECT_EQ(expected[b].x(), spectrum[b].x()) << axis << " band " << b;
            EXPECT_NEAR(expected[b].y(), spectrum[b].y(), 1e-12 * largest) << axis << " band " << b;
        }
    }
    const QMap<int, double> rms = analysis->GetRMS();
    const QMap<int, QVector<QPointF>> history = analysis->GetRMSTimeHistory();
    for (const int changed : {1, 0}) {
        analysis->SetApplication(changed);
        analysis->Calculate();
    }
    EXPECT_TRUE(SameBits(rms, analysis->GetRMS()));
    EXPECT_TRUE(SameBits(history, analysis->GetRMSTimeHistory()));
    EXPECT_GT(rms.value(X), 0.0);
}

// No axis' weighted signal is held once the results are there (three of a full shift weigh as
// much as the recording): a new window length works each signal out again, band-limiting
// each axis once for it and none for the band spectra it already has, and gives the results
// of a new analysis with that window, to the bit.
TEST_P(BandLimitingTest, AWindowLengthChangeWorksOutEachWeightedSignalAgainFromItsSamples)
{
    const BandLimitCase& c = GetParam();
    const FileAnalysisDataSPtr file = BandLimitFile(c);
    c.prepare(file);
    qint64 selected = 0;
    for (int axis = X; axis <= Z; ++axis)
        selected += file->GetRawData()->GetRawViewData(axis)->GetSelectedSampleCount();
    const auto analysis = Analysis(c.standard, file, 0);
    analysis->Calculate();
    EXPECT_EQ(0, analysis->HeldWeightedSamples());

    const double window = 0.375;
    analysis->SetWindowLength(window);
    const qint64 before = dorvan::quor::tremdex::ButterworthFilterCalculator::FilteredSampleCount();
    analysis->Calculate();
    EXPECT_EQ(c.context ? RecordedSamples(file) : std::min(c.times, 1) * selected,
              dorvan::quor::tremdex::ButterworthFilterCalculator::FilteredSampleCount() - before);
    EXPECT_EQ(0, analysis->HeldWeightedSamples());

    const auto fresh = Analysis(c.standard, file, 0);
    fresh->SetWindowLength(window);
    fresh->Calculate();
    // The same bits: a combination whose factors are all 0 is not a number.
    EXPECT_TRUE(SameBits(fresh->GetPeak(), analysis->GetPeak()));
    EXPECT_TRUE(SameBits(fresh->GetRMS(), analysis->GetRMS()));
    EXPECT_TRUE(SameBits(fresh->GetVDV(), analysis->GetVDV()));
    EXPECT_TRUE(SameBits(fresh->GetMTVV(), analysis->GetMTVV()));
    EXPECT_TRUE(SameBits(fresh->GetCrestFactor(), analysis->GetCrestFactor()));
    EXPECT_TRUE(SameBits(fresh->GetRMSTimeHistory(), analysis->GetRMSTimeHistory()));
    EXPECT_EQ(fresh->GetWeightedSpectrum(), analysis->GetWeightedSpectrum());
    EXPECT_GT(analysis->GetMTVV().value(X), 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BandLimitingTest,
    ::testing::Values(
        BandLimitCase{"whole_recording", ISO2631, [](const FileAnalysisDataSPtr&) {}, 1},
        BandLimitCase{"selections_and_offsets", ISO2631,
                      [](const FileAnalysisDataSPtr& f) {
                          f->GetRawData()->AddSelection(QRectF(QPointF(0.5, 0.0), QPointF(3.0, 1.0)));
                          f->GetRawData()->AddSelection(QRectF(QPointF(3.25, 0.0), QPointF(7.9, 1.0)));
                          f->GetRawData()->GetRawViewData(Y)->SetOffset(0.5);
                      },
                      0, true},
        BandLimitCase{"narrow_band_limit", BS6841,
                      [](const FileAnalysisDataSPtr& f) { f->GetFFTData()->SetButterworthParameters({4.0, 1.0, 80.0}); },
                      1},
        BandLimitCase{"hand_arm", ISO5349, [](const FileAnalysisDataSPtr&) {}, 1},
        BandLimitCase{"no_band_limit", ISO2631,
                      [](const FileAnalysisDataSPtr& f) { f->GetFFTData()->SetButterworthParameters({0.0, 0.0, 0.0}); },
                      0},
        // The FFT view's window plays no part in the weighted band spectrum.
        BandLimitCase{"spectrum_window", ISO2631,
                      [](const FileAnalysisDataSPtr& f) {
                          f->GetFFTData()->SetWindowType(dorvan::quor::tremdex::WindowFilterCalculator::HANNING);
                      },
                      1},
        // Nor do the bands the FFT view has computed through it.
        BandLimitCase{"spectrum_window_bands_known", ISO2631,
                      [](const FileAnalysisDataSPtr& f) {
                          f->GetFFTData()->SetWindowType(dorvan::quor::tremdex::WindowFilterCalculator::HANNING);
                          for (int axis = X; axis <= Z; ++axis)
                              f->GetFFTData()->CalculateThirdOctaveBands(axis);
                      },
                      1},
        // 4097 samples on every axis, whose power of two, 8192, is two axes: the band spectrum
        // takes no buffer of its own.
        BandLimitCase{"power_of_two_too_long", ISO2631, [](const FileAnalysisDataSPtr&) {}, 1, false, 4097},
        // A selection of as many: its band spectrum is that of its band-limited stretches.
        BandLimitCase{"power_of_two_too_long_selected", ISO2631,
                      [](const FileAnalysisDataSPtr& f) {
                          f->GetRawData()->AddSelection(QRectF(QPointF(0.0, 0.0), QPointF(4097.0 / 1024, 1.0)));
                      },
                      0, true}),
    [](const ::testing::TestParamInfo<BandLimitCase>& info) { return std::string(info.param.name); });

// The band spectrum an FFT data has computed is known while the axis' selection and offset,
// the recording, the band limit and the window stay as they were, to the copies computing off
// the window's thread too; any of them changed, it is not.
struct KnownBandsCase
{
    const char* name;
    std::function<void(const FileAnalysisDataSPtr&)> change;
    bool known;
};

void PrintTo(const KnownBandsCase& c, std::ostream* os) { *os << c.name; }

class KnownBandsTest : public ::testing::TestWithParam<KnownBandsCase>
{
};

TEST_P(KnownBandsTest, KnownUntilAnInputChanges)
{
    const KnownBandsCase& c = GetParam();
    const FileAnalysisDataSPtr file = File(Mix(8192, 1024), Tone(8192, 1024, 7.0), Mix(8000, 1024), 1024);
    // Computed by a copy that shares with the file's FFT data, as a view's computation does.
    FFTData copy;
    copy.SetRawData(file->GetRawData()->Copy());
    copy.SetButterworthParameters(file->GetFFTData()->GetButterworthParameters());
    copy.SetWindowType(file->GetFFTData()->GetWindowType());
    copy.ShareKnownBands(*file->GetFFTData());
    const QVector<QPointF> computed = copy.CalculateThirdOctaveBands(Y);
    ASSERT_FALSE(computed.isEmpty());

    c.change(file);
    QVector<QPointF> known;
    ASSERT_EQ(c.known, file->GetFFTData()->KnownThirdOctaveBands(Y, known));
    if (c.known) {
        EXPECT_EQ(computed, known);
        EXPECT_FALSE(file->GetFFTData()->KnownThirdOctaveBands(X, known)) << "only the axis computed";
    } else {
        // Computed anew, the same as an FFT data of its own gives.
        FFTData fresh;
        fresh.SetRawData(file->GetRawData());
        fresh.SetButterworthParameters(file->GetFFTData()->GetButterworthParameters());
        fresh.SetWindowType(file->GetFFTData()->GetWindowType());
        EXPECT_EQ(fresh.CalculateThirdOctaveBands(Y), file->GetFFTData()->CalculateThirdOctaveBands(Y));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KnownBandsTest,
    ::testing::Values(
        KnownBandsCase{"unchanged", [](const FileAnalysisDataSPtr&) {}, true},
        KnownBandsCase{"graph_style", [](const FileAnalysisDataSPtr& f) { f->GetFFTData()->SetGraphStyle(1); }, true},
        KnownBandsCase{"selection",
                       [](const FileAnalysisDataSPtr& f) {
                           f->GetRawData()->AddSelection(QRectF(QPointF(0.5, 0.0), QPointF(6.0, 1.0)));
                       },
                       false},
        KnownBandsCase{"offset", [](const FileAnalysisDataSPtr& f) { f->GetRawData()->GetRawViewData(Y)->SetOffset(0.5); },
                       false},
        KnownBandsCase{"band_limit",
                       [](const FileAnalysisDataSPtr& f) { f->GetFFTData()->SetButterworthParameters({4.0, 1.0, 80.0}); },
                       false},
        KnownBandsCase{"window",
                       [](const FileAnalysisDataSPtr& f) {
                           f->GetFFTData()->SetWindowType(dorvan::quor::tremdex::WindowFilterCalculator::HANNING);
                       },
                       false},
        KnownBandsCase{"another_recording",
                       [](const FileAnalysisDataSPtr& f) {
                           const FileAnalysisDataSPtr other =
                               File(Mix(8192, 1024), Tone(8192, 1024, 7.0), Mix(8000, 1024), 1024);
                           f->GetFFTData()->SetRawData(other->GetRawData());
                       },
                       false}),
    [](const ::testing::TestParamInfo<KnownBandsCase>& info) { return std::string(info.param.name); });

// ---- A constant in the samples ------------------------------------------------------------

struct ConstantCase
{
    const char* name;
    Standard standard;
    ButterworthParameters band;
    // Two selections minutes apart, the constant of the second another than that of the first
    // (a zero drift between them, more than a minute from either: each stretch is weighted with
    // the minute of recording around it, which a step would reach as any vibration does).
    bool twoStretches;
    int application = 0;
};

void PrintTo(const ConstantCase& c, std::ostream* os) { *os << c.name; }

class ConstantTest : public ::testing::TestWithParam<ConstantCase>
{
};

// Every weighting passes nothing at 0 Hz: a constant added to the samples (gravity on a
// DC-coupled vertical axis, a zero drift, one per selected stretch) changes none of the
// results, with or without a band limit, nor any band of the weighted spectrum.
TEST_P(ConstantTest, ChangesNoResult)
{
    const ConstantCase& c = GetParam();
    const int fs = 1000;
    // 30,011 samples, a prime: the transform pads them, and a constant would be a block there;
    // 200,011 for two stretches minutes apart.
    const int n = (c.twoStretches ? 200 : 30) * fs + 11;
    const auto file = [&](double x, double y, double z, double drift) {
        QVector<double> axes[] = {Tone(n, fs, 8.0), Tone(n, fs, 4.0), Tone(n, fs, 6.3)};
        const double constants[] = {x, y, z};
        for (int a = 0; a < 3; ++a)
            for (int i = 0; i < n; ++i)
                axes[a][i] += constants[a] + (i >= 80 * fs ? drift : 0.0);
        const FileAnalysisDataSPtr f = File(axes[0], axes[1], axes[2], fs);
        f->GetFFTData()->SetButterworthParameters(c.band);
        if (c.twoStretches) {
            f->GetRawData()->AddSelection(QRectF(QPointF(1.0, 0.0), QPointF(12.0, 1.0)));
            f->GetRawData()->AddSelection(QRectF(QPointF(145.5, 0.0), QPointF(158.0, 1.0)));
        }
        return f;
    };
    const auto plain = Analysis(c.standard, file(0.0, 0.0, 0.0, 0.0), c.application);
    const auto offset = Analysis(c.standard, file(0.5, -0.3, 9.81, c.twoStretches ? 2.0 : 0.0), c.application);
    plain->Calculate();
    offset->Calculate();
    ASSERT_GT(plain->GetRMS().value(Sum), 0.1);
    const auto same = [](const QMap<int, double>& expected, const QMap<int, double>& actual, const char* what) {
        for (int key = X; key <= Sum; ++key)
            EXPECT_NEAR(expected.value(key), actual.value(key), 1e-6 * std::abs(expected.value(key)) + 1e-9)
                << what << " of " << key;
    };
    same(plain->GetRMS(), offset->GetRMS(), "aRMS");
    same(plain->GetPeak(), offset->GetPeak(), "peak");
    same(plain->GetCrestFactor(), offset->GetCrestFactor(), "crest factor");
    same(plain->GetMTVV(), offset->GetMTVV(), "MTVV");
    same(plain->GetVDV(), offset->GetVDV(), "VDV");
    const auto plainHistory = plain->GetRMSTimeHistory();
    const auto offsetHistory = offset->GetRMSTimeHistory();
    for (int key = X; key <= Sum; ++key) {
        ASSERT_EQ(plainHistory.value(key).size(), offsetHistory.value(key).size()) << key;
        for (int i = 0; i < plainHistory.value(key).size(); ++i)
            EXPECT_NEAR(plainHistory.value(key)[i].y(), offsetHistory.value(key)[i].y(), 1e-6) << key << " at " << i;
    }
    const auto plainSpectrum = plain->GetWeightedSpectrum();
    const auto offsetSpectrum = offset->GetWeightedSpectrum();
    ASSERT_EQ(plainSpectrum.keys(), offsetSpectrum.keys());
    for (const int key : plainSpectrum.keys()) {
        const QVector<QPointF> expected = plainSpectrum.value(key);
        ASSERT_EQ(expected.size(), offsetSpectrum.value(key).size()) << key;
        double largest = 0.0;
        for (const QPointF& band : expected)
            largest = std::max(largest, band.y());
        for (int b = 0; b < expected.size(); ++b)
            EXPECT_NEAR(expected[b].y(), offsetSpectrum.value(key)[b].y(), 1e-6 * largest + 1e-12)
                << "weighted band " << expected[b].x() << " Hz of " << key;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConstantTest,
    ::testing::Values(ConstantCase{"Iso2631BandLimited", ISO2631, {2.0, 0.1, 500.0}, false},
                      ConstantCase{"Iso2631NarrowBand", ISO2631, {4.0, 1.0, 80.0}, false},
                      ConstantCase{"Iso2631NoBandLimit", ISO2631, {0.0, 0.0, 0.0}, false},
                      ConstantCase{"Iso2631TwoStretches", ISO2631, {2.0, 0.1, 500.0}, true},
                      ConstantCase{"Iso2631TwoStretchesNoBandLimit", ISO2631, {0.0, 0.0, 0.0}, true},
                      ConstantCase{"AcgihWholeBody", ACGIH_WHOLE_BODY, {2.0, 0.1, 500.0}, false},
                      ConstantCase{"Bs6841", BS6841, {2.0, 0.1, 500.0}, true, WBBS6841::DiscomfortSeatSurface},
                      ConstantCase{"Iso5349", ISO5349, {2.0, 0.1, 500.0}, false},
                      ConstantCase{"AcgihHandArm", ACGIH_HAND_ARM, {2.0, 0.1, 500.0}, true}),
    [](const ::testing::TestParamInfo<ConstantCase>& info) { return std::string(info.param.name); });

// ---- A selection is a measurement window on the vibration around it ---------------------

// The recordings of tools/selection_context_reference.py: "<signal>" at 1 kHz or
// "<signal>_5k" at 5 kHz, `seconds` long; signal "tones" (1 m/s² RMS, x 8 Hz, y 4 Hz, z 6.3 Hz;
// at 5 kHz 8, 16 and 63 Hz), "drift" (the tones, a linear drift of 0.3 m/s² over the recording
// on every axis and gravity on z) or "noise" (200 sines of equal amplitude evenly spaced over
// 0.5-80 Hz, at 5 kHz 5-1000 Hz, phases from an integer LCG seeded with the axis; 1 m/s² RMS).
struct ContextRecording
{
    int fs;
    QVector<double> axes[3];
};

// A sum of sines, each rotated sample by sample and set exactly every 1024 samples: as exact as
// std::sin to far below the test's tolerance, at a fraction of its cost.
void AddSine(QVector<double>& samples, double fs, double frequency, double phase, double amplitude)
{
    const std::complex<double> step = std::polar(1.0, 2 * M_PI * frequency / fs);
    for (int start = 0; start < samples.size(); start += 1024) {
        std::complex<double> rotor = std::polar(amplitude, 2 * M_PI * frequency * start / fs + phase);
        const int end = std::min(samples.size(), start + 1024);
        for (int i = start; i < end; ++i) {
            samples[i] += rotor.imag();
            rotor *= step;
        }
    }
}

const ContextRecording& ContextRecordingNamed(const QString& name, int seconds)
{
    static std::map<std::pair<QString, int>, ContextRecording> made;
    const auto key = std::make_pair(name, seconds);
    const auto found = made.find(key);
    if (found != made.end())
        return found->second;
    ContextRecording& r = made[key];
    r.fs = name.endsWith(QLatin1String("_5k")) ? 5000 : 1000;
    const int n = seconds * r.fs;
    const QString kind = name.section('_', 0, 0);
    for (int axis = 0; axis < 3; ++axis) {
        r.axes[axis] = QVector<double>(n, 0.0);
        if (kind == QLatin1String("noise")) {
            const double low = r.fs == 5000 ? 5.0 : 0.5;
            const double high = r.fs == 5000 ? 1000.0 : 80.0;
            const int count = 200;
            std::uint32_t state = std::uint32_t(axis + 1);
            for (int k = 0; k < count; ++k) {
                state = 1664525u * state + 1013904223u;
                AddSine(r.axes[axis], r.fs, low + (high - low) * (k + 0.5) / count, 2 * M_PI * state / 4294967296.0,
                        std::sqrt(2.0 / count));
            }
            continue;
        }
        const double tones5k[] = {8.0, 16.0, 63.0};
        const double tones1k[] = {8.0, 4.0, 6.3};
        r.axes[axis] = Tone(n, r.fs, r.fs == 5000 ? tones5k[axis] : tones1k[axis]);
        if (kind == QLatin1String("drift"))
            for (int i = 0; i < n; ++i)
                r.axes[axis][i] += 0.3 * i / n + (axis == 2 ? 9.81 : 0.0);
    }
    return r;
}

// Layout "short": 60 s, the stretches 9.922-19.902 s and 30-40 s (less than a minute of
// recording before the first and after the last); "long": 300 s, the stretches 70-80.5 s and
// 220-230 s, each minutes from the recording's ends and from the other.
FileAnalysisDataSPtr SelectedFile(const QString& layout, const QString& recording)
{
    const bool isLong = layout == QLatin1String("long");
    const ContextRecording& r = ContextRecordingNamed(recording, isLong ? 300 : 60);
    const FileAnalysisDataSPtr file = File(r.axes[0], r.axes[1], r.axes[2], r.fs);
    const double sections[2][2][2] = {{{9.922, 19.902}, {30.0, 40.0}}, {{70.0, 80.5}, {220.0, 230.0}}};
    for (const auto& section : sections[isLong ? 1 : 0])
        file->GetRawData()->AddSelection(QRectF(QPointF(section[0], 0.0), QPointF(section[1], 1.0)));
    return file;
}

Standard StandardNamed(const QString& name)
{
    if (name == QLatin1String("bs6841"))
        return BS6841;
    if (name == QLatin1String("wbacgih"))
        return ACGIH_WHOLE_BODY;
    if (name == QLatin1String("iso5349"))
        return ISO5349;
    if (name == QLatin1String("haacgih"))
        return ACGIH_HAND_ARM;
    return ISO2631;
}

// RMS, peak, crest factor, VDV and MTVV of one axis.
std::array<double, 5> SummariesOf(const WeightedAccelerationSummaries& analysis, int axis)
{
    return {analysis.GetRMS().value(axis), analysis.GetPeak().value(axis), analysis.GetCrestFactor().value(axis),
            analysis.GetVDV().value(axis), analysis.GetMTVV().value(axis)};
}

const char* const SummaryNames[] = {"aRMS", "peak", "crest factor", "VDV", "MTVV"};

struct ContextCase
{
    QString layout;
    QString analysis;
    QString recording;
    std::array<double, 5> axes[3];
};

void PrintTo(const ContextCase& c, std::ostream* os)
{
    *os << (c.layout + '_' + c.analysis + '_' + c.recording).toStdString();
}

QVector<ContextCase> ContextCases()
{
    QVector<ContextCase> cases;
    QFile file(QStringLiteral(SISMARA_FIXTURES "/SelectionContextReference.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return cases;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(' ', Qt::SkipEmptyParts);
        if (fields.size() != 9 || fields[0].startsWith('#'))
            continue;
        const int axis = fields[3].toInt();
        if (axis == X)
            cases.append({fields[0], fields[1], fields[2], {}});
        for (int k = 0; k < 5; ++k)
            cases.last().axes[axis - 1][std::size_t(k)] = fields[4 + k].toDouble();
    }
    return cases;
}

class SelectionContextTest : public ::testing::TestWithParam<ContextCase>
{
};

// Each selected stretch is a measurement window on a signal band-limited and weighted with the
// recording around it: the two stretches give what they give cut from the whole recording's
// weighted signal (numpy), within 2 %, for every weighted analysis, on tones (where a start
// from rest showed a sine's crest factor as 2), with a slow drift, and on broadband noise. A
// linear drift (and gravity) moves no value by more than 1 %.
TEST_P(SelectionContextTest, StretchesGiveWhatTheyGiveCutFromTheWholeWeightedSignal)
{
    const ContextCase& c = GetParam();
    const auto analysis = Analysis(StandardNamed(c.analysis), SelectedFile(c.layout, c.recording), 0);
    analysis->Calculate();
    for (int axis = X; axis <= Z; ++axis) {
        const std::array<double, 5> actual = SummariesOf(*analysis, axis);
        const std::array<double, 5>& expected = c.axes[axis - 1];
        for (std::size_t k = 0; k < 5; ++k)
            EXPECT_NEAR(expected[k], actual[k], 0.02 * expected[k]) << SummaryNames[k] << " of axis " << axis;
    }
    if (!c.recording.startsWith(QLatin1String("drift")))
        return;
    QString tones = c.recording;
    tones.replace(QLatin1String("drift"), QLatin1String("tones"));
    const auto plain = Analysis(StandardNamed(c.analysis), SelectedFile(c.layout, tones), 0);
    plain->Calculate();
    for (int axis = X; axis <= Z; ++axis) {
        const std::array<double, 5> drifting = SummariesOf(*analysis, axis);
        const std::array<double, 5> steady = SummariesOf(*plain, axis);
        for (std::size_t k = 0; k < 5; ++k)
            EXPECT_NEAR(steady[k], drifting[k], 0.01 * steady[k]) << SummaryNames[k] << " of axis " << axis;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SelectionContextTest, ::testing::ValuesIn(ContextCases()),
                         [](const ::testing::TestParamInfo<ContextCase>& info) {
                             return (info.param.layout + '_' + info.param.analysis + '_' + info.param.recording)
                                 .toStdString();
                         });

TEST(SelectionContextTest, AllCasesAreRead)
{
    EXPECT_EQ(28, ContextCases().size());
}

// Broadband vibration (uniform noise of 1 m/s² RMS from the LCG seeded with the axis) in the
// first and last 30 s of a recording, quiet between, gravity on z; selections that hold both
// vibration and quiet: one stretch with the whole recording around it, two stretches in one
// segment, two stretches minutes apart in segments of their own.
struct SelectionBandsCase
{
    const char* name;
    int seconds;
    std::vector<std::pair<double, double>> stretches;
};

void PrintTo(const SelectionBandsCase& c, std::ostream* os) { *os << c.name; }

class SelectionBandsTest : public ::testing::TestWithParam<SelectionBandsCase>
{
};

// The band spectrum of a selection is that of its stretches as the weighted signal cuts them:
// every selected moment counts alike, whatever window the FFT view has, so the root sum of
// squares of each axis' weighted bands is its aRMS within 5 %, for every weighted analysis.
TEST_P(SelectionBandsTest, WeightedBandsAddUpToTheARms)
{
    const SelectionBandsCase& c = GetParam();
    const int fs = 1000;
    const int n = c.seconds * fs;
    QVector<double> axes[3];
    for (int axis = 0; axis < 3; ++axis) {
        axes[axis].resize(n);
        std::uint32_t state = std::uint32_t(axis + 1);
        for (int i = 0; i < n; ++i) {
            state = 1664525u * state + 1013904223u;
            const bool vibrating = i < 30 * fs || i >= n - 30 * fs;
            axes[axis][i] = (vibrating ? std::sqrt(12.0) * (state / 4294967296.0 - 0.5) : 0.0) + (axis == 2 ? 9.81 : 0.0);
        }
    }
    for (const Standard standard : {ISO2631, ACGIH_WHOLE_BODY, BS6841, ISO5349, ACGIH_HAND_ARM}) {
        const FileAnalysisDataSPtr file = File(axes[0], axes[1], axes[2], fs);
        file->GetFFTData()->SetButterworthParameters({2.0, 0.1, 500.0});
        file->GetFFTData()->SetWindowType(dorvan::quor::tremdex::WindowFilterCalculator::HANNING);
        for (const auto& stretch : c.stretches)
            file->GetRawData()->AddSelection(QRectF(QPointF(stretch.first, 0.0), QPointF(stretch.second, 1.0)));
        const auto analysis = Analysis(standard, file, 0);
        analysis->Calculate();
        const QMap<int, QVector<QPointF>> spectra = analysis->GetWeightedSpectrum();
        ASSERT_EQ(3, spectra.size()) << standard;
        for (int axis = X; axis <= Z; ++axis) {
            double squares = 0.0;
            for (const QPointF& band : spectra.value(axis))
                squares += band.y() * band.y();
            const double rms = analysis->GetRMS().value(axis);
            ASSERT_GT(rms, 0.01) << standard << " axis " << axis;
            EXPECT_NEAR(1.0, std::sqrt(squares) / rms, 0.05)
                << "standard " << standard << ", axis " << axis << ": bands " << std::sqrt(squares) << ", aRMS " << rms;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Selections, SelectionBandsTest,
    ::testing::Values(SelectionBandsCase{"one_stretch", 120, {{20.0, 100.0}}},
                      SelectionBandsCase{"two_stretches_in_one_segment", 120, {{10.0, 40.0}, {80.0, 110.0}}},
                      SelectionBandsCase{"two_stretches_apart", 300, {{10.0, 40.0}, {260.0, 290.0}}}),
    [](const ::testing::TestParamInfo<SelectionBandsCase>& info) { return std::string(info.param.name); });

// ---- Threads ------------------------------------------------------------------------------

// Sets QUOR_THREADS for the life of the object.
class ThreadCount
{
public:
    explicit ThreadCount(int threads) { qputenv("QUOR_THREADS", QByteArray::number(threads)); }
    ~ThreadCount() { qunsetenv("QUOR_THREADS"); }
};

// Long enough that the transforms are split into columns and rows and the sums run over many
// blocks: one thread and eight give the same bits, as do the spectra the views draw.
TEST(ThreadsTest, OneThreadAndEightGiveTheSameResults)
{
    const int n = 300000;
    const FileAnalysisDataSPtr file = File(Mix(n, 1024), Tone(n, 1024, 7.0), Mix(n, 1024), 1024);
    file->GetRawData()->AddSelection(QRectF(QPointF(3.0, 0.0), QPointF(280.0, 1.0)));
    file->GetFFTData()->SetWindowType(dorvan::quor::tremdex::WindowFilterCalculator::HANNING);
    file->GetPSDData()->SetWindowType(dorvan::quor::tremdex::WindowFilterCalculator::HANNING);
    struct Results
    {
        QMap<int, double> rms, peak, vdv, mtvv;
        QMap<int, QVector<QPointF>> history, spectrum;
        QVector<QPointF> amplitude, bands, welch, periodogram;
    };
    const auto run = [&file](int threads) {
        const ThreadCount count(threads);
        WBISO26311 analysis(file);
        analysis.SetApplication(WBISO26311::HealthSeatSurface);
        analysis.Calculate();
        Results r{analysis.GetRMS(), analysis.GetPeak(), analysis.GetVDV(), analysis.GetMTVV(),
                  analysis.GetRMSTimeHistory(), analysis.GetWeightedSpectrum(),
                  file->GetFFTData()->CalculateAmplitudeSpectrum(Z), file->GetFFTData()->CalculateThirdOctaveBands(Z),
                  {}, {}};
        file->GetPSDData()->SetPSDMethod(PSDData::WELCH);
        r.welch = file->GetPSDData()->GetSpectrum(Z, 4096, 2048, 0, false);
        file->GetPSDData()->SetPSDMethod(PSDData::PERIODOGRAM);
        r.periodogram = file->GetPSDData()->GetSpectrum(Z, 0, 0, 0, false);
        return r;
    };
    const Results one = run(1);
    const Results eight = run(8);
    EXPECT_EQ(one.rms, eight.rms);
    EXPECT_EQ(one.peak, eight.peak);
    EXPECT_EQ(one.vdv, eight.vdv);
    EXPECT_EQ(one.mtvv, eight.mtvv);
    EXPECT_EQ(one.history, eight.history);
    EXPECT_EQ(one.spectrum, eight.spectrum);
    EXPECT_EQ(one.amplitude, eight.amplitude);
    EXPECT_EQ(one.bands, eight.bands);
    EXPECT_EQ(one.welch, eight.welch);
    EXPECT_EQ(one.periodogram, eight.periodogram);
    EXPECT_FALSE(one.welch.isEmpty());
    EXPECT_GT(one.rms.value(Sum), 0.0);
}

// Stretches minutes apart are weighted in segments of their own, each with the recording around
// it, long enough for threaded reads and split transforms: one thread and eight give the same
// bits.
TEST(ThreadsTest, OneThreadAndEightGiveTheSameResultsOnStretchesMinutesApart)
{
    const int fs = 5000;
    const int n = 400 * fs;
    const FileAnalysisDataSPtr file = File(Mix(n, fs), Tone(n, fs, 7.0), Mix(n, fs), fs);
    file->GetRawData()->AddSelection(QRectF(QPointF(10.0, 0.0), QPointF(200.0, 1.0)));
    file->GetRawData()->AddSelection(QRectF(QPointF(330.0, 0.0), QPointF(390.0, 1.0)));
    const auto run = [&file](int threads) {
        const ThreadCount count(threads);
        HAISO53491 analysis(file);
        analysis.Calculate();
        return std::make_tuple(analysis.GetRMS(), analysis.GetPeak(), analysis.GetVDV(), analysis.GetMTVV(),
                               analysis.GetRMSTimeHistory());
    };
    const auto one = run(1);
    EXPECT_EQ(one, run(8));
    EXPECT_GT(std::get<0>(one).value(Sum), 0.0);
}

// The spectrum views compute their three axes together, in one set of buffers: for each graph
// style and method, the spectra of the three axes are each axis's spectrum computed alone on
// one thread, to the bit, whether computed on one thread or eight. The recording is long
// enough for split transforms and threaded sums, its axes differ, and a selection leaves out
// its start and end.
TEST(ThreadsTest, TheViewsThreeAxesAreEachAxissSpectrumOnOneThreadOrEight)
{
    const int n = 300000;
    const FileAnalysisDataSPtr file = File(Mix(n, 1024), Tone(n, 1024, 7.0), Mix(n, 1024), 1024);
    file->GetRawData()->AddSelection(QRectF(QPointF(3.0, 0.0), QPointF(280.0, 1.0)));
    FFTData& fft = *file->GetFFTData();
    PSDData& psd = *file->GetPSDData();
    fft.SetButterworthParameters({2.0, 0.5, 200.0});
    fft.SetWindowType(dorvan::quor::tremdex::WindowFilterCalculator::HANNING);
    psd.SetWindowType(dorvan::quor::tremdex::WindowFilterCalculator::HANNING);
    struct Case
    {
        const char* name;
        std::function<void()> set;
        std::function<QVector<QPointF>(int)> one;
        std::function<QVector<QVector<QPointF>>()> three;
    };
    const auto fftStyle = [&fft](int style) { return [&fft, style] { fft.SetGraphStyle(style); }; };
    const auto psdSetting = [&psd](int method, int style) {
        return [&psd, method, style] {
            psd.SetPSDMethod(method);
            psd.SetGraphStyle(style);
        };
    };
    const auto fftOne = [&fft](int direction) { return fft.GetSpectrum(direction); };
    const auto fftThree = [&fft] { return fft.GetSpectra(ComputationProgress()); };
    const auto psdOne = [&psd](int direction) { return psd.GetSpectrum(direction, 4096, 2048, 0, false); };
    const auto psdThree = [&psd] { return psd.GetSpectra(4096, 2048, 0, false, ComputationProgress()); };
    const Case cases[] = {
        {"FFT one-third-octave bands", fftStyle(0), fftOne, fftThree},
        {"FFT amplitude spectrum", fftStyle(1), fftOne, fftThree},
        {"periodogram bands", psdSetting(PSDData::PERIODOGRAM, 0), psdOne, psdThree},
        {"periodogram points", psdSetting(PSDData::PERIODOGRAM, 1), psdOne, psdThree},
        {"Welch bands", psdSetting(PSDData::WELCH, 0), psdOne, psdThree},
    };
    for (const Case& c : cases) {
        c.set();
        QVector<QVector<QPointF>> alone;
        {
            const ThreadCount count(1);
            for (int direction = 1; direction <= 3; ++direction)
                alone.append(c.one(direction));
        }
        EXPECT_NE(alone[0], alone[1]) << c.name;
        for (const int threads : {1, 8}) {
            const ThreadCount count(threads);
            EXPECT_EQ(c.three(), alone) << c.name << ", " << threads << " threads";
        }
    }
}

// Without a window the band spectrum and the weighted signal share each axis' band limiting:
// one thread and eight give the same bits there too.
TEST(ThreadsTest, OneThreadAndEightGiveTheSameResultsFromOneBandLimiting)
{
    const int n = 300000;
    const FileAnalysisDataSPtr file = File(Mix(n, 1024), Tone(n, 1024, 7.0), Mix(n - 5000, 1024), 1024);
    // 252,928 samples, padded to 2^18 for the band spectrum.
    file->GetRawData()->AddSelection(QRectF(QPointF(3.0, 0.0), QPointF(250.0, 1.0)));
    const auto run = [&file](int threads) {
        const ThreadCount count(threads);
        WBISO26311 analysis(file);
        analysis.SetApplication(WBISO26311::HealthSeatSurface);
        analysis.Calculate();
        return std::make_tuple(analysis.GetRMS(), analysis.GetPeak(), analysis.GetVDV(), analysis.GetMTVV(),
                               analysis.GetRMSTimeHistory(), analysis.GetWeightedSpectrum());
    };
    const auto one = run(1);
    const auto eight = run(8);
    EXPECT_EQ(std::get<0>(one), std::get<0>(eight));
    EXPECT_EQ(std::get<1>(one), std::get<1>(eight));
    EXPECT_EQ(std::get<2>(one), std::get<2>(eight));
    EXPECT_EQ(std::get<3>(one), std::get<3>(eight));
    EXPECT_EQ(std::get<4>(one), std::get<4>(eight));
    const QMap<int, QVector<QPointF>> spectrumOne = std::get<5>(one);
    const QMap<int, QVector<QPointF>> spectrumEight = std::get<5>(eight);
    for (int axis = X; axis <= Z; ++axis)
        for (int b = 0; b < spectrumOne.value(axis).size(); ++b)
            EXPECT_EQ(spectrumOne.value(axis)[b].y(), spectrumEight.value(axis).value(b).y()) << axis << " " << b;
    EXPECT_GT(std::get<0>(one).value(Sum), 0.0);
}

// ---- One transform buffer per recording ----------------------------------------------------

// The FFT, PSD and result computations of one recording touch one transform buffer between
// them: the bands' buffer serves the periodograms, and the first weighted signal is worked out
// in it, which then takes it along. Each gives the results of a file of its own (buffers of its own) to the bit, whether
// the weighted analysis finds the bands known or works them out with the weighted signals from
// one band limiting.
TEST(SpectrumWorkspaceTest, TheViewsOfARecordingTouchOneTransformBuffer)
{
    const int n = 300000;
    struct Case
    {
        const char* name;
        bool fft; // the FFT view computes first
        ButterworthParameters band;
    };
    const Case cases[] = {
        {"FFT, PSD then result, the bands known", true, {0.0, 0.0, 0.0}},
        {"PSD then result, the bands with the weighted signals", false, {2.0, 0.5, 200.0}},
    };
    struct Results
    {
        QVector<QVector<QPointF>> fft, psd;
        QMap<int, double> rms, peak, vdv, mtvv;
        QMap<int, QVector<QPointF>> history, spectrum;
    };
    const auto newFile = [n](const Case& c) {
        const FileAnalysisDataSPtr file = File(Mix(n, 1024), Tone(n, 1024, 7.0), Mix(n, 1024), 1024);
        file->GetRawData()->AddSelection(QRectF(QPointF(3.0, 0.0), QPointF(280.0, 1.0)));
        file->GetFFTData()->SetButterworthParameters(c.band);
        file->GetPSDData()->SetButterworthParameters(c.band);
        return file;
    };
    const auto fftOf = [](const FileAnalysisDataSPtr& file) {
        return file->GetFFTData()->GetSpectra(ComputationProgress());
    };
    const auto psdOf = [](const FileAnalysisDataSPtr& file) {
        return file->GetPSDData()->GetSpectra(0, 0, 0, false, ComputationProgress());
    };
    const auto resultOf = [](const FileAnalysisDataSPtr& file, Results& r) {
        WBISO26311 analysis(file);
        analysis.SetApplication(WBISO26311::HealthSeatSurface);
        analysis.Calculate();
        r.rms = analysis.GetRMS();
        r.peak = analysis.GetPeak();
        r.vdv = analysis.GetVDV();
        r.mtvv = analysis.GetMTVV();
        r.history = analysis.GetRMSTimeHistory();
        r.spectrum = analysis.GetWeightedSpectrum();
    };
    for (const Case& c : cases) {
        Results shared;
        const FileAnalysisDataSPtr file = newFile(c);
        const auto allocations = [&file] { return file->GetSpectrumWorkspace()->TransformAllocations(); };
        if (c.fft) {
            shared.fft = fftOf(file);
            EXPECT_EQ(allocations(), 1) << c.name;
        }
        shared.psd = psdOf(file);
        EXPECT_EQ(allocations(), 1) << c.name;
        resultOf(file, shared);
        EXPECT_EQ(allocations(), 1) << c.name;
        // The first weighted signal kept the buffer, cut to its samples, and let it go: the next
        // spectrum touches a new one.
        EXPECT_EQ(psdOf(file), shared.psd) << c.name;
        EXPECT_EQ(allocations(), 2) << c.name;

        Results separate;
        if (c.fft)
            separate.fft = fftOf(newFile(c));
        separate.psd = psdOf(newFile(c));
        resultOf(newFile(c), separate);
        EXPECT_EQ(shared.fft, separate.fft) << c.name;
        EXPECT_EQ(shared.psd, separate.psd) << c.name;
        EXPECT_EQ(shared.rms, separate.rms) << c.name;
        EXPECT_EQ(shared.peak, separate.peak) << c.name;
        EXPECT_EQ(shared.vdv, separate.vdv) << c.name;
        EXPECT_EQ(shared.mtvv, separate.mtvv) << c.name;
        EXPECT_EQ(shared.history, separate.history) << c.name;
        EXPECT_EQ(shared.spectrum, separate.spectrum) << c.name;
        EXPECT_GT(shared.rms.value(Sum), 0.0) << c.name;
        EXPECT_FALSE(shared.psd[0].isEmpty()) << c.name;
    }
}

// While one computation has the recording's workspace, another computes in buffers of its
// own, with the same results, and the shared buffer is not touched again.
TEST(SpectrumWorkspaceTest, AComputationWhileTheWorkspaceIsLentHasBuffersOfItsOwn)
{
    const int n = 100000;
    const FileAnalysisDataSPtr file = File(Mix(n, 1024), Tone(n, 1024, 7.0), Mix(n, 1024), 1024);
    const QVector<QVector<QPointF>> alone = file->GetPSDData()->GetSpectra(0, 0, 0, false, ComputationProgress());
    file->GetSpectrumWorkspace()->Release();
    {
        const SpectrumWorkspaceLoan other(file->GetSpectrumWorkspace());
        EXPECT_EQ(file->GetPSDData()->GetSpectra(0, 0, 0, false, ComputationProgress()), alone);
    }
    EXPECT_EQ(file->GetSpectrumWorkspace()->TransformAllocations(), 1);
}


// ---- A Cancel stops the calculation at its next piece of work ------------------------------

// The same time range selected on the three axes.
void SelectOnEveryAxis(const FileAnalysisData& file, const QRectF& selection)
{
    for (int direction = 1; direction <= 3; ++direction)
        file.GetRawData()->GetRawViewData(direction)->AddSelection(selection);
}

// Cancelled at a piece of work of the calculation (a fraction of the pieces an uncancelled one
// does): no piece is worked after the one that finds the Cancel, nothing is emitted, and the
// next calculation gives what an uncancelled one gives (nothing half-done is kept of an axis).
struct CancelCase
{
    const char* name;
    Standard standard;
    double at;
    bool selection; // a selection that leaves samples of the axes out
};

std::ostream& operator<<(std::ostream& os, const CancelCase& c) { return os << c.name; }

class CancelTest : public ::testing::TestWithParam<CancelCase>
{
protected:
    // Ten minutes at 1024 Hz on three axes, band-limited as the FFT view's panel allows.
    static FileAnalysisDataSPtr LongRecording(bool selection)
    {
        const int fs = 1024;
        const int count = 600 * fs;
        QVector<double> y = Mix(count, fs);
        std::reverse(y.begin(), y.end());
        FileAnalysisDataSPtr file = File(Mix(count, fs), y, Tone(count, fs, 6.3, 0.8), fs);
        file->GetFFTData()->SetButterworthParameters({4.0, 0.4, 100.0});
        if (selection)
            SelectOnEveryAxis(*file, QRectF(120.0, -1.0, 300.0, 2.0));
        return file;
    }

private:
    // The pieces in order, on the calling thread.
    const quortest::WorkerThreads m_Threads{1};
};

TEST_P(CancelTest, NoPieceOfWorkAfterTheCancel)
{
    const CancelCase c = GetParam();
    const FileAnalysisDataSPtr file = LongRecording(c.selection);

    int pieces = 0;
    const std::unique_ptr<WeightedAccelerationSummaries> uncancelled = Analysis(c.standard, file);
    uncancelled->SetWindowLength(1.0);
    uncancelled->Calculate(ComputationProgress([&pieces] { ++pieces; }));
    const int all = pieces;
    ASSERT_GT(all, 50) << "a calculation this long is worked in many pieces";

    const int at = std::max(1, std::min(all, int(std::lround(c.at * all))));
    const std::unique_ptr<WeightedAccelerationSummaries> analysis = Analysis(c.standard, file);
    analysis->SetWindowLength(1.0);
    pieces = 0;
    ComputationProgress progress;
    progress = ComputationProgress([&] {
        if (++pieces == at)
            progress.Cancel();
    });
    QSignalSpy done(analysis.get(), &WeightedAccelerationSummaries::DoneCalculatingWeightedValues);
    EXPECT_THROW(analysis->Calculate(progress), ComputationStopped);
    EXPECT_EQ(pieces, at) << "pieces of work after the Cancel at piece " << at << " of " << all;
    EXPECT_EQ(done.count(), 0);

    analysis->Calculate();
    // An axis the application does not weight has no numbers (NaN), alike.
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    for (int direction = 1; direction <= Sum; ++direction) {
        EXPECT_PRED2(same, analysis->GetRMS().value(direction), uncancelled->GetRMS().value(direction)) << direction;
        EXPECT_PRED2(same, analysis->GetVDV().value(direction), uncancelled->GetVDV().value(direction)) << direction;
        EXPECT_PRED2(same, analysis->GetMTVV().value(direction), uncancelled->GetMTVV().value(direction)) << direction;
        const QVector<QPointF> history = analysis->GetRMSTimeHistory().value(direction);
        const QVector<QPointF> expected = uncancelled->GetRMSTimeHistory().value(direction);
        ASSERT_EQ(history.size(), expected.size()) << direction;
        for (int i = 0; i < history.size(); ++i)
            ASSERT_PRED2(same, history[i].y(), expected[i].y()) << "direction " << direction << ", window " << i;
    }
    EXPECT_EQ(analysis->GetWeightedSpectrum(), uncancelled->GetWeightedSpectrum());
}

INSTANTIATE_TEST_SUITE_P(Pieces, CancelTest,
                         ::testing::Values(CancelCase{"AtTheFirstPiece", ISO2631, 0.0, false},
                                           CancelCase{"InTheFirstAxis", ISO2631, 0.1, false},
                                           CancelCase{"InTheSecondAxis", BS6841, 0.45, false},
                                           CancelCase{"InTheThirdAxis", ISO5349, 0.8, false},
                                           CancelCase{"AtTheLastPiece", ACGIH_HAND_ARM, 1.0, false},
                                           CancelCase{"InASelection", ISO2631, 0.3, true},
                                           CancelCase{"InASelectionsLastAxis", ACGIH_WHOLE_BODY, 0.9, true}),
                         [](const ::testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

// ---- The progress moves through every percent -------------------------------------------

// On a long recording every stage of the calculation (the reading and band limiting, the
// transforms, the band spectrum, the weighting of the bins, the running values, the combined
// sums) reports as it goes, with a share of the progress as large as its work: on one thread,
// where the asks count the pieces of work, the fraction shown never goes back and no two
// asks lie a percent of the strip apart, from the first ask to the end at 1. A stage that does
// its work without reporting, or reports over less of its share than it has, leaves a jump.
struct ProgressCase
{
    const char* name;
    Standard standard;
    bool selection; // a selection that leaves samples of the axes out
};

std::ostream& operator<<(std::ostream& os, const ProgressCase& c) { return os << c.name; }

// 40 minutes at 1 kHz on three axes: each pass of a transform some pieces of work.
FileAnalysisDataSPtr FortyMinutes(bool selection)
{
    const int fs = 1000;
    const int count = 2400 * fs;
    FileAnalysisDataSPtr file = File(Tone(count, fs, 3.1), Tone(count, fs, 12.0, 0.5), Tone(count, fs, 6.3, 0.8), fs);
    if (selection)
        SelectOnEveryAxis(*file, QRectF(300.0, -1.0, 1800.0, 2.0));
    return file;
}

using ProgressTest = ::testing::TestWithParam<ProgressCase>;

TEST_P(ProgressTest, TheStripMovesThroughEveryPercent)
{
    const ProgressCase c = GetParam();
    // The pieces in order, on the calling thread.
    const quortest::WorkerThreads oneThread(1);
    const FileAnalysisDataSPtr file = FortyMinutes(c.selection);
    const std::unique_ptr<WeightedAccelerationSummaries> analysis = Analysis(c.standard, file);
    std::vector<double> fractions;
    ComputationProgress progress;
    progress = ComputationProgress([&] { fractions.push_back(progress.Fraction()); });
    analysis->Calculate(progress);

    ASSERT_GT(fractions.size(), std::size_t(300)) << "a calculation this long is worked in many pieces";
    EXPECT_TRUE(std::is_sorted(fractions.cbegin(), fractions.cend()));
    EXPECT_LT(fractions.front(), 0.01);
    EXPECT_EQ(fractions.back(), 1.0);
    for (std::size_t i = 1; i < fractions.size(); ++i)
        ASSERT_LT(fractions[i] - fractions[i - 1], 0.01)
            << "the progress jumped from " << fractions[i - 1] << " to " << fractions[i] << " at ask " << i + 1
            << " of " << fractions.size();
}

INSTANTIATE_TEST_SUITE_P(Standards, ProgressTest,
                         ::testing::Values(ProgressCase{"Iso2631", ISO2631, false},
                                           ProgressCase{"AcgihWholeBody", ACGIH_WHOLE_BODY, false},
                                           ProgressCase{"Iso5349", ISO5349, false},
                                           ProgressCase{"Iso2631OnASelection", ISO2631, true}),
                         [](const ::testing::TestParamInfo<ProgressCase>& info) { return std::string(info.param.name); });

} // namespace
