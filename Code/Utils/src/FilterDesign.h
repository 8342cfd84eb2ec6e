#pragma once

#include "BiquadCascade.h"

#include <QString>

#include <array>

namespace dorvan {
namespace kel {
namespace utils {
namespace iir {

enum class Family
{
    Butterworth,
    Bessel,
    ChebyshevI,
    ChebyshevII
};

// The design parameters as the creation functions hand them over, slot by slot:
//   0 sampling rate; 1 order (as a double);
//   low-pass / high-pass: 2 cut-off, 3 Chebyshev ripple or attenuation in dB;
//   band-pass / band-stop: 2 centre, 3 width, 4 Chebyshev ripple or attenuation in dB.
// Frequencies in the sampling rate's unit. Slots a design does not use are not read.
using ParameterBlock = std::array<double, 8>;

// Pass-band ripple and stop-band attenuation of the Chebyshev designs whose callers give none.
constexpr double DefaultRippleDb = 0.01;
constexpr double DefaultAttenuationDb = 48.0;

// Designs the digital filter of `family` and `type` (0 low-pass, 1 high-pass, 2 band-pass,
// 3 band-stop): analog prototype, edges pre-warped by tan(pi f / fs), frequency transform,
// bilinear transform, second-order sections.
//
// An upper edge at or above half the sampling rate (within 1e-9 of it, which is rounding in
// centre +- width / 2) puts no upper limit on the band: a low-pass passes the signal as it is
// (an empty cascade), a band-pass becomes the high-pass and a band-stop the low-pass of the
// same order at the lower edge.
//
// Refused, with `error` saying why and `cascade` left empty: an unknown type, an order that is
// not a whole number from 1 to 10, a sampling rate that is not a positive number, a cut-off or
// lower edge that is not above 0 or not below half the sampling rate, a band whose upper edge
// is not above its lower edge, a Chebyshev ripple or attenuation that is not a positive number.
// Whatever it accepts yields finite coefficients.
bool DesignCascade(Family family, int type, const ParameterBlock& parameters, BiquadCascade& cascade,
                   QString& error);

} // namespace iir
} // namespace utils
} // namespace kel
} // namespace dorvan
