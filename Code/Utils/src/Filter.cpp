/*
 * Designs recursive digital filters from analog prototype poles and runs samples through them.
 * Poles are offered one at a time to ChoosePole(); SetupFilter() then moves the kept ones to the
 * corner frequencies, maps them into the z-plane and expands them into recursion coefficients,
 * which FilterData() applies. The calls must come in that order: FilterData() refuses a filter
 * without coefficients, and a pole added after SetupFilter() has no effect until that is called
 * again. The state sits in FilterImpl and filtering leaves it unchanged, so a signal split over
 * two FilterData() calls is treated as two separate signals.
 */
#include <Utils/Filter.h>

#include <Utils/DorvanAssert.h>
#include <Utils/DorvanException.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace dorvan {
namespace kel {
namespace utils {

namespace {

using Complex = std::complex<double>;

constexpr double Pi = 3.14159265358979323846;
// A polynomial coefficient whose imaginary part is larger than this is not real.
constexpr double NotRealLimit = 1e-10;

struct PoleZeroSet
{
    std::vector<Complex> poles;
    std::vector<Complex> zeros;
};

// Coefficients c[0..n] (c[i] of z^i) of prod (z - root), from the polynomial 1.
std::vector<Complex> Expand(const std::vector<Complex>& roots)
{
    std::vector<Complex> c(roots.size() + 1, Complex(0.0, 0.0));
    c[0] = 1.0;
    for (std::size_t k = 0; k < roots.size(); ++k) {
        const Complex minusRoot = -roots[k];
        // Going downwards keeps c[i - 1] at its value from before this root. Roots 2 and 3 turn
        // {1, 0, 0} into {-2, 1, 0} and then {6, -5, 1}, which is z^2 - 5z + 6.
        for (std::size_t i = roots.size(); i >= 1; --i)
            c[i] = minusRoot * c[i] + c[i - 1];
        c[0] = minusRoot * c[0];
    }
    for (std::size_t i = 0; i < c.size(); ++i)
        if (std::fabs(c[i].imag()) > NotRealLimit)
            DorvanAssert(false, QStringLiteral("Expand()"),
                         QStringLiteral("mkfilter: coeff of _z^%1 is not real; poles/zeros are not complex conjugates\n")
                             .arg(i));
    return c;
}

// Horner's rule.
Complex Evaluate(const std::vector<Complex>& c, const Complex& z)
{
    Complex sum(0.0, 0.0);
    for (std::size_t i = c.size(); i-- > 0;)
        sum = sum * z + c[i];
    return sum;
}

} // namespace

struct Filter::FilterImpl
{
    int order = 0;
    int type = LOW_PASS;
    double alpha1 = 0.0;
    double alpha2 = 0.0;
    double warpedAlpha1 = 0.0;
    double warpedAlpha2 = 0.0;
    PoleZeroSet sPlane; // the prototype's poles as chosen
    PoleZeroSet zPlane;
    // One bit for each left-half-plane candidate to come, lowest bit first; a set bit keeps the
    // pole. A default-constructed filter has no bit set and so keeps none.
    std::uint32_t poleMask = 0;
    Complex dcGain{0.0, 0.0};
    Complex centreGain{0.0, 0.0};
    Complex highFrequencyGain{0.0, 0.0};
    std::vector<double> feedForward; // number of z-plane zeros + 1
    std::vector<double> feedBack;    // number of z-plane poles + 1

