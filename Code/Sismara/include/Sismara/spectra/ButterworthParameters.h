#pragma once

#include <Sismara/SismaraExport.h>

#include <QLocale>
#include <QString>

namespace dorvan {
namespace quor {
namespace sismara {

// The band-pass applied before a spectrum or a weighted analysis is computed. The default,
// second order from 0.01 Hz to 500 Hz, is the band limit of every new file; an upper edge at
// or above half the sampling rate means no upper limit.
struct ButterworthParameters
{
    double order = 2.0; // a whole number
    double lowCutOff = 0.01; // Hz
    double highCutOff = 500.0; // Hz
};

// The same band limit: every parameter equal, as typed (no tolerance: a computation with
// another cut-off is another computation).
inline bool operator==(const ButterworthParameters& a, const ButterworthParameters& b)
{
    return a.order == b.order && a.lowCutOff == b.lowCutOff && a.highCutOff == b.highCutOff;
}

inline bool operator!=(const ButterworthParameters& a, const ButterworthParameters& b) { return !(a == b); }

// Why a band limit typed in a panel passes nothing (a low cut-off at or above the high one), in
// words for the user; empty when it passes a band. The FFT and PSD views say it in place of their
// spectra, and the weighted analyses, which band-limit with the FFT view's, in place of their
// values, its numbers written the user's way; a report writes it under QLocale::c().
SISMARA_EXPORT QString CutoffProblem(const ButterworthParameters& band, const QLocale& locale = QLocale());

} // namespace sismara
} // namespace quor
} // namespace dorvan
