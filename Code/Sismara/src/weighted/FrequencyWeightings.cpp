#include "FrequencyWeightings.h"

#include <cmath>
#include <functional>

namespace dorvan {
namespace quor {
namespace sismara {
namespace weightings {

namespace {

const int WholeBodyCount = 44;
const int HandArmCount = 49;

const double WholeBodyCentres[WholeBodyCount] = {
    0.02, 0.025, 0.032, 0.04, 0.05, 0.063, 0.08, 0.1, 0.125, 0.16, 0.2, 0.25, 0.315, 0.4, 0.5,
    0.63, 0.8,  1.0,   1.25, 1.6,  2.0,   2.5,  3.15, 4.0,   5.0,  6.3,  8.0,   10,  12.5, 16,
    20,   25,   31.5,  40,   50,   63,    80,   100,  125,   160,  200,  250,   315, 400};

// ISO 2631-1:1997 Table 3 from 0.1 Hz (index 7) to 400 Hz (index 43): the analogue weightings
// of its Annex A at the nominal centres, rounded as the table prints them (written by
// tools/frequency_weightings.py).
const int IsoFirst = 7;
const double IsoWc[] = {
    0.0624, 0.0972, 0.158, 0.243, 0.364, 0.527, 0.708, 0.843,  0.929,  0.972,   0.991,   1,       1.007,
    1.012,  1.017,  1.022, 1.024, 1.013, 0.974, 0.891, 0.776,  0.647,  0.512,   0.409,   0.325,   0.256,
    0.199,  0.156,  0.118, 0.0844, 0.0567, 0.0345, 0.0182, 0.00971, 0.00506, 0.00255, 0.00125};
const double IsoWd[] = {
    0.0624, 0.0973, 0.158, 0.243, 0.365,  0.53,   0.713,   0.853,   0.944,   0.992,   1.011, 1.008, 0.968,
    0.89,   0.776,  0.642, 0.512, 0.409,  0.323,  0.253,   0.202,   0.161,   0.125,   0.1,   0.08,  0.0632,
    0.0494, 0.0388, 0.0295, 0.0211, 0.0141, 0.00863, 0.00455, 0.00243, 0.00126, 0.00064, 0.00031};
const double IsoWk[] = {
    0.0312, 0.0486, 0.079, 0.121, 0.182,  0.263,  0.352,  0.418,  0.459,   0.477,  0.482,   0.485,   0.494,
    0.531,  0.631,  0.804, 0.967, 1.039,  1.054,  1.036,  0.988,  0.902,   0.769,  0.636,   0.513,   0.405,
    0.314,  0.246,  0.186, 0.132, 0.0887, 0.054,  0.0285, 0.0152, 0.0079,  0.00398, 0.00195};
static_assert(sizeof(IsoWc) / sizeof(double) == WholeBodyCount - IsoFirst, "Wc covers 0.1 Hz to 400 Hz");
static_assert(sizeof(IsoWd) / sizeof(double) == WholeBodyCount - IsoFirst, "Wd covers 0.1 Hz to 400 Hz");
static_assert(sizeof(IsoWk) / sizeof(double) == WholeBodyCount - IsoFirst, "Wk covers 0.1 Hz to 400 Hz");

// ACGIH 2001 whole-body curves from 1 Hz (index 17) to 80 Hz (index 36).
const int AcgihFirst = 17;
const double AcgihHorizontal[] = {1.0, 1.0,  1.0,   1.0,  0.8,  0.63,  0.5,  0.4,   0.315, 0.25,
                                  0.2, 0.16, 0.125, 0.1,  0.08, 0.063, 0.05, 0.04,  0.0315, 0.025};
const double AcgihVertical[] = {0.5, 0.56, 0.63, 0.71, 0.8,   0.9,  1.0,  1.0,  1.0,   1.0,
                                0.8, 0.63, 0.5,  0.4,  0.315, 0.25, 0.2,  0.16, 0.125, 0.1};
static_assert(sizeof(AcgihHorizontal) / sizeof(double) == 20, "1 Hz to 80 Hz");
static_assert(sizeof(AcgihVertical) / sizeof(double) == 20, "1 Hz to 80 Hz");

// Hand-arm curves from 4 Hz (index 23) to 1250 Hz (index 48).
const int HandArmFirst = 23;
const double HandArmCentres[] = {4,   5,   6.3, 8,   10,  12.5, 16,  20,  25,  31.5, 40,   50,  63,
                                 80,  100, 125, 160, 200, 250,  315, 400, 500, 630,  800,  1000, 1250};
// ISO 5349-1 Wh: its Annex A at the exact centres 10^(n/10).
const double Wh[] = {0.375, 0.545, 0.727,  0.873,  0.951,  0.958,  0.896,  0.782,  0.647,
                     0.519, 0.411, 0.324,  0.256,  0.202,  0.16,   0.127,  0.101,  0.0799,
                     0.0634, 0.0503, 0.0398, 0.0314, 0.0245, 0.0186, 0.0135, 0.00894};
// ACGIH 2001: 0 at 4 Hz and 5 Hz, 1 from 6.3 Hz to 16 Hz, about 16/f above.
const double AcgihHand[] = {0,    0,     1.0,   1.0,  1.0,  1.0,   1.0,  0.8,   0.63,  0.5,  0.4,  0.3,   0.25,
                            0.2,  0.16,  0.125, 0.1,  0.08, 0.063, 0.05, 0.04,  0.03,  0.025, 0.02, 0.016, 0.0125};
static_assert(sizeof(HandArmCentres) / sizeof(double) == HandArmCount - HandArmFirst, "4 Hz to 1250 Hz");
static_assert(sizeof(Wh) / sizeof(double) == HandArmCount - HandArmFirst, "4 Hz to 1250 Hz");
static_assert(sizeof(AcgihHand) / sizeof(double) == HandArmCount - HandArmFirst, "4 Hz to 1250 Hz");

template <std::size_t N>
QVector<double> Placed(int count, int first, const double (&values)[N])
{
    QVector<double> vector(count, 0.0);
    for (std::size_t i = 0; i < N; ++i)
        vector[first + static_cast<int>(i)] = values[i];
    return vector;
}

// BS 6841 asymptotic weighting over the whole-body indexes [first, last], at the nominal
// centres, rounded to three decimals.
QVector<double> Asymptotic(int first, int last, const std::function<double(double)>& curve)
{
    QVector<double> vector(WholeBodyCount, 0.0);
    for (int i = first; i <= last; ++i)
        vector[i] = std::round(curve(WholeBodyCentres[i]) * 1000.0) / 1000.0;
    return vector;
}

const int BsFirst = 14; // 0.5 Hz
const int BsFirstWg = 17; // 1 Hz
const int BsLast = 36; // 80 Hz

} // namespace

QVector<double> WholeBodyBandCentres()
{
    return QVector<double>(std::begin(WholeBodyCentres), std::end(WholeBodyCentres));
}

QVector<double> HandArmBandCentres()
{
    return Placed(HandArmCount, HandArmFirst, HandArmCentres);
}

QVector<double> Iso2631Wc() { return Placed(WholeBodyCount, IsoFirst, IsoWc); }
QVector<double> Iso2631Wd() { return Placed(WholeBodyCount, IsoFirst, IsoWd); }
QVector<double> Iso2631Wk() { return Placed(WholeBodyCount, IsoFirst, IsoWk); }

// The straight-line pieces change between two neighbouring nominal centres; the breaks are
// placed between them (2 Hz | 2.5 Hz, 4 Hz | 5 Hz, 16 Hz | 20 Hz, 8 Hz | 10 Hz, 3.15 Hz | 4 Hz).
QVector<double> Bs6841Wb()
{
    return Asymptotic(BsFirst, BsLast, [](double f) {
        if (f <= 2.0)
            return 0.4;
        if (f <= 4.0)
            return f / 5.0;
        if (f <= 16.0)
            return 1.0;
        return 16.0 / f;
    });
}

QVector<double> Bs6841Wc()
{
    return Asymptotic(BsFirst, BsLast, [](double f) { return f <= 8.0 ? 1.0 : 8.0 / f; });
}

QVector<double> Bs6841Wd()
{
    return Asymptotic(BsFirst, BsLast, [](double f) { return f <= 2.0 ? 1.0 : 2.0 / f; });
}

QVector<double> Bs6841Wg()
{
    return Asymptotic(BsFirstWg, BsLast, [](double f) {
        if (f <= 3.15)
            return std::sqrt(f) / 2.0;
        if (f <= 8.0)
            return 1.0;
        return 8.0 / f;
    });
}

QVector<double> AcgihWholeBodyHorizontal() { return Placed(WholeBodyCount, AcgihFirst, AcgihHorizontal); }
QVector<double> AcgihWholeBodyVertical() { return Placed(WholeBodyCount, AcgihFirst, AcgihVertical); }

QVector<double> Iso5349Wh() { return Placed(HandArmCount, HandArmFirst, Wh); }
QVector<double> AcgihHandArm() { return Placed(HandArmCount, HandArmFirst, AcgihHand); }

} // namespace weightings
} // namespace sismara
} // namespace quor
} // namespace dorvan
