#include "RealDft.h"

#include "LargeBuffer.h"
#include "WatchedWork.h"

#include <Utils/ParallelWork.h>

#include <opencv2/core.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace dorvan {
namespace quor {
namespace tremdex {
namespace detail {

using kel::utils::ComputationProgress;
using kel::utils::ParallelFor;
using kel::utils::ParallelForEachPiece;
using kel::utils::WorkerThreadCount;

namespace {

// a * b without the library's checks for infinite and NaN parts, which cost more than the
// product itself in the loops below.
inline Complex Mul(const Complex& a, const Complex& b)
{
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

// What a value of a pass over a long transform costs, in units of work (ParallelWork.h): a
// butterfly's share of a transform of a few thousand points, or a load and a store that miss
// the cache. A piece of a pass is then some 2^18 values, a few milliseconds on one thread.
constexpr qint64 ValueCost = 8;

// The cost of an index that stands for `values` values of a pass.
inline qint64 CostOf(qint64 values)
{
    return ValueCost * std::max<qint64>(1, values);
}

// A transform's progress, pass by pass: each pass (a piece loop over rows, columns or bins)
// reports within its own share, so that every pass moves the progress and none goes back,
// however many passes a length takes. A path whose passes are counted exactly gives each of
// them an equal share, the last one ending at 1. A path that takes about `expected` passes
// gives the first expected - 1 an equal share each and every later one half of what is left.
class Passes
{
public:
    enum Count
    {
        About,
        Exactly
    };

    Passes(const ComputationProgress& progress, int expected, Count count = About)
        : m_Progress(progress)
        , m_Expected(std::max(1, expected))
        , m_Count(count)
    {
    }
    Passes(const Passes&) = delete;
    Passes& operator=(const Passes&) = delete;

    ComputationProgress Next()
    {
        const double from = m_Done;
        ++m_Passes;
        const bool shared = m_Passes < m_Expected || (m_Count == Exactly && m_Passes == m_Expected);
        m_Done = shared ? double(m_Passes) / m_Expected : m_Done + (1.0 - m_Done) / 2.0;
        return m_Progress.Stage(from, m_Done);
    }
    // A step done in one go: reports and asks.
    void Step() { Next().Report(1.0); }

private:
    ComputationProgress m_Progress;
    const int m_Expected;
    const Count m_Count;
    int m_Passes = 0;
    double m_Done = 0.0;
};

// body(first, end) over [0, count) through the piece loop on `threads` threads, an index
// standing for `values` values of work: the next pass of `passes`.
template <class Body>
void InPieces(int threads, qint64 count, qint64 values, Passes& passes, const Body& body)
{
    ParallelForEachPiece(threads, passes.Next(), count, CostOf(values), body);
}

// The same with a work buffer of `scratch` values for each piece.
template <class Body>
void InPiecesWith(int threads, qint64 count, qint64 values, std::size_t scratch, Passes& passes, const Body& body)
{
    InPieces(threads, count, values, passes, [&](qint64 first, qint64 end) {
        std::vector<Complex> buffer(scratch);
        body(first, end, buffer);
    });
}

// The values of a pass that a value written to fresh memory stands for: a page (4096 bytes) is a
// fault of the operating system, some 10 microseconds or more on the virtual machines this is
// measured on, a double's share of it some 32 units of work.
template <class T>
constexpr qint64 FreshValues()
{
    return qint64(4 * sizeof(T) / sizeof(double));
}

// `count` value-initialised values, made a piece at a time with an ask after each: the first
// write to fresh memory is a page fault of the operating system (some 10 microseconds a page
// on the virtual machines this is measured on), a full shift's half spectrum a second of them
// in one go.
template <class T>
QVector<T> AskedVector(qint64 count, Passes& passes)
{
    QVector<T> values;
    values.reserve(int(count));
    // A value of fresh memory costs its share of a page fault: as much as a few values of a pass.
    InPieces(1, count, FreshValues<T>(), passes, [&values](qint64, qint64 end) { values.resize(int(end)); });
    return values;
}

// e^(sign 2 pi i t / n) for 0 <= t < n from two tables of about sqrt(n) entries:
// t = c 2^11 + f gives coarse[c] * fine[f]. Every entry is a sine and a cosine computed
// directly, so each twiddle lies within a few units of the last place of its exact value.
class Twiddles
{
public:
    Twiddles(qint64 n, int sign)
        : m_Coarse(std::size_t(n >> FineBits) + 1)
        , m_Fine(std::size_t(std::min(n, FineSize)))
    {
        for (std::size_t f = 0; f < m_Fine.size(); ++f)
            m_Fine[f] = Unit(qint64(f), n, sign);
        for (std::size_t c = 0; c < m_Coarse.size(); ++c)
            m_Coarse[c] = Unit(qint64(c) << FineBits, n, sign);
    }

    Complex operator()(qint64 t) const
    {
        return Mul(m_Coarse[std::size_t(t >> FineBits)], m_Fine[std::size_t(t & (FineSize - 1))]);
    }

private:
    static constexpr int FineBits = 11;
    static constexpr qint64 FineSize = qint64(1) << FineBits;

    static Complex Unit(qint64 t, qint64 n, int sign)
    {
        if (2 * t > n)
            t -= n; // an angle within [-pi, pi] has the smallest rounding error
        const double angle = 2.0 * M_PI * (double(t) / double(n));
        return {std::cos(angle), sign * std::sin(angle)};
    }

    std::vector<Complex> m_Coarse;
    std::vector<Complex> m_Fine;
};

// The largest divisor of l not above sqrt(l) whose prime factors are 2, 3 and 5.
qint64 BalancedDivisor(qint64 l)
{
    const qint64 root = qint64(std::sqrt(double(l)));
    qint64 best = 1;
    for (qint64 a = 1; a <= root; a *= 2)
        for (qint64 b = a; b <= root; b *= 3)
            for (qint64 c = b; c <= root; c *= 5)
                if (l % c == 0)
                    best = std::max(best, c);
    return best;
}

// Whether the real transform of length m goes through the split complex transform of
// length m/2 = l1 l2. Lengths with a large prime factor cannot be split evenly.
bool SplitLengths(qint64 m, qint64 splitFrom, qint64& l1, qint64& l2)
{
    if (m % 2 != 0 || m / 2 < splitFrom || m / 2 < 256)
        return false;
    l1 = BalancedDivisor(m / 2);
    l2 = m / 2 / l1;
    return l1 >= 16;
}

// The transform of length l = l1 l2 in place, unscaled, e^(-2 pi i jk/l) forward and
// e^(+2 pi i jk/l) inverse. On entry data[j2 l1 + j1] holds z[j1 l2 + j2] (z transposed as
// an l1 x l2 matrix); on return data[k] holds Z[k]. With j = j1 l2 + j2 and k = k1 + l1 k2,
//   Z[k] = sum_j2 e^(-+2 pi i j2 k2 / l2) e^(-+2 pi i j2 k1 / l) sum_j1 z[j] e^(-+2 pi i j1 k1 / l1):
// transforms of length l1 along the rows, the twiddle, transforms of length l2 along the
// columns, which leaves Z[k1 + l1 k2] in row k2, column k1.
void SplitTransform(Complex* data, qint64 l1, qint64 l2, bool inverse, int threads, Passes& passes)
{
    const int flags = cv::DFT_ROWS | (inverse ? cv::DFT_INVERSE : 0);
    InPieces(threads, l2, l1, passes, [&](qint64 firstRow, qint64 endRow) {
        cv::Mat rows(int(endRow - firstRow), int(l1), CV_64FC2, data + firstRow * l1);
        cv::dft(rows, rows, flags);
    });

    // The columns go through a small panel, a few at a time: gathered with their twiddles as
    // rows, transformed, and put back.
    constexpr int PanelColumns = 16;
    const qint64 l = l1 * l2;
    const Twiddles twiddle(l, inverse ? 1 : -1);
    const qint64 panels = (l1 + PanelColumns - 1) / PanelColumns;
    InPiecesWith(threads, panels, PanelColumns * l2, std::size_t(PanelColumns * l2), passes,
                 [&](qint64 firstPanel, qint64 endPanel, std::vector<Complex>& panel) {
        for (qint64 first = firstPanel * PanelColumns; first < std::min(l1, endPanel * PanelColumns);
             first += PanelColumns) {
            const int width = int(std::min<qint64>(PanelColumns, l1 - first));
            qint64 t[PanelColumns] = {}; // j2 k1 mod l for each column k1 of the panel
            for (qint64 j2 = 0; j2 < l2; ++j2) {
                const Complex* row = data + j2 * l1 + first;
                for (int q = 0; q < width; ++q) {
                    panel[std::size_t(q * l2 + j2)] = Mul(row[q], twiddle(t[q]));
                    t[q] += first + q;
                    if (t[q] >= l)
                        t[q] -= l;
                }
            }
            cv::Mat columns(width, int(l2), CV_64FC2, panel.data());
            cv::dft(columns, columns, flags);
            for (qint64 k2 = 0; k2 < l2; ++k2) {
                Complex* row = data + k2 * l1 + first;
                for (int q = 0; q < width; ++q)
                    row[q] = panel[std::size_t(q * l2 + k2)];
            }
        }
    });
}

// Visits (j1, j2), j1 < l1, j2 < l2, in tiles, so that both the natural order j1 l2 + j2 and
// the transposed order j2 l1 + j1 are walked through memory in short runs.
// Each position is visited once, so `threads` may share the tiles.
template <class Visit>
void ForEachTransposed(qint64 l1, qint64 l2, Visit visit, Passes& passes, int threads = 1)
{
    constexpr qint64 Tile = 32;
    InPieces(threads, (l1 + Tile - 1) / Tile, Tile * l2, passes, [&](qint64 firstTile, qint64 endTile) {
        for (qint64 a = firstTile * Tile; a < std::min(l1, endTile * Tile); a += Tile) {
            const qint64 aEnd = std::min(a + Tile, l1);
            for (qint64 b = 0; b < l2; b += Tile) {
                const qint64 bEnd = std::min(b + Tile, l2);
                for (qint64 j1 = a; j1 < aEnd; ++j1)
                    for (qint64 j2 = b; j2 < bEnd; ++j2)
                        visit(j1 * l2 + j2, j2 * l1 + j1);
            }
        }
    });
}

// Writes a zero in every page of the `count` values at `out` (whose values are unspecified), in
// order and in pieces between asks. The first write to fresh memory is a fault of the operating
// system: a pass that writes a long output transposed, a value in every page from its first
// piece on, would take them all in that piece (a few tenths of a second for a full shift on one
// thread); already in place, the pages cost a write each.
void TouchPages(Complex* out, qint64 count, int threads, Passes& passes)
{
    constexpr qint64 PerPage = qint64(4096 / sizeof(Complex));
    InPieces(threads, (count + PerPage - 1) / PerPage, PerPage, passes, [out](qint64 first, qint64 end) {
        for (qint64 page = first; page < end; ++page)
            out[page * PerPage] = Complex(0.0, 0.0);
    });
}

// Forward real transform of length m = 2 l1 l2 by the split complex transform of length
// l = m/2, in `out` (l + 1 values).
void ForwardSplit(const double* x, qint64 n, qint64 m, bool scaled, Complex* out, qint64 l1, qint64 l2, int threads,
                  Passes& passes)
{
    const qint64 l = m / 2;
    // z_j = x_2j + i x_2j+1, zero beyond the samples, loaded transposed.
    TouchPages(out, l + 1, threads, passes);
    ForEachTransposed(
        l1, l2,
        [x, n, out](qint64 j, qint64 position) {
            const qint64 i = 2 * j;
            out[position] = Complex(i < n ? x[i] : 0.0, i + 1 < n ? x[i + 1] : 0.0);
        },
        passes, threads);
    SplitTransform(out, l1, l2, false, threads, passes);

    // With E and O the transforms of the even and odd samples, Z[k] = E[k] + i O[k], and with
    // W = e^(-2 pi i/m), a = Z[k], b = conj Z[l-k]:
    //   X[k] = E[k] + W^k O[k] = (a + b)/2 - i W^k (a - b)/2,
    //   X[l-k] = conj((a + b)/2 + i W^k (a - b)/2)   (W^(l-k) = -conj W^k).
    // Bins k and l - k are computed together and written over Z[k] and Z[l-k].
    const double scale = scaled ? 1.0 / double(m) : 1.0;
    const Twiddles w(m, -1);
    const Complex z0 = out[0];
    out[0] = Complex((z0.real() + z0.imag()) * scale, 0.0);
    out[l] = Complex((z0.real() - z0.imag()) * scale, 0.0);
    InPieces(threads, l / 2, 2, passes, [&](qint64 first, qint64 end) {
        for (qint64 k = first + 1; k <= end; ++k) {
            const Complex a = out[k];
            const Complex b = std::conj(out[l - k]);
            const Complex e = 0.5 * (a + b);
            const Complex wd = Mul(w(k), 0.5 * (a - b));
            const Complex iwo(-wd.imag(), wd.real()); // i W^k (a - b)/2
            out[k] = (e - iwo) * scale;
            out[l - k] = std::conj(e + iwo) * scale;
        }
    });
}

// Inverse real transform of length m = 2 l1 l2 by the split complex transform of length
// l = m/2: the inverse of the pairing above. x_2j and x_2j+1 are the real and imaginary parts
// of z_j = sum_k Z[k] e^(+2 pi i jk/l), k < l, with
//   Z[k] = (X[k] + conj X[l-k]) + i e^(+2 pi i k/m) (X[k] - conj X[l-k]),
// X[0] and X[l] taken as real.
void InverseSplit(const Complex* half, qint64 m, double* out, qint64 l1, qint64 l2, int threads, Passes& passes)
{
    const qint64 l = m / 2;
    Complex* z = reinterpret_cast<Complex*>(out);
    const Twiddles w(m, 1);
    TouchPages(z, l, threads, passes);
    ForEachTransposed(
        l1, l2,
        [half, l, z, &w](qint64 k, qint64 position) {
            Complex a;
            Complex b;
            if (k == 0) {
                a = Complex(half[0].real(), 0.0);
                b = Complex(half[l].real(), 0.0);
            } else {
                a = half[k];
                b = std::conj(half[l - k]);
            }
            const Complex d = Mul(w(k), a - b);
            z[position] = (a + b) + Complex(-d.imag(), d.real());
        },
        passes, threads);
    SplitTransform(z, l1, l2, true, threads, passes);
}

// ---- odd lengths: the split on real rows ----
//
// An odd length m = m1 m2 (both odd) has no even and odd samples to pair, so the rows are
// transformed as real rows: x viewed as m1 x m2 is loaded transposed into a work buffer w
// (row j2 holds x[j1 m2 + j2], j1 < m1), each row gets its real transform (CCS: Re0, Re1,
// Im1, .. Re h1, Im h1, h1 = (m1 - 1)/2), and column k1 <= h1 its twiddle e^(-2 pi i j2 k1/m)
// and transform of length m2. Row k2, slot k1 then holds X[k1 + m1 k2]; the columns beyond h1
// are the conjugates of those below, X[k] = conj X[m - k]. Column 0 is real before and
// conjugate-symmetric after its transform, so it stays packed as CCS down the column.

// X[k1 + m1 k2] from the work buffer, any k1 < m1, k2 < m2.
Complex OddBin(const double* w, qint64 m1, qint64 m2, qint64 k1, qint64 k2)
{
    const qint64 h1 = (m1 - 1) / 2;
    if (k1 > h1)
        return std::conj(OddBin(w, m1, m2, m1 - k1, m2 - 1 - k2));
    if (k1 > 0)
        return {w[k2 * m1 + 2 * k1 - 1], w[k2 * m1 + 2 * k1]};
    const qint64 h2 = (m2 - 1) / 2;
    if (k2 == 0)
        return {w[0], 0.0};
    if (k2 <= h2)
        return {w[(2 * k2 - 1) * m1], w[2 * k2 * m1]};
    return std::conj(OddBin(w, m1, m2, 0, m2 - k2));
}

// The column transforms of length m2 (forward: twiddle, then transform; inverse: transform,
// then twiddle), column 0 as a real one.
void OddColumns(double* w, qint64 m1, qint64 m2, bool inverse, Passes& passes)
{
    const qint64 m = m1 * m2;
    {
        std::vector<double> column(std::size_t(m2), 0.0);
        for (qint64 r = 0; r < m2; ++r)
            column[std::size_t(r)] = w[r * m1];
        cv::Mat row(1, int(m2), CV_64F, column.data());
        cv::dft(row, row, inverse ? cv::DFT_INVERSE : 0);
        for (qint64 r = 0; r < m2; ++r)
            w[r * m1] = column[std::size_t(r)];
    }

    constexpr int PanelColumns = 16;
    const qint64 h1 = (m1 - 1) / 2;
    const Twiddles twiddle(m, inverse ? 1 : -1);
    std::vector<Complex> panel(std::size_t(PanelColumns * m2));
    const int flags = cv::DFT_ROWS | (inverse ? cv::DFT_INVERSE : 0);
    const qint64 panels = (h1 + PanelColumns - 1) / PanelColumns;
    InPieces(1, panels, PanelColumns * m2, passes, [&](qint64 firstPanel, qint64 endPanel) {
        for (qint64 first = 1 + firstPanel * PanelColumns; first <= std::min(h1, endPanel * PanelColumns);
             first += PanelColumns) {
            const int width = int(std::min<qint64>(PanelColumns, h1 + 1 - first));
            qint64 t[PanelColumns] = {}; // j2 k1 mod m for each column k1 of the panel
            for (qint64 j2 = 0; j2 < m2; ++j2) {
                const double* row = w + j2 * m1 + 2 * first - 1;
                for (int q = 0; q < width; ++q) {
                    Complex value(row[2 * q], row[2 * q + 1]);
                    if (!inverse) {
                        value = Mul(value, twiddle(t[q]));
                        t[q] += first + q;
                        if (t[q] >= m)
                            t[q] -= m;
                    }
                    panel[std::size_t(q * m2 + j2)] = value;
                }
            }
            cv::Mat columns(width, int(m2), CV_64FC2, panel.data());
            cv::dft(columns, columns, flags);
            for (qint64 j2 = 0; j2 < m2; ++j2) {
                double* row = w + j2 * m1 + 2 * first - 1;
                for (int q = 0; q < width; ++q) {
                    Complex value = panel[std::size_t(q * m2 + j2)];
                    if (inverse) {
                        value = Mul(value, twiddle(t[q]));
                        t[q] += first + q;
                        if (t[q] >= m)
                            t[q] -= m;
                    }
                    row[2 * q] = value.real();
                    row[2 * q + 1] = value.imag();
                }
            }
        }
    });
}

// The rows' real transforms (length m1) of the work buffer of an odd split.
void OddRows(double* w, qint64 m1, qint64 m2, bool inverse, Passes& passes)
{
    InPieces(1, m2, m1, passes, [w, m1, inverse](qint64 first, qint64 end) {
        cv::Mat rows(int(end - first), int(m1), CV_64F, w + first * m1);
        cv::dft(rows, rows, cv::DFT_ROWS | (inverse ? cv::DFT_INVERSE : 0));
    });
}

// The work buffer of the forward odd split: x loaded transposed, rows and columns transformed
// (cancelled: unspecified).
std::vector<double> ForwardOddWork(const double* x, qint64 n, qint64 m1, qint64 m2, Passes& passes)
{
    std::vector<double> w(static_cast<std::size_t>(m1 * m2));
    ForEachTransposed(
        m1, m2, [x, n, &w](qint64 j, qint64 position) { w[std::size_t(position)] = j < n ? x[j] : 0.0; }, passes);
    OddRows(w.data(), m1, m2, false, passes);
    OddColumns(w.data(), m1, m2, false, passes);
    return w;
}

// Bins 0 .. (m - 1)/2 of the forward odd split, in order.
void ForwardOddBins(const std::vector<double>& w, bool scaled, Complex* out, qint64 m1, qint64 m2, Passes& passes)
{
    const qint64 m = m1 * m2;
    const double scale = scaled ? 1.0 / double(m) : 1.0;
    InPieces(1, (m + 1) / 2, 1, passes, [&](qint64 first, qint64 end) {
        qint64 k1 = first % m1;
        qint64 k2 = first / m1;
        for (qint64 k = first; k < end; ++k) {
            out[k] = OddBin(w.data(), m1, m2, k1, k2) * scale;
            if (++k1 == m1) {
                k1 = 0;
                ++k2;
            }
        }
    });
}

// The work buffer of the inverse odd split: the bins placed as the forward leaves them, the
// columns and rows transformed back; row j2 then holds x[j1 m2 + j2] (cancelled: unspecified).
std::vector<double> InverseOddWork(const Complex* half, qint64 m1, qint64 m2, Passes& passes)
{
    const qint64 m = m1 * m2;
    // X[k] for any k, from the lower half: X[k] = conj X[m - k] above it.
    const auto bin = [half, m](qint64 k) { return 2 * k < m ? half[k] : std::conj(half[m - k]); };
    std::vector<double> w(static_cast<std::size_t>(m));
    const qint64 h1 = (m1 - 1) / 2;
    const qint64 h2 = (m2 - 1) / 2;
    w[0] = half[0].real();
    for (qint64 k2 = 1; k2 <= h2; ++k2) {
        const Complex value = bin(m1 * k2);
        w[std::size_t((2 * k2 - 1) * m1)] = value.real();
        w[std::size_t(2 * k2 * m1)] = value.imag();
    }
    const auto placeRows = [&](qint64 first, qint64 end) {
        for (qint64 k2 = first; k2 < end; ++k2)
            for (qint64 k1 = 1; k1 <= h1; ++k1) {
                const Complex value = bin(k1 + m1 * k2);
                w[std::size_t(k2 * m1 + 2 * k1 - 1)] = value.real();
                w[std::size_t(k2 * m1 + 2 * k1)] = value.imag();
            }
    };
    InPieces(1, m2, m1, passes, placeRows);
    OddColumns(w.data(), m1, m2, true, passes);
    OddRows(w.data(), m1, m2, true, passes);
    return w;
}

void InverseOddSamples(const std::vector<double>& w, double* out, qint64 m1, qint64 m2, Passes& passes)
{
    ForEachTransposed(
        m1, m2, [out, &w](qint64 j, qint64 position) { out[j] = w[std::size_t(position)]; }, passes);
}

// Whether the real transform of odd length m is split as m1 m2.
bool OddSplitLengths(qint64 m, qint64 splitFrom, qint64& m1, qint64& m2)
{
    if (m % 2 == 0 || m / 2 < splitFrom || m < 512)
        return false;
    m1 = BalancedDivisor(m);
    m2 = m / m1;
    return m1 >= 15;
}

// ---- in place, natural order in, transposed bins out ----

// The column transforms of the l2 x l1 row-major matrix z (column j1: z[j1 + l1 j2], j2 < l2),
// a panel of columns at a time. Forward: transform of length l2, then the twiddle
// e^(-2 pi i j1 k2 / L); inverse: the conjugate twiddle, then the inverse transform.
// The panel is filled with load(j) for the value at z[j] and emptied with store(j, value), so
// that a caller can gather its input into the first pass or scatter its output from the last.
template <class Load, class Store>
void ColumnsPass(qint64 l1, qint64 l2, bool inverse, int threads, Passes& passes, Load load, Store store)
{
    // Four columns are one cache line of each row; a panel per thread of 4 l2 values (256 kB
    // for a full shift) keeps the work memory of eight threads small beside the buffers.
    constexpr int PanelColumns = 4;
    const qint64 l = l1 * l2;
    const Twiddles twiddle(l, inverse ? 1 : -1);
    const int flags = cv::DFT_ROWS | (inverse ? cv::DFT_INVERSE : 0);
    const qint64 panels = (l1 + PanelColumns - 1) / PanelColumns;
    InPiecesWith(threads, panels, PanelColumns * l2, std::size_t(PanelColumns * l2), passes,
                 [&](qint64 firstPanel, qint64 endPanel, std::vector<Complex>& panel) {
        const auto applyTwiddles = [&](qint64 first, int width) {
            for (int q = 0; q < width; ++q) {
                const qint64 j1 = first + q;
                Complex* column = panel.data() + std::size_t(q * l2);
                qint64 t = 0; // j1 k2 mod l
                for (qint64 k2 = 0; k2 < l2; ++k2) {
                    column[k2] = Mul(column[k2], twiddle(t));
                    t += j1;
                    if (t >= l)
                        t -= l;
                }
            }
        };
        for (qint64 p = firstPanel; p < endPanel; ++p) {
            const qint64 first = p * PanelColumns;
            const int width = int(std::min<qint64>(PanelColumns, l1 - first));
            for (qint64 r = 0; r < l2; ++r)
                for (int q = 0; q < width; ++q)
                    panel[std::size_t(q * l2 + r)] = load(r * l1 + first + q);
            if (inverse)
                applyTwiddles(first, width);
            cv::Mat columns(width, int(l2), CV_64FC2, panel.data());
            cv::dft(columns, columns, flags);
            if (!inverse)
                applyTwiddles(first, width);
            for (qint64 r = 0; r < l2; ++r)
                for (int q = 0; q < width; ++q)
                    store(r * l1 + first + q, panel[std::size_t(q * l2 + r)]);
        }
    });
}

void ColumnsInPlace(Complex* z, qint64 l1, qint64 l2, bool inverse, int threads, Passes& passes)
{
    ColumnsPass(
        l1, l2, inverse, threads, passes, [z](qint64 j) { return z[j]; },
        [z](qint64 j, const Complex& value) { z[j] = value; });
}

// The row transforms (length l1, contiguous) of the l2 x l1 matrix z, shared by rows.
void RowsInPlace(Complex* z, qint64 l1, qint64 l2, bool inverse, int threads, Passes& passes)
{
    InPieces(threads, l2, l1, passes, [&](qint64 first, qint64 end) {
        cv::Mat rows(int(end - first), int(l1), CV_64FC2, z + first * l1);
        cv::dft(rows, rows, cv::DFT_ROWS | (inverse ? cv::DFT_INVERSE : 0));
    });
}

// Visits the pairs (k, L - k), 1 <= k <= L - k, whose first bin lies in row k2 <= l2/2, with
// the positions of both bins (the same position when k = L/2): row k2 holds the partners of
// row l2 - k2 (row 0 its own).
template <class Visit>
void ForEachBinPairOfRow(const HalfSpectrumLayout& layout, qint64 k2, Visit& visit)
{
    const qint64 l1 = layout.l1;
    const qint64 l2 = layout.l2;
    if (k2 == 0) {
        // Row 0 holds bins l2 k1; k1 pairs with l1 - k1.
        for (qint64 k1 = 1; 2 * k1 <= l1; ++k1)
            visit(l2 * k1, k1, l1 - k1);
        return;
    }
    const qint64 partnerRow = l2 - k2;
    for (qint64 k1 = 0; k1 < l1; ++k1) {
        const qint64 partnerColumn = l1 - 1 - k1;
        if (partnerRow == k2 && partnerColumn < k1)
            break; // the second half of a row paired with itself
        visit(k2 + l2 * k1, k2 * l1 + k1, partnerRow * l1 + partnerColumn);
    }
}

// Visits every pair (k, L - k), 1 <= k <= L - k, once, with the positions of both bins (the
// same position when k = L/2): rows k2 and l2 - k2 hold each other's partners, so the row
// pairs are shared among the threads and each is walked through in order.
template <class Visit>
void ForEachBinPair(const HalfSpectrumLayout& layout, int threads, Passes& passes, Visit visit)
{
    // A row and its partner: 2 l1 values.
    InPieces(threads, layout.l2 / 2 + 1, 2 * layout.l1, passes, [&](qint64 first, qint64 end) {
        for (qint64 k2 = first; k2 < end; ++k2)
            ForEachBinPairOfRow(layout, k2, visit);
    });
}

// ForwardHalfInPlace.
HalfSpectrumLayout ForwardHalf(double* data, qint64 m, bool scaled, int threads, qint64 splitFrom, Passes& passes)
{
    HalfSpectrumLayout layout;
    layout.m = m;
    const qint64 l = m / 2;
    Complex* z = reinterpret_cast<Complex*>(data);
    const double scale = scaled ? 1.0 / double(m) : 1.0;
    if (!SplitLengths(m, splitFrom, layout.l1, layout.l2)) {
        // One cv::dft of the row, its CCS result unpacked from the top (each value read
        // before the slots it is written to).
        layout.l1 = l;
        layout.l2 = 1;
        cv::Mat row(1, int(m), CV_64F, data);
        cv::dft(row, row, scaled ? cv::DFT_SCALE : 0);
        z[l] = Complex(data[m - 1], 0.0);
        for (qint64 k = l - 1; k >= 1; --k)
            z[k] = Complex(data[2 * k - 1], data[2 * k]);
        z[0] = Complex(data[0], 0.0);
        passes.Step();
        return layout;
    }

    // z_j = x_2j + i x_2j+1 is the buffer itself, read as complex values in natural order.
    ColumnsInPlace(z, layout.l1, layout.l2, false, threads, passes);
    RowsInPlace(z, layout.l1, layout.l2, false, threads, passes);

    // The pairing of ForwardSplit, each bin at its transposed position.
    const Twiddles w(m, -1);
    const Complex z0 = z[0];
    z[0] = Complex((z0.real() + z0.imag()) * scale, 0.0);
    z[l] = Complex((z0.real() - z0.imag()) * scale, 0.0);
    ForEachBinPair(layout, threads, passes, [z, &w, scale](qint64 k, qint64 position, qint64 partner) {
        const Complex a = z[position];
        const Complex b = std::conj(z[partner]);
        const Complex e = 0.5 * (a + b);
        const Complex wd = Mul(w(k), 0.5 * (a - b));
        const Complex iwo(-wd.imag(), wd.real());
        z[position] = (e - iwo) * scale;
        z[partner] = std::conj(e + iwo) * scale;
    });
    return layout;
}

// InverseHalfInPlace.
void InverseHalf(double* data, const HalfSpectrumLayout& layout, int threads, Passes& passes)
{
    const qint64 m = layout.m;
    const qint64 l = m / 2;
    Complex* z = reinterpret_cast<Complex*>(data);
    if (layout.l2 == 1) {
        // Packed back into a CCS row from the bottom, then one cv::dft.
        data[0] = z[0].real();
        for (qint64 k = 1; k < l; ++k) {
            const Complex bin = z[k];
            data[2 * k - 1] = bin.real();
            data[2 * k] = bin.imag();
        }
        data[m - 1] = z[l].real();
        cv::Mat row(1, int(m), CV_64F, data);
        cv::dft(row, row, cv::DFT_INVERSE);
        passes.Step();
        return;
    }

    // The pairing of InverseSplit: Z[k] = (a + b) + i e^(+2 pi i k/m) (a - b), a = X[k],
    // b = conj X[L - k], for both bins of a pair before either is written.
    const Twiddles w(m, 1);
    const double x0 = z[0].real();
    const double xl = z[l].real();
    z[0] = Complex(x0 + xl, x0 - xl);
    ForEachBinPair(layout, threads, passes, [z, &w, l](qint64 k, qint64 position, qint64 partner) {
        const Complex a = z[position];
        const Complex b = std::conj(z[partner]);
        const Complex d = Mul(w(k), a - b);
        const Complex dPartner = Mul(w(l - k), std::conj(b) - std::conj(a));
        z[position] = (a + b) + Complex(-d.imag(), d.real());
        z[partner] = (std::conj(b) + std::conj(a)) + Complex(-dPartner.imag(), dPartner.real());
    });
    RowsInPlace(z, layout.l1, layout.l2, true, threads, passes);
    ColumnsInPlace(z, layout.l1, layout.l2, true, threads, passes);
}

// ---- lengths with a large prime factor: Bluestein's chirp-z transform ----

// The tables and work buffers that a transform keeps for the next one of its length: n values
// of a trivially copyable type, not initialised (each pass that fills them writes every
// value). From 1 MiB on the block lies on 2 MiB boundaries and is offered for huge pages
// (AllocateForHugePages), so that writing it the first time costs one page fault per 2 MiB
// instead of one per 4 KiB: on the virtual machines this is built and measured on a fault
// costs some 10 microseconds, the 3.6 MB of a 180,001-point transform's tables 10 ms of
// faults against 0.3 ms on huge pages.
template <class T>
class PlanBuffer
{
    static_assert(std::is_trivially_copyable<T>::value, "filled by plain writes");

public:
    PlanBuffer() = default;
    explicit PlanBuffer(qint64 n)
        : m_Size(std::size_t(n))
    {
        constexpr std::size_t OneMiB = std::size_t(1) << 20;
        const std::size_t bytes = std::max<std::size_t>(1, m_Size * sizeof(T));
        void* block = bytes >= OneMiB ? AllocateForHugePages(bytes) : std::malloc(bytes);
        if (!block)
            throw std::bad_alloc();
        m_Data.reset(static_cast<T*>(block));
    }

    PlanBuffer(PlanBuffer&& other) noexcept
        : m_Data(std::move(other.m_Data))
        , m_Size(std::exchange(other.m_Size, 0))
    {
    }
    PlanBuffer& operator=(PlanBuffer&& other) noexcept
    {
        m_Data = std::move(other.m_Data);
        m_Size = std::exchange(other.m_Size, 0);
        return *this;
    }

    T* data() { return m_Data.get(); }
    const T* data() const { return m_Data.get(); }
    std::size_t size() const { return m_Size; }
    T& operator[](std::size_t i) { return m_Data.get()[i]; }
    const T& operator[](std::size_t i) const { return m_Data.get()[i]; }

private:
    struct Free
    {
        void operator()(T* block) const { std::free(block); }
    };
    std::unique_ptr<T, Free> m_Data;
    std::size_t m_Size = 0;
};


// A complex transform of length l = l1 l2 in place: forward from natural order to the
// transposed layout of HalfSpectrumLayout, inverse back; l2 = 1 is one cv::dft in order.
void ComplexInPlace(Complex* z, qint64 l1, qint64 l2, bool inverse, int threads, Passes& passes)
{
    if (l2 == 1) {
        cv::Mat row(1, int(l1), CV_64FC2, z);
        cv::dft(row, row, inverse ? cv::DFT_INVERSE : 0);
        passes.Step();
    } else if (!inverse) {
        ColumnsInPlace(z, l1, l2, false, threads, passes);
        RowsInPlace(z, l1, l2, false, threads, passes);
    } else {
        RowsInPlace(z, l1, l2, true, threads, passes);
        ColumnsInPlace(z, l1, l2, true, threads, passes);
    }
}

// The transform of length m as a cyclic convolution (Bluestein): with c_t = e^(i pi t^2 / m),
//   X_k = sum_j z_j e^(-2 pi i jk/m) = conj(c_k) sum_j (z_j conj(c_j)) c_(k-j),
// since jk = (j^2 + k^2 - (k - j)^2) / 2. For n inputs and K outputs the convolution needs
// c_t for -n < t < K, so a cyclic length l >= n + K - 1 (with no prime factor above 5) keeps
// the wrapped-around terms away from the outputs. Three transforms of length l, one of them
// (the chirp's) made once per length, so every length costs O(m log m) where cv::dft is
// quadratic in a large prime factor.
class ChirpTransform
{
public:
    ChirpTransform(qint64 m, qint64 inputs, qint64 outputs, int threads, Passes& passes)
        : m_Length(m)
        , m_Inputs(inputs)
        , m_Outputs(outputs)
        , m_Chirp(m)
    {
        m_Padded = TransformLength(inputs + outputs - 1);
        m_L1 = m_Padded;
        m_L2 = 1;
        if (m_Padded >= 4096) {
            const qint64 l1 = BalancedDivisor(m_Padded);
            if (l1 >= 16) {
                m_L1 = l1;
                m_L2 = m_Padded / l1;
            }
        }
        InPieces(1, m, 1, passes, [this, m](qint64 first, qint64 end) {
            for (qint64 t = first; t < end; ++t) {
                // t^2 mod 2m exactly, the angle then within [-pi, pi].
                qint64 r = (t * t) % (2 * m);
                if (r > m)
                    r -= 2 * m;
                const double angle = M_PI * (double(r) / double(m));
                m_Chirp[std::size_t(t)] = Complex(std::cos(angle), std::sin(angle));
            }
        });
        m_Kernel = PlanBuffer<Complex>(m_Padded);
        Complex* kernel = m_Kernel.data();
        const double scale = 1.0 / double(m_Padded);
        // Zero, then the chirp at t < outputs and at m_Padded - t for 0 < t < inputs.
        InPieces(1, m_Padded, 1, passes, [&](qint64 first, qint64 end) {
            std::fill(kernel + first, kernel + end, Complex(0.0, 0.0));
        });
        InPieces(1, std::max(outputs, inputs), 1, passes, [&](qint64 first, qint64 end) {
            for (qint64 t = first; t < end; ++t) {
                if (t < outputs)
                    kernel[t] = m_Chirp[std::size_t(t)] * scale;
                if (t >= 1 && t < inputs)
                    kernel[m_Padded - t] = m_Chirp[std::size_t(t)] * scale;
            }
        });
        ComplexInPlace(kernel, m_L1, m_L2, false, threads, passes);
    }

    bool Serves(qint64 m, qint64 inputs, qint64 outputs) const
    {
        return m == m_Length && inputs == m_Inputs && outputs == m_Outputs;
    }

    // output(k, X_k) for k below the outputs of the transform of input(j), j below the inputs.
    // The work buffer is kept for the next call (a fresh one of tens of megabytes costs its
    // page faults each time), so one object serves one thread at a time.
    template <class Input, class Output>
    void Transform(Input input, Output output, int threads, Passes& passes)
    {
        if (m_Work.size() != std::size_t(m_Padded))
            m_Work = PlanBuffer<Complex>(m_Padded);
        PlanBuffer<Complex>& work = m_Work;
        InPieces(threads, m_Padded, 1, passes, [&](qint64 first, qint64 end) {
            for (qint64 j = first; j < end; ++j)
                work[std::size_t(j)] =
                    j < m_Inputs ? Mul(input(j), std::conj(m_Chirp[std::size_t(j)])) : Complex(0.0, 0.0);
        });
        ComplexInPlace(work.data(), m_L1, m_L2, false, threads, passes);
        InPieces(threads, m_Padded, 1, passes, [&](qint64 first, qint64 end) {
            for (qint64 p = first; p < end; ++p)
                work[std::size_t(p)] = Mul(work[std::size_t(p)], m_Kernel[std::size_t(p)]);
        });
        ComplexInPlace(work.data(), m_L1, m_L2, true, threads, passes);
        InPieces(threads, m_Outputs, 1, passes, [&](qint64 first, qint64 end) {
            for (qint64 k = first; k < end; ++k)
                output(k, Mul(std::conj(m_Chirp[std::size_t(k)]), work[std::size_t(k)]));
        });
    }

private:
    qint64 m_Length;
    qint64 m_Inputs;
    qint64 m_Outputs;
    qint64 m_Padded = 0;
    qint64 m_L1 = 0;
    qint64 m_L2 = 1;
    PlanBuffer<Complex> m_Chirp; // e^(i pi t^2 / m), t < m
    PlanBuffer<Complex> m_Kernel; // the chirp's transform of length l, divided by l
    PlanBuffer<Complex> m_Work;   // l values, filled anew by each Transform
};

// The chirp transform for these counts, kept per thread for the next transform of that
// length and direction (an analysis inverts many spectra of one length in a row). The
// earlier one is let go before the new one is made, so two are never held at once; one whose
// making was cancelled is not kept.
ChirpTransform* ChirpFor(qint64 m, qint64 inputs, qint64 outputs, Passes& passes)
{
    thread_local std::unique_ptr<ChirpTransform> forward;
    thread_local std::unique_ptr<ChirpTransform> inverse;
    std::unique_ptr<ChirpTransform>& last = inputs >= outputs ? forward : inverse;
    if (!last || !last->Serves(m, inputs, outputs)) {
        last.reset();
        last = std::make_unique<ChirpTransform>(m, inputs, outputs, WorkerThreadCount(), passes);
    }
    return last.get();
}

// The forward transform of a real signal: its lower half, m/2 + 1 outputs.
void ChirpForward(const double* x, qint64 n, qint64 m, bool scaled, Complex* out, Passes& passes)
{
    const double scale = scaled ? 1.0 / double(m) : 1.0;
    n = std::min(n, m);
    ChirpTransform* chirp = ChirpFor(m, m, m / 2 + 1, passes);
    chirp->Transform([x, n](qint64 j) { return Complex(j < n ? x[j] : 0.0, 0.0); },
                     [out, scale](qint64 k, const Complex& value) { out[k] = value * scale; }, WorkerThreadCount(),
                     passes);
    out[0] = Complex(out[0].real(), 0.0);
    if (m % 2 == 0)
        out[m / 2] = Complex(out[m / 2].real(), 0.0);
}

// The inverse from a lower half: with X_(m-k) = conj X_k the real samples are
//   x_j = Re sum_(k <= m/2) Y_k e^(+2 pi i jk/m),  Y_0 = Re X_0, Y_k = 2 X_k, Y_(m/2) = Re X_(m/2),
// the real parts of the forward transform of conj Y: half as many inputs as outputs.
void ChirpInverse(const Complex* half, qint64 m, double* out, Passes& passes)
{
    const auto conjugated = [half, m](qint64 k) {
        if (k == 0 || 2 * k == m)
            return Complex(half[k].real(), 0.0);
        return 2.0 * std::conj(half[k]);
    };
    ChirpFor(m, m / 2 + 1, m, passes)
        ->Transform(conjugated, [out](qint64 j, const Complex& value) { out[j] = value.real(); }, WorkerThreadCount(),
                    passes);
}


// ---- prime lengths: Rader's algorithm ----
//
// For a prime m the nonzero indices are the powers of a generator g of the integers modulo m
// under multiplication, so with j = g^q and k = g^-r the product jk = g^(q-r) depends on
// q - r only, and with N = m - 1, w = e^(-2 pi i / m):
//   X_(g^-r) = x_0 + sum_q a_q b_(r-q),  a_q = x_(g^q),  b_t = w^(g^-t)   (q, r, t mod N),
// a cyclic convolution of length N. As g^(N/2) = -1, b_(t+N/2) = conj b_t: Re b repeats
// after N/2 and Im b changes sign. A convolution of a periodic and a sign-changing sequence
// (in that sense) vanishes, so for real a the single real convolution s = a * h with
// h = Re b + Im b carries both parts: s_r + s_(r+N/2) = 2 (a * Re b)_r and
// s_r - s_(r+N/2) = 2 (a * Im b)_r. Each r < N/2 gives one bin of the lower half, X_k or
// X_(m-k) = conj X_k.
//
// The inverse is the same convolution read the other way: with Y_p = X_(g^p), whose real
// part repeats and whose imaginary part changes sign after N/2 (X_(m-k) = conj X_k),
//   x_(g^-q) = X_0 + Re sum_p Y_p conj(b_(q-p)) = X_0 + (y * h)_q,  y_p = Re Y_p + Im Y_p,
// and x_0 = X_0 + sum_p y_p.
//
// The convolution is one forward and one inverse real transform of the smooth length N, both
// of them the complex transform of length L = N/2 of z_j = a_2j + i a_2j+1 as in
// ForwardHalfInPlace, in a work buffer. Between the two, the pairing of the forward, the
// product with the kernel's bins and the pairing of the inverse take bins k and L - k to
//   Z'_k = alpha_k Z_k + beta_k conj Z_(L-k),
//   alpha_k = (P + Q) - (P - Q) sin(2 pi k/N),  beta_k = i (P - Q) cos(2 pi k/N),
// P = H_k, Q = conj H_(L-k), H the transform of h divided by N: one pass over the bins,
// kept in their transposed layout. The input is gathered into the first column pass of the
// forward and, for the inverse, the output scattered from the last one. The sum of the
// a_q (or y_p) is Re Z_0 + Im Z_0.

qint64 PowerMod(qint64 base, qint64 exponent, qint64 m)
{
    qint64 result = 1;
    for (; exponent > 0; exponent >>= 1) {
        if (exponent & 1)
            result = result * base % m; // both below m < 2^31
        base = base * base % m;
    }
    return result;
}

// The smallest generator of the multiplicative group modulo the prime m: g^(N/p) != 1 for
// every prime p dividing N = m - 1.
qint64 Generator(qint64 m)
{
    const qint64 n = m - 1;
    std::vector<qint64> primes;
    qint64 rest = n;
    for (qint64 p = 2; p * p <= rest; ++p)
        if (rest % p == 0) {
            primes.push_back(p);
            while (rest % p == 0)
                rest /= p;
        }
    if (rest > 1)
        primes.push_back(rest);
    for (qint64 g = 2;; ++g) {
        bool generates = true;
        for (qint64 p : primes)
            generates = generates && PowerMod(g, n / p, m) != 1;
        if (generates)
            return g;
    }
}

class RaderTransform
{
public:
    // `work` is a buffer of an earlier transform, reused when it is not much larger than this
    // one needs (each page of a new buffer costs a fault).
    RaderTransform(qint64 m, int threads, PlanBuffer<double> work, Passes& passes)
        : m_Length(m)
        , m_N(m - 1)
        , m_Power(m - 1)
        , m_Kernel(m + 1) // N + 2 doubles
        , m_Twiddles(m - 1, -1)
        , m_Work(std::move(work))
    {
        if (m_Work.size() < std::size_t(m + 1) || m_Work.size() > 2 * std::size_t(m + 1))
            m_Work = PlanBuffer<double>(m + 1);

        // g^q mod m and h_t = Re b_t + Im b_t, b_t = e^(-2 pi i u / m), u = g^-t, in one pass:
        // g^q gives h at t = N - q. Each thread's share runs as four chains, g^q .. g^(q+3)
        // each stepped by g^4, so that the products do not wait on one another.
        const qint64 g = Generator(m);
        const double inverse = 1.0 / double(m);
        const auto multiply = [m, inverse](qint64 a, qint64 b) {
            // a b mod m, the quotient from its value in double, off by at most one.
            qint64 r = a * b - m * qint64(double(a) * double(b) * inverse);
            if (r < 0)
                r += m;
            else if (r >= m)
                r -= m;
            return r;
        };
        double* h = m_Kernel.data();
        const Twiddles b(m, -1);
        const qint64 step = PowerMod(g, 4, m);
        InPieces(threads, m_N, 1, passes, [&](qint64 first, qint64 end) {
            qint64 power[4];
            power[0] = PowerMod(g, first, m);
            for (int i = 1; i < 4; ++i)
                power[i] = multiply(power[i - 1], g);
            for (qint64 q = first; q < end; q += 4)
                for (int i = 0; i < 4 && q + i < end; ++i) {
                    m_Power[std::size_t(q + i)] = std::uint32_t(power[i]);
                    const Complex value = b(power[i]);
                    h[q + i == 0 ? 0 : m_N - q - i] = value.real() + value.imag();
                    power[i] = multiply(power[i], step);
                }
        });
        m_Layout = ForwardHalf(h, m_N, true, threads, SplitTransformFrom, passes); // h's bins
    }

    bool Serves(qint64 m) const { return m == m_Length; }

    // The work buffer, for the transform of another length.
    PlanBuffer<double> TakeWork() { return std::move(m_Work); }

    // ForwardLowerHalf for this length.
    void Forward(const double* x, qint64 n, bool scaled, Complex* out, int threads, Passes& passes)
    {
        const qint64 m = m_Length;
        const qint64 half = m_N / 2;
        n = std::min(n, m);
        const std::uint32_t* power = m_Power.data();
        const auto sample = [x, n, power](qint64 q) {
            const qint64 j = power[q];
            return j < n ? x[j] : 0.0;
        };
        Complex* z = reinterpret_cast<Complex*>(m_Work.data());
        double sum = 0.0;
        Convolve(
            [&sample](qint64 j) { return Complex(sample(2 * j), sample(2 * j + 1)); },
            [z](qint64 j, const Complex& value) { z[j] = value; }, threads, passes, sum);

        const double* s = m_Work.data();
        const double x0 = n > 0 ? x[0] : 0.0;
        const double scale = scaled ? 1.0 / double(m) : 1.0;
        out[0] = Complex((x0 + sum) * scale, 0.0);
        InPieces(threads, half, 2, passes, [&](qint64 first, qint64 end) {
            for (qint64 r = first; r < end; ++r) {
                const qint64 k = InversePower(r);
                const double s0 = s[r];
                const double s1 = s[r + half];
                const Complex bin(x0 + 0.5 * (s0 + s1), 0.5 * (s0 - s1));
                if (2 * k < m)
                    out[k] = bin * scale;
                else
                    out[m - k] = std::conj(bin) * scale;
            }
        });
    }

    // InverseFromLowerHalf for this length.
    void Inverse(const Complex* lower, double* out, int threads, Passes& passes)
    {
        const qint64 m = m_Length;
        const std::uint32_t* power = m_Power.data();
        const auto value = [lower, m, power](qint64 p) {
            const qint64 k = power[p];
            const Complex y = 2 * k < m ? lower[k] : std::conj(lower[m - k]);
            return y.real() + y.imag();
        };
        const double x0 = lower[0].real();
        double sum = 0.0;
        Convolve([&value](qint64 j) { return Complex(value(2 * j), value(2 * j + 1)); },
                                        [this, out, x0](qint64 j, const Complex& result) {
                                            out[InversePower(2 * j)] = x0 + result.real();
                                            out[InversePower(2 * j + 1)] = x0 + result.imag();
                                        },
                                        threads, passes, sum);
        out[0] = x0 + sum;
    }

private:
    // g^-t mod m.
    qint64 InversePower(qint64 t) const { return m_Power[std::size_t(t == 0 ? 0 : m_N - t)]; }

    // The cyclic convolution with h of the N values given as load(j) = (v_2j, v_2j+1),
    // j < L, handed over as store(j, (s_2j, s_2j+1)), and the sum of the v as `total`.
    template <class Load, class Store>
    void Convolve(Load load, Store store, int threads, Passes& passes, double& total)
    {
        const qint64 l1 = m_Layout.l1;
        const qint64 l2 = m_Layout.l2;
        const qint64 l = m_N / 2;
        Complex* z = reinterpret_cast<Complex*>(m_Work.data());
        const Complex* h = reinterpret_cast<const Complex*>(m_Kernel.data());
        const Twiddles& w = m_Twiddles;
        total = 0.0;
        // Bins 0 and L, both real, are Re Z_0 + Im Z_0 and Re Z_0 - Im Z_0.
        const auto firstAndLast = [z, h, l, &total]() {
            total = z[0].real() + z[0].imag();
            const double first = total * h[0].real();
            const double last = (z[0].real() - z[0].imag()) * h[l].real();
            z[0] = Complex(first + last, first - last);
        };
        // Z'_k = alpha_k Z_k + beta_k conj Z_(L-k) from P = H_k, Q = conj H_(L-k),
        // w = e^(-2 pi i k/N); the same for L - k.
        const auto pair = [z, h, &w, l](qint64 k, qint64 position, qint64 partner) {
            const auto transformed = [&w](qint64 bin, const Complex& a, const Complex& b, const Complex& p,
                                          const Complex& q) {
                const Complex wk = w(bin);
                const Complex alpha = (p + q) + (p - q) * wk.imag();
                const Complex beta = Complex(0.0, wk.real()) * (p - q);
                return Mul(alpha, a) + Mul(beta, std::conj(b));
            };
            const Complex a = z[position];
            const Complex b = z[partner];
            z[position] = transformed(k, a, b, h[position], std::conj(h[partner]));
            if (partner != position)
                z[partner] = transformed(l - k, b, a, h[partner], std::conj(h[position]));
        };

        if (l2 == 1) {
            InPieces(threads, l, 1, passes, [&](qint64 first, qint64 end) {
                for (qint64 j = first; j < end; ++j)
                    z[j] = load(j);
            });
            ComplexInPlace(z, l1, l2, false, threads, passes);
            firstAndLast();
            ForEachBinPair(m_Layout, threads, passes, pair);
            ComplexInPlace(z, l1, l2, true, threads, passes);
            InPieces(threads, l, 1, passes, [&](qint64 first, qint64 end) {
                for (qint64 j = first; j < end; ++j)
                    store(j, z[j]);
            });
            return;
        }

        ColumnsPass(l1, l2, false, threads, passes, load, [z](qint64 j, const Complex& value) { z[j] = value; });
        // The row transforms, the pass over the bins and the inverse row transforms in one
        // go: a piece of rows k2 in [first, end), k2 <= l2/2, and their partner rows l2 - k2
        // above l2/2, two blocks of consecutive rows.
        InPieces(threads, l2 / 2 + 1, 2 * l1, passes, [&](qint64 first, qint64 end) {
            const qint64 partnersFirst = std::max(l2 - (end - 1), l2 / 2 + 1);
            const qint64 partnersEnd = l2 - std::max<qint64>(first, 1) + 1;
            const auto rows = [z, l1](qint64 from, qint64 to, int flags) {
                if (to <= from)
                    return;
                cv::Mat block(int(to - from), int(l1), CV_64FC2, z + from * l1);
                cv::dft(block, block, cv::DFT_ROWS | flags);
            };
            rows(first, end, 0);
            rows(partnersFirst, partnersEnd, 0);
            for (qint64 k2 = first; k2 < end; ++k2) {
                if (k2 == 0)
                    firstAndLast();
                ForEachBinPairOfRow(m_Layout, k2, pair);
            }
            rows(first, end, cv::DFT_INVERSE);
            rows(partnersFirst, partnersEnd, cv::DFT_INVERSE);
        });
        ColumnsPass(l1, l2, true, threads, passes, [z](qint64 j) { return z[j]; }, store);
    }

    qint64 m_Length;
    qint64 m_N;
    PlanBuffer<std::uint32_t> m_Power; // g^q mod m, q < N
    PlanBuffer<double> m_Kernel;       // bins 0 .. L of h's transform divided by N, as laid out:
    HalfSpectrumLayout m_Layout;       // by ForwardHalfInPlace for length N
    Twiddles m_Twiddles;               // e^(-2 pi i k/N)
    PlanBuffer<double> m_Work;         // at least N + 2 doubles, filled anew by each transform
};

// The Rader transform of length m, kept per thread for the next transform of that length in
// either direction. The earlier one is let go before the new one is made; one whose making was
// cancelled is not kept.
RaderTransform* RaderFor(qint64 m, int threads, Passes& passes)
{
    thread_local std::unique_ptr<RaderTransform> last;
    if (!last || !last->Serves(m)) {
        PlanBuffer<double> work = last ? last->TakeWork() : PlanBuffer<double>();
        last.reset();
        last = std::make_unique<RaderTransform>(m, threads, std::move(work), passes);
    }
    return last.get();
}

} // namespace

HalfSpectrumLayout ForwardHalfInPlace(double* data, qint64 m, bool scaled, int threads, qint64 splitFrom,
                                      const ComputationProgress& progress)
{
    // Columns, rows and pairing when the length is split, else one cv::dft: each pass its full
    // share, the progress at 1 when the transform ends.
    qint64 l1 = 0;
    qint64 l2 = 0;
    Passes passes(progress, SplitLengths(m, splitFrom, l1, l2) ? 3 : 1, Passes::Exactly);
    return ForwardHalf(data, m, scaled, threads, splitFrom, passes);
}

void InverseHalfInPlace(double* data, const HalfSpectrumLayout& layout, int threads,
                        const ComputationProgress& progress)
{
    // Pairing, rows and columns when the length was split, else one cv::dft, as the forward.
    Passes passes(progress, layout.l2 == 1 ? 1 : 3, Passes::Exactly);
    InverseHalf(data, layout, threads, passes);
}

void ForwardRealInPlace(double* data, int n)
{
    if (n <= 0)
        return;
    // A row, not a column: OpenCV transforms a continuous row without transposing it.
    cv::Mat row(1, n, CV_64F, data);
    cv::dft(row, row, 0);
}

void ForwardRealRowsInPlace(double* data, int rows, int n)
{
    if (rows <= 0 || n <= 0)
        return;
    cv::Mat block(rows, n, CV_64F, data);
    cv::dft(block, block, cv::DFT_ROWS);
}

qint64 LargestPrimeFactor(qint64 m)
{
    qint64 largest = 1;
    for (qint64 p = 2; p * p <= m; ++p)
        while (m % p == 0) {
            largest = p;
            m /= p;
        }
    return m > 1 ? std::max(largest, m) : largest;
}

bool NeedsChirp(qint64 m)
{
    return LargestPrimeFactor(m) > ChirpFromPrimeFactor;
}

bool TakesRader(qint64 m)
{
    return m > ChirpFromPrimeFactor && LargestPrimeFactor(m) == m && LargestPrimeFactor(m - 1) <= ChirpFromPrimeFactor;
}

void ForwardLowerHalf(const double* x, qint64 n, qint64 m, bool scaled, Complex* out, int threads, qint64 splitFrom,
                      const ComputationProgress& progress)
{
    if (m <= 0)
        return;
    // The split's page touching, transposed load, rows, columns and pairing; the other paths
    // about as many.
    Passes passes(progress, 5);
    if (NeedsChirp(m)) {
        if (TakesRader(m))
            RaderFor(m, threads, passes)->Forward(x, n, scaled, out, threads, passes);
        else
            ChirpForward(x, n, m, scaled, out, passes);
        return;
    }
    qint64 l1 = 0;
    qint64 l2 = 0;
    if (SplitLengths(m, splitFrom, l1, l2)) {
        ForwardSplit(x, n, m, scaled, out, l1, l2, threads, passes);
        return;
    }
    if (OddSplitLengths(m, splitFrom, l1, l2)) {
        const std::vector<double> w = ForwardOddWork(x, n, l1, l2, passes);
        ForwardOddBins(w, scaled, out, l1, l2, passes);
        return;
    }

    // One cv::dft in place over the first m doubles of `out`; its CCS row is then unpacked
    // from the top, each bin read before the slots it is written to.
    double* packed = reinterpret_cast<double*>(out);
    std::copy(x, x + n, packed);
    std::fill(packed + n, packed + m, 0.0);
    cv::Mat row(1, int(m), CV_64F, packed);
    cv::dft(row, row, scaled ? cv::DFT_SCALE : 0);
    for (qint64 k = m / 2; k >= 1; --k)
        out[k] = PackedBin(packed, int(m), int(k));
    out[0] = Complex(packed[0], 0.0);
    passes.Step();
}

void InverseFromLowerHalf(const Complex* half, qint64 m, double* out, int threads, qint64 splitFrom,
                          const ComputationProgress& progress)
{
    if (m <= 0)
        return;
    // The split's page touching, transposed load, rows and columns; the other paths about as
    // many.
    Passes passes(progress, 4);
    if (NeedsChirp(m)) {
        if (TakesRader(m))
            RaderFor(m, threads, passes)->Inverse(half, out, threads, passes);
        else
            ChirpInverse(half, m, out, passes);
        return;
    }
    qint64 l1 = 0;
    qint64 l2 = 0;
    if (SplitLengths(m, splitFrom, l1, l2)) {
        InverseSplit(half, m, out, l1, l2, threads, passes);
        return;
    }
    if (OddSplitLengths(m, splitFrom, l1, l2)) {
        const std::vector<double> w = InverseOddWork(half, l1, l2, passes);
        InverseOddSamples(w, out, l1, l2, passes);
        return;
    }

    // The CCS row of the lower half, then one cv::dft in place.
    out[0] = half[0].real();
    for (qint64 k = 1; 2 * k < m; ++k) {
        out[2 * k - 1] = half[k].real();
        out[2 * k] = half[k].imag();
    }
    if (m % 2 == 0)
        out[m - 1] = half[m / 2].real();
    cv::Mat row(1, int(m), CV_64F, out);
    cv::dft(row, row, cv::DFT_INVERSE);
    passes.Step();
}

QVector<Complex> LowerHalf(QVector<double> x, qint64 m, bool scaled, int threads, qint64 splitFrom,
                           const ComputationProgress& progress)
{
    qint64 m1 = 0;
    qint64 m2 = 0;
    if (!NeedsChirp(m) && OddSplitLengths(m, splitFrom, m1, m2)) {
        // Transposed load, rows, columns, the vector and the bins.
        Passes passes(progress, 5);
        const std::vector<double> w = ForwardOddWork(x.constData(), x.size(), m1, m2, passes);
        x = QVector<double>(); // read: not held beside the work buffer and the result
        QVector<Complex> half = AskedVector<Complex>(m / 2 + 1, passes);
        ForwardOddBins(w, scaled, half.data(), m1, m2, passes);
        return half;
    }
    QVector<Complex> half;
    {
        Passes passes(progress.Stage(0.0, 0.1), 1);
        half = AskedVector<Complex>(m / 2 + 1, passes);
    }
    ForwardLowerHalf(x.constData(), x.size(), m, scaled, half.data(), threads, splitFrom, progress.Stage(0.1, 1.0));
    return half;
}

QVector<double> FromLowerHalf(QVector<Complex> half, qint64 m, int threads, qint64 splitFrom,
                              const ComputationProgress& progress)
{
    qint64 m1 = 0;
    qint64 m2 = 0;
    if (!NeedsChirp(m) && OddSplitLengths(m, splitFrom, m1, m2)) {
        // The bins placed, columns, rows, the vector and the samples.
        Passes passes(progress, 5);
        const std::vector<double> w = InverseOddWork(half.constData(), m1, m2, passes);
        half = QVector<Complex>(); // read: not held beside the work buffer and the result
        QVector<double> out = AskedVector<double>(m, passes);
        InverseOddSamples(w, out.data(), m1, m2, passes);
        return out;
    }
    QVector<double> out;
    {
        Passes passes(progress.Stage(0.0, 0.1), 1);
        out = AskedVector<double>(m, passes);
    }
    InverseFromLowerHalf(half.constData(), m, out.data(), threads, splitFrom, progress.Stage(0.1, 1.0));
    return out;
}

QVector<double> Amplitudes(const QVector<double>& samples, bool rms, int threads, const ComputationProgress& progress)
{
    // The lower half of the spectrum, P/2 + 1 complex values, is computed in the result
    // itself (two values more than P), then replaced by the amplitudes: amplitude k goes to
    // slot k, which bin k/2 occupied and has left. The transform is the first to write the
    // result's memory, in its pieces: set to zero first, a full shift's would take as long
    // again, in one step.
    const int n = samples.size();
    const int p = int(NextPowerOfTwo(n));
    QVector<double> result = NewUnsetVector(p + 2);
    double* data = result.data();
    const Complex* bins = reinterpret_cast<const Complex*>(data);
    ForwardLowerHalf(samples.constData(), n, p, false, reinterpret_cast<Complex*>(data), threads, SplitTransformFrom,
                     progress.Stage(0.0, 0.9));
    const double factor = (rms ? std::sqrt(2.0) : 2.0) / p;
    Passes passes(progress.Stage(0.9, 1.0), 2);
    InPieces(1, p / 2 + 1, 1, passes, [data, bins, factor](qint64 first, qint64 end) {
        for (qint64 k = first; k < end; ++k) {
            const Complex bin = bins[k];
            data[k] = std::sqrt(bin.real() * bin.real() + bin.imag() * bin.imag()) * factor;
        }
    });
    InPieces(1, (p + 1) / 2, 1, passes, [data, p](qint64 first, qint64 end) {
        for (qint64 k = std::max<qint64>(first, 1); k < end; ++k)
            data[p - k] = data[k];
    });
    result.resize(p);
    return result;
}

QVector<double> AmplitudeSpectrum(const QVector<double>& samples, double samplingFrequency,
                                  double& frequencyResolution, QVector<double>& frequencies, bool rms, int threads,
                                  const ComputationProgress& progress)
{
    frequencies.clear();
    frequencyResolution = 0.0;
    if (samples.isEmpty())
        return {};

    QVector<double> result = Amplitudes(samples, rms, threads, progress.Stage(0.0, 0.95));
    const int p = result.size();
    const double resolution = samplingFrequency / p;
    // A piece at a time, asked between them (fresh memory of a full shift's 16 M frequencies).
    QVector<double> listed;
    listed.reserve(p / 2 + 1);
    Passes passes(progress.Stage(0.95, 1.0), 1);
    InPieces(1, p / 2 + 1, FreshValues<double>(), passes, [&listed, resolution](qint64 first, qint64 end) {
        listed.resize(int(end));
        for (int k = int(first); k < int(end); ++k)
            listed[k] = k * resolution;
    });
    frequencies = std::move(listed);
    frequencyResolution = resolution;
    return result;
}

} // namespace detail
} // namespace tremdex
} // namespace quor
} // namespace dorvan
