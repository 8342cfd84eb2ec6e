// A transform cancelled through its progress: it asks between pieces of its passes, does no
// piece after the ask that finds the cancel, and throws ComputationStopped there; asked and
// never cancelled, it gives the values of a transform whose asks nobody hears, bit for bit. Every path a length can take: one
// cv::dft, the split of even and of odd lengths, Rader's algorithm (its convolution split and
// not) and the chirp-z transform.
#include "RealDft.h"

#include <Tremdex/SpectrumBuffer.h>

#include "CancelAtAsk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

using namespace dorvan::quor::tremdex;
using dorvan::kel::utils::ComputationProgress;
using dorvan::kel::utils::ComputationStopped;
using detail::Complex;

namespace {

struct Case
{
    const char* path;
    qint64 m;
    qint64 n; // samples of the forward transform, zero-padded to m
    int threads;
};

std::ostream& operator<<(std::ostream& out, const Case& c)
{
    return out << c.path << " m=" << c.m << " threads=" << c.threads;
}

const Case Cases[] = {
    {"one cv::dft", 1024, 1000, 1},
    {"even split", qint64(1) << 20, 1000000, 1}, // several pieces in each pass
    {"even split", qint64(1) << 17, qint64(1) << 17, 3},
    {"odd split", 151875, 151875, 1},            // 3^5 5^4
    {"Rader, short", 1009, 1009, 1},             // m - 1 = 2^4 3^2 7, its convolution one cv::dft
    {"Rader, split", 180001, 170000, 4},         // 2^5 3^2 5^4
    {"chirp-z", 30011, 29000, 1},                // 2 5 3001
};

// The samples: a few tones and a ramp, nothing that leaves bins at exactly 0; made once per
// length.
const std::vector<double>& Samples(qint64 n)
{
    static std::map<qint64, std::vector<double>> made;
    std::vector<double>& x = made[n];
    if (x.empty()) {
        x.resize(static_cast<std::size_t>(n));
        for (qint64 i = 0; i < n; ++i)
            x[std::size_t(i)] = std::sin(0.001 * double(i)) + 0.5 * std::cos(0.37 * double(i)) + 1e-6 * double(i % 977);
    }
    return x;
}


template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

// One way to run a transform of the case: the values it gave in `out` (as doubles).
using Form = std::function<void(const Case&, const ComputationProgress&, std::vector<double>& out)>;

enum Lengths
{
    ALL,
    EVEN,     // the in-place forms: even lengths without a large prime factor
    ODD_SPLIT // the vector forms differ from the others on the odd split only
};

struct NamedForm
{
    const char* name;
    Lengths lengths;
    Form run;
    // The form's passes on even lengths without a large prime factor are counted: the last one
    // ends the transform's share of the progress.
    bool counted = false;
};

bool Takes(const NamedForm& form, const Case& c)
{
    switch (form.lengths) {
    case EVEN:
        return c.m % 2 == 0 && !detail::NeedsChirp(c.m);
    case ODD_SPLIT:
        return c.m % 2 != 0 && !detail::NeedsChirp(c.m);
    default:
        return true;
    }
}

std::vector<double> AsDoubles(const std::vector<Complex>& bins)
{
    std::vector<double> values(2 * bins.size());
    // A stopped transform gives no bins, and an empty vector may have no storage at all: memcpy
    // is not to be handed its null pointer.
    if (!bins.empty())
        std::memcpy(values.data(), bins.data(), values.size() * sizeof(double));
    return values;
}

std::vector<Complex> LowerHalfOf(const Case& c)
{
    const std::vector<double>& x = Samples(c.n);
    std::vector<Complex> half(std::size_t(c.m / 2 + 1));
    detail::ForwardLowerHalf(x.data(), c.n, c.m, true, half.data(), c.threads, detail::SplitTransformFrom,
                             ComputationProgress());
    return half;
}

const NamedForm Forms[] = {
    {"ForwardLowerHalf", ALL,
     [](const Case& c, const ComputationProgress& progress, std::vector<double>& out) {
         const std::vector<double>& x = Samples(c.n);
         std::vector<Complex> half(std::size_t(c.m / 2 + 1));
         detail::ForwardLowerHalf(x.data(), c.n, c.m, false, half.data(), c.threads, detail::SplitTransformFrom,
                                  progress);
         out = AsDoubles(half);
     }},
    {"InverseFromLowerHalf", ALL,
     [](const Case& c, const ComputationProgress& progress, std::vector<double>& out) {
         const std::vector<Complex> half = LowerHalfOf(c);
         out.assign(std::size_t(c.m), 0.0);
         detail::InverseFromLowerHalf(half.data(), c.m, out.data(), c.threads, detail::SplitTransformFrom, progress);
     }},
    {"LowerHalf", ODD_SPLIT,
     [](const Case& c, const ComputationProgress& progress, std::vector<double>& out) {
         const std::vector<double>& x = Samples(c.n);
         const QVector<Complex> half = detail::LowerHalf(QVector<double>(x.cbegin(), x.cend()), c.m, true, c.threads,
                                                         detail::SplitTransformFrom, progress);
         out = AsDoubles(std::vector<Complex>(half.cbegin(), half.cend()));
     }},
    {"FromLowerHalf", ODD_SPLIT,
     [](const Case& c, const ComputationProgress& progress, std::vector<double>& out) {
         const std::vector<Complex> half = LowerHalfOf(c);
         const QVector<double> x = detail::FromLowerHalf(QVector<Complex>(half.cbegin(), half.cend()), c.m,
                                                         c.threads, detail::SplitTransformFrom, progress);
         out.assign(x.cbegin(), x.cend());
     }},
    {"ForwardHalfInPlace", EVEN,
     [](const Case& c, const ComputationProgress& progress, std::vector<double>& out) {
         out = Samples(c.n);
         out.resize(std::size_t(c.m + 2), 0.0);
         EXPECT_EQ(c.m, detail::ForwardHalfInPlace(out.data(), c.m, false, c.threads, detail::SplitTransformFrom,
                                                   progress)
                            .m);
     },
     true},
    {"InverseHalfInPlace", EVEN,
     [](const Case& c, const ComputationProgress& progress, std::vector<double>& out) {
         out = Samples(c.n);
         out.resize(std::size_t(c.m + 2), 0.0);
         const detail::HalfSpectrumLayout layout = detail::ForwardHalfInPlace(
             out.data(), c.m, true, c.threads, detail::SplitTransformFrom, ComputationProgress());
         detail::InverseHalfInPlace(out.data(), layout, c.threads, progress);
     },
     true},
    {"SpectrumBuffer::Forward", ALL,
     [](const Case& c, const ComputationProgress& progress, std::vector<double>& out) {
         SpectrumBuffer buffer(c.m);
         const std::vector<double>& x = Samples(c.n);
         std::copy(x.cbegin(), x.cend(), buffer.Samples());
         buffer.ZeroFrom(c.n, 1, ComputationProgress());
         buffer.Forward(true, c.threads, progress);
         out.assign(buffer.Samples(), buffer.Samples() + 2 * buffer.BinCount());
     },
     true},
    // The padding of a transform, from its first value: fresh memory, some hundred
    // milliseconds for a full shift's on one core.
    {"SpectrumBuffer::ZeroFrom", ALL,
     [](const Case& c, const ComputationProgress& progress, std::vector<double>& out) {
         SpectrumBuffer buffer(c.m);
         std::fill(buffer.Samples(), buffer.Samples() + c.m + 2, 1.0);
         buffer.ZeroFrom(0, c.threads, progress);
         out.assign(buffer.Samples(), buffer.Samples() + c.m + 2);
     }},
    {"SpectrumBuffer::Inverse", ALL,
     [](const Case& c, const ComputationProgress& progress, std::vector<double>& out) {
         SpectrumBuffer buffer(c.m);
         const std::vector<double>& x = Samples(c.n);
         std::copy(x.cbegin(), x.cend(), buffer.Samples());
         buffer.ZeroFrom(c.n, 1, ComputationProgress());
         buffer.Forward(true, c.threads, ComputationProgress());
         buffer.Inverse(c.threads, progress);
         out.assign(buffer.Samples(), buffer.Samples() + c.m);
     },
     true},
};

class TransformCancel : public ::testing::TestWithParam<Case>
{
};

// Lets go of the tables that Rader's algorithm and the chirp-z transform keep for the next
// transform of their length (one per thread and path): the next transform of the case's length
// makes its own.
void ForgetTables(const Case& c)
{
    if (!detail::NeedsChirp(c.m))
        return;
    for (const qint64 other : {qint64(1019), qint64(1013)}) { // chirp-z, Rader
        const std::vector<double>& x = Samples(other);
        std::vector<Complex> half(static_cast<std::size_t>(other / 2 + 1));
        detail::ForwardLowerHalf(x.data(), other, other, false, half.data(), 1, detail::SplitTransformFrom,
                                 ComputationProgress());
        std::vector<double> back(static_cast<std::size_t>(other));
        detail::InverseFromLowerHalf(half.data(), other, back.data(), 1, detail::SplitTransformFrom,
                                     ComputationProgress());
    }
}

TEST_P(TransformCancel, StopsAtTheAskThatFindsTheCancelAndOtherwiseGivesTheSameBits)
{
    const Case c = GetParam();
    for (const NamedForm& form : Forms) {
        if (!Takes(form, c))
            continue;
        SCOPED_TRACE(form.name);
        std::vector<double> plain;
        form.run(c, ComputationProgress(), plain);

        // Never cancelled, the tables made anew: the same bits, and asked at least once per
        // 2^18 values of the calling thread's share of the length (the other threads look at
        // the cancel between their pieces).
        ForgetTables(c);
        quortest::CancelAtAsk never;
        std::vector<double> asked;
        form.run(c, never.progress, asked);
        EXPECT_TRUE(SameBits(plain, asked));
        const long long asks = never.calls;
        EXPECT_GE(asks, std::max<qint64>(1, c.m / c.threads / (qint64(1) << 18)));
        // Where the passes are counted, each moves the progress over its whole share: the
        // progress stands at the end when the transform returns, rather than jumping over
        // the last pass' unreported half to the work after it.
        if (form.counted && c.m % 2 == 0 && !detail::NeedsChirp(c.m)) {
            EXPECT_EQ(1.0, never.progress.Fraction());
        }

        // Cancelled at each ask in turn, the tables made anew (the first asks come while they
        // are made): not asked again, so the calling thread did no piece more, and the
        // transform throws.
        for (long long at = 1; at <= asks; ++at) {
            ForgetTables(c);
            quortest::CancelAtAsk answers(at);
            std::vector<double> stopped;
            EXPECT_THROW(form.run(c, answers.progress, stopped), ComputationStopped)
                << "cancelled at ask " << at << " of " << asks;
            EXPECT_EQ(at, answers.calls) << "cancelled at ask " << at << " of " << asks;
        }

        // Tables left half made by a cancel are not taken up by the next transform of the length.
        std::vector<double> again;
        form.run(c, ComputationProgress(), again);
        EXPECT_TRUE(SameBits(plain, again));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPath, TransformCancel, ::testing::ValuesIn(Cases));

} // namespace
