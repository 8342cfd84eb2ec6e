// Inputs too long for a Qt 5 vector: every spectrum entry point refuses them before it
// allocates anything. The limits are checked here against Qt itself and at the lengths where
// each result stops fitting, without building inputs of gigabytes.
#include "LogCapture.h"

#include "RealDft.h"
#include "VectorLimits.h"

#include <Tremdex/FFTSpectrumCalculator.h>
#include <Tremdex/WindowFilterCalculator.h>

#include <QPointF>

#include <gtest/gtest.h>

#include <complex>
#include <new>

using namespace dorvan::quor::tremdex;
using Complex = std::complex<double>;

#ifdef __SANITIZE_ADDRESS__
// Qt asks malloc for SIZE_MAX bytes when a block would be too large and throws when it gets
// nothing; AddressSanitizer would stop the program at that request instead of returning null.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}
#endif
#ifdef __SANITIZE_THREAD__
// The same for ThreadSanitizer.
extern "C" __attribute__((visibility("default"), used)) const char* __tsan_default_options()
{
    return "allocator_may_return_null=1";
}
#endif

namespace {

// Qt throws std::bad_alloc for one element beyond the limit: the block's size overflows while
// it is worked out, and no memory is obtained.
template <class T>
void ExpectOneMoreIsRefusedByQt()
{
    QVector<T> vector;
    EXPECT_THROW(vector.reserve(int(detail::MaxVectorSize<T>() + 1)), std::bad_alloc);
    EXPECT_TRUE(detail::FitsInVector<T>(detail::MaxVectorSize<T>()));
    EXPECT_FALSE(detail::FitsInVector<T>(detail::MaxVectorSize<T>() + 1));
}

TEST(VectorLimit, IsWhereQtStops)
{
    // 2^31 - 1 bytes less Qt's 24-byte header.
    EXPECT_EQ(detail::MaxVectorSize<double>(), 268435452);
    EXPECT_EQ(detail::MaxVectorSize<Complex>(), 134217726);
    EXPECT_EQ(detail::MaxVectorSize<QPointF>(), 134217726);
    ExpectOneMoreIsRefusedByQt<double>();
    ExpectOneMoreIsRefusedByQt<Complex>();
    ExpectOneMoreIsRefusedByQt<QPointF>();
}

struct LengthCase
{
    const char* name;
    qint64 samples;
    bool transform;      // FFT: M complex values, M the next 2-3-5 length
    bool lowerHalf;      // FFTLowerHalf: M/2 + 1 complex values
    bool amplitude;      // CalculateAmplitude: the next power of two P, worked out in P + 2
};

class InputLength : public ::testing::TestWithParam<LengthCase>
{
};

TEST_P(InputLength, IsAcceptedWhereItsResultFits)
{
    const LengthCase& c = GetParam();
    EXPECT_EQ(detail::TransformFits(c.samples), c.transform);
    EXPECT_EQ(detail::LowerHalfFits(c.samples), c.lowerHalf);
    EXPECT_EQ(detail::AmplitudeSpectrumFits(c.samples), c.amplitude);
}

// 132,860,250 = 2 3^12 5^3 is the longest 2-3-5 length with fewer complex values than the
// limit; the next is 2^27. The lower half reaches 265,720,500 (next 2^28).
INSTANTIATE_TEST_SUITE_P(
    Cases, InputLength,
    ::testing::Values(LengthCase{"ShiftAt1kHz", 28800000, true, true, true},
                      LengthCase{"LongestTransform", 132860250, true, true, true},
                      LengthCase{"OneMoreForTheTransform", 132860251, false, true, true},
                      LengthCase{"LongestAmplitudeSpectrum", 134217728, false, true, true},
                      LengthCase{"OneMoreForTheAmplitudeSpectrum", 134217729, false, true, false},
                      LengthCase{"ShiftAt5kHz", 144000000, false, true, false},
                      LengthCase{"LongestLowerHalf", 265720500, false, true, false},
                      LengthCase{"OneMoreForTheLowerHalf", 265720501, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TooLongInput, IsNamedInTheRefusal)
{
    EXPECT_EQ(detail::TooLongText<Complex>(144000000, "transform", 144000000),
              QStringLiteral("The input of 144000000 samples is too long: its transform of 144000000 values would "
                             "exceed the largest vector (134217726 values)"));
}

// Refusals that need no long input: a window longer than any vector, a lower half too short
// for the length it is said to have.
TEST(TooLongInput, AWindowLongerThanAnyVectorIsRefused)
{
    quortest::ScopedLogCapture capture;
    EXPECT_TRUE(WindowFilterCalculator().CalculateWindow(300000000, WindowFilterCalculator::HANNING).isEmpty());
    ASSERT_EQ(capture.Warnings().size(), 1);
    EXPECT_TRUE(capture.Warnings().first().startsWith(
        QStringLiteral("WindowFilterCalculator::CalculateWindow - The input of 300000000 samples is too long")))
        << capture.Warnings().first().toStdString();
}

TEST(LowerHalfInverse, RefusesFewerBinsThanItsLengthNeeds)
{
    quortest::ScopedLogCapture capture;
    const QVector<Complex> half(50, Complex(1.0, 0.0));
    EXPECT_TRUE(FFTSpectrumCalculator().IFFTFromLowerHalf(half, 100, ComputationProgress()).isEmpty()); // needs 51
    EXPECT_EQ(capture.Warnings(), QStringList{QStringLiteral("FFTSpectrumCalculator::IFFTFromLowerHalf - 50 bins do "
                                                             "not hold the lower half of a spectrum of 100 bins")});
    EXPECT_EQ(FFTSpectrumCalculator().IFFTFromLowerHalf(half, 99, ComputationProgress()).size(), 99); // needs 50
}

} // namespace
