// A transform told that its result is no longer wanted: it asks between pieces of its passes,
// does no piece after the answer no, and says it stopped; asked and always told yes, it gives
// the values of a transform that is not asked, bit for bit. Every path a length can take: one
// cv::dft, the split of even and of odd lengths, Rader's algorithm (its convolution split and
// not) and the chirp-z transform.
#include "RealDft.h"

#include <Tremdex/SpectrumBuffer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

using namespace dorvan::quor::tremdex;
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

// Says yes `yes` times, then no, and counts every call.
struct Answers
{
    long long yes = -1; // < 0: always yes
    long long calls = 0;

    StillWanted Function()
    {
        return [this] {
            ++calls;
            return yes < 0 || calls <= yes;
        };
    }
};

template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

// One way to run a transform of the case: true when it ran to its end, the values it gave in
// `out` (as doubles).
using Form = std::function<bool(const Case&, const StillWanted&, std::vector<double>& out)>;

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
    detail::ForwardLowerHalf(x.data(), c.n, c.m, true, half.data(), c.threads);
    return half;
}

const NamedForm Forms[] = {
    {"ForwardLowerHalf", ALL,
     [](const Case& c, const StillWanted& wanted, std::vector<double>& out) {
         const std::vector<double>& x = Samples(c.n);
         std::vector<Complex> half(std::size_t(c.m / 2 + 1));
         const bool done = detail::ForwardLowerHalf(x.data(), c.n, c.m, false, half.data(), c.threads,
                                                    detail::SplitTransformFrom, wanted);
         out = AsDoubles(half);
         return done;
     }},
    {"InverseFromLowerHalf", ALL,
     [](const Case& c, const StillWanted& wanted, std::vector<double>& out) {
         const std::vector<Complex> half = LowerHalfOf(c);
         out.assign(std::size_t(c.m), 0.0);
         return detail::InverseFromLowerHalf(half.data(), c.m, out.data(), c.threads, detail::SplitTransformFrom,
                                             wanted);
     }},
    {"LowerHalf", ODD_SPLIT,
     [](const Case& c, const StillWanted& wanted, std::vector<double>& out) {
         const std::vector<double>& x = Samples(c.n);
         const QVector<Complex> half = detail::LowerHalf(QVector<double>(x.cbegin(), x.cend()), c.m, true, c.threads,
                                                         detail::SplitTransformFrom, wanted);
         out = AsDoubles(std::vector<Complex>(half.cbegin(), half.cend()));
         return !half.isEmpty();
     }},
    {"FromLowerHalf", ODD_SPLIT,
     [](const Case& c, const StillWanted& wanted, std::vector<double>& out) {
         const std::vector<Complex> half = LowerHalfOf(c);
         const QVector<double> x = detail::FromLowerHalf(QVector<Complex>(half.cbegin(), half.cend()), c.m,
                                                         c.threads, detail::SplitTransformFrom, wanted);
         out.assign(x.cbegin(), x.cend());
         return !x.isEmpty();
     }},
    {"ForwardHalfInPlace", EVEN,
     [](const Case& c, const StillWanted& wanted, std::vector<double>& out) {
         out = Samples(c.n);
         out.resize(std::size_t(c.m + 2), 0.0);
         return detail::ForwardHalfInPlace(out.data(), c.m, false, c.threads, detail::SplitTransformFrom, wanted).m ==
                c.m;
     }},
    {"InverseHalfInPlace", EVEN,
     [](const Case& c, const StillWanted& wanted, std::vector<double>& out) {
         out = Samples(c.n);
         out.resize(std::size_t(c.m + 2), 0.0);
         const detail::HalfSpectrumLayout layout = detail::ForwardHalfInPlace(out.data(), c.m, true, c.threads);
         return detail::InverseHalfInPlace(out.data(), layout, c.threads, wanted);
     }},
    {"SpectrumBuffer::Forward", ALL,
     [](const Case& c, const StillWanted& wanted, std::vector<double>& out) {
         SpectrumBuffer buffer(c.m);
         const std::vector<double>& x = Samples(c.n);
         std::copy(x.cbegin(), x.cend(), buffer.Samples());
         buffer.ZeroFrom(c.n);
         const bool done = buffer.Forward(true, c.threads, wanted);
         out.assign(buffer.Samples(), buffer.Samples() + 2 * buffer.BinCount());
         return done;
     }},
    // The padding of a transform, from its first value: fresh memory, some hundred
    // milliseconds for a full shift's on one core.
    {"SpectrumBuffer::ZeroFrom", ALL,
     [](const Case& c, const StillWanted& wanted, std::vector<double>& out) {
         SpectrumBuffer buffer(c.m);
         std::fill(buffer.Samples(), buffer.Samples() + c.m + 2, 1.0);
         const bool done = buffer.ZeroFrom(0, c.threads, wanted);
         out.assign(buffer.Samples(), buffer.Samples() + c.m + 2);
         return done;
     }},
    {"SpectrumBuffer::Inverse", ALL,
     [](const Case& c, const StillWanted& wanted, std::vector<double>& out) {
         SpectrumBuffer buffer(c.m);
         const std::vector<double>& x = Samples(c.n);
         std::copy(x.cbegin(), x.cend(), buffer.Samples());
         buffer.ZeroFrom(c.n);
         buffer.Forward(true, c.threads);
         const bool done = buffer.Inverse(c.threads, wanted);
         out.assign(buffer.Samples(), buffer.Samples() + c.m);
         return done;
     }},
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
        detail::ForwardLowerHalf(x.data(), other, other, false, half.data());
        std::vector<double> back(static_cast<std::size_t>(other));
        detail::InverseFromLowerHalf(half.data(), other, back.data());
    }
}

TEST_P(TransformCancel, StopsAtTheAnswerNoAndOtherwiseGivesTheSameBits)
{
    const Case c = GetParam();
    for (const NamedForm& form : Forms) {
        if (!Takes(form, c))
            continue;
        SCOPED_TRACE(form.name);
        std::vector<double> plain;
        ASSERT_TRUE(form.run(c, StillWanted(), plain));

        // Always yes, the tables made anew: the same bits, and asked at least once per 2^18
        // values of the calling thread's share of the length (the other threads hear the
        // answer from it).
        ForgetTables(c);
        Answers always;
        std::vector<double> asked;
        ASSERT_TRUE(form.run(c, always.Function(), asked));
        EXPECT_TRUE(SameBits(plain, asked));
        const long long asks = always.calls;
        EXPECT_GE(asks, std::max<qint64>(1, c.m / c.threads / (qint64(1) << 18)));

        // No at each ask in turn, the tables made anew (the first asks come while they are
        // made): not asked again, so the calling thread did no piece more, and the transform
        // says it stopped.
        for (long long no = 1; no <= asks; ++no) {
            ForgetTables(c);
            Answers answers;
            answers.yes = no - 1;
            std::vector<double> stopped;
            EXPECT_FALSE(form.run(c, answers.Function(), stopped)) << "no at ask " << no << " of " << asks;
            EXPECT_EQ(no, answers.calls) << "no at ask " << no << " of " << asks;
        }

        // Tables left half made by a stop are not taken up by the next transform of the length.
        std::vector<double> again;
        ASSERT_TRUE(form.run(c, StillWanted(), again));
        EXPECT_TRUE(SameBits(plain, again));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPath, TransformCancel, ::testing::ValuesIn(Cases));

} // namespace
