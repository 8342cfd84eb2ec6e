#pragma once

#include <complex>
#include <vector>

namespace dorvan {
namespace kel {
namespace utils {
namespace iir {

class BiquadCascade;

// Roots of a polynomial with real coefficients, kept in the shape the transforms preserve:
// each entry of `pairs` stands for q and its conjugate, each entry of `reals` for one real
// root. Keeping conjugates together by construction (rather than sorting them out of a flat
// list afterwards with a tolerance) is what keeps every section's coefficients real.
struct RootSet
{
    std::vector<std::complex<double>> pairs;
    std::vector<double> reals;

    int Count() const { return static_cast<int>(2 * pairs.size() + reals.size()); }
};

// A filter as zeros, poles and gain: H(s) = gain * prod(s - zero) / prod(s - pole) while
// analog, the same in z once digital. The prototypes are analog low-passes with their
// pass-band edge at 1 rad/s; the transforms follow the textbook substitutions (as in
// Oppenheim & Schafer, Parks & Burrus), acting on roots so that no polynomial of high order
// is ever formed.
class ZpkDesign
{
public:
    // |H(j)|^2 = 1/2.
    static ZpkDesign Butterworth(int order);
    // Equiripple pass band of `rippleDb` dB between 0 and 1 rad/s; an even order has its
    // DC gain at the bottom of the ripple.
    static ZpkDesign ChebyshevI(int order, double rippleDb);
    // Monotonic pass band, equiripple stop band attenuated `attenuationDb` dB from 1 rad/s up.
    static ZpkDesign ChebyshevII(int order, double attenuationDb);
    // Poles are the roots of the reverse Bessel polynomial: group delay 1 s at DC.
    static ZpkDesign Bessel(int order);

    // s -> s / w
    void ToLowPass(double w);
    // s -> w / s
    void ToHighPass(double w);
    // s -> (s^2 + w0^2) / (s * bw)
    void ToBandPass(double w0, double bw);
    // s -> (s * bw) / (s^2 + w0^2)
    void ToBandStop(double w0, double bw);
    // s -> (z - 1) / (z + 1): the warping is the caller's (edges pre-warped by tan(pi f / fs)).
    void Bilinear();

    // Second-order sections, each pole pair with the nearest remaining zeros, ordered so
    // that the poles nearest the unit circle come last; the gain goes into the first one.
    // Only for a digital design. False, with `cascade` empty, when the sections would not
    // fit the cascade's storage.
    bool ToSections(BiquadCascade& cascade) const;

    const RootSet& Zeros() const { return m_Zeros; }
    const RootSet& Poles() const { return m_Poles; }
    double Gain() const { return m_Gain; }

private:
    RootSet m_Zeros;
    RootSet m_Poles;
    double m_Gain = 1.0;
};

} // namespace iir
} // namespace utils
} // namespace kel
} // namespace dorvan
