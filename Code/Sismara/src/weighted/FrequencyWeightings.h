#pragma once

#include <QVector>

namespace dorvan {
namespace quor {
namespace sismara {
namespace weightings {

// Band-centre lists that index the weighting vectors.
// Whole body: 44 one-third-octave centres, 0.02 Hz (index 0) to 400 Hz (index 43).
QVector<double> WholeBodyBandCentres();
// Hand-arm: 49 entries, 0 at indexes 0 to 22, then 4 Hz (index 23) to 1250 Hz (index 48).
QVector<double> HandArmBandCentres();

// ISO 2631-1:1997 Table 3 (divided by 1000), 44 entries over the whole-body centres, 0 below
// 0.1 Hz.
QVector<double> Iso2631Wc();
QVector<double> Iso2631Wd();
QVector<double> Iso2631Wk();

// BS 6841 asymptotic weightings at the nominal centres, rounded to three decimals, 44
// entries, 0 outside 0.5 Hz to 80 Hz (1 Hz to 80 Hz for Wg).
QVector<double> Bs6841Wb();
QVector<double> Bs6841Wc();
QVector<double> Bs6841Wd();
QVector<double> Bs6841Wg();

// ACGIH 2001 whole-body curves, 44 entries, 0 outside 1 Hz to 80 Hz.
QVector<double> AcgihWholeBodyHorizontal();
QVector<double> AcgihWholeBodyVertical();

// Hand-arm, 49 entries over the hand-arm centres: ISO 5349-1 Wh and the ACGIH 2001 curve.
QVector<double> Iso5349Wh();
QVector<double> AcgihHandArm();

} // namespace weightings
} // namespace sismara
} // namespace quor
} // namespace dorvan
