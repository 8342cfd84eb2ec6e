#pragma once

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

} // namespace sismara
} // namespace quor
} // namespace dorvan
