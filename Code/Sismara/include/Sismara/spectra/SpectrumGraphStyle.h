#pragma once

namespace dorvan {
namespace quor {
namespace sismara {

// How the spectrum views draw a file's spectra.
enum SpectrumGraphStyle
{
    OCTAVE_BAND_GRAPH = 0, // one-third-octave bands
    AMPLITUDE_SPECTRUM_GRAPH = 1, // narrow-band points
    WATERFALL_GRAPH = 2
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
