/*
 * Checks a block of design parameters and turns it into a cascade of second-order sections. Each
 * check that fails writes its message and returns before any design work starts. An accepted block
 * goes through a fixed sequence: the family's prototype, one frequency transform to the warped
 * edges, the bilinear transform and the split into sections.
 */
#include "FilterDesign.h"

#include "ZpkDesign.h"

#include <cmath>

namespace dorvan {
namespace kel {
namespace utils {
namespace iir {

namespace {

constexpr double Pi = 3.14159265358979323846;

// The values match the `type` argument of DesignCascade(), whose range check relies on them being
// consecutive.
enum Kind
{
    LowPass = 0,
    HighPass = 1,
    BandPass = 2,
    BandStop = 3
};

bool IsPositive(double value) { return std::isfinite(value) && value > 0.0; }

// tan(pi f / fs): the analog frequency that the bilinear transform s = (z - 1)/(z + 1) maps
// onto the digital frequency f.
double Warp(double frequency, double samplingRate) { return std::tan(Pi * frequency / samplingRate); }

// The second parameter reaches the Chebyshev families only, so it may be NaN for the others.
ZpkDesign Prototype(Family family, int order, double rippleOrAttenuation)
{
    switch (family) {
    case Family::Bessel:
        return ZpkDesign::Bessel(order);
    case Family::ChebyshevI:
        return ZpkDesign::ChebyshevI(order, rippleOrAttenuation);
    case Family::ChebyshevII:
        return ZpkDesign::ChebyshevII(order, rippleOrAttenuation);
    case Family::Butterworth:
        break;
    }
    return ZpkDesign::Butterworth(order);
}

} // namespace

bool DesignCascade(Family family, int type, const ParameterBlock& parameters, BiquadCascade& cascade,
                   QString& error)
{
    cascade = BiquadCascade();
    if (type < LowPass || type > BandStop) {
        error = QStringLiteral("Unknown filter type %1").arg(type);
        return false;
    }
    const double samplingRate = parameters[0];
    const double orderValue = parameters[1];
    // Written as a negated condition so that NaN is refused too. An order of 2.5 fails because its
    // floor is 2.
    if (!(orderValue >= 1.0 && orderValue <= 10.0 && std::floor(orderValue) == orderValue)) {
        error = QStringLiteral("The filter's order must be between 1 and 10, not %1").arg(orderValue);
        return false;
    }
    const int order = static_cast<int>(orderValue);
    if (!IsPositive(samplingRate)) {
        error = QStringLiteral("The sampling rate must be above 0, not %1").arg(samplingRate);
        return false;
    }

    const bool band = type == BandPass || type == BandStop;
    double lower = parameters[2];
    double upper = parameters[2];
    if (band) {
        const double centre = parameters[2];
        const double width = parameters[3];
        if (!std::isfinite(centre) || !IsPositive(width)) {
            error = QStringLiteral("The band's upper edge must lie above its lower edge (centre %1, width %2)")
                        .arg(centre)
                        .arg(width);
            return false;
        }
        // A centre of 50 and a width of 20 give edges at 40 and 60. A centre of 5 with the same
        // width gives a lower edge of -5, which is refused further down.
        lower = centre - 0.5 * width;
        upper = centre + 0.5 * width;
    }
    const double rippleOrAttenuation = parameters[band ? 4 : 3];
    if ((family == Family::ChebyshevI || family == Family::ChebyshevII) && !IsPositive(rippleOrAttenuation)) {
        error = QStringLiteral("The Chebyshev ripple or attenuation must be above 0 dB, not %1")
                    .arg(rippleOrAttenuation);
        return false;
    }
    if (!IsPositive(lower)) {
        error = QStringLiteral("The cut-off frequency must be above 0, not %1").arg(lower);
        return false;
    }
    const double nyquist = 0.5 * samplingRate;
    const double nyquistLimit = nyquist * (1.0 - 1e-9);
    const bool noUpperLimit = upper >= nyquistLimit;
    // This must come before the check of the lower edge, which would otherwise refuse a low-pass
    // at or above half the rate. A high-pass there is refused, as it would have nothing left to
    // pass.
    if (type == LowPass && noUpperLimit)
        return true; // passes everything below half the rate: nothing to do
    if (lower >= nyquistLimit) {
        error = QStringLiteral("The cut-off frequency %1 must lie below half the sampling rate %2")
                    .arg(lower)
                    .arg(samplingRate);
        return false;
    }

    ZpkDesign design = Prototype(family, order, rippleOrAttenuation);
    const double wl = Warp(lower, samplingRate);
    // The tangent in Warp() has its pole at half the sampling rate, so an upper edge there cannot
    // be warped. At a rate of 1000, a band-pass centred on 450 with width 100 reaches 500 and
    // becomes a high-pass at 400.
    int kind = type;
    if (band && noUpperLimit)
        kind = type == BandPass ? HighPass : LowPass;
    switch (kind) {
    case LowPass:
        design.ToLowPass(wl);
        break;
    case HighPass:
        design.ToHighPass(wl);
        break;
    default: {
        const double wu = Warp(upper, samplingRate);
        // The centre is the geometric mean of the warped edges, not the warped centre. At a rate
        // of 1000, edges of 100 and 250 warp to about 0.325 and 1, giving a centre of 0.570 and a
        // width of 0.675.
        if (kind == BandPass)
            design.ToBandPass(std::sqrt(wl * wu), wu - wl);
        else
            design.ToBandStop(std::sqrt(wl * wu), wu - wl);
        break;
    }
    }
    design.Bilinear();
    if (!design.ToSections(cascade)) {
        error = QStringLiteral("The design does not fit its storage");
        return false;
    }
    return true;
}

} // namespace iir
} // namespace utils
} // namespace kel
} // namespace dorvan
