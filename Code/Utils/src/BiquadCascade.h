#pragma once

#include <array>
#include <cstddef>

namespace dorvan {
namespace kel {
namespace utils {
namespace iir {

// A cascade of second-order sections
//     H(z) = prod (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2)
// run in transposed direct form II. A first-order section has b2 = a2 = 0. Storage is fixed: a design
// of order 10 turned into a band-pass or band-stop needs ten sections, and nothing larger
// is ever designed, so adding an eleventh section is refused rather than written.
class BiquadCascade
{
public:
    static constexpr int MaxSections = 10;

    struct Section
    {
        double b0, b1, b2;
        double a1, a2;
    };

    // False (and nothing stored) when the cascade is full.
    bool Add(const Section& section);
    int Size() const { return m_Size; }
    const Section& At(int i) const { return m_Sections[static_cast<std::size_t>(i)]; }

    // Filters `count` samples in place, in index order, from a zero state. Nothing carries
    // over from one call to the next.
    void Process(double* samples, std::size_t count) const;

    // The sections' state between two calls of the form below; zero at first.
    struct State
    {
        std::array<double, 2 * MaxSections> values{};
    };
    // The same from `state`, which it leaves as the samples leave the sections: a signal
    // filtered a stretch at a time, in order, through one state gets the bits of one call over
    // the whole of it.
    void Process(double* samples, std::size_t count, State& state) const;

private:
    std::array<Section, MaxSections> m_Sections{};
    int m_Size = 0;
};

} // namespace iir
} // namespace utils
} // namespace kel
} // namespace dorvan
