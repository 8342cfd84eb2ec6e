#include "BiquadCascade.h"

#include <utility>

namespace dorvan {
namespace kel {
namespace utils {
namespace iir {

namespace {

// The section count is a template argument so that the inner loop unrolls and the state
// stays in registers: this loop runs over every sample of every recording.
//
// Transposed direct form II. Plain direct form II keeps w = x / A(z) as its state, and a
// section with poles near z = 1 (a 0.01 Hz high-pass at 1 kHz: A(1) ~ 4e-9) fed with the
// gravity offset of an accelerometer axis holds states of ~1e9, whose rounding reaches the
// output at ~1e-6 m/s^2. The transposed form keeps states of the size of the signal; over an
// 8-hour axis its error stays at ~5e-9 m/s^2 for the same coefficients.
//
// `state` holds s1 and s2 of every section, read before and written after the samples.
template <int N>
void RunCascade(const BiquadCascade::Section* sections, double* samples, std::size_t count, double* state)
{
    BiquadCascade::Section c[N];
    double s1[N];
    double s2[N];
    for (int k = 0; k < N; ++k) {
        c[k] = sections[k];
        s1[k] = state[2 * k];
        s2[k] = state[2 * k + 1];
    }
    for (std::size_t i = 0; i < count; ++i) {
        double v = samples[i];
        for (int k = 0; k < N; ++k) {
            const double y = c[k].b0 * v + s1[k];
            s1[k] = c[k].b1 * v - c[k].a1 * y + s2[k];
            s2[k] = c[k].b2 * v - c[k].a2 * y;
            v = y;
        }
        samples[i] = v;
    }
    for (int k = 0; k < N; ++k) {
        state[2 * k] = s1[k];
        state[2 * k + 1] = s2[k];
    }
}

template <int... N>
void Dispatch(int size, const BiquadCascade::Section* sections, double* samples, std::size_t count, double* state,
              std::integer_sequence<int, N...>)
{
    using Kernel = void (*)(const BiquadCascade::Section*, double*, std::size_t, double*);
    static constexpr Kernel kernels[] = {&RunCascade<N + 1>...};
    kernels[size - 1](sections, samples, count, state);
}

} // namespace

bool BiquadCascade::Add(const Section& section)
{
    if (m_Size >= MaxSections)
        return false;
    m_Sections[static_cast<std::size_t>(m_Size++)] = section;
    return true;
}

void BiquadCascade::Process(double* samples, std::size_t count) const
{
    State state;
    Process(samples, count, state);
}

void BiquadCascade::Process(double* samples, std::size_t count, State& state) const
{
    if (m_Size == 0 || count == 0)
        return;
    Dispatch(m_Size, m_Sections.data(), samples, count, state.values.data(),
             std::make_integer_sequence<int, MaxSections>());
}

} // namespace iir
} // namespace utils
} // namespace kel
} // namespace dorvan
