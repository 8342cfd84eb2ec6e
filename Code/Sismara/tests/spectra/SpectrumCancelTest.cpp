// The FFT and PSD spectra of a long recording cancelled through their progress: they ask every
// few hundred thousand values of work, transforms included, do nothing more after the ask that
// finds the cancel, and throw there, so that no half-made spectrum is ever returned. Counted in
// asks, on one thread.
#include <Sismara/spectra/FFTData.h>
#include <Sismara/spectra/PSDData.h>

#include <Tremdex/WindowFilterCalculator.h>

#include "CancelAtAsk.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <QtGlobal>

#include <cmath>
#include <functional>

using namespace dorvan::quor::sismara;
using dorvan::kel::utils::ComputationProgress;
using dorvan::kel::utils::ComputationStopped;
using dorvan::quor::tremdex::AcquisitionData;
using dorvan::quor::tremdex::AcquisitionDataSPtr;
using dorvan::quor::tremdex::WindowFilterCalculator;

namespace {

// 2^20 + 1000 samples per axis at 1 kHz (17.5 minutes), padded to 2^21: tones and a slow drift.
constexpr int Count = (1 << 20) + 1000;
constexpr int Rate = 1000;

RawDataSPtr LongRecording()
{
    static AcquisitionDataSPtr data;
    if (!data) {
        data = boost::make_shared<AcquisitionData>();
        data->SetSamplingFrequency(Rate);
        for (int axis = 1; axis <= 3; ++axis) {
            QVector<double> values(Count);
            for (int i = 0; i < Count; ++i)
                values[i] = std::sin(2 * M_PI * (4.0 * axis) * i / Rate) + 0.1 * std::sin(0.0001 * i);
            data->AddAccelerationData(axis, values, static_cast<AcquisitionData::ChannelDirection>(axis));
        }
    }
    return boost::make_shared<RawData>(data);
}

// The computations run with one thread: the calling thread asks, and with one thread it does
// all the work, so the asks count the work.
class OneThread
{
public:
    OneThread()
        : m_Before(qgetenv("QUOR_THREADS"))
        , m_Had(qEnvironmentVariableIsSet("QUOR_THREADS"))
    {
        qputenv("QUOR_THREADS", "1");
    }
    ~OneThread()
    {
        if (m_Had)
            qputenv("QUOR_THREADS", m_Before);
        else
            qunsetenv("QUOR_THREADS");
    }

private:
    QByteArray m_Before;
    bool m_Had;
};

struct Case
{
    const char* name;
    // The three axes' spectra, on `progress`.
    std::function<QVector<QVector<QPointF>>(const ComputationProgress& progress)> spectra;
    // The fewest asks of a whole run: the work over the values between two asks.
    long long leastAsks;
};

std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.name; }

QVector<QVector<QPointF>> FFTSpectra(const ComputationProgress& report, int style, bool bandLimit,
                                     WindowFilterCalculator::FilterWindowType window)
{
    FFTData data;
    data.SetRawData(LongRecording());
    data.SetGraphStyle(style);
    data.SetWindowType(window);
    ButterworthParameters band = data.GetButterworthParameters();
    band.order = bandLimit ? 4 : 0;
    band.lowCutOff = 0.5;
    band.highCutOff = 200.0;
    data.SetButterworthParameters(band);
    return data.GetSpectra(report);
}

QVector<QVector<QPointF>> PSDSpectra(const ComputationProgress& report, int method, int style)
{
    PSDData data;
    data.SetRawData(LongRecording());
    data.SetPSDMethod(method);
    data.SetGraphStyle(style);
    data.SetWindowType(WindowFilterCalculator::HANNING);
    return data.GetSpectra(4096, 2048, 0, false, report);
}

// Each axis' transform of 2^21 values goes through passes of 2^20 complex values, asked every
// 2^18 values: at least 16 asks an axis. Welch transforms short segments, a round of 2^20
// values between two asks, after reading the samples: at least 5 asks an axis.
const Case Cases[] = {
    {"FFT bands", [](const ComputationProgress& r) { return FFTSpectra(r, 0, false, WindowFilterCalculator::NO_WINDOW); },
     3 * 16},
    {"FFT bands, band limit and window",
     [](const ComputationProgress& r) { return FFTSpectra(r, 0, true, WindowFilterCalculator::HANNING); }, 3 * 16},
    {"FFT amplitudes",
     [](const ComputationProgress& r) { return FFTSpectra(r, 1, false, WindowFilterCalculator::NO_WINDOW); }, 3 * 16},
    {"FFT amplitudes, band limit and window",
     [](const ComputationProgress& r) { return FFTSpectra(r, 1, true, WindowFilterCalculator::HANNING); }, 3 * 16},
    {"PSD periodogram bands", [](const ComputationProgress& r) { return PSDSpectra(r, PSDData::PERIODOGRAM, 0); },
     3 * 16},
    {"PSD periodogram points", [](const ComputationProgress& r) { return PSDSpectra(r, PSDData::PERIODOGRAM, 1); },
     3 * 16},
    {"PSD Welch bands", [](const ComputationProgress& r) { return PSDSpectra(r, PSDData::WELCH, 0); }, 3 * 5},
};


class SpectrumCancel : public ::testing::TestWithParam<Case>
{
};

TEST_P(SpectrumCancel, AsksThroughoutAndStopsAtTheAskThatFindsTheCancel)
{
    const OneThread oneThread;
    const Case c = GetParam();
    quortest::CancelAtAsk never;
    const QVector<QVector<QPointF>> whole = c.spectra(never.progress);
    for (const QVector<QPointF>& axis : whole)
        ASSERT_FALSE(axis.isEmpty());
    const long long asks = never.calls;
    EXPECT_GE(asks, c.leastAsks) << c.name;
    EXPECT_EQ(100, never.progress.Percent()) << c.name;
    // Asked or not, the same spectra.
    EXPECT_EQ(whole, c.spectra(ComputationProgress())) << c.name;

    for (const long long at : {1LL, asks / 5, asks / 2, asks - asks / 5, asks}) {
        quortest::CancelAtAsk answers(at);
        EXPECT_THROW(c.spectra(answers.progress), ComputationStopped) << "cancel at ask " << at << " of " << asks;
        EXPECT_EQ(at, answers.calls) << "cancel at ask " << at << " of " << asks;
    }
}

INSTANTIATE_TEST_SUITE_P(LongRecording, SpectrumCancel, ::testing::ValuesIn(Cases));

} // namespace
