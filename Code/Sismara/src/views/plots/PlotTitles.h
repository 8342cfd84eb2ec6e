#pragma once

#include <QString>

namespace dorvan {
namespace quor {
namespace sismara {

class RawViewData;

// The axis titles of the raw view's plots and of the FFT view's, which the reports' pictures of
// the same plots carry too: a picture says what its axes hold in the words its view says it.
namespace plottitles {

// The time axis of the raw view's signal and RMS plots: seconds into the recording.
QString Time();

// The amplitude axis of the raw view's plots and of the FFT view's, bars and curve alike, for
// the direction of `data` (RawViewData::GetAmplitudeTitle: the quantity and the unit its samples
// are read in); without data, m/s². A bar holds its band's RMS and a point of the curve the RMS
// of its frequency's component: values in the samples' unit both.
QString Amplitude(const RawViewData* data);

// The frequency axis of the FFT view once it has drawn a spectrum in `style`
// (SpectrumGraphStyle): the third-octave bands' centre frequencies under the bars, the
// frequencies of the amplitude spectrum under the curve.
QString FFTFrequency(int style);

} // namespace plottitles
} // namespace sismara
} // namespace quor
} // namespace dorvan