    bool IsSetUp() const { return !feedForward.empty() && !feedBack.empty(); }
    double NormalisingGain() const;
    void Run(const double* in, double* out, std::size_t count) const;
};

// The gain at a frequency the filter is meant to pass, by which Run() divides the input so that
// this frequency comes out at its original level. A band-stop passes both ends of the spectrum, so
// it takes the geometric mean of the two gains.
double Filter::FilterImpl::NormalisingGain() const
{
    switch (type) {
    case LOW_PASS:
        return std::abs(dcGain);
    case HIGH_PASS:
        return std::abs(highFrequencyGain);
    case BAND_PASS:
    case 4:
        return std::abs(centreGain);
    case BAND_STOP:
        return std::abs(std::sqrt(dcGain * highFrequencyGain));
    default:
        return 1.0;
    }
}

// Evaluates the difference equation over delay lines that start at zero, with the oldest value at
// index 0 and the newest at the end. Each input is read before its output is written.
void Filter::FilterImpl::Run(const double* in, double* out, std::size_t count) const
{
    const std::size_t nz = feedForward.size() - 1;
    const std::size_t np = feedBack.size() - 1;
    const double gain = NormalisingGain();
    std::vector<double> x(nz + 1, 0.0);
    std::vector<double> y(np + 1, 0.0);
    for (std::size_t k = 0; k < count; ++k) {
        for (std::size_t i = 0; i < nz; ++i)
            x[i] = x[i + 1];
        x[nz] = in[k] / gain;
        for (std::size_t i = 0; i < np; ++i)
            y[i] = y[i + 1];
        double sum = 0.0;
        for (std::size_t i = 0; i <= nz; ++i)
            sum += feedForward[i] * x[i];
        // Stops short of y[np], the output being computed. The feedback coefficients were negated
        // in SetupFilter(), so they are added here.
        for (std::size_t i = 0; i < np; ++i)
            sum += feedBack[i] * y[i];
        y[np] = sum;
        out[k] = sum;
    }
}

Filter::Filter()
    : d(std::make_unique<FilterImpl>())
{
}

Filter::Filter(Type type, int order, double alpha1, double alpha2)
    : d(std::make_unique<FilterImpl>())
{
    DorvanAssert(order >= 1 && order <= 10, QStringLiteral("Filter()"),
                 QStringLiteral("Filter's order must be between this range: 1 <= Order <= 10"));
    // An alpha2 of exactly -1.0 means that no second corner is given. Both corners are fractions
    // of the sampling rate, as the tan(Pi * alpha) in SetupFilter() requires.
    DorvanAssert(alpha2 == -1.0 || alpha1 < alpha2, QStringLiteral("Filter()"),
                 QStringLiteral("Alpha1 must be less than Alpha2"));
    d->order = order;
    d->type = type;
    d->alpha1 = alpha1;
    d->alpha2 = (alpha2 == -1.0 || type == LOW_PASS || type == HIGH_PASS) ? alpha1 : alpha2;
    d->poleMask = ~std::uint32_t(0);
}

Filter::Filter(const Filter& other)
    : d(std::make_unique<FilterImpl>(*other.d))
{
}

Filter& Filter::operator=(const Filter& other)
{
    if (this != &other)
        *d = *other.d;
    return *this;
}

// Defined here because unique_ptr can delete FilterImpl only where its definition is known.
Filter::~Filter() = default;

void Filter::ChoosePole(const std::complex<double>& candidate)
{
    // Only poles with a negative real part give a stable filter. A candidate elsewhere is dropped
    // without using up a mask bit.
    if (candidate.real() < 0.0) {
        if (d->poleMask & 1u)
            d->sPlane.poles.push_back(candidate);
        d->poleMask >>= 1;
    }
}

void Filter::SetupFilter()
{
    FilterImpl& f = *d;
    // A band of zero width (Alpha2 of -1, or equal corners) has no centre to transform about:
    // the design would divide by zero and filter everything to NaN. It stays unset instead.
    if ((f.type == BAND_PASS || f.type == BAND_STOP) && !(f.alpha2 > f.alpha1)) {
        DorvanAssert(false, QStringLiteral("SetupFilter()"), QStringLiteral("Alpha1 must be less than Alpha2"));
        f.feedForward.clear();
        f.feedBack.clear();
        return;
    }
    // Pre-warping cancels the frequency distortion of the bilinear transform. A corner of 0.25
    // gives w1 = 2, and s = 2i maps to (2 + 2i) / (2 - 2i) = i, which is exactly a quarter of the
    // sampling rate.
    f.warpedAlpha1 = std::tan(Pi * f.alpha1) / Pi;
    f.warpedAlpha2 = std::tan(Pi * f.alpha2) / Pi;
    const double w1 = 2.0 * Pi * f.warpedAlpha1;
    const double w2 = 2.0 * Pi * f.warpedAlpha2;

    // Normalise the prototype to the corners. The chosen prototype stays as it is, so that a
    // second SetupFilter gives the same design.
    PoleZeroSet s = f.sPlane;
    const std::size_t n = s.poles.size();
    switch (f.type) {
    case LOW_PASS:
        for (Complex& p : s.poles)
            p *= w1;
        break;
    case HIGH_PASS:
        // Inverting each pole swaps low and high frequencies; the zeros at s = 0 block the
        // constant part of the signal.
        for (Complex& p : s.poles)
            p = w1 / p;
        s.zeros.assign(n, Complex(0.0, 0.0));
        break;
    case BAND_PASS:
    case BAND_STOP: {
        const double w0 = std::sqrt(w1 * w2);
        const double bw = w2 - w1;
        s.poles.resize(2 * n);
        for (std::size_t i = 0; i < n; ++i) {
            // Each prototype pole becomes the two roots of s^2 - 2hs + w0^2, so the order doubles.
            // h has to be computed before s.poles[i] is overwritten below.
            const Complex h = f.type == BAND_PASS ? 0.5 * s.poles[i] * bw : 0.5 * bw / s.poles[i];
            const Complex t = std::sqrt(1.0 - (w0 / h) * (w0 / h));
            s.poles[i] = h * (1.0 + t);
            s.poles[n + i] = h * (1.0 - t);
        }
        if (f.type == BAND_PASS) {
            s.zeros.assign(n, Complex(0.0, 0.0));
        } else {
            // Zeros at plus and minus i * w0 put the notch at the band's centre, as conjugate
            // pairs that keep the coefficients real.
            s.zeros.assign(n, Complex(0.0, w0));
            s.zeros.insert(s.zeros.end(), n, Complex(0.0, -w0));
        }
        break;
    }
    default:
        break;
    }

    // Bilinear transform z = (2 + s) / (2 - s); zeros at infinity land on z = -1.
    f.zPlane.poles.clear();
    f.zPlane.zeros.clear();
    for (const Complex& p : s.poles)
        f.zPlane.poles.push_back((2.0 + p) / (2.0 - p));
    for (const Complex& z : s.zeros)
        f.zPlane.zeros.push_back((2.0 + z) / (2.0 - z));
    // A band-pass of order 2 has four poles and two zeros at z = 1, so two more are added at z =
    // -1. A low-pass gets all its zeros here.
    while (f.zPlane.zeros.size() < f.zPlane.poles.size())
        f.zPlane.zeros.push_back(-1.0);

    const std::vector<Complex> top = Expand(f.zPlane.zeros);
    const std::vector<Complex> bottom = Expand(f.zPlane.poles);
    // The response is read on the unit circle: z = 1 is a constant signal, z = -1 is half the
    // sampling rate, and the centre lies midway between the two corners.
    f.dcGain = Evaluate(top, 1.0) / Evaluate(bottom, 1.0);
    const Complex centre = std::exp(Complex(0.0, Pi * (f.alpha1 + f.alpha2)));
    f.centreGain = Evaluate(top, centre) / Evaluate(bottom, centre);
    f.highFrequencyGain = Evaluate(top, -1.0) / Evaluate(bottom, -1.0);

    // Dividing by the coefficient of the highest power gives the current output a factor of 1. A
    // first-order low-pass at 0.25 with its pole at -1 ends up as z + 1 over z with a gain of 2,
    // so each output is the mean of the current and the previous input.
    const double leading = bottom.back().real();
    f.feedForward.resize(top.size());
    for (std::size_t i = 0; i < top.size(); ++i)
        f.feedForward[i] = top[i].real() / leading;
    f.feedBack.resize(bottom.size());
    for (std::size_t i = 0; i < bottom.size(); ++i)
        f.feedBack[i] = -(bottom[i].real() / leading);
}

QVector<double> Filter::FilterData(const QVector<double>& samples)
{
    if (!DorvanAssert(d->IsSetUp(), QStringLiteral("FilterData()"),
                      QStringLiteral("The filter must be set up before it filters")))
        return QVector<double>();
    QVector<double> out(samples.size());
    if (!samples.isEmpty())
        d->Run(samples.constData(), out.data(), static_cast<std::size_t>(samples.size()));
    return out;
}

void Filter::FilterData(const View& source, View target)
{
    // The sizes are checked first, so a mismatch throws even when the filter is not set up. A
    // filter that is not set up leaves the target as it was.
    if (source.size() != target.size())
        throw DorvanException<std::invalid_argument>("Source view and target view must be the same size to filter");
    if (!DorvanAssert(d->IsSetUp(), QStringLiteral("FilterData()"),
                      QStringLiteral("The filter must be set up before it filters")))
        return;
    // Views may be strided, so the samples pass through a contiguous copy.
    std::vector<double> in(source.begin(), source.end());
    std::vector<double> out(in.size());
    d->Run(in.data(), out.data(), in.size());
    std::copy(out.begin(), out.end(), target.begin());
}

// The order given to the constructor, not the number of poles in the z-plane, which is twice as
// large for a band filter.
int Filter::GetFilterOrder() const
{
    return d->order;
}

// Offers 2 * order points spaced evenly on the unit circle, of which ChoosePole() keeps the left
// half. Order 2 offers 45, 135, 225 and 315 degrees and keeps 135 and 225. The half step for even
// orders keeps candidates off the imaginary axis. The caller still has to call SetupFilter()
// before filtering.
Filter CreateChebychevFilter(Filter::Type type, int order, double alpha1, double alpha2)
{
    Filter filter(type, order, alpha1, alpha2);
    const long long candidates = 2LL * order;
    for (long long i = 0; i < candidates; ++i) {
        const double theta = (order % 2) ? i * Pi / order : (i + 0.5) * Pi / order;
        filter.ChoosePole(std::complex<double>(std::cos(theta), std::sin(theta)));
    }
    return filter;
}

} // namespace utils
} // namespace kel
} // namespace dorvan
