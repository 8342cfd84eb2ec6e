#include "ZpkDesign.h"

#include "BiquadCascade.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dorvan {
namespace kel {
namespace utils {
namespace iir {

namespace {

using Complex = std::complex<double>;
using LongComplex = std::complex<long double>;

constexpr double Pi = 3.14159265358979323846;

// prod(-root) over a root set: real, because conjugates come together.
double ProductOfNegatedRoots(const RootSet& roots)
{
    double product = 1.0;
    for (const Complex& q : roots.pairs)
        product *= std::norm(q);
    for (double r : roots.reals)
        product *= -r;
    return product;
}

// The two roots of s^2 - 2 h s + w0^2, i.e. h +- sqrt(h^2 - w0^2), added to `out` as real
// roots or as one conjugate pair. The root of larger magnitude is formed first and the other
// one as w0^2 divided by it: when |h| >> w0 the difference h - sqrt(h^2 - w0^2) would cancel
// away the digits of the small root, which is the lower band edge (0.01 Hz at 1 kHz and such).
void AddQuadraticRootsOfRealH(double h, double w0, RootSet& out)
{
    const double disc = h * h - w0 * w0;
    if (disc >= 0.0) {
        const double big = h + std::copysign(std::sqrt(disc), h);
        out.reals.push_back(big);
        out.reals.push_back(big != 0.0 ? w0 * w0 / big : 0.0);
    } else {
        out.pairs.emplace_back(h, std::sqrt(-disc));
    }
}

void AddQuadraticRootsOfComplexH(const Complex& h, double w0, RootSet& out)
{
    Complex d = std::sqrt(h * h - w0 * w0);
    if (std::real(std::conj(h) * d) < 0.0)
        d = -d;
    const Complex big = h + d;
    out.pairs.push_back(big);
    out.pairs.push_back(big != 0.0 ? w0 * w0 / big : Complex(0.0, 0.0));
}

// Reverse Bessel polynomial theta_N(s) = sum a_k s^k, a_k = (2N-k)! / (2^(N-k) k! (N-k)!),
// monic (a_N = 1). Coefficients by the ratio a_(k-1) / a_k = k (2N - k + 1) / (2 (N - k + 1)),
// exact integers for N <= 10.
std::vector<long double> ReverseBesselPolynomial(int n)
{
    std::vector<long double> a(static_cast<std::size_t>(n + 1));
    a[static_cast<std::size_t>(n)] = 1.0L;
    for (int k = n; k >= 1; --k)
        a[static_cast<std::size_t>(k - 1)] =
            a[static_cast<std::size_t>(k)] * k * (2 * n - k + 1) / (2.0L * (n - k + 1));
    return a;
}

void EvaluateWithDerivative(const std::vector<long double>& a, const LongComplex& z, LongComplex& p,
                            LongComplex& dp)
{
    p = 0.0L;
    dp = 0.0L;
    for (std::size_t i = a.size(); i-- > 0;) {
        dp = dp * z + p;
        p = p * z + a[i];
    }
}

// All roots of a monic polynomial by the Aberth-Ehrlich iteration in extended precision,
// then a few Newton steps each. The reverse Bessel polynomials up to order 10 have simple,
// well separated roots, for which this converges to the last bit of a double.
std::vector<LongComplex> PolynomialRoots(const std::vector<long double>& a)
{
    const int n = static_cast<int>(a.size()) - 1;
    std::vector<LongComplex> z(static_cast<std::size_t>(n));
    const long double radius = std::pow(std::fabs(a[0]), 1.0L / n);
    for (int k = 0; k < n; ++k)
        z[static_cast<std::size_t>(k)] = std::polar(radius, 2.0L * static_cast<long double>(Pi) * k / n + 0.4L);

    for (int iteration = 0; iteration < 500; ++iteration) {
        long double largestStep = 0.0L;
        for (int i = 0; i < n; ++i) {
            LongComplex p, dp;
            EvaluateWithDerivative(a, z[static_cast<std::size_t>(i)], p, dp);
            if (p == LongComplex(0.0L))
                continue;
            const LongComplex ratio = p / dp;
            LongComplex sum = 0.0L;
            for (int j = 0; j < n; ++j)
                if (j != i)
                    sum += 1.0L / (z[static_cast<std::size_t>(i)] - z[static_cast<std::size_t>(j)]);
            const LongComplex step = ratio / (1.0L - ratio * sum);
            z[static_cast<std::size_t>(i)] -= step;
            largestStep = std::max(largestStep, std::abs(step) / std::abs(z[static_cast<std::size_t>(i)]));
        }
        if (largestStep < 1e-18L)
            break;
    }
    for (LongComplex& root : z) {
        for (int i = 0; i < 3; ++i) {
            LongComplex p, dp;
            EvaluateWithDerivative(a, root, p, dp);
            if (dp != LongComplex(0.0L))
                root -= p / dp;
        }
    }
    return z;
}

// Closeness of a digital root to the unit circle, for ordering the sections.
double DistanceToUnitCircle(const Complex& root) { return std::fabs(1.0 - std::abs(root)); }

struct Unit
{
    int degree = 0;
    Complex roots[2];
};

Unit PairUnit(const Complex& q)
{
    Unit u;
    u.degree = 2;
    u.roots[0] = q;
    u.roots[1] = std::conj(q);
    return u;
}

Unit RealUnit(double r1, double r2)
{
    Unit u;
    u.degree = 2;
    u.roots[0] = r1;
    u.roots[1] = r2;
    return u;
}

Unit SingleUnit(double r)
{
    Unit u;
    u.degree = 1;
    u.roots[0] = r;
    return u;
}

double UnitDistance(const Unit& a, const Unit& b)
{
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < a.degree; ++i)
        for (int j = 0; j < b.degree; ++j)
            best = std::min(best, std::abs(a.roots[i] - b.roots[j]));
    return best;
}

double UnitCloseness(const Unit& u)
{
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < u.degree; ++i)
        best = std::min(best, DistanceToUnitCircle(u.roots[i]));
    return best;
}

// Coefficients c1, c2 of (1 - r1 z^-1)(1 - r2 z^-1) = 1 + c1 z^-1 + c2 z^-2.
void UnitPolynomial(const Unit& u, double& c1, double& c2)
{
    if (u.degree == 1) {
        c1 = -u.roots[0].real();
        c2 = 0.0;
    } else if (u.roots[1] == std::conj(u.roots[0]) && u.roots[0].imag() != 0.0) {
        c1 = -2.0 * u.roots[0].real();
        c2 = std::norm(u.roots[0]);
    } else {
        c1 = -(u.roots[0].real() + u.roots[1].real());
        c2 = u.roots[0].real() * u.roots[1].real();
    }
}

// Pole pairs as they come; real poles paired neighbour by neighbour in order of closeness to
// the unit circle, an odd one left as a first-order unit.
std::vector<Unit> PoleUnits(const RootSet& poles)
{
    std::vector<Unit> units;
    for (const Complex& q : poles.pairs)
        units.push_back(PairUnit(q));
    std::vector<double> reals = poles.reals;
    std::sort(reals.begin(), reals.end(),
              [](double x, double y) { return DistanceToUnitCircle(x) < DistanceToUnitCircle(y); });
    std::size_t i = 0;
    for (; i + 1 < reals.size(); i += 2)
        units.push_back(RealUnit(reals[i], reals[i + 1]));
    if (i < reals.size())
        units.push_back(SingleUnit(reals[i]));
    return units;
}

} // namespace

ZpkDesign ZpkDesign::Butterworth(int order)
{
    ZpkDesign d;
    for (int m = -order + 1; m < 0; m += 2)
        d.m_Poles.pairs.push_back(-std::exp(Complex(0.0, Pi * m / (2.0 * order))));
    if (order % 2)
        d.m_Poles.reals.push_back(-1.0);
    d.m_Gain = 1.0;
    return d;
}

ZpkDesign ZpkDesign::ChebyshevI(int order, double rippleDb)
{
    ZpkDesign d;
    const double eps = std::sqrt(std::pow(10.0, 0.1 * rippleDb) - 1.0);
    const double mu = std::asinh(1.0 / eps) / order;
    for (int m = -order + 1; m < 0; m += 2)
        d.m_Poles.pairs.push_back(-std::sinh(Complex(mu, Pi * m / (2.0 * order))));
    if (order % 2)
        d.m_Poles.reals.push_back(-std::sinh(mu));
    d.m_Gain = ProductOfNegatedRoots(d.m_Poles);
    if (order % 2 == 0)
        d.m_Gain /= std::sqrt(1.0 + eps * eps);
    return d;
}

ZpkDesign ZpkDesign::ChebyshevII(int order, double attenuationDb)
{
    ZpkDesign d;
    const double de = 1.0 / std::sqrt(std::pow(10.0, 0.1 * attenuationDb) - 1.0);
    const double mu = std::asinh(1.0 / de) / order;
    // Zeros on the imaginary axis at 1 / sin(m pi / 2N), m = 1, 3, ... (even order) or
    // m = 2, 4, ... (odd order, whose middle zero lies at infinity).
    for (int m = (order % 2) ? 2 : 1; m < order; m += 2)
        d.m_Zeros.pairs.emplace_back(0.0, 1.0 / std::sin(m * Pi / (2.0 * order)));
    // Butterworth poles squeezed onto the Chebyshev ellipse, then inverted.
    for (int m = -order + 1; m < 0; m += 2) {
        const Complex b = -std::exp(Complex(0.0, Pi * m / (2.0 * order)));
        d.m_Poles.pairs.push_back(1.0 / Complex(std::sinh(mu) * b.real(), std::cosh(mu) * b.imag()));
    }
    if (order % 2)
        d.m_Poles.reals.push_back(-1.0 / std::sinh(mu));
    d.m_Gain = ProductOfNegatedRoots(d.m_Poles) / ProductOfNegatedRoots(d.m_Zeros);
    return d;
}

ZpkDesign ZpkDesign::Bessel(int order)
{
    ZpkDesign d;
    const std::vector<LongComplex> roots = PolynomialRoots(ReverseBesselPolynomial(order));
    // An odd order has exactly one real root: the one nearest the real axis.
    std::size_t realIndex = roots.size();
    if (order % 2) {
        realIndex = 0;
        for (std::size_t i = 1; i < roots.size(); ++i)
            if (std::fabs(roots[i].imag()) < std::fabs(roots[realIndex].imag()))
                realIndex = i;
        d.m_Poles.reals.push_back(static_cast<double>(roots[realIndex].real()));
    }
    for (std::size_t i = 0; i < roots.size(); ++i)
        if (i != realIndex && roots[i].imag() > 0.0L)
            d.m_Poles.pairs.emplace_back(static_cast<double>(roots[i].real()), static_cast<double>(roots[i].imag()));
    d.m_Gain = ProductOfNegatedRoots(d.m_Poles);
    return d;
}

void ZpkDesign::ToLowPass(double w)
{
    const int degree = m_Poles.Count() - m_Zeros.Count();
    for (RootSet* set : {&m_Zeros, &m_Poles}) {
        for (Complex& q : set->pairs)
            q *= w;
        for (double& r : set->reals)
            r *= w;
    }
    m_Gain *= std::pow(w, degree);
}

void ZpkDesign::ToHighPass(double w)
{
    const int degree = m_Poles.Count() - m_Zeros.Count();
    m_Gain *= ProductOfNegatedRoots(m_Zeros) / ProductOfNegatedRoots(m_Poles);
    for (RootSet* set : {&m_Zeros, &m_Poles}) {
        for (Complex& q : set->pairs)
            q = w / q;
        for (double& r : set->reals)
            r = w / r;
    }
    m_Zeros.reals.insert(m_Zeros.reals.end(), static_cast<std::size_t>(degree), 0.0);
}

void ZpkDesign::ToBandPass(double w0, double bw)
{
    const int degree = m_Poles.Count() - m_Zeros.Count();
    for (RootSet* set : {&m_Zeros, &m_Poles}) {
        RootSet out;
        for (const Complex& q : set->pairs)
            AddQuadraticRootsOfComplexH(q * (0.5 * bw), w0, out);
        for (double r : set->reals)
            AddQuadraticRootsOfRealH(r * (0.5 * bw), w0, out);
        *set = out;
    }
    m_Zeros.reals.insert(m_Zeros.reals.end(), static_cast<std::size_t>(degree), 0.0);
    m_Gain *= std::pow(bw, degree);
}

void ZpkDesign::ToBandStop(double w0, double bw)
{
    const int degree = m_Poles.Count() - m_Zeros.Count();
    m_Gain *= ProductOfNegatedRoots(m_Zeros) / ProductOfNegatedRoots(m_Poles);
    for (RootSet* set : {&m_Zeros, &m_Poles}) {
        RootSet out;
        for (const Complex& q : set->pairs)
            AddQuadraticRootsOfComplexH((0.5 * bw) / q, w0, out);
        for (double r : set->reals)
            AddQuadraticRootsOfRealH((0.5 * bw) / r, w0, out);
        *set = out;
    }
    m_Zeros.pairs.insert(m_Zeros.pairs.end(), static_cast<std::size_t>(degree), Complex(0.0, w0));
}

void ZpkDesign::Bilinear()
{
    const int degree = m_Poles.Count() - m_Zeros.Count();
    // H(s) at s = (z - 1)/(z + 1): each factor (s - r) becomes (1 - r)(z - (1 + r)/(1 - r))/(z + 1).
    auto factor = [](const RootSet& set) {
        double product = 1.0;
        for (const Complex& q : set.pairs)
            product *= std::norm(1.0 - q);
        for (double r : set.reals)
            product *= 1.0 - r;
        return product;
    };
    m_Gain *= factor(m_Zeros) / factor(m_Poles);
    for (RootSet* set : {&m_Zeros, &m_Poles}) {
        for (Complex& q : set->pairs)
            q = (1.0 + q) / (1.0 - q);
        for (double& r : set->reals)
            r = (1.0 + r) / (1.0 - r);
    }
    m_Zeros.reals.insert(m_Zeros.reals.end(), static_cast<std::size_t>(degree), -1.0);
}

bool ZpkDesign::ToSections(BiquadCascade& cascade) const
{
    std::vector<Unit> poleUnits = PoleUnits(m_Poles);
    std::stable_sort(poleUnits.begin(), poleUnits.end(),
                     [](const Unit& x, const Unit& y) { return UnitCloseness(x) < UnitCloseness(y); });

    // A first-order pole unit takes the real zero nearest to it; the other real zeros pair up
    // in order of value, so that what is left is all of degree two.
    std::vector<double> realZeros = m_Zeros.reals;
    std::vector<Unit> zeroUnits;
    Unit singleZero;
    for (const Unit& u : poleUnits) {
        if (u.degree != 1 || realZeros.empty())
            continue;
        auto nearest = std::min_element(realZeros.begin(), realZeros.end(), [&](double x, double y) {
            return std::fabs(x - u.roots[0].real()) < std::fabs(y - u.roots[0].real());
        });
        singleZero = SingleUnit(*nearest);
        realZeros.erase(nearest);
    }
    std::sort(realZeros.begin(), realZeros.end());
    std::size_t i = 0;
    for (; i + 1 < realZeros.size(); i += 2)
        zeroUnits.push_back(RealUnit(realZeros[i], realZeros[i + 1]));
    if (i < realZeros.size()) // cannot happen for a digital design: as many zeros as poles
        zeroUnits.push_back(SingleUnit(realZeros[i]));
    for (const Complex& q : m_Zeros.pairs)
        zeroUnits.push_back(PairUnit(q));

    // Poles nearest the unit circle choose their zeros first (they gain the most from a
    // nearby zero), and their sections run last.
    struct Pairing
    {
        Unit poles;
        Unit zeros;
    };
    std::vector<Pairing> sections;
    for (const Unit& p : poleUnits) {
        Pairing s{p, Unit{}};
        if (p.degree == 1) {
            s.zeros = singleZero;
        } else if (!zeroUnits.empty()) {
            auto nearest = std::min_element(zeroUnits.begin(), zeroUnits.end(), [&](const Unit& x, const Unit& y) {
                return UnitDistance(p, x) < UnitDistance(p, y);
            });
            s.zeros = *nearest;
            zeroUnits.erase(nearest);
        }
        sections.push_back(s);
    }
    std::reverse(sections.begin(), sections.end());

    cascade = BiquadCascade();
    bool first = true;
    for (const Pairing& s : sections) {
        BiquadCascade::Section section{};
        double z1 = 0.0, z2 = 0.0;
        if (s.zeros.degree > 0)
            UnitPolynomial(s.zeros, z1, z2);
        UnitPolynomial(s.poles, section.a1, section.a2);
        const double k = first ? m_Gain : 1.0;
        section.b0 = k;
        section.b1 = k * z1;
        section.b2 = k * z2;
        first = false;
        if (!cascade.Add(section)) {
            cascade = BiquadCascade();
            return false;
        }
    }
    return true;
}

} // namespace iir
} // namespace utils
} // namespace kel
} // namespace dorvan
